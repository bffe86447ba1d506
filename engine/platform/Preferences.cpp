/*
 * Keeps typed key-value settings (32-bit integers, floats, byte strings) in memory and stores them
 * as one checksummed JSON file. Loading runs from ReadFile through Parse into the entry map.
 * Setters and deletions change only that map, and Save writes the whole of it. Two members link
 * loading to saving: readError, which makes Save refuse, and fileIsGood, which decides whether the
 * replaced file is kept as the previous generation. A damaged file is renamed aside and the
 * previous generation is read in its place. Spare map nodes, topped up on opening and saving, let
 * new keys go in without allocating a node.
 */
#include "engine/platform/Preferences.h"

#include "engine/text/Utf8.h"

#include "engine/platform/Application.h"
#include "engine/platform/AtomicFile.h"
#include "engine/platform/Log.h"
#include "engine/platform/Paths.h"

#include <nlohmann/json.hpp>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cfloat>
#include <array>
#include <cmath>
#include <cstdio>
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
// Parse accepts this number alone. A store with another version counts as damaged, so Load sets it
// aside.
constexpr int kFormatVersion = 1;
// The file ends with this member, written last, whose value is the CRC-32 of the file as it would be without
// it. Stores written before it existed have none and still load.
constexpr std::string_view kChecksumHead = ",\n  \"checksum\": \"";
// Serialize writes head, digits and tail, and ChecksumHolds finds them by length from the end of
// the file, so a change to either string makes files already written fail the check.
constexpr std::string_view kChecksumTail = "\"\n}\n";
constexpr std::size_t kChecksumDigits = 8;
// Far above any real store; a foreign file this large is not read into memory.
constexpr std::uintmax_t kMaxFileSize = 64u * 1024u * 1024u;

std::string ErrorText(int error) { return std::generic_category().message(error); }

// The marker of a store of this application: "<folder name>-preferences".
std::string FormatField() { return Application::Info().folderName + "-preferences"; }

// CRC-32 (IEEE 802.3, as zlib computes it): enough to show damage, which is all it is for.
std::uint32_t Crc32(std::string_view bytes) {
    // Built on the first call and kept. Entry i is the remainder left by feeding the byte i
    // through the bitwise algorithm, so the loop below handles a whole byte with one lookup.
    static const auto table = [] {
        std::array<std::uint32_t, 256> t{};
        for (std::uint32_t i = 0; i < 256; ++i) {
            std::uint32_t c = i;
            for (int k = 0; k < 8; ++k) {
                c = (c & 1u) != 0 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            }
            t[i] = c;
        }
        return t;
    }();
    // Starting from all ones makes leading zero bytes count; from zero they would leave the
    // register unchanged. The final inversion belongs to the same standard, so empty input gives
    // 0xFFFFFFFF ^ 0xFFFFFFFF = 0.
    std::uint32_t crc = 0xFFFFFFFFu;
    for (const char b : bytes) {
        crc = table[(crc ^ static_cast<unsigned char>(b)) & 0xFFu] ^ (crc >> 8);
    }
    return crc ^ 0xFFFFFFFFu;
}

// Pads with zeros to exactly kChecksumDigits lowercase digits, so empty input gives "00000000".
// ChecksumHolds relies on both the fixed width and the case, as it compares text and not numbers.
std::string Crc32Hex(std::string_view bytes) {
    char text[kChecksumDigits + 1] = {};
    std::snprintf(text, sizeof text, "%08x", Crc32(bytes));
    return text;
}
std::string ToHex(std::string_view bytes) {
    constexpr const char* kDigits = "0123456789abcdef";
    std::string hex;
    hex.reserve(bytes.size() * 2);
    for (const char b : bytes) {
        // Where char is signed, bytes from 0x80 up are negative and would index before the digit
        // table. As unsigned, 0xE9 gives 14 and 9, written "e9".
        const auto u = static_cast<unsigned char>(b);
        hex.push_back(kDigits[u >> 4]);
        hex.push_back(kDigits[u & 0x0F]);
    }
    return hex;
}

