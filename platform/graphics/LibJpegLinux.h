#pragma once

#include <cstdio>

#include <jpeglib.h>

// libjpeg, loaded the first time a JPEG file is read rather than when the
// program starts: a program that opens no picture (the stored pair needs
// none) should not map and relocate it at every start. Its types and
// constants come from its header as usual; its functions are called through
// these pointers, under their names without the "jpeg_" prefix.
namespace libjpeg {

// Loads the library and finds every function below; false, with nothing
// loaded, where it is not installed or lacks one.
bool load();

// clang-format off
#define ODEJ_LIBJPEG_FUNCTIONS(X) \
    X(std_error) \
    X(CreateDecompress) \
    X(mem_src) \
    X(read_header) \
    X(start_decompress) \
    X(read_scanlines) \
    X(finish_decompress) \
    X(destroy_decompress)
// clang-format on

#define ODEJ_LIBJPEG_DECLARE(name) extern decltype(&::jpeg_##name) name;
ODEJ_LIBJPEG_FUNCTIONS(ODEJ_LIBJPEG_DECLARE)
#undef ODEJ_LIBJPEG_DECLARE

} // namespace libjpeg
