// A message that carries its text in UTF-8 too reaches a system's box whole,
// as its name's characters stand; the platform's own texts reach it from
// 1250 as before.

#include "platform/classes/Exception.h"
#include "platform/controls/TApplication.h"
#include "platform/user/HeadlessDisplay.h"
#include "platform/user/WindowSystem.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// The headless display with a box of the system's own, which only records
// what it was given.
class BoxRecordingDisplay final : public DisplayBackend {
public:
    std::vector<std::string> texts;

    bool createWindow(HWND window, HWND owner, const TopLevelWindowParams& params) override
    {
        return headless_.createWindow(window, owner, params);
    }
    void destroyWindow(HWND window) override { headless_.destroyWindow(window); }
    void showWindow(HWND window) override { headless_.showWindow(window); }
    void hideWindow(HWND window) override { headless_.hideWindow(window); }
    void focusWindow(HWND window) override { headless_.focusWindow(window); }
    void resizeWindow(HWND window, int clientWidth, int clientHeight) override
    {
        headless_.resizeWindow(window, clientWidth, clientHeight);
    }
    void present(HWND window, const DisplayPixels& pixels, const RECT& area) override
    {
        headless_.present(window, pixels, area);
    }
    bool takeEvents(std::vector<DisplayEvent>& events, bool wait) override
    {
        return headless_.takeEvents(events, wait);
    }
    bool showErrorBox(HWND, const std::string&, const std::string& textUtf8) override
    {
        texts.push_back(textUtf8);
        return true;
    }
    void setBusyCursor(HWND window, bool busy) override { headless_.setBusyCursor(window, busy); }
    void setTitle(HWND window, const std::string& titleUtf8) override
    {
        headless_.setTitle(window, titleUtf8);
    }
    int dotsPerInch() const override { return headless_.dotsPerInch(); }
    bool lost() const override { return headless_.lost(); }
    std::string name() const override { return headless_.name(); }

private:
    HeadlessDisplay headless_;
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
