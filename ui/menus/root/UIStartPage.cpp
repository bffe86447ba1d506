#include "ui/menus/root/UIStartPage.h"

#include "ui/race/KorvaneIngameHiScoreCheck.h"

#include "race/gameplay/KorvaneEnvironment.h"
#include "race/gameplay/KorvaneGameplay.h"
#include "race/sounds/KorvaneSounds.h"

#include "data/PlayerPersistentData.h"
#include "core/DesktopHost.h"
#include "ui/framework/UIManager.h"

#include "engine/input/Input.h"
#include "engine/platform/Log.h"
#include "engine/scene/World.h"

#include <algorithm>

namespace {

constexpr const char* kLog = "UIStartPage";

}  // namespace

void UIStartPage::OnEnable() {
    playRequested = false;
    if (playOnFirstShow && !firstShowDone) {
        firstShowDone = true;
        StartSequence(PlayWhenReady(), "PlayWhenReady");
    }
}

engine::Sequence UIStartPage::PlayWhenReady() {
    // The race controller takes its first car when the location of start-up is in; Play waits for that.
    co_await engine::WaitUntil{[] {
        const KorvaneGameplay* gameplay = KorvaneGameplay::Instance();
        return gameplay != nullptr && gameplay->EnvironmentSceneGo() != nullptr && gameplay->PlayerObject() != nullptr;
    }};
    Play();
}

void UIStartPage::Update() {
    if (playRequested) {
        return;
    }
    engine::World& world = GetObject().GetWorld();
    // A key or tap that answers the host's alert (the quit question) is the alert's, not a press of Play.
    if (const DesktopHost* host = world.FindService<DesktopHost>(); host != nullptr && host->HoldsInput()) {
        return;
    }
    const engine::Input& input = world.GetInput();
    bool tapped = false;
    for (int i = 0; i < input.TouchCount(); ++i) {
        tapped = tapped || input.GetTouch(i).phase == engine::TouchPhase::Ended;
    }
    if (input.GetKeyDown(engine::KeyCode::Space) || input.GetKeyDown(engine::KeyCode::Return) || tapped) {
        Play();
    }
}

void UIStartPage::Play() {
    KorvaneGameplay* gameplay = KorvaneGameplay::Instance();
    if (gameplay == nullptr || playRequested) {
        return;
    }
    playRequested = true;
    PlayerPersistentData& record = PlayerPersistentData::Instance();
    if (KorvaneEnvironment* environment = gameplay->EnvironmentManager()) {
        environment->currentEnvironment = record.FirstTimePlaying()
                                              ? KorvaneEnvironment::Environments::Europe
                                              : KorvaneGameplay::EnvironmentFromIdx(record.SelectedGarageCategory());
    }
    engine::Object& controller = gameplay->GetObject();
    controller.SendMessage("ReactivatePlayer");
    controller.SendMessage("LoadNewLevel", false);
}

void UIStartPage::LevelLoaded() {
    KorvaneGameplay* gameplay = KorvaneGameplay::Instance();
    UIManager* manager = UIManager::Get();
    if (gameplay == nullptr || manager == nullptr) {
        return;
    }
    PlayerPersistentData& record = PlayerPersistentData::Instance();
    const std::int32_t location = record.FirstTimePlaying() ? 0 : record.SelectedGarageCategory();
    const auto& cars = gameplay->GetCarsFromIndex(location);
    const std::int32_t selected = record.FirstTimePlaying()
                                      ? 0
                                      : record.SelectedGarageCars()[static_cast<std::size_t>(std::clamp(location, 0, 4))];
    engine::Object* car = selected >= 0 && static_cast<std::size_t>(selected) < cars.size()
                              ? cars[static_cast<std::size_t>(selected)].Get()
                              : nullptr;
    engine::Object* base = cars.empty() ? nullptr : cars.front().Get();
    if (car == nullptr) {
        car = base;
    }
    if (car == nullptr) {
        engine::Log::Error(kLog, "no car template for the selected car; the run does not start");
        playRequested = false;
        return;
    }
    ++runsStarted;
    gameplay->SetFirstTimeSaveMeShown(true);
    gameplay->ResetRunParameter();
    if (KorvaneSounds* sounds = KorvaneSounds::Instance()) {
        sounds->PlayInGameMusic();
    }
    manager->GoToPage("IngamePage");
    gameplay->ChangeState(KorvaneGameplay::GameplayStates::Racing);
    gameplay->ChangeState(KorvaneGameplay::GameplayStates::Start);
    gameplay->CreatePlayerCarByRef(car, base);
    gameplay->ChangeState(KorvaneGameplay::GameplayStates::ReadyToRace);
    if (record.FirstTimePlaying()) {
        record.SaveFirstTimePlayed();
    }
    gameplay->ChangeState(KorvaneGameplay::GameplayStates::Racing);
    gameplay->StartReadyGoSequence();
    if (KorvaneIngameHiScoreCheck* check = KorvaneIngameHiScoreCheck::Instance()) {
        check->OnGameplayStarted();
    }
}
