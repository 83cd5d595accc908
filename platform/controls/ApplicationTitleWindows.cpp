// The title on Windows, from the module's file name. It is kept in code page
// 1250, like every text of the program, so that the error box's caption
// shows it as the system names it.

#include "platform/controls/ApplicationTitle.h"

#include "platform/gdi/WideTextWindows.h"

#include <windows.h>

#include <vector>

std::string applicationTitleFromExecutable()
{
    // Long paths may exceed MAX_PATH: grow until the name fits.
    std::vector<wchar_t> path(MAX_PATH);
    DWORD length = 0;
    for (;;) {
        length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (length == 0) {
            return "Application";
        }
        if (length < path.size()) {
            break;
        }
        if (path.size() >= 32768) {
            return "Application";
        }
        path.resize(path.size() * 2);
    }
    std::string bytes =
        wide_text::toBytes(std::wstring_view(path.data(), length), wide_text::centralEuropean);
    if (bytes.empty()) {
        return "Application";
    }
    return titleFromPath(std::move(bytes), "\\/");
}
