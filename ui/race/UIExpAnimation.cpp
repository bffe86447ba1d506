/*
 * Flies small copies of currency icons from a start object to their counters and counts the
 * amounts up as they land. A Start call sets the amount, the delay and the coefficient for one
 * kind; Update then moves the active copies every frame and launches new ones at a fixed interval.
 * Each landing goes through OnArrival, which adds a share of the amount, refreshes the counter and
 * plays the feedback. Copies come from a pool per kind, built from the counter's own icon, so
 * FindReferences must run before CreatePools. The delay and the timers are shared by all kinds.
 */
#include "ui/race/UIExpAnimation.h"

#include "ui/race/detail/RewardSounds.h"
#include "ui/race/detail/RewardUi.h"

#include "ui/framework/UIManager.h"
#include "ui/framework/UIPage.h"
#include "ui/framework/UITextField.h"

#include "core/Truncation.h"
#include "data/PlayerPersistentData.h"
#include "core/TimeManager.h"
#include "faces/Face.h"
#include "faces/IUIRoot.h"

#include "engine/animation/Animation.h"
#include "engine/scene/Object.h"
#include "engine/math/Quaternion.h"
#include "engine/math/RandomStream.h"
#include "engine/render/Renderer.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"

#include <algorithm>
#include <cmath>

namespace {

using Kind = UIExpAnimation::Kind;

constexpr std::array<Kind, 5> kAllKinds = {Kind::Coins, Kind::Fuels, Kind::Stars, Kind::FakeStars, Kind::Diamonds};

// The four coin tosses of a spawn draw from their own stream, so they never shift another system's draws.
engine::RandomStream& Tosses() {
    // Created on the first toss and shared by all instances of the component for the rest of the
    // run.
    static engine::RandomStream stream("UIExpAnimation");
    return stream;
}

float SpeedOf(Kind kind) {
    switch (kind) {
        case Kind::Coins: return UIExpAnimation::FLOATING_COINS_SPEED;
        case Kind::Fuels: return UIExpAnimation::FLOATING_FUELS_SPEED;
        // Diamonds and both kinds of stars fly at the star speed.
        default: return UIExpAnimation::FLOATING_STARS_SPEED;
    }
}

float AlphaOf(Kind kind) {
    switch (kind) {
        case Kind::Fuels: return UIExpAnimation::FUELS_ALPHA;
        case Kind::Coins:
        case Kind::Diamonds: return UIExpAnimation::COINS_ALPHA;
        default: return UIExpAnimation::STARS_ALPHA;
    }
}

// Accepts a null root because the reward page may not exist when the references are looked up.
UITextField* Field(engine::Object* root, std::string_view path) {
    return root != nullptr ? uirace::detail::FieldAt(*root, path) : nullptr;
}

// A missing field becomes an empty handle, which FindReferences takes as a sign to search again on
// its next call.
engine::Handle<UITextField> HandleOf(UITextField* field) {
    return field != nullptr ? field->HandleAs<UITextField>() : engine::Handle<UITextField>();
}

}  // namespace

// Only the scene settings are copied. Targets, pools and counts start fresh, so that the copy
// builds its own flying icons; with shared handles two components would move and collect the same
// objects.
UIExpAnimation::UIExpAnimation(const UIExpAnimation& other)
    : engine::Component(other), FloatingObjectsUpdateType(other.FloatingObjectsUpdateType), CoinEffect(other.CoinEffect) {}

// ---- References and pools -----------------------------------------------------------------------------------

void UIExpAnimation::OnEnable() {
    // The lookup has to come first: the texts below need their fields, and the pools are cloned
    // from the targets it finds.
    FindReferences();
    uirace::detail::SetText(m_pCoinsCollectedText.Get(), "0");
    if (updateTextfield) {
        uirace::detail::SetText(m_pMetersText.Get(), "0");
    }
    CreatePools();
}

