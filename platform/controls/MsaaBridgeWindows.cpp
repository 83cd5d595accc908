/*
 * Connects the program's forms to MSAA by keeping one source for each form reported as shown. The
 * display passes object requests to answer, which finds the form by its native window and lets the
 * msaa functions reply. AccessibleChanged adds and removes sources as forms are shown and hidden,
 * and turns other changes into events for the client area or one of its direct children. A source
 * is disconnected before it is dropped, because clients may still share it.
 */
#include "platform/controls/MsaaBridgeWindows.h"

#include "platform/controls/AccessibleWindow.h"
#include "platform/controls/MsaaAccessibleWindows.h"
#include "platform/controls/TForm.h"

#include <algorithm>

std::unique_ptr<MsaaBridgeWindows> MsaaBridgeWindows::open(Display display)
{
    std::unique_ptr<MsaaBridgeWindows> bridge(new MsaaBridgeWindows(std::move(display)));
    // The function holds the bridge by plain pointer, which stays good because the object is on
    // the heap and its destructor withdraws the function.
    bridge->display_.setAnswer(
        [bridge = bridge.get()](std::uintptr_t nativeWindow, std::uintptr_t wParam,
                                std::intptr_t objectId, std::intptr_t& result) {
            return bridge->answer(nativeWindow, wParam, objectId, result);
        });
    return bridge;
}

MsaaBridgeWindows::~MsaaBridgeWindows()
{
    // Withdrawn first, so that no request reaches the bridge while its sources are being taken
    // down.
    display_.setAnswer(nullptr);
    // Clients may hold on to objects of these windows: from now on they
    // answer that their window is gone.
    for (const std::shared_ptr<AccessibleFormSource>& source : sources_) {
        source->disconnect();
    }
    sources_.clear();
}

std::uintptr_t MsaaBridgeWindows::nativeWindowOfForm(TForm& form) const
{
    // A form without a handle gives 0, which both callers treat as having no window.
    return form.HandleAllocated() ? display_.nativeWindowOf(form.AllocatedHandle()) : 0;
}

bool MsaaBridgeWindows::answer(std::uintptr_t nativeWindow, std::uintptr_t wParam,
                               std::intptr_t objectId, std::intptr_t& result) const
{
    // Zero has to be refused before the search, because a form without a handle also yields 0 and
    // would match.
    if (nativeWindow == 0 || !msaa::asksForClient(objectId)) {
        return false;
    }
    for (const std::shared_ptr<AccessibleFormSource>& source : sources_) {
        if (nativeWindowOfForm(*source->form()) == nativeWindow) {
            return msaa::clientObject(source, nativeWindow, wParam, display_.wake, result);
        }
    }
    return false;
}

void MsaaBridgeWindows::AccessibleChanged(TControl& Control, accessible::Change Change)
{
    if (Change == accessible::Change::Shown || Change == accessible::Change::Hidden) {
        auto* form = dynamic_cast<TForm*>(&Control);
        // Showing or hiding a control that is not a form is not announced.
        if (form == nullptr) {
            return;
        }
        const auto found = std::find_if(
            sources_.begin(), sources_.end(),
            [&](const std::shared_ptr<AccessibleFormSource>& s) { return s->form() == form; });
        // A second Shown for a listed form, or a Hidden for one not listed, changes nothing, so a
        // form never has two sources.
        if (Change == accessible::Change::Shown && found == sources_.end()) {
            sources_.push_back(std::make_shared<AccessibleFormSource>(*form));
        } else if (Change == accessible::Change::Hidden && found != sources_.end()) {
            (*found)->disconnect();
            sources_.erase(found);
        }
        return;
    }
    // The form the control lies in, if it is shown.
    const TControl* top = &Control;
    // A form without a parent is its own top, so changes of the form itself find their source as
    // well.
    while (top->Parent() != nullptr) {
        top = top->Parent();
    }
    const auto source = std::find_if(
        sources_.begin(), sources_.end(),
        [&](const std::shared_ptr<AccessibleFormSource>& s) { return s->form() == top; });
    if (source == sources_.end()) {
        return;
    }
    TForm& form = *(*source)->form();
    const std::uintptr_t window = nativeWindowOfForm(form);
    const AccessibleWindow objects(form);
    const std::optional<std::size_t> index = objects.IndexOf(Control);
    if (window == 0 || !index) {
        return;
    }
    // Child ids name the client area's own children; anything deeper has no
    // id of the client area's to be told by.
    long child = 0;
    if (*index != 0) {
        if (objects.ParentOf(*index) != 0) {
            return;
        }
        // The numbering must agree with WindowAccessible's child ids: the third child of the
        // client area is at place 2 and has id 3.
        child = static_cast<long>(objects.IndexInParent(*index)) + 1;
    }
    switch (Change) {
    case accessible::Change::Focus:
        msaa::notify(msaa::Event::StateChange, window, child);
        // The change of state is told for a control that gains or loses the focus, the focus event
        // only for one that has it now.
        if (objects.Describe(*index).has(accessible::Focused)) {
            msaa::notify(msaa::Event::Focus, window, child);
        }
        break;
    case accessible::Change::Name:
        msaa::notify(msaa::Event::NameChange, window, child);
        break;
    case accessible::Change::Description:
    // A change of content has no event of its own and is told as a change of description.
    case accessible::Change::Content:
        msaa::notify(msaa::Event::DescriptionChange, window, child);
        break;
    case accessible::Change::Bounds:
        msaa::notify(msaa::Event::LocationChange, window, child);
        break;
    case accessible::Change::State:
    case accessible::Change::Activation:
    // These two returned at the top of the method; they are listed so that the switch names them
    // as well.
    case accessible::Change::Shown:
    case accessible::Change::Hidden:
        msaa::notify(msaa::Event::StateChange, window, child);
        break;
    }
}
