/*
 * Sells boosters, equips them and uses them up at the start of a run, holding at most one of each
 * kind. OnBuyBooster checks what is held and the money, stores the booster's key and charges the
 * player; EquippingBooster then moves the item between quantity and the equipped flag, and
 * ActivateEquippedBoosters announces the equipped ones to the level and clears the keys. The two
 * packs are never held: buying one runs it at once through EquippingBooster. The store has a
 * single flag per booster, so one bought but not equipped comes back as equipped when the records
 * are next built.
 */
#include "data/KorvaneBooster.h"

#include "data/EncryptedPlayerPrefs.h"
#include "data/KorvaneAchievements.h"
#include "data/KorvaneDataLoader.h"
#include "data/PlayerPersistentData.h"

#include "core/LevelRootBase.h"
#include "faces/Face.h"
#include "faces/IKorvaneFireworks.h"
#include "faces/IKorvaneOmniataManager.h"
#include "faces/IKorvaneUITransitionManager.h"
#include "faces/IUIManager.h"
#include "faces/IUIRoot.h"
#include "faces/UIBuyFeedbackPopupTypes.h"

#include "engine/platform/Log.h"
#include "engine/scene/Object.h"
#include "engine/scene/Transform.h"
#include "engine/render/ParticleSystem.h"
#include "engine/scene/World.h"

#include <algorithm>
#include <charconv>
#include <limits>

std::unique_ptr<KorvaneBooster> KorvaneBooster::instance;

namespace {

constexpr const char* kLog = "KorvaneBooster";

using gamedata::BoosterType;
using gamedata::CurrencyType;

struct TextKeys {
    const char* name;
    const char* description;
};

// The two packs have no texts of their own.
TextKeys KeysOf(BoosterType type) {
    switch (type) {
        case BoosterType::Turbo: return {"booster_turbo_name", "booster_turbo_descr"};
        case BoosterType::Shield: return {"booster_shield_name", "booster_shield_descr"};
        case BoosterType::SpecialCar: return {"booster_specialcar_name", "booster_specialcar_descr"};
        case BoosterType::DoubleCoins: return {"booster_doublecoins_name", "booster_doublecoins_descr"};
        case BoosterType::DoubleExp: return {"booster_doubleexp_name", "booster_doubleexp_descr"};
        case BoosterType::MoreCheckpointTime: return {"booster_moreckp_name", "booster_moreckp_descr"};
        // Null keys make Translated return empty strings.
        default: return {nullptr, nullptr};
    }
}

// The null test comes first because building a std::string from a null pointer is undefined.
// Without a data loader the key itself becomes the text. The records call this once, when they are
// built, so they keep the texts of that moment.
std::string Translated(const char* key) {
    if (key == nullptr) {
        return {};
    }
    const KorvaneDataLoader* texts = KorvaneDataLoader::Instance();
    return texts != nullptr ? texts->GetLocaleString(key) : std::string(key);
}

// Takes 64 bits so that callers can add a 32-bit count to the quantity without overflow before the
// clamp. A held 0 plus 5 bought gives 1, and 0 minus 1 gives 0.
std::int32_t ClampedQuantity(std::int64_t value) {
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(value, 0, 1));
}

// Shortest round-trip form, as the analytics total is sent: "300", "2.5".
std::string Number(float value) {
    // to_chars writes no terminating zero, so the string is cut at end. 32 characters are more
    // than the shortest form of any float needs.
    char buffer[32];
    const auto [end, error] = std::to_chars(buffer, buffer + sizeof(buffer), value);
    return error == std::errc{} ? std::string(buffer, end) : std::string("0");
}

}  // namespace

// ---- Booster ----------------------------------------------------------------------------------------------

KorvaneBooster::Booster::Booster(KorvaneBooster& manager, BoosterType type)
    : type(type),
      name(gamedata::NameOf(type)),
      displayedName(Translated(KeysOf(type).name)),
      description(Translated(KeysOf(type).description)),
      priceData(static_cast<PriceData::PriceDataId>(GetPriceDataIdFromBoosterType(type)),
                type == BoosterType::DoubleCoins || type == BoosterType::DoubleExp ? CurrencyType::SecondCurrency
                                                                                   : CurrencyType::FirstCurrency),
      boosterManager(&manager) {
    // The saved 1 means bought, equipped or not, and is read back as equipped. Quantity stays 0,
    // and the equipped flag alone is enough for OnBuyBooster to refuse a second one.
    equipped = EncryptedPlayerPrefs::GetInt(KorvaneBooster::Key(*this), 0) == 1;
}

bool KorvaneBooster::Booster::TryBuying(std::int32_t howMany, bool avoidPaying, bool /*skipFlyier*/) {
    // Passes this record along as the one the purchase animation is told about.
    return boosterManager->OnBuyBooster(type, howMany, avoidPaying, this, false);
}

bool KorvaneBooster::Booster::TryEquipping() {
    // An equipped booster has quantity 0 and must still get through, because the toggle then takes
    // it off and gives the item back.
    if (quantity <= 0 && !equipped) {
        return false;
    }
    boosterManager->EquippingBooster(type, !equipped);
    return true;
}