// Fills only the handles that are empty, so it is cheap to repeat and keeps what was already
// found. OnEnable and each Start call run it, which lets a target or page that appears later still
// be picked up.
void UIExpAnimation::FindReferences() {
    engine::Object& root = GetObject();
    const auto target = [&root](KindState& state, std::initializer_list<std::string_view> paths) {
        if (state.target.Get() != nullptr) {
            return;
        }
        // Paths are tried in order and the first hit wins; the coin icon, for instance, is looked
        // for inside the button before directly under the item.
        for (std::string_view path : paths) {
            if (engine::Object* found = root.Find(path)) {
                state.target = found->GetHandle();
                return;
            }
        }
    };
    target(State(Kind::Fuels), {"CurrencyBar/FuelItem/FuelNormal/fuel"});
    target(State(Kind::Coins), {"CurrencyBar/CoinsItem/GreenButtonSquare/Normal/coin", "CurrencyBar/CoinsItem/coin"});
    target(State(Kind::Stars), {"TopLeftObjects/LevelBar/star_fb_user"});
    // Fake stars fly to the same icon as real ones but keep a state and a pool of their own.
    target(State(Kind::FakeStars), {"TopLeftObjects/LevelBar/star_fb_user"});
    target(State(Kind::Diamonds), {"CurrencyBar/DiamondsItem/GreenButtonSquare/Normal/diamond"});
    if (m_pCoinsText.Get() == nullptr) {
        m_pCoinsText = HandleOf(Field(&root, "CurrencyBar/CoinsItem/ValueTextField"));
    }
    if (m_pDiamondsText.Get() == nullptr) {
        m_pDiamondsText = HandleOf(Field(&root, "CurrencyBar/DiamondsItem/ValueTextField"));
    }
    // The meters and collected-coins fields belong to the reward page, not to this object, so they
    // are reached through the UI manager and stay empty while that page is absent.
    const UIManager* manager = UIManager::Get();
    UIPage* page = manager != nullptr ? manager->GetPage("RewardPage") : nullptr;
    engine::Object* rewardPage = page != nullptr ? &page->GetObject() : nullptr;
    if (m_pMetersText.Get() == nullptr) {
        m_pMetersText = HandleOf(Field(rewardPage, "CenterScreenAnchor/AnimAnchor/Meters/ValueTextField"));
    }
    if (m_pCoinsCollectedText.Get() == nullptr) {
        m_pCoinsCollectedText = HandleOf(Field(rewardPage, "CenterScreenAnchor/AnimAnchor/Coins/ValueTextField"));
    }
}

void UIExpAnimation::CreatePools() {
    engine::World& world = GetObject().GetWorld();
    for (Kind kind : kAllKinds) {
        KindState& state = State(kind);
        const engine::Object* original = state.target.Get();
        // A filled pool is never built again, so repeated calls add no copies. A kind whose target
        // has not been found is skipped and gets its pool on a later call.
        if (!state.pool.empty() || original == nullptr) {
            continue;
        }
        for (std::int32_t i = 0; i < POOL_SIZE; ++i) {
            engine::Object& copy = world.Instantiate(*original, &GetObject());
            copy.SetName(original->Name() + "_flying");
            // The active flag doubles as the pool's bookkeeping: an inactive copy is free, an
            // active one is in flight. Spawn, MoveAndCollect and InFlight all depend on it.
            copy.SetActive(false);
            // The copies fly; only the counter's own icon bumps.
            for (engine::Animation* animation : copy.GetComponentsInChildren<engine::Animation>(true)) {
                world.Destroy(*animation);
            }
            for (engine::Renderer* renderer : copy.GetComponentsInChildren<engine::Renderer>(true)) {
                renderer->SetSortingLayerID(kFlyingIconLayer);
                // All parts of a diamond get one fixed order; the other icons keep their own
                // orders, and with them the layering of their parts.
                renderer->SetSortingOrder(kind == Kind::Diamonds ? 25 : renderer->SortingOrder());
            }
            state.pool.push_back(copy.GetHandle());
        }
    }
}

