/*
 * Keeps preferences as hex text of Blowfish-enciphered names and values. A store holds its own
 * data key, itself enciphered under the build's master key; Initialize unwraps it, or makes one,
 * the first time something has to be enciphered. Typed reads share Read and writes share
 * WriteEnciphered, both finding an entry by its enciphered name. The selected store, the ciphers
 * and the table of names form one shared state: the last two depend on the store's key, so they
 * are dropped together whenever the store is changed or cleared.
 */
#include "data/EncryptedPlayerPrefs.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstring>
#include <functional>
#include <memory>
#include <string_view>
#include <unordered_map>

#include <cryptopp/blowfish.h>
#include <cryptopp/osrng.h>

#include "data/BuildSettings.h"
#include "engine/platform/Preferences.h"

namespace {

constexpr std::size_t kBlock = 8;

// Looks names up by view, so finding a name already enciphered builds no string.
struct NameHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view name) const { return std::hash<std::string_view>{}(name); }
};

struct State {
    engine::Preferences* store = nullptr;
    std::unique_ptr<CryptoPP::BlowfishEncryption> dataEncrypt;
    std::unique_ptr<CryptoPP::BlowfishDecryption> dataDecrypt;
    std::unordered_map<std::string, std::string, NameHash, std::equal_to<>> names;
};

State& S() {
    static State state;
    return state;
}

engine::Preferences& Store() {
    State& s = S();
    return s.store != nullptr ? *s.store : engine::Preferences::Default();
}

std::array<std::uint8_t, kBlock> MasterKeyBytes() {
    const std::string raw = EncryptedPlayerPrefs::FromHex(data::BuildSettings::PreferencesMasterKey());
    std::array<std::uint8_t, kBlock> key{};
    std::memcpy(key.data(), raw.data(), std::min(raw.size(), key.size()));
    return key;
}

// ECB over zero-padded input; a whole number of blocks gets no padding.
template <class Cipher>
std::string Process(const Cipher& cipher, std::string_view input) {
    // Five bytes grow to eight, eight stay eight and empty input stays empty. The padding length
    // is not recorded, so the readers must drop or ignore trailing zeros themselves.
    std::string buffer(input);
    if (buffer.size() % kBlock != 0) {
        buffer.resize(buffer.size() + (kBlock - buffer.size() % kBlock), '\0');
    }
    std::string out(buffer.size(), '\0');
    // Blocks are enciphered independently with no varying start value, so a name gives the same
    // text each time; finding entries by enciphered name relies on that.
    for (std::size_t i = 0; i < buffer.size(); i += kBlock) {
        cipher.ProcessBlock(reinterpret_cast<const CryptoPP::byte*>(buffer.data() + i),
                            reinterpret_cast<CryptoPP::byte*>(out.data() + i));
    }
    return out;
}

void Initialize() {
    State& s = S();
    if (s.dataEncrypt) {
        return;
    }
    const auto master = MasterKeyBytes();
    engine::Preferences& store = Store();
    std::string wrapped = store.GetString(EncryptedPlayerPrefs::kKeyEntryName, "");
    if (wrapped.empty()) {
        // First use of this store: a random key is made and written in wrapped form, so that later
        // runs can read what this one stores.
        std::array<CryptoPP::byte, kBlock> fresh{};
        CryptoPP::AutoSeededRandomPool rng;
        rng.GenerateBlock(fresh.data(), fresh.size());
        const CryptoPP::BlowfishEncryption masterEncrypt(master.data(), master.size());
        wrapped = EncryptedPlayerPrefs::ToHex(
            Process(masterEncrypt, std::string_view(reinterpret_cast<const char*>(fresh.data()), fresh.size())));
        store.SetString(EncryptedPlayerPrefs::kKeyEntryName, wrapped);
    }
    const CryptoPP::BlowfishDecryption masterDecrypt(master.data(), master.size());
    std::string key = Process(masterDecrypt, EncryptedPlayerPrefs::FromHex(wrapped));
    key.resize(kBlock, '\0');  // a shortened key entry still yields a usable, if different, key
    const auto* k = reinterpret_cast<const CryptoPP::byte*>(key.data());
    s.dataEncrypt = std::make_unique<CryptoPP::BlowfishEncryption>(k, kBlock);
    s.dataDecrypt = std::make_unique<CryptoPP::BlowfishDecryption>(k, kBlock);
}

std::string Ascii(std::string_view text) {
    // The stored form is ASCII: every byte of a multi-byte UTF-8 character becomes one '?'.
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c < 0x80) {
            out.push_back(static_cast<char>(c));
            continue;
        }
        // The lead byte tells how many continuation bytes to skip: E2 82 AC gives one '?'. A stray
        // continuation byte gets its own '?', and a cut-off character stops before the next
        // ordinary byte, which is kept.
        std::size_t extra = (c & 0xE0) == 0xC0 ? 1 : (c & 0xF0) == 0xE0 ? 2 : (c & 0xF8) == 0xF0 ? 3 : 0;
        while (extra > 0 && i + 1 < text.size() && (static_cast<unsigned char>(text[i + 1]) & 0xC0) == 0x80) {
            ++i;
            --extra;
        }
        out.push_back('?');
    }
    return out;
}

