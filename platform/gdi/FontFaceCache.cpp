/*
 * Finds or makes the shared face for a request through two maps of weak pointers: sized faces by
 * typeface key, height and width, and loaded typefaces by key alone. The maps keep nothing alive;
 * the recent list and the callers do, and each face holds its typeface.
 */
#include "platform/gdi/FontFaceCache.h"

#include <algorithm>
#include <utility>

namespace {

template <typename Map> void forgetExpired(Map& map)
{
    std::erase_if(map, [](const auto& entry) { return entry.second.expired(); });
}

} // namespace

// Destroyed at exit before the fonts that outlive it (those of the
// application object's windows): a face holds what it needs itself, so
// releasing one never reaches back here.
FontFaceCache& FontFaceCache::instance()
{
    static FontFaceCache cache;
    return cache;
}

std::shared_ptr<FontFace> FontFaceCache::face(const font_backend::Request& request)
{
    const std::optional<font_backend::TypefaceKey> chosen = font_backend::chooseTypeface(request);
    if (!chosen) {
        return nullptr;
    }
    // Height and width count as asked for, so a character height and a cell height that come to
    // the same size still make two faces.
    FaceKey key{*chosen, request.height, request.width};
    std::shared_ptr<FontFace> found;
    if (const auto entry = faces_.find(key); entry != faces_.end()) {
        found = entry->second.lock();
    }
    if (!found) {
        std::shared_ptr<font_backend::Typeface> typeface = this->typeface(*chosen);
        if (!typeface) {
            return nullptr;
        }
        std::unique_ptr<font_backend::SizedFace> sized =
            typeface->atSize(request.height, request.width);
        if (!sized) {
            return nullptr;
        }
        ++facesMade_;
        found = std::make_shared<FontFace>(std::move(typeface), std::move(sized));
        // Sweeping only when a face is added is enough to keep dead keys from piling up.
        forgetExpired(faces_);
        faces_[std::move(key)] = found;
    }
    keep(found);
    return found;
}

std::shared_ptr<font_backend::Typeface>
FontFaceCache::typeface(const font_backend::TypefaceKey& key)
{
    if (const auto entry = typefaces_.find(key); entry != typefaces_.end()) {
        if (std::shared_ptr<font_backend::Typeface> typeface = entry->second.lock()) {
            return typeface;
        }
    }
    std::shared_ptr<font_backend::Typeface> loaded = font_backend::loadTypeface(key);
    if (!loaded) {
        return nullptr;
    }
    ++typefacesLoaded_;
    forgetExpired(typefaces_);
    typefaces_[key] = loaded;
    return loaded;
}

void FontFaceCache::keep(const std::shared_ptr<FontFace>& face)
{
    // A face already listed moves to the end, so the front is the one unused for longest.
    if (const auto kept = std::find(recent_.begin(), recent_.end(), face); kept != recent_.end()) {
        recent_.erase(kept);
    }
    recent_.push_back(face);
    if (recent_.size() > keptFaces) {
        // Drops only the list's hold: a face still held elsewhere stays alive and can be found
        // through faces_.
        recent_.pop_front();
    }
}
