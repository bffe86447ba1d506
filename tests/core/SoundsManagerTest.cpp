/*
 * Drives the sounds manager and the random-sound component on a world that moves only when a test
 * steps it. The fixture sets up a temporary preference file, a time manager and a level root; a
 * test then adds the sounds manager and some sources, pauses or resumes the master clock, steps
 * frames, and reads each source's play state, position, mute flag and volume. The time manager has
 * to exist before the master clock is touched. Preferences and the data folder are process-wide
 * state, so teardown points them elsewhere before the folder is deleted.
 */
#include "core/RandomSound.h"
#include "core/SoundsManager.h"
#include "core/TimeManager.h"
#include "tests/support/core/FakeLevelRoot.h"

#include "engine/audio/AudioSource.h"
#include "engine/platform/Log.h"
#include "engine/platform/Paths.h"
#include "engine/platform/Preferences.h"
#include "engine/math/Random.h"
#include "engine/scene/World.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

using engine::AudioSource;

// Six such frames make 0.1 s, which is where the expected playback positions come from.
constexpr double kFrame = 1.0 / 60.0;

// The clip's length follows from its sample count, seconds times the sample rate. The default 2 s
// is far longer than any test plays a source, so a sound found silent was held or stopped and did
// not simply run out.
std::shared_ptr<const engine::AudioClip> Tone(const char* name, float seconds = 2.0f) {
    const auto frames = static_cast<std::size_t>(std::lround(seconds * engine::AudioClip::kSampleRate));
    return std::make_shared<const engine::AudioClip>(name, std::vector<float>(frames, 0.25f));
}

// A level root holding the time manager's broadcast target (the sounds manager) and the sources; a plain
// preference store in a folder of its own.
class SoundsManagerTest : public ::testing::Test {
protected:
    // The random suffix gives each test its own folder, so stored switches do not carry over from
    // another test or a parallel run.
    void SetUp() override {
        folder = std::filesystem::temp_directory_path() /
                 ("korvane-sounds-test-" + std::to_string(std::random_device{}()));
        std::filesystem::create_directories(folder);
        engine::Paths::SetDataFolder(folder);
        engine::Preferences::Default().Open(folder / "prefs.json");
        // With a manual source, time advances only by the amount passed to Step, which makes the
        // playback positions predictable.
        world.GetTime().UseManualSource();
        world.GetTime().SetFixedDeltaTime(0.0f);
        // Needed before any call to Master(), which dereferences the time manager's instance
        // without a check.
        world.CreateObject("TimeManager").AddComponent<TimeManager>();
        level.AddComponent<FakeLevelRoot>();
    }

    // The world is a member and is destroyed only after this returns, so its components shut down
    // when the folder is already gone. The store is therefore moved off prefs.json first.
    void TearDown() override {
        engine::Preferences::Default().Open(folder / "unused.json");
        engine::Paths::SetDataFolder({});
        std::filesystem::remove_all(folder);
    }

    // Sources count as music when they carry the manager's musicClip. Setting the fixture's shared
    // clip here is what separates a song from an effect in the tests.
    SoundsManager& MakeManager() {
        auto& m = world.CreateObject("SoundsManager", &level).AddComponent<SoundsManager>();
        m.musicClip = music;
        return m;
    }

    // Play-on-awake is switched off so that a source starts only when a test asks the manager to
    // play it. Without a parent argument the source lands under the level root, where the manager
    // looks by default.
    AudioSource& MakeSource(std::shared_ptr<const engine::AudioClip> clip, engine::Object* parent = nullptr) {
        auto& source = world.CreateObject("source", parent != nullptr ? parent : &level).AddComponent<AudioSource>();
        source.SetPlayOnAwake(false);
        source.SetClip(std::move(clip));
        return source;
    }

    void Frames(int count) {
        for (int i = 0; i < count; ++i) {
            world.Step(kFrame);
        }
    }

    XOL::Core::TimeSource& Master() { return *TimeManager::Instance()->MasterSource(); }

