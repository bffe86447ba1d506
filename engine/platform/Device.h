#pragma once

#include <optional>
#include <string>

// What the game may ask about the machine it runs on: network reachability, a stable id for this
// installation, and the hardware and system names. Static because there is one machine per process; main
// thread only.
namespace engine {

class Device {
public:
    /// True when some interface other than loopback is up, running and has an IPv4 or IPv6 address. It means a
    /// network is attached, not that any server answers: requests may still fail.
    static bool IsNetworkReachable();
    /// Headless runs and tests fix the answer; nullopt returns to the real check.
    static void SetNetworkReachableOverride(std::optional<bool> reachable);

    /// 32 lower-case hexadecimal digits made once from random bytes and kept in the file "device_id" of the data
    /// folder, so it stays the same across runs. A file that cannot be written keeps the id for this run only.
    static std::string UniqueId();
    /// The hardware name the kernel reports, for example "x86_64".
    static std::string Model();
    /// Kernel name and release, for example "Linux 6.1.0-18-amd64".
    static std::string OperatingSystem();
};

}  // namespace engine
