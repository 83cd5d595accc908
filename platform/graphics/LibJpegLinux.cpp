/*
 * One macro list yields the pointer definitions, the symbol names and the assignments. A caller
 * needs true from load() before calling through a pointer, since each is null until then.
 */
#include "platform/graphics/LibJpegLinux.h"

#include "platform/gdi/SharedLibraryLinux.h"

#include <cstddef>
#include <vector>

namespace libjpeg {

#define ODEJ_LIBJPEG_DEFINE(name) decltype(&::jpeg_##name) name = nullptr;
ODEJ_LIBJPEG_FUNCTIONS(ODEJ_LIBJPEG_DEFINE)
#undef ODEJ_LIBJPEG_DEFINE

bool load()
{
    // A failed load is remembered too, so later calls return false without another try.
    static const bool loaded = [] {
#define ODEJ_LIBJPEG_NAME(name) "jpeg_" #name,
        const std::vector<void*> found =
            loadSharedLibrary(ODEJ_LIBJPEG_SONAME, {ODEJ_LIBJPEG_FUNCTIONS(ODEJ_LIBJPEG_NAME)});
#undef ODEJ_LIBJPEG_NAME
        if (found.empty()) {
            return false;
        }
        std::size_t next = 0;
#define ODEJ_LIBJPEG_TAKE(name) name = reinterpret_cast<decltype(name)>(found[next++]);
        ODEJ_LIBJPEG_FUNCTIONS(ODEJ_LIBJPEG_TAKE)
#undef ODEJ_LIBJPEG_TAKE
        return true;
    }();
    return loaded;
}

} // namespace libjpeg
