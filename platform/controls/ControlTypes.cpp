/*
 * Defines the constant tables that pair an enumerator's identifier, as text, with its value, for
 * alignment, text justification, border style and position.
 */
#include "platform/controls/ControlTypes.h"

// The length is written here and again in the header's extern declaration, so a new enumerator
// needs a row here and both lengths raised; a row too many for the length does not compile.
const IdentifierValue<TAlign> alignNames[6] = {
    {"alNone", TAlign::alNone}, {"alTop", TAlign::alTop},     {"alBottom", TAlign::alBottom},
    {"alLeft", TAlign::alLeft}, {"alRight", TAlign::alRight}, {"alClient", TAlign::alClient},
};

const IdentifierValue<TAlignment> alignmentNames[3] = {
    {"taLeftJustify", TAlignment::taLeftJustify},
    {"taRightJustify", TAlignment::taRightJustify},
    {"taCenter", TAlignment::taCenter},
};

const IdentifierValue<TFormBorderStyle> borderStyleNames[6] = {
    {"bsNone", TFormBorderStyle::bsNone},
    {"bsSingle", TFormBorderStyle::bsSingle},
    {"bsSizeable", TFormBorderStyle::bsSizeable},
    {"bsDialog", TFormBorderStyle::bsDialog},
    {"bsToolWindow", TFormBorderStyle::bsToolWindow},
    {"bsSizeToolWin", TFormBorderStyle::bsSizeToolWin},
};

const IdentifierValue<TPosition> positionNames[5] = {
    {"poDesigned", TPosition::poDesigned},
    {"poDefault", TPosition::poDefault},
    {"poScreenCenter", TPosition::poScreenCenter},
    {"poDesktopCenter", TPosition::poDesktopCenter},
    {"poMainFormCenter", TPosition::poMainFormCenter},
};
