#pragma once

#include "platform/classes/ClassInfo.h"
#include "platform/classes/TNotifyEvent.h"

#include <span>
#include <string_view>

class TComponent;

// A member that a named component of the stream is bound to. bind returns
// false when the component is not of the member's type.
struct PublishedField {
    std::string_view name;
    bool (*bind)(void* members, TComponent* component);
};

// A handler that an event of the stream may name.
struct PublishedMethod {
    std::string_view name;
    TNotifyEvent (*bind)(void* members);
};

// What a form class shows its form stream: its own class, its members and
// its handlers, and the object that holds those members.
struct PublishedInterface {
    const ClassInfo* rootClass = nullptr;
    std::span<const PublishedField> fields;
    std::span<const PublishedMethod> methods;
    void* members = nullptr;
};
