#pragma once

#include "engine/Component.h"
#include "engine/Handle.h"

// The in-app purchase manager, a scene component that registers itself as the instance when it wakes. The
// store and its purchases come with the online services; until then nobody has bought anything.
class KorvaneInAppManager final : public engine::Component {
public:
    /// The manager, or null when none exists.
    [[nodiscard]] static KorvaneInAppManager* Instance();

    bool userIsPurchaser = false;  // the user has bought something

    void Awake() override;
    void OnDestroy() override;

private:
    static inline engine::Handle<engine::Component> instance;
};
