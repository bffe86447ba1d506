/*
 * Checks the mixer sample by sample: a voice is created, given a clip and played, and Render on
 * the headless backend returns the interleaved stereo output. Ramp clips make each sample name its
 * own frame, so a test sees where playback stands as well as that it is heard. Voices are reached
 * by id, and the mixer keeps their clip, position and settings, all of which the tests read back
 * between renders. Separate tests compare Advance with real mixing and run Mix on a second thread.
 */
#include "engine/audio/AudioMixer.h"
#include "engine/audio/HeadlessAudioBackend.h"
#include "engine/platform/Log.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <limits>
#include <memory>
#include <thread>
#include <vector>

namespace engine {
namespace {

// Frames per second as a float, for turning frame numbers into the seconds that Time and SetTime
// use.
constexpr float kRate = static_cast<float>(AudioClip::kSampleRate);

// Sample i of a ramp is (i + 1) / 1000, so a rendered value tells which frame of the clip was heard.
std::shared_ptr<const AudioClip> Ramp(std::size_t frames) {
    // No sample is 0, so a heard ramp is never taken for silence. Up to 1000 frames the samples
    // stay within 1.0, where the mixer would clip them; the longer ramps below are used for timing
    // alone.
    std::vector<float> samples(frames);
    for (std::size_t i = 0; i < frames; ++i) {
        samples[i] = static_cast<float>(i + 1) / 1000.0f;
    }
    return std::make_shared<const AudioClip>("ramp", std::move(samples));
}

std::shared_ptr<const AudioClip> Constant(std::size_t frames, float value) {
    return std::make_shared<const AudioClip>("constant", std::vector<float>(frames, value));
}

float RampSample(std::size_t i) { return static_cast<float>(i + 1) / 1000.0f; }

// Compares with exactly 0, so even the faintest sample counts as sound. An empty buffer counts as
// silent.
bool IsSilent(const std::vector<float>& out) {
    for (const float s : out) {
        if (s != 0.0f) {
            return false;
        }
    }
    return true;
}

class AudioMixerTest : public ::testing::Test {
protected:
    // The clip has to be set before Play: a voice without a clip does not start, and a new clip
    // stops the voice it is given to.
    AudioMixer::VoiceId PlayingVoice(std::shared_ptr<const AudioClip> clip, bool loop = false) {
        const AudioMixer::VoiceId id = mixer.CreateVoice();
        mixer.SetClip(id, std::move(clip));
        mixer.SetLoop(id, loop);
        mixer.Play(id);
        return id;
    }
    // Left channel of the next frame.
    float NextFrame() { return backend.Render(1)[0]; }