// Delay is measured from the general timer and the launch interval from the update timer. Both
// serve all kinds, so starting one kind also holds the icons of the others still until the new
// delay has passed.
void UIExpAnimation::ResetTimers() {
    const float now = TimeManager::Master().TotalTime();
    m_fUpdateTimer = now;
    m_fGeneralTimer = now;
}

// ---- Starting ----------------------------------------------------------------------------------------------

void UIExpAnimation::StartCoinsAnimation(std::int32_t coinsToAdd, engine::Object* startObject, float coefficient,
                                         float delay) {
    FindReferences();
    CreatePools();
    Delay = delay;
    COINS_COEFF = coefficient;
    KindState& coins = State(Kind::Coins);
    coins.collected = 0;
    // A null start object leaves the handle empty. Spawn then launches nothing, so nothing arrives
    // and the counter does not move.
    coins.startObject = startObject != nullptr ? startObject->GetHandle() : engine::Handle<engine::Object>();
    ResetTimers();
    PlayerPersistentData& record = PlayerPersistentData::Instance();
    // The coins were credited before the start: the counter counts up to the balance from what it was.
    m_iOldPlayerCoins = XOL::Core::Truncation::ToInt32(record.Coins()) - coinsToAdd;
    coins.toCollect = coinsToAdd;
}

void UIExpAnimation::StartFuelsAnimation(std::int32_t fuelsToAdd, engine::Object* startObject, float coefficient,
                                         float delay) {
    FindReferences();
    CreatePools();
    Delay = delay;
    FUELS_COEFF = coefficient;
    KindState& fuels = State(Kind::Fuels);
    fuels.startObject = startObject != nullptr ? startObject->GetHandle() : engine::Handle<engine::Object>();
    fuels.collected = 0;
    // Unlike coins and diamonds, fuel keeps no old balance, because its arrivals ask the UI root
    // to refresh the currency display instead of writing a number here.
    fuels.toCollect = fuelsToAdd;
    ResetTimers();
}

void UIExpAnimation::StartExpAnimation(std::int32_t expToAdd, std::int32_t valueToDisplay, engine::Object* startObject,
                                       float coefficient, float delay, bool updateText, bool isMetersAnim) {
    FindReferences();
    CreatePools();
    Delay = delay;
    EXP_COEFF = coefficient;
    KindState& stars = State(Kind::Stars);
    stars.collected = 0;
    ResetTimers();
    m_iOldPlayerDiamonds = PlayerPersistentData::Instance().Diamonds();
    stars.startObject = startObject != nullptr ? startObject->GetHandle() : engine::Handle<engine::Object>();
    // The stars that fly and the experience that fills the bar are separate amounts:
    // valueToDisplay drives the count, while expToAdd goes only to the bar below.
    stars.toCollect = valueToDisplay;
    // Cleared so that the end of this count can trigger the new-record step once more.
    metersAnimationEnded = false;
    updateTextfield = updateText;
    meterAnim = isMetersAnim;
    // The bar fills in step with the stars: the same amount over (5 / coefficient) x 8000 of it per second.
    const float speed = coefficient > 0.0f ? static_cast<float>(expToAdd) / ((5.0f / coefficient) * 8000.0f) : 0.0f;
    // With 8000 experience and a coefficient of 5 the speed is 8000 / (1 x 8000) = 1. A
    // coefficient of zero or less gives speed 0 and avoids the division. The bar gets the same
    // delay as the stars.
    faces::Face<faces::IUIRoot>::Get().UpdateExperienceBarAnimated(delay, expToAdd, speed);
}

// Fake stars are for show: OnArrival counts them but writes no text, moves no bar and plays no
// sound. The size of each step comes from EXP_COEFF as the experience and diamond starts set it.
void UIExpAnimation::StartExpAnimationFake(std::int32_t starsToDisplay, engine::Object* startObject,
                                           float /*coefficient*/, float delay) {
    FindReferences();
    CreatePools();
    Delay = delay;
    KindState& fake = State(Kind::FakeStars);
    fake.startObject = startObject != nullptr ? startObject->GetHandle() : engine::Handle<engine::Object>();
    fake.collected = 0;
    fake.toCollect = starsToDisplay;
}

