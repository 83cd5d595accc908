#pragma once

#include <string_view>

// The common base of the platform's classes. Objects are created and
// released explicitly, so the destructor is virtual; the class name is what
// the form stream and the error messages know an object by.
class TObject {
public:
    TObject() = default;
    TObject(const TObject&) = delete;
    TObject& operator=(const TObject&) = delete;
    virtual ~TObject();

    virtual std::string_view ClassName() const { return "TObject"; }
};
