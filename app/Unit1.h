#pragma once

#include "platform/controls/TButton.h"
#include "platform/controls/TForm.h"
#include "platform/controls/TImage.h"
#include "platform/controls/TLabel.h"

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

    std::string_view ClassName() const override { return "TForm1"; }

private:
    static PublishedInterface published(TForm1Members& members);
};

extern TForm1* Form1;
