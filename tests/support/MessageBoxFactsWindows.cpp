/*
 * Finds message boxes among the top-level windows and reads their caption, text, buttons, icon and
 * owner through window calls. The watcher does this on a thread of its own, because the thread
 * that shows a box is held inside that call until the box closes. It polls for a dialog of this
 * process, reads it, and only then posts Enter to it. The facts pass to the test's thread by
 * joining the watcher's thread, without a lock.
 */
#include "tests/support/MessageBoxFactsWindows.h"

#include "platform/gdi/WideTextWindows.h"

#include <windows.h>

#include <chrono>
#include <thread>

namespace testing_support {

namespace {

// The buffer has room for the terminator that GetWindowTextW writes; resizing to the count it
// returns drops that again, and also copes with a text that became shorter in between.
std::wstring textOf(HWND window)
{
    const int length = GetWindowTextLengthW(window);
    std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
    text.resize(static_cast<std::size_t>(GetWindowTextW(window, text.data(), length + 1)));
    return text;
}

std::wstring classOf(HWND window)
{
    // Zeroed first, so a failed call gives an empty name. Longer class names are cut to 63
    // characters, which is ample for the comparisons made here.
    wchar_t name[64] = {};
    GetClassNameW(window, name, 64);
    return name;
}

bool ofThisProcess(HWND window)
{
    // Stays 0 when the window has already gone, which matches no running test process.
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    return process == GetCurrentProcessId();
}

// The visible top-level windows of this process.
std::vector<HWND> shownWindows()
{
    std::vector<HWND> found;
    EnumWindows(
        [](HWND window, LPARAM list) -> BOOL {
            if (ofThisProcess(window) && IsWindowVisible(window)) {
                reinterpret_cast<std::vector<HWND>*>(list)->push_back(window);
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&found));
    return found;
}

// The dialog class, which the system's message boxes are of.
bool isDialog(HWND window)
{
    return classOf(window) == L"#32770";
}

void readControls(HWND box, MessageBoxFacts& facts)
{
    std::vector<HWND> children;
    EnumChildWindows(
        box,
        [](HWND child, LPARAM list) -> BOOL {
            reinterpret_cast<std::vector<HWND>*>(list)->push_back(child);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&children));
    // With no module given, LoadIconW returns the system's shared icon, so comparing handles is
    // enough and the icon must not be destroyed.
    const HICON errorSign = LoadIconW(nullptr, MAKEINTRESOURCEW(32513)); // IDI_ERROR
    for (HWND child : children) {
        if (!IsWindowVisible(child)) {
            continue;
        }
        const std::wstring kind = classOf(child);
        const auto style = static_cast<DWORD>(GetWindowLongW(child, GWL_STYLE));
        if (kind == L"Button") {
            // Buttons are added in the order of the enumeration.
            facts.buttonsUtf8.push_back(wide_text::toBytes(textOf(child)));
        } else if (kind == L"Static" && (style & SS_TYPEMASK) == SS_ICON) {
            const auto icon = reinterpret_cast<HICON>(SendMessageW(child, STM_GETICON, 0, 0));
            facts.errorSign = icon != nullptr && icon == errorSign;
        } else if (kind == L"Static" && GetWindowTextLengthW(child) > 0) {
            facts.textUtf8 = wide_text::toBytes(textOf(child));
        }
    }
}

} // namespace

std::uintptr_t findMessageBox(const std::string& captionUtf8)
{
    struct Search {
        const std::string& caption;
        HWND found = nullptr;
    } search{captionUtf8};
    EnumWindows(
        [](HWND window, LPARAM data) -> BOOL {
            auto* search = reinterpret_cast<Search*>(data);
            if (IsWindowVisible(window) && isDialog(window) &&
                wide_text::toBytes(textOf(window)) == search->caption) {
                search->found = window;
                // Returning FALSE stops the enumeration at the first match.
                return FALSE;
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&search));
    return reinterpret_cast<std::uintptr_t>(search.found);
}

MessageBoxFacts readMessageBox(std::uintptr_t number)
{
    HWND box = reinterpret_cast<HWND>(number);
    MessageBoxFacts facts;
    // The box may have closed since it was found; the default facts then say that it is not shown.
    if (!IsWindow(box)) {
        return facts;
    }
    facts.shown = IsWindowVisible(box) != FALSE;
    facts.captionUtf8 = wide_text::toBytes(textOf(box));
    readControls(box, facts);
    HWND owner = GetWindow(box, GW_OWNER);
    facts.owner = reinterpret_cast<std::uintptr_t>(owner);
    facts.ownerEnabled = owner != nullptr && IsWindowEnabled(owner);
    return facts;
}

// The thread writes the facts and others read them only after joining it.
struct MessageBoxWatcher::Watch {
    MessageBoxFacts facts;
    std::thread thread;
};

MessageBoxWatcher::MessageBoxWatcher() : watch_(std::make_unique<Watch>())
{
    // The thread holds a plain pointer to the Watch, which stays valid because the destructor
    // joins before watch_ is released.
    watch_->thread = std::thread([watch = watch_.get()] {
        MessageBoxFacts& facts = watch->facts;
        // One deadline bounds both the search for the box and the pressing of Enter.
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        HWND box = nullptr;
        while (box == nullptr && std::chrono::steady_clock::now() < end) {
            for (HWND window : shownWindows()) {
                if (isDialog(window)) {
                    box = window;
                }
            }
            if (box == nullptr) {
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            }
        }
        if (box == nullptr) {
            // Whatever showed instead may be waiting for the user too: the
            // test is to fail, not to hang.
            for (HWND window : shownWindows()) {
                facts.otherWindowsUtf8.push_back(wide_text::toBytes(textOf(window)));
                // Posted rather than sent, so the watcher does not wait for the window's own
                // thread to handle it.
                PostMessageW(window, WM_CLOSE, 0, 0);
            }
            return;
        }
        // Must come before Enter is pressed: the controls go with the box, and the owner's state
        // is wanted while it shows.
        facts = readMessageBox(reinterpret_cast<std::uintptr_t>(box));
        for (HWND window : shownWindows()) {
            if (window != box) {
                facts.otherWindowsUtf8.push_back(wide_text::toBytes(textOf(window)));
            }
        }
        // Enter, as the user would press it, until the box has gone.
        while (IsWindow(box) && std::chrono::steady_clock::now() < end) {
            PostMessageW(box, WM_KEYDOWN, VK_RETURN, 1);
            // Bits 30 and 31 mark a key that was down and is now released, as in a real key-up
            // message: the value is C0000001.
            PostMessageW(box, WM_KEYUP, VK_RETURN, 1 | 3u << 30);
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
    });
}

MessageBoxWatcher::~MessageBoxWatcher()
{
    if (watch_->thread.joinable()) {
        watch_->thread.join();
    }
}

MessageBoxFacts MessageBoxWatcher::facts()
{
    // A second call finds the thread already joined and returns the same facts again.
    if (watch_->thread.joinable()) {
        watch_->thread.join();
    }
    return watch_->facts;
}

} // namespace testing_support
