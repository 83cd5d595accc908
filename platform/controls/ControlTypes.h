#pragma once

#include "platform/classes/ClassInfo.h"
#include "platform/classes/FormValue.h"
#include "platform/classes/TPersistent.h"

enum class TAlign { alNone, alTop, alBottom, alLeft, alRight, alClient };
enum class TAlignment { taLeftJustify, taRightJustify, taCenter };
enum class TFormBorderStyle { bsNone, bsSingle, bsSizeable, bsDialog, bsToolWindow, bsSizeToolWin };
enum class TPosition { poDesigned, poDefault, poScreenCenter, poDesktopCenter, poMainFormCenter };

extern const IdentifierValue<TAlign> alignNames[6];
extern const IdentifierValue<TAlignment> alignmentNames[3];
extern const IdentifierValue<TFormBorderStyle> borderStyleNames[6];
extern const IdentifierValue<TPosition> positionNames[5];

// A property setter's view of the object it sets: the reader creates every
// object from its own class's factory, so the cast is always to its class
// or a base of it.
template <typename T> T& as(TPersistent& object)
{
    return static_cast<T&>(object);
}
