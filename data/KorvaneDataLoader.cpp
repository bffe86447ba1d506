/*
 * Loads the game's configuration and translations, preferring a cached archive when its documents
 * carry a higher version than the embedded ones. Parsing is lazy: Awake starts the downloads, and
 * the first Instance() call reads the documents synchronously, configuration before translations,
 * because the second is read once the first has succeeded. A finished download goes through a
 * temporary file and a trial parse before it replaces the cache. The flags dataLoaded,
 * dataParsing, downloadingZip and stopDownloading tie the paths together: they prevent a nested
 * load and decide whether a fresh archive is used at once or left for the next start.
 */
#include "data/KorvaneDataLoader.h"

#include "data/BuildSettings.h"
#include "data/EmbeddedDocuments.h"
#include "data/detail/DocumentShape.h"
#include "data/detail/GameDataParser.h"

#include "core/XMLNode.h"
#include "core/XMLReader.h"
#include "faces/Face.h"
#include "faces/IKorvaneCoinsService.h"
#include "faces/IKorvaneInAppManager.h"
#include "faces/IKorvaneUITransitionManager.h"

#include "engine/platform/Device.h"
#include "engine/platform/Log.h"
#include "engine/scene/Object.h"
#include "engine/platform/Paths.h"
#include "engine/platform/Preferences.h"
#include "engine/web/WebService.h"
#include "engine/scene/World.h"

#include <zip.h>

#include <unistd.h>

#include <charconv>
#include <chrono>
#include <cstdio>
#include <memory>
#include <system_error>
#include <utility>

namespace {

constexpr std::string_view kLog = "KorvaneDataLoader";
// Caps how much of the server's version text is kept in versionString, however long the response
// is.
constexpr std::size_t kMaxVersionTextBytes = 256;

// Set by Awake and emptied by OnDestroy, so Instance() gives null before a loader has woken and
// after it is gone.
engine::Handle<KorvaneDataLoader> instanceHandle;

// The system's millisecond tick count as a signed 32-bit value (it wraps like the phone's).
std::int32_t TickCount() {
    // The steady clock does not jump when the device's date is changed. The value just makes
    // request addresses differ, so its sign and wrap do not matter.
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                        std::chrono::steady_clock::now().time_since_epoch())
                        .count();
    // The unsigned casts keep the low 32 bits before the sign is applied: 3,000,000,000 ms becomes
    // -1,294,967,296.
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(static_cast<std::uint64_t>(ms)));
}

std::string SecondsText(float seconds) {
    char buffer[32];
    // Without a precision, to_chars writes the shortest text that reads back as the same float,
    // which fits in 32 characters. It adds no terminating zero, so the string is built from the
    // end pointer.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, seconds);
    return std::string(buffer, result.ptr);
}

// The version file's text, from the server: escaped and short.
std::string LogSafe(std::string_view text) {
    // The cut is made on the raw bytes before escaping, so the logged text can be longer than 64
    // characters. A 70-byte text shows its first 64 bytes, escaped, followed by "...".
    constexpr std::size_t kShown = 64;
    return engine::Log::Escape(text.substr(0, kShown)) + (text.size() > kShown ? "..." : "");
}

// Encodes UTF-16 as UTF-8 by hand, one code point per pass. A surrogate without its partner is not
// joined and takes the three-byte branch like other units below 0x10000.
std::string Utf8(std::u16string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char32_t c = text[i];
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
            // Joins a surrogate pair, and the ++i consumes its second half so that the loop does
            // not encode it again. For D83D DE00: 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
            c = 0x10000 + ((c - 0xD800) << 10) + (text[++i] - 0xDC00);
        }
        if (c < 0x80) {
            out.push_back(static_cast<char>(c));
        } else if (c < 0x800) {
            // Two bytes carry 5 + 6 bits: 0xE9 gives 0xC0 | 3 = 0xC3, then 0x80 | 0x29 = 0xA9.
            out.push_back(static_cast<char>(0xC0 | (c >> 6)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else if (c < 0x10000) {
            out.push_back(static_cast<char>(0xE0 | (c >> 12)));
            out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xF0 | (c >> 18)));
            out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        }
    }
    return out;
}

