/*
 * Answers the calls that clients make about the program's windows and controls, shown to them as a
 * tree: the application, its windows, their controls. handle() turns a path into a Target, looks
 * up which interfaces that object offers and passes the call to the matching method, which returns
 * a reply or null for an unknown member. Names, bounds and children are read afresh from
 * AccessibleWindow for each answer. What is kept in forms_ is the list of shown windows, each with
 * a serial for its paths and the states and descriptions last noted, against which later changes
 * are measured. A form must go through formShown() before its controls have targets or paths.
 */
#include "platform/controls/AtSpiObjectsLinux.h"

#include "platform/controls/AccessibleWindow.h"
#include "platform/controls/DBusWriterLinux.h"
#include "platform/controls/LibDBusLinux.h"
#include "platform/controls/TForm.h"
#include "platform/user/WindowSystem.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <string_view>

namespace {

// The root's path starts with this prefix too, so parsePath() has to test for the root first.
constexpr std::string_view objectPrefix = "/org/a11y/atspi/accessible/";
constexpr const char* rootPath = "/org/a11y/atspi/accessible/root";
// Stands for no object in a reference that still has to carry some path.
constexpr const char* nullPath = "/org/a11y/atspi/null";
constexpr const char* cachePath = "/org/a11y/atspi/cache";

constexpr const char* accessibleInterface = "org.a11y.atspi.Accessible";
constexpr const char* applicationInterface = "org.a11y.atspi.Application";
constexpr const char* componentInterface = "org.a11y.atspi.Component";
constexpr const char* actionInterface = "org.a11y.atspi.Action";
constexpr const char* imageInterface = "org.a11y.atspi.Image";
constexpr const char* cacheInterface = "org.a11y.atspi.Cache";
constexpr const char* propertiesInterface = "org.freedesktop.DBus.Properties";
constexpr const char* introspectableInterface = "org.freedesktop.DBus.Introspectable";

// The program's texts are Polish, and so is what it says of them.
constexpr const char* locale = "pl";

// The numbers are AT-SPI's. Range checks compare against coordParent, so it has to stay the
// largest.
constexpr std::uint32_t coordScreen = 0;
constexpr std::uint32_t coordWindow = 1;
constexpr std::uint32_t coordParent = 2;

// One role in the three forms a client can ask for: AT-SPI's number, the English name and the
// Polish one.
struct RoleName {
    std::uint32_t number;
    const char* name;
    const char* localized;
};

constexpr RoleName applicationRole{75, "application", "aplikacja"};

// The numbers are AT-SPI's, not the enumeration's own order. A role without a case of its own
// comes out as unknown.
RoleName roleName(accessible::Role role)
{
    switch (role) {
    case accessible::Role::Dialog:
        return {16, "dialog", "okno dialogowe"};
    case accessible::Role::Frame:
        return {23, "frame", "okno"};
    case accessible::Role::Alert:
        return {2, "alert", "komunikat"};
    case accessible::Role::StaticText:
        return {29, "label", "etykieta"};
    case accessible::Role::Image:
        return {27, "image", "obraz"};
    case accessible::Role::PushButton:
        return {43, "push button", "przycisk"};
    case accessible::Role::Unknown:
        break;
    }
    return {67, "unknown", "nieznany"};
}

// Ties one of the program's states to a bit position in AT-SPI's 64-bit state set and to the name
// used in change events.
struct StateName {
    accessible::State state;
    unsigned bit;
    const char* name;
};

// Enabled is both of AT-SPI's: the object takes input (enabled) and
// reacts to it (sensitive).
constexpr StateName stateNames[] = {
    {accessible::Active, 1, "active"},         {accessible::Enabled, 8, "enabled"},
    {accessible::Enabled, 24, "sensitive"},    {accessible::Focusable, 11, "focusable"},
    {accessible::Focused, 12, "focused"},      {accessible::Default, 39, "is-default"},
    {accessible::Visible, 30, "visible"},      {accessible::Showing, 25, "showing"},
    {accessible::Pressed, 20, "pressed"},      {accessible::Modal, 16, "modal"},
    {accessible::MultiLine, 17, "multi-line"},
};

constexpr std::uint32_t relationLabelFor = 1;
constexpr std::uint32_t relationLabelledBy = 2;

constexpr std::uint32_t layerWidget = 3;
constexpr std::uint32_t layerWindow = 7;

// Accepts null, because a message may come without an interface or a path.
bool is(const char* value, const char* expected)
{
    return value != nullptr && std::strcmp(value, expected) == 0;
}

// Builds a reply whose arguments fill writes. If the writing fails, the half-made message is
// released and an error returned in its place. The result is the caller's to send and release, and
// null means that not even an empty message could be made.
template <typename Fill> DBusMessage* replyWith(DBusMessage* call, Fill fill)
{
    DBusMessage* reply = libdbus::message_new_method_return(call);
    if (reply == nullptr) {
        return nullptr;
    }
    DBusWriterLinux writer(reply);
    fill(writer);
    if (!writer.ok()) {
        libdbus::message_unref(reply);
        return libdbus::message_new_error(call, DBUS_ERROR_NO_MEMORY, "Out of memory");
    }
    return reply;
}

DBusMessage* invalidArgs(DBusMessage* call)
{
    return libdbus::message_new_error(call, DBUS_ERROR_INVALID_ARGS, "Invalid arguments");
}

// False when the first argument is missing or has another type; callers then answer with
// invalidArgs().
bool readInt(DBusMessage* message, std::int32_t& value)
{
    return libdbus::message_get_args(message, nullptr, DBUS_TYPE_INT32, &value, DBUS_TYPE_INVALID);
}

bool readUint(DBusMessage* message, std::uint32_t& value)
{
    return libdbus::message_get_args(message, nullptr, DBUS_TYPE_UINT32, &value, DBUS_TYPE_INVALID);
}

// The point comes first and its coordinate type last, as Contains and GetAccessibleAtPoint send
// them.
bool readPoint(DBusMessage* message, std::int32_t& x, std::int32_t& y, std::uint32_t& coordType)
{
    return libdbus::message_get_args(message, nullptr, DBUS_TYPE_INT32, &x, DBUS_TYPE_INT32, &y,
                                     DBUS_TYPE_UINT32, &coordType, DBUS_TYPE_INVALID);
}

void writeBounds(DBusWriterLinux& w, const accessible::Bounds& b)
{
    w.structure(
        [&](DBusWriterLinux& s) { s.int32(b.left).int32(b.top).int32(b.width).int32(b.height); });
}

// Positions and sizes come as two numbers, not as one structure.
void writePair(DBusWriterLinux& w, int a, int b)
{
    w.int32(a).int32(b);
}

// The left and top edges belong to the box, the right and bottom ones do not: left 10 with width 5
// holds 10 to 14. A box without width or height holds nothing.
bool containsPoint(const accessible::Bounds& b, int x, int y)
{
    return x >= b.left && y >= b.top && x < b.left + b.width && y < b.top + b.height;
}

// What the action is called in the program's language.
const char* localizedAction(const std::string& name)
{
    // The result may point into name itself, so name has to live as long as the result is used.
    return name == "press" ? "naciśnij" : name.c_str();
}

} // namespace

