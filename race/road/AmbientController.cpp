/*
 * Changes the track's ambient as the car covers distance. Two thresholds on the car's total
 * distance drive it: one ends the current stage and moves to the next in the list, the other picks
 * another ambient within the stage, and a value that is not positive switches its threshold off.
 * Each frame on the race page the update reads the distance and passes it to Step, which makes at
 * most one change, and Announce sends the result to the track object.
 */
#include "race/road/AmbientController.h"

#include "race/sounds/KorvaneSounds.h"

#include "faces/Face.h"
#include "faces/IPlayerKinematics.h"
#include "faces/IUIManager.h"

#include "engine/scene/Object.h"
#include "engine/scene/World.h"

AmbientController::AmbientController(const AmbientController& other)
    : Component(other), ingameMusic(other.ingameMusic), ambientConfigurationList(other.ambientConfigurationList) {}

void AmbientController::Awake() {
    engine::World& world = GetObject().GetWorld();
    FindCar();
    if (engine::Object* track = world.Find("Track")) {
        trackGO = track->GetHandle();
    }
    currentConfigurationIndex = 0;
    currentAmbientIndex = 0;
    nextSingleAmbientLength = -1.0f;
    // The location's music is the one the race plays from its next start on.
    if (KorvaneSounds* sounds = KorvaneSounds::Instance(); sounds != nullptr && ingameMusic != nullptr) {
        sounds->ingameMusic = ingameMusic;
    }
    if (const StageConfiguration* stage = Current()) {
        // Both first thresholds count from distance zero: a stage of 500 to 800 metres that draws
        // 620 ends once the car is past 620.
        currentAmbientLength = random.Range(stage->minDurationInMeters, stage->maxDurationInMeters);
        if (stage->SwitchesInside()) {
            nextSingleAmbientLength =
                random.Range(stage->minSingleAmbientDurationInMeters, stage->maxSingleAmbientDurationInMeters);
        }
    }
}

// When no car is found the handle is cleared, so CarDistance reports nothing instead of reading an
// earlier car.
void AmbientController::FindCar() {
    engine::Object* player = GetObject().GetWorld().FindWithTag("Player");
    car = player != nullptr ? player->GetHandle() : engine::Handle<engine::Object>{};
}

// Null when the list is empty or the index lies outside it, so callers test the result before use.
const AmbientController::StageConfiguration* AmbientController::Current() const {
    if (currentConfigurationIndex < 0 ||
        static_cast<std::size_t>(currentConfigurationIndex) >= ambientConfigurationList.size()) {
        return nullptr;
    }
    return &ambientConfigurationList[static_cast<std::size_t>(currentConfigurationIndex)];
}

// BEACH is the fallback when there is no stage or the index has no ambient in it.
AmbientController::AmbientName AmbientController::CurrentAmbient() const {
    const StageConfiguration* stage = Current();
    if (stage == nullptr || currentAmbientIndex < 0 ||
        static_cast<std::size_t>(currentAmbientIndex) >= stage->ambientIdList.size()) {
        return AmbientName::BEACH;
    }
    return stage->ambientIdList[static_cast<std::size_t>(currentAmbientIndex)];
}

// Returns to the first stage and draws its length anew from zero; the track is not told, since
// Announce is not called.
void AmbientController::ResetStages() {
    currentConfigurationIndex = 0;
    currentAmbientIndex = 0;
    nextSingleAmbientLength = -1.0f;
    currentAmbientLength = -1.0f;
    if (const StageConfiguration* stage = Current()) {
        currentAmbientLength = random.Range(stage->minDurationInMeters, stage->maxDurationInMeters);
    }
}

void AmbientController::Update() {
    if (!InRacePage()) {
        return;
    }
    const engine::Object* player = car.Get();
    // The kinematics are checked as well as the object, because an object that still exists but no
    // longer carries them cannot give a distance.
    if (player == nullptr || player->GetComponent<faces::IPlayerKinematics>() == nullptr) {
        FindCar();  // the race swapped the car, or it is not there yet
    }
    if (const std::optional<float> distance = CarDistance()) {
        Step(*distance);
    }
}

void AmbientController::Step(float carDistance) {
    // The end of a stage comes first: when both thresholds are passed in the same frame only the
    // stage changes, and that already picks a new ambient.
    if (currentAmbientLength > 0.0f && carDistance > currentAmbientLength) {
        NextStage();
    } else if (nextSingleAmbientLength > 0.0f && carDistance > nextSingleAmbientLength) {
        SwitchInsideStage();
    }
}

// The step is added to the old threshold, not to the car's distance, so overshoot does not build
// up: 200 plus a step of 150 gives 350 even if the car is at 203. A step that is not positive ends
// the switching.
void AmbientController::AdvanceSingleThreshold(const StageConfiguration& stage) {
    const float step = random.Range(stage.minSingleAmbientDurationInMeters, stage.maxSingleAmbientDurationInMeters);
    nextSingleAmbientLength = step > 0.0f ? nextSingleAmbientLength + step : -1.0f;
}

void AmbientController::NextStage() {
    if (ambientConfigurationList.empty()) {
        currentAmbientLength = -1.0f;
        return;
    }
    // Wraps round, so with three stages index 2 is followed by 0. The list is not empty here, so
    // Current cannot be null.
    currentConfigurationIndex = (currentConfigurationIndex + 1) % static_cast<int>(ambientConfigurationList.size());
    const StageConfiguration& stage = *Current();
    // The draw does not exclude the ambient of the same index, so a change can land on the same
    // one again.
    currentAmbientIndex = random.Range(0, static_cast<int>(stage.ambientIdList.size()));
    if (!stage.SwitchesInside()) {
        nextSingleAmbientLength = -1.0f;
    } else {
        AdvanceSingleThreshold(stage);
    }
    const float r = random.Range(stage.minDurationInMeters, stage.maxDurationInMeters);
    // Lengths add up along the race: a stage that ended at 620 and a draw of 700 put the next end
    // at 1320.
    currentAmbientLength = r > 0.0f ? currentAmbientLength + r : -1.0f;
    Announce();
}

void AmbientController::SwitchInsideStage() {
    const StageConfiguration* stage = Current();
    if (stage == nullptr) {
        // Switching the threshold off keeps Step from coming back here every frame.
        nextSingleAmbientLength = -1.0f;
        return;
    }
    currentAmbientIndex = random.Range(0, static_cast<int>(stage->ambientIdList.size()));
    AdvanceSingleThreshold(*stage);
    Announce();
}

void AmbientController::Announce() {
    const StageConfiguration* stage = Current();
    if (stage == nullptr || stage->ambientIdList.empty()) {
        return;  // a stage without ambients has nothing to change to
    }
    // The track was looked up once in Awake; without it the indices still advance but no message
    // is sent.
    if (engine::Object* track = trackGO.Get()) {
        track->SendMessage("ChangeAmbient", CurrentAmbient());
    }
}

// An empty result means there is no car to measure, which differs from a distance of zero, and the
// update then skips the step.
std::optional<float> AmbientController::CarDistance() const {
    const engine::Object* player = car.Get();
    const auto* kinematics = player != nullptr ? player->GetComponent<faces::IPlayerKinematics>() : nullptr;
    if (kinematics == nullptr) {
        return std::nullopt;
    }
    return kinematics->Distance();
}

bool AmbientController::InRacePage() const { return faces::Face<faces::IUIManager>::Get().ActivePageName() == "IngamePage"; }
