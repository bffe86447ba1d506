#pragma once

#include "core/XOLBounds.h"

#include "engine/scene/Component.h"
#include "engine/render/Texture.h"

#include <memory>

// The mini-map of a circuit (set in the editor): the picture and the world box it shows.
class TrackMap final : public engine::Component {
public:
    TrackMap() = default;
    TrackMap(const TrackMap&) = default;

    float padding = 0.0f;
    XOL::Math::XOLBounds bounds;                 // world box of the circuit
    std::shared_ptr<const engine::Texture> image;  // the map picture
    int imageWidth = 0;
    int imageHeight = 0;
};
