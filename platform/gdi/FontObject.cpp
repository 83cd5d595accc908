#include "platform/gdi/FontObject.h"

#include <new>

namespace {

constexpr int defaultCharacterHeight = 11;
constexpr int normalWeight = 400;

} // namespace

FontObject::FontObject(std::shared_ptr<font_face::Face> face, std::uint8_t charSet)
    : GdiObject(objectKind), face_(std::move(face)), charSet_(charSet)
{
}

FontObject::~FontObject() = default;

std::unique_ptr<FontObject> FontObject::create(const Request& request)
{
    try {
        Request wanted = request;
        wanted.height = request.height == 0 ? -defaultCharacterHeight : request.height;
        wanted.weight = request.weight == 0 ? normalWeight : request.weight;
        std::shared_ptr<font_face::Face> face = font_face::open(wanted);
        if (!face) {
            return nullptr;
        }
        return std::unique_ptr<FontObject>(new FontObject(std::move(face), request.charSet));
    } catch (const std::bad_alloc&) {
        // Out of memory, in the back end's strings or its face registry.
        return nullptr;
    }
}
