// The life of the application object: closing the main window ends the
// loop, and destroying the application object destroys the form with its
// controls, windows and pictures.

#include "app/Unit1.h"
#include "platform/controls/EDisplayError.h"
#include "platform/controls/TApplication.h"
#include "platform/gdi/Gdi.h"
#include "platform/graphics/TPicture.h"
#include "platform/user/HeadlessDisplay.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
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

HeadlessDisplay& installHeadlessDisplay()
{
    auto headless = std::make_unique<HeadlessDisplay>();
    HeadlessDisplay& display = *headless;
    setDisplayBackend(std::move(headless));
    return display;
}

// The program started as its entry function starts it, on a headless
// display and with an application object of the test's own: Form1 created,
// shown and painted.
struct StartedProgram {
    StartedProgram()
    {
        app->Initialize();
        app->CreateForm(form);
        form->Show();
        app->ProcessMessages();
        windows = {form->Handle(), form->Button1->Handle()};
    }

    HeadlessDisplay& display = installHeadlessDisplay();
    LocalApplication app;
    TForm1* form = nullptr;
    // The form's and the button's.
    std::vector<HWND> windows;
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
    std::vector<HWND> windows;
    {
        StartedProgram program;
        auto& app = program.app;
        ASSERT_EQ(app->MainForm(), program.form);
        windows = program.windows;
        ASSERT_TRUE(IsWindowVisible(windows[0]));

        // The first click makes picture C, so its image must go too.
        program.display.key(HWND{}, VK_RETURN);
        GetParam().script(program.display, windows[0]);
        app->Run();
        EXPECT_TRUE(app->Terminated());
        EXPECT_FALSE(IsWindowVisible(windows[0])) << "closed";
        EXPECT_TRUE(IsWindow(windows[0])) << "the form lives until shutdown";
        EXPECT_NE(program.form->Image1->Picture()->Graphic(), nullptr);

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
    ::testing::Values(Closing{"AltF4",
                              [](HeadlessDisplay& d, HWND) { d.key(HWND{}, VK_F4, true); }},
                      Closing{"CloseButton", [](HeadlessDisplay& d, HWND w) { d.closeRequest(w); }},
                      Closing{"DestroyedFromOutside",
                              [](HeadlessDisplay& d, HWND w) { d.destroyFromOutside(w); }}),
    [](const auto& info) { return std::string(info.param.how); });

TEST(StartUp, AFailedCreationLeavesTheReferenceNullAndNoWindowShown)
{
    const std::size_t handles = liveGdiHandleCount();
    HeadlessDisplay& display = installHeadlessDisplay();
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

// ---- failures no error box can show ----

namespace {

// The lines the program writes on the standard error stream while run.
std::vector<std::string> stderrLines(const std::function<void()>& run)
{
    testing::internal::CaptureStderr();
    run();
    const std::string text = testing::internal::GetCapturedStderr();
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
        lines.push_back(text.substr(start, end - start));
    }
    if (start < text.size()) {
        lines.push_back(text.substr(start));
    }
    return lines;
}

} // namespace

TEST(UnseenFailure, NoDisplayIsOneLineAndExitCode1)
{
    struct Case {
        const char* name;
        TApplication::DisplayOpener opener;
        const char* line; // after "<title>: "
    };
    const Case cases[] = {
        {"NoneChosen", nullptr, "No display was chosen for the program."},
        {"NoneOpened",
         []() -> std::unique_ptr<DisplayBackend> {
             throw EDisplayError("The X display \":64999\" cannot be opened");
         },
         "The X display \":64999\" cannot be opened."},
    };
    for (const Case& c : cases) {
        LocalApplication app;
        app->SetDisplayOpener(c.opener);
        const std::vector<std::string> lines = stderrLines([&] {
            try {
                app->Initialize();
                ADD_FAILURE() << c.name << ": initialised without a display";
            } catch (const Exception& e) {
                EXPECT_NE(dynamic_cast<const EDisplayError*>(&e), nullptr) << c.name;
                app->ShowException(e);
            }
        });
        EXPECT_EQ(lines, std::vector<std::string>{app->Title() + ": " + c.line}) << c.name;
        EXPECT_EQ(app->ExitCode(), 1) << c.name;
    }
}

TEST(UnseenFailure, TheOpenerGivesTheDisplayAndAFailureShownInTheBoxLeavesExitCode0)
{
    LocalApplication app;
    HeadlessDisplay* display = nullptr;
    app->SetDisplayOpener([&display]() -> std::unique_ptr<DisplayBackend> {
        auto headless = std::make_unique<HeadlessDisplay>();
        display = headless.get();
        return headless;
    });
    app->Initialize();
    ASSERT_NE(display, nullptr);
    EXPECT_EQ(displayBackend(), display);

    display->answerNextWindow(VK_RETURN);
    const std::vector<std::string> lines =
        stderrLines([&] { app->ShowException(EResNotFound("Resource TFORM1 not found")); });
    EXPECT_TRUE(lines.empty()) << lines.front();
    EXPECT_EQ(display->created().size(), 1u) << "the box";
    EXPECT_EQ(app->ExitCode(), 0);
}

TEST(UnseenFailure, ALostConnectionEndsTheRunWithOneLineNamingTheDisplayAndExitCode1)
{
    // Lost before the loop (the connection breaks while the window opens)
    // and lost inside a click, where the failure it causes would otherwise
    // open an error box: one line either way.
    struct Case {
        const char* name;
        void (*script)(HeadlessDisplay&, TForm1&);
    };
    const Case cases[] = {
        {"BeforeTheLoop", [](HeadlessDisplay& d, TForm1&) { d.loseConnection(); }},
        {"InAClick",
         [](HeadlessDisplay& d, TForm1& form) {
             form.Button1->OnClick = [&d](TObject*) {
                 d.loseConnection();
                 throw EOutOfResources("Out of system resources");
             };
             d.key(HWND{}, VK_RETURN);
         }},
    };
    for (const Case& c : cases) {
        const std::size_t handles = liveGdiHandleCount();
        std::vector<HWND> windows;
        {
            StartedProgram program;
            auto& app = program.app;
            HeadlessDisplay& display = program.display;
            windows = program.windows;
            c.script(display, *program.form);
            const std::vector<std::string> lines = stderrLines([&] { app->Run(); });
            EXPECT_EQ(lines,
                      std::vector<std::string>{
                          app->Title() + ": The connection to the headless display was lost."})
                << c.name;
            EXPECT_EQ(app->ExitCode(), 1) << c.name;
            EXPECT_EQ(display.created().size(), 1u) << c.name << ": no error box";
            app.destroy();
        }
        for (const HWND window : windows) {
            EXPECT_FALSE(IsWindow(window)) << c.name;
        }
        EXPECT_EQ(liveGdiHandleCount(), handles) << c.name;
    }
}
