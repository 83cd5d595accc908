#pragma once

#include "platform/classes/Exception.h"
#include "platform/classes/TComponent.h"
#include "platform/controls/AccessibleObserver.h"
#include "platform/graphics/IconImage.h"
#include "platform/user/WindowSystem.h"

#include <functional>
#include <memory>
#include <new>
#include <string>

class TControl;
class TForm;

// The process's application object. It exists before the entry function
// runs and goes after it returns, destroying the forms it owns first. It
// opens the display, creates the main form, runs the message loop and shows
// exceptions in the error box.
//
// Where no error box can be shown, because no display could be opened (and
// the system has no box that needs none) or the connection to it broke, the
// failure goes to the standard error stream as one line and ExitCode()
// turns 1, which the entry function returns: a failure nobody saw is not
// reported as success. A failure shown in a box and dismissed leaves it 0.
class TApplication final : public TComponent {
public:
    // Opens the display the program runs on, or raises EDisplayError that
    // says why it cannot. Chosen where the program is put together.
    using DisplayOpener = ::DisplayOpener;
    // Connects the program to its system's assistive technology once the
    // display is open; null where there is none to be had. Chosen where the
    // program is put together too.
    using AccessibilityOpener = std::function<std::unique_ptr<AccessibleObserver>()>;

    TApplication();
    ~TApplication() override;

    void SetDisplayOpener(DisplayOpener Opener) { displayOpener_ = std::move(Opener); }
    void SetAccessibilityOpener(AccessibilityOpener Opener)
    {
        accessibilityOpener_ = std::move(Opener);
    }
    // Opens the display through the opener, unless one is set already (a
    // test's), then the bridge to assistive technology, if one is chosen.
    // Raises EDisplayError when there is no display to be had.
    void Initialize();

    // The bridge that hears of the controls' changes, or null; the
    // application object owns it and lets it go before its forms.
    void SetAccessibility(std::unique_ptr<AccessibleObserver> Observer)
    {
        accessibility_ = std::move(Observer);
    }
    AccessibleObserver* Accessibility() const { return accessibility_.get(); }
    // Passes a change of a control's description on to the bridge.
    void AccessibleChanged(TControl& Control, accessible::Change Change)
    {
        if (accessibility_) {
            accessibility_->AccessibleChanged(Control, Change);
        }
    }

    // Allocates a form of class T, stores it in Reference, then constructs
    // it owned by the application; the first form made becomes the main
    // form. If construction fails, Reference is null again and the
    // exception goes on.
    template <typename T> void CreateForm(T*& Reference)
    {
        void* memory = ::operator new(sizeof(T));
        Reference = static_cast<T*>(memory);
        T* form = nullptr;
        try {
            form = new (memory) T(this);
        } catch (...) {
            Reference = nullptr;
            ::operator delete(memory);
            throw;
        }
        Reference = form;
        if (mainForm_ == nullptr) {
            mainForm_ = form;
        }
    }

    // Shows the main form and dispatches messages until the quit message,
    // or until the connection to the display breaks (which it reports).
    void Run();
    // Dispatches what is waiting, without waiting for more.
    void ProcessMessages();
    // Ends the message loop.
    void Terminate();
    bool Terminated() const { return terminated_; }

    // The error box: the message (with a full stop added where it ends in a
    // character after "." in byte order), the title as caption, an error
    // sign and OK; the system's message box where the display has one, the
    // platform's own elsewhere. Without a display it is the system's box
    // that needs none, where there is one (on Windows), or else one line on
    // the standard error stream; with a display that is lost, the loss is
    // reported in its place.
    void ShowException(const Exception& E);
    // 0, or 1 once a failure could not be shown for want of a display.
    int ExitCode() const { return exitCode_; }
    // The error box's text for a message.
    static std::string ExceptionText(const std::string& message);

    TForm* MainForm() const { return mainForm_; }
    const std::string& Title() const { return title_; }
    // From the icon resource "MAINICON"; empty when there is none.
    const IconPixels& Icon();

    std::string_view ClassName() const override { return "TApplication"; }

private:
    // One line on the standard error stream, for a failure no box can show.
    void reportUnseen(const std::string& text);
    // Says once that the connection to the display broke, if it did.
    void reportLostDisplay();

    DisplayOpener displayOpener_;
    AccessibilityOpener accessibilityOpener_;
    std::unique_ptr<AccessibleObserver> accessibility_;
    TForm* mainForm_ = nullptr;
    std::string title_;
    IconPixels icon_;
    bool iconLoaded_ = false;
    bool terminated_ = false;
    bool lossReported_ = false;
    int exitCode_ = 0;
};

// The application object.
extern TApplication* Application;
