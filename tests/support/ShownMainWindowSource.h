#pragma once

#include "platform/controls/AccessibleSource.h"

#include <memory>

namespace testing_support {

// The main window shown on a headless display, as the source a system's
// bridge walks; standard types only, so that a test of the Windows side can
// take it beside the system's headers.
class ShownMainWindowSource {
public:
    ShownMainWindowSource();
    ShownMainWindowSource(const ShownMainWindowSource&) = delete;
    ShownMainWindowSource& operator=(const ShownMainWindowSource&) = delete;
    ~ShownMainWindowSource();

    std::shared_ptr<accessible::Source> source() const;
    // Runs what the message loop has waiting.
    void processMessages();
    // As when the window goes.
    void disconnect();

private:
    struct Shown;
    std::unique_ptr<Shown> shown_;
};

} // namespace testing_support