AtSpiObjectsLinux::AtSpiObjectsLinux(std::string applicationName)
    : applicationName_(std::move(applicationName))
{
}

// The desktop is the root's parent and lives under another bus name, so both parts have to be
// kept.
void AtSpiObjectsLinux::setDesktop(std::string bus, std::string path)
{
    desktopBus_ = std::move(bus);
    desktopPath_ = std::move(path);
}

void AtSpiObjectsLinux::formShown(TForm& form)
{
    if (find(form) != nullptr) {
        return;
    }
    // A new serial is used at each showing, so a path kept from before does not lead to the
    // window's later showing. If a form had serial 3, was hidden and is shown again as 4, the path
    // ending in 3_0 finds nothing.
    forms_.push_back({&form, nextSerial_++, {}, {}});
    const AccessibleWindow window(form);
    for (std::size_t i = 0; i < window.Count(); ++i) {
        // The position in both lists equals the object's index in the window, which stateChanges()
        // and descriptionChanged() rely on. Taking the first values now means that only what
        // changes after the showing is told.
        const accessible::Node node = window.Describe(i);
        forms_.back().states.push_back(atSpiStates(node));
        forms_.back().descriptions.push_back(node.description);
    }
}

// The remembered states and descriptions go with the entry. A form that is not recorded changes
// nothing.
void AtSpiObjectsLinux::formHidden(TForm& form)
{
    std::erase_if(forms_, [&](const ShownForm& shown) { return shown.form == &form; });
}

bool AtSpiObjectsLinux::shown(const TForm& form) const
{
    return find(form) != nullptr;
}

// The pointer leads into forms_ and holds only until a window is added or removed.
const AtSpiObjectsLinux::ShownForm* AtSpiObjectsLinux::find(const TForm& form) const
{
    const auto found = std::find_if(forms_.begin(), forms_.end(),
                                    [&](const ShownForm& shown) { return shown.form == &form; });
    return found == forms_.end() ? nullptr : &*found;
}

std::optional<AtSpiObjectsLinux::Target> AtSpiObjectsLinux::targetOf(TControl& control) const
{
    const TControl* top = &control;
    // A control's window is found by climbing to the topmost parent. A control not yet placed in a
    // form ends the climb at something that is no TForm, and there is no target.
    while (top->Parent() != nullptr) {
        top = top->Parent();
    }
    const auto* form = dynamic_cast<const TForm*>(top);
    if (form == nullptr || find(*form) == nullptr) {
        return std::nullopt;
    }
    // The form is taken from the record because the climb yielded a const pointer, while a Target
    // needs one that can be changed.
    TForm& shownForm = *find(*form)->form;
    const std::optional<std::size_t> index = AccessibleWindow(shownForm).IndexOf(control);
    if (!index) {
        return std::nullopt;
    }
    return Target{&shownForm, *index};
}

// Serial 3 and index 2 give a path ending in /3_2. A target without a form is the application's
// root, and a form not recorded as shown gives the null path, so a reference can still be written.
std::string AtSpiObjectsLinux::pathOf(const Target& target) const
{
    if (target.form == nullptr) {
        return rootPath;
    }
    const ShownForm* shown = find(*target.form);
    if (shown == nullptr) {
        return nullPath;
    }
    return std::string(objectPrefix) + std::to_string(shown->serial) + "_" +
           std::to_string(target.index);
}

