/*
 * Drops the folder before the extension, so a dot in a folder's name does not count: /a.b/prog
 * gives prog.
 */
#include "platform/controls/ApplicationTitle.h"

std::string titleFromPath(std::string path, std::string_view separators)
{
    if (const std::size_t slash = path.find_last_of(separators); slash != std::string::npos) {
        path.erase(0, slash + 1);
    }
    if (const std::size_t dot = path.rfind('.'); dot != std::string::npos && dot > 0) {
        path.erase(dot);
    }
    return path;
}
