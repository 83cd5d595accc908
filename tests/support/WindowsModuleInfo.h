#pragma once

#include <string>
#include <string_view>

// What the system tells a Windows test program about itself, for checking
// the resources the build compiled into it. Only standard types here, so
// that tests can use it beside the platform layer's own headers.
namespace testing_support {

// A value of the version information's string table of the program's own
// file (Polish, code page 1250), in that code page; empty when there is
// none.
std::string ownVersionString(std::string_view key);

// A setting of the windowsSettings element of the manifest the system read
// for the process, by its schema and name, as the system reports it; empty
// when the manifest has none (or there is no manifest). ASCII only.
std::string manifestWindowsSetting(std::string_view schema, std::string_view name);

} // namespace testing_support