// The reverse of pathOf(). A target it returns has a form that is shown and an index the window
// has at that moment, so the methods it is passed to can use both without checking.
std::optional<AtSpiObjectsLinux::Target> AtSpiObjectsLinux::parsePath(const char* path) const
{
    if (path == nullptr) {
        return std::nullopt;
    }
    if (is(path, rootPath)) {
        return Target{};
    }
    const std::string_view text(path);
    if (!text.starts_with(objectPrefix)) {
        return std::nullopt;
    }
    const std::string_view name = text.substr(objectPrefix.size());
    const std::size_t separator = name.find('_');
    if (separator == std::string_view::npos) {
        return std::nullopt;
    }
    unsigned serial = 0;
    std::size_t index = 0;
    const char* serialEnd = name.data() + separator;
    const char* end = name.data() + name.size();
    // Each number has to be read right up to its end, so 3x_0 and 3_0/1 are refused instead of
    // being taken for 3_0.
    if (std::from_chars(name.data(), serialEnd, serial).ptr != serialEnd ||
        std::from_chars(serialEnd + 1, end, index).ptr != end) {
        return std::nullopt;
    }
    for (const ShownForm& shown : forms_) {
        // The serial alone is not enough: a window may now have fewer objects than when the client
        // learned the path.
        if (shown.serial == serial && index < AccessibleWindow(*shown.form).Count()) {
            return Target{shown.form, index};
        }
    }
    return std::nullopt;
}

// Index 0 is the window itself. The order is that of showing, and it is also the order of the
// application's children.
std::vector<AtSpiObjectsLinux::Target> AtSpiObjectsLinux::shownWindows() const
{
    std::vector<Target> windows;
    for (const ShownForm& shown : forms_) {
        windows.push_back(Target{shown.form, 0});
    }
    return windows;
}

// The position moves down when an earlier window is hidden, so it has to be asked for before the
// form's own removal. An unknown form gives the number of windows, one past the last.
std::size_t AtSpiObjectsLinux::indexOfWindow(const TForm& form) const
{
    for (std::size_t i = 0; i < forms_.size(); ++i) {
        if (forms_[i].form == &form) {
            return i;
        }
    }
    return forms_.size();
}

// The application has no window to read from, so its node carries just the name; its role and
// states are answered separately where they are asked for.
accessible::Node AtSpiObjectsLinux::describe(const Target& target) const
{
    if (target.form == nullptr) {
        accessible::Node node;
        node.name = applicationName_;
        return node;
    }
    return AccessibleWindow(*target.form).Describe(target.index);
}

// One of the program's states can set two bits: Enabled alone sets bits 8 and 24, which gives 256
// + 16777216 = 16777472.
std::uint64_t AtSpiObjectsLinux::atSpiStates(const accessible::Node& node)
{
    std::uint64_t states = 0;
    for (const StateName& state : stateNames) {
        if (node.has(state.state)) {
            states |= std::uint64_t{1} << state.bit;
        }
    }
    return states;
}

// Compares the present states with those last noted and then notes the present ones, so a second
// call without a change in between returns nothing. If bit 11 was set before and bits 11 and 12
// are set now, the result is one pair, focused and true. Enabled changes give two pairs.
std::vector<std::pair<const char*, bool>> AtSpiObjectsLinux::stateChanges(const Target& target)
{
    std::vector<std::pair<const char*, bool>> changes;
    auto shown = std::find_if(forms_.begin(), forms_.end(),
                              [&](const ShownForm& f) { return f.form == target.form; });
    // An object added after the window was shown has no earlier states to compare with, so nothing
    // is reported for it.
    if (shown == forms_.end() || target.index >= shown->states.size()) {
        return changes;
    }
    const std::uint64_t now = atSpiStates(describe(target));
    const std::uint64_t before = shown->states[target.index];
    for (const StateName& state : stateNames) {
        const std::uint64_t bit = std::uint64_t{1} << state.bit;
        if ((now & bit) != (before & bit)) {
            changes.emplace_back(state.name, (now & bit) != 0);
        }
    }
    shown->states[target.index] = now;
    return changes;
}

// Like stateChanges(), it notes the new text as it compares, so true comes once for each new
// description. The caller has to send the event then, for asking again gives false.
bool AtSpiObjectsLinux::descriptionChanged(const Target& target)
{
    auto shown = std::find_if(forms_.begin(), forms_.end(),
                              [&](const ShownForm& f) { return f.form == target.form; });
    if (shown == forms_.end() || target.index >= shown->descriptions.size()) {
        return false;
    }
    std::string now = describe(target).description;
    if (now == shown->descriptions[target.index]) {
        return false;
    }
    shown->descriptions[target.index] = std::move(now);
    return true;
}

// Children of the application are the shown windows; within a window they keep the order that
// AccessibleWindow gives, and GetChildAtIndex counts by it.
std::vector<AtSpiObjectsLinux::Target> AtSpiObjectsLinux::childrenOf(const Target& target) const
{
    if (target.form == nullptr) {
        return shownWindows();
    }
    std::vector<Target> children;
    for (const std::size_t child : AccessibleWindow(*target.form).ChildrenOf(target.index)) {
        children.push_back(Target{target.form, child});
    }
    return children;
}

