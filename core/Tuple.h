#pragma once

#include <utility>

// A generic pair of values; the names are the framework's own.
namespace XOL::Core {

template <class A, class B>
class Tuple {
public:
    Tuple(A first, B second) : First(std::move(first)), Second(std::move(second)) {}

    A First;
    B Second;
};

}  // namespace XOL::Core
