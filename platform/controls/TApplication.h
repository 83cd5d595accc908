#pragma once

#include "platform/classes/Exception.h"
#include "platform/classes/TComponent.h"
#include "platform/graphics/IconImage.h"

#include <new>
#include <string>

class TForm;

// The process's application object. It exists before the entry function
// runs and goes after it returns, destroying the forms it owns first. It
// opens the display, creates the main form, runs the message loop and shows
// exceptions in the error box.
class TApplication final : public TComponent {
public:
    TApplication();
    ~TApplication() override;

    // Opens the display, unless one is set already (a test's).
    void Initialize();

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

    // Shows the main form and dispatches messages until the quit message.
    void Run();
    // Dispatches what is waiting, without waiting for more.
    void ProcessMessages();
    // Ends the message loop.
    void Terminate();
    bool Terminated() const { return terminated_; }

    // The error box: the message (with a full stop added where it ends in a
    // character after "." in byte order), the title as caption, an error
    // sign and OK. Without a display it goes to the standard error stream.
    void ShowException(const Exception& E);
    // The error box's text for a message.
    static std::string ExceptionText(const std::string& message);

    TForm* MainForm() const { return mainForm_; }
    const std::string& Title() const { return title_; }
    void SetTitle(std::string Value) { title_ = std::move(Value); }
    // From the icon resource "MAINICON"; empty when there is none.
    const IconPixels& Icon();

    std::string_view ClassName() const override { return "TApplication"; }

private:
    TForm* mainForm_ = nullptr;
    std::string title_;
    IconPixels icon_;
    bool iconLoaded_ = false;
    bool terminated_ = false;
};

// The application object.
extern TApplication* Application;