void UIExpAnimation::StartDiamondsAnimation(std::int32_t diamondsToAdd, engine::Object* startObject,
                                            float coefficient, float delay) {
    FindReferences();
    CreatePools();
    Delay = delay;
    EXP_COEFF = coefficient;  // the diamonds share the experience coefficient
    KindState& diamonds = State(Kind::Diamonds);
    diamonds.collected = 0;
    ResetTimers();
    // The balance is taken as it stands, without subtracting the amount as the coins do. With 40
    // diamonds at this point and 3 to add, the counter ends at 43, so the 3 must not be in the
    // balance yet.
    m_iOldPlayerDiamonds = PlayerPersistentData::Instance().Diamonds();
    diamonds.startObject = startObject != nullptr ? startObject->GetHandle() : engine::Handle<engine::Object>();
    diamonds.toCollect = diamondsToAdd;
}

void UIExpAnimation::DisableFloatingStuff() {
    if (State(Kind::Stars).toCollect <= 0 && State(Kind::Coins).toCollect <= 0 &&
        State(Kind::FakeStars).toCollect <= 0) {
        return;
    }
    // With both counts at zero Spawn finds nothing left to collect, and hiding the copies returns
    // them to the pool. Diamonds are not in this list: their count and flying copies go on.
    for (Kind kind : {Kind::Stars, Kind::FakeStars, Kind::Coins, Kind::Fuels}) {
        KindState& state = State(kind);
        state.collected = 0;
        state.toCollect = 0;
        for (const auto& copy : state.pool) {
            if (engine::Object* object = copy.Get()) {
                object->SetActive(false);
            }
        }
    }
    // Fake stars are missing here because they share the stars' target, which is already covered.
    for (Kind kind : {Kind::Stars, Kind::Coins, Kind::Fuels, Kind::Diamonds}) {
        if (engine::Object* target = State(kind).target.Get()) {
            if (auto* animation = target->GetComponent<engine::Animation>()) {
                animation->Rewind();
                animation->Stop();
            }
        }
    }
}

std::int32_t UIExpAnimation::InFlight(Kind kind) const {
    return static_cast<std::int32_t>(std::count_if(State(kind).pool.begin(), State(kind).pool.end(), [](const auto& h) {
        const engine::Object* o = h.Get();
        return o != nullptr && o->ActiveSelf();
    }));
}

// ---- The frame ---------------------------------------------------------------------------------------------

void UIExpAnimation::Update() {
    const float now = TimeManager::Master().TotalTime();
    const float dt = TimeManager::Master().DeltaTime();
    // A single diamond (a level-up's) flies even while the animations are held; nothing else moves then.
    const bool onlyTheDiamond = pauseAnimations && State(Kind::Diamonds).toCollect == 1;
    if (pauseAnimations && !onlyTheDiamond) {
        return;
    }
    // The delay holds back movement as well as launches.
    if (now - m_fGeneralTimer < Delay) {
        return;
    }
    // Movement runs every frame and before the launches, so a copy that lands now is free for a
    // launch in the same frame.
    for (Kind kind : kAllKinds) {
        if (!onlyTheDiamond || kind == Kind::Diamonds) {
            MoveAndCollect(kind, dt);
        }
    }
    if (now - m_fUpdateTimer < UPDATE_TIMEOUT) {
        return;
    }
    // Set to the current time rather than moved on by one interval, so a long frame leads to one
    // launch per kind and not to a burst that catches up.
    m_fUpdateTimer = now;
    if (onlyTheDiamond) {
        Spawn(Kind::Diamonds);
        return;
    }
    SpawnAll();
}

