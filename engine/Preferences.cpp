/*
 * Keeps typed key-value settings in memory and stores them as one JSON file. Constructing or
 * opening a store loads the file; setters and deletions change memory only, until Save writes
 * everything out. Parse accepts a file as a whole or not at all, and content that is refused is
 * renamed aside so that the next Save does not replace it. Serialize and Parse mirror each other:
 * a value's field name carries its type, and what JSON cannot hold, such as other byte strings or
 * NaN, takes a second form.
 */
#include "engine/Preferences.h"

#include "engine/Log.h"
#include "engine/Paths.h"

#include <nlohmann/json.hpp>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cfloat>
#include <cmath>
#include <ctime>
#include <fstream>
#include <iterator>
#include <optional>
#include <system_error>
#include <utility>

namespace engine {
namespace {

using Json = nlohmann::json;
using EntryValue = std::variant<std::int32_t, float, std::string>;
using EntryMap = std::map<std::string, EntryValue, std::less<>>;

constexpr const char* kDefaultFileName = "prefs.json";
constexpr const char* kFormatField = "korvane-preferences";
constexpr int kFormatVersion = 1;
// Far above any real store; a foreign file this large is not read into memory.
constexpr std::uintmax_t kMaxFileSize = 64u * 1024u * 1024u;

std::string ErrorText(int error) { return std::generic_category().message(error); }

// Strict UTF-8 (no overlong forms, surrogates or values past U+10FFFF): exactly what JSON text may carry.
bool IsUtf8(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size()) {
        const auto c = static_cast<unsigned char>(text[i]);
        std::size_t length = 0;
        // These bounds apply to the first continuation byte only; the later ones may be anything
        // from 80 to BF.
        unsigned char low = 0x80;
        unsigned char high = 0xBF;
        if (c < 0x80) {
            ++i;
            continue;
        } else if (c >= 0xC2 && c <= 0xDF) {
            // C0 and C1 could only begin overlong forms, so they fall through to the refusal
            // below.
            length = 2;
        } else if (c >= 0xE0 && c <= 0xEF) {
            length = 3;
            // E0 80 80 would be an overlong form, so after E0 the next byte starts at A0; after ED
            // it stops at 9F, because ED A0 begins the surrogates.
            low = c == 0xE0 ? 0xA0 : 0x80;
            high = c == 0xED ? 0x9F : 0xBF;
        } else if (c >= 0xF0 && c <= 0xF4) {
            length = 4;
            // In the same way F0 needs at least 90, and F4 at most 8F, the end of the range at
            // U+10FFFF.
            low = c == 0xF0 ? 0x90 : 0x80;
            high = c == 0xF4 ? 0x8F : 0xBF;
        } else {
            return false;
        }
        // Written as a subtraction because i is below the size here, so it cannot wrap; a sequence
        // cut off by the end of the text is refused.
        if (text.size() - i < length) {
            return false;
        }
        for (std::size_t k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            if (next < (k == 1 ? low : 0x80) || next > (k == 1 ? high : 0xBF)) {
                return false;
            }
        }
        i += length;
    }
    return true;
}

std::string ToHex(std::string_view bytes) {
    constexpr const char* kDigits = "0123456789abcdef";
    std::string hex;
    hex.reserve(bytes.size() * 2);
    for (const char b : bytes) {
        // A plain char may be negative and would then index outside the digits. As unsigned, the
        // byte E9 gives 14 and 9, so "e9".
        const auto u = static_cast<unsigned char>(b);
        hex.push_back(kDigits[u >> 4]);
        hex.push_back(kDigits[u & 0x0F]);
    }
    return hex;
}

// Reads either letter case. An odd length or a non-digit gives no value, while empty text gives an
// empty string.
std::optional<std::string> FromHex(std::string_view hex) {
    const auto digit = [](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    };
    if (hex.size() % 2 != 0) {
        return std::nullopt;
    }
    std::string bytes;
    bytes.reserve(hex.size() / 2);
    for (std::size_t i = 0; i < hex.size(); i += 2) {
        const int hi = digit(hex[i]);
        const int lo = digit(hex[i + 1]);
        if (hi < 0 || lo < 0) {
            return std::nullopt;
        }
        bytes.push_back(static_cast<char>(hi * 16 + lo));
    }
    return bytes;
}

// JSON strings must be UTF-8, so other byte strings are written as hex under a second field name.
void PutBytes(Json& item, const char* plainField, const char* hexField, const std::string& bytes) {
    if (IsUtf8(bytes)) {
        item[plainField] = bytes;
    } else {
        item[hexField] = ToHex(bytes);
    }
}

// Exactly one of the two fields must be there and be a string; with both present it is unclear
// which counts, so neither is taken.
std::optional<std::string> GetBytes(const Json& item, const char* plainField, const char* hexField) {
    const auto plain = item.find(plainField);
    const auto hex = item.find(hexField);
    if (plain != item.end() && hex == item.end() && plain->is_string()) {
        return plain->get<std::string>();
    }
    if (hex != item.end() && plain == item.end() && hex->is_string()) {
        return FromHex(hex->get_ref<const std::string&>());
    }
    return std::nullopt;
}

// JSON numbers have no NaN or infinity; those are written as names so a stored float never breaks the file.
Json FloatToJson(float value) {
    if (std::isnan(value)) {
        return "NaN";
    }
    if (std::isinf(value)) {
        return value > 0 ? "Infinity" : "-Infinity";
    }
    return static_cast<double>(value);  // a float is exact as a double, and the double's text round-trips
}

std::optional<float> FloatFromJson(const Json& value) {
    if (value.is_number()) {
        const double d = value.get<double>();
        // Checked before the cast, since converting a double outside float's range is undefined.
        // 1e39 is refused this way.
        if (std::isfinite(d) && std::fabs(d) <= static_cast<double>(FLT_MAX)) {
            return static_cast<float>(d);
        }
        return std::nullopt;
    }
    if (value.is_string()) {
        const auto& name = value.get_ref<const std::string&>();
        // The names must match those FloatToJson writes, letter for letter.
        if (name == "NaN") return std::nanf("");
        if (name == "Infinity") return INFINITY;
        if (name == "-Infinity") return -INFINITY;
    }
    return std::nullopt;
}

std::optional<std::int32_t> IntFromJson(const Json& value) {
    // The parser keeps non-negative integers as unsigned, and is_number_integer is true for those
    // as well, so this test comes first. 3000000000 is refused instead of wrapping to a negative
    // number, and so is 1.0, which is not an integer to the parser.
    if (value.is_number_unsigned()) {
        const auto u = value.get<std::uint64_t>();
        return u <= INT32_MAX ? std::optional<std::int32_t>(static_cast<std::int32_t>(u)) : std::nullopt;
    }
    if (value.is_number_integer()) {
        const auto i = value.get<std::int64_t>();
        return i >= INT32_MIN && i <= INT32_MAX ? std::optional<std::int32_t>(static_cast<std::int32_t>(i))
                                                : std::nullopt;
    }
    return std::nullopt;
}

// The field name decides the type, so a float stored as 1 comes back as a float. A bad "int" or
// "float" fails the entry without trying the other fields.
std::optional<EntryValue> ValueFromItem(const Json& item) {
    if (const auto it = item.find("int"); it != item.end()) {
        if (auto v = IntFromJson(*it)) return EntryValue(*v);
        return std::nullopt;
    }
    if (const auto it = item.find("float"); it != item.end()) {
        if (auto v = FloatFromJson(*it)) return EntryValue(*v);
        return std::nullopt;
    }
    if (auto text = GetBytes(item, "text", "textHex")) {
        return EntryValue(std::move(*text));
    }
    return std::nullopt;
}

// Entries go out in the map's key order, so the same content gives the same text whatever order it
// was set in.
std::string Serialize(const EntryMap& entries) {
    Json list = Json::array();
    for (const auto& [key, value] : entries) {
        Json item = Json::object();
        PutBytes(item, "key", "keyHex", key);
        if (const auto* i = std::get_if<std::int32_t>(&value)) {
            item["int"] = *i;
        } else if (const auto* f = std::get_if<float>(&value)) {
            item["float"] = FloatToJson(*f);
        } else {
            PutBytes(item, "text", "textHex", std::get<std::string>(value));
        }
        list.push_back(std::move(item));
    }
    Json doc = Json::object();
    doc[kFormatField] = kFormatVersion;
    doc["entries"] = std::move(list);
    return doc.dump(2) + "\n";
}

// All or nothing: a file that is not wholly ours is not half read, so nothing foreign mixes into the store.
std::optional<EntryMap> Parse(const std::string& text, std::string& reason) {
    // The false turns exceptions off; bad text comes back as a discarded value instead.
    const Json doc = Json::parse(text, nullptr, false);
    if (doc.is_discarded()) {
        reason = "not valid JSON";
        return std::nullopt;
    }
    const auto format = doc.is_object() ? doc.find(kFormatField) : doc.end();
    if (!doc.is_object() || format == doc.end() || !format->is_number_integer()) {
        reason = "not a preferences file";
        return std::nullopt;
    }
    if (*format != kFormatVersion) {
        reason = "unknown format version " + format->dump();
        return std::nullopt;
    }
    const auto list = doc.find("entries");
    if (list == doc.end() || !list->is_array()) {
        reason = "no entry list";
        return std::nullopt;
    }
    EntryMap entries;
    std::size_t index = 0;
    for (const Json& item : *list) {
        std::optional<std::string> key;
        std::optional<EntryValue> value;
        // One key field and one value field. An extra field, or "int" beside "float", makes the
        // entry malformed.
        if (item.is_object() && item.size() == 2) {
            key = GetBytes(item, "key", "keyHex");
            value = ValueFromItem(item);
        }
        if (!key || !value) {
            reason = "entry " + std::to_string(index) + " is malformed";
            return std::nullopt;
        }
        // emplace keeps the first entry and reports the clash. Keys are compared decoded, so
        // "key": "a" and "keyHex": "61" repeat each other.
        if (!entries.emplace(std::move(*key), std::move(*value)).second) {
            reason = "entry " + std::to_string(index) + " repeats a key";
            return std::nullopt;
        }
        ++index;
    }
    return entries;
}

// write may take only part of the data, so the loop goes on with the rest. On failure errno is
// left for the caller to report.
bool WriteAll(int fd, std::string_view data) {
    while (!data.empty()) {
        const ssize_t n = ::write(fd, data.data(), data.size());
        if (n < 0) {
            // A signal interrupted the call before anything was written; try again.
            if (errno == EINTR) continue;
            return false;
        }
        data.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

std::string UtcStamp() {
    const std::time_t now = std::time(nullptr);
    std::tm parts{};
    gmtime_r(&now, &parts);
    char text[32] = {};
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &parts);
    return text;
}

}  // namespace

Preferences::Preferences() : Preferences(Paths::DataFolder() / kDefaultFileName) {}

Preferences::Preferences(std::filesystem::path file) : file(std::move(file)) { Load(); }

Preferences& Preferences::Default() {
    static Preferences instance;
    return instance;
}

// Changes not yet saved to the previous file are dropped, because Load starts by clearing the
// entries.
void Preferences::Open(std::filesystem::path path) {
    file = std::move(path);
    Load();
}

void Preferences::SetInt(std::string_view key, std::int32_t value) {
    // Looking up by view builds no string for a key that exists. The new value replaces the old
    // one even if that had another type.
    if (auto it = entries.find(key); it != entries.end()) {
        it->second = value;
    } else {
        entries.emplace(std::string(key), value);
    }
}

void Preferences::SetFloat(std::string_view key, float value) {
    if (auto it = entries.find(key); it != entries.end()) {
        it->second = value;
    } else {
        entries.emplace(std::string(key), value);
    }
}

void Preferences::SetString(std::string_view key, std::string_view value) {
    if (auto it = entries.find(key); it != entries.end()) {
        it->second = std::string(value);
    } else {
        entries.emplace(std::string(key), std::string(value));
    }
}

template <typename T>
const T* Preferences::Find(std::string_view key) const {
    const auto it = entries.find(key);
    // get_if gives null for another type, so the getters treat a wrong type like a missing key:
    // after SetInt, GetFloat on that key returns its default.
    return it == entries.end() ? nullptr : std::get_if<T>(&it->second);
}

std::int32_t Preferences::GetInt(std::string_view key, std::int32_t defaultValue) const {
    const auto* v = Find<std::int32_t>(key);
    return v != nullptr ? *v : defaultValue;
}

float Preferences::GetFloat(std::string_view key, float defaultValue) const {
    const auto* v = Find<float>(key);
    return v != nullptr ? *v : defaultValue;
}

std::string Preferences::GetString(std::string_view key, std::string_view defaultValue) const {
    const auto* v = Find<std::string>(key);
    return v != nullptr ? *v : std::string(defaultValue);
}

// True for a value of any type, so a getter may still return its default for this key.
bool Preferences::HasKey(std::string_view key) const { return entries.find(key) != entries.end(); }

void Preferences::DeleteKey(std::string_view key) {
    if (auto it = entries.find(key); it != entries.end()) {
        entries.erase(it);
    }
}

void Preferences::DeleteAll() { entries.clear(); }

// The text is complete before the disk is touched, and a failure before the rename leaves the old
// file as it was. Failures are logged and returned as false.
bool Preferences::Save() {
    const auto fail = [this](const std::string& step, int error) {
        Log::Error("Preferences", "cannot save " + file.string() + ": " + step + ": " + ErrorText(error));
        return false;
    };
    std::string text;
    try {
        text = Serialize(entries);
    } catch (const std::exception& e) {
        Log::Error("Preferences", "cannot save " + file.string() + ": " + e.what());
        return false;
    }
    // A bare file name has no parent; "." stands in, here and for the folder sync at the end.
    const std::filesystem::path folder = file.has_parent_path() ? file.parent_path() : std::filesystem::path(".");
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (ec) {
        return fail("cannot create " + folder.string(), ec.value());
    }

    // Written beside the old file and renamed over it: a crash leaves either the old save or the new one.
    std::filesystem::path temp = file;
    // In the same folder, so that the rename stays within one file system.
    temp += ".tmp";
    ::unlink(temp.c_str());  // a leftover of a crash, or a link someone put there
    // O_EXCL makes this fail if anything has taken the name since the unlink, and 0600 keeps the
    // file to its owner.
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) {
        return fail("cannot create " + temp.string(), errno);
    }
    // Synced before the rename; otherwise a power loss could leave the new name pointing at data
    // that never reached the disk.
    if (!WriteAll(fd, text) || ::fsync(fd) != 0) {
        // Kept now, because close and unlink may overwrite errno.
        const int error = errno;
        ::close(fd);
        ::unlink(temp.c_str());
        return fail("cannot write " + temp.string(), error);
    }
    // Some file systems report a failed write only at close, so its result counts too.
    if (::close(fd) != 0) {
        const int error = errno;
        ::unlink(temp.c_str());
        return fail("cannot write " + temp.string(), error);
    }
    if (::rename(temp.c_str(), file.c_str()) != 0) {
        const int error = errno;
        ::unlink(temp.c_str());
        return fail("cannot replace the file", error);
    }
    // The rename itself lasts only once the folder is synced; the old save stays whole either way.
    const int dirFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd >= 0) {
        // EINVAL means that this file system cannot sync a folder, which is not worth a warning.
        // The new file is already in place, so Save succeeds either way.
        if (::fsync(dirFd) != 0 && errno != EINVAL) {
            Log::Warning("Preferences", "saved " + file.string() + ", but its folder could not be synced: " +
                                            ErrorText(errno));
        }
        ::close(dirFd);
    }
    return true;
}

