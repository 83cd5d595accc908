// The main window as assistive technology sees it, on the headless display:
// what each object is called, what it is, its states and place at two
// densities, what the button's action does, and what is heard when the
// focus moves and pane C changes.

#include "platform/controls/AccessibleWindow.h"

#include "platform/controls/TApplication.h"
#include "platform/controls/TMessageForm.h"
#include "platform/graphics/TBitmap.h"
#include "platform/graphics/TBitmapCanvas.h"
#include "platform/graphics/TPicture.h"
#include "platform/user/HeadlessDisplay.h"
#include "tests/controls/ScalingTestShownLayout.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace accessible {

// For gtest's messages.
void PrintTo(const Bounds& b, std::ostream* os)
{
    *os << "(" << b.left << ", " << b.top << ") " << b.width << " x " << b.height;
}

} // namespace accessible

using accessible::Change;
using accessible::Role;
using scaling_test::ShownForm;

namespace {

const char explanation[] =
    "Obraz A i obraz B na pozór nie różnią się od siebie. Jednak jeśli dokładniej się przyjżymy "
    "to zauważymy, że na obrazie B znajduje się ledwie widoczny tekst. Naciśnięcie przycisku "
    "'Odczytaj' spowoduje wyświetlenie w okienku 'Obraz C' różnicy jaka występuje między obrazem "
    "A i B.";

// What the bridge would hear, in order.
struct Heard {
    // Compared by address, so a match means the very same control and not one that looks alike.
    const TControl* control;
    Change change;
    // Lets whole vectors of events be compared in order, and std::find look for a single one.
    friend bool operator==(const Heard&, const Heard&) = default;
};

// Writes each change down in a vector it does not own. Application owns the recorder, so the
// vector has to live until the recorder is taken away again, which TearDown does.
class Recorder final : public AccessibleObserver {
public:
    explicit Recorder(std::vector<Heard>& heard) : heard_(heard) {}
    void AccessibleChanged(TControl& Control, Change Change) override
    {
        heard_.push_back({&Control, Change});
    }

private:
    std::vector<Heard>& heard_;
};

// The objects of the main window in their order, with what each must be.
struct Expected {
    const char* control;
    Role role;
    const char* name;
    // Left, top, right and bottom, not a size: {10, 110, 167, 310} is a pane 157 wide and 200
    // high.
    RECT bounds; // at 96 dpi
};

// The order is part of the test: entry i must be object i + 1, because object 0 is the window
// itself. Image1 is therefore object 1, Label1 object 4 and Button1 object 8. The pane captioned
// \"Obraz C\" comes first although it stands rightmost.
const Expected children[] = {
    {"Image1", Role::Image, "Obraz C", {340, 110, 497, 310}},
    {"Image2", Role::Image, "Obraz A", {10, 110, 167, 310}},
    {"Image3", Role::Image, "Obraz B", {175, 110, 332, 310}},
    {"Label1", Role::StaticText, "Obraz A", {10, 90, 53, 105}},
    {"Label2", Role::StaticText, "Obraz B", {175, 90, 217, 105}},
    {"Label3", Role::StaticText, "Obraz C", {340, 90, 383, 105}},
    {"Label4", Role::StaticText, explanation, {0, 0, 508, 73}},
    {"Button1", Role::PushButton, "Odczytaj", {10, 320, 497, 345}},
};

class AccessibleMainWindow : public ::testing::TestWithParam<int> {
protected:
    void SetUp() override
    {
        // The form is shown before the recorder is set, so whatever its showing announces directly
        // is not recorded.
        shown_ = std::make_unique<ShownForm>(GetParam());
        Application->SetAccessibility(std::make_unique<Recorder>(heard_));
    }
    void TearDown() override
    {
        // The recorder goes first, so it is not told of controls while their form is being taken
        // down.
        Application->SetAccessibility(nullptr);
        shown_.reset();
    }

