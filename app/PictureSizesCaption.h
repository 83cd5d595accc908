#pragma once

#include <string>
#include <string_view>

// The window's title while pictures A and B differ in size, so that the
// user knows the click reads B within A's bounds:
//   "Odejmowanie bitmap. (A 640 × 480, B 800 × 600)"
// Where the sizes agree the title is the caption as it is. Both in code
// page 1250, as the window's texts are (× is 0xD7 there).

struct PictureSize {
    int width = 0;
    int height = 0;

    friend bool operator==(const PictureSize&, const PictureSize&) = default;
};

std::string captionWithPictureSizes(std::string_view caption, PictureSize a, PictureSize b);
