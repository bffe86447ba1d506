/*
 * Passes a component's requests on to its owning object or that object's world, so they need an
 * owner; only the destructor checks for one.
 */
#include "engine/scene/Component.h"

#include "engine/platform/Log.h"
#include "engine/scene/World.h"

namespace engine {

std::uint32_t detail::SlotOf(const Component* target) { return target->slot; }

Component::~Component() {
    // Without an owner, slot may still be its default 0, and releasing that could empty handles to
    // another target.
    if (owner != nullptr) {
        detail::HandleTable::Instance().Release(slot);
    }
}

Transform& Component::GetTransform() const { return owner->GetTransform(); }

void Component::SetEnabled(bool value) {
    if (enabled == value) {
        return;
    }
    // Set before the world is told, so code it runs from there reads the new value.
    enabled = value;
    owner->GetWorld().OnEnabledChanged(*this);
}

// enabledCalled keeps this false until OnEnable has run, even when the flag is already set.
bool Component::IsActiveAndEnabled() const { return enabled && enabledCalled && owner->ActiveInHierarchy(); }

bool Component::SendMessage(std::string_view method, SendOptions options) const {
    return owner->SendMessage(method, options);
}

SequenceHandle Component::StartSequence(Sequence sequence, std::string_view name) {
    return owner->GetWorld().StartSequence(*this, std::move(sequence), name);
}

void Component::StopSequence(SequenceHandle handle) { owner->GetWorld().StopSequence(handle); }

void Component::StopSequence(std::string_view name) { owner->GetWorld().StopSequences(*this, name); }

void Component::StopAllSequences() { owner->GetWorld().StopSequences(*this); }

}  // namespace engine
