/*
 * Rebuilds a component tree from a binary form stream by recursive descent. ReadRootComponent
 * checks the signature and the root's class, then readProperties and readChildren consume the two
 * lists that follow an object's name, in that order, and readChild recurses into the same pair.
 * These methods share one stream position, so the order of the calls is the format itself. Stream
 * reads run inside within, which turns an error into one that tells the place.
 */
#include "platform/classes/TReader.h"

#include "platform/classes/ClassRegistry.h"
#include "platform/classes/Exception.h"
#include "platform/classes/TComponent.h"
#include "platform/classes/TStream.h"

#include <string_view>

namespace {

// A read error that already says where it happened, so that enclosing
// levels pass it on unchanged.
class FormReadError : public EReadError {
    using EReadError::EReadError;
};

// Runs a step of reading, adding where it failed to any error it raises.
template <typename Step> void within(const std::string& where, Step step)
{
    try {
        step();
    } catch (const FormReadError&) {
        // Has to stand before the general handler, which would otherwise put a second place in
        // front of the message.
        throw;
    } catch (const Exception& e) {
        // A failure in property Caption of an object named Label1 becomes "Error reading
        // Label1.Caption: " followed by the original message.
        throw FormReadError("Error reading " + where + ": " + e.Message());
    }
}

std::string nameOf(const TComponent& component)
{
    // An unnamed component still needs a label in messages, so its class name stands in.
    return component.Name().empty() ? std::string(component.ClassName()) : component.Name();
}

} // namespace

TReader::TReader(TStream& stream, TComponent& root, const PublishedInterface& published)
    : stream_(stream), root_(root), published_(published)
{
}

void TReader::ReadRootComponent()
{
    const std::string rootClass(published_.rootClass->name);
    within("form stream", [&] {
        char signature[formSignature.size()];
        stream_.ReadBuffer(signature, sizeof signature);
        if (std::string_view(signature, sizeof signature) != formSignature) {
            throw EReadError("invalid stream format: the signature is not \"" +
                             std::string(formSignature) + "\"");
        }
        const std::string className = readShortString();
        if (className != rootClass) {
            throw EReadError("the stream holds a " + className + ", not a " + rootClass);
        }
        root_.SetName(readShortString());
        // Comes before the first property is read; the matching Loaded call follows the last
        // child.
        root_.SetLoading();
    });
    readProperties(root_, *published_.rootClass);
    readChildren(root_, 1);
    // By now each descendant has had its own Loaded call, since readChild ends with one.
    root_.Loaded();
}

std::string TReader::readListEntry(const TComponent& component)
{
    std::string name;
    within(nameOf(component), [&] { name = readShortString(); });
    return name;
}

void TReader::readProperties(TComponent& component, const ClassInfo& info)
{
    // The empty name that ends the list is consumed too, which leaves the stream at the start of
    // the child list.
    for (std::string name = readListEntry(component); !name.empty();
         name = readListEntry(component)) {
        readProperty(component, info, name);
    }
}

void TReader::readProperty(TComponent& component, const ClassInfo& info, const std::string& name)
{
    within(nameOf(component) + "." + name, [&] {
        const PropertyInfo* property = info.findProperty(name);
        if (property == nullptr) {
            throw EReadError("a " + std::string(info.name) + " has no such property");
        }
        const FormValue value = readValue();
        // The reader goes along as the FormBinder, through which a setter can turn a method name
        // into a handler of the root.
        property->set(component, value, *this);
    });
}

void TReader::readChildren(TComponent& parent, int depth)
{
    // readChild consumes a child with everything nested in it, so the next entry read here is a
    // sibling's class name or the end of the list.
    for (std::string className = readListEntry(parent); !className.empty();
         className = readListEntry(parent)) {
        readChild(parent, className, depth);
    }
}

