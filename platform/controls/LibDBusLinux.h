#pragma once

#include <dbus/dbus.h>

// libdbus, loaded the first time a bus is to be spoken to rather than when
// the program starts: the library brings the system's service manager
// library and its compression and cryptography libraries with it, about a
// mebibyte, which a program that finds no bus should not carry. Its types
// and constants come from its header as usual; its functions are called
// through these pointers, under their names without the "dbus_" prefix.
namespace libdbus {

// Loads the library and finds every function below; false, with nothing
// loaded, where it is not installed or lacks one.
bool load();

// clang-format off
#define ODEJ_LIBDBUS_FUNCTIONS(X) \
    X(address_escape_value) \
    X(bus_add_match) \
    X(bus_get_unique_name) \
    X(bus_register) \
    X(connection_add_filter) \
    X(connection_close) \
    X(connection_dispatch) \
    X(connection_flush) \
    X(connection_get_is_connected) \
    X(connection_get_unix_fd) \
    X(connection_open_private) \
    X(connection_read_write) \
    X(connection_register_fallback) \
    X(connection_register_object_path) \
    X(connection_send) \
    X(connection_send_with_reply) \
    X(connection_set_dispatch_status_function) \
    X(connection_set_exit_on_disconnect) \
    X(connection_unref) \
    X(error_free) \
    X(error_init) \
    X(free) \
    X(message_append_args) \
    X(message_get_args) \
    X(message_get_interface) \
    X(message_get_member) \
    X(message_get_path) \
    X(message_get_type) \
    X(message_has_member) \
    X(message_has_path) \
    X(message_is_method_call) \
    X(message_is_signal) \
    X(message_iter_append_basic) \
    X(message_iter_close_container) \
    X(message_iter_get_arg_type) \
    X(message_iter_get_basic) \
    X(message_iter_init) \
    X(message_iter_init_append) \
    X(message_iter_next) \
    X(message_iter_open_container) \
    X(message_iter_recurse) \
    X(message_new_error) \
    X(message_new_method_call) \
    X(message_new_method_return) \
    X(message_new_signal) \
    X(message_unref) \
    X(pending_call_cancel) \
    X(pending_call_set_notify) \
    X(pending_call_steal_reply) \
    X(pending_call_unref)
// clang-format on

#define ODEJ_LIBDBUS_DECLARE(name) extern decltype(&::dbus_##name) name;
ODEJ_LIBDBUS_FUNCTIONS(ODEJ_LIBDBUS_DECLARE)
#undef ODEJ_LIBDBUS_DECLARE

} // namespace libdbus