void UIExpAnimation::SpawnAll() {
    KindState& fake = State(Kind::FakeStars);
    if (fake.collected < fake.toCollect) {
        Spawn(Kind::FakeStars);
    }
    KindState& stars = State(Kind::Stars);
    if (stars.toCollect > 0 && stars.collected < stars.toCollect) {
        if (updateTextfield) {
            uirace::detail::SetText(m_pMetersText.Get(), std::to_string(stars.collected));
        }
        Spawn(Kind::Stars);
    }
    KindState& fuels = State(Kind::Fuels);
    if (fuels.collected < fuels.toCollect) {
        Spawn(Kind::Fuels);
    }
    KindState& coins = State(Kind::Coins);
    if (coins.toCollect > 0) {
        if (coins.collected < coins.toCollect) {
            uirace::detail::SetText(m_pCoinsCollectedText.Get(), std::to_string(coins.collected));
            Spawn(Kind::Coins);
        } else {
            // Coin arrivals do not write this text, and the branch above shows the count as it was
            // before the launch. The final total therefore has to be written here, on the first
            // launch tick after the last coin has been counted.
            uirace::detail::SetText(m_pCoinsCollectedText.Get(), std::to_string(coins.toCollect));
        }
    }
    // Needs no check here, since Spawn itself returns when everything has been collected.
    Spawn(Kind::Diamonds);
}

// Launches at most one copy. The collected count grows on landing, not on launch, so icons keep
// leaving until enough have landed and some may still be in the air then; OnArrival clamps the
// count, so the late ones add nothing.
void UIExpAnimation::Spawn(Kind kind) {
    KindState& state = State(kind);
    if (state.collected >= state.toCollect) {
        return;
    }
    if (kind == Kind::Diamonds && state.toCollect == 1) {
        state.collected = 1;  // one diamond: it counts at once, so only one flies
    }
    engine::Object* copy = nullptr;
    for (const auto& handle : state.pool) {
        engine::Object* object = handle.Get();
        if (object != nullptr && !object->ActiveSelf()) {
            copy = object;
            break;
        }
    }
    const engine::Object* start = state.startObject.Get();
    if (copy == nullptr || start == nullptr) {
        return;  // all in flight: the next arrival makes room, and each arrival counts at least one
    }
    engine::Vector3 at = start->GetTransform().Position();
    engine::RandomStream& tosses = Tosses();
    // The tosses are independent, so opposite shifts can cancel: up and down together leave the
    // height unchanged. Each axis ends one offset to either side or in the middle, which spreads
    // the icons around the start.
    if (tosses.Range(0, 2) == 0) {
        at.y += SPAWN_OFFSET;
    }
    if (tosses.Range(0, 2) == 0) {
        at.y -= SPAWN_OFFSET;
    }
    if (tosses.Range(0, 2) == 0) {
        at.x += SPAWN_OFFSET;
    }
    // Fuel never shifts left. The kind is tested first, so a fuel launch draws only three numbers
    // from the stream.
    if (kind != Kind::Fuels && tosses.Range(0, 2) == 0) {
        at.x -= SPAWN_OFFSET;
    }
    engine::Transform& t = copy->GetTransform();
    t.SetPosition(at);
    // Starts almost invisible; MoveAndCollect grows it towards the target's scale during the
    // flight.
    t.SetLocalScale({0.01f, 0.01f, 1.0f});
    const float alpha = AlphaOf(kind);
    for (engine::SpriteRenderer* sprite : copy->GetComponentsInChildren<engine::SpriteRenderer>(true)) {
        sprite->SetColor({1.0f, 1.0f, 1.0f, alpha});
    }
    // Activated last, so the copy first shows at its new place, size and tint. From here on it
    // counts as in flight.
    copy->SetActive(true);
}

