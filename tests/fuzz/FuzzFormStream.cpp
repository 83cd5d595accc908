// Arbitrary bytes as the main window's form resource, picture records
// included: construction either succeeds or raises an exception of the
// platform's family, and leaks nothing either way.

#include "app/Unit1.h"
#include "platform/classes/Exception.h"
#include "tests/support/TestResources.h"

#include <cstddef>
#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    testing_support::setTestForm(std::vector<std::uint8_t>(data, data + size));
    try {
        TForm1 form(nullptr);
    } catch (const Exception&) {
        // Damage is reported as an exception; that is the expected outcome.
    }
    return 0;
}
