/*
 * Answers which road tokens lie under a world position. The overloads all end in the five-argument
 * GetTokens, which picks a start token and spreads through next and prev links, collecting a hit
 * wherever the position falls on a token of an accepted branch. Tokens that the links do not reach
 * from the start are not tested, so the choice of start decides which part of the road is
 * searched. Awake must run first for Instance to return the manager; the token list it fills is
 * for callers, and the search does not use it.
 */
#include "race/road/TokensManager.h"

#include "race/level/LevelObject.h"
#include "race/level/LevelRoot.h"
#include "race/road/Token.h"
#include "race/road/TrackBranch.h"

#include "core/XOLBounds.h"

#include "engine/scene/Object.h"
#include "engine/scene/World.h"

#include <algorithm>
#include <deque>

using XOL::Math::XOLBounds;
using XOL::Math::XOLVector3;
using XOL::Racing::TrackBranch;

namespace {

Token* FirstToken(const std::vector<LevelObject*>& found) {
    for (LevelObject* object : found) {
        if (auto* token = object->GetComponent<Token>()) {
            return token;
        }
    }
    return nullptr;
}

// Tries the cheapest source first. A given branch settles the matter even when its first token is
// gone: the result is then null and the level is not queried.
Token* FindStartToken(XOLVector3 worldPos, Token* startToken, const TrackBranch* trackBranch) {
    if (startToken != nullptr) {
        return startToken;
    }
    if (trackBranch != nullptr) {
        return trackBranch->Item(0);
    }
    const LevelRoot* root = LevelRoot::Instance();
    if (root == nullptr) {
        return nullptr;
    }
    // Zero-size bounds make this a query at the point itself, so the walk can begin on or near the
    // answer.
    if (Token* under = FirstToken(root->Query(XOLBounds(worldPos, XOLVector3::zero), "tokens"))) {
        return under;
    }
    return FirstToken(root->Query("tokens"));
}

}  // namespace

void TokensManager::Awake() {
    instance = HandleAs<TokensManager>();
    tokens.clear();
    for (Token* token : GetObject().GetWorld().FindObjectsOfType<Token>()) {
        tokens.push_back(token->HandleAs<Token>());
    }
}

void TokensManager::OnDestroy() {
    // A manager that woke later may have taken over the instance, and destroying this one must not
    // clear it.
    if (instance.Get() == this) {
        instance.Reset();
    }
}

TokensManager* TokensManager::Instance() { return instance.Get(); }

bool TokensManager::GetToken(XOLVector3 worldPos, TokenHit& hitInfo) const {
    return GetToken(worldPos, nullptr, nullptr, hitInfo);
}

bool TokensManager::GetToken(XOLVector3 worldPos, Token* startToken, TokenHit& hitInfo) const {
    return GetToken(worldPos, startToken, nullptr, hitInfo);
}

bool TokensManager::GetToken(XOLVector3 worldPos, Token* startToken, const TrackBranch* trackBranch,
                             TokenHit& hitInfo) const {
    // The mask -1 has every bit set, so it turns away only tokens whose branch has mask 0.
    const std::vector<TokenHit> hits = GetTokens(worldPos, startToken, trackBranch, true, -1);
    if (hits.empty()) {
        hitInfo = {};
        return false;
    }
    hitInfo = hits.front();
    return true;
}

std::vector<TokensManager::TokenHit> TokensManager::GetTokens(XOLVector3 worldPos, Token* startToken) const {
    return GetTokens(worldPos, startToken, nullptr, false, -1);
}

std::vector<TokensManager::TokenHit> TokensManager::GetTokens(XOLVector3 worldPos, Token* startToken,
                                                              const TrackBranch* trackBranch, bool exitAtFirstHit,
                                                              int branchMask) const {
    std::vector<TokenHit> hits;
    Token* start = FindStartToken(worldPos, startToken, trackBranch);
    if (start == nullptr) {
        return hits;
    }
    // Tokens are marked when they are queued, not when they are tested. Links run both ways and
    // chains can join, so without this a token could be queued twice and the walk would go round
    // for ever.
    std::vector<int> visited{start->UniqueId()};  // sorted
    std::deque<Token*> queue{start};
    const auto visit = [&](const engine::Handle<Token>& link) {
        Token* next = link.Get();
        if (next == nullptr) {
            return;
        }
        const auto at = std::lower_bound(visited.begin(), visited.end(), next->UniqueId());
        if (at != visited.end() && *at == next->UniqueId()) {
            return;
        }
        visited.insert(at, next->UniqueId());
        queue.push_back(next);
    };
    while (!queue.empty()) {
        Token* token = queue.front();
        queue.pop_front();
        float longitudinal = 0.0f;
        float trasversal = 0.0f;
        token->WorldToToken(worldPos, longitudinal, trasversal);
        const TrackBranch* branch = token->TrackBranch();
        // On the surface, longitudinal runs from 0 to 1 and trasversal from -1 to 1. The
        // tolerances widen both ends, so a point on the seam of two tokens is not lost to rounding
        // but may hit both.
        const bool inside = longitudinal >= -longitudinalExt && longitudinal <= 1.0f + longitudinalExt &&
                            trasversal >= -1.0f - trasversalExt && trasversal <= 1.0f + trasversalExt;
        // A token without a branch passes any mask but fails when a particular branch is asked
        // for. With branch mask 4, a branchMask of 6 passes (4 & 6 = 4) and one of 3 fails (4 & 3
        // = 0).
        const bool branchOk = (trackBranch == nullptr || branch == trackBranch) &&
                              (branch == nullptr || (branch->mask & branchMask) != 0);
        if (inside && branchOk) {
            TokenHit hit;
            hit.token = token;
            hit.longitudinal = longitudinal;
            hit.trasversal = trasversal;
            token->TokenToWorld(longitudinal, trasversal, hit.position, hit.tangent);
            hits.push_back(hit);
            if (exitAtFirstHit) {
                break;
            }
        }
        // Links are followed from tokens that missed too, since the position may lie on a token
        // further along.
        for (const auto& link : token->nextLinks) {
            visit(link);
        }
        for (const auto& link : token->prevLinks) {
            visit(link);
        }
    }
    return hits;
}
