// Draws one line of text the way the error box draws its message: the same
// face, size and character set, window text on the button face, each glyph
// blended over the background. Writes it to stdout as a binary PPM of the
// text's own width and height, so that the end-to-end driver can find the
// line in a screenshot of the box. Usage: render_box_text TEXT

#include "platform/classes/Exception.h"
#include "platform/graphics/TBitmap.h"
#include "platform/graphics/TCanvas.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

int main(int argc, char** argv)
{
    if (argc != 2 || argv[1][0] == '\0') {
        std::fprintf(stderr, "usage: %s TEXT\n", argv[0]);
        return 2;
    }
    const std::string text = argv[1];
    try {
        TBitmap bitmap;
        TCanvas* canvas = bitmap.Canvas();
        TFont& font = canvas->Font();
        font.SetName("Century Gothic");
        font.SetHeight(-11);
        font.SetCharset(EASTEUROPE_CHARSET);
        font.SetColor(clWindowText);
        const int width = canvas->TextWidth(text);
        const int height = canvas->TextHeight(text);
        bitmap.SetSize(width, height);
        canvas->Brush().Color = clBtnFace;
        canvas->Brush().Style = TBrushStyle::bsSolid;
        canvas->FillRect(TRect{0, 0, width, height});
        canvas->Brush().Style = TBrushStyle::bsClear;
        canvas->TextOut(0, 0, text);

        std::vector<unsigned char> pixels;
        pixels.reserve(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 3);
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                const auto colour = static_cast<std::uint32_t>(canvas->GetPixel(x, y));
                pixels.push_back(static_cast<unsigned char>(colour));
                pixels.push_back(static_cast<unsigned char>(colour >> 8));
                pixels.push_back(static_cast<unsigned char>(colour >> 16));
            }
        }
        std::printf("P6\n%d %d\n255\n", width, height);
        std::fwrite(pixels.data(), 1, pixels.size(), stdout);
        return std::fflush(stdout) == 0 ? 0 : 1;
    } catch (const Exception& e) {
        std::fprintf(stderr, "%s: %s\n", argv[0], e.Message().c_str());
        return 1;
    }
}
