#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// The system's message boxes: read, and those of the test's own process
// watched from a thread of their own while the test's thread shows one and
// waits for it.
// Only standard types here, so that tests can use it beside the platform
// layer's own headers; windows are known by the system's handle as a number.
namespace testing_support {

struct MessageBoxFacts {
    bool shown = false;
    std::string captionUtf8;
    std::string textUtf8;
    // The system's own error sign, not another of its signs or none.
    bool errorSign = false;
    // The captions of the buttons it shows, in the order the system made
    // them.
    std::vector<std::string> buttonsUtf8;
    std::uintptr_t owner = 0;
    // Whether the owner took input while the box showed.
    bool ownerEnabled = false;
    // The titles of the process's other windows shown beside the box (by
    // the watcher only).
    std::vector<std::string> otherWindowsUtf8;
};

// A shown message box, of any process, with that caption; 0 for none.
std::uintptr_t findMessageBox(const std::string& captionUtf8);

// What a message box shows (its owner's state as it is now).
MessageBoxFacts readMessageBox(std::uintptr_t box);

// Starts watching at construction: the first message box the process shows
// within a few seconds is read, then Enter is pressed in it. Where none
// shows, the windows shown instead are asked to close.
class MessageBoxWatcher {
public:
    MessageBoxWatcher();
    MessageBoxWatcher(const MessageBoxWatcher&) = delete;
    MessageBoxWatcher& operator=(const MessageBoxWatcher&) = delete;
    ~MessageBoxWatcher();

    // Waits for the watch to end; what it saw.
    MessageBoxFacts facts();

private:
    struct Watch;
    std::unique_ptr<Watch> watch_;
};

} // namespace testing_support
