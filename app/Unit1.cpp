#include "app/Unit1.h"

#include "picture/DifferencePicture.h"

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

TForm1::TForm1(TComponent* Owner) : TForm(Owner, published(*this)) {}

TForm1::~TForm1() = default;

void TForm1::Button1Click(TObject* /*Sender*/)
{
    computeDifferencePicture(*Image2->Picture(), *Image3->Picture(), *Image1->Picture());
}
