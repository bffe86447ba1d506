/*
 * Checks audio sources, listeners and the Audio service inside a World stepped by hand. A source
 * keeps its own settings and passes them to a voice in the service's mixer; each step moves
 * playback on by real time and sets the gain from the distance to the active listener. Tests
 * therefore act on components, step some frames, and read the result from the source or from its
 * voice. They cover the life of a voice too: objects deactivated, destroyed or copied, and a
 * backend replaced while sounds play.
 */
#include "engine/audio/Audio.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/HeadlessAudioBackend.h"
#include "engine/platform/Log.h"
#include "engine/scene/World.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

namespace engine {
namespace {

// Six of these steps make 0.1 s, the unit in which the tests below count time.
constexpr double kFrame = 1.0 / 60.0;

std::shared_ptr<const AudioClip> Tone(float seconds) {
    // Rounded to the nearest frame, so float error cannot shorten the clip by one.
    const auto frames = static_cast<std::size_t>(std::lround(seconds * AudioClip::kSampleRate));
    return std::make_shared<const AudioClip>("tone", std::vector<float>(frames, 0.25f));
}

class AudioSourceTest : public ::testing::Test {
protected:
    // The frame length given to Step is the only time that passes, so positions can be predicted.
    void SetUp() override {
        world.GetTime().UseManualSource();
        world.GetTime().SetFixedDeltaTime(0.0f);
    }

    void Frames(int count) {
        for (int i = 0; i < count; ++i) {
            world.Step(kFrame);
        }
    }

    // Sources play on awake unless told otherwise, so this is switched off before the clip is set;
    // the sound then starts where the test calls Play.
    AudioSource& MakeSource(std::shared_ptr<const AudioClip> clip, Vector3 position = {}) {
        Object& object = world.CreateObject("source");
        object.GetTransform().SetPosition(position);
        auto& source = object.AddComponent<AudioSource>();
        source.SetPlayOnAwake(false);
        source.SetClip(std::move(clip));
        return source;
    }

    AudioListener& MakeListener(Vector3 position = {}) {
        Object& object = world.CreateObject("listener");
        object.GetTransform().SetPosition(position);
        return object.AddComponent<AudioListener>();
    }

    // Fetched anew on each call, because the mixer comes with the backend and a kept reference
    // would not follow UseBackend.
    AudioMixer& Mixer() { return world.Service<Audio>().Mixer(); }

    World world;
};

TEST_F(AudioSourceTest, PauseHoldsThePositionAndResumeContinuesFromIt) {
    AudioSource& source = MakeSource(Tone(2.0f));
    source.Play();
    Frames(6);
    EXPECT_TRUE(source.IsPlaying());
    // The tolerance allows for the position being counted in whole steps of 1/60 s that add up in
    // floating point.
    EXPECT_NEAR(source.Time(), 0.1f, 1e-4f);

    source.Pause();
    Frames(6);
    EXPECT_FALSE(source.IsPlaying());
    EXPECT_NEAR(source.Time(), 0.1f, 1e-4f);

    source.UnPause();
    Frames(6);
    EXPECT_NEAR(source.Time(), 0.2f, 1e-4f);

    source.Pause();
    source.Play();  // Play also continues a paused source
    Frames(6);
    EXPECT_NEAR(source.Time(), 0.3f, 1e-4f);

    source.Play();  // and restarts a playing one
    EXPECT_EQ(source.Time(), 0.0f);
}

TEST_F(AudioSourceTest, UnPauseOfAStoppedSourceDoesNothing) {
    AudioSource& source = MakeSource(Tone(2.0f));
    source.Play();
    Frames(3);
    source.Pause();
    // Stop also ends the paused state, so the UnPause that follows finds nothing to resume and the
    // time stays at 0.
    source.Stop();
    source.UnPause();
    Frames(3);
    EXPECT_FALSE(source.IsPlaying());
    EXPECT_EQ(source.Time(), 0.0f);
}

TEST_F(AudioSourceTest, KeepsPlayingWhileTheTimeScaleIsZero) {
    AudioSource& source = MakeSource(Tone(2.0f));
    world.GetTime().SetTimeScale(0.0f);
    source.Play();
    // Thirty frames are half a second of real time, although game time has not moved at all.
    Frames(30);
    EXPECT_TRUE(source.IsPlaying());
    EXPECT_NEAR(source.Time(), 0.5f, 1e-4f);
}

TEST_F(AudioSourceTest, AClipThatDoesNotLoopEndsAndALoopGoesOn) {
    AudioSource& once = MakeSource(Tone(0.1f));
    AudioSource& looped = MakeSource(Tone(0.1f));
    looped.SetLoop(true);
    once.Play();
    looped.Play();
    // 0.2 s is twice the clip: the first source has ended and rewound, the second has wrapped
    // round.
    Frames(12);
    EXPECT_FALSE(once.IsPlaying());
    EXPECT_EQ(once.Time(), 0.0f);
    EXPECT_TRUE(looped.IsPlaying());
}

TEST_F(AudioSourceTest, DeactivatingTheObjectStopsAndRewinds) {
    AudioSource& source = MakeSource(Tone(2.0f));
    source.Play();
    Frames(6);
    source.GetObject().SetActive(false);
    EXPECT_FALSE(source.IsPlaying());
    EXPECT_EQ(source.Time(), 0.0f);

    source.GetObject().SetActive(true);  // does not play on awake
    Frames(2);
    EXPECT_FALSE(source.IsPlaying());

    // The object is active again here, so the refusal and its warning come from the component
    // being disabled.
    source.SetEnabled(false);
    LogCapture log;
    source.Play();
    EXPECT_FALSE(source.IsPlaying());
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "cannot play a disabled audio source"));
}

