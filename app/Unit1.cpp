#include "app/Unit1.h"

#include "picture/DifferencePicture.h"

#include <type_traits>

TForm1* Form1 = nullptr;

namespace {

// Binds a named control to its member if it is of the member's type.
template <auto Member> bool bindMember(void* members, TComponent* component)
{
    using Pointer =
        std::remove_reference_t<decltype(static_cast<TForm1Members*>(members)->*Member)>;
    auto* control = dynamic_cast<Pointer>(component);
    if (control == nullptr) {
        return false;
    }
    static_cast<TForm1Members*>(members)->*Member = control;
    return true;
}

constexpr PublishedField fields[] = {
    {"Image1", bindMember<&TForm1Members::Image1>},
    {"Button1", bindMember<&TForm1Members::Button1>},
    {"Image2", bindMember<&TForm1Members::Image2>},
    {"Image3", bindMember<&TForm1Members::Image3>},
    {"Label1", bindMember<&TForm1Members::Label1>},
    {"Label2", bindMember<&TForm1Members::Label2>},
    {"Label3", bindMember<&TForm1Members::Label3>},
    {"Label4", bindMember<&TForm1Members::Label4>},
};

// The handler is called only once the form is complete, so the cast from
// the members to the whole form is sound by then.
constexpr PublishedMethod methods[] = {
    {"Button1Click",
     [](void* members) -> TNotifyEvent {
         return [members](TObject* Sender) {
             static_cast<TForm1*>(static_cast<TForm1Members*>(members))->Button1Click(Sender);
         };
     }},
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
