// Running the generators from a Windows test program. The generators are
// the build machine's own programs (the cross build takes them from the
// native build), so they are started on the host through Wine's own bridge,
// which waits for them and gives their exit status (the system's process
// calls start a host program but cannot wait for it), and the directory
// handed to one is the host's path for it. Outside Wine they cannot run.

#include "tests/support/GeneratorRun.h"

#include <windows.h>

#include <random>

namespace {

using UnixFileName = char*(CDECL*)(LPCWSTR);
using UnixSpawn = LONG(WINAPI*)(char* const* argv, int wait);

FARPROC wineExport(const wchar_t* module, const char* name)
{
    HMODULE handle = GetModuleHandleW(module);
    return handle != nullptr ? GetProcAddress(handle, name) : nullptr;
}

// The host's path for a Windows path, through Wine's own export; empty
// outside Wine.
std::string hostPath(const std::filesystem::path& path)
{
    const auto convert = reinterpret_cast<UnixFileName>(
        reinterpret_cast<void*>(wineExport(L"kernel32.dll", "wine_get_unix_file_name")));
    if (convert == nullptr) {
        return {};
    }
    char* converted = convert(path.wstring().c_str());
    if (converted == nullptr) {
        return {};
    }
    std::string out(converted);
    HeapFree(GetProcessHeap(), 0, converted);
    return out;
}

} // namespace

namespace testing_support {

TemporaryDirectory::TemporaryDirectory()
{
    std::error_code error;
    const std::filesystem::path base = std::filesystem::temp_directory_path(error);
    if (error) {
        return;
    }
    std::random_device random;
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::filesystem::path candidate = base / ("odej-test-" + std::to_string(random()));
        if (CreateDirectoryW(candidate.wstring().c_str(), nullptr)) {
            path_ = std::move(candidate);
            return;
        }
    }
}

TemporaryDirectory::~TemporaryDirectory()
{
    if (!path_.empty()) {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
}

int runProgram(const std::string& program, const std::string& argument)
{
    const auto spawn = reinterpret_cast<UnixSpawn>(
        reinterpret_cast<void*>(wineExport(L"ntdll.dll", "__wine_unix_spawnvp")));
    std::string hostArgument = hostPath(argument);
    if (spawn == nullptr || hostArgument.empty()) {
        return -1;
    }
    // An argument vector, without a shell: nothing in it is interpreted.
    std::string arg0 = program;
    char* argv[] = {arg0.data(), hostArgument.data(), nullptr};
    const LONG status = spawn(argv, TRUE);
    return status < 0 ? -1 : static_cast<int>(status);
}

} // namespace testing_support
