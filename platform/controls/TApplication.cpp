#include "platform/controls/TApplication.h"

#include "platform/classes/Resources.h"
#include "platform/controls/ApplicationTitle.h"
#include "platform/controls/EDisplayError.h"
#include "platform/controls/TForm.h"
#include "platform/controls/TMessageForm.h"
#include "platform/gdi/CodePage.h"
#include "platform/gdi/Gdi.h"
#include "platform/graphics/IconGroup.h"
#include "platform/user/WindowSystem.h"

#include <cstdio>
#include <string>

namespace {

IconPixels loadIcon()
{
    const ResourceEntry* group = FindResource("MAINICON", RT_GROUP_ICON);
    if (group == nullptr) {
        return {};
    }
    try {
        for (const IconGroupEntry& entry : parseIconGroup(group->bytes)) {
            const ResourceEntry* image = FindResource("#" + std::to_string(entry.id), RT_ICON);
            if (image != nullptr) {
                return decodeIconImage(image->bytes);
            }
        }
    } catch (const Exception&) {
        // A damaged icon costs the program its icon, nothing more.
    }
    return {};
}

TApplication applicationObject;

} // namespace

TApplication* Application = &applicationObject;

TApplication::TApplication() : TComponent(nullptr), title_(applicationTitleFromExecutable())
{
    // The window layer and the graphics handles must outlive this object,
    // which destroys its forms at the very end: made now, they go after it.
    liveGdiHandleCount();
    prepareWindows();
}

TApplication::~TApplication()
{
    // Nobody is told of the forms' going: the bridge goes first.
    accessibility_.reset();
    while (ComponentCount() > 0) {
        delete Components(ComponentCount() - 1);
    }
    shutDownWindows();
}

void TApplication::Initialize()
{
    if (!hasDisplay()) {
        if (!displayOpener_) {
            throw EDisplayError("No display was chosen for the program");
        }
        if (!openDisplay(displayOpener_)) {
            throw EDisplayError("No display could be opened");
        }
    }
    if (accessibilityOpener_ && !accessibility_) {
        accessibility_ = accessibilityOpener_();
    }
}

const IconPixels& TApplication::Icon()
{
    if (!iconLoaded_) {
        icon_ = loadIcon();
        iconLoaded_ = true;
    }
    return icon_;
}

void TApplication::Run()
{
    if (mainForm_ == nullptr) {
        return;
    }
    mainForm_->Show();
    MSG message;
    while (GetMessage(message)) {
        DispatchMessage(message);
    }
    terminated_ = true;
    reportLostDisplay();
}

void TApplication::ProcessMessages()
{
    MSG message;
    while (PeekMessage(message)) {
        if (message.message == WM_QUIT) {
            terminated_ = true;
            PostQuitMessage(static_cast<int>(message.wParam));
            return;
        }
        DispatchMessage(message);
    }
}

void TApplication::Terminate()
{
    PostQuitMessage(0);
}

std::string TApplication::ExceptionText(const std::string& message)
{
    if (!message.empty() && static_cast<unsigned char>(message.back()) > '.') {
        return message + ".";
    }
    return message;
}

void TApplication::ShowException(const Exception& E)
{
    const std::string text = ExceptionText(E.Message());
    const CodePage& codePage = CodePage::centralEuropean();
    const std::string captionUtf8 = codePage.toUtf8(title_);
    // A message that carries UTF-8 gives the system's box that, whole; the
    // platform's own box draws in 1250 and shows the escaped message.
    const std::string textUtf8 =
        E.MessageUtf8().empty() ? codePage.toUtf8(text) : ExceptionText(E.MessageUtf8());
    if (!hasDisplay()) {
        // None could be opened; the message says which was tried. Where the
        // system's box needs no display (on Windows), it shows the failure
        // as it shows every other.
        if (!showSystemErrorBox(HWND{}, captionUtf8, textUtf8)) {
            reportUnseen(text);
        }
        return;
    }
    // The system's own message box where the display has one (on Windows):
    // the box every program of that system shows an error in, with its
    // error sign and its OK button, and the text and caption given here;
    // owned by the main window, which it keeps disabled while it shows.
    // Elsewhere the platform's own box, drawn like it.
    const HWND owner =
        mainForm_ != nullptr && mainForm_->HandleAllocated() ? mainForm_->Handle() : HWND{};
    if (!displayLost() && !showSystemErrorBox(owner, captionUtf8, textUtf8)) {
        try {
            TMessageForm box(nullptr, title_, text);
            box.ShowModal();
        } catch (const Exception& failure) {
            // No box could be made (no handles left, say): say it where we
            // can, unless the display went, which is said below.
            if (!displayLost()) {
                std::fprintf(stderr, "%s: %s (%s)\n", title_.c_str(), text.c_str(),
                             failure.Message().c_str());
            }
        }
    }
    // A box that the connection took with it was never dismissed.
    reportLostDisplay();
}

void TApplication::reportUnseen(const std::string& text)
{
    std::fprintf(stderr, "%s: %s\n", title_.c_str(), text.c_str());
    exitCode_ = 1;
}

void TApplication::reportLostDisplay()
{
    if (!displayLost() || lossReported_) {
        return;
    }
    lossReported_ = true;
    reportUnseen("The connection to the " + displayName() + " was lost.");
}