    std::filesystem::path folder;
    engine::World world;
    // Initialised from world, so it must stay declared after it; members are built in declaration
    // order.
    engine::Object& level = world.CreateObject("Level");
    std::shared_ptr<const engine::AudioClip> music = Tone("music");
    std::shared_ptr<const engine::AudioClip> effect = Tone("effect");
};

// Only a missing entry or exactly 1 means on; other numbers, such as 2 and -1, read as off.
TEST_F(SoundsManagerTest, SwitchesAreReadFromThePreferencesWhenItWakes) {
    struct Case {
        const char* stored;  // nullptr: no entry
        bool on;
    };
    for (const Case& c : {Case{nullptr, true}, Case{"1", true}, Case{"0", false}, Case{"2", false},
                          Case{"-1", false}}) {
        engine::Preferences& prefs = engine::Preferences::Default();
        // Clears what the previous case stored, so the nullptr case really runs without an entry.
        prefs.DeleteAll();
        if (c.stored != nullptr) {
            prefs.SetInt("sm_mu", std::stoi(c.stored));
            prefs.SetInt("sm_sf", std::stoi(c.stored));
        }
        // Has to come after the writes above, because the switches are read when the component
        // wakes and not on later queries.
        SoundsManager& manager = MakeManager();
        EXPECT_EQ(SoundsManager::Instance(), &manager);
        EXPECT_EQ(manager.MusicActive(), c.on) << (c.stored ? c.stored : "none");
        EXPECT_EQ(manager.SoundsActive(), c.on) << (c.stored ? c.stored : "none");
        // Destroyed at once so that the instance is free again before the next case makes its
        // manager.
        world.DestroyImmediate(manager.GetObject());
        EXPECT_EQ(SoundsManager::Instance(), nullptr);
    }
}

TEST_F(SoundsManagerTest, WritingASwitchWithItsValueNeitherFlipsNorWrites) {
    SoundsManager& manager = MakeManager();
    // Both switches start on with an empty store, so these calls change nothing and must leave no
    // key behind.
    manager.SetMusicActive(true);
    manager.SetSoundsActive(true);
    EXPECT_FALSE(engine::Preferences::Default().HasKey("sm_mu"));
    EXPECT_FALSE(engine::Preferences::Default().HasKey("sm_sf"));

    manager.SetMusicActive(false);
    manager.SetSoundsActive(false);
    // The fallback 7 is a value the switches never store, so reading 0 proves that an entry was
    // written.
    EXPECT_EQ(engine::Preferences::Default().GetInt("sm_mu", 7), 0);
    EXPECT_EQ(engine::Preferences::Default().GetInt("sm_sf", 7), 0);
    manager.ToggleMusicOnOff();
    EXPECT_TRUE(manager.MusicActive());
    EXPECT_EQ(engine::Preferences::Default().GetInt("sm_mu", 7), 1);
}

TEST_F(SoundsManagerTest, TheMusicSwitchReachesOnlyMusicSources) {
    SoundsManager& manager = MakeManager();
    AudioSource& song = MakeSource(music);
    AudioSource& hidden = MakeSource(music);
    hidden.GetObject().SetActive(false);  // inactive sources are switched too
    AudioSource& fx = MakeSource(effect);

    manager.SetMusicVolume(0.3f);
    EXPECT_FLOAT_EQ(song.Volume(), 0.3f);
    EXPECT_FLOAT_EQ(hidden.Volume(), 0.3f);
    EXPECT_FLOAT_EQ(fx.Volume(), 1.0f);

    // The switch starts on, so the first toggle mutes and the second one unmutes.
    manager.ToggleMusicOnOff();
    EXPECT_TRUE(song.Mute());
    EXPECT_TRUE(hidden.Mute());
    EXPECT_FALSE(fx.Mute());
    manager.ToggleMusicOnOff();
    EXPECT_FALSE(song.Mute());
}

