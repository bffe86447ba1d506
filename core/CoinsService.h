#pragma once

#include <cstdint>
#include <string_view>

// The host's rewarded-video coin service; the desktop has no videos, so it starts and shows nothing.
namespace XOL::Velmora {

class CoinsService final {
public:
    CoinsService() = delete;

    static void Start() {}
    static void Show(std::string_view /*placement*/) {}
    [[nodiscard]] static bool AreVideoAdsAvailable() { return false; }
    [[nodiscard]] static std::int32_t GetFreeCoinsReward() { return 50; }
};

}  // namespace XOL::Velmora
