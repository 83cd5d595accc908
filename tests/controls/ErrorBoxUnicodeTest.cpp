// A message that carries its text in UTF-8 too reaches a system's box whole,
// as its name's characters stand; the platform's own texts reach it from
// 1250 as before.

#include "platform/classes/Exception.h"
#include "platform/controls/TApplication.h"
#include "platform/user/WindowSystem.h"
#include "tests/support/ForwardingDisplay.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// The headless display with a box of the system's own, which only records
// what it was given.
class BoxRecordingDisplay final : public testing_support::ForwardingDisplay {
public:
    std::vector<std::string> texts;

    bool showErrorBox(HWND, const std::string&, const std::string& textUtf8) override
    {
        texts.push_back(textUtf8);
        return true;
    }
};

} // namespace

TEST(ErrorBoxUnicode, TheSystemsBoxGetsTheUtf8MessageWithItsFullStop)
{
    auto owned = std::make_unique<BoxRecordingDisplay>();
    BoxRecordingDisplay* display = owned.get();
    setDisplayBackend(std::move(owned));

    Application->ShowException(EFOpenError("Cannot read \"\\u0416\xEA.png\": it is a folder",
                                           "Cannot read \"\xD0\x96\xC4\x99.png\": it is a folder"));
    Application->ShowException(EInvalidGraphic("Obraz \xB9 jest z\xB3y"));
    ASSERT_EQ(display->texts.size(), 2u);
    EXPECT_EQ(display->texts[0], "Cannot read \"\xD0\x96\xC4\x99.png\": it is a folder.");
    EXPECT_EQ(display->texts[1], "Obraz \xC4\x85 jest z\xC5\x82y.");
    setDisplayBackend(nullptr);
}
