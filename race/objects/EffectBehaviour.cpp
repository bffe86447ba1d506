#include "race/objects/EffectBehaviour.h"

#include "engine/platform/Log.h"
#include "engine/scene/Object.h"
#include "engine/scene/World.h"

void EffectBehaviour::Awake() {
    if (auto* ps = GetComponent<engine::ParticleSystem>()) {
        particleSystem = ps->HandleAs<engine::ParticleSystem>();
        ps->Stop(true);
    }
}

void EffectBehaviour::Spawn(const EffectSpawnParameters& parameters) {
    engine::Transform* at = parameters.SpawnTransform();
    if (at != nullptr) {
        GetTransform().SetPosition(at->Position() + parameters.SpawnOffset());
        GetTransform().SetRotation(at->Rotation());
        if (parameters.ParentToTransform()) {
            GetObject().SetParent(&at->GetObject());
        }
    }
    if (!GetObject().ActiveInHierarchy()) {
        return;
    }
    if (auto* ps = particleSystem.Get()) {
        ps->Clear(true);
    }
    Play();
}

void EffectBehaviour::SpawnInPoint(engine::Vector3 point) {
    GetTransform().SetPosition(point);
    Play();
}

void EffectBehaviour::OnGameover() {
    engine::Log::Debug("EffectBehaviour", "FREEING EFFECTS");
    Release();
}

void EffectBehaviour::Play() {
    const double now = GetObject().GetWorld().GetTime().ScaledTime();
    if (auto* ps = particleSystem.Get()) {
        ps->Play(true);
        releaseAt = now + ps->Duration() + kReleaseDelay;
    } else {
        releaseAt = now + kNoParticlesLifetime;
    }
}

// A timer in the per-frame update rather than a timed sequence: a spawn then costs no allocation, and an
// effect taken back early (deactivated) simply stops being updated.
void EffectBehaviour::Update() {
    if (releaseAt >= 0.0 && GetObject().GetWorld().GetTime().ScaledTime() >= releaseAt) {
        Release();
    }
}

void EffectBehaviour::Release() {
    releaseAt = -1.0;
    if (auto* ps = particleSystem.Get()) {
        ps->Stop(true);
    }
    if (KorvaneObjectsPool* pools = KorvaneObjectsPool::Instance()) {
        pools->EffectFinshed(*this);
    } else {
        GetObject().SetActive(false);  // no pools to go back to: at least it stops showing
    }
}
