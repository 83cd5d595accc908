#include "platform/controls/AtSpiBridgeLinux.h"

#include "platform/controls/AccessibleWindow.h"
#include "platform/controls/DBusWriterLinux.h"
#include "platform/controls/TForm.h"
#include "platform/user/WindowSystem.h"

#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr const char* busLauncher = "org.a11y.Bus";
constexpr const char* busLauncherPath = "/org/a11y/bus";
constexpr const char* statusInterface = "org.a11y.Status";
constexpr const char* registry = "org.a11y.atspi.Registry";
constexpr const char* registryRoot = "/org/a11y/atspi/accessible/root";
constexpr const char* objectsPath = "/org/a11y/atspi/accessible";
constexpr const char* cachePath = "/org/a11y/atspi/cache";

constexpr const char* objectEvents = "org.a11y.atspi.Event.Object";
constexpr const char* windowEvents = "org.a11y.atspi.Event.Window";
constexpr const char* focusEvents = "org.a11y.atspi.Event.Focus";

// The session bus as libdbus would find it, short of starting one: the
// address in the environment, or the user's bus socket.
std::string sessionBusAddress()
{
    if (const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
        address != nullptr && *address != '\0') {
        return address;
    }
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime == nullptr || *runtime == '\0') {
        return {};
    }
    const std::string socket = std::string(runtime) + "/bus";
    struct stat info {};
    if (stat(socket.c_str(), &info) != 0 || !S_ISSOCK(info.st_mode)) {
        return {};
    }
    char* escaped = dbus_address_escape_value(socket.c_str());
    if (escaped == nullptr) {
        return {};
    }
    std::string address = std::string("unix:path=") + escaped;
    dbus_free(escaped);
    return address;
}

// A private connection of the program's own, registered on its bus; null
// where it cannot be had. Losing it never ends the process.
DBusConnection* connectTo(const std::string& address)
{
    DBusError error;
    dbus_error_init(&error);
    DBusConnection* connection = dbus_connection_open_private(address.c_str(), &error);
    if (connection == nullptr) {
        dbus_error_free(&error);
        return nullptr;
    }
    dbus_connection_set_exit_on_disconnect(connection, FALSE);
    if (!dbus_bus_register(connection, &error)) {
        dbus_error_free(&error);
        dbus_connection_close(connection);
        dbus_connection_unref(connection);
        return nullptr;
    }
    return connection;
}

// Whether a dictionary of org.a11y.Status's properties turns accessibility
// on.
bool turnsOn(DBusMessageIter& properties)
{
    bool on = false;
    for (; dbus_message_iter_get_arg_type(&properties) == DBUS_TYPE_DICT_ENTRY;
         dbus_message_iter_next(&properties)) {
        DBusMessageIter entry;
        DBusMessageIter value;
        dbus_message_iter_recurse(&properties, &entry);
        if (dbus_message_iter_get_arg_type(&entry) != DBUS_TYPE_STRING) {
            continue;
        }
        const char* name = nullptr;
        dbus_message_iter_get_basic(&entry, &name);
        if (!dbus_message_iter_next(&entry) ||
            dbus_message_iter_get_arg_type(&entry) != DBUS_TYPE_VARIANT) {
            continue;
        }
        dbus_message_iter_recurse(&entry, &value);
        dbus_bool_t set = FALSE;
        if ((std::strcmp(name, "IsEnabled") == 0 ||
             std::strcmp(name, "ScreenReaderEnabled") == 0) &&
            dbus_message_iter_get_arg_type(&value) == DBUS_TYPE_BOOLEAN) {
            dbus_message_iter_get_basic(&value, &set);
            on = on || set;
        }
    }
    return on;
}

} // namespace

struct AtSpiBridgeLinux::Pending {
    AtSpiBridgeLinux* bridge;
    DBusPendingCall* call;
    ReplyHandler handler;
};

