/*
 * Finds a property by exact name, searching linearly up the parent chain.
 */
#include "platform/classes/ClassInfo.h"

const PropertyInfo* ClassInfo::findProperty(std::string_view propertyName) const
{
    // Derived classes come first, so their entries hide inherited namesakes.
    for (const ClassInfo* info = this; info != nullptr; info = info->parent) {
        for (const PropertyInfo& property : info->properties) {
            if (property.name == propertyName) {
                return &property;
            }
        }
    }
    return nullptr;
}
