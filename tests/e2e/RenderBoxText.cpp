// Draws text the way the program draws it, off screen, so that the
// end-to-end driver can find it in a screenshot:
//
//   render_box_text TEXT                  the error box's message: its face,
//                                         size and character set, broken into
//                                         lines where the box breaks it
//   render_box_text --caption HEIGHT TEXT a caption of the main window: the
//                                         window font, bold, at that font
//                                         height, on one line
//
// Window text on the button face, each glyph blended over the background.
// Writes a plain (ASCII) PPM of the text's own width and height to stdout:
// text, so that it comes through whole where standard output is a text
// stream, as it is for the Windows build.

#include "platform/classes/Exception.h"
#include "platform/controls/TMessageForm.h"
#include "platform/graphics/TBitmap.h"
#include "platform/graphics/TCanvas.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

struct Request {
    std::string text;
    bool caption = false;
    int fontHeight = -11;
};

bool parse(int argc, char** argv, Request& request)
{
    if (argc == 2) {
        request.text = argv[1];
    } else if (argc == 4 && std::string_view(argv[1]) == "--caption") {
        char* end = nullptr;
        const long height = std::strtol(argv[2], &end, 10);
        if (end == argv[2] || *end != '\0' || height == 0 || height < -200 || height > 200) {
            return false;
        }
        request.caption = true;
        request.fontHeight = static_cast<int>(height);
        request.text = argv[3];
    } else {
        return false;
    }
    return !request.text.empty();
}

} // namespace

int main(int argc, char** argv)
{
    Request request;
    if (!parse(argc, argv, request)) {
        std::fprintf(stderr, "usage: %s TEXT | --caption HEIGHT TEXT\n", argv[0]);
        return 2;
    }
    try {
        TBitmap bitmap;
        TCanvas* canvas = bitmap.Canvas();
        TFont& font = canvas->Font();
        font.SetName("Century Gothic");
        font.SetHeight(request.fontHeight);
        font.SetCharset(EASTEUROPE_CHARSET);
        font.SetColor(clWindowText);
        if (request.caption) {
            font.SetStyle(1u << static_cast<unsigned>(TFontStyle::fsBold));
        }
        // Captions are drawn with prefixes, the box's text without.
        const unsigned format = request.caption ? 0u : DT_WORDBREAK | DT_NOPREFIX;
        TRect area{0, 0, request.caption ? 0 : TMessageForm::maxTextWidth, 0};
        canvas->TextRect(area, request.text, format | DT_CALCRECT);
        const int width = area.right;
        const int height = area.bottom;
        bitmap.SetSize(width, height);
        canvas->Brush().Color = clBtnFace;
        canvas->Brush().Style = TBrushStyle::bsSolid;
        canvas->FillRect(TRect{0, 0, width, height});
        canvas->Brush().Style = TBrushStyle::bsClear;
        canvas->TextRect(area, request.text, format);

        std::printf("P3\n%d %d\n255\n", width, height);
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                const auto colour = static_cast<std::uint32_t>(canvas->GetPixel(x, y));
                std::printf("%s%u %u %u", x == 0 ? "" : " ", colour & 0xFF, colour >> 8 & 0xFF,
                            colour >> 16 & 0xFF);
            }
            std::printf("\n");
        }
        return std::fflush(stdout) == 0 && !std::ferror(stdout) ? 0 : 1;
    } catch (const Exception& e) {
        std::fprintf(stderr, "%s: %s\n", argv[0], e.Message().c_str());
        return 1;
    }
}
