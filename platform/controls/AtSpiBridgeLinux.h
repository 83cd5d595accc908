#pragma once

#include "platform/controls/AccessibleObserver.h"
#include "platform/controls/AtSpiObjectsLinux.h"

#include <memory>
#include <string>
#include <vector>

// The bus library's handles, declared as the library's header does, which
// only the bridge's own files include.
struct DBusConnection;
struct DBusMessage;
struct DBusMessageIter;

// The program on the desktop's accessibility bus, which screen readers and
// testing tools use: AT-SPI over D-Bus, spoken directly through libdbus.
//
// How it finds the bus: an address in AT_SPI_BUS_ADDRESS is taken as it
// is. Otherwise the session bus (DBUS_SESSION_BUS_ADDRESS, or the user's
// bus in XDG_RUNTIME_DIR) is asked whether accessibility is on
// (org.a11y.Status: IsEnabled or ScreenReaderEnabled) and, once it is, for
// the accessibility bus's address; turned on later, it is heard and the
// program registers then. Without a session bus nothing at all is done.
// Every question is asked without waiting for its answer, so the window
// opens as fast as without a bus, and nothing is ever printed: a bus that
// is not there or goes away leaves the program as it would be without one.
//
// Its connections are served from the message loop: the window layer
// watches their descriptors (WatchDescriptor), and a pipe of its own wakes
// the loop when messages wait in the library rather than in the socket.
class AtSpiBridgeLinux final : public AccessibleObserver {
public:
    // Null where no bus is to be had or the display cannot watch one.
    static std::unique_ptr<AtSpiBridgeLinux> open(const std::string& applicationName);

    AtSpiBridgeLinux(const AtSpiBridgeLinux&) = delete;
    AtSpiBridgeLinux& operator=(const AtSpiBridgeLinux&) = delete;
    ~AtSpiBridgeLinux() override;

    void AccessibleChanged(TControl& Control, accessible::Change Change) override;

    // Connected to the accessibility bus, the objects served there.
    bool onAccessibilityBus() const { return bus_ != nullptr; }

private:
    explicit AtSpiBridgeLinux(const std::string& applicationName);

    bool startWaking();
    bool watch(DBusConnection* connection);
    void wake();
    void serve();
    void drop(DBusConnection*& connection);

    bool connectSession(const std::string& address);
    void askStatus();
    void statusHeard(DBusMessageIter& properties);
    void askAddress();
    void addressHeard(DBusMessage* reply);
    bool connectAccessibility(const std::string& address);
    void embed();
    void embedded(DBusMessage* reply);

    using ReplyHandler = void (AtSpiBridgeLinux::*)(DBusMessage* reply);
    void call(DBusConnection* connection, DBusMessage* message, ReplyHandler handler);
    void statusReply(DBusMessage* reply);

    // What the library calls back, in its own types.
    struct Callbacks;

    // A signal of the event interfaces from an object: its detail, two
    // numbers and a value, with no properties.
    template <typename Value>
    void emit(const AtSpiObjectsLinux::Target& target, const char* interface, const char* member,
              const std::string& detail, int detail1, int detail2, const char* valueSignature,
              Value value);
    void emitStates(const AtSpiObjectsLinux::Target& target);
    void windowShown(TForm& form);
    void windowHidden(TForm& form);

    struct Pending;

    AtSpiObjectsLinux objects_;
    DBusConnection* session_ = nullptr;
    DBusConnection* bus_ = nullptr;
    bool askedForAddress_ = false;
    int wakeRead_ = -1;
    int wakeWrite_ = -1;
    std::vector<std::unique_ptr<Pending>> pending_;
};
