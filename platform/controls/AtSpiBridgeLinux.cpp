/*
 * Joins the accessibility bus and tells it of changes in the program's windows, without holding up
 * the message loop. With an address given, open() connects and embeds at once; otherwise a chain
 * of questions runs, status, then address, then connection, then embedding, in which each answer's
 * handler starts the next step. Those handlers run inside serve(), which the loop calls when a
 * connection's socket or the wake pipe has something to read. In the other direction
 * AccessibleChanged() turns a control's change into signals, with paths, texts and remembered
 * states taken from objects_. Signals are dropped while bus_ is null.
 */
#include "platform/controls/AtSpiBridgeLinux.h"

#include "platform/controls/AccessibleWindow.h"
#include "platform/controls/DBusWriterLinux.h"
#include "platform/controls/LibDBusLinux.h"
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
    // Only an existing socket counts, and the test comes before the library is loaded, so a system
    // without a user bus does not load it for this.
    const std::string socket = std::string(runtime) + "/bus";
    struct stat info {};
    if (stat(socket.c_str(), &info) != 0 || !S_ISSOCK(info.st_mode)) {
        return {};
    }
    if (!libdbus::load()) {
        return {};
    }
    // Some characters have a meaning of their own in a D-Bus address, so the path is escaped: a
    // space becomes %20, and a comma cannot start a new key.
    char* escaped = libdbus::address_escape_value(socket.c_str());
    if (escaped == nullptr) {
        return {};
    }
    std::string address = std::string("unix:path=") + escaped;
    // The escaped text belongs to libdbus and goes back through its own free, once it has been
    // copied into the address.
    libdbus::free(escaped);
    return address;
}

// A private connection of the program's own, registered on its bus; null
// where it cannot be had. Losing it never ends the process.
DBusConnection* connectTo(const std::string& address)
{
    DBusError error;
    libdbus::error_init(&error);
    DBusConnection* connection = libdbus::connection_open_private(address.c_str(), &error);
    if (connection == nullptr) {
        libdbus::error_free(&error);
        return nullptr;
    }
    libdbus::connection_set_exit_on_disconnect(connection, FALSE);
    if (!libdbus::bus_register(connection, &error)) {
        libdbus::error_free(&error);
        // A private connection has to be closed by its owner before the last reference is given
        // up; unref alone is not enough.
        libdbus::connection_close(connection);
        libdbus::connection_unref(connection);
        return nullptr;
    }
    return connection;
}

// Whether a dictionary of org.a11y.Status's properties turns accessibility
// on.
bool turnsOn(DBusMessageIter& properties)
{
    bool on = false;
    // An entry of an unexpected shape is skipped and the walk goes on, because continue still runs
    // the step to the next entry.
    for (; libdbus::message_iter_get_arg_type(&properties) == DBUS_TYPE_DICT_ENTRY;
         libdbus::message_iter_next(&properties)) {
        DBusMessageIter entry;
        DBusMessageIter value;
        libdbus::message_iter_recurse(&properties, &entry);
        if (libdbus::message_iter_get_arg_type(&entry) != DBUS_TYPE_STRING) {
            continue;
        }
        const char* name = nullptr;
        libdbus::message_iter_get_basic(&entry, &name);
        if (!libdbus::message_iter_next(&entry) ||
            libdbus::message_iter_get_arg_type(&entry) != DBUS_TYPE_VARIANT) {
            continue;
        }
        libdbus::message_iter_recurse(&entry, &value);
        dbus_bool_t set = FALSE;
        // Either property is enough, and a false one does not cancel a true one: IsEnabled false
        // with ScreenReaderEnabled true gives true.
        if ((std::strcmp(name, "IsEnabled") == 0 ||
             std::strcmp(name, "ScreenReaderEnabled") == 0) &&
            libdbus::message_iter_get_arg_type(&value) == DBUS_TYPE_BOOLEAN) {
            libdbus::message_iter_get_basic(&value, &set);
            on = on || set;
        }
    }
    return on;
}

