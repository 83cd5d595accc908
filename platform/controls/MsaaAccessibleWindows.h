#pragma once

#include "platform/controls/AccessibleSource.h"

#include <cstdint>
#include <functional>
#include <memory>

// What the system's assistive technology is told of a window on Windows:
// its client area as an IAccessible of Microsoft Active Accessibility,
// answered through WM_GETOBJECT, with its objects as children addressed by
// child id (an object of their own where they hold objects in turn), and
// the system's WinEvents for what changes. UI Automation clients reach the
// same objects through the system's MSAA proxy. Standard types only, so
// that the platform's side of the bridge can call it; windows are the
// system's handles as numbers.
namespace msaa {

// Whether WM_GETOBJECT's object id asks for the client area (OBJID_CLIENT);
// any other is the system's to answer.
bool asksForClient(std::intptr_t objectId);
// The answer to WM_GETOBJECT for the client area of the window: an object
// over the window's objects, handed over with LresultFromObject, whose
// result goes into result. The accessibility library and COM are loaded the
// first time; false, for the system to answer, where they cannot be. An
// action done through the object calls acted, so that the display's wait
// ends.
bool clientObject(const std::shared_ptr<accessible::Source>& source, std::uintptr_t window,
                  std::uintptr_t wParam, const std::function<void()>& acted, std::intptr_t& result);

enum class Event { Focus, StateChange, NameChange, DescriptionChange, LocationChange };
// Tells the system's WinEvent hooks of a change to an object of the
// window's client area: child 0 is the client area itself.
void notify(Event event, std::uintptr_t window, long child);

} // namespace msaa
