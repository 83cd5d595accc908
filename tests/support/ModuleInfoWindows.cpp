/*
 * Asks Windows about the running program: version strings come from the resources of its own file,
 * and manifest data from the process's default activation context. The activation context queries
 * go through queryActivationContext, which returns raw bytes that each caller checks for size
 * before reading a structure from them. Failures come back as empty results rather than as errors,
 * so a test sees them as a missing value.
 */
#include "tests/support/ModuleInfoWindows.h"

#include "platform/gdi/WideTextWindows.h"

#include <windows.h>

#include <cstddef>
#include <cstdio>
#include <cstring>
#include <vector>

namespace testing_support {

std::string ownVersionString(std::string_view key)
{
    wchar_t path[MAX_PATH];
    const DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH);
    // A path that does not fit is cut and reported as MAX_PATH characters, so that length counts
    // as failure too.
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
    // The table is named by language and code page in hexadecimal: 0415 is Polish and 04E2 is
    // 1250. The key is widened character by character, which suits ASCII keys.
    std::wstring query = L"\\StringFileInfo\\041504E2\\";
    query.append(key.begin(), key.end());
    void* value = nullptr;
    UINT characters = 0;
    if (!VerQueryValueW(info.data(), query.c_str(), &value, &characters) || characters == 0) {
        return {};
    }
    // The value points into info, so it is converted before that buffer goes.
    return wide_text::toBytes(static_cast<const wchar_t*>(value), wide_text::centralEuropean);
}

std::string manifestWindowsSetting(std::string_view schema, std::string_view name)
{
    const std::wstring wideSchema(schema.begin(), schema.end());
    const std::wstring wideName(name.begin(), name.end());
    // A setting that does not fit in 256 characters with its terminator makes the query fail and
    // gives an empty string.
    wchar_t value[256] = {};
    SIZE_T written = 0;
    // The process's default activation context is the one its manifest made.
    if (!QueryActCtxSettingsW(0, nullptr, wideSchema.c_str(), wideName.c_str(), value,
                              sizeof value / sizeof value[0], &written)) {
        return {};
    }
    return std::string(value, value + wcsnlen(value, sizeof value / sizeof value[0]));
}

namespace {

// What the system says of the process's default activation context, the
// one its manifest made, in the class asked for: asked once for the size
// and once more for the answer. Empty when it cannot say.
std::vector<unsigned char> queryActivationContext(ULONG infoClass, DWORD index = 0)
{
    // Index 0 means that no sub-instance is passed. The pointer is to this function's own
    // parameter, which outlives both calls.
    void* subInstance = index != 0 ? &index : nullptr;
    SIZE_T size = 0;
    // This call has no buffer and is expected to fail; only the size it stores counts, and a size
    // still 0 means there is no answer.
    QueryActCtxW(0, nullptr, subInstance, infoClass, nullptr, 0, &size);
    std::vector<unsigned char> answer(size);
    if (size == 0 ||
        !QueryActCtxW(0, nullptr, subInstance, infoClass, answer.data(), size, &size)) {
        return {};
    }
    // Trimmed to the size finally reported, since manifestSupportedSystems tells the layouts apart
    // by the exact size.
    answer.resize(size);
    return answer;
}

std::string narrow(const wchar_t* text)
{
    std::string ascii;
    for (; text != nullptr && *text != L'\0'; ++text) {
        // Anything outside ASCII becomes a question mark, so the result keeps one character for
        // each wide one.
        ascii += *text < 0x80 ? static_cast<char>(*text) : '?';
    }
    return ascii;
}

std::string guidText(const GUID& id)
{
    // 32 hexadecimal digits, four hyphens and two braces make 38 characters, and the terminator
    // the 39th.
    char text[39];
    std::snprintf(text, sizeof text, "{%08lx-%04x-%04x-%02x%02x-%02x%02x%02x%02x%02x%02x}",
                  static_cast<unsigned long>(id.Data1), id.Data2, id.Data3, id.Data4[0],
                  id.Data4[1], id.Data4[2], id.Data4[3], id.Data4[4], id.Data4[5], id.Data4[6],
                  id.Data4[7]);
    return text;
}

// Where the compatibility list's elements lie. The systems of today add the
// version tested to each element, after the identifier and the type; the
// toolchain's header has the older layout without it, which older systems
// give. Which one an answer has shows in its size.
struct CompatibilityElementWithVersion {
    GUID Id;
    ACTCTX_COMPATIBILITY_ELEMENT_TYPE Type;
    ULONGLONG MaxVersionTested;
};
struct CompatibilityListWithVersion {
    DWORD ElementCount;
    CompatibilityElementWithVersion Elements[1];
};
// Where the first element starts and how far apart the elements are, in bytes.
struct CompatibilityLayout {
    std::size_t first;
    std::size_t stride;
};
constexpr CompatibilityLayout compatibilityLayouts[] = {
    {offsetof(CompatibilityListWithVersion, Elements), sizeof(CompatibilityElementWithVersion)},
    {offsetof(ACTIVATION_CONTEXT_COMPATIBILITY_INFORMATION, Elements),
     sizeof(COMPATIBILITY_CONTEXT_ELEMENT)},
};
// The type is read at the header's offset for both layouts, so the two must agree on it.
static_assert(offsetof(CompatibilityElementWithVersion, Type) ==
              offsetof(COMPATIBILITY_CONTEXT_ELEMENT, Type));

} // namespace

