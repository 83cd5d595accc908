// The error box on Windows is the system's message box: a form that cannot
// be read, a window class or a window that the system refuses, each shows
// it alone, and the program ends with 0 once it is dismissed; a failure
// while the window is up shows it owned by the window, which takes no input
// until it has gone. And a quit posted from outside ends the program as its
// close button would, with 0.

#include "app/Platform.h"
#include "app/ProgramMain.h"
#include "app/Unit1.h"
#include "platform/controls/ApplicationTitle.h"
#include "platform/controls/TApplication.h"
#include "platform/user/DisplayPrivateWindows.h"
#include "platform/user/DisplayWindows.h"
#include "platform/user/WindowSystem.h"
#include "tests/support/MessageBoxFactsWindows.h"
#include "tests/support/TestResources.h"
#include "tests/support/WindowFactsWindows.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

using testing_support::MessageBoxFacts;
using testing_support::MessageBoxWatcher;

TEST(WindowsErrorBox, ADamagedFormShowsTheSystemsBoxAloneAndTheProgramEndsWith0)
{
    // The form breaks off two bytes into the root object's name.
    testing_support::setTestForm(
        {'T', 'P', 'F', '0', 6, 'T', 'F', 'o', 'r', 'm', '1', 5, 'F', 'o'});
    MessageBoxWatcher watcher;
    const int exitCode = programMain();
    const MessageBoxFacts box = watcher.facts();

    ASSERT_TRUE(box.shown);
    EXPECT_EQ(box.captionUtf8, applicationTitleFromExecutable());
    EXPECT_EQ(box.textUtf8,
              "Error reading form stream: Stream read error: 5 bytes wanted, 2 left.");
    EXPECT_TRUE(box.errorSign);
    EXPECT_EQ(box.buttonsUtf8, std::vector<std::string>{"OK"});
    EXPECT_EQ(box.owner, 0u);
    EXPECT_TRUE(box.otherWindowsUtf8.empty()) << box.otherWindowsUtf8.front();
    EXPECT_EQ(Form1, nullptr);
    EXPECT_EQ(exitCode, 0);
}

TEST(WindowsErrorBox, AFailureWhileTheWindowIsUpIsShownOwnedByIt)
{
    testing_support::removeTestForm();
    choosePlatform();
    Application->Initialize();
    Application->CreateForm(Form1);
    Form1->Show();
    Application->ProcessMessages();
    const std::uintptr_t window =
        static_cast<DisplayWindows*>(displayBackend())->nativeWindow(Form1->Handle());
    ASSERT_NE(window, 0u);

    MessageBoxWatcher watcher;
    // In the program's code page: "Nie można narysować".
    Application->ShowException(EInvalidOperation("Nie mo\xBFna narysowa\xE6"));
    const MessageBoxFacts box = watcher.facts();

    ASSERT_TRUE(box.shown);
    EXPECT_EQ(box.textUtf8, "Nie można narysować.");
    EXPECT_EQ(box.captionUtf8, applicationTitleFromExecutable());
    EXPECT_TRUE(box.errorSign);
    EXPECT_EQ(box.buttonsUtf8, std::vector<std::string>{"OK"});
    EXPECT_EQ(box.owner, window);
    EXPECT_FALSE(box.ownerEnabled);
    const testing_support::WindowFacts after = testing_support::windowFacts(window);
    EXPECT_TRUE(after.visible);
    EXPECT_TRUE(after.enabled);
    EXPECT_EQ(Application->ExitCode(), 0);
}

// Each of these starts the program as its entry does, so each needs a
// process whose program has not started yet: CTest gives each test one.
#define ODEJ_NEEDS_A_FRESH_PROCESS()                                                               \
    if (hasDisplay()) {                                                                            \
        GTEST_SKIP() << "the program has started in this process already";                         \
    }

