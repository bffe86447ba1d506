/*
 * Assembles the backdrop's object tree and gives the screen root its sprites. Build creates the
 * objects through Child and Piece and leaves the holder, glow and borders inactive, while the
 * returned parent stays active. It uses look 0 alone. FillSprites then loads the looks into the
 * root's arrays, so calling it draws whatever is not yet cached.
 */
#include "ui/menus/root/OffgameBackground.h"
#include "ui/menus/root/OffgameBackgroundArt.h"
#include "ui/menus/root/UIRoot.h"

#include "ui/race/RewardArt.h"

#include "ui/framework/UITheme.h"

#include "engine/math/Quaternion.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/Object.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"

#include <string>
#include <tuple>

namespace {

// The layer is copied from the parent by hand, so a subtree built through Child stays on the
// root's layer.
engine::Object& Child(engine::World& w, engine::Object& parent, const std::string& name, engine::Vector3 at) {
    engine::Object& object = w.CreateObject(name, &parent);
    object.SetLayer(parent.Layer());
    object.GetTransform().SetLocalPosition(at);
    return object;
}

engine::SpriteRenderer& Piece(engine::World& w, engine::Object& parent, const std::string& name,
                              const engine::Sprite& sprite, int order) {
    engine::Object& object = Child(w, parent, name, {});
    auto& renderer = object.AddComponent<engine::SpriteRenderer>(sprite);
    renderer.SetSortingLayerID(UITheme::kPageLayer);
    renderer.SetSortingOrder(order);
    return renderer;
}

}  // namespace

engine::Object& OffgameBackground::Build(engine::World& w, engine::Object& root) {
    engine::Object& background = Child(w, root, "OffgameBG", {0.0f, 0.0f, 0.9f});  // behind the pages
    engine::Object& central = Child(w, background, "BgCentral", {});
    engine::Object& holder = Child(w, central, "bg", {});
    // The tilt sits on the holder, not on the pieces, so the offsets below are measured along the
    // tilted axes and the seams stay closed.
    holder.GetTransform().SetLocalRotation(engine::Quaternion::Euler(0.0f, 0.0f, UIRoot::kBackgroundTilt));
    const auto& center = Piece(w, holder, "Center", OffgameBackgroundArt::Center(0), -300);
    const auto& up = Piece(w, holder, "Up", OffgameBackgroundArt::Up(0), -300);
    const auto& down = Piece(w, holder, "Down", OffgameBackgroundArt::Down(0), -300);
    // Edge to edge, as the background switch places them.
    const engine::Bounds bounds = center.GetSprite().LocalBounds();
    // The band is 256 pixels at 80 per unit, 3.2 units high, so the sky's bottom pivot lands at y
    // 1.6 and the road's top pivot at -1.6.
    up.GetObject().GetTransform().SetLocalPosition({0.0f, bounds.center.y + bounds.extents.y, 0.0f});
    down.GetObject().GetTransform().SetLocalPosition({0.0f, bounds.center.y - bounds.extents.y, 0.0f});
    holder.SetActive(false);

    engine::Object& glow = Child(w, background, "BGStartPage", {0.0f, 0.6f, 0.0f});
    glow.GetTransform().SetLocalScale({2.0f, 2.0f, 1.0f});
    auto& light = glow.AddComponent<engine::SpriteRenderer>(OffgameBackgroundArt::StartPageGlow());
    light.SetSortingLayerID(UITheme::kPageLayer);
    // Sorting orders stack the backdrop: pieces at -300, glow at -290, borders at -250.
    light.SetSortingOrder(-290);
    glow.SetActive(false);

    // With a height of 1.2 units, the upper border covers y 2.3 to 3.5 and the lower one mirrors
    // it.
    for (const auto& [name, y, flip] : {std::tuple{"BGup", 2.9f, false}, std::tuple{"BgDown", -2.9f, true}}) {
        engine::Object& border = Child(w, background, name, {0.0f, y, 0.0f});
        border.GetTransform().SetLocalScale({40.0f, 0.15f, 1.0f});  // 40 by 1.2 units: the sprite is 1 by 8
        auto& band = border.AddComponent<engine::SpriteRenderer>(RewardArt::Border());
        band.SetFlipY(flip);
        band.SetSortingLayerID(UITheme::kPageLayer);
        band.SetSortingOrder(-250);
        border.SetActive(false);
    }
    return background;
}

void OffgameBackground::FillSprites(UIRoot& root) {
    // The root's three arrays need room for kLooks entries, in palette order.
    for (std::size_t i = 0; i < OffgameBackgroundArt::kLooks; ++i) {
        root.backgroundCenterSprites[i] = OffgameBackgroundArt::Center(i);
        root.backgroundUpSprites[i] = OffgameBackgroundArt::Up(i);
        root.backgroundDownSprites[i] = OffgameBackgroundArt::Down(i);
    }
}
