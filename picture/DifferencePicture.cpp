#include "picture/DifferencePicture.h"

#include "platform/graphics/TBitmap.h"
#include "platform/graphics/TCanvas.h"
#include "platform/graphics/TPicture.h"

#include <memory>

void computeDifferencePicture(TPicture& pictureA, TPicture& pictureB, TPicture& pictureC)
{
    const auto aCopy = std::make_unique<TBitmap>();
    const auto bCopy = std::make_unique<TBitmap>();
    const auto result = std::make_unique<TBitmap>();

    aCopy->Assign(pictureA.Bitmap());
    bCopy->Assign(pictureB.Bitmap());
    result->SetWidth(aCopy->Width());
    result->SetHeight(aCopy->Height());

    // Columns outside, rows inside; both bounds are A's, read afresh on every
    // test. Picture B is assumed at least as large; off it a read gives -1.
    for (int x = 0; x < aCopy->Width(); ++x) {
        for (int y = 0; y < aCopy->Height(); ++y) {
            const TColor b = bCopy->Canvas()->GetPixel(x, y);
            const TColor a = aCopy->Canvas()->GetPixel(x, y);
            result->Canvas()->SetPixel(x, y, differenceColor(b, a));
        }
    }

    pictureC.Bitmap()->Assign(result.get());
}