// Undoes ToHex and also takes capital digits. An odd length or a character that is not a hex digit
// gives no value, while empty input gives an empty string. "e9" becomes 14 * 16 + 9 = 233, one
// byte.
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
    if (utf8::IsValid(bytes)) {
        item[plainField] = bytes;
    } else {
        item[hexField] = ToHex(bytes);
    }
}

// Exactly one of the two fields must be present, and it must be a string. Both, neither, a wrong
// type or bad hex give no value, which makes Parse reject the file.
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

// Takes back what FloatToJson writes: a number or one of the three names. A whole number such as 3
// is accepted too, because the field name and not the JSON number type says that the entry is a
// float.
std::optional<float> FloatFromJson(const Json& value) {
    if (value.is_number()) {
        const double d = value.get<double>();
        // Converting a double beyond the float range is undefined behaviour, so 1e39 is refused
        // here before the cast.
        if (std::isfinite(d) && std::fabs(d) <= static_cast<double>(FLT_MAX)) {
            return static_cast<float>(d);
        }
        return std::nullopt;
    }
    if (value.is_string()) {
        const auto& name = value.get_ref<const std::string&>();
        if (name == "NaN") return std::nanf("");
        if (name == "Infinity") return INFINITY;
        if (name == "-Infinity") return -INFINITY;
    }
    return std::nullopt;
}

std::optional<std::int32_t> IntFromJson(const Json& value) {
    // The parser stores non-negative integers as unsigned, and is_number_integer is true for those
    // as well, so this test comes first; otherwise a huge unsigned value could wrap in the
    // conversion to int64_t. 3000000000 is above 2147483647 and refused. A number written as 5.0
    // is a float to the parser and matches neither branch.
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

// The field's name picks the type. A field that is present but holds a bad value ends the search,
// so an "int" out of range is not tried as anything else.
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

// Writes the whole map as indented JSON. Both the entry map and the JSON objects are ordered by
// key, so equal contents give equal text. The library's dump throws on strings that are not UTF-8;
// keys and texts avoid that through PutBytes, and Save catches what is still thrown.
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
    doc[FormatField()] = kFormatVersion;
    doc["entries"] = std::move(list);
    // The body ends in "\n}"; the checksum member goes before that brace.
    const std::string body = doc.dump(2);
    // The checksum is taken over the body with its closing "\n}" but without the newline that ends
    // the finished file. ChecksumHolds has to rebuild exactly that text.
    return body.substr(0, body.size() - 2) + std::string(kChecksumHead) + Crc32Hex(body) + std::string(kChecksumTail);
}

// A stored checksum must match the file it ends; a store without one is of an older version.
bool ChecksumHolds(const std::string& text, const Json& doc, std::string& reason) {
    if (!doc.contains("checksum")) {
        return true;
    }
    // The ending is 17 + 8 + 4 = 29 characters. The size test below comes first because the
    // subtraction from text.size() would wrap for a shorter text.
    const std::size_t suffix = kChecksumHead.size() + kChecksumDigits + kChecksumTail.size();
    if (text.size() < suffix || !std::string_view(text).ends_with(kChecksumTail) ||
        std::string_view(text).substr(text.size() - suffix, kChecksumHead.size()) != kChecksumHead) {
        reason = "its checksum is not where it is written";
        return false;
    }
    const std::string stored = text.substr(text.size() - kChecksumDigits - kChecksumTail.size(), kChecksumDigits);
    // Cutting the 29 characters also removes the closing brace, which the tail holds, so "\n}" is
    // put back to get the body that Serialize hashed.
    const std::string body = text.substr(0, text.size() - suffix) + "\n}";
    if (stored != Crc32Hex(body)) {
        reason = "it does not match its checksum";
        return false;
    }
    return true;
}

