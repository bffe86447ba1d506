/*
 * Gathers the paths of all elements in the candidate, then walks the reference and stops at the
 * first path not among them.
 */
#include "data/detail/DocumentShape.h"

#include "core/XMLNode.h"

#include <set>
#include <string_view>

namespace data::detail {
namespace {

std::string StepOf(const XOL::XML::XMLNode& node) {
    std::string step(node.tagName());
    // Both keys are added when present, id first: a tag car with id a and type b becomes
    // car[id=a][type=b].
    for (const std::string_view key : {"id", "type"}) {
        if (const auto value = node.GetAttributeAsString(key)) {
            step += "[" + std::string(key) + "=" + *value + "]";
        }
    }
    return step;
}

// Depth first, so the first path missing is the outermost one (a whole section rather than its first row).
// False once visit has said stop.
template <class Visit>
bool ForEachPath(const XOL::XML::XMLNode& node, const std::string& prefix, Visit& visit) {
    for (const XOL::XML::XMLNode* child : node.children()) {
        const std::string path = prefix + "/" + StepOf(*child);
        if (!visit(path) || !ForEachPath(*child, path, visit)) {
            return false;
        }
    }
    return true;
}

}  // namespace

std::string DocumentShape::FirstMissing(const XOL::XML::XMLNode& reference, const XOL::XML::XMLNode& candidate) {
    // A set holds each path once, so the number of equal siblings is not compared.
    std::set<std::string, std::less<>> held;
    auto hold = [&held](const std::string& path) {
        held.insert(path);
        return true;
    };
    ForEachPath(candidate, {}, hold);
    std::string missing;
    auto check = [&held, &missing](const std::string& path) {
        if (held.find(path) == held.end()) {
            // Drops the leading '/' that the empty starting prefix leaves; the root's own name is
            // in no path.
            missing = path.substr(1);
            return false;
        }
        return true;
    };
    ForEachPath(reference, {}, check);
    return missing;
}

}  // namespace data::detail
