/*
 * Checks the clips a library makes from names and the synthesis functions called directly. The
 * tests ask for clips by name and measure the samples themselves: peak, length, equality and the
 * jump between neighbours. No expected waveform is stored, so a sound may be retuned freely as
 * long as these properties hold. The list of game names is shared, so a name added there is
 * checked for a recipe, for playability and for determinism at once.
 */
#include "engine/AudioSynth.h"
#include "engine/ClipLibrary.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace engine {
namespace {

// Names the game's sound components give their clips, arrays by entry.
const std::vector<std::string> kGameNames = {
    "ingameMusic", "offgameMusic", "engineClip", "blinkCarSound", "endingTime", "firetruckSiren", "wind",
    "click", "hurryUp", "ready", "go", "swish", "turboExplosion", "scroll_car", "popup", "buy",
    "change_location", "counter_star", "counter_coin", "panel_exit", "panel_enter", "padlock_open", "spin_peg",
    "spin_coin", "spin_powerup", "spin_main", "fireworks", "jinglePos", "checkPointClips_0", "checkPointClips_1",
    "metersOk", "bonusTurbo_0", "bonusTurbo_1", "bonusTurbo_2", "bonusMoney", "bonusBigMoney", "bonusMagnet",
    "bonusShield", "ramp", "startBigfoot", "startTank", "tankCannon", "landing", "landingTank", "backToCar",
    "jingleTv", "moneyOnAir", "ufoTractorBeam", "planeGun", "woodHit", "missionCompleted", "Explosions_0",
    "Explosions_1", "hits_0", "hits_1", "turboStartClip", "draftStartSound", "outOfTrackClip", "slideClips_0",
    "slideClips_2", "impactClips_0", "ricochetClips_0", "nitroStartClip", "nitroLoopClip", "speechInitial_0",
    "speechHelicopterEnter_1", "speechReporterFirstPart_0_1", "speechReporterSecondPart_2_0"};

// Gives the largest jump between neighbouring samples, so 0, 0.3, 0.1 gives 0.3. The wrap from the
// last sample to the first is left out, which lets callers compare that wrap with the result.
// Fewer than two samples give 0.
float MaxStep(const AudioClip& clip) {
    float step = 0.0f;
    const auto s = clip.Samples();
    for (std::size_t i = 1; i < s.size(); ++i) {
        step = std::max(step, std::fabs(s[i] - s[i - 1]));
    }
    return step;
}

TEST(ClipLibrary, EveryNameResolvesToAPlayableClip) {
    ClipLibrary library;
    std::vector<std::string> names = kGameNames;
    for (const std::string_view known : ClipLibrary::KnownNames()) {
        names.emplace_back(known);
    }
    // Names without a usable recipe must still give a clip that carries the name as asked: an
    // unknown one, the empty one, a suffix that is no number, and a number too large for 32 bits.
    names.insert(names.end(), {"someSceneClip", "", "hits_x", "hits_99999999999"});
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        const auto clip = library.Get(name);
        ASSERT_NE(clip, nullptr);
        EXPECT_EQ(clip->Name(), name);
        ASSERT_GT(clip->FrameCount(), 0u);
        EXPECT_FLOAT_EQ(clip->Length(), static_cast<float>(clip->FrameCount()) / AudioClip::kSampleRate);
        float peak = 0.0f;
        for (const float s : clip->Samples()) {
            // Checked before the peak because std::max(peak, NaN) returns peak, so a NaN sample
            // would otherwise go unnoticed.
            ASSERT_TRUE(std::isfinite(s));
            peak = std::max(peak, std::fabs(s));
        }
        EXPECT_GT(peak, 0.01f) << "audible";
        EXPECT_LT(peak, 0.8f) << "leaves headroom";
    }
}

TEST(ClipLibrary, GameNamesHaveTheirOwnRecipes) {
    for (const std::string& name : kGameNames) {
        EXPECT_TRUE(ClipLibrary::HasRecipe(name)) << name;
    }
    // Near misses of a numbered family: a suffix that is no number, no suffix at all, and the
    // family name somewhere other than at the start.
    for (const char* name : {"someSceneClip", "hits_x", "hits_", "nohits_1"}) {
        EXPECT_FALSE(ClipLibrary::HasRecipe(name)) << name;
    }
}

