#pragma once

#include "platform/gdi/GdiTypes.h"

// The pixels that one or more TBitmaps share. It owns its bitmap handle and
// deletes it when the last bitmap lets go. An image may have a size but no
// handle: a bitmap whose width is set before its height is such an image.
class BitmapImage {
public:
    BitmapImage(HBITMAP handle, int width, int height);
    BitmapImage(const BitmapImage&) = delete;
    BitmapImage& operator=(const BitmapImage&) = delete;
    ~BitmapImage();

    HBITMAP handle() const { return handle_; }
    int width() const { return width_; }
    int height() const { return height_; }

private:
    HBITMAP handle_;
    int width_;
    int height_;
};
