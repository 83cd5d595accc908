/*
 * Builds the arguments of a D-Bus message through chained calls, which append a value and return
 * the writer. Basic values go through one helper and containers through another, which opens the
 * container, lets the caller's function fill it through a nested writer, and closes it. Nested
 * writers share the outermost writer's failure flag, so one check of ok() at the end covers the
 * whole message.
 */
#pragma once

#include "platform/controls/LibDBusLinux.h"

#include <cstdint>
#include <string>

// Appends values to a D-Bus message; a container is filled by a function
// given the container's own writer. A value that cannot be appended (for
// want of memory) marks the whole writer failed, and the message is then
// not to be sent.
class DBusWriterLinux {
public:
    explicit DBusWriterLinux(DBusMessage* message) : failed_(&ownFailed_)
    {
        libdbus::message_iter_init_append(message, &iter_);
    }
    // A copy would go on pointing at the original's flag and hold a second iterator over the same
    // message.
    DBusWriterLinux(const DBusWriterLinux&) = delete;
    DBusWriterLinux& operator=(const DBusWriterLinux&) = delete;

    DBusWriterLinux& string(const std::string& value)
    {
        // libdbus takes the address of the value to append, which for a string is the address of
        // the char pointer, not of the characters.
        const char* text = value.c_str();
        return basic(DBUS_TYPE_STRING, &text);
    }
    DBusWriterLinux& objectPath(const std::string& value)
    {
        const char* text = value.c_str();
        return basic(DBUS_TYPE_OBJECT_PATH, &text);
    }
    DBusWriterLinux& int32(std::int32_t value) { return basic(DBUS_TYPE_INT32, &value); }
    DBusWriterLinux& uint32(std::uint32_t value) { return basic(DBUS_TYPE_UINT32, &value); }
    DBusWriterLinux& int16(std::int16_t value) { return basic(DBUS_TYPE_INT16, &value); }
    DBusWriterLinux& real(double value) { return basic(DBUS_TYPE_DOUBLE, &value); }
    DBusWriterLinux& boolean(bool value)
    {
        // libdbus reads a dbus_bool_t, which is wider than a C++ bool, so the address of value
        // itself would not do.
        const dbus_bool_t b = value ? TRUE : FALSE;
        return basic(DBUS_TYPE_BOOLEAN, &b);
    }
    // An object of some program on the bus: its bus name and its path, (so).
    DBusWriterLinux& reference(const std::string& bus, const std::string& path)
    {
        return structure([&](DBusWriterLinux& s) { s.string(bus).objectPath(path); });
    }

    template <typename Fill> DBusWriterLinux& structure(Fill fill)
    {
        return container(DBUS_TYPE_STRUCT, nullptr, fill);
    }
    template <typename Fill> DBusWriterLinux& array(const char* elementSignature, Fill fill)
    {
        return container(DBUS_TYPE_ARRAY, elementSignature, fill);
    }
    template <typename Fill> DBusWriterLinux& variant(const char* signature, Fill fill)
    {
        return container(DBUS_TYPE_VARIANT, signature, fill);
    }
    template <typename Fill> DBusWriterLinux& dictEntry(Fill fill)
    {
        return container(DBUS_TYPE_DICT_ENTRY, nullptr, fill);
    }

    bool ok() const { return !*failed_; }

private:
    explicit DBusWriterLinux(bool* failed) : failed_(failed) {}

    DBusWriterLinux& basic(int type, const void* value)
    {
        // After the first failure nothing more is appended, so the rest of a chain runs without
        // effect.
        if (!*failed_ && !libdbus::message_iter_append_basic(&iter_, type, value)) {
            *failed_ = true;
        }
        return *this;
    }

    template <typename Fill> DBusWriterLinux& container(int type, const char* signature, Fill fill)
    {
        if (*failed_) {
            return *this;
        }
        DBusWriterLinux inner(failed_);
        if (!libdbus::message_iter_open_container(&iter_, type, signature, &inner.iter_)) {
            *failed_ = true;
            return *this;
        }
        // A failure inside fill sets the shared flag but does not skip the close below, so an
        // opened container is closed either way.
        fill(inner);
        if (!libdbus::message_iter_close_container(&iter_, &inner.iter_)) {
            *failed_ = true;
        }
        return *this;
    }

    DBusMessageIter iter_{};
    bool ownFailed_ = false;
    // The outermost writer's ownFailed_, for that writer and its nested ones alike; a nested
    // writer must not outlive it.
    bool* failed_;
};
