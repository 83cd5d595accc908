#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

// What the code pages take from the system: the conversion of one code
// page's bytes to code points and of UTF-8 text back to those bytes. Only
// standard types here, so that each system's file can include its own
// headers beside this one.
namespace code_page_conversion {

// The code point of every byte of the code page; a byte the code page
// leaves undefined gives U+FFFD. False when the system does not know the
// code page, and the table is then left as it was.
bool decodeTable(int codePage, std::array<char32_t, 256>& table);

// The text in the code page's bytes, or nothing when it holds a character
// the code page lacks or is not valid UTF-8; *failedAt then receives the
// byte offset of that character (npos if unknown).
std::optional<std::string> fromUtf8(int codePage, std::string_view utf8, std::size_t* failedAt);

} // namespace code_page_conversion
