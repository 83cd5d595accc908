#pragma once

#include "platform/classes/FormValue.h"
#include "platform/classes/TMemoryStream.h"
#include "platform/classes/TNotifyEvent.h"
#include "platform/classes/TPersistent.h"

#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>

class TComponent;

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

// The factory of a class that a stream may create: a T owned by owner,
// which destroys it.
template <typename T> TComponent* createOwned(TComponent* owner)
{
    return new T(owner);
}

namespace property_detail {

template <typename> inline constexpr bool alwaysFalse = false;

template <typename> struct MemberPointer;
template <typename M, typename C> struct MemberPointer<M C::*> {
    using Class = C;
    using Member = M;
};

template <typename> struct SetterOf;
template <typename R, typename A> struct SetterOf<R(A)> {
    using Parameter = A;
};
template <typename R, typename A> struct SetterOf<R(A) noexcept> {
    using Parameter = A;
};

// Whether the steps left are only a converter, a function that takes the
// stored value.
template <auto... Steps> inline constexpr bool onlyConverter = false;
template <auto Step>
inline constexpr bool onlyConverter<Step> =
    std::is_function_v<std::remove_pointer_t<decltype(Step)>>;

template <typename T> T& reach(T& object)
{
    return object;
}
template <typename T> T& reach(T* object)
{
    return *object;
}

// The stored value as a target of type T takes it, or as Convert makes it.
template <typename T, auto Convert>
T valueFor(const FormValue& value, [[maybe_unused]] const FormBinder& binder)
{
    if constexpr (!std::is_null_pointer_v<decltype(Convert)>) {
        return Convert(value);
    } else if constexpr (std::is_same_v<T, bool>) {
        return value.asBoolean();
    } else if constexpr (std::is_same_v<T, int>) {
        return value.asInteger();
    } else if constexpr (std::is_same_v<T, std::string>) {
        return value.asString();
    } else if constexpr (std::is_enum_v<T>) {
        return value.asIdentifier(identifiersOf(T{}));
    } else if constexpr (std::is_same_v<T, TNotifyEvent>) {
        return binder.method(value.asIdentifier());
    } else {
        static_assert(alwaysFalse<T>, "a property of this type needs a converter");
    }
}

template <auto Target, auto Convert = nullptr>
void assign(auto& object, const FormValue& value, const FormBinder& binder)
{
    if constexpr (std::is_member_object_pointer_v<decltype(Target)>) {
        using Field = typename MemberPointer<decltype(Target)>::Member;
        object.*Target = valueFor<Field, Convert>(value, binder);
    } else {
        using Parameter =
            typename SetterOf<typename MemberPointer<decltype(Target)>::Member>::Parameter;
        if constexpr (std::is_same_v<Parameter, TStream&>) {
            // Binary data, read where it lies.
            TMemoryStream stream = TMemoryStream::View(value.asBinary());
            (object.*Target)(stream);
        } else {
            (object.*Target)(valueFor<std::remove_cvref_t<Parameter>, Convert>(value, binder));
        }
    }
}

template <auto Step, auto... Rest>
void walk(auto& object, const FormValue& value, const FormBinder& binder)
{
    if constexpr (sizeof...(Rest) == 0) {
        assign<Step>(object, value, binder);
    } else if constexpr (onlyConverter<Rest...>) {
        assign<Step, Rest...>(object, value, binder);
    } else {
        walk<Rest...>(reach(std::invoke(Step, object)), value, binder);
    }
}

// The reader finds a property in the table of the object's own class or of
// one it derives from, so the object is always of the first step's class.
template <auto First, auto... Rest>
void set(TPersistent& object, const FormValue& value, const FormBinder& binder)
{
    using Class = typename MemberPointer<decltype(First)>::Class;
    walk<First, Rest...>(static_cast<Class&>(object), value, binder);
}

} // namespace property_detail

// A stored property in one line, by the member it sets:
//
//     property<&TControl::SetLeft>("Left")
//     property<&TControl::OwnFont, &TFont::SetHeight>("Font.Height")
//     property<&TControl::SetColor, colorValue>("Color")
//     property<&TButton::OnClick>("OnClick")
//
// Every step but the last reaches a nested object: a member function that
// returns it by reference or pointer. The last is a setter of one parameter
// or a field. The target's type says how the stored value is read: int an
// integer, bool a boolean, std::string a string, an enumerated type one of
// the identifiers that identifiersOf(T), declared beside the type, lists,
// TNotifyEvent the handler that an identifier names, and TStream& binary
// data as a stream. A converter after the last step, a function from the
// stored value to the target's type, reads it instead.
template <auto... Steps> constexpr PropertyInfo property(std::string_view name)
{
    return PropertyInfo{name, &property_detail::set<Steps...>};
}

// A converter for a set whose members are identifiers of Table, as bits.
template <const auto& Table> unsigned setOf(const FormValue& value)
{
    return value.asSet(Table);
}
