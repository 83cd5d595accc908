// The Windows program's linked table, which is empty: its resources are in
// the resource section of its file, where the lookup finds them next.

#include "platform/classes/Resources.h"

std::span<const ResourceEntry> embeddedResources()
{
    return {};
}
