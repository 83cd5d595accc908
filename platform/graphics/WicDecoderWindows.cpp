// The system's imaging component (WIC) through COM. Nothing of it is loaded
// at start: ole32 is loaded, and COM initialised on this thread, when the
// first file is decoded, from the system's own folder only, so no library
// of the same name beside the program or in the working folder is taken in
// its place. The program then keeps both for its lifetime, as a program
// that opens files does.

#include "platform/graphics/WicDecoderWindows.h"

#include "platform/gdi/SystemLibraryWindows.h"

#include <windows.h>

#include <wincodec.h>

#include <algorithm>
#include <cstdio>
#include <utility>
#include <vector>

namespace {

// Releases a COM interface when it goes.
template <typename Interface> class ComPointer {
public:
    ComPointer() = default;
    ComPointer(const ComPointer&) = delete;
    ComPointer& operator=(const ComPointer&) = delete;
    ~ComPointer()
    {
        if (pointer_ != nullptr) {
            pointer_->Release();
        }
    }
    Interface* operator->() const { return pointer_; }
    Interface* get() const { return pointer_; }
    Interface** put() { return &pointer_; }
    void** putVoid() { return reinterpret_cast<void**>(&pointer_); }

private:
    Interface* pointer_ = nullptr;
};

using CoCreateInstanceFunction = HRESULT(WINAPI*)(REFCLSID, IUnknown*, DWORD, REFIID, void**);

struct Com {
    CoCreateInstanceFunction createInstance = nullptr;
    std::string failure;
};

// Loads ole32 and initialises COM once, on the first file, for the
// program's one thread.
const Com& com()
{
    static const Com loaded = [] {
        Com result;
        const HMODULE ole32 = system_library::load(L"ole32.dll");
        if (ole32 == nullptr) {
            result.failure = "the system's COM library cannot be loaded";
            return result;
        }
        result.createInstance =
            system_library::function<CoCreateInstanceFunction>(ole32, "CoCreateInstance");
        if (result.createInstance == nullptr) {
            result.failure = "the system's COM library lacks its functions";
            return result;
        }
        if (!system_library::enterApartment(ole32)) {
            result.failure = "COM cannot be initialised";
        }
        return result;
    }();
    return loaded;
}

std::string describe(const char* step, HRESULT status)
{
    const char* what = nullptr;
    switch (status) {
    case WINCODEC_ERR_COMPONENTNOTFOUND:
        what = "the system has no decoder for it";
        break;
    case WINCODEC_ERR_BADIMAGE:
    case WINCODEC_ERR_BADHEADER:
    case WINCODEC_ERR_BADMETADATAHEADER:
    case WINCODEC_ERR_FRAMEMISSING:
        what = "the picture data is damaged";
        break;
    case WINCODEC_ERR_STREAMREAD:
    case WINCODEC_ERR_STREAMNOTAVAILABLE:
        what = "the file is cut short";
        break;
    case WINCODEC_ERR_UNSUPPORTEDPIXELFORMAT:
    case WINCODEC_ERR_UNSUPPORTEDOPERATION:
        what = "the system's decoder does not take its pixel format";
        break;
    case E_OUTOFMEMORY:
        what = "there is not memory enough to decode it";
        break;
    default:
        break;
    }
    char code[64];
    std::snprintf(code, sizeof code, " (%s, 0x%08lX)", step, static_cast<unsigned long>(status));
    return std::string(what != nullptr ? what : "the system's decoder failed") + code;
}

// Whether the frame's own pixels have more than 8 bits a channel.
bool deepChannels(IWICImagingFactory* factory, const WICPixelFormatGUID& format)
{
    ComPointer<IWICComponentInfo> component;
    if (FAILED(factory->CreateComponentInfo(format, component.put()))) {
        return false;
    }
    ComPointer<IWICPixelFormatInfo> info;
    if (FAILED(component->QueryInterface(IID_IWICPixelFormatInfo, info.putVoid()))) {
        return false;
    }
    UINT bits = 0;
    UINT channels = 0;
    if (FAILED(info->GetBitsPerPixel(&bits)) || FAILED(info->GetChannelCount(&channels)) ||
        channels == 0) {
        return false;
    }
    return bits / channels > 8;
}

// The layouts of 16-bit channels read by hand: where red, green, blue and
// alpha lie among a pixel's 16-bit words (alpha -1 for none).
struct DeepLayout {
    const GUID* format;
    int words;
    int red, green, blue, alpha;
};

constexpr DeepLayout deepLayouts[] = {
    {&GUID_WICPixelFormat64bppRGBA, 4, 0, 1, 2, 3},  {&GUID_WICPixelFormat64bppBGRA, 4, 2, 1, 0, 3},
    {&GUID_WICPixelFormat48bppRGB, 3, 0, 1, 2, -1},  {&GUID_WICPixelFormat48bppBGR, 3, 2, 1, 0, -1},
    {&GUID_WICPixelFormat16bppGray, 1, 0, 0, 0, -1},
};

// 16-bit rows, a strip at a time, each channel reduced into the target.
HRESULT copyDeep(IWICBitmapSource* source, const DeepLayout& layout,
                 const wic_decoder::Target& target, std::uint8_t (*reduce16)(std::uint16_t))
{
    constexpr int stripRows = 64;
    const std::size_t words = static_cast<std::size_t>(target.width) * layout.words;
    const UINT stride = static_cast<UINT>(words * 2);
    std::vector<std::uint16_t> strip(words * stripRows);
    for (int top = 0; top < target.height; top += stripRows) {
        const int rows = std::min(stripRows, target.height - top);
        const WICRect area{0, top, target.width, rows};
        const HRESULT status = source->CopyPixels(&area, stride, stride * static_cast<UINT>(rows),
                                                  reinterpret_cast<BYTE*>(strip.data()));
        if (FAILED(status)) {
            return status;
        }
        for (int y = 0; y < rows; ++y) {
            const std::uint16_t* in = strip.data() + static_cast<std::size_t>(y) * words;
            std::uint8_t* out = target.bits + static_cast<std::size_t>(top + y) * target.stride;
            for (int x = 0; x < target.width; ++x, in += layout.words, out += 4) {
                out[0] = reduce16(in[layout.blue]);
                out[1] = reduce16(in[layout.green]);
                out[2] = reduce16(in[layout.red]);
                out[3] = layout.alpha >= 0 ? reduce16(in[layout.alpha]) : 255;
            }
        }
    }
    return S_OK;
}

const DeepLayout* deepLayoutOf(const WICPixelFormatGUID& format)
{
    for (const DeepLayout& layout : deepLayouts) {
        if (IsEqualGUID(format, *layout.format)) {
            return &layout;
        }
    }
    return nullptr;
}

// A source converted to the given format, or null where the system's
// converter does not make it.
HRESULT convert(IWICImagingFactory* factory, IWICBitmapSource* source, const GUID& format,
                ComPointer<IWICFormatConverter>& converter)
{
    HRESULT status = factory->CreateFormatConverter(converter.put());
    if (SUCCEEDED(status)) {
        status = converter->Initialize(source, format, WICBitmapDitherTypeNone, nullptr, 0.0,
                                       WICBitmapPaletteTypeCustom);
    }
    return status;
}

} // namespace

