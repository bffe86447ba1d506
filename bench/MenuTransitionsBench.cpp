/*
 * Builds a small menu tree by hand and drives it through an endless round of page changes and
 * popup openings. Each call of MenuScreens::Frame does at most one action of the round and then
 * steps the world by 1/60 s. The page switch and the end of the round wait for the interface
 * itself (exits finished, popup stack empty), the other steps for a frame count. The bench plays
 * 600 frames untimed before it opens the allocation scope.
 */
#include <benchmark/benchmark.h>

#include <string>

#include "bench/AllocationCounter.h"
#include "core/TimeManager.h"
#include "ui/framework/UIEnterExitAnimations.h"
#include "ui/framework/UIManager.h"
#include "ui/framework/UIPage.h"
#include "ui/framework/UIWidgets.h"
#include "ui/menus/root/KorvaneUITransitionManager.h"
#include "ui/menus/root/UIRoot.h"

#include "engine/render/SpriteRenderer.h"
#include "engine/render/TextureGenerator.h"
#include "engine/scene/Object.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"

// The menus between runs: the shared bars, two pages and a popup, going back and forth between the pages
// (every part of the bars sliding out, the wait, the switch, the parts sliding in) and opening and closing
// the popup over them (its backdrop fading in and out), one headless frame per iteration.
namespace {

using Type = UIEnterExitAnimations::AnimationType;
using Data = UIEnterExitAnimations::AnimationData;

// The pointers lead to components owned by world and live as long as it does. phase runs from 0 to
// 4, wait matters only in phases 2 and 3, and onGarage must always name the page now shown, as the
// next change is worked out from it.
struct MenuScreens {
    engine::World world;
    UIManager* manager = nullptr;
    KorvaneUITransitionManager* transitions = nullptr;
    int phase = 0;
    int wait = 0;
    bool onGarage = true;

    MenuScreens() {
        world.GetTime().UseManualSource();
        world.CreateObject("TimeManager").AddComponent<TimeManager>();
        engine::Object& ui = world.CreateObject("UIManager");
        // The object stays inactive until pixelsPerUnit is set, so that nothing run on activation
        // works with the earlier value.
        ui.SetActive(false);
        manager = &ui.AddComponent<UIManager>();
        manager->pixelsPerUnit = 100.0f;
        ui.SetActive(true);
        engine::Object& root = world.CreateObject("UIRoot", &ui);
        const auto texture = engine::TextureGenerator::Solid(8, 8, engine::Color::Gray());
        // Makes one animated sprite that moves itself. It carries the bar animations (along y),
        // the page animations (along x) and both fades, so the same helper serves the bars and the
        // page anchors.
        const auto part = [&](engine::Object& parent, const char* name) -> engine::Object& {
            engine::Object& object = world.CreateObject(name, &parent);
            object.AddComponent<engine::SpriteRenderer>(engine::Sprite::FromTexture(texture, {0.5f, 0.5f}, 8.0f));
            auto& animations = object.AddComponent<UIEnterExitAnimations>();
            animations.objectsToMove = {object.GetHandle()};
            animations.animations = {Data{Type::ExitNavBar, 5.0f, 0.25f, "y", 0.0f, {}},
                                     Data{Type::EnterNavBar, 3.0f, 0.25f, "y", 0.05f, {}},
                                     Data{Type::ExitPage, -8.0f, 0.3f, "x", 0.0f, {}},
                                     Data{Type::EnterPage, 0.0f, 0.3f, "x", 0.0f, {}},
                                     Data{Type::FadeOut, 0.0f, 0.2f, "", 0.0f, {}},
                                     Data{Type::FadeIn, 0.0f, 0.2f, "", 0.0f, {}}};
            return object;
        };
        engine::Object& currencies = world.CreateObject("CurrencyBar", &root);
        for (const char* item : {"CoinsItem", "DiamondsItem", "FuelItem", "linksBar"}) {
            part(currencies, item);
        }
        engine::Object& topLeft = world.CreateObject("TopLeftObjects", &root);
        part(topLeft, "btHome");
        part(topLeft, "LevelBar");
        engine::Object& buttons = world.CreateObject("ButtonsBar", &root);
        for (const char* button : {"btRankings", "SpinWheelButton", "btFBFriends", "btTrucks", "btTiers"}) {
            part(buttons, button);
        }
        engine::Object& offgame = world.CreateObject("OffgameBG", &root);
        part(offgame, "BGup");
        part(offgame, "BgDown");
        // Added once all the bars are in place, so that a search for them from here finds the full
        // set.
        root.AddComponent<UIRoot>();
        transitions = &root.AddComponent<KorvaneUITransitionManager>();
        for (const char* name : {"GaragePage", "TrucksPage"}) {
            engine::Object& holder = world.CreateObject(std::string(name) + "Holder", &ui);
            // Each page is put together under an inactive holder and switched on only when its
            // three anchors exist, so it never wakes half built. The popups below are handled the
            // same way.
            holder.SetActive(false);
            engine::Object& page = world.CreateObject(name, &holder);
            page.AddComponent<UIPage>();
            for (const char* anchor : {"AnchorTop", "CenterAnchor", "AnchorBottom"}) {
                part(page, anchor);
            }
            holder.SetActive(true);
        }
        engine::Object& popups = world.CreateObject("Popups", &ui);
        popups.SetActive(false);
        UIWidgets::Popup(world, popups, "OptionsPopup");
        popups.SetActive(true);
        // Must agree with onGarage starting as true. The ten frames after it, a sixth of a second,
        // let the first page come up before the round begins.
        manager->GoToPage("GaragePage");
        for (int i = 0; i < 10; ++i) {
            world.Step(1.0 / 60.0);
        }
    }

