/*
 * Starts an Xvfb process and learns its display number over a pipe. start() opens the pipe and the
 * log, spawns the server and reads the number; a failure leaves pid_ at -1 and a message in
 * failure_. The destructor stops the server before closing the log.
 */
#include "tests/support/XvfbServerLinux.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

extern char** environ;

namespace testing_support {

XvfbServerLinux::XvfbServerLinux(int depth) : depth_(depth)
{
    start();
}

XvfbServerLinux::~XvfbServerLinux()
{
    stop();
    if (log_ >= 0) {
        close(log_);
    }
}

void XvfbServerLinux::stop()
{
    // The guard lets stop() be called twice, and keeps kill() from getting -1, which would signal
    // every process it may reach.
    if (pid_ <= 0) {
        return;
    }
    kill(pid_, SIGTERM);
    int status = 0;
    waitpid(pid_, &status, 0);
    pid_ = -1;
}

void XvfbServerLinux::start()
{
    int pipe[2];
    if (::pipe(pipe) != 0) {
        failure_ = std::string("pipe: ") + std::strerror(errno);
        return;
    }
    // Only the writing end goes to the server.
    fcntl(pipe[0], F_SETFD, FD_CLOEXEC);
    openLog();
    spawn(pipe[1]);
    // With this copy closed, the read below sees end of file if the server dies early.
    close(pipe[1]);
    if (pid_ > 0) {
        readDisplayNumber(pipe[0]);
    }
    close(pipe[0]);
}

void XvfbServerLinux::openLog()
{
    char path[] = "/tmp/odej-xvfb-XXXXXX";
    log_ = mkstemp(path);
    if (log_ >= 0) {
        // The nameless file lasts as long as a descriptor to it is open.
        unlink(path);
        fcntl(log_, F_SETFD, FD_CLOEXEC);
    }
}

void XvfbServerLinux::spawn(int displayFd)
{
    const std::string fd = std::to_string(displayFd);
    const std::string screen = "1280x1024x" + std::to_string(depth_);
    const char* argv[] = {"Xvfb",         "-displayfd", fd.c_str(), "-screen", "0",
                          screen.c_str(), "-nolisten",  "tcp",      nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (log_ >= 0) {
        posix_spawn_file_actions_adddup2(&actions, log_, STDERR_FILENO);
    }
    const int spawned =
        posix_spawnp(&pid_, "Xvfb", &actions, nullptr, const_cast<char* const*>(argv), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) {
        pid_ = -1;
        failure_ = std::string("cannot start Xvfb (") + std::strerror(spawned) +
                   "): the window tests need it installed (Debian package xvfb)";
    }
}

// The server writes its display number and a newline once it is ready.
void XvfbServerLinux::readDisplayNumber(int fd)
{
    std::string number;
    pollfd descriptor{fd, POLLIN, 0};
    char c = 0;
    // c keeps the last byte read, so after a timeout, an end of file or an error it is not a
    // newline. "99" and a newline give the name ":99". The 30 seconds apply to each byte.
    while (poll(&descriptor, 1, 30'000) > 0 && read(fd, &c, 1) == 1 && c != '\n') {
        number += c;
    }
    if (c != '\n' || number.empty()) {
        stop();
        failure_ = "Xvfb did not report a display number; it said:\n" + serverLog();
        return;
    }
    name_ = ":" + number;
}

std::string XvfbServerLinux::serverLog() const
{
    std::string text;
    char buffer[4096];
    ssize_t count = 0;
    // pread leaves the file offset alone, which the server's stderr shares.
    while (log_ >= 0 &&
           (count = pread(log_, buffer, sizeof buffer, static_cast<off_t>(text.size()))) > 0) {
        text.append(buffer, static_cast<std::size_t>(count));
    }
    return text;
}

} // namespace testing_support
