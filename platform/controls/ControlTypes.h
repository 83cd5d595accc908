/*
 * Declares four scoped enumerations with a table of identifiers for each, and lets overload
 * resolution on identifiersOf pick the table from the type. The argument serves as a tag: its
 * value is never read, so generic code can pass any value of the type.
 */
#pragma once

#include "platform/classes/FormValue.h"

enum class TAlign { alNone, alTop, alBottom, alLeft, alRight, alClient };
enum class TAlignment { taLeftJustify, taRightJustify, taCenter };
enum class TFormBorderStyle { bsNone, bsSingle, bsSizeable, bsDialog, bsToolWindow, bsSizeToolWin };
enum class TPosition { poDesigned, poDefault, poScreenCenter, poDesktopCenter, poMainFormCenter };

extern const IdentifierValue<TAlign> alignNames[6];
extern const IdentifierValue<TAlignment> alignmentNames[3];
extern const IdentifierValue<TFormBorderStyle> borderStyleNames[6];
extern const IdentifierValue<TPosition> positionNames[5];

// The identifiers a form stream names these types' values by, which the
// property registrations find through the type.
inline const auto& identifiersOf(TAlign)
{
    // Returned as a reference to the array, so the length of 6 stays part of the type and a
    // range-for works on it.
    return alignNames;
}
inline const auto& identifiersOf(TAlignment)
{
    return alignmentNames;
}
inline const auto& identifiersOf(TFormBorderStyle)
{
    return borderStyleNames;
}
inline const auto& identifiersOf(TPosition)
{
    return positionNames;
}
