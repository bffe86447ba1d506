#include "engine/audio/SdlAudioBackend.h"

#include "engine/audio/HeadlessAudioBackend.h"
#include "engine/platform/Log.h"

#include <SDL.h>

#include <dlfcn.h>

#include <cstdarg>
#include <cstdio>
#include <span>
#include <string>
#include <thread>
#include <utility>

namespace engine {
namespace {

std::thread::id gMainThread;

// ALSA writes its own complaints (a machine without a sound card gets a dozen lines) to standard error.
// They become debug lines of our log instead; only the main thread's, since the log is the main thread's.
extern "C" void OnAlsaError(const char* file, int line, const char* function, int, const char* format, ...) {
    if (std::this_thread::get_id() != gMainThread) {
        return;
    }
    char text[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    Log::Debug("ALSA", std::string(file != nullptr ? file : "?") + ":" + std::to_string(line) + " (" +
                           (function != nullptr ? function : "?") + ") " + text);
}

// SDL opens ALSA itself, by the same name; the handler set here is the one that library uses.
void QuietAlsa() {
    using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
    using SetHandler = int (*)(Handler);
    static void* const alsa = ::dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);
    if (alsa == nullptr) {
        return;
    }
    gMainThread = std::this_thread::get_id();
    if (auto set = reinterpret_cast<SetHandler>(::dlsym(alsa, "snd_lib_error_set_handler"))) {
        set(&OnAlsaError);
    }
}

std::unique_ptr<AudioBackend> Silent(std::size_t maxVoices, const std::string& reason) {
    Log::Info("SdlAudioBackend", "no audio device (" + reason + "); sound is off");
    return std::make_unique<HeadlessAudioBackend>(maxVoices);
}

}  // namespace

std::unique_ptr<AudioBackend> SdlAudioBackend::Create(std::size_t maxVoices) {
    QuietAlsa();
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        return Silent(maxVoices, SDL_GetError());
    }
    auto mixer = std::make_unique<AudioMixer>(maxVoices);
    SDL_AudioSpec wanted{};
    wanted.freq = AudioMixer::kSampleRate;
    wanted.format = AUDIO_F32SYS;
    wanted.channels = AudioMixer::kChannels;
    wanted.samples = 1024;  // about 23 ms: short enough for clicks, long enough not to starve
    wanted.callback = &SdlAudioBackend::Callback;
    wanted.userdata = mixer.get();
    SDL_AudioSpec obtained{};
    // No allowed changes: SDL converts to the device's own format, so the callback always gets ours.
    const SDL_AudioDeviceID device = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, 0);
    if (device == 0) {
        const std::string reason = SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return Silent(maxVoices, reason);
    }
    std::unique_ptr<AudioBackend> backend(new SdlAudioBackend(std::move(mixer), device));
    SDL_PauseAudioDevice(device, 0);
    return backend;
}

SdlAudioBackend::SdlAudioBackend(std::unique_ptr<AudioMixer> mixer, std::uint32_t device)
    : mixer(std::move(mixer)), device(device) {}

SdlAudioBackend::~SdlAudioBackend() {
    SDL_CloseAudioDevice(device);  // joins the device thread before the mixer goes
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SdlAudioBackend::Callback(void* userdata, std::uint8_t* stream, int length) {
    auto* mixer = static_cast<AudioMixer*>(userdata);
    const auto floats = static_cast<std::size_t>(length > 0 ? length : 0) / sizeof(float);
    mixer->Mix(std::span<float>(reinterpret_cast<float*>(stream), floats));
}

}  // namespace engine