TEST_F(AudioSourceTest, DestroyingTheObjectFreesTheVoice) {
    AudioSource& source = MakeSource(Tone(2.0f));
    source.Play();
    Frames(1);
    ASSERT_EQ(Mixer().VoiceCount(), 1u);
    // Saved now, because the source may not be used once its object is destroyed. The clip lasts
    // two seconds, so an empty pool after one more frame means the voice was freed and not that
    // the sound ran out.
    const AudioMixer::VoiceId voice = source.Voice();
    world.Destroy(source.GetObject());
    Frames(1);
    EXPECT_FALSE(Mixer().IsValid(voice));
    EXPECT_EQ(Mixer().VoiceCount(), 0u);
}

// A source that never woke gets no destroy hook; the device still frees its voice.
TEST_F(AudioSourceTest, ASourceDestroyedBeforeItWokeStillFreesItsVoice) {
    // Creates and destroys the object inside the scene's set-up function, which is how the source
    // comes to own a voice without having woken.
    world.RegisterScene("s", [](World& w, Scene&) {
        Object& object = w.CreateObject("early");
        auto& source = object.AddComponent<AudioSource>();
        source.SetPlayOnAwake(false);
        source.SetClip(Tone(2.0f));
        source.Play();
        w.DestroyImmediate(object);
    });
    world.LoadScene("s");
    Frames(2);
    EXPECT_EQ(Mixer().VoiceCount(), 0u);
}

TEST_F(AudioSourceTest, PlayOnAwakePlaysWhenEnabledOnAnActiveObject) {
    Object& object = world.CreateObject("later");
    object.SetActive(false);
    auto& source = object.AddComponent<AudioSource>();
    // Setting a clip on an inactive object starts nothing; the activation below does, since play
    // on awake is left at its default.
    source.SetClip(Tone(1.0f));
    EXPECT_FALSE(source.IsPlaying());
    object.SetActive(true);
    EXPECT_TRUE(source.IsPlaying());

    Object& copy = world.Instantiate(object);  // the copy takes the settings and plays on its own voice
    auto* copied = copy.GetComponent<AudioSource>();
    ASSERT_NE(copied, nullptr);
    EXPECT_TRUE(copied->IsPlaying());
    EXPECT_NE(copied->Voice(), source.Voice());
    // The clip itself is shared between the original and the copy.
    EXPECT_EQ(copied->Clip(), source.Clip());
}

