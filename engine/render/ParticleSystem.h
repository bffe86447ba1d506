#pragma once

#include <cstddef>
#include <vector>

#include "engine/math/Color.h"
#include "engine/render/Mesh.h"
#include "engine/math/RandomStream.h"
#include "engine/render/Renderer.h"
#include "engine/math/Vector3.h"

// A particle effect and its renderer in one component. While playing it emits particles from a cone or a
// sphere around its object, moves them with their start speed and gravity, and drops each at the end of
// its lifetime. Particles live in the object's space (they follow it) and advance with the engine's scaled
// time, so nothing moves at time scale 0. They are drawn as camera-facing quads, blended and unlit, sorted
// with sprites and texts by sorting layer and order; without a texture they show as round dots.
namespace engine {

enum class ParticleShape { Cone = 0, Sphere = 1 };

// The settings of a particle system. Out-of-range values are read safely while simulating: the duration
// counts as at least kMinDuration, negative rates, delays, lifetimes and counts as 0.
struct ParticleSystemSettings {
    float duration = 5.0f;       // seconds of one cycle
    bool loop = true;            // cycles again after the duration; otherwise emission ends there
    bool playOnAwake = true;     // plays whenever the object becomes active and the component enabled
    float startDelay = 0.0f;     // seconds from Play to the first emission
    float startLifetime = 5.0f;  // seconds each particle lives
    float startSpeed = 5.0f;     // units per second along the emission direction
    float startSize = 1.0f;      // side of a particle's quad, world units
    Color startColor = Color::White();
    float emissionRate = 10.0f;    // particles per second while emitting
    float gravityModifier = 0.0f;  // times the physics gravity
    int maxParticles = 1000;       // emission beyond this many live particles is dropped
    ParticleShape shape = ParticleShape::Cone;
    float shapeAngle = 25.0f;   // cone: half angle in degrees around the object's +z (0..90)
    float shapeRadius = 1.0f;   // cone: radius of its base; sphere: radius
};

class ParticleSystem final : public Renderer {
public:
    static constexpr float kMinDuration = 0.05f;

    struct Particle {
        Vector3 position;  // in the object's space
        Vector3 velocity;
        float age = 0.0f;
        float lifetime = 0.0f;
        float size = 0.0f;
        Color color;
    };

    ParticleSystem();
    /// Takes the storage of maxParticles particles and their quads at once, so emitting, however often,
    /// allocates nothing.
    explicit ParticleSystem(const ParticleSystemSettings& settings);
    /// Copies settings, state and live particles, shares the original's material, and takes its own
    /// storage for maxParticles as a new system does (a pooled copy made at load is ready for its peak).
    ParticleSystem(const ParticleSystem& other);
    ParticleSystem& operator=(const ParticleSystem&) = delete;

    // Playback. `withChildren`: the particle systems of every descendant object too.
    /// Starts a cycle (after the start delay) unless already playing.
    void Play(bool withChildren = true);
    /// Ends emission; the particles live out their lifetimes.
    void Stop(bool withChildren = true);
    /// Removes every particle; playing goes on.
    void Clear(bool withChildren = true);
    /// Emits `count` particles now, playing or not (up to maxParticles live ones).
    void Emit(int count);
    /// From Play until Stop, or, without looping, until the cycle ended and its last particle died.
    [[nodiscard]] bool IsPlaying() const { return playing; }
    /// Playing or holding particles.
    [[nodiscard]] bool IsAlive(bool withChildren = true) const;
    [[nodiscard]] int ParticleCount() const { return static_cast<int>(particles.size()); }
    [[nodiscard]] const std::vector<Particle>& Particles() const { return particles; }

    // Settings; changes take effect from the next frame (or the next particle emitted).
    [[nodiscard]] ParticleSystemSettings& Main() { return settings; }
    [[nodiscard]] const ParticleSystemSettings& Main() const { return settings; }
    /// The cycle's length as simulated (at least kMinDuration).
    [[nodiscard]] float Duration() const;

    [[nodiscard]] Bounds GetBounds() const override;
    [[nodiscard]] RendererKind Kind() const override { return RendererKind::Particles; }

    void OnEnable() override;
    void Update() override;

private:
    bool BuildDraw(render::DrawCommand& out, RenderDevice& device) override;
    /// f on this system, or on every system of the object and its descendants.
    template <class F>
    void ForEachTarget(bool withChildren, F f);
    /// Advances everything by `dt` seconds of scaled time.
    void Simulate(float dt);
    void EmitNow(int count);
    /// Room for maxParticles particles and their quads, in the lists and in the mesh they are exchanged with.
    void ReserveForMaximum();
    void Age(float dt);
    void RunCycle(float dt);

    ParticleSystemSettings settings;
    std::vector<Particle> particles;
    bool playing = false;
    bool emitting = false;
    float delayLeft = 0.0f;    // of the start delay
    double cycleTime = 0.0;    // seconds into the current cycle
    double emitCarry = 0.0;    // fraction of a particle owed by the emission rate
    Mesh quads;                // four vertices a particle: centre in position, corner offset in normal
    // The next frame's quads, filled here and exchanged with the mesh's (their storage kept between frames).
    std::vector<Mesh::Vertex> nextVertices;
    std::vector<std::uint32_t> nextIndices;
    // Where particles start. Each system, copies included, draws its own sequence, numbered in creation
    // order, so a run replays with its seed and copies of one effect do not repeat each other's pattern.
    struct OwnRandom {
        OwnRandom();
        OwnRandom(const OwnRandom&) : OwnRandom() {}
        OwnRandom& operator=(const OwnRandom&) { return *this; }
        RandomStream stream;
    };
    OwnRandom random;
};

}  // namespace engine
