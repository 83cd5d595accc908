// What a screen reader on Windows finds of the program, asked from another
// program of the same session through the system's accessibility library
// (MSAA): the end-to-end run under Wine walks the window's client area,
// asks what lies under each point, presses the button, and listens to the
// system's WinEvents.
//
//   accessibility_probe tree TITLE     the client area of the window of that
//                                      title and each of its children:
//                                      "object ID key=value ..." lines, with
//                                      "origin=X,Y" of the client area first
//   accessibility_probe point X Y      what AccessibleObjectFromPoint finds
//                                      at a screen point: "hit name=... child=ID"
//   accessibility_probe press TITLE ID the default action of child ID
//   accessibility_probe events         each focus, state, name and
//                                      description event of any program, as
//                                      "event KIND name=... child=ID", one a
//                                      line, until its standard input closes
//
// Names are UTF-8. Exit code 1 if there is no such window or object, 2 if
// the command is not understood, 3 if the system refused.

#include "platform/gdi/WideTextWindows.h"

#include <windows.h>

#include <oleacc.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

std::string textOf(IAccessible* object, long child, HRESULT (IAccessible::*get)(VARIANT, BSTR*))
{
    VARIANT id;
    VariantInit(&id);
    id.vt = VT_I4;
    id.lVal = child;
    BSTR value = nullptr;
    if ((object->*get)(id, &value) != S_OK || value == nullptr) {
        return {};
    }
    std::string text = wide_text::toBytes(std::wstring_view(value, SysStringLen(value)));
    SysFreeString(value);
    return text;
}

long numberOf(IAccessible* object, long child, HRESULT (IAccessible::*get)(VARIANT, VARIANT*))
{
    VARIANT id;
    VariantInit(&id);
    id.vt = VT_I4;
    id.lVal = child;
    VARIANT value;
    VariantInit(&value);
    if ((object->*get)(id, &value) != S_OK || value.vt != VT_I4) {
        return -1;
    }
    return value.lVal;
}

// Spaces in a name would run into the next key: they go as they are, and
// the name comes last on its line.
void describe(IAccessible* object, long child)
{
    VARIANT id;
    VariantInit(&id);
    id.vt = VT_I4;
    id.lVal = child;
    long left = 0;
    long top = 0;
    long width = 0;
    long height = 0;
    object->accLocation(&left, &top, &width, &height, id);
    std::printf("object %ld role=%ld state=0x%lx location=%ld,%ld,%ld,%ld action=%s "
                "description=%s|name=%s\n",
                child, numberOf(object, child, &IAccessible::get_accRole),
                numberOf(object, child, &IAccessible::get_accState), left, top, width, height,
                textOf(object, child, &IAccessible::get_accDefaultAction).c_str(),
                textOf(object, child, &IAccessible::get_accDescription).c_str(),
                textOf(object, child, &IAccessible::get_accName).c_str());
}

IAccessible* clientOf(const std::string& title, HWND* window = nullptr)
{
    HWND found = FindWindowW(nullptr, wide_text::fromBytes(title).c_str());
    if (found == nullptr) {
        std::fprintf(stderr, "no window %s\n", title.c_str());
        return nullptr;
    }
    if (window != nullptr) {
        *window = found;
    }
    IAccessible* object = nullptr;
    if (const HRESULT result =
            AccessibleObjectFromWindow(found, static_cast<DWORD>(OBJID_CLIENT),
                                       __uuidof(IAccessible), reinterpret_cast<void**>(&object));
        FAILED(result)) {
        std::fprintf(stderr, "AccessibleObjectFromWindow: 0x%lx\n",
                     static_cast<unsigned long>(result));
        return nullptr;
    }
    return object;
}

int tree(const std::string& title)
{
    HWND window = nullptr;
    IAccessible* client = clientOf(title, &window);
    if (client == nullptr) {
        return 1;
    }
    POINT origin{0, 0};
    ClientToScreen(window, &origin);
    long count = 0;
    client->get_accChildCount(&count);
    VARIANT focus;
    VariantInit(&focus);
    client->get_accFocus(&focus);
    std::printf("origin=%ld,%ld children=%ld focus=%ld\n", origin.x, origin.y, count,
                focus.vt == VT_I4 ? focus.lVal : -1);
    describe(client, CHILDID_SELF);
    for (long child = 1; child <= count; ++child) {
        describe(client, child);
    }
    client->Release();
    return 0;
}

