/*
 * Holds the game's sound effects and music as code: a constant table pairs each sound name with a
 * function that synthesises the clip through AudioSynth. Registering walks that table and hands
 * each pair to the engine's clip library, so no clip is made at that point. A recipe receives the
 * clip's name and an index, and returns a finished AudioClip. Tunes come from the note arrays at
 * the top, noises from a seed hashed out of the name, and a few recipes shift their pitch by the
 * index.
 */
#include "content/GameSounds.h"

#include "engine/audio/AudioSynth.h"
#include "engine/animation/ClipLibrary.h"

#include <array>
#include <utility>

namespace content {
namespace {

using engine::AudioClip;
using engine::AudioSynth;
using Wave = AudioSynth::Wave;
using Note = AudioSynth::Note;

// Note frequencies (Hz) used by the tunes below.
constexpr float kF2 = 87.31f, kG2 = 98.0f, kA2 = 110.0f, kC3 = 130.81f;
// The pitches are equal-tempered around A4 = 440 Hz. An octave doubles the frequency (C5 523.25,
// C6 1046.5) and a semitone multiplies it by about 1.0595, so B4, two semitones above A4, is 440 *
// 1.1225 = 493.88. Derive any added note the same way, or it will sound out of tune with the rest.
constexpr float kG4 = 392.0f, kA4 = 440.0f, kB4 = 493.88f;
constexpr float kC5 = 523.25f, kD5 = 587.33f, kE5 = 659.26f, kF5 = 698.46f, kG5 = 783.99f, kA5 = 880.0f;
constexpr float kB5 = 987.77f;
constexpr float kC6 = 1046.5f, kD6 = 1174.66f, kE6 = 1318.51f, kG6 = 1567.98f;

// One melody step of the race tune. Sixteen steps make 3.2 s, which must stay equal to the length
// of the bass line below.
constexpr float kEighth = 0.2f;
constexpr std::array kRaceMelody{
    Note{kA4, kEighth}, Note{kC5, kEighth}, Note{kE5, kEighth}, Note{kA5, kEighth},
    Note{kG5, kEighth}, Note{kE5, kEighth}, Note{kD5, kEighth}, Note{kE5, kEighth},
    Note{kF5, kEighth}, Note{kA4, kEighth}, Note{kC5, kEighth}, Note{kF5, kEighth},
    Note{kG4, kEighth}, Note{kB4, kEighth}, Note{kD5, kEighth}, Note{kB4, kEighth}};
// Four notes of 0.8 s also make 3.2 s, so each bass note lies under four melody notes. If the
// melody step changes, these lengths must change with it, or the two parts drift apart.
constexpr std::array kRaceBass{Note{kA2, 0.8f}, Note{kA2, 0.8f}, Note{kF2, 0.8f}, Note{kG2, 0.8f}};
// Sixteen steps of 0.3 s, 4.8 s in all. The last step has frequency 0, a rest that keeps the
// melody as long as its bass.
constexpr std::array kMenuMelody{
    Note{kC5, 0.3f}, Note{kE5, 0.3f}, Note{kG5, 0.3f}, Note{kE5, 0.3f},
    Note{kD5, 0.3f}, Note{kG4, 0.3f}, Note{kB4, 0.3f}, Note{kD5, 0.3f},
    Note{kC5, 0.3f}, Note{kA4, 0.3f}, Note{kC5, 0.3f}, Note{kE5, 0.3f},
    Note{kD5, 0.3f}, Note{kB4, 0.3f}, Note{kG4, 0.3f}, Note{0.0f, 0.3f}};
// Each note spans four melody steps: 4 * 0.3 = 1.2 s, and four of them fill the same 4.8 s.
constexpr std::array kMenuBass{Note{kC3, 1.2f}, Note{kG2, 1.2f}, Note{kA2, 1.2f}, Note{kG2, 1.2f}};

// Tone and rest add up to 0.25 s each time, so the two-tone pattern lasts exactly 0.5 s and keeps
// an even beat when repeated.
constexpr std::array kBlink{Note{kA5, 0.12f}, Note{0.0f, 0.13f}, Note{kE5, 0.12f}, Note{0.0f, 0.13f}};
// Three equal beeps with short rests between them, 0.4 s in all; there is no rest after the last
// one.
constexpr std::array kHurry{Note{kE6, 0.1f}, Note{0.0f, 0.05f}, Note{kE6, 0.1f}, Note{0.0f, 0.05f}, Note{kE6, 0.1f}};
constexpr std::array kPadlock{Note{1200.0f, 0.04f}, Note{0.0f, 0.06f}, Note{900.0f, 0.06f}};
// The same rising C major chord as the next array, but quicker: 0.55 s here against 0.9 s there.
constexpr std::array kPowerUp{Note{kC5, 0.1f}, Note{kE5, 0.1f}, Note{kG5, 0.1f}, Note{kC6, 0.25f}};
constexpr std::array kJinglePos{Note{kC5, 0.15f}, Note{kE5, 0.15f}, Note{kG5, 0.15f}, Note{kC6, 0.45f}};
constexpr std::array kMetersOk{Note{kE5, 0.12f}, Note{kG5, 0.12f}, Note{kC6, 0.3f}};
constexpr std::array kJingleTv{Note{kG5, 0.15f}, Note{kB5, 0.15f}, Note{kD6, 0.15f}, Note{kG6, 0.4f}};
constexpr std::array kMission{Note{kC5, 0.12f}, Note{kE5, 0.12f}, Note{kG5, 0.12f},
                              Note{kC6, 0.12f}, Note{kG5, 0.12f}, Note{kC6, 0.4f}};

// Ten ticks half a second apart: the warning over the run's last five seconds.
std::array<Note, 20> EndingTicks() {
    std::array<Note, 20> ticks{};
    // Steps by two because each tick is a pair: 0.08 s of tone, then 0.42 s of rest, together half
    // a second. Ten pairs fill the five seconds. The array size must stay even, since the loop
    // also writes i + 1; with 20 notes the last pair is 18 and 19.
    for (std::size_t i = 0; i < ticks.size(); i += 2) {
        ticks[i] = Note{1000.0f, 0.08f};
        ticks[i + 1] = Note{0.0f, 0.42f};
    }
    return ticks;
}

// An array entry's variation: a little higher per index, wrapping so late entries stay in range.
float Vary(int variant) { return 1.0f + 0.08f * static_cast<float>(variant % 6); }

// Depends on the name alone, so two clips get different noise only through different names.
std::uint32_t Seed(const std::string& name) { return AudioSynth::Hash(name); }

// The name is a view, so it must refer to text that outlives the table; the entries below use
// string literals, which live for the whole program.
struct Recipe {
    std::string_view name;
    engine::ClipLibrary::Recipe make;
};

// Noise recipes take their seed from the clip's name, so each entry of an array differs.
AudioClip SeededCrash(std::string name, float seconds) {
    // Taken in its own statement before the call: the order in which arguments are evaluated is
    // unspecified, so hashing inside the call could read a name that has already been moved from.
    const std::uint32_t seed = Seed(name);
    return AudioSynth::Crash(std::move(name), seconds, seed);
}

AudioClip SeededNoise(std::string name, float seconds, float brightness) {
    // The seed has to be read before the name is moved, as in SeededCrash.
    const std::uint32_t seed = Seed(name);
    return AudioSynth::NoiseLoop(std::move(name), seconds, brightness, seed);
}

// The unused index keeps the signature the table expects, so this function can be listed directly,
// without a lambda around it.
AudioClip Speech(std::string name, int) {
    const std::uint32_t seed = Seed(name);
    return AudioSynth::Babble(std::move(name), seed);
}

constexpr Recipe kRecipes[] = {
    // Music and loops.
    {"ingameMusic", [](std::string n, int) { return AudioSynth::Music(std::move(n), kRaceMelody, kRaceBass); }},
    {"offgameMusic", [](std::string n, int) { return AudioSynth::Music(std::move(n), kMenuMelody, kMenuBass); }},
    {"engineClip", [](std::string n, int v) { return AudioSynth::EngineHum(std::move(n), 55.0f * Vary(v)); }},
    {"blinkCarSound", [](std::string n, int) { return AudioSynth::Jingle(std::move(n), kBlink, Wave::Square); }},
    {"endingTime", [](std::string n, int) { return AudioSynth::Jingle(std::move(n), EndingTicks(), Wave::Square); }},
    {"firetruckSiren", [](std::string n, int) { return AudioSynth::Siren(std::move(n), 650.0f, 1100.0f, 1.6f); }},
    {"helicopterRotor", [](std::string n, int) { return AudioSynth::EngineHum(std::move(n), 24.0f); }},
    {"policeSiren", [](std::string n, int) { return AudioSynth::Siren(std::move(n), 720.0f, 1500.0f, 0.9f); }},
    {"wind", [](std::string n, int) { return SeededNoise(std::move(n), 3.0f, 0.03f); }},
    {"outOfTrackClip", [](std::string n, int) { return SeededNoise(std::move(n), 2.0f, 0.15f); }},
    {"nitroLoopClip", [](std::string n, int) { return SeededNoise(std::move(n), 1.5f, 0.6f); }},
    {"slideClips", [](std::string n, int v) { return SeededNoise(std::move(n), 1.0f, 0.5f / Vary(v)); }},
    {"draftSound", [](std::string n, int) { return SeededNoise(std::move(n), 2.0f, 0.08f); }},
    // Screens.
    {"click", [](std::string n, int) { return AudioSynth::Beep(std::move(n), 1200.0f, 0.03f); }},
    {"hurryUp", [](std::string n, int) { return AudioSynth::Jingle(std::move(n), kHurry, Wave::Square); }},
    {"ready", [](std::string n, int) { return AudioSynth::Beep(std::move(n), kA4, 0.35f); }},
    {"go", [](std::string n, int) { return AudioSynth::Beep(std::move(n), kA5, 0.6f); }},
    {"swish", [](std::string n, int) { return AudioSynth::Sweep(std::move(n), 1800.0f, 400.0f, 0.2f, Wave::Sine); }},
    {"turboExplosion", [](std::string n, int) { return SeededCrash(std::move(n), 0.8f); }},
    {"scroll_car", [](std::string n, int) { return AudioSynth::Beep(std::move(n), 700.0f, 0.04f); }},
    {"popup", [](std::string n, int) { return AudioSynth::Sweep(std::move(n), 500.0f, 1000.0f, 0.12f); }},
    {"buy", [](std::string n, int) { return AudioSynth::Coin(std::move(n), 0.9f); }},
    {"change_location", [](std::string n, int) { return AudioSynth::Sweep(std::move(n), 300.0f, 900.0f, 0.35f); }},
    {"counter_star", [](std::string n, int) { return AudioSynth::Beep(std::move(n), 1760.0f, 0.06f, Wave::Triangle); }},
    {"counter_coin", [](std::string n, int) { return AudioSynth::Beep(std::move(n), kG6, 0.05f); }},
    {"panel_exit", [](std::string n, int) { return AudioSynth::Sweep(std::move(n), 900.0f, 300.0f, 0.25f); }},
    {"panel_enter", [](std::string n, int) { return AudioSynth::Sweep(std::move(n), 300.0f, 900.0f, 0.25f); }},
    {"padlock_open", [](std::string n, int) { return AudioSynth::Jingle(std::move(n), kPadlock, Wave::Square); }},
    {"spin_peg", [](std::string n, int) { return AudioSynth::Beep(std::move(n), 1000.0f, 0.02f); }},
    {"spin_coin", [](std::string n, int) { return AudioSynth::Coin(std::move(n), 1.0f); }},
    {"spin_powerup", [](std::string n, int) { return AudioSynth::Jingle(std::move(n), kPowerUp); }},
    {"spin_main", [](std::string n, int) { return AudioSynth::Sweep(std::move(n), 200.0f, 800.0f, 1.5f, Wave::Saw); }},
    {"fireworks", [](std::string n, int) { return SeededCrash(std::move(n), 1.2f); }},
    {"jinglePos", [](std::string n, int) { return AudioSynth::Jingle(std::move(n), kJinglePos); }},
    {"checkPointClips", [](std::string n, int v) {
         // Both notes are scaled by the same factor, so the interval between them stays the same
         // while the pair rises. At index 5 the factor is 1.4, giving about 1098 and 1465 Hz.
         const std::array notes{Note{kG5 * Vary(v), 0.1f}, Note{kC6 * Vary(v), 0.25f}};
         return AudioSynth::Jingle(std::move(n), notes);
     }},
    {"metersOk", [](std::string n, int) { return AudioSynth::Jingle(std::move(n), kMetersOk); }},
    // The race.
    {"bonusTurbo", [](std::string n, int v) {
         // The factor runs 1, 1.25, 1.5, 1.75 and then starts again: index 3 sweeps from 700 to
         // 2800 Hz, index 4 from 400 to 1600 Hz as at the start.
         const float up = 1.0f + 0.25f * static_cast<float>(v % 4);  // the n-th bolt of a series sounds higher
         return AudioSynth::Sweep(std::move(n), 400.0f * up, 1600.0f * up, 0.3f, Wave::Saw);
     }},
    {"bonusMoney", [](std::string n, int) { return AudioSynth::Coin(std::move(n), 1.0f); }},
    {"bonusBigMoney", [](std::string n, int) { return AudioSynth::Coin(std::move(n), 0.75f); }},
    {"bonusMagnet", [](std::string n, int) {
         return AudioSynth::Sweep(std::move(n), 200.0f, 600.0f, 0.5f, Wave::Sine);
     }},
    {"bonusShield", [](std::string n, int) { return AudioSynth::Sweep(std::move(n), 600.0f, 1200.0f, 0.5f); }},
    {"ramp", [](std::string n, int) { return SeededCrash(std::move(n), 0.3f); }},
    {"startBigfoot", [](std::string n, int) {
         // Rises to three times its starting pitch, as startTank does from a lower 50 Hz.
         return AudioSynth::Sweep(std::move(n), 80.0f, 240.0f, 0.8f, Wave::Saw);
     }},
    {"startTank", [](std::string n, int) { return AudioSynth::Sweep(std::move(n), 50.0f, 150.0f, 1.0f, Wave::Saw); }},
    {"tankCannon", [](std::string n, int) { return SeededCrash(std::move(n), 1.0f); }},
    {"landing", [](std::string n, int) { return SeededCrash(std::move(n), 0.25f); }},
    {"landingTank", [](std::string n, int) { return SeededCrash(std::move(n), 0.5f); }},
    {"backToCar", [](std::string n, int) { return AudioSynth::Sweep(std::move(n), 900.0f, 300.0f, 0.4f); }},
    {"jingleTv", [](std::string n, int) { return AudioSynth::Jingle(std::move(n), kJingleTv); }},
    {"moneyOnAir", [](std::string n, int) { return AudioSynth::Coin(std::move(n), 1.1f); }},
    {"ufoTractorBeam", [](std::string n, int) { return AudioSynth::Siren(std::move(n), 300.0f, 500.0f, 0.6f); }},
    {"planeGun", [](std::string n, int) { return SeededCrash(std::move(n), 0.12f); }},
    {"woodHit", [](std::string n, int) { return AudioSynth::Sweep(std::move(n), 300.0f, 120.0f, 0.1f); }},
    {"missionCompleted", [](std::string n, int) { return AudioSynth::Jingle(std::move(n), kMission); }},
    {"Explosions", [](std::string n, int) { return SeededCrash(std::move(n), 1.2f); }},
    {"hits", [](std::string n, int) { return SeededCrash(std::move(n), 0.4f); }},
    {"impactClips", [](std::string n, int) { return SeededCrash(std::move(n), 0.35f); }},
    {"ricochetClips", [](std::string n, int v) {
         // Only the starting pitch varies; every variation falls to the same 900 Hz. Index 1
         // starts at 2592 Hz, index 5 at 3360 Hz.
         return AudioSynth::Sweep(std::move(n), 2400.0f * Vary(v), 900.0f, 0.25f, Wave::Sine);
     }},
    {"nitroStartClip", [](std::string n, int) {
         return AudioSynth::Sweep(std::move(n), 200.0f, 1200.0f, 0.4f, Wave::Saw);
     }},
    {"turboStartClip", [](std::string n, int) {
         // Uses the same saw wave as the nitro start, but begins and ends higher and lasts 0.1 s
         // longer, which keeps the two distinct.
         return AudioSynth::Sweep(std::move(n), 300.0f, 1500.0f, 0.5f, Wave::Saw);
     }},
    {"draftStartSound", [](std::string n, int) {
         return AudioSynth::Sweep(std::move(n), 400.0f, 1000.0f, 0.5f, Wave::Sine);
     }},
    // The reporter: each line mumbles differently (the seed is the full name).
    {"speechInitial", Speech}, {"speechTank", Speech}, {"speechBigfoot", Speech}, {"speechBolt", Speech},
    {"speechCheckpoint", Speech}, {"speechTruckTurbo", Speech}, {"speechCollision", Speech},
    {"speechTimeEnded", Speech}, {"speechBadGuy", Speech}, {"speechHurry", Speech}, {"speechBoom", Speech},
    {"speechPoliceEnter", Speech}, {"speechHelicopterEnter", Speech}, {"speechPlaneEnter", Speech},
    {"speechUFOEnter", Speech}, {"speechFiretruckEnter", Speech}, {"speechReporterFirstPart", Speech},
    {"speechReporterSecondPart", Speech},
};

}  // namespace

// Has to run before anything asks for a clip by name; GameScenes::Register calls it ahead of
// registering the scenes.
void GameSounds::Register() {
    for (const Recipe& recipe : kRecipes) {
        engine::ClipLibrary::RegisterRecipe(recipe.name, recipe.make);
    }
}

// Returns the names in table order. The views point at the table's literals, so they stay valid
// after the vector is gone.
std::vector<std::string_view> GameSounds::Names() {
    std::vector<std::string_view> names;
    names.reserve(std::size(kRecipes));
    for (const Recipe& recipe : kRecipes) {
        names.push_back(recipe.name);
    }
    return names;
}

}  // namespace content