// Opens a method return's first argument, a container of the given type;
// false for an error, or an answer of another shape.
bool openAnswer(DBusMessage* reply, int type, DBusMessageIter& inside)
{
    // On success the iterator stands on the container's first element. An empty container also
    // succeeds, so callers still check the type of what they read.
    DBusMessageIter args;
    if (libdbus::message_get_type(reply) != DBUS_MESSAGE_TYPE_METHOD_RETURN ||
        !libdbus::message_iter_init(reply, &args) ||
        libdbus::message_iter_get_arg_type(&args) != type) {
        return false;
    }
    libdbus::message_iter_recurse(&args, &inside);
    return true;
}

} // namespace

// In the library's types, which stay out of the header.
struct AtSpiBridgeLinux::Callbacks {
    static DBusHandlerResult sessionFilter(DBusConnection*, DBusMessage* message, void* self);
    static DBusHandlerResult objectMessage(DBusConnection* connection, DBusMessage* message,
                                           void* self);
};

// What is remembered of one question until its answer comes. pending_ owns it, while libdbus holds
// its plain address as callback data, so it must stay at one place in memory.
struct AtSpiBridgeLinux::Pending {
    AtSpiBridgeLinux* bridge;
    // Holds one reference, released when the answer is heard or by the bridge's destructor.
    DBusPendingCall* call;
    ReplyHandler handler;
};

