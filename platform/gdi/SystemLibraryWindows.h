#pragma once

// The system's libraries that the program loads when it first needs them
// rather than imports, so that a start that never needs them does not pay
// for them (shell32 for drops, ole32 for pictures and screen readers, the
// accessibility libraries), and the functions it finds in them by name.
// Header-only, like WideTextWindows.h, for every layer above this one.

#include <windows.h>

namespace system_library {

// A library of the system's own folder, never one of the same name beside
// the program or in the working folder; kept for the process's life. Null
// where it cannot be loaded.
inline HMODULE load(const wchar_t* name)
{
    return LoadLibraryExW(name, nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
}

// A function of the library by its name, null where the library lacks it.
// GetProcAddress gives every function as one type; through void (*)(), the
// type that stands for any, it becomes the one it is.
template <typename Function> Function function(HMODULE library, const char* name)
{
    return reinterpret_cast<Function>(reinterpret_cast<void (*)()>(GetProcAddress(library, name)));
}

// COM on this thread, single-threaded as a window's thread must be, through
// the loaded ole32; a thread that has COM already keeps the apartment it
// chose. False where COM cannot be had.
inline bool enterApartment(HMODULE ole32)
{
    const auto initialize = function<HRESULT(WINAPI*)(void*, DWORD)>(ole32, "CoInitializeEx");
    if (initialize == nullptr) {
        return false;
    }
    const HRESULT status = initialize(nullptr, COINIT_APARTMENTTHREADED);
    return SUCCEEDED(status) || status == RPC_E_CHANGED_MODE;
}

} // namespace system_library
