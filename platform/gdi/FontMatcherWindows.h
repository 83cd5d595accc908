#pragma once

#include <functional>
#include <map>
#include <string>

// Chooses the face that the Windows text back end asks GDI for. A family
// that is installed is asked for as it is. In place of a missing family with
// a known metric-compatible substitute, the substitute's face of the right
// weight and slant is asked for by its full name, at normal weight and
// upright: the face is bold or oblique by design, and GDI would embolden or
// slant it again. Anything else is left to the system's own substitution.
// Only standard types here, so that the choice is the same wherever it is
// built and tested.
class FontMatcherWindows {
public:
    struct Choice {
        std::string faceName;
        // On the 1 to 1000 scale; 400 is normal, 700 bold.
        int weight = 400;
        bool italic = false;

        bool operator==(const Choice&) const = default;
    };

    // Tells whether the system has a face of that family or full name.
    using IsInstalled = std::function<bool(const std::string& name)>;

    explicit FontMatcherWindows(IsInstalled isInstalled);

    // Each name's answer is asked once and remembered: fonts are made while
    // the window opens.
    Choice choose(const std::string& family, int weight, bool italic);

private:
    bool installed(const std::string& name);

    IsInstalled isInstalled_;
    std::map<std::string, bool> installed_;
};