// Discarding closes the archive without writing anything back, which suits archives opened
// read-only. unique_ptr does not call the deleter for null.
struct ZipDiscard {
    void operator()(zip_t* archive) const { zip_discard(archive); }
};
struct ZipFileClose {
    void operator()(zip_file_t* file) const { zip_fclose(file); }
};
struct FileClose {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

// Missing leaves the problem text untouched, while Unreadable comes with a reason. ReadArchive
// relies on this difference to report an absent entry separately.
enum class EntryStatus { Read = 0, Missing = 1, Unreadable = 2 };

// The whole entry, at most limit bytes, decrypted with the archive's default password and checked against
// its CRC (libzip verifies it at the end).
EntryStatus ReadEntry(zip_t* archive, std::string_view name, std::size_t limit, std::string& out,
                      std::string& problem) {
    const zip_int64_t index = zip_name_locate(archive, std::string(name).c_str(), 0);
    if (index < 0) {
        return EntryStatus::Missing;
    }
    zip_stat_t stat;
    zip_stat_init(&stat);
    // The declared size is checked first, so an oversized entry is refused before it is unpacked.
    // An entry without a declared size passes here and is held to the limit while it is read.
    if (zip_stat_index(archive, static_cast<zip_uint64_t>(index), 0, &stat) != 0 ||
        ((stat.valid & ZIP_STAT_SIZE) != 0 && stat.size > limit)) {
        problem = std::string(name) + " is larger than " + std::to_string(limit) + " bytes";
        return EntryStatus::Unreadable;
    }
    // An entry anyone could have written is not the server's.
    if ((stat.valid & ZIP_STAT_ENCRYPTION_METHOD) == 0 || stat.encryption_method == ZIP_EM_NONE) {
        problem = std::string(name) + " is not protected with the password";
        return EntryStatus::Unreadable;
    }
    std::unique_ptr<zip_file_t, ZipFileClose> file(zip_fopen_index(archive, static_cast<zip_uint64_t>(index), 0));
    if (file == nullptr) {
        problem = std::string(name) + ": " + zip_strerror(archive);
        return EntryStatus::Unreadable;
    }
    out.clear();
    char buffer[16384];
    while (true) {
        const zip_int64_t count = zip_fread(file.get(), buffer, sizeof buffer);
        if (count < 0) {
            problem = std::string(name) + ": " + zip_file_strerror(file.get());
            return EntryStatus::Unreadable;
        }
        if (count == 0) {
            break;
        }
        // Counts the bytes really unpacked, since the declared size may be absent or wrong. The
        // check precedes the append, so out does not grow past limit.
        if (out.size() + static_cast<std::size_t>(count) > limit) {
            problem = std::string(name) + " is larger than " + std::to_string(limit) + " bytes";
            return EntryStatus::Unreadable;
        }
        out.append(buffer, static_cast<std::size_t>(count));
    }
    // Closed by hand because the result matters: a nonzero code rejects the entry even though the
    // reads succeeded. release() gives up ownership first, so the deleter does not close the file
    // a second time.
    if (zip_fclose(file.release()) != 0) {
        problem = std::string(name) + " does not match its checksum";
        return EntryStatus::Unreadable;
    }
    return EntryStatus::Read;
}

// The reader's tree is a holder whose first child is the document element. The pointer returned
// belongs to that tree, so the tree has to outlive it; a null or empty tree gives null.
const XOL::XML::XMLNode* DocumentRoot(const XOL::XML::XMLNode* tree) {
    return tree != nullptr && !tree->children().empty() ? tree->children().front() : nullptr;
}

// Reads translations without becoming anyone's tables.
struct ScratchTranslations : KorvaneTranslations {
    using KorvaneTranslations::ParseTranslations;
};

// Both documents of a download read to their end, into values nobody uses, and hold every element the embedded
// pair does; why not otherwise. A download that opened with the password could still hold a document that
// stops at an error, or one cut off mid-tag, and each once replaced a good cache.
bool DocumentsRead(std::string_view config, std::string_view localization, std::string_view embeddedConfig,
                   std::string_view embeddedLocalization, std::string& problem) {
    std::string cutOff;
    // This tree and the translations tree below stay alive to the end of the function, because the
    // shape check in the last loop still reads their roots.
    const auto configTree = XOL::XML::XMLReader::readWhole(config, cutOff);
    if (configTree == nullptr) {
        problem = "config.xml does not read to its end: " + cutOff;
        return false;
    }
    const XOL::XML::XMLNode* configRoot = DocumentRoot(configTree.get());
    if (configRoot == nullptr || !data::detail::GameDataParser::ReadVersion(*configRoot)) {
        problem = "config.xml has no document element with an integer version";
        return false;
    }
    // Parsing goes into a local object so that a download being tested cannot change the values
    // the running game already uses.
    KorvaneGameData scratchData;
    data::detail::GameDataParser parser(scratchData, data::detail::GameDataParser::Services::LeaveAlone);
    if (!parser.Parse(*configRoot)) {
        problem = "config.xml stops at an error: " + parser.Error();
        return false;
    }
    const auto localizationTree = XOL::XML::XMLReader::readWhole(localization, cutOff);
    if (localizationTree == nullptr) {
        problem = "translations.xml does not read to its end: " + cutOff;
        return false;
    }
    const XOL::XML::XMLNode* localizationRoot = DocumentRoot(localizationTree.get());
    if (localizationRoot == nullptr || !data::detail::GameDataParser::ReadVersion(*localizationRoot)) {
        problem = "translations.xml has no document element with an integer version";
        return false;
    }
    // Local tables again: the loader's own texts and chosen language stay as they are during the
    // trial.
    ScratchTranslations scratchTexts;
    std::string error;
    if (!scratchTexts.ParseTranslations(*localizationRoot, error)) {
        problem = "translations.xml stops at an error: " + error;
        return false;
    }
    const struct {
        const char* name;
        const XOL::XML::XMLNode* root;
        std::string_view embedded;
    } documents[] = {{"config.xml", configRoot, embeddedConfig},
                     {"translations.xml", localizationRoot, embeddedLocalization}};
    for (const auto& document : documents) {
        const auto embeddedTree = XOL::XML::XMLReader::read(document.embedded);
        const XOL::XML::XMLNode* embeddedRoot = DocumentRoot(embeddedTree.get());
        if (embeddedRoot == nullptr) {
            continue;  // nothing to hold the download to
        }
        // The embedded document is the pattern and the download the candidate; an empty result
        // means nothing is lacking. This catches a download that parses without error but has lost
        // elements.
        if (const std::string missing = data::detail::DocumentShape::FirstMissing(*embeddedRoot, *document.root);
            !missing.empty()) {
            problem = std::string(document.name) + " lacks " + LogSafe(missing) + ", which a run reads";
            return false;
        }
    }
    return true;
}

}  // namespace

