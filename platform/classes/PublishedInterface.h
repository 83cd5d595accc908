#pragma once

#include "platform/classes/ClassInfo.h"
#include "platform/classes/TComponent.h"
#include "platform/classes/TNotifyEvent.h"

#include <span>
#include <string_view>

// A member that a named component of the stream is bound to. bind returns
// false when the component is not of the member's type.
struct PublishedField {
    std::string_view name;
    bool (*bind)(void* members, TComponent* component);
};

namespace published_detail {

template <typename> struct FieldOf;
template <typename T, typename Members> struct FieldOf<T * Members::*> {
    using Type = T;
    using Owner = Members;
};

template <auto Member> bool bind(void* members, TComponent* component)
{
    using Field = FieldOf<decltype(Member)>;
    auto* bound = dynamic_cast<typename Field::Type*>(component);
    if (bound == nullptr) {
        return false;
    }
    static_cast<typename Field::Owner*>(members)->*Member = bound;
    return true;
}

} // namespace published_detail

// The field for a member of the members' object, a pointer to a component
// class, by the name the stream gives it:
//
//     publishedField<&TForm1Members::Image1>("Image1")
template <auto Member> constexpr PublishedField publishedField(std::string_view name)
{
    return PublishedField{name, &published_detail::bind<Member>};
}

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
