/*
 * Answers questions about the machine from the kernel and from one small file. The network check
 * walks the interface list unless an override is set, and the system names are asked of uname at
 * each call. The device id is looked for first in memory, then in the data folder's file, and is
 * made anew when neither gives a valid one. The override and the remembered id share one static
 * state with no lock around it.
 */
#include "engine/platform/Device.h"

#include "engine/platform/Log.h"
#include "engine/platform/Paths.h"

#include <ifaddrs.h>
#include <net/if.h>
#include <sys/socket.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <random>
#include <system_error>

namespace engine {
namespace {

constexpr const char* kIdFileName = "device_id";
constexpr std::size_t kIdLength = 32;

// An empty id means none has been read or made yet. The folder is kept beside it so that a changed
// data folder leads to a new lookup and not to the old folder's id.
struct DeviceState {
    std::optional<bool> reachableOverride;
    std::filesystem::path idFolder;  // folder the cached id belongs to
    std::string id;
};

DeviceState& State() {
    static DeviceState state;
    return state;
}

// Upper-case digits are refused too, so a file edited to upper case counts as invalid and is
// replaced.
bool IsValidId(const std::string& text) {
    return text.size() == kIdLength && std::all_of(text.begin(), text.end(), [](char c) {
               return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
           });
}

std::array<std::uint32_t, 4> RandomWords() {
    std::array<std::uint32_t, 4> words{};
    try {
        std::random_device device;
        for (std::uint32_t& word : words) {
            // If the device throws partway, the fallback fills all four words again, so no
            // half-drawn result is kept.
            word = device();
        }
    } catch (const std::exception&) {
        // No entropy source: the clock and process id still make a collision between two devices unlikely.
        std::seed_seq seed{static_cast<std::uint64_t>(std::chrono::system_clock::now().time_since_epoch().count()),
                           static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()),
                           static_cast<std::uint64_t>(getpid())};
        std::mt19937 engine(seed);
        for (std::uint32_t& word : words) {
            word = static_cast<std::uint32_t>(engine());
        }
    }
    return words;
}

// Each 32-bit word gives 8 digits, highest four bits first, and four words make the 32 that
// IsValidId asks for. Leading zeros stay: the word 0x2A becomes "0000002a".
std::string NewId() {
    constexpr const char* kDigits = "0123456789abcdef";
    std::string id;
    for (std::uint32_t word : RandomWords()) {
        for (int shift = 28; shift >= 0; shift -= 4) {
            id.push_back(kDigits[(word >> shift) & 0xFu]);
        }
    }
    return id;
}

// The two bytes beyond an id leave room for "\r\n". A file that cannot be opened gives an empty
// text, which IsValidId refuses like any other junk.
std::string ReadIdFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::string text;
    // A line longer than an id is not an id; reading no further keeps a junk file from costing memory.
    std::array<char, kIdLength + 2> buffer{};
    in.read(buffer.data(), static_cast<std::streamsize>(buffer.size()));
    text.assign(buffer.data(), static_cast<std::size_t>(in.gcount()));
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) {
        text.pop_back();
    }
    return text;
}

// Written beside the target and renamed over it, so a crash leaves either the old id or the new one.
bool WriteIdFile(const std::filesystem::path& file, const std::string& id) {
    std::filesystem::path temporary = file;
    temporary += ".tmp";
    {
        // The inner scope closes the stream before the rename, and the flush comes before the test
        // so that a failed write shows while the target is still untouched.
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out << id << '\n';
        out.flush();
        if (!out) {
            return false;
        }
    }
    std::error_code ec;
    std::filesystem::rename(temporary, file, ec);
    if (ec) {
        std::filesystem::remove(temporary, ec);
        return false;
    }
    return true;
}

}  // namespace

bool Device::IsNetworkReachable() {
    const DeviceState& s = State();
    if (s.reachableOverride.has_value()) {
        return *s.reachableOverride;
    }
    ifaddrs* list = nullptr;
    // A failed query counts as unreachable, and there is no list to free then.
    if (getifaddrs(&list) != 0) {
        return false;
    }
    bool reachable = false;
    for (const ifaddrs* entry = list; entry != nullptr && !reachable; entry = entry->ifa_next) {
        // An interface may be listed without an address, so the pointer is tested before the
        // family is read.
        if (entry->ifa_addr == nullptr) {
            continue;
        }
        const int family = entry->ifa_addr->sa_family;
        const unsigned flags = entry->ifa_flags;
        reachable = (family == AF_INET || family == AF_INET6) && (flags & IFF_UP) != 0 &&
                    (flags & IFF_RUNNING) != 0 && (flags & IFF_LOOPBACK) == 0;
    }
    freeifaddrs(list);
    return reachable;
}

void Device::SetNetworkReachableOverride(std::optional<bool> reachable) { State().reachableOverride = reachable; }

std::string Device::UniqueId() {
    DeviceState& s = State();
    const std::filesystem::path folder = Paths::DataFolder();
    // The file is not read again while the folder stays the same, so deleting or editing it during
    // a run does not change the answer.
    if (!s.id.empty() && folder == s.idFolder) {
        return s.id;
    }
    const std::filesystem::path file = folder / kIdFileName;
    std::error_code ec;
    const bool exists = std::filesystem::exists(file, ec);
    std::string id = exists ? ReadIdFile(file) : std::string();
    if (!IsValidId(id)) {
        if (exists) {
            Log::Warning("Device", "the device id file " + file.string() + " is not valid; making a new id");
        }
        id = NewId();
        if (!WriteIdFile(file, id)) {
            Log::Warning("Device", "cannot write " + file.string() + "; the device id lasts for this run only");
        }
    }
    // Remembered even when the write failed; otherwise each call would make a different id.
    s.idFolder = folder;
    s.id = id;
    return id;
}

std::string Device::Model() {
    utsname names{};
    if (uname(&names) != 0) {
        return "unknown";
    }
    return names.machine;
}

std::string Device::OperatingSystem() {
    utsname names{};
    if (uname(&names) != 0) {
        return "unknown";
    }
    return std::string(names.sysname) + " " + names.release;
}

}  // namespace engine
