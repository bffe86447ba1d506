/*
 * Builds the strip of levels and keeps the player's marker moving on it. InitRankScroller clears
 * the old items, measures a segment, fixes the range of levels and then places unlocks, bonuses,
 * the player and the segments. That order matters, because the markers fill alreadyUsedIndex,
 * which tells the segments whose number to hide. XOf turns a level into a strip position using the
 * values of the last build, and Update uses it to move the player. Taps either take the reward
 * page to its second step or close the rank popup.
 */
#include "ui/race/UIRankScroller.h"

#include "ui/race/UIRankBonus.h"
#include "ui/race/UIRankElement.h"
#include "ui/race/UIRankPlayer.h"
#include "ui/race/UIRankUnlockable.h"
#include "ui/race/UIRewardPage.h"
#include "ui/race/detail/RewardUi.h"

#include "ui/framework/UIEnterExitAnimations.h"
#include "ui/framework/UIManager.h"
#include "ui/framework/UIPage.h"
#include "ui/framework/UIPopup.h"
#include "ui/framework/UIScroller.h"

#include "data/KorvaneConsumableBonusManager.h"
#include "data/KorvaneDataLoader.h"
#include "data/KorvaneRankManager.h"
#include "data/PlayerPersistentData.h"
#include "faces/Face.h"
#include "faces/IKorvaneUITransitionManager.h"
#include "faces/IUIRoot.h"

#include "engine/render/Camera.h"
#include "engine/input/Input.h"
#include "engine/scene/Object.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

namespace {

constexpr float kBaseWidth = 960.0f;
constexpr float kBaseHeight = 640.0f;
constexpr auto kNextPageStepEnter = UIEnterExitAnimations::AnimationType::NextPageStepEnter;  // a page's second step
constexpr float kSlidingSpeed = 5.0f;            // a tap outside does not close the popup while it slides faster

engine::Handle<engine::Object> HandleOf(engine::Object* object) {
    return object != nullptr ? object->GetHandle() : engine::Handle<engine::Object>();
}

}  // namespace

// Copies the references and the layout settings but none of the built state, so a copy does not
// share the placed items and needs its own InitRankScroller. The highest level is read again in
// Awake.
UIRankScroller::UIRankScroller(const UIRankScroller& other)
    : engine::Component(other),
      scroller(other.scroller),
      baseElementRef(other.baseElementRef),
      unlockableElementRef(other.unlockableElementRef),
      friendElementRef(other.friendElementRef),
      playerElementRef(other.playerElementRef),
      bonusConsumableRef(other.bonusConsumableRef),
      initXPosition(other.initXPosition),
      defaultLevelWindow(other.defaultLevelWindow) {}

void UIRankScroller::Awake() {
    if (const KorvaneDataLoader* loader = KorvaneDataLoader::Instance()) {
        // Without a loader maxLevel keeps its initial value; a negative one makes InitRankScroller
        // use defaultLevelWindow instead.
        maxLevel = loader->GetMaxPlayerLevel();
    }
}

void UIRankScroller::OnDisable() { tapTimer = -1.0f; }

// The first level of the strip lands on initXPosition. With startLevel 5 the offset is 4 widths,
// so level 5 gives initXPosition, level 6 one width more and 7.5 two and a half widths more.
// Fractions are allowed, which is how the player stands between two levels.
float UIRankScroller::XOf(float level) const { return initXPosition + (level - 1.0f) * deltaXPosition - offsetXPosition; }

// Makes a copy of the template under this object and puts it at x in the strip's own space, turned
// into a world position. Without a strip, x is taken as a world position. The handle is kept so
// that DestroyScroller can remove the element later.
engine::Object& UIRankScroller::Place(const engine::Object& templ, float x) {
    UIScroller* strip = scroller.Get();
    engine::Object& element = GetObject().GetWorld().Instantiate(templ, &GetObject());
    element.SetActive(true);
    const engine::Vector3 at = strip != nullptr ? strip->GetTransform().TransformPoint({x, 0.0f, 0.0f}) : engine::Vector3{x, 0, 0};
    element.GetTransform().SetPosition(at);
    if (strip != nullptr) {
        strip->AddElement(element);
    }
    scrollerItems.push_back(element.GetHandle());
    return element;
}

