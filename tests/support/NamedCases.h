#pragma once

#include <concepts>
#include <ostream>
#include <string>

namespace testing_support {

// A case of a table-driven test that carries a name of its own.
template <typename Case>
concept NamedCase = requires(const Case& c)
{
    {
        std::string(c.name)
        } -> std::same_as<std::string>;
};

// A failing case printed by its name rather than as its bytes. GoogleTest
// looks for PrintTo in the case's own namespace, so a test file brings it
// there: `using testing_support::PrintTo;` beside its cases.
template <NamedCase Case> void PrintTo(const Case& c, std::ostream* out)
{
    *out << c.name;
}

// INSTANTIATE_TEST_SUITE_P's last argument: each test named after its case.
inline constexpr auto caseName = [](const auto& info) { return std::string(info.param.name); };

} // namespace testing_support