// The three document members are views of the embedded texts, not copies. The password is stored
// scrambled; OBFS undoes that, and the result is converted to UTF-8 because libzip takes the
// password as a byte string.
KorvaneDataLoader::KorvaneDataLoader()
    : configuration(EmbeddedDocuments::ConfigXml()),
      localization(EmbeddedDocuments::TranslationsXml()),
      version(EmbeddedDocuments::VersionsTxt()),
      configurationZipPwd(Utf8(OBFS(data::BuildSettings::ConfigArchivePasswordStored()))) {}

void KorvaneDataLoader::Awake() {
    instanceHandle = HandleAs<KorvaneDataLoader>();
    dataLoaded = false;
    downloadingZip = false;
    stopDownloading = false;
    engine::World& world = GetObject().GetWorld();
    // Has to be set before the sequences start, since their log lines measure durations from it.
    startTime = world.GetTime().RealtimeSinceStartup();
    lastVersionNumber = engine::Preferences::Default().GetInt("last_vn", 0);
    // No parsing happens in Awake. Starting the downloads here gives them a chance to finish
    // before the first Instance() call forces a load.
    if (!configurationZipURL.empty() && engine::Device::IsNetworkReachable()) {
        StartSequence(DownloadVersionFile(), "DownloadVersionFile");
        StartSequence(DownloadZip(), "DownloadZip");
    }
    world.KeepAcrossLoads(GetObject());
}