TEST(WindowsErrorBox, AWindowClassTheDesktopRefusesIsShownInTheSystemsBoxAndEndsWith0)
{
    ODEJ_NEEDS_A_FRESH_PROCESS();
    testing_support::removeTestForm();
    // Another part of the process has the program's class name already.
    const testing_support::ClassTakenByAnother taken(display_windows::windowClassName);
    ASSERT_TRUE(taken.taken());
    MessageBoxWatcher watcher;
    const int exitCode = programMain();
    const MessageBoxFacts box = watcher.facts();

    ASSERT_TRUE(box.shown);
    EXPECT_EQ(box.captionUtf8, applicationTitleFromExecutable());
    // The system's own words for its reason, the call and the code.
    const std::string start = "The Windows desktop refused the program's window class: ";
    EXPECT_EQ(box.textUtf8.substr(0, start.size()), start) << box.textUtf8;
    EXPECT_NE(box.textUtf8.find("(RegisterClassExW, error 1410)"), std::string::npos)
        << box.textUtf8;
    EXPECT_GT(box.textUtf8.size(),
              start.size() + std::string("(RegisterClassExW, error 1410)").size())
        << "no words of the system's: " << box.textUtf8;
    EXPECT_TRUE(box.errorSign);
    EXPECT_EQ(box.buttonsUtf8, std::vector<std::string>{"OK"});
    EXPECT_EQ(box.owner, 0u);
    EXPECT_TRUE(box.otherWindowsUtf8.empty()) << box.otherWindowsUtf8.front();
    EXPECT_EQ(exitCode, 0);
}

TEST(WindowsErrorBox, AWindowTheSystemRefusesShowsOneBoxAndNoWindowAndEndsWith0)
{
    ODEJ_NEEDS_A_FRESH_PROCESS();
    testing_support::removeTestForm();
    const testing_support::WindowsOfClassRefused refused(display_windows::windowClassName);
    ASSERT_TRUE(refused.active());
    MessageBoxWatcher watcher;
    const int exitCode = programMain();
    const MessageBoxFacts box = watcher.facts();

    ASSERT_TRUE(box.shown);
    EXPECT_EQ(box.captionUtf8, applicationTitleFromExecutable());
    EXPECT_EQ(box.textUtf8, "Out of system resources: no window for Form1.");
    EXPECT_TRUE(box.errorSign);
    EXPECT_EQ(box.owner, 0u);
    EXPECT_TRUE(box.otherWindowsUtf8.empty()) << box.otherWindowsUtf8.front();
    EXPECT_EQ(exitCode, 0);
}

TEST(WindowsProgramEnd, AQuitPostedFromOutsideEndsTheProgramWith0)
{
    ODEJ_NEEDS_A_FRESH_PROCESS();
    testing_support::removeTestForm();
    const unsigned long programThread = testing_support::currentThreadId();
    std::atomic<bool> quitPosted = false;
    std::atomic<bool> closedInstead = false;
    std::atomic<bool> ended = false;
    // Another program, once the window is up: a quit to the program's
    // thread. Should the program go on regardless, its window is closed
    // after a while, so that the test fails rather than hangs.
    std::thread outside([&] {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        std::uintptr_t window = 0;
        while (window == 0 && std::chrono::steady_clock::now() < deadline) {
            window = testing_support::findShownWindowOfClass(display_windows::windowClassName);
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        if (window == 0) {
            return;
        }
        testing_support::postToThread(programThread, WM_QUIT);
        quitPosted = true;
        const auto grace = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (!ended && std::chrono::steady_clock::now() < grace) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        if (!ended) {
            closedInstead = true;
            testing_support::postToWindow(window, WM_CLOSE, 0, 0);
        }
    });
    const int exitCode = programMain();
    ended = true;
    outside.join();

    ASSERT_TRUE(quitPosted) << "the window never showed";
    EXPECT_FALSE(closedInstead) << "the program went on after the quit";
    EXPECT_EQ(exitCode, 0);
    EXPECT_FALSE(IsWindowVisible(Form1->Handle()));
}
