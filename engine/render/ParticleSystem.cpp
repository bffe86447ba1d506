#include "engine/render/ParticleSystem.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <numbers>
#include <utility>

#include "engine/scene/Object.h"
#include "engine/physics/Physics.h"
#include "engine/math/Random.h"
#include "engine/math/RandomStream.h"
#include "engine/render/Texture.h"
#include "engine/render/TextureGenerator.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"
#include "engine/render/DrawList.h"

namespace engine {
namespace {

constexpr float kDegToRad = std::numbers::pi_v<float> / 180.0f;
constexpr Vector3 kDefaultGravity{0.0f, -9.81f, 0.0f};

// What a particle shows without a texture of its own: a white disc, clear around it.
const Texture* DefaultDot() {
    static const std::shared_ptr<Texture> dot =
        TextureGenerator::RoundedPanel(32, 32, 16, 0, Color::White(), Color::White(), "ParticleDot");
    return dot.get();
}

// The material a system without one of its own is drawn with.
const Material& DefaultMaterial() {
    static const Material material = *Material::DefaultTransparent();
    return material;
}

float NonNegative(float v) { return v > 0.0f ? v : 0.0f; }  // NaN too gives 0

struct Spawn {
    Vector3 position;
    Vector3 direction;
};

Spawn ConeSpawn(float angleDegrees, float radius, RandomStream& random) {
    const float angle = std::clamp(NonNegative(angleDegrees), 0.0f, 90.0f) * kDegToRad;
    const float phi = random.Range(0.0f, 2.0f * std::numbers::pi_v<float>);
    // Uniform over the base disc; the farther out a particle starts, the more it leans out, as a cone spreads.
    const float reach = std::sqrt(random.Value());
    const float r = NonNegative(radius) * reach;
    const float tilt = angle * reach;
    const float c = std::cos(phi);
    const float s = std::sin(phi);
    return {{r * c, r * s, 0.0f}, {std::sin(tilt) * c, std::sin(tilt) * s, std::cos(tilt)}};
}

Spawn SphereSpawn(float radius, RandomStream& random) {
    const Vector3 direction = random.OnUnitSphere();
    // Uniform through the volume: the cube root keeps the centre from crowding.
    return {direction * (NonNegative(radius) * std::cbrt(random.Value())), direction};
}

// Calls f on every particle system of the object and its descendants, inactive ones included, depth first;
// walking in place rather than gathering a list keeps play, stop and clear free of allocations.
template <class F>
void ForEachSystemBelow(const Object& object, F& f) {
    for (std::size_t i = 0; i < object.ComponentCount(); ++i) {
        if (auto* p = dynamic_cast<ParticleSystem*>(&object.ComponentAt(i))) {
            f(*p);
        }
    }
    for (std::size_t i = 0; i < object.ChildCount(); ++i) {
        ForEachSystemBelow(object.Child(i), f);
    }
}

}  // namespace

ParticleSystem::OwnRandom::OwnRandom() : stream("ParticleSystem") {
    static std::uint32_t made = 0;
    stream.Reseed(Random::RunSeed() + made++, "ParticleSystem");
}

ParticleSystem::ParticleSystem() : ParticleSystem(ParticleSystemSettings{}) {}

ParticleSystem::ParticleSystem(const ParticleSystemSettings& startSettings)
    : Renderer(Material::DefaultTransparent(), true), settings(startSettings) {
    ReserveForMaximum();
}

ParticleSystem::ParticleSystem(const ParticleSystem& other)
    : Renderer(other),
      settings(other.settings),
      particles(other.particles),
      playing(other.playing),
      emitting(other.emitting),
      delayLeft(other.delayLeft),
      cycleTime(other.cycleTime),
      emitCarry(other.emitCarry),
      quads(other.quads) {
    ReserveForMaximum();
}

void ParticleSystem::ReserveForMaximum() {
    // What the first draw of any system would otherwise make on its frame.
    (void)DefaultDot();
    (void)DefaultMaterial();
    const auto most = static_cast<std::size_t>(std::max(settings.maxParticles, 0));
    particles.reserve(most);
    if (most == 0) {
        return;
    }
    // The quads live in two pairs of lists exchanged every frame: the one being filled and the mesh's. The
    // mesh gets a roomy pair holding what it shows; the pair it gave back is the one filled next.
    if (quads.Vertices().capacity() < most * 4u || quads.Indices().capacity() < most * 6u) {
        nextVertices.reserve(most * 4u);
        nextIndices.reserve(most * 6u);
        nextVertices.assign(quads.Vertices().begin(), quads.Vertices().end());
        nextIndices.assign(quads.Indices().begin(), quads.Indices().end());
        quads.Exchange(nextVertices, nextIndices);
        nextVertices.clear();
        nextIndices.clear();
    }
    nextVertices.reserve(most * 4u);
    nextIndices.reserve(most * 6u);
}

float ParticleSystem::Duration() const { return settings.duration >= kMinDuration ? settings.duration : kMinDuration; }

template <class F>
void ParticleSystem::ForEachTarget(bool withChildren, F f) {
    if (withChildren) {
        ForEachSystemBelow(GetObject(), f);
    } else {
        f(*this);
    }
}

void ParticleSystem::Play(bool withChildren) {
    ForEachTarget(withChildren, [](ParticleSystem& p) {
        if (p.playing) {
            return;
        }
        p.playing = true;
        p.emitting = true;
        p.cycleTime = 0.0;
        p.emitCarry = 0.0;
        p.delayLeft = NonNegative(p.settings.startDelay);
    });
}

void ParticleSystem::Stop(bool withChildren) {
    ForEachTarget(withChildren, [](ParticleSystem& p) {
        p.playing = false;
        p.emitting = false;
    });
}

void ParticleSystem::Clear(bool withChildren) {
    ForEachTarget(withChildren, [](ParticleSystem& p) { p.particles.clear(); });
}

void ParticleSystem::Emit(int count) { EmitNow(count); }

bool ParticleSystem::IsAlive(bool withChildren) const {
    if (playing || !particles.empty()) {
        return true;
    }
    if (!withChildren) {
        return false;
    }
    bool alive = false;
    auto check = [&alive](const ParticleSystem& p) { alive = alive || p.playing || !p.particles.empty(); };
    ForEachSystemBelow(GetObject(), check);
    return alive;
}

void ParticleSystem::EmitNow(int count) {
    const float lifetime = settings.startLifetime;
    const int room = std::max(settings.maxParticles, 0) - ParticleCount();
    const int n = std::min(count, room);
    if (n <= 0 || !(lifetime > 0.0f)) {
        return;  // a particle without lifetime would die before anyone saw it
    }
    // The storage holds maxParticles from the start; only a cap raised since then grows it, once, to the
    // new cap.
    if (particles.size() + static_cast<std::size_t>(n) > particles.capacity()) {
        particles.reserve(static_cast<std::size_t>(settings.maxParticles));
    }
    for (int i = 0; i < n; ++i) {
        const Spawn s = settings.shape == ParticleShape::Sphere ? SphereSpawn(settings.shapeRadius, random.stream)
                                                                 : ConeSpawn(settings.shapeAngle, settings.shapeRadius, random.stream);
        particles.push_back({s.position, s.direction * settings.startSpeed, 0.0f, lifetime,
                             NonNegative(settings.startSize), settings.startColor});
    }
}

void ParticleSystem::Age(float dt) {
    std::erase_if(particles, [dt](Particle& p) {
        p.age += dt;
        return p.age >= p.lifetime;
    });
    if (particles.empty()) {
        return;
    }
    Vector3 gravity{};
    if (settings.gravityModifier != 0.0f) {
        // Asking for the physics gravity would start a physics world; an effect alone must not.
        const bool physicsRuns = GetObject().GetWorld().FindService<Physics>() != nullptr;
        const Vector3 world = (physicsRuns ? Physics::Gravity() : kDefaultGravity) * settings.gravityModifier;
        gravity = GetObject().GetTransform().InverseTransformDirection(world);  // particles live in local space
    }
    for (Particle& p : particles) {
        p.velocity = p.velocity + gravity * dt;
        p.position = p.position + p.velocity * dt;
    }
}

void ParticleSystem::RunCycle(float dt) {
    double run = dt;
    if (delayLeft > 0.0f) {
        const double wait = std::min(run, static_cast<double>(delayLeft));
        delayLeft -= static_cast<float>(wait);
        run -= wait;
        if (delayLeft > 0.0f) {
            return;
        }
    }
    if (run <= 0.0) {
        return;
    }
    const double duration = Duration();
    const double span = settings.loop ? run : std::max(0.0, std::min(run, duration - cycleTime));
    const double rate = settings.emissionRate > 0.0f ? settings.emissionRate : 0.0;
    const double owed = emitCarry + rate * span;
    const int room = std::max(settings.maxParticles, 0) - ParticleCount();
    if (!std::isfinite(owed) || owed >= static_cast<double>(room)) {
        EmitNow(room);
        emitCarry = 0.0;  // what did not fit is dropped, not owed for later
    } else {
        const double whole = std::floor(owed);
        EmitNow(static_cast<int>(whole));
        emitCarry = owed - whole;
    }
    cycleTime += run;
    if (settings.loop) {
        cycleTime = std::fmod(cycleTime, duration);
    } else if (cycleTime >= duration) {
        emitting = false;
    }
}

void ParticleSystem::Simulate(float dt) {
    if (!(dt > 0.0f)) {
        return;
    }
    Age(dt);
    if (playing && emitting) {
        RunCycle(dt);
    }
    if (playing && !emitting && particles.empty()) {
        playing = false;  // a finished cycle ends when its last particle dies
    }
}

void ParticleSystem::OnEnable() {
    Renderer::OnEnable();
    if (settings.playOnAwake) {
        Play(false);
    }
}

void ParticleSystem::Update() { Simulate(GetObject().GetWorld().GetTime().DeltaTime()); }

Bounds ParticleSystem::GetBounds() const {
    const Transform& t = GetObject().GetTransform();
    if (particles.empty()) {
        return {t.Position(), {}};
    }
    Vector3 lo = particles.front().position;
    Vector3 hi = lo;
    float half = 0.0f;
    for (const Particle& p : particles) {
        lo = {std::min(lo.x, p.position.x), std::min(lo.y, p.position.y), std::min(lo.z, p.position.z)};
        hi = {std::max(hi.x, p.position.x), std::max(hi.y, p.position.y), std::max(hi.z, p.position.z)};
        half = std::max(half, p.size * 0.5f);
    }
    Bounds b = TransformBounds(Bounds::FromMinMax(lo, hi), t.LocalToWorld());
    // Quads are sized in eye space, so they reach the same distance around each centre whatever the scale.
    b.extents = b.extents + Vector3{half, half, half};
    return b;
}

bool ParticleSystem::BuildDraw(render::DrawCommand& out, RenderDevice& /*device*/) {
    if (particles.empty()) {
        return false;
    }
    static constexpr float kCorners[4][2] = {{-1.0f, -1.0f}, {1.0f, -1.0f}, {1.0f, 1.0f}, {-1.0f, 1.0f}};
    std::vector<Mesh::Vertex>& vertices = nextVertices;
    std::vector<std::uint32_t>& indices = nextIndices;
    vertices.clear();
    indices.clear();
    // Grown by doubling: a system whose count creeps up frame by frame settles on its storage at once.
    const auto grow = [](auto& list, std::size_t needed) {
        if (needed > list.capacity()) {
            list.reserve(std::max(needed, 2 * list.capacity()));
        }
    };
    // Sized by the particles' own storage, so the quads grow only when the particles did.
    const std::size_t room = std::max(particles.size(), particles.capacity());
    grow(vertices, room * 4u);
    grow(indices, room * 6u);
    for (const Particle& p : particles) {
        const auto base = static_cast<std::uint32_t>(vertices.size());
        const float half = p.size * 0.5f;
        for (const auto& c : kCorners) {
            vertices.push_back({p.position, {c[0] * half, c[1] * half, 0.0f}, {(c[0] + 1.0f) * 0.5f, (c[1] + 1.0f) * 0.5f},
                                p.color});
        }
        for (const std::uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) {
            indices.push_back(base + i);
        }
    }
    quads.Exchange(vertices, indices);

    const Material& m = SharedMaterial() != nullptr ? *SharedMaterial() : DefaultMaterial();
    out.mesh = &quads;
    out.texture = m.mainTexture != nullptr ? m.mainTexture.get() : DefaultDot();
    out.model = GetObject().GetTransform().LocalToWorld();
    out.color = m.color;
    out.uvScale = m.textureScale;
    out.uvOffset = m.textureOffset;
    out.blended = true;
    out.lit = false;
    out.billboard = true;
    return true;
}

}  // namespace engine
