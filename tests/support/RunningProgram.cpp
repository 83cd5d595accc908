/*
 * Runs the real application inside a test process, with its windows on a headless display.
 * emptyPaneC works on Form1, so startProgramHeadless has to come first.
 */
#include "tests/support/RunningProgram.h"

#include "app/Unit1.h"
#include "platform/classes/TMemoryStream.h"
#include "platform/controls/TApplication.h"
#include "platform/graphics/TPicture.h"
#include "platform/user/HeadlessDisplay.h"

#include <memory>
#include <vector>

namespace testing_support {

HeadlessDisplay& startProgramHeadless()
{
    auto headless = std::make_unique<HeadlessDisplay>();
    // Taken before the move, which leaves headless null; the caller still gets the display through
    // this reference.
    HeadlessDisplay& display = *headless;
    setDisplayBackend(std::move(headless));
    Application->Initialize();
    Application->CreateForm(Form1);
    Form1->Show();
    Application->ProcessMessages();
    return display;
}

void emptyPaneC()
{
    // A record naming no graphic class leaves the picture empty.
    TMemoryStream noGraphic(std::vector<std::uint8_t>{0});
    Form1->Image1->Picture()->ReadData(noGraphic);
    Application->ProcessMessages();
}

} // namespace testing_support
