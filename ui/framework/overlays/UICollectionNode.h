#pragma once

#include <memory>

#include "ui/framework/overlays/UICollection.h"

#include "engine/scene/Component.h"

// Puts an overlay collection under a scene object: after every object's frame step the collection follows
// the object (its x and y in fractions of the screen, its z and rotation as they are); enabling and
// disabling the component shows and hides the collection, destroying it destroys the collection.
class UICollectionNode final : public engine::Component {
public:
    static constexpr int kExecutionOrder = 999999;  // before the overlay manager's late step

    UICollectionNode() = default;
    UICollectionNode(const UICollectionNode&) = delete;

    [[nodiscard]] XOL::UI::UICollection& Collection() { return *collection; }

    void LateUpdate() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    std::unique_ptr<XOL::UI::UICollection> collection = std::make_unique<XOL::UI::UICollection>();
};
