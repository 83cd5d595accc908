#pragma once

#include "platform/controls/AccessibleNode.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// The bus library's handles, declared as the library's header does, which
// stays with the files that speak to the library.
struct DBusConnection;
struct DBusMessage;

class DBusWriterLinux;
class TControl;
class TForm;

// The program's objects on the accessibility bus, as AT-SPI names them:
// the application at /org/a11y/atspi/accessible/root, its shown windows
// under it, and each window's objects as AccessibleWindow lists them, at
// /org/a11y/atspi/accessible/<window>_<index>. It answers what a client
// asks of them (Accessible, Component, Action, Image, the properties and
// the empty cache) from the controls' descriptions as they are at that
// moment, and says what to send when a description changes. It keeps the
// shown forms only, each until it is hidden.
class AtSpiObjectsLinux {
public:
    // An object as the bus knows it.
    struct Target {
        TForm* form = nullptr; // null for the application
        std::size_t index = 0;
    };

    // The application's name, as its root object is called.
    explicit AtSpiObjectsLinux(std::string applicationName);

    void setBusName(std::string name) { busName_ = std::move(name); }
    const std::string& busName() const { return busName_; }
    // The registry's root object, which the application's root names as
    // its parent.
    void setDesktop(std::string bus, std::string path);

    void formShown(TForm& form);
    void formHidden(TForm& form);
    bool shown(const TForm& form) const;
    // The object of a control of a shown form.
    std::optional<Target> targetOf(TControl& control) const;
    std::string pathOf(const Target& target) const;
    std::vector<Target> shownWindows() const;
    std::size_t indexOfWindow(const TForm& form) const;

    accessible::Node describe(const Target& target) const;
    // The states as AT-SPI numbers them: bits 0 to 31 in the first word,
    // 32 and on in the second.
    static std::uint64_t atSpiStates(const accessible::Node& node);
    // The states that changed since they were last looked at here, each as
    // its AT-SPI name and whether it is now set; the object's states are
    // remembered for next time.
    std::vector<std::pair<const char*, bool>> stateChanges(const Target& target);
    // Whether the object's description differs from the one last looked at
    // here; remembered for next time.
    bool descriptionChanged(const Target& target);
    // The object's rectangle on the screen (coordinate type 0), in the
    // client area of its window (1) or in its parent (2).
    accessible::Bounds extents(const Target& target, std::uint32_t coordType) const;

    // Answers a method call on one of the objects: true where it did;
    // anything else (false) is left for another handler.
    bool handle(DBusConnection* connection, DBusMessage* message);

private:
    struct ShownForm {
        TForm* form;
        unsigned serial;
        std::vector<std::uint64_t> states;
        std::vector<std::string> descriptions;
    };

    std::optional<Target> parsePath(const char* path) const;
    const ShownForm* find(const TForm& form) const;
    std::vector<Target> childrenOf(const Target& target) const;
    std::optional<Target> parentOf(const Target& target) const;
    std::string parentReferencePath(const Target& target) const;
    std::vector<const char*> interfacesOf(const Target& target) const;
    // The point given in some coordinate type, in the window's client area.
    struct ClientPoint {
        int x;
        int y;
    };
    std::optional<ClientPoint> toClient(const Target& target, int x, int y,
                                        std::uint32_t coordType) const;

    DBusMessage* accessibleCall(const Target& target, DBusMessage* message);
    DBusMessage* componentCall(const Target& target, DBusMessage* message);
    DBusMessage* actionCall(const Target& target, DBusMessage* message);
    DBusMessage* imageCall(const Target& target, DBusMessage* message);
    DBusMessage* applicationCall(DBusMessage* message);
    DBusMessage* propertiesCall(const Target& target, DBusMessage* message);
    // Writes the value of a property into a variant; false for no such
    // property.
    bool writeProperty(const Target& target, const std::string& interface, const std::string& name,
                       DBusWriterLinux& value);
    std::vector<const char*> propertyNames(const Target& target,
                                           const std::string& interface) const;

    std::string applicationName_;
    std::string busName_;
    std::string desktopBus_ = "org.a11y.atspi.Registry";
    std::string desktopPath_ = "/org/a11y/atspi/accessible/root";
    std::int32_t applicationId_ = 0;
    std::vector<ShownForm> forms_;
    unsigned nextSerial_ = 1;
};
