/*
 * Keeps one program-wide list of class descriptions, searched from the front by exact,
 * case-sensitive name.
 */
#include "platform/classes/ClassRegistry.h"

#include <vector>

namespace {

std::vector<const ClassInfo*>& registeredClasses()
{
    // Created on first use, so registrations made during static initialisation find it ready.
    static std::vector<const ClassInfo*> classes;
    return classes;
}

} // namespace

void RegisterClass(const ClassInfo& info)
{
    if (FindClass(info.name) == nullptr) {
        // Only the address is kept, so info must outlive every later lookup.
        registeredClasses().push_back(&info);
    }
}

const ClassInfo* FindClass(std::string_view name)
{
    for (const ClassInfo* info : registeredClasses()) {
        if (info->name == name) {
            return info;
        }
    }
    return nullptr;
}
