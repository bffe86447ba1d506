/*
 * Plays the race's music, event sounds and reporter from sources created in Awake, and fades the
 * music while the reporter is on air. Event sounds borrow an idle source from a pool; music,
 * speech, wind and siren each keep their own. A fade is set up by bgVolumeControl and advanced by
 * Update until it reaches its target. The helicopter's arrival starts a chain of named sequences:
 * a greeting, a two-part report over wind noise, then the end of the wind and the music's return.
 * Starting a sequence again first stops the one of the same name, so a chain never runs twice.
 */
#include "race/sounds/KorvaneSounds.h"

#include "race/gameplay/KorvaneGameplay.h"
#include "race/sounds/KorvaneSoundsManager.h"
#include "race/gameplay/KorvaneUtils.h"

#include "core/TimeManager.h"

#include "engine/scene/World.h"

#include <algorithm>

namespace {

engine::Handle<engine::Component> gInstance;

constexpr float kFadeRate = 0.6f;  // volume per second of the music's ducking

// Without a manager the source is played directly, so these sounds do not depend on one being
// awake. The music does: PlayInGameMusic returns early without it.
void Play(engine::AudioSource& source) {
    if (KorvaneSoundsManager* manager = KorvaneSoundsManager::Instance()) {
        manager->PlaySource(source, false);
    } else {
        source.Play();
    }
}

void Stop(engine::AudioSource& source) {
    if (KorvaneSoundsManager* manager = KorvaneSoundsManager::Instance()) {
        manager->StopSource(source);
    } else {
        source.Stop();
    }
}

}  // namespace

// Source handles, fade state and the shuffled working lists are not copied; Awake builds them anew
// for the copy. A new scene setting has to be added to this list by hand.
KorvaneSounds::KorvaneSounds(const KorvaneSounds& other)
    : engine::Component(other),
      ingameMusic(other.ingameMusic),
      metersOk(other.metersOk),
      bonusTurbo(other.bonusTurbo),
      bonusMoney(other.bonusMoney),
      bonusBigMoney(other.bonusBigMoney),
      bonusMagnet(other.bonusMagnet),
      bonusShield(other.bonusShield),
      generalSounds(other.generalSounds),
      firetruckSiren(other.firetruckSiren),
      wind(other.wind),
      speeches(other.speeches),
      speechReporterFirstPart(other.speechReporterFirstPart),
      speechReporterSecondPart(other.speechReporterSecondPart),
      offgameMusicBaseVolume(other.offgameMusicBaseVolume),
      gameSourcesNumber(other.gameSourcesNumber) {}

KorvaneSounds* KorvaneSounds::Instance() { return static_cast<KorvaneSounds*>(gInstance.Get()); }

engine::AudioSource& KorvaneSounds::AddSource(bool loop) {
    auto& source = GetObject().AddComponent<engine::AudioSource>();
    source.SetVolume(1.0f);
    source.SetLoop(loop);
    source.SetPlayOnAwake(false);
    return source;
}

void KorvaneSounds::Awake() {
    gInstance = GetHandle();
    bgSource = AddSource(false).HandleAs<engine::AudioSource>();
    bonusSource = AddSource(false).HandleAs<engine::AudioSource>();
    metersSource = AddSource(false).HandleAs<engine::AudioSource>();
    speechSource = AddSource(false).HandleAs<engine::AudioSource>();
    windSource = AddSource(true).HandleAs<engine::AudioSource>();
    gameSoundsSources.clear();
    for (int i = 0; i < gameSourcesNumber; ++i) {
        gameSoundsSources.push_back(AddSource(false).HandleAs<engine::AudioSource>());
    }
    startVolume = 1.0f;
    finalVolume = 0.1f;
    // The value -1 means not shuffled yet and makes PickLine shuffle before its first line. The
    // member's own default of 0 would play the first round in scene order.
    speechIndexes.fill(-1);
    engine::AudioSource& siren = AddSource(true);
    if (firetruckSiren != nullptr) {
        siren.SetClip(firetruckSiren);
    }
    firetruckSirenSource = siren.HandleAs<engine::AudioSource>();
    // Fills the working lists of both report parts and sets their indexes to 0. NextReportClip
    // uses those indexes unchecked, so this has to come before any report.
    InitializeReporterSpeech(-1);
}