void KorvaneDataLoader::OnDestroy() {
    // If another loader has woken since and taken over the handle, destroying this one must not
    // clear it.
    if (instanceHandle.Get() == this) {
        instanceHandle.Reset();
    }
}

KorvaneDataLoader* KorvaneDataLoader::Instance() {
    KorvaneDataLoader* loader = instanceHandle.Get();
    // The dataParsing test stops recursion: code that runs during the configuration parse and
    // calls Instance() gets the loader with its values partly read, instead of starting a second
    // load.
    if (loader != nullptr && !loader->dataLoaded && !loader->dataParsing) {
        loader->ForceLoad();
    }
    return loader;
}

std::u16string KorvaneDataLoader::OBFS(std::u16string_view text) {
    const std::size_t n = text.size();
    std::u16string out(n, u'\0');
    for (std::size_t i = 0; i < n; ++i) {
        // The key depends on position and length alone, so a second pass cancels the first, but a
        // text must be unscrambled at its full length. For "ABC" (n = 3), 0x0041 becomes 0x0042
        // (low byte XOR 3), 0x0042 becomes 0x0140 (high XOR 1, low XOR 2) and 0x0043 becomes
        // 0x0242.
        const unsigned unit = text[i];
        const unsigned high = ((unit >> 8) ^ (i % 256)) & 0xFFu;
        const unsigned low = ((unit & 0xFFu) ^ ((n - i) % 256)) & 0xFFu;
        out[i] = static_cast<char16_t>((high << 8) | low);
    }
    return out;
}

std::filesystem::path KorvaneDataLoader::ArchivePath() {
    return engine::Paths::DataFolder() / kArchiveName;
}

float KorvaneDataLoader::SecondsSinceStart() const {
    return static_cast<float>(GetObject().GetWorld().GetTime().RealtimeSinceStartup() - startTime);
}

// Runs on the first access to the data, which cannot wait for the network. The flag tells
// DownloadZip that its archive comes too late for this run, and loading goes on with what is on
// disk.
void KorvaneDataLoader::ForceLoad() {
    if (downloadingZip) {
        engine::Log::Info(kLog, "Loading the configuration now; stopping the download. Time: " +
                                    SecondsText(SecondsSinceStart()));
        stopDownloading = true;
    }
    TryLoadingXMLsFromZip();
}

void KorvaneDataLoader::TryLoadingXMLsFromZip() {
    const std::filesystem::path path = ArchivePath();
    std::error_code ec;
    // The error_code overload reports a file system error as "not there" instead of throwing,
    // which leads to the embedded documents.
    if (!std::filesystem::exists(path, ec)) {
        // A first run and a run with no server have no archive: nothing is wrong, so only a debug line.
        engine::Log::Debug(kLog, "Configuration not found!");
        LoadEmbedded();
        return;
    }
    ArchiveDocuments documents;
    std::string problem;
    if (const auto archive = ReadArchive(path, problem)) {
        documents = std::move(*archive);
    } else {
        // An empty problem is ReadArchive's sign that the archive opened but lacks one of the two
        // entries.
        engine::Log::Warning(kLog, problem.empty() ? "Downloaded configuration INVALID!"
                                                   : "Cached configuration unusable (" + problem +
                                                         "); using the embedded documents");
        LoadEmbedded();
        return;
    }
    // A cached document that does not read falls back to the embedded pair, never to a mix.
    if (ParseConfigDocument(documents.config, true) == Outcome::ArchiveRejected) {
        // A parse that stopped midway has already filled in some values, and the reset keeps them
        // from showing through beneath the embedded ones.
        ResetData();
        LoadEmbedded();
        return;
    }
    // dataLoaded is false here when the embedded configuration was chosen and failed to parse;
    // translations are then left unread. If the cached translations are rejected, the
    // configuration just read is dropped too.
    if (dataLoaded && ParseLocalizationDocument(documents.localization, true) == Outcome::ArchiveRejected) {
        ResetData();
        LoadEmbedded();
    }
}

