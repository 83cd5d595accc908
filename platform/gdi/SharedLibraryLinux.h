#pragma once

#include <vector>

// A library that the program loads when it first needs it rather than links,
// so that a start that never needs it does not map and relocate it (libjpeg
// for JPEG files, libdbus for screen readers): opened by the name its file
// gives itself and kept for the process's life, its functions found by
// name.
//
// The addresses of the functions, in the order named; empty, with nothing
// kept loaded, where the library is not installed or lacks one of them.
std::vector<void*> loadSharedLibrary(const char* soname, const std::vector<const char*>& functions);
