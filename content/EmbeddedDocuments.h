#pragma once

#include <string_view>

// The documents built into the game (from content/documents): the game-data document, the translations
// and the version file that the configuration loader uses when no newer archive is cached. The bytes are
// exactly the files' and live for the whole program.
namespace content {

class EmbeddedDocuments {
public:
    EmbeddedDocuments() = delete;

    /// "config.xml".
    static std::string_view ConfigXml();
    /// "translations.xml".
    static std::string_view TranslationsXml();
    /// "versions.txt".
    static std::string_view VersionsTxt();
};

}  // namespace content