void KorvaneDataLoader::LoadEmbedded() {
    // No version check is needed, as the embedded text is itself what cached documents are
    // compared with.
    if (ParseConfigXML(configuration, false)) {
        ParseLocalizationXML(localization, false);
    }
}

void KorvaneDataLoader::ResetData() {
    // Assigning through the base class references replaces the game data and the texts alone. The
    // loader's server address, password, download flags and reminder counter survive.
    static_cast<KorvaneGameData&>(*this) = KorvaneGameData{};
    static_cast<KorvaneTranslations&>(*this) = KorvaneTranslations{};
    dataLoaded = false;
    dataParsing = false;
}

bool KorvaneDataLoader::ParseConfigXML(std::string_view text, bool checkVersion) {
    // Both failure outcomes become false. TryLoadingXMLsFromZip calls the Outcome version instead,
    // because a rejected archive still has a fallback and a failed embedded document has none.
    return ParseConfigDocument(text, checkVersion) == Outcome::Done;
}

bool KorvaneDataLoader::ParseLocalizationXML(std::string_view text, bool checkVersion) {
    return ParseLocalizationDocument(text, checkVersion) == Outcome::Done;
}

const XOL::XML::XMLNode* KorvaneDataLoader::ChooseRoot(const XOL::XML::XMLNode* archiveRoot,
                                                       const XOL::XML::XMLNode* embeddedRoot, bool checkVersion,
                                                       std::string_view outOfDateWarning,
                                                       std::string& problem) const {
    // Without the check, archiveRoot is simply the root of the text passed in, and its version is
    // not looked at.
    if (!checkVersion) {
        if (archiveRoot == nullptr) {
            problem = "no document element";
        }
        return archiveRoot;
    }
    if (archiveRoot == nullptr) {
        problem = "no document element";
        return nullptr;
    }
    const auto archiveVersion = data::detail::GameDataParser::ReadVersion(*archiveRoot);
    if (!archiveVersion) {
        problem = "its \"version\" is not an integer";
        return nullptr;
    }
    // A missing or non-integer embedded version counts as 0, so a cached document then wins from
    // version 1 up.
    const std::int32_t embeddedVersion =
        embeddedRoot != nullptr ? data::detail::GameDataParser::ReadVersion(*embeddedRoot).value_or(0) : 0;
    // The archive must be strictly newer. Cached 7 against embedded 5 uses the cache; 5 against 5
    // uses the embedded document silently; 4 against 5 uses the embedded one and logs the warning.
    // With no embedded root, the cached one is used whatever its version.
    if (*archiveVersion > embeddedVersion || embeddedRoot == nullptr) {
        return archiveRoot;
    }
    if (embeddedVersion > *archiveVersion) {
        engine::Log::Warning(kLog, outOfDateWarning);
    }
    return embeddedRoot;
}

KorvaneDataLoader::Outcome KorvaneDataLoader::ParseConfigDocument(std::string_view text, bool checkVersion) {
    // Raised before any reading so that Instance() calls made during the parse do not start
    // another load.
    dataParsing = true;
    const auto tree = XOL::XML::XMLReader::read(text);
    // Declared at function level because the chosen root may point into this tree, which must live
    // until the parse ends.
    std::unique_ptr<XOL::XML::XMLNode> embeddedTree;
    if (checkVersion) {
        embeddedTree = XOL::XML::XMLReader::read(configuration);
    }
    std::string problem;
    const XOL::XML::XMLNode* archiveRoot = DocumentRoot(tree.get());
    const XOL::XML::XMLNode* root = ChooseRoot(archiveRoot, DocumentRoot(embeddedTree.get()), checkVersion,
                                               "Configuration out of date!", problem);
    // Tells which document won. When both roots are null the comparison is also true, but the null
    // check below returns before the value is used.
    const bool fromArchive = checkVersion && (root == archiveRoot);
    if (root == nullptr) {
        engine::Log::Warning(kLog, "config.xml not read: " + problem);
        return checkVersion ? Outcome::ArchiveRejected : Outcome::Failed;
    }
    data::detail::GameDataParser parser(*this);
    if (!parser.Parse(*root)) {
        engine::Log::Warning(kLog, std::string(fromArchive ? "Cached" : "Embedded") +
                                       " config.xml stops at an error: " + parser.Error());
        // Rejection asks the caller to fall back to the embedded pair. If the embedded document
        // was the one that failed, a fallback would read the same text again, so the outcome is
        // Failed.
        return fromArchive ? Outcome::ArchiveRejected : Outcome::Failed;
    }
    dataParsing = false;
    // Set as soon as the configuration is in, before the translations are read, so Instance()
    // calls made during the translation parse return without loading again.
    dataLoaded = true;
    return Outcome::Done;
}

