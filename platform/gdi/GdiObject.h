#pragma once

#include <cstdint>

// The base of every object that the handle table holds. The kind lets a
// look-up refuse a handle of the wrong sort without a dynamic cast.
enum class GdiObjectKind : std::uint8_t { Bitmap, DeviceContext, Font };

class GdiObject {
public:
    explicit GdiObject(GdiObjectKind kind) : kind_(kind) {}
    GdiObject(const GdiObject&) = delete;
    GdiObject& operator=(const GdiObject&) = delete;
    virtual ~GdiObject() = default;

    GdiObjectKind kind() const { return kind_; }

private:
    GdiObjectKind kind_;
};
