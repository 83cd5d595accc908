// The main window's objects as MSAA hands them out, in this process: the
// object that WM_GETOBJECT's answer carries, taken back as a client takes
// it, over a form on the headless display. What a client finds across
// processes, under Wine, is the end-to-end run's.

#include "platform/controls/MsaaAccessibleWindows.h"
#include "tests/support/ShownMainWindowSource.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <oleacc.h>

#include <array>
#include <memory>
#include <string>

namespace {

const IID accessibleInterface = __uuidof(IAccessible);

// Builds the VARIANT by which a client names an element: CHILDID_SELF (0) means the object itself,
// and the children count from 1. A VT_I4 holds nothing allocated, so callers pass the result as a
// temporary and never clear it.
VARIANT child(long id)
{
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_I4;
    v.lVal = id;
    return v;
}

// Gives an empty string for every answer but S_OK, so a failed call and an element without a name
// look alike here. The BSTR belongs to the caller, which is why the text is copied out before it
// is freed.
std::wstring name(IAccessible* object, long id)
{
    BSTR text = nullptr;
    if (object->get_accName(child(id), &text) != S_OK) {
        return {};
    }
    std::wstring result(text, SysStringLen(text));
    SysFreeString(text);
    return result;
}

// Serves get_accRole and get_accState alike, since both take a child and fill a VARIANT; the
// getter comes in as a member pointer. An answer of another type than VT_I4 gives -1.
long number(IAccessible* object, long id, HRESULT (IAccessible::*get)(VARIANT, VARIANT*))
{
    VARIANT value;
    VariantInit(&value);
    EXPECT_EQ((object->*get)(child(id), &value), S_OK);
    return value.vt == VT_I4 ? value.lVal : -1;
}

class MsaaMainWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        shown_ = std::make_unique<testing_support::ShownMainWindowSource>();
        // The window is no system window here: places stay in the client's
        // coordinates, and no parent is to be had.
        std::intptr_t result = 0;
        // The callback counts presses through the captured fixture. A fatal failure here ends
        // SetUp with client_ still null.
        ASSERT_TRUE(msaa::clientObject(
            shown_->source(), 0, 0, [this] { ++acted_; }, result));
        // Turns the message result into an interface pointer, as a client does with the answer it
        // was sent. A result can be taken back only once, and the reference it yields is the
        // fixture's to release.
        ASSERT_TRUE(SUCCEEDED(ObjectFromLresult(static_cast<LRESULT>(result), accessibleInterface,
                                                0, reinterpret_cast<void**>(&client_))));
    }
    void TearDown() override
    {
        // TearDown runs even when SetUp stopped early, so the pointer may be null. The client's
        // reference goes before the window that it describes.
        if (client_ != nullptr) {
            client_->Release();
        }
        shown_.reset();
    }

    std::unique_ptr<testing_support::ShownMainWindowSource> shown_;
    IAccessible* client_ = nullptr;
    int acted_ = 0;
};

TEST_F(MsaaMainWindow, TheClientAreaIsADialogWithItsControlsAsChildren)
{
    EXPECT_EQ(name(client_, CHILDID_SELF), L"Odejmowanie bitmap.");
    EXPECT_EQ(number(client_, CHILDID_SELF, &IAccessible::get_accRole), ROLE_SYSTEM_DIALOG);
    long count = 0;
    ASSERT_EQ(client_->get_accChildCount(&count), S_OK);
    // Fatal, because the loop below indexes an eight-row table by the count.
    ASSERT_EQ(count, 8);
    // One row for each child in id order, so id 1 is row 0 and id 8, the button, is row 7. The
    // null name stands for the long explanation, of which only the beginning is checked after the
    // loop.
    const struct {
        long role;
        const wchar_t* name;
    } children[] = {
        {ROLE_SYSTEM_GRAPHIC, L"Obraz C"},    {ROLE_SYSTEM_GRAPHIC, L"Obraz A"},
        {ROLE_SYSTEM_GRAPHIC, L"Obraz B"},    {ROLE_SYSTEM_STATICTEXT, L"Obraz A"},
        {ROLE_SYSTEM_STATICTEXT, L"Obraz B"}, {ROLE_SYSTEM_STATICTEXT, L"Obraz C"},
        {ROLE_SYSTEM_STATICTEXT, nullptr},    {ROLE_SYSTEM_PUSHBUTTON, L"Odczytaj"},
    };
    for (long id = 1; id <= count; ++id) {
        SCOPED_TRACE(id);
        EXPECT_EQ(number(client_, id, &IAccessible::get_accRole), children[id - 1].role);
        if (children[id - 1].name != nullptr) {
            EXPECT_EQ(name(client_, id), children[id - 1].name);
        }
        // Each child is an element of the client area, not an object.
        IDispatch* object = nullptr;
        EXPECT_EQ(client_->get_accChild(child(id), &object), S_FALSE);
        EXPECT_EQ(object, nullptr);
    }
    // Searching backwards from position 0 can match only at the very start, so 0 means that the
    // name begins with this text.
    EXPECT_EQ(name(client_, 7).rfind(L"Obraz A i obraz B na pozór", 0), 0u);
    IDispatch* none = nullptr;
    // One past the last id: an unknown child is an error, unlike the S_FALSE of a child that
    // merely has no object.
    EXPECT_EQ(client_->get_accChild(child(9), &none), E_INVALIDARG);
}

