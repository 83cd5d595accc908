// Starts a program and measures, on the X display, how long it takes until
// its first window is mapped and painted, and how much memory the program
// holds at its peak by then.
//
// Usage: map_timer X Y PROGRAM [ARG...]
// "Painted" means the window's pixel at (X, Y) is no longer black, the colour
// an unpainted window shows on a fresh Xvfb. Prints "milliseconds peak_kib".

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

long peakResidentKib(pid_t pid)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("VmHWM:", 0) == 0) {
            return std::strtol(line.c_str() + 6, nullptr, 10);
        }
    }
    return -1;
}

bool painted(Display* display, Window window, int x, int y)
{
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(display, window, &attributes) || attributes.map_state != IsViewable ||
        x >= attributes.width || y >= attributes.height) {
        return false;
    }
    XImage* image = XGetImage(display, window, x, y, 1, 1, AllPlanes, ZPixmap);
    if (image == nullptr) {
        return false;
    }
    const unsigned long pixel = XGetPixel(image, 0, 0);
    XDestroyImage(image);
    return pixel != 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 4) {
        std::fprintf(stderr, "usage: map_timer X Y PROGRAM [ARG...]\n");
        return 2;
    }
    const int x = std::atoi(argv[1]);
    const int y = std::atoi(argv[2]);
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        std::fprintf(stderr, "map_timer: no display\n");
        return 1;
    }
    const Window root = DefaultRootWindow(display);
    XSelectInput(display, root, SubstructureNotifyMask);
    XSync(display, False);

    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    if (posix_spawn(&pid, argv[3], nullptr, nullptr, argv + 3, environ) != 0) {
        std::fprintf(stderr, "map_timer: cannot start %s\n", argv[3]);
        return 1;
    }
    Window mapped = 0;
    while (mapped == 0) {
        XEvent event;
        XNextEvent(display, &event);
        if (event.type == MapNotify && !event.xmap.override_redirect) {
            mapped = event.xmap.window;
        }
    }
    // Under a window manager the mapped window is its frame; the pixel is
    // looked up in the deepest child at that point, which is the client.
    while (!painted(display, mapped, x, y)) {
        Window child = 0;
        int cx = 0, cy = 0;
        if (XTranslateCoordinates(display, mapped, mapped, x, y, &cx, &cy, &child) && child != 0) {
            Window inner = child;
            while (XTranslateCoordinates(display, mapped, inner, x, y, &cx, &cy, &child) &&
                   child != 0) {
                inner = child;
            }
            if (painted(display, inner, cx, cy)) {
                break;
            }
        }
        usleep(500);
    }
    const auto elapsed = std::chrono::steady_clock::now() - start;
    const long peak = peakResidentKib(pid);
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
    XCloseDisplay(display);
    std::printf("%.1f %ld\n", std::chrono::duration<double, std::milli>(elapsed).count(), peak);
    return 0;
}