TEST_F(SoundsManagerTest, TogglingMusicWithoutAMusicClipOnlyWritesThePreference) {
    SoundsManager& manager = MakeManager();
    manager.musicClip = nullptr;
    AudioSource& song = MakeSource(music);
    // A source without a clip would equal a null musicClip in a plain comparison; it must still
    // not be taken for music.
    AudioSource& silent = MakeSource(nullptr);
    manager.ToggleMusicOnOff();
    EXPECT_EQ(engine::Preferences::Default().GetInt("sm_mu", 7), 0);
    EXPECT_FALSE(song.Mute());
    EXPECT_FALSE(silent.Mute());
}

TEST_F(SoundsManagerTest, TheSoundSwitchMutesEverySourceThatIsNotMusic) {
    SoundsManager& manager = MakeManager();
    AudioSource& song = MakeSource(music);
    AudioSource& fx = MakeSource(effect);
    // A source with no clip is not music, so it follows the sound switch.
    AudioSource& empty = MakeSource(nullptr);
    manager.ToggleSoundsOnOff();
    EXPECT_FALSE(song.Mute());
    EXPECT_TRUE(fx.Mute());
    EXPECT_TRUE(empty.Mute());
    manager.ToggleSoundsOnOff();
    EXPECT_FALSE(fx.Mute());
    EXPECT_FALSE(empty.Mute());
}

TEST_F(SoundsManagerTest, SwitchesReachTheLevelRootOnlyWhenAskedTo) {
    SoundsManager& manager = MakeManager();
    AudioSource& inside = MakeSource(effect);
    engine::Object& outsideRoot = world.CreateObject("Menus");
    outsideRoot.SetActive(false);
    // Sits outside the level root and under an inactive parent, so it is reached only by a search
    // that covers both.
    AudioSource& outside = MakeSource(effect, &world.CreateObject("Button", &outsideRoot));

    manager.ToggleSoundsOnOff();
    EXPECT_TRUE(inside.Mute());
    EXPECT_FALSE(outside.Mute());

    manager.useLevelRootToFindSources = false;  // every root object, inactive ones included
    // Sounds are off at this point: the first toggle turns them on everywhere, the second turns
    // them off again and now mutes the outside source too.
    manager.ToggleSoundsOnOff();
    manager.ToggleSoundsOnOff();
    EXPECT_TRUE(inside.Mute());
    EXPECT_TRUE(outside.Mute());
}

// An unforced request made during a pause is kept and started by Resume itself, before another
// frame runs. A forced one ignores the pause and reaches 6 / 60 = 0.1 s while the other stays at
// 0.
TEST_F(SoundsManagerTest, APausedGameHoldsNewSoundsUntilItResumes) {
    SoundsManager& manager = MakeManager();
    AudioSource& waiting = MakeSource(effect);
    AudioSource& forced = MakeSource(effect);
    Master().Pause();
    manager.PlaySource(waiting, false);
    manager.PlaySource(forced, true);
    Frames(6);
    EXPECT_FALSE(waiting.IsPlaying());
    EXPECT_EQ(waiting.Time(), 0.0f);
    EXPECT_TRUE(forced.IsPlaying());  // played through the pause
    EXPECT_NEAR(forced.Time(), 0.1f, 1e-4f);

    Master().Resume();
    EXPECT_TRUE(waiting.IsPlaying());
    Frames(6);
    EXPECT_NEAR(waiting.Time(), 0.1f, 1e-4f);
}

TEST_F(SoundsManagerTest, WithTheAlternativeBehaviourASoundAskedForInAPauseIsDropped) {
    SoundsManager& manager = MakeManager();
    // Changes what happens to a request made during a pause: it is discarded instead of being kept
    // for Resume.
    manager.useAlternativeBehavior = true;
    AudioSource& fx = MakeSource(effect);
    Master().Pause();
    manager.PlaySource(fx, false);
    Master().Resume();
    Frames(2);
    EXPECT_FALSE(fx.IsPlaying());
}

