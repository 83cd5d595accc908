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

template <typename> struct HandlerOf;
template <typename Form> struct HandlerOf<void (Form::*)(TObject*)> {
    using Owner = Form;
};

// The root is still being constructed while its stream is read, so it is
// taken as the handler's class only when the event fires, once the whole
// object exists.
template <auto Handler> TNotifyEvent bindHandler(TComponent* root)
{
    using Form = typename HandlerOf<decltype(Handler)>::Owner;
    return [root](TObject* Sender) { (static_cast<Form*>(root)->*Handler)(Sender); };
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

// A handler that an event of the stream may name: a method of the root
// component's class, called on the root.
struct PublishedMethod {
    std::string_view name;
    TNotifyEvent (*bind)(TComponent* root);
};

// The handler for a method of the root's class, by the name the stream
// gives it:
//
//     publishedMethod<&TForm1::Button1Click>("Button1Click")
template <auto Handler> constexpr PublishedMethod publishedMethod(std::string_view name)
{
    return PublishedMethod{name, &published_detail::bindHandler<Handler>};
}

// What a form class shows its form stream: its own class, its members and
// its handlers, and the object that holds those members.
struct PublishedInterface {
    const ClassInfo* rootClass = nullptr;
    std::span<const PublishedField> fields;
    std::span<const PublishedMethod> methods;
    void* members = nullptr;
};
