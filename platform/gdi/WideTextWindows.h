#pragma once

// Text between the system's UTF-16 and the program's bytes, on Windows: the
// program's own texts are in code page 1250, what it hands the system's
// wide calls or reads back from them is UTF-8 or 1250. Bytes that the code
// page does not define become the system's replacement, both ways; nothing
// is dropped. Header-only, so that a helper program of the tests can use it
// without linking the platform.

#include <windows.h>

#include <string>
#include <string_view>

namespace wide_text {

inline constexpr unsigned utf8 = CP_UTF8;
inline constexpr unsigned centralEuropean = 1250;

inline std::wstring fromBytes(std::string_view bytes, unsigned codePage = utf8)
{
    if (bytes.empty()) {
        return {};
    }
    const int length = static_cast<int>(bytes.size());
    const int size = MultiByteToWideChar(codePage, 0, bytes.data(), length, nullptr, 0);
    if (size <= 0) {
        return {};
    }
    std::wstring wide(static_cast<std::size_t>(size), L'\0');
    MultiByteToWideChar(codePage, 0, bytes.data(), length, wide.data(), size);
    return wide;
}

inline std::string toBytes(std::wstring_view wide, unsigned codePage = utf8)
{
    if (wide.empty()) {
        return {};
    }
    const int length = static_cast<int>(wide.size());
    const int size =
        WideCharToMultiByte(codePage, 0, wide.data(), length, nullptr, 0, nullptr, nullptr);
    if (size <= 0) {
        return {};
    }
    std::string bytes(static_cast<std::size_t>(size), '\0');
    WideCharToMultiByte(codePage, 0, wide.data(), length, bytes.data(), size, nullptr, nullptr);
    return bytes;
}

} // namespace wide_text
