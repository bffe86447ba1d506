#pragma once

#include "engine/audio/AudioClip.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// Every sound clip the game asks for, by name, synthesised as a placeholder. A name with a registered recipe
// gets the clip its recipe makes (the game registers its own at start-up). Clips of recipes are synthesised on a
// thread of the library's own, those of the registered names from the moment the library is built and the
// others as they are asked for, or at once by the first reader that needs one sooner, so building the scenes
// never waits for sounds nobody plays yet. An entry of a clip array is named after the array with an index ("knock_0", "knock_1"; groups of groups
// repeat it: "voice_1_0") and gets the array's recipe with the innermost index as its variant. Any other name
// gets a short beep whose pitch and length come from the name, so every name resolves and the same name always
// sounds the same. Main thread only.
namespace engine {

class ClipLibrary {
public:
    /// Makes the clip of a name; variant is the entry's index in a clip array, 0 for a plain name.
    using Recipe = AudioClip (*)(std::string name, int variant);

    ClipLibrary();
    ~ClipLibrary();
    ClipLibrary(const ClipLibrary&) = delete;
    ClipLibrary& operator=(const ClipLibrary&) = delete;

    /// Never null. Asking twice for a name gives the same clip object: sound managers compare clips by identity.
    [[nodiscard]] std::shared_ptr<const AudioClip> Get(std::string_view name);

    // Recipes, for the whole program.
    /// The recipe of a name (and of the entries of an array of that name); a later one replaces it. Libraries
    /// built afterwards use it, and so does an existing library for names it has not made yet.
    static void RegisterRecipe(std::string_view name, Recipe recipe);
    /// True when the name, or the array it is an entry of, has a recipe (false: the generic beep).
    [[nodiscard]] static bool HasRecipe(std::string_view name);
    /// The names with a recipe, in name order.
    [[nodiscard]] static std::vector<std::string> KnownNames();

    /// Makes every clip asked for or registered so far that has no samples yet, waiting for the library's
    /// thread where it is making one.
    void FinishSynthesis();

private:
    class Synthesis;

    std::map<std::string, std::shared_ptr<const AudioClip>, std::less<>> clips;
    std::unique_ptr<Synthesis> synthesis;  // the thread and its queue; stopped and joined with the library
};

}  // namespace engine
