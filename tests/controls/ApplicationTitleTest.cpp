// The application's title, named after the program's file.

#include "platform/controls/ApplicationTitle.h"

#include <gtest/gtest.h>

// Checks how a program's path becomes the application's title: first by giving titleFromPath paths
// in different styles, then by asking for the title of the running test program. Only the
// characters passed as separators split a path, and only the last extension goes, so
// archive.tar.gz becomes archive.tar, while the leading dot of .hidden starts no extension.
TEST(ApplicationTitle, IsTheFileNameWithoutFolderAndExtension)
{
    struct Case {
        std::string path;
        std::string_view separators;
        std::string title;
    };
    const Case cases[] = {
        {"/usr/bin/odejmowanie", "/", "odejmowanie"},
        {"C:\\Program Files\\odejmowanie\\odejmowanie.exe", "\\/", "odejmowanie"},
        {"Z:/work/build/odejmowanie.exe", "\\/", "odejmowanie"},
        {"/opt/my.tools/odejmowanie", "/", "odejmowanie"},
        {"/tmp/archive.tar.gz", "/", "archive.tar"},
        {"/home/user/.hidden", "/", ".hidden"},
        {"odejmowanie.exe", "\\/", "odejmowanie"},
        {"a\\b/c", "/", "c"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(titleFromPath(c.path, c.separators), c.title);
    }
}

TEST(ApplicationTitle, NamesTheRunningProgram)
{
    // The expected title is the file name of the test program itself, so renaming that program
    // means changing this line.
    EXPECT_EQ(applicationTitleFromExecutable(), "test_application_title");
}