// Index 0, the window, has the application as its parent. The application itself has none here;
// its parent is the desktop, which is not a Target, and parentReferencePath() supplies it.
std::optional<AtSpiObjectsLinux::Target> AtSpiObjectsLinux::parentOf(const Target& target) const
{
    if (target.form == nullptr) {
        return std::nullopt;
    }
    if (target.index == 0) {
        return Target{};
    }
    return Target{target.form, AccessibleWindow(*target.form).ParentOf(target.index)};
}

// Starts from bounds in the window's client area and shifts them to the coordinates asked for.
// Window coordinates need no shift. The type is not checked here, so callers refuse values above
// coordParent first. The application has no place and gives an empty box.
accessible::Bounds AtSpiObjectsLinux::extents(const Target& target, std::uint32_t coordType) const
{
    if (target.form == nullptr) {
        return {};
    }
    accessible::Bounds bounds = describe(target).bounds;
    // A window's parent is the application, which has no position, so its parent coordinates are
    // those of the screen.
    const bool onScreen =
        coordType == coordScreen || (coordType == coordParent && target.index == 0);
    if (onScreen) {
        // Before the window has a handle there is no place on the screen to ask for, and the
        // client coordinates stay as they are.
        POINT origin{0, 0};
        if (target.form->HandleAllocated()) {
            ClientToScreen(target.form->AllocatedHandle(), origin);
        }
        bounds.left += origin.x;
        bounds.top += origin.y;
    } else if (coordType == coordParent) {
        // An object at left 30 in a parent at left 10 is at 20 within it. The parent exists here,
        // as index 0 took the branch above and the application returned earlier.
        const accessible::Bounds parent = describe(*parentOf(target)).bounds;
        bounds.left -= parent.left;
        bounds.top -= parent.top;
    }
    return bounds;
}

// Turns a point in any of the coordinate types into client coordinates, with the target's own
// corner as the common mark. If the object is at 30 in the client area and at 530 on the screen,
// screen x 540 becomes 540 - 530 + 30 = 40.
std::optional<AtSpiObjectsLinux::ClientPoint>
AtSpiObjectsLinux::toClient(const Target& target, int x, int y, std::uint32_t coordType) const
{
    if (coordType > coordParent) {
        return std::nullopt;
    }
    // The object's own place in both coordinate types tells how far apart
    // they are.
    const accessible::Bounds given = extents(target, coordType);
    const accessible::Bounds client = extents(target, coordWindow);
    return ClientPoint{x - given.left + client.left, y - given.top + client.top};
}

// This list decides which calls handle() lets through, which properties are readable and what
// Introspect and GetInterfaces report. As the application does not offer Component, Action or
// Image, the methods for those can use target.form without testing it.
std::vector<const char*> AtSpiObjectsLinux::interfacesOf(const Target& target) const
{
    if (target.form == nullptr) {
        return {accessibleInterface, applicationInterface};
    }
    std::vector<const char*> interfaces{accessibleInterface, componentInterface};
    const accessible::Node node = describe(target);
    if (!node.actions.empty()) {
        interfaces.push_back(actionInterface);
    }
    if (node.role == accessible::Role::Image) {
        interfaces.push_back(imageInterface);
    }
    return interfaces;
}

// True means the message has been dealt with, even if the answer was an error; false leaves it to
// the library. The methods below return the reply and it is sent and released here, in one place.
bool AtSpiObjectsLinux::handle(DBusConnection* connection, DBusMessage* message)
{
    if (libdbus::message_get_type(message) != DBUS_MESSAGE_TYPE_METHOD_CALL) {
        return false;
    }
    const char* path = libdbus::message_get_path(message);
    // A call may leave the interface out. Such a call matches none of the branches and is answered
    // as an unknown method.
    const char* interface = libdbus::message_get_interface(message);
    DBusMessage* reply = nullptr;
    if (is(path, cachePath)) {
        // Nothing is cached: a client asks each object itself.
        if (is(interface, cacheInterface) &&
            libdbus::message_is_method_call(message, cacheInterface, "GetItems")) {
            // The signature has to be given in full although the array is empty, because the
            // client checks the type of the answer.
            reply = replyWith(message, [](DBusWriterLinux& w) {
                w.array("((so)(so)(so)iiassusau)", [](DBusWriterLinux&) {});
            });
        }
    } else if (const std::optional<Target> target = parsePath(path)) {
        const std::vector<const char*> interfaces = interfacesOf(*target);
        const bool offered =
            interface != nullptr &&
            std::any_of(interfaces.begin(), interfaces.end(), [&](const char* offeredInterface) {
                return is(interface, offeredInterface);
            });
        // Properties and Introspectable are not in the list of offered interfaces, so they are
        // tested without it and answered for every object.
        if (is(interface, propertiesInterface)) {
            reply = propertiesCall(*target, message);
        } else if (is(interface, introspectableInterface) &&
                   libdbus::message_has_member(message, "Introspect")) {
            // Names the interfaces without their methods, so the list here follows interfacesOf()
            // and needs no upkeep of its own.
            std::string xml = "<node>";
            for (const char* offeredInterface : interfaces) {
                xml += std::string("<interface name=\"") + offeredInterface + "\"/>";
            }
            xml += "</node>";
            reply = replyWith(message, [&](DBusWriterLinux& w) { w.string(xml); });
        } else if (offered && is(interface, accessibleInterface)) {
            reply = accessibleCall(*target, message);
        } else if (offered && is(interface, componentInterface)) {
            reply = componentCall(*target, message);
        } else if (offered && is(interface, actionInterface)) {
            reply = actionCall(*target, message);
        } else if (offered && is(interface, imageInterface)) {
            reply = imageCall(*target, message);
        } else if (offered && is(interface, applicationInterface)) {
            reply = applicationCall(message);
        }
    } else if (path != nullptr && std::string_view(path).starts_with(objectPrefix)) {
        // An object of a window that has gone.
        reply = libdbus::message_new_error(message, DBUS_ERROR_UNKNOWN_OBJECT, "No such object");
    } else {
        return false;
    }
    // Reached by a member the chosen method does not know, an interface the object does not offer,
    // or a reply that could not be made.
    if (reply == nullptr) {
        reply = libdbus::message_new_error(message, DBUS_ERROR_UNKNOWN_METHOD, "No such method");
    }
    // Still null only when memory ran out for the error as well; then there is nothing to send.
    if (reply != nullptr) {
        libdbus::connection_send(connection, reply, nullptr);
        libdbus::message_unref(reply);
    }
    return true;
}

