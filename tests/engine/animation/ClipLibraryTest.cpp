/*
 * Looks clips up by name and checks the samples synthesised for them. A name leads to a registered
 * recipe, with a trailing index picking the variant, or to a generic sound when there is no
 * recipe. Recipes belong to the class rather than to one library, while finished clips are kept
 * per library, so tests create new libraries to get clips made afresh. The last tests call the
 * clip and synthesiser directly, checking lazy synthesis, seamless looping and pitch.
 */
#include "engine/audio/AudioSynth.h"
#include "engine/animation/ClipLibrary.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <string>
#include <thread>
#include <vector>

namespace engine {
namespace {

// Largest jump between neighbouring samples, used as the measure of what counts as a smooth seam.
// A clip with fewer than two samples gives 0.
float MaxStep(const AudioClip& clip) {
    float step = 0.0f;
    const auto s = clip.Samples();
    for (std::size_t i = 1; i < s.size(); ++i) {
        step = std::max(step, std::fabs(s[i] - s[i - 1]));
    }
    return step;
}

// Recipes of the tests' own: a tone whose pitch and length tell the variant apart, and a seamless drone.
AudioClip Tone(std::string name, int variant) {
    // Variant 3 gives 605 Hz for 0.13 seconds. As the length grows with the variant, a frame count
    // is enough to tell which variant was made.
    return AudioSynth::Beep(std::move(name), 440.0f + 55.0f * static_cast<float>(variant),
                            0.1f + 0.01f * static_cast<float>(variant));
}
AudioClip Drone(std::string name, int) { return AudioSynth::EngineHum(std::move(name), 60.0f); }
AudioClip Other(std::string name, int) { return AudioSynth::Beep(std::move(name), 880.0f, 0.2f); }

class ClipLibraryTest : public ::testing::Test {
protected:
    // Runs once before the suite's first test, so both recipes are there when the tests create
    // their libraries.
    static void SetUpTestSuite() {
        ClipLibrary::RegisterRecipe("testTone", Tone);
        ClipLibrary::RegisterRecipe("testDrone", Drone);
    }
};

TEST_F(ClipLibraryTest, EveryNameResolvesToAPlayableClip) {
    ClipLibrary library;
    std::vector<std::string> names = ClipLibrary::KnownNames();
    // Adds names with an index, without a recipe and with a malformed suffix, plus one whose index
    // is too large for a 32-bit integer. A playable clip is expected for these too.
    names.insert(names.end(), {"testTone_3", "testTone_1_0", "someSceneClip", "", "testTone_x", "hits_99999999999"});
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        const auto clip = library.Get(name);
        ASSERT_NE(clip, nullptr);
        EXPECT_EQ(clip->Name(), name);
        ASSERT_GT(clip->FrameCount(), 0u);
        EXPECT_FLOAT_EQ(clip->Length(), static_cast<float>(clip->FrameCount()) / AudioClip::kSampleRate);
        float peak = 0.0f;
        for (const float s : clip->Samples()) {
            ASSERT_TRUE(std::isfinite(s));
            peak = std::max(peak, std::fabs(s));
        }
        EXPECT_GT(peak, 0.01f) << "audible";
        EXPECT_LT(peak, 0.8f) << "leaves headroom";
    }
}

TEST_F(ClipLibraryTest, ArrayEntriesUseTheirArraysRecipeWithTheInnermostIndexAsVariant) {
    struct Case {
        const char* name;
        bool hasRecipe;
        int variant;  // of the tone recipe, when it has one
    };
    // In "testTone_2_5" the last index wins, giving variant 5. A suffix that is not a plain
    // number, or extra text in front of the name, means no recipe matches.
    const Case cases[] = {
        {"testTone", true, 0},       {"testTone_3", true, 3},    {"testTone_1_0", true, 0},
        {"testTone_2_5", true, 5},   {"testTone_x", false, 0},   {"testTone_", false, 0},
        {"notestTone_1", false, 0},  {"someSceneClip", false, 0}, {"testTone_-1", false, 0},
    };
    ClipLibrary library;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ClipLibrary::HasRecipe(c.name), c.hasRecipe);
        if (c.hasRecipe) {
            EXPECT_EQ(library.Get(c.name)->FrameCount(), Tone("expected", c.variant).FrameCount());
        }
    }
}

TEST_F(ClipLibraryTest, ALaterRecipeReplacesTheEarlierOneForClipsNotMadeYet) {
    ClipLibrary before;
    const auto made = before.Get("testReplaced_0");  // no recipe yet: the generic beep
    ClipLibrary::RegisterRecipe("testReplaced", Tone);
    ClipLibrary::RegisterRecipe("testReplaced", Other);
    EXPECT_EQ(before.Get("testReplaced_0"), made);  // a clip once made stays the same object
    // Other lasts 0.2 seconds, while Tone would give 0.11 for index 1, so the frame count shows
    // which recipe was used.
    EXPECT_EQ(before.Get("testReplaced_1")->FrameCount(), Other("x", 0).FrameCount());
    ClipLibrary after;
    EXPECT_EQ(after.Get("testReplaced")->FrameCount(), Other("x", 0).FrameCount());
}

