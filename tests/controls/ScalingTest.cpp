// On a denser screen the window font keeps its size in points, and the
// whole layout follows the text height it then has; in another face than
// the one the layout was made in, too. Whatever the scale, every caption
// holds its whole text and the pictures keep their natural size.

#include "app/Unit1.h"
#include "platform/controls/TApplication.h"
#include "platform/gdi/SystemColors.h"
#include "platform/user/HeadlessDisplay.h"
#include "tests/controls/TextReference.h"
#include "tests/support/TestBitmaps.h"

#include <gtest/gtest.h>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>
#include <vector>

extern char** environ;

namespace {

int scaled(int value, int m, int d)
{
    return (value * m + d / 2) / d;
}

// The text height of the window font at a given height, measured apart
// from the form.
int textHeightAt(int fontHeight)
{
    TFont font;
    text_reference::setWindowFont(font, fontHeight);
    return text_reference::extent(font, "0").cy;
}

class Scaling : public ::testing::TestWithParam<int> {};

} // namespace

TEST_P(Scaling, FollowsTheScreenDensity)
{
    const int dpi = GetParam();
    auto headless = std::make_unique<HeadlessDisplay>();
    headless->setDotsPerInch(dpi);
    setDisplayBackend(std::move(headless));
    TForm1 form(nullptr);
    setDisplayBackend(nullptr);

    const int fontHeight = -11 * dpi / 96;
    const int m = textHeightAt(fontHeight);
    EXPECT_EQ(form.Font().Height(), fontHeight);
    EXPECT_EQ(form.PixelsPerInch(), dpi);
    EXPECT_EQ(form.TextHeight(), m);
    EXPECT_EQ(form.ClientWidth(), scaled(508, m, 15));
    EXPECT_EQ(form.ClientHeight(), scaled(353, m, 15));
    const RECT pane = form.Image2->BoundsRect();
    EXPECT_EQ(pane.left, scaled(10, m, 15));
    EXPECT_EQ(pane.top, scaled(110, m, 15));
    EXPECT_EQ(pane.right, scaled(167, m, 15));
    const RECT button = form.Button1->BoundsRect();
    EXPECT_EQ(button.top, scaled(320, m, 15));
    EXPECT_EQ(button.bottom, scaled(345, m, 15));
    // The caption labels size themselves to their text in the larger font.
    EXPECT_EQ(form.Label1->Height(), m);
}

INSTANTIATE_TEST_SUITE_P(Densities, Scaling, ::testing::Values(96, 120, 144, 192));

namespace {

using text_reference::Picture;

// Set in the process that a hidden-face case starts for itself.
constexpr const char* childVariable = "ODEJ_SCALING_FACE_HIDDEN";

enum class Face { Installed, UrwGothicHidden };

struct ScreenCase {
    int dpi;
    Face face;
};

std::string describe(const ScreenCase& screen)
{
    return "Dpi" + std::to_string(screen.dpi) +
           (screen.face == Face::Installed ? "" : "_UrwGothicHidden");
}

std::string caseName(const ::testing::TestParamInfo<ScreenCase>& info)
{
    return describe(info.param);
}

void PrintTo(const ScreenCase& screen, std::ostream* out)
{
    *out << describe(screen);
}

// The system's own font configuration, less URW Gothic: the window font
// then falls to whatever face fontconfig likes best in its place.
constexpr const char* configWithoutUrwGothic = R"(<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "urn:fontconfig:fonts.dtd">
<fontconfig>
  <include ignore_missing="no">/etc/fonts/fonts.conf</include>
  <selectfont>
    <rejectfont>
      <pattern><patelt name="family"><string>URW Gothic</string></patelt></pattern>
    </rejectfont>
  </selectfont>
</fontconfig>
)";

struct ChildRun {
    int status = -1;
    std::string output;
};

// Runs this test binary again for one test, with fontconfig reading the
// given configuration: fontconfig reads its configuration once a process.
ChildRun runInChild(const std::string& testName, const std::string& configFile)
{
    std::vector<std::string> environment;
    for (char** variable = environ; *variable != nullptr; ++variable) {
        const std::string entry = *variable;
        if (entry.rfind("FONTCONFIG_FILE=", 0) != 0 && entry.rfind("GTEST_", 0) != 0) {
            environment.push_back(entry);
        }
    }
    environment.push_back("FONTCONFIG_FILE=" + configFile);
    environment.push_back(std::string(childVariable) + "=1");
    std::vector<char*> envp;
    for (std::string& entry : environment) {
        envp.push_back(entry.data());
    }
    envp.push_back(nullptr);

    std::string program = std::filesystem::read_symlink("/proc/self/exe").string();
    std::string filter = "--gtest_filter=" + testName;
    char* argv[] = {program.data(), filter.data(), nullptr};

    int pipeEnds[2];
    if (pipe(pipeEnds) != 0) {
        return {};
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDERR_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipeEnds[0]);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, envp.data());
    posix_spawn_file_actions_destroy(&actions);
    close(pipeEnds[1]);
    ChildRun run;
    char buffer[4096];
    for (ssize_t n; (n = read(pipeEnds[0], buffer, sizeof buffer)) > 0;) {
        run.output.append(buffer, static_cast<std::size_t>(n));
    }
    close(pipeEnds[0]);
    if (spawned == 0) {
        waitpid(pid, &run.status, 0);
    }
    return run;
}

