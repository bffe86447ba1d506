/*
 * Turns the child elements of the general section into loader values by looking each tag up in a
 * static table of reader functions. Parse walks the elements in document order; ReadElement finds
 * the entry and bundles node, attributes, data and error text into one Reading; the reader then
 * fetches its attributes into locals and stores them, in most cases through Commit. An element
 * that fails in Commit leaves its own values as they were, while elements read before it keep
 * their effect. The attribute reader and the parser share one error text, so a false result and
 * its description travel up together.
 */
#include "data/detail/GeneralSectionParser.h"

#include "data/detail/ConfigAttributes.h"

#include "core/XMLNode.h"

#include <algorithm>
#include <array>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

namespace data::detail {
namespace {

using XOL::XML::XMLNode;

// Nothing reads the page address; an element without it still names the game's page.
constexpr const char* kDefaultFacebookPageLink = "https://www.facebook.com/korvane";

}  // namespace

// One element being read: its node and attributes, the values it goes to and the parser's error text.
struct GeneralSectionParser::Reading {
    // The members are references, so a Reading is usable only while ReadElement's locals and the
    // parser's data and error text are alive. A reader must not keep it after returning.
    const XMLNode& node;
    ConfigAttributes& a;
    KorvaneGameData& d;
    std::string& error;

