#pragma once

#include <string_view>

// The documents built into the game (authored in content/documents, compiled into this library): the
// game-data document, the translations and the version file that the configuration loader uses when no newer
// archive is cached. The bytes are exactly the files' and live for the whole program.
class EmbeddedDocuments final {
public:
    EmbeddedDocuments() = delete;

    /// "config.xml".
    static std::string_view ConfigXml();
    /// "translations.xml".
    static std::string_view TranslationsXml();
    /// "versions.txt".
    static std::string_view VersionsTxt();
    /// "blocks.xml" (authored in content/race): the road blocks of every environment.
    static std::string_view BlocksXml();
};
