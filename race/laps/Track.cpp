/*
 * Measures a lap circuit and converts distances along it into places on the road. Awake maps each
 * branch to its node, Build uses that map to find the starting places, scale alternative ways and
 * compute the start offsets and total length, and EvaluateAt then searches the branches for the
 * one that covers a distance. The order Awake, Build, EvaluateAt matters, since each step reads
 * what the one before it stored.
 */
#include "race/laps/Track.h"

#include "race/laps/BranchNode.h"
#include "race/road/Token.h"
#include "race/road/TokensManager.h"
#include "race/road/TrackBranch.h"

#include "engine/platform/Log.h"

#include <algorithm>
#include <string>

using XOL::Math::XOLVector3;
using XOL::Racing::TrackBranch;

// Copies just the scene setting. The node map and the measured data belong to the other track's
// children, so the copy starts empty and needs its own Awake and Build.
Track::Track(const Track& other) : Component(other), startTransforms(other.startTransforms) {}

void Track::Awake() {
    branchNodes.clear();
    for (BranchNode* node : GetObject().GetComponentsInChildren<BranchNode>(true)) {
        // A node on the track's own object is left out; only nodes on other objects below it count
        // as stretches.
        if (node != nullptr && &node->GetObject() != &GetObject()) {
            branchNodes[node->Branch().get()] = node->HandleAs<BranchNode>();
        }
    }
}

// Gives 0 for an index out of range, which includes every index before Build has run.
float Track::GetStartOffset(int index) const {
    return index >= 0 && static_cast<std::size_t>(index) < startOffsets.size() ? startOffsets[static_cast<std::size_t>(index)]
                                                                                 : 0.0f;
}

std::shared_ptr<TrackBranch> Track::GetRootBranch(int index) const {
    return index >= 0 && static_cast<std::size_t>(index) < rootBranches.size() ? rootBranches[static_cast<std::size_t>(index)]
                                                                                 : nullptr;
}

BranchNode* Track::GetNodeFromBranch(const TrackBranch* branch) const {
    const auto it = branchNodes.find(branch);
    return it != branchNodes.end() ? it->second.Get() : nullptr;
}

void Track::Build() {
    startTokens.clear();
    startOffsets.clear();
    rootBranches.clear();
    std::vector<TokensManager::TokenHit> hits;
    const TokensManager* tokens = TokensManager::Instance();
    for (const auto& place : startTransforms) {
        TokensManager::TokenHit hit;
        const engine::Object* object = place.Get();
        if (tokens == nullptr || object == nullptr ||
            !tokens->GetToken(XOLVector3::FromEngine(object->GetTransform().Position()), hit) || hit.token == nullptr) {
            engine::Log::Warning("Track", "a start place lies on no token");
            // A place without a token takes no slot, so later ones move up: if the second of three
            // places fails, the third gets index 1.
            continue;
        }
        BranchNode* node = GetNodeFromBranch(hit.token->TrackBranch());
        startTokens.push_back(hit.token->HandleAs<Token>());
        // A null branch is stored too, because the offset loop below reads `rootBranches` and
        // `hits` with the same index.
        rootBranches.push_back(node != nullptr ? node->Branch() : nullptr);
        hits.push_back(hit);
    }
    // Initialises the stretches before the walk below reads their links.
    for (const auto& [branch, node] : branchNodes) {
        if (BranchNode* n = node.Get()) {
            n->Initialize();
        }
    }
    // Alternative ways leaving one stretch are scaled to the longest of them, and a stretch reached by
    // several ways starts after the longest.
    if (!rootBranches.empty() && rootBranches.front() != nullptr) {
        // Depth-first walk from the first start's branch. That branch counts as visited from the
        // outset, so a closed circuit does not enter it a second time.
        std::vector<TrackBranch*> stack{rootBranches.front().get()};
        std::vector<TrackBranch*> visited{rootBranches.front().get()};
        const auto contains = [](const std::vector<TrackBranch*>& list, const TrackBranch* b) {
            return std::find(list.begin(), list.end(), b) != list.end();
        };
        while (!stack.empty()) {
            TrackBranch* b = stack.back();
            stack.pop_back();
            const BranchNode* node = GetNodeFromBranch(b);
            if (node == nullptr) {
                continue;
            }
            // Finds the longest way out of this stretch first, since the scale of each way depends
            // on it. For ways of 80 and 100 the scales are 1.25 and 1, and 80 times 1.25 is 100.
            float longest = 0.0f;
            for (const auto& next : node->NextLinks()) {
                if (const BranchNode* n = next.Get()) {
                    longest = std::max(longest, n->Branch()->Length());
                }
            }
            for (const auto& next : node->NextLinks()) {
                const BranchNode* n = next.Get();
                if (n == nullptr || contains(stack, n->Branch().get()) || contains(visited, n->Branch().get())) {
                    continue;
                }
                TrackBranch& nb = *n->Branch();
                // A branch of length 0 keeps its scale, which avoids a division by zero.
                if (nb.Length() > 0.0f) {
                    nb.LengthScale(longest / nb.Length());
                }
                // Taking the maximum means that reaching a stretch again can push its start
                // further out but never pull it back.
                nb.startLength = std::max(nb.startLength, b->startLength + b->Length());
                visited.push_back(b);
                stack.push_back(&nb);
            }
        }
    }
    for (std::size_t i = 0; i < hits.size(); ++i) {
        // A start whose branch has no node gets offset 0, so the offsets stay in step with the
        // start tokens.
        const TrackBranch* root = rootBranches[i].get();
        const float offset = root != nullptr ? (root->startLength + hits[i].longitudinal * hits[i].token->Length()) * root->LengthScale()
                                             : 0.0f;
        startOffsets.push_back(offset);
        engine::Log::Debug("Track", "startOffsets[" + std::to_string(i) + "] = " + std::to_string(offset));
    }
    maxLength = 0.0f;
    for (const auto& [branch, node] : branchNodes) {
        if (branch != nullptr) {
            maxLength = std::max(maxLength, branch->startLength + branch->Length());
        }
    }
    engine::Log::Debug("Track", "Track length: " + std::to_string(maxLength));
}