    // Declared before the reference that is bound to its mixer.
    HeadlessAudioBackend backend;
    AudioMixer& mixer = backend.Mixer();
};

TEST_F(AudioMixerTest, PlayRendersTheClipFromTheStartOnBothChannels) {
    PlayingVoice(Ramp(100));
    const std::vector<float> out = backend.Render(3);
    // Three frames of two channels: frame f has its left sample at 2 * f and its right one at 2 *
    // f + 1.
    ASSERT_EQ(out.size(), 6u);
    for (std::size_t f = 0; f < 3; ++f) {
        EXPECT_FLOAT_EQ(out[2 * f], RampSample(f));
        EXPECT_FLOAT_EQ(out[2 * f + 1], RampSample(f));
    }
}

TEST_F(AudioMixerTest, PauseHoldsThePositionAndPlayResumesThere) {
    const auto id = PlayingVoice(Ramp(1000));
    (void)backend.Render(100);
    mixer.Pause(id);
    EXPECT_FALSE(mixer.IsPlaying(id));
    // Fifty frames pass while the voice is paused. The next one heard must be frame 100, not 150
    // as with a mute or 0 as after a stop.
    EXPECT_TRUE(IsSilent(backend.Render(50)));
    EXPECT_FLOAT_EQ(mixer.Time(id), 100.0f / kRate);

    mixer.Play(id);
    EXPECT_TRUE(mixer.IsPlaying(id));
    EXPECT_FLOAT_EQ(NextFrame(), RampSample(100));
}

TEST_F(AudioMixerTest, StopSilencesAndRewinds) {
    const auto id = PlayingVoice(Ramp(1000));
    (void)backend.Render(100);
    mixer.Stop(id);
    EXPECT_FALSE(mixer.IsPlaying(id));
    EXPECT_EQ(mixer.Time(id), 0.0f);
    // Rendering after the stop must not move the position either, so the next Play begins with
    // sample 0.
    EXPECT_TRUE(IsSilent(backend.Render(10)));
    mixer.Play(id);
    EXPECT_FLOAT_EQ(NextFrame(), RampSample(0));
}

TEST_F(AudioMixerTest, PlayWhilePlayingRestartsFromTheStart) {
    const auto id = PlayingVoice(Ramp(1000));
    (void)backend.Render(100);
    // The same call that resumes a paused voice rewinds one that is already playing.
    mixer.Play(id);
    EXPECT_FLOAT_EQ(NextFrame(), RampSample(0));
}

TEST_F(AudioMixerTest, SetTimeMovesPlaybackAndIsClampedToTheClip) {
    const auto id = PlayingVoice(Ramp(1000));
    mixer.SetTime(id, 250.0f / kRate);
    EXPECT_FLOAT_EQ(NextFrame(), RampSample(250));

    // A stopped voice starts where SetTime put it (a paused sound restored after a pause).
    mixer.Stop(id);
    mixer.SetTime(id, 500.0f / kRate);
    mixer.Play(id);
    EXPECT_FLOAT_EQ(NextFrame(), RampSample(500));

    // Past the end the position is held at frame 1000, the clip's length. One frame is then
    // rendered before IsPlaying is asked, so that the mixer meets the end.
    mixer.SetTime(id, 60.0f);
    EXPECT_FLOAT_EQ(mixer.Time(id), 1000.0f / kRate);
    (void)backend.Render(1);
    EXPECT_FALSE(mixer.IsPlaying(id)) << "a clip moved to its end is over";
    mixer.SetTime(id, -3.0f);
    EXPECT_EQ(mixer.Time(id), 0.0f);
}

TEST_F(AudioMixerTest, LoopingClipWrapsToItsStart) {
    const auto id = PlayingVoice(Ramp(64), true);
    // Three frames more than the clip has: outputs 0 to 63 play it through, 64 to 66 are its
    // frames 0 to 2 again, and the position is left at 3.
    const std::vector<float> out = backend.Render(67);
    EXPECT_FLOAT_EQ(out[2 * 63], RampSample(63));
    EXPECT_FLOAT_EQ(out[2 * 64], RampSample(0));
    EXPECT_FLOAT_EQ(out[2 * 66], RampSample(2));
    EXPECT_TRUE(mixer.IsPlaying(id));
    EXPECT_FLOAT_EQ(mixer.Time(id), 3.0f / kRate);
}

TEST_F(AudioMixerTest, ClipThatDoesNotLoopEndsAsItsLastFrameIsRendered) {
    const auto id = PlayingVoice(Ramp(64));
    (void)backend.Render(63);
    // 63 of 64 frames are out, so the voice still plays. The render that delivers the last frame
    // also ends and rewinds it, with no extra silent frame in between.
    EXPECT_TRUE(mixer.IsPlaying(id));
    EXPECT_FLOAT_EQ(NextFrame(), RampSample(63));
    EXPECT_FALSE(mixer.IsPlaying(id));
    EXPECT_EQ(mixer.Time(id), 0.0f);
    EXPECT_TRUE(IsSilent(backend.Render(16)));
    EXPECT_TRUE(mixer.IsValid(id)) << "an ordinary voice outlives its clip's end";
}

// A mixer nobody hears only advances its voices; they must end, loop and stand exactly where a mix of the
// same frames leaves them, or a headless run would not play as a run with sound does.
TEST(AudioMixerAdvance, MovesVoicesOnAsAMixOfTheSameFramesDoes) {
    struct Case {
        std::size_t clipFrames;
        bool loop;
        float pitch;
        std::size_t step;
        int steps;
    };
    // Steps times step size times pitch gives the distance covered. In the first case 4 x 1024 =
    // 4096 stays inside the 5000 frames, and in the second 5120 passes them.
    const Case cases[] = {
        {5000, false, 1.0f, 1024, 4},  // still playing
        {5000, false, 1.0f, 1024, 5},  // ended within the last step
        {3000, true, 0.7f, 735, 9},    // wrapped more than once at an uneven pitch
        {4410, false, 1.37f, 1000, 3}, // ended between frames
        {2000, true, 0.0f, 1024, 3},   // held in place
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.clipFrames << " frames, loop " << c.loop << ", pitch " << c.pitch
                                        << ", " << c.steps << " x " << c.step);
        HeadlessAudioBackend heard;
        AudioMixer advanced(AudioMixer::kDefaultMaxVoices);
        const auto clip = Ramp(c.clipFrames);
        AudioMixer::VoiceId ids[2];
        // Index 0 is mixed through Render and index 1 is moved by Advance; both get the same clip,
        // loop and pitch in the same order.
        AudioMixer* mixers[2] = {&heard.Mixer(), &advanced};
        for (int m = 0; m < 2; ++m) {
            ids[m] = mixers[m]->CreateVoice();
            mixers[m]->SetClip(ids[m], clip);
            mixers[m]->SetLoop(ids[m], c.loop);
            mixers[m]->SetPitch(ids[m], c.pitch);
            mixers[m]->Play(ids[m]);
        }
        for (int i = 0; i < c.steps; ++i) {
            (void)heard.Render(c.step);
            advanced.Advance(c.step);
            // Compared after every step and without a tolerance, so a difference in rounding shows
            // at the step where it first appears instead of at the end.
            ASSERT_EQ(advanced.IsPlaying(ids[1]), heard.Mixer().IsPlaying(ids[0])) << "after step " << i;
            ASSERT_EQ(advanced.Time(ids[1]), heard.Mixer().Time(ids[0])) << "after step " << i;
        }
    }
}

TEST(AudioMixerAdvance, HeadlessUpdateEndsAClipOnTime) {
    HeadlessAudioBackend backend;
    AudioMixer& mixer = backend.Mixer();
    const auto id = mixer.CreateVoice();
    mixer.SetClip(id, Constant(static_cast<std::size_t>(kRate / 2), 0.5f));  // half a second
    mixer.Play(id);
    // Half a second is 30 updates of 1/60 s. The clip must still play after 29, and the two
    // further updates keep the check clear of rounding right at the boundary.
    for (int i = 0; i < 29; ++i) {
        backend.Update(1.0 / 60.0);
    }
    EXPECT_TRUE(mixer.IsPlaying(id));
    backend.Update(1.0 / 60.0);
    backend.Update(1.0 / 60.0);
    EXPECT_FALSE(mixer.IsPlaying(id));
}

TEST_F(AudioMixerTest, PitchSetsHowManyFramesTheClipLasts) {
    struct Case {
        float pitch;
        std::size_t frames;  // frames until a 400-frame clip ends
    };
    // The clip ends once frames times pitch reaches 400. At pitch 3, 133 frames cover 399 and the
    // 134th goes past the end, which is why the count is rounded up.
    for (const Case c : {Case{1.0f, 400}, Case{2.0f, 200}, Case{0.5f, 800}, Case{3.0f, 134}}) {
        SCOPED_TRACE(c.pitch);
        const auto id = PlayingVoice(Ramp(400));
        mixer.SetPitch(id, c.pitch);
        (void)backend.Render(c.frames - 1);
        EXPECT_TRUE(mixer.IsPlaying(id));
        (void)backend.Render(1);
        EXPECT_FALSE(mixer.IsPlaying(id));
        mixer.DestroyVoice(id);
    }
}

TEST_F(AudioMixerTest, PitchTwoSkipsEveryOtherFrame) {
    const auto id = PlayingVoice(Ramp(100));
    mixer.SetPitch(id, 2.0f);
    const std::vector<float> out = backend.Render(3);
    // The positions are 0, 2 and 4. The indices into out look the same but mean something else:
    // the left samples of output frames 0, 1 and 2.
    EXPECT_FLOAT_EQ(out[0], RampSample(0));
    EXPECT_FLOAT_EQ(out[2], RampSample(2));
    EXPECT_FLOAT_EQ(out[4], RampSample(4));
}

TEST_F(AudioMixerTest, HalfPitchInterpolatesBetweenFrames) {
    const auto id = PlayingVoice(Ramp(100));
    mixer.SetPitch(id, 0.5f);
    const std::vector<float> out = backend.Render(2);
    // The second output frame reads position 0.5, midway between 0.001 and 0.002, so 0.0015 is
    // expected.
    EXPECT_FLOAT_EQ(out[2], (RampSample(0) + RampSample(1)) / 2.0f);
}

TEST_F(AudioMixerTest, SettingsAreClamped) {
    struct Case {
        float given;
        float volume;  // also gain and master volume
        float pitch;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const auto id = mixer.CreateVoice();
    // Volumes end at 1 and pitch at 3, so 1.5 is cut for the one and kept for the other. NaN
    // becomes 0: passed on, it would spoil each sum it entered.
    for (const Case c : {Case{0.25f, 0.25f, 0.25f}, Case{1.5f, 1.0f, 1.5f}, Case{7.0f, 1.0f, 3.0f},
                         Case{-0.2f, 0.0f, 0.0f}, Case{nan, 0.0f, 0.0f}}) {
        SCOPED_TRACE(c.given);
        mixer.SetVolume(id, c.given);
        mixer.SetGain(id, c.given);
        mixer.SetPitch(id, c.given);
        mixer.SetMasterVolume(c.given);
        EXPECT_EQ(mixer.Volume(id), c.volume);
        EXPECT_EQ(mixer.Gain(id), c.volume);
        EXPECT_EQ(mixer.MasterVolume(), c.volume);
        EXPECT_EQ(mixer.Pitch(id), c.pitch);
    }
}

TEST_F(AudioMixerTest, VolumeGainAndMasterScaleTheOutput) {
    const auto id = PlayingVoice(Constant(100, 0.8f));
    mixer.SetVolume(id, 0.5f);
    mixer.SetGain(id, 0.5f);
    mixer.SetMasterVolume(0.5f);
    // 0.8 * 0.5 * 0.5 * 0.5 = 0.1; with the volume raised to its limit of 1 the product doubles to
    // 0.2.
    EXPECT_FLOAT_EQ(NextFrame(), 0.1f);
    mixer.SetVolume(id, 3.0f);  // clamped to 1, not louder
    EXPECT_FLOAT_EQ(NextFrame(), 0.2f);
}

TEST_F(AudioMixerTest, VoicesSumAndTheOutputIsClipped) {
    PlayingVoice(Constant(100, 0.3f));
    PlayingVoice(Constant(100, 0.4f));
    EXPECT_FLOAT_EQ(NextFrame(), 0.7f);
    PlayingVoice(Constant(100, 0.7f));
    PlayingVoice(Constant(100, -0.2f));
    // The sum is 0.3 + 0.4 + 0.7 - 0.2 = 1.2, clipped to 1. Clipping has to wait until all voices
    // are added: done after each voice it would cut 1.4 to 1 and then give 0.8.
    EXPECT_EQ(NextFrame(), 1.0f);
}

TEST_F(AudioMixerTest, MuteRendersSilenceButKeepsMovingOn) {
    const auto id = PlayingVoice(Ramp(1000));
    mixer.SetMute(id, true);
    EXPECT_TRUE(IsSilent(backend.Render(100)));
    EXPECT_TRUE(mixer.IsPlaying(id));
    // Unlike a pause, a mute lets the position run on, so unmuting continues at frame 100 as if
    // the voice had been heard all along.
    EXPECT_FLOAT_EQ(mixer.Time(id), 100.0f / kRate);
    mixer.SetMute(id, false);
    EXPECT_FLOAT_EQ(NextFrame(), RampSample(100));
}

TEST_F(AudioMixerTest, PitchZeroHoldsTheVoiceSilentInPlace) {
    const auto id = PlayingVoice(Ramp(1000));
    (void)backend.Render(10);
    mixer.SetPitch(id, 0.0f);
    // A held voice repeats no sample: it adds silence, keeps its position at frame 10 and still
    // counts as playing.
    EXPECT_TRUE(IsSilent(backend.Render(100)));
    EXPECT_TRUE(mixer.IsPlaying(id));
    EXPECT_FLOAT_EQ(mixer.Time(id), 10.0f / kRate);
}

TEST_F(AudioMixerTest, NewClipStopsAndRewindsTheVoice) {
    const auto id = PlayingVoice(Ramp(1000));
    (void)backend.Render(100);
    const auto other = Constant(10, 0.5f);
    mixer.SetClip(id, other);
    EXPECT_FALSE(mixer.IsPlaying(id));
    EXPECT_EQ(mixer.Time(id), 0.0f);
    // Compares the pointers, so the voice must hold the very clip it was given.
    EXPECT_EQ(mixer.Clip(id), other);
}

TEST_F(AudioMixerTest, VoiceWithoutClipDoesNotPlay) {
    const auto id = mixer.CreateVoice();
    mixer.Play(id);
    EXPECT_FALSE(mixer.IsPlaying(id));
    // A clip with no samples is treated like no clip at all: Play leaves the voice stopped.
    mixer.SetClip(id, std::make_shared<const AudioClip>("empty", std::vector<float>{}));
    mixer.Play(id);
    EXPECT_FALSE(mixer.IsPlaying(id));
    EXPECT_TRUE(IsSilent(backend.Render(10)));
}

TEST_F(AudioMixerTest, OneShotFreesItselfWhenItEnds) {
    const auto shot = mixer.PlayOneShot(Ramp(50), 0.5f);
    ASSERT_TRUE(mixer.IsValid(shot));
    EXPECT_EQ(mixer.VoiceCount(), 1u);
    EXPECT_TRUE(mixer.IsPlaying(shot));
    // The volume given to PlayOneShot scales the first sample. This frame and the 49 below make up
    // the 50 of the clip, after which the voice is gone.
    EXPECT_FLOAT_EQ(NextFrame(), RampSample(0) * 0.5f);
    (void)backend.Render(49);
    EXPECT_FALSE(mixer.IsValid(shot));
    EXPECT_EQ(mixer.VoiceCount(), 0u);

    // The slot is reused; the old id must not reach the new voice.
    const auto next = mixer.CreateVoice();
    // Both ids share the index, so the rest of the id has to tell them apart. The volume set
    // through the old one is dropped and the new voice keeps its default of 1.
    EXPECT_EQ(next.index, shot.index);
    mixer.SetVolume(shot, 0.1f);
    EXPECT_EQ(mixer.Volume(next), 1.0f);
}

TEST_F(AudioMixerTest, StoppedOneShotIsFreedAndPausedOneIsKept) {
    const auto stopped = mixer.PlayOneShot(Ramp(500));
    const auto paused = mixer.PlayOneShot(Ramp(500));
    mixer.Stop(stopped);
    mixer.Pause(paused);
    (void)backend.Render(1000);
    // The 1000 frames are twice the clip's length. The paused one-shot stays because it has not
    // moved; the stopped one has nothing left to play and gives its slot back.
    EXPECT_FALSE(mixer.IsValid(stopped));
    EXPECT_TRUE(mixer.IsValid(paused));
}

TEST_F(AudioMixerTest, OneShotWithoutClipIsNotStarted) {
    // The result is an unset id, and no slot is taken for it.
    EXPECT_FALSE(mixer.PlayOneShot(nullptr).IsSet());
    EXPECT_EQ(mixer.VoiceCount(), 0u);
}

TEST_F(AudioMixerTest, DestroyedVoiceIdReadsAsInvalid) {
    const auto id = PlayingVoice(Ramp(100));
    mixer.DestroyVoice(id);
    // Reads through a dead id give plain answers instead of failing: not playing, and a null clip.
    EXPECT_FALSE(mixer.IsValid(id));
    EXPECT_FALSE(mixer.IsPlaying(id));
    EXPECT_EQ(mixer.Clip(id), nullptr);
    EXPECT_TRUE(IsSilent(backend.Render(10)));
    mixer.Play(id);  // a stale id changes nothing
    EXPECT_EQ(mixer.VoiceCount(), 0u);
}

TEST(AudioMixerPool, FullPoolRefusesWithAWarning) {
    HeadlessAudioBackend backend(2);
    AudioMixer& mixer = backend.Mixer();
    EXPECT_TRUE(mixer.CreateVoice().IsSet());
    EXPECT_TRUE(mixer.CreateVoice().IsSet());
    LogCapture log;
    // With both slots taken, a plain voice and a one-shot are each refused with an unset id and
    // one warning, hence the count of two.
    EXPECT_FALSE(mixer.CreateVoice().IsSet());
    EXPECT_FALSE(mixer.PlayOneShot(Ramp(10)).IsSet());
    EXPECT_EQ(log.Count(LogLevel::Warning), 2u);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "voices are in use"));
}

