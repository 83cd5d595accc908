/*
 * Anchors the base class by defining its virtual destructor out of line.
 */
#include "platform/classes/TObject.h"

TObject::~TObject() = default;
