#pragma once

#include "data/KorvaneGameData.h"

#include <cstdint>
#include <optional>
#include <string>

namespace XOL::XML {
class XMLNode;
}

// Reads the sections of a game-data document into the loader's values, in document order, element by
// element. The first problem (a missing required attribute, a malformed number or list, an unknown
// enumeration name, a repeated key) stops the reading; what was stored before it stays.
namespace data::detail {

class GameDataParser {
public:
    /// Whether the advertising services get their settings through their faces while their sections are read.
    enum class Services { Inform = 0, LeaveAlone = 1 };

    /// The data is borrowed for Parse. LeaveAlone only checks a document (a download before it is kept).
    explicit GameDataParser(KorvaneGameData& data, Services services = Services::Inform);

    /// The root element's sections; false at the first problem, described by Error().
    bool Parse(const XOL::XML::XMLNode& root);
    [[nodiscard]] const std::string& Error() const { return error; }

    /// The root's integer "version" (0 when absent); none when the value is not an integer.
    [[nodiscard]] static std::optional<std::int32_t> ReadVersion(const XOL::XML::XMLNode& root);

private:
    using Node = XOL::XML::XMLNode;

    bool Cars(const Node& section);
    bool CarsUpdate(const Node& section);
    bool Shop(const Node& section);
    bool Inapps(const Node& section);
    bool Specials(const Node& section);
    bool Boosts(const Node& section);
    bool SpecialCars(const Node& section);
    bool SaveMe(const Node& section);
    bool Wheel(const Node& section);
    bool DailyBonus(const Node& section);
    bool Advertising(const Node& section);
    bool Interstitials(const Node& section);
    bool VideoAds(const Node& section);
    bool AndroidVideoAds(const Node& section);
    bool PoliceAndHelicopter(const Node& section);
    bool Obstacles(const Node& section);
    bool Traffic(const Node& section);
    bool PowerUps(const Node& section);
    bool Social(const Node& section);
    bool RankBar(const Node& section);
    bool LevelBonuses(const Node& section);
    bool LevelBonusesAlternative(const Node& section);
    bool CarPhysics(const Node& section);
    bool General(const Node& section);

    /// Reads each child element of a section in document order, with its own attributes; false at the first
    /// element whose reading fails or leaves a problem in the error text.
    template <class Read>
    bool ForEachElement(const Node& section, Read&& read);
    /// Records a repeated key of a table; always false.
    bool Repeated(const Node& element, std::string_view key);

    KorvaneGameData& data;
    bool informServices = true;
    std::string error;
};

}  // namespace data::detail
