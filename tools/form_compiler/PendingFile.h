#pragma once

#include <cstdint>
#include <filesystem>
#include <span>

// An output written under a temporary name in its own folder and renamed
// into place by commit(), so that a reader, or the build after a failed
// run, never sees half a file. Dropped uncommitted, it leaves nothing.
class PendingFile {
public:
    // Raises CompileError when the file cannot be written.
    PendingFile(std::filesystem::path target, std::span<const std::uint8_t> contents);
    ~PendingFile();

    PendingFile(const PendingFile&) = delete;
    PendingFile& operator=(const PendingFile&) = delete;

    void commit();

private:
    std::filesystem::path target_;
    std::filesystem::path temporary_;
    bool committed_ = false;
};