void Preferences::Load() {
    entries.clear();
    std::error_code ec;
    const auto status = std::filesystem::status(file, ec);
    // Normal on a first run, so there is no warning. Tested before ec, which may be set for a
    // missing file too.
    if (status.type() == std::filesystem::file_type::not_found) {
        return;
    }
    if (ec) {
        Log::Warning("Preferences", "cannot read " + file.string() + ": " + ec.message() + "; starting empty");
        return;
    }
    if (!std::filesystem::is_regular_file(status)) {
        Log::Warning("Preferences", file.string() + " is not a file; starting empty");
        return;
    }
    const std::uintmax_t size = std::filesystem::file_size(file, ec);
    // If the size cannot be had, the read below decides instead.
    if (!ec && size > kMaxFileSize) {
        SetAside("too large");
        return;
    }
    std::ifstream in(file, std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (!in.is_open() || in.bad()) {
        SetAside("cannot be read");
        return;
    }
    std::string reason;
    if (auto parsed = Parse(text, reason)) {
        // Entries are taken over only after the whole text has parsed; otherwise the store stays
        // empty.
        entries = std::move(*parsed);
    } else {
        SetAside(reason);
    }
}

void Preferences::SetAside(std::string_view reason) {
    const std::string prefix = file.string() + ".damaged-" + UtcStamp();
    std::filesystem::path aside = prefix;
    const auto taken = [](const std::filesystem::path& path) {
        std::error_code ec;
        // symlink_status does not follow links, so a dangling link counts as taken, and so does a
        // path that cannot be examined.
        return std::filesystem::symlink_status(path, ec).type() != std::filesystem::file_type::not_found;
    };
    // Earlier damaged copies are evidence too: never rename over one.
    for (int n = 1; n < 100 && taken(aside); ++n) {
        // The stamp counts whole seconds, so copies from the same second get "-1" up to "-99".
        aside = prefix + "-" + std::to_string(n);
    }
    const std::string what = "damaged preferences file " + file.string() + " (" + std::string(reason) + ")";
    // The loop may have stopped at its limit with the last name taken too; the damaged file then
    // stays where it is.
    if (taken(aside)) {
        Log::Warning("Preferences", what + "; starting empty, could not move it aside: too many damaged copies");
    } else if (::rename(file.c_str(), aside.c_str()) == 0) {
        Log::Warning("Preferences", what + "; starting empty, kept as " + aside.string());
    } else {
        Log::Warning("Preferences", what + "; starting empty, could not move it aside: " + ErrorText(errno));
    }
}

}  // namespace engine
