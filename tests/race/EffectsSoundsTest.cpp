/*
 * Plays effect sounds in a small world with a hand-driven clock and checks the pool of eight
 * sources, the clip each kind of object gets, the volume while music is ducked, and the stop when
 * race music begins. The tests observe the pool through Playing(), which lists the busy sources in
 * pool order, so front() and back() in the assertions mean the lowest and highest busy slot. Time
 * passes only when a test steps the world; sounds started without a step between them overlap.
 */
#include <gtest/gtest.h>

#include "race/sounds/KorvaneEffectsSounds.h"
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

using Kind = KorvaneObjectsPool::ObjectType;

// The clip holds 44100 samples, short enough to have ended after the 1.5 seconds that one test
// steps.
std::shared_ptr<const engine::AudioClip> Clip(const std::string& name) {
    return std::make_shared<engine::AudioClip>(name, std::vector<float>(44100, 0.1f));
}

class EffectsSoundsTest : public ::testing::Test {
protected:
    EffectsSoundsTest() {
        // Clears both settings so that a stored choice for music or sounds cannot change what
        // plays here.
        engine::Preferences::Default().DeleteKey(KorvaneSoundsManager::kMusicKey);
        engine::Preferences::Default().DeleteKey(KorvaneSoundsManager::kSoundsKey);
        world.GetTime().UseManualSource();
        world.CreateObject("TimeManager").AddComponent<TimeManager>();
        // The sounds and the effects share one object on purpose: the message that stops the
        // sources is sent to the sounds' object and would not reach effects placed elsewhere.
        engine::Object& object = world.CreateObject("Sounds");
        object.AddComponent<KorvaneSoundsManager>();
        sounds = &object.AddComponent<KorvaneSounds>();
        // The object is inactive while the effects component is added, so the explosion clips are
        // in place before it wakes.
        object.SetActive(false);
        fx = &object.AddComponent<KorvaneEffectsSounds>();
        fx->Explosions = {Clip("boom_a"), Clip("boom_b"), Clip("boom_c")};
        object.SetActive(true);
        world.Step();
    }
    [[nodiscard]] std::vector<const engine::AudioSource*> Playing() const {
        std::vector<const engine::AudioSource*> playing;
        for (const auto& source : fx->FxSources()) {
            if (source.s.Get() != nullptr && source.s.Get()->IsPlaying()) {
                playing.push_back(source.s.Get());
            }
        }
        return playing;
    }

    engine::World world;
    KorvaneSounds* sounds = nullptr;
    KorvaneEffectsSounds* fx = nullptr;
};

TEST_F(EffectsSoundsTest, EightSourcesOnObjectsOfTheirOwnWaitSilentWithTheirRollOff) {
    ASSERT_EQ(fx->FxSources().size(), 8u);
    EXPECT_EQ(KorvaneEffectsSounds::Instance(), fx);
    for (int i = 0; i < 8; ++i) {
        const auto& source = fx->FxSources()[static_cast<std::size_t>(i)];
        ASSERT_NE(source.go.Get(), nullptr);
        EXPECT_EQ(source.go.Get()->Name(), "FxSoundSource_" + std::to_string(i));
        EXPECT_EQ(world.Find("FxSoundSource_" + std::to_string(i)), source.go.Get());
        ASSERT_NE(source.s.Get(), nullptr);
        EXPECT_EQ(&source.s.Get()->GetObject(), source.go.Get());
        EXPECT_FALSE(source.s.Get()->IsPlaying());
        EXPECT_FALSE(source.s.Get()->Loop());
        EXPECT_FLOAT_EQ(source.s.Get()->MinDistance(), 25.0f);
        EXPECT_FLOAT_EQ(source.s.Get()->MaxDistance(), 150.0f);
    }
}

TEST_F(EffectsSoundsTest, NineExplosionsAtOnceSkipTheNinthAndEachDrawsAnExplosionClip) {
    const std::set<std::string> explosions{"boom_a", "boom_b", "boom_c"};
    // Even turns ask for Explosion and odd ones for TankExplosion, so both kinds must draw from
    // the explosion clips. No step runs in between, so no source comes free and the ninth request
    // finds all eight busy.
    for (int i = 0; i < 9; ++i) {
        fx->PlayFxSoundInPosition({0.0f, 0.0f, 100.0f * static_cast<float>(i)}, i % 2 == 0 ? Kind::Explosion : Kind::TankExplosion);
    }
    const auto playing = Playing();
    ASSERT_EQ(playing.size(), 8u);
    for (const engine::AudioSource* source : playing) {
        ASSERT_NE(source->Clip(), nullptr);
        EXPECT_TRUE(explosions.count(source->Clip()->Name()) == 1) << source->Clip()->Name();
        // The position is not applied: every source stays on its own object where it was made.
        EXPECT_EQ(source->GetObject().GetTransform().Position(), engine::Vector3{});
    }
    world.Step(1.5);  // the clips ended: the sources are free again
    fx->PlayFxSoundInPosition({}, Kind::Explosion);
    EXPECT_EQ(Playing().size(), 1u);
}

TEST_F(EffectsSoundsTest, AnotherKindKeepsTheSourcesClipAndASourceWithoutOneStaysSilent) {
    fx->PlayFxSoundInPosition({}, Kind::Sparks);
    EXPECT_TRUE(Playing().empty());
    engine::AudioSource& first = *fx->FxSources().front().s.Get();
    const auto own = Clip("own");
    // The silent attempt left the first source free, so the next sound uses it and plays the clip
    // set here.
    first.SetClip(own);
    fx->PlayFxSoundInPosition({}, Kind::Sparks);
    ASSERT_EQ(Playing().size(), 1u);
    EXPECT_EQ(first.Clip(), own);
}

TEST_F(EffectsSoundsTest, WhileTheMusicIsDuckedAnExplosionPlaysAtHalfVolume) {
    fx->PlayFxSoundInPosition({}, Kind::Explosion);
    ASSERT_EQ(Playing().size(), 1u);
    EXPECT_FLOAT_EQ(Playing().front()->Volume(), 1.0f);
    sounds->StartReduceMusicVolume();
    // The first explosion is still playing, so this one takes a later slot, and back() is the
    // sound that began during the duck.
    fx->PlayFxSoundInPosition({}, Kind::Explosion);
    ASSERT_EQ(Playing().size(), 2u);
    EXPECT_FLOAT_EQ(Playing().back()->Volume(), 0.5f);
}

TEST_F(EffectsSoundsTest, TheInRaceMusicStopsEveryEffectSource) {
    for (int i = 0; i < 3; ++i) {
        fx->PlayFxSoundInPosition({}, Kind::Explosion);
    }
    ASSERT_EQ(Playing().size(), 3u);
    sounds->PlayInGameMusic();  // sends "StopAllSources" to the sounds' object
    EXPECT_TRUE(Playing().empty());
}

}  // namespace
