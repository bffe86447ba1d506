/*
 * Resolves an ease name to a plain curve function by adapting its spelling to XOLEasing's parser,
 * falling back to the linear curve.
 */
#include "core/TweenEaseNames.h"

#include "engine/platform/Log.h"

#include <string>
#include <type_traits>

static_assert(std::is_same_v<engine::TweenEase, XOL::Math::XOLEasing::EaseFunction>,
              "tween eases and easing curves share one shape");

engine::TweenEase TweenEaseNames::Find(std::string_view name) {
    using XOL::Math::XOLEasing;
    if (name == "linear") {
        return &XOLEasing::EaseNone;
    }
    // Only the first letter differs between the two spellings: "easeOutBounce" becomes
    // "EaseOutBounce", while a name already capitalised passes unchanged.
    std::string functionName(name);
    if (functionName.starts_with("ease")) {
        functionName[0] = 'E';
    }
    if (const auto type = XOLEasing::ParseEaseType(functionName)) {
        return XOLEasing::GetEaseFunction(*type);
    }
    engine::Log::Warning("TweenEaseNames", "unknown ease type \"" + std::string(name) + "\"; linear is used");
    return &XOLEasing::EaseNone;
}
