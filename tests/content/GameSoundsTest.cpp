/*
 * Checks the game's sounds and layer names against the engine that looks them up by name.
 * Registration comes first: GameSounds::Register puts the recipes where the static HasRecipe finds
 * them, and a ClipLibrary then turns a name into a clip whose samples the tests measure. Those
 * measurements cover loudness, difference between variants and the join of looping clips. The last
 * test needs no clips: it walks the engine's source folder, found through an environment variable,
 * and searches its text for the same names.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "content/GameSounds.h"
#include "engine/audio/AudioClip.h"
#include "engine/animation/ClipLibrary.h"
#include "engine/physics/PhysicsLayers.h"
#include "faces/GameLayers.h"

namespace {

// Names the game's sound components give their clips, arrays by entry.
const std::vector<std::string> kGameNames = {
    "ingameMusic", "offgameMusic", "engineClip", "blinkCarSound", "endingTime", "firetruckSiren", "policeSiren", "helicopterRotor", "wind",
    "click", "hurryUp", "ready", "go", "swish", "turboExplosion", "scroll_car", "popup", "buy",
    "change_location", "counter_star", "counter_coin", "panel_exit", "panel_enter", "padlock_open", "spin_peg",
    "spin_coin", "spin_powerup", "spin_main", "fireworks", "jinglePos", "checkPointClips_0", "checkPointClips_1",
    "metersOk", "bonusTurbo_0", "bonusTurbo_1", "bonusTurbo_2", "bonusMoney", "bonusBigMoney", "bonusMagnet",
    "bonusShield", "ramp", "startBigfoot", "startTank", "tankCannon", "landing", "landingTank", "backToCar",
    "jingleTv", "moneyOnAir", "ufoTractorBeam", "planeGun", "woodHit", "missionCompleted", "Explosions_0",
    "Explosions_1", "hits_0", "hits_1", "turboStartClip", "draftStartSound", "outOfTrackClip", "slideClips_0",
    "slideClips_2", "impactClips_0", "ricochetClips_0", "nitroStartClip", "nitroLoopClip", "speechInitial_0",
    "speechHelicopterEnter_1", "speechReporterFirstPart_0_1", "speechReporterSecondPart_2_0"};

// Gives the largest jump between neighbouring samples, the yardstick for the loop seam below.
// Samples 0.0, 0.1, -0.2 have steps of 0.1 and 0.3, so the result is 0.3. A clip with fewer than
// two samples gives 0, because the loop starts at the second one.
float MaxStep(const engine::AudioClip& clip) {
    float step = 0.0f;
    const auto s = clip.Samples();
    for (std::size_t i = 1; i < s.size(); ++i) {
        step = std::max(step, std::fabs(s[i] - s[i - 1]));
    }
    return step;
}

class GameSoundsTest : public ::testing::Test {
protected:
    // Runs once, before the first test of the suite. The recipes outlive a single test, so each
    // test can build its own ClipLibrary without registering again.
    static void SetUpTestSuite() { content::GameSounds::Register(); }
};

TEST_F(GameSoundsTest, GameNamesHaveTheirOwnPlayableRecipes) {
    engine::ClipLibrary library;
    for (const std::string& name : kGameNames) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(engine::ClipLibrary::HasRecipe(name));
        const auto clip = library.Get(name);
        float peak = 0.0f;
        for (const float s : clip->Samples()) {
            // Checked sample by sample because the peak would hide a NaN: std::max(peak, NaN)
            // compares false and keeps the old peak.
            ASSERT_TRUE(std::isfinite(s));
            peak = std::max(peak, std::fabs(s));
        }
        // An empty or silent clip leaves the peak at 0 and fails here.
        EXPECT_GT(peak, 0.01f) << "audible";
        EXPECT_LT(peak, 0.8f) << "leaves headroom";
    }
    // Covers the other direction: names the registry lists that kGameNames may lack. Only the
    // recipe's presence is checked, no clip is made.
    for (const std::string_view name : content::GameSounds::Names()) {
        EXPECT_TRUE(engine::ClipLibrary::HasRecipe(name)) << name;
    }
}

TEST_F(GameSoundsTest, EntriesOfOneArraySoundDifferent) {
    engine::ClipLibrary library;
    auto same = [&](const char* x, const char* y) {
        const auto a = library.Get(x)->Samples();
        const auto b = library.Get(y)->Samples();
        // The size comparison must come first, since this form of std::equal reads as many samples
        // from b as a has.
        return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin());
    };
    EXPECT_FALSE(same("hits_0", "hits_1"));
    EXPECT_FALSE(same("bonusTurbo_0", "bonusTurbo_2"));
    EXPECT_FALSE(same("speechBolt_0", "speechBolt_1"));
}

TEST_F(GameSoundsTest, LoopingClipsHaveNoSeam) {
    engine::ClipLibrary library;
    // slideClips_1 and draftSound are not in kGameNames, so their samples are measured only here.
    for (const char* name : {"engineClip", "ingameMusic", "offgameMusic", "blinkCarSound", "firetruckSiren", "wind",
                             "outOfTrackClip", "nitroLoopClip", "slideClips_1", "draftSound"}) {
        SCOPED_TRACE(name);
        const auto clip = library.Get(name);
        const auto s = clip->Samples();
        // Wrapping from the last sample to the first jumps no further than the clip does anywhere else.
        EXPECT_LE(std::fabs(s.front() - s.back()), MaxStep(*clip) + 1e-6f);
    }
}

TEST(GameLayersTest, TheGameNamesItsLayersFromTheFirstOneTheEngineLeavesIt) {
    GameLayers::Register();
    EXPECT_EQ(engine::PhysicsLayers::NameToLayer("Player"), GameLayers::kPlayer);
    EXPECT_EQ(engine::PhysicsLayers::NameToLayer("Blocks"), GameLayers::kBlocks);
    EXPECT_EQ(engine::PhysicsLayers::NameToLayer("Bonus"), GameLayers::kBonus);
    EXPECT_EQ(engine::PhysicsLayers::LayerToName(engine::PhysicsLayers::kUI), "UI");  // the engine's stay
}

// The engine knows nothing of the game: none of the game's sound or layer names appears as a text in its
// sources.
TEST(EngineKnowsNoGameNamesTest, NoGameSoundOrLayerNameIsWrittenInTheEngine) {
    const char* root = std::getenv("KORVANE_SOURCE_DIR");
    ASSERT_NE(root, nullptr) << "CTest sets KORVANE_SOURCE_DIR";
    const std::vector<std::string_view> sounds = content::GameSounds::Names();
    std::vector<std::string> names(sounds.begin(), sounds.end());
    // The layer names are added by hand. "UI" stays out because the engine itself names that
    // layer.
    names.insert(names.end(), {"Player", "Blocks", "Bonus"});
    std::size_t sources = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(std::filesystem::path(root) / "engine")) {
        const auto extension = entry.path().extension();
        if (!entry.is_regular_file() || (extension != ".h" && extension != ".cpp")) {
            continue;
        }
        ++sources;
        std::ifstream in(entry.path());
        std::stringstream text;
        text << in.rdbuf();
        for (const std::string& name : names) {
            // The quotes are part of the search, so "wind" matches only as a whole literal and not
            // inside "window" or an identifier. A quoted name in an engine comment counts as well.
            EXPECT_EQ(text.str().find('"' + name + '"'), std::string::npos)
                << entry.path().string() << " names \"" << name << "\"";
        }
    }
    // Guards against a walk that finds little or nothing, which would otherwise pass without
    // having searched anything.
    EXPECT_GT(sources, 50u);
}

}  // namespace