// Chooses and reports like the configuration version but leaves dataLoaded and dataParsing alone;
// those follow the configuration.
KorvaneDataLoader::Outcome KorvaneDataLoader::ParseLocalizationDocument(std::string_view text, bool checkVersion) {
    const auto tree = XOL::XML::XMLReader::read(text);
    std::unique_ptr<XOL::XML::XMLNode> embeddedTree;
    if (checkVersion) {
        embeddedTree = XOL::XML::XMLReader::read(localization);
    }
    std::string problem;
    const XOL::XML::XMLNode* archiveRoot = DocumentRoot(tree.get());
    const XOL::XML::XMLNode* root = ChooseRoot(archiveRoot, DocumentRoot(embeddedTree.get()), checkVersion,
                                               "Localization out of date!", problem);
    const bool fromArchive = checkVersion && (root == archiveRoot);
    if (root == nullptr) {
        engine::Log::Warning(kLog, "translations.xml not read: " + problem);
        return checkVersion ? Outcome::ArchiveRejected : Outcome::Failed;
    }
    if (!ParseTranslations(*root, problem)) {
        engine::Log::Warning(kLog, std::string(fromArchive ? "Cached" : "Embedded") +
                                       " translations.xml stops at an error: " + problem);
        return fromArchive ? Outcome::ArchiveRejected : Outcome::Failed;
    }
    // The language is chosen after the tables are filled, and the coins service is told last, when
    // texts can be looked up in that language.
    SetLocaleToUse(DeviceLanguage());
    faces::Face<faces::IKorvaneCoinsService>::Get().OnTranslationsReady();
    return Outcome::Done;
}

std::optional<KorvaneDataLoader::ArchiveDocuments> KorvaneDataLoader::ReadArchive(const std::filesystem::path& path,
                                                                                  std::string& problem) const {
    std::error_code ec;
    const auto size = std::filesystem::file_size(path, ec);
    // Checked before libzip opens the file, so an oversized archive is refused unopened.
    if (ec || size > kMaxArchiveBytes) {
        problem = ec ? "cannot read its size" : "larger than " + std::to_string(kMaxArchiveBytes) + " bytes";
        return std::nullopt;
    }
    int error = 0;
    std::unique_ptr<zip_t, ZipDiscard> archive(zip_open(path.c_str(), ZIP_RDONLY, &error));
    if (archive == nullptr) {
        zip_error_t zipError;
        zip_error_init_with_code(&zipError, error);
        // The message text belongs to zipError, so it is copied into problem before zip_error_fini
        // releases it.
        problem = std::string("not a readable ZIP archive: ") + zip_error_strerror(&zipError);
        zip_error_fini(&zipError);
        return std::nullopt;
    }
    // Must come before the entries are opened, because ReadEntry passes no password of its own and
    // relies on this default.
    zip_set_default_password(archive.get(), configurationZipPwd.c_str());
    ArchiveDocuments documents;
    const EntryStatus config = ReadEntry(archive.get(), kConfigEntry, kMaxEntryBytes, documents.config, problem);
    if (config == EntryStatus::Unreadable) {
        return std::nullopt;
    }
    const EntryStatus localizationStatus =
        ReadEntry(archive.get(), kLocalizationEntry, kMaxEntryBytes, documents.localization, problem);
    if (localizationStatus == EntryStatus::Unreadable) {
        return std::nullopt;
    }
    // Tested after both reads, so an unreadable entry is reported with its reason even when the
    // other one is missing.
    if (config == EntryStatus::Missing || localizationStatus == EntryStatus::Missing) {
        problem.clear();  // an empty problem: an entry is missing
        return std::nullopt;
    }
    return documents;
}