// The root's parent is the desktop object. The Parent property chooses the bus name by the same
// test, and the two have to agree, or the reference would join one program's name to another's
// path.
std::string AtSpiObjectsLinux::parentReferencePath(const Target& target) const
{
    const std::optional<Target> parent = parentOf(target);
    return parent ? pathOf(*parent) : desktopPath_;
}

// Serves the application as well as windows and controls, so a target without a form has to be
// handled wherever a window is read. Null tells handle() that the member is unknown.
DBusMessage* AtSpiObjectsLinux::accessibleCall(const Target& target, DBusMessage* message)
{
    const char* member = libdbus::message_get_member(message);
    if (is(member, "GetChildAtIndex")) {
        std::int32_t index = 0;
        const std::vector<Target> children = childrenOf(target);
        // The sign is tested before the cast: -1 turned into an unsigned size would be a huge
        // number. An index equal to the number of children is refused too.
        if (!readInt(message, index) || index < 0 ||
            static_cast<std::size_t>(index) >= children.size()) {
            return invalidArgs(message);
        }
        return replyWith(message, [&](DBusWriterLinux& w) {
            w.reference(busName_, pathOf(children[static_cast<std::size_t>(index)]));
        });
    }
    if (is(member, "GetChildren")) {
        return replyWith(message, [&](DBusWriterLinux& w) {
            w.array("(so)", [&](DBusWriterLinux& a) {
                for (const Target& child : childrenOf(target)) {
                    a.reference(busName_, pathOf(child));
                }
            });
        });
    }
    if (is(member, "GetIndexInParent")) {
        // The application answers -1, since its place among the desktop's children is not known
        // here. A window answers its place among the shown ones.
        std::int32_t index = -1;
        if (target.form != nullptr) {
            index = static_cast<std::int32_t>(
                target.index == 0 ? indexOfWindow(*target.form)
                                  : AccessibleWindow(*target.form).IndexInParent(target.index));
        }
        return replyWith(message, [&](DBusWriterLinux& w) { w.int32(index); });
    }
    if (is(member, "GetRelationSet")) {
        const accessible::Node node = describe(target);
        return replyWith(message, [&](DBusWriterLinux& w) {
            w.array("(ua(so))", [&](DBusWriterLinux& a) {
                const std::pair<std::uint32_t, const std::vector<std::size_t>*> relations[] = {
                    {relationLabelFor, &node.labelFor}, {relationLabelledBy, &node.labelledBy}};
                for (const auto& relation : relations) {
                    const std::vector<std::size_t>& others = *relation.second;
                    // A relation to nothing is left out, so an unlabelled object gives an empty
                    // array.
                    if (others.empty()) {
                        continue;
                    }
                    a.structure([&](DBusWriterLinux& r) {
                        r.uint32(relation.first).array("(so)", [&](DBusWriterLinux& refs) {
                            for (const std::size_t other : others) {
                                // The related indexes count within the same window, so they are
                                // paired with this target's form.
                                refs.reference(busName_, pathOf(Target{target.form, other}));
                            }
                        });
                    });
                }
            });
        });
    }
    // Three questions about one role, looked up once; the member's name picks the form in which it
    // is given.
    if (is(member, "GetRole") || is(member, "GetRoleName") || is(member, "GetLocalizedRoleName")) {
        const RoleName role =
            target.form == nullptr ? applicationRole : roleName(describe(target).role);
        return replyWith(message, [&](DBusWriterLinux& w) {
            if (is(member, "GetRole")) {
                w.uint32(role.number);
            } else {
                w.string(is(member, "GetRoleName") ? role.name : role.localized);
            }
        });
    }
    if (is(member, "GetState")) {
        const std::uint64_t states = target.form == nullptr ? 0 : atSpiStates(describe(target));
        return replyWith(message, [&](DBusWriterLinux& w) {
            // The 64 bits go as two 32-bit numbers, the low half first. Bit 39, is-default,
            // therefore arrives as bit 7 of the second number, which is 128.
            w.array("u", [&](DBusWriterLinux& a) {
                a.uint32(static_cast<std::uint32_t>(states));
                a.uint32(static_cast<std::uint32_t>(states >> 32));
            });
        });
    }
    // Answered with an empty dictionary, so a client learns that there are no attributes and gets
    // no error.
    if (is(member, "GetAttributes")) {
        return replyWith(message,
                         [](DBusWriterLinux& w) { w.array("{ss}", [](DBusWriterLinux&) {}); });
    }
    if (is(member, "GetApplication")) {
        return replyWith(message, [&](DBusWriterLinux& w) { w.reference(busName_, rootPath); });
    }
    if (is(member, "GetInterfaces")) {
        return replyWith(message, [&](DBusWriterLinux& w) {
            w.array("s", [&](DBusWriterLinux& a) {
                for (const char* interface : interfacesOf(target)) {
                    a.string(interface);
                }
            });
        });
    }
    return nullptr;
}

