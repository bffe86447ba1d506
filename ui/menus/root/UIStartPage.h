#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Messages.h"

// The start page ("StartPage"). Until the menus exist it does only what a run needs of it: it starts a
// run in the selected location as Play does (at once after start-up, later on Space, Return or a tap),
// and when the location is loaded ("LevelLoaded") it shows the in-race page, places the selected car and
// starts the race. Without a garage and a booster shop every run starts as the player's very first one
// does: at once.
class UIStartPage final : public engine::Component {
public:
    UIStartPage() = default;
    UIStartPage(const UIStartPage& other) : engine::Component(other), playOnFirstShow(other.playOnFirstShow) {}

    bool playOnFirstShow = true;  // the first time the page is shown, Play is pressed for the player

    // Messages.
    void LevelLoaded();
    static constexpr auto kMessages = engine::Answers<engine::Answer<"LevelLoaded", &UIStartPage::LevelLoaded>>{};

    /// What the page's Play does: the player's car is reactivated and the selected location loaded.
    void Play();
    [[nodiscard]] int RunsStarted() const { return runsStarted; }

    void OnEnable() override;
    void Update() override;

private:
    engine::Sequence PlayWhenReady();

    bool firstShowDone = false;
    bool playRequested = false;
    int runsStarted = 0;
};