void KorvaneSounds::Start() {
    if (const engine::AudioSource* bg = bgSource.Get()) {
        startVolume = bg->Volume();
    }
    if (const engine::Object* managers = GetObject().GetWorld().FindWithTag("GameplayManagers")) {
        if (auto* gameplay = managers->GetComponent<KorvaneGameplay>()) {
            gameplayManager = gameplay->HandleAs<KorvaneGameplay>();
        }
    }
}

void KorvaneSounds::OnDestroy() {
    // Clears the entry only if it is still this instance's, so a successor that is already awake
    // stays registered.
    if (gInstance.Get() == this) {
        gInstance.Reset();
    }
}

// The pool holds gameSourcesNumber sources. With the default of 10, an eleventh sound at the same
// moment gets null and its caller skips it.
engine::AudioSource* KorvaneSounds::FreeGameSource() const {
    for (const auto& handle : gameSoundsSources) {
        if (engine::AudioSource* source = handle.Get(); source != nullptr && !source->IsPlaying()) {
            return source;
        }
    }
    return nullptr;
}

// ---- Music --------------------------------------------------------------------------------------------------

void KorvaneSounds::PlayInGameMusic() {
    KorvaneSoundsManager* manager = KorvaneSoundsManager::Instance();
    engine::AudioSource* bg = bgSource.Get();
    if (manager == nullptr || bg == nullptr) {
        return;
    }
    manager->StopMusicSource();
    manager->musicClip = nullptr;
    // Reaches the other components on this object: the interface sounds stop their jingle and the
    // effects sounds stop their sources. No answer is required, so the object may lack them.
    GetObject().SendMessage("StopAllSources", engine::SendOptions::DontRequireReceiver);
    bg->SetClip(ingameMusic);
    // Awake creates this source without looping, so the loop is switched on here.
    bg->SetLoop(true);
    bg->SetMute(false);
    manager->musicClip = ingameMusic;
    manager->PlayMusicSource(*bg);
}

bool KorvaneSounds::IsInGameMusicPlaying() const {
    const engine::AudioSource* bg = bgSource.Get();
    return bg != nullptr && bg->IsPlaying();
}

void KorvaneSounds::StopIngameMusic() {
    if (KorvaneSoundsManager* manager = KorvaneSoundsManager::Instance()) {
        manager->StopMusicSource();
    }
}

void KorvaneSounds::ResetIngameMusic() {
    // The fade is cancelled first; otherwise the next Update would overwrite the full volume set
    // below.
    changeBgVolume = false;
    if (engine::AudioSource* bg = bgSource.Get()) {
        bg->SetVolume(1.0f);
    }
    StopIngameMusic();
}

void KorvaneSounds::StartReduceMusicVolume() {
    // A request made while a fade is running is dropped, not queued, so the running fade keeps its
    // direction and start values.
    if (!changeBgVolume) {
        bgVolumeControl(true);
    }
}

void KorvaneSounds::StopReduceMusicVolume() {
    if (!changeBgVolume) {
        bgVolumeControl(false);
    }
}

// Sets up a fade for StepMusicFade and changes no volume itself. It starts from the current
// volume, not from 0.1 or 1, so the music does not jump. It does not check for a running fade; a
// direct call replaces it.
void KorvaneSounds::bgVolumeControl(bool down) {
    isMusicDownActive = down;
    fadeStartTime = static_cast<float>(GetObject().GetWorld().GetTime().ScaledTime());
    changeBgVolume = true;
    const engine::AudioSource* bg = bgSource.Get();
    startVolume = bg != nullptr ? bg->Volume() : 1.0f;
    finalVolume = down ? 0.1f : 1.0f;
}

void KorvaneSounds::CheckForMusicDownVolume(engine::AudioSource& source) const {
    // Pool sources are reused with whatever volume they had last, so the full volume is written
    // too. Otherwise a sound played during ducking would leave its source at half volume.
    source.SetVolume(isMusicDownActive ? 0.5f : 1.0f);
}

void KorvaneSounds::Update() {
    // The fade takes no steps while the game is paused.
    if (changeBgVolume && !TimeManager::Master().IsPaused()) {
        StepMusicFade();
    }
}

