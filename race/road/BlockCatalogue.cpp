/*
 * Turns the XML text of the road catalogue into environments with their ambients, stages and
 * blocks, checking geometry and links on the way. Parse walks the document and hands each block
 * element to a Reader, which reads layers and tokens, lays the tokens out from the entry and then
 * fits the exits to the ends of the token chains. A block that fails a check is dropped whole,
 * while the rest of the document is still read. Exit lists are checked last in each environment,
 * because they refer to blocks by name across ambients. Parse and the Reader report into one
 * shared problem collector.
 */
#include "race/road/BlockCatalogue.h"

#include "core/XMLNode.h"
#include "core/XMLReader.h"
#include "core/XOLMath.h"

#include "engine/platform/Log.h"

#include <array>
#include <cmath>
#include <functional>
#include <memory>
#include <utility>

using XOL::Math::XOLMath;
using XOL::Math::XOLVector3;
using XOL::XML::XMLNode;

namespace {

// Largest gap, in block units, at which two points still count as meeting. Ends of curves come
// from float sines and cosines, so an exact comparison would refuse blocks that fit.
constexpr float kMeetTolerance = 1e-3f;

// The position of a name here is cast straight to AmbientName, so the order must match that enum.
// Inserting a name in the middle would shift the ambients after it.
constexpr std::array<std::string_view, 16> kAmbientNames = {
    "BEACH",     "EU_CITY",   "EU_TUNNEL",    "EU_UPTOWN", "AS_OLDCITY", "AS_DOWNTOWN", "AS_TUNNEL", "AS_BRIDGE",
    "US_CANYON", "US_DESERT", "US_SMALLTOWN", "US_TUNNEL", "NY_BRIDGE",  "NY_TUNNEL",   "NY_CITY",   "NY_HARBOUR"};
// The index is cast to NeverendingBlock::Frequency, so the order must follow that enum; the
// fallback in Reader::Block relies on Medium being at index 2.
constexpr std::array<std::string_view, 5> kFrequencies = {"Lowest", "Low", "Medium", "High", "Highest"};
// Cast to NeverendingBlock::CacheSize by index in the same way, with Small at index 0 as the
// fallback.
constexpr std::array<std::string_view, 3> kCacheSizes = {"Small", "Medium", "Big"};

// Splits at commas and semicolons alike, trims spaces (not tabs) and skips empty parts, so "A,
// B;;C" gives A, B and C. Spaces inside a name are kept.
std::vector<std::string> SplitList(std::string_view text) {
    std::vector<std::string> out;
    std::size_t start = 0;
    while (start <= text.size()) {
        // At the last part find_first_of returns npos, which min cuts down to the text's size;
        // start then becomes size + 1 and ends the loop.
        const std::size_t end = std::min(text.find_first_of(",;", start), text.size());
        std::string_view part = text.substr(start, end - start);
        while (!part.empty() && part.front() == ' ') {
            part.remove_prefix(1);
        }
        while (!part.empty() && part.back() == ' ') {
            part.remove_suffix(1);
        }
        if (!part.empty()) {
            out.emplace_back(part);
        }
        start = end + 1;
    }
    return out;
}

// The match is exact and case-sensitive; -1 means the name is not in the table, and callers must
// test for it before casting the result to an enum.
template <std::size_t N>
int IndexOf(const std::array<std::string_view, N>& names, std::string_view name) {
    for (std::size_t i = 0; i < N; ++i) {
        if (names[i] == name) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

// Collects the problems of one document; each one is logged as it is found.
class Problems {
public:
    explicit Problems(std::vector<std::string>* sink) : sink(sink) {}
    void Add(const std::string& message) {
        engine::Log::Error("BlockCatalogue", message);
        if (sink != nullptr) {
            sink->push_back(message);
        }
    }

private:
    // Not owned and may be null, in which case problems are only logged. When given, the list must
    // outlive this object.
    std::vector<std::string>* sink;
};

// Where a token ends, given where it starts: position and heading (degrees about +y from +z).
std::pair<XOLVector3, float> EndOf(const BlockCatalogue::TokenDef& t) {
    const float h = t.heading * XOLMath::ToRadians;
    XOLVector3 local;
    float endHeading = t.heading;
    if (t.type == Token::TokenType::Rect) {
        local = {0.0f, 0.0f, t.lengthOrRadius};
    } else {
        const float a = t.arcAngle * XOLMath::ToRadians;
        // The centre of the arc lies at x = -curveDir * radius, so a left turn (curveDir 1) bends
        // towards -x and lowers the heading. A left curve of radius 10 and angle 90 gives local
        // (-10, 0, 10), and from heading 0 it ends at heading -90.
        local = {t.curveDir * t.lengthOrRadius * (std::cos(a) - 1.0f), 0.0f, t.lengthOrRadius * std::sin(a)};
        endHeading = t.heading - t.curveDir * t.arcAngle;
    }
    // Turns the local end about +y by the token's own heading before it is added to the start. At
    // heading 90 a straight of length 10 runs from the start to 10 further along +x.
    const XOLVector3 turned{local.x * std::cos(h) + local.z * std::sin(h), 0.0f,
                            -local.x * std::sin(h) + local.z * std::cos(h)};
    return {t.start + turned, endHeading};
}

bool Near(XOLVector3 a, XOLVector3 b) { return (a - b).magnitude() <= kMeetTolerance; }

float HeadingOff(float heading) {
    // fmod keeps the sign of its first argument, so 360 is added before the second fmod: -90
    // becomes 270, and the smaller of 270 and 90 is returned. A heading of 359.995 gives about
    // 0.005, so one just short of a full turn still counts as nearly straight.
    const float wrapped = std::fmod(std::fmod(heading, 360.0f) + 360.0f, 360.0f);
    return std::min(wrapped, 360.0f - wrapped);
}

class Reader {
public:
    explicit Reader(Problems& problems) : problems(problems) {}

    // Reads one block element; an empty result means the block was refused and the reason already
    // reported. The order matters: all tokens must be read before LayOut can resolve links between
    // them, and Exits needs the starts and headings that LayOut writes.
    std::optional<BlockCatalogue::BlockDef> Block(const XMLNode& node, const std::string& where) {
        BlockCatalogue::BlockDef b;
        b.name = node.GetAttributeAsString("name", "");
        const std::string label = where + " block \"" + b.name + "\"";
        if (b.name.empty()) {
            problems.Add(where + ": a block without a name is left out");
            return std::nullopt;
        }
        const std::string role = node.GetAttributeAsString("role", "");
        // Any role other than "first" or "last" makes the block an ordinary one, without a report.
        b.role = role == "first" ? BlockCatalogue::Role::First
                                 : (role == "last" ? BlockCatalogue::Role::Last : BlockCatalogue::Role::Ordinary);
        b.length = node.GetAttributeAsFloat("length", 0.0f);
        b.width = node.GetAttributeAsFloat("width", 17.5f);
        // Written as a negated "greater than" so that NaN is refused as well; "length <= 0" would
        // let it through.
        if (!(b.length > 0.0f) || !(b.width > 0.0f)) {
            problems.Add(label + ": length and width must be positive; the block is left out");
            return std::nullopt;
        }
        b.style = node.GetAttributeAsString("style", "");
        b.seed = node.GetAttributeAsInt("seed", 0);
        if (const auto f = node.GetAttributeAsString("frequency")) {
            const int i = IndexOf(kFrequencies, *f);
            if (i < 0) {
                problems.Add(label + ": unknown frequency \"" + *f + "\"; Medium is used");
            }
            // An unknown frequency costs the block nothing but its setting: it is reported and
            // index 2, Medium, is used. Without the attribute the default of BlockDef stays.
            b.frequency = static_cast<NeverendingBlock::Frequency>(i < 0 ? 2 : i);
        }
        if (const auto c = node.GetAttributeAsString("cache")) {
            const int i = IndexOf(kCacheSizes, *c);
            if (i < 0) {
                problems.Add(label + ": unknown cache size \"" + *c + "\"; Small is used");
            }
            b.cacheSize = static_cast<NeverendingBlock::CacheSize>(i < 0 ? 0 : i);
        }
        b.excludeFromRelax = node.GetAttributeAsBool("excludeFromRelax", false);
        // Layers and tokens may be mixed in the document, but the order among tokens counts: the
        // first one read is the entry. Exit elements are passed over here and picked up by Exits.
        for (const XMLNode* child : node.children()) {
            if (child->tagName() == "layer") {
                if (!Layer(*child, label, b)) {
                    return std::nullopt;
                }
            } else if (child->tagName() == "token") {
                if (!TokenEntry(*child, label, b)) {
                    return std::nullopt;
                }
            }
        }
        // A block without tokens gets one straight over its whole length, so its road ends at (0,
        // 0, length), just where Exits wants the first exit.
        if (b.tokens.empty()) {
            BlockCatalogue::TokenDef t;
            t.name = "Token";
            t.lengthOrRadius = b.length;
            b.tokens.push_back(t);
        }
        // LayOut must come first and succeed: Exits follows the links by recursion and relies on
        // them being resolvable and free of circles.
        if (!LayOut(label, b) || !Exits(node, label, b)) {
            return std::nullopt;
        }
        return b;
    }

private:
    bool Layer(const XMLNode& node, const std::string& label, BlockCatalogue::BlockDef& b) {
        BlockCatalogue::LayerDef layer;
        layer.name = node.GetAttributeAsString("name", "");
        // Both bounds have to be written out, as a layer with a silent default range could turn up
        // at any difficulty. Equal bounds are accepted and cover a single difficulty.
        if (!node.HasAttribute("min") || !node.HasAttribute("max")) {
            problems.Add(label + ": layer \"" + layer.name + "\" has no difficulty range; the block is left out");
            return false;
        }
        layer.diffMin = node.GetAttributeAsInt("min", 0);
        layer.diffMax = node.GetAttributeAsInt("max", 100);
        if (layer.diffMin > layer.diffMax) {
            problems.Add(label + ": layer \"" + layer.name + "\" has an empty difficulty range; the block is left out");
            return false;
        }
        b.layers.push_back(layer);
        return true;
    }

    bool TokenEntry(const XMLNode& node, const std::string& label, BlockCatalogue::BlockDef& b) {
        BlockCatalogue::TokenDef t;
        // An unnamed token is named after the number of tokens read before it, named ones
        // included, so an unnamed third token becomes "Token2" and can be linked to by that name.
        t.name = node.GetAttributeAsString("name", "Token" + std::to_string(b.tokens.size()));
        const std::string type = node.GetAttributeAsString("type", "straight");
        if (type == "curve") {
            t.type = Token::TokenType::Curve;
            t.lengthOrRadius = node.GetAttributeAsFloat("radius", 0.0f);
            t.arcAngle = node.GetAttributeAsFloat("angle", 0.0f);
            // Anything but "right" turns left. The sign is used by EndOf both for the side of the
            // bend and for the change of heading.
            t.curveDir = node.GetAttributeAsString("turn", "left") == "right" ? -1.0f : 1.0f;
            if (!(t.lengthOrRadius > 0.0f) || !(t.arcAngle > 0.0f)) {
                problems.Add(label + ": curve token \"" + t.name + "\" needs a positive radius and angle; the block is left out");
                return false;
            }
        } else {
            t.lengthOrRadius = node.GetAttributeAsFloat("length", 0.0f);
            if (!(t.lengthOrRadius > 0.0f)) {
                problems.Add(label + ": token \"" + t.name + "\" needs a positive length; the block is left out");
                return false;
            }
        }
        t.next = SplitList(node.GetAttributeAsString("next", ""));
        b.tokens.push_back(t);
        return true;
    }

    // Returns the first token of that name, or -1. A second token with the same name can therefore
    // not be reached by a link.
    static int FindToken(const BlockCatalogue::BlockDef& b, std::string_view name) {
        for (std::size_t i = 0; i < b.tokens.size(); ++i) {
            if (b.tokens[i].name == name) {
                return static_cast<int>(i);
            }
        }
        return -1;
    }

    // Lays the tokens out from the entry, each starting where the one before it ends.
    bool LayOut(const std::string& label, BlockCatalogue::BlockDef& b) {
        // Walks the links with an explicit stack from token 0, which keeps its default start and
        // heading 0. The order of the walk does not affect the result, since a token's start is
        // written before it is pushed.
        std::vector<bool> placed(b.tokens.size(), false);
        placed[0] = true;
        std::vector<std::size_t> stack{0};
        while (!stack.empty()) {
            const std::size_t i = stack.back();
            stack.pop_back();
            const auto [end, heading] = EndOf(b.tokens[i]);
            for (const std::string& name : b.tokens[i].next) {
                const int j = FindToken(b, name);
                if (j < 0) {
                    problems.Add(label + ": token \"" + b.tokens[i].name + "\" links to unknown token \"" + name +
                                 "\"; the block is left out");
                    return false;
                }
                // A token has a single start and heading, so only one link may lead to it. Token 0
                // counts as placed from the beginning, which also refuses links back to the entry.
                // Any circle ends up here, and that keeps the recursion in ChainEnds finite.
                if (placed[static_cast<std::size_t>(j)]) {
                    problems.Add(label + ": token \"" + name + "\" is reached twice; the block is left out");
                    return false;
                }
                placed[static_cast<std::size_t>(j)] = true;
                b.tokens[static_cast<std::size_t>(j)].start = end;
                b.tokens[static_cast<std::size_t>(j)].heading = heading;
                stack.push_back(static_cast<std::size_t>(j));
            }
        }
        // Catches tokens that no link leads to, including a later token that repeats a name,
        // because FindToken only finds the earlier one.
        for (std::size_t i = 0; i < placed.size(); ++i) {
            if (!placed[i]) {
                problems.Add(label + ": token \"" + b.tokens[i].name + "\" is not reached from the entry; the block is left out");
                return false;
            }
        }
        return true;
    }

    // The ends of the token chains in link order: where the road leaves the block.
    static void ChainEnds(const BlockCatalogue::BlockDef& b, std::size_t i, std::vector<std::size_t>& out) {
        if (b.tokens[i].next.empty()) {
            out.push_back(i);
            return;
        }
        for (const std::string& name : b.tokens[i].next) {
            // FindToken cannot give -1 here, as LayOut has already refused links to unknown names.
            ChainEnds(b, static_cast<std::size_t>(FindToken(b, name)), out);
        }
    }

    bool Exits(const XMLNode& node, const std::string& label, BlockCatalogue::BlockDef& b) {
        std::vector<std::size_t> ends;
        ChainEnds(b, 0, ends);
        std::vector<const XMLNode*> declared;
        for (const XMLNode* child : node.children()) {
            if (child->tagName() == "exit") {
                declared.push_back(child);
            }
        }
        // Runs to the larger count, so a chain end without an exit element still gets an exit and
        // a surplus element is checked rather than ignored. A fork with two ends and no exit
        // elements gets two exits, in link order.
        for (std::size_t k = 0; k < std::max(ends.size(), declared.size()); ++k) {
            BlockCatalogue::ExitDef exit;
            const XMLNode* d = k < declared.size() ? declared[k] : nullptr;
            exit.token = d != nullptr ? d->GetAttributeAsString("token", "") : "";
            // An exit element that names no token is paired with the chain end at the same index.
            if (exit.token.empty() && k < ends.size()) {
                exit.token = b.tokens[ends[k]].name;
            }
            const int t = FindToken(b, exit.token);
            if (t < 0 || !b.tokens[static_cast<std::size_t>(t)].next.empty()) {
                problems.Add(label + ": exit #" + std::to_string(k) + " is not at the end of a token chain; the block is left out");
                return false;
            }
            const auto [end, heading] = EndOf(b.tokens[static_cast<std::size_t>(t)]);
            // An authored "at" is kept as the exit's position but has to lie within kMeetTolerance
            // of the computed end; without it the computed end is used.
            exit.position = d != nullptr && d->HasAttribute("at") ? d->GetAttributeAsVector3("at") : end;
            // The road must leave along +z because the next block is laid out from heading 0. A
            // left curve of 30 degrees followed by a right one of 30 passes, with headings 0, -30,
            // 0; the left curve alone is refused.
            if (!Near(exit.position, end) || HeadingOff(heading) > 0.01f) {
                problems.Add(label + ": exit #" + std::to_string(k) + " does not meet the end of token \"" + exit.token +
                             "\" along +z; the block is left out");
                return false;
            }
            if (d != nullptr) {
                exit.whiteList = SplitList(d->GetAttributeAsString("white", ""));
                exit.blackList = SplitList(d->GetAttributeAsString("black", ""));
            }
            b.exits.push_back(std::move(exit));
        }
        // Only the first exit is tied to the block's length; further exits of a fork may lie
        // elsewhere. Straights of 20, 20 and 20 fit a length of 60 but not 50. The list cannot be
        // empty here: the tokens form a tree, so there is at least one chain end.
        if (std::fabs(b.exits.front().position.z - b.length) > kMeetTolerance || std::fabs(b.exits.front().position.x) > kMeetTolerance) {
            problems.Add(label + ": its road does not meet the next block at (0, 0, length); the block is left out");
            return false;
        }
        return true;
    }

    Problems& problems;
};

}  // namespace

// Gives the first match in document order, or null when the ambient has no such block, so callers
// must test it. The pointer leads into the blocks vector and goes stale when that vector changes.
const BlockCatalogue::BlockDef* BlockCatalogue::AmbientDef::First() const {
    for (const BlockDef& b : blocks) {
        if (b.role == Role::First) {
            return &b;
        }
    }
    return nullptr;
}

const BlockCatalogue::BlockDef* BlockCatalogue::AmbientDef::Last() const {
    for (const BlockDef& b : blocks) {
        if (b.role == Role::Last) {
            return &b;
        }
    }
    return nullptr;
}

// Searches all ambients, not just one, since an exit may list a block of another ambient. If a
// name occurs twice, the first in document order is found.
const BlockCatalogue::BlockDef* BlockCatalogue::EnvironmentDef::FindBlock(std::string_view name) const {
    for (const AmbientDef& a : ambients) {
        for (const BlockDef& b : a.blocks) {
            if (b.name == name) {
                return &b;
            }
        }
    }
    return nullptr;
}

std::optional<BlockCatalogue::AmbientName> BlockCatalogue::AmbientFromName(std::string_view name) {
    const int i = IndexOf(kAmbientNames, name);
    if (i < 0) {
        return std::nullopt;
    }
    return static_cast<AmbientName>(i);
}

const BlockCatalogue::EnvironmentDef* BlockCatalogue::Find(std::string_view suffix) const {
    for (const EnvironmentDef& e : environments) {
        if (e.suffix == suffix) {
            return &e;
        }
    }
    return nullptr;
}

BlockCatalogue BlockCatalogue::Parse(std::string_view text, std::vector<std::string>* errors) {
    BlockCatalogue catalogue;
    Problems problems(errors);
    const std::unique_ptr<XMLNode> root = XOL::XML::XMLReader::read(text);
    const XMLNode* top = root != nullptr ? root->Item("catalogue") : nullptr;
    // Without a catalogue element the result is an empty catalogue and one reported problem, not
    // an exception from here; Find then returns null for any suffix.
    if (top == nullptr) {
        problems.Add("the document holds no <catalogue>; there are no road blocks");
        return catalogue;
    }
    Reader reader(problems);
    for (const XMLNode* envNode : top->children()) {
        if (envNode->tagName() != "environment") {
            continue;
        }
        EnvironmentDef env;
        env.suffix = envNode->GetAttributeAsString("suffix", "");
        const std::string where = "environment \"" + env.suffix + "\"";
        for (const XMLNode* child : envNode->children()) {
            if (child->tagName() == "tuning") {
                Tuning& t = env.tuning;
                // Each value falls back to the one already in place, so a tuning element that sets
                // only minDistance leaves the others at their defaults, such as 5 for
                // randomSetSize.
                t.randomSetSize = child->GetAttributeAsInt("randomSetSize", t.randomSetSize);
                t.minDistance = child->GetAttributeAsFloat("minDistance", t.minDistance);
                t.distForDeletion = child->GetAttributeAsFloat("distForDeletion", t.distForDeletion);
                t.relaxDeltaTimeMin = child->GetAttributeAsFloat("relaxDeltaTimeMin", t.relaxDeltaTimeMin);
                t.relaxDeltaTimeMax = child->GetAttributeAsFloat("relaxDeltaTimeMax", t.relaxDeltaTimeMax);
                t.noRelaxAfterMeters = child->GetAttributeAsFloat("noRelaxAfterMeters", t.noRelaxAfterMeters);
            } else if (child->tagName() == "stage") {
                StageDef stage;
                for (const std::string& name : SplitList(child->GetAttributeAsString("ambients", ""))) {
                    if (const auto a = AmbientFromName(name)) {
                        stage.ambients.push_back(*a);
                    } else {
                        problems.Add(where + ": a stage names unknown ambient \"" + name + "\"; it is left out");
                    }
                }
                stage.minDuration = child->GetAttributeAsFloat("min", 0.0f);
                stage.maxDuration = child->GetAttributeAsFloat("max", 0.0f);
                // The default of -1 in either bound means no switching among the ambients inside
                // the stage.
                stage.minSingleDuration = child->GetAttributeAsFloat("minSingle", -1.0f);
                stage.maxSingleDuration = child->GetAttributeAsFloat("maxSingle", -1.0f);
                // Unknown names may have emptied the list; such a stage is not stored, so each
                // stored stage has at least one ambient.
                if (!stage.ambients.empty()) {
                    env.stages.push_back(std::move(stage));
                }
            } else if (child->tagName() == "ambient") {
                const std::string idName = child->GetAttributeAsString("id", "");
                const auto id = AmbientFromName(idName);
                if (!id) {
                    problems.Add(where + ": unknown ambient \"" + idName + "\"; it is left out");
                    continue;
                }
                AmbientDef ambient;
                ambient.id = *id;
                const std::string ambientWhere = where + " ambient " + idName;
                // The ambient's black list holds for every exit of its blocks that has no list of its own.
                const std::vector<std::string> black = SplitList(child->GetAttributeAsString("black", ""));
                for (const XMLNode* blockNode : child->children()) {
                    if (blockNode->tagName() == "block") {
                        if (auto block = reader.Block(*blockNode, ambientWhere)) {
                            for (ExitDef& exit : block->exits) {
                                // An exit with either list of its own is left alone, so its white
                                // list is not narrowed by the ambient's black list.
                                if (exit.whiteList.empty() && exit.blackList.empty()) {
                                    exit.blackList = black;
                                }
                            }
                            ambient.blocks.push_back(std::move(*block));
                        }
                    }
                }
                bool ordinary = false;
                for (const BlockDef& b : ambient.blocks) {
                    ordinary = ordinary || b.role == Role::Ordinary;
                }
                // This is only reported: the ambient is still stored, with whatever first and last
                // blocks it has.
                if (!ordinary) {
                    problems.Add(ambientWhere + " has no ordinary block to draw");
                }
                env.ambients.push_back(std::move(ambient));
            }
        }
        // Link lists may name any block of the environment, so they are checked once all are read.
        for (AmbientDef& ambient : env.ambients) {
            for (BlockDef& block : ambient.blocks) {
                for (ExitDef& exit : block.exits) {
                    for (auto* list : {&exit.whiteList, &exit.blackList}) {
                        // Blocks refused by the Reader are not in the environment, so entries
                        // naming them are dropped too. Other entries of the list and the block
                        // itself stay.
                        std::erase_if(*list, [&](const std::string& name) {
                            if (env.FindBlock(name) != nullptr) {
                                return false;
                            }
                            problems.Add(where + " block \"" + block.name + "\": its exit lists unknown block \"" +
                                         name + "\"; the entry is dropped");
                            return true;
                        });
                    }
                }
            }
        }
        catalogue.environments.push_back(std::move(env));
    }
    return catalogue;
}
