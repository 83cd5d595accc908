#pragma once

#include "platform/classes/ClassInfo.h"

#include <string_view>

// The streamable classes by name, as the form reader creates them.
// Registering a class twice keeps the first registration.
void RegisterClass(const ClassInfo& info);
const ClassInfo* FindClass(std::string_view name);