void UIExpAnimation::MoveAndCollect(Kind kind, float dt) {
    KindState& state = State(kind);
    const engine::Object* target = state.target.Get();
    if (target == nullptr) {
        return;
    }
    // Goal and scale are read again each frame, so the icons follow a counter that moves or
    // changes size.
    const engine::Vector3 goal = target->GetTransform().Position();
    const engine::Vector3 goalScale = target->GetTransform().LocalScale();
    for (const auto& handle : state.pool) {
        engine::Object* copy = handle.Get();
        if (copy == nullptr || !copy->ActiveSelf()) {
            continue;
        }
        engine::Transform& t = copy->GetTransform();
        // A radius is needed because an interpolated step covers only a part of the remaining way:
        // with s at 0.1 a distance of 10 becomes 9, then 8.1, and would not reach zero.
        if (engine::Vector3::Distance(t.Position(), goal) < kCollectDistance) {
            copy->SetActive(false);
            OnArrival(kind, dt);
            continue;
        }
        const float s = dt * SpeedOf(kind);
        t.SetPosition(Step(t.Position(), goal, s));
        t.SetLocalScale(Step(t.LocalScale(), goalScale, s));
    }
}

// The meaning of s depends on the mode: a fraction of the remaining way for the two
// interpolations, a length in units for MOVE_TOWARDS. Positions and scales both pass through here.
engine::Vector3 UIExpAnimation::Step(engine::Vector3 from, engine::Vector3 to, float s) const {
    switch (FloatingObjectsUpdateType) {
        case FloatingObjectsUpdateTypes::SLERP: {
            // Spherical interpolation of the two position vectors: direction turns, length blends.
            const float lengthFrom = from.Magnitude();
            const float lengthTo = to.Magnitude();
            // A vector of almost no length has no direction to turn, so the step falls back to a
            // straight blend and avoids dividing by zero.
            if (lengthFrom < 1e-6f || lengthTo < 1e-6f) {
                return engine::Vector3::LerpUnclamped(from, to, s);
            }
            const engine::Vector3 a = from * (1.0f / lengthFrom);
            const engine::Vector3 b = to * (1.0f / lengthTo);
            // Rounding can push the dot product of two unit vectors slightly past 1, where acos
            // would return NaN.
            const float cosine = std::clamp(engine::Vector3::Dot(a, b), -1.0f, 1.0f);
            const float angle = std::acos(cosine) * s;
            // Removing the part of b that lies along a leaves a vector at right angles to a;
            // divided by its length it spans the plane of the turn. When a and b lie on one line
            // nothing is left, and the direction stays a.
            engine::Vector3 ortho = b - a * cosine;
            const float orthoLength = ortho.Magnitude();
            const engine::Vector3 direction =
                orthoLength < 1e-6f ? a : a * std::cos(angle) + ortho * (std::sin(angle) / orthoLength);
            return direction * (lengthFrom + (lengthTo - lengthFrom) * s);
        }
        case FloatingObjectsUpdateTypes::MOVE_TOWARDS: {
            const engine::Vector3 d = to - from;
            const float distance = d.Magnitude();
            // Lands exactly on the goal when the step would reach or pass it, so the icon cannot
            // swing back and forth around it. With 3 units to go and s at 5 the result is the
            // goal; at 1 it moves a third of the way.
            if (distance <= s || distance < 1e-6f) {
                return to;
            }
            return from + d * (s / distance);
        }
        case FloatingObjectsUpdateTypes::LERP:
        // The clamp keeps a long frame from carrying the icon beyond the goal.
        default: return engine::Vector3::Lerp(from, to, std::clamp(s, 0.0f, 1.0f));
    }
}

