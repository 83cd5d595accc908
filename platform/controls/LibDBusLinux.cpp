/*
 * Defines the libdbus function pointers, null until load() fills them. One list of names is
 * expanded three times, into definitions, symbol names and assignments, so the three cannot drift
 * apart.
 */
#include "platform/controls/LibDBusLinux.h"

#include "platform/gdi/SharedLibraryLinux.h"

#include <cstddef>
#include <vector>

namespace libdbus {

#define ODEJ_LIBDBUS_DEFINE(name) decltype(&::dbus_##name) name = nullptr;
ODEJ_LIBDBUS_FUNCTIONS(ODEJ_LIBDBUS_DEFINE)
#undef ODEJ_LIBDBUS_DEFINE

bool load()
{
    // Runs once, even with several threads calling; a failure is remembered too and not tried
    // again.
    static const bool loaded = [] {
#define ODEJ_LIBDBUS_NAME(name) "dbus_" #name,
        const std::vector<void*> found =
            loadSharedLibrary("libdbus-1.so.3", {ODEJ_LIBDBUS_FUNCTIONS(ODEJ_LIBDBUS_NAME)});
#undef ODEJ_LIBDBUS_NAME
        if (found.empty()) {
            return false;
        }
        // Results are taken in list order, so found[0] goes to the first name of the list,
        // address_escape_value.
        std::size_t next = 0;
#define ODEJ_LIBDBUS_TAKE(name) name = reinterpret_cast<decltype(name)>(found[next++]);
        ODEJ_LIBDBUS_FUNCTIONS(ODEJ_LIBDBUS_TAKE)
#undef ODEJ_LIBDBUS_TAKE
        return true;
    }();
    return loaded;
}

} // namespace libdbus
