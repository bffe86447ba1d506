/*
 * Checks that a headless backend moves its mixer on by the seconds given to Update, and that the
 * SDL backend turns into a headless one when no device can be opened. Voices are started through
 * the backend's Mixer, and their time, playing state and validity are read back after Update
 * calls.
 */
#include "engine/audio/HeadlessAudioBackend.h"
#include "engine/platform/Log.h"
#include "engine/audio/SdlAudioBackend.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace engine {
namespace {

std::shared_ptr<const AudioClip> Tone(float seconds) {
    // Rounds because the float product can fall just below a whole number, and a plain cast would
    // then lose a frame.
    const auto frames = static_cast<std::size_t>(std::lround(seconds * AudioClip::kSampleRate));
    return std::make_shared<const AudioClip>("tone", std::vector<float>(frames, 0.25f));
}

TEST(HeadlessAudioBackend, UpdateAdvancesPlaybackByRealTime) {
    HeadlessAudioBackend backend;
    AudioMixer& mixer = backend.Mixer();
    const auto id = mixer.CreateVoice();
    mixer.SetClip(id, Tone(0.5f));
    mixer.Play(id);
    // Lasts 0.1 s, so it ends within the 0.25 s below and its id turns invalid, while the created
    // voice plays on until 0.25 + 0.3 s passes its half second.
    const auto shot = mixer.PlayOneShot(Tone(0.1f));

    for (int frame = 0; frame < 15; ++frame) {
        backend.Update(1.0 / 60.0);  // fractions of a frame carry over: 15 frames are exactly 0.25 s
    }
    EXPECT_NEAR(mixer.Time(id), 0.25f, 1e-6f);
    EXPECT_FALSE(mixer.IsValid(shot));
    EXPECT_TRUE(mixer.IsPlaying(id));

    backend.Update(0.3);
    EXPECT_FALSE(mixer.IsPlaying(id));
}

TEST(HeadlessAudioBackend, UpdateIgnoresBadStepsAndCapsLongOnes) {
    HeadlessAudioBackend backend;
    AudioMixer& mixer = backend.Mixer();
    const auto id = mixer.CreateVoice();
    // The clip must outlast the cap; a voice that reached its end would be rewound to 0 and hide
    // where the update stopped.
    mixer.SetClip(id, Tone(3.0f));
    mixer.Play(id);
    // Infinity is dropped like the others and not cut to the cap: the time must still be 0 after
    // it.
    for (const double bad : {-1.0, 0.0, std::numeric_limits<double>::quiet_NaN(),
                             std::numeric_limits<double>::infinity()}) {
        backend.Update(bad);
    }
    EXPECT_EQ(mixer.Time(id), 0.0f);
    backend.Update(1e9);
    EXPECT_NEAR(mixer.Time(id), static_cast<float>(HeadlessAudioBackend::kMaxUpdateSeconds), 1e-6f);
}

// No driver of that name exists, so SDL cannot open audio; the game must carry on silent.
TEST(SdlAudioBackend, WithoutADeviceFallsBackToHeadlessWithOneInfoLine) {
    const char* previous = std::getenv("SDL_AUDIODRIVER");
    // Copies the text, because changing the variable may invalidate the pointer getenv returned.
    const std::optional<std::string> saved = previous != nullptr ? std::optional<std::string>(previous) : std::nullopt;
    setenv("SDL_AUDIODRIVER", "korvane_no_such_driver", 1);

    LogCapture log;
    std::unique_ptr<AudioBackend> backend = SdlAudioBackend::Create(16);

    // Restored before the first assertion, since a failing ASSERT leaves the function and later
    // tests would inherit the made-up driver name.
    if (saved) {
        setenv("SDL_AUDIODRIVER", saved->c_str(), 1);
    } else {
        unsetenv("SDL_AUDIODRIVER");
    }
    ASSERT_NE(backend, nullptr);
    EXPECT_TRUE(backend->IsHeadless());
    ASSERT_EQ(log.Entries().size(), 1u);
    EXPECT_EQ(log.Entries()[0].level, LogLevel::Info);
    EXPECT_EQ(log.Entries()[0].category, "SdlAudioBackend");

    const auto shot = backend->Mixer().PlayOneShot(Tone(0.05f));
    EXPECT_TRUE(backend->Mixer().IsPlaying(shot));
    backend->Update(0.1);
    EXPECT_FALSE(backend->Mixer().IsValid(shot));
}

}  // namespace
}  // namespace engine