std::int32_t KorvaneBooster::Booster::GetPriceDataIdFromBoosterType(BoosterType type) {
    const auto number = static_cast<std::int32_t>(type);
    // Keeps the cast to a price id within 0 to 7; any type numbered outside 1 to 7 is priced under
    // id 0.
    return number >= 1 && number <= 7 ? number : 0;
}

// ---- Manager ----------------------------------------------------------------------------------------------

KorvaneBooster& KorvaneBooster::Instance() {
    // The pointer is still null while the constructor runs, so constructor code must not call
    // Instance(), which would start building another manager. The records are handed the manager
    // by reference instead.
    if (!instance) {
        instance = std::make_unique<KorvaneBooster>();
    }
    return *instance;
}

// Pointers to the manager and its records die here, and so does what was only in memory, such as
// the used flags.
void KorvaneBooster::ResetInstance() { instance.reset(); }

KorvaneBooster::KorvaneBooster() {
    StopBuyEffect();
    // Reserving up front keeps the records from moving while the list is filled. Building them in
    // type order makes the type's number the index that GetBoosterById relies on.
    boosters.reserve(static_cast<std::size_t>(kBoostersCount));
    for (std::int32_t i = 0; i < kBoostersCount; ++i) {
        boosters.emplace_back(*this, static_cast<BoosterType>(i));
    }
}

void KorvaneBooster::StopBuyEffect() {
    // Each step passes a null on, so a missing world, UI object or effect ends in the warning
    // below. Building the manager goes on, with buyEffect left unset.
    const engine::World* world = engine::World::Current();
    const engine::Object* ui = world != nullptr ? world->Find("UI") : nullptr;
    const engine::Object* effect = ui != nullptr ? ui->Find("FxUIBuy") : nullptr;
    engine::ParticleSystem* particles = effect != nullptr ? effect->GetComponent<engine::ParticleSystem>() : nullptr;
    if (particles == nullptr) {
        engine::Log::Warning(kLog, "no particle effect at UI/FxUIBuy to stop");
        return;
    }
    buyEffect = engine::Handle<engine::ParticleSystem>(particles);
    particles->Stop();
}

KorvaneBooster::Booster* KorvaneBooster::GetBoosterById(BoosterType type) {
    const auto index = static_cast<std::int32_t>(type);
    // Count has no record and is turned away here, as are negative numbers.
    if (index < 0 || static_cast<std::size_t>(index) >= boosters.size()) {
        return nullptr;
    }
    return &boosters[static_cast<std::size_t>(index)];
}

bool KorvaneBooster::IsBoosterEquipped(BoosterType type) const {
    const auto index = static_cast<std::int32_t>(type);
    if (index < 0 || static_cast<std::size_t>(index) >= boosters.size()) {
        return false;  // no record (Count): nothing is equipped
    }
    return boosters[static_cast<std::size_t>(index)].equipped;
}

bool KorvaneBooster::OnBuyBooster(BoosterType type, std::int32_t quantityBought, bool avoidPaying, Booster* boosterRef,
                                  bool /*skipFlyier*/) {
    Booster* booster = GetBoosterById(type);
    if (booster == nullptr) {
        return false;
    }
    // A count below one would make the total a credit instead of a charge.
    if (quantityBought < 1) {
        engine::Log::Warning(kLog, "cannot buy " + std::to_string(quantityBought) + " " + booster->name);
        return false;
    }
    PlayerPersistentData& player = PlayerPersistentData::Instance();
    const CurrencyType currency = booster->priceData.Currency();
    const float total = booster->priceData.Price() * static_cast<float>(quantityBought);
    // One item at most, whether waiting or equipped. When this is false the call falls through to
    // the popup at the end, whatever the player can afford.
    const bool mayBuy = booster->quantity <= 0 && !booster->equipped;

    // avoidPaying skips the money check altogether; a multiple pack hands out its boosters this
    // way.
    if (mayBuy && (avoidPaying || player.CanAfford(currency, total))) {
        // A pack gets neither a key nor a quantity. A multiple pack calls back into this method
        // for the other boosters, which is harmless to the pointer held here because the list is
        // never resized.
        if (IsPack(type)) {
            EquippingBooster(type, true);
        } else {
            // Equipping and taking off leave this key alone; it stays 1 until
            // ActivateEquippedBoosters clears it.
            EncryptedPlayerPrefs::SetInt(Key(*booster), 1);
            booster->quantity = ClampedQuantity(static_cast<std::int64_t>(booster->quantity) + quantityBought);
        }
        // Boosters given for free are neither charged nor tracked as purchases.
        if (!avoidPaying) {
            player.BuyItem(currency, total, false, "", "", UIBuyFeedbackPopupTypes::ItemBought::Other, "");
            faces::Face<faces::IKorvaneOmniataManager>::Get().TrackVirtualPurchase("booster_" + booster->name,
                                                                                  currency, Number(total), "standard");
        }
        faces::IUIRoot& root = faces::Face<faces::IUIRoot>::Get();
        // Sends the caller's boosterRef, not the record looked up above. Screens without a handler
        // for the message are fine, since no receiver is required.
        if (engine::Object* rootObject = root.RootObject()) {
            rootObject->BroadcastMessage("PlayBoosterPurchasedAnim", boosterRef,
                                         engine::SendOptions::DontRequireReceiver);
        }
        root.UpdateCurrenciesItem();
        return true;
    }
    // Nothing is held, so only the money was short. The popup follows the booster's currency:
    // diamonds for the second, money otherwise.
    if (mayBuy) {
        faces::Face<faces::IUIRoot>::Get().ShowWarningPopup(
            currency == CurrencyType::SecondCurrency ? gamedata::ShopPopupTypes::Diamonds
                                                     : gamedata::ShopPopupTypes::Money);
        return false;
    }
    // The popup's text ("you_already_have" NAME "boost") goes into its text field once the UI manager's
    // popups exist.
    faces::Face<faces::IKorvaneUITransitionManager>::Get().OpenPopup("SingleButtonPopup");
    return false;
}