std::string Encipher(std::string_view bytes) {
    Initialize();
    return EncryptedPlayerPrefs::ToHex(Process(*S().dataEncrypt, bytes));
}

std::string Decipher(std::string_view hex) {
    Initialize();
    return Process(*S().dataDecrypt, EncryptedPlayerPrefs::FromHex(hex));
}

std::string Pack32(std::uint32_t v) {
    // Shifts fix the order as low byte first whatever the machine: 258 becomes 02 01 00 00.
    std::string b(4, '\0');
    for (int i = 0; i < 4; ++i) {
        b[static_cast<std::size_t>(i)] = static_cast<char>((v >> (8 * i)) & 0xFF);
    }
    return b;
}

std::uint32_t Unpack32(const std::string& b) {
    std::uint32_t v = 0;
    for (std::size_t i = 0; i < 4 && i < b.size(); ++i) {
        v |= static_cast<std::uint32_t>(static_cast<unsigned char>(b[i])) << (8 * i);
    }
    return v;
}

// Shared read rule: the enciphered entry, else an older plain entry taken over, else the default.
template <class T, class Decode, class ReadPlain, class Write>
T Read(std::string_view name, T defaultValue, Decode decode, ReadPlain readPlain, Write write) {
    engine::Preferences& store = Store();
    const std::string encoded = EncryptedPlayerPrefs::GetEncodedKey(name);
    if (store.HasKey(encoded)) {
        const std::string text = store.GetString(encoded, "");
        // An empty string is stored as empty text, so it reads back as the default value.
        return text.empty() ? defaultValue : decode(Decipher(text));
    }
    if (store.HasKey(name)) {
        // The plain value has to be read before its entry goes; the write then stores it
        // enciphered, and later reads take the branch above.
        const T value = readPlain(store);
        store.DeleteKey(name);
        write(value);
        return value;
    }
    return defaultValue;
}

// The enciphered name, kept in the table of names (its entries stay where they are).
const std::string& EncodedName(std::string_view name) {
    // A returned reference stays valid while names are added, but DeleteAll and UseStore end it by
    // clearing the table.
    State& s = S();
    if (const auto it = s.names.find(name); it != s.names.end()) {
        return it->second;
    }
    std::string encoded = Encipher(Ascii(name));
    return s.names.emplace(std::string(name), std::move(encoded)).first->second;
}

void WriteEnciphered(std::string_view name, std::string_view bytes) {
    engine::Preferences& store = Store();
    store.DeleteKey(name);
    const std::string& key = EncodedName(name);
    // Numbers are one block: enciphered on the stack, since counters are saved while a race runs.
    constexpr std::size_t kSmall = 4 * kBlock;
    if (bytes.size() > kSmall) {
        store.SetString(key, Encipher(bytes));
        return;
    }
    // Returns at once here, since EncodedName has either just enciphered the name or found it in a
    // table that is cleared along with the ciphers.
    Initialize();
    std::array<char, kSmall> plain{};
    std::copy(bytes.begin(), bytes.end(), plain.begin());
    // Rounds up to whole blocks: 4 bytes become 8, 20 become 24 and 0 stay 0. A 32-bit number thus
    // ends as 16 hex digits.
    const std::size_t padded = (bytes.size() + kBlock - 1) / kBlock * kBlock;
    std::array<char, kSmall> enciphered{};
    for (std::size_t i = 0; i < padded; i += kBlock) {
        S().dataEncrypt->ProcessBlock(reinterpret_cast<const CryptoPP::byte*>(plain.data() + i),
                                      reinterpret_cast<CryptoPP::byte*>(enciphered.data() + i));
    }
    static constexpr char kDigits[] = "0123456789abcdef";
    std::array<char, 2 * kSmall> hex{};
    for (std::size_t i = 0; i < padded; ++i) {
        const auto b = static_cast<unsigned char>(enciphered[i]);
        hex[2 * i] = kDigits[b >> 4];
        hex[2 * i + 1] = kDigits[b & 0x0F];
    }
    store.SetString(key, std::string_view(hex.data(), 2 * padded));
}

bool ParseDigits(std::string_view text, std::int64_t& out) {
    if (text.empty()) {
        return false;
    }
    // from_chars alone would accept a leading minus, so only digits are let through; a number
    // beyond the signed 64-bit range then fails on its error code.
    for (const char c : text) {
        if (c < '0' || c > '9') {
            return false;
        }
    }
    const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && ptr == text.data() + text.size();
}

}  // namespace

std::string EncryptedPlayerPrefs::ToHex(std::string_view bytes) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string out;
    out.reserve(bytes.size() * 2);
    for (const char ch : bytes) {
        const auto b = static_cast<unsigned char>(ch);
        out.push_back(kDigits[b >> 4]);
        out.push_back(kDigits[b & 0x0F]);
    }
    return out;
}