// The pipe is set up before any connection, since call() and the dispatch status function write to
// it. A failure further on returns null, and the destructor then undoes whatever had been set up
// by that point.
std::unique_ptr<AtSpiBridgeLinux> AtSpiBridgeLinux::open(const std::string& applicationName)
{
    // A variable that is set but empty counts as not set, and the session bus is tried instead.
    const char* direct = std::getenv("AT_SPI_BUS_ADDRESS");
    const bool given = direct != nullptr && *direct != '\0';
    const std::string session = given ? std::string() : sessionBusAddress();
    // Only now, with a bus to speak to, is the library loaded.
    if ((!given && session.empty()) || !libdbus::load()) {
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

// Unanswered questions are cancelled before the connections close, so that no notification reaches
// a Pending or a bridge that is being destroyed. The pipe goes last, and only if startWaking()
// succeeded.
AtSpiBridgeLinux::~AtSpiBridgeLinux()
{
    for (const std::unique_ptr<Pending>& pending : pending_) {
        libdbus::pending_call_cancel(pending->call);
        libdbus::pending_call_unref(pending->call);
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
    // Without O_NONBLOCK the draining loop in serve() would hang on the empty pipe, and wake()
    // could stall on a full one. O_CLOEXEC keeps both ends out of programs started from this one.
    if (pipe2(ends, O_NONBLOCK | O_CLOEXEC) != 0) {
        return false;
    }
    wakeRead_ = ends[0];
    wakeWrite_ = ends[1];
    if (!WatchDescriptor(wakeRead_, [this] { serve(); })) {
        close(wakeRead_);
        close(wakeWrite_);
        // Back to -1, which tells the destructor that there is nothing to unwatch or close.
        wakeRead_ = wakeWrite_ = -1;
        return false;
    }
    return true;
}

// Makes the loop call serve() soon, instead of calling it directly. That keeps it usable from
// handlers that serve() itself is running: the byte stays in the pipe and brings another round
// afterwards.
void AtSpiBridgeLinux::wake()
{
    const char byte = 1;
    // A full pipe wakes the loop as well as one more byte would.
    [[maybe_unused]] const ssize_t written = write(wakeWrite_, &byte, 1);
}

// On false the connection is still the caller's, which has to drop it.
bool AtSpiBridgeLinux::watch(DBusConnection* connection)
{
    int descriptor = -1;
    if (!libdbus::connection_get_unix_fd(connection, &descriptor) ||
        !WatchDescriptor(descriptor, [this] { serve(); })) {
        return false;
    }
    // Messages that a blocking step read into the library's queue wait
    // there with nothing on the socket to tell of them.
    libdbus::connection_set_dispatch_status_function(
        connection,
        [](DBusConnection*, DBusDispatchStatus status, void* self) {
            // Only a byte is written here; the dispatching is left to serve(), outside the
            // library's own call.
            if (status == DBUS_DISPATCH_DATA_REMAINS) {
                static_cast<AtSpiBridgeLinux*>(self)->wake();
            }
        },
        this, nullptr);
    return true;
}

// One round for both connections: read and send what the sockets take, run the handlers, then
// flush what those handlers queued, or drop a connection that was lost.
void AtSpiBridgeLinux::serve()
{
    // The pipe is emptied before the dispatching. A wake() from a handler below then leaves a
    // fresh byte and brings another round; drained afterwards, it would be lost.
    char drained[64];
    while (read(wakeRead_, drained, sizeof drained) > 0) {
    }
    // The members' addresses are walked, not their values, because handlers change them. When the
    // session's dispatch hears the address and sets bus_, the new connection is already served in
    // this same round.
    for (DBusConnection** connection : {&session_, &bus_}) {
        if (*connection == nullptr) {
            continue;
        }
        // A timeout of 0 moves what the socket has ready and does not wait for more.
        libdbus::connection_read_write(*connection, 0);
        // One message is handled per call, so it is repeated while the library says that more are
        // queued.
        while (*connection != nullptr &&
               libdbus::connection_dispatch(*connection) == DBUS_DISPATCH_DATA_REMAINS) {
        }
        if (*connection != nullptr && libdbus::connection_get_is_connected(*connection)) {
            libdbus::connection_flush(*connection);
        } else {
            // The member becomes null and signals stop. If the session bus is still there, a later
            // notice that accessibility is on can lead to a new connection, since askAddress() is
            // held back only by a live one or an open question.
            drop(*connection);
        }
    }
}

// Takes the member by reference so that it is null afterwards, which the rest of the bridge reads
// as not connected. Calling it on a null member does nothing.
void AtSpiBridgeLinux::drop(DBusConnection*& connection)
{
    if (connection == nullptr) {
        return;
    }
    int descriptor = -1;
    // The loop stops watching before the descriptor is closed, since the system may give the same
    // number to the next file opened.
    if (libdbus::connection_get_unix_fd(connection, &descriptor)) {
        UnwatchDescriptor(descriptor);
    }
    libdbus::connection_set_dispatch_status_function(connection, nullptr, nullptr, nullptr);
    libdbus::connection_close(connection);
    libdbus::connection_unref(connection);
    connection = nullptr;
}

// Sends a question and returns at once; the handler runs later from serve(). The message is taken
// over and released here whether or not it was sent, and null is accepted, so a caller can pass on
// what the library made. The handler also gets error replies, such as a timeout, and has to check
// the type.
void AtSpiBridgeLinux::call(DBusConnection* connection, DBusMessage* message, ReplyHandler handler)
{
    if (message == nullptr) {
        return;
    }
    DBusPendingCall* pendingCall = nullptr;
    // Sending can succeed and still give no pending call, when the connection has already been
    // lost. No answer will come then, so nothing is remembered.
    if (connection != nullptr &&
        libdbus::connection_send_with_reply(connection, message, &pendingCall,
                                            DBUS_TIMEOUT_USE_DEFAULT) &&
        pendingCall != nullptr) {
        auto pending = std::make_unique<Pending>(Pending{this, pendingCall, handler});
        libdbus::pending_call_set_notify(
            pendingCall,
            [](DBusPendingCall* done, void* data) {
                auto* p = static_cast<Pending*>(data);
                // Everything needed is copied out first, because the erasing below destroys p. The
                // entry goes before the handler runs, since the handler may ask a further question
                // and so add to pending_.
                AtSpiBridgeLinux* bridge = p->bridge;
                const ReplyHandler heard = p->handler;
                DBusMessage* reply = libdbus::pending_call_steal_reply(done);
                std::erase_if(bridge->pending_, [&](const std::unique_ptr<Pending>& q) {
                    if (q.get() != p) {
                        return false;
                    }
                    libdbus::pending_call_unref(q->call);
                    return true;
                });
                // The reply lives until the handler returns. Strings read from it point into it,
                // so a handler has to copy what it wants to keep.
                if (reply != nullptr) {
                    (bridge->*heard)(reply);
                    libdbus::message_unref(reply);
                }
            },
            pending.get(), nullptr);
        // Moving the unique_ptr into the vector leaves the Pending itself in place, so the address
        // given to the library above stays right.
        pending_.push_back(std::move(pending));
    }
    libdbus::message_unref(message);
    wake();
}

// The match rule goes out before askStatus() sends its question over the same connection.
// Accessibility turned on between the two is then told by the signal or by the answer, and is not
// missed.
bool AtSpiBridgeLinux::connectSession(const std::string& address)
{
    session_ = connectTo(address);
    if (session_ == nullptr) {
        return false;
    }
    if (!libdbus::connection_add_filter(session_, Callbacks::sessionFilter, this, nullptr) ||
        !watch(session_)) {
        drop(session_);
        return false;
    }
    // Heard when accessibility is turned on later. Without an error to
    // fill, the rule is only sent, not waited for.
    libdbus::bus_add_match(session_,
                           "type='signal',interface='org.freedesktop.DBus.Properties',"
                           "member='PropertiesChanged',path='/org/a11y/bus',arg0='org.a11y.Status'",
                           nullptr);
    return true;
}

void AtSpiBridgeLinux::askStatus()
{
    DBusMessage* message = libdbus::message_new_method_call(
        busLauncher, busLauncherPath, "org.freedesktop.DBus.Properties", "GetAll");
    if (message == nullptr) {
        return;
    }
    // The library takes the address of a string pointer, hence the local variable.
    const char* interface = statusInterface;
    libdbus::message_append_args(message, DBUS_TYPE_STRING, &interface, DBUS_TYPE_INVALID);
    call(session_, message, &AtSpiBridgeLinux::statusReply);
}

// An error, for instance when nobody on the session bus answers for the launcher, is passed over;
// the filter still listens for a later change.
void AtSpiBridgeLinux::statusReply(DBusMessage* reply)
{
    DBusMessageIter properties;
    if (openAnswer(reply, DBUS_TYPE_ARRAY, properties)) {
        statusHeard(properties);
    }
}

// Shared by the answer to askStatus() and the signal. Turning accessibility off has no effect
// here: a connection already made stays.
void AtSpiBridgeLinux::statusHeard(DBusMessageIter& properties)
{
    if (turnsOn(properties)) {
        askAddress();
    }
}

// Sees every message of the session connection, so whatever is not the launcher's status change is
// left to other handlers.
DBusHandlerResult AtSpiBridgeLinux::Callbacks::sessionFilter(DBusConnection*, DBusMessage* message,
                                                             void* self)
{
    if (!libdbus::message_is_signal(message, "org.freedesktop.DBus.Properties",
                                    "PropertiesChanged") ||
        !libdbus::message_has_path(message, busLauncherPath)) {
        return DBUS_HANDLER_RESULT_NOT_YET_HANDLED;
    }
    DBusMessageIter args;
    const char* interface = nullptr;
    if (!libdbus::message_iter_init(message, &args) ||
        libdbus::message_iter_get_arg_type(&args) != DBUS_TYPE_STRING) {
        return DBUS_HANDLER_RESULT_NOT_YET_HANDLED;
    }
    libdbus::message_iter_get_basic(&args, &interface);
    // The signal carries the interface, then the changed properties, then names without values.
    // The last part is not read, so a property listed only there turns nothing on.
    if (std::strcmp(interface, statusInterface) != 0 || !libdbus::message_iter_next(&args) ||
        libdbus::message_iter_get_arg_type(&args) != DBUS_TYPE_ARRAY) {
        return DBUS_HANDLER_RESULT_NOT_YET_HANDLED;
    }
    DBusMessageIter properties;
    libdbus::message_iter_recurse(&args, &properties);
    static_cast<AtSpiBridgeLinux*>(self)->statusHeard(properties);
    return DBUS_HANDLER_RESULT_HANDLED;
}

// Asks once at a time. If the status answer and a signal both say that accessibility is on, the
// second finds the question open, or the bus already connected, and returns.
void AtSpiBridgeLinux::askAddress()
{
    if (bus_ != nullptr || askedForAddress_) {
        return;
    }
    askedForAddress_ = true;
    call(session_,
         libdbus::message_new_method_call(busLauncher, busLauncherPath, busLauncher, "GetAddress"),
         &AtSpiBridgeLinux::addressHeard);
}

void AtSpiBridgeLinux::addressHeard(DBusMessage* reply)
{
    // Cleared for an error too, so that a later turning on can ask again.
    askedForAddress_ = false;
    const char* address = nullptr;
    if (libdbus::message_get_type(reply) != DBUS_MESSAGE_TYPE_METHOD_RETURN ||
        !libdbus::message_get_args(reply, nullptr, DBUS_TYPE_STRING, &address, DBUS_TYPE_INVALID) ||
        *address == '\0') {
        return;
    }
    if (connectAccessibility(address)) {
        embed();
    }
}

// Leaves bus_ either fully set up or null. The fallback receives calls for every path below
// objectsPath, so objects need no registering as windows come and go; the cache lies outside it
// and is registered by itself.
bool AtSpiBridgeLinux::connectAccessibility(const std::string& address)
{
    bus_ = connectTo(address);
    if (bus_ == nullptr) {
        return false;
    }
    static const DBusObjectPathVTable objects{
        nullptr, Callbacks::objectMessage, nullptr, nullptr, nullptr, nullptr};
    if (!libdbus::connection_register_fallback(bus_, objectsPath, &objects, this) ||
        !libdbus::connection_register_object_path(bus_, cachePath, &objects, this) ||
        !watch(bus_)) {
        drop(bus_);
        return false;
    }
    // Has to come before embed(), which puts this name into the reference it sends.
    objects_.setBusName(libdbus::bus_get_unique_name(bus_));
    return true;
}

DBusHandlerResult AtSpiBridgeLinux::Callbacks::objectMessage(DBusConnection* connection,
                                                             DBusMessage* message, void* self)
{
    // A message that is not handled goes back to the library, which answers an unknown call with
    // an error of its own.
    return static_cast<AtSpiBridgeLinux*>(self)->objects_.handle(connection, message)
               ? DBUS_HANDLER_RESULT_HANDLED
               : DBUS_HANDLER_RESULT_NOT_YET_HANDLED;
}

// Gives the registry a reference to the program's root object; the answer names the desktop object
// that becomes the root's parent.
void AtSpiBridgeLinux::embed()
{
    DBusMessage* message =
        libdbus::message_new_method_call(registry, registryRoot, "org.a11y.atspi.Socket", "Embed");
    if (message == nullptr) {
        return;
    }
    DBusWriterLinux writer(message);
    writer.reference(objects_.busName(), registryRoot);
    if (!writer.ok()) {
        // The message has not reached call() yet, so it is released here.
        libdbus::message_unref(message);
        return;
    }
    call(bus_, message, &AtSpiBridgeLinux::embedded);
}

void AtSpiBridgeLinux::embedded(DBusMessage* reply)
{
    DBusMessageIter reference;
    if (!openAnswer(reply, DBUS_TYPE_STRUCT, reference)) {
        return;
    }
    const char* bus = nullptr;
    const char* path = nullptr;
    if (libdbus::message_iter_get_arg_type(&reference) != DBUS_TYPE_STRING) {
        return;
    }
    libdbus::message_iter_get_basic(&reference, &bus);
    if (!libdbus::message_iter_next(&reference) ||
        libdbus::message_iter_get_arg_type(&reference) != DBUS_TYPE_OBJECT_PATH) {
        return;
    }
    libdbus::message_iter_get_basic(&reference, &path);
    // Both strings point into the reply and are passed as std::string, so the copies outlive it.
    objects_.setDesktop(bus, path);
}

// The value is a callable that writes the variant's content, and what it writes has to match
// valueSignature. For a control gaining focus the body is "focused", 1, 0, a variant holding the
// integer 0, and an empty dictionary.
template <typename Value>
void AtSpiBridgeLinux::emit(const AtSpiObjectsLinux::Target& target, const char* interface,
                            const char* member, const std::string& detail, int detail1, int detail2,
                            const char* valueSignature, Value value)
{
    if (bus_ == nullptr) {
        return;
    }
    DBusMessage* signal =
        libdbus::message_new_signal(objects_.pathOf(target).c_str(), interface, member);
    if (signal == nullptr) {
        return;
    }
    DBusWriterLinux writer(signal);
    writer.string(detail).int32(detail1).int32(detail2).variant(valueSignature, value);
    writer.array("{sv}", [](DBusWriterLinux&) {});
    // A message that could not be written in full is not sent.
    if (writer.ok()) {
        libdbus::connection_send(bus_, signal, nullptr);
    }
    libdbus::message_unref(signal);
    // Sent at once where the socket takes it, the rest by the loop.
    wake();
}

// stateChanges() also stores the new states, so a change is told once. It does so even while there
// is no bus, so joining later brings no backlog of old changes.
void AtSpiBridgeLinux::emitStates(const AtSpiObjectsLinux::Target& target)
{
    for (const auto& [name, set] : objects_.stateChanges(target)) {
        emit(target, objectEvents, "StateChanged", name, set ? 1 : 0, 0, "i",
             [](DBusWriterLinux& v) { v.int32(0); });
        // Gaining the focus is told a second time through the focus interface; losing it is told
        // only as a state change.
        if (std::strcmp(name, "focused") == 0 && set) {
            emit(target, focusEvents, "Focus", "", 0, 0, "i",
                 [](DBusWriterLinux& v) { v.int32(0); });
        }
    }
}

// The form is recorded first: without its entry pathOf() would give the null path and the index
// would not be its own. The addition is told from the root, the creation from the window itself.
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
    // A form that was not recorded as shown, or was already hidden, sends nothing.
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
    // Comes last, because the path and index sent above exist only while the form is recorded.
    objects_.formHidden(form);
}

void AtSpiBridgeLinux::AccessibleChanged(TControl& Control, accessible::Change Change)
{
    // Showing and hiding are told for whole windows; for any other control the change ends here
    // without a signal.
    if (Change == accessible::Change::Shown || Change == accessible::Change::Hidden) {
        if (auto* form = dynamic_cast<TForm*>(&Control)) {
            Change == accessible::Change::Shown ? windowShown(*form) : windowHidden(*form);
        }
        return;
    }
    // Empty for a control whose window is not shown or which has no place in the window's
    // description, so its changes go untold.
    const std::optional<AtSpiObjectsLinux::Target> target = objects_.targetOf(Control);
    if (!target) {
        return;
    }
    // The string is captured by value, since the descriptions passed in are temporaries.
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
        // The 0 asks for screen coordinates.
        const accessible::Bounds b = objects_.extents(*target, 0);
        emit(*target, objectEvents, "BoundsChanged", "", 0, 0, "(iiii)", [&](DBusWriterLinux& v) {
            v.structure([&](DBusWriterLinux& s) {
                s.int32(b.left).int32(b.top).int32(b.width).int32(b.height);
            });
        });
        break;
    }
    case accessible::Change::Activation: {
        // One kind of change serves both directions, so the window's present state decides which
        // event is sent.
        const bool active = objects_.describe(*target).has(accessible::Active);
        emit(*target, windowEvents, active ? "Activate" : "Deactivate", "", 0, 0, "s",
             text(objects_.describe(*target).name));
        emitStates(*target);
        break;
    }
    // Shown and Hidden have already returned above; Focus and State are the ones that arrive here.
    case accessible::Change::Focus:
    case accessible::Change::State:
    case accessible::Change::Shown:
    case accessible::Change::Hidden:
        emitStates(*target);
        break;
    }
}
