/*
 * Opens a shared library and looks up a list of functions, giving all the addresses or none.
 */
#include "platform/gdi/SharedLibraryLinux.h"

#include <dlfcn.h>

std::vector<void*> loadSharedLibrary(const char* soname, const std::vector<const char*>& functions)
{
    void* library = dlopen(soname, RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) {
        return {};
    }
    std::vector<void*> found;
    found.reserve(functions.size());
    for (const char* name : functions) {
        void* address = dlsym(library, name);
        if (address == nullptr) {
            dlclose(library);
            return {};
        }
        found.push_back(address);
    }
    // The library stays open on purpose: closing it could invalidate these addresses.
    return found;
}