// A folder of the test's own, removed with it.
class TemporaryFolder {
public:
    TemporaryFolder()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "odej-scaling-XXXXXX");
        if (mkdtemp(pattern.data()) != nullptr) {
            path_ = pattern;
        }
    }
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;
    ~TemporaryFolder()
    {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

// The main window built and shown on a headless display of some density,
// as the program would show it there.
class ShownForm {
public:
    explicit ShownForm(int dpi)
    {
        auto headless = std::make_unique<HeadlessDisplay>();
        headless->setDotsPerInch(dpi);
        display_ = headless.get();
        setDisplayBackend(std::move(headless));
        form_ = std::make_unique<TForm1>(nullptr);
        form_->Show();
        Application->ProcessMessages();
    }
    ShownForm(const ShownForm&) = delete;
    ShownForm& operator=(const ShownForm&) = delete;
    ~ShownForm()
    {
        form_.reset();
        setDisplayBackend(nullptr);
    }

    TForm1& form() { return *form_; }
    const HeadlessDisplay::WindowState* window() { return display_->state(form_->Handle()); }
    COLORREF shown(int x, int y) { return display_->pixel(form_->Handle(), x, y); }

    // Where the shown pixels at (left, top) differ from the picture: the
    // first such point, or nothing.
    std::string differenceFrom(int left, int top, const Picture& picture)
    {
        for (int y = 0; y < picture.height; ++y) {
            for (int x = 0; x < picture.width; ++x) {
                if (shown(left + x, top + y) != picture.at(x, y)) {
                    return "differs at (" + std::to_string(x) + ", " + std::to_string(y) + ")";
                }
            }
        }
        return {};
    }

private:
    HeadlessDisplay* display_ = nullptr;
    std::unique_ptr<TForm1> form_;
};

RECT scaledRect(const RECT& r, int m, int d)
{
    return RECT{scaled(r.left, m, d), scaled(r.top, m, d), scaled(r.right, m, d),
                scaled(r.bottom, m, d)};
}

void expectRect(const RECT& got, const RECT& want, const std::string& what)
{
    EXPECT_EQ(got.left, want.left) << what;
    EXPECT_EQ(got.top, want.top) << what;
    EXPECT_EQ(got.right, want.right) << what;
    EXPECT_EQ(got.bottom, want.bottom) << what;
}

class ScalingOnScreen : public ::testing::TestWithParam<ScreenCase> {
protected:
    // Runs a hidden-face case in a process of its own; true where this
    // process has done so and the case is done here.
    bool handedToChild()
    {
        if (GetParam().face != Face::UrwGothicHidden || std::getenv(childVariable) != nullptr) {
            return false;
        }
        const TemporaryFolder folder;
        if (folder.path().empty()) {
            ADD_FAILURE() << "no folder for the font configuration";
            return true;
        }
        const std::filesystem::path config = folder.path() / "fonts.conf";
        std::ofstream(config) << configWithoutUrwGothic;
        const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
        const ChildRun run =
            runInChild(std::string(test->test_suite_name()) + "." + test->name(), config);
        EXPECT_TRUE(WIFEXITED(run.status) && WEXITSTATUS(run.status) == 0) << run.output;
        // Run, and not filtered away.
        EXPECT_NE(run.output.find("[  PASSED  ] 1 test"), std::string::npos) << run.output;
        return true;
    }
};

const COLORREF background = GetSysColor(COLOR_BTNFACE);

} // namespace

