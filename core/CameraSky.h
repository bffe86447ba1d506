#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"
#include "engine/scene/Object.h"
#include "engine/math/Vector3.h"

// Keeps a sky object centred on the camera that carries this component, at a fixed offset and, when asked,
// at a fixed height, so the sky never comes nearer however far the camera travels.
class CameraSky final : public engine::Component {
public:
    // After every other late update: the camera has moved for this frame by then.
    static constexpr int kExecutionOrder = 1000000;

    CameraSky() = default;
    CameraSky(const CameraSky&) = default;

    // Scene settings.
    engine::Handle<engine::Object> sky;  // the sky object
    engine::Vector3 offset;              // the sky's position relative to the camera
    bool staticHeight = true;            // the sky keeps the height it woke at

    float height = 0.0f;  // that height (run time)

    void Awake() override;
    void LateUpdate() override;
};
