/*
 * Enters the image, label and button classes in the class registry, so that they can be found by
 * name.
 */
#include "platform/controls/StandardClasses.h"

#include "platform/classes/ClassRegistry.h"
#include "platform/controls/TButton.h"
#include "platform/controls/TImage.h"
#include "platform/controls/TLabel.h"

void RegisterStandardClasses()
{
    RegisterClass(TImage::classInfo());
    RegisterClass(TLabel::classInfo());
    RegisterClass(TButton::classInfo());
}