void UIRankScroller::DestroyScroller() {
    for (const engine::Handle<engine::Object>& item : scrollerItems) {
        if (engine::Object* object = item.Get()) {
            // Destroyed at once, so the old elements are gone before InitRankScroller places new
            // ones in the same call. Items that something else has already destroyed give a null
            // handle and are passed over.
            GetObject().GetWorld().DestroyImmediate(*object);
        }
    }
    scrollerItems.clear();
    playerElement = {};
    playerBar = {};
    if (UIScroller* strip = scroller.Get()) {
        // Offset and speed go back to zero, so a rebuilt strip does not open at the old scroll
        // position or go on sliding.
        strip->SetOffset({0.0f, 0.0f});
        strip->SetOffsetVelocity({0.0f, 0.0f});
        strip->UpdateScroller(false, 0.0f);
    }
}

void UIRankScroller::InitRankScroller(bool isPopup) {
    // On the results page the marker follows the animated level bar; in the popup it stands at the
    // saved rank.
    updatePlayerFlag = !isPopup;
    DestroyScroller();
    UIScroller* strip = scroller.Get();
    engine::World& world = GetObject().GetWorld();

    // One level's width: the drawn width of a segment's bar, a little less so that segments touch.
    if (engine::Object* segmentTemplate = baseElementRef.Get()) {
        // A throwaway segment is built just to be measured, because its drawn width depends on the
        // scales above it. It is read before being destroyed and does not enter scrollerItems.
        engine::Object& probe = world.Instantiate(*segmentTemplate, &GetObject());
        probe.SetActive(true);
        float a = 1.0f;
        if (engine::Object* bar = probe.Find("grid/horizontal_bar")) {
            if (const auto* art = bar->GetComponent<engine::SpriteRenderer>()) {
                a = art->GetSprite().LocalBounds().Size().x * bar->GetTransform().LossyScale().x * 0.985f;
            }
        }
        world.DestroyImmediate(probe);
        const UIManager* ui = UIManager::Get();
        const engine::Camera* camera = ui != nullptr ? ui->UICamera() : nullptr;
        // Compares the screen's shape with 960 by 640. A 4:3 screen gives 1.333 * 640 / 960 =
        // 0.889, so a width of 1.97 becomes about 2.22; wider screens give 1 or more and keep the
        // measured width.
        const float r = camera != nullptr ? camera->Aspect() * kBaseHeight / kBaseWidth : 1.0f;
        deltaXPosition = r < 1.0f ? a / r : a;
        const float stripScale = GetTransform().LocalScale().x;
        if (stripScale != 0.0f) {
            // The measured width is in world units while XOf works in the strip's local ones. With
            // a scale of 0.5, a width of 2.22 becomes 4.43. A zero scale is left out to avoid
            // dividing by it.
            deltaXPosition /= stripScale;
        }
    }

    const KorvaneRankManager* ranks = KorvaneRankManager::Instance();
    const float rank = ranks != nullptr ? ranks->CurrentRank() : static_cast<float>(PlayerPersistentData::Instance().Level());
    // The strip begins at the whole level the player has reached. A rank of 7.4 gives startLevel
    // 7, and the player's marker stands 0.4 of a width into the strip.
    startLevel = std::max(0.0f, std::floor(rank));
    std::int32_t n = 0;
    if (maxLevel >= 0) {
        endLevel = static_cast<float>(maxLevel) + 1.0f;
        // With a highest level of 50 and a start of 47, there are 3 segments, for 48, 49 and 50,
        // and endLevel is 51. A player at or past the highest level gets none.
        n = std::max(0, maxLevel - static_cast<std::int32_t>(startLevel));
    } else {
        n = defaultLevelWindow;
        endLevel = startLevel + static_cast<float>(n) + 1.0f;
    }
    // Needs the new deltaXPosition and startLevel, and has to be set before the first XOf below.
    offsetXPosition = deltaXPosition * (startLevel - 1.0f);
    if (engine::Object* mask = GetObject().Find("Scroller/Mask")) {
        if (auto* art = mask->GetComponent<engine::SpriteRenderer>()) {
            art->SetSortingOrder(0);
        }
    }
    alreadyUsedIndex.clear();
    if (strip != nullptr) {
        strip->BeginAddElements();
    }
    // Both ends are excluded, so markers appear on just the levels that also get a segment.
    const auto inside = [&](float level) { return level > startLevel && level < endLevel; };

    // What unlocks at a level: the rank manager's list is consumed from its front, marker or not.
    if (KorvaneRankManager* rankManager = KorvaneRankManager::Instance()) {
        std::vector<KorvaneRankManager::Unlockable>& items = rankManager->UnlockableItems();
        while (!items.empty()) {
            // Taken as a copy, since the erase on the next line would leave a reference pointing
            // at a different item or past the end.
            const KorvaneRankManager::Unlockable item = items.front();
            items.erase(items.begin());
            const engine::Object* templ = unlockableElementRef.Get();
            if (templ == nullptr || !inside(static_cast<float>(item.rankLevel))) {
                continue;
            }
            engine::Object& marker = Place(*templ, XOf(static_cast<float>(item.rankLevel)));
            if (auto* unlockable = marker.GetComponent<UIRankUnlockable>()) {
                unlockable->scrollerGo = GetObject().GetHandle();
                unlockable->Initialize(std::to_string(item.rankLevel), item.sprite);
            }
            // Recorded for two later steps: bonuses on this level move aside, and the level's
            // segment hides its number and diamonds.
            alreadyUsedIndex.push_back(item.rankLevel);
        }
    }
    // The consumable bonuses of a level.
    if (const KorvaneConsumableBonusManager* bonuses = KorvaneConsumableBonusManager::Instance()) {
        using T = gamedata::ConsumableType;
        for (const gamedata::ConsumableBonus& bonus : bonuses->GetConsumableBonusList()) {
            const engine::Object* templ = bonusConsumableRef.Get();
            // Other and Car are left out here along with the kinds that have no bonus picture to
            // show: None and OnlyDiamonds.
            if (templ == nullptr || bonus.type == T::None || bonus.type == T::Other || bonus.type == T::OnlyDiamonds ||
                bonus.type == T::Car || !inside(static_cast<float>(bonus.level))) {
                continue;
            }
            engine::Object& marker = Place(*templ, XOf(static_cast<float>(bonus.level)));
            if (auto* component = marker.GetComponent<UIRankBonus>()) {
                component->Initialize(bonus);
            }
            // A level that also unlocks something names itself under its star: the bonus steps aside, on
            // the unlock's own bar, so neither covers the other.
            if (std::find(alreadyUsedIndex.begin(), alreadyUsedIndex.end(), bonus.level) != alreadyUsedIndex.end()) {
                if (engine::Object* stem = marker.Find("verticalBar")) {
                    stem->SetActive(false);
                }
                for (const char* part : {"itemSprite", "tfNum"}) {
                    if (engine::Object* child = marker.Find(part)) {
                        const engine::Vector3 p = child->GetTransform().LocalPosition();
                        child->GetTransform().SetLocalPosition({p.x + 0.5f, p.y, p.z});  // 50 pixels right
                    }
                }
            }
            alreadyUsedIndex.push_back(bonus.level);
        }
    }
    // The player.
    if (const engine::Object* templ = playerElementRef.Get()) {
        engine::Object& marker = Place(*templ, XOf(rank));
        playerElement = marker.GetHandle();
        playerBar = HandleOf(marker.Find("Bar"));
        if (auto* player = marker.GetComponent<UIRankPlayer>()) {
            // The empty sprite leaves the marker's own picture in place; only the tag is set.
            player->Initialize({}, uirace::detail::Translated("rank_bar_player"));
            if (updatePlayerFlag) {
                // Has to follow Initialize, which switches the glow's object off.
                player->StartFX();
            }
        }
    }
    // The segments.
    if (const engine::Object* templ = baseElementRef.Get()) {
        for (std::int32_t i = 0; i < n; ++i) {
            const std::int32_t level = static_cast<std::int32_t>(startLevel) + i + 1;
            // Segment i belongs to level startLevel + i + 1 but sits at XOf(startLevel + i), one
            // width before that level's markers. The first one therefore starts at the strip's
            // beginning.
            engine::Object& segment = Place(*templ, initXPosition + deltaXPosition * static_cast<float>(i));
            const bool marked = std::find(alreadyUsedIndex.begin(), alreadyUsedIndex.end(), level) != alreadyUsedIndex.end();
            if (auto* element = segment.GetComponent<UIRankElement>()) {
                element->Initialize(std::to_string(level), marked);
            }
        }
    }
    // An empty last element closes the adding; it goes again at once.
    engine::Object& end = world.CreateObject("end", &GetObject());
    if (strip != nullptr) {
        strip->AddElement(end);
        strip->EndAddElements();
    }
    // Destroyed by hand because it was not made through Place and so is not in scrollerItems.
    world.DestroyImmediate(end);
    // A position no marker is expected at, so the first update counts as a move and starts the
    // glow; if the marker then stands still, the next update stops it.
    lastXPos = -99.0f;
    built = true;
}

