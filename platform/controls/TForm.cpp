#include "platform/controls/TForm.h"

#include "platform/classes/Exception.h"
#include "platform/classes/Resources.h"
#include "platform/classes/TMemoryStream.h"
#include "platform/classes/TReader.h"
#include "platform/controls/StandardClasses.h"
#include "platform/controls/TApplication.h"
#include "platform/controls/TextMeasure.h"
#include "platform/gdi/CodePage.h"
#include "platform/gdi/DefaultPalette.h"
#include "platform/gdi/Text.h"
#include "platform/graphics/TCanvas.h"

#include <cctype>

namespace {

const PropertyInfo properties[] = {
    property<&TForm::SetBorderStyle>("BorderStyle"),
    property<&TForm::SetClientWidth>("ClientWidth"),
    property<&TForm::SetClientHeight>("ClientHeight"),
    property<&TForm::HorzScrollBar, &TControlScrollBar::SetVisible>("HorzScrollBar.Visible"),
    property<&TForm::VertScrollBar, &TControlScrollBar::SetVisible>("VertScrollBar.Visible"),
    property<&TForm::SetOldCreateOrder>("OldCreateOrder"),
    property<&TForm::SetPixelsPerInch>("PixelsPerInch"),
    property<&TForm::SetTextHeight>("TextHeight"),
    property<&TForm::SetPosition>("Position"),
    property<&TForm::SetScaled>("Scaled"),
};

std::string resourceNameOf(std::string_view className)
{
    std::string name(className);
    for (char& c : name) {
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    return name;
}

// The colour the form's background is painted in, as 0x00RRGGBB, for a
// display to show beyond the client where its window is made larger: the
// colour a new device context gives the reference (a palette index its
// default palette's entry, any other top byte the low 24 bits).
std::uint32_t paintedRgb(TColor color)
{
    COLORREF resolved = ColorToRGB(color);
    if (resolved >> 24 == 1) {
        const std::span<const COLORREF> palette = defaultPalette();
        const std::size_t index = resolved & 0xFFFFu;
        resolved = index < palette.size() ? palette[index] : palette[0];
    }
    return static_cast<std::uint32_t>(GetRValue(resolved)) << 16 |
           static_cast<std::uint32_t>(GetGValue(resolved)) << 8 | GetBValue(resolved);
}

} // namespace

const ClassInfo& TForm::classInfo()
{
    static const ClassInfo info{"TForm", &TWinControl::classInfo(), nullptr, properties};
    return info;
}

TForm::TForm(TComponent* AOwner, const PublishedInterface& published) : TWinControl(AOwner)
{
    // A form is made hidden; showing it is the application's step.
    SetVisible(false);
    SetParentColor(false);
    SetParentFont(false);
    RegisterStandardClasses();
    const std::string resourceName = resourceNameOf(published.rootClass->name);
    const ResourceEntry* resource = FindResource(resourceName, RT_RCDATA);
    if (resource == nullptr) {
        throw EResNotFound("Resource " + resourceName + " not found");
    }
    TMemoryStream stream = TMemoryStream::View(resource->bytes);
    TReader(stream, *this, published).ReadRootComponent();
    // Everything is read into the form now; the pictures have their own
    // copies.
    FreeResource(*resource);
}

TForm::TForm(TComponent* AOwner, CreateNewTag) : TWinControl(AOwner)
{
    SetVisible(false);
    SetParentColor(false);
    SetParentFont(false);
}

TForm::~TForm()
{
    if (Visible()) {
        AccessibleChanged(accessible::Change::Hidden);
    }
}

void TForm::Loaded()
{
    TWinControl::Loaded();
    RememberDesign();
    if (scaled_) {
        const int screen = screenDotsPerInch();
        ScaleToDensity(screen > 0 ? screen : pixelsPerInch_);
    }
}

void TForm::RememberDesign()
{
    DesignedLayout design;
    design.fontHeight = Font().Height();
    design.pixelsPerInch = pixelsPerInch_;
    design.textHeight = textHeight_;
    design.clientWidth = clientWidth_;
    design.clientHeight = clientHeight_;
    for (std::size_t i = 0; i < ControlCount(); ++i) {
        TControl* control = Controls(i);
        design.controls.push_back(DesignedLayout::Control{
            control, control->BoundsRect(), control->ParentFont(), control->Font().Height()});
    }
    designed_ = std::move(design);
    atDesign_ = true;
}

void TForm::RestoreDesign()
{
    if (!designed_ || atDesign_) {
        return;
    }
    const DesignedLayout& design = *designed_;
    OwnFont().SetHeight(design.fontHeight);
    pixelsPerInch_ = design.pixelsPerInch;
    textHeight_ = design.textHeight;
    clientWidth_ = design.clientWidth;
    clientHeight_ = design.clientHeight;
    for (const DesignedLayout::Control& c : design.controls) {
        if (!c.parentFont) {
            c.control->OwnFont().SetHeight(c.fontHeight);
        }
        const RECT& b = c.bounds;
        c.control->SetBounds(b.left, b.top, b.right - b.left, b.bottom - b.top);
    }
    atDesign_ = true;
}

void TForm::ScaleToDensity(int dpi)
{
    if (!designed_) {
        return;
    }
    RestoreDesign();
    // Before anything changes: what fails midway is undone from the design.
    atDesign_ = false;
    // The font keeps its size in points on a denser screen; then the whole
    // layout follows the text height the font really has there.
    if (dpi > 0 && dpi != pixelsPerInch_ && pixelsPerInch_ > 0) {
        OwnFont().SetHeight(Font().Height() * dpi / pixelsPerInch_);
        pixelsPerInch_ = dpi;
    }
    const int measured = TextMeasure::height(Font(), "0");
    if (measured <= 0 || textHeight_ <= 0) {
        return;
    }
    const int d = textHeight_;
    const int m = LayoutScale(measured, d);
    textHeight_ = measured;
    if (m == d) {
        atDesign_ = pixelsPerInch_ == designed_->pixelsPerInch && measured == d;
        return;
    }
    for (std::size_t i = 0; i < ControlCount(); ++i) {
        Controls(i)->ScaleBy(m, d);
    }
    clientWidth_ = (clientWidth_ * m + d / 2) / d;
    clientHeight_ = (clientHeight_ * m + d / 2) / d;
}

SIZE TForm::ClientSizeAt(int dpi)
{
    if (scaled_ && designed_ && dpi > 0 && dpi != pixelsPerInch_) {
        // Scaled there and back: each starts from the design, so the way
        // back leaves everything as it was.
        const int current = pixelsPerInch_;
        SIZE size{0, 0};
        try {
            ScaleToDensity(dpi);
            size = SIZE{clientWidth_, clientHeight_};
        } catch (const Exception&) {
            ScaleToDensity(current);
            throw;
        }
        ScaleToDensity(current);
        return size;
    }
    return SIZE{clientWidth_, clientHeight_};
}

void TForm::FollowDensity(int dpi)
{
    const int before = pixelsPerInch_;
    try {
        if (scaled_) {
            ScaleToDensity(dpi);
        }
        // Also when the size stays: the system may have resized the window
        // to the size it suggested.
        if (HandleAllocated() && !SetClientSize(Handle(), clientWidth_, clientHeight_)) {
            throw EOutOfResources("Out of system resources: no window of the new size for " +
                                  Name());
        }
    } catch (const Exception&) {
        // Whatever failed, the layout that fits the window it has.
        if (scaled_) {
            ScaleToDensity(before);
        }
        if (HandleAllocated()) {
            SetClientSize(Handle(), clientWidth_, clientHeight_);
        }
        throw;
    }
    Invalidate();
}

int TForm::LayoutScale(int measured, int d)
{
    // A face wider for its height than the one the layout was made in can
    // break a caption into more lines than its rectangle holds: then the
    // layout grows a little more, still in proportion, until all of them
    // fit. Where growing to twice the size would not help, it stays as the
    // text height asks.
    for (int m = measured; m <= 2 * measured; ++m) {
        bool holds = true;
        for (std::size_t i = 0; i < ControlCount() && holds; ++i) {
            holds = Controls(i)->HoldsContentScaledBy(m, d);
        }
        if (holds) {
            return m;
        }
    }
    return measured;
}

void TForm::CaptionChanged()
{
    TWinControl::CaptionChanged();
    if (HandleAllocated()) {
        SetWindowText(Handle(), CodePage::forCharSet(Font().Charset()).toUtf8(Caption()));
    }
}

WindowParams TForm::CreateParams()
{
    WindowParams params;
    params.rect = RECT{0, 0, clientWidth_, clientHeight_};
    TopLevelWindowParams& topLevel = params.topLevel;
    topLevel.titleUtf8 = CodePage::forCharSet(Font().Charset()).toUtf8(Caption());
    topLevel.left = Left();
    topLevel.top = Top();
    topLevel.clientWidth = clientWidth_;
    topLevel.clientHeight = clientHeight_;
    topLevel.dialog = borderStyle_ == TFormBorderStyle::bsDialog;
    topLevel.programName = Application->Title();
    topLevel.backgroundRgb = paintedRgb(Color());
    topLevel.applicationTitleUtf8 = CodePage::centralEuropean().toUtf8(Application->Title());
    const IconPixels& icon = Application->Icon();
    topLevel.iconWidth = icon.width;
    topLevel.iconHeight = icon.height;
    topLevel.iconArgb = icon.argb;
    if (this != Application->MainForm() && Application->MainForm() != nullptr &&
        Application->MainForm()->HandleAllocated()) {
        params.owner = Application->MainForm()->Handle();
    }
    return params;
}

void TForm::Show()
{
    const bool wasVisible = Visible();
    SetVisible(true);
    ShowWindow(Handle(), true);
    if (!wasVisible) {
        AccessibleChanged(accessible::Change::Shown);
    }
}

void TForm::Hide()
{
    const bool wasVisible = Visible();
    SetVisible(false);
    if (HandleAllocated()) {
        ShowWindow(Handle(), false);
    }
    if (wasVisible) {
        AccessibleChanged(accessible::Change::Hidden);
    }
}

void TForm::DescribeAccessible(accessible::Node& Node) const
{
    TWinControl::DescribeAccessible(Node);
    Node.role = borderStyle_ == TFormBorderStyle::bsDialog ? accessible::Role::Dialog
                                                           : accessible::Role::Frame;
    Node.name = CaptionUtf8();
    Node.bounds = {0, 0, clientWidth_, clientHeight_};
    // The window itself takes no focus of its own: its controls do.
    Node.states &= ~accessible::Focusable;
    if (active_) {
        Node.states |= accessible::Active;
    }
    if (modal_) {
        Node.states |= accessible::Modal;
    }
}

void TForm::Close()
{
    if (modal_) {
        if (modalResult_ == TModalResult::mrNone) {
            modalResult_ = TModalResult::mrCancel;
        }
        return;
    }
    Hide();
    if (this == Application->MainForm()) {
        Application->Terminate();
    }
}

TModalResult TForm::ShowModal()
{
    modalResult_ = TModalResult::mrNone;
    modal_ = true;
    TForm* main = Application->MainForm();
    const bool disableMain = main != nullptr && main != this && main->HandleAllocated();
    if (disableMain) {
        EnableWindow(main->Handle(), false);
        // Its controls take no input now, which a screen reader is told.
        main->AccessibleChanged(accessible::Change::State);
    }
    Show();
    MSG message;
    while (modalResult_ == TModalResult::mrNone) {
        if (!GetMessage(message)) {
            // A quit message belongs to the outer loop; leave it for that.
            PostQuitMessage(static_cast<int>(message.wParam));
            modalResult_ = TModalResult::mrCancel;
            break;
        }
        DispatchMessage(message);
    }
    modal_ = false;
    Hide();
    if (disableMain) {
        // As when any dialog closes, its owner gets the focus back.
        const HWND owner = main->Handle();
        EnableWindow(owner, true);
        main->AccessibleChanged(accessible::Change::State);
        SetForegroundWindow(owner);
    }
    return modalResult_;
}

TWinControl* TForm::ControlOfWindow(HWND window)
{
    for (std::size_t i = 0; i < ControlCount(); ++i) {
        auto* control = dynamic_cast<TWinControl*>(Controls(i));
        if (control != nullptr && control->HandleAllocated() && control->Handle() == window) {
            return control;
        }
    }
    return nullptr;
}

TWinControl* TForm::ActiveControl()
{
    if (TWinControl* previous = ControlOfWindow(focusBeforeDeactivation_);
        previous != nullptr && previous->CanFocus()) {
        return previous;
    }
    TWinControl* best = nullptr;
    for (std::size_t i = 0; i < ControlCount(); ++i) {
        auto* control = dynamic_cast<TWinControl*>(Controls(i));
        if (control != nullptr && control->CanFocus() &&
            (best == nullptr || control->TabOrder() < best->TabOrder())) {
            best = control;
        }
    }
    return best;
}

LRESULT TForm::WndProc(unsigned message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_ACTIVATE:
        // The window is active before its control takes the focus, and the
        // focus has left before the window is no longer active, as a reader
        // expects to hear it.
        if (wParam == WA_INACTIVE) {
            Deactivated();
            setActive(false);
        } else {
            setActive(true);
            if (TWinControl* control = ActiveControl()) {
                control->SetFocus();
            }
        }
        return 0;
    case WM_CLOSE:
        Close();
        return 0;
    case WM_GETDPISCALEDSIZE:
        if (lParam == 0) {
            return 0;
        }
        *reinterpret_cast<SIZE*>(lParam) = ClientSizeAt(static_cast<int>(wParam));
        return 1;
    case WM_DPICHANGED:
        FollowDensity(LOWORD(wParam));
        return 0;
    default:
        return TWinControl::WndProc(message, wParam, lParam);
    }
}

void TForm::setActive(bool active)
{
    if (active != active_) {
        active_ = active;
        AccessibleChanged(accessible::Change::Activation);
    }
}

void TForm::Deactivated()
{
    const HWND focus = GetFocus();
    if (!focus || !HandleAllocated() || (focus != Handle() && ControlOfWindow(focus) == nullptr)) {
        return;
    }
    focusBeforeDeactivation_ = focus;
    ::SetFocus(HWND{});
}

void TForm::PaintWindow(TCanvas& Canvas)
{
    Canvas.Brush().Color = Color();
    Canvas.Brush().Style = TBrushStyle::bsSolid;
    Canvas.FillRect(TRect{0, 0, clientWidth_, clientHeight_});
}