std::unique_ptr<AtSpiBridgeLinux> AtSpiBridgeLinux::open(const std::string& applicationName)
{
    const char* direct = std::getenv("AT_SPI_BUS_ADDRESS");
    const bool given = direct != nullptr && *direct != '\0';
    const std::string session = given ? std::string() : sessionBusAddress();
    if (!given && session.empty()) {
        return nullptr;
    }
    std::unique_ptr<AtSpiBridgeLinux> bridge(new AtSpiBridgeLinux(applicationName));
    if (!bridge->startWaking()) {
        return nullptr;
    }
    if (given) {
        if (!bridge->connectAccessibility(direct)) {
            return nullptr;
        }
        bridge->embed();
    } else {
        if (!bridge->connectSession(session)) {
            return nullptr;
        }
        bridge->askStatus();
    }
    // Whatever arrived while connecting is served once the loop runs.
    bridge->wake();
    return bridge;
}

AtSpiBridgeLinux::AtSpiBridgeLinux(const std::string& applicationName) : objects_(applicationName)
{
}

AtSpiBridgeLinux::~AtSpiBridgeLinux()
{
    for (const std::unique_ptr<Pending>& pending : pending_) {
        dbus_pending_call_cancel(pending->call);
        dbus_pending_call_unref(pending->call);
    }
    pending_.clear();
    drop(bus_);
    drop(session_);
    if (wakeRead_ >= 0) {
        UnwatchDescriptor(wakeRead_);
        close(wakeRead_);
        close(wakeWrite_);
    }
}

bool AtSpiBridgeLinux::startWaking()
{
    int ends[2];
    if (pipe2(ends, O_NONBLOCK | O_CLOEXEC) != 0) {
        return false;
    }
    wakeRead_ = ends[0];
    wakeWrite_ = ends[1];
    if (!WatchDescriptor(wakeRead_, [this] { serve(); })) {
        close(wakeRead_);
        close(wakeWrite_);
        wakeRead_ = wakeWrite_ = -1;
        return false;
    }
    return true;
}

void AtSpiBridgeLinux::wake()
{
    const char byte = 1;
    // A full pipe wakes the loop as well as one more byte would.
    [[maybe_unused]] const ssize_t written = write(wakeWrite_, &byte, 1);
}

bool AtSpiBridgeLinux::watch(DBusConnection* connection)
{
    int descriptor = -1;
    if (!dbus_connection_get_unix_fd(connection, &descriptor) ||
        !WatchDescriptor(descriptor, [this] { serve(); })) {
        return false;
    }
    // Messages that a blocking step read into the library's queue wait
    // there with nothing on the socket to tell of them.
    dbus_connection_set_dispatch_status_function(
        connection,
        [](DBusConnection*, DBusDispatchStatus status, void* self) {
            if (status == DBUS_DISPATCH_DATA_REMAINS) {
                static_cast<AtSpiBridgeLinux*>(self)->wake();
            }
        },
        this, nullptr);
    return true;
}

void AtSpiBridgeLinux::serve()
{
    char drained[64];
    while (read(wakeRead_, drained, sizeof drained) > 0) {
    }
    for (DBusConnection** connection : {&session_, &bus_}) {
        if (*connection == nullptr) {
            continue;
        }
        dbus_connection_read_write(*connection, 0);
        while (*connection != nullptr &&
               dbus_connection_dispatch(*connection) == DBUS_DISPATCH_DATA_REMAINS) {
        }
        if (*connection != nullptr && dbus_connection_get_is_connected(*connection)) {
            dbus_connection_flush(*connection);
        } else {
            drop(*connection);
        }
    }
}

void AtSpiBridgeLinux::drop(DBusConnection*& connection)
{
    if (connection == nullptr) {
        return;
    }
    int descriptor = -1;
    if (dbus_connection_get_unix_fd(connection, &descriptor)) {
        UnwatchDescriptor(descriptor);
    }
    dbus_connection_set_dispatch_status_function(connection, nullptr, nullptr, nullptr);
    dbus_connection_close(connection);
    dbus_connection_unref(connection);
    connection = nullptr;
}