TEST_F(MsaaMainWindow, TheButtonIsFocusedDefaultAndPressesAsSpaceDoes)
{
    const long states = number(client_, 8, &IAccessible::get_accState);
    // The mask leaves out other state bits, and all three of these must be set together.
    EXPECT_EQ(states & (STATE_SYSTEM_FOCUSABLE | STATE_SYSTEM_FOCUSED | STATE_SYSTEM_DEFAULT),
              STATE_SYSTEM_FOCUSABLE | STATE_SYSTEM_FOCUSED | STATE_SYSTEM_DEFAULT);
    EXPECT_EQ(states & (STATE_SYSTEM_UNAVAILABLE | STATE_SYSTEM_INVISIBLE), 0);
    EXPECT_NE(number(client_, 4, &IAccessible::get_accState) & STATE_SYSTEM_READONLY, 0);
    VARIANT focus;
    // The focused child comes back as its id, not as an object.
    ASSERT_EQ(client_->get_accFocus(&focus), S_OK);
    EXPECT_EQ(focus.vt, VT_I4);
    EXPECT_EQ(focus.lVal, 8);

    BSTR action = nullptr;
    ASSERT_EQ(client_->get_accDefaultAction(child(8), &action), S_OK);
    EXPECT_EQ(std::wstring(action, SysStringLen(action)), L"Press");
    SysFreeString(action);
    // Only the button has an action.
    EXPECT_EQ(client_->accDoDefaultAction(child(1)), DISP_E_MEMBERNOTFOUND);

    BSTR before = nullptr;
    ASSERT_EQ(client_->get_accDescription(child(1), &before), S_OK);
    EXPECT_EQ(std::wstring(before, SysStringLen(before)), L"Brak obrazu");
    SysFreeString(before);
    ASSERT_EQ(client_->accDoDefaultAction(child(8)), S_OK);
    // Counted before any messages are processed: the callback must have run by the time the press
    // returns. Picture C's new description is looked for only after the messages have been
    // handled.
    EXPECT_EQ(acted_, 1);
    shown_->processMessages();
    BSTR after = nullptr;
    ASSERT_EQ(client_->get_accDescription(child(1), &after), S_OK);
    EXPECT_EQ(std::wstring(after, SysStringLen(after)), L"157 \u00D7 200 pikseli");
    SysFreeString(after);
}

TEST_F(MsaaMainWindow, PlacesPointsAndNavigationFollowTheLayout)
{
    long x = 0;
    long y = 0;
    long w = 0;
    long h = 0;
    ASSERT_EQ(client_->accLocation(&x, &y, &w, &h, child(2)), S_OK);
    // The last two numbers are a width and a height, not a right and bottom edge: a pane from (10,
    // 110) to (167, 310) gives 157 and 200.
    EXPECT_EQ((std::array<long, 4>{x, y, w, h}), (std::array<long, 4>{10, 110, 157, 200}));
    ASSERT_EQ(client_->accLocation(&x, &y, &w, &h, child(8)), S_OK);
    EXPECT_EQ((std::array<long, 4>{x, y, w, h}), (std::array<long, 4>{10, 320, 487, 25}));

    VARIANT hit;
    // Three points on one row: x = 400 lies in picture C's pane (340 to 497), x = 502 is right of
    // every pane but inside the 508-wide client area, and x = 600 is outside the window, which
    // gives S_FALSE and an empty VARIANT.
    ASSERT_EQ(client_->accHitTest(400, 200, &hit), S_OK);
    EXPECT_EQ(hit.vt, VT_I4);
    EXPECT_EQ(hit.lVal, 1);
    ASSERT_EQ(client_->accHitTest(502, 200, &hit), S_OK);
    EXPECT_EQ(hit.lVal, CHILDID_SELF);
    EXPECT_EQ(client_->accHitTest(600, 200, &hit), S_FALSE);
    EXPECT_EQ(hit.vt, VT_EMPTY);

    VARIANT end;
    ASSERT_EQ(client_->accNavigate(NAVDIR_FIRSTCHILD, child(CHILDID_SELF), &end), S_OK);
    EXPECT_EQ(end.lVal, 1);
    // Next follows the child ids, from the last text to the button, and stops at the end without
    // wrapping round to the first child.
    ASSERT_EQ(client_->accNavigate(NAVDIR_NEXT, child(7), &end), S_OK);
    EXPECT_EQ(end.lVal, 8);
    EXPECT_EQ(client_->accNavigate(NAVDIR_NEXT, child(8), &end), S_FALSE);
    ASSERT_EQ(client_->accNavigate(NAVDIR_LASTCHILD, child(CHILDID_SELF), &end), S_OK);
    EXPECT_EQ(end.lVal, 8);
}

TEST_F(MsaaMainWindow, AClientThatHoldsOnAfterTheWindowWentIsToldSo)
{
    // The client's reference keeps the object alive past the disconnection, so each call must be
    // answered with an error and not reach for the form.
    shown_->disconnect();
    long count = 0;
    EXPECT_EQ(client_->get_accChildCount(&count), CO_E_OBJNOTCONNECTED);
    BSTR text = nullptr;
    EXPECT_EQ(client_->get_accName(child(CHILDID_SELF), &text), CO_E_OBJNOTCONNECTED);
    EXPECT_EQ(client_->accDoDefaultAction(child(8)), CO_E_OBJNOTCONNECTED);
    // A refused press must not reach the callback either.
    EXPECT_EQ(acted_, 0);
}

} // namespace
