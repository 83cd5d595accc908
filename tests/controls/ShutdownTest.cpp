// The life of the application object: closing the main window ends the
// loop, and destroying the application object destroys the form with its
// controls, windows and pictures.

#include "app/Unit1.h"
#include "platform/controls/TApplication.h"
#include "platform/gdi/Gdi.h"
#include "platform/graphics/TPicture.h"
#include "platform/user/HeadlessDisplay.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// Stands in for the process's application object for one test, the way the
// program's start and exit use it.
class LocalApplication {
public:
    LocalApplication() : saved_(Application), app_(std::make_unique<TApplication>())
    {
        Application = app_.get();
    }
    ~LocalApplication() { Application = saved_; }
    TApplication& operator*() { return *app_; }
    TApplication* operator->() { return app_.get(); }
    void destroy() { app_.reset(); }

private:
    TApplication* saved_;
    std::unique_ptr<TApplication> app_;
};

struct Closing {
    const char* how;
    void (*script)(HeadlessDisplay&, HWND);
};

class ClosingTheMainWindow : public ::testing::TestWithParam<Closing> {};

} // namespace

TEST_P(ClosingTheMainWindow, EndsTheLoopAndShutdownDestroysEverything)
{
    const std::size_t handles = liveGdiHandleCount();
    auto headless = std::make_unique<HeadlessDisplay>();
    HeadlessDisplay& display = *headless;
    setDisplayBackend(std::move(headless));
    std::vector<HWND> windows;
    {
        LocalApplication app;
        app->Initialize();
        TForm1* form = nullptr;
        app->CreateForm(form);
        ASSERT_NE(form, nullptr);
        ASSERT_EQ(app->MainForm(), form);
        form->Show();
        app->ProcessMessages();
        windows = {form->Handle(), form->Button1->Handle()};
        ASSERT_TRUE(IsWindowVisible(windows[0]));

        // The first click makes picture C, so its image must go too.
        display.key(HWND{}, VK_RETURN);
        GetParam().script(display, windows[0]);
        app->Run();
        EXPECT_TRUE(app->Terminated());
        EXPECT_FALSE(IsWindowVisible(windows[0])) << "closed";
        EXPECT_TRUE(IsWindow(windows[0])) << "the form lives until shutdown";
        EXPECT_NE(form->Image1->Picture()->Graphic(), nullptr);

        app.destroy();
    }
    for (const HWND window : windows) {
        EXPECT_FALSE(IsWindow(window));
    }
    // The application object's end also lets go of the display.
    EXPECT_EQ(displayBackend(), nullptr);
    EXPECT_EQ(liveGdiHandleCount(), handles);
}

INSTANTIATE_TEST_SUITE_P(
    Ways, ClosingTheMainWindow,
    ::testing::Values(
        Closing{"AltF4", [](HeadlessDisplay& d, HWND) { d.key(HWND{}, VK_F4, true); }},
        Closing{"CloseButton", [](HeadlessDisplay& d, HWND w) { d.closeRequest(w); }}),
    [](const auto& info) { return std::string(info.param.how); });

TEST(StartUp, AFailedCreationLeavesTheReferenceNullAndNoWindowShown)
{
    const std::size_t handles = liveGdiHandleCount();
    auto headless = std::make_unique<HeadlessDisplay>();
    HeadlessDisplay& display = *headless;
    setDisplayBackend(std::move(headless));
    {
        LocalApplication app;
        app->Initialize();
        // A form class whose resource the program does not carry.
        struct TForm2 : TForm1Members, TForm {
            explicit TForm2(TComponent* owner) : TForm(owner, published()) {}
            static PublishedInterface published()
            {
                static const ClassInfo info{"TForm2", &TForm::classInfo(), nullptr, {}};
                return PublishedInterface{&info, {}, {}, nullptr};
            }
        };
        TForm2* form = reinterpret_cast<TForm2*>(&display); // anything but null
        EXPECT_THROW(app->CreateForm(form), EResNotFound);
        EXPECT_EQ(form, nullptr);
        EXPECT_EQ(app->MainForm(), nullptr);
        app->Run(); // nothing to show: returns at once
        EXPECT_TRUE(display.created().empty());
        app.destroy();
    }
    EXPECT_EQ(liveGdiHandleCount(), handles);
}
