#pragma once

#include "data/KorvaneGameData.h"
#include "data/KorvaneTranslations.h"

#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"
#include "engine/scene/Sequence.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace XOL::XML {
class XMLNode;
}

// The one scene component that holds every tunable value of the game data and every translated text. The
// first access to Instance() parses both documents at once, from the cached configuration archive
// "config_v4.zip" of the data folder (documents of a higher version than the embedded ones only) or from
// the embedded copies; a download started at wake replaces the cache for the next start, or is used at once
// when it arrives before anyone asked. One per game, kept across scene loads; not a Manager<T>.
class KorvaneDataLoader final : public engine::Component, public KorvaneGameData, public KorvaneTranslations {
public:
    // Wakes before every manager that reads game data when it wakes.
    static constexpr int kWakeOrder = -1000;

    static constexpr std::string_view kArchiveName = "config_v4.zip";
    static constexpr std::string_view kVersionFileName = "versions.txt";
    static constexpr std::string_view kConfigEntry = "config.xml";
    static constexpr std::string_view kLocalizationEntry = "translations.xml";
    /// A larger download, cached archive or archive entry is refused.
    static constexpr std::size_t kMaxArchiveBytes = 8u * 1024u * 1024u;
    static constexpr std::size_t kMaxEntryBytes = 8u * 1024u * 1024u;

    KorvaneDataLoader();
    KorvaneDataLoader(const KorvaneDataLoader& other) = default;

    // Scene settings.
    std::string configurationZipURL;  // base address of the configuration server; empty: no request is made
    std::string_view configuration;   // the embedded "config.xml"
    std::string_view localization;    // the embedded "translations.xml"
    std::string_view version;         // the embedded "versions.txt"

    void Awake() override;
    void OnDestroy() override;

    // Access.
    /// The loader, or null when no loader has woken. The first access loads both documents synchronously.
    static KorvaneDataLoader* Instance();
    [[nodiscard]] bool DataIsLoaded() const { return dataLoaded; }
    [[nodiscard]] bool DataParsing() const { return dataParsing; }

    // Loading.
    /// Both documents from the cached archive, or the embedded ones when there is none or it is unusable.
    void TryLoadingXMLsFromZip();
    /// One document; checkVersion for a document from the archive, which is used only when its version is
    /// higher than the embedded one's. False when the document could not be read; the values read before the
    /// problem stay.
    bool ParseConfigXML(std::string_view text, bool checkVersion);
    bool ParseLocalizationXML(std::string_view text, bool checkVersion);
    engine::Sequence DownloadVersionFile();
    engine::Sequence DownloadZip();
    [[nodiscard]] const std::string& VersionString() const { return versionString; }
    [[nodiscard]] std::int32_t LastVersionNumber() const { return lastVersionNumber; }
    [[nodiscard]] bool DownloadingZip() const { return downloadingZip; }
    [[nodiscard]] bool DownloadingVersionFile() const { return downloadingVersionFile; }

    // Screens.
    /// The remove-ads reminder the currency bar asks for before it changes page: true when it opened the
    /// message popup.
    bool ShowInappRemoveAdsFeedbackPopup();

    /// The password scrambling: code unit i of a text of length n has its high byte XOR (i mod 256) and its
    /// low byte XOR ((n - i) mod 256). Applying it twice gives the text back.
    [[nodiscard]] static std::u16string OBFS(std::u16string_view text);
    /// The cached archive's path in the data folder.
    [[nodiscard]] static std::filesystem::path ArchivePath();

private:
    enum class Outcome { Done = 0, ArchiveRejected = 1, Failed = 2 };
    struct ArchiveDocuments {
        std::string config;
        std::string localization;
    };

    void ForceLoad();
    /// Opens "MsgPopup" through the page transitions and sets its text.
    static void OpenMessagePopup(const std::string& text);
    void LoadEmbedded();
    void ResetData();
    Outcome ParseConfigDocument(std::string_view text, bool checkVersion);
    Outcome ParseLocalizationDocument(std::string_view text, bool checkVersion);
    /// The root to read: the archive's when its version is higher, else the embedded document's.
    [[nodiscard]] const XOL::XML::XMLNode* ChooseRoot(const XOL::XML::XMLNode* archiveRoot,
                                                      const XOL::XML::XMLNode* embeddedRoot, bool checkVersion,
                                                      std::string_view outOfDateWarning, std::string& problem) const;
    /// Both entries of an archive, or none (with the reason) when it does not open with the password.
    [[nodiscard]] std::optional<ArchiveDocuments> ReadArchive(const std::filesystem::path& path,
                                                              std::string& problem) const;
    /// Writes the downloaded archive beside the cache and moves it over the cache once it reads correctly.
    bool StoreDownloadedArchive(std::string_view bytes, std::string& problem) const;
    [[nodiscard]] float SecondsSinceStart() const;

    std::string configurationZipPwd;  // UTF-8
    std::int32_t lastVersionNumber = 0;
    bool dataLoaded = false;
    bool downloadingVersionFile = false;
    bool downloadingZip = false;
    bool stopDownloading = false;
    bool dataParsing = false;
    std::string versionString;
    double startTime = 0.0;
    std::int32_t inappRemoveAdsAdviseCounter = 0;
};
