#pragma once

#include "services/ads/AdNetwork.h"

#include "core/Manager.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// The glue between the ad router and the ad network (a Manager singleton): it prepares the interstitial and
// the rewarded-video placements, shows one at once when it is loaded or loads it and shows it when the load
// completes, and grants the reward of the kind asked for when a rewarded video closes with its reward earned.
// Every ad event is kept as a design event. It owns its network: on this desktop one that never fills.
class MyAdivery final : public Manager<MyAdivery>, public AdNetwork::Listener {
public:
    /// Rewarded-video kinds.
    enum class VideoKind : std::int32_t { FreeCoins = 1, Continue = 2, Fuel = 3, DoubleCoins = 4 };
    /// Told once per request, true when the video was watched and its reward granted; dropped after.
    using Outcome = std::function<void(bool rewarded)>;

    [[nodiscard]] static MyAdivery* Instance() { return Get(); }

    // Placement ids: account values of the ad network, empty while none is set up.
    std::string interestitialPID;
    std::string rewardedPID;

    /// Replaces the network (tests drive a double); the glue listens to it and prepares both placements.
    void SetNetwork(std::unique_ptr<AdNetwork> network);

    // Requests.
    void ShowInterstitialAds();
    /// The kind is remembered whatever follows. A request still waiting for its answer is answered false
    /// first, so that no caller waits on an answer a later request took.
    void ShowRewarded(VideoKind type, Outcome outcome = {});
    void LoadInterstitialAd();
    void LoadRewardedAd();

    // Network events.
    void OnInterstitialAdLoaded(std::string_view placementId) override;
    void OnRewardedLoaded(std::string_view placementId) override;
    void OnErrorInterstitial(std::string_view placementId, std::string_view reason) override;
    void OnErrorRewarded(std::string_view placementId, std::string_view reason) override;
    void OnRewardedClosed(std::string_view placementId, bool isRewarded) override;

    // State.
    [[nodiscard]] VideoKind VideoType() const { return videoType; }
    [[nodiscard]] bool MustShowInterestitial() const { return mustShowInterestitial; }
    [[nodiscard]] bool MustShowVideo() const { return mustShowVideo; }
    [[nodiscard]] bool HasPendingOutcome() const { return static_cast<bool>(pendingOutcome); }
    /// The design events sent so far ("Adivery:Rewarded:Error", ...), oldest first.
    [[nodiscard]] const std::vector<std::string>& DesignEvents() const { return designEvents; }

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    void SendDesignEvent(std::string_view id);
    void GrantReward();
    /// Hands the pending outcome its answer and forgets it, before it runs (it may ask again).
    void Answer(bool rewarded);

    std::unique_ptr<AdNetwork> network;
    VideoKind videoType = VideoKind::FreeCoins;
    bool mustShowInterestitial = false;  // asked while none was loaded: show it when it loads
    bool mustShowVideo = false;
    bool videoShowing = false;  // a rewarded video was shown and has not closed: only its close pays
    Outcome pendingOutcome;
    std::vector<std::string> designEvents;
};
