#pragma once

#include "race/road/NeverendingBlock.h"
#include "race/road/NeverendingTrackModified.h"
#include "race/road/Token.h"

#include "core/XOLVector3.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The road blocks of every environment as authored data: per environment its ambients (each with a first,
// a last and ordinary blocks), the blocks' tokens, exits, layers and scenery style, the ambient stages and
// the builder's tuning. Read from XML and checked as it is read: a block with a length or width that is not
// positive, an exit that does not meet the end of its tokens, a layer without a difficulty range or a link
// list naming no block of its environment is left out with one log line naming it.
class BlockCatalogue {
public:
    using AmbientName = NeverendingTrackModified::AmbientName;

    struct TokenDef {
        std::string name;
        Token::TokenType type = Token::TokenType::Rect;
        float lengthOrRadius = 0.0f;
        float arcAngle = 0.0f;
        float curveDir = 1.0f;
        std::vector<std::string> next;  // token names; none: the road of the block ends here
        // Laid out by the reader: where the token starts, in the block's space.
        XOL::Math::XOLVector3 start;
        float heading = 0.0f;  // degrees about +y from +z
    };
    struct ExitDef {
        std::string token;                  // the token the road leaves by
        XOL::Math::XOLVector3 position;     // where the next block's entry meets it
        std::vector<std::string> whiteList;  // block names
        std::vector<std::string> blackList;
    };
    struct LayerDef {
        std::string name;
        int diffMin = 0;
        int diffMax = 100;
    };
    enum class Role { Ordinary = 0, First = 1, Last = 2 };
    struct BlockDef {
        std::string name;
        Role role = Role::Ordinary;
        float length = 0.0f;   // along +z, entry to exit
        float width = 17.5f;   // of the road surface
        std::string style;     // how its scenery looks
        int seed = 0;          // varies the scenery of one style
        NeverendingBlock::Frequency frequency = NeverendingBlock::Frequency::Medium;
        NeverendingBlock::CacheSize cacheSize = NeverendingBlock::CacheSize::Small;
        bool excludeFromRelax = false;
        std::vector<LayerDef> layers;
        std::vector<TokenDef> tokens;  // the first one starts at the entry
        std::vector<ExitDef> exits;
        [[nodiscard]] bool IsFork() const { return exits.size() >= 2; }
    };
    struct AmbientDef {
        AmbientName id = AmbientName::BEACH;
        std::vector<BlockDef> blocks;  // ordinary ones, then the first and last ones
        [[nodiscard]] const BlockDef* First() const;
        [[nodiscard]] const BlockDef* Last() const;
    };
    struct StageDef {
        std::vector<AmbientName> ambients;
        float minDuration = 0.0f;
        float maxDuration = 0.0f;
        float minSingleDuration = -1.0f;
        float maxSingleDuration = -1.0f;
    };
    struct Tuning {
        int randomSetSize = 5;
        float minDistance = 25.0f;
        float distForDeletion = 10.0f;
        float relaxDeltaTimeMin = 35.0f;
        float relaxDeltaTimeMax = 45.0f;
        float noRelaxAfterMeters = 2000.0f;
    };
    struct EnvironmentDef {
        std::string suffix;  // "eu", "ny", "us", "as"
        Tuning tuning;
        std::vector<AmbientDef> ambients;  // in entry order
        std::vector<StageDef> stages;
        [[nodiscard]] const BlockDef* FindBlock(std::string_view name) const;
    };

    /// What the text holds; every problem found is logged (and appended to `errors` when given).
    static BlockCatalogue Parse(std::string_view text, std::vector<std::string>* errors = nullptr);
    /// The ambient's value by its name ("EU_CITY"); none for an unknown name.
    static std::optional<AmbientName> AmbientFromName(std::string_view name);

    [[nodiscard]] const EnvironmentDef* Find(std::string_view suffix) const;
    [[nodiscard]] const std::vector<EnvironmentDef>& Environments() const { return environments; }

private:
    std::vector<EnvironmentDef> environments;
};