TEST_F(SoundsManagerTest, ASourceStoppedDuringThePauseIsNotResumed) {
    SoundsManager& manager = MakeManager();
    AudioSource& fx = MakeSource(effect);
    manager.PlaySource(fx, false);
    Frames(3);
    Master().Pause();
    EXPECT_FALSE(fx.IsPlaying());
    // The source is already silent here, so the stop must also take it off the list of sounds to
    // resume; otherwise Resume would start it again.
    manager.StopSource(fx);
    Master().Resume();
    Frames(2);
    EXPECT_FALSE(fx.IsPlaying());
}

// Of the 18 frames, the middle six are paused and add nothing: the position is 0.1 s before and
// after the pause and 0.2 s at the end.
TEST_F(SoundsManagerTest, PauseAndResumeContinueEffectsWhereTheyStopped) {
    SoundsManager& manager = MakeManager();
    AudioSource& fx = MakeSource(effect);
    AudioSource& idle = MakeSource(effect);
    manager.PlaySource(fx, false);
    Frames(6);
    Master().Pause();
    Frames(6);
    EXPECT_FALSE(fx.IsPlaying());
    EXPECT_NEAR(fx.Time(), 0.1f, 1e-4f);
    Master().Resume();
    EXPECT_FALSE(idle.IsPlaying());  // was not playing when the game paused
    Frames(6);
    EXPECT_NEAR(fx.Time(), 0.2f, 1e-4f);
}

TEST_F(SoundsManagerTest, MusicPausesWithTheGameOnlyWhenSetTo) {
    SoundsManager& manager = MakeManager();
    AudioSource& song = MakeSource(music);
    // pauseMusic is off by default, so the song runs on through this first pause.
    manager.PlayMusicSource(song);
    Master().Pause();
    Frames(6);
    EXPECT_TRUE(song.IsPlaying());
    EXPECT_NEAR(song.Time(), 0.1f, 1e-4f);
    Master().Resume();
    EXPECT_NEAR(song.Time(), 0.1f, 1e-4f);  // not restarted

    // From here a pause holds the song too: it stays at 0.1 s for six frames and continues to 0.2
    // s after Resume.
    manager.pauseMusic = true;
    Master().Pause();
    Frames(6);
    EXPECT_FALSE(song.IsPlaying());
    Master().Resume();
    Frames(6);
    EXPECT_NEAR(song.Time(), 0.2f, 1e-4f);
}

TEST_F(SoundsManagerTest, MusicStartedDuringAPauseWaitsAndHonoursTheSwitch) {
    SoundsManager& manager = MakeManager();
    manager.pauseMusic = true;
    // Switched off before the song exists, so the mute checked below must be applied by
    // PlayMusicSource and not by the toggle.
    manager.ToggleMusicOnOff();
    AudioSource& song = MakeSource(music);
    Master().Pause();
    manager.PlayMusicSource(song);
    EXPECT_FALSE(song.IsPlaying());
    EXPECT_TRUE(song.Mute());
    Master().Resume();
    EXPECT_TRUE(song.IsPlaying());
    EXPECT_TRUE(song.Mute());
}

TEST_F(SoundsManagerTest, StopMusicSourceStopsTheMusicAndForgetsItsClip) {
    SoundsManager& manager = MakeManager();
    AudioSource& song = MakeSource(music);
    AudioSource& fx = MakeSource(effect);
    manager.PlayMusicSource(song);
    manager.PlaySource(fx, false);
    manager.StopMusicSource();
    EXPECT_FALSE(song.IsPlaying());
    EXPECT_TRUE(fx.IsPlaying());
    // With the clip cleared, the manager no longer recognises any source as music until a new clip
    // is set.
    EXPECT_EQ(manager.musicClip, nullptr);
}

TEST_F(SoundsManagerTest, EffectsPlayMutedWhileSoundsAreOff) {
    SoundsManager& manager = MakeManager();
    manager.ToggleSoundsOnOff();
    // It also has no parent, so it lies outside the level root; its mute can come only from
    // PlaySource.
    AudioSource& fx = world.CreateObject("late").AddComponent<AudioSource>();  // made after the toggle
    fx.SetClip(effect);
    manager.PlaySource(fx, false);
    EXPECT_TRUE(fx.IsPlaying());
    EXPECT_TRUE(fx.Mute());
}

