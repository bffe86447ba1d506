/*
 * Tests how music, effects, speech and interface sounds start, mute, pause and resume. SoundsTest
 * puts the sound manager and KorvaneSounds on one object and gives a separate source its own clip;
 * tests ask for a sound and then read the state of the sources. Where a test pauses the game it
 * pauses the master clock and then tells the manager, and it resumes in the same order.
 * InterfaceSoundsTest adds the interface sounds and counts playing sources across the whole world.
 */
#include <gtest/gtest.h>

#include "race/road/AmbientController.h"
#include "race/sounds/KorvaneInterfaceSounds.h"
#include "race/sounds/KorvaneSounds.h"
#include "race/sounds/KorvaneSoundsManager.h"

#include "core/TimeManager.h"

#include "engine/audio/AudioClip.h"
#include "engine/platform/Preferences.h"
#include "engine/scene/World.h"

#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

// Makes a clip of the given length at 44100 samples a second: 0.5 s gives 22050 samples, each 0.1.
// Every call makes a new clip, so comparing pointers tells apart even clips of the same name.
std::shared_ptr<const engine::AudioClip> Clip(const std::string& name, float seconds = 1.0f) {
    return std::make_shared<engine::AudioClip>(name, std::vector<float>(static_cast<std::size_t>(seconds * 44100), 0.1f));
}

class SoundsTest : public ::testing::Test {
protected:
    SoundsTest() {
        // Default() is shared and outlives a test's world, so a setting saved by one test could
        // reach the next. The keys go before the manager is created, which lets it start without
        // saved values.
        engine::Preferences::Default().DeleteKey(KorvaneSoundsManager::kMusicKey);
        engine::Preferences::Default().DeleteKey(KorvaneSoundsManager::kSoundsKey);
        world.GetTime().UseManualSource();
        world.CreateObject("TimeManager").AddComponent<TimeManager>();
        engine::Object& object = world.CreateObject("Sounds");
        manager = &object.AddComponent<KorvaneSoundsManager>();
        sounds = &object.AddComponent<KorvaneSounds>();
        source = &world.CreateObject("Source").AddComponent<engine::AudioSource>();
        // Without this the source might start by itself, and IsPlaying would no longer prove that
        // the manager started it.
        source->SetPlayOnAwake(false);
        source->SetClip(Clip("effect"));
        world.Step();
    }
    XOL::Core::TimeSource& Master() { return *TimeManager::Instance()->MasterSource(); }

    engine::World world;
    KorvaneSoundsManager* manager = nullptr;
    KorvaneSounds* sounds = nullptr;
    engine::AudioSource* source = nullptr;
};

TEST_F(SoundsTest, WithSoundsOffASourceStillPlaysMuted) {
    manager->SetSoundsActive(false);
    manager->PlaySource(*source, false);
    EXPECT_TRUE(source->IsPlaying());
    // IsPlaying alone does not mean audible: with sounds off the source runs and only its mute
    // flag silences it.
    EXPECT_TRUE(source->Mute());
}

TEST_F(SoundsTest, TheLoadedLocationsMusicIsTheMusicOfItsRaces) {
    sounds->ingameMusic = Clip("main scene music");
    const auto location = Clip("location music");
    engine::Object& root = world.CreateObject("Root_as");
    // Inactive while the component is added, so its music is in place before it wakes.
    root.SetActive(false);
    root.AddComponent<AmbientController>().ingameMusic = location;
    root.SetActive(true);  // the location wakes as its scene loads
    sounds->PlayInGameMusic();
    // Both clips are set, so this shows that the location's music replaces the main scene's.
    EXPECT_EQ(manager->musicClip, location);
    EXPECT_TRUE(sounds->IsInGameMusicPlaying());
}

TEST_F(SoundsTest, ASoundAskedForDuringAPauseIsDroppedAndDoesNotComeBack) {
    Master().Pause();
    manager->OnPause();
    // Asked for while paused, the sound is refused and not queued, which is why the resume below
    // finds nothing to start.
    manager->PlaySource(*source, false);
    EXPECT_FALSE(source->IsPlaying());
    Master().Resume();
    manager->OnResume();
    EXPECT_FALSE(source->IsPlaying());
}

TEST_F(SoundsTest, APlayingSourceResumesWhereThePauseStoppedIt) {
    manager->PlaySource(*source, false);
    world.Step(0.25);
    Master().Pause();
    manager->OnPause();
    EXPECT_FALSE(source->IsPlaying());
    Master().Resume();
    manager->OnResume();
    EXPECT_TRUE(source->IsPlaying());
    // The source had played for 0.25 s of its 1 s clip; a restart from the beginning would read
    // close to 0.
    EXPECT_GT(source->Time(), 0.1f);
}

TEST_F(SoundsTest, AForcedPauseWithoutMusicStillPausesTheOtherSources) {
    manager->PlaySource(*source, false);
    manager->PauseMusicForced();  // no music was ever played
    EXPECT_FALSE(source->IsPlaying());
    manager->ResumeForced();
    EXPECT_TRUE(source->IsPlaying());
}

