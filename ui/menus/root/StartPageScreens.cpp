#include "ui/menus/root/StartPageScreens.h"

#include "ui/framework/UIButton.h"
#include "ui/framework/UILayoutAndScaling.h"
#include "ui/framework/UITheme.h"
#include "ui/framework/UIWidgets.h"

#include "engine/physics/PhysicsLayers.h"
#include "engine/scene/Object.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"

namespace {

// Design pixels: the button's size, and its centre's distance from the bottom right corner. A window taller
// than it is wide shows about 430 design pixels across, so the button stays inside even there.
constexpr engine::Vector2 kPlaySize{220.0f, 84.0f};
constexpr engine::Vector2 kPlayInset{140.0f, 70.0f};
constexpr float kDesignHalfWidth = 480.0f;
constexpr float kDesignHalfHeight = 320.0f;

}  // namespace

void StartPageScreens::Build(engine::World& world, engine::Object& page) {
    engine::Object& anchor = world.CreateObject("AnchorBottomRight", &page);
    anchor.SetLayer(engine::PhysicsLayers::kUI);
    anchor.GetTransform().SetLocalPosition(
        UIWidgets::Px({kDesignHalfWidth - kPlayInset.x, -kDesignHalfHeight + kPlayInset.y}));
    anchor.AddComponent<UILayoutAndScaling>().xLayout = UILayoutAndScaling::LayoutType::Outer;
    // The label's text is the translation, written when the page shows.
    UIButton& play = UIWidgets::Button(world, anchor, "PlayButton", "Play", UITheme::Tone::Orange, kPlaySize,
                                       {0.0f, 0.0f}, UITheme::kPageLayer, UIWidgets::kPageInputLayer + 20,
                                       UITheme::Icon::Play, 34);
    play.onReleaseEvent.AddTarget(page, "Signal_OnPlayRelease");
}
