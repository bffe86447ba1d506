/*
 * Builds a closed ring of road pieces with a track, a start place and a racing manager for lap
 * tests. BuildCircuit lays the pieces end to end, each beginning where the last one ended, links
 * them into a ring, then wires the track's single stretch from the first piece to the last. The
 * caller still has to initialise the level root.
 */
#pragma once

#include <string>
#include <vector>

#include "core/XOLQuaternion.h"
#include "core/XOLVector3.h"
#include "engine/scene/World.h"
#include "race/laps/BranchNode.h"
#include "race/level/LevelObject.h"
#include "race/level/LevelRoot.h"
#include "race/laps/RacingManager.h"
#include "race/road/Token.h"
#include "race/road/TokensManager.h"
#include "race/laps/Track.h"
#include "race/road/TrackBranch.h"

// A small closed circuit for lap racing: two 100 m straights and two 60 m straights joined by four right-hand
// quarter turns of radius 30, as one looping stretch, with its start place 10 m along the first straight
// (which runs along +z from the origin), and a racing manager of two laps. Not yet initialised.
class LapCircuit {
public:
    static constexpr float kPi = 3.14159265f;
    // 200 + 120 m of straights plus four quarter turns of about 47.1 m, about 508.5 m along the
    // centre.
    static float CircuitLength() { return 2.0f * 100.0f + 2.0f * 60.0f + 4.0f * 30.0f * kPi / 2.0f; }

    // Meant to be called once per object, since the list of pieces is not cleared first. The
    // pointers kept here are owned by the world and are valid only while it lives.
    void BuildCircuit(engine::World& world, float width) {
        level = &world.CreateObject("Level");
        root = &level->AddComponent<LevelRoot>();
        root->worldBoundsMin = {-500, -50, -500};
        root->worldBoundsMax = {500, 50, 500};
        root->layersName = {"Road"};
        world.CreateObject("Tokens", level).AddComponent<TokensManager>();
        XOL::Math::XOLVector3 at = XOL::Math::XOLVector3::zero;
        XOL::Math::XOLVector3 heading = XOL::Math::XOLVector3::forward;
        for (int side = 0; side < 4; ++side) {
            Add(world, width, Token::TokenType::Rect, side % 2 == 0 ? 100.0f : 60.0f, 0.0f, at, heading);
            Add(world, width, Token::TokenType::Curve, 30.0f, 90.0f, at, heading);
        }
        // The remainder closes the ring: piece 7 links forward to piece 0, and piece 0 back to
        // piece 7.
        for (std::size_t i = 0; i < tokens.size(); ++i) {
            Token& a = *tokens[i];
            Token& b = *tokens[(i + 1) % tokens.size()];
            a.nextLinks.push_back(b.HandleAs<Token>());
            b.prevLinks.push_back(a.HandleAs<Token>());
        }
        engine::Object& start = world.CreateObject("Start", level);
        start.GetTransform().SetPosition({0, 0, 10});
        engine::Object& trackObject = world.CreateObject("Circuit", level);
        // Kept inactive until the start place and the stretch are filled in, so that the track
        // becomes active with its data complete.
        trackObject.SetActive(false);
        track = &trackObject.AddComponent<Track>();
        track->startTransforms.push_back(start.GetHandle());
        engine::Object& stretch = world.CreateObject("Stretch", &trackObject);
        node = &stretch.AddComponent<BranchNode>();
        node->startToken = tokens.front()->HandleAs<Token>();
        node->endToken = tokens.back()->HandleAs<Token>();
        trackObject.SetActive(true);
        manager = &world.CreateObject("Racing", level).AddComponent<RacingManager>();
        manager->track = track->HandleAs<Track>();
        manager->laps = 2;
    }

    engine::Object* level = nullptr;
    LevelRoot* root = nullptr;
    std::vector<Token*> tokens;
    Track* track = nullptr;
    BranchNode* node = nullptr;
    RacingManager* manager = nullptr;

private:
    // The position and heading are both input and output: the piece is placed at them, and they
    // leave holding its far end for the next piece.
    void Add(engine::World& world, float width, Token::TokenType type, float lengthOrRadius, float arc,
             XOL::Math::XOLVector3& at, XOL::Math::XOLVector3& heading) {
        engine::Object& o = world.CreateObject("T" + std::to_string(tokens.size()), level);
        o.GetTransform().SetPosition(at.ToEngine());
        o.GetTransform().SetRotation(XOL::Math::XOLQuaternion::LookRotation(heading).ToEngine());
        Token& t = o.AddComponent<Token>();
        t.type = type;
        t.lengthOrRadius = lengthOrRadius;
        t.width = width;
        t.arcAngle = arc;
        t.curveDir = -1.0f;  // right-hand turns
        // Called once the shape and transform are set, and before TokenToWorld is asked for the
        // piece's end.
        t.OnMove();
        o.AddComponent<LevelObject>().SetCategory("tokens");
        t.TokenToWorld(1.0f, 0.0f, at, heading);
        tokens.push_back(&t);
    }
};
