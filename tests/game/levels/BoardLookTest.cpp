/*
 * Checks the decoration and cues drawn on and around a level: gaps in the outer glass, the frame
 * that trims it, the ghost that shows where a tap swings a part, water drawn as bodies or drops,
 * and idle motion. Walls and boards are laid by two helpers, after which the gaps are either
 * computed directly or found by the board as it wakes. Water is classified from plain lists of
 * points and speeds, with no world at all. The moving parts are checked step by step.
 */
#include "engine/physics/Rigidbody.h"
#include "engine/scene/World.h"
#include "game/levels/Ball.h"
#include "game/levels/BallGameScene.h"
#include "game/levels/BoardLook.h"
#include "game/levels/ControlLooks.h"
#include "engine/core/MathUtil.h"
#include "game/levels/LevelShapes.h"
#include "game/levels/WaterLook.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshGen.h"
#include "engine/render/MeshRenderer.h"
#include "tests/game/levels/LevelTestWorld.h"

#include <gtest/gtest.h>

using leveltest::LevelTestWorld;
using namespace game;

namespace {

/// An upright outer wall of `length` centred at (x, y), as the level files lay them.
void AddOuterWall(LevelTestWorld& w, const char* name, float x, float y, float length) {
    pb::GameObject* g = w.world->CreateObject(name, w.root);
    g->transform().SetLocalPosition({x, y, 0});
    // The quarter turn makes the wall's length run upwards, so it spans y plus and minus half the
    // length: y 1.3 with length 10.9 reaches from -4.15 to 6.75.
    g->transform().SetLocalEulerAngles({0, 0, 90});
    g->AddComponent<GlassWall>()->size = glm::vec2(length, 0.3f);
}

/// The board of a level (its pane in place), awake with `style`, on the level root.
BoardLook* AddBoard(LevelTestWorld& w, const char* style = "glass") {
    pb::GameObject* board = w.world->CreateObject("Board", w.root);
    board->transform().SetLocalPosition({0, -1.6f, 0});
    pb::GameObject* backing = w.world->CreateObject("Backing", board);
    backing->transform().SetLocalPosition({0, 0, 0.75f});
    // Fields come after Awake here: wake it again with its pane to build the frame.
    BoardLook* look = board->AddComponent<BoardLook>();
    look->style = style;
    look->backing = backing;
    look->Awake();
    return look;
}

} // namespace

TEST(BoardOpenings, AreTheSpansOfTheSidesNoOuterGlassCovers) {
    struct Case {
        const char* what;
        std::vector<std::tuple<const char*, float, float, float>> walls; // name, x, y, length
        std::vector<BoardOpening> expected;
    };
    // Each opening follows from the wall ends. In the second case the upper wall ends at 2.65 -
    // 4.1 = -1.45 and the lower one at -3.375 + 0.775 = -2.6, which leaves 1.15 open. In the third
    // the right wall stops at -0.5 + 3.5 = 3.0. In the fourth the gap runs only from -0.8 to -0.7.
    // In the last the left wall stands at x = -2, so the whole left side counts as open.
    const std::vector<Case> cases = {
        {"closed on both sides", {{"OuterLeft", -4.3f, 1.3f, 10.9f}, {"OuterRight", 4.3f, 1.3f, 10.9f}}, {}},
        {"level 8's gaps on both sides",
         {{"OuterLeft", -4.3f, 2.65f, 8.2f}, {"OuterLeft", -4.3f, -3.375f, 1.55f},
          {"OuterRight", 4.3f, 2.65f, 8.2f}, {"OuterRight", 4.3f, -3.375f, 1.55f}},
         {{-1, -2.6f, -1.45f}, {1, -2.6f, -1.45f}}},
        {"a wall stopping short of the top leaves the top open", {{"OuterRight", 4.3f, -0.5f, 7.0f}, {"OuterLeft", -4.3f, 1.3f, 10.9f}},
         {{1, 3.0f, 6.6f}}},
        {"a gap narrower than a ball is no opening", {{"OuterLeft", -4.3f, 3.0f, 7.4f}, {"OuterLeft", -4.3f, -2.2f, 2.8f}, {"OuterRight", 4.3f, 1.3f, 10.9f}}, {}},
        {"walls inside the board are not outer glass", {{"OuterLeft", -2.0f, 1.3f, 10.9f}, {"OuterRight", 4.3f, 1.3f, 10.9f}},
         {{-1, -4.0f, 6.6f}}},
    };
    for (const Case& c : cases) {
        LevelTestWorld w;
        for (const auto& [name, x, y, length] : c.walls) AddOuterWall(w, name, x, y, length);
        const std::vector<BoardOpening> found = FindBoardOpenings(*w.root, -4.0f, 6.6f);
        ASSERT_EQ(found.size(), c.expected.size()) << c.what;
        for (size_t i = 0; i < found.size(); ++i) {
            EXPECT_EQ(found[i].side, c.expected[i].side) << c.what;
            EXPECT_NEAR(found[i].low, c.expected[i].low, 1e-3f) << c.what;
            EXPECT_NEAR(found[i].high, c.expected[i].high, 1e-3f) << c.what;
        }
    }
}

