// The level designer's solver: which plays it tries, what it finds, how it rates a level.
#include "game/levels/BallGameScene.h"
#include "game/tools/LevelSolver.h"
#include "tests/game/FullGameWorld.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>

using game::LevelMove;
using game::PlayOutcome;
using game::SolverOptions;
using game::TriedPlay;

namespace {

// A start pin, two pins and a disc that may be turned twice.
std::vector<LevelMove> Fixture() {
    // Plays refer to moves by their index in this list: 0 is the start pin, 1 is #a, 2 is #b and 3
    // is the disc. Tests that write plays by hand depend on this order.
    return {{"pull", "#start", 0, 0, 1, true}, {"pull", "#a"}, {"pull", "#b"}, {"tap", "#disc", 0, 0, 2}};
}

// A fixture level's physics in one rule: it wins when #a is pulled before #b, at least 1.2 s
// apart, and the disc was turned an odd number of times before #b.
PlayOutcome Rule(const std::vector<LevelMove>& moves, const TriedPlay& p) {
    PlayOutcome o;
    o.kind = PlayOutcome::Kind::Lose;
    o.simulated = p.EndTime() + 3;
    double t = 0, aAt = -1;
    int turns = 0;
    for (size_t i = 0; i < p.moves.size(); ++i) {
        // Each wait is the pause before its move, so the running sum is the time of the move.
        // Waits of 0.8, 0.6, 0.6 and 1.2 for start, disc, #a and #b put #a at 2.0 s and #b at 3.2
        // s, which wins.
        t += p.waits[i];
        const std::string& target = moves[size_t(p.moves[i])].target;
        if (target == "#a") aAt = t;
        if (target == "#disc") ++turns;
        // The small allowance keeps a gap of 1.2 s from failing through rounding when it is summed
        // from float waits. The turns are counted up to this moment, so a second turn before #b
        // spoils the win and one after it does not.
        if (target == "#b" && aAt >= 0 && t - aAt >= 1.2 - 1e-6 && turns % 2 == 1) {
            o.kind = PlayOutcome::Kind::Win;
            o.stars = 3;
        }
    }
    return o;
}

// Wraps a rule as the batch function the solver calls, giving one outcome per play in the order of
// the plays. The moves are captured by value, so the function does not depend on the caller's
// list.
game::PlayBatch Evaluate(const std::vector<LevelMove>& moves, PlayOutcome (*rule)(const std::vector<LevelMove>&, const TriedPlay&)) {
    return [moves, rule](const std::vector<TriedPlay>& plays) {
        std::vector<PlayOutcome> out;
        for (const TriedPlay& p : plays) out.push_back(rule(moves, p));
        return out;
    };
}

TEST(LevelSolver, FindsTheShortestWinningOrderWithItsWaits) {
    const auto moves = Fixture();
    SolverOptions o;
    o.samples = 300;
    const game::SolverReport r = game::Solve(moves, o, Evaluate(moves, Rule));
    ASSERT_FALSE(r.shortest.empty());
    const TriedPlay& best = r.shortest.front();
    // Start pin, then disc, a and b in an order the rule accepts, the fastest such play first.
    ASSERT_EQ(best.moves.size(), 4u);
    // The start pin has to come first, though the rule itself would not mind its place; this comes
    // from the solver.
    EXPECT_EQ(best.moves.front(), 0) << "the start pin opens every play";
    for (const TriedPlay& p : r.shortest) {
        EXPECT_EQ(p.moves.size(), 4u) << "only plays of the shortest winning length";
        EXPECT_EQ(Rule(moves, p).kind, PlayOutcome::Kind::Win);
        // The list has to begin with its fastest play, because the front one is taken as the best.
        EXPECT_LE(best.EndTime(), p.EndTime());
    }
    EXPECT_GT(r.sampled, 0);
    EXPECT_GT(r.WinShare(), 0.0);
    EXPECT_LT(r.WinShare(), 0.5) << "a careful order wins; most random plays do not";
}

// Ends each play without a result, so the solver has to cope with outcomes that are neither a win
// nor a loss.
PlayOutcome NeverWins(const std::vector<LevelMove>&, const TriedPlay& p) {
    PlayOutcome o;
    o.kind = PlayOutcome::Kind::NoResult;
    o.simulated = p.EndTime();
    return o;
}

TEST(LevelSolver, ALevelWithNoWinningOrderRatesZeroAndOffersNoPlay) {
    const auto moves = Fixture();
    SolverOptions o;
    o.samples = 50;
    const game::SolverReport r = game::Solve(moves, o, Evaluate(moves, NeverWins));
    EXPECT_TRUE(r.shortest.empty());
    // Random plays are still made when the search finds nothing, so the share is 0 of 50 and not a
    // division by zero.
    EXPECT_EQ(r.sampled, 50);
    EXPECT_EQ(r.sampledWins, 0);
    EXPECT_EQ(r.WinShare(), 0.0);
    EXPECT_GT(r.tried, 0);
}

TEST(LevelSolver, PlaysOfALengthKeepEachMoveWithinItsUsesAndTheStartPinFirst) {
    const auto moves = Fixture();
    SolverOptions o;
    o.waits = {0.5f, 1.0f};
    // The length does not count the start pin. Length 2 has 3 * 2 = 6 orders without an immediate
    // repeat, times 2 * 2 waits. Length 3 has the 6 orders of a, b and disc, plus disc-a-disc and
    // disc-b-disc, which makes 8, times 2 * 2 * 2 waits, or 64 plays.
    struct Case {
        int length;
        size_t plays;
    };
    // Free moves a, b, disc (twice, never twice in a row); two waits per move.
    for (const Case c : {Case{0, 1}, Case{1, 3 * 2}, Case{2, 6 * 4}, Case{3, 8 * 8}}) {
        const std::vector<TriedPlay> plays = game::PlaysOfLength(moves, c.length, o);
        EXPECT_EQ(plays.size(), c.plays) << "length " << c.length;
        for (const TriedPlay& p : plays) {
            ASSERT_EQ(p.moves.size(), size_t(c.length) + 1);
            EXPECT_EQ(p.moves.front(), 0);
            EXPECT_FLOAT_EQ(p.waits.front(), o.firstMove);
            for (int m = 1; m < 4; ++m)
                EXPECT_LE(std::count(p.moves.begin(), p.moves.end(), m), moves[size_t(m)].uses);
            for (size_t i = 1; i < p.moves.size(); ++i) EXPECT_NE(p.moves[i], p.moves[i - 1]);
        }
    }
    // Far below the 64 plays of length 3, so the limit must take effect.
    o.perLength = 10;
    EXPECT_EQ(game::PlaysOfLength(moves, 3, o).size(), 10u) << "a sample when there are more";
}

TEST(LevelSolver, StepsOfAPlayAreItsMovesAtTheSumOfTheirWaits) {
    const auto moves = Fixture();
    // Start pin, disc and #a, at 0.8, 0.8 + 0.6 = 1.4 and 1.4 + 1.2 = 2.6 s.
    const TriedPlay p{{0, 3, 1}, {0.8f, 0.6f, 1.2f}};
    const auto steps = game::StepsOf(moves, p);
    ASSERT_EQ(steps.size(), 3u);
    EXPECT_EQ(steps[1].target, "#disc");
    EXPECT_EQ(steps[1].action, "tap");
    EXPECT_NEAR(steps[1].time, 1.4f, 1e-5f);
    EXPECT_NEAR(steps[2].time, 2.6f, 1e-5f);
}

TEST(LevelSolver, FindsTheOrderOfTheFirstPinOrderLevelInTheRealGame) {
    fullgame::FullGameWorld g;
    ASSERT_TRUE(g.Launch());
    // Loading and playing a level in the real game both advance the world through this function,
    // one step per call.
    const auto frame = [&g] {
        g.Step();
        return true;
    };
    const game::BallGameScene* scene = game::LoadLevelForPlay(*g.world, 2, frame);
    ASSERT_NE(scene, nullptr);
    const std::vector<LevelMove> moves = game::MovesOf(*scene);
    ASSERT_EQ(moves.size(), 3u) << "the two pins, and both at once";
    SolverOptions o;
    // No random plays, at most two moves and a single wait keep the number of plays small, as each
    // one is run through the real game.
    o.samples = 0;
    o.maxMoves = 2;
    o.waits = {2.0f};
    const game::SolverReport r = game::Solve(moves, o, [&](const std::vector<TriedPlay>& plays) {
        std::vector<PlayOutcome> out;
        for (const TriedPlay& p : plays) out.push_back(game::PlayMoves(*g.world, 2, game::StepsOf(moves, p), frame));
        return out;
    });
    ASSERT_FALSE(r.shortest.empty());
    const TriedPlay& best = r.shortest.front();
    ASSERT_EQ(best.moves.size(), 2u);
    EXPECT_EQ(moves[size_t(best.moves[0])].target, "#trapdoor") << "the trapdoor goes first";
    EXPECT_EQ(moves[size_t(best.moves[1])].target, "#upper");
    EXPECT_GT(r.simulated, 0.0);
}

// One level idea per move kind the solver must know, as a rule on the steps a play becomes:
// the rule wins only with that kind of move, so a solver without it finds nothing.
struct KindCase {
    // The name that KindsOf must give for the play the solver finds.
    const char* kind;
    std::vector<LevelMove> moves;
    // Judges the timed steps rather than the move indexes, so each case also covers the way
    // StepsOf turns a play into steps.
    bool (*wins)(const std::vector<game::SolutionStep>&);
};

// The case offers one slide with 0.6 and one with 3.0; the limit of 2 lets only the longer hold
// win.
bool HeldOpen(const std::vector<game::SolutionStep>& steps) {
    return std::any_of(steps.begin(), steps.end(), [](const auto& s) { return s.action == "slide" && s.hold >= 2; });
}
// Both bounds are strict: a tap at 2.3 s wins, one at exactly 2.2 or 2.4 s does not.
bool CaughtTheCart(const std::vector<game::SolutionStep>& steps) {
    // The cart passes under the drop between 2.2 s and 2.4 s: the coarse waits miss it.
    return std::any_of(steps.begin(), steps.end(),
                       [](const auto& s) { return s.target == "#cart" && s.time > 2.2f && s.time < 2.4f; });
}
// Starting at -1 makes a cart tap before the drop worthless. A drop at 6 s and a tap at 6.5 s win;
// a drop at 5 s loses whenever the tap comes.
bool WaitedForTheCart(const std::vector<game::SolutionStep>& steps) {
    // The drop opens only once the cart has come round under it, 5.5 s after the start; the
    // tap then sends the cart on.
    float drop = -1;
    for (const auto& s : steps) {
        if (s.target == "#drop") drop = s.time;
        if (s.target == "#cart" && drop > 5.5f && s.time > drop) return true;
    }
    return false;
}
// Compares every pair, so it does not matter which pin is listed first. The limit of 0.1 s leaves
// room for the 0.05 s between the two pulls of a two-finger move.
bool BothAtOnce(const std::vector<game::SolutionStep>& steps) {
    for (const auto& a : steps)
        for (const auto& b : steps)
            if (a.target == "#a" && b.target == "#b" && a.finger != b.finger && std::abs(a.time - b.time) < 0.1f) return true;
    return false;
}
// Only the last step counts, and the target must name the lower half of the gate, not just the
// gate.
bool LowerHalf(const std::vector<game::SolutionStep>& steps) {
    return !steps.empty() && steps.back().target == "#gate/TapDown";
}

// Takes and returns a copy, so a move can be marked as timed inside the table of cases.
LevelMove Timed(LevelMove m) {
    m.timed = true;
    return m;
}
// One move that names two pins; StepsOf makes it two pulls, the target first and then the partner.
LevelMove Both(const char* a, const char* b) {
    LevelMove m{"pull", a};
    m.partner = b;
    return m;
}

TEST(LevelSolver, FindsPlaysThatNeedEachKindOfMove) {
    const KindCase cases[] = {
        {"hold", {{"pull", "#start", 0, 0, 1, true}, {"slide", "#shutter", 2.4f, 0.6f}, {"slide", "#shutter", 2.4f, 3.0f}},
         HeldOpen},
        {"timed tap", {{"pull", "#start", 0, 0, 1, true}, Timed({"tap", "#cart"})}, CaughtTheCart},
        {"timed tap", {{"pull", "#start", 0, 0, 1, true}, {"pull", "#drop"}, Timed({"tap", "#cart"})}, WaitedForTheCart},
        {"two fingers", {{"pull", "#a"}, {"pull", "#b"}, Both("#a", "#b")}, BothAtOnce},
        {"gate half", {{"tap", "#gate/TapUp", 0, 0, 2}, {"tap", "#gate/TapDown", 0, 0, 2}}, LowerHalf},
    };
    for (const KindCase& c : cases) {
        // The number of moves is part of the trace because two cases share the name "timed tap".
        SCOPED_TRACE(testing::Message() << c.kind << ", " << c.moves.size() << " moves");
        SolverOptions o;
        o.samples = 40;
        const auto wins = c.wins;
        const game::SolverReport r = game::Solve(c.moves, o, [&](const std::vector<TriedPlay>& plays) {
            std::vector<PlayOutcome> out;
            for (const TriedPlay& p : plays) {
                PlayOutcome po;
                po.kind = wins(game::StepsOf(c.moves, p)) ? PlayOutcome::Kind::Win : PlayOutcome::Kind::Lose;
                po.stars = 3;
                po.simulated = p.EndTime();
                out.push_back(po);
            }
            return out;
        });
        ASSERT_FALSE(r.shortest.empty()) << "no play found";
        const std::vector<std::string> kinds = game::KindsOf(c.moves, r.shortest.front());
        // A play may be of several kinds, so the expected one only has to be among them.
        EXPECT_NE(std::find(kinds.begin(), kinds.end(), c.kind), kinds.end());
        EXPECT_GT(r.WinShare(), 0.0) << "random plays with the move win too, now and then";
    }
}

TEST(LevelSolver, ATwoFingerMoveIsTwoPullsAMomentApartOnDifferentFingers) {
    const std::vector<LevelMove> moves = {{"pull", "#a"}, Both("#a", "#b")};
    // The play consists of the paired move alone: #a is pulled at 1.0 s and #b at about 1.05 s.
    const auto steps = game::StepsOf(moves, TriedPlay{{1}, {1.0f}});
    ASSERT_EQ(steps.size(), 2u);
    EXPECT_EQ(steps[0].target, "#a");
    EXPECT_EQ(steps[1].target, "#b");
    EXPECT_NE(steps[0].finger, steps[1].finger);
    EXPECT_NEAR(steps[1].time - steps[0].time, 0.05f, 1e-4f);
}

TEST(LevelSolver, ToleranceIsTheWidestSpreadTheBestPlaySurvives) {
    // Wins when #b follows #a by 1.0 to 1.6 s: a spread of 0.2 keeps most tries inside, 0.5 does not.
    const std::vector<LevelMove> moves = {{"pull", "#a"}, {"pull", "#b"}};
    SolverOptions o;
    // This wait lies in the middle of the window from 1.0 to 1.6 s, so the play can shift by 0.3 s
    // either way before it loses.
    o.waits = {1.3f};
    o.samples = 0;
    o.spreadTries = 40;
    const game::SolverReport r = game::Solve(moves, o, [&](const std::vector<TriedPlay>& plays) {
        std::vector<PlayOutcome> out;
        for (const TriedPlay& p : plays) {
            PlayOutcome po;
            po.kind = PlayOutcome::Kind::Lose;
            // Only the wait before #b matters. The first wait may vary freely, as it moves both
            // pulls alike.
            if (p.moves.size() == 2 && p.moves[0] == 0 && p.moves[1] == 1 && p.waits[1] >= 1.0f && p.waits[1] <= 1.6f)
                po.kind = PlayOutcome::Kind::Win;
            out.push_back(po);
        }
        return out;
    });
    ASSERT_FALSE(r.shortest.empty());
    EXPECT_FLOAT_EQ(r.tolerance, 0.3f) << "all of ±0.1, ±0.2 and ±0.3 stay within 1.0-1.6 s; ±0.5 does not";
}

TEST(LevelSolver, TheShippedLevelsOfferTheMovesTheirIdeasNeed) {
    fullgame::FullGameWorld g;
    ASSERT_TRUE(g.Launch());
    const auto frame = [&g] {
        g.Step();
        return true;
    };
    const struct {
        int level;
        const char* kind;
    } cases[] = {{3, "hold"}, {8, "timed tap"}, {7, "two fingers"}, {51, "gate half"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.level);
        const game::BallGameScene* scene = game::LoadLevelForPlay(*g.world, c.level, frame);
        ASSERT_NE(scene, nullptr);
        const std::vector<LevelMove> moves = game::MovesOf(*scene);
        bool offered = false;
        for (size_t i = 0; i < moves.size(); ++i) {
            // Each move is looked at as a play of its own, so the test learns what the level
            // offers without playing or solving it.
            const auto kinds = game::KindsOf(moves, TriedPlay{{int(i)}, {1}});
            offered = offered || std::find(kinds.begin(), kinds.end(), c.kind) != kinds.end();
        }
        EXPECT_TRUE(offered) << c.kind;
    }
}

TEST(LevelSolver, FindsTheTwoFingerPullOfItsLevelInTheRealGame) {
    fullgame::FullGameWorld g;
    ASSERT_TRUE(g.Launch());
    const auto frame = [&g] {
        g.Step();
        return true;
    };
    const int level = 7;
    ASSERT_NE(game::LoadLevelForPlay(*g.world, level, frame), nullptr);
    // The level is loaded again here; the load above only makes sure that the pointer can be
    // dereferenced.
    const std::vector<LevelMove> moves = game::MovesOf(*game::LoadLevelForPlay(*g.world, level, frame));
    SolverOptions o;
    o.samples = 0;
    // The paired pull counts as one move, so plays of length one cover each pin alone and both
    // together.
    o.maxMoves = 1;
    o.waits = {1.0f};
    // Without spreads no further plays are spent on measuring the tolerance, which this test does
    // not look at.
    o.spreads = {};
    const game::SolverReport r = game::Solve(moves, o, [&](const std::vector<TriedPlay>& plays) {
        std::vector<PlayOutcome> out;
        for (const TriedPlay& p : plays) out.push_back(game::PlayMoves(*g.world, level, game::StepsOf(moves, p), frame));
        return out;
    });
    ASSERT_FALSE(r.shortest.empty()) << "one pin alone loses; both together win";
    const auto kinds = game::KindsOf(moves, r.shortest.front());
    EXPECT_NE(std::find(kinds.begin(), kinds.end(), "two fingers"), kinds.end());
}

} // namespace
