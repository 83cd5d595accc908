#pragma once

#include "platform/user/DisplayBackend.h"

#include <deque>
#include <map>
#include <vector>

// A display without a screen, for in-process tests. It keeps a copy of the
// pixels presented for each window, as a screen would show them, and hands
// out the input a test scripts. Showing a window gives it the focus, as a
// window manager would.
class HeadlessDisplay final : public DisplayBackend {
public:
    struct WindowState {
        TopLevelWindowParams params;
        bool shown = false;
        // The presented client pixels as 0x00BBGGRR, rows top-down.
        std::vector<std::uint32_t> pixels;
        int presentCount = 0;
        // The area of the last present.
        RECT lastPresented;
        // How many pixels the presents have sent in all.
        long presentedPixels = 0;
        // How often the window layer resized the client.
        int resizeCount = 0;
    };

    bool createWindow(HWND window, HWND owner, const TopLevelWindowParams& params) override;
    void destroyWindow(HWND window) override;
    void showWindow(HWND window) override;
    void hideWindow(HWND window) override;
    void focusWindow(HWND window) override;
    // A new client keeps what was presented where it still fits.
    void resizeWindow(HWND window, int clientWidth, int clientHeight) override;
    void present(HWND window, const DisplayPixels& pixels, const RECT& area) override;
    bool takeEvents(std::vector<DisplayEvent>& events, bool wait) override;
    void setBusyCursor(HWND window, bool busy) override;
    void setTitle(HWND window, const std::string& titleUtf8) override;
    void answerDragOver(HWND window, bool accepted, const RECT& area) override;
    // Where a window manager would put the client: at the place asked for.
    bool clientOrigin(HWND window, POINT& origin) const override;
    int dotsPerInch() const override { return dotsPerInch_; }
    void setClientSizeAtDensity(ClientSizeAtDensity answer) override
    {
        clientSizeAtDensity_ = std::move(answer);
    }
    bool lost() const override { return lost_; }
    std::string name() const override { return "headless display"; }

    // Scripted input, delivered in order, one event each time the window
    // layer asks. A null window means the window shown last (the one a
    // window manager would have focused), resolved when the event is
    // delivered.
    void click(HWND window, int x, int y);
    // The left button pressed at one point, the mouse moved to another and
    // released there; or the three steps one by one, so that a test can look
    // at the window between them.
    void drag(HWND window, POINT from, POINT to);
    void mouseDown(HWND window, POINT at) { mouse(DisplayEvent::Kind::MouseDown, window, at); }
    void mouseMove(HWND window, POINT to) { mouse(DisplayEvent::Kind::MouseMove, window, to); }
    void mouseUp(HWND window, POINT at) { mouse(DisplayEvent::Kind::MouseUp, window, at); }
    void key(HWND window, unsigned virtualKey, bool alt = false);
    void closeRequest(HWND window);
    // Another window taking the keyboard focus from this one, and giving it
    // back, as a window manager reports it.
    void focusOut(HWND window);
    void focusIn(HWND window);
    // The native window destroyed by someone else, after the input scripted
    // before: forgotten when the window layer hears of it.
    void destroyFromOutside(HWND window);
    // The window moved to a screen of another density, as the system reports
    // it; the system has not resized it, this display never does.
    void densityChange(HWND window, int dotsPerInch);
    // Another colour scheme chosen by the user.
    void schemeChange();
    // The connection breaking: what was still to come never arrives, and
    // nothing can be made any more.
    void loseConnection();
    // A key for the next window to be shown (a dialog that some input will
    // open), delivered as soon as it is shown, before anything else.
    void answerNextWindow(unsigned virtualKey) { answers_.push_back(virtualKey); }
    // A drag carrying files moving over a window, as a drag source reports
    // it, and files dropped there; refused are what the display could not
    // take as files (another computer's, say), one message each.
    void dragOver(HWND window, POINT at);
    void drop(HWND window, POINT at, std::vector<std::filesystem::path> files,
              std::vector<std::string> refused = {});
    void push(const DisplayEvent& event) { events_.push_back(event); }

    const WindowState* state(HWND window) const;
    // The presented colour at a client point as 0x00BBGGRR, like GetPixel.
    COLORREF pixel(HWND window, int x, int y) const;
    // Every window created so far, in order, whether still there or not.
    const std::vector<HWND>& created() const { return created_; }
    // The window a created one was owned by (null for none), whether still
    // there or not.
    HWND ownerOf(HWND window) const;
    std::vector<HWND> shownWindows() const;

    void setDotsPerInch(int value) { dotsPerInch_ = value; }
    // Asks the window layer what client the window will take at another
    // density, as a system that asks before it moves the window would; false
    // without an answer.
    bool askClientSizeAtDensity(HWND window, int dotsPerInch, int& width, int& height) const
    {
        return clientSizeAtDensity_ &&
               clientSizeAtDensity_(toDisplayId(window), dotsPerInch, width, height);
    }

    // How often the window layer asked for a window to have the focus.
    int focusRequests() const { return focusRequests_; }

    // The window layer's answers to dragOver, in order.
    struct DragAnswer {
        HWND window;
        bool accepted = false;
        RECT area;
    };
    const std::vector<DragAnswer>& dragAnswers() const { return dragAnswers_; }

    // Each change of the cursor, in order: true for the busy one.
    struct CursorChange {
        HWND window;
        bool busy = false;
        // How many presents the window had had by then.
        int presentCount = 0;
    };
    const std::vector<CursorChange>& cursorChanges() const { return cursorChanges_; }

    // Presents whose area broke their contract (reaching past the window's
    // pixels, or empty): a screen would show what lies past the buffer,
    // this display refuses them and counts them for the tests to see.
    int refusedPresents() const { return refusedPresents_; }

private:
    void mouse(DisplayEvent::Kind kind, HWND window, POINT at);

    std::map<std::uint32_t, WindowState> windows_;
    std::vector<HWND> created_;
    std::map<std::uint32_t, HWND> owners_;
    std::vector<HWND> shownOrder_;
    std::deque<unsigned> answers_;
    std::deque<DisplayEvent> events_;
    std::vector<DragAnswer> dragAnswers_;
    std::vector<CursorChange> cursorChanges_;
    int dotsPerInch_ = 96;
    ClientSizeAtDensity clientSizeAtDensity_;
    int refusedPresents_ = 0;
    int focusRequests_ = 0;
    bool lost_ = false;
};