// Computes the volume from the fade's start and the elapsed time instead of adding to it each
// frame, so the frame rate does not change the pace. From 1.0 down to 0.1 at 0.6 per second, the
// volume is 0.7 after 0.5 seconds and arrives after 1.5.
void KorvaneSounds::StepMusicFade() {
    engine::AudioSource* bg = bgSource.Get();
    if (bg == nullptr) {
        changeBgVolume = false;
        return;
    }
    engine::World& world = GetObject().GetWorld();
    const float elapsed = static_cast<float>(world.GetTime().ScaledTime()) - fadeStartTime;
    engine::Object* car = world.FindWithTag("Player");
    const bool down = startVolume > finalVolume;
    // Tests the volume set by the previous step. If a frame lands at 1.52 seconds, the formula
    // gives 0.088, and the next step pins it to exactly 0.1 and ends the fade. When start and
    // target are equal, the first step ends it.
    const bool reached = down ? bg->Volume() <= finalVolume : bg->Volume() >= finalVolume;
    const float volume = reached ? finalVolume : startVolume + (down ? -kFadeRate : kFadeRate) * elapsed;
    bg->SetVolume(volume);
    if (reached) {
        changeBgVolume = false;
    }
    // The car's engine sound follows the music.
    if (car != nullptr) {
        // Sent on each step of a fade, including the last, so the engine sound ends on the final
        // volume. Outside a fade nothing is sent.
        car->SendMessage("UpdatePlayerEngineVolume", bg->Volume(), engine::SendOptions::DontRequireReceiver);
    }
}

// ---- Sounds -------------------------------------------------------------------------------------------------

void KorvaneSounds::PlayGeneralGameSound(GeneralGameSounds soundType) {
    engine::AudioSource* source = FreeGameSource();
    const auto index = static_cast<std::size_t>(soundType);
    // A negative value becomes a very large index in the cast, so this one comparison rejects
    // values on both sides of the range.
    if (source == nullptr || index >= generalSounds.size() || generalSounds[index] == nullptr) {
        return;  // no free source, or nothing to play
    }
    source->SetClip(generalSounds[index]);
    CheckForMusicDownVolume(*source);
    Play(*source);
}

void KorvaneSounds::PlayBonusCollected(Bonus bonus) {
    engine::AudioSource* source = FreeGameSource();
    if (source == nullptr) {
        return;
    }
    switch (bonus) {
        case Bonus::Money: source->SetClip(bonusMoney); break;
        case Bonus::Magnet: source->SetClip(bonusMagnet); break;
        case Bonus::Shield: source->SetClip(bonusShield); break;
        case Bonus::BigMoney: source->SetClip(bonusBigMoney); break;
        case Bonus::Other: break;  // the source keeps its clip
    }
    CheckForMusicDownVolume(*source);
    Play(*source);
}

void KorvaneSounds::PlayTurboBonusCollected(int count) {
    engine::AudioSource* source = bonusSource.Get();
    // The count starts at 1: the third bolt plays entry 2. A count beyond the list is silent and
    // does not repeat the last clip. Zero and negatives are refused before the cast, which would
    // turn a negative into a huge number.
    if (source == nullptr || count < 1 || static_cast<std::size_t>(count) > bonusTurbo.size()) {
        return;
    }
    source->SetClip(bonusTurbo[static_cast<std::size_t>(count - 1)]);
    CheckForMusicDownVolume(*source);
    Play(*source);
}

void KorvaneSounds::PlayMetersOk() {
    if (engine::AudioSource* source = metersSource.Get()) {
        source->SetClip(metersOk);
        Play(*source);
    }
}

// The wind source loops, so it blows until StopWind is called; the report's sequences do that at
// their end.
void KorvaneSounds::StartWind() {
    if (engine::AudioSource* source = windSource.Get()) {
        source->SetClip(wind);
        Play(*source);
    }
}

void KorvaneSounds::StopWind() {
    if (engine::AudioSource* source = windSource.Get()) {
        Stop(*source);
    }
}