// Reached only for windows and controls, so target.form is set throughout. Points are turned into
// client coordinates first, and the tests are then made there.
DBusMessage* AtSpiObjectsLinux::componentCall(const Target& target, DBusMessage* message)
{
    const char* member = libdbus::message_get_member(message);
    if (is(member, "Contains") || is(member, "GetAccessibleAtPoint")) {
        std::int32_t x = 0;
        std::int32_t y = 0;
        std::uint32_t coordType = 0;
        if (!readPoint(message, x, y, coordType)) {
            return invalidArgs(message);
        }
        const std::optional<ClientPoint> point = toClient(target, x, y, coordType);
        if (!point) {
            return invalidArgs(message);
        }
        if (is(member, "Contains")) {
            const bool inside = containsPoint(extents(target, coordWindow), point->x, point->y);
            return replyWith(message, [&](DBusWriterLinux& w) { w.boolean(inside); });
        }
        // The deepest object there, if it lies inside this one.
        const AccessibleWindow window(*target.form);
        const std::optional<std::size_t> found = window.At(point->x, point->y);
        bool inside = false;
        // If the deepest object is the target itself, none of its children lies under the point
        // and the null path is given.
        if (found && *found != target.index) {
            // Climbs from the found object until its parent is the target or the window is
            // reached. With 5 inside 3 and 3 inside the window, a question to 3 succeeds at the
            // first step and one to the window, 0, at the second.
            for (std::size_t i = *found; i != 0 && !inside; i = window.ParentOf(i)) {
                inside = window.ParentOf(i) == target.index;
            }
        }
        return replyWith(message, [&](DBusWriterLinux& w) {
            w.reference(busName_, inside ? pathOf(Target{target.form, *found}) : nullPath);
        });
    }
    if (is(member, "GetExtents") || is(member, "GetPosition")) {
        std::uint32_t coordType = 0;
        if (!readUint(message, coordType) || coordType > coordParent) {
            return invalidArgs(message);
        }
        const accessible::Bounds b = extents(target, coordType);
        return replyWith(message, [&](DBusWriterLinux& w) {
            if (is(member, "GetExtents")) {
                writeBounds(w, b);
            } else {
                writePair(w, b.left, b.top);
            }
        });
    }
    if (is(member, "GetSize")) {
        // The size is the same in each coordinate type, so the one that needs no shift is used.
        const accessible::Bounds b = extents(target, coordWindow);
        return replyWith(message, [&](DBusWriterLinux& w) { writePair(w, b.width, b.height); });
    }
    if (is(member, "GetLayer")) {
        return replyWith(message, [&](DBusWriterLinux& w) {
            w.uint32(target.index == 0 ? layerWindow : layerWidget);
        });
    }
    if (is(member, "GetMDIZOrder")) {
        return replyWith(message, [](DBusWriterLinux& w) { w.int16(0); });
    }
    if (is(member, "GetAlpha")) {
        return replyWith(message, [](DBusWriterLinux& w) { w.real(1.0); });
    }
    if (is(member, "GrabFocus")) {
        // Within the active window only: the focus moves, the window does not
        // come to the front.
        const accessible::Node node = describe(target);
        // An object that already has the focus answers true without anything being moved.
        bool focused = node.has(accessible::Focused);
        if (!focused && node.has(accessible::Focusable) && target.form->Active()) {
            // Not each object need be a control that can hold the focus; for any other the answer
            // stays false.
            if (auto* control = dynamic_cast<TWinControl*>(
                    &AccessibleWindow(*target.form).Control(target.index))) {
                control->SetFocus();
                // Read back from the control, so the client hears what came of it and not just
                // that it was tried.
                focused = control->Focused();
            }
        }
        return replyWith(message, [&](DBusWriterLinux& w) { w.boolean(focused); });
    }
    if (is(member, "ScrollTo") || is(member, "ScrollToPoint") || is(member, "SetExtents") ||
        is(member, "SetPosition") || is(member, "SetSize")) {
        // The window and its controls stay where the form puts them.
        return replyWith(message, [](DBusWriterLinux& w) { w.boolean(false); });
    }
    return nullptr;
}

