#include "platform/gdi/SharedLibraryLinux.h"

#include "tests/support/NamedCases.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// The C library's and the maths library's functions, found as the program
// finds those of the libraries it loads.
TEST(SharedLibrary, GivesEachFunctionsAddressInTheOrderNamed)
{
    const std::vector<void*> found = loadSharedLibrary("libm.so.6", {"cos", "sqrt"});
    ASSERT_EQ(found.size(), 2u);
    const auto cosine = reinterpret_cast<double (*)(double)>(found[0]);
    const auto root = reinterpret_cast<double (*)(double)>(found[1]);
    EXPECT_DOUBLE_EQ(cosine(0.0), 1.0);
    EXPECT_DOUBLE_EQ(root(16.0), 4.0);
}

struct Unloadable {
    const char* name;
    const char* soname;
    std::vector<const char*> functions;
};

using testing_support::PrintTo;

class SharedLibraryMissing : public testing::TestWithParam<Unloadable> {};

TEST_P(SharedLibraryMissing, GivesNothing)
{
    EXPECT_TRUE(loadSharedLibrary(GetParam().soname, GetParam().functions).empty());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SharedLibraryMissing,
    testing::Values(Unloadable{"NotInstalled", "libodej-not-installed.so.1", {"cos"}},
                    // One missing function: none of the others is given.
                    Unloadable{"LacksOneFunction", "libm.so.6", {"cos", "odej_no_such_function"}},
                    Unloadable{"LacksTheFirst", "libm.so.6", {"odej_no_such_function", "cos"}}),
    testing_support::caseName);
