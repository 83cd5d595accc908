/*
 * Checks the scope object that holds a device context and undoes what was selected through it.
 * Contexts from create or adopt are deleted at the end of the scope, while a borrowed one stays
 * alive and gets its earlier selections back. The tests observe this from outside, through the
 * live handle count, through what the context has selected, and through DeleteObject, which
 * refuses a bitmap that is still selected.
 */
#include "platform/gdi/ScopedDeviceContext.h"
#include "platform/gdi/Gdi.h"
#include "platform/gdi/Text.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <utility>

namespace {

// What a context has selected, read the way any caller can: selecting the
// same object again answers with it.
HBITMAP selectedBitmap(HDC dc)
{
    // Selecting the empty handle is what reveals the current one, but it also deselects it, so it
    // has to be put back at once.
    const HBITMAP current = SelectObject(dc, HBITMAP{});
    SelectObject(dc, current);
    return current;
}

HFONT selectedFont(HDC dc)
{
    const HFONT current = SelectObject(dc, HFONT{});
    SelectObject(dc, current);
    return current;
}

// Owns the objects a test selects. It is declared before the scopes that use it, so it is
// destroyed after them, when its bitmaps are no longer selected. A test that deletes a member
// itself sets it to the empty handle, so the destructor does not use a stale one. Copying is
// disabled because two copies would delete the same handles.
struct Objects {
    HBITMAP first = CreateCompatibleBitmap(HDC{}, 2, 2);
    HBITMAP second = CreateCompatibleBitmap(HDC{}, 2, 2);
    HFONT font = CreateFontIndirect(LOGFONT{});
    Objects() = default;
    Objects(const Objects&) = delete;
    Objects& operator=(const Objects&) = delete;
    ~Objects()
    {
        DeleteObject(first);
        DeleteObject(second);
        DeleteObject(font);
    }
};

} // namespace

TEST(ScopedDeviceContext, AnOwnedContextIsDeletedAndLetsGoOfItsSelectionsOnEveryPath)
{
    Objects objects;
    ASSERT_TRUE(objects.first && objects.font);
    const std::size_t before = liveGdiHandleCount();
    {
        ScopedDeviceContext dc = ScopedDeviceContext::create();
        ASSERT_TRUE(dc);
        EXPECT_TRUE(dc.select(objects.first));
        EXPECT_TRUE(dc.select(objects.font));
        // The one extra handle is the context: selecting objects creates none.
        EXPECT_EQ(liveGdiHandleCount(), before + 1);
        EXPECT_FALSE(DeleteObject(objects.first));
    }
    EXPECT_EQ(liveGdiHandleCount(), before);

    // An exception leaving the scope releases the same.
    try {
        ScopedDeviceContext dc = ScopedDeviceContext::create();
        dc.select(objects.first);
        throw std::runtime_error("leaving");
    } catch (const std::runtime_error&) {
    }
    EXPECT_EQ(liveGdiHandleCount(), before);
    // This succeeds only if unwinding has ended the selection made before the throw.
    EXPECT_TRUE(DeleteObject(objects.first));
    objects.first = HBITMAP{};
}

TEST(ScopedDeviceContext, ABorrowedContextGetsBackWhatItHadAndStays)
{
    Objects objects;
    const HDC dc = CreateCompatibleDC(HDC{});
    ASSERT_TRUE(dc && objects.first && objects.second && objects.font);
    // Gives the context a selection of its own, so that restoring it can be told from merely
    // clearing it.
    SelectObject(dc, objects.first);
    {
        ScopedDeviceContext borrowed = ScopedDeviceContext::borrow(dc);
        EXPECT_TRUE(borrowed.select(objects.second));
        EXPECT_TRUE(borrowed.select(objects.font));
        // A later selection still puts back what was there first.
        EXPECT_TRUE(borrowed.select(HBITMAP{}));
        EXPECT_EQ(selectedBitmap(dc), HBITMAP{});
    }
    EXPECT_EQ(selectedBitmap(dc), objects.first);
    // The context had no font before the scope, so putting things back means selecting the empty
    // font handle.
    EXPECT_EQ(selectedFont(dc), HFONT{});
    EXPECT_TRUE(DeleteObject(objects.second));
    objects.second = HBITMAP{};
    SelectObject(dc, HBITMAP{});
    EXPECT_TRUE(DeleteDC(dc));
}

TEST(ScopedDeviceContext, ARefusedSelectionChangesNothingAndIsNotPutBackLater)
{
    Objects objects;
    const HDC dc = CreateCompatibleDC(HDC{});
    ASSERT_TRUE(dc && objects.first && objects.second);
    const HBITMAP stale = CreateCompatibleBitmap(HDC{}, 1, 1);
    DeleteObject(stale);
    SelectObject(dc, objects.first);
    {
        ScopedDeviceContext borrowed = ScopedDeviceContext::borrow(dc);
        // Both attempts fail, once with a deleted bitmap and once with its value as a font handle.
        // Neither may be recorded as a change: if one were, the end of the scope would select the
        // first bitmap over the second.
        EXPECT_FALSE(borrowed.select(stale));
        EXPECT_FALSE(borrowed.select(HFONT{stale.value}));
        EXPECT_EQ(selectedBitmap(dc), objects.first);
        // Selected by someone else meanwhile: not this scope's to undo.
        SelectObject(dc, objects.second);
    }
    EXPECT_EQ(selectedBitmap(dc), objects.second);
    SelectObject(dc, HBITMAP{});
    DeleteDC(dc);

    ScopedDeviceContext none;
    // A default-constructed scope holds no context, so it tests false and has nothing to select
    // into.
    EXPECT_FALSE(none);
    EXPECT_FALSE(none.select(objects.first));
}

TEST(ScopedDeviceContext, ReleaseHandsTheContextOverAsItIsAndAMoveTransfersTheDuty)
{
    Objects objects;
    const std::size_t before = liveGdiHandleCount();
    HDC kept;
    {
        ScopedDeviceContext dc = ScopedDeviceContext::create();
        dc.select(objects.first);
        // Release gives up the deletion and the restoring alike: the context outlives the scope
        // with the first bitmap still selected.
        kept = dc.release();
        EXPECT_FALSE(dc);
    }
    EXPECT_EQ(selectedBitmap(kept), objects.first);
    EXPECT_EQ(liveGdiHandleCount(), before + 1);
    {
        // Adopted back: deleted at the end after all.
        ScopedDeviceContext adopted = ScopedDeviceContext::adopt(kept);
        // The move leaves the source empty, so a single scope deletes the context and the count
        // drops by one.
        ScopedDeviceContext moved = std::move(adopted);
        EXPECT_FALSE(adopted);
        EXPECT_EQ(moved.get(), kept);
        EXPECT_EQ(liveGdiHandleCount(), before + 1);
    }
    EXPECT_EQ(liveGdiHandleCount(), before);
    // The context is already gone, so deleting it by its old handle must fail.
    EXPECT_FALSE(DeleteDC(kept));

    // Assigning over a held context lets go of it first.
    ScopedDeviceContext dc = ScopedDeviceContext::create();
    dc.select(objects.first);
    dc = ScopedDeviceContext::create();
    // One context more than at the start, not two: the assignment deleted the old one. That also
    // ended its selection, so the bitmap can be deleted next.
    EXPECT_EQ(liveGdiHandleCount(), before + 1);
    EXPECT_TRUE(DeleteObject(objects.first));
    objects.first = HBITMAP{};
}