int point(long x, long y)
{
    IAccessible* object = nullptr;
    VARIANT child;
    VariantInit(&child);
    if (FAILED(AccessibleObjectFromPoint(POINT{x, y}, &object, &child)) || object == nullptr) {
        return 1;
    }
    const long id = child.vt == VT_I4 ? child.lVal : -1;
    std::printf("hit child=%ld role=%ld|name=%s\n", id,
                numberOf(object, id, &IAccessible::get_accRole),
                textOf(object, id, &IAccessible::get_accName).c_str());
    object->Release();
    return 0;
}

int press(const std::string& title, long child)
{
    IAccessible* client = clientOf(title);
    if (client == nullptr) {
        return 1;
    }
    VARIANT id;
    VariantInit(&id);
    id.vt = VT_I4;
    id.lVal = child;
    const HRESULT result = client->accDoDefaultAction(id);
    client->Release();
    std::printf("pressed=0x%lx\n", static_cast<unsigned long>(result));
    return SUCCEEDED(result) ? 0 : 3;
}

const char* kindOf(DWORD event)
{
    switch (event) {
    case EVENT_OBJECT_FOCUS:
        return "focus";
    case EVENT_OBJECT_STATECHANGE:
        return "state";
    case EVENT_OBJECT_NAMECHANGE:
        return "name";
    case EVENT_OBJECT_DESCRIPTIONCHANGE:
        return "description";
    default:
        return nullptr;
    }
}

void CALLBACK heard(HWINEVENTHOOK, DWORD event, HWND window, LONG objectId, LONG child, DWORD,
                    DWORD)
{
    const char* kind = kindOf(event);
    if (kind == nullptr || objectId != OBJID_CLIENT) {
        return;
    }
    IAccessible* object = nullptr;
    VARIANT id;
    VariantInit(&id);
    std::string name;
    if (SUCCEEDED(AccessibleObjectFromEvent(window, objectId, child, &object, &id)) &&
        object != nullptr) {
        name = textOf(object, id.vt == VT_I4 ? id.lVal : CHILDID_SELF, &IAccessible::get_accName);
        object->Release();
    }
    std::printf("event %s child=%ld|name=%s\n", kind, static_cast<long>(child), name.c_str());
    std::fflush(stdout);
}

DWORD WINAPI waitForInputToClose(void* done)
{
    char buffer[64];
    DWORD read = 0;
    while (ReadFile(GetStdHandle(STD_INPUT_HANDLE), buffer, sizeof buffer, &read, nullptr) &&
           read > 0) {
    }
    SetEvent(static_cast<HANDLE>(done));
    return 0;
}

int events()
{
    const HWINEVENTHOOK hook =
        SetWinEventHook(EVENT_OBJECT_FOCUS, EVENT_OBJECT_DESCRIPTIONCHANGE, nullptr, heard, 0, 0,
                        WINEVENT_OUTOFCONTEXT | WINEVENT_SKIPOWNPROCESS);
    if (hook == nullptr) {
        return 3;
    }
    std::printf("listening\n");
    std::fflush(stdout);
    HANDLE done = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    CloseHandle(CreateThread(nullptr, 0, waitForInputToClose, done, 0, nullptr));
    // Out-of-context events arrive as messages to this thread.
    while (MsgWaitForMultipleObjects(1, &done, FALSE, INFINITE, QS_ALLINPUT) != WAIT_OBJECT_0) {
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            DispatchMessageW(&message);
        }
    }
    UnhookWinEvent(hook);
    CloseHandle(done);
    return 0;
}

} // namespace

int wmain(int argc, wchar_t** argv)
{
    if (FAILED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED))) {
        return 3;
    }
    const std::string command = argc > 1 ? wide_text::toBytes(argv[1]) : "";
    int result = 2;
    if (command == "tree" && argc == 3) {
        result = tree(wide_text::toBytes(argv[2]));
    } else if (command == "point" && argc == 4) {
        result = point(std::wcstol(argv[2], nullptr, 10), std::wcstol(argv[3], nullptr, 10));
    } else if (command == "press" && argc == 4) {
        result = press(wide_text::toBytes(argv[2]), std::wcstol(argv[3], nullptr, 10));
    } else if (command == "events" && argc == 2) {
        result = events();
    }
    std::fflush(stdout);
    CoUninitialize();
    return result;
}