bool KorvaneDataLoader::StoreDownloadedArchive(std::string_view bytes, std::string& problem) const {
    if (bytes.size() > kMaxArchiveBytes) {
        problem = "larger than " + std::to_string(kMaxArchiveBytes) + " bytes";
        return false;
    }
    const std::filesystem::path target = ArchivePath();
    std::filesystem::path temporary = target;
    // The temporary file sits in the same folder as the cache, so the final rename stays within
    // one file system and replaces the old archive in a single step.
    temporary += ".download";
    std::error_code ec;
    {
        std::unique_ptr<std::FILE, FileClose> file(std::fopen(temporary.c_str(), "wb"));
        // The tests run left to right and stop at the first failure, so a null file is not written
        // to. fflush moves the data out of the C library and fsync asks the system to put it on
        // storage before the rename makes it the cache.
        const bool written = file != nullptr &&
                             std::fwrite(bytes.data(), 1, bytes.size(), file.get()) == bytes.size() &&
                             std::fflush(file.get()) == 0 && ::fsync(::fileno(file.get())) == 0;
        // fclose can report a late write error, so its result counts too. After a failed write the
        // file is still owned here and the deleter closes it; otherwise release() prevents a
        // second close.
        if (!written || std::fclose(file.release()) != 0) {
            problem = "cannot write " + temporary.filename().string();
            std::filesystem::remove(temporary, ec);
            return false;
        }
    }
    // The file is read back from disk through the function that later loads the cache, so what is
    // tested is what was stored. The block above has closed it by now.
    const std::optional<ArchiveDocuments> documents = ReadArchive(temporary, problem);
    if (!documents) {
        if (problem.empty()) {
            problem = "an entry is missing";
        }
        std::filesystem::remove(temporary, ec);
        return false;
    }
    // Last test before the rename; until then the previous cache is untouched, and a refusal
    // removes just the temporary file.
    if (!DocumentsRead(documents->config, documents->localization, configuration, localization, problem)) {
        std::filesystem::remove(temporary, ec);
        return false;
    }
    std::filesystem::rename(temporary, target, ec);
    if (ec) {
        problem = "cannot replace " + target.filename().string() + ": " + ec.message();
        std::filesystem::remove(temporary, ec);
        return false;
    }
    return true;
}

// Fetches the version text for storing and logging; it does not decide which documents are used.
// The tick count in the address keeps caches from answering with an old copy.
engine::Sequence KorvaneDataLoader::DownloadVersionFile() {
    downloadingVersionFile = true;
    engine::WebClient& client = GetObject().GetWorld().Service<engine::WebService>().Client();
    auto request = client.Get(configurationZipURL + std::string(kVersionFileName) +
                              "?nocache=" + std::to_string(TickCount()));
    while (!request->IsDone()) {
        co_await engine::EndOfFrame{};
    }
    if (request->Error().empty()) {
        // Copied, because the response text is gone once the request is reset below.
        versionString = std::string(request->Text().substr(0, kMaxVersionTextBytes));
        engine::Log::Info(kLog, "Download version file OK!. Duration: " + SecondsText(SecondsSinceStart()));
    } else {
        versionString = std::string(version);
    }
    request.reset();
    engine::Log::Info(kLog, "VERSION NUMBER: " + LogSafe(versionString));
    downloadingVersionFile = false;
    engine::Preferences::Default().SetInt("last_vn", lastVersionNumber);
}

