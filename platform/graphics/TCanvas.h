#pragma once

#include "platform/classes/TNotifyEvent.h"
#include "platform/classes/TPersistent.h"
#include "platform/gdi/GdiTypes.h"
#include "platform/graphics/TColor.h"

// A drawing surface over a device context. The context is obtained when it
// is first needed; a canvas that cannot get one raises EInvalidOperation.
// Every drawing call reports Changing before it draws and Changed after.
class TCanvas : public TPersistent {
public:
    TCanvas() = default;
    ~TCanvas() override;

    HDC Handle() { return RequiredHandle(); }
    bool HandleAllocated() const { return static_cast<bool>(handle_); }

    // The pixel at (X, Y) as a colour value; CLR_INVALID (-1) outside the
    // surface.
    TColor GetPixel(int X, int Y);
    // Sets the pixel at (X, Y), after converting Color with ColorToRGB.
    void SetPixel(int X, int Y, TColor Color);

    TNotifyEvent OnChange;
    TNotifyEvent OnChanging;

    std::string_view ClassName() const override { return "TCanvas"; }

protected:
    // Makes the device context, or leaves the canvas without one.
    virtual void CreateHandle() {}
    virtual void Changing();
    virtual void Changed();

    void SetHandle(HDC handle) { handle_ = handle; }

private:
    HDC RequiredHandle()
    {
        if (!handle_) {
            AcquireHandle();
        }
        return handle_;
    }
    void AcquireHandle();

    HDC handle_;
};