TEST_P(ScalingOnScreen, EveryCaptionHoldsItsTextAndTheLayoutFollowsOneScale)
{
    if (handedToChild()) {
        return;
    }
    const ScreenCase screen = GetParam();
    ShownForm shown(screen.dpi);
    TForm1& form = shown.form();

    const std::string face = text_reference::resolvedFamily(form.Font());
    if (screen.face == Face::Installed) {
        ASSERT_EQ(face, "URW Gothic");
    } else {
        ASSERT_NE(face, "URW Gothic") << "the configuration did not hide it";
    }
    EXPECT_EQ(form.Font().Height(), -11 * screen.dpi / 96);

    // One scale m / 15 for the whole layout, 15 being the stored text
    // height: the text height the font has, or more where the explanation
    // would otherwise run out of its band.
    const int textHeight = text_reference::extent(form.Font(), "0").cy;
    int m = 0;
    for (int candidate = 1; candidate <= 60 && m == 0; ++candidate) {
        if (form.ClientWidth() == scaled(508, candidate, 15) &&
            form.ClientHeight() == scaled(353, candidate, 15)) {
            m = candidate;
        }
    }
    ASSERT_NE(m, 0) << "the client area " << form.ClientWidth() << " x " << form.ClientHeight()
                    << " is no scale of 508 x 353";
    if (screen.face == Face::Installed) {
        EXPECT_EQ(m, textHeight);
    } else {
        EXPECT_GE(m, textHeight);
    }
    const HeadlessDisplay::WindowState* window = shown.window();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->spec.clientWidth, form.ClientWidth());
    EXPECT_EQ(window->spec.clientHeight, form.ClientHeight());

    // Panes, button and band at their stored rectangles, scaled.
    struct Stored {
        TControl* control;
        RECT rect;
    };
    const Stored stored[] = {
        {form.Image1, {340, 110, 497, 310}}, {form.Image2, {10, 110, 167, 310}},
        {form.Image3, {175, 110, 332, 310}}, {form.Label4, {0, 0, 508, 73}},
        {form.Button1, {10, 320, 497, 345}},
    };
    for (const Stored& s : stored) {
        expectRect(s.control->BoundsRect(), scaledRect(s.rect, m, 15), s.control->Name());
    }

    // Each caption where its pane begins, exactly as large as its text, and
    // drawn whole.
    struct Caption {
        TLabel* label;
        TControl* pane;
    };
    const Caption captions[] = {
        {form.Label1, form.Image2}, {form.Label2, form.Image3}, {form.Label3, form.Image1}};
    for (const Caption& c : captions) {
        const std::string name = c.label->Name();
        const SIZE text = text_reference::extent(c.label->Font(), c.label->Caption());
        EXPECT_EQ(c.label->Left(), c.pane->Left()) << name;
        EXPECT_EQ(c.label->Top(), scaled(90, m, 15)) << name;
        EXPECT_EQ(c.label->Width(), text.cx) << name;
        EXPECT_EQ(c.label->Height(), text.cy) << name;
        EXPECT_LE(c.label->BoundsRect().bottom, c.pane->Top()) << name;
        const Picture drawn =
            text_reference::draw(c.label->Font(), c.label->Caption(), 0, 0, background);
        EXPECT_EQ(shown.differenceFrom(c.label->Left(), c.label->Top(), drawn), "") << name;
    }
    EXPECT_LT(form.Label1->BoundsRect().right, form.Label2->Left());
    EXPECT_LT(form.Label2->BoundsRect().right, form.Label3->Left());
    EXPECT_LE(form.Label3->BoundsRect().right, form.ClientWidth());

    // The explanation's lines, centred in the band, all inside it.
    TLabel& band = *form.Label4;
    const unsigned bandFormat = DT_WORDBREAK | DT_CENTER;
    const RECT lines =
        text_reference::layout(band.Font(), band.Caption(), band.Width(), bandFormat);
    EXPECT_LE(lines.bottom, band.Height());
    const Picture explanation =
        text_reference::draw(band.Font(), band.Caption(), band.Width(), bandFormat, background);
    EXPECT_EQ(shown.differenceFrom(0, 0, explanation), "");

    // Picture A at its natural size from the pane's corner, clipped to the
    // pane, with the background where it does not reach.
    const testing_support::Bytes pictureA =
        testing_support::readFile(std::string(ODEJ_RESOURCES_DIR) + "/picture-a.bmp");
    const RECT pane = form.Image2->BoundsRect();
    int wrong = 0;
    for (int y = pane.top; y < pane.bottom; ++y) {
        for (int x = pane.left; x < pane.right; ++x) {
            const int px = x - pane.left;
            const int py = y - pane.top;
            const COLORREF want =
                px < 157 && py < 200 ? testing_support::bmpPixel(pictureA, px, py) : background;
            wrong += shown.shown(x, y) != want ? 1 : 0;
        }
    }
    EXPECT_EQ(wrong, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Screens, ScalingOnScreen,
    ::testing::Values(ScreenCase{96, Face::Installed}, ScreenCase{120, Face::Installed},
                      ScreenCase{144, Face::Installed}, ScreenCase{192, Face::Installed},
                      ScreenCase{96, Face::UrwGothicHidden}, ScreenCase{120, Face::UrwGothicHidden},
                      ScreenCase{144, Face::UrwGothicHidden},
                      ScreenCase{192, Face::UrwGothicHidden}),
    caseName);
