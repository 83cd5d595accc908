// The error box on Windows is the system's message box: a form that cannot
// be read shows it alone, and the program ends with 0 once it is dismissed;
// a failure while the window is up shows it owned by the window, which
// takes no input until it has gone.

#include "app/Platform.h"
#include "app/ProgramMain.h"
#include "app/Unit1.h"
#include "platform/controls/ApplicationTitle.h"
#include "platform/controls/TApplication.h"
#include "platform/user/WinDisplay.h"
#include "platform/user/WindowSystem.h"
#include "tests/support/TestResources.h"
#include "tests/support/WinMessageBox.h"
#include "tests/support/WinWindowFacts.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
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
        static_cast<WinDisplay*>(displayBackend())->nativeWindow(Form1->Handle());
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