    /// Each element reads into locals first; this stores them only when every attribute was valid.
    template <class Store>
    bool Commit(Store&& store) {
        // Callers have fetched all their attributes by the time they get here, so this one test
        // covers the whole element. With good diamonds but malformed coins in initial_currencies,
        // neither currency changes.
        if (a.Failed()) {
            return false;
        }
        // The callable runs at most once and before Commit returns, which is why the readers'
        // lambdas can capture locals by reference and move lists and tables out of them.
        store();
        return true;
    }
};

// Works in two stages: all attributes are fetched and checked, then the scalars go into a keyed
// table and the lists into fields of their own. Unlike the other readers it refuses to overwrite:
// a second slipstream element brings duration again and fails as a repeated key.
bool GeneralSectionParser::Slipstream(Reading& r) {
    ConfigAttributes& a = r.a;
    // The names are views of string literals, which live as long as the program, so the vector
    // needs no copies. These two are entered unconditionally, the three names below only when a
    // value comes back.
    std::vector<std::pair<std::string_view, float>> scalars{{"duration", a.BareFloat("duration")},
                                                            {"distance", a.BareFloat("distance")}};
    for (const std::string_view name : {"wait_for_activation", "acceleration", "deltaSpeed"}) {
        // A scalar without a value gets no key at all rather than a zero, so code that looks one
        // up has to allow for its absence.
        if (const auto value = a.FloatIfPresent(name)) {
            scalars.emplace_back(name, *value);
        }
    }
    // This attribute alone decides whether the lists are read; a deltaSpeed_list without it is
    // ignored. When it is there, both lists are requested and a failure in either rejects the
    // element.
    const bool advanced = r.node.HasAttribute("acceleration_list");
    std::vector<float> accelerations;
    std::vector<float> deltaSpeeds;
    if (advanced) {
        accelerations = a.FloatList("acceleration_list");
        deltaSpeeds = a.FloatList("deltaSpeed_list");
    }
    // Has to come before the loop below: from there on values go into the data, and nothing here
    // takes them out again.
    if (a.Failed()) {
        return false;
    }
    for (const auto& [name, value] : scalars) {
        // emplace leaves an existing entry untouched and reports false in its second member, which
        // is how a repeat is noticed. Keys entered earlier in this loop stay stored.
        if (!r.d.slipstreamData.emplace(std::string(name), value).second) {
            r.error = "<slipstream> repeats the key \"" + std::string(name) + "\"";
            return false;
        }
    }
    // The flag is set together with the lists and is not cleared here, so an element without
    // acceleration_list leaves all three fields as they were.
    if (advanced) {
        r.d.slipstreamAccelerationList = std::move(accelerations);
        r.d.slipstreamDeltaSpeedList = std::move(deltaSpeeds);
        r.d.slipstreamAdvancedValid = true;
    }
    return true;
}

// The elements of the section by tag; the first entry of a tag is the one used.
std::span<const std::pair<std::string_view, GeneralSectionParser::Reader>> GeneralSectionParser::Readers() {
    // Being a function-local static, the array is built once, on the first call, and lasts until
    // the program ends, so the returned span stays valid. The lambdas must capture nothing, or
    // they would no longer convert to the plain function pointer that Reader is.
    static const std::pair<std::string_view, Reader> kReaders[] = {
        {"tiers_count",
         [](Reading& r) {
             // The fallback of 4 matters only when the element is there without the attribute. If
             // the whole element is absent, this reader does not run and the field keeps its
             // earlier value.
             const auto v = r.a.IntOr("value", 4);
             return r.Commit([&] { r.d.tiersCount = v; });
         }},
        {"max_player_level",
         [](Reading& r) {
             const auto v = r.a.IntOr("value", -1);
             return r.Commit([&] { r.d.maxPlayerLevel = v; });
         }},
        {"mission_related_modifications",
         [](Reading& r) {
             // The names listed are the attributes that go into the table. The stored table is
             // replaced as a whole, so entries from an earlier element do not survive.
             auto t = r.a.FloatTable({"helicopter_distance_multiplier", "police_distance_multiplier"});
             return r.Commit([&] { r.d.missionsModifications = std::move(t); });
         }},
        {"mission_reward",
         [](Reading& r) {
             auto t = r.a.FloatTable({"base_value", "increase_per_level", "meters_multiplier", "diamonds", "diamond_perc"});
             return r.Commit([&] { r.d.missionsReward = std::move(t); });
         }},
        {"skip_mission_popup",
         [](Reading& r) {
             auto t = r.a.IntTable({"first_time", "shown_every", "diamonds_to_skip_multiplier"});
             return r.Commit([&] { r.d.skipPopupData = std::move(t); });
         }},
        {"percentage_force_special_vehicle",
         [](Reading& r) {
             const auto v = r.a.BareFloat("value");
             return r.Commit([&] { r.d.percentageForceSpecialVehicle = v; });
         }},
        {"initial_currencies",
         [](Reading& r) {
             const auto diamonds = r.a.BareInt("diamonds");
             const auto coins = r.a.BareInt("coins");
             return r.Commit([&] {
                 r.d.initialDiamonds = diamonds;
                 r.d.initialCoins = coins;
             });
         }},
        {"special_cameras",
         [](Reading& r) {
             // The values sit on the child elements, not on this one, so each view gets its own
             // ConfigAttributes and r.a goes unused.
             for (const XMLNode* view : r.node.children()) {
                 // The view's tag picks the destination array. Other children give null and are
                 // passed over before their attributes are looked at.
                 std::array<float, 3>* target = view->tagName() == "slideshow" ? &r.d.slideshowData
                                                : view->tagName() == "turbo"   ? &r.d.turboCameraData
                                                : view->tagName() == "final"   ? &r.d.finalCameraData
                                                                               : nullptr;
                 if (target == nullptr) {
                     continue;
                 }
                 ConfigAttributes v(*view, r.error);
                 // Slots 0, 1 and 2 hold active, enter_speed and exit_speed, an order that code
                 // indexing the arrays relies on. Braced initialisers are evaluated left to right,
                 // so the attributes are read in that order too.
                 const std::array<float, 3> values{v.BareFloat("active"), v.BareFloat("enter_speed"),
                                                   v.BareFloat("exit_speed")};
                 // Views are stored one by one, so this element is not all or nothing: with a
                 // valid slideshow followed by a bad turbo, slideshow keeps its new values, turbo
                 // its old ones, and a final after them is not read.
                 if (v.Failed()) {
                     return false;
                 }
                 *target = values;
             }
             return true;
         }},
        {"collision_protection_time",
         [](Reading& r) {
             const auto v = r.a.BareFloat("value");
             return r.Commit([&] { r.d.protectFromCollisionTime = v; });
         }},
        {"visible_fuel",
         [](Reading& r) {
             const auto v = r.a.BareInt("value");
             return r.Commit([&] { r.d.fuelVisibleInBar = v; });
         }},
        {"time_to_wait_to_trucks_advise",
         [](Reading& r) {
             const auto v = r.a.BareInt("value");
             return r.Commit([&] { r.d.timeToWaitToShowTrucksAdvise = v; });
         }},
        {"time_to_wait_to_reach_rank",
         [](Reading& r) {
             const auto v = r.a.BareInt("value");
             return r.Commit([&] { r.d.timeToWaitToShowReachRank = v; });
         }},
        {"fuel_freeze",
         [](Reading& r) {
             // Neither number is converted on the way: the duration stays in hours and the advance
             // in seconds, so users of the two fields must bring them to one unit before combining
             // them.
             const auto hours = r.a.BareFloat("duration_hours");
             const auto advance = r.a.BareFloat("notification_advance_seconds");
             return r.Commit([&] {
                 r.d.fuelFreezeDuration = hours;
                 r.d.fuelFreezeNotificationTime = advance;
             });
         }},
        {"fuel_refill",
         [](Reading& r) {
             const auto v = r.a.BareFloat("duration_minutes");
             return r.Commit([&] { r.d.fuelSingleRefillTime = v; });
         }},
        {"slipstreamReward",
         [](Reading& r) {
             // The array drops the attribute names, so position is all that tells the values
             // apart: base is slot 0, step slot 1, exponent slot 2. The fixed arrays of the next
             // two readers work the same way.
             const std::array<float, 3> v{r.a.BareFloat("base"), r.a.BareFloat("step"), r.a.BareFloat("exponent")};
             return r.Commit([&] { r.d.slipstreamReward = v; });
         }},
        {"opponent_crash",
         [](Reading& r) {
             const std::array<std::int32_t, 2> v{r.a.BareInt("normal"), r.a.BareInt("special")};
             return r.Commit([&] { r.d.opponentCrash = v; });
         }},
        {"helicopter_cone",
         [](Reading& r) {
             const std::array<float, 2> v{r.a.BareFloat("coins_for_delta"), r.a.BareFloat("delta_time")};
             return r.Commit([&] { r.d.helicopterCone = v; });
         }},
        {"missions_xp",
         [](Reading& r) {
             const auto v = r.a.BareInt("increment");
             return r.Commit([&] { r.d.missionsXp = v; });
         }},
        {"missions_cost",
         [](Reading& r) {
             const auto v = r.a.BareInt("increment");
             return r.Commit([&] { r.d.missionsCost = v; });
         }},
        {"turbo_duration",
         [](Reading& r) {
             const auto v = r.a.BareFloat("seconds");
             return r.Commit([&] { r.d.turboDuration = v; });
         }},
        {"slipstream", Slipstream},
        {"slipstream_from_truck_duration",
         [](Reading& r) {
             const auto v = r.a.BareFloat("seconds");
             return r.Commit([&] { r.d.slipstreamEffectDuration = v; });
         }},
        {"weekly_challemge_reward",
         [](Reading& r) {
             const auto v = r.a.BareInt("quantity");
             return r.Commit([&] { r.d.weeklyChallengeReward = v; });
         }},
        {"first_fuel_gift",
         [](Reading& r) {
             const auto quantity = r.a.BareInt("quantity");
             const auto enabled = r.a.BareInt("enabled");
             return r.Commit([&] {
                 r.d.firstFuelGift = quantity;
                 r.d.firstFuelGiftEnabled = enabled;
             });
         }},
        {"tiers_xp_threshold",
         [](Reading& r) {
             // Both lists are fetched before either is stored, so a bad buy_for also holds back
             // new thresholds and the two fields change together or not at all.
             auto thresholds = r.a.FloatList("value");
             auto buyFor = r.a.FloatList("buy_for");
             return r.Commit([&] {
                 r.d.tiersXPThreshold = std::move(thresholds);
                 r.d.tiersBuyFor = std::move(buyFor);
             });
         }},
        {"tiers_price",
         [](Reading& r) {
             auto prices = r.a.FloatList("value");
             auto currencies = r.a.CurrencyList("currency");
             return r.Commit([&] {
                 r.d.tiersPrice = std::move(prices);
                 r.d.tiersCurrencies = std::move(currencies);
             });
         }},
        {"tiers_coming_soon",
         [](Reading& r) {
             auto flags = r.a.FlagList("value");
             return r.Commit([&] { r.d.tiersComingSoon = std::move(flags); });
         }},
        {"avg_coins_per_run",
         [](Reading& r) {
             const auto v = r.a.BareInt("value");
             return r.Commit([&] { r.d.avgCoinsForRun = v; });
         }},
        {"avg_xp_per_run",
         [](Reading& r) {
             const auto v = r.a.BareInt("value");
             return r.Commit([&] { r.d.avgXPForRun = v; });
         }},
        {"show_fps",
         [](Reading& r) {
             // Only the exact text "true" switches this on; "TRUE" or "1" gives false. Every text
             // has a meaning here, so the value is stored directly, without Commit.
             r.d.fpsIsEnabled = r.a.TextOr("value", "false") == "true";
             return true;
         }},
        {"num_scores_offgame_ranks",
         [](Reading& r) {
             const auto v = r.a.IntOr("value", 50);
             return r.Commit([&] { r.d.numScoresOffgameRanks = v; });
         }},
        {"num_scores_ingame_ranks",
         [](Reading& r) {
             const auto v = r.a.IntOr("value", 100);
             return r.Commit([&] { r.d.numScoresIngameRanks = v; });
         }},
        {"facebook_page_link",
         [](Reading& r) {
             r.d.facebookPageLink = r.a.TextOr("value", kDefaultFacebookPageLink);
             return true;
         }},
        {"facebook_login",
         [](Reading& r) {
             auto rewards = r.a.FloatList("value");
             const auto appearAfter = r.a.BareInt("with_reward_appear_after");
             auto currencies = r.a.CurrencyList("type");
             // The array only groups the counters for reading. Slots 0, 1 and 2 go to the initial,
             // delta and maximum fields below, so a change of order has to be made in both places.
             const std::array<std::int32_t, 3> counters{r.a.BareInt("initial_counter"), r.a.BareInt("delta_counter"),
                                                        r.a.BareInt("max_times_shown")};
             const auto invite = r.a.BareInt("diamonds_for_invite");
             return r.Commit([&] {
                 r.d.facebookLoginReward = std::move(rewards);
                 r.d.facebookLoginRewardAfter = appearAfter;
                 r.d.facebookPageCurrency = std::move(currencies);
                 r.d.facebookInitialCounter = counters[0];
                 r.d.facebookDeltaCounter = counters[1];
                 r.d.facebookMaxTimesShown = counters[2];
                 r.d.facebookDiamondsForInvite = invite;
             });
         }},
        {"facebook_logged_popup",
         [](Reading& r) {
             auto t = r.a.FloatTable({"days", "minutes", "friends"});
             return r.Commit([&] { r.d.facebookLoggedPopupData = std::move(t); });
         }},
        {"inapp_remove_ads_advisefreq",
         [](Reading& r) {
             const auto v = r.a.IntOr("value", 0);
             return r.Commit([&] { r.d.inappRemoveAdsAdviseFreq = v; });
         }},
        {"popup_store",
         [](Reading& r) {
             const auto frequency = r.a.BareInt("frequency");
             const auto maxForSession = r.a.BareInt("max_for_session");
             return r.Commit([&] {
                 r.d.popupStoreFrequency = frequency;
                 r.d.popupStoreMaxForSession = maxForSession;
             });
         }},
        {"checkpoints",
         [](Reading& r) {
             const auto distance = r.a.BareInt("distance");
             auto times = r.a.FloatList("time_list");
             // One element fills three fields through three kinds of read. Commit follows the last
             // of them, so a bad min_time also holds back the distance and the time list.
             auto t = r.a.FloatTable({"init_time", "decrease_time", "min_time"});
             return r.Commit([&] {
                 r.d.checkpointDistance = distance;
                 r.d.checkpointTimes = std::move(times);
                 r.d.checkpointData = std::move(t);
             });
         }},
    };
    return kReaders;
}

bool GeneralSectionParser::Parse(const XMLNode& section) {
    // A repeated tag overwrites in document order: tiers_count 5 followed by tiers_count 6 leaves
    // 6, with slipstream as the exception. Returning at the first failure keeps later elements
    // from touching the error text. A section without children succeeds and changes nothing.
    for (const XMLNode* element : section.children()) {
        if (!ReadElement(*element)) {
            return false;
        }
    }
    return true;
}

bool GeneralSectionParser::ReadElement(const XMLNode& element) {
    const std::string_view tag = element.tagName();
    const auto readers = Readers();
    // The match is exact and case-sensitive, so slipstreamReward needs its capital R; any other
    // spelling counts as an unknown element.
    const auto entry =
        std::find_if(readers.begin(), readers.end(), [tag](const auto& reader) { return reader.first == tag; });
    if (entry == readers.end()) {
        return true;  // unknown elements are skipped
    }
    // Made only for known tags, so the attributes of an unknown element are not examined and
    // cannot fail the section. It is declared before the Reading because that holds a reference to
    // it.
    ConfigAttributes attributes(element, error);
    Reading reading{element, attributes, data, error};
    return entry->second(reading);
}

}  // namespace data::detail
