#include "data/detail/GeneralSectionParser.h"

#include "data/detail/ConfigAttributes.h"

#include "core/XMLNode.h"

#include <array>
#include <string_view>
#include <utility>
#include <vector>

namespace data::detail {
namespace {

using XOL::XML::XMLNode;

// Nothing reads the page address; an element without it still names the game's page.
constexpr const char* kDefaultFacebookPageLink = "https://www.facebook.com/korvane";

}  // namespace

bool GeneralSectionParser::Parse(const XMLNode& section) {
    for (const XMLNode* element : section.children()) {
        if (!Element(*element)) {
            return false;
        }
    }
    return true;
}

bool GeneralSectionParser::Slipstream(const XMLNode& element) {
    ConfigAttributes a(element, error);
    std::vector<std::pair<std::string_view, float>> scalars{{"duration", a.BareFloat("duration")},
                                                            {"distance", a.BareFloat("distance")}};
    for (const std::string_view name : {"wait_for_activation", "acceleration", "deltaSpeed"}) {
        if (const auto value = a.FloatIfPresent(name)) {
            scalars.emplace_back(name, *value);
        }
    }
    const bool advanced = element.HasAttribute("acceleration_list");
    std::vector<float> accelerations;
    std::vector<float> deltaSpeeds;
    if (advanced) {
        accelerations = a.FloatList("acceleration_list");
        deltaSpeeds = a.FloatList("deltaSpeed_list");
    }
    if (a.Failed()) {
        return false;
    }
    for (const auto& [name, value] : scalars) {
        if (!data.slipstreamData.emplace(std::string(name), value).second) {
            error = "<slipstream> repeats the key \"" + std::string(name) + "\"";
            return false;
        }
    }
    if (advanced) {
        data.slipstreamAccelerationList = std::move(accelerations);
        data.slipstreamDeltaSpeedList = std::move(deltaSpeeds);
        data.slipstreamAdvancedValid = true;
    }
    return true;
}

bool GeneralSectionParser::Element(const XMLNode& element) {
    const std::string_view tag = element.tagName();
    ConfigAttributes a(element, error);
    KorvaneGameData& d = data;
    // Each element reads into locals first and stores only when every attribute was valid.
    const auto commit = [&a](auto&& store) {
        if (a.Failed()) {
            return false;
        }
        store();
        return true;
    };
    if (tag == "tiers_count") {
        const auto v = a.IntOr("value", 4);
        return commit([&] { d.tiersCount = v; });
    }
    if (tag == "max_player_level") {
        const auto v = a.IntOr("value", -1);
        return commit([&] { d.maxPlayerLevel = v; });
    }
    if (tag == "mission_related_modifications") {
        auto t = a.FloatTable({"helicopter_distance_multiplier", "police_distance_multiplier"});
        return commit([&] { d.missionsModifications = std::move(t); });
    }
    if (tag == "mission_reward") {
        auto t = a.FloatTable({"base_value", "increase_per_level", "meters_multiplier", "diamonds", "diamond_perc"});
        return commit([&] { d.missionsReward = std::move(t); });
    }
    if (tag == "skip_mission_popup") {
        auto t = a.IntTable({"first_time", "shown_every", "diamonds_to_skip_multiplier"});
        return commit([&] { d.skipPopupData = std::move(t); });
    }
    if (tag == "percentage_force_special_vehicle") {
        const auto v = a.BareFloat("value");
        return commit([&] { d.percentageForceSpecialVehicle = v; });
    }
    if (tag == "initial_currencies") {
        const auto diamonds = a.BareInt("diamonds");
        const auto coins = a.BareInt("coins");
        return commit([&] {
            d.initialDiamonds = diamonds;
            d.initialCoins = coins;
        });
    }
    if (tag == "special_cameras") {
        for (const XMLNode* view : element.children()) {
            std::array<float, 3>* target = view->tagName() == "slideshow" ? &d.slideshowData
                                           : view->tagName() == "turbo"   ? &d.turboCameraData
                                           : view->tagName() == "final"   ? &d.finalCameraData
                                                                          : nullptr;
            if (target == nullptr) {
                continue;
            }
            ConfigAttributes v(*view, error);
            const std::array<float, 3> values{v.BareFloat("active"), v.BareFloat("enter_speed"),
                                              v.BareFloat("exit_speed")};
            if (v.Failed()) {
                return false;
            }
            *target = values;
        }
        return true;
    }
    if (tag == "collision_protection_time") {
        const auto v = a.BareFloat("value");
        return commit([&] { d.protectFromCollisionTime = v; });
    }
    if (tag == "visible_fuel") {
        const auto v = a.BareInt("value");
        return commit([&] { d.fuelVisibleInBar = v; });
    }
    if (tag == "time_to_wait_to_trucks_advise") {
        const auto v = a.BareInt("value");
        return commit([&] { d.timeToWaitToShowTrucksAdvise = v; });
    }
    if (tag == "time_to_wait_to_reach_rank") {
        const auto v = a.BareInt("value");
        return commit([&] { d.timeToWaitToShowReachRank = v; });
    }
    if (tag == "fuel_freeze") {
        const auto hours = a.BareFloat("duration_hours");
        const auto advance = a.BareFloat("notification_advance_seconds");
        return commit([&] {
            d.fuelFreezeDuration = hours;
            d.fuelFreezeNotificationTime = advance;
        });
    }
    if (tag == "fuel_refill") {
        const auto v = a.BareFloat("duration_minutes");
        return commit([&] { d.fuelSingleRefillTime = v; });
    }
    if (tag == "slipstreamReward") {
        const std::array<float, 3> v{a.BareFloat("base"), a.BareFloat("step"), a.BareFloat("exponent")};
        return commit([&] { d.slipstreamReward = v; });
    }
    if (tag == "opponent_crash") {
        const std::array<std::int32_t, 2> v{a.BareInt("normal"), a.BareInt("special")};
        return commit([&] { d.opponentCrash = v; });
    }
    if (tag == "helicopter_cone") {
        const std::array<float, 2> v{a.BareFloat("coins_for_delta"), a.BareFloat("delta_time")};
        return commit([&] { d.helicopterCone = v; });
    }
    if (tag == "missions_xp") {
        const auto v = a.BareInt("increment");
        return commit([&] { d.missionsXp = v; });
    }
    if (tag == "missions_cost") {
        const auto v = a.BareInt("increment");
        return commit([&] { d.missionsCost = v; });
    }
    if (tag == "turbo_duration") {
        const auto v = a.BareFloat("seconds");
        return commit([&] { d.turboDuration = v; });
    }
    if (tag == "slipstream") {
        return Slipstream(element);
    }
    if (tag == "slipstream_from_truck_duration") {
        const auto v = a.BareFloat("seconds");
        return commit([&] { d.slipstreamEffectDuration = v; });
    }
    if (tag == "weekly_challemge_reward") {
        const auto v = a.BareInt("quantity");
        return commit([&] { d.weeklyChallengeReward = v; });
    }
    if (tag == "first_fuel_gift") {
        const auto quantity = a.BareInt("quantity");
        const auto enabled = a.BareInt("enabled");
        return commit([&] {
            d.firstFuelGift = quantity;
            d.firstFuelGiftEnabled = enabled;
        });
    }
    if (tag == "tiers_xp_threshold") {
        auto thresholds = a.FloatList("value");
        auto buyFor = a.FloatList("buy_for");
        return commit([&] {
            d.tiersXPThreshold = std::move(thresholds);
            d.tiersBuyFor = std::move(buyFor);
        });
    }
    if (tag == "tiers_price") {
        auto prices = a.FloatList("value");
        auto currencies = a.CurrencyList("currency");
        return commit([&] {
            d.tiersPrice = std::move(prices);
            d.tiersCurrencies = std::move(currencies);
        });
    }
    if (tag == "tiers_coming_soon") {
        auto flags = a.FlagList("value");
        return commit([&] { d.tiersComingSoon = std::move(flags); });
    }
    if (tag == "avg_coins_per_run") {
        const auto v = a.BareInt("value");
        return commit([&] { d.avgCoinsForRun = v; });
    }
    if (tag == "avg_xp_per_run") {
        const auto v = a.BareInt("value");
        return commit([&] { d.avgXPForRun = v; });
    }
    if (tag == "show_fps") {
        d.fpsIsEnabled = a.TextOr("value", "false") == "true";
        return true;
    }
    if (tag == "num_scores_offgame_ranks") {
        const auto v = a.IntOr("value", 50);
        return commit([&] { d.numScoresOffgameRanks = v; });
    }
    if (tag == "num_scores_ingame_ranks") {
        const auto v = a.IntOr("value", 100);
        return commit([&] { d.numScoresIngameRanks = v; });
    }
    if (tag == "facebook_page_link") {
        d.facebookPageLink = a.TextOr("value", kDefaultFacebookPageLink);
        return true;
    }
    if (tag == "facebook_login") {
        auto rewards = a.FloatList("value");
        const auto appearAfter = a.BareInt("with_reward_appear_after");
        auto currencies = a.CurrencyList("type");
        const std::array<std::int32_t, 3> counters{a.BareInt("initial_counter"), a.BareInt("delta_counter"),
                                                   a.BareInt("max_times_shown")};
        const auto invite = a.BareInt("diamonds_for_invite");
        return commit([&] {
            d.facebookLoginReward = std::move(rewards);
            d.facebookLoginRewardAfter = appearAfter;
            d.facebookPageCurrency = std::move(currencies);
            d.facebookInitialCounter = counters[0];
            d.facebookDeltaCounter = counters[1];
            d.facebookMaxTimesShown = counters[2];
            d.facebookDiamondsForInvite = invite;
        });
    }
    if (tag == "facebook_logged_popup") {
        auto t = a.FloatTable({"days", "minutes", "friends"});
        return commit([&] { d.facebookLoggedPopupData = std::move(t); });
    }
    if (tag == "inapp_remove_ads_advisefreq") {
        const auto v = a.IntOr("value", 0);
        return commit([&] { d.inappRemoveAdsAdviseFreq = v; });
    }
    if (tag == "popup_store") {
        const auto frequency = a.BareInt("frequency");
        const auto maxForSession = a.BareInt("max_for_session");
        return commit([&] {
            d.popupStoreFrequency = frequency;
            d.popupStoreMaxForSession = maxForSession;
        });
    }
    if (tag == "checkpoints") {
        const auto distance = a.BareInt("distance");
        auto times = a.FloatList("time_list");
        auto t = a.FloatTable({"init_time", "decrease_time", "min_time"});
        return commit([&] {
            d.checkpointDistance = distance;
            d.checkpointTimes = std::move(times);
            d.checkpointData = std::move(t);
        });
    }
    return true;
}
}  // namespace data::detail
