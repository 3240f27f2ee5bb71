/*
 * Keeps owner and owned components linked both ways, whichever is destroyed first. Inserting and
 * removing go through the owner, which updates both links. Only then does Notification carry the
 * news down the tree.
 */
#include "Component.h"

TComponent::TComponent(TComponent* AOwner) {
    if (AOwner != nullptr)
        AOwner->InsertComponent(this);
}

TComponent::~TComponent() {
    // Each one leaves this list as it goes.
    while (!FComponents.isEmpty())
        delete FComponents.last();
    if (FOwner != nullptr)
        FOwner->RemoveComponent(this);
}

void TComponent::InsertComponent(TComponent* AComponent) {
    if (AComponent->FOwner != nullptr)
        AComponent->FOwner->RemoveComponent(AComponent);
    FComponents.append(AComponent);
    AComponent->FOwner = this;
    if (FDesigning)
        AComponent->SetDesigning(true);
    Notification(AComponent, TOperation::Insert);
}

void TComponent::RemoveComponent(TComponent* AComponent) {
    if (!FComponents.removeOne(AComponent))
        return;
    AComponent->FOwner = nullptr;
    // AComponent has already left the list, so it is not told of its own removal.
    Notification(AComponent, TOperation::Remove);
}

void TComponent::SetDesigning(bool Value) {
    FDesigning = Value;
    for (TComponent* Component : FComponents)
        Component->SetDesigning(Value);
}

void TComponent::Notification(TComponent* AComponent, TOperation Operation) {
    // A receiver may free components of ours while it is told.
    for (qsizetype I = FComponents.size() - 1; I >= 0; --I) {
        // With three entries, if the one at 2 frees two, one is left: 1 is skipped and 0 is still
        // told.
        if (I >= FComponents.size())
            continue;
        FComponents[I]->Notification(AComponent, Operation);
    }
}
