// Arbitrary bytes as the list of files a drag source offers (another
// program's data): every file taken is an absolute name without a zero
// byte, and no line gives more than one file or refusal.

#include "platform/user/UriList.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const UriListFiles list = parseUriList(text, "pracownia");
    const auto lines = static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')) + 1;
    if (list.files.size() + list.refused.size() > lines) {
        std::abort();
    }
    for (const std::string& file : list.files) {
        if (file.empty() || file.front() != '/' || file.find('\0') != std::string::npos) {
            std::abort();
        }
    }
    return 0;
}
