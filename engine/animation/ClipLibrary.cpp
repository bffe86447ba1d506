/*
 * Hands out one shared clip per name and leaves the making of its samples until later. The
 * constructor wraps each registered recipe in a deferred clip and queues them all for a worker
 * thread; Get does the same for a new name that resolves to a recipe, and makes a beep on the spot
 * for one that does not. The recipe table is shared by the whole program, while the clips belong
 * to one library. Only the worker's queue is locked, not the table or the map of clips.
 */
#include "engine/animation/ClipLibrary.h"

#include "engine/audio/AudioSynth.h"

#include <array>
#include <charconv>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>
#include <stop_token>
#include <thread>
#include <utility>

namespace engine {
namespace {

// Built on the first call, so a registration made during static initialisation finds the table
// ready.
std::map<std::string, ClipLibrary::Recipe, std::less<>>& Recipes() {
    static std::map<std::string, ClipLibrary::Recipe, std::less<>> recipes;
    return recipes;
}

ClipLibrary::Recipe FindRecipe(std::string_view name) {
    const auto& recipes = Recipes();
    const auto it = recipes.find(name);
    return it != recipes.end() ? it->second : nullptr;
}

// The variant means something only when recipe is not null.
struct Resolved {
    ClipLibrary::Recipe recipe = nullptr;
    int variant = 0;
};

// "knock_2" is entry 2 of "knock"; "voice_1_0" is entry 0 of group 1.
Resolved Resolve(std::string_view name) {
    std::optional<int> variant;
    while (true) {
        // The full name is tried before anything is cut off, so a recipe registered as "knock_2"
        // wins over "knock". For "voice_1_0" the loop notes 0, cuts to "voice_1", passes over the
        // 1 and finds "voice".
        if (const ClipLibrary::Recipe recipe = FindRecipe(name)) {
            return {recipe, variant.value_or(0)};
        }
        const std::size_t underscore = name.rfind('_');
        if (underscore == std::string_view::npos || underscore + 1 == name.size()) {
            return {};
        }
        const std::string_view digits = name.substr(underscore + 1);
        int index = 0;
        const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), index);
        // The whole suffix has to be a number: "knock_2b" stops short of the end, a number too big
        // for int reports an error, and "knock_-1" parses but is negative.
        if (error != std::errc() || end != digits.data() + digits.size() || index < 0) {
            return {};
        }
        if (!variant) {
            variant = index;  // the innermost index picks the variation
        }
        name = name.substr(0, underscore);
    }
}

AudioClip GenericBeep(std::string name) {
    // A pentatonic set keeps the unknown clips from clashing when several play at once.
    constexpr std::array kPitches{392.0f, 440.0f, 523.25f, 587.33f, 659.26f, 783.99f,
                                  880.0f, 1046.5f, 1174.66f, 1318.51f, 1567.98f, 1760.0f};
    // Separate parts of the hash choose pitch, length (0.12 to 0.32 s in six steps) and wave. It
    // is taken before name is moved away below.
    const std::uint32_t hash = AudioSynth::Hash(name);
    const float pitch = kPitches[hash % kPitches.size()];
    const float seconds = 0.12f + 0.04f * static_cast<float>((hash >> 8) % 6);
    const AudioSynth::Wave wave = ((hash >> 16) & 1u) != 0 ? AudioSynth::Wave::Square : AudioSynth::Wave::Triangle;
    return AudioSynth::Beep(std::move(name), pitch, seconds, wave);
}

}  // namespace

// The library's thread: makes the queued clips in order until the library goes.
class ClipLibrary::Synthesis {
public:
    explicit Synthesis(std::vector<std::shared_ptr<const AudioClip>> first)
        : queue(first.begin(), first.end()), worker([this](const std::stop_token& stop) { Run(stop); }) {}

    void Add(std::shared_ptr<const AudioClip> clip) {
        {
            const std::lock_guard lock(mutex);
            queue.push_back(std::move(clip));
        }
        ready.notify_one();
    }

private:
    void Run(const std::stop_token& stop) {
        for (;;) {
            std::shared_ptr<const AudioClip> next;
            {
                std::unique_lock lock(mutex);
                // The wait returns false only when a stop is requested and the queue is empty, so
                // clips still queued at that point are made before the thread ends.
                if (!ready.wait(lock, stop, [this] { return !queue.empty(); })) {
                    return;
                }
                next = std::move(queue.front());
                queue.pop_front();
            }
            // Runs without the lock, so Add never has to wait for a synthesis to end.
            next->Synthesise();
        }
    }

    std::mutex mutex;
    std::condition_variable_any ready;
    std::deque<std::shared_ptr<const AudioClip>> queue;
    std::jthread worker;  // last: it starts once the queue exists, and is stopped and joined first
};

namespace {

// A clip of `name` made by its recipe when first read.
std::shared_ptr<const AudioClip> Deferred(const std::string& name, ClipLibrary::Recipe recipe, int variant) {
    // The recipe runs on whichever thread needs the samples first, so it must not lean on
    // main-thread state. The lambda holds its own copy of the name.
    return std::make_shared<const AudioClip>(name, [recipe, name, variant] {
        const AudioClip made = recipe(name, variant);
        return std::vector<float>(made.Samples().begin(), made.Samples().end());
    });
}

}  // namespace

ClipLibrary::ClipLibrary() {
    std::vector<std::shared_ptr<const AudioClip>> toMake;
    toMake.reserve(Recipes().size());
    for (const auto& [name, recipe] : Recipes()) {
        auto clip = Deferred(name, recipe, 0);
        // The queue and the map share one clip object, so samples made by the worker appear in the
        // clip Get returns.
        toMake.push_back(clip);
        clips.emplace(name, std::move(clip));
    }
    synthesis = std::make_unique<Synthesis>(std::move(toMake));
}

// Defined here because unique_ptr needs the complete Synthesis type to delete it.
ClipLibrary::~ClipLibrary() = default;

std::shared_ptr<const AudioClip> ClipLibrary::Get(std::string_view name) {
    if (const auto it = clips.find(name); it != clips.end()) {
        return it->second;
    }
    std::string key(name);
    const Resolved resolved = Resolve(name);
    std::shared_ptr<const AudioClip> clip;
    if (resolved.recipe != nullptr) {
        clip = Deferred(key, resolved.recipe, resolved.variant);
        synthesis->Add(clip);
    } else {
        clip = std::make_shared<const AudioClip>(GenericBeep(key));  // short and cheap: made at once
    }
    clips.emplace(std::move(key), clip);
    return clip;
}

void ClipLibrary::FinishSynthesis() {
    // Walks the map and not the queue, which also covers a clip the worker has already taken out.
    for (const auto& entry : clips) {
        entry.second->Synthesise();
    }
}

void ClipLibrary::RegisterRecipe(std::string_view name, Recipe recipe) {
    auto& recipes = Recipes();
    if (const auto it = recipes.find(name); it != recipes.end()) {
        // Clips already in a library keep the recipe they captured; only later lookups see the new
        // one.
        it->second = recipe;
    } else {
        recipes.emplace(std::string(name), recipe);
    }
}

bool ClipLibrary::HasRecipe(std::string_view name) { return Resolve(name).recipe != nullptr; }

std::vector<std::string> ClipLibrary::KnownNames() {
    std::vector<std::string> names;
    names.reserve(Recipes().size());
    for (const auto& entry : Recipes()) {
        names.push_back(entry.first);
    }
    return names;
}

}  // namespace engine
