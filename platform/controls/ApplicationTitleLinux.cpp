// The title on Linux, from the link the system keeps to the program's file.

#include "platform/controls/ApplicationTitle.h"

#include <unistd.h>

std::string applicationTitleFromExecutable()
{
    char path[4096];
    const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
    if (length <= 0) {
        return "Application";
    }
    return titleFromPath(std::string(path, static_cast<std::size_t>(length)), "/");
}
