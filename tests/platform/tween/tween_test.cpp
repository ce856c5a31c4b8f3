/*
 * Runs a real engine frame by frame at a fixed step and checks where tweened values stand after a
 * counted number of frames. A test starts tweens through the tween:: functions, advances the
 * engine with frames() or framesUntil(), then reads the transform, sprite, camera or counter that
 * the tween writes. The Tweens service has to be installed on the engine before the first tween
 * starts; the fixture does this in SetUp. Completion steps record into locals of the test by
 * reference, so the tweens have to run out, be killed or lose their target before those locals go.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/core.h"
#include "platform/render/render.h"
#include "platform/tween/tween.h"

namespace ph::test {
namespace {

// At 60 frames a second the durations used here are whole numbers of frames: 0.05 s is 3, 0.1 s is
// 6, 0.25 s is 15 and 0.5 s is 30. The expected frame numbers below rest on this value.
constexpr float kDt = 1.0f / 60.0f;

// Each test gets its own engine, so no tween or object carries over from one test to the next. The
// captured log is shared, which is why SetUp empties it.
class TweenTest : public ::testing::Test {
 protected:
  // The log is cleared first so that a later check for an empty log sees the messages of this test
  // alone. Without the install, a started tween would be inactive, as the last service test shows.
  void SetUp() override {
    log::clearCapture();
    tweens = &Tweens::install(engine);
  }
  void frames(int n, float dt = kDt) {
    for (int i = 0; i < n; ++i) engine.frame(dt);
  }
  // Frames until `done` turns true; the count of frames run, or -1 after `limit`.
  template <class F>
  int framesUntil(F done, int limit = 1000) {
    // The condition is asked after each frame and the count starts at 1, so something that ends in
    // the very first frame gives 1, which the zero length row of the timing table relies on. The
    // limit keeps a tween that never ends from hanging the test.
    for (int i = 1; i <= limit; ++i) {
      engine.frame(kDt);
      if (done()) return i;
    }
    return -1;
  }
  Transform& object(const char* name) { return engine.createObject(name).transform(); }

  Engine engine;
  Tweens* tweens = nullptr;
};

// The curves are checked at points worked out by hand: InOutQuad at 0.25 is 2 * 0.25 * 0.25 =
// 0.125, and at 0.75 it mirrors to 1 - 0.125 = 0.875. Times outside 0 to 1 are clamped, so -1
// gives the start and 2 gives the end.
TEST_F(TweenTest, EasesBendTimeOnly) {
  struct Case {
    Ease ease;
    float t;
    float expected;
  };
  const Case cases[] = {
      {Ease::Linear, 0.5f, 0.5f},       {Ease::OutQuad, 0.5f, 0.75f},     {Ease::InQuad, 0.5f, 0.25f},
      {Ease::InOutQuad, 0.25f, 0.125f}, {Ease::InOutQuad, 0.75f, 0.875f}, {Ease::OutBack, 0.0f, 0.0f},
      {Ease::OutBack, 1.0f, 1.0f},      {Ease::Linear, -1.0f, 0.0f},      {Ease::OutQuad, 2.0f, 1.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << int(c.ease) << " at " << c.t);
    EXPECT_NEAR(ease(c.ease, c.t), c.expected, 1e-5f);
  }
  // The end points of OutBack say nothing about its middle, so the curve is sampled at 101 points
  // and its highest value has to pass 1 clearly.
  float peak = 0;
  for (int i = 0; i <= 100; ++i) peak = std::max(peak, ease(Ease::OutBack, i / 100.0f));
  EXPECT_GT(peak, 1.05f);  // it overshoots before it settles
}

// Each kind reaches its exact end value in the frame its delay and duration have run out.
TEST_F(TweenTest, TimingTable) {
  struct Case {
    const char* what;
    float duration;
    float delay;
    bool realTime;
    // Delay plus duration in frames, and at least 1: 0.1 s and 0.25 s make 6 + 15 = 21, while a
    // tween of zero length still needs one frame to be run.
    int expectedFrame;
  };
  const Case cases[] = {
      {"0.25 s", 0.25f, 0.0f, false, 15},
      {"0.5 s", 0.5f, 0.0f, false, 30},
      {"0.15 s", 0.15f, 0.0f, false, 9},
      {"1 s", 1.0f, 0.0f, false, 60},
      {"0.25 s after 0.1 s", 0.25f, 0.1f, false, 21},
      {"zero length", 0.0f, 0.0f, false, 1},
      {"0.2 s in real time", 0.2f, 0.0f, true, 12},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Transform& t = object("mover");
    t.setPosition({1, 2, 0});
    bool done = false;
    // The handle is what the whole chain of setters returns, so it refers to the tween with its
    // delay, clock and step already set. It is active at once, before any frame and also while a
    // delay is still to run.
    Tween h = tween::move(t, {4, -2, 1}, c.duration).setDelay(c.delay).setRealTime(c.realTime).onComplete([&] {
      done = true;
    });
    EXPECT_TRUE(h.active());
    EXPECT_EQ(framesUntil([&] { return done; }), c.expectedFrame);
    // Compared without a tolerance: the last frame has to leave the target value itself, not a sum
    // of steps that comes close to it.
    EXPECT_EQ(t.position(), glm::vec3(4, -2, 1));
    EXPECT_FALSE(h.active());
    engine.destroy(t.object());
    frames(1);
  }
}

// The parent is moved by 10 and scaled by 2 so that world and local values differ. A child at
// local (0.5, 0.5, 0) stands at world (11, 1, 0), so moveY to 7 has to give (11, 7, 0), and a
// local move to zero ends at world (10, 0, 0). A kind that mixed up the two spaces would miss its
// row.
TEST_F(TweenTest, EveryTransformKindReachesItsEnd) {
  Transform& parent = object("parent");
  parent.setPosition({10, 0, 0});
  parent.setLocalScale({2, 2, 2});
  struct Case {
    const char* what;
    std::function<Tween(Transform&)> start;
    std::function<bool(Transform&)> check;
  };
  // A small tolerance is used because world values are worked out through the parent's position
  // and scale and may carry rounding.
  const auto near3 = [](glm::vec3 a, glm::vec3 b) { return glm::length(a - b) < 1e-4f; };
  const std::vector<Case> cases = {
      {"move",
       [](Transform& t) {
         return tween::move(t, {12, 3, 0}, 0.2f);
       },
       [&](Transform& t) {
         return near3(t.position(), {12, 3, 0});
       }},
      {"moveY keeps x and z", [](Transform& t) { return tween::moveY(t, 7, 0.2f); },
       [&](Transform& t) {
         return near3(t.position(), {11, 7, 0});
       }},
      {"localMove",
       [](Transform& t) {
         return tween::localMove(t, {0, 0, 0}, 0.2f);
       },
       [&](Transform& t) {
         return near3(t.position(), {10, 0, 0});
       }},
      {"localMoveX", [](Transform& t) { return tween::localMoveX(t, 2, 0.2f); },
       [&](Transform& t) {
         return near3(t.localPosition(), {2, 0.5f, 0});
       }},
      {"scale", [](Transform& t) { return tween::scale(t, 0.0f, 0.2f); },
       [&](Transform& t) {
         return near3(t.localScale(), {0, 0, 0});
       }},
      {"scaleY keeps x", [](Transform& t) { return tween::scaleY(t, 0.5f, 0.2f); },
       [&](Transform& t) {
         return near3(t.localScale(), {1, 0.5f, 1});
       }},
      {"localRotate",
       [](Transform& t) {
         return tween::localRotate(t, {0, 0, 90}, 0.2f);
       },
       [&](Transform& t) {
         return near3(t.localEulerAngles(), {0, 0, 90});
       }},
      {"rotate about y",
       [](Transform& t) {
         return tween::rotate(t, {0, 120, 0}, 0.2f);
       },
       [&](Transform& t) {
         // The angles have to read back as 0, 120, 0. An equal rotation expressed with half turns
         // about x and z would fail this check.
         return near3(t.eulerAngles(), {0, 120, 0});
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Transform& t = engine.createObject("item", &parent).transform();
    t.setLocalPosition({0.5f, 0.5f, 0});
    c.start(t);
    // 0.2 s is 12 frames, so the value is read in the frame the tween ends, and the tween must be
    // gone from its target by then.
    frames(12);
    EXPECT_TRUE(c.check(t)) << t.position().x << " " << t.position().y << " " << t.position().z;
    EXPECT_FALSE(tween::isTweening(t));
    engine.destroy(t.object());
    frames(1);
  }
}

// Each one-axis move may write only its own axis. After 15 frames x is half way to 3, at 1.5,
// while y has finished at -4; if either wrote the whole position, it would put the other axis back
// to an old value.
TEST_F(TweenTest, OneAxisMovesOnTheSameObjectDoNotFight) {
  Transform& t = object("item");
  tween::moveX(t, 3, 0.5f).setEase(Ease::Linear);
  tween::moveY(t, -4, 0.25f).setEase(Ease::Linear);
  frames(15);
  EXPECT_NEAR(t.position().x, 1.5f, 1e-4f);
  EXPECT_NEAR(t.position().y, -4.0f, 1e-4f);
  frames(15);
  EXPECT_EQ(t.position(), glm::vec3(3, -4, 0));
}

TEST_F(TweenTest, CompletionStepsRunInStartOrderInTheFrameTheyEnd) {
  Transform& a = object("a");
  Transform& b = object("b");
  std::vector<std::string> order;
  std::vector<long> frameOf;
  // Keeps the name and the frame number side by side, so both the order within a frame and the
  // frame itself can be compared at the end.
  auto note = [&](const char* what) {
    order.push_back(what);
    frameOf.push_back(engine.time().frameCount);
  };
  // This one starts first but is the longest, so the order cannot come from start order alone:
  // steps run by the frame they end in, and by start order only within one frame. In frame 30 it
  // comes before the chained tween, which started later.
  tween::move(a, {1, 0, 0}, 0.5f).onComplete([&] { note("long"); });
  tween::move(b, {1, 0, 0}, 0.25f).onComplete([&] { note("first short"); });
  tween::scale(b, 2.0f, 0.25f).onComplete([&] {
    note("second short");
    // A tween started by a step moves from the next frame on.
    tween::localMoveY(b, 5, 0.25f).onComplete([&] { note("chained"); });
  });
  frames(60);
  EXPECT_EQ(order, (std::vector<std::string>{"first short", "second short", "long", "chained"}));
  // The chained tween starts in frame 15 and first moves in frame 16, so its 15 frames end at 30.
  // If it also moved in the frame it was started in, it would end at 29.
  EXPECT_EQ(frameOf, (std::vector<long>{15, 15, 30, 30}));
}

TEST_F(TweenTest, AStepThatKillsATweenEndingInTheSameFrameCancelsItsStep) {
  Transform& t = object("item");
  std::vector<std::string> order;
  // Both tweens end in frame 15. The scale's end value is written before this step runs, but the
  // scale's own step is still waiting, so the kill can still cancel it.
  tween::move(t, {1, 0, 0}, 0.25f).onComplete([&] {
    order.push_back("first");
    tween::kill(t);
  });
  tween::scale(t, 2.0f, 0.25f).onComplete([&] { order.push_back("second"); });
  frames(20);
  EXPECT_EQ(order, std::vector<std::string>{"first"});
  EXPECT_EQ(t.localScale(), glm::vec3(2));  // it had reached its end before the kill
}

// The loop count is the number of cycles in all, and for yoyo the way back counts as a cycle of
// its own, so an even count ends at the start and an odd count at the end. A count of -1 never
// completes.
TEST_F(TweenTest, LoopKinds) {
  struct Case {
    const char* what;
    int loops;
    LoopType type;
    int frames;  // of a 0.25 s (15 frame) linear cycle from x 0 to x 1
    float expectedX;
    bool expectComplete;
  };
  // The middle values follow from frames into a 15 frame cycle. Restart at 22 is 7 / 15 = 0.4667;
  // yoyo at 20 is 1 - 5 / 15 = 0.6667; incremental at 36 is two full cycles plus 6 / 15 = 2.4. At
  // 620 frames the endless yoyo has done 41 cycles, an odd number, so it is on its way back.
  const Case cases[] = {
      {"restart, mid second cycle", 2, LoopType::Restart, 22, 0.4667f, false},
      {"restart, two cycles done", 2, LoopType::Restart, 30, 1.0f, true},
      {"yoyo, on the way back", 2, LoopType::Yoyo, 20, 0.6667f, false},
      {"yoyo, two cycles end at the start", 2, LoopType::Yoyo, 30, 0.0f, true},
      {"yoyo, three cycles end at the end", 3, LoopType::Yoyo, 45, 1.0f, true},
      {"incremental, mid third cycle", 3, LoopType::Incremental, 36, 2.4f, false},
      {"incremental, three cycles", 3, LoopType::Incremental, 45, 3.0f, true},
      {"for ever restart", -1, LoopType::Restart, 600 + 5, 0.3333f, false},
      {"for ever yoyo", -1, LoopType::Yoyo, 615 + 5, 0.6667f, false},
      {"for ever incremental", -1, LoopType::Incremental, 150 + 3, 10.2f, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Transform& t = object("looper");
    bool done = false;
    tween::moveX(t, 1, 0.25f).setEase(Ease::Linear).setLoops(c.loops, c.type).onComplete([&] { done = true; });
    frames(c.frames);
    EXPECT_NEAR(t.position().x, c.expectedX, 1e-3f);
    EXPECT_EQ(done, c.expectComplete);
    EXPECT_EQ(tween::isTweening(t), !c.expectComplete);
    engine.destroy(t.object());
    frames(1);
  }
}

TEST_F(TweenTest, PausePlayAndKillByTarget) {
  Transform& a = object("a");
  Transform& b = object("b");
  int aDone = 0, bDone = 0;
  tween::moveX(a, 1, 0.5f).setEase(Ease::Linear).onComplete([&] { ++aDone; });
  tween::scale(a, 3.0f, 0.5f).setEase(Ease::Linear).onComplete([&] { ++aDone; });
  tween::moveX(b, 1, 0.5f).setEase(Ease::Linear).onComplete([&] { ++bDone; });
  frames(15);
  // The calls by target return how many tweens they touched: here the move and the scale of a, and
  // not the move of b.
  EXPECT_EQ(tween::pause(a), 2);
  frames(30);
  // A paused tween keeps its place; the other target's tween went on and ended.
  EXPECT_NEAR(a.position().x, 0.5f, 1e-4f);
  EXPECT_NEAR(a.localScale().x, 2.0f, 1e-4f);
  EXPECT_TRUE(tween::isTweening(a));
  // With the second argument true only playing tweens count, so a paused one is found by the plain
  // question above but not by this one.
  EXPECT_FALSE(tweens->isTweening(a, true));
  EXPECT_EQ(bDone, 1);
  EXPECT_EQ(tween::play(a), 2);
  // The tweens of a had 15 of their 30 frames left when they were paused, and the 30 paused frames
  // do not count against them.
  frames(15);
  EXPECT_EQ(aDone, 2);
  EXPECT_EQ(a.position().x, 1.0f);

  // Killed tweens never complete; kill with complete jumps to the end and runs the step.
  tween::moveX(a, 5, 1.0f).onComplete([&] { ++aDone; });
  tween::moveX(b, 5, 1.0f).onComplete([&] { ++bDone; });
  frames(10);
  EXPECT_EQ(tween::kill(a), 1);
  const float stoppedAt = a.position().x;
  // The same call without the flag leaves the value where it stood and runs no step. With it, b is
  // at 5 and its step has run by the time the call returns, with no frame in between.
  EXPECT_EQ(tween::kill(b, true), 1);
  EXPECT_EQ(b.position().x, 5.0f);
  EXPECT_EQ(bDone, 2);
  // Well past the 60 frames the killed tweens would have taken, so a tween that was only hidden
  // and still ran would show up in the position or in the counter.
  frames(90);
  EXPECT_EQ(aDone, 2);
  EXPECT_EQ(a.position().x, stoppedAt);
  EXPECT_EQ(tweens->count(), 0u);
}

TEST_F(TweenTest, OneTweenByItsHandle) {
  Transform& t = object("item");
  int done = 0;
  Tween x = tween::moveX(t, 1, 0.5f).setEase(Ease::Linear).onComplete([&] { ++done; });
  Tween y = tween::moveY(t, 1, 0.5f).setEase(Ease::Linear).onComplete([&] { ++done; });
  frames(15);
  x.pause();
  EXPECT_TRUE(x.active());
  EXPECT_FALSE(x.playing());
  frames(15);
  // x was paused half way and stays there, while y, on the same object, has run its full 30
  // frames. A pause through a handle touches that one tween and not the target's others.
  EXPECT_NEAR(t.position().x, 0.5f, 1e-4f);
  EXPECT_EQ(t.position().y, 1.0f);
  x.play();
  frames(5);
  x.kill();
  frames(30);
  // The one completion counted is that of y; x was killed 10 frames short of its end.
  EXPECT_EQ(done, 1);
  EXPECT_FALSE(x.active());
  // A stale handle does nothing, even once its slot holds a new tween.
  Tween z = tween::moveZ(t, 2, 0.25f);
  x.kill();
  y.kill();
  EXPECT_TRUE(z.active());
}

TEST_F(TweenTest, GameTimeStandsStillAtTimeScaleZeroWhileRealTimeRuns) {
  Transform& game = object("game");
  Transform& real = object("real");
  bool gameDone = false, realDone = false;
  tween::moveX(game, 1, 0.5f).onComplete([&] { gameDone = true; });
  tween::moveX(real, 1, 0.5f).setRealTime().onComplete([&] { realDone = true; });
  // Set before any frame has run, so the game-time tween must not have moved at all, which allows
  // the exact comparison with 0 below. Its full 30 frames are still to come once the scale is back
  // at 1.
  engine.time().timeScale = 0;
  frames(45);
  EXPECT_EQ(game.position().x, 0.0f);
  EXPECT_TRUE(realDone);
  EXPECT_FALSE(gameDone);
  engine.time().timeScale = 1;
  frames(30);
  EXPECT_TRUE(gameDone);
}

TEST_F(TweenTest, RotationModes) {
  struct Case {
    const char* what;
    float fromZ, toZ;
    RotateMode mode;
    float midZ;  // half way, linear
  };
  // Fast takes the smaller turn: from 10 to 350 it goes 20 degrees backwards and is at 0 half way.
  // FastBeyond360 takes the numbers as they are: the same pair turns 340 degrees forwards and is
  // at 180 half way, and 0 to 720 is at 360 there, which reads as 0.
  const Case cases[] = {
      {"shortest way over zero", 10, 350, RotateMode::Fast, 0},
      {"shortest way back over zero", 350, 10, RotateMode::Fast, 0},
      {"shortest way within a turn", 30, 90, RotateMode::Fast, 60},
      {"beyond 360: the long way", 10, 350, RotateMode::FastBeyond360, 180},
      {"beyond 360: two turns", 0, 720, RotateMode::FastBeyond360, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Transform& t = object("wheel");
    t.setLocalEulerAngles({0, 0, c.fromZ});
    std::vector<float> seen;
    tween::localRotate(t, {0, 0, c.toZ}, 0.5f, c.mode).setEase(Ease::Linear);
    frames(15);
    const float mid = t.localEulerAngles().z;
    // The same angle may read as 360 or as slightly below 0, so it is folded into one turn first.
    // The small extra amount keeps a value such as -0.0001 from folding to 359.9999, far from the
    // expected 0, and stays within the tolerance.
    EXPECT_NEAR(std::fmod(mid + 360.0f + 1e-3f, 360.0f), c.midZ, 1e-2f);
    frames(15);
    EXPECT_NEAR(std::fmod(t.localEulerAngles().z + 360.0f, 360.0f), std::fmod(c.toZ, 360.0f), 1e-2f);
    engine.destroy(t.object());
    frames(1);
  }
}

// No ease is set because the angle is read only at ends of cycles, every 9 frames, where the ease
// makes no difference. If a cycle aimed at 345 again instead of adding another -15, the fan would
// stand still after the first.
TEST_F(TweenTest, ShortestSpinWithIncrementalLoopsKeepsTurningTheSameWay) {
  Transform& fan = object("fan");
  // To 345 the shortest way is 15 degrees backwards; each cycle goes on from the last.
  tween::rotate(fan, {0, 0, 345}, 0.15f).setLoops(-1, LoopType::Incremental);
  frames(9);
  EXPECT_NEAR(fan.eulerAngles().z, 345.0f, 1e-2f);
  frames(9);
  EXPECT_NEAR(fan.eulerAngles().z, 330.0f, 1e-2f);
  frames(9 * 22);
  EXPECT_NEAR(fan.eulerAngles().z, 0.0f, 1e-2f);  // 24 cycles: one whole turn
}

TEST_F(TweenTest, SpriteAndCameraKindsAreTheirOwnTargets) {
  SceneObject& o = engine.createObject("button");
  auto& sprite = o.addComponent<Sprite>();
  auto& camera = engine.createObject("camera").addComponent<Camera>();
  sprite.color = {1, 1, 1, 1};
  tween::color(sprite, {1, 0, 0, 1}, 0.5f).setEase(Ease::Linear);
  tween::fade(sprite, 0.0f, 0.25f).setEase(Ease::Linear);  // only alpha, beside the colour tween
  // The first zoom ends in frame 3 and its step starts the second, which moves from frame 4 to
  // frame 6.
  tween::orthoSize(camera, 4.8f, 0.05f).onComplete([&] { tween::orthoSize(camera, 5.0f, 0.05f); });
  tween::moveX(o.transform(), 2, 0.5f);
  frames(3);
  EXPECT_EQ(camera.orthographicSize, 4.8f);
  frames(12);
  // After 15 frames the colour tween is half way and the fade has just ended. Both write alpha,
  // and the fade, started second, has the last word in the frames they share.
  EXPECT_NEAR(sprite.color.g, 0.5f, 1e-4f);
  EXPECT_NEAR(sprite.color.a, 0.0f, 1e-4f);
  // Killing the transform's tweens leaves the sprite's alone, and the other way round.
  EXPECT_EQ(tween::kill(o.transform()), 1);
  EXPECT_TRUE(tween::isTweening(sprite));
  // One, not two: the fade has ended by now and only the colour tween is left to pause.
  EXPECT_EQ(tween::pause(sprite), 1);
  frames(15);
  EXPECT_NEAR(sprite.color.g, 0.5f, 1e-4f);
  EXPECT_EQ(camera.orthographicSize, 5.0f);  // the zoom punch went down and back up
  EXPECT_EQ(tween::play(sprite), 1);
  frames(15);
  // The colour tween writes alpha too: once the fade has ended, it takes alpha back to its own 1.
  EXPECT_EQ(sprite.color, glm::vec4(1, 0, 0, 1));
}

TEST_F(TweenTest, ATweenOfADestroyedTargetStopsSilently) {
  SceneObject& o = engine.createObject("doomed");
  Transform& child = engine.createObject("child", &o.transform()).transform();
  bool done = false;
  tween::move(o.transform(), {3, 0, 0}, 0.5f).onComplete([&] { done = true; });
  // The child is not destroyed by name below; it goes with its parent, and its tween has to stop
  // as well.
  tween::scale(child, 2.0f, 0.5f).onComplete([&] { done = true; });
  int ticks = 0;
  // A float tween has no component of its own, so it is tied to the object given as its owner. The
  // setter counts its calls, one for each frame, so a call after the owner has gone would raise
  // the count above 5.
  tween::to(
      &o, [] { return 0.0f; }, [&](float) { ++ticks; }, 1.0f, 0.5f);
  frames(5);
  EXPECT_EQ(ticks, 5);
  engine.destroy(o);
  frames(60);
  // Destroyed in the very frame a tween would end: its step does not run either.
  SceneObject& late = engine.createObject("late");
  tween::move(late.transform(), {1, 0, 0}, 0.1f).onComplete([&] { done = true; });
  // 0.1 s is 6 frames, so after these 5 the next frame would be the last one of the tween.
  frames(5);
  engine.destroy(late);
  frames(1);
  EXPECT_FALSE(done);
  EXPECT_EQ(ticks, 5);
  EXPECT_EQ(tweens->count(), 0u);
  EXPECT_TRUE(log::captured().empty());
}

TEST_F(TweenTest, FloatTweenReadsItsStartWhenTheDelayIsOver) {
  SceneObject& owner = engine.createObject("owner");
  float volume = 1.0f;
  std::vector<float> values;
  tween::to(
      &owner, [&] { return volume; }, [&](float v) { values.push_back(v); }, 0.0f, 0.1f)
      .setDelay(0.05f)
      .setEase(Ease::Linear);
  // The delay is 3 frames, so after 2 the start value has not been read yet. Had it been read when
  // the tween was made, the first values would lie close to 1 and fail the check against 0.5.
  frames(2);
  volume = 0.5f;  // changed during the delay: the tween starts from here
  frames(10);
  // front() and back() on an empty vector are undefined, so the test stops here if the setter was
  // never called.
  ASSERT_FALSE(values.empty());
  EXPECT_LE(values.front(), 0.5f);
  EXPECT_EQ(values.back(), 0.0f);
  EXPECT_EQ(tween::kill(owner), 0);
}

TEST_F(TweenTest, CallbacksMayStartAndKillTweensWhileTheyRun) {
  SceneObject& owner = engine.createObject("owner");
  Transform& other = object("other");
  int started = 0;
  bool done = false;
  float last = -1;
  // Each value starts more tweens than the store has room for, so it has to grow under the setter.
  tween::to(
      &owner, [] { return 0.0f; },
      [&](float v) {
        last = v;
        for (int i = 0; i < 200; ++i, ++started) tween::moveX(other, float(i), 5.0f);
      },
      1.0f, 0.1f)
      .setEase(Ease::Linear)
      .onComplete([&] { done = true; });
  // Six frames start 6 * 200 = 1200 moves. Each lasts 300 frames, so none has ended and the count
  // must equal the number started; the float tween itself is already gone from it.
  frames(6);
  EXPECT_TRUE(done);
  EXPECT_EQ(last, 1.0f);
  EXPECT_EQ(tweens->count(), std::size_t(started));
  // A step that kills every tween of a target, its own among them, and starts one more.
  tween::kill(other);
  // The completing kill inside the step must not run this same step again, or it would call itself
  // without end. The first scale takes 6 frames and the one started at the end of its step takes 6
  // more, which makes the 12 below.
  tween::scale(other, 2.0f, 0.1f).onComplete([&] {
    tween::kill(other, true);
    tweens->killAll();
    tween::scale(other, 3.0f, 0.1f);
  });
  frames(12);
  EXPECT_EQ(other.localScale(), glm::vec3(3));  // the tween started after killAll ran on
  EXPECT_EQ(tweens->count(), 0u);
}

TEST_F(TweenTest, AFloatTweenWithoutATargetEndsWithItsScene) {
  Transform& kept = object("kept");
  engine.keepAcrossLoads(kept.object());
  int calls = 0;
  // With no target there is no object whose end could stop the tween, so it is the scene load that
  // has to stop the calls to the setter.
  tween::to(
      nullptr, [] { return 0.0f; }, [&](float) { ++calls; }, 1.0f, 1.0f);
  tween::moveX(kept, 1, 1.0f);
  frames(2);
  EXPECT_EQ(calls, 2);
  engine.buildList() = {"first", "second"};
  engine.setSceneBuilder([](const SceneInfo&) { return std::string(); });
  ASSERT_EQ(engine.loadSceneNow(1), "");
  frames(2);
  EXPECT_EQ(calls, 2);
  EXPECT_TRUE(tween::isTweening(kept));  // a persistent target's tween goes on
}

TEST(TweenService, WithoutItTweensDoNothing) {
  log::clearCapture();
  Engine bare;
  Transform& t = bare.createObject("item").transform();
  // The setters can still be called on a handle that has no tween behind it; they have no effect,
  // and the missing service is reported in the log.
  Tween h = tween::move(t, {1, 1, 1}, 0.1f).setLoops(3).onComplete([] {});
  EXPECT_FALSE(h.active());
  for (int i = 0; i < 10; ++i) bare.frame(kDt);
  EXPECT_EQ(t.position(), glm::vec3(0));
  EXPECT_TRUE(log::contains("no Tweens service"));
}

// A tween whose target component goes while its object stays stops silently as well.

TEST(TweenDestroyedComponent, SpriteAndCameraTweensStopWhenTheirComponentGoes) {
  log::clearCapture();
  Engine engine;
  Tweens& tweens = Tweens::install(engine);
  SceneObject& o = engine.createObject("lamp");
  auto& sprite = o.addComponent<Sprite>();
  auto& camera = engine.createObject("camera").addComponent<Camera>();
  bool done = false;
  tween::color(sprite, {1, 0, 0, 1}, 0.2f).onComplete([&] { done = true; });
  tween::fade(sprite, 0.0f, 0.2f).onComplete([&] { done = true; });
  tween::orthoSize(camera, 3.0f, 0.2f).onComplete([&] { done = true; });
  tween::moveX(o.transform(), 1.0f, 0.2f);
  // One frame runs first, so the tweens are under way when their components go.
  engine.frame(1.0f / 60);
  engine.destroy(sprite);
  engine.destroy(camera);
  // The tweens would have needed 12 frames in all, so 30 leave ample room for a wrong completion
  // to show.
  for (int i = 0; i < 30; ++i) engine.frame(1.0f / 60);
  EXPECT_FALSE(done);
  EXPECT_EQ(tweens.count(), 0u);  // the move of the object that stays has ended too
  EXPECT_NEAR(o.transform().position().x, 1.0f, 1e-5f);
  EXPECT_TRUE(log::captured().empty());
}

}  // namespace
}  // namespace ph::test
