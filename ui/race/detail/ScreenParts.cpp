/*
 * Makes the empty objects and label styles that screen builders hang their content on;
 * FireworksSpots places its holder and each spot through Group, so they share the UI layer and the
 * pixel conversion.
 */
#include "ui/race/detail/ScreenParts.h"

#include "engine/scene/Object.h"
#include "engine/physics/PhysicsLayers.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"

#include <cmath>
#include <numbers>

namespace uirace::detail {

engine::Object& Group(engine::World& w, engine::Object& parent, const std::string& name, engine::Vector2 atPx) {
    engine::Object& g = w.CreateObject(name, &parent);
    // The layer is set on this object here, for each group by itself, rather than left to the
    // parent.
    g.SetLayer(engine::PhysicsLayers::kUI);
    g.GetTransform().SetLocalPosition(UIWidgets::Px(atPx));
    return g;
}

UIWidgets::LabelStyle Text(int size, int layer, engine::Color color, bool outline, int order) {
    UIWidgets::LabelStyle style;
    style.size = size;
    style.color = color;
    style.outline = outline;
    style.layer = layer;
    style.order = order;
    return style;
}

engine::Object& FireworksSpots(engine::World& w, engine::Object& parent, const std::string& name, int count,
                               engine::Vector2 centrePx, engine::Vector2 sizePx) {
    engine::Object& spots = Group(w, parent, name, centrePx);
    // A sunflower spiral: spots fill the ellipse evenly, with no two bursts on top of each other.
    const float golden = std::numbers::pi_v<float> * (3.0f - std::sqrt(5.0f));
    for (int i = 0; i < count; ++i) {
        // The square root gives each spot an equal share of the area. With a count of 4 the radii
        // are 0.35, 0.61, 0.79 and 0.94, so a spot stays inside the ellipse. A count of 0 skips
        // the loop and its division, leaving an empty holder.
        const float r = std::sqrt((static_cast<float>(i) + 0.5f) / static_cast<float>(count));
        // Each spot turns about 137.5 degrees from the one before, which keeps neighbours in the
        // order apart.
        const float a = golden * static_cast<float>(i);
        Group(w, spots, "spot" + std::to_string(i),
              {0.5f * sizePx.x * r * std::cos(a), 0.5f * sizePx.y * r * std::sin(a)});
    }
    return spots;
}

}  // namespace uirace::detail
