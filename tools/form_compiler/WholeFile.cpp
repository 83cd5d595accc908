/*
 * Reads a file in blocks until one comes up short, without asking for its size first. An empty
 * file gives an empty vector, distinct from the nothing returned on failure.
 */
#include "tools/form_compiler/WholeFile.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

namespace {

using FileHandle = std::unique_ptr<std::FILE, int (*)(std::FILE*)>;

} // namespace

std::optional<std::vector<std::uint8_t>> readWholeFile(const std::filesystem::path& path,
                                                       std::string& reason)
{
    const FileHandle file(std::fopen(path.c_str(), "rb"), std::fclose);
    if (!file) {
        reason = std::strerror(errno);
        return std::nullopt;
    }
    std::vector<std::uint8_t> bytes;
    std::uint8_t buffer[65536];
    for (;;) {
        const std::size_t got = std::fread(buffer, 1, sizeof buffer, file.get());
        bytes.insert(bytes.end(), buffer, buffer + got);
        // Means the end or an error, told apart below. A file of exactly 65536 bytes takes a
        // second read, which gets 0.
        if (got < sizeof buffer) {
            break;
        }
    }
    // A folder opens but cannot be read; that shows here, not at fopen.
    if (std::ferror(file.get())) {
        reason = std::strerror(errno);
        return std::nullopt;
    }
    return bytes;
}
