#include "app/Unit1.h"

#include "app/DropRouting.h"
#include "app/PictureSizesCaption.h"
#include "picture/DifferencePicture.h"
#include "platform/controls/TApplication.h"
#include "platform/gdi/CodePage.h"
#include "platform/gdi/FileNameText.h"
#include "platform/graphics/TPicture.h"

#include <vector>

TForm1* Form1 = nullptr;

namespace {

constexpr PublishedField fields[] = {
    publishedField<&TForm1Members::Image1>("Image1"),
    publishedField<&TForm1Members::Button1>("Button1"),
    publishedField<&TForm1Members::Image2>("Image2"),
    publishedField<&TForm1Members::Image3>("Image3"),
    publishedField<&TForm1Members::Label1>("Label1"),
    publishedField<&TForm1Members::Label2>("Label2"),
    publishedField<&TForm1Members::Label3>("Label3"),
    publishedField<&TForm1Members::Label4>("Label4"),
};

constexpr PublishedMethod methods[] = {
    publishedMethod<&TForm1::Button1Click>("Button1Click"),
};

} // namespace

const ClassInfo& TForm1::classInfo()
{
    static const ClassInfo info{"TForm1", &TForm::classInfo(), nullptr, {}};
    return info;
}

PublishedInterface TForm1::published(TForm1Members& members)
{
    return PublishedInterface{&classInfo(), fields, methods, &members};
}

namespace {

// A click reads and writes every pixel of picture A. The slowest click
// measured took 23 ns a pixel (docs/figures.md), so on a machine even twice
// as slow one of two million pixels stays under a blink (100 ms), and every
// click that could take longer has more: past two million, the busy cursor
// shows from its start. The stored pair has 31,400.
constexpr long long busyClickPixels = 2'000'000;

} // namespace

TForm1::TForm1(TComponent* Owner) : TForm(Owner, published(*this)), storedCaption_(Caption())
{
    // The click as the form resource binds it, with the busy cursor before
    // a long one; the handler itself is as it was.
    if (Button1 != nullptr && Button1->OnClick) {
        Button1->OnClick = [this, click = Button1->OnClick](TObject* Sender) {
            const long long pixels =
                static_cast<long long>(Image2->Picture()->Width()) * Image2->Picture()->Height();
            if (pixels > busyClickPixels && HandleAllocated()) {
                ShowBusyCursor(Handle());
            }
            click(Sender);
        };
    }
}

TForm1::~TForm1() = default;

void TForm1::Button1Click(TObject* /*Sender*/)
{
    computeDifferencePicture(*Image2->Picture(), *Image3->Picture(), *Image1->Picture());
}

WindowParams TForm1::CreateParams()
{
    WindowParams params = TForm::CreateParams();
    params.topLevel.acceptsFiles = true;
    return params;
}

LRESULT TForm1::WndProc(unsigned message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_QUERYDROP: {
        auto& query = *reinterpret_cast<DROPQUERY*>(lParam);
        const std::optional<RECT> target = DropTargetAt(query.pt);
        query.accepted = target.has_value();
        query.area = target.value_or(RECT{});
        return 0;
    }
    case WM_DROPFILES: {
        // Whatever could not be taken as a file is said first; the files
        // that could are read all the same.
        for (const std::string& refused : DragQueryRefused(wParam)) {
            const std::string text = codePageTextEscaped(CodePage::centralEuropean(), refused);
            Application->ShowException(EInvalidOperation(text, refused));
        }
        const std::vector<std::filesystem::path> files = DragQueryFiles(wParam);
        if (!files.empty()) {
            DropPictureFiles(DragQueryPoint(wParam), files);
        }
        return 0;
    }
    default:
        return TForm::WndProc(message, wParam, lParam);
    }
}

void TForm1::OpenPictureFiles(std::span<const std::filesystem::path> Files)
{
    std::vector<PaneFile> panes;
    TImage* const order[] = {Image2, Image3};
    for (std::size_t i = 0; i < Files.size() && i < std::size(order); ++i) {
        panes.push_back({order[i], &Files[i]});
    }
    ReplacePictures(panes);
}

bool TForm1::DropPictureFiles(POINT At, std::span<const std::filesystem::path> Files)
{
    if (!DropTargetAt(At)) {
        return false;
    }
    if (Files.size() > 2) {
        throw EInvalidOperation("Drop one picture on pane A or B, or two for both; " +
                                std::to_string(Files.size()) + " were dropped");
    }
    const DropPanes panes{Image2->BoundsRect(), Image3->BoundsRect()};
    std::vector<PaneFile> targets;
    const std::vector<DropPane> route = routeDrop(panes, At, Files.size());
    for (std::size_t i = 0; i < route.size(); ++i) {
        targets.push_back({route[i] == DropPane::A ? Image2 : Image3, &Files[i]});
    }
    ReplacePictures(targets);
    return true;
}

std::optional<RECT> TForm1::DropTargetAt(POINT At) const
{
    const DropPanes panes{Image2->BoundsRect(), Image3->BoundsRect()};
    const std::optional<DropPane> pane = paneAt(panes, At);
    if (!pane) {
        return std::nullopt;
    }
    return *pane == DropPane::A ? panes.a : panes.b;
}

void TForm1::ReplacePictures(std::span<const PaneFile> files)
{
    bool replaced = false;
    for (const PaneFile& target : files) {
        try {
            target.pane->Picture()->LoadFromFile(*target.file);
            // A picture from a file may be larger than its pane: it is shown
            // scaled down to fit. A pane that shows a stored picture clips
            // it, as it always has, where a smaller layout makes the pane
            // smaller than its picture.
            target.pane->SetProportional(true);
            replaced = true;
        } catch (const Exception& failure) {
            // The message names the file and says why; the pane keeps its
            // picture, and the next file is read all the same.
            Application->ShowException(failure);
        }
    }
    if (replaced) {
        PicturesReplaced();
    }
}

void TForm1::PicturesReplaced()
{
    // Picture C was made from the pictures that have gone; the next is made
    // from a picture of the user's, and shown as that is.
    Image1->Picture()->Assign(nullptr);
    Image1->SetProportional(true);
    const auto sizeOf = [](const TImage* pane) {
        return PictureSize{pane->Picture()->Width(), pane->Picture()->Height()};
    };
    SetCaption(captionWithPictureSizes(storedCaption_, sizeOf(Image2), sizeOf(Image3)));
}
