#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

// The whole of a file's bytes, or nothing with reason saying why not (the
// system's words: "No such file or directory").
std::optional<std::vector<std::uint8_t>> readWholeFile(const std::filesystem::path& path,
                                                       std::string& reason);
