#pragma once

#include "platform/gdi/FontBackend.h"
#include "platform/gdi/FontFace.h"

#include <cstddef>
#include <deque>
#include <map>
#include <memory>
#include <tuple>

// Where fonts get their faces. A face is found by the installed face that a
// request comes to and by its size, and each installed face is loaded once
// for all its sizes. A face lives while a font uses it, and the few asked
// for last stay loaded a while longer: text is measured in a font made for
// the measurement and deleted after it, many times while a window opens,
// and would otherwise load the same face again each time.
class FontFaceCache {
public:
    // How many of the faces asked for last stay loaded, used or not.
    static constexpr std::size_t keptFaces = 8;

    static FontFaceCache& instance();

    FontFaceCache() = default;
    FontFaceCache(const FontFaceCache&) = delete;
    FontFaceCache& operator=(const FontFaceCache&) = delete;

    // The face for a request whose height, weight and character set are
    // given (not 0); nothing when no installed face can be had at that size.
    std::shared_ptr<FontFace> face(const font_backend::Request& request);

    // How many installed faces have been loaded, and how many faces made at
    // a size, so far: what the fonts have cost the back end.
    std::size_t typefacesLoaded() const { return typefacesLoaded_; }
    std::size_t facesMade() const { return facesMade_; }

private:
    using FaceKey = std::tuple<font_backend::TypefaceKey, int, int>;

    std::shared_ptr<font_backend::Typeface> typeface(const font_backend::TypefaceKey& key);
    void keep(const std::shared_ptr<FontFace>& face);

    // Weak, so that an entry does not keep what it finds alive.
    std::map<font_backend::TypefaceKey, std::weak_ptr<font_backend::Typeface>> typefaces_;
    std::map<FaceKey, std::weak_ptr<FontFace>> faces_;
    // The faces asked for last, the latest at the back.
    std::deque<std::shared_ptr<FontFace>> recent_;
    std::size_t typefacesLoaded_ = 0;
    std::size_t facesMade_ = 0;
};
