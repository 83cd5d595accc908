#pragma once

#include "platform/classes/TNotifyEvent.h"

#include <span>
#include <string_view>

class FormValue;
class TComponent;
class TPersistent;

// What a property setter may ask of the form being read: the handler
// that an event names.
class FormBinder {
public:
    virtual TNotifyEvent method(std::string_view name) const = 0;

protected:
    ~FormBinder() = default;
};

// A stored property: its name as the stream spells it (dotted for a
// property of a nested object, "Font.Height") and the function that sets it
// on an object of the class that registers it, or of a class derived from it.
struct PropertyInfo {
    std::string_view name;
    void (*set)(TPersistent& object, const FormValue& value, const FormBinder& binder);
};

// A streamable class: its name, the class it derives from, how to make one
// owned by a given component, and the properties it adds.
struct ClassInfo {
    std::string_view name;
    const ClassInfo* parent;
    TComponent* (*create)(TComponent* owner);
    std::span<const PropertyInfo> properties;

    // Looks in this class's table, then in its ancestors'.
    const PropertyInfo* findProperty(std::string_view propertyName) const;
};
