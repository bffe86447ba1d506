#pragma once

#include "engine/audio/AudioClip.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

// Placeholder sounds synthesised from a few parameters (the game ships no sound files). Every recipe is
// deterministic: the same arguments give the same samples bit for bit, and noise comes from a seeded
// generator, never from a clock. Peaks stay below 0.8 so a few voices can sum without clipping.
namespace engine {

class AudioSynth {
public:
    enum class Wave { Sine = 0, Square = 1, Triangle = 2, Saw = 3 };

    struct Note {
        float frequency = 0.0f;  // Hz; 0 is a rest
        float seconds = 0.0f;
    };

    /// A plain tone with a short fade in and out.
    static AudioClip Beep(std::string name, float frequency, float seconds, Wave wave = Wave::Square);
    /// A tone gliding from one pitch to another (rising for "enter", falling for "exit").
    static AudioClip Sweep(std::string name, float fromHz, float toHz, float seconds, Wave wave = Wave::Triangle);
    /// One second of engine drone that loops without a click: every partial completes whole cycles.
    static AudioClip EngineHum(std::string name, float baseHz);
    /// A decaying noise burst with a low thump under it.
    static AudioClip Crash(std::string name, float seconds, std::uint32_t seed);
    /// The two quick rising notes of a pickup.
    static AudioClip Coin(std::string name, float pitch);
    /// The notes one after the other; each fades out before the next, so a jingle also loops cleanly.
    static AudioClip Jingle(std::string name, std::span<const Note> notes, Wave wave = Wave::Triangle);
    /// A melody over a bass line, both as in Jingle; the longer line sets the length.
    static AudioClip Music(std::string name, std::span<const Note> melody, std::span<const Note> bass);
    /// Filtered noise that loops without a seam (wind, gravel, hiss). brightness in (0, 1]: 1 is white.
    static AudioClip NoiseLoop(std::string name, float seconds, float brightness, std::uint32_t seed);
    /// A tone wailing between two pitches; one period per cycle, loopable.
    static AudioClip Siren(std::string name, float lowHz, float highHz, float periodSeconds);
    /// A mumble of syllables standing in for a spoken line, about one to one and a half seconds.
    static AudioClip Babble(std::string name, std::uint32_t seed);

    /// A stable seed from a text (FNV-1a), the same on every run and build.
    static std::uint32_t Hash(std::string_view text);
};

}  // namespace engine
