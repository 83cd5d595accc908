// Pictures arriving in the main window, the whole way through the window
// layer on the headless display: from a dropped 12-megapixel file (4000 x
// 3000, JPEG and PNG) to pane B showing it (reading, decoding, scaling to
// the pane and painting), and the click on a 12-megapixel pair to pane C
// shown.

#include "app/Unit1.h"
#include "bench/PhotoFiles.h"
#include "platform/controls/TApplication.h"
#include "platform/graphics/TPicture.h"
#include "platform/user/HeadlessDisplay.h"
#include "tests/support/RunningProgram.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

HeadlessDisplay& program()
{
    static HeadlessDisplay& display = testing_support::startProgramHeadless();
    return display;
}

fs::path written(const std::string& name, const bench_photos::Bytes& bytes)
{
    const fs::path path = fs::temp_directory_path() / ("odejmowanie-bench-" + name);
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
    return path;
}

const fs::path& photo(bool jpeg)
{
    static const fs::path jpegFile = written("photo.jpg", bench_photos::encodeJpeg(4000, 3000));
    static const fs::path pngFile = written("photo.png", bench_photos::encodePng(4000, 3000));
    return jpeg ? jpegFile : pngFile;
}

void dropToPane(benchmark::State& state, bool jpeg)
{
    HeadlessDisplay& display = program();
    const std::vector<fs::path> files{photo(jpeg)};
    for (auto _ : state) {
        // On pane B; the loop returns once it has been painted.
        display.drop(Form1->Handle(), POINT{250, 200}, files);
        Application->ProcessMessages();
    }
    if (Form1->Image3->Picture()->Width() != 4000) {
        state.SkipWithError("the drop did not reach pane B");
    }
}

void BM_DroppedJpegShown(benchmark::State& state)
{
    dropToPane(state, true);
}

void BM_DroppedPngShown(benchmark::State& state)
{
    dropToPane(state, false);
}

void BM_ClickOnTwelveMegapixels(benchmark::State& state)
{
    HeadlessDisplay& display = program();
    const std::vector<fs::path> pair{photo(true), photo(false)};
    Form1->OpenPictureFiles(pair);
    Application->ProcessMessages();
    for (auto _ : state) {
        display.key(Form1->Handle(), VK_RETURN);
        Application->ProcessMessages();
    }
    if (Form1->Image1->Picture()->Width() != 4000) {
        state.SkipWithError("the click made no picture C");
    }
    state.SetItemsProcessed(state.iterations() * 4000 * 3000);
}

} // namespace

BENCHMARK(BM_DroppedJpegShown)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DroppedPngShown)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ClickOnTwelveMegapixels)->Unit(benchmark::kMillisecond);
