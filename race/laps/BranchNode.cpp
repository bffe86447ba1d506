/*
 * Builds a stretch's branch by following next links from the start token to the end token, then
 * finds the neighbouring stretches. Awake fills the branch and derives the flags from its outer
 * tokens; Initialize reads those same tokens and asks the Track which node owns each linked
 * token's branch. Awake must therefore have run on this stretch and its neighbours before
 * Initialize.
 */
#include "race/laps/BranchNode.h"

#include "race/road/Token.h"
#include "race/laps/Track.h"
#include "race/road/TrackBranch.h"

#include "engine/platform/Log.h"
#include "engine/scene/Object.h"

#include <algorithm>

namespace {

constexpr int kMaxTokens = 100000;  // a broken circuit that never reaches its end token must not hang

}  // namespace

BranchNode::BranchNode() : branch(std::make_shared<XOL::Racing::TrackBranch>()) {}

// Sharing the pointer would let two nodes fill one branch, so the copy gets an empty one. The
// track, flags and links are not copied either; Awake and Initialize work them out.
BranchNode::BranchNode(const BranchNode& other)
    : Component(other),
      mask(other.mask),
      startToken(other.startToken),
      endToken(other.endToken),
      branch(std::make_shared<XOL::Racing::TrackBranch>()) {}

void BranchNode::Awake() {
    if (const engine::Object* parent = GetObject().Parent()) {
        if (Track* owner = parent->GetComponent<Track>()) {
            track = owner->HandleAs<Track>();
        }
    }
    if (track.Get() == nullptr) {
        engine::Log::Warning("BranchNode", GetObject().Name() + ": not under a Track");
    }
    branch->Clear();
    branch->startLength = 0.0f;
    branch->mask = mask;
    Token* first = startToken.Get();
    Token* last = endToken.Get();
    if (first == nullptr || last == nullptr) {
        engine::Log::Warning("BranchNode", GetObject().Name() + ": a start and an end token are needed");
        return;
    }
    Token* token = first;
    for (int guard = 0; token != nullptr && guard < kMaxTokens; ++guard) {
        branch->AddToken(*token);
        // Tested after adding, so the end token belongs to the branch; equal start and end tokens
        // give a branch of one.
        if (token == last) {
            break;
        }
        // Only a warning: at a fork the walk takes the first link, and with no links it ends here,
        // short of the end token.
        if (token->nextLinks.size() != 1) {
            engine::Log::Warning("BranchNode", GetObject().Name() + ": token " + token->GetObject().Name() +
                                                   " before the end has " + std::to_string(token->nextLinks.size()) +
                                                   " next links");
        }
        token = token->nextLinks.empty() ? nullptr : token->nextLinks.front().Get();
    }
    // The last token actually added, which is not `endToken` if the walk broke off early.
    const Token* end = branch->Item(branch->Count() - 1);
    noThrough = end == nullptr || end->nextLinks.empty();
    const auto holds = [](const std::vector<engine::Handle<Token>>& links, const Token* t) {
        return std::any_of(links.begin(), links.end(), [t](const engine::Handle<Token>& h) { return h.Get() == t; });
    };
    const bool i = end != nullptr && holds(first->prevLinks, end);
    const bool j = end != nullptr && holds(end->nextLinks, first);
    // A dead end has no next links, so `j` is false there and a mismatch is not worth a warning.
    if (i != j && !noThrough) {
        engine::Log::Warning("BranchNode", GetObject().Name() + ": its ends link to each other one way only");
    }
    loop = i && j;
}

void BranchNode::Initialize() {
    prevLinks.clear();
    nextLinks.clear();
    const Track* owner = track.Get();
    const Token* first = branch->Item(0);
    const Token* last = branch->Item(branch->Count() - 1);
    if (owner == nullptr || first == nullptr || last == nullptr) {
        return;
    }
    // Links whose token is gone or whose branch has no node are skipped. Two links into the same
    // stretch list it twice.
    const auto collect = [owner](const std::vector<engine::Handle<Token>>& links, std::vector<engine::Handle<BranchNode>>& out) {
        for (const auto& link : links) {
            const Token* t = link.Get();
            if (BranchNode* node = t != nullptr ? owner->GetNodeFromBranch(t->TrackBranch()) : nullptr) {
                out.push_back(node->HandleAs<BranchNode>());
            }
        }
    };
    collect(first->prevLinks, prevLinks);
    collect(last->nextLinks, nextLinks);
}
