#include "platform/classes/FileBytes.h"

#include "platform/classes/Exception.h"

#include <cerrno>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

[[noreturn]] void fail(const std::string& why)
{
    throw EFOpenError(why);
}

// The system's own texts follow the user's language and encoding; the
// platform's messages are English in code page 1250, so the common causes
// are told in words of its own and the rest by number.
std::string cause(int error)
{
    switch (error) {
    case ENOENT:
    case ENOTDIR:
        return "the file does not exist";
    case EACCES:
    case EPERM:
        return "access to the file is denied";
    case ENAMETOOLONG:
        return "the file's name is too long";
    case ELOOP:
        return "the file's name leads round a loop of links";
    case EIO:
        return "the disk failed to deliver the file";
    default:
        return "the system refused it (error " + std::to_string(error) + ")";
    }
}

class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : fd_(fd) {}
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    ~FileDescriptor() { ::close(fd_); }
    int get() const { return fd_; }

private:
    int fd_;
};

} // namespace

std::vector<std::uint8_t> readFileBytes(const std::filesystem::path& path, std::size_t maxBytes)
{
    // Not blocking, so that opening a pipe with no writer returns at once;
    // it is refused below like any other file that is not an ordinary one.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) {
        fail(cause(errno));
    }
    const FileDescriptor file(fd);
    struct stat status {};
    if (::fstat(fd, &status) != 0) {
        fail(cause(errno));
    }
    if (S_ISDIR(status.st_mode)) {
        fail("it is a folder, not a file");
    }
    if (!S_ISREG(status.st_mode)) {
        fail("it is not an ordinary file");
    }
    const auto size = static_cast<std::uint64_t>(status.st_size);
    if (size > maxBytes) {
        fail("the file has " + std::to_string(size) + " bytes, more than the " +
             std::to_string(maxBytes) + " a picture file may have");
    }
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t got = ::read(fd, bytes.data() + done, bytes.size() - done);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0) {
            fail(cause(errno));
        }
        if (got == 0) {
            // It shrank while we read: what is there is what it holds now.
            bytes.resize(done);
            break;
        }
        done += static_cast<std::size_t>(got);
    }
    return bytes;
}
