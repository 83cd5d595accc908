/*
 * Writes the contents to a hidden temporary file at construction and moves it to its target on
 * commit(). Until that succeeds, the destructor removes the temporary file.
 */
#include "tools/form_compiler/PendingFile.h"

#include "tools/form_compiler/CompileError.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <system_error>
#include <unistd.h>

namespace {

std::filesystem::path temporaryName(const std::filesystem::path& target)
{
    // The process number keeps two builds writing the same output apart.
    return target.parent_path() /
           ("." + target.filename().string() + "." + std::to_string(getpid()) + ".tmp");
}

} // namespace

// The temporary name is built from target_, as the parameter has been moved from by then; target_
// must therefore stay declared before temporary_.
PendingFile::PendingFile(std::filesystem::path target, std::span<const std::uint8_t> contents)
    : target_(std::move(target)), temporary_(temporaryName(target_))
{
    std::FILE* file = std::fopen(temporary_.c_str(), "wb");
    if (file == nullptr) {
        throw CompileError("cannot write " + target_.string() + ": " + std::strerror(errno));
    }
    const bool written = std::fwrite(contents.data(), 1, contents.size(), file) == contents.size();
    // Saved because fclose may overwrite errno.
    const int writeError = errno;
    // Closing flushes, so it can fail too, and the file is closed either way.
    const bool closed = std::fclose(file) == 0;
    if (!written || !closed) {
        const int error = written ? errno : writeError;
        // Needed here because a constructor that throws gets no destructor call.
        std::remove(temporary_.c_str());
        throw CompileError("cannot write " + target_.string() + ": " + std::strerror(error));
    }
}

PendingFile::~PendingFile()
{
    if (!committed_) {
        std::remove(temporary_.c_str());
    }
}

void PendingFile::commit()
{
    std::error_code error;
    // Both names share a folder, so this is a plain rename that replaces an existing target.
    std::filesystem::rename(temporary_, target_, error);
    if (error) {
        throw CompileError("cannot write " + target_.string() + ": " + error.message());
    }
    committed_ = true;
}