// GetActions takes no argument and is answered first. The other members start with an action's
// index, so it is read and checked once for them all, and an unknown member without a valid index
// is answered with invalid arguments.
DBusMessage* AtSpiObjectsLinux::actionCall(const Target& target, DBusMessage* message)
{
    const char* member = libdbus::message_get_member(message);
    const accessible::Node node = describe(target);
    if (is(member, "GetActions")) {
        return replyWith(message, [&](DBusWriterLinux& w) {
            w.array("(sss)", [&](DBusWriterLinux& a) {
                for (const std::string& action : node.actions) {
                    a.structure([&](DBusWriterLinux& s) {
                        // The three strings are the localized name, the description and the key
                        // binding. The last two are empty here, as they are in GetDescription and
                        // GetKeyBinding below.
                        s.string(localizedAction(action)).string("").string("");
                    });
                }
            });
        });
    }
    std::int32_t index = 0;
    if (!readInt(message, index) || index < 0 ||
        static_cast<std::size_t>(index) >= node.actions.size()) {
        return invalidArgs(message);
    }
    const std::string& action = node.actions[static_cast<std::size_t>(index)];
    if (is(member, "GetName")) {
        return replyWith(message, [&](DBusWriterLinux& w) { w.string(action); });
    }
    if (is(member, "GetLocalizedName")) {
        return replyWith(message, [&](DBusWriterLinux& w) { w.string(localizedAction(action)); });
    }
    if (is(member, "GetDescription") || is(member, "GetKeyBinding")) {
        return replyWith(message, [](DBusWriterLinux& w) { w.string(""); });
    }
    if (is(member, "DoAction")) {
        // The index has been checked against the node's actions above; what the window reports of
        // the action is passed on as the answer.
        const bool done =
            AccessibleWindow(*target.form).DoAction(target.index, static_cast<std::size_t>(index));
        return replyWith(message, [&](DBusWriterLinux& w) { w.boolean(done); });
    }
    return nullptr;
}

DBusMessage* AtSpiObjectsLinux::imageCall(const Target& target, DBusMessage* message)
{
    const char* member = libdbus::message_get_member(message);
    // The picture is drawn from the pane's top-left corner at its natural
    // size, cut to the pane.
    const accessible::Node node = describe(target);
    // The corner is the pane's and the size the smaller of the two in each direction: a picture of
    // 300 by 80 in a pane of 200 by 100 shows 200 by 80.
    auto shownPart = [&](std::uint32_t coordType) {
        accessible::Bounds b = extents(target, coordType);
        b.width = std::min(b.width, node.imageWidth);
        b.height = std::min(b.height, node.imageHeight);
        return b;
    };
    if (is(member, "GetImageExtents") || is(member, "GetImagePosition")) {
        std::uint32_t coordType = 0;
        if (!readUint(message, coordType) || coordType > coordParent) {
            return invalidArgs(message);
        }
        const accessible::Bounds b = shownPart(coordType);
        return replyWith(message, [&](DBusWriterLinux& w) {
            if (is(member, "GetImageExtents")) {
                writeBounds(w, b);
            } else {
                writePair(w, b.left, b.top);
            }
        });
    }
    if (is(member, "GetImageSize")) {
        // The width and height do not depend on the coordinate type, so the one without a shift
        // serves.
        const accessible::Bounds b = shownPart(coordWindow);
        return replyWith(message, [&](DBusWriterLinux& w) { writePair(w, b.width, b.height); });
    }
    return nullptr;
}

// Needs no target, because only the application's root offers this interface.
DBusMessage* AtSpiObjectsLinux::applicationCall(DBusMessage* message)
{
    if (libdbus::message_has_member(message, "GetLocale")) {
        return replyWith(message, [](DBusWriterLinux& w) { w.string(locale); });
    }
    // Clients reach the objects over the bus; there is no address of the
    // program's own to be had.
    if (libdbus::message_has_member(message, "GetApplicationBusAddress")) {
        return libdbus::message_new_error(message, DBUS_ERROR_NOT_SUPPORTED,
                                          "No peer-to-peer connection");
    }
    return nullptr;
}

// The one list of readable properties: GetAll walks it and writeProperty() checks against it. A
// name added here needs its branch in writeProperty() as well, or its entry in GetAll would have a
// key and no value. An interface without readable properties gives an empty list.
std::vector<const char*> AtSpiObjectsLinux::propertyNames(const Target& target,
                                                          const std::string& interface) const
{
    if (interface == accessibleInterface) {
        return {"Name",   "Description",  "Parent",  "ChildCount",
                "Locale", "AccessibleId", "HelpText"};
    }
    if (interface == applicationInterface && target.form == nullptr) {
        return {"ToolkitName", "Version", "AtspiVersion", "Id"};
    }
    if (interface == actionInterface) {
        return {"NActions"};
    }
    if (interface == imageInterface) {
        return {"ImageDescription", "ImageLocale"};
    }
    return {};
}

