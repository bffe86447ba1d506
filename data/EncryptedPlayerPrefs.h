#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace engine {
class Preferences;
}

// The enciphered facade over the preference store that holds nearly all of the player's saved state.
// Every name and value is enciphered with Blowfish (ECB, zero padding) under a key generated once per
// installation and kept in the store, wrapped with the build's master key. Plain entries left by older
// versions are taken over on first read. The stored form is the save-file format: do not change it.
class EncryptedPlayerPrefs {
public:
    /// The plain name under which the wrapped per-install key is kept.
    static constexpr const char* kKeyEntryName = "6bc97ecf0236e647";

    static std::int32_t GetInt(std::string_view name, std::int32_t defaultValue);
    static float GetFloat(std::string_view name, float defaultValue);
    static std::string GetString(std::string_view name, std::string_view defaultValue);
    static void SetInt(std::string_view name, std::int32_t value);
    static void SetFloat(std::string_view name, float value);
    static void SetString(std::string_view name, std::string_view value);
    /// Digits only (no sign, no spaces); the default for anything else or a value past 64 bits.
    static std::int64_t GetLong(std::string_view name, std::int64_t defaultValue);
    static void SetLong(std::string_view name, std::int64_t value);
    /// UTC date as a tick count (100 ns since 0001-01-01); 0 when missing or not a number.
    static std::int64_t GetUtcDate(std::string_view name);
    static void SetUtcDate(std::string_view name, std::int64_t ticks);
    static void DeleteKey(std::string_view name);
    /// Only the enciphered entry counts, not a plain one of an older version.
    static bool HasKey(std::string_view name);
    /// Every entry of the store goes, the per-install key included.
    static void DeleteAll();
    static bool Save();

    /// The enciphered name of a name (cached for the run).
    static std::string GetEncodedKey(std::string_view name);

    /// The store the facade writes to (the default store unless replaced, e.g. by tests). Replacing it
    /// forgets the cipher and the name cache.
    static void UseStore(engine::Preferences* store);

    // The text codec of the stored form, exposed for tests and tools.
    static std::string ToHex(std::string_view bytes);
    /// Lenient: pairs from the start, a trailing odd digit ignored, digits '0'-'9' then 'a'-'z' / 'A'-'Z'
    /// as 10-35, anything else 0, each byte kept to 8 bits.
    static std::string FromHex(std::string_view hex);
};