    TForm1& form() { return shown_->form(); }
    // Finds a control by the name used in the tables. An unknown name gives nullptr, which indexOf
    // would dereference, so a new table entry needs its pair here too.
    TControl* member(std::string_view name)
    {
        TForm1& f = form();
        const std::pair<std::string_view, TControl*> members[] = {
            {"Image1", f.Image1}, {"Image2", f.Image2},  {"Image3", f.Image3},
            {"Label1", f.Label1}, {"Label2", f.Label2},  {"Label3", f.Label3},
            {"Label4", f.Label4}, {"Button1", f.Button1}};
        for (const auto& [n, control] : members) {
            if (n == name) {
                return control;
            }
        }
        return nullptr;
    }
    HeadlessDisplay& display() { return *static_cast<HeadlessDisplay*>(displayBackend()); }
    // The object number of a named control. The result of IndexOf is dereferenced unchecked, so
    // the control must be one the window lists.
    std::size_t indexOf(const char* name)
    {
        const AccessibleWindow window(form());
        return *window.IndexOf(*member(name));
    }
    // Builds a new AccessibleWindow for each call, so the node tells the state at that moment;
    // tests call it again after a change instead of keeping a node.
    accessible::Node describe(const char* name)
    {
        return AccessibleWindow(form()).Describe(indexOf(name));
    }
    // The layout's scale: the text height the window measured against the
    // stored one.
    int scaled(int value) { return scaling_test::scaled(value, form().TextHeight(), 15); }
    // Scales the edges and subtracts, rather than scaling the width and height, because rounding
    // each edge by itself can make the size differ by a pixel from a scaled size. At a text height
    // of 15 nothing changes: edges 10 and 167 give a width of 157.
    accessible::Bounds scaledBounds(const RECT& r)
    {
        return {scaled(r.left), scaled(r.top), scaled(r.right) - scaled(r.left),
                scaled(r.bottom) - scaled(r.top)};
    }
    // Empties the record before running the loop, so heard_ then holds just what this run
    // delivered. A change that is announced at once, without the loop, would be lost here; such a
    // test clears the record itself and looks directly.
    void deliver()
    {
        heard_.clear();
        Application->ProcessMessages();
    }

