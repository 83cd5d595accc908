/*
 * Keeps both sides of ownership in step: the owner's list and the child's owner_. Owned components
 * are freed with delete, so they must come from new.
 */
#include "platform/classes/TComponent.h"

#include <algorithm>

TComponent::TComponent(TComponent* AOwner)
{
    if (AOwner != nullptr) {
        AOwner->InsertComponent(this);
    }
}

TComponent::~TComponent()
{
    // Each delete shrinks this list through RemoveComponent, so the loop tests it afresh instead
    // of iterating.
    while (!components_.empty()) {
        // Each one's destructor takes it out of the list.
        delete components_.back();
    }
    if (owner_ != nullptr) {
        owner_->RemoveComponent(this);
    }
}

void TComponent::InsertComponent(TComponent* component)
{
    components_.push_back(component);
    component->owner_ = this;
}

void TComponent::RemoveComponent(TComponent* component)
{
    components_.erase(std::remove(components_.begin(), components_.end(), component),
                      components_.end());
    component->owner_ = nullptr;
}
