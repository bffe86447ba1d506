/*
 * Runs the game's scenes headless until the race is on, checks the pool of effect sources and its
 * explosion clips, then destroys one traffic car and expects exactly one more source to be
 * playing. The count is compared with the one just before, as other effects may already sound.
 */
#include <gtest/gtest.h>

#include "content/GameScenes.h"
#include "race/sounds/KorvaneEffectsSounds.h"
#include "race/gameplay/KorvaneGameplay.h"
#include "race/spawning/KorvaneSpawnManager.h"
#include "tests/support/content/GameScenesFixture.h"
#include "vehicles/OpponentKinematics.h"

#include "data/EncryptedPlayerPrefs.h"
#include "data/PlayerPersistentData.h"

#include "engine/audio/AudioClip.h"
#include "engine/scene/World.h"

#include <memory>
#include <set>
#include <string>

// The race's explosion sounds in the game's own scenes, headless: the pool of effect sources beside the game
// sounds, and a traffic car destroyed on the road heard through it.
namespace {

class EffectsSoundsInGameTest : public GameScenesFixture {
protected:
    EffectsSoundsInGameTest() : GameScenesFixture("korvane-effect-sounds-") {}
    void Run(float seconds) {
        for (float t = 0.0f; t < seconds; t += 1.0f / 60.0f) {
            world->Step(1.0 / 60.0);
        }
    }
    // Entries whose source is gone count as silent.
    [[nodiscard]] static int Playing(const KorvaneEffectsSounds& fx) {
        int n = 0;
        for (const auto& source : fx.FxSources()) {
            n += source.s.Get() != nullptr && source.s.Get()->IsPlaying() ? 1 : 0;
        }
        return n;
    }
};

TEST_F(EffectsSoundsInGameTest, ATrafficCarDestroyedOnTheRoadIsHeardThroughTheEffectSources) {
    // Long enough to get from start-up into the race, about 480 steps; the assertion on the
    // started gameplay confirms it.
    Run(8.0f);
    KorvaneGameplay* gameplay = KorvaneGameplay::Instance();
    ASSERT_NE(gameplay, nullptr);
    ASSERT_TRUE(gameplay->Gameplaystarted());
    const KorvaneEffectsSounds* fx = KorvaneEffectsSounds::Instance();
    ASSERT_NE(fx, nullptr);
    EXPECT_EQ(fx->GetObject().Tag(), "Sounds") << "beside the game sounds, which stop it with the race music";
    ASSERT_EQ(fx->FxSources().size(), 8u);
    ASSERT_EQ(fx->Explosions.size(), 3u);
    std::set<std::string> clips;
    for (const auto& clip : fx->Explosions) {
        ASSERT_NE(clip, nullptr);
        clips.insert(clip->Name());
    }
    // Three clips and three different names: a clip listed twice would shrink the set.
    EXPECT_EQ(clips, (std::set<std::string>{"Explosions_0", "Explosions_1", "Explosions_2"}));

    engine::Object* victim = nullptr;
    for (const auto& handle : gameplay->GetComponent<KorvaneSpawnManager>()->ActiveOpponents()) {
        engine::Object* object = handle.Get();
        const auto* car = object != nullptr ? object->GetComponent<OpponentKinematics>() : nullptr;
        // Skips handles without an object, objects that are not traffic cars, inactive ones and
        // cars already exploded, which could not show a new explosion.
        if (car != nullptr && object->ActiveInHierarchy() && !car->IsExploded()) {
            victim = object;
            break;
        }
    }
    ASSERT_NE(victim, nullptr) << "traffic on the road";
    const int before = Playing(*fx);
    // With all eight sources busy the count could not rise.
    ASSERT_LT(before, 8);
    victim->SendMessage("OnOpponentDestroyed");
    EXPECT_TRUE(victim->GetComponent<OpponentKinematics>()->IsExploded());
    // No frame is stepped after the message, so the explosion and its sound must come within the
    // call, and no other clip can end in between: 2 playing before means 3 now.
    EXPECT_EQ(Playing(*fx), before + 1);
}

}  // namespace