void UIRankScroller::Update() {
    if (!built) {
        return;
    }
    UpdatePlayerElement();
}

void UIRankScroller::UpdatePlayerElement() {
    engine::Object* marker = playerElement.Get();
    UIScroller* strip = scroller.Get();
    if (marker == nullptr) {
        return;
    }
    float v = 0.0f;
    if (updatePlayerFlag) {
        // The shown level plus the bar's progress: level 7 with the bar a quarter full gives 7.25,
        // so the marker glides along with the bar.
        v = static_cast<float>(PlayerPersistentData::Instance().ShownLevel()) + faces::Face<faces::IUIRoot>::Get().LevelBarProgress();
    } else {
        const KorvaneRankManager* ranks = KorvaneRankManager::Instance();
        v = ranks != nullptr ? ranks->CurrentRank() : static_cast<float>(PlayerPersistentData::Instance().Level());
    }
    const float x = XOf(v);
    if (auto* player = marker->GetComponent<UIRankPlayer>()) {
        // The glow follows from comparing this frame's position with the last one.
        // IsAnimationPlaying reads the result, so it tells whether the marker moved at the last
        // update.
        x != lastXPos ? player->StartFX() : player->StopFX();
    }
    lastXPos = x;
    const float offset = strip != nullptr ? strip->Offset().x : 0.0f;
    // The position is written anew each frame, so the strip's scroll offset has to be added here
    // or the marker would not scroll with the rest.
    const engine::Vector3 local{x + offset, 0.0f, 0.0f};
    marker->GetTransform().SetPosition(strip != nullptr ? strip->GetTransform().TransformPoint(local) : local);
    if (engine::Object* bar = playerBar.Get()) {
        const float k = updatePlayerFlag ? kResultsBarFactor : kPopupBarFactor;
        engine::Vector3 scale = bar->GetTransform().LocalScale();
        // The bar is stretched in proportion to the marker's local x, with the sign turned round:
        // at x 3 the scale is -3 times the factor, and at 0 the bar has no width.
        scale.x = k * -marker->GetTransform().LocalPosition().x;
        bar->GetTransform().SetLocalScale(scale);
    }
}

