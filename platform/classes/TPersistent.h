#pragma once

#include "platform/classes/TObject.h"

// An object whose state can be copied from another object. A class that
// can take a given source overrides Assign; a class that can copy itself
// into a given target overrides AssignTo. What neither side knows raises
// EConvertError.
class TPersistent : public TObject {
public:
    virtual void Assign(const TPersistent* Source);

    std::string_view ClassName() const override { return "TPersistent"; }

protected:
    virtual void AssignTo(TPersistent* Dest) const;
};
