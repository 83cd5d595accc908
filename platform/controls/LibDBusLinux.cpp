#include "platform/controls/LibDBusLinux.h"

#include <dlfcn.h>

namespace libdbus {

#define ODEJ_LIBDBUS_DEFINE(name) decltype(&::dbus_##name) name = nullptr;
ODEJ_LIBDBUS_FUNCTIONS(ODEJ_LIBDBUS_DEFINE)
#undef ODEJ_LIBDBUS_DEFINE

bool load()
{
    static const bool loaded = [] {
        // Kept for the process's life: the library keeps state of its own
        // until the process ends.
        void* library = dlopen("libdbus-1.so.3", RTLD_NOW | RTLD_LOCAL);
        if (library == nullptr) {
            return false;
        }
        bool found = true;
#define ODEJ_LIBDBUS_FIND(name)                                                                    \
    name = reinterpret_cast<decltype(name)>(dlsym(library, "dbus_" #name));                        \
    found = found && name != nullptr;
        ODEJ_LIBDBUS_FUNCTIONS(ODEJ_LIBDBUS_FIND)
#undef ODEJ_LIBDBUS_FIND
        if (!found) {
            dlclose(library);
        }
        return found;
    }();
    return loaded;
}

} // namespace libdbus
