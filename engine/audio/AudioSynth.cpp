/*
 * Computes sound clips sample by sample from oscillators, seeded noise and decay curves. A
 * generator turns its durations into frame counts, fills a float buffer and moves it into an
 * AudioClip. Envelope fades the one-shot sounds at their ends, whereas EngineHum, NoiseLoop and
 * Siren do without it and are shaped so that the last frame leads back into the first. Random
 * sounds use a Noise object local to the call, so nothing is shared between calls and the same
 * arguments repeat the same clip.
 */
#include "engine/audio/AudioSynth.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>
#include <vector>

namespace engine {
namespace {

constexpr double kRate = AudioClip::kSampleRate;
constexpr double kTwoPi = 2.0 * std::numbers::pi;
constexpr float kLevel = 0.35f;  // a single tone's peak; leaves headroom for overlapping sounds

// Rounds to the nearest frame and returns at least 1, so buffers are never empty and divisions by
// the count are defined. 0.01 s gives 441 frames; zero or negative durations give 1.
std::size_t FramesFor(double seconds) {
    const double frames = std::round(std::max(seconds, 0.0) * kRate);
    return std::max<std::size_t>(1, static_cast<std::size_t>(frames));
}

// phase in cycles; only its fractional part matters.
float Oscillator(AudioSynth::Wave wave, double phase) {
    // Subtracting the floor puts p in 0..1 for negative phases too: -0.25 becomes 0.75.
    const double p = phase - std::floor(phase);
    switch (wave) {
        case AudioSynth::Wave::Sine: return static_cast<float>(std::sin(kTwoPi * p));
        case AudioSynth::Wave::Square: return p < 0.5 ? 1.0f : -1.0f;
        // Rises from -1 at p = 0 to 1 at p = 0.5 and falls back. It does not start at zero, so it
        // relies on the envelope's fade-in to avoid a jump.
        case AudioSynth::Wave::Triangle: return static_cast<float>(p < 0.5 ? 4.0 * p - 1.0 : 3.0 - 4.0 * p);
        case AudioSynth::Wave::Saw: return static_cast<float>(2.0 * p - 1.0);
    }
    return 0.0f;
}

// Linear fade in over `attack` frames and out over the last `release` frames: no click at either end.
float Envelope(std::size_t i, std::size_t n, std::size_t attack, std::size_t release) {
    float gain = 1.0f;
    if (attack > 0 && i < attack) {
        gain = static_cast<float>(i) / static_cast<float>(attack);
    }
    // With n = 100 and release = 10 the fade starts at i = 90 with gain 0.9 and reaches 0 at i =
    // 99. The minimum lets both fades overlap in a sound too short for them. i must stay below n,
    // or left wraps around.
    if (release > 0 && i + release >= n) {
        const std::size_t left = n - 1 - i;
        gain = std::min(gain, static_cast<float>(left) / static_cast<float>(release));
    }
    return gain;
}

// xorshift32: small, fast and the same everywhere, unlike the standard distributions.
class Noise {
public:
    // A zero state would stay zero through all the shifts and repeat one value forever, so a zero
    // seed is replaced.
    explicit Noise(std::uint32_t seed) : state(seed == 0 ? 0x9E3779B9u : seed) {}
    float Next() {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        // The state runs from 1 to 4294967295, so the quotient lies between just above 0 and 2,
        // and the result between -1 and 1.
        return static_cast<float>(static_cast<double>(state) / 2147483647.5 - 1.0);
    }
    // Maps -1..1 linearly onto lo..hi; a draw of 0 gives the midpoint.
    float Range(float lo, float hi) { return lo + (hi - lo) * (Next() * 0.5f + 0.5f); }

private:
    std::uint32_t state;
};

// samples holds `length + fade` frames; the extra tail is cross-faded into the head, so the last frame of the
// result is followed naturally by the first.
std::vector<float> FoldIntoLoop(std::vector<float> samples, std::size_t length) {
    // samples must hold at least `length` frames, or this unsigned subtraction wraps. The fade
    // must also be no longer than `length`, so that head and tail do not overlap.
    const std::size_t fade = samples.size() - length;
    for (std::size_t i = 0; i < fade; ++i) {
        // At i = 0 the weight t is 0, so the first frame becomes samples[length], the one that
        // originally followed the last frame kept. The head's own samples then take over: with a
        // fade of 4, t runs 0, 0.25, 0.5, 0.75.
        const float t = static_cast<float>(i) / static_cast<float>(fade);
        samples[i] = samples[i] * t + samples[length + i] * (1.0f - t);
    }
    samples.resize(length);
    return samples;
}

// Adds the notes one after another from frame 0 on top of what `out` already holds, so a second
// call layers another part over the first. The buffer only grows, which lets the parts differ in
// length.
void AddNotes(std::vector<float>& out, std::span<const AudioSynth::Note> notes, AudioSynth::Wave wave, float level) {
    std::size_t start = 0;
    for (const AudioSynth::Note& note : notes) {
        const std::size_t n = FramesFor(note.seconds);
        if (out.size() < start + n) {
            out.resize(start + n, 0.0f);
        }
        // A frequency of 0 or less is a rest: nothing is added, but start still moves on by its
        // length.
        if (note.frequency > 0.0f) {
            const std::size_t attack = FramesFor(0.005);
            // The last 40 percent of the note fades out, so repeated notes of the same pitch stay
            // distinct. The floor of 1 keeps the fade active for very short notes.
            const std::size_t release = std::max<std::size_t>(1, n * 4 / 10);
            for (std::size_t i = 0; i < n; ++i) {
                const double phase = note.frequency * static_cast<double>(i) / kRate;
                out[start + i] += level * Envelope(i, n, attack, release) * Oscillator(wave, phase);
            }
        }
        start += n;
    }
}

// Rounds note by note exactly as AddNotes does, so the reserved size matches and the buffer need
// not grow again.
std::size_t NotesFrames(std::span<const AudioSynth::Note> notes) {
    std::size_t frames = 0;
    for (const AudioSynth::Note& note : notes) {
        frames += FramesFor(note.seconds);
    }
    return frames;
}

}  // namespace

AudioClip AudioSynth::Beep(std::string name, float frequency, float seconds, Wave wave) {
    const std::size_t n = FramesFor(seconds);
    std::vector<float> samples(n);
    const std::size_t attack = FramesFor(0.005);
    // At most half the clip, so a short beep is not all fade-out. For a single frame this is 0,
    // which Envelope takes as no release.
    const std::size_t release = std::min(n / 2, FramesFor(0.02));
    for (std::size_t i = 0; i < n; ++i) {
        // At a constant frequency the phase can come straight from the index, so no rounding error
        // builds up.
        const double phase = frequency * static_cast<double>(i) / kRate;
        samples[i] = kLevel * Envelope(i, n, attack, release) * Oscillator(wave, phase);
    }
    return AudioClip(std::move(name), std::move(samples));
}

AudioClip AudioSynth::Sweep(std::string name, float fromHz, float toHz, float seconds, Wave wave) {
    const std::size_t n = FramesFor(seconds);
    std::vector<float> samples(n);
    // Both ends are raised to at least 1 Hz, which keeps the ratio finite and above zero.
    const double from = std::max(fromHz, 1.0f);
    const double ratio = std::max(toHz, 1.0f) / from;
    const std::size_t attack = FramesFor(0.005);
    const std::size_t release = std::max<std::size_t>(1, n * 3 / 10);
    // An exponential glide sounds even across octaves: the same ratio every frame.
    const double step = std::pow(ratio, 1.0 / static_cast<double>(n));
    // From 200 to 800 Hz the ratio is 4, so the glide passes 400 Hz halfway through, not 500.
    double frequency = from;
    double phase = 0.0;
    for (std::size_t i = 0; i < n; ++i) {
        samples[i] = kLevel * Envelope(i, n, attack, release) * Oscillator(wave, phase);
        // The phase is summed frame by frame because the frequency changes; multiplying the
        // current frequency by the elapsed time would give the wrong pitch.
        phase += frequency / kRate;
        frequency *= step;
    }
    return AudioClip(std::move(name), std::move(samples));
}

AudioClip AudioSynth::EngineHum(std::string name, float baseHz) {
    // Whole-hertz partials and tremolo over exactly one second: the clip ends where it began.
    const std::size_t n = static_cast<std::size_t>(kRate);
    // A base of 82.4 becomes 82, so the partials at 1, 2, 3 and 5 times it and the 8 Hz tremolo
    // all complete whole cycles in the second.
    const double base = std::max(1.0, std::round(static_cast<double>(baseHz)));
    std::vector<float> samples(n);
    for (std::size_t i = 0; i < n; ++i) {
        const double t = static_cast<double>(i) / kRate;
        const double tone = 0.5 * std::sin(kTwoPi * base * t) + 0.25 * std::sin(kTwoPi * 2.0 * base * t) +
                            0.15 * std::sin(kTwoPi * 3.0 * base * t) + 0.08 * std::sin(kTwoPi * 5.0 * base * t);
        const double tremolo = 0.85 + 0.15 * std::sin(kTwoPi * 8.0 * t);
        // The partial weights add up to 0.98 and the tremolo peaks at 1, so samples stay within
        // about 0.44.
        samples[i] = static_cast<float>(0.45 * tone * tremolo);
    }
    return AudioClip(std::move(name), std::move(samples));
}

AudioClip AudioSynth::Crash(std::string name, float seconds, std::uint32_t seed) {
    const std::size_t n = FramesFor(seconds);
    std::vector<float> samples(n);
    Noise noise(seed);
    // Per-frame factors instead of exp() per sample: the same curves, far cheaper at start-up.
    const double decay = std::exp(-5.0 / std::max(static_cast<double>(seconds), 0.01) / kRate);
    // The noise decay is tied to the clip length and falls to about 0.7 percent by the end, while
    // this one runs per second whatever the length.
    const double thumpDecay = std::exp(-12.0 / kRate);
    const std::size_t release = FramesFor(0.01);
    double level = 0.7;
    double thumpLevel = 0.4;
    float filtered = 0.0f;
    for (std::size_t i = 0; i < n; ++i) {
        const double t = static_cast<double>(i) / kRate;
        // A one-pole low-pass: each frame moves 35 percent of the way to the new noise value,
        // which dulls the hiss.
        filtered += 0.35f * (noise.Next() - filtered);
        const double thump = thumpLevel * std::sin(kTwoPi * 55.0 * t);
        // An attack of 0 lets the hit start at full level; only the end is faded.
        samples[i] = static_cast<float>(level * (1.4 * filtered + thump)) * Envelope(i, n, 0, release);
        level *= decay;
        thumpLevel *= thumpDecay;
    }
    // Noise and thump together can reach 0.7 * (1.4 + 0.4) = 1.26, so the peaks are cut off.
    for (float& s : samples) {
        s = std::clamp(s, -0.79f, 0.79f);
    }
    return AudioClip(std::move(name), std::move(samples));
}

AudioClip AudioSynth::Coin(std::string name, float pitch) {
    const std::size_t first = FramesFor(0.07);
    const std::size_t second = FramesFor(0.25);
    std::vector<float> samples(first + second);
    const std::size_t attack = FramesFor(0.003);
    const std::size_t release = FramesFor(0.01);
    for (std::size_t i = 0; i < first; ++i) {
        const double phase = 988.0 * pitch * static_cast<double>(i) / kRate;
        // The first note fades out as briefly as it fades in, reaching zero where the second
        // begins. The phase restart at the join is therefore not heard as a click.
        samples[i] = 0.3f * Envelope(i, first, attack, attack) * Oscillator(Wave::Square, phase);
    }
    for (std::size_t i = 0; i < second; ++i) {
        const double t = static_cast<double>(i) / kRate;
        const double phase = 1319.0 * pitch * t;
        // After 0.25 s this is still about 0.1, so the envelope's release has to bring the tail to
        // zero.
        const float decay = static_cast<float>(std::exp(-t * 9.0));
        samples[first + i] = 0.3f * decay * Envelope(i, second, attack, release) * Oscillator(Wave::Square, phase);
    }
    return AudioClip(std::move(name), std::move(samples));
}

AudioClip AudioSynth::Jingle(std::string name, std::span<const Note> notes, Wave wave) {
    std::vector<float> samples;
    samples.reserve(NotesFrames(notes));
    AddNotes(samples, notes, wave, kLevel);
    // With no notes the clip still gets one silent frame instead of being empty.
    if (samples.empty()) {
        samples.push_back(0.0f);
    }
    return AudioClip(std::move(name), std::move(samples));
}

AudioClip AudioSynth::Music(std::string name, std::span<const Note> melody, std::span<const Note> bass) {
    std::vector<float> samples;
    samples.reserve(std::max(NotesFrames(melody), NotesFrames(bass)));
    // The two levels add up to at most 0.42. If one part is shorter, the other plays on alone to
    // the end.
    AddNotes(samples, melody, Wave::Triangle, 0.3f);
    AddNotes(samples, bass, Wave::Square, 0.12f);
    if (samples.empty()) {
        samples.push_back(0.0f);
    }
    return AudioClip(std::move(name), std::move(samples));
}

AudioClip AudioSynth::NoiseLoop(std::string name, float seconds, float brightness, std::uint32_t seed) {
    const std::size_t n = FramesFor(seconds);
    // Up to 0.1 s, but no more than a quarter of longer loops: 2 s gives 88200 frames and a fade
    // of 4410. It is at least 1, so FoldIntoLoop has a tail frame to blend.
    const std::size_t fade = std::max<std::size_t>(1, std::min(n / 4, FramesFor(0.1)));
    // The lower bound keeps the scale below from dividing by zero.
    const float a = std::clamp(brightness, 0.001f, 1.0f);
    // A one-pole low-pass keeps a / (2 - a) of the noise's power; scale back to a steady level.
    const float scale = 0.15f / std::sqrt((1.0f / 3.0f) * a / (2.0f - a));
    // Uniform noise in -1..1 has a power of 1/3. At a = 1 the scale is about 0.26 and at a = 0.1
    // about 1.13, both aiming at an RMS level of 0.15.
    std::vector<float> samples(n + fade);
    Noise noise(seed);
    float filtered = 0.0f;
    for (std::size_t i = 0; i < 2048; ++i) {
        filtered += a * (noise.Next() - filtered);  // settle the filter before the first kept sample
    }
    for (float& s : samples) {
        filtered += a * (noise.Next() - filtered);
        s = std::clamp(filtered * scale, -0.79f, 0.79f);
    }
    return AudioClip(std::move(name), FoldIntoLoop(std::move(samples), n));
}

AudioClip AudioSynth::Siren(std::string name, float lowHz, float highHz, float periodSeconds) {
    const std::size_t n = FramesFor(periodSeconds);
    const double low = std::max(lowHz, 1.0f);
    const double high = std::max(highHz, lowHz);
    auto frequency = [&](std::size_t i) {
        const double p = static_cast<double>(i) / static_cast<double>(n);
        // Climbs from 0 to 1 over the first half and returns over the second, so the pitch ends
        // next to where it began.
        const double rise = p < 0.5 ? 2.0 * p : 2.0 - 2.0 * p;
        return low + (high - low) * rise;
    };
    // Stretch the pitch slightly so one period holds whole cycles and the phase closes on itself.
    double cycles = 0.0;
    // A dry run that counts the cycles of one period. It must use the same frequency function as
    // the rendering loop, or the stretch will not close the phase.
    for (std::size_t i = 0; i < n; ++i) {
        cycles += frequency(i) / kRate;
    }
    // For 700.3 cycles this is 700 / 700.3, about 0.9996, far too small a change to hear. At least
    // one whole cycle is kept.
    const double stretch = std::max(1.0, std::round(cycles)) / cycles;
    std::vector<float> samples(n);
    double phase = 0.0;
    for (std::size_t i = 0; i < n; ++i) {
        const double x = kTwoPi * phase;
        // The fundamental plus a third of its third harmonic, the first two terms of a square
        // wave, sounds harder than a plain sine.
        samples[i] = static_cast<float>(kLevel * (std::sin(x) + std::sin(3.0 * x) / 3.0) / 1.2);
        phase += frequency(i) * stretch / kRate;
    }
    return AudioClip(std::move(name), std::move(samples));
}

AudioClip AudioSynth::Babble(std::string name, std::uint32_t seed) {
    Noise random(seed);
    std::vector<float> samples;
    // The cast truncates, giving 6 to 9 syllables, or 10 if the draw lands on the very top of the
    // range. The order of the draws is part of the result: moving or adding one changes the clip
    // for a given seed.
    const int syllables = 6 + static_cast<int>(random.Range(0.0f, 4.0f));
    const double voice = random.Range(140.0f, 240.0f);
    for (int s = 0; s < syllables; ++s) {
        const std::size_t n = FramesFor(random.Range(0.08f, 0.16f));
        const std::size_t gap = FramesFor(random.Range(0.02f, 0.06f));
        const double from = voice * random.Range(0.9f, 1.25f);
        const double to = from * random.Range(0.8f, 1.1f);
        const double h2 = random.Range(0.2f, 0.8f);  // harmonic weights stand in for vowel colour
        const double h3 = random.Range(0.1f, 0.6f);
        double phase = 0.0;
        const std::size_t start = samples.size();
        // The zero fill provides the silent gap, since only the first n frames are written below.
        samples.resize(start + n + gap, 0.0f);
        for (std::size_t i = 0; i < n; ++i) {
            const double t = static_cast<double>(i) / static_cast<double>(n);
            const double x = kTwoPi * phase;
            // Dividing by the sum of the weights keeps the tone within -1..1 whatever was drawn,
            // so the samples peak at 0.5 or less.
            const double tone = (std::sin(x) + h2 * std::sin(2.0 * x) + h3 * std::sin(3.0 * x)) / (1.0 + h2 + h3);
            samples[start + i] = static_cast<float>(0.5 * tone) * Envelope(i, n, n / 5, n / 3);
            phase += (from + (to - from) * t) / kRate;
        }
    }
    return AudioClip(std::move(name), std::move(samples));
}

std::uint32_t AudioSynth::Hash(std::string_view text) {
    std::uint32_t hash = 2166136261u;
    for (const char c : text) {
        // The cast makes the hash the same whether char is signed or not; a negative char would
        // otherwise flip the upper 24 bits as well. The multiplication wraps modulo 2^32, as
        // unsigned arithmetic defines.
        hash ^= static_cast<std::uint8_t>(c);
        hash *= 16777619u;
    }
    return hash;
}

}  // namespace engine