std::int32_t KorvaneBooster::EquippingBooster(BoosterType type, bool equipped) {
    // The equipped argument plays no part for either pack. Without an InAppPage object no message
    // is sent, and the result is still -1.
    if (type == BoosterType::SurprisePack) {
        // The booster shop is a page of the screens, above the progression: it answers by message.
        const engine::World* world = engine::World::Current();
        if (engine::Object* page = world != nullptr ? world->Find("InAppPage") : nullptr) {
            page->SendMessage("SpinForSurprisePack", engine::SendOptions::DontRequireReceiver);
        }
        return -1;
    }
    if (type == BoosterType::MultiplePack) {
        engine::Object* page = faces::Face<faces::IUIManager>::Get().ActivePageObject();
        // The fireworks are decoration: without an active page or its fireworks object they are
        // left out and the boosters are handed out all the same.
        if (engine::Object* spots = page != nullptr ? page->Find("fireworks") : nullptr) {
            faces::Face<faces::IKorvaneFireworks>::Get().StartFireworksEffect(kPackFireworks, spots->GetTransform());
        }
        for (Booster& booster : boosters) {
            // Packs must be left out of the handout: buying the multiple pack here would enter
            // this branch again without end.
            if (IsPack(booster.type)) {
                booster.used = true;
            } else if (!booster.equipped) {
                // For a booster not yet held, the free purchase sets quantity to 1 and
                // TryEquipping turns that into equipped with quantity 0. If one is already held
                // the purchase is refused and the held one is equipped. Equipped boosters were
                // skipped above, because the toggle would take them off.
                booster.TryBuying(1, true, false);
                booster.TryEquipping();
            }
        }
        return -1;
    }
    Booster* booster = GetBoosterById(type);
    if (booster == nullptr) {
        return -1;  // no record (Count): nothing to equip
    }
    booster->equipped = equipped;
    // Equipping takes the item out of stock, 1 to 0, and taking it off puts it back, 0 to 1. The
    // clamp holds the range even when equipping starts from 0.
    booster->quantity = ClampedQuantity(static_cast<std::int64_t>(booster->quantity) + (equipped ? -1 : 1));
    return booster->quantity;
}

void KorvaneBooster::ActivateEquippedBoosters() {
    // The achievements and the level root may each be missing; the boosters are used up
    // regardless.
    KorvaneAchievements* achievements = KorvaneAchievements::Instance();
    engine::Object* levelRoot = LevelRootBase::Find();
    for (Booster& booster : boosters) {
        if (booster.equipped) {
            if (achievements != nullptr) {
                // One event per equipped booster goes to both achievements, so starting with three
                // equipped adds 3 to each count.
                achievements->AchievementEvent(KorvaneAchievements::AchievementType::USE_BOOST_EASY, 1.0f);
                achievements->AchievementEvent(KorvaneAchievements::AchievementType::USE_BOOST_HARD, 1.0f);
            }
            // The race controller records the run parameter Booster here once it exists.
            if (levelRoot != nullptr) {
                levelRoot->BroadcastMessage("OnEquipBooster", booster.type, engine::SendOptions::DontRequireReceiver);
            }
            // Cleared only after the broadcast, so a receiver that asks IsBoosterEquipped about
            // this type still gets true.
            booster.equipped = false;
        }
        booster.used = false;
        // Written for every booster, equipped or not, so no key stays 1 past the start of a run.
        EncryptedPlayerPrefs::SetInt(Key(booster), 0);
    }
}

// Leaves the current "boost_" keys and the records in memory as they are.
void KorvaneBooster::DebugResetBoosters() {
    for (const Booster& booster : boosters) {
        EncryptedPlayerPrefs::DeleteKey(booster.name + "_quantity");
        EncryptedPlayerPrefs::DeleteKey(booster.name + "_equipped");
    }
}
