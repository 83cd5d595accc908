// The title tells when pictures A and B differ in size, and only then.

#include "app/PictureSizesCaption.h"

#include <gtest/gtest.h>

namespace {

struct Case {
    PictureSize a;
    PictureSize b;
    const char* title; // in code page 1250
};

const Case cases[] = {
    {{157, 200}, {157, 200}, "Odejmowanie bitmap."},
    {{640, 480}, {640, 480}, "Odejmowanie bitmap."},
    {{640, 480}, {800, 600}, "Odejmowanie bitmap. (A 640 \xD7 480, B 800 \xD7 600)"},
    {{157, 200}, {200, 157}, "Odejmowanie bitmap. (A 157 \xD7 200, B 200 \xD7 157)"},
    {{157, 200}, {157, 201}, "Odejmowanie bitmap. (A 157 \xD7 200, B 157 \xD7 201)"},
    {{0, 0}, {1, 1}, "Odejmowanie bitmap. (A 0 \xD7 0, B 1 \xD7 1)"},
};

TEST(PictureSizesCaption, TheSizesFollowTheCaptionOnlyWhereTheyDiffer)
{
    for (const Case& c : cases) {
        EXPECT_EQ(captionWithPictureSizes("Odejmowanie bitmap.", c.a, c.b), c.title);
    }
}

} // namespace
