#pragma once

#include <string>
#include <string_view>
#include <vector>

// The list of files a drag source offers as text/uri-list (RFC 2483): one
// URI a line, lines ending in CR LF (a bare LF is taken too), lines
// beginning with "#" comments. Only files of this computer are taken:
// "file:///home/ala/a.png", "file://localhost/...", "file://" followed by
// this computer's own name, or "file:/..."; the path is percent-decoded
// into the bytes of a file's name. Anything else (another computer's file,
// another scheme, a malformed escape, a path that is not absolute or holds
// a zero byte) is refused, with the URI and why, for a message.

struct UriListFiles {
    // Each file's name as bytes, in the order the list gives them.
    std::vector<std::string> files;
    // One line of UTF-8 for each refused URI, naming it and saying why.
    std::vector<std::string> refused;
};

// hostName: this computer's name, which a file URI may name instead of
// "localhost".
UriListFiles parseUriList(std::string_view text, std::string_view hostName);