TEST_F(SoundsTest, EachLineOfASpeechIsSaidOnceBeforeAnyRepeats) {
    // A reference to the live list, not a copy: the last check needs to see the order left by the
    // new shuffle.
    auto& lines = sounds->speeches[static_cast<std::size_t>(KorvaneSounds::Speech::Bolt)];
    lines = {Clip("a", 0.1f), Clip("b", 0.1f), Clip("c", 0.1f)};
    std::multiset<std::string> heard;
    for (int i = 0; i < 3; ++i) {
        sounds->PlaySpeech(KorvaneSounds::Speech::Bolt);
        heard.insert(sounds->SpeechSource()->Clip()->Name());
        // A line that is still playing would make the next request be ignored, so each is stopped
        // first.
        sounds->SpeechSource()->Stop();
    }
    // A multiset ignores the order of the shuffle but keeps repeats, so "a", "a", "b" would fail.
    EXPECT_EQ(heard, (std::multiset<std::string>{"a", "b", "c"}));
    // After the third line the bag is shuffled again; the fourth request takes the new order's first line.
    sounds->PlaySpeech(KorvaneSounds::Speech::Bolt);
    EXPECT_EQ(sounds->SpeechSource()->Clip(), lines.front());
}

TEST_F(SoundsTest, ASpeechWithoutLinesAndAReportWithoutGroupsSayNothing) {
    sounds->PlaySpeech(KorvaneSounds::Speech::Tank);
    EXPECT_FALSE(sounds->SpeechSource()->IsPlaying());
    sounds->PlaySpeech(KorvaneSounds::Speech::HelicopterEnter);
    // The report may start something later than the call itself, so the silence is checked after
    // 600 steps and not at once.
    for (int i = 0; i < 600; ++i) {
        world.Step();
    }
    EXPECT_FALSE(sounds->SpeechSource()->IsPlaying());
}

TEST_F(SoundsTest, TheReporterKeepsTalkingExceptForTheHelicopter) {
    auto& bolt = sounds->speeches[static_cast<std::size_t>(KorvaneSounds::Speech::Bolt)];
    bolt = {Clip("bolt", 2.0f)};
    sounds->speeches[static_cast<std::size_t>(KorvaneSounds::Speech::Tank)] = {Clip("tank", 2.0f)};
    sounds->PlaySpeech(KorvaneSounds::Speech::Bolt);
    sounds->PlaySpeech(KorvaneSounds::Speech::Tank);
    // No time has passed, so the 2 s bolt line is still playing and the tank line is dropped.
    EXPECT_EQ(sounds->SpeechSource()->Clip()->Name(), "bolt");
}

TEST_F(SoundsTest, TheSecondBoltPlaysTheSecondBoltSound) {
    // Bolts are counted from 1: number 2 takes the entry at index 1, and 7 lies beyond the three
    // clips.
    sounds->bonusTurbo = {Clip("one"), Clip("two"), Clip("three")};
    sounds->PlayTurboBonusCollected(2);
    sounds->PlayTurboBonusCollected(7);  // no such bolt: nothing changes
    world.Step();
    bool found = false;
    // The test does not know which source plays the bolt, so it searches every source in the
    // world.
    for (engine::AudioSource* s : world.FindObjectsOfType<engine::AudioSource>()) {
        found = found || (s->Clip() != nullptr && s->Clip()->Name() == "two" && s->IsPlaying());
    }
    EXPECT_TRUE(found);
}

class InterfaceSoundsTest : public SoundsTest {
protected:
    InterfaceSoundsTest() {
        engine::Object& object = world.CreateObject("InterfaceSounds");
        ui = &object.AddComponent<KorvaneInterfaceSounds>();
        world.Step();
    }
    // Counts sources, so one clip playing twice at once gives 2. A source may have no clip, hence
    // the null check before its name is read.
    [[nodiscard]] int Playing(const std::string& clip) {
        int n = 0;
        for (engine::AudioSource* s : world.FindObjectsOfType<engine::AudioSource>()) {
            n += s->Clip() != nullptr && s->Clip()->Name() == clip && s->IsPlaying() ? 1 : 0;
        }
        return n;
    }
    // Counts whatever is playing, so an unexpected clip shows up as well.
    [[nodiscard]] int PlayingAny() {
        int n = 0;
        for (engine::AudioSource* s : world.FindObjectsOfType<engine::AudioSource>()) {
            n += s->IsPlaying() ? 1 : 0;
        }
        return n;
    }
    KorvaneInterfaceSounds* ui = nullptr;
};

// Ticks come at 0, 0.02 and 0.04 s. The second is too close to the first and is skipped; the third
// is far enough from the last one heard. The peg clip lasts 0.5 s, so the first still plays when
// the third is counted.
TEST_F(InterfaceSoundsTest, WheelTicksCloserThanTheMinimumIntervalAreSkipped) {
    ui->spin_peg = Clip("peg", 0.5f);
    ui->WheelTick();
    world.Step(0.02);
    ui->WheelTick();
    EXPECT_EQ(Playing("peg"), 1);
    world.Step(0.02);
    ui->WheelTick();
    EXPECT_EQ(Playing("peg"), 2);
}

TEST_F(InterfaceSoundsTest, TheEndingTimeWarningResumesOnlyAfterBeingHeld) {
    // Asks for a resume although nothing was held, which must not start the warning.
    ui->PauseEndingTimeSound(false);
    EXPECT_FALSE(ui->EndingTimeSource()->IsPlaying());
}

TEST_F(InterfaceSoundsTest, ACheckpointWithoutClipsIsSilent) {
    // With a clip the checkpoint is heard, so the silence below is the empty list's and not a deaf check.
    ui->checkPointClips = {Clip("checkpoint", 0.5f)};
    ui->PlayCheckpointSound();
    EXPECT_EQ(Playing("checkpoint"), 1);
    // One second outlasts the 0.5 s clip, so the silence after the list is cleared is not blurred
    // by the first sound.
    world.Step(1.0);
    ASSERT_EQ(PlayingAny(), 0);

    ui->checkPointClips.clear();
    ui->PlayCheckpointSound();
    world.Step();
    EXPECT_EQ(PlayingAny(), 0);
}

}  // namespace
