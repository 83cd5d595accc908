#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <vector>

// The whole content of a file, read at once. The path is the system's own
// (UTF-16 on Windows, bytes on Linux), so every name the system can hold
// can be read.
//
// Raises EFOpenError when the file does not exist, is a folder or anything
// else than an ordinary file (a device or a pipe, which could keep a reader
// waiting for ever), cannot be opened or read, or holds more than maxBytes;
// the message says which, in a phrase that follows "Cannot read <name>: ",
// the same on every system.
std::vector<std::uint8_t> readFileBytes(const std::filesystem::path& path, std::size_t maxBytes);
