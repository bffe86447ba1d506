#pragma once

#include "services/ads/AdNetwork.h"

// This desktop's ad network: there is no network, so every placement it is asked to prepare fails at once
// with "no fill", through the same error events a real network would raise. Nothing is ever loaded.
class NoFillAdNetwork final : public AdNetwork {
public:
    void SetListener(Listener* newListener) override { listener = newListener; }
    void PrepareInterstitial(std::string_view placementId) override;
    void PrepareRewarded(std::string_view placementId) override;
    [[nodiscard]] bool IsLoaded(std::string_view /*placementId*/) const override { return false; }
    void Show(std::string_view /*placementId*/) override {}

private:
    Listener* listener = nullptr;
};
