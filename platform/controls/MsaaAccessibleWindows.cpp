/*
 * Answers accessibility clients about a window's client area through COM objects that keep no copy
 * of the tree but ask a shared source at each call. A request enters at clientObject, which loads
 * the libraries and hands out an object for index 0; clients then go on by child ids or by further
 * objects over the same source. Methods turn a child id into an index of the source with find, and
 * answer turns an index back into a child id or an object. Once the source is disconnected, calls
 * that need it return CO_E_OBJNOTCONNECTED. Changes are announced separately, through notify.
 */
#include "platform/controls/MsaaAccessibleWindows.h"

#include "platform/gdi/SystemLibraryWindows.h"
#include "platform/gdi/WideTextWindows.h"

#include <windows.h>

#include <oleacc.h>

#include <algorithm>
#include <atomic>
#include <optional>
#include <string>
#include <vector>

namespace msaa {

namespace {

using accessible::Source;

// The interface's identifier as a constant of this file (the import
// library's IID_IAccessible would name an export of the library's, which
// is not imported).
const IID accessibleInterface = __uuidof(IAccessible);

// The accessibility library and COM, loaded when a client first asks for a
// window's objects rather than at every start, as the picture codecs are
// on the first file. COM is initialised then, single-threaded as a
// window's thread must be; a thread that has COM already keeps the
// apartment it chose. Both stay for the process's life.
struct Libraries {
    decltype(&::LresultFromObject) lresultFromObject = nullptr;
    decltype(&::AccessibleObjectFromWindow) accessibleObjectFromWindow = nullptr;
    decltype(&::SysAllocStringLen) sysAllocStringLen = nullptr;
};

const Libraries* libraries()
{
    // Worked out once per process. A failure is kept as well, so later calls return null without
    // another try.
    static const std::optional<Libraries> loaded = []() -> std::optional<Libraries> {
        using system_library::function;
        const HMODULE ole32 = system_library::load(L"ole32.dll");
        const HMODULE oleaut32 = system_library::load(L"oleaut32.dll");
        const HMODULE oleacc = system_library::load(L"oleacc.dll");
        if (ole32 == nullptr || oleaut32 == nullptr || oleacc == nullptr) {
            return std::nullopt;
        }
        Libraries found;
        found.lresultFromObject =
            function<decltype(found.lresultFromObject)>(oleacc, "LresultFromObject");
        found.accessibleObjectFromWindow = function<decltype(found.accessibleObjectFromWindow)>(
            oleacc, "AccessibleObjectFromWindow");
        found.sysAllocStringLen =
            function<decltype(found.sysAllocStringLen)>(oleaut32, "SysAllocStringLen");
        // The apartment is entered last, when every function has been found, so a missing function
        // leaves the thread's COM state alone.
        if (found.lresultFromObject == nullptr || found.accessibleObjectFromWindow == nullptr ||
            found.sysAllocStringLen == nullptr || !system_library::enterApartment(ole32)) {
            return std::nullopt;
        }
        return found;
    }();
    return loaded ? &*loaded : nullptr;
}

// VariantInit's work, without the library it lives in.
void clear(VARIANT* value)
{
    // Only the type tag is reset and nothing the VARIANT held is released, so this suits output
    // parameters, whose former content counts as uninitialised, and not a VARIANT that owns
    // something.
    value->vt = VT_EMPTY;
}

long roleOf(accessible::Role role)
{
    // There is no default label, which lets a compiler warn of a role added without a case.
    // Unknown leaves the switch and is told as a plain client area.
    switch (role) {
    case accessible::Role::Dialog:
        return ROLE_SYSTEM_DIALOG;
    case accessible::Role::Frame:
        return ROLE_SYSTEM_CLIENT;
    case accessible::Role::Alert:
        return ROLE_SYSTEM_ALERT;
    case accessible::Role::StaticText:
        return ROLE_SYSTEM_STATICTEXT;
    case accessible::Role::Image:
        return ROLE_SYSTEM_GRAPHIC;
    case accessible::Role::PushButton:
        return ROLE_SYSTEM_PUSHBUTTON;
    case accessible::Role::Unknown:
        break;
    }
    return ROLE_SYSTEM_CLIENT;
}

// Two flags are turned round, because MSAA names the lack of them: a push button that has Enabled
// and Focusable but not Showing gives STATE_SYSTEM_INVISIBLE | STATE_SYSTEM_FOCUSABLE.
long statesOf(const accessible::Node& node)
{
    long states = 0;
    if (!node.has(accessible::Enabled)) {
        states |= STATE_SYSTEM_UNAVAILABLE;
    }
    if (!node.has(accessible::Showing)) {
        states |= STATE_SYSTEM_INVISIBLE;
    }
    if (node.has(accessible::Focusable)) {
        states |= STATE_SYSTEM_FOCUSABLE;
    }
    if (node.has(accessible::Focused)) {
        states |= STATE_SYSTEM_FOCUSED;
    }
    if (node.has(accessible::Default)) {
        states |= STATE_SYSTEM_DEFAULT;
    }
    if (node.has(accessible::Pressed)) {
        states |= STATE_SYSTEM_PRESSED;
    }
    // Text the user reads and cannot change, as the system's own static
    // controls say of theirs.
    if (node.role == accessible::Role::StaticText) {
        states |= STATE_SYSTEM_READONLY;
    }
    return states;
}

// The system's word for an action: a push button's is "Press".
std::wstring actionName(const std::string& action)
{
    // The match is exact and case-sensitive; any other action name goes to the client as it
    // stands.
    return action == "press" ? L"Press" : wide_text::fromBytes(action);
}

// Hands a string to the client, who then owns the BSTR and frees it. Empty text gives a null
// string and S_FALSE, which tells the client that there is none rather than that the call failed.
// The result of libraries() is used without a null check, which holds because clientObject makes
// the first WindowAccessible only after loading has succeeded.
HRESULT text(const std::wstring& value, BSTR* out)
{
    if (out == nullptr) {
        return E_POINTER;
    }
    *out = nullptr;
    if (value.empty()) {
        return S_FALSE;
    }
    *out = libraries()->sysAllocStringLen(value.data(), static_cast<UINT>(value.size()));
    return *out != nullptr ? S_OK : E_OUTOFMEMORY;
}

// One object of a window's client area and, by child id, its children:
// id 0 (CHILDID_SELF) the object itself, 1 to n its children in order.
class WindowAccessible final : public IAccessible {
public:
    WindowAccessible(std::shared_ptr<Source> source, HWND window, std::size_t self,
                     std::function<void()> acted)
        : source_(std::move(source)), window_(window), self_(self), acted_(std::move(acted))
    {
    }

