#include "platform/classes/FileBytes.h"

#include "platform/classes/Exception.h"

#include <windows.h>

#include <algorithm>
#include <string>

namespace {

[[noreturn]] void fail(const std::string& why)
{
    throw EFOpenError(why);
}

// The same words as on Linux for the same causes; the system's own texts
// follow the user's language, the platform's messages are English.
std::string cause(DWORD error)
{
    switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_NAME:
    case ERROR_BAD_NETPATH:
        return "the file does not exist";
    case ERROR_ACCESS_DENIED:
        return "access to the file is denied";
    case ERROR_FILENAME_EXCED_RANGE:
        return "the file's name is too long";
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
        return "another program holds the file locked";
    default:
        return "the system refused it (error " + std::to_string(error) + ")";
    }
}

class FileHandle {
public:
    explicit FileHandle(HANDLE handle) : handle_(handle) {}
    FileHandle(const FileHandle&) = delete;
    FileHandle& operator=(const FileHandle&) = delete;
    ~FileHandle() { CloseHandle(handle_); }
    HANDLE get() const { return handle_; }

private:
    HANDLE handle_;
};

} // namespace

std::vector<std::uint8_t> readFileBytes(const std::filesystem::path& path, std::size_t maxBytes)
{
    // A folder cannot be opened as a file at all; asked first, it is told
    // apart from a file that may not be read.
    const DWORD attributes = GetFileAttributesW(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        fail(cause(GetLastError()));
    }
    if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        fail("it is a folder, not a file");
    }
    // Others may go on reading, writing or renaming it meanwhile, as they
    // may with a file a viewer has open.
    const HANDLE handle = CreateFileW(path.c_str(), GENERIC_READ,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        fail(cause(GetLastError()));
    }
    const FileHandle file(handle);
    if (GetFileType(handle) != FILE_TYPE_DISK) {
        fail("it is not an ordinary file");
    }
    LARGE_INTEGER size{};
    if (!GetFileSizeEx(handle, &size)) {
        fail(cause(GetLastError()));
    }
    const auto bytesInFile = static_cast<std::uint64_t>(size.QuadPart);
    if (bytesInFile > maxBytes) {
        fail("the file has " + std::to_string(bytesInFile) + " bytes, more than the " +
             std::to_string(maxBytes) + " a picture file may have");
    }
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(bytesInFile));
    std::size_t done = 0;
    while (done < bytes.size()) {
        const DWORD chunk =
            static_cast<DWORD>(std::min<std::size_t>(bytes.size() - done, 1u << 30));
        DWORD got = 0;
        if (!ReadFile(handle, bytes.data() + done, chunk, &got, nullptr)) {
            fail(cause(GetLastError()));
        }
        if (got == 0) {
            bytes.resize(done);
            break;
        }
        done += got;
    }
    return bytes;
}