bool UIRankScroller::IsAnimationPlaying() const {
    const engine::Object* marker = playerElement.Get();
    const auto* player = marker != nullptr ? marker->GetComponent<UIRankPlayer>() : nullptr;
    return player != nullptr && player->FxPlaying();
}

void UIRankScroller::ResetRankScroller() {
    if (engine::Object* node = GetObject().Find("Scroller/RankingScroller/offsetNode")) {
        node->GetTransform().SetLocalScale({1.0f, 1.0f, 1.0f});
    }
}

// Does what a tap does, including the choice by active page; the button is not used, so null will
// do.
void UIRankScroller::HideRank() { Signal_OnTapScrollBar(nullptr); }

engine::Vector2 UIRankScroller::PointerInCameraAxes() const {
    const UIManager* ui = UIManager::Get();
    if (ui == nullptr) {
        return {};
    }
    const engine::Input& input = GetObject().GetWorld().GetInput();
    // The first touch comes before the mouse.
    const engine::Vector2 screen = input.TouchCount() > 0 ? input.GetTouch(0).position : input.MousePosition();
    const engine::Vector3 world = ui->ScreenToWorld(screen);
    const engine::Camera* camera = ui->UICamera();
    // Turns the point into the camera's axes without subtracting the camera's position. The result
    // is therefore good for differences between two points treated the same way, as the tap
    // handler uses it, and not as a position in front of the camera.
    const engine::Vector3 p = camera != nullptr ? camera->GetTransform().InverseTransformDirection(world) : world;
    return {p.x, p.y};
}