TEST_F(ClipLibraryTest, SameNameGivesTheSameClipObject) {
    ClipLibrary library;
    EXPECT_EQ(library.Get("testDrone"), library.Get("testDrone"));
    EXPECT_EQ(library.Get("testTone_1"), library.Get(std::string("testTone_") + "1"));
    EXPECT_EQ(library.Get("someSceneClip"), library.Get("someSceneClip"));
    EXPECT_NE(library.Get("testTone_0"), library.Get("testTone_1"));
}

TEST_F(ClipLibraryTest, SynthesisIsDeterministic) {
    // Two libraries are needed, because a second request to the same one would return the kept
    // clip and compare it with itself.
    ClipLibrary first;
    ClipLibrary second;
    for (const char* name : {"testTone", "testTone_4", "testDrone", "someSceneClip", "anotherSceneClip"}) {
        SCOPED_TRACE(name);
        const auto a = first.Get(name)->Samples();
        const auto b = second.Get(name)->Samples();
        // The three-iterator form of std::equal reads as many samples from the second clip as the
        // first one has, so the sizes must match before it runs.
        ASSERT_EQ(a.size(), b.size());
        EXPECT_TRUE(std::equal(a.begin(), a.end(), b.begin()));
    }
}

TEST_F(ClipLibraryTest, UnknownNamesSoundDifferent) {
    ClipLibrary library;
    const auto a = library.Get("someSceneClip")->Samples();
    const auto b = library.Get("anotherSceneClip")->Samples();
    EXPECT_FALSE(a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin()));
}

// A registered recipe's clip is made on the library's own thread or by its first reader, whichever comes
// first: either way it holds what the recipe makes, made once.
TEST_F(ClipLibraryTest, RegisteredClipsHoldTheirRecipesSamplesWhoeverMakesThem) {
    const AudioClip direct = Tone("testTone", 0);
    {
        ClipLibrary library;
        const auto clip = library.Get("testTone");  // read at once, maybe before the library's thread
        ASSERT_EQ(clip->FrameCount(), direct.FrameCount());
        EXPECT_TRUE(std::equal(direct.Samples().begin(), direct.Samples().end(), clip->Samples().begin()));
    }
    ClipLibrary library;
    // Waits for the library's own synthesis, so the clip must already report being synthesised
    // before its samples are read here.
    library.FinishSynthesis();
    const auto clip = library.Get("testTone");
    EXPECT_TRUE(clip->IsSynthesised());
    EXPECT_TRUE(std::equal(direct.Samples().begin(), direct.Samples().end(), clip->Samples().begin()));
}

TEST(AudioClip, SynthesisedOnFirstReadOnceWhateverTheNumberOfReaders) {
    std::atomic<int> runs{0};
    // The counter is atomic because the synthesis function runs on whichever reader thread gets
    // there first.
    const AudioClip clip("lazy", [&runs] {
        ++runs;
        return std::vector<float>(4410, 0.25f);
    });
    EXPECT_FALSE(clip.IsSynthesised());
    EXPECT_EQ(clip.Name(), "lazy");
    std::vector<std::thread> readers;
    std::atomic<std::size_t> frames{0};
    for (int i = 0; i < 4; ++i) {
        // Asking for the frame count forces synthesis, so four threads compete for the first read.
        // The sum is right only if each of them sees the finished 4410 samples.
        readers.emplace_back([&] { frames += clip.FrameCount(); });
    }
    for (auto& t : readers) {
        t.join();
    }
    EXPECT_EQ(runs.load(), 1);
    EXPECT_EQ(frames.load(), 4u * 4410u);
    EXPECT_FLOAT_EQ(clip.Length(), 0.1f);
    EXPECT_EQ(clip.Samples()[17], 0.25f);
}

TEST(AudioSynth, EngineHumLoopsForAnyBasePitch) {
    for (const float base : {55.0f, 59.4f, 87.7f}) {
        SCOPED_TRACE(base);
        const AudioClip hum = AudioSynth::EngineHum("hum", base);
        ASSERT_EQ(hum.FrameCount(), static_cast<std::size_t>(AudioClip::kSampleRate));
        // When the clip loops, its last sample is followed by its first. That jump may be no
        // larger than the steps already found inside the clip, or the seam could be heard as a
        // click.
        EXPECT_LE(std::fabs(hum.Samples().back() - hum.Samples().front()), MaxStep(hum));
    }
}

TEST(AudioSynth, BeepHasThePitchItWasAskedFor) {
    const AudioClip beep = AudioSynth::Beep("beep", 441.0f, 0.5f, AudioSynth::Wave::Square);
    EXPECT_EQ(beep.FrameCount(), static_cast<std::size_t>(AudioClip::kSampleRate / 2));
    int rises = 0;  // a square wave rises through zero once per cycle
    const auto s = beep.Samples();
    for (std::size_t i = 1; i < s.size(); ++i) {
        rises += (s[i - 1] <= 0.0f && s[i] > 0.0f) ? 1 : 0;
    }
    // 441 Hz for half a second is 220.5 cycles; the margin of 2 covers the partial cycle and the
    // clip's edges.
    EXPECT_NEAR(rises, 220, 2);
}

TEST(AudioSynth, HashIsStable) {
    // Fixed expected values catch a change to the hash, which comparing two calls within one run
    // would not.
    EXPECT_EQ(AudioSynth::Hash(""), 2166136261u);
    EXPECT_EQ(AudioSynth::Hash("a"), 0xE40C292Cu);
}

}  // namespace
}  // namespace engine
