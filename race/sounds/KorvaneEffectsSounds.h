#pragma once

#include "race/spawning/KorvaneObjectsPool.h"

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"
#include "engine/scene/Messages.h"
#include "engine/scene/Object.h"
#include "engine/math/RandomStream.h"
#include "engine/math/Vector3.h"

#include <memory>
#include <vector>

// The explosion sounds of the race: a small pool of effect sources, each on an object of its own
// ("FxSoundSource_<i>"), beside the game and interface sounds on the "Sounds" object. Every source plays
// through the sounds manager, so the switches and the pause apply; a sound asked for while every source
// is busy is skipped.
class KorvaneEffectsSounds final : public engine::Component {
public:
    using Clip = std::shared_ptr<const engine::AudioClip>;

    struct FxSoundSource {
        engine::Handle<engine::Object> go;
        engine::Handle<engine::AudioSource> s;
    };

    static constexpr float kMinDistance = 25.0f;
    static constexpr float kMaxDistance = 150.0f;

    KorvaneEffectsSounds() = default;
    /// Copies the clips and settings; the copy makes its own sources when it wakes.
    KorvaneEffectsSounds(const KorvaneEffectsSounds& other);

    // Scene settings.
    std::vector<Clip> Explosions;
    int fxSourcesNum = 8;

    /// The awake instance, or null.
    [[nodiscard]] static KorvaneEffectsSounds* Instance();

    /// Plays on a free effect source; explosions draw one of the explosion clips, other kinds keep the
    /// source's clip. The sources stay where they were made: the position is not applied.
    void PlayFxSoundInPosition(engine::Vector3 pos, KorvaneObjectsPool::ObjectType type);
    /// From the in-race music's start: every effect source stops.
    void StopAllSources();
    static constexpr auto kMessages =
        engine::Answers<engine::Answer<"StopAllSources", &KorvaneEffectsSounds::StopAllSources>>{};

    [[nodiscard]] const std::vector<FxSoundSource>& FxSources() const { return fxSources; }

    void Awake() override;
    void OnDestroy() override;

private:
    [[nodiscard]] engine::AudioSource* FreeSource() const;

    std::vector<FxSoundSource> fxSources;
    engine::RandomStream random{"KorvaneEffectsSounds"};
};
