// The game room's mechanics and the playground's balloons, as shipped, side by side in one fixture
// room (fixtures/toy_corner.json) played headless from fixtures/toy_corner.txt: a balloon onto the
// hook and away again, the crane arm bent, the paper rubbed out and drawn in, the puck swiped.
#include <gtest/gtest.h>

#include "play/replay_suite.h"

namespace playhouse::test {
namespace {

// Checks named snapshots of one recorded play session. The scene and its input script are played
// once for the whole suite, and each test then picks dumps by name and reads objects, components
// and statics out of them as JSON. No test drives the engine itself, so the tests do not depend on
// each other's order. Most of them compare two moments of the session, so that a value which never
// changed cannot pass for a result.
class ToyCorner : public ReplaySuite<ToyCorner> {
 protected:
  static void SetUpTestSuite() {
    play(std::string(PH_TEST_DIR) + "/props/fixtures/toy_corner.json",
         std::string(PH_TEST_DIR) + "/props/fixtures/toy_corner.txt");
  }
  // The result refers into `dump`, so a dump has to outlive the references taken from it; the
  // tests keep theirs in locals for that reason. For an unknown name the failure is recorded and a
  // static null value is returned, because a reference needs something that outlives the call.
  static const Json& at(const Json& dump, const std::string& name) {
    const Json* o = objectNamed(dump, name);
    static const Json none;
    EXPECT_NE(o, nullptr) << name;
    return o ? *o : none;
  }
  static float x(const Json& o) { return o["position"][0].get<float>(); }
  static float y(const Json& o) { return o["position"][1].get<float>(); }
  static float alpha(const Json& dump) { return at(dump, "paper_drawing")["sprites"][0]["color"][3].get<float>(); }
  // The thread whose last point is nearest (x, y).
  static const Json* threadEndingAt(const Json& dump, float px, float py) {
    const Json* best = nullptr;
    float bestD = 1e9f;
    for (const Json& o : dump["objects"]) {
      if (o["tag"] != "Thread" || !o["components"].contains("LineDrawer")) continue;
      const Json& pts = o["components"]["LineDrawer"]["points"];
      if (pts.empty()) continue;
      const float d = std::hypot(pts.back()[0].get<float>() - px, pts.back()[1].get<float>() - py);
      // The comma makes both assignments the body of the if, so the distance and the object stay a
      // pair.
      if (d < bestD) bestD = d, best = &o;
    }
    // The nearest end counts only within 0.01 units. Without the limit, a string tied to some
    // other balloon would be returned when the wanted one is missing.
    return bestD < 0.01f ? best : nullptr;
  }
};

TEST_F(ToyCorner, TheBalloonGoesOntoTheHookWithItsStringAndHomeAgain) {
  const Json held = dump("balloon_held");
  EXPECT_EQ(at(held, "balloon_blue")["sprites"][0]["layer"], "Drag_Layer");
  // The string ends 0.6 below the balloon's own position, here and on the hook.
  const Json* thread = threadEndingAt(held, x(at(held, "balloon_blue")), y(at(held, "balloon_blue")) - 0.6f);
  ASSERT_NE(thread, nullptr);
  EXPECT_EQ((*thread)["components"]["LineDrawer"]["sortingLayer"], "Drag_Layer");
  EXPECT_EQ((*thread)["components"]["LineDrawer"]["sortingOrder"], 10);  // just behind the balloon's 11

  const Json hooked = dump("balloon_on_hook");
  const Json& b = at(hooked, "balloon_blue");
  // The path shows the parent: the balloon now hangs under the hook's point1, not just near it.
  EXPECT_EQ(b["path"], "/balloons/balloon_hook/point1/balloon_blue");
  EXPECT_EQ(b["components"]["AttacherObjects"]["ChildOfPAO"], true);
  EXPECT_EQ(b["sprites"][0]["order"], 6);
  thread = threadEndingAt(hooked, x(b), y(b) - 0.6f);
  ASSERT_NE(thread, nullptr);
  EXPECT_EQ((*thread)["components"]["LineDrawer"]["sortingLayer"], "Default");
  EXPECT_EQ((*thread)["components"]["LineDrawer"]["sortingOrder"], 5);
  // Still tied to the stake.
  EXPECT_NEAR((*thread)["components"]["LineDrawer"]["points"][0][1].get<float>(), -1.7f, 1e-4f);

  const Json home = dump("balloon_home");
  EXPECT_EQ(at(home, "balloon_blue")["path"], "/balloons/balloon_blue");
  EXPECT_NEAR(x(at(home, "balloon_blue")), -10.5f, 1e-3f);
  EXPECT_NEAR(y(at(home, "balloon_blue")), 2.1f, 1e-3f);
}

TEST_F(ToyCorner, TheCraneArmBendsUntilItsMagnetIsAtTheFinger) {
  const Json start = dump("start"), bent = dump("crane_bent");
  EXPECT_NEAR(x(at(bent, "crane_head")), x(at(bent, "crane_target")), 0.02f);
  EXPECT_NEAR(y(at(bent, "crane_head")), y(at(bent, "crane_target")), 0.02f);
  // The arm must also have risen by more than one unit, or a head that started on its target would
  // pass the two checks above.
  EXPECT_GT(y(at(bent, "crane_head")), y(at(start, "crane_head")) + 1.0f);
  EXPECT_NE(at(bent, "crane_forearm")["rotation"], at(start, "crane_forearm")["rotation"]);
  EXPECT_EQ(bent["statics"]["CameraController.stop"], false);
}

TEST_F(ToyCorner, TheEraserRubsThePaperOutAndThePencilDrawsANewPictureIn) {
  EXPECT_EQ(alpha(dump("start")), 1.0f);
  // The inequalities here and below let a fade step past 0 or 1.
  EXPECT_LE(alpha(dump("paper_rubbed")), 0.0f);
  const Json drawn = dump("paper_drawn");
  EXPECT_GE(alpha(drawn), 1.0f);
  EXPECT_NE(at(drawn, "paper_drawing")["sprites"][0]["picture"], at(dump("start"), "paper_drawing")["sprites"][0]["picture"]);
}

TEST_F(ToyCorner, ThePuckFliesOffTheSwipeAndIsReady3sLater) {
  const Json pushed = dump("puck_pushed");
  const Json& puck = at(pushed, "puck");
  EXPECT_EQ(puck["components"]["Drag_FOrce_object"]["adforce_right"], true);
  EXPECT_GT(x(puck), -24.2f + 1.0f);
  EXPECT_EQ(pushed["statics"]["GameManager.ForUI"], false);
  const Json ready = dump("puck_ready");
  EXPECT_EQ(at(ready, "puck")["components"]["Drag_FOrce_object"]["stop_movement"], false);
  EXPECT_EQ(at(ready, "puck")["components"]["CircleCollider"]["enabled"], true);
  // The puck lies further right than in the earlier dump, so it went on moving after the push.
  EXPECT_GT(x(at(ready, "puck")), x(puck));
}

}  // namespace
}  // namespace playhouse::test
