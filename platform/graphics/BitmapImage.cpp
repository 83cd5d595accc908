/*
 * Takes over a bitmap handle and deletes it on destruction, unless it is null.
 */
#include "platform/graphics/BitmapImage.h"

#include "platform/gdi/Gdi.h"

BitmapImage::BitmapImage(HBITMAP handle, int width, int height)
    : handle_(handle), width_(width), height_(height)
{
}

BitmapImage::~BitmapImage()
{
    if (handle_) {
        DeleteObject(handle_);
    }
}
