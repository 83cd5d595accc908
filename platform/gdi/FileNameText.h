#pragma once

#include "platform/gdi/CodePage.h"

#include <filesystem>
#include <string>
#include <string_view>

// A file's name as the user is shown it. Names are what the system stores:
// UTF-16 on Windows, bytes on Linux, and neither need be valid text. What
// is valid is kept as it is; the rest is escaped rather than dropped, so
// two names that differ still read differently. The text is for reading,
// not for turning back into a name.

// The name in UTF-8: on Windows UTF-16 converted, an unpaired surrogate
// written "\uD800"; on Linux the bytes, valid UTF-8 kept, any other byte
// written "\xFF".
std::string fileNameText(const std::filesystem::path& path);

// The two halves of fileNameText, each on every system.
std::string utf8FromNameBytes(std::string_view bytes);
std::string utf8FromUtf16Name(std::u16string_view name);

// UTF-8 text in a single-byte code page, for the platform's own texts: a
// character the code page lacks is written "\u0416" (or "\U0001F600" past
// the first 65,536). The text is expected to be valid UTF-8; a byte that is
// not is written "\xFF" too.
std::string codePageTextEscaped(const CodePage& codePage, std::string_view utf8);