// Remembers where the press began, so that the release can tell a tap from a drag.
void UIRankScroller::Signal_OnTapPress(UIButton* /*button*/) { tapMousePos = PointerInCameraAxes(); }

void UIRankScroller::Signal_OnTapScrollBar(UIButton* /*button*/) {
    // On the reward page a tap anywhere goes on to the second step, before the scroll area or the
    // popup is looked at.
    if (uirace::detail::ActivePageName() == "RewardPage") {
        GoToSecondStep();
        return;
    }
    const UIScroller* strip = scroller.Get();
    if (strip == nullptr || uirace::detail::FrontPopupName() != "RankBarPopup") {
        return;
    }
    const engine::Vector2 p = PointerInCameraAxes();
    const UIManager* ui = UIManager::Get();
    const engine::Camera* camera = ui != nullptr ? ui->UICamera() : nullptr;
    const engine::Vector3 at = strip->GetTransform().Position();
    const engine::Vector3 own = camera != nullptr ? camera->GetTransform().InverseTransformDirection(at) : at;
    const engine::Vector2 d{p.x - own.x, p.y - own.y};
    const engine::Rect& area = strip->ScrollArea();
    // The area is measured from the strip's own position. Its lower x and y edges count as inside,
    // its upper ones as outside.
    const bool inside = area.x <= d.x && d.x < area.x + area.width && area.y <= d.y && d.y < area.y + area.height;
    faces::IKorvaneUITransitionManager& transitions = faces::Face<faces::IKorvaneUITransitionManager>::Get();
    if (inside) {
        const engine::Vector2 moved{p.x - tapMousePos.x, p.y - tapMousePos.y};
        // The limit is the smallest normal float, so practically any movement is a drag: a shift
        // of 0.01 already gives 0.0001, far above it.
        if (moved.x * moved.x + moved.y * moved.y < std::numeric_limits<float>::min()) {
            transitions.ClosePopup(nullptr);  // a tap, not a drag
        }
    } else if (std::fabs(strip->OffsetVelocity().x) < kSlidingSpeed) {
        transitions.ClosePopup(nullptr);
    }
}

void UIRankScroller::GoToSecondStep() {
    // Shows the reward bar, then tells the page and the bottom bar to play their second-step
    // entrance. Both are optional, and the messages need no receiver.
    faces::IUIRoot& root = faces::Face<faces::IUIRoot>::Get();
    root.ShowRewardBar(true, true);
    UIManager* ui = UIManager::Get();
    UIPage* page = ui != nullptr ? ui->ActivePage() : nullptr;
    if (page != nullptr) {
        page->GetObject().SendMessage("SetRankPanelVisibility", engine::SendOptions::DontRequireReceiver);
        page->GetObject().BroadcastMessage("StartEnterExitAnimation", kNextPageStepEnter,
                                           engine::SendOptions::DontRequireReceiver);
    }
    if (engine::Object* rootObject = root.RootObject()) {
        if (engine::Object* bar = rootObject->Find("RewarBottomBar")) {
            bar->BroadcastMessage("StartEnterExitAnimation", kNextPageStepEnter, engine::SendOptions::DontRequireReceiver);
        }
    }
    // Cleared even when no page was found. The flag belongs to the class, so it holds for the
    // reward page as a whole and not for one object.
    UIRewardPage::firstStep = false;
    tapTimer = -1.0f;
}