// All or nothing: a file that is not wholly ours is not half read, so nothing foreign mixes into the store.
std::optional<EntryMap> Parse(const std::string& text, std::string& reason) {
    // The last argument turns exceptions off: bad input, an empty file included, comes back as a
    // discarded value.
    const Json doc = Json::parse(text, nullptr, false);
    if (doc.is_discarded()) {
        reason = "not valid JSON";
        return std::nullopt;
    }
    const auto format = doc.is_object() ? doc.find(FormatField()) : doc.end();
    // The marker carries the application's folder name, so another application's store fails here
    // even though its layout is the same.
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
    if (!ChecksumHolds(text, doc, reason)) {
        return std::nullopt;
    }
    EntryMap entries;
    std::size_t index = 0;
    for (const Json& item : *list) {
        std::optional<std::string> key;
        std::optional<EntryValue> value;
        // Exactly two members leaves room for one key field and one value field. An entry with
        // both "int" and "float" beside its key has three and is malformed.
        if (item.is_object() && item.size() == 2) {
            key = GetBytes(item, "key", "keyHex");
            value = ValueFromItem(item);
        }
        if (!key || !value) {
            reason = "entry " + std::to_string(index) + " is malformed";
            return std::nullopt;
        }
        // emplace keeps the first entry and reports the second. The keys are compared after
        // decoding, so "key": "a" and "keyHex": "61" count as the same key.
        if (!entries.emplace(std::move(*key), std::move(*value)).second) {
            reason = "entry " + std::to_string(index) + " repeats a key";
            return std::nullopt;
        }
        ++index;
    }
    return entries;
}

// UTC to the second, without characters that are awkward in file names. Two calls within one
// second give the same text, which is why SetAside adds a number when needed.
std::string UtcStamp() {
    const std::time_t now = std::time(nullptr);
    std::tm parts{};
    gmtime_r(&now, &parts);
    char text[32] = {};
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &parts);
    return text;
}

}  // namespace

// Asking for the data folder also creates it. The application's folder name must be registered by
// now, since it goes into the default path and into the marker that Load looks for.
Preferences::Preferences() : Preferences(Paths::DataFolder() / kDefaultFileName) {}

Preferences::Preferences(std::filesystem::path file) : file(std::move(file)) {
    Load();
    MakeSpareEntries();
}

// Built, and its file read, on the first call. A data folder set after that does not move this
// instance; Open does.
Preferences& Preferences::Default() {
    static Preferences instance;
    return instance;
}

// Load clears the map first, so changes not yet saved to the old file are dropped.
void Preferences::Open(std::filesystem::path path) {
    file = std::move(path);
    Load();
    MakeSpareEntries();
}

namespace {

constexpr std::size_t kSpareEntries = 16;
constexpr std::size_t kSpareKeyRoom = 48;   // the enciphered stores' keys are 16 to 32 characters
constexpr std::size_t kSpareTextRoom = 64;  // and their values as long

}  // namespace

// Tops the pool up to its full size. A standard map hands out a node only by extraction, so each
// one is put into a scratch map and taken out again. That leaves the scratch map empty, so the
// same empty key can go in the next time.
void Preferences::MakeSpareEntries() {
    spareEntries.reserve(kSpareEntries);
    Entries made;
    while (spareEntries.size() < kSpareEntries) {
        made.emplace(std::string(), std::string());
        Entries::node_type node = made.extract(made.begin());
        // A key can be changed only while its node is outside a map, so its room is reserved here.
        node.key().reserve(kSpareKeyRoom);
        std::get<std::string>(node.mapped()).reserve(kSpareTextRoom);
        spareEntries.push_back(std::move(node));
    }
}

// Returns an empty handle, which tests false, when the pool is used up or the key is longer than
// the room reserved; the setters then allocate an entry the ordinary way. Otherwise the assignment
// fits the key's capacity and allocates nothing.
Preferences::Entries::node_type Preferences::TakeSpareEntry(std::string_view key) {
    if (spareEntries.empty() || spareEntries.back().key().capacity() < key.size()) {
        return {};
    }
    Entries::node_type node = std::move(spareEntries.back());
    spareEntries.pop_back();
    node.key().assign(key);
    return node;
}

// An existing entry takes the new value whatever type it held. The insertion of a spare node
// cannot meet an equal key, because the lookup has just failed.
void Preferences::SetInt(std::string_view key, std::int32_t value) {
    if (auto it = entries.find(key); it != entries.end()) {
        it->second = value;
    } else if (Entries::node_type node = TakeSpareEntry(key)) {
        node.mapped() = value;
        entries.insert(std::move(node));
    } else {
        entries.emplace(std::string(key), value);
    }
}

