#pragma once

#include "core/XOLMath.h"
#include "core/XOLVector3.h"

#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"

#include <vector>

class Token;
namespace XOL::Racing {
class TrackBranch;
}

// Finds the road tokens under a world position: a breadth-first walk of the token graph from a start token,
// testing each token's coordinates against its surface with small tolerances. One per scene.
class TokensManager final : public engine::Component {
public:
    /// One token under the position, with the point of the road there.
    struct TokenHit {
        Token* token = nullptr;  // borrowed for the caller's frame
        XOL::Math::XOLVector3 position;
        XOL::Math::XOLVector3 tangent;
        float longitudinal = 0.0f;
        float trasversal = 0.0f;
    };

    TokensManager() = default;
    TokensManager(const TokensManager&) = default;

    // Scene settings: tolerances added to the accepted coordinate ranges.
    float longitudinalExt = XOL::Math::XOLMath::Epsilon;
    float trasversalExt = XOL::Math::XOLMath::Epsilon;

    void Awake() override;
    void OnDestroy() override;

    /// The manager that woke last and still exists, or null.
    [[nodiscard]] static TokensManager* Instance();
    /// The tokens of the scene when the manager woke (those destroyed since read as empty).
    [[nodiscard]] const std::vector<engine::Handle<Token>>& Tokens() const { return tokens; }

    /// The first hit; false (and an empty hit) when there is none.
    bool GetToken(XOL::Math::XOLVector3 worldPos, TokenHit& hitInfo) const;
    bool GetToken(XOL::Math::XOLVector3 worldPos, Token* startToken, TokenHit& hitInfo) const;
    bool GetToken(XOL::Math::XOLVector3 worldPos, Token* startToken, const XOL::Racing::TrackBranch* trackBranch,
                  TokenHit& hitInfo) const;
    /// Every hit of the connected token graph, in breadth-first order.
    [[nodiscard]] std::vector<TokenHit> GetTokens(XOL::Math::XOLVector3 worldPos, Token* startToken = nullptr) const;
    /// Start token: the given one, else the branch's first, else a token the level root finds at the
    /// position, else any token of the level. A hit's branch must be the given one (when given) and share a
    /// bit with branchMask (when it has a branch).
    [[nodiscard]] std::vector<TokenHit> GetTokens(XOL::Math::XOLVector3 worldPos, Token* startToken,
                                                  const XOL::Racing::TrackBranch* trackBranch, bool exitAtFirstHit,
                                                  int branchMask) const;

private:
    static inline engine::Handle<TokensManager> instance;

    std::vector<engine::Handle<Token>> tokens;
};