// Looks for the branch that covers the wrapped distance, starting at `firstBranch` and spreading
// through its neighbours. The mask is applied to neighbours but not to `firstBranch` itself, and a
// null `firstBranch` finds nothing.
Token* Track::EvaluateAt(const TrackBranch* firstBranch, float trackPos, float trasversal, int mask, XOLVector3& pos,
                         XOLVector3& tang) const {
    // Cleared first, so that a search without a result leaves zero vectors behind.
    pos = XOLVector3::zero;
    tang = XOLVector3::zero;
    float p = trackPos + GetStartOffset(0);
    // Wraps by one circuit length at most. With a length of 1000 and a start offset of 30, 980
    // becomes 1010 and then 10, and -50 becomes -20 and then 980. Callers must keep `trackPos`
    // within about a lap of the circuit.
    if (p < 0.0f) {
        p += maxLength;
    } else if (p > maxLength) {
        p -= maxLength;
    }
    std::vector<const TrackBranch*> stack;
    std::vector<const TrackBranch*> visited;
    if (firstBranch != nullptr) {
        stack.push_back(firstBranch);
    }
    const auto contains = [](const std::vector<const TrackBranch*>& list, const TrackBranch* b) {
        return std::find(list.begin(), list.end(), b) != list.end();
    };
    while (!stack.empty()) {
        const TrackBranch* b = stack.back();
        stack.pop_back();
        visited.push_back(b);
        // The scaled length decides what a branch covers: one starting at 50 with length 80 and
        // scale 1.25 holds 50 to 150. Both ends are included, so at a shared boundary the branch
        // taken from the stack first wins.
        if (b->startLength <= p && p <= b->startLength + b->Length() * b->LengthScale()) {
            return b->EvaluateAt(p, trasversal, pos, tang);
        }
        const BranchNode* node = GetNodeFromBranch(b);
        if (node == nullptr) {
            continue;
        }
        // Links in both directions are followed, so stretches behind the first branch are found
        // too. Next links are pushed last and therefore searched first.
        for (const auto* links : {&node->PrevLinks(), &node->NextLinks()}) {
            for (const auto& link : *links) {
                const BranchNode* n = link.Get();
                if (n == nullptr || (n->Branch()->mask & mask) == 0 || contains(stack, n->Branch().get()) ||
                    contains(visited, n->Branch().get())) {
                    continue;
                }
                stack.push_back(n->Branch().get());
            }
        }
    }
    return nullptr;
}
