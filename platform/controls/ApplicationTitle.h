#pragma once

#include <string>
#include <string_view>

// The application's title as the system names the program: its file name
// without folder and extension, in the bytes the program's texts are kept
// in; "Application" when the system cannot tell. Only standard types here,
// so that each system's file can include its own headers beside this one.
std::string applicationTitleFromExecutable();

// The title within a path: what follows the last of the separators, less
// its last extension (a name that is all extension keeps it).
std::string titleFromPath(std::string path, std::string_view separators);
