/*
 * Exercises bitmaps, the canvases that draw on them and the pictures that hold them, by comparing
 * pixels, handles and the number of live GDI handles before and after an operation. An image comes
 * into being once both sides are set, is shared by Assign, and is copied by the first write made
 * while it is shared. A canvas takes its context only at the first pixel call, and later calls
 * must follow the bitmap through resizing, copying, reselection and reuse of its memory. Other
 * tests cap the handle count to make creation fail at a chosen step.
 */
#include "platform/classes/Exception.h"
#include "platform/gdi/BitmapObject.h"
#include "platform/gdi/Gdi.h"
#include "platform/gdi/PixelStorage.h"
#include "platform/graphics/TBitmap.h"
#include "platform/graphics/TCanvas.h"
#include "platform/graphics/TPicture.h"
#include "tests/support/HandleLimit.h"

#include <gtest/gtest.h>

#include <memory>

using testing_support::ScopedHandleLimit;

namespace {

// A white display bitmap of the given size with one pixel set.
std::unique_ptr<TBitmap> makeBitmap(int width, int height)
{
    // The width alone makes no image; it appears at SetHeight, when both sides are known, and
    // starts out white. A test that needs a mark draws it itself.
    auto bitmap = std::make_unique<TBitmap>();
    bitmap->SetWidth(width);
    bitmap->SetHeight(height);
    return bitmap;
}

int bitsPerPixel(const TBitmap& bitmap)
{
    // The structure is left unset because it is read only if GetObject succeeds; a bitmap without
    // an image gives 0 instead.
    BITMAP info;
    return GetObject(bitmap.Handle(), info) ? info.bmBitsPixel : 0;
}

} // namespace

TEST(TBitmap, ANewBitmapIsEmptyAndHoldsNoHandle)
{
    // Counts are compared with this starting value, not with zero, so handles held elsewhere in
    // the process do not matter.
    const std::size_t before = liveGdiHandleCount();
    TBitmap bitmap;
    EXPECT_EQ(bitmap.Width(), 0);
    EXPECT_EQ(bitmap.Height(), 0);
    EXPECT_TRUE(bitmap.Empty());
    EXPECT_FALSE(bitmap.Handle());
    EXPECT_EQ(liveGdiHandleCount(), before);
}

TEST(TBitmap, WidthThenHeightMakesAWhiteDisplayImage)
{
    const std::size_t before = liveGdiHandleCount();
    TBitmap bitmap;
    bitmap.SetWidth(157);
    EXPECT_EQ(bitmap.Width(), 157);
    EXPECT_TRUE(bitmap.Empty());
    bitmap.SetHeight(200);
    EXPECT_EQ(bitmap.Height(), 200);
    ASSERT_FALSE(bitmap.Empty());
    EXPECT_EQ(bitsPerPixel(bitmap), 32);
    EXPECT_EQ(liveGdiHandleCount(), before + 1); // the image; the clearing context is gone
    // Two opposite corners and a point inside: in a 157 x 200 image the last pixel is (156, 199).
    for (const auto& [x, y] : {std::pair{0, 0}, std::pair{156, 199}, std::pair{80, 100}}) {
        EXPECT_EQ(bitmap.Canvas()->GetPixel(x, y), clWhite);
    }
    // Column 157 is the first one past the right edge. A read outside the image gives -1 and
    // raises nothing.
    EXPECT_EQ(bitmap.Canvas()->GetPixel(157, 0), -1);
}

TEST(TBitmap, SettingTheSameSizeKeepsTheImage)
{
    auto bitmap = makeBitmap(3, 3);
    bitmap->Canvas()->SetPixel(1, 1, 0x123456);
    int changes = 0;
    // Attached after the image is made and drawn on, so the count covers only the two size calls
    // below.
    bitmap->OnChange = [&](TObject*) { ++changes; };
    bitmap->SetWidth(3);
    bitmap->SetHeight(3);
    EXPECT_EQ(changes, 0);
    EXPECT_EQ(bitmap->Canvas()->GetPixel(1, 1), 0x123456);
}

