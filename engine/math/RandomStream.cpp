/*
 * Turns a name and a run seed into a repeatable sequence of draws. Reseed sets both state words,
 * Next advances one of them, and the ranged and geometric draws pass Next to the shared helpers in
 * detail, so they all consume the same sequence.
 */
#include "engine/math/RandomStream.h"

#include "engine/math/Random.h"
#include "engine/detail/RandomDraws.h"

namespace engine {
namespace {

constexpr std::uint64_t kMultiplier = 6364136223846793005ull;

std::uint64_t HashName(std::string_view name) {
    // FNV-1a: a fixed, portable hash (std::hash may differ between library versions).
    std::uint64_t h = 1469598103934665603ull;
    for (const char c : name) {
        // Where char is signed, a byte above 127 would sign-extend and change the hash between
        // platforms.
        h ^= static_cast<unsigned char>(c);
        h *= 1099511628211ull;
    }
    return h;
}

// splitmix64's finaliser: neighbouring seeds (7 and 8) give unrelated starting states.
std::uint64_t Mix(std::uint64_t z) {
    // Without this addition an input of 0 would stay 0 through the steps below.
    z += 0x9e3779b97f4a7c15ull;
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
    return z ^ (z >> 31);
}

}  // namespace

RandomStream::RandomStream(std::string_view name) { Reseed(name); }

RandomStream::RandomStream(std::uint32_t runSeed, std::string_view name) { Reseed(runSeed, name); }

void RandomStream::Reseed(std::string_view name) { Reseed(Random::RunSeed(), name); }

void RandomStream::Reseed(std::uint32_t runSeed, std::string_view name) {
    const std::uint64_t nameHash = HashName(name);
    // The name picks both the sequence and, mixed with the seed, the place in it.
    increment = (Mix(nameHash) << 1u) | 1u;
    // The increment must be set before the first Next, which uses it. Starting from 0 discards any
    // earlier state, so reseeding matches a newly built stream.
    state = 0;
    Next();
    state += Mix(nameHash ^ Mix(runSeed));
    Next();
}

std::uint32_t RandomStream::Next() {
    const std::uint64_t old = state;
    state = old * kMultiplier + increment;
    const auto xorShifted = static_cast<std::uint32_t>(((old >> 18u) ^ old) >> 27u);
    const auto rotation = static_cast<std::uint32_t>(old >> 59u);
    // Rotates right by the old state's top five bits. The mask keeps the left shift below 32:
    // rotation 0 gives 0, not an undefined shift by 32.
    return (xorShifted >> rotation) | (xorShifted << ((0u - rotation) & 31u));
}

int RandomStream::Range(int minInclusive, int maxExclusive) {
    return detail::DrawRange([this] { return Next(); }, minInclusive, maxExclusive);
}

float RandomStream::Range(float minInclusive, float maxInclusive) {
    return detail::DrawRange([this] { return Next(); }, minInclusive, maxInclusive);
}

float RandomStream::Value() {
    return detail::DrawValue([this] { return Next(); });
}

Vector3 RandomStream::InsideUnitSphere() {
    return detail::DrawInsideUnitSphere([this] { return Next(); });
}

Vector3 RandomStream::OnUnitSphere() {
    return detail::DrawOnUnitSphere([this] { return Next(); });
}

}  // namespace engine