TEST(BoardOpenings, ABallThatLeftTheBoardFallsTowardsTheViewerAndOneInsideStaysInItsPlane) {
    LevelTestWorld w;
    AddOuterWall(w, "OuterLeft", -4.3f, 2.65f, 8.2f);
    AddOuterWall(w, "OuterLeft", -4.3f, -3.375f, 1.55f);
    AddOuterWall(w, "OuterRight", 4.3f, 1.3f, 10.9f);
    // Both balls are at the height of the left gap, -2.6 to -1.45, one beyond the wall at x = -4.3
    // and one inside it.
    Ball* out = w.AddBall({-4.9f, -2.0f, 0});
    Ball* in = w.AddBall({-3.5f, -2.0f, 0});
    BoardLook* look = AddBoard(w);
    ASSERT_EQ(look->openings().size(), 1u);
    EXPECT_NE(look->gameObject().Find("Rails"), nullptr);
    w.scene->ActiveBalls = {out, in};
    // This is the constraint of a ball in play. Depth is frozen, so the outer ball can come
    // forward only if the board acts on it.
    for (Ball* b : {out, in}) b->GetComponent<pb::Rigidbody>()->SetConstraints(pb::RigidbodyConstraints::FreezePositionZ);
    w.StepSeconds(0.5f);
    EXPECT_LT(out->transform().position().z, -1.0f) << "the lost ball stays in the board's plane";
    EXPECT_NEAR(in->transform().position().z, 0.0f, 1e-4f);
}

TEST(SwingGhost, ShowsWhereATapSendsThePartAndTheWayBackAndHidesWhileItMoves) {
    LevelTestWorld w;
    pb::GameObject* control = w.world->CreateObject("Switch", w.root);
    pb::GameObject* pivot = w.world->CreateObject("Handle", control);
    SwingGhost* ghost = control->AddComponent<SwingGhost>();
    ghost->pivot = pivot;
    ghost->angle = 60;
    w.Step(2);
    pb::GameObject* copy = control->Find("SwingGhost");
    ASSERT_NE(copy, nullptr);
    struct Case {
        float partAt;
        bool shown;
        float ghostAt;
    };
    // At rest it points to the swung place; part way it hides; swung, it points back to rest.
    for (const Case c : {Case{0, true, 60}, Case{30, false, 60}, Case{60, true, 0}, Case{0, true, 60}}) {
        pivot->transform().SetLocalRotation(pb::EulerToQuat({0, 0, c.partAt}));
        w.Step();
        EXPECT_EQ(copy->activeSelf(), c.shown) << "part at " << c.partAt;
        // A hidden ghost's angle does not matter, so the 60 in the second row is never compared.
        // The last row returns to rest to show that the ghost turns round again.
        if (c.shown) {
            EXPECT_NEAR(SwingGhost::AngleOf(copy->transform().localRotation()), c.ghostAt, 0.5f) << "part at " << c.partAt;
        }
    }
}

TEST(WaterLook, StillWaterLyingTogetherIsOneBodyAndFlowingOrLoneWaterStaysDrops) {
    // A pool 1 wide and 0.66 deep, packed as the level files lay water (0.22 apart).
    std::vector<glm::vec2> pool;
    // Gives five columns of four points. The y limit lies 0.01 past the last row, so rounding does
    // not drop it.
    for (float x = -0.5f; x <= 0.51f; x += 0.22f)
        for (float y = -1.0f; y <= -0.33f; y += 0.22f) pool.emplace_back(x, y);
    struct Case {
        const char* what;
        std::vector<glm::vec2> points;
        float speed;
        // A negative number stands for a count that depends on the column width; the pool's
        // columns are then each checked for a body instead.
        int bodies; ///< body runs over all columns
        int columnsWithTwoRuns;
    };
    std::vector<glm::vec2> cupAndPool = pool;
    // The copy's top row lies at -2.34 and the pool's lowest at -1, so 1.34 of air must keep them
    // apart.
    for (glm::vec2 p : pool) cupAndPool.emplace_back(p.x, p.y - 2.0f);
    std::vector<glm::vec2> stream;
    for (int i = 0; i < 6; ++i) stream.emplace_back(0.0f, 2.0f - 0.5f * float(i));
    const Case cases[] = {
        {"a still pool", pool, 0.2f, -1, 0},
        {"the same water pouring", pool, 4.0f, 0, 0},
        {"a stream of drops one above the other", stream, 0.2f, 0, 0},
        {"a cup of water above a pool", cupAndPool, 0.2f, -1, -1},
        {"a lone drop", {{1.0f, 1.0f}}, 0.0f, 0, 0},
    };
    for (const Case& c : cases) {
        const std::vector<float> speeds(c.points.size(), c.speed);
        const auto runs = WaterLook::RunsOf(c.points, speeds);
        int bodies = 0, twoRuns = 0, columnsUnderPool = 0, poolColumnsWithBody = 0;
        for (size_t col = 0; col < runs.size(); ++col) {
            int here = 0;
            for (const WaterLook::Run& r : runs[col]) here += WaterLook::IsBody(r);
            bodies += here;
            const float mid = WaterLook::ColumnMiddle(int(col));
            // Only columns whose middle lies within the pool's width are counted. All three
            // updates hang on the if, being joined by commas.
            if (mid > -0.5f && mid < 0.5f) ++columnsUnderPool, poolColumnsWithBody += here > 0, twoRuns += here >= 2;
        }
        if (c.bodies < 0) {
            // Every column the pool spans is water, with no gap between them.
            EXPECT_EQ(poolColumnsWithBody, columnsUnderPool) << c.what;
            EXPECT_GT(bodies, 0) << c.what;
        } else {
            EXPECT_EQ(bodies, c.bodies) << c.what;
        }
        if (c.columnsWithTwoRuns < 0) EXPECT_EQ(twoRuns, columnsUnderPool) << c.what; // never one body from cup to pool
        else EXPECT_EQ(twoRuns, 0) << c.what;
    }
}

