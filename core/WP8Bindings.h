#pragma once

// The bindings of a phone platform this game does not run on: no operations.
namespace XOL::Velmora {

class WP8Bindings final {
public:
    WP8Bindings() = delete;
};

}  // namespace XOL::Velmora