void TReader::readChild(TComponent& parent, const std::string& className, int depth)
{
    std::string name;
    // The name is read in a step of its own because it labels the errors of the next one; until it
    // is known, a message can only point to the parent.
    within("a child of " + nameOf(parent), [&] {
        name = readShortString();
        // depth is the parent's level, the root's being 1. The limit keeps
        // a damaged stream from exhausting the stack.
        if (depth + 1 > maxFormNesting) {
            throw EReadError("objects are nested too deeply");
        }
    });
    const ClassInfo* info = FindClass(className);
    TComponent* child = nullptr;
    within(name.empty() ? "a child of " + nameOf(parent) : name, [&] {
        // A registered class without a create function cannot be built from a stream and is
        // reported like an unknown one.
        if (info == nullptr || info->create == nullptr) {
            throw EReadError("class " + className + " not found");
        }
        // Owned by the root from the start, so nothing leaks if a later
        // step fails.
        child = info->create(&root_);
        child->SetLoading();
        child->SetName(name);
        child->SetParentComponent(&parent);
        // Raises where the root has no published field of this name, so the stream's children and
        // the root's fields must agree.
        bindField(name, child);
    });
    // Stays outside the step above, so that errors from here on name the property or the nested
    // object instead of this child.
    readProperties(*child, *info);
    readChildren(*child, depth + 1);
    child->Loaded();
}

void TReader::bindField(const std::string& name, TComponent* component) const
{
    for (const PublishedField& field : published_.fields) {
        if (field.name == name) {
            // The first field with the name decides: if it refuses the component, the search does
            // not go on.
            if (!field.bind(published_.members, component)) {
                throw EReadError("member " + name + " of " + nameOf(root_) + " cannot hold a " +
                                 std::string(component->ClassName()));
            }
            return;
        }
    }
    throw EReadError(nameOf(root_) + " has no member " + name);
}

// Handlers are looked up among the root's published methods, whichever component's property asks
// for one.
TNotifyEvent TReader::method(std::string_view name) const
{
    for (const PublishedMethod& published : published_.methods) {
        if (published.name == name) {
            return published.bind(&root_);
        }
    }
    throw EReadError(nameOf(root_) + " has no method " + std::string(name));
}

std::string TReader::readShortString()
{
    // A single length byte limits the text to 255 bytes. A zero byte gives the empty string, which
    // the property, child and set lists take as their end.
    std::string text(stream_.ReadByte(), '\0');
    stream_.ReadBuffer(text.data(), text.size());
    return text;
}

// The result points either into the stream's memory or into storage, so both must stay alive and
// unchanged while it is used.
std::span<const std::uint8_t> TReader::readLengthPrefixed(const char* what,
                                                          std::vector<std::uint8_t>& storage)
{
    const std::uint32_t length = stream_.ReadUInt32();
    // Checked before anything is allocated, so a damaged length cannot ask
    // for more memory than the stream holds.
    if (length > stream_.Remaining()) {
        throw EReadError(std::string(what) + " of " + std::to_string(length) +
                         " bytes is cut short, " + std::to_string(stream_.Remaining()) + " left");
    }
    // Looked at where it lies when the stream is in memory, not copied.
    return stream_.ReadView(length, storage);
}

FormValue TReader::readValue()
{
    FormValue value;
    const std::uint8_t type = stream_.ReadByte();
    // A byte that matches no case below ends in the default branch, which reports the raw number.
    value.type = static_cast<FormValueType>(type);
    switch (value.type) {
    case FormValueType::Int8:
        // The cast restores the sign before widening: byte 0xFF becomes -1, not 255. The 16-bit
        // case does the same.
        value.integer = static_cast<std::int8_t>(stream_.ReadByte());
        break;
    case FormValueType::Int16:
        value.integer = static_cast<std::int16_t>(stream_.ReadUInt16());
        break;
    case FormValueType::Int32:
        value.integer = stream_.ReadInt32();
        break;
    case FormValueType::String:
    case FormValueType::Identifier:
        value.text = readShortString();
        break;
    case FormValueType::LongString: {
        std::vector<std::uint8_t> storage;
        const std::span<const std::uint8_t> bytes = readLengthPrefixed("a long string", storage);
        // The text is copied out here because storage, which the bytes may lie in, ends with this
        // case.
        value.text.assign(bytes.begin(), bytes.end());
        break;
    }
    // The type byte is the whole value; no data follows it.
    case FormValueType::False:
    case FormValueType::True:
        break;
    case FormValueType::Binary:
        // The storage is part of the value because the span points into it when the stream is not
        // in memory.
        value.binary = readLengthPrefixed("binary data", value.binaryStorage);
        break;
    case FormValueType::Set:
        for (std::string member = readShortString(); !member.empty(); member = readShortString()) {
            value.setMembers.push_back(std::move(member));
        }
        break;
    default:
        throw EReadError("unknown value type " + std::to_string(type));
    }
    return value;
}