    /// One frame of the round: a page change, a pause, the popup opened, a pause, the popup closed, a pause.
    void Frame() {
        // Both names are fixed before the switch. Phases 0 and 1 see the same pair, since onGarage
        // flips only at the end of the change, and the flip does not disturb the names already in
        // use.
        const char* current = onGarage ? "GaragePage" : "TrucksPage";
        const char* next = onGarage ? "TrucksPage" : "GaragePage";
        switch (phase) {
            case 0:
                transitions->OnPageExiting(current, next);
                phase = 1;
                break;
            case 1:
                // Holds the switch back until the old page's parts have slid out; changing sooner
                // would cut their exit short. Note the argument order: exiting takes the current
                // page first, changed takes the new one first.
                if (!UIEnterExitAnimations::ExitsRunning()) {
                    manager->GoToPage(next);
                    transitions->OnPageChanged(next, current);
                    onGarage = !onGarage;
                    phase = 2;
                    wait = 20;
                }
                break;
            case 2:
                // Counts down before testing, so a wait of 20 opens the popup on the 20th frame of
                // this phase, a third of a second after the page change. Phase 3 keeps the popup
                // open by the same count.
                if (--wait <= 0) {
                    transitions->OpenPopup("OptionsPopup");
                    phase = 3;
                    wait = 20;
                }
                break;
            case 3:
                if (--wait <= 0) {
                    transitions->ClosePopup(nullptr);
                    phase = 4;
                }
                break;
            default:
                // Phase 4 lasts as long as the popup stays on the stack. Starting the next page
                // change earlier would mix the two transitions.
                if (manager->PopupsInStack() == 0) {
                    phase = 0;
                }
                break;
        }
        // Stepping after the switch lets an action begun in this frame take effect in the same
        // frame; phase 1 therefore first asks about exits when they have had one step.
        world.Step(1.0 / 60.0);
    }
};

void BM_MenuTransitionsFrame(benchmark::State& state) {
    MenuScreens screens;
    for (int i = 0; i < 600; ++i) {
        screens.Frame();  // a few rounds: the tween, sequence and message stores reach their size
    }
    const bench::AllocationScope allocations;
    for (auto _ : state) {
        screens.Frame();
    }
    // The figures are means over a mix of busy and idle frames, so an allocation made once a round
    // shows as a small fraction per iteration.
    allocations.Report(state);
}
BENCHMARK(BM_MenuTransitionsFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
