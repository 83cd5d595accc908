#pragma once

#include "platform/controls/TButton.h"
#include "platform/controls/TForm.h"
#include "platform/controls/TImage.h"
#include "platform/controls/TLabel.h"

#include <filesystem>
#include <optional>
#include <span>
#include <string>

// The main window's controls, in declaration order. They form a base of
// TForm1 that is complete before TForm reads the form resource, so that
// the reader can bind each named control to its member while it reads.
struct TForm1Members {
    TImage* Image1 = nullptr;   // pane C: picture C after "Odczytaj"
    TButton* Button1 = nullptr; // "Odczytaj"
    TImage* Image2 = nullptr;   // pane A
    TImage* Image3 = nullptr;   // pane B
    TLabel* Label1 = nullptr;   // "Obraz A"
    TLabel* Label2 = nullptr;   // "Obraz B"
    TLabel* Label3 = nullptr;   // "Obraz C"
    TLabel* Label4 = nullptr;   // the explanation across the top
};

// The program's one window, "Odejmowanie bitmap.". Its layout, texts,
// pictures and the binding of Button1's click come from the form resource
// "TFORM1".
class TForm1 : public TForm1Members, public TForm {
public:
    explicit TForm1(TComponent* Owner);
    ~TForm1() override;

    static const ClassInfo& classInfo();

    void Button1Click(TObject* Sender);

    // Pictures from the user's files, picture A's first: the first replaces
    // picture A, the second picture B. A file that cannot be read is shown
    // in the error box, naming it and why, and its pane keeps the picture it
    // had; the others are read all the same.
    void OpenPictureFiles(std::span<const std::filesystem::path> Files);
    // Files dropped at a point of the client area: on pane A or B, one file
    // replaces that pane's picture and two become A and B in their order.
    // Anywhere else the drop is not taken (false); more than two files are
    // refused with a message.
    bool DropPictureFiles(POINT At, std::span<const std::filesystem::path> Files);
    // The pane's rectangle where a drop at the point would be taken, or
    // nothing where it would not.
    std::optional<RECT> DropTargetAt(POINT At) const;

    std::string_view ClassName() const override { return "TForm1"; }

protected:
    // The window takes files dropped on it.
    WindowParams CreateParams() override;
    // Answers WM_QUERYDROP and takes WM_DROPFILES; the rest is the form's.
    LRESULT WndProc(unsigned message, WPARAM wParam, LPARAM lParam) override;

private:
    static PublishedInterface published(TForm1Members& members);

    struct PaneFile {
        TImage* pane;
        const std::filesystem::path* file;
    };
    void ReplacePictures(std::span<const PaneFile> files);
    // After new pictures: pane C empty until the next click, and the title
    // telling whether A and B differ in size.
    void PicturesReplaced();

    // The caption as the form resource gives it.
    std::string storedCaption_;
};

extern TForm1* Form1;
