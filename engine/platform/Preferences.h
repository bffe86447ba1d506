#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

// A persistent key-value store of typed entries (integer, float, text), kept in memory; only Save writes the
// file, atomically, so a crash mid-save keeps the previous save. Each save keeps the file it replaces as the
// previous generation ("<file>.previous") and carries a checksum of the whole file, so silent damage shows.
// A damaged file is moved aside and the store starts from the previous generation (or empty); a file that
// cannot be read (no permission) is reported and never taken for damage: the store starts empty and does
// not save over it. Keys and texts are byte strings: any bytes survive a save.
namespace engine {

class Preferences {
public:
    /// The default file, "prefs.json" in the data folder, read now.
    Preferences();
    /// A store on this file, read now; a missing file is an empty store.
    explicit Preferences(std::filesystem::path file);
    Preferences(const Preferences&) = delete;
    Preferences& operator=(const Preferences&) = delete;

    /// The game's store, opened in the data folder at the first call (so set the data folder before).
    static Preferences& Default();

    /// Drops the entries in memory and reads this file instead; later saves go to it.
    void Open(std::filesystem::path file);
    [[nodiscard]] const std::filesystem::path& File() const { return file; }
    /// The previous generation's file, beside the store's.
    [[nodiscard]] std::filesystem::path PreviousFile() const;
    /// Why saving is refused (the file could not be read when opened), or empty.
    [[nodiscard]] const std::string& ReadError() const { return readError; }

    // Entries. A getter finding no entry, or an entry of another type, returns the default.
    void SetInt(std::string_view key, std::int32_t value);
    void SetFloat(std::string_view key, float value);
    void SetString(std::string_view key, std::string_view value);
    [[nodiscard]] std::int32_t GetInt(std::string_view key, std::int32_t defaultValue = 0) const;
    [[nodiscard]] float GetFloat(std::string_view key, float defaultValue = 0.0f) const;
    [[nodiscard]] std::string GetString(std::string_view key, std::string_view defaultValue = {}) const;
    [[nodiscard]] bool HasKey(std::string_view key) const;
    void DeleteKey(std::string_view key);
    void DeleteAll();

    /// Writes every entry to the file; false (and a log line) when it could not, the old file then intact,
    /// or when it must not (see ReadError).
    bool Save();

private:
    using Value = std::variant<std::int32_t, float, std::string>;
    using Entries = std::map<std::string, Value, std::less<>>;

    void Load();
    /// The file's entries, or none with the reason; access problems go to readError instead.
    [[nodiscard]] std::optional<Entries> ReadFile(const std::filesystem::path& path, std::string& damage);
    void SetAside(std::string_view reason);
    template <typename T>
    [[nodiscard]] const T* Find(std::string_view key) const;
    /// Entries made ahead when the store is opened or saved: a key written for the first time while the game runs
    /// (a counter's first change in a race) takes one, so the write allocates nothing while its key and
    /// text fit their room.
    void MakeSpareEntries();
    /// A spare entry holding the key, or an empty node when none is left or the key does not fit.
    [[nodiscard]] Entries::node_type TakeSpareEntry(std::string_view key);

    std::filesystem::path file;
    Entries entries;
    std::vector<Entries::node_type> spareEntries;
    std::string readError;
    bool fileIsGood = false;  // the file on disk was read without a problem or written here: a generation to keep
};

}  // namespace engine
