#pragma once

#include "engine/math/Rect.h"

#include <string_view>

// The host's in-game web view. The desktop host has none, so every call does nothing.
namespace XOL::Velmora {

class WebViewBindings final {
public:
    WebViewBindings() = delete;

    static void OpenURL(std::string_view /*url*/, engine::Rect /*rectangle*/) {}
    static void OpenURL(std::string_view /*url*/, engine::Rect /*rectangle*/, bool /*withBackButton*/) {}
    static void OpenURL(std::string_view /*url*/, engine::Rect /*rectangle*/, bool /*withBackButton*/,
                        bool /*pauseUnity*/) {}
    static void CloseOpenedURL() {}
};

}  // namespace XOL::Velmora
