#pragma once

#include "platform/gdi/Gdi.h"

#include <cstddef>

namespace testing_support {

// Lowers the graphics-handle limit for one test and puts it back after.
class ScopedHandleLimit {
public:
    explicit ScopedHandleLimit(std::size_t limit) : saved_(gdiHandleLimit())
    {
        setGdiHandleLimit(limit);
    }
    ScopedHandleLimit(const ScopedHandleLimit&) = delete;
    ScopedHandleLimit& operator=(const ScopedHandleLimit&) = delete;
    ~ScopedHandleLimit() { setGdiHandleLimit(saved_); }

private:
    std::size_t saved_;
};

} // namespace testing_support