void Preferences::SetFloat(std::string_view key, float value) {
    if (auto it = entries.find(key); it != entries.end()) {
        it->second = value;
    } else if (Entries::node_type node = TakeSpareEntry(key)) {
        node.mapped() = value;
        entries.insert(std::move(node));
    } else {
        entries.emplace(std::string(key), value);
    }
}

void Preferences::SetString(std::string_view key, std::string_view value) {
    if (auto it = entries.find(key); it != entries.end()) {
        if (auto* text = std::get_if<std::string>(&it->second)) {
            text->assign(value);  // in the storage it has: a value written again and again allocates nothing
        } else {
            // The entry held a number, so there is no text storage to reuse.
            it->second = std::string(value);
        }
    } else if (Entries::node_type node = TakeSpareEntry(key)) {
        std::get<std::string>(node.mapped()).assign(value);  // a spare entry holds an empty text with room
        entries.insert(std::move(node));
    } else {
        entries.emplace(std::string(key), std::string(value));
    }
}

// Gives a null pointer both for an unknown key and for a value of another type; nothing is
// converted. After SetFloat("x", 1), GetInt("x", 5) returns 5. The pointer refers into the map, so
// the getters copy the value before returning.
template <typename T>
const T* Preferences::Find(std::string_view key) const {
    const auto it = entries.find(key);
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

// Looks at the key alone, so it can be true where a getter of another type still returns its
// default.
bool Preferences::HasKey(std::string_view key) const { return entries.find(key) != entries.end(); }

// An unknown key is ignored. The node is freed and does not go back to the spare ones.
void Preferences::DeleteKey(std::string_view key) {
    if (auto it = entries.find(key); it != entries.end()) {
        entries.erase(it);
    }
}

// Empties memory only; the file keeps its entries until the next Save.
void Preferences::DeleteAll() { entries.clear(); }

// Appends to the file name and keeps its extension: "prefs.json" becomes "prefs.json.previous".
std::filesystem::path Preferences::PreviousFile() const {
    std::filesystem::path previous = file;
    previous += ".previous";
    return previous;
}

bool Preferences::Save() {
    MakeSpareEntries();  // those taken since the last save or open are made again, outside the frame's work
    // Set by Load and kept until the next one, so after a read failure each Save is refused until
    // Open succeeds in reading or finds no file. This keeps settings that are merely unreadable
    // from being replaced by a nearly empty store.
    if (!readError.empty()) {
        Log::Error("Preferences", "not saving over " + file.string() + ", which could not be read: " + readError);
        return false;
    }
    std::string text;
    try {
        text = Serialize(entries);
    } catch (const std::exception& e) {
        Log::Error("Preferences", "cannot save " + file.string() + ": " + e.what());
        return false;
    }
    // The file replaced becomes the previous generation only when it is a good one.
    const std::filesystem::path previous = fileIsGood ? PreviousFile() : std::filesystem::path();
    // An empty string from Write means success.
    if (const std::string problem = AtomicFile::Write(file, text, previous); !problem.empty()) {
        Log::Error("Preferences", "cannot save " + file.string() + ": " + problem);
        return false;
    }
    // The file now holds what was just written, so the next Save may keep it as the previous
    // generation.
    fileIsGood = true;
    return true;
}

// Ends in one of three ways: the entries, a reason in damage (missing or bad contents), or a
// reason in readError (no access). Load treats the last two very differently, so a new failure
// path must set the right one.
std::optional<Preferences::Entries> Preferences::ReadFile(const std::filesystem::path& path, std::string& damage) {
    std::error_code ec;
    const auto status = std::filesystem::status(path, ec);
    // Tested before ec, since a missing file may set the error code as well and would then pass
    // for a read failure. Links are followed, so a link to nothing counts as missing.
    if (status.type() == std::filesystem::file_type::not_found) {
        damage = "missing";
        return std::nullopt;
    }
    if (ec) {
        readError = ec.message();
        return std::nullopt;
    }
    if (!std::filesystem::is_regular_file(status)) {
        damage = "not a file";
        return std::nullopt;
    }
    const std::uintmax_t size = std::filesystem::file_size(path, ec);
    // A failure to get the size is passed over, because the read loop below applies the same
    // limit.
    if (!ec && size > kMaxFileSize) {
        damage = "too large";
        return std::nullopt;
    }
    // Opened by hand to tell why it fails: a permission (or a failing disk) is not damage of what it holds.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        readError = ErrorText(errno);
        return std::nullopt;
    }
    std::string text;
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) {
            // A signal interrupted the read before any data arrived; it is simply tried again.
            continue;
        }
        if (n < 0) {
            // Taken before close, which may change errno.
            readError = ErrorText(errno);
            ::close(fd);
            return std::nullopt;
        }
        if (n == 0) {
            break;
        }
        text.append(buffer, static_cast<std::size_t>(n));
        // The file can grow after its size was taken, so the limit is checked again; the text
        // passes it by at most one buffer.
        if (text.size() > kMaxFileSize) {
            ::close(fd);
            damage = "too large";
            return std::nullopt;
        }
    }
    ::close(fd);
    return Parse(text, damage);
}