// Adds one landing's share to the count. Coins and fuel take a fixed fraction of the amount: a
// coefficient of 0.25 with 200 coins gives 50 per landing, so four landings finish. Stars and
// diamonds also scale with the frame time.
void UIExpAnimation::OnArrival(Kind kind, float dt) {
    KindState& state = State(kind);
    float share = 0.0f;
    switch (kind) {
        case Kind::Coins: share = COINS_COEFF * static_cast<float>(state.toCollect); break;
        case Kind::Fuels: share = FUELS_COEFF * static_cast<float>(state.toCollect); break;
        default: share = dt * EXP_COEFF * static_cast<float>(state.toCollect); break;
    }
    // At least one is counted per landing, so small amounts still finish: 0.25 of 3 coins is below
    // one and counts as 1. The inner maximum keeps the upper bound from falling below the lower
    // one, which clamp requires.
    const std::int32_t n = std::clamp(XOL::Core::Truncation::ToInt32(share), 1, std::max(state.toCollect, 1));
    state.collected = std::clamp(state.collected + n, 0, std::max(state.toCollect, 0));
    switch (kind) {
        case Kind::Coins:
            uirace::detail::SetText(m_pCoinsText.Get(), uirace::detail::FormatNumber(m_iOldPlayerCoins + state.collected));
            PlayTargetAnimation(kind, true);
            if (const engine::Object* target = state.target.Get()) {
                PlayCoinEffect(target->GetTransform().Position());
            }
            uirace::detail::RewardSounds::CounterCoin();
            break;
        case Kind::Fuels:
            faces::Face<faces::IUIRoot>::Get().UpdateCurrenciesItem();
            PlayTargetAnimation(kind, false);
            uirace::detail::RewardSounds::CounterCoin();
            break;
        case Kind::Stars:
            if (updateTextfield) {
                uirace::detail::SetText(m_pMetersText.Get(), std::to_string(state.collected));
            }
            // Late stars keep landing after the count is full and would meet this condition again,
            // so the flag lets the closing step run only once per start.
            if (uirace::detail::ActivePageName() == "RewardPage" && state.collected == state.toCollect &&
                updateTextfield && !metersAnimationEnded) {
                metersAnimationEnded = true;
                if (meterAnim) {
                    if (UIPage* page = UIManager::Get()->ActivePage()) {
                        page->GetObject().SendMessage("StartNewRecordAnimation", engine::SendOptions::DontRequireReceiver);
                    }
                }
            }
            PlayTargetAnimation(kind, false);
            uirace::detail::RewardSounds::CounterStar();
            break;
        case Kind::Diamonds:
            uirace::detail::SetText(m_pDiamondsText.Get(),
                                    uirace::detail::FormatNumber(m_iOldPlayerDiamonds + state.collected));
            PlayTargetAnimation(kind, false);
            uirace::detail::RewardSounds::CounterStar();
            break;
        case Kind::FakeStars: break;
    }
}

// A target that is missing or has no animation is skipped without an error.
void UIExpAnimation::PlayTargetAnimation(Kind kind, bool rewindFirst) {
    engine::Object* target = State(kind).target.Get();
    auto* animation = target != nullptr ? target->GetComponent<engine::Animation>() : nullptr;
    if (animation == nullptr) {
        return;
    }
    if (rewindFirst) {
        animation->Rewind();
    }
    // Stopped before playing, so that landings in quick succession each restart the bump instead
    // of letting the running one play out.
    animation->Stop();
    animation->Play();  // from the start
}

void UIExpAnimation::PlayCoinEffect(engine::Vector3 at) {
    const engine::Object* effectTemplate = CoinEffect.Get();
    if (effectTemplate == nullptr) {
        return;
    }
    // Each landing gets its own effect object, parented to this component's object, so effects of
    // close landings can overlap.
    engine::Object& effect = GetObject().GetWorld().Instantiate(*effectTemplate, &GetObject());
    effect.GetTransform().SetPosition(at);
    effect.GetTransform().SetRotation(engine::Quaternion::Identity());
    effect.SetActive(true);
    StartSequence(DestroyLater(effect.GetHandle()));
}

engine::Sequence UIExpAnimation::DestroyLater(engine::Handle<engine::Object> effect) {
    co_await engine::WaitSeconds{kCoinEffectSeconds};
    // The effect may have been destroyed during the wait, for example along with its parent. The
    // handle is therefore resolved only now, and an empty one ends the sequence quietly.
    if (engine::Object* object = effect.Get()) {
        object->GetWorld().Destroy(*object);
    }
}