TEST(TBitmap, AssignSharesAndTheFirstWriteCopiesOnThatSideOnly)
{
    auto source = makeBitmap(4, 4);
    source->Canvas()->SetPixel(1, 2, 0x0000FF);
    TBitmap target;
    const std::size_t before = liveGdiHandleCount();
    target.Assign(source.get());
    // Equal handles and an unchanged handle count together show that Assign shared the image and
    // made nothing.
    EXPECT_EQ(target.Handle(), source->Handle());
    EXPECT_EQ(liveGdiHandleCount(), before);

    // Reading never copies; only the target's new canvas context appears.
    EXPECT_EQ(target.Canvas()->GetPixel(1, 2), 0x0000FF);
    EXPECT_EQ(target.Handle(), source->Handle());
    EXPECT_EQ(liveGdiHandleCount(), before + 1);

    // The image has two holders here, so the write first moves the target to a private copy. The
    // source keeps the old handle and its red pixel.
    target.Canvas()->SetPixel(1, 2, 0x00FF00);
    EXPECT_NE(target.Handle(), source->Handle());
    EXPECT_EQ(target.Canvas()->GetPixel(1, 2), 0x00FF00);
    EXPECT_EQ(source->Canvas()->GetPixel(1, 2), 0x0000FF);
}

TEST(TBitmap, AWriteThroughTheSourceLeavesTheTargetAlone)
{
    auto source = makeBitmap(2, 2);
    TBitmap target;
    target.Assign(source.get());
    // The mirror case: the source is the writer, so it is the source that must leave the shared
    // image, and the target goes on seeing white.
    source->Canvas()->SetPixel(0, 0, 0x111111);
    EXPECT_EQ(target.Canvas()->GetPixel(0, 0), clWhite);
    EXPECT_EQ(source->Canvas()->GetPixel(0, 0), 0x111111);
}

TEST(TBitmap, ReleasingEitherSideLeavesTheOtherIntact)
{
    const std::size_t before = liveGdiHandleCount();
    // Both orders of destruction are tried, since an image freed by whichever holder goes first
    // would pass in one order only.
    for (const bool releaseSource : {true, false}) {
        auto source = makeBitmap(2, 2);
        source->Canvas()->SetPixel(1, 1, 0x445566);
        auto target = std::make_unique<TBitmap>();
        target->Assign(source.get());
        target->Canvas(); // both sides have the image selected
        // Bound to the owner that survives, before the other one is reset.
        std::unique_ptr<TBitmap>& kept = releaseSource ? target : source;
        (releaseSource ? source : target).reset();
        EXPECT_EQ(kept->Canvas()->GetPixel(1, 1), 0x445566) << releaseSource;
        EXPECT_EQ(kept->Canvas()->GetPixel(0, 0), clWhite) << releaseSource;
    }
    EXPECT_EQ(liveGdiHandleCount(), before);
}

TEST(TBitmap, AssignReportsAChangeAndCopiesTransparency)
{
    auto source = makeBitmap(2, 2);
    source->SetTransparent(true);
    // The mode is never set on its own here, yet the target must report tmFixed after the copy.
    source->SetTransparentColor(0x00FF00);
    TBitmap target;
    int changes = 0;
    target.OnChange = [&](TObject* sender) {
        EXPECT_EQ(sender, &target);
        ++changes;
    };
    target.Assign(source.get());
    // At least one, because Assign may report more than once; only silence is a failure.
    EXPECT_GE(changes, 1);
    EXPECT_TRUE(target.Transparent());
    EXPECT_EQ(target.TransparentColor(), 0x00FF00);
    EXPECT_EQ(target.TransparentMode(), TTransparentMode::tmFixed);
}

TEST(TBitmap, AssignFromAnotherKindRaisesEConvertError)
{
    TBitmap bitmap;
    TPicture picture;
    // A picture is not itself a bitmap, even though it can hold one, so Assign cannot convert it.
    EXPECT_THROW(bitmap.Assign(&picture), EConvertError);
}

