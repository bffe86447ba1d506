#pragma once

#include "race/road/NeverendingTrackTypes.h"

#include "core/XOLMatrix4x4.h"
#include "core/XOLVector3.h"

#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"
#include "engine/scene/Messages.h"

#include <memory>

class NeverendingBlock;
class NeverendingTutorial;
class Token;

// The road runner on the player's car: after every object has moved for the frame, it finds the car on the
// road's tokens, follows it from token to token and block to block (taking a fork's exit when the branch
// ends), and keeps the car's distance along the road, which the builder reads to grow the road and to pick
// the difficulty.
class NeverendingPlayer : public engine::Component {
public:
    // After the other late updates: the car and everything it carries have moved by then.
    static constexpr int kExecutionOrder = 900000;

    NeverendingPlayer() = default;
    NeverendingPlayer(const NeverendingPlayer& other);

    // Messages.
    void OnInit() {}
    void OnTutorialEnd() { startTrackPos = trackPos; }
    void OnDie() { died = true; }
    void OnDieFinal() {}
    void OnGameover() {}
    static constexpr auto kMessages = engine::Answers<
        engine::Answer<"OnInit", &NeverendingPlayer::OnInit>,
        engine::Answer<"OnTutorialEnd", &NeverendingPlayer::OnTutorialEnd>,
        engine::Answer<"OnDie", &NeverendingPlayer::OnDie>, engine::Answer<"OnDieFinal", &NeverendingPlayer::OnDieFinal>,
        engine::Answer<"OnGameover", &NeverendingPlayer::OnGameover>>{};

    void Awake() override;
    void LateUpdate() override;

    /// Starts following the car on the branch's head block.
    virtual void StartRunning(const std::shared_ptr<NeverendingTrackTypes::BlocksBranch>& first);
    /// The run's difficulty, 0..100: the session's metres x 0.05, halves to even.
    [[nodiscard]] virtual int GetDifficultyValue() const;
    /// Which exit of a fork the car takes; the first one asked that answers true wins.
    virtual bool SelectBranch(const NeverendingBlock& block, int linkIndex);
    void EndRunning();

    // Where the car is.
    [[nodiscard]] float StartTrackPos() const { return startTrackPos; }
    [[nodiscard]] float Meters() const { return trackPos - startTrackPos > 0.0f ? trackPos - startTrackPos : 0.0f; }
    [[nodiscard]] float SessionMeters() const { return sessionMeters; }
    [[nodiscard]] float TrackPos() const { return trackPos; }
    [[nodiscard]] const XOL::Math::XOLVector3& TokenPos() const { return tokenPos; }
    [[nodiscard]] const XOL::Math::XOLVector3& TokenTangent() const { return tokenTan; }
    [[nodiscard]] float TokenTrasversal() const { return tokenTrasversal; }
    [[nodiscard]] float TokenLongitudinal() const { return tokenLongitudinal; }
    [[nodiscard]] const XOL::Math::XOLMatrix4x4& BlockWorld() const { return blockWorld; }
    [[nodiscard]] NeverendingTutorial* Tutorial() const;
    /// Null when not running, or once the builder dropped the branch.
    [[nodiscard]] NeverendingTrackTypes::BlocksBranch* ActiveBranch() const { return activeBranch.Get(); }
    [[nodiscard]] NeverendingTrackTypes::BlockNode* ActiveBlock() const { return activeBlock.Get(); }
    [[nodiscard]] bool IsDied() const { return died; }
    [[nodiscard]] int LastTokenIndex() const { return lastTokenIndex; }
    /// The token under the car, or null.
    [[nodiscard]] Token* LastToken() const;

protected:
    void Follow();

private:
    void LocateOn(Token& token);
    void SendToCarAndCamera(const char* message);
    /// The block after the active one on the car's way: the next node of its branch, or, after a fork, the
    /// head of the branch the car took.
    [[nodiscard]] NeverendingTrackTypes::BlockNode* NextOnRoute(NeverendingTrackTypes::BlockNode& active,
                                                               const NeverendingTrackTypes::BlocksBranch& branch) const;

    float tokenLongitudinal = 0.0f;
    float tokenTrasversal = 0.0f;
    int lastTokenIndex = 0;
    float trackPos = 0.0f;
    XOL::Math::XOLVector3 tokenPos;
    XOL::Math::XOLVector3 tokenTan;
    NeverendingTrackTypes::BranchRef activeBranch;
    NeverendingTrackTypes::NodeRef prevBlock;
    NeverendingTrackTypes::NodeRef activeBlock;
    XOL::Math::XOLMatrix4x4 blockWorld = XOL::Math::XOLMatrix4x4::identity;
    bool died = false;
    engine::Handle<NeverendingTutorial> tutorial;
    float startTrackPos = 0.0f;
    float sessionMeters = 0.0f;
    engine::Handle<Token> lastToken;
};