// Resets the entries and both flags first, so nothing of an earlier file survives a failed load.
void Preferences::Load() {
    entries.clear();
    readError.clear();
    fileIsGood = false;
    std::string damage;
    if (auto read = ReadFile(file, damage)) {
        entries = std::move(*read);
        fileIsGood = true;
        return;
    }
    if (!readError.empty()) {
        Log::Error("Preferences", "cannot read " + file.string() + ": " + readError +
                                      "; the game runs from an empty store and does not save over it");
        return;
    }
    if (damage == "missing") {
        return;  // a first run
    }
    // Moves the damaged file away before a later Save can write to its name.
    SetAside(damage);
    // The previous generation stands in for the damaged one; its own problems only leave the store empty.
    std::string previousDamage;
    auto previous = ReadFile(PreviousFile(), previousDamage);
    if (!readError.empty()) {
        Log::Warning("Preferences", "cannot read the previous save " + PreviousFile().string() + ": " + readError);
        // This error concerns the previous generation only. Left set, it would make Save refuse to
        // write the main file.
        readError.clear();
    }
    if (previous) {
        // fileIsGood stays false here, so the next Save passes no path for a previous generation
        // and the one just used is not replaced by the damaged file.
        entries = std::move(*previous);
        Log::Warning("Preferences", "using the previous save " + PreviousFile().string());
    } else if (previousDamage != "missing") {
        Log::Warning("Preferences", "the previous save " + PreviousFile().string() + " is damaged too (" +
                                        previousDamage + "); starting empty");
    }
}

void Preferences::SetAside(std::string_view reason) {
    const std::string prefix = file.string() + ".damaged-" + UtcStamp();
    std::filesystem::path aside = prefix;
    const auto taken = [](const std::filesystem::path& path) {
        std::error_code ec;
        // The link itself is examined, so even a link to nothing counts as taken. So does a path
        // whose status cannot be read, as its type is then not not_found.
        return std::filesystem::symlink_status(path, ec).type() != std::filesystem::file_type::not_found;
    };
    // Earlier damaged copies are evidence too: never rename over one.
    for (int n = 1; n < 100 && taken(aside); ++n) {
        // Tries the bare stamp first, then "-1" to "-99".
        aside = prefix + "-" + std::to_string(n);
    }
    const std::string what = "damaged preferences file " + file.string() + " (" + std::string(reason) + ")";
    // The loop can also stop at its limit with the last name untested, so the name is checked once
    // more before the rename, which would replace an existing file.
    if (taken(aside)) {
        Log::Warning("Preferences", what + "; could not move it aside: too many damaged copies");
    } else if (::rename(file.c_str(), aside.c_str()) == 0) {
        Log::Warning("Preferences", what + "; kept as " + aside.string());
    } else {
        Log::Warning("Preferences", what + "; could not move it aside: " + ErrorText(errno));
    }
}

}  // namespace engine