TEST(TBitmap, APixelWriteConvertsSystemColoursAndReportsTheChange)
{
    auto bitmap = makeBitmap(2, 1);
    int changes = 0;
    bitmap->OnChange = [&](TObject*) { ++changes; };
    bitmap->Canvas()->SetPixel(0, 0, clBtnFace);
    bitmap->Canvas()->SetPixel(1, 0, static_cast<TColor>(0xFFFF0001u)); // index 1
    EXPECT_EQ(changes, 2);
    // The image holds plain colours: what is read back is the value GetSysColor gave at the time
    // of the write, not the system constant that was passed in.
    EXPECT_EQ(bitmap->Canvas()->GetPixel(0, 0), static_cast<TColor>(GetSysColor(COLOR_BTNFACE)));
    EXPECT_EQ(bitmap->Canvas()->GetPixel(1, 0), static_cast<TColor>(GetSysColor(1)));
}

TEST(TBitmap, TheCanvasIsMadeOnFirstUseAndReleasedWithTheBitmap)
{
    const std::size_t before = liveGdiHandleCount();
    {
        auto bitmap = makeBitmap(2, 2);
        // The counts follow the order of creation: one handle for the image, none for the canvas
        // object, and a second for the context once a pixel is read.
        EXPECT_EQ(liveGdiHandleCount(), before + 1);
        TCanvas* canvas = bitmap->Canvas();
        EXPECT_EQ(canvas, bitmap->Canvas());
        EXPECT_FALSE(canvas->HandleAllocated());
        canvas->GetPixel(0, 0);
        EXPECT_TRUE(canvas->HandleAllocated());
        EXPECT_EQ(liveGdiHandleCount(), before + 2);
    }
    EXPECT_EQ(liveGdiHandleCount(), before);
}

TEST(TBitmap, RunningOutOfHandlesRaisesEOutOfResourcesAndLeaksNothing)
{
    const std::size_t before = liveGdiHandleCount();
    {
        // No room for the image.
        ScopedHandleLimit limit(before);
        // The limit equals the number already live, so the first handle asked for is refused.
        // SetWidth needs none and passes; SetHeight is the call that makes the image and fails.
        TBitmap bitmap;
        bitmap.SetWidth(3);
        EXPECT_THROW(bitmap.SetHeight(3), EOutOfResources);
        EXPECT_EQ(liveGdiHandleCount(), before);
    }
    {
        // Room for the image but not for the context that clears it.
        ScopedHandleLimit limit(before + 1);
        TBitmap bitmap;
        // The image takes the one free handle and the clearing context is refused. The image must
        // then be given back, which is why the count returns to where it began.
        EXPECT_THROW(bitmap.SetSize(3, 3), EOutOfResources);
        EXPECT_EQ(liveGdiHandleCount(), before);
    }
    auto source = makeBitmap(3, 3);
    // Gives the source its context while handles are still free, so that reading it under the
    // limit below needs no new one.
    source->Canvas()->GetPixel(0, 0);
    {
        // Room for the target's canvas but not for its private copy.
        TBitmap target;
        target.Assign(source.get());
        // Takes the target's context before the limit is set. The only handle the write then lacks
        // is the one for its private copy.
        target.Canvas()->GetPixel(0, 0);
        ScopedHandleLimit limit(liveGdiHandleCount());
        EXPECT_THROW(target.Canvas()->SetPixel(0, 0, 0), EOutOfResources);
        EXPECT_EQ(source->Canvas()->GetPixel(0, 0), clWhite);
    }
    {
        // No room for the canvas's context.
        ScopedHandleLimit limit(liveGdiHandleCount());
        // This target shares the source's image, which costs no handle, and has no context yet, so
        // even a read must fail.
        TBitmap target;
        target.Assign(source.get());
        EXPECT_THROW(target.Canvas()->GetPixel(0, 0), EOutOfResources);
    }
    source.reset();
    EXPECT_EQ(liveGdiHandleCount(), before);
}

TEST(TCanvas, ACanvasWithoutAContextRaisesEInvalidOperation)
{
    // With no handle at all a pixel call raises. This differs from a canvas whose handle has gone
    // stale, where reads give -1 and writes do nothing.
    TCanvas canvas;
    EXPECT_THROW(canvas.GetPixel(0, 0), EInvalidOperation);
    EXPECT_THROW(canvas.SetPixel(0, 0, 0), EInvalidOperation);
}

