#pragma once

#include <string>

// A title as the old-style name properties (WM_NAME, WM_ICON_NAME) carry
// it, encoded here rather than through Xlib's text conversions, which load
// the locale's whole character set database for it:
//  - STRING (Latin-1) where every character fits Latin-1, which every
//    window manager reads;
//  - otherwise COMPOUND_TEXT, where it fits Latin-1 and ISO 8859-2 (the
//    Polish letters) together: the right half switched to ISO 8859-2 by
//    ESC - B and back to Latin-1 by ESC - A, Latin-1 kept wherever a
//    character is in both, as Xlib's own conversion does;
//  - otherwise UTF8_STRING, the title as it is: the type of a text property
//    names its encoding, and Xlib reads this one as any other.
// A control character other than tab and newline, which neither STRING nor
// compound text may hold, and a byte that is no UTF-8, become "?".
struct TitlePropertyLinux {
    enum class Encoding { String, CompoundText, Utf8String };

    Encoding encoding = Encoding::String;
    std::string bytes;

    static TitlePropertyLinux encode(const std::string& titleUtf8);
};
