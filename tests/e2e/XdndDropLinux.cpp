// A drag source for the end-to-end runs, speaking XDND to another
// program's window as a file manager would: it enters the window, moves to
// a point of its client area, and drops there if the answer takes it (or
// leaves if not), handing over the given URIs as its list of files. It says
// what it was answered, one line a step:
//
//   aware 1
//   status accepted=1 every-move=0 rect=274,265,157,200
//   finished accepted=1
//
// Usage: xdnd_drop WINDOW X Y [--no-files] URI...
// WINDOW is the X window's number, (X, Y) a point of its client area.
// Exits 0 once the protocol has run its course, whatever the answers; 1
// when the window takes no drops or stops answering.

#include "tests/support/XdndSourceLinux.h"

#include <X11/Xlib.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

int main(int argc, char** argv)
{
    if (argc < 4) {
        std::fprintf(stderr, "usage: xdnd_drop WINDOW X Y [--no-files] URI...\n");
        return 2;
    }
    const auto target = std::strtoul(argv[1], nullptr, 0);
    const int x = std::atoi(argv[2]);
    const int y = std::atoi(argv[3]);
    int first = 4;
    bool offersFiles = true;
    if (argc > first && std::string(argv[first]) == "--no-files") {
        offersFiles = false;
        ++first;
    }
    std::string list;
    for (int i = first; i < argc; ++i) {
        list += std::string(argv[i]) + "\r\n";
    }

    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        std::fprintf(stderr, "xdnd_drop: cannot open the display\n");
        return 1;
    }
    int rootX = 0;
    int rootY = 0;
    Window child = 0;
    XTranslateCoordinates(display, target, DefaultRootWindow(display), x, y, &rootX, &rootY,
                          &child);
    XCloseDisplay(display);

    testing_support::XdndSourceLinux source(nullptr, list, offersFiles);
    const bool aware = source.isAware(target);
    std::printf("aware %d\n", aware ? 1 : 0);
    if (!aware) {
        return 1;
    }
    constexpr auto patience = std::chrono::seconds(10);
    source.enter(target);
    source.position(target, rootX, rootY);
    const std::optional<testing_support::XdndSourceLinux::Answer> status =
        source.waitForStatus(patience);
    if (!status) {
        std::printf("status none\n");
        return 1;
    }
    std::printf("status accepted=%d every-move=%d rect=%d,%d,%d,%d\n", status->accepted ? 1 : 0,
                status->wantsEveryMove ? 1 : 0, status->x, status->y, status->width,
                status->height);
    if (!status->accepted) {
        source.leave(target);
        return 0;
    }
    source.drop(target);
    const std::optional<bool> finished = source.waitForFinished(patience);
    if (!finished) {
        std::printf("finished none\n");
        return 1;
    }
    std::printf("finished accepted=%d\n", *finished ? 1 : 0);
    std::fflush(stdout);
    return 0;
}
