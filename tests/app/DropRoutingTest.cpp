// Where dropped files go: panes A and B take them, one for the pane it
// lands on, two for both; nothing else takes a drop.

#include "app/DropRouting.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// The panes where the window's layout puts them.
const DropPanes panes{RECT{10, 110, 167, 310}, RECT{175, 110, 332, 310}};

struct Case {
    const char* where;
    POINT at;
    std::size_t files;
    std::vector<DropPane> route;
};

using enum DropPane;

const Case cases[] = {
    {"one file on pane A", {50, 200}, 1, {A}},
    {"one file on pane B", {200, 200}, 1, {B}},
    {"two files on pane A", {50, 200}, 2, {A, B}},
    {"two files on pane B", {200, 200}, 2, {A, B}},
    {"pane A's top-left pixel", {10, 110}, 1, {A}},
    {"pane A's bottom-right pixel", {166, 309}, 1, {A}},
    {"just right of pane A, between the panes", {167, 200}, 1, {}},
    {"just below pane B", {200, 310}, 1, {}},
    {"on pane C", {400, 200}, 1, {}},
    {"on the explanation", {250, 30}, 1, {}},
    {"on the button", {250, 330}, 2, {}},
    {"on a caption", {20, 95}, 1, {}},
    {"no files", {50, 200}, 0, {}},
    {"three files", {50, 200}, 3, {}},
};

TEST(DropRouting, EachDropGoesWhereItsCaseSays)
{
    for (const Case& c : cases) {
        EXPECT_EQ(routeDrop(panes, c.at, c.files), c.route) << c.where;
    }
}

TEST(DropRouting, ThePaneUnderAPointIsTheOneThatWouldTakeTheDrop)
{
    EXPECT_EQ(paneAt(panes, {50, 200}), A);
    EXPECT_EQ(paneAt(panes, {331, 110}), B);
    EXPECT_EQ(paneAt(panes, {340, 110}), std::nullopt);
    EXPECT_EQ(paneAt(panes, {-1, -1}), std::nullopt);
}

} // namespace
