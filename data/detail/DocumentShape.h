#pragma once

#include <string>

namespace XOL::XML {
class XMLNode;
}

// The elements a document holds, each named by its path of tag names and its "id" or "type" (the keys of the
// game data's rows and the translations' languages). A downloaded document must hold every element the
// embedded one does: those are the values a run reads, and a document short of one would leave the race
// without it for every run until the next download.
namespace data::detail {

class DocumentShape {
public:
    DocumentShape() = delete;

    /// The first element of reference that candidate lacks, as its path; empty when candidate has them all.
    [[nodiscard]] static std::string FirstMissing(const XOL::XML::XMLNode& reference,
                                                  const XOL::XML::XMLNode& candidate);
};

}  // namespace data::detail
