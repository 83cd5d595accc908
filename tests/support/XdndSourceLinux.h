#pragma once

#include <chrono>
#include <memory>
#include <optional>
#include <string>

namespace testing_support {

// A drag source as a file manager is one, speaking the drag-and-drop
// protocol (XDND) to another client's window on a connection of its own: it
// enters the window, moves over it, drops or leaves, and hands over its
// list of files through the selection when asked. Each step is sent at
// once; the answers are read as they come, the selection requests served
// meanwhile, so that a test on one thread can move the target's side along
// between the steps. Xlib stays out of this header (its macros clash with
// the window layer's names and the test framework's): windows and atoms
// are their numbers.
class XdndSourceLinux {
public:
    struct Answer {
        bool accepted = false;
        // Bit 1 of the answer: more positions wanted even inside the
        // rectangle.
        bool wantsEveryMove = false;
        // The rectangle on the screen where the answer holds.
        int x = 0;
        int y = 0;
        int width = 0;
        int height = 0;
        unsigned long action = 0; // an atom
    };

    // Connects to the named display. list: what the selection gives
    // (text/uri-list, lines ending CR LF); offersFiles false offers only
    // plain text, no list of files.
    XdndSourceLinux(const char* displayName, std::string list, bool offersFiles = true,
                    long version = 5);
    XdndSourceLinux(const XdndSourceLinux&) = delete;
    XdndSourceLinux& operator=(const XdndSourceLinux&) = delete;
    ~XdndSourceLinux();

    // The window under the pointer takes drops when it says so.
    bool isAware(unsigned long target) const;

    void enter(unsigned long target);
    // The pointer at (x, y) on the screen.
    void position(unsigned long target, int rootX, int rootY);
    void drop(unsigned long target);
    void leave(unsigned long target);

    // What has arrived, without waiting; selection requests are served.
    std::optional<Answer> takeStatus();
    // XdndFinished's verdict: whether the target took the drop.
    std::optional<bool> takeFinished();
    // The same, waiting at most the given time.
    std::optional<Answer> waitForStatus(std::chrono::milliseconds timeout);
    std::optional<bool> waitForFinished(std::chrono::milliseconds timeout);

    // How often the target asked for the list.
    int listRequests() const { return listRequests_; }

private:
    struct Connection;

    void send(unsigned long target, const char* type, long l1, long l2, long l3, long l4);
    void handlePending();
    unsigned long atom(const char* name) const;

    std::unique_ptr<Connection> connection_;
    unsigned long window_ = 0;
    std::string list_;
    bool offersFiles_;
    long version_;
    unsigned long time_ = 0;
    std::optional<Answer> status_;
    std::optional<bool> finished_;
    int listRequests_ = 0;
};

} // namespace testing_support
