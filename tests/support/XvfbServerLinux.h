#pragma once

#include <sys/types.h>

#include <string>

namespace testing_support {

// An X server of the test's own (Xvfb, 1280 x 1024, at 24 bits unless told
// another depth), so that no test touches another display. It is up once constructed, unless
// failure() says why not; what the server says goes to a file, shown only when it fails to start.
class XvfbServerLinux {
public:
    explicit XvfbServerLinux(int depth = 24);
    XvfbServerLinux(const XvfbServerLinux&) = delete;
    XvfbServerLinux& operator=(const XvfbServerLinux&) = delete;
    ~XvfbServerLinux();

    bool running() const { return pid_ > 0; }
    const std::string& failure() const { return failure_; }
    // ":N", for XOpenDisplay.
    const char* name() const { return name_.c_str(); }

    // Ends the server and waits for it to go.
    void stop();

private:
    void start();
    void openLog();
    void spawn(int displayFd);
    void readDisplayNumber(int fd);
    std::string serverLog() const;

    int depth_ = 24;
    pid_t pid_ = -1;
    int log_ = -1;
    std::string name_;
    std::string failure_;
};

} // namespace testing_support
