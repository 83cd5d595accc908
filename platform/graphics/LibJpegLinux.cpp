#include "platform/graphics/LibJpegLinux.h"

#include <dlfcn.h>

namespace libjpeg {

#define ODEJ_LIBJPEG_DEFINE(name) decltype(&::jpeg_##name) name = nullptr;
ODEJ_LIBJPEG_FUNCTIONS(ODEJ_LIBJPEG_DEFINE)
#undef ODEJ_LIBJPEG_DEFINE

bool load()
{
    static const bool loaded = [] {
        // Kept for the process's life, like any library linked in: the next
        // JPEG needs it again, and loading costs more than keeping it.
        void* library = dlopen(ODEJ_LIBJPEG_SONAME, RTLD_NOW | RTLD_LOCAL);
        if (library == nullptr) {
            return false;
        }
        bool found = true;
#define ODEJ_LIBJPEG_FIND(name)                                                                    \
    name = reinterpret_cast<decltype(name)>(dlsym(library, "jpeg_" #name));                        \
    found = found && name != nullptr;
        ODEJ_LIBJPEG_FUNCTIONS(ODEJ_LIBJPEG_FIND)
#undef ODEJ_LIBJPEG_FIND
        if (!found) {
            dlclose(library);
        }
        return found;
    }();
    return loaded;
}

} // namespace libjpeg
