/*
 * Builds the window's caption, adding both sizes when the width or the height differs.
 */
#include "app/PictureSizesCaption.h"

namespace {

std::string sizeText(PictureSize size)
{
    // The space ends the hex escape, which would otherwise take in any hex digits after it.
    return std::to_string(size.width) + " \xD7 " + std::to_string(size.height);
}

} // namespace

std::string captionWithPictureSizes(std::string_view caption, PictureSize a, PictureSize b)
{
    std::string result(caption);
    if (a != b) {
        result += " (A " + sizeText(a) + ", B " + sizeText(b) + ")";
    }
    return result;
}
