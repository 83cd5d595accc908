// The click on the stored pair, timed by a harness of the program's own, so
// that one measurement runs on Linux and, built for Windows, under Wine
// (bench/windows_click_figures.sh sets the two side by side). It times
// rounds of clicks, and the same arithmetic on plain arrays in the same
// visiting order, and prints the median of each per click and their ratio.
// Then it checks picture C against B - A + blue at every pixel, so that a
// brief run in the test suites (--brief) shows the timed click is the real
// one; it asserts nothing about the time.
//
// Usage: click_timer [--brief] [--rounds N] [--clicks N]

#include "bench/BenchPictures.h"
#include "picture/DifferencePicture.h"
#include "platform/graphics/TBitmap.h"
#include "platform/graphics/TCanvas.h"
#include "platform/graphics/TPicture.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <vector>

namespace {

struct Options {
    int rounds = 31;
    int clicks = 200;
};

bool parse(int argc, char** argv, Options& options)
{
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--brief") == 0) {
            options.rounds = 3;
            options.clicks = 5;
        } else if (std::strcmp(argv[i], "--rounds") == 0 && i + 1 < argc) {
            options.rounds = std::atoi(argv[++i]);
        } else if (std::strcmp(argv[i], "--clicks") == 0 && i + 1 < argc) {
            options.clicks = std::atoi(argv[++i]);
        } else {
            return false;
        }
    }
    return options.rounds > 0 && options.clicks > 0;
}

// Tells the compiler that all memory may have been read and written here,
// so that no run of the work can be merged with the next or left out.
void clobberMemory()
{
    asm volatile("" ::: "memory");
}

// The median over rounds of the time one run of work takes, in
// microseconds; one round unmeasured first, to warm the caches.
double medianMicroseconds(const Options& options, const std::function<void()>& work)
{
    using clock = std::chrono::steady_clock;
    work();
    std::vector<double> perRun;
    for (int round = 0; round < options.rounds; ++round) {
        const clock::time_point start = clock::now();
        for (int i = 0; i < options.clicks; ++i) {
            work();
            clobberMemory();
        }
        const std::chrono::duration<double, std::micro> took = clock::now() - start;
        perRun.push_back(took.count() / options.clicks);
    }
    std::sort(perRun.begin(), perRun.end());
    return perRun[perRun.size() / 2];
}

} // namespace

int main(int argc, char** argv)
{
    Options options;
    if (!parse(argc, argv, options)) {
        std::fprintf(stderr, "usage: click_timer [--brief] [--rounds N] [--clicks N]\n");
        return 2;
    }
    const bench::Bytes fileA = bench::readPictureFile("picture-a.bmp");
    const bench::Bytes fileB = bench::readPictureFile("picture-b.bmp");
    TPicture a, b, c;
    bench::loadPicture(a, fileA);
    bench::loadPicture(b, fileB);
    const bench::PlainPicture plainA = bench::plainPixels(fileA);
    const bench::PlainPicture plainB = bench::plainPixels(fileB);
    std::vector<std::int32_t> plainC(plainA.pixels.size());

    const double click = medianMicroseconds(options, [&] { computeDifferencePicture(a, b, c); });
    const double plain = medianMicroseconds(options, [&] {
        // Bounds and arrays in locals, as a plain loop over arrays has them.
        const int width = plainA.width;
        const int height = plainA.height;
        const std::int32_t* pixelsA = plainA.pixels.data();
        const std::int32_t* pixelsB = plainB.pixels.data();
        std::int32_t* pixelsC = plainC.data();
        for (int x = 0; x < width; ++x) {
            for (int y = 0; y < height; ++y) {
                const std::size_t at = static_cast<std::size_t>(y) * width + x;
                pixelsC[at] = differenceColor(pixelsB[at], pixelsA[at]);
            }
        }
    });
    std::printf("click_us %.1f plain_us %.2f ratio %.2f\n", click, plain, click / plain);

    TCanvas* canvas = c.Bitmap()->Canvas();
    int wrong = 0;
    for (int y = 0; y < plainA.height; ++y) {
        for (int x = 0; x < plainA.width; ++x) {
            const std::size_t at = static_cast<std::size_t>(y) * plainA.width + x;
            wrong += canvas->GetPixel(x, y) != plainC[at] ? 1 : 0;
        }
    }
    if (c.Width() != plainA.width || c.Height() != plainA.height || wrong != 0) {
        std::fprintf(stderr, "picture C is wrong: %d x %d, %d pixels differ\n", c.Width(),
                     c.Height(), wrong);
        return 1;
    }
    return 0;
}
