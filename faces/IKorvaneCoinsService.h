#pragma once

#include <cstdint>
#include <functional>

namespace faces {

// The rewarded-video service (KorvaneCoinsService, services/ads) as the layers below the services call it.
// Absent, its settings go nowhere and no video is available.
class IKorvaneCoinsService {
public:
    using FaceInterface = IKorvaneCoinsService;  // opts in as a face (faces/Face.h)

    virtual ~IKorvaneCoinsService() = default;

    /// The game data's video settings.
    virtual void SetConfigParameters(bool /*videoAdsAreEnabled*/, std::int32_t /*coinsRewardPerVideo*/,
                                     std::int32_t /*maxVideosPerDay*/, std::int32_t /*maxBoosterVideosPerDay*/,
                                     std::int32_t /*maxFreeFuelVideosPerDay*/,
                                     std::int32_t /*maxFreeSaveMeVideosPerDay*/) {}
    /// The translations have been read.
    virtual void OnTranslationsReady() {}
    [[nodiscard]] virtual bool IsFreeSaveMeVideoAvailable() const { return false; }
    /// Shows a continue video and calls back once: true when it was watched to the end. Absent (no videos on
    /// this platform) it answers false at once.
    virtual void ShowVideoForSave(const std::function<void(bool watched)>& done) { done(false); }
    /// The free-coins offer was chosen (the store's free-coins product): a video that pays coins.
    virtual void OnFreeCoinsSelected() {}
};

}  // namespace faces
