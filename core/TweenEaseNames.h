#pragma once

#include "core/XOLEasing.h"

#include "engine/animation/Tweens.h"

#include <string_view>

// The ease types of the tweening facility by the names scene data gives them ("easeOutBounce",
// "easeInOutQuad", "linear"), turned into the curves of XOLEasing for engine::TweenSettings::ease. The
// function names themselves ("EaseOutBounce") are accepted too.
class TweenEaseNames {
public:
    TweenEaseNames() = delete;

    /// The curve of that ease type; linear, with a warning, for a name it does not know.
    [[nodiscard]] static engine::TweenEase Find(std::string_view name);
};