    // IUnknown
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** object) override
    {
        if (object == nullptr) {
            return E_POINTER;
        }
        // One pointer serves all three interfaces, since IAccessible derives from IDispatch and
        // that from IUnknown.
        if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IDispatch) ||
            IsEqualIID(riid, accessibleInterface)) {
            *object = static_cast<IAccessible*>(this);
            // The client receives a reference of its own, to be given back with Release.
            AddRef();
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++references_; }
    ULONG STDMETHODCALLTYPE Release() override
    {
        // The count is kept in a local because the member no longer exists after delete this.
        const ULONG left = --references_;
        if (left == 0) {
            delete this;
        }
        return left;
    }

    // IDispatch: clients call IAccessible's own methods; the system's proxy
    // marshals them by its own type library.
    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override
    {
        if (count == nullptr) {
            return E_POINTER;
        }
        *count = 0;
        // A count of 0 says that there is no type information, in keeping with the E_NOTIMPL of
        // the methods below.
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override
    {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*,
                                     UINT*) override
    {
        return E_NOTIMPL;
    }

    // IAccessible
    HRESULT STDMETHODCALLTYPE get_accParent(IDispatch** parent) override
    {
        if (parent == nullptr) {
            return E_POINTER;
        }
        *parent = nullptr;
        // A client may still hold this object after its form was hidden or the bridge closed, so
        // the source is asked whether it is connected before anything else.
        if (!source_->connected()) {
            return CO_E_OBJNOTCONNECTED;
        }
        // Index 0 is the root of the source's tree, so there is no parent to look up in the
        // source.
        if (self_ == 0) {
            // The client area lies in the window, which the system
            // describes.
            return libraries()->accessibleObjectFromWindow(
                window_, static_cast<DWORD>(OBJID_WINDOW), IID_IDispatch,
                reinterpret_cast<void**>(parent));
        }
        *parent = new WindowAccessible(source_, window_, source_->parentOf(self_), acted_);
        return S_OK;
    }

    HRESULT STDMETHODCALLTYPE get_accChildCount(long* count) override
    {
        if (count == nullptr) {
            return E_POINTER;
        }
        if (!source_->connected()) {
            return CO_E_OBJNOTCONNECTED;
        }
        *count = static_cast<long>(source_->childrenOf(self_).size());
        return S_OK;
    }

    HRESULT STDMETHODCALLTYPE get_accChild(VARIANT child, IDispatch** object) override
    {
        if (object == nullptr) {
            return E_POINTER;
        }
        *object = nullptr;
        std::size_t index = 0;
        if (const HRESULT found = find(child, index); found != S_OK) {
            return found;
        }
        // A child that holds objects of its own is an object; any other is
        // an element of this one, known by its child id.
        if (index == self_ || source_->childrenOf(index).empty()) {
            // CHILDID_SELF ends here too, since find turns it into self_.
            return S_FALSE;
        }
        *object = new WindowAccessible(source_, window_, index, acted_);
        return S_OK;
    }

    HRESULT STDMETHODCALLTYPE get_accName(VARIANT child, BSTR* name) override
    {
        return textOf(child, name,
                      [](const accessible::Node& node) { return wide_text::fromBytes(node.name); });
    }
    HRESULT STDMETHODCALLTYPE get_accValue(VARIANT child, BSTR* value) override
    {
        // The empty text still passes through textOf, so a bad child id is reported as an error
        // while a good one gets S_FALSE.
        return textOf(child, value, [](const accessible::Node&) { return std::wstring(); });
    }
    HRESULT STDMETHODCALLTYPE get_accDescription(VARIANT child, BSTR* description) override
    {
        return textOf(child, description, [](const accessible::Node& node) {
            return wide_text::fromBytes(node.description);
        });
    }
    HRESULT STDMETHODCALLTYPE get_accHelp(VARIANT child, BSTR* help) override
    {
        return textOf(child, help, [](const accessible::Node&) { return std::wstring(); });
    }
    HRESULT STDMETHODCALLTYPE get_accHelpTopic(BSTR* file, VARIANT, long* topic) override
    {
        if (file != nullptr) {
            *file = nullptr;
        }
        if (topic != nullptr) {
            *topic = 0;
        }
        return S_FALSE;
    }
    HRESULT STDMETHODCALLTYPE get_accKeyboardShortcut(VARIANT child, BSTR* shortcut) override
    {
        // The caption has no accelerator.
        return textOf(child, shortcut, [](const accessible::Node&) { return std::wstring(); });
    }
    HRESULT STDMETHODCALLTYPE get_accDefaultAction(VARIANT child, BSTR* action) override
    {
        return textOf(child, action, [](const accessible::Node& node) {
            // The first action counts as the default one, matching the action 0 that
            // accDoDefaultAction carries out.
            return node.actions.empty() ? std::wstring() : actionName(node.actions.front());
        });
    }

    HRESULT STDMETHODCALLTYPE get_accRole(VARIANT child, VARIANT* role) override
    {
        return numberOf(child, role,
                        [](const accessible::Node& node) { return roleOf(node.role); });
    }
    HRESULT STDMETHODCALLTYPE get_accState(VARIANT child, VARIANT* state) override
    {
        return numberOf(child, state, statesOf);
    }

    HRESULT STDMETHODCALLTYPE get_accFocus(VARIANT* focus) override
    {
        if (focus == nullptr) {
            return E_POINTER;
        }
        clear(focus);
        if (!source_->connected()) {
            return CO_E_OBJNOTCONNECTED;
        }
        const std::optional<std::size_t> focused = source_->focused();
        // The focused object is looked up in the whole window, so it may lie outside this object's
        // children; answer then gives it back as an object. Without a focus the VARIANT stays
        // VT_EMPTY.
        return focused ? answer(*focused, focus) : S_FALSE;
    }

    HRESULT STDMETHODCALLTYPE get_accSelection(VARIANT* selection) override
    {
        if (selection == nullptr) {
            return E_POINTER;
        }
        // Nothing here can be selected.
        clear(selection);
        return S_FALSE;
    }

    HRESULT STDMETHODCALLTYPE accSelect(long, VARIANT) override { return DISP_E_MEMBERNOTFOUND; }

    HRESULT STDMETHODCALLTYPE accLocation(long* left, long* top, long* width, long* height,
                                          VARIANT child) override
    {
        if (left == nullptr || top == nullptr || width == nullptr || height == nullptr) {
            return E_POINTER;
        }
        std::size_t index = 0;
        if (const HRESULT found = find(child, index); found != S_OK) {
            return found;
        }
        const accessible::Bounds bounds = source_->describe(index).bounds;
        POINT origin{bounds.left, bounds.top};
        // Bounds are relative to the client area while MSAA wants screen coordinates. Only the
        // corner is moved: with a client area that begins at 300, 200 on the screen, bounds at 10,
        // 20 become 310, 220, and width and height stay as they are.
        ClientToScreen(window_, &origin);
        *left = origin.x;
        *top = origin.y;
        *width = bounds.width;
        *height = bounds.height;
        return S_OK;
    }

    HRESULT STDMETHODCALLTYPE accNavigate(long direction, VARIANT start, VARIANT* end) override
    {
        if (end == nullptr) {
            return E_POINTER;
        }
        // Cleared before the first possible error, so a client that looks at the result of a
        // failed call finds VT_EMPTY.
        clear(end);
        std::size_t from = 0;
        if (const HRESULT found = find(start, from); found != S_OK) {
            return found;
        }
        if (direction == NAVDIR_FIRSTCHILD || direction == NAVDIR_LASTCHILD) {
            // Only from the object itself, of its own children.
            if (from != self_) {
                // Any start but the object itself is refused here, even a valid child id: a child
                // with children of its own is an object, and is to be navigated from there.
                return E_INVALIDARG;
            }
            const std::vector<std::size_t> children = source_->childrenOf(self_);
            if (children.empty()) {
                return S_FALSE;
            }
            return answer(direction == NAVDIR_FIRSTCHILD ? children.front() : children.back(), end);
        }
        if (direction == NAVDIR_NEXT || direction == NAVDIR_PREVIOUS) {
            // Among this object's children, in their order.
            const std::vector<std::size_t> siblings = source_->childrenOf(self_);
            const auto at = std::find(siblings.begin(), siblings.end(), from);
            // A start that is not in the list, as when the client passes CHILDID_SELF, has no
            // siblings to be told from here.
            if (at == siblings.end()) {
                return S_FALSE;
            }
            // With children 2, 5 and 7 and a start at 5, next gives 7 and previous gives 2. From 7
            // there is no next and from 2 no previous, and the tests for the ends keep the
            // iterator inside the list.
            if (direction == NAVDIR_NEXT) {
                return at + 1 == siblings.end() ? S_FALSE : answer(*(at + 1), end);
            }
            return at == siblings.begin() ? S_FALSE : answer(*(at - 1), end);
        }
        // The spatial directions are not offered.
        return DISP_E_MEMBERNOTFOUND;
    }

    HRESULT STDMETHODCALLTYPE accHitTest(long x, long y, VARIANT* hit) override
    {
        if (hit == nullptr) {
            return E_POINTER;
        }
        clear(hit);
        if (!source_->connected()) {
            return CO_E_OBJNOTCONNECTED;
        }
        POINT point{x, y};
        // The reverse of accLocation: the client asks in screen coordinates and the source is
        // searched in those of the client area.
        ScreenToClient(window_, &point);
        std::optional<std::size_t> found = source_->at(point.x, point.y);
        // The deepest object there, as seen from this one: itself, or the
        // child of its own that holds the point.
        while (found && *found != self_ && source_->parentOf(*found) != self_) {
            // Index 0 has no parent to climb to, so arriving there without meeting self_ means
            // that the point is not in this object. Take a hit on 5, which lies in 3, which lies
            // in 0: with self_ 0 the loop climbs once and stops at 3; with self_ 4 it climbs from
            // 5 to 3 to 0 and ends empty, which gives S_FALSE.
            found = *found == 0 ? std::nullopt : std::optional(source_->parentOf(*found));
        }
        if (!found) {
            return S_FALSE;
        }
        return answer(*found, hit);
    }

    HRESULT STDMETHODCALLTYPE accDoDefaultAction(VARIANT child) override
    {
        std::size_t index = 0;
        if (const HRESULT found = find(child, index); found != S_OK) {
            return found;
        }
        // An object without actions is told apart from one whose action could not be done, which
        // gives E_FAIL below.
        if (source_->describe(index).actions.empty()) {
            return DISP_E_MEMBERNOTFOUND;
        }
        if (!source_->doAction(index, 0)) {
            return E_FAIL;
        }
        // Called only after the action succeeded; the function may be empty.
        if (acted_) {
            acted_();
        }
        return S_OK;
    }

    HRESULT STDMETHODCALLTYPE put_accName(VARIANT, BSTR) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE put_accValue(VARIANT, BSTR) override { return E_NOTIMPL; }

private:
    // Private, so that the object ends through Release and cannot be put on the stack or deleted
    // from outside.
    ~WindowAccessible() = default;

    // The object a child id names: the object itself, or its child.
    HRESULT find(const VARIANT& child, std::size_t& index) const
    {
        // Checked here, ahead of any other use of the source, so that the methods that begin with
        // find need no check of their own.
        if (!source_->connected()) {
            return CO_E_OBJNOTCONNECTED;
        }
        if (child.vt != VT_I4) {
            return E_INVALIDARG;
        }
        if (child.lVal == CHILDID_SELF) {
            index = self_;
            return S_OK;
        }
        // The list is fetched anew at each call, so a child id means a place in the present order
        // and can name another object once the children have changed.
        const std::vector<std::size_t> children = source_->childrenOf(self_);
        if (child.lVal < 1 || static_cast<std::size_t>(child.lVal) > children.size()) {
            return E_INVALIDARG;
        }
        // Child ids count from 1: with children 2, 5 and 7, id 3 gives index 7, and id 4 has been
        // refused above.
        index = children[static_cast<std::size_t>(child.lVal) - 1];
        return S_OK;
    }

    // An object given back to the client: its child id, or itself as an
    // object where it holds objects of its own.
    HRESULT answer(std::size_t index, VARIANT* out) const
    {
        if (index == self_) {
            out->vt = VT_I4;
            out->lVal = CHILDID_SELF;
            return S_OK;
        }
        // A child id can name only a direct child, so an object from elsewhere in the window, or
        // one with children, must go out as an object.
        const std::vector<std::size_t> children = source_->childrenOf(self_);
        const auto at = std::find(children.begin(), children.end(), index);
        if (at == children.end() || !source_->childrenOf(index).empty()) {
            out->vt = VT_DISPATCH;
            // The reference that the new object starts with passes to the client inside the
            // VARIANT, so there is no Release here.
            out->pdispVal = new WindowAccessible(source_, window_, index, acted_);
            return S_OK;
        }
        out->vt = VT_I4;
        // The place in the list plus one, the reverse of find: with children 2, 5 and 7, index 5
        // stands at place 1 and gets id 2.
        out->lVal = static_cast<long>(at - children.begin()) + 1;
        return S_OK;
    }

    // Shared path of the text properties: resolves the child id, lets value pick the text from the
    // node, and passes it to text. The output is null on every error after the pointer check.
    template <typename Text> HRESULT textOf(const VARIANT& child, BSTR* out, Text value) const
    {
        if (out == nullptr) {
            return E_POINTER;
        }
        *out = nullptr;
        std::size_t index = 0;
        if (const HRESULT found = find(child, index); found != S_OK) {
            return found;
        }
        return text(value(source_->describe(index)), out);
    }

    template <typename Number>
    HRESULT numberOf(const VARIANT& child, VARIANT* out, Number value) const
    {
        if (out == nullptr) {
            return E_POINTER;
        }
        clear(out);
        std::size_t index = 0;
        if (const HRESULT found = find(child, index); found != S_OK) {
            return found;
        }
        // The type is set only after the child id was resolved, so on an error the result stays
        // VT_EMPTY.
        out->vt = VT_I4;
        out->lVal = value(source_->describe(index));
        return S_OK;
    }

    // Starts at 1, the creator's reference. The methods that return a new object pass that one to
    // the client, while clientObject releases it itself.
    std::atomic<ULONG> references_{1};
    // Shared with the further objects made from this one, so the source lives as long as a client
    // holds any of them, even after the bridge has dropped it.
    std::shared_ptr<Source> source_;
    HWND window_;
    // The object's index in the source, 0 for the client area. It is not a child id; find and
    // answer convert between the two.
    std::size_t self_;
    std::function<void()> acted_;
};

} // namespace

