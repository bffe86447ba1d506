#pragma once

#include "engine/AudioClip.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// Every sound clip the game asks for, by name, synthesised as a placeholder. The names the game's sound
// components use get a recipe that suits them (music and loops loop cleanly, pickups chime, crashes are
// noise); those are made when the library is built. An entry of a clip array is named after the array with
// an index ("hits_0", "hits_1"; groups of groups repeat it: "speechReporterFirstPart_1_0") and gets a
// variation of the array's recipe. Any other name gets a short beep whose pitch and length come from the
// name, so every name resolves and the same name always sounds the same. Main thread only.
namespace engine {

class ClipLibrary {
public:
    ClipLibrary();

    /// Never null. Asking twice for a name gives the same clip object: sound managers compare clips by identity.
    [[nodiscard]] std::shared_ptr<const AudioClip> Get(std::string_view name);

    /// True when the name, or the array it is an entry of, has its own recipe (false: the generic beep).
    [[nodiscard]] static bool HasRecipe(std::string_view name);
    /// The names with a recipe of their own.
    [[nodiscard]] static std::vector<std::string_view> KnownNames();

private:
    std::map<std::string, std::shared_ptr<const AudioClip>, std::less<>> clips;
};

}  // namespace engine