std::string wic_decoder::decode(std::span<const std::uint8_t> file, const Target& target,
                                std::uint8_t (*reduce16)(std::uint16_t))
{
    const Com& system = com();
    if (!system.failure.empty()) {
        return system.failure;
    }
    ComPointer<IWICImagingFactory> factory;
    HRESULT status = system.createInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER,
                                           IID_IWICImagingFactory, factory.putVoid());
    if (FAILED(status)) {
        return describe("imaging factory", status);
    }
    ComPointer<IWICStream> stream;
    status = factory->CreateStream(stream.put());
    if (SUCCEEDED(status)) {
        status = stream->InitializeFromMemory(const_cast<BYTE*>(file.data()),
                                              static_cast<DWORD>(file.size()));
    }
    if (FAILED(status)) {
        return describe("stream", status);
    }
    ComPointer<IWICBitmapDecoder> decoder;
    status = factory->CreateDecoderFromStream(stream.get(), nullptr, WICDecodeMetadataCacheOnDemand,
                                              decoder.put());
    if (FAILED(status)) {
        return describe("decoder", status);
    }
    ComPointer<IWICBitmapFrameDecode> frame;
    status = decoder->GetFrame(0, frame.put());
    if (FAILED(status)) {
        return describe("frame", status);
    }
    UINT width = 0;
    UINT height = 0;
    WICPixelFormatGUID format{};
    if (FAILED(status = frame->GetSize(&width, &height)) ||
        FAILED(status = frame->GetPixelFormat(&format))) {
        return describe("frame header", status);
    }
    if (width != static_cast<UINT>(target.width) || height != static_cast<UINT>(target.height)) {
        return "the system's decoder gives another size";
    }
    // 16-bit channels are reduced here, by the same rule as everywhere:
    // read as the frame has them where the layout is known, else converted
    // to 64-bit RGBA. Where the system's converter makes no 64-bit pixels
    // (Wine's does not), its own 8-bit conversion is taken.
    if (deepChannels(factory.get(), format)) {
        if (const DeepLayout* layout = deepLayoutOf(format)) {
            status = copyDeep(frame.get(), *layout, target, reduce16);
            return SUCCEEDED(status) ? std::string() : describe("pixels", status);
        }
        ComPointer<IWICFormatConverter> deep;
        if (SUCCEEDED(convert(factory.get(), frame.get(), GUID_WICPixelFormat64bppRGBA, deep))) {
            status = copyDeep(deep.get(), deepLayouts[0], target, reduce16);
            return SUCCEEDED(status) ? std::string() : describe("pixels", status);
        }
    }
    ComPointer<IWICFormatConverter> converter;
    status = convert(factory.get(), frame.get(), GUID_WICPixelFormat32bppBGRA, converter);
    if (FAILED(status)) {
        return describe("pixel format", status);
    }
    const UINT stride = static_cast<UINT>(target.stride);
    status = converter->CopyPixels(nullptr, stride, stride * height, target.bits);
    if (FAILED(status)) {
        return describe("pixels", status);
    }
    return {};
}
