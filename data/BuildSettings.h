#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// Values the build holds as settings: secrets get fixed defaults here and can be replaced at configure time
// (CMake cache variables), so no code path logs or shows them.
namespace data {

class BuildSettings {
public:
    /// 16 hexadecimal characters: the 64-bit key that wraps each installation's preference key.
    static const std::string& PreferencesMasterKey();
    /// The configuration archive's 13-character password in its stored, scrambled form (UTF-16 code units);
    /// KorvaneDataLoader::OBFS turns it back into the password.
    static std::u16string_view ConfigArchivePasswordStored();
    /// The day this build was released, 00:00 UTC, as a UTC tick count (data/UtcDate.h): no trusted date lies
    /// before it.
    static std::int64_t ReleaseDate();
};

}  // namespace data
