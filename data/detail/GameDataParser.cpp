/*
 * Fills a KorvaneGameData from the children of a document's root, choosing a reader for each by
 * its tag. Most readers walk their elements through ForEachElement, which binds a ConfigAttributes
 * for the element to the parser's single error text. Values are read first, checked with Failed()
 * and then stored. Parse stops at the first problem and undoes nothing, so data is complete only
 * when it returns true. The settings for interstitials and video ads go to services instead of
 * data, and only if the parser was built with Services::Inform.
 */
#include "data/detail/GameDataParser.h"

#include "data/detail/ConfigAttributes.h"
#include "data/detail/GeneralSectionParser.h"

#include "core/XMLNode.h"
#include "faces/Face.h"
#include "faces/IKorvaneCoinsService.h"
#include "faces/IKorvaneInterstitialsManager.h"

#include <array>
#include <string>
#include <utility>
#include <vector>

namespace data::detail {
namespace {

using XOL::XML::XMLNode;
using gamedata::CurrencyType;

template <class T>
using Table = KorvaneGameData::Table<T>;

std::string Excerpt(std::string_view text) {
    return ConfigAttributes::Excerpt(text);
}

// Leaves the check to the caller: after a bad attribute the bonus holds neutral values, so
// Failed() must be tested before it is stored. The type has to name a known value, while a missing
// level or quantity reads as 0.
gamedata::ConsumableBonus ReadConsumableBonus(ConfigAttributes& attributes) {
    gamedata::ConsumableBonus bonus;
    bonus.type = attributes.Enum<gamedata::ConsumableType>("type");
    bonus.level = attributes.BareInt("level");
    bonus.quantity = attributes.BareInt("quantity");
    return bonus;
}

// Serves the numbered bonuses, the rewards nested in a Mistery bonus and the separate <rewards>
// list alike. It neither checks for errors nor reads nested rewards; both are left to the caller.
gamedata::DailyBonusData ReadDailyBonus(ConfigAttributes& attributes) {
    gamedata::DailyBonusData bonus;
    bonus.bonusType = attributes.Enum<gamedata::DailyBonus>("type");
    bonus.quantity = attributes.BareInt("quantity");
    return bonus;
}

}  // namespace

// The service choice is reduced to one flag, which Interstitials and VideoAds consult before they
// touch a service.
GameDataParser::GameDataParser(KorvaneGameData& data, Services services)
    : data(data), informServices(services == Services::Inform) {}

// Calls read for the children in document order and stops at the first failure. A section without
// children succeeds, so a reader that needs some element has to check for it itself.
template <class Read>
bool GameDataParser::ForEachElement(const XMLNode& section, Read&& read) {
    for (const XMLNode* element : section.children()) {
        // Every element gets its own object but they share one error text, so a failure in a
        // nested element also shows through the outer object's Failed().
        ConfigAttributes attributes(*element, error);
        // The error text is tested as well as the result, so a callback that returns true after a
        // failed read still ends the section.
        if (!read(*element, attributes) || attributes.Failed()) {
            return false;
        }
    }
    return true;
}

// Tells three cases apart: a missing attribute gives 0, "12" gives 12, and text that is no 32-bit
// integer gives no value. The caller can thus tell a document without a version from one with a
// malformed version.
std::optional<std::int32_t> GameDataParser::ReadVersion(const XMLNode& root) {
    const auto text = root.GetAttributeAsString("version");
    return text ? ConfigAttributes::ParseInt(*text) : std::optional<std::int32_t>(0);
}

// Sections are handled in the order of the document, not of the table. A tag that the table lacks
// is skipped without an error. When a section fails, what the earlier ones stored stays in data,
// and the error text says which section it was.
bool GameDataParser::Parse(const XMLNode& root) {
    using Reader = bool (GameDataParser::*)(const XMLNode&);
    // Pointers to member functions let one loop serve all the sections, so a new section needs a
    // reader and a row here. Tags are compared whole and with their case.
    static constexpr std::pair<std::string_view, Reader> kSections[] = {
        {"cars", &GameDataParser::Cars},
        {"cars_update", &GameDataParser::CarsUpdate},
        {"shop", &GameDataParser::Shop},
        {"inapps", &GameDataParser::Inapps},
        {"specials", &GameDataParser::Specials},
        {"boosts", &GameDataParser::Boosts},
        {"special_cars", &GameDataParser::SpecialCars},
        {"save_me", &GameDataParser::SaveMe},
        {"wheel", &GameDataParser::Wheel},
        {"daily_bonus", &GameDataParser::DailyBonus},
        {"advertising", &GameDataParser::Advertising},
        {"interstitials", &GameDataParser::Interstitials},
        {"video_ads", &GameDataParser::VideoAds},
        {"android_video_ads", &GameDataParser::AndroidVideoAds},
        {"police_and_helicopter", &GameDataParser::PoliceAndHelicopter},
        {"obstacles", &GameDataParser::Obstacles},
        {"traffic", &GameDataParser::Traffic},
        {"power_ups", &GameDataParser::PowerUps},
        {"social", &GameDataParser::Social},
        {"rank_bar", &GameDataParser::RankBar},
        {"level_bonuses", &GameDataParser::LevelBonuses},
        {"level_bonuses_alternative", &GameDataParser::LevelBonusesAlternative},
        {"car_physics", &GameDataParser::CarPhysics},
        {"general", &GameDataParser::General},
    };
    // Failed() only looks at whether this text is empty, so a message left from an earlier run
    // would make the first element fail.
    error.clear();
    for (const XMLNode* section : root.children()) {
        for (const auto& [tag, reader] : kSections) {
            if (section->tagName() == tag) {
                if (!(this->*reader)(*section)) {
                    // Puts the section in front of the reader's own message, for example: section
                    // "wheel": a second <wheel> section.
                    error = "section \"" + std::string(tag) + "\": " + error;
                    return false;
                }
                // Leaves only the search through the table; the outer loop goes on with the next
                // section.
                break;
            }
        }
    }
    return true;
}

// Overwrites the error text directly, so callers come here only after their Failed() check has
// shown it empty. The fixed false result lets them report and stop in one return statement.
bool GameDataParser::Repeated(const XMLNode& element, std::string_view key) {
    error = "<" + Excerpt(element.tagName()) + "> repeats the key \"" + Excerpt(key) + "\"";
    return false;
}

// The id must name a known CarId, and the numbers up to buyCost must be present. The attributes
// after them may be missing and then take a default.
bool GameDataParser::Cars(const XMLNode& section) {
    return ForEachElement(section, [&](const XMLNode& car, ConfigAttributes& a) {
        const auto id = a.Enum<gamedata::CarId>("id");
        PlayerExternalData entry;
        entry.minAcceleration = a.Required("min_acceleration");
        entry.maxAcceleration = a.Required("max_acceleration");
        entry.minMaxSpeed = a.Required("min_speed");
        entry.maxMaxSpeed = a.Required("max_speed");
        entry.minResistance = a.Required("min_resistance");
        entry.maxResistance = a.Required("max_resistance");
        entry.minTurboSpeed = a.Required("min_turbospeed");
        entry.maxTurboSpeed = a.Required("max_turbospeed");
        entry.buyCost = a.Required("buyCost");
        // Derived from the price instead of read: a buyCost of 500 marks the car as locked, a
        // buyCost of 0 leaves it unlocked.
        entry.locked = entry.buyCost > 0;
        // Only the exact text "coins" selects the first currency. A missing attribute compares
        // unequal to it and so gives the second one.
        entry.buyCurrency =
            a.Text("currencyBuyType") == "coins" ? CurrencyType::FirstCurrency : CurrencyType::SecondCurrency;
        entry.lockedByDaily = a.IntOr("lockedByDaily", 0);
        entry.unlockAtLevel = a.IntOr("unlock_xp_level", -1);
        entry.alternativeCost = a.RequiredWithDefaultText("alternativeCost", "-1");
        // Here a missing attribute counts as "coins" and gives the first currency, the opposite of
        // the main price above.
        entry.alternativeBuyCurrency = a.TextOr("alternativeCurrencyType", "coins") == "coins"
                                           ? CurrencyType::FirstCurrency
                                           : CurrencyType::SecondCurrency;
        // Failed reads return neutral values, so without this check a car with made-up zeros would
        // enter the table.
        if (a.Failed()) {
            return false;
        }
        // emplace keeps the row that is already there, so a second car with the same id is
        // reported and does not replace the first.
        if (!data.carsData.emplace(id, std::move(entry)).second) {
            return Repeated(car, gamedata::NameOf(id));
        }
        return true;
    });
}

// The id stays plain text here and is not matched against CarId, so an id that Cars would refuse
// is accepted.
bool GameDataParser::CarsUpdate(const XMLNode& section) {
    return ForEachElement(section, [&](const XMLNode& car, ConfigAttributes& a) {
        std::string id = a.RequiredText("id");
        KorvaneGameData::CarsUpgradesMultipliers multipliers;
        multipliers.acceleration_mult = a.BareFloat("acceleration");
        multipliers.maxSpeed_mult = a.BareFloat("max_speed");
        multipliers.resistance_mult = a.BareFloat("resistance");
        multipliers.turbo_speed_mult = a.BareFloat("turbo_speed");
        // Kept optional so that a car without the attribute gets no row in the discount table,
        // which differs from a row holding 0.
        const auto discount = a.FloatIfPresent("discount");
        if (a.Failed()) {
            return false;
        }
        // Both tables are checked before either is written, so a repeated id cannot leave a
        // discount behind without its multipliers. The discount table matters only when this
        // element brings a discount.
        if (data.carsUpgradesMultipliers.contains(id) || (discount && data.carsUpgradesDiscount.contains(id))) {
            return Repeated(car, id);
        }
        if (discount) {
            // Has to come before the insert below: this one copies the id, the next one moves it
            // away.
            data.carsUpgradesDiscount.emplace(id, *discount);
        }
        data.carsUpgradesMultipliers.emplace(std::move(id), multipliers);
        return true;
    });
}

// One loop serves three shops. The tag decides which list and which flag the two pointers aim at,
// and the code after the choice fills them without knowing the shop.
bool GameDataParser::Shop(const XMLNode& section) {
    return ForEachElement(section, [&](const XMLNode& shop, ConfigAttributes& shopAttributes) {
        std::vector<gamedata::ShopPack>* packs = nullptr;
        bool* showPerc = nullptr;
        if (shop.tagName() == "coins") {
            packs = &data.coinsShop;
            showPerc = &data.coinsShopShowPerc;
        } else if (shop.tagName() == "diamonds") {
            packs = &data.diamondsShop;
            showPerc = &data.diamondsShopShowPerc;
        } else if (shop.tagName() == "fuel") {
            packs = &data.fuelShop;
            showPerc = &data.fuelShopShowPerc;
        } else {
            // Other tags are passed over, so both pointers are set from here on.
            return true;
        }
        // Only the number 1 switches the flag on; 0, 2 or a missing attribute give false.
        const std::int32_t perc = shopAttributes.BareInt("show_perc");
        if (shopAttributes.Failed()) {
            return false;
        }
        for (const XMLNode* pack : shop.children()) {
            ConfigAttributes a(*pack, error);
            // Values in braces are evaluated from left to right, so a pack that lacks both
            // attributes is reported for its quantity.
            const gamedata::ShopPack entry{a.Required("quantity"), a.Required("price")};
            if (a.Failed()) {
                return false;
            }
            // The list keeps document order. The flag is written together with a pack, so a shop
            // element without packs leaves the flag as it was.
            packs->push_back(entry);
            *showPerc = perc == 1;
        }
        return true;
    });
}

// The product id is required and must be unique, while a product without a price is still
// accepted.
bool GameDataParser::Inapps(const XMLNode& section) {
    return ForEachElement(section, [&](const XMLNode& product, ConfigAttributes& a) {
        std::string id = a.RequiredText("product_id");
        const float price = a.BareFloat("price");
        if (a.Failed()) {
            return false;
        }
        // Passes the id as a copy, so it still holds its text for the message if the insert is
        // refused.
        if (!data.inappPricesInDollars.emplace(id, price).second) {
            return Repeated(product, id);
        }
        return true;
    });
}

// The tag itself names the popup type, so an unknown tag is an error here, whereas Shop skips the
// tags it does not know.
bool GameDataParser::Specials(const XMLNode& section) {
    return ForEachElement(section, [&](const XMLNode& shop, ConfigAttributes& a) {
        gamedata::ShopOffers offers;
        offers.type = a.EnumFromText<gamedata::ShopPopupTypes>("tag", shop.tagName());
        for (const XMLNode* offer : shop.children()) {
            // Shares the error text with the outer object, so a bad id in an offer is caught by
            // the check after the loop. Children other than popular and best are ignored.
            ConfigAttributes o(*offer, error);
            if (offer->tagName() == "popular") {
                offers.specialOffers.push_back(o.Required("id"));
            } else if (offer->tagName() == "best") {
                offers.bestOffers.push_back(o.Required("id"));
            }
        }
        if (a.Failed()) {
            return false;
        }
        // Copied out first, because the next statement moves offers away while it still needs the
        // type as the key and perhaps for the message.
        const auto type = offers.type;
        if (!data.offersData.emplace(type, std::move(offers)).second) {
            return Repeated(shop, gamedata::NameOf(type));
        }
        return true;
    });
}

// Like the special offers, a boost is named by its tag, so an unknown tag fails the section.
bool GameDataParser::Boosts(const XMLNode& section) {
    return ForEachElement(section, [&](const XMLNode& booster, ConfigAttributes& a) {
        const auto type = a.EnumFromText<gamedata::BoosterType>("tag", booster.tagName());
        // When both attributes are present, value wins and multiplier is not even read. When
        // neither is, the bare read supplies its missing value and raises no error.
        const float value = booster.HasAttribute("value") ? a.BareFloat("value") : a.BareFloat("multiplier");
        if (a.Failed()) {
            return false;
        }
        if (!data.boostValues.emplace(type, value).second) {
            return Repeated(booster, gamedata::NameOf(type));
        }
        return true;
    });
}

// <General> carries the settings common to the section; any other tag, whatever its name, is read
// as a car.
bool GameDataParser::SpecialCars(const XMLNode& section) {
    return ForEachElement(section, [&](const XMLNode& child, ConfigAttributes& a) {
        if (child.tagName() == "General") {
            Table<float> general = a.FloatTable({"duration", "delta_time", "boost_duration"});
            // The one setting here with a default: without the attribute the table still gets a
            // row, holding 3.
            general.emplace("force_spawn_counter", a.FloatOr("force_spawn_counter", 3.0f));
            if (a.Failed()) {
                return false;
            }
            // Replaces the whole table, so a later <General> wins over an earlier one.
            data.specialCarGeneral = std::move(general);
            return true;
        }
        const std::int32_t unlockLevel = a.Required("unlock_xp_level");
        const std::int32_t price = a.Required("price");
        const std::int32_t alternativeCost = a.RequiredWithDefaultText("alternativeCost", "-1");
        const float multiplier = a.BareFloat("multiplier");
        // Tested before the first push, because stopping between two pushes would leave the lists
        // with different lengths.
        if (a.Failed()) {
            return false;
        }
        // The five lists run in parallel: a car's place in the section is its index in each, so a
        // car must add exactly one entry to all of them. An unlock level of 5 gives the lock value
        // 1, a level of 0 or below gives 0.
        data.specialCarsLock.push_back(unlockLevel > 0 ? 1 : 0);
        data.specialCarsXPLevels.push_back(unlockLevel);
        data.specialCarsPrice.push_back(price);
        data.alternativeSpecialCarsPrice.push_back(alternativeCost);
        data.specialCarsUpgrade.push_back(multiplier);
        return true;
    });
}

// Duration, Cost and the button types can come in any order, and tags that are none of these are
// ignored.
bool GameDataParser::SaveMe(const XMLNode& section) {
    return ForEachElement(section, [&](const XMLNode& child, ConfigAttributes& a) {
        if (child.tagName() == "Duration") {
            const float seconds = a.BareFloat("seconds");
            if (a.Failed()) {
                return false;
            }
            data.saveMeDuration = seconds;
        } else if (child.tagName() == "Cost") {
            // The text "2,4" gives the costs 2 and 4 in that order. The list already in data stays
            // until the new one has passed both checks.
            std::vector<float> costs = a.FloatList("diamonds");
            if (a.Failed()) {
                return false;
            }
            if (costs.empty()) {
                // The continue offer prices every continue after the first from this list.
                error = "<Cost> of <save_me> lists no \"diamonds\" price";
                return false;
            }
            data.saveMeCost = std::move(costs);
        } else if (const auto type = gamedata::FromName<gamedata::SaveMeButtonType>(child.tagName())) {
            // The position carries the meaning: 0 is the multiplier, 1 the upgrade and 2 the
            // seconds. Code that uses saveMeData relies on this order.
            const std::array<float, 3> values{a.BareFloat("multiplier"), a.BareFloat("upgrade"),
                                              a.BareFloat("seconds")};
            if (a.Failed()) {
                return false;
            }
            if (!data.saveMeData.emplace(*type, values).second) {
                return Repeated(child, child.tagName());
            }
        }
        return true;
    });
}

// Reads the spin settings and, for each level, its percentage, quantity and prizes. Unknown tags
// are ignored.
bool GameDataParser::Wheel(const XMLNode& section) {
    // A filled wheelData shows that a wheel was read before, so its prizes are not mixed with
    // those of a second section. Parsing again into the same data is refused for the same reason.
    if (data.wheelData) {
        error = "a second <wheel> section";
        return false;
    }
    // Created before the children are read, because the levels append their prizes to it.
    data.wheelData.emplace();
    // A level that the section does not mention keeps -1 in both tables, which sets it apart from
    // a level given as 0.
    data.wheelPercentages = {-1.0f, -1.0f, -1.0f};
    data.wheelQuantities = {-1, -1, -1};
    return ForEachElement(section, [&](const XMLNode& child, ConfigAttributes& a) {
        if (child.tagName() == "extra_spin") {
            const std::int32_t quantity = a.BareInt("quantity");
            const std::int32_t cost = a.BareInt("cost");
            if (a.Failed()) {
                return false;
            }
            data.extraSpinQuantity = quantity;
            data.extraSpinCost = cost;
        } else if (child.tagName() == "near_win") {
            const float perc = a.BareFloat("perc");
            if (a.Failed()) {
                return false;
            }
            data.nearMissPercentage = perc;
        } else if (const auto level = gamedata::FromName<gamedata::WheelItem::Level>(child.tagName())) {
            // The numeric value of the level is its slot in the percentages, the quantities and
            // the prize lists, so a change to the order of the enumerators moves the data too.
            const auto index = static_cast<std::size_t>(*level);
            const float perc = a.BareFloat("perc");
            const std::int32_t quantity = a.BareInt("quantity");
            if (a.Failed()) {
                return false;
            }
            data.wheelPercentages[index] = perc;
            data.wheelQuantities[index] = quantity;
            // Every child counts as a prize whatever its tag. The level is not an attribute of the
            // prize but comes from the enclosing element.
            for (const XMLNode* prize : child.children()) {
                ConfigAttributes p(*prize, error);
                gamedata::WheelItem item;
                item.item = p.Enum<gamedata::WheelPrize>("type");
                item.quantity = p.Required("quantity");
                item.level = *level;
                if (p.Failed()) {
                    return false;
                }
                (*data.wheelData)[index].push_back(item);
            }
        }
        return true;
    });
}

// Any tag besides rewards and recover_streak is read as a numbered bonus, so an unknown element is
// not skipped here but must have a valid type.
bool GameDataParser::DailyBonus(const XMLNode& section) {
    return ForEachElement(section, [&](const XMLNode& child, ConfigAttributes& a) {
        if (child.tagName() == "rewards") {
            for (const XMLNode* reward : child.children()) {
                ConfigAttributes r(*reward, error);
                gamedata::DailyBonusData bonus = ReadDailyBonus(r);
                if (r.Failed()) {
                    return false;
                }
                // Rewards are stored one by one, so those ahead of a bad one are already in data
                // when the section fails.
                data.dailyBonusMisteryReward.push_back(std::move(bonus));
            }
        } else if (child.tagName() == "recover_streak") {
            const std::int32_t cost = a.BareInt("cost");
            if (a.Failed()) {
                return false;
            }
            data.recoverStreakCost = cost;
        } else {
            gamedata::DailyBonusData bonus = ReadDailyBonus(a);
            // A missing id reads as 0, so at most one bonus can go without it before the key
            // counts as repeated.
            const std::int32_t bonusId = a.BareInt("bonusId");
            // Nested rewards are read for this type only; children of other bonuses are ignored.
            if (bonus.bonusType == gamedata::DailyBonus::Mistery) {
                for (const XMLNode* reward : child.children()) {
                    ConfigAttributes r(*reward, error);
                    // Needs no check in the loop: a bad reward sets the shared error text, and the
                    // test below stops the bonus from being stored.
                    bonus.misteryRewards.push_back(ReadDailyBonus(r));
                }
            }
            if (a.Failed()) {
                return false;
            }
            if (!data.dailyBonuses.emplace(bonusId, std::move(bonus)).second) {
                return Repeated(child, std::to_string(bonusId));
            }
        }
        return true;
    });
}

// Both settings are optional, and one whose element is missing keeps the value it already has in
// data.
bool GameDataParser::Advertising(const XMLNode& section) {
    return ForEachElement(section, [&](const XMLNode& child, ConfigAttributes& a) {
        if (child.tagName() == "chartboost_is_enabled") {
            // Only the exact text "true" enables it. Reading a text cannot fail, so no check is
            // needed before the value is stored.
            data.chartboostEnabled = a.TextOr("value", "false") == "true";
        } else if (child.tagName() == "chartboost_limit_per_day") {
            const std::int32_t limit = a.BareInt("value");
            if (a.Failed()) {
                return false;
            }
            data.chartboostLimitPerDay = limit;
        }
        return true;
    });
}

// The settings are attributes of the section element itself, and its children are the trigger
// points. Nothing is stored in data.
bool GameDataParser::Interstitials(const XMLNode& section) {
    ConfigAttributes a(section, error);
    const bool enabled = a.Bool("interstitials_are_enabled", false);
    const std::int32_t sessionsToSkip = a.IntOr("num_sessions_to_skip", 2);
    const std::int32_t maxPerSession = a.IntOr("max_per_session", 5);
    const std::int32_t maxPerDay = a.IntOr("max_per_day", 5);
    // Tested before the service is fetched, so a malformed number changes none of its settings.
    if (a.Failed()) {
        return false;
    }
    // Stays null when the services are not to be informed. The attributes are read all the same,
    // so a document passes or fails alike in both modes.
    faces::IKorvaneInterstitialsManager* interstitials =
        informServices ? &faces::Face<faces::IKorvaneInterstitialsManager>::Get() : nullptr;
    if (interstitials != nullptr) {
        interstitials->SetConfigParameters(enabled, sessionsToSkip, maxPerSession, maxPerDay);
    }
    for (const XMLNode* point : section.children()) {
        // Uses only text and flag reads, which never fail, so once the service has its parameters
        // the sequence runs through to the closing call. A point without an enabled attribute is
        // switched off.
        ConfigAttributes p(*point, error);
        const std::string id = p.TextOr("id", "");
        const bool pointEnabled = p.Bool("enabled", false);
        if (interstitials != nullptr) {
            interstitials->SetTriggerPointEnabled(id, pointEnabled);
        }
    }
    if (interstitials != nullptr) {
        // Has to stay last, so that the service hears of the end only after the parameters and all
        // trigger points have arrived.
        interstitials->OnConfigParametersParsed();
    }
    return true;
}

// The attributes of the section element go to the coins service and not into data. Bad numbers
// fail the parse even when the service is not informed.
bool GameDataParser::VideoAds(const XMLNode& section) {
    ConfigAttributes a(section, error);
    const bool enabled = a.Bool("video_ads_are_enabled", false);
    const std::int32_t coinsReward = a.IntOr("coins_reward_for_video", 100);
    const std::int32_t maxVideos = a.IntOr("max_videos_per_day", 5);
    const std::int32_t maxBooster = a.IntOr("max_booster_videos_per_day", 3);
    const std::int32_t maxFreeFuel = a.IntOr("max_freefuel_videos_per_day", 3);
    const std::int32_t maxFreeSaveMe = a.IntOr("max_freesaveme_videos_per_day", 3);
    if (a.Failed()) {
        return false;
    }
    if (informServices) {
        faces::Face<faces::IKorvaneCoinsService>::Get().SetConfigParameters(enabled, coinsReward, maxVideos,
                                                                           maxBooster, maxFreeFuel, maxFreeSaveMe);
    }
    return true;
}

bool GameDataParser::AndroidVideoAds(const XMLNode& section) {
    return ForEachElement(section, [&](const XMLNode& child, ConfigAttributes& a) {
        if (child.tagName() == "adcolony_priority") {
            // An element without a value gives 1, while a missing element leaves the priority in
            // data untouched.
            const std::int32_t priority = a.IntOr("value", 1);
            if (a.Failed()) {
                return false;
            }
            data.androidAdcolonyPriority = priority;
        }
        return true;
    });
}

// Reads the common distance, the police waves and the helicopters. The last two are tables keyed
// by the tag names of the child elements, so those tags are free to choose but must differ.
bool GameDataParser::PoliceAndHelicopter(const XMLNode& section) {
    return ForEachElement(section, [&](const XMLNode& child, ConfigAttributes& a) {
        if (child.tagName() == "general") {
            const std::int32_t distance = a.BareInt("min_distance_from_checkpoint");
            if (a.Failed()) {
                return false;
            }
            data.enemiesMinDistanceFromCheckpoint = distance;
        } else if (child.tagName() == "police") {
            // Kept optional so that a <police> element without the attribute leaves the percentage
            // in data as it is.
            const auto percentage = a.FloatIfPresent("percentage");
            if (a.Failed()) {
                return false;
            }
            if (percentage) {
                data.policeSpawnPercentage = *percentage;
            }
            // Starts an empty table and drops an earlier one, so repeated tags are only looked for
            // within this element.
            auto& waves = data.policeData.emplace();
            for (const XMLNode* wave : child.children()) {
                ConfigAttributes w(*wave, error);
                // Stored by position: 0 is the smallest spawn distance, 1 the largest and 2 the
                // wave's own percentage, which is separate from the one on <police>.
                const std::array<float, 3> values{w.BareFloat("min_spawn_distance"), w.BareFloat("max_spawn_distance"),
                                                  w.BareFloat("percentage")};
                if (w.Failed()) {
                    return false;
                }
                if (!waves.emplace(std::string(wave->tagName()), values).second) {
                    return Repeated(*wave, wave->tagName());
                }
            }
        } else if (child.tagName() == "helicopter") {
            auto& helicopters = data.helicopterData.emplace();
            for (const XMLNode* helicopter : child.children()) {
                ConfigAttributes h(*helicopter, error);
                // Two values where a police wave has three: the smallest distance at 0 and the
                // largest at 1.
                const std::array<float, 2> values{h.BareFloat("min_spawn_distance"),
                                                  h.BareFloat("max_spawn_distance")};
                if (h.Failed()) {
                    return false;
                }
                if (!helicopters.emplace(std::string(helicopter->tagName()), values).second) {
                    return Repeated(*helicopter, helicopter->tagName());
                }
            }
        }
        return true;
    });
}

// Each of the two tables is built in full, checked and then swapped in whole, so a bad attribute
// leaves the previous table as it was.
bool GameDataParser::Obstacles(const XMLNode& section) {
    return ForEachElement(section, [&](const XMLNode& child, ConfigAttributes& a) {
        if (child.tagName() == "road_works") {
            auto table = a.IntTable({"min_duration", "max_duration", "min_distance", "max_distance"});
            if (a.Failed()) {
                return false;
            }
            data.roadworksData = std::move(table);
        } else if (child.tagName() == "central_mud") {
            auto table = a.IntTable({"min_duration", "max_duration", "min_hole_duration", "max_hole_duration"});
            if (a.Failed()) {
                return false;
            }
            data.centralMudData = std::move(table);
        }
        return true;
    });
}

// Each child describes one range, with up to three tables of distances below it.
bool GameDataParser::Traffic(const XMLNode& section) {
    // Creates the table even for a section without children, so data can tell an empty traffic
    // section from an absent one.
    auto& tables = data.trafficData.emplace();
    return ForEachElement(section, [&](const XMLNode& child, ConfigAttributes& a) {
        const auto range = a.Text("range");
        // A range of "0-500" gives the key "data0-500", and a missing range gives plain "data".
        // Lookups have to build the key in the same way.
        std::string key = "data" + range.value_or("");
        KorvaneGameData::TrafficTable table;
        // The three groups may come in any order, and one that is absent leaves its table empty.
        for (const XMLNode* values : child.children()) {
            ConfigAttributes v(*values, error);
            if (values->tagName() == "initial_values") {
                table.initialValues = v.FloatTable({"start_min_spawn_distance", "start_max_spawn_distance",
                                                     "end_min_spawn_distance", "end_max_spawn_distance"});
            } else if (values->tagName() == "limit_values") {
                table.limitValues = v.FloatTable({"max_start_min_spawn_distance", "max_start_max_spawn_distance",
                                                   "max_end_min_spawn_distance", "max_end_max_spawn_distance"});
            } else if (values->tagName() == "increments") {
                table.increments = v.FloatTable({"delta_start_min_spawn_distance", "delta_start_max_spawn_distance",
                                                  "delta_end_min_spawn_distance", "delta_end_max_spawn_distance"});
            }
        }
        // Also catches a bad number in any of the nested groups, since they write to the same
        // error text.
        if (a.Failed()) {
            return false;
        }
        if (!tables.emplace(key, std::move(table)).second) {
            return Repeated(child, key);
        }
        return true;
    });
}

// The tag of each child becomes its key unchecked, so a new power-up needs no change here; a
// repeated tag is an error.
bool GameDataParser::PowerUps(const XMLNode& section) {
    auto& tables = data.powerUpsData.emplace();
    return ForEachElement(section, [&](const XMLNode& child, ConfigAttributes& a) {
        auto table = a.FloatTable({"start_min_spawn_distance", "start_max_spawn_distance", "end_min_spawn_distance",
                                    "end_max_spawn_distance"});
        if (a.Failed()) {
            return false;
        }
        if (!tables.emplace(std::string(child.tagName()), std::move(table)).second) {
            return Repeated(child, child.tagName());
        }
        return true;
    });
}

// Each group of settings is read completely before its first field is written, so a bad number
// never leaves a group half updated. Groups that are absent keep their values.
bool GameDataParser::Social(const XMLNode& section) {
    return ForEachElement(section, [&](const XMLNode& child, ConfigAttributes& a) {
        if (child.tagName() == "gifts") {
            const std::int32_t days = a.BareInt("reset_after_days");
            const std::int32_t gifts = a.BareInt("max_gifts");
            if (a.Failed()) {
                return false;
            }
            data.resetGiftAfterDays = days;
            data.maxGifts = gifts;
        } else if (child.tagName() == "invites") {
            const std::int32_t days = a.BareInt("reset_after_days");
            const std::int32_t invites = a.BareInt("max_invites");
            const std::int32_t reward = a.BareInt("reward_diamonds");
            if (a.Failed()) {
                return false;
            }
            data.resetInvitesAfterDays = days;
            data.maxInvites = invites;
            data.diamondsReward = reward;
        } else if (child.tagName() == "fbadvise") {
            const float duration = a.BareFloat("ingame_advise_duration");
            if (a.Failed()) {
                return false;
            }
            data.fbAdviseDuration = duration;
        }
        return true;
    });
}

// The rewards for a level are kept as integers and the consumable bonuses as floats.
bool GameDataParser::RankBar(const XMLNode& section) {
    return ForEachElement(section, [&](const XMLNode& child, ConfigAttributes& a) {
        if (child.tagName() == "level_up_reward") {
            auto table = a.IntTable({"first_time", "increase", "increase_every_levels"});
            if (a.Failed()) {
                return false;
            }
            data.levelUpRewardData = std::move(table);
        } else if (child.tagName() == "consumable_bonuses") {
            // The names must match the document's attributes letter for letter, including the
            // spelling "quantitiy". A corrected spelling here would turn those values into missing
            // ones without an error.
            auto table = a.FloatTable({"level_interval", "gems_quantitiy_init", "gems_quantitiy_mult",
                                        "coins_quantitiy_init", "coins_quantitiy_mult", "fuel_quantitiy_init",
                                        "fuel_quantitiy_mult", "spins_quantitiy_init", "spins_quantitiy_mult"});
            if (a.Failed()) {
                return false;
            }
            data.consumableBonusesData = std::move(table);
        }
        return true;
    });
}

bool GameDataParser::LevelBonuses(const XMLNode& section) {
    auto& bonuses = data.levelBonuses;
    // The list is emptied first, so a section replaces the bonuses held before. It does so even if
    // one of its elements then fails.
    bonuses.clear();
    return ForEachElement(section, [&](const XMLNode& /*child*/, ConfigAttributes& a) {
        const gamedata::ConsumableBonus bonus = ReadConsumableBonus(a);
        if (a.Failed()) {
            return false;
        }
        // Kept in document order with no test for equal levels, unlike the alternative bonuses
        // below.
        bonuses.push_back(bonus);
        return true;
    });
}

// Takes the same elements as LevelBonuses but files them under their level, so each level can have
// one bonus only.
bool GameDataParser::LevelBonusesAlternative(const XMLNode& section) {
    auto& bonuses = data.levelBonusesAlternative;
    bonuses.clear();
    return ForEachElement(section, [&](const XMLNode& child, ConfigAttributes& a) {
        const gamedata::ConsumableBonus bonus = ReadConsumableBonus(a);
        if (a.Failed()) {
            return false;
        }
        // A missing level reads as 0, so two bonuses without one collide here and are reported as
        // the repeated key "0".
        if (!bonuses.emplace(bonus.level, bonus).second) {
            return Repeated(child, std::to_string(bonus.level));
        }
        return true;
    });
}

// The tag decides the form: opponent has single numbers, and any other tag is taken as a player's
// car with a list per property.
bool GameDataParser::CarPhysics(const XMLNode& section) {
    return ForEachElement(section, [&](const XMLNode& child, ConfigAttributes& a) {
        const std::string tag(child.tagName());
        if (tag == "opponent") {
            // The values are matched to the struct's members by position, so their order here has
            // to follow its declaration.
            const gamedata::OpponentPhysicParameters parameters{a.BareFloat("acceleration"), a.BareFloat("max_speed"),
                                                                a.BareFloat("max_speed_wrong_direction"),
                                                                a.BareFloat("side_acceleration")};
            if (a.Failed()) {
                return false;
            }
            if (!data.opponentPhysicData.emplace(tag, parameters).second) {
                return Repeated(child, tag);
            }
            return true;
        }
        gamedata::PlayerPhysicParameters parameters;
        // The four lists are required, and each is read on its own: their lengths are not
        // compared, so "1,2,3" beside "4,5" passes.
        parameters.acceleration = a.FloatList("acceleration");
        parameters.maxSpeed = a.FloatList("max_speed");
        parameters.resistance = a.FloatList("resistance");
        parameters.turboSpeed = a.FloatList("turbo_speed");
        parameters.sideAcceleration = a.BareFloat("side_acceleration");
        parameters.limitMaxSpeed = a.BareFloat("limitMaxSpeed");
        const auto reduction = a.FloatIfPresent("speedReductionPerHit");
        if (a.Failed()) {
            return false;
        }
        if (!data.playerPhysicData.emplace(tag, std::move(parameters)).second) {
            return Repeated(child, tag);
        }
        // One value serves all cars, so the last car that states it decides: with 0.5 on the first
        // and 0.3 on the second, 0.3 remains. It is written only after the car itself was
        // accepted.
        if (reduction) {
            data.speedReductionPerHit = *reduction;
        }
        return true;
    });
}

// Hands over the same data and error text, so a problem found there reaches Parse like any other
// and gets the section's name put in front.
bool GameDataParser::General(const XMLNode& section) {
    GeneralSectionParser general(data, error);
    return general.Parse(section);
}

}  // namespace data::detail