// Compares the returned pointers, not the samples, so a second clip with equal sound would fail.
// Variants of one family must remain separate objects.
TEST(ClipLibrary, SameNameGivesTheSameClipObject) {
    ClipLibrary library;
    EXPECT_EQ(library.Get("ingameMusic"), library.Get("ingameMusic"));
    EXPECT_EQ(library.Get("hits_1"), library.Get(std::string("hits_") + "1"));
    EXPECT_EQ(library.Get("someSceneClip"), library.Get("someSceneClip"));
    EXPECT_NE(library.Get("hits_0"), library.Get("hits_1"));
}

// Uses two libraries because one hands back the same object for a repeated name, and comparing
// that with itself would prove nothing.
TEST(ClipLibrary, SynthesisIsDeterministic) {
    ClipLibrary first;
    ClipLibrary second;
    std::vector<std::string> names = kGameNames;
    names.insert(names.end(), {"someSceneClip", "anotherSceneClip"});
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        const auto a = first.Get(name)->Samples();
        const auto b = second.Get(name)->Samples();
        // Must stop the test on a mismatch: the three-iterator std::equal below reads as many
        // samples from b as a has.
        ASSERT_EQ(a.size(), b.size());
        EXPECT_TRUE(std::equal(a.begin(), a.end(), b.begin()));
    }
}

TEST(ClipLibrary, DifferentNamesSoundDifferent) {
    ClipLibrary library;
    auto same = [&](const char* x, const char* y) {
        const auto a = library.Get(x)->Samples();
        const auto b = library.Get(y)->Samples();
        // The size test comes first so that std::equal cannot run past the end of a shorter b.
        return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin());
    };
    EXPECT_FALSE(same("hits_0", "hits_1"));
    EXPECT_FALSE(same("bonusTurbo_0", "bonusTurbo_2"));
    EXPECT_FALSE(same("speechBolt_0", "speechBolt_1"));
    EXPECT_FALSE(same("someSceneClip", "anotherSceneClip"));
}

// Each clip is measured against its own largest step, so a rough sound may jump further at the
// wrap than a smooth one.
TEST(ClipLibrary, LoopingClipsHaveNoSeam) {
    ClipLibrary library;
    for (const char* name : {"engineClip", "ingameMusic", "offgameMusic", "blinkCarSound", "firetruckSiren", "wind",
                             "outOfTrackClip", "nitroLoopClip", "slideClips_1", "draftSound"}) {
        SCOPED_TRACE(name);
        const auto clip = library.Get(name);
        const auto s = clip->Samples();
        // Wrapping from the last sample to the first jumps no further than the clip does anywhere else.
        EXPECT_LE(std::fabs(s.front() - s.back()), MaxStep(*clip) + 1e-6f);
    }
}

// The hum lasts exactly one second whatever the pitch. At 55 Hz whole cycles fit, but 59.4 Hz
// would stop 0.4 of the way through a cycle, so the fractional pitches are the ones that put the
// join to the test.
TEST(AudioSynth, EngineHumLoopsForAnyBasePitch) {
    for (const float base : {55.0f, 59.4f, 87.7f}) {
        SCOPED_TRACE(base);
        const AudioClip hum = AudioSynth::EngineHum("hum", base);
        ASSERT_EQ(hum.FrameCount(), static_cast<std::size_t>(AudioClip::kSampleRate));
        EXPECT_LE(std::fabs(hum.Samples().back() - hum.Samples().front()), MaxStep(hum));
    }
}

TEST(AudioSynth, BeepHasThePitchItWasAskedFor) {
    const AudioClip beep = AudioSynth::Beep("beep", 441.0f, 0.5f, AudioSynth::Wave::Square);
    EXPECT_EQ(beep.FrameCount(), static_cast<std::size_t>(AudioClip::kSampleRate / 2));
    int rises = 0;  // a square wave rises through zero once per cycle
    const auto s = beep.Samples();
    for (std::size_t i = 1; i < s.size(); ++i) {
        // Counting from zero or below catches a rise that passes through a sample of exactly 0,
        // and counts it once.
        rises += (s[i - 1] <= 0.0f && s[i] > 0.0f) ? 1 : 0;
    }
    // 441 Hz for 0.5 s makes 220.5 cycles. The tolerance covers the half cycle and a first cycle
    // that starts high, whose rise has no sample before it.
    EXPECT_NEAR(rises, 220, 2);
}

// Pins exact values because the determinism test compares two libraries of the same build and
// would not notice a changed hash.
TEST(AudioSynth, HashIsStable) {
    EXPECT_EQ(AudioSynth::Hash(""), 2166136261u);
    EXPECT_EQ(AudioSynth::Hash("a"), 0xE40C292Cu);
}

}  // namespace
}  // namespace engine
