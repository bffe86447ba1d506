#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Messages.h"
#include "engine/scene/Sequence.h"

#include <string>
#include <string_view>
#include <utility>

// The game's links out of itself, on the scene object "intent" that the screens find by name: the store's
// rating page, the publisher's other games, and the way home after a store purchase. On the desktop the two
// links are the settings store-rate-url and store-more-url, opened with the desktop's opener; an empty one
// is only logged. Kept across scene loads.
class intent final : public engine::Component {
public:
    static constexpr std::string_view kObjectName = "intent";

    intent() = default;
    intent(std::string rateUrl, std::string moreUrl) : rateUrl(std::move(rateUrl)), moreUrl(std::move(moreUrl)) {}

    std::string rateUrl;  // the store's page for rating the game
    std::string moreUrl;  // the publisher's games in the store

    // Messages (sent by name from the start page, the buttons bar and the rate prompt).
    void Rate();
    void More();
    void OpenInsta() {}
    void IapReturn();
    static constexpr auto kMessages = engine::Answers<engine::Answer<"Rate", &intent::Rate>,
                                                      engine::Answer<"More", &intent::More>,
                                                      engine::Answer<"OpenInsta", &intent::OpenInsta>,
                                                      engine::Answer<"IapReturn", &intent::IapReturn>>{};

    // The store-specific halves.
    void RateCafe();
    void MoreCafe();
    void MoreMyket();
    void RateMyket() {}

    void Awake() override;

private:
    void OpenLink(std::string_view what, const std::string& address);
    engine::Sequence ReturnHome();
};
