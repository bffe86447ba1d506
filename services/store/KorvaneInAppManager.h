#pragma once

#include "faces/IKorvaneInAppManager.h"

#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"

// The in-app purchase manager, a scene component that registers itself as the instance (and its face) when it
// wakes. The store and its purchases come with the online services; until then nobody has bought anything.
class KorvaneInAppManager final : public engine::Component, public faces::IKorvaneInAppManager {
public:
    /// The manager, or null when none exists.
    [[nodiscard]] static KorvaneInAppManager* Instance();

    bool userIsPurchaser = false;  // the user has bought something

    // Face.
    [[nodiscard]] std::optional<bool> UserIsPurchaser() const override { return userIsPurchaser; }

    void Awake() override;
    void OnDestroy() override;

private:
    static inline engine::Handle<engine::Component> instance;
};