TEST(AudioMixerRollOff, LinearBetweenMinimumAndMaximumDistance) {
    struct Case {
        float distance, minDistance, maxDistance, gain;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Between the limits the gain is (max - distance) / (max - min): at 115 within 10 to 150 that
    // is 35 / 140 = 0.25. Where the maximum is not above the minimum, the gain drops from 1 to 0
    // right behind the minimum, with no division by a zero range. A NaN distance is silent.
    for (const Case c : {Case{0.0f, 10.0f, 150.0f, 1.0f}, Case{10.0f, 10.0f, 150.0f, 1.0f},
                         Case{80.0f, 10.0f, 150.0f, 0.5f}, Case{115.0f, 10.0f, 150.0f, 0.25f},
                         Case{150.0f, 10.0f, 150.0f, 0.0f}, Case{400.0f, 10.0f, 150.0f, 0.0f},
                         Case{30.0f, 0.0f, 60.0f, 0.5f}, Case{-5.0f, 1.0f, 60.0f, 1.0f},
                         Case{5.0f, 5.0f, 5.0f, 1.0f}, Case{6.0f, 5.0f, 5.0f, 0.0f},
                         Case{6.0f, 5.0f, 2.0f, 0.0f}, Case{nan, 1.0f, 60.0f, 0.0f}}) {
        SCOPED_TRACE(testing::Message() << c.distance << " in " << c.minDistance << ".." << c.maxDistance);
        EXPECT_FLOAT_EQ(AudioMixer::LinearRollOff(c.distance, c.minDistance, c.maxDistance), c.gain);
    }
}

// The device thread mixes while the main thread swaps and drops clips it alone owns; the sanitizer build
// reports a clip freed under a running mix.
TEST(AudioMixerThreads, ClipsSwappedDuringAMixStayAliveUntilItEnds) {
    // Four slots go to the voices kept below, which leaves four for one-shots. Some of those may
    // be refused while earlier ones still play, so their result is ignored.
    AudioMixer mixer(8);
    std::atomic<bool> done = false;
    std::thread device([&] {
        std::vector<float> out(512 * AudioMixer::kChannels);
        while (!done) {
            mixer.Mix(out);
        }
    });
    std::vector<AudioMixer::VoiceId> ids;
    for (int i = 0; i < 4; ++i) {
        ids.push_back(mixer.CreateVoice());
    }
    for (int round = 0; round < 3000; ++round) {
        const auto id = ids[static_cast<std::size_t>(round) % ids.size()];
        // The mixer gets the only lasting reference to this clip, so replacing it can drop the
        // last one while the other thread is reading samples. The length varies from 256 to 262
        // frames so that clips end at changing places in a mix.
        mixer.SetClip(id, Constant(256 + static_cast<std::size_t>(round % 7), 0.1f));
        mixer.SetLoop(id, round % 2 == 0);
        mixer.Play(id);
        (void)mixer.PlayOneShot(Constant(64, 0.1f));
        if (round % 5 == 0) {
            mixer.DestroyVoice(id);
            // Puts the new id in the place of the destroyed one, so later rounds do not work on a
            // dead voice.
            ids[static_cast<std::size_t>(round) % ids.size()] = mixer.CreateVoice();
        }
    }
    // Has to come before join, because the device thread leaves its loop only on seeing this flag.
    done = true;
    device.join();
    EXPECT_LE(mixer.VoiceCount(), 8u);
}

}  // namespace
}  // namespace engine
