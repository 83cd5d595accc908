/*
 * Copying is settled in two steps: the target's Assign turns the call round to the source's
 * AssignTo, whose base version raises EConvertError naming both classes.
 */
#include "platform/classes/TPersistent.h"

#include "platform/classes/Exception.h"

#include <string>

void TPersistent::Assign(const TPersistent* Source)
{
    if (Source != nullptr) {
        Source->AssignTo(this);
        return;
    }
    throw EConvertError("Cannot assign nothing to a " + std::string(ClassName()));
}

void TPersistent::AssignTo(TPersistent* Dest) const
{
    throw EConvertError("Cannot assign a " + std::string(ClassName()) + " to a " +
                        std::string(Dest->ClassName()));
}
