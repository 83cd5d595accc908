/*
 * Chooses a decoder by the first two bytes of the content and hands back its bitmap.
 * loadPictureFile reads the file, passes the bytes through decodePictureBytes and throws the
 * errors it catches from either again with the path in front; decodePictureBytes by itself names
 * no file.
 */
#include "platform/graphics/PictureFile.h"

#include "platform/classes/Exception.h"
#include "platform/classes/FileBytes.h"
#include "platform/gdi/CodePage.h"
#include "platform/gdi/FileNameText.h"
#include "platform/graphics/BmpDecoder.h"
#include "platform/graphics/JpegDecoder.h"
#include "platform/graphics/PngDecoder.h"

#include <new>
#include <string>

namespace {

// The size is tested first, so bytes[1] is not read from a one-byte file.
bool startsWith(std::span<const std::uint8_t> bytes, std::uint8_t first, std::uint8_t second)
{
    return bytes.size() >= 2 && bytes[0] == first && bytes[1] == second;
}

// Names the file in front of a message of the platform's, which is in
// 1250, in both encodings.
template <typename Failure>
[[noreturn]] void failNaming(const std::filesystem::path& path, const std::string& why)
{
    const CodePage& codePage = CodePage::centralEuropean();
    const std::string name = fileNameText(path);
    throw Failure("Cannot read \"" + codePageTextEscaped(codePage, name) + "\": " + why,
                  "Cannot read \"" + name + "\": " + codePage.toUtf8(why));
}

} // namespace

std::shared_ptr<BitmapImage> decodePictureBytes(std::span<const std::uint8_t> bytes,
                                                const PictureLimits& limits)
{
    if (bytes.empty()) {
        throw EInvalidGraphic("the file is empty");
    }
    // Two bytes tell the three apart; each reader then judges the rest, a
    // file cut short after them included.
    if (startsWith(bytes, 'B', 'M')) {
        return decodeBmpFile(bytes, limits);
    }
    if (startsWith(bytes, pngSignature[0], pngSignature[1])) {
        return decodePngFile(bytes, limits);
    }
    if (startsWith(bytes, 0xFF, 0xD8)) {
        return decodeJpegFile(bytes, limits);
    }
    // A single byte ends here too: FF alone matches nothing, while FF D8 alone goes to the JPEG
    // reader.
    throw EInvalidGraphic("the file is no BMP, PNG or JPEG picture");
}

std::shared_ptr<BitmapImage> loadPictureFile(const std::filesystem::path& path,
                                             const PictureLimits& limits)
{
    try {
        // The bytes read last until the decoder has returned, as a temporary lives to the end of
        // the full expression.
        return decodePictureBytes(readFileBytes(path, maxPictureFileBytes), limits);
    } catch (const EFOpenError& failure) {
        // The first handler that fits wins, so the two specific types must stand before Exception
        // to keep their type.
        failNaming<EFOpenError>(path, failure.Message());
    } catch (const EOutOfResources& failure) {
        failNaming<EOutOfResources>(path, failure.Message());
    } catch (const Exception& failure) {
        // Every other Exception leaves as EInvalidGraphic, whatever its own type was.
        failNaming<EInvalidGraphic>(path, failure.Message());
    } catch (const std::bad_alloc&) {
        failNaming<EOutOfResources>(path, "Out of memory for the picture");
    }
}
