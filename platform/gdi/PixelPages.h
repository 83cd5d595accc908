#pragma once

#include <cstddef>

// Memory for large bitmaps, straight from the system, one file for each
// system. The pages come zero-filled; null when the system refuses.
void* mapPixelPages(std::size_t bytes);
// Gives back what mapPixelPages gave for the same size.
void unmapPixelPages(void* pages, std::size_t bytes);