void KorvaneSounds::StartFiretruckSounds() {
    if (engine::AudioSource* source = firetruckSirenSource.Get()) {
        // The clip was set in Awake, and the source loops until StopFiretruckSounds.
        Play(*source);
    }
}

void KorvaneSounds::StopFiretruckSounds() {
    if (engine::AudioSource* source = firetruckSirenSource.Get()) {
        Stop(*source);
    }
}

// ---- Reporter -----------------------------------------------------------------------------------------------

bool KorvaneSounds::PickLine(Speech type) {
    // Loads the type's next line into the speech source without playing it. Each line is used once
    // per round: with three lines the stored index goes 0, 1, 2, then the list is reshuffled and
    // it returns to 0. The last line of one round can therefore also open the next. The two report
    // part types lie beyond the array and return false.
    const auto t = static_cast<std::size_t>(type);
    engine::AudioSource* source = speechSource.Get();
    if (t >= speeches.size() || speeches[t].empty() || source == nullptr) {
        return false;  // a type without lines says nothing
    }
    std::vector<Clip>& lines = speeches[t];
    int i = speechIndexes[t];
    if (i < 0) {
        KorvaneUtils::Shuffle(lines);
        i = 0;
    }
    source->SetClip(lines[static_cast<std::size_t>(i)]);
    ++i;
    if (i >= static_cast<int>(lines.size())) {
        KorvaneUtils::Shuffle(lines);
        i = 0;
    }
    speechIndexes[t] = i;
    return true;
}

void KorvaneSounds::PlaySpeech(Speech speechType) {
    engine::AudioSource* source = speechSource.Get();
    if (source == nullptr) {
        return;
    }
    // The arrival interrupts whatever is being said, unlike the other types, which give way to a
    // line in progress. If it has no line of its own, the report is not scheduled either.
    if (speechType == Speech::HelicopterEnter) {
        Stop(*source);
        if (!PickLine(speechType)) {
            return;
        }
        StopSequence("PlayReporterSpeech");
        const float length = source->Clip() != nullptr ? source->Clip()->Length() : 0.0f;
        // The greeting starts after 3 seconds, so the report waits for its length plus those 3. A
        // 4-second greeting runs from 3 to 7, and the report begins at 7.
        StartSequence(PlayReporterSpeech(length + 3.0f), "PlayReporterSpeech");
        StopSequence("DelayedSpeech");
        StartSequence(DelayedSpeech(3.0f), "DelayedSpeech");
        return;
    }
    // The second test keeps out the report part types, which have no line list and are played by
    // PlayReporterSpeech.
    if (source->IsPlaying() || static_cast<std::size_t>(speechType) >= kSpokenTypes) {
        return;  // the reporter is speaking
    }
    if (PickLine(speechType)) {
        Play(*source);
    }
}

void KorvaneSounds::StopSpeech() {
    // The waiting sequences are cancelled before the source is stopped, so neither can start it
    // again afterwards.
    StopSequence("PlayReporterSpeech");
    StopSequence("DelayedSpeech");
    if (engine::AudioSource* source = speechSource.Get()) {
        Stop(*source);
    }
}

engine::Sequence KorvaneSounds::DelayedSpeech(float delay) {
    co_await engine::WaitSeconds{delay};
    // The source is looked up after the wait, since it may have gone in the meantime. Its clip was
    // already chosen by PlaySpeech.
    if (engine::AudioSource* source = speechSource.Get()) {
        source->Play();
    }
}

void KorvaneSounds::InitializeReporterSpeech(int part) {
    const auto rebuild = [](const std::vector<std::vector<Clip>>& groups, std::vector<std::vector<Clip>>& working) {
        // Works on a copy, because NextReportClip erases the clips it hands out and the scene's
        // lists must stay complete for the next refill.
        working = groups;
        for (std::vector<Clip>& group : working) {
            KorvaneUtils::Shuffle(group);
        }
    };
    if (part == -1 || part == 1) {
        rebuild(speechReporterFirstPart, nextSpeechFirstPart);
        firstPartLastIndex = 0;
    }
    if (part == -1 || part == 2) {
        rebuild(speechReporterSecondPart, nextSpeechSecondPart);
        secondPartLastIndex = 0;
    }
}

