#pragma once

#include "platform/controls/AccessibleFormSource.h"
#include "platform/controls/AccessibleObserver.h"
#include "platform/user/UserTypes.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

class TForm;

// The program to the system's assistive technology on Windows: each shown
// form's client area answers WM_GETOBJECT with an IAccessible over its
// objects (MsaaAccessibleWindows.h), and what changes is told as WinEvents.
// The display passes WM_GETOBJECT on to it (answer) for as long as the
// bridge lives.
class MsaaBridgeWindows final : public AccessibleObserver {
public:
    // WM_GETOBJECT's answer for a system window; see answer.
    using Answer = std::function<bool(std::uintptr_t nativeWindow, std::uintptr_t wParam,
                                      std::intptr_t objectId, std::intptr_t& result)>;

    // What the bridge needs of the display.
    struct Display {
        // The system's handle of the window that shows a top-level window,
        // as a number; 0 for none.
        std::function<std::uintptr_t(HWND)> nativeWindowOf;
        // Ends the display's wait for input, so that what a client's action
        // has posted is handled at once: a client's calls arrive while the
        // display waits, and post nothing the display would see.
        std::function<void()> wake;
        // Sets who answers WM_GETOBJECT: the bridge, and none once it goes.
        std::function<void(Answer)> setAnswer;
    };

    static std::unique_ptr<MsaaBridgeWindows> open(Display display);

    MsaaBridgeWindows(const MsaaBridgeWindows&) = delete;
    MsaaBridgeWindows& operator=(const MsaaBridgeWindows&) = delete;
    ~MsaaBridgeWindows() override;

    void AccessibleChanged(TControl& Control, accessible::Change Change) override;

    // WM_GETOBJECT for a system window: true, with the result to return,
    // where it asks for a shown form's client area; false for the system
    // to answer.
    bool answer(std::uintptr_t nativeWindow, std::uintptr_t wParam, std::intptr_t objectId,
                std::intptr_t& result) const;

private:
    explicit MsaaBridgeWindows(Display display) : display_(std::move(display)) {}

    std::uintptr_t nativeWindowOfForm(TForm& form) const;

    Display display_;
    std::vector<std::shared_ptr<AccessibleFormSource>> sources_;
};
