#pragma once

#include "platform/controls/AccessibleNode.h"

class TControl;

// Hears what changes about the controls' descriptions: a system's bridge
// to its assistive technology. It is told while the change happens, on the
// program's one thread, and looks the control's description up again
// itself; it keeps no control beyond the call, except a top-level form it
// has been told is shown, until that form is hidden.
class AccessibleObserver {
public:
    virtual ~AccessibleObserver() = default;

    virtual void AccessibleChanged(TControl& Control, accessible::Change Change) = 0;
};
