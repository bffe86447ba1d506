#pragma once

#include <string_view>

// The ad network as the glue (MyAdivery) calls it: prepare a placement, ask whether it is loaded, show it.
// The network answers through the listener it was given: loaded, error, and for a rewarded video its close.
// Answers may come at once, from inside the call that asked; the glue is written for both.
class AdNetwork {
public:
    /// What the network reports back; the glue implements it.
    class Listener {
    public:
        virtual ~Listener() = default;
        virtual void OnInterstitialAdLoaded(std::string_view placementId) = 0;
        virtual void OnRewardedLoaded(std::string_view placementId) = 0;
        virtual void OnErrorInterstitial(std::string_view placementId, std::string_view reason) = 0;
        virtual void OnErrorRewarded(std::string_view placementId, std::string_view reason) = 0;
        virtual void OnRewardedClosed(std::string_view placementId, bool isRewarded) = 0;
    };

    virtual ~AdNetwork() = default;

    /// Borrowed for the network's life; the glue clears it before it goes.
    virtual void SetListener(Listener* listener) = 0;
    virtual void PrepareInterstitial(std::string_view placementId) = 0;
    virtual void PrepareRewarded(std::string_view placementId) = 0;
    [[nodiscard]] virtual bool IsLoaded(std::string_view placementId) const = 0;
    virtual void Show(std::string_view placementId) = 0;
};
