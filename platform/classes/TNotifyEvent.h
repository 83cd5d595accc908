#pragma once

#include <functional>

class TObject;

// An event handler that is told only who raised the event.
using TNotifyEvent = std::function<void(TObject* Sender)>;