namespace {

// A canvas over a context that someone else made, as a window's paint hands
// one to its controls.
class BorrowingCanvas final : public TCanvas {
public:
    explicit BorrowingCanvas(HDC dc) { SetHandle(dc); }
    // The context belongs to whoever made it, so the canvas drops the handle before the base class
    // is torn down.
    ~BorrowingCanvas() override { SetHandle(HDC{}); }
};

// A memory context over a new 2 x 2 bitmap of one colour.
struct Painted {
    HBITMAP bitmap = CreateCompatibleBitmap(HDC{}, 2, 2);
    HDC dc = CreateCompatibleDC(HDC{});
    explicit Painted(COLORREF color)
    {
        SelectObject(dc, bitmap);
        FillRect(dc, RECT{0, 0, 2, 2}, color);
    }
    // A copy would hold the same two handles, and both destructors would release them.
    Painted(const Painted&) = delete;
    Painted& operator=(const Painted&) = delete;
    ~Painted() { release(); }
    void release()
    {
        // The order matters: the bitmap is taken out of the context first, so that nothing has it
        // selected when it is deleted.
        SelectObject(dc, HBITMAP{});
        DeleteDC(dc);
        DeleteObject(bitmap);
    }
};

} // namespace

TEST(TCanvas, PixelsGoThroughTheContextNamedEvenWhenAnotherReusesItsSlot)
{
    auto red = std::make_unique<Painted>(RGB(255, 0, 0));
    BorrowingCanvas canvas(red->dc);
    // Colours are stored as 0x00BBGGRR, so RGB(255, 0, 0) reads as 0x0000FF, and clBlue is the
    // colour of RGB(0, 0, 255).
    EXPECT_EQ(canvas.GetPixel(1, 1), 0x0000FF);

    // The context goes and a new one takes its slot in the handle table, most
    // likely its memory too: the canvas's handle is stale and names nothing.
    const HDC stale = red->dc;
    red.reset();
    Painted blue(RGB(0, 0, 255));
    // Even when the slot is reused the new handle has a different value, and this is what lets the
    // stale one be recognised.
    EXPECT_NE(blue.dc, stale);
    EXPECT_EQ(canvas.GetPixel(1, 1), -1);
    // The write through the stale handle must vanish without an exception; the pixel of the new
    // context stays blue.
    canvas.SetPixel(0, 0, clWhite);
    EXPECT_EQ(GetPixel(blue.dc, 0, 0), RGB(0, 0, 255));

    // Given the new context, the canvas reaches it.
    BorrowingCanvas again(blue.dc);
    EXPECT_EQ(again.GetPixel(1, 1), clBlue);
}

TEST(TCanvas, APixelCallAfterOtherObjectsWentStillReachesItsOwnContext)
{
    auto bitmap = makeBitmap(2, 2);
    TCanvas* canvas = bitmap->Canvas();
    canvas->SetPixel(1, 0, clBlue);
    {
        // A context and a bitmap are made and destroyed between two calls on the canvas, changing
        // the handle table while its own handles stay valid.
        Painted passing(RGB(1, 2, 3));
    }
    EXPECT_EQ(canvas->GetPixel(1, 0), clBlue);
    canvas->SetPixel(0, 1, 0x00FF00);
    EXPECT_EQ(canvas->GetPixel(0, 1), 0x00FF00);
}