void AtSpiBridgeLinux::call(DBusConnection* connection, DBusMessage* message, ReplyHandler handler)
{
    if (message == nullptr) {
        return;
    }
    DBusPendingCall* pendingCall = nullptr;
    if (connection != nullptr &&
        dbus_connection_send_with_reply(connection, message, &pendingCall,
                                        DBUS_TIMEOUT_USE_DEFAULT) &&
        pendingCall != nullptr) {
        auto pending = std::make_unique<Pending>(Pending{this, pendingCall, handler});
        dbus_pending_call_set_notify(
            pendingCall,
            [](DBusPendingCall* done, void* data) {
                auto* p = static_cast<Pending*>(data);
                AtSpiBridgeLinux* bridge = p->bridge;
                const ReplyHandler heard = p->handler;
                DBusMessage* reply = dbus_pending_call_steal_reply(done);
                std::erase_if(bridge->pending_, [&](const std::unique_ptr<Pending>& q) {
                    if (q.get() != p) {
                        return false;
                    }
                    dbus_pending_call_unref(q->call);
                    return true;
                });
                if (reply != nullptr) {
                    (bridge->*heard)(reply);
                    dbus_message_unref(reply);
                }
            },
            pending.get(), nullptr);
        pending_.push_back(std::move(pending));
    }
    dbus_message_unref(message);
    wake();
}

bool AtSpiBridgeLinux::connectSession(const std::string& address)
{
    session_ = connectTo(address);
    if (session_ == nullptr) {
        return false;
    }
    if (!dbus_connection_add_filter(session_, sessionFilter, this, nullptr) || !watch(session_)) {
        drop(session_);
        return false;
    }
    // Heard when accessibility is turned on later. Without an error to
    // fill, the rule is only sent, not waited for.
    dbus_bus_add_match(session_,
                       "type='signal',interface='org.freedesktop.DBus.Properties',"
                       "member='PropertiesChanged',path='/org/a11y/bus',arg0='org.a11y.Status'",
                       nullptr);
    return true;
}

void AtSpiBridgeLinux::askStatus()
{
    DBusMessage* message = dbus_message_new_method_call(
        busLauncher, busLauncherPath, "org.freedesktop.DBus.Properties", "GetAll");
    if (message == nullptr) {
        return;
    }
    const char* interface = statusInterface;
    dbus_message_append_args(message, DBUS_TYPE_STRING, &interface, DBUS_TYPE_INVALID);
    call(session_, message, &AtSpiBridgeLinux::statusReply);
}

void AtSpiBridgeLinux::statusReply(DBusMessage* reply)
{
    DBusMessageIter args;
    DBusMessageIter properties;
    if (dbus_message_get_type(reply) != DBUS_MESSAGE_TYPE_METHOD_RETURN ||
        !dbus_message_iter_init(reply, &args) ||
        dbus_message_iter_get_arg_type(&args) != DBUS_TYPE_ARRAY) {
        return;
    }
    dbus_message_iter_recurse(&args, &properties);
    statusHeard(properties);
}

void AtSpiBridgeLinux::statusHeard(DBusMessageIter& properties)
{
    if (turnsOn(properties)) {
        askAddress();
    }
}

DBusHandlerResult AtSpiBridgeLinux::sessionFilter(DBusConnection*, DBusMessage* message, void* self)
{
    if (!dbus_message_is_signal(message, "org.freedesktop.DBus.Properties", "PropertiesChanged") ||
        !dbus_message_has_path(message, busLauncherPath)) {
        return DBUS_HANDLER_RESULT_NOT_YET_HANDLED;
    }
    DBusMessageIter args;
    const char* interface = nullptr;
    if (!dbus_message_iter_init(message, &args) ||
        dbus_message_iter_get_arg_type(&args) != DBUS_TYPE_STRING) {
        return DBUS_HANDLER_RESULT_NOT_YET_HANDLED;
    }
    dbus_message_iter_get_basic(&args, &interface);
    if (std::strcmp(interface, statusInterface) != 0 || !dbus_message_iter_next(&args) ||
        dbus_message_iter_get_arg_type(&args) != DBUS_TYPE_ARRAY) {
        return DBUS_HANDLER_RESULT_NOT_YET_HANDLED;
    }
    DBusMessageIter properties;
    dbus_message_iter_recurse(&args, &properties);
    static_cast<AtSpiBridgeLinux*>(self)->statusHeard(properties);
    return DBUS_HANDLER_RESULT_HANDLED;
}

