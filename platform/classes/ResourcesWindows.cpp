// Resources on Windows: the program's resource section, which the build
// compiles from resources/odejmowanie.rc.in, read with the system's calls.

#include "platform/classes/ResourcesModule.h"

#include <windows.h>

#include <charconv>
#include <string>
#include <vector>

namespace {

// Every resource of the program is stored in Polish.
constexpr WORD polish = MAKELANGID(LANG_POLISH, SUBLANG_DEFAULT);

// A name of the form "#N" stands for the number N, as the resource
// functions take it; anything else is a name, which they compare without
// regard to case.
struct ResourceName {
    std::wstring text;
    WORD number = 0;

    LPCWSTR pointer() const { return number != 0 ? MAKEINTRESOURCEW(number) : text.c_str(); }
};

std::optional<ResourceName> resourceName(std::string_view name)
{
    ResourceName out;
    if (name.size() > 1 && name.front() == '#') {
        unsigned value = 0;
        const auto [end, error] =
            std::from_chars(name.data() + 1, name.data() + name.size(), value);
        if (error != std::errc() || end != name.data() + name.size() || value == 0 ||
            value > 0xFFFF) {
            return std::nullopt;
        }
        out.number = static_cast<WORD>(value);
        return out;
    }
    // Resource names are plain ASCII; anything else cannot name one of ours.
    for (const char c : name) {
        if (static_cast<unsigned char>(c) >= 0x80 || c == '\0') {
            return std::nullopt;
        }
        out.text += static_cast<wchar_t>(c);
    }
    if (out.text.empty()) {
        return std::nullopt;
    }
    return out;
}

BOOL CALLBACK collectLanguage(HMODULE, LPCWSTR, LPCWSTR, WORD language, LONG_PTR languages)
{
    reinterpret_cast<std::vector<WORD>*>(languages)->push_back(language);
    return TRUE;
}

// The language the resource is stored in: Polish where there is a Polish
// one, else the first.
std::optional<WORD> storedLanguage(LPCWSTR type, LPCWSTR name)
{
    std::vector<WORD> languages;
    EnumResourceLanguagesW(nullptr, type, name, collectLanguage,
                           reinterpret_cast<LONG_PTR>(&languages));
    if (languages.empty()) {
        return std::nullopt;
    }
    for (const WORD language : languages) {
        if (language == polish) {
            return language;
        }
    }
    return languages.front();
}

} // namespace

namespace module_resources {

std::optional<Found> find(std::string_view name, std::uint16_t type)
{
    const std::optional<ResourceName> wanted = resourceName(name);
    if (!wanted) {
        return std::nullopt;
    }
    LPCWSTR typeId = MAKEINTRESOURCEW(type);
    const std::optional<WORD> language = storedLanguage(typeId, wanted->pointer());
    if (!language) {
        return std::nullopt;
    }
    HRSRC info = FindResourceExW(nullptr, typeId, wanted->pointer(), *language);
    if (info == nullptr) {
        return std::nullopt;
    }
    HGLOBAL loaded = LoadResource(nullptr, info);
    const DWORD size = SizeofResource(nullptr, info);
    const void* data = loaded != nullptr ? LockResource(loaded) : nullptr;
    if (data == nullptr && size != 0) {
        return std::nullopt;
    }
    // The data lies in the mapped image for as long as the program runs.
    return Found{{static_cast<const std::uint8_t*>(data), size}, *language};
}

void releasePages(std::span<const std::uint8_t>)
{
    // Nothing to do: a resource is part of the program's image, whose pages
    // the system drops and reads again from the file on its own, and
    // FreeResource is a no-op for 32-bit and 64-bit programs.
}

} // namespace module_resources