bool asksForClient(std::intptr_t objectId)
{
    // Only the low 32 bits count, whether or not the value was sign-extended on its way through a
    // pointer-sized parameter: 0xFFFFFFFC and -4 both read as OBJID_CLIENT.
    return static_cast<LONG>(objectId) == OBJID_CLIENT;
}

bool clientObject(const std::shared_ptr<accessible::Source>& source, std::uintptr_t window,
                  std::uintptr_t wParam, const std::function<void()>& acted, std::intptr_t& result)
{
    const Libraries* loaded = libraries();
    if (loaded == nullptr) {
        return false;
    }
    auto* object = new WindowAccessible(source, reinterpret_cast<HWND>(window), 0, acted);
    // The object has one reference before this call and two after a success, so the Release below
    // leaves the system's. After a failure that Release destroys the object, and result carries
    // the error code as the answer, still with true.
    result = loaded->lresultFromObject(accessibleInterface, static_cast<WPARAM>(wParam), object);
    // LresultFromObject holds its own reference where it succeeds.
    object->Release();
    return true;
}

void notify(Event event, std::uintptr_t window, long child)
{
    DWORD winEvent = EVENT_OBJECT_STATECHANGE;
    switch (event) {
    case Event::Focus:
        winEvent = EVENT_OBJECT_FOCUS;
        break;
    case Event::StateChange:
        winEvent = EVENT_OBJECT_STATECHANGE;
        break;
    case Event::NameChange:
        winEvent = EVENT_OBJECT_NAMECHANGE;
        break;
    case Event::DescriptionChange:
        winEvent = EVENT_OBJECT_DESCRIPTIONCHANGE;
        break;
    case Event::LocationChange:
        winEvent = EVENT_OBJECT_LOCATIONCHANGE;
        break;
    }
    // Needs nothing from libraries(), so changes can be announced before any client has asked for
    // an object.
    NotifyWinEvent(winEvent, reinterpret_cast<HWND>(window), OBJID_CLIENT, child);
}

} // namespace msaa