void AtSpiBridgeLinux::askAddress()
{
    if (bus_ != nullptr || askedForAddress_) {
        return;
    }
    askedForAddress_ = true;
    call(session_,
         dbus_message_new_method_call(busLauncher, busLauncherPath, busLauncher, "GetAddress"),
         &AtSpiBridgeLinux::addressHeard);
}

void AtSpiBridgeLinux::addressHeard(DBusMessage* reply)
{
    askedForAddress_ = false;
    const char* address = nullptr;
    if (dbus_message_get_type(reply) != DBUS_MESSAGE_TYPE_METHOD_RETURN ||
        !dbus_message_get_args(reply, nullptr, DBUS_TYPE_STRING, &address, DBUS_TYPE_INVALID) ||
        *address == '\0') {
        return;
    }
    if (connectAccessibility(address)) {
        embed();
    }
}

bool AtSpiBridgeLinux::connectAccessibility(const std::string& address)
{
    bus_ = connectTo(address);
    if (bus_ == nullptr) {
        return false;
    }
    static const DBusObjectPathVTable objects{nullptr, objectMessage, nullptr,
                                              nullptr, nullptr,       nullptr};
    if (!dbus_connection_register_fallback(bus_, objectsPath, &objects, this) ||
        !dbus_connection_register_object_path(bus_, cachePath, &objects, this) || !watch(bus_)) {
        drop(bus_);
        return false;
    }
    objects_.setBusName(dbus_bus_get_unique_name(bus_));
    return true;
}

DBusHandlerResult AtSpiBridgeLinux::objectMessage(DBusConnection* connection, DBusMessage* message,
                                                  void* self)
{
    return static_cast<AtSpiBridgeLinux*>(self)->objects_.handle(connection, message);
}

void AtSpiBridgeLinux::embed()
{
    DBusMessage* message =
        dbus_message_new_method_call(registry, registryRoot, "org.a11y.atspi.Socket", "Embed");
    if (message == nullptr) {
        return;
    }
    DBusWriterLinux writer(message);
    writer.reference(objects_.busName(), registryRoot);
    if (!writer.ok()) {
        dbus_message_unref(message);
        return;
    }
    call(bus_, message, &AtSpiBridgeLinux::embedded);
}

void AtSpiBridgeLinux::embedded(DBusMessage* reply)
{
    DBusMessageIter args;
    DBusMessageIter reference;
    if (dbus_message_get_type(reply) != DBUS_MESSAGE_TYPE_METHOD_RETURN ||
        !dbus_message_iter_init(reply, &args) ||
        dbus_message_iter_get_arg_type(&args) != DBUS_TYPE_STRUCT) {
        return;
    }
    dbus_message_iter_recurse(&args, &reference);
    const char* bus = nullptr;
    const char* path = nullptr;
    if (dbus_message_iter_get_arg_type(&reference) != DBUS_TYPE_STRING) {
        return;
    }
    dbus_message_iter_get_basic(&reference, &bus);
    if (!dbus_message_iter_next(&reference) ||
        dbus_message_iter_get_arg_type(&reference) != DBUS_TYPE_OBJECT_PATH) {
        return;
    }
    dbus_message_iter_get_basic(&reference, &path);
    objects_.setDesktop(bus, path);
}

template <typename Value>
void AtSpiBridgeLinux::emit(const AtSpiObjectsLinux::Target& target, const char* interface,
                            const char* member, const std::string& detail, int detail1, int detail2,
                            const char* valueSignature, Value value)
{
    if (bus_ == nullptr) {
        return;
    }
    DBusMessage* signal =
        dbus_message_new_signal(objects_.pathOf(target).c_str(), interface, member);
    if (signal == nullptr) {
        return;
    }
    DBusWriterLinux writer(signal);
    writer.string(detail).int32(detail1).int32(detail2).variant(valueSignature, value);
    writer.array("{sv}", [](DBusWriterLinux&) {});
    if (writer.ok()) {
        dbus_connection_send(bus_, signal, nullptr);
    }
    dbus_message_unref(signal);
    // Sent at once where the socket takes it, the rest by the loop.
    wake();
}

