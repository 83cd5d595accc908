/*
 * Reads back from the running executable a string of its version resource and a setting of its
 * manifest, through the Windows API. The two functions share no state, and where a call fails they
 * return an empty string.
 */
#include "tests/support/WindowsModuleInfo.h"

#include "platform/gdi/WideTextWindows.h"

#include <windows.h>

#include <vector>

namespace testing_support {

std::string ownVersionString(std::string_view key)
{
    wchar_t path[MAX_PATH];
    const DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH);
    // A length of MAX_PATH means the path was cut.
    if (length == 0 || length >= MAX_PATH) {
        return {};
    }
    DWORD ignored = 0;
    const DWORD size = GetFileVersionInfoSizeW(path, &ignored);
    if (size == 0) {
        return {};
    }
    std::vector<BYTE> info(size);
    if (!GetFileVersionInfoW(path, 0, size, info.data())) {
        return {};
    }
    // The block name joins two hexadecimal numbers: language 0x0415, Polish, and code page 0x04E2,
    // which is 1250.
    std::wstring query = L"\\StringFileInfo\\041504E2\\";
    query.append(key.begin(), key.end());
    void* value = nullptr;
    UINT characters = 0;
    if (!VerQueryValueW(info.data(), query.c_str(), &value, &characters) || characters == 0) {
        return {};
    }
    // value points into info, so the text is converted while that buffer still lives.
    return wide_text::toBytes(static_cast<const wchar_t*>(value), wide_text::centralEuropean);
}

std::string manifestWindowsSetting(std::string_view schema, std::string_view name)
{
    const std::wstring wideSchema(schema.begin(), schema.end());
    const std::wstring wideName(name.begin(), name.end());
    wchar_t value[256] = {};
    SIZE_T written = 0;
    // The process's default activation context is the one its manifest made.
    if (!QueryActCtxSettingsW(0, nullptr, wideSchema.c_str(), wideName.c_str(), value,
                              sizeof value / sizeof value[0], &written)) {
        return {};
    }
    return std::string(value, value + wcsnlen(value, sizeof value / sizeof value[0]));
}

} // namespace testing_support
