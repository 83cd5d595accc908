/*
 * Fills in a request's defaults and wraps the shared face that the cache returns for it in a new
 * font object.
 */
#include "platform/gdi/FontObject.h"

#include "platform/gdi/FontFaceCache.h"

#include <new>

namespace {

constexpr int defaultCharacterHeight = 11;
constexpr int normalWeight = 400;

} // namespace

FontObject::FontObject(std::shared_ptr<FontFace> face, std::uint8_t charSet)
    : GdiObject(objectKind), face_(std::move(face)), charSet_(charSet)
{
}

FontObject::~FontObject() = default;

std::unique_ptr<FontObject> FontObject::create(const Request& request)
{
    try {
        Request wanted = request;
        // The cache needs a height other than 0, and the minus sign makes 11 the em height, not
        // the cell height.
        wanted.height = request.height == 0 ? -defaultCharacterHeight : request.height;
        wanted.weight = request.weight == 0 ? normalWeight : request.weight;
        std::shared_ptr<FontFace> face = FontFaceCache::instance().face(wanted);
        if (!face) {
            return nullptr;
        }
        // The constructor is private, so std::make_unique could not call it.
        return std::unique_ptr<FontObject>(new FontObject(std::move(face), request.charSet));
    } catch (const std::bad_alloc&) {
        // Out of memory, in the back end's strings or the face cache.
        return nullptr;
    }
}