// Writes one property as a variant. It returns false, with nothing written, unless the object
// offers the interface and the interface has the property; Get turns that into an error.
bool AtSpiObjectsLinux::writeProperty(const Target& target, const std::string& interface,
                                      const std::string& name, DBusWriterLinux& value)
{
    const std::vector<const char*> names = propertyNames(target, interface);
    const std::vector<const char*> interfaces = interfacesOf(target);
    const bool offered =
        std::any_of(interfaces.begin(), interfaces.end(),
                    [&](const char* i) { return interface == i; }) &&
        std::any_of(names.begin(), names.end(), [&](const char* n) { return name == n; });
    if (!offered) {
        return false;
    }
    const accessible::Node node = describe(target);
    auto text = [&](const std::string& s) {
        value.variant("s", [&](DBusWriterLinux& v) { v.string(s); });
    };
    // Names are compared without the interface, which works because the check above has paired
    // them already and names that share a branch want the same value.
    if (name == "Name") {
        text(node.name);
    } else if (name == "Description" || name == "ImageDescription") {
        text(node.description);
    } else if (name == "HelpText") {
        text("");
    } else if (name == "Locale" || name == "ImageLocale") {
        text(locale);
    } else if (name == "AccessibleId") {
        // The control's own name in the program serves as the identifier; the application has no
        // control and gives an empty one.
        text(target.form == nullptr ? std::string()
                                    : AccessibleWindow(*target.form).Control(target.index).Name());
    } else if (name == "Parent") {
        // Without a parent of its own the object is the application, whose parent belongs to the
        // desktop's bus name.
        const std::string bus = parentOf(target) ? busName_ : desktopBus_;
        value.variant("(so)",
                      [&](DBusWriterLinux& v) { v.reference(bus, parentReferencePath(target)); });
    } else if (name == "ChildCount") {
        const auto count = static_cast<std::int32_t>(childrenOf(target).size());
        value.variant("i", [&](DBusWriterLinux& v) { v.int32(count); });
    } else if (name == "ToolkitName") {
        text("odejmowanie");
    } else if (name == "Version") {
        text(ODEJ_VERSION);
    } else if (name == "AtspiVersion") {
        text("2.1");
    } else if (name == "Id") {
        // Gives back what was last stored through Set below.
        value.variant("i", [&](DBusWriterLinux& v) { v.int32(applicationId_); });
    } else if (name == "NActions") {
        const auto count = static_cast<std::int32_t>(node.actions.size());
        value.variant("i", [&](DBusWriterLinux& v) { v.int32(count); });
    }
    return true;
}

// Reads through Get and GetAll, and one write through Set. Null leaves any other member to be
// answered as unknown.
DBusMessage* AtSpiObjectsLinux::propertiesCall(const Target& target, DBusMessage* message)
{
    const char* member = libdbus::message_get_member(message);
    const char* interface = nullptr;
    const char* name = nullptr;
    if (is(member, "Get")) {
        if (!libdbus::message_get_args(message, nullptr, DBUS_TYPE_STRING, &interface,
                                       DBUS_TYPE_STRING, &name, DBUS_TYPE_INVALID)) {
            return invalidArgs(message);
        }
        // Built by hand instead of through replyWith(), because a failed write here most often
        // means an unknown property and has to be answered as one.
        DBusMessage* reply = libdbus::message_new_method_return(message);
        if (reply == nullptr) {
            return nullptr;
        }
        DBusWriterLinux w(reply);
        if (!writeProperty(target, interface, name, w) || !w.ok()) {
            libdbus::message_unref(reply);
            return libdbus::message_new_error(message, DBUS_ERROR_UNKNOWN_PROPERTY,
                                              "No such property");
        }
        return reply;
    }
    if (is(member, "GetAll")) {
        if (!libdbus::message_get_args(message, nullptr, DBUS_TYPE_STRING, &interface,
                                       DBUS_TYPE_INVALID)) {
            return invalidArgs(message);
        }
        return replyWith(message, [&](DBusWriterLinux& w) {
            w.array("{sv}", [&](DBusWriterLinux& a) {
                for (const char* property : propertyNames(target, interface)) {
                    // Each entry holds the name and then the variant, in that order;
                    // writeProperty() adds the second half to the same entry.
                    a.dictEntry([&](DBusWriterLinux& e) {
                        e.string(property);
                        writeProperty(target, interface, property, e);
                    });
                }
            });
        });
    }
    if (is(member, "Set")) {
        // The registry numbers the application once it is registered; no
        // other property can be set.
        DBusMessageIter args;
        // The arguments are two strings and a variant. They are walked one by one, each type
        // tested before it is read, since the variant has to be opened with an iterator of its
        // own.
        DBusMessageIter value;
        std::int32_t id = 0;
        if (!libdbus::message_iter_init(message, &args) ||
            libdbus::message_iter_get_arg_type(&args) != DBUS_TYPE_STRING) {
            return invalidArgs(message);
        }
        libdbus::message_iter_get_basic(&args, &interface);
        if (!libdbus::message_iter_next(&args) ||
            libdbus::message_iter_get_arg_type(&args) != DBUS_TYPE_STRING) {
            return invalidArgs(message);
        }
        libdbus::message_iter_get_basic(&args, &name);
        if (!libdbus::message_iter_next(&args) ||
            libdbus::message_iter_get_arg_type(&args) != DBUS_TYPE_VARIANT) {
            return invalidArgs(message);
        }
        libdbus::message_iter_recurse(&args, &value);
        // Tested before the value's type, so an attempt on any other property is told that it is
        // read-only, whatever value it brought.
        if (target.form != nullptr || !is(interface, applicationInterface) || !is(name, "Id")) {
            return libdbus::message_new_error(message, DBUS_ERROR_PROPERTY_READ_ONLY,
                                              "The property cannot be set");
        }
        if (libdbus::message_iter_get_arg_type(&value) != DBUS_TYPE_INT32) {
            return invalidArgs(message);
        }
        libdbus::message_iter_get_basic(&value, &id);
        applicationId_ = id;
        // The answer carries no arguments; its arrival alone tells the caller that the number was
        // taken.
        return replyWith(message, [](DBusWriterLinux&) {});
    }
    return nullptr;
}