RunLevel manifestRunLevel()
{
    const std::vector<unsigned char> answer =
        queryActivationContext(RunlevelInformationInActivationContext);
    if (answer.size() < sizeof(ACTIVATION_CONTEXT_RUN_LEVEL_INFORMATION)) {
        return {};
    }
    ACTIVATION_CONTEXT_RUN_LEVEL_INFORMATION information;
    // Copied out because a byte vector promises no alignment for the structure.
    std::memcpy(&information, answer.data(), sizeof information);
    // Indexed by the system's run level value, so the order matters; a value of 4 or more gives an
    // empty level.
    const char* names[] = {"unspecified", "asInvoker", "highestAvailable", "requireAdministrator"};
    const auto level = static_cast<std::size_t>(information.RunLevel);
    if (level >= sizeof names / sizeof names[0]) {
        return {};
    }
    return RunLevel{names[level], information.UiAccess != 0};
}

std::vector<std::string> manifestSupportedSystems()
{
    const std::vector<unsigned char> answer =
        queryActivationContext(CompatibilityInformationInActivationContext);
    if (answer.size() < sizeof(DWORD)) {
        return {};
    }
    DWORD count = 0;
    std::memcpy(&count, answer.data(), sizeof count);
    for (const CompatibilityLayout& layout : compatibilityLayouts) {
        // With two elements the newer layout takes 8 + 2 * 32 = 72 bytes and the older 4 + 2 * 20
        // = 44. No count gives both the same size, so at most one matches.
        if (answer.size() != layout.first + count * layout.stride) {
            continue;
        }
        std::vector<std::string> systems;
        for (DWORD i = 0; i < count; ++i) {
            const unsigned char* element = answer.data() + layout.first + i * layout.stride;
            GUID id;
            ACTCTX_COMPATIBILITY_ELEMENT_TYPE type;
            std::memcpy(&id, element, sizeof id);
            std::memcpy(&type, element + offsetof(COMPATIBILITY_CONTEXT_ELEMENT, Type),
                        sizeof type);
            // The list can hold elements of other types, which are passed over.
            if (type == ACTCTX_COMPATIBILITY_ELEMENT_TYPE_OS) {
                systems.push_back(guidText(id));
            }
        }
        return systems;
    }
    return {};
}

std::vector<std::string> activationContextAssemblies()
{
    const std::vector<unsigned char> answer =
        queryActivationContext(ActivationContextDetailedInformation);
    if (answer.size() < sizeof(ACTIVATION_CONTEXT_DETAILED_INFORMATION)) {
        return {};
    }
    const auto* context =
        reinterpret_cast<const ACTIVATION_CONTEXT_DETAILED_INFORMATION*>(answer.data());
    std::vector<std::string> assemblies;
    // The assemblies are counted from 1.
    for (DWORD index = 1; index <= context->ulAssemblyCount; ++index) {
        const std::vector<unsigned char> assembly =
            queryActivationContext(AssemblyDetailedInformationInActivationContext, index);
        if (assembly.size() < sizeof(ACTIVATION_CONTEXT_ASSEMBLY_DETAILED_INFORMATION)) {
            // One assembly that cannot be read empties the whole list, so a test never takes a
            // partial list for a complete one.
            return {};
        }
        // The identity's text lies in the assembly buffer, so it is copied before the next round.
        assemblies.push_back(
            narrow(reinterpret_cast<const ACTIVATION_CONTEXT_ASSEMBLY_DETAILED_INFORMATION*>(
                       assembly.data())
                       ->lpAssemblyEncodedAssemblyIdentity));
    }
    return assemblies;
}

} // namespace testing_support
