#pragma once

#include "engine/scene/Component.h"

// The ears of the scene, usually on the camera: 3D sources are heard by their distance from this object's
// position. Only one counts at a time, the first registered one that is enabled on an active object; with
// none, nothing is heard.
namespace engine {

class AudioListener final : public Component {
public:
    void Awake() override;
    void OnDestroy() override;
};

}  // namespace engine
