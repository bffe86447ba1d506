#pragma once

#include "ui/framework/UIButton.h"

#include "faces/KorvaneEnvironmentTypes.h"

#include "engine/scene/Component.h"
#include "engine/scene/Messages.h"
#include "engine/scene/Sequence.h"

// The start page ("StartPage"). Until the menus exist it does only what a run needs of it: it waits for the
// player, and its Play ("AnchorBottomRight/PlayButton", Space, Return, or a tap on the page outside its
// buttons) starts a run in the selected location; when the location is loaded ("LevelLoaded") it shows the
// in-race page, places the selected car and starts the race. Without a garage and a booster shop every run
// starts as the player's very first one does: directly. Play takes a press only once the race can take a
// run, and one press starts one run.
class UIStartPage final : public engine::Component {
public:
    static constexpr const char* kPlayButtonPath = "AnchorBottomRight/PlayButton";

    UIStartPage() = default;
    UIStartPage(const UIStartPage& other) : engine::Component(other) {}

    // Messages.
    void LevelLoaded();
    void Signal_OnPlayRelease(UIButton* button);
    void OnSpacePressed();
    static constexpr auto kMessages =
        engine::Answers<engine::Answer<"LevelLoaded", &UIStartPage::LevelLoaded>,
                        engine::Answer<"Signal_OnPlayRelease", &UIStartPage::Signal_OnPlayRelease>,
                        engine::Answer<"OnSpacePressed", &UIStartPage::OnSpacePressed>>{};

    /// What the page's Play does: the player's car is reactivated and the selected location loaded. Nothing
    /// while the race cannot take a run or one is already on its way.
    void Play();
    /// The race has its location and its car, and no run is on its way: Play would start one.
    [[nodiscard]] bool CanPlay() const;
    [[nodiscard]] int RunsStarted() const { return runsStarted; }
    /// The Play button, or null when the page has none.
    [[nodiscard]] UIButton* PlayButton() const;

    void OnEnable() override;
    void Update() override;

private:
    /// The page's first appearance: its parts put where their entry starts, then, four frames on, the
    /// transitions' entry from "init", which shows the chrome and gives the input back.
    engine::Sequence FirstEntry();
    /// The location Play starts in: Europe for the very first game, else the one chosen last.
    [[nodiscard]] static KorvaneEnvironmentTypes::Environments StartLocation();
    engine::Sequence PlaySequence();
    /// The button shows Disabled exactly while Play would do nothing.
    void RefreshPlayButton();
    /// A run that cannot start leaves the page as it was, Play working.
    void StayOnThePage();

    bool playRequested = false;
    bool firstEntryDone = false;  // the entry from "init" has run: Play can be pressed
    int runsStarted = 0;
};