// Never rejects input: letters beyond f keep counting (g is 16) and the result is cut to a byte,
// other characters count as 0, and an odd last digit is dropped, so 4a7 gives the single byte 4a.
std::string EncryptedPlayerPrefs::FromHex(std::string_view hex) {
    const auto digit = [](char c) -> int {
        if (c >= '0' && c <= '9') {
            return c - '0';
        }
        if (c >= 'a' && c <= 'z') {
            return c - 'a' + 10;
        }
        if (c >= 'A' && c <= 'Z') {
            return c - 'A' + 10;
        }
        return 0;
    };
    std::string out;
    out.reserve(hex.size() / 2);
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2) {
        out.push_back(static_cast<char>((digit(hex[i]) * 16 + digit(hex[i + 1])) & 0xFF));
    }
    return out;
}

std::string EncryptedPlayerPrefs::GetEncodedKey(std::string_view name) { return EncodedName(name); }

std::int32_t EncryptedPlayerPrefs::GetInt(std::string_view name, std::int32_t defaultValue) {
    return Read<std::int32_t>(
        name, defaultValue, [](const std::string& b) { return static_cast<std::int32_t>(Unpack32(b)); },
        [&](engine::Preferences& p) { return p.GetInt(name, defaultValue); },
        [&](std::int32_t v) { SetInt(name, v); });
}

float EncryptedPlayerPrefs::GetFloat(std::string_view name, float defaultValue) {
    return Read<float>(
        name, defaultValue,
        [](const std::string& b) {
            // The float travels as its bit pattern, so it comes back exactly: 1.0 is 3F800000,
            // packed as 00 00 80 3F before enciphering.
            const std::uint32_t bits = Unpack32(b);
            float f;
            std::memcpy(&f, &bits, sizeof f);
            return f;
        },
        [&](engine::Preferences& p) { return p.GetFloat(name, defaultValue); },
        [&](float v) { SetFloat(name, v); });
}

std::string EncryptedPlayerPrefs::GetString(std::string_view name, std::string_view defaultValue) {
    return Read<std::string>(
        name, std::string(defaultValue),
        [](std::string b) {
            // Strips the block padding, and with it every zero byte inside the text.
            std::erase(b, '\0');
            return b;
        },
        [&](engine::Preferences& p) { return p.GetString(name, defaultValue); },
        [&](const std::string& v) { SetString(name, v); });
}

void EncryptedPlayerPrefs::SetInt(std::string_view name, std::int32_t value) {
    WriteEnciphered(name, Pack32(static_cast<std::uint32_t>(value)));
}

void EncryptedPlayerPrefs::SetFloat(std::string_view name, float value) {
    std::uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    WriteEnciphered(name, Pack32(bits));
}

void EncryptedPlayerPrefs::SetString(std::string_view name, std::string_view value) {
    WriteEnciphered(name, Ascii(value));
}

std::int64_t EncryptedPlayerPrefs::GetLong(std::string_view name, std::int64_t defaultValue) {
    std::int64_t v = 0;
    // A missing entry, a sign, any other non-digit or an overflow gives the default, so only zero
    // and positive values are read back.
    return ParseDigits(GetString(name, ""), v) ? v : defaultValue;
}

void EncryptedPlayerPrefs::SetLong(std::string_view name, std::int64_t value) { SetString(name, std::to_string(value)); }

std::int64_t EncryptedPlayerPrefs::GetUtcDate(std::string_view name) { return GetLong(name, 0); }

void EncryptedPlayerPrefs::SetUtcDate(std::string_view name, std::int64_t ticks) { SetLong(name, ticks); }

void EncryptedPlayerPrefs::DeleteKey(std::string_view name) {
    // Both forms must go: a plain entry left behind would be taken over by the next read and bring
    // the value back.
    engine::Preferences& store = Store();
    store.DeleteKey(name);
    store.DeleteKey(GetEncodedKey(name));
}

// Looks at the enciphered form only; a plain entry is not reported until a read has taken it over.
bool EncryptedPlayerPrefs::HasKey(std::string_view name) { return Store().HasKey(GetEncodedKey(name)); }

void EncryptedPlayerPrefs::DeleteAll() {
    State& s = S();
    // The store's key entry is wiped as well, so names and ciphers made with it no longer apply;
    // the next use makes a new key.
    s.names.clear();
    s.dataEncrypt.reset();
    s.dataDecrypt.reset();
    Store().DeleteAll();
}

bool EncryptedPlayerPrefs::Save() { return Store().Save(); }

// Null selects the default store. The pointer is not owned, so a given store must outlive its use
// here. Its key may differ, which is why names and ciphers are set up again on demand.
void EncryptedPlayerPrefs::UseStore(engine::Preferences* store) {
    State& s = S();
    s.store = store;
    s.names.clear();
    s.dataEncrypt.reset();
    s.dataDecrypt.reset();
}