    std::unique_ptr<ShownForm> shown_;
    std::vector<Heard> heard_;
};

TEST_P(AccessibleMainWindow, TheWindowIsAnActiveDialogNamedByItsTitle)
{
    const AccessibleWindow window(form());
    // Object 0 is the window; its controls follow from 1.
    const accessible::Node node = window.Describe(0);
    EXPECT_EQ(node.role, Role::Dialog);
    EXPECT_EQ(node.name, "Odejmowanie bitmap.");
    for (const auto state :
         {accessible::Active, accessible::Visible, accessible::Showing, accessible::Enabled}) {
        EXPECT_TRUE(node.has(state)) << state;
    }
    // Its control has the focus, not the window itself.
    EXPECT_FALSE(node.has(accessible::Focused));
    // Places are told relative to the client area, so the window's own starts at 0, 0.
    EXPECT_EQ(node.bounds, (accessible::Bounds{0, 0, form().ClientWidth(), form().ClientHeight()}));
    EXPECT_EQ(node.bounds.width, scaled(508));
}

TEST_P(AccessibleMainWindow, EveryControlIsThereInTheFormsOrderWithItsRoleNameAndPlace)
{
    const AccessibleWindow window(form());
    // The window and its eight controls make nine objects.
    ASSERT_EQ(window.Count(), 1 + std::size(children));
    std::vector<std::size_t> expectedChildren;
    for (std::size_t i = 0; i < std::size(children); ++i) {
        const Expected& expected = children[i];
        SCOPED_TRACE(expected.control);
        expectedChildren.push_back(i + 1);
        EXPECT_EQ(&window.Control(i + 1), member(expected.control));
        // The tree is flat: each control's parent is object 0, and its index in the parent is one
        // less than its object number.
        EXPECT_EQ(window.ParentOf(i + 1), 0u);
        EXPECT_EQ(window.IndexInParent(i + 1), i);
        const accessible::Node node = window.Describe(i + 1);
        EXPECT_EQ(node.role, expected.role);
        EXPECT_EQ(node.name, expected.name);
        EXPECT_TRUE(node.has(accessible::Showing));
        // Picks the three short captions. Label4 is static text as well but starts at left 0; it
        // has a fixed size and is compared in full like the panes and the button.
        if (expected.role == Role::StaticText && expected.bounds.left != 0) {
            // A caption sizes itself to its text, which need not scale in
            // proportion; it stays where the layout puts it, and its place
            // as told is the one it has.
            EXPECT_EQ(node.bounds.left, scaled(expected.bounds.left));
            EXPECT_EQ(node.bounds.top, scaled(expected.bounds.top));
            EXPECT_EQ(node.bounds.width, member(expected.control)->Width());
        } else {
            EXPECT_EQ(node.bounds, scaledBounds(expected.bounds));
        }
    }
    EXPECT_EQ(window.ChildrenOf(0), expectedChildren);
    EXPECT_TRUE(window.Describe(indexOf("Label4")).has(accessible::MultiLine));
    EXPECT_FALSE(window.Describe(indexOf("Label1")).has(accessible::MultiLine));
}

// The relation is checked from both ends, since either side could be missing alone. With the order
// of the table, Image2 (object 2) must be labelled by object 4, and Label1 (object 4) must be the
// label for object 2.
TEST_P(AccessibleMainWindow, EachPaneIsLabelledByTheCaptionAboveIt)
{
    const std::pair<const char*, const char*> panes[] = {
        {"Image2", "Label1"}, {"Image3", "Label2"}, {"Image1", "Label3"}};
    for (const auto& [image, label] : panes) {
        SCOPED_TRACE(image);
        EXPECT_EQ(describe(image).labelledBy, std::vector<std::size_t>{indexOf(label)});
        EXPECT_EQ(describe(label).labelFor, std::vector<std::size_t>{indexOf(image)});
    }
    EXPECT_TRUE(describe("Label4").labelFor.empty());
    EXPECT_TRUE(describe("Button1").labelledBy.empty());
}

TEST_P(AccessibleMainWindow, PanesSayWhetherTheyHoldAPicture)
{
    for (const char* pane : {"Image2", "Image3"}) {
        const accessible::Node node = describe(pane);
        // The size told is the picture's in its own pixels, so it is the same 157 by 200 at both
        // densities, while the pane's bounds grow.
        EXPECT_EQ(node.description, "157 × 200 pikseli") << pane;
        EXPECT_EQ(node.imageWidth, 157);
        EXPECT_EQ(node.imageHeight, 200);
    }
    const accessible::Node paneC = describe("Image1");
    // An empty pane says so in words and gives a size of 0 by 0, not the size of the pane.
    EXPECT_EQ(paneC.description, "Brak obrazu");
    EXPECT_EQ(paneC.imageWidth, 0);
    EXPECT_EQ(paneC.imageHeight, 0);
}

TEST_P(AccessibleMainWindow, TheButtonIsAFocusedDefaultPushButtonThatCanBePressed)
{
    const accessible::Node node = describe("Button1");
    for (const auto state : {accessible::Focusable, accessible::Focused, accessible::Default,
                             accessible::Enabled, accessible::Visible, accessible::Showing}) {
        EXPECT_TRUE(node.has(state)) << state;
    }
    EXPECT_FALSE(node.has(accessible::Pressed));
    EXPECT_EQ(node.actions, std::vector<std::string>{"press"});
    // The window as a whole must name the same object as focused that has the Focused state.
    EXPECT_EQ(AccessibleWindow(form()).Focused(), indexOf("Button1"));
    // Nothing else takes the focus.
    for (const char* other : {"Image1", "Label1", "Label4"}) {
        EXPECT_FALSE(describe(other).has(accessible::Focusable)) << other;
        EXPECT_TRUE(describe(other).actions.empty()) << other;
    }
}

TEST_P(AccessibleMainWindow, PressingTheButtonClicksItOnceTheLoopGetsThereAndPaneCTellsOfIt)
{
    int clicks = 0;
    // The form's own handler is kept and called from the counting one, so the click still makes
    // the picture. The counting handler refers to locals of this test, so the original is put back
    // before they go.
    const TNotifyEvent original = form().Button1->OnClick;
    form().Button1->OnClick = [&](TObject* sender) {
        ++clicks;
        original(sender);
    };
    const AccessibleWindow window(form());
    // True means the action was accepted, not that it has run; the click waits for the message
    // loop.
    ASSERT_TRUE(window.DoAction(indexOf("Button1"), 0));
    // The caller is answered before the click runs.
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(describe("Image1").description, "Brak obrazu");
    deliver();
    EXPECT_EQ(clicks, 1);
    const accessible::Node paneC = describe("Image1");
    EXPECT_EQ(paneC.description, "157 × 200 pikseli");
    EXPECT_EQ(paneC.imageWidth, 157);
    const Heard contentChanged{form().Image1, Change::Content};
    // Searches the record instead of comparing all of it, because the click may announce other
    // changes too.
    EXPECT_NE(std::find(heard_.begin(), heard_.end(), contentChanged), heard_.end());
    // The picture is on the screen as a click by Space puts it there: the
    // pane's first pixel is picture C's, not the background.
    const accessible::Bounds at = paneC.bounds;
    EXPECT_EQ(shown_->shown(at.left, at.top),
              form().Image1->Picture()->Bitmap()->Canvas()->GetPixel(0, 0));
    // The button keeps the focus; its one action is the only one.
    EXPECT_TRUE(describe("Button1").has(accessible::Focused));
    // The button's actions are numbered from 0 and it has one, so 1 is refused, as is action 0 on
    // a label, which has none.
    EXPECT_FALSE(window.DoAction(indexOf("Button1"), 1));
    EXPECT_FALSE(window.DoAction(indexOf("Label4"), 0));
    form().Button1->OnClick = original;
}

TEST_P(AccessibleMainWindow, TheButtonCannotBePressedWhileItsWindowTakesNoInput)
{
    int clicks = 0;
    // Replaces the form's handler altogether: the count alone matters, and a click that slipped
    // through would make it 1.
    form().Button1->OnClick = [&](TObject*) { ++clicks; };
    // As while the error box shows over it.
    EnableWindow(form().Handle(), false);
    // The button's own setting has not changed; it counts as disabled because the window around it
    // takes no input.
    EXPECT_FALSE(describe("Button1").has(accessible::Enabled));
    EXPECT_FALSE(AccessibleWindow(form()).Describe(0).has(accessible::Enabled));
    EXPECT_FALSE(AccessibleWindow(form()).DoAction(indexOf("Button1"), 0));
    // The second half turns the case round: the window takes input again and only the button is
    // disabled. Without enabling the window first, the refusal would prove nothing about the
    // button.
    EnableWindow(form().Handle(), true);
    form().Button1->SetEnabled(false);
    EXPECT_FALSE(AccessibleWindow(form()).DoAction(indexOf("Button1"), 0));
    // A refused press must leave nothing queued either, which shows only after the loop has run.
    deliver();
    EXPECT_EQ(clicks, 0);
}

TEST_P(AccessibleMainWindow, TheFocusLeavesAndComesBackWithTheWindowsActivation)
{
    const HWND window = form().Handle();
    display().focusOut(window);
    deliver();
    // The order is checked as well: on leaving, the control loses the focus before the window
    // stops being active; on return the window becomes active first and then the control gets the
    // focus.
    EXPECT_EQ(heard_,
              (std::vector<Heard>{{form().Button1, Change::Focus}, {&form(), Change::Activation}}));
    EXPECT_FALSE(describe("Button1").has(accessible::Focused));
    // Default goes with the activation too: the button tells it only while its window is active.
    EXPECT_FALSE(describe("Button1").has(accessible::Default));
    EXPECT_FALSE(AccessibleWindow(form()).Describe(0).has(accessible::Active));
    EXPECT_EQ(AccessibleWindow(form()).Focused(), std::nullopt);

    display().focusIn(window);
    deliver();
    EXPECT_EQ(heard_,
              (std::vector<Heard>{{&form(), Change::Activation}, {form().Button1, Change::Focus}}));
    EXPECT_TRUE(describe("Button1").has(accessible::Focused));
    EXPECT_TRUE(AccessibleWindow(form()).Describe(0).has(accessible::Active));
}

TEST_P(AccessibleMainWindow, ANewTitleIsHeard)
{
    heard_.clear();
    // The caption is stored in Windows-1250, where the byte B3 is ł, while the name is told in
    // UTF-8. The change is heard at once, so the loop is not run and the record is cleared by hand
    // beforehand.
    form().SetCaption("Inny tytu\xB3");
    EXPECT_EQ(heard_, (std::vector<Heard>{{&form(), Change::Name}}));
    EXPECT_EQ(AccessibleWindow(form()).Describe(0).name, "Inny tytuł");
}

TEST_P(AccessibleMainWindow, EachPointFindsTheControlThatShowsIt)
{
    const AccessibleWindow window(form());
    for (const Expected& expected : children) {
        const accessible::Bounds b = window.Describe(indexOf(expected.control)).bounds;
        // The centre of the pane for Image2 at 96 dpi is 10 + 157 / 2 = 88 across and 110 + 200 /
        // 2 = 210 down.
        EXPECT_EQ(window.At(b.left + b.width / 2, b.top + b.height / 2), indexOf(expected.control))
            << expected.control;
        // The top left corner belongs to the control, so its left and top edges are inclusive.
        EXPECT_EQ(window.At(b.left, b.top), indexOf(expected.control)) << expected.control;
    }
    // Between the panes, the window itself; outside it, nothing.
    EXPECT_EQ(window.At(scaled(170), scaled(200)), 0u);
    EXPECT_EQ(window.At(-1, 10), std::nullopt);
    // The columns run from 0 to ClientWidth - 1, so ClientWidth itself is the first one outside.
    EXPECT_EQ(window.At(form().ClientWidth(), 10), std::nullopt);
}

// Gives the instances names such as 96dpi and 144dpi; gtest takes only letters, digits and
// underscores here, and each name must be unique.
std::string densityName(const ::testing::TestParamInfo<int>& info)
{
    return std::to_string(info.param) + "dpi";
}

INSTANTIATE_TEST_SUITE_P(Densities, AccessibleMainWindow, ::testing::Values(96, 144), densityName);

TEST(AccessibleErrorBox, IsAnAlertWithItsTextAsDescription)
{
    // The display must be in place before the box is made. The inner scope destroys the box before
    // the display is taken away again.
    setDisplayBackend(std::make_unique<HeadlessDisplay>());
    {
        TMessageForm box(nullptr, "Tytu\xB3", "Co\x9C nie tak.");
        const accessible::Node node = AccessibleWindow(box).Describe(0);
        EXPECT_EQ(node.role, Role::Alert);
        EXPECT_EQ(node.name, "Tytuł");
        EXPECT_EQ(node.description, "Coś nie tak.");
        const AccessibleWindow window(box);
        // The box and its OK button. The message text is no object of its own; it is told as the
        // description of the box.
        ASSERT_EQ(window.Count(), 2u);
        EXPECT_EQ(window.Describe(1).role, Role::PushButton);
        EXPECT_EQ(window.Describe(1).name, "OK");
        EXPECT_TRUE(window.Describe(1).has(accessible::Default));
    }
    setDisplayBackend(nullptr);
}

} // namespace
