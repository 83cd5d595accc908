/*
 * Supplies the embeddedResources function that resource lookups call, backed by a form the test
 * can replace or remove.
 */
#include "tests/support/TestResources.h"

#include "platform/classes/Resources.h"

#include <array>

namespace {

std::vector<std::uint8_t> formBytes;
bool formPresent = true;
std::array<ResourceEntry, 1> entries;

} // namespace

namespace testing_support {

void setTestForm(std::vector<std::uint8_t> bytes)
{
    formBytes = std::move(bytes);
    formPresent = true;
}

void removeTestForm()
{
    formPresent = false;
}

} // namespace testing_support

std::span<const ResourceEntry> embeddedResources()
{
    // Refilled at each call, so that it reflects the bytes set last. Removal only shortens the
    // span to zero entries.
    entries[0] = ResourceEntry{RT_RCDATA, "TFORM1", polishLanguage, formBytes};
    return std::span<const ResourceEntry>(entries.data(), formPresent ? 1 : 0);
}