engine::Sequence KorvaneDataLoader::DownloadZip() {
    downloadingZip = true;
    engine::WebClient& client = GetObject().GetWorld().Service<engine::WebService>().Client();
    auto request = client.Get(configurationZipURL + std::string(kArchiveName) +
                              "?nocache=" + std::to_string(TickCount()));
    while (!request->IsDone()) {
        co_await engine::EndOfFrame{};
        // A stop does not cancel the request. It clears downloadingZip, which marks the archive as
        // meant for the next start, and the loop keeps waiting so that the file can still be
        // stored.
        if (!request->IsDone() && stopDownloading) {
            downloadingZip = false;
            stopDownloading = false;
            engine::Log::Info(kLog, "Download configuration STOPPED!");
        }
    }
    if (request->Error().empty()) {
        engine::Log::Info(kLog, "Download configuration completed. Duration: " + SecondsText(SecondsSinceStart()));
        std::string problem;
        // Storing comes before the request is released, since Text() is read from it. This happens
        // for stopped downloads too.
        const bool stored = StoreDownloadedArchive(request->Text(), problem);
        request.reset();
        if (!stored) {
            engine::Log::Warning(kLog, "Downloaded configuration rejected (" + problem +
                                           "); the earlier configuration stays in use");
        } else if (!downloadingZip) {
            // Reached when ForceLoad overtook the download: the new archive is on disk, but this
            // run keeps the data it has loaded.
            engine::Log::Info(kLog, "Download configuration OK!");
        } else {
            engine::Log::Info(kLog, "Download configuration OK, configurations will be loaded from new zip!");
            // Loads at once if nobody has asked for data yet. stopDownloading covers a request
            // that finished before the loop could act on the stop, in which case the flag is still
            // set here.
            if (!dataLoaded && !dataParsing && !stopDownloading) {
                TryLoadingXMLsFromZip();
            }
        }
    } else {
        // The error text is read before the reset, which destroys the request holding it.
        engine::Log::Warning(kLog, "Download configuration error:\n" + request->Error());
        request.reset();
    }
    downloadingZip = false;
    stopDownloading = false;
}

void KorvaneDataLoader::OpenMessagePopup(const std::string& text) {
    // The transition leaves the popup in front; the popup is a screen, above the loader, so its text goes by
    // message.
    faces::Face<faces::IKorvaneUITransitionManager>::Get().OpenPopup("MsgPopup");
    const engine::World* world = engine::World::Current();
    // Without a current world or an object of that name the text is silently not set.
    if (engine::Object* popup = world != nullptr ? world->Find("MsgPopup") : nullptr) {
        popup->SendMessage("SetPopupText", text, engine::SendOptions::DontRequireReceiver);
    }
}

bool KorvaneDataLoader::ShowInappRemoveAdsFeedbackPopup() {
    // Asked first, so calls made for a purchaser leave the reminder counter unchanged.
    const std::optional<bool> purchaser = faces::Face<faces::IKorvaneInAppManager>::Get().UserIsPurchaser();
    if (!purchaser || *purchaser) {
        return false;  // no in-app manager to ask, or a purchaser: never reminded
    }
    const std::int32_t frequency = GetInappRemoveAdsAdviseFreq();
    std::int32_t& counter = inappRemoveAdsAdviseCounter;
    // With frequency 3 the calls see counter 0, 1, 2, 3 and show on the first and fourth, then on
    // the seventh. Frequency 1 shows on each call, 0 on the first call alone, and a negative value
    // not at all.
    const bool show = (frequency == 0 && counter == 0) || (frequency > 0 && (counter == 0 || counter >= frequency));
    if (show) {
        counter = 0;
    }
    // Counts this call as well, so after a showing the counter restarts at 1, not 0; a 0 would
    // make the next call show again.
    counter += 1;
    engine::Log::Info(kLog, std::string("showPopup ") + (show ? "True" : "False") + " inappRemoveAdsAdviseFreq " +
                                std::to_string(frequency) + " inappRemoveAdsAdviseCounter " +
                                std::to_string(counter));
    if (show) {
        OpenMessagePopup(GetLocaleString("inapp_remove_ads"));
    }
    return show;
}