// Takes one clip from the current group and moves on to the next group, so successive reports
// rotate through them. With two clips in group A and one in B, the calls give A, B, A; the fourth
// finds B empty, refills the whole part and starts again at A.
KorvaneSounds::Clip KorvaneSounds::NextReportClip(int part) {
    std::vector<std::vector<Clip>>& groups = part == 1 ? nextSpeechFirstPart : nextSpeechSecondPart;
    int& index = part == 1 ? firstPartLastIndex : secondPartLastIndex;
    if (groups.empty()) {
        return nullptr;
    }
    if (groups[static_cast<std::size_t>(index)].empty()) {
        InitializeReporterSpeech(part);
    }
    // The group is looked up only now because a refill replaces the groups and sets the index,
    // held here by reference, back to 0.
    std::vector<Clip>& group = groups[static_cast<std::size_t>(index)];
    if (group.empty()) {
        return nullptr;  // a part whose group has no lines at all says nothing
    }
    // The clip is copied out before the erase, which destroys the list's own entry.
    Clip clip = group.front();
    group.erase(group.begin());
    index = index + 1 >= static_cast<int>(groups.size()) ? 0 : index + 1;
    return clip;
}

// Plays the report's two parts in turn. The first is waited out here; the length of the second is
// handed to StopWindLater, so the wind lasts as long as the final clip. If the first part has no
// clip, the length is still 0 and the wind ends almost at once.
engine::Sequence KorvaneSounds::PlayReporterSpeech(float delay) {
    co_await engine::WaitSeconds{delay};
    float length = 0.0f;
    for (int part = 1; part <= 2; ++part) {
        engine::AudioSource* source = speechSource.Get();
        if (source == nullptr) {
            co_return;
        }
        Stop(*source);
        if (part == 1) {
            StartWind();
        }
        Clip clip = NextReportClip(part);
        if (clip == nullptr) {
            break;
        }
        length = clip->Length();
        source->SetClip(clip);
        Play(*source);
        if (part == 1) {
            co_await engine::WaitSeconds{length};
        }
    }
    StopSequence("StopWindLater");
    // Runs as a sequence of its own, so stopping PlayReporterSpeech after this point does not
    // cancel the end of the wind.
    StartSequence(StopWindLater(length), "StopWindLater");
}

engine::Sequence KorvaneSounds::StopWindLater(float delay) {
    co_await engine::WaitSeconds{delay};
    if (!changeBgVolume) {
        bgVolumeControl(false);
    }
    StopWind();
}

void KorvaneSounds::FadeOutReporterSpeech() {
    // Two fades at once would lower the volume twice per frame, so a repeated request replaces the
    // running one.
    StopSequence("FadeOutReporter");
    StartSequence(FadeOutReporter(), "FadeOutReporter");
}

engine::Sequence KorvaneSounds::FadeOutReporter() {
    while (true) {
        engine::AudioSource* source = speechSource.Get();
        // Each step removes a share of what is left, so the volume would only creep towards zero.
        // The loop therefore ends at 0.1, which takes about 2.3 seconds from full volume.
        if (source == nullptr || source->Volume() <= 0.1f) {
            break;
        }
        // A frame longer than one second would otherwise push the volume below zero. With a delta
        // of 0 the volume holds and the loop just waits.
        const float dt = std::clamp(GetObject().GetWorld().GetTime().DeltaTime(), 0.0f, 1.0f);
        source->SetVolume(source->Volume() + (0.0f - source->Volume()) * dt);
        co_await engine::NextFrame{};
    }
    // Reached even when the speech source is gone, so the report is still cancelled, the music
    // raised and the wind stopped.
    StopSequence("PlayReporterSpeech");
    if (!changeBgVolume) {
        bgVolumeControl(false);
    }
    StopWind();
    if (engine::AudioSource* source = speechSource.Get()) {
        source->Stop();
        // The later lines use the same source and do not set its volume, so it is restored here,
        // after the stop, when it can no longer be heard.
        source->SetVolume(1.0f);
    }
}

// Cancels a report that is still waiting to start or waiting between its two parts. A clip already
// playing is not cut off here; StopSpeech and FadeOutReporter do that.
void KorvaneSounds::RemoveHelicopter() { StopSequence("PlayReporterSpeech"); }