TEST(BoardLook, TheOuterGlassIsDrawnNoHigherThanTheFrameRoundEveryFamilysCorners) {
    for (const char* style : {"glass", "workshop", "hazard", "night"}) {
        LevelTestWorld w;
        // Full height on the left; on the right a wall that stops well below the frame.
        AddOuterWall(w, "OuterLeft", -4.3f, 1.3f, 10.9f);
        AddOuterWall(w, "OuterRight", 4.3f, 0.0f, 6.0f);
        std::vector<pb::MeshFilter*> filters;
        for (const auto& child : w.root->children())
            if (child->GetComponent<GlassWall>()) {
                pb::AddMesh(*child, pb::MakeMesh(pb::meshgen::Box(glm::vec3(1))), pb::Material::Lit(glm::vec4(1)));
                // The wall had no mesh when it was added, so it is woken again now that it has
                // one.
                child->GetComponent<GlassWall>()->Awake();
                filters.push_back(child->GetComponent<pb::MeshFilter>());
            }
        ASSERT_EQ(filters.size(), 2u);
        // Kept to compare identity: this wall ends at 3.0, below the frame, and must keep the very
        // same mesh.
        const auto untouched = filters[1]->mesh;
        AddBoard(w, style)->Start();
        // Gives the frame's height at a given x relative to the board, which sits at -1.6. The
        // wall's drawn top is the lower of that height and its own end, 1.3 + 5.45 = 6.75.
        const BoardLook::FrameLine line = BoardLook::FrameLineOf(BoardStyleNamed(style), 0.0f);
        // The wall turns local +x upwards; its lower end stays where the level put it.
        const pb::Bounds drawn = filters[0]->mesh->bounds();
        EXPECT_NEAR(1.3f - drawn.min.x, 1.3f + 5.45f, 1e-3f) << style;
        // Square corners close over the wall's top; round ones bend down over it and cut it.
        EXPECT_NEAR(1.3f + drawn.max.x, std::min(1.3f + 5.45f, -1.6f + line.TopAt(4.3f)), 1e-3f) << style;
        // Only a rounded frame dips over the wall, and then it must cut off more than 0.05.
        if (line.bend > 0) {
            EXPECT_LT(1.3f + drawn.max.x, 1.3f + 5.45f - 0.05f) << style;
        }
        EXPECT_EQ(filters[1]->mesh, untouched) << style << ": a wall below the frame is drawn whole";
    }
}

TEST(IdleBob, ASweepRunsOneWayAndStartsAgainWhereASwingGoesToAndFro) {
    LevelTestWorld w;
    pb::GameObject* sweeping = w.world->CreateObject("Way", w.root);
    IdleBob* sweep = sweeping->AddComponent<IdleBob>();
    sweep->axis = {1, 0, 0};
    sweep->amplitude = 0.35f;
    sweep->period = 0.7f;
    sweep->sweep = true;
    w.Step();
    float last = sweeping->transform().localPosition().x, lowest = last, highest = last;
    int wraps = 0;
    for (int i = 0; i < 84; ++i) { // 1.4 s: two periods
        w.Step();
        const float x = sweeping->transform().localPosition().x;
        // A period covers 0.7 units, so a step moves far less than 0.3; a drop that large can only
        // be the jump back to the start.
        if (x < last - 0.3f) ++wraps;
        else EXPECT_GE(x, last - 1e-4f) << "it never runs back between wraps";
        lowest = std::min(lowest, x), highest = std::max(highest, x);
        last = x;
    }
    // Two periods give about two jumps; one more or less is allowed for where in the sweep the
    // count begins.
    EXPECT_GE(wraps, 1);
    EXPECT_LE(wraps, 3);
    EXPECT_GE(lowest, -0.35f - 1e-4f);
    EXPECT_LE(highest, 0.35f + 1e-4f);
    EXPECT_GT(highest - lowest, 0.6f);
}
