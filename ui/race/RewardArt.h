#pragma once

#include "faces/GameDataTypes.h"

#include "engine/render/Sprite.h"
#include "engine/math/Vector2.h"

#include <string>

namespace engine {
class Object;
class SpriteRenderer;
class World;
}  // namespace engine

// The reward screens' own generated pictures, drawn in the theme's style on first use: the prize icons the
// theme has no picture for (spins, freeze, car, mystery), the mission stamps, the glow behind a reward, and
// the prize wheel's parts (the disc of eight slices, its rim, pins and lights, the hub and the pointer).
// Icons are drawn like the theme's, 128 texture pixels at the theme's density.
class RewardArt {
public:
    RewardArt() = delete;

    static constexpr int kWheelTexture = 760;  // the disc's texture side; at the theme's density 3.8 units

    // Icons.
    static const engine::Sprite& SpinIcon();
    static const engine::Sprite& FreezeIcon();
    static const engine::Sprite& CarIcon();
    static const engine::Sprite& MysteryIcon();
    static const engine::Sprite& CheckStamp();
    static const engine::Sprite& CrossStamp();
    /// Soft rays of light behind a prize.
    static const engine::Sprite& Glow();
    /// The menus' backdrop: deep blue with light from above and a racing game's speed lines (1 x 1 unit).
    static const engine::Sprite& MenuBackdrop();
    /// A dark band that fades out downwards, for the screen's top and bottom borders (1 x 1 unit).
    static const engine::Sprite& Border();
    /// The picture of a level-up bonus kind (the theme's coin, diamond and fuel for their packs).
    [[nodiscard]] static engine::Sprite ConsumableSprite(gamedata::ConsumableType type);
    /// The picture of a wheel prize kind.
    [[nodiscard]] static engine::Sprite WheelPrizeSprite(gamedata::WheelPrize prize);
    /// The picture of a daily reward kind.
    [[nodiscard]] static engine::Sprite DailyBonusSprite(gamedata::DailyBonus bonus);

    // The prize wheel. Angles count counter-clockwise from +x; slice i is centred at 67.5 - 45 i degrees.
    static const engine::Sprite& WheelDisc();
    static const engine::Sprite& WheelRim();
    static const engine::Sprite& WheelHub();
    static const engine::Sprite& WheelPointer();
    /// A pin's bulb, lit or not.
    static const engine::Sprite& Bulb(bool lit);
    /// The glow over a lit slice, pointing up (rotate it onto the slice).
    static const engine::Sprite& SliceLight();

    /// A sprite object sized like the theme's icons: `sizePx` design pixels for 128 texture pixels.
    static engine::SpriteRenderer& IconObject(engine::World& world, engine::Object& parent, const std::string& name,
                                              const engine::Sprite& sprite, float sizePx, engine::Vector2 atPx,
                                              int layer, int order);
};
