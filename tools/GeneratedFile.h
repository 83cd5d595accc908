#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <span>

// Writes a generator's output whole, replacing what was there. Returns
// false, having said on stderr which file could not be written, on failure.
inline bool writeGeneratedFile(const char* program, const std::filesystem::path& path,
                               std::span<const std::uint8_t> bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    out.close();
    if (!out) {
        std::fprintf(stderr, "%s: cannot write %s\n", program, path.string().c_str());
        return false;
    }
    return true;
}