void AtSpiBridgeLinux::emitStates(const AtSpiObjectsLinux::Target& target)
{
    for (const auto& [name, set] : objects_.stateChanges(target)) {
        emit(target, objectEvents, "StateChanged", name, set ? 1 : 0, 0, "i",
             [](DBusWriterLinux& v) { v.int32(0); });
        if (std::strcmp(name, "focused") == 0 && set) {
            emit(target, focusEvents, "Focus", "", 0, 0, "i",
                 [](DBusWriterLinux& v) { v.int32(0); });
        }
    }
}

void AtSpiBridgeLinux::windowShown(TForm& form)
{
    objects_.formShown(form);
    const AtSpiObjectsLinux::Target window{&form, 0};
    const auto index = static_cast<int>(objects_.indexOfWindow(form));
    const std::string path = objects_.pathOf(window);
    emit(AtSpiObjectsLinux::Target{}, objectEvents, "ChildrenChanged", "add", index, 0, "(so)",
         [&](DBusWriterLinux& v) { v.reference(objects_.busName(), path); });
    const std::string name = objects_.describe(window).name;
    emit(window, windowEvents, "Create", "", 0, 0, "s",
         [&](DBusWriterLinux& v) { v.string(name); });
}

void AtSpiBridgeLinux::windowHidden(TForm& form)
{
    if (!objects_.shown(form)) {
        return;
    }
    const AtSpiObjectsLinux::Target window{&form, 0};
    const auto index = static_cast<int>(objects_.indexOfWindow(form));
    const std::string path = objects_.pathOf(window);
    const std::string name = objects_.describe(window).name;
    emit(window, windowEvents, "Destroy", "", 0, 0, "s",
         [&](DBusWriterLinux& v) { v.string(name); });
    emit(AtSpiObjectsLinux::Target{}, objectEvents, "ChildrenChanged", "remove", index, 0, "(so)",
         [&](DBusWriterLinux& v) { v.reference(objects_.busName(), path); });
    objects_.formHidden(form);
}

void AtSpiBridgeLinux::AccessibleChanged(TControl& Control, accessible::Change Change)
{
    if (Change == accessible::Change::Shown || Change == accessible::Change::Hidden) {
        if (auto* form = dynamic_cast<TForm*>(&Control)) {
            Change == accessible::Change::Shown ? windowShown(*form) : windowHidden(*form);
        }
        return;
    }
    const std::optional<AtSpiObjectsLinux::Target> target = objects_.targetOf(Control);
    if (!target) {
        return;
    }
    auto text = [](const std::string& s) { return [s](DBusWriterLinux& v) { v.string(s); }; };
    switch (Change) {
    case accessible::Change::Name:
        emit(*target, objectEvents, "PropertyChange", "accessible-name", 0, 0, "s",
             text(objects_.describe(*target).name));
        break;
    case accessible::Change::Description:
    case accessible::Change::Content:
        if (Change == accessible::Change::Content) {
            emit(*target, objectEvents, "VisibleDataChanged", "", 0, 0, "i",
                 [](DBusWriterLinux& v) { v.int32(0); });
        }
        // Told only when it is news: a pane that makes its bitmap before
        // it is given the picture says nothing new until then.
        if (objects_.descriptionChanged(*target)) {
            emit(*target, objectEvents, "PropertyChange", "accessible-description", 0, 0, "s",
                 text(objects_.describe(*target).description));
        }
        emitStates(*target);
        break;
    case accessible::Change::Bounds: {
        const accessible::Bounds b = objects_.extents(*target, 0);
        emit(*target, objectEvents, "BoundsChanged", "", 0, 0, "(iiii)", [&](DBusWriterLinux& v) {
            v.structure([&](DBusWriterLinux& s) {
                s.int32(b.left).int32(b.top).int32(b.width).int32(b.height);
            });
        });
        break;
    }
    case accessible::Change::Activation: {
        const bool active = objects_.describe(*target).has(accessible::Active);
        emit(*target, windowEvents, active ? "Activate" : "Deactivate", "", 0, 0, "s",
             text(objects_.describe(*target).name));
        emitStates(*target);
        break;
    }
    case accessible::Change::Focus:
    case accessible::Change::State:
    case accessible::Change::Shown:
    case accessible::Change::Hidden:
        emitStates(*target);
        break;
    }
}