// A canvas keeps where its pixels lie between calls. Each of these moves
// them; the canvas must then reach the new place only, never the memory it
// reached before, which may be freed (the sanitizers see a touch of that)
// or another bitmap's by now.
TEST(TCanvas, AfterItsBitmapIsResizedTheCanvasReachesOnlyTheNewImage)
{
    auto bitmap = makeBitmap(4, 4);
    TCanvas* canvas = bitmap->Canvas();
    canvas->SetPixel(3, 3, clBlue);
    bitmap->SetSize(2, 2);
    // (3, 3) lay inside the 4 x 4 image but is outside the 2 x 2 one. A canvas still using the old
    // place would answer blue.
    EXPECT_EQ(canvas->GetPixel(3, 3), -1);
    EXPECT_EQ(canvas->GetPixel(1, 1), clWhite);
    canvas->SetPixel(3, 3, clBlue);
    bitmap->SetSize(8, 8);
    // At 8 x 8 the same point is inside again and must be white: neither the first blue nor the
    // write made while it was outside may show.
    EXPECT_EQ(canvas->GetPixel(3, 3), clWhite);
    canvas->SetPixel(7, 7, clBlue);
    EXPECT_EQ(canvas->GetPixel(7, 7), clBlue);
}

TEST(TCanvas, AWriteThroughASharedImageReachesOnlyTheCopyItMakes)
{
    for (const bool throughSource : {true, false}) {
        auto source = makeBitmap(3, 3);
        TBitmap target;
        target.Assign(source.get());
        // Both canvases reach the one shared image before the write.
        ASSERT_EQ(source->Canvas()->GetPixel(1, 1), clWhite);
        ASSERT_EQ(target.Canvas()->GetPixel(1, 1), clWhite);

        TBitmap& writer = throughSource ? *source : target;
        TBitmap& other = throughSource ? target : *source;
        // Taken before the write, this tells afterwards which side moved: the writer must have a
        // new handle and the other must still have this one.
        const HBITMAP shared = other.Handle();
        writer.Canvas()->SetPixel(1, 1, clBlue);
        EXPECT_NE(writer.Handle(), shared) << throughSource;
        EXPECT_EQ(writer.Canvas()->GetPixel(1, 1), clBlue) << throughSource;
        EXPECT_EQ(other.Canvas()->GetPixel(1, 1), clWhite) << throughSource;

        // The other keeps the image, its own now: written to in place, and
        // the writer does not see it.
        other.Canvas()->SetPixel(2, 2, 0x00FF00);
        EXPECT_EQ(other.Handle(), shared) << throughSource;
        EXPECT_EQ(writer.Canvas()->GetPixel(2, 2), clWhite) << throughSource;
    }
}

TEST(TCanvas, AfterItsContextSelectsAnotherBitmapTheCanvasReachesThatOne)
{
    const HDC dc = CreateCompatibleDC(HDC{});
    const HBITMAP red = CreateCompatibleBitmap(HDC{}, 2, 2);
    SelectObject(dc, red);
    FillRect(dc, RECT{0, 0, 2, 2}, RGB(255, 0, 0));
    {
        BorrowingCanvas canvas(dc);
        EXPECT_EQ(canvas.GetPixel(1, 1), 0x0000FF);

        // While the red bitmap still lives, and once it has gone.
        const HBITMAP blue = CreateCompatibleBitmap(HDC{}, 3, 3);
        // The selection changes behind the canvas's back, through the context alone, so the canvas
        // has to notice it at its next pixel call.
        SelectObject(dc, blue);
        FillRect(dc, RECT{0, 0, 3, 3}, RGB(0, 0, 255));
        EXPECT_EQ(canvas.GetPixel(1, 1), clBlue);
        canvas.SetPixel(0, 0, 0x00FF00);
        EXPECT_EQ(GetPixel(dc, 0, 0), RGB(0, 255, 0));
        // Deletion succeeds because the context now has the blue bitmap selected. From here on, a
        // remembered place in the red image would be freed memory.
        EXPECT_TRUE(DeleteObject(red));
        EXPECT_EQ(canvas.GetPixel(1, 1), clBlue);
        canvas.SetPixel(2, 2, 0x00FF00);
        EXPECT_EQ(GetPixel(dc, 2, 2), RGB(0, 255, 0));
        SelectObject(dc, HBITMAP{});
        DeleteObject(blue);
    }
    DeleteDC(dc);
}

