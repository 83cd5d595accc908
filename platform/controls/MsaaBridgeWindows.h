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
// The display passes WM_GETOBJECT on (answer); the bridge knows a form's
// system window through the function it is given.
class MsaaBridgeWindows final : public AccessibleObserver {
public:
    // The system's handle of the window that shows a top-level window, as a
    // number; 0 for none.
    using NativeWindowOf = std::function<std::uintptr_t(HWND)>;

    // wake ends the display's wait for input, so that what an action of a
    // client's has posted is handled at once: a client's calls arrive while
    // the display waits, and post nothing the display would see.
    static std::unique_ptr<MsaaBridgeWindows> open(NativeWindowOf nativeWindowOf,
                                                   std::function<void()> wake);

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
    MsaaBridgeWindows(NativeWindowOf nativeWindowOf, std::function<void()> wake)
        : nativeWindowOf_(std::move(nativeWindowOf)), wake_(std::move(wake))
    {
    }

    std::uintptr_t nativeWindowOfForm(TForm& form) const;

    NativeWindowOf nativeWindowOf_;
    std::function<void()> wake_;
    std::vector<std::shared_ptr<AccessibleFormSource>> sources_;
};
