/*
 * A start stops what is playing, builds one particle copy per placeholder, draws a random subset
 * into a queue and arms a timer; the per-frame update then releases the queue in groups of up to
 * three. The timer doubles as the state: a positive value is the time of the next group on the
 * master clock, and -1 means idle. The copies belong to this manager, which destroys them on the
 * next start and at its own end.
 */
#include "race/objects/KorvaneFireworks.h"

#include "race/sounds/KorvaneInterfaceSounds.h"

#include "core/TimeManager.h"
#include "faces/Face.h"

#include "engine/platform/Log.h"
#include "engine/render/ParticleSystem.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"

#include <algorithm>

KorvaneFireworks::~KorvaneFireworks() = default;

void KorvaneFireworks::Awake() {
    Manager<KorvaneFireworks>::Awake();
    faces::Face<faces::IKorvaneFireworks>::Register(this);
}

// The sound component is optional: without it the handle stays empty and the bursts are silent.
void KorvaneFireworks::Start() {
    if (engine::Object* sounds = GetObject().GetWorld().FindWithTag("Sounds")) {
        if (auto* ui = sounds->GetComponent<KorvaneInterfaceSounds>()) {
            interfaceSounds = ui->HandleAs<KorvaneInterfaceSounds>();
        }
    }
}

void KorvaneFireworks::OnDestroy() {
    faces::Face<faces::IKorvaneFireworks>::Unregister(this);
    DestroyCopies();
    Manager<KorvaneFireworks>::OnDestroy();
}

void KorvaneFireworks::StartFireworksEffect(int count, engine::Transform& placeholders) {
    // This must come before InitFireworks, which empties the list of systems that are to be
    // stopped.
    ClearFireworks();
    if (KorvaneInterfaceSounds* sounds = interfaceSounds.Get()) {
        sounds->PlayFireworkSound();
    }
    // Refills the fireworks list and sets the timer to -1, so the draw and the arming of the timer
    // have to follow it.
    InitFireworks(placeholders);
    fireworksToPlay.clear();
    // There are only so many distinct placeholders to draw.
    const int total = static_cast<int>(fireworks.size());
    if (count > total) {
        engine::Log::Warning("KorvaneFireworks", "more fireworks asked for than placeholders; every one bursts");
        count = total;
    }
    // Drawing without replacement: each index taken is erased, so no placeholder repeats. From {0,
    // 1, 2, 3}, k = 1 takes 1 and leaves {0, 2, 3}; k = 1 again takes 2.
    std::vector<int> remaining(static_cast<std::size_t>(total));
    for (int i = 0; i < total; ++i) {
        remaining[static_cast<std::size_t>(i)] = i;
    }
    for (int i = 0; i < count; ++i) {
        const auto k = static_cast<std::size_t>(random.Range(0, static_cast<int>(remaining.size())));
        fireworksToPlay.push_back(fireworks[static_cast<std::size_t>(remaining[k])]);
        remaining.erase(remaining.begin() + static_cast<std::ptrdiff_t>(k));
    }
    // The first group waits half a second. With nothing queued, the update just returns the timer
    // to -1 then.
    fireworksTimer = TimeManager::Master().TotalTime() + 0.5f;
}

void KorvaneFireworks::DestroyCopies() {
    for (const auto& copy : copies) {
        if (engine::Object* object = copy.Get()) {
            object->GetWorld().Destroy(*object);
        }
    }
    copies.clear();
}

void KorvaneFireworks::InitFireworks(engine::Transform& placeholders) {
    // A second start makes new copies: the old ones go, so they do not pile up under the placeholders.
    DestroyCopies();
    fireworks.clear();
    fireworksPlaceHolders.clear();
    engine::Object* templ = fireworksTemplate.Get();
    engine::World& world = GetObject().GetWorld();
    for (std::size_t i = 0; i < placeholders.ChildCount(); ++i) {
        engine::Transform& holder = placeholders.GetChild(i);
        fireworksPlaceHolders.push_back(holder.Position());
        // Without a template the positions are still recorded, but no systems exist, so a start
        // finds a total of 0 and queues nothing.
        if (templ == nullptr) {
            continue;
        }
        engine::Object& copy = world.Instantiate(*templ, &holder.GetObject());
        copy.SetActive(true);
        copy.GetTransform().SetPosition(holder.Position());
        copy.GetTransform().SetRotation(engine::Quaternion::Identity());
        copies.push_back(copy.GetHandle());
        // A copy without a particle system cannot be drawn, yet it stays in copies so that it is
        // destroyed with the rest.
        if (auto* system = copy.GetComponent<engine::ParticleSystem>()) {
            fireworks.push_back(system->HandleAs<engine::ParticleSystem>());
        }
    }
    fireworksPlaceHoldersCount = static_cast<int>(fireworksPlaceHolders.size());
    fireworksTimer = -1.0f;
}

void KorvaneFireworks::UpdateFireworks() {
    const float now = TimeManager::Master().TotalTime();
    if (fireworksTimer <= 0.0f || now < fireworksTimer) {
        return;
    }
    // Smallest and largest start size for the first, second and third burst of a group.
    static constexpr float kSizes[3][2] = {{1.75f, 2.75f}, {1.5f, 2.5f}, {1.75f, 2.75f}};
    for (int i = 0; i < 3 && !fireworksToPlay.empty(); ++i) {
        if (engine::ParticleSystem* system = fireworksToPlay.front().Get()) {
            system->Main().startSize = random.Range(kSizes[i][0], kSizes[i][1]);
            system->Play();
        }
        fireworksToPlay.erase(fireworksToPlay.begin());
    }
    // Seven queued bursts leave as 3, 3 and 1, with 0.1 to 0.2 between groups, and the emptied
    // queue then sets the timer to idle.
    fireworksTimer = fireworksToPlay.empty() ? -1.0f : now + random.Range(0.1f, 0.2f);
}

// The queue keeps its entries here; the timer at -1 is what holds them back, and the next start
// empties it.
void KorvaneFireworks::ClearFireworks() {
    fireworksTimer = -1.0f;
    for (const auto& handle : fireworks) {
        if (engine::ParticleSystem* system = handle.Get()) {
            system->Stop();
            system->Clear();
        }
    }
}