namespace {

// A size whose pixels come from a mapping of their own, which a bitmap
// gives back for the next one of its size while other such bitmaps live.
constexpr int largeWidth = 1024;
// A row of 1024 pixels at 4 bytes each takes 4096 bytes, so this is the number of rows that adds
// up to largeBytes.
constexpr int largeHeight = PixelStorage::largeBytes / (largeWidth * 4);

// The address of the first row identifies the pixel memory, so two bitmaps can be compared for
// reuse. The result is dereferenced unchecked: the bitmap must have an image.
const std::uint8_t* firstRowOf(const TBitmap& bitmap)
{
    return bitmapPixels(bitmap.Handle())->firstRow;
}

} // namespace

TEST(TCanvas, ACanvasNeverReachesPixelsItsBitmapGaveBackToAnother)
{
    // Never drawn on, but it has to stay alive: given-back pixels are kept for reuse only while
    // another such bitmap exists.
    const auto inUse = makeBitmap(largeWidth, largeHeight);
    auto first = makeBitmap(largeWidth, largeHeight);
    TCanvas* canvas = first->Canvas();
    canvas->SetPixel(0, 0, clBlue);
    const std::uint8_t* givenBack = firstRowOf(*first);

    // One row more makes a different size, so the first bitmap gives up its pixels and cannot
    // simply get them back. The next bitmap of the old size picks them up.
    first->SetSize(largeWidth, largeHeight + 1);
    const auto second = makeBitmap(largeWidth, largeHeight);
    // Without reuse the checks below would pass while proving nothing, so the test stops here
    // instead.
    ASSERT_EQ(firstRowOf(*second), givenBack) << "the pixels were not reused";

    canvas->SetPixel(0, 0, 0x00FF00);
    EXPECT_EQ(canvas->GetPixel(0, 0), 0x00FF00);
    EXPECT_EQ(second->Canvas()->GetPixel(0, 0), clWhite);
}

TEST(TBitmap, ABitmapMadeOfPixelsAnotherGaveBackIsWhiteThroughout)
{
    const auto inUse = makeBitmap(largeWidth, largeHeight);
    auto first = makeBitmap(largeWidth, largeHeight);
    TCanvas* canvas = first->Canvas();
    for (int i = 0; i < largeWidth; ++i) {
        // Marks one pixel in each column, moving down a row each time and starting again at row 0
        // when the rows run out, so the old contents are spread over the image.
        canvas->SetPixel(i, i % largeHeight, static_cast<TColor>(i * 0x10101));
    }
    const std::uint8_t* givenBack = firstRowOf(*first);
    first.reset();
    EXPECT_EQ(PixelStorage::keptBytes(), std::size_t{largeWidth} * largeHeight * 4 + 1);

    const auto second = makeBitmap(largeWidth, largeHeight);
    ASSERT_EQ(firstRowOf(*second), givenBack) << "the pixels were not reused";
    const PixelSurface& pixels = *bitmapPixels(second->Handle());
    for (int y = 0; y < largeHeight; ++y) {
        for (int x = 0; x < largeWidth; ++x) {
            // Every pixel is checked, as a clearing that missed only part of the memory would
            // leave some marks. ASSERT stops at the first bad one and avoids a flood of messages.
            ASSERT_EQ(pixels.pixel(x, y), 0xFFFFFFu) << x << "," << y;
        }
    }
}

TEST(TPicture, BitmapCreatesOnceAndReportsTheChange)
{
    TPicture picture;
    int changes = 0;
    picture.OnChange = [&](TObject* sender) {
        EXPECT_EQ(sender, &picture);
        ++changes;
    };
    EXPECT_EQ(picture.Graphic(), nullptr);
    // The first call makes an empty bitmap and reports one change; the second returns the same
    // object and reports nothing.
    TBitmap* bitmap = picture.Bitmap();
    ASSERT_NE(bitmap, nullptr);
    EXPECT_TRUE(bitmap->Empty());
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(picture.Bitmap(), bitmap);
    EXPECT_EQ(changes, 1);

    // The bitmap's own changes reach the picture.
    auto source = makeBitmap(5, 6);
    // The change happens in the inner bitmap, yet the handler above must see the picture as the
    // sender.
    bitmap->Assign(source.get());
    EXPECT_GE(changes, 2);
    EXPECT_EQ(picture.Width(), 5);
    EXPECT_EQ(picture.Height(), 6);
}
