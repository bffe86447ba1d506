#pragma once

#include <string>

// Values the build holds as settings: secrets get fixed defaults here and can be replaced at configure time
// (CMake cache variables), so no code path logs or shows them.
namespace data {

class BuildSettings {
public:
    /// 16 hexadecimal characters: the 64-bit key that wraps each installation's preference key.
    static const std::string& PreferencesMasterKey();
};

}  // namespace data