class RandomSoundTest : public SoundsManagerTest {
protected:
    // The object is inactive while the component is added, which delays its waking until the clips
    // and the flag are set. Activating it then runs the wake-up code with complete data.
    RandomSound& MakeRandomSound(bool playOnAwake) {
        engine::Object& object = world.CreateObject("crash", &level);
        object.SetActive(false);
        auto& sound = object.AddComponent<RandomSound>();
        // Each call makes new clip objects, so a clip must be compared with this component's own
        // list.
        sound.soundClips = {Tone("hits_0"), Tone("hits_1"), Tone("hits_2")};
        sound.playOnAwake = playOnAwake;
        object.SetActive(true);
        return sound;
    }
};

TEST_F(RandomSoundTest, PlaysOneOfItsClipsThroughTheManagerWhenItWakes) {
    MakeManager();
    // A fixed seed makes the thirty draws repeatable. With even odds, a given clip would be missed
    // with a chance of (2/3)^30, about 5 in a million.
    engine::Random::Seed(7);
    std::vector<int> picked(3, 0);
    for (int i = 0; i < 30; ++i) {
        RandomSound& sound = MakeRandomSound(true);
        AudioSource* source = sound.SoundSource();
        ASSERT_NE(source, nullptr);
        // The source must sit on the component's own object.
        ASSERT_EQ(source, sound.GetComponent<AudioSource>());
        EXPECT_TRUE(source->IsPlaying());
        for (std::size_t k = 0; k < 3; ++k) {
            picked[k] += source->Clip() == sound.soundClips[k] ? 1 : 0;
        }
        EXPECT_FALSE(source->Loop());
        EXPECT_FALSE(source->PlayOnAwake());
        EXPECT_EQ(source->Volume(), 1.0f);
        EXPECT_TRUE(source->IsSpatial());
        EXPECT_EQ(source->MinDistance(), 5.0f);
        EXPECT_EQ(source->MaxDistance(), 25.0f);
    }
    for (const int n : picked) {
        EXPECT_GT(n, 0);  // every clip can come up, the last one included
    }
}

TEST_F(RandomSoundTest, WithoutPlayOnAwakeItOnlyPreparesTheSource) {
    MakeManager();
    RandomSound& sound = MakeRandomSound(false);
    ASSERT_NE(sound.SoundSource(), nullptr);
    EXPECT_FALSE(sound.SoundSource()->IsPlaying());
    // The first clip is in place even though nothing has been played.
    EXPECT_EQ(sound.SoundSource()->Clip(), sound.soundClips.front());
}

TEST_F(RandomSoundTest, WaitsForTheGameWhenItWakesDuringAPause) {
    SoundsManager& manager = MakeManager();
    // The mute switch and the pause are both set before waking, so the new source has to pick up
    // both: it is muted at once and starts on Resume, still under the manager's control.
    manager.ToggleSoundsOnOff();
    Master().Pause();
    RandomSound& sound = MakeRandomSound(true);
    EXPECT_FALSE(sound.SoundSource()->IsPlaying());
    EXPECT_TRUE(sound.SoundSource()->Mute());
    Master().Resume();
    EXPECT_TRUE(sound.SoundSource()->IsPlaying());
}

TEST_F(RandomSoundTest, WithoutAManagerOrClipsNothingPlays) {
    // Opened before the components wake, because the warnings are logged during waking.
    engine::LogCapture log;
    RandomSound& orphan = MakeRandomSound(true);
    EXPECT_FALSE(orphan.SoundSource()->IsPlaying());
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "no sounds manager"));

    // With a manager present, the missing clips are the only remaining reason for silence. The
    // source component is still created.
    MakeManager();
    engine::Object& object = world.CreateObject("empty", &level);
    object.SetActive(false);
    object.AddComponent<RandomSound>();
    object.SetActive(true);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "no clips"));
    ASSERT_NE(object.GetComponent<AudioSource>(), nullptr);
    EXPECT_FALSE(object.GetComponent<AudioSource>()->IsPlaying());
}

}  // namespace
