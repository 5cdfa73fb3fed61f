/*
 * Keeps the owner tree consistent from both ends: a component enters its owner's list when
 * constructed and leaves it when destroyed.
 */
#include "TComponent.h"

#include <algorithm>

TComponent::TComponent(TComponent* AOwner) : FOwner(AOwner) {
    if (FOwner) FOwner->FComponents.push_back(this);
}

TComponent::~TComponent() {
    DestroyComponents();
    if (FOwner) FOwner->RemoveComponent(this);
}

void TComponent::DestroyComponents() {
    while (!FComponents.empty()) {
        TComponent* last = FComponents.back();
        FComponents.pop_back();
        // Clearing the owner first keeps the dying component's destructor from searching this
        // list, which it has already left.
        last->FOwner = nullptr;
        delete last;
    }
}

void TComponent::RemoveComponent(TComponent* component) {
    FComponents.erase(std::remove(FComponents.begin(), FComponents.end(), component), FComponents.end());
}

TComponent* TComponent::FindComponent(const std::string& name) const {
    for (TComponent* c : FComponents)
        if (c->Name == name) return c;
    return nullptr;
}