TEST_F(AudioSourceTest, SettingsAreClampedAndReachTheVoice) {
    struct Case {
        float given;
        float volume;
        float pitch;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    for (const Case& c : {Case{-1.0f, 0.0f, 0.0f}, Case{0.5f, 0.5f, 0.5f}, Case{15.0f, 1.0f, AudioMixer::kMaxPitch},
                          Case{nan, 0.0f, 0.0f}}) {
        // A new source for each case, so no setting is carried over. The values are read from the
        // source and from its voice, as a clamp in one place alone would let the two drift apart.
        AudioSource& source = MakeSource(Tone(1.0f));
        source.SetVolume(c.given);
        source.SetPitch(c.given);
        source.Play();
        EXPECT_EQ(source.Volume(), c.volume) << c.given;
        EXPECT_EQ(source.Pitch(), c.pitch) << c.given;
        EXPECT_EQ(Mixer().Volume(source.Voice()), c.volume) << c.given;
        EXPECT_EQ(Mixer().Pitch(source.Voice()), c.pitch) << c.given;
    }
    AudioSource& muted = MakeSource(Tone(1.0f));
    muted.SetMute(true);
    muted.Play();
    EXPECT_TRUE(Mixer().Mute(muted.Voice()));
    // A muted source counts as playing, so silence alone does not tell that a sound is over.
    EXPECT_TRUE(muted.IsPlaying());
}

TEST_F(AudioSourceTest, ThreeDimensionalGainFallsLinearlyWithTheListenerDistance) {
    MakeListener({0.0f, 0.0f, 0.0f});
    struct Case {
        float distance;
        float gain;
    };
    // With limits of 10 and 110 the gain is (110 - distance) / 100 in between: 0.5 at 60 and 0.25
    // at 85. Up to 10 it stays 1, and from 110 on it is 0.
    for (const Case& c : {Case{0.0f, 1.0f}, Case{10.0f, 1.0f}, Case{60.0f, 0.5f}, Case{85.0f, 0.25f},
                          Case{110.0f, 0.0f}, Case{400.0f, 0.0f}}) {
        AudioSource& source = MakeSource(Tone(1.0f), {0.0f, 0.0f, c.distance});
        source.SetSpatial(true);
        source.SetMinDistance(10.0f);
        source.SetMaxDistance(110.0f);
        source.Play();
        Frames(1);
        EXPECT_NEAR(Mixer().Gain(source.Voice()), c.gain, 1e-5f) << c.distance;
    }
}

TEST_F(AudioSourceTest, TheGainFollowsTheObjectAndTheListenerEveryFrame) {
    AudioListener& listener = MakeListener({0.0f, 0.0f, 0.0f});
    AudioSource& spatial = MakeSource(Tone(5.0f), {0.0f, 0.0f, 60.0f});
    spatial.SetSpatial(true);
    spatial.SetMinDistance(10.0f);
    spatial.SetMaxDistance(110.0f);
    // Not spatial, so its distance of 1000 does not matter and its gain stays 1 as long as there
    // is a listener.
    AudioSource& flat = MakeSource(Tone(5.0f), {0.0f, 0.0f, 1000.0f});
    spatial.Play();
    flat.Play();
    Frames(1);
    EXPECT_NEAR(Mixer().Gain(spatial.Voice()), 0.5f, 1e-5f);
    EXPECT_EQ(Mixer().Gain(flat.Voice()), 1.0f);

    // At 35 the gain is 75 / 100. Moving the listener to 145 afterwards makes the distance 110,
    // which is the maximum and so silent.
    spatial.GetTransform().SetPosition({0.0f, 0.0f, 35.0f});
    Frames(1);
    EXPECT_NEAR(Mixer().Gain(spatial.Voice()), 0.75f, 1e-5f);

    listener.GetTransform().SetPosition({0.0f, 0.0f, 145.0f});
    Frames(1);
    EXPECT_NEAR(Mixer().Gain(spatial.Voice()), 0.0f, 1e-5f);

    LogCapture log;
    listener.SetEnabled(false);  // no listener: nothing is heard, 2D or 3D
    // Two frames pass without a listener but a single line is expected, so the notice must not be
    // repeated each frame. The sources go on playing with gain 0 and can be heard again later.
    Frames(2);
    EXPECT_EQ(Mixer().Gain(spatial.Voice()), 0.0f);
    EXPECT_EQ(Mixer().Gain(flat.Voice()), 0.0f);
    EXPECT_TRUE(spatial.IsPlaying());
    EXPECT_EQ(log.Count(LogLevel::Info), 1u);
}

TEST_F(AudioSourceTest, OnlyTheFirstEnabledListenerCounts) {
    AudioListener& first = MakeListener({0.0f, 0.0f, 0.0f});
    AudioListener& second = MakeListener({0.0f, 0.0f, 100.0f});
    // Placed on the second listener and 100 away from the first, so gain 0 or 1 tells which of
    // them was used.
    AudioSource& source = MakeSource(Tone(5.0f), {0.0f, 0.0f, 100.0f});
    source.SetSpatial(true);
    source.SetMinDistance(0.0f);
    source.SetMaxDistance(100.0f);
    source.Play();
    Frames(1);
    EXPECT_EQ(world.Service<Audio>().Listener(), &first);
    EXPECT_NEAR(Mixer().Gain(source.Voice()), 0.0f, 1e-5f);

    first.GetObject().SetActive(false);
    Frames(1);
    EXPECT_EQ(world.Service<Audio>().Listener(), &second);
    EXPECT_NEAR(Mixer().Gain(source.Voice()), 1.0f, 1e-5f);
}

TEST_F(AudioSourceTest, OneShotsAtAPointAreHeardByDistanceAndFreeThemselves) {
    MakeListener({0.0f, 0.0f, 0.0f});
    Audio& audio = world.Service<Audio>();
    const AudioMixer::VoiceId near = audio.PlayAtPoint(Tone(0.1f), {0.0f, 0.0f, 0.5f}, 0.8f);
    AudioSource::PlayClipAtPoint(Tone(0.1f), {0.0f, 0.0f, Audio::kPointMaxDistance});
    ASSERT_TRUE(near.IsSet());
    EXPECT_EQ(Mixer().VoiceCount(), 2u);
    // Read before any step, so the starting call itself must have set the gain. The point lies
    // close enough for full gain, and the 0.8 is kept apart from it as the volume.
    EXPECT_EQ(Mixer().Gain(near), 1.0f);
    EXPECT_EQ(Mixer().Volume(near), 0.8f);

    world.GetTime().SetTimeScale(0.0f);  // one-shots run on real time as well
    // Seven frames are about 0.117 s. Six would end right at the clip's 0.1 s, where rounding
    // could decide the outcome.
    Frames(7);
    EXPECT_FALSE(Mixer().IsValid(near));
    EXPECT_EQ(Mixer().VoiceCount(), 0u);
}

TEST_F(AudioSourceTest, ChangingTheBackendCarriesPlayingAndPausedSourcesOver) {
    AudioSource& playing = MakeSource(Tone(2.0f));
    AudioSource& paused = MakeSource(Tone(2.0f));
    playing.SetLoop(true);
    playing.SetVolume(0.4f);
    playing.Play();
    paused.Play();
    Frames(6);
    // Both sources stand at 0.1 s now, one playing and one paused, and each must arrive in the new
    // mixer in that state.
    paused.Pause();
    Audio& audio = world.Service<Audio>();
    // Belongs to the mixer and not to a source, so the service has to carry it over separately.
    audio.Mixer().SetMasterVolume(0.5f);

    audio.UseBackend(std::make_unique<HeadlessAudioBackend>());
    EXPECT_EQ(audio.Mixer().MasterVolume(), 0.5f);
    EXPECT_TRUE(playing.IsPlaying());
    EXPECT_TRUE(audio.Mixer().Loop(playing.Voice()));
    // Voice is asked again after the change, since the sources now play on voices of the new
    // mixer.
    EXPECT_EQ(audio.Mixer().Volume(playing.Voice()), 0.4f);
    EXPECT_NEAR(playing.Time(), 0.1f, 1e-4f);
    EXPECT_FALSE(paused.IsPlaying());
    Frames(6);
    EXPECT_NEAR(playing.Time(), 0.2f, 1e-4f);
    // The paused source has not moved during the six frames; UnPause then continues from 0.1 s on
    // the new backend as it would have on the old one.
    EXPECT_NEAR(paused.Time(), 0.1f, 1e-4f);
    paused.UnPause();
    Frames(6);
    EXPECT_NEAR(paused.Time(), 0.2f, 1e-4f);
}

}  // namespace
}  // namespace engine
