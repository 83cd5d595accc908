#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

// Splits an icon file into the resources a program stores it as: the icon
// group, which is the file's 6-byte header and per image the first 12
// bytes of its 16-byte directory entry followed by a 16-bit resource
// number counted from 1; and the images themselves, image i (from 0) being
// the icon resource numbered i + 1.
//
// The file is checked first; a damaged one raises CompileError naming the
// file and what is wrong.
class IconFileSplitter {
public:
    IconFileSplitter(std::span<const std::uint8_t> file, const std::string& fileName);

    const std::vector<std::uint8_t>& group() const { return group_; }
    const std::vector<std::vector<std::uint8_t>>& images() const { return images_; }

private:
    void splitEntry(std::span<const std::uint8_t> file, std::size_t index,
                    const std::string& fileName);

    std::vector<std::uint8_t> group_;
    std::vector<std::vector<std::uint8_t>> images_;
};
