#pragma once

#include <string>
#include <string_view>
#include <vector>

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

// The run level the system read from the manifest: its level by the name
// the manifest gives it ("asInvoker", "highestAvailable",
// "requireAdministrator"; "unspecified" without one; empty when the system
// cannot say), and whether it asks for access to other programs' windows.
struct RunLevel {
    std::string level;
    bool uiAccess = false;
};
RunLevel manifestRunLevel();

// The systems the manifest names as supported, as the system read them:
// each identifier in braces and in lower case, in the manifest's order.
std::vector<std::string> manifestSupportedSystems();

// The assemblies of the process's activation context, the program's own
// first and then those its manifest depends on, each as the system writes
// its identity: the name, then its attributes (name,version="6.0.0.0",...).
std::vector<std::string> activationContextAssemblies();

} // namespace testing_support
