/*
 * Keeps the shown form and its accessibility source together behind an opaque pointer, so users of
 * the class need none of the control headers.
 */
#include "tests/support/ShownMainWindowSource.h"

#include "platform/controls/AccessibleFormSource.h"
#include "platform/controls/TApplication.h"
#include "tests/controls/ScalingTestShownLayout.h"

namespace testing_support {

struct ShownMainWindowSource::Shown {
    // Declared before source, which is built from it, and so destroyed after it.
    scaling_test::ShownForm form{96};
    std::shared_ptr<AccessibleFormSource> source =
        std::make_shared<AccessibleFormSource>(form.form());
};

ShownMainWindowSource::ShownMainWindowSource() : shown_(std::make_unique<Shown>()) {}

ShownMainWindowSource::~ShownMainWindowSource()
{
    // A caller may still hold the shared source when the form goes, so it is cut off first.
    shown_->source->disconnect();
}

std::shared_ptr<accessible::Source> ShownMainWindowSource::source() const
{
    return shown_->source;
}

void ShownMainWindowSource::processMessages()
{
    Application->ProcessMessages();
}

void ShownMainWindowSource::disconnect()
{
    shown_->source->disconnect();
}

} // namespace testing_support
