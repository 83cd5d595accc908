// The click under strain, through the real message loop on the headless
// display: a graphics object that cannot be made at each step of a click in
// turn, and ten thousand clicks in a row.

#include "app/Unit1.h"
#include "platform/classes/TMemoryStream.h"
#include "platform/controls/TApplication.h"
#include "platform/gdi/Gdi.h"
#include "platform/graphics/TPicture.h"
#include "platform/user/HeadlessDisplay.h"
#include "tests/support/AllocatorHeap.h"
#include "tests/support/RunningProgram.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <vector>

// Every byte the program's own code holds on the heap, counted exactly:
// the allocator's own bookkeeping (what allocatorHeapInUse adds) plays no
// part.
namespace {
std::atomic<long long> heapBytes{0};
}

void* operator new(std::size_t size)
{
    // A size header in front keeps the count exact on delete.
    auto* block = static_cast<std::max_align_t*>(std::malloc(size + sizeof(std::max_align_t)));
    if (block == nullptr) {
        throw std::bad_alloc();
    }
    *reinterpret_cast<std::size_t*>(block) = size;
    heapBytes += static_cast<long long>(size);
    return block + 1;
}

void operator delete(void* pointer) noexcept
{
    if (pointer == nullptr) {
        return;
    }
    auto* block = static_cast<std::max_align_t*>(pointer) - 1;
    heapBytes -= static_cast<long long>(*reinterpret_cast<std::size_t*>(block));
    std::free(block);
}

void operator delete(void* pointer, std::size_t) noexcept
{
    operator delete(pointer);
}

namespace {

HeadlessDisplay* display = nullptr;

class ClickEndurance : public ::testing::Test {
protected:
    static void SetUpTestSuite() { display = &testing_support::startProgramHeadless(); }

    static HWND window() { return Form1->Handle(); }

    static void press()
    {
        display->key(window(), VK_RETURN);
        Application->ProcessMessages();
    }

    // Pane C as the screen shows it.
    static std::vector<COLORREF> paneC()
    {
        std::vector<COLORREF> pixels;
        for (int y = 110; y < 310; ++y) {
            for (int x = 340; x < 497; ++x) {
                pixels.push_back(display->pixel(window(), x, y));
            }
        }
        return pixels;
    }
};

} // namespace

TEST_F(ClickEndurance, AGraphicsObjectFailingAtAnyStepGivesOneErrorBoxAndLeaksNothing)
{
    press();
    const std::vector<COLORREF> good = paneC();
    const std::size_t afterGoodClick = liveGdiHandleCount();
    // A click that keeps what a failed step made would never get past its
    // failures; the steps stop well beyond the five it has.
    int steps = 0;
    bool throughAll = false;
    for (std::size_t step = 0; step < 32 && !throughAll; ++step) {
        testing_support::emptyPaneC();
        const std::vector<COLORREF> empty = paneC();
        const std::size_t handles = liveGdiHandleCount();
        const std::size_t windows = display->created().size();

        failGdiCreationAfter(step);
        display->key(window(), VK_RETURN);
        display->answerNextWindow(VK_RETURN); // OK, if a box comes
        Application->ProcessMessages();
        failGdiCreationAfter(SIZE_MAX);

        const std::size_t boxes = display->created().size() - windows;
        if (boxes == 0) {
            // Past the click's last creation: the click went through, and
            // the next one shows its picture whatever became of this paint.
            press();
            EXPECT_EQ(paneC(), good) << step;
            EXPECT_EQ(liveGdiHandleCount(), afterGoodClick) << step;
            throughAll = true;
            continue;
        }
        ++steps;
        EXPECT_EQ(boxes, 1u) << step;
        EXPECT_FALSE(Application->Terminated()) << "the box closed by OK, step " << step;
        // Its working bitmaps are all released and pane C stays as it was.
        EXPECT_EQ(liveGdiHandleCount(), handles) << step;
        EXPECT_EQ(paneC(), empty) << step;
        press();
        EXPECT_EQ(paneC(), good) << "the next click works, step " << step;
        EXPECT_EQ(liveGdiHandleCount(), afterGoodClick) << step;
    }
    ASSERT_TRUE(throughAll) << "the click still failed after " << steps << " steps";
    // The result's image, the context that clears it, and the contexts of
    // the B copy, the A copy and the result.
    EXPECT_EQ(steps, 5);
}

TEST_F(ClickEndurance, TenThousandClicksKeepHandlesAndHeapAsAfterTheFirst)
{
    press();
    const std::vector<COLORREF> first = paneC();
    const std::size_t handles = liveGdiHandleCount();
    const long long heap = heapBytes;
    press();
    // The allocator's bookkeeping settles with the second click, when the
    // previous picture C is first replaced.
    const std::size_t allocatorHeap = testing_support::allocatorHeapInUse();
    for (int i = 2; i < 10'000; ++i) {
        press();
    }
    EXPECT_EQ(liveGdiHandleCount(), handles);
    EXPECT_EQ(heapBytes, heap);
    // What the C libraries below hold may move by a chunk or two under load;
    // a single byte kept per click would add up to ten thousand.
    EXPECT_LE(testing_support::allocatorHeapInUse(), allocatorHeap + 1024);
    EXPECT_EQ(paneC(), first);
}
