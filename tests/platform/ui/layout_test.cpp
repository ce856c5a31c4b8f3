/*
 * Builds small canvases in code or loads them from scene data, and checks the rectangles, the
 * drawing order and the hit order that the UI works out from them. Rectangles are read with
 * ui::screenRect in pixels, after a change of screen size, scale or transform. Drawing is checked
 * through a painter that records calls instead of drawing. The expected numbers assume the
 * reference screen of 1920x1080 unless a test sets another size.
 */
#include "platform/ui/ui_internal.h"
#include "ui_fixture.h"

namespace ph::test {
namespace {

// Wide enough for the expected values written with three decimals, such as 1133.333 for 1133.3333.
constexpr float kEps = 0.01f;

// A failure is reported at the lines in here, so tests that go through a table add a trace to tell
// which row it was.
void expectRect(const UiRect& r, glm::vec2 min, glm::vec2 size) {
  EXPECT_NEAR(r.min.x, min.x, kEps);
  EXPECT_NEAR(r.min.y, min.y, kEps);
  EXPECT_NEAR(r.size.x, size.x, kEps);
  EXPECT_NEAR(r.size.y, size.y, kEps);
}

// Writes down what the draw pass asks for, in order.
class RecordingPainter : public UiPainter {
 public:
  // The three kinds of call share one list, so their order relative to each other is kept. Text is
  // recorded as the string itself, which lets a label's text stand for its object.
  std::vector<std::string> calls;
  std::vector<Color> fills;
  void picture(const Picture& p, const UiRect&, const Color&) override { calls.push_back("picture " + p.key()); }
  void text(const std::string& t, const UiRect&, float, const Color&) override { calls.push_back(t); }
  void fill(const UiRect&, const Color& c) override {
    calls.push_back("fill");
    fills.push_back(c);
  }
};

class LayoutTest : public UiTest {
 protected:
  SceneObject& canvas(const std::string& name, int order = 0) {
    SceneObject& o = engine.createObject(name);
    o.addComponent<Canvas>().sortingOrder = order;
    return o;
  }
  // The two anchors are fractions of the parent. Where they are equal, size is the size itself;
  // where they differ, the rectangle stretches between them and size is added to that span, so -40
  // across a 1920 wide canvas gives 1880.
  SceneObject& placed(const std::string& name, SceneObject& parent, glm::vec2 anchor, glm::vec2 anchorMax,
                      glm::vec2 pivot, glm::vec2 position, glm::vec2 size) {
    SceneObject& o = engine.createObject(name, &parent.transform());
    auto& r = o.addComponent<RectPlacement>();
    r.anchor = anchor;
    r.anchorMax = anchorMax;
    r.pivot = pivot;
    r.position = position;
    r.size = size;
    return o;
  }
};

TEST_F(LayoutTest, PlacementScalesToTheScreenByHeight) {
  struct Case {
    int w, h;
    glm::vec2 cornerMin, cornerSize, centreMin, centreSize, stripMin, stripSize;
  };
  // The scale is the screen height divided by 1080. At 1280x720 it is 2 / 3, so the corner starts
  // at 1280 - (20 + 200) * 2 / 3 = 1133.333. At 2560x1080 it is 1: sizes stay as they are, and
  // only the places that depend on the width move.
  const Case cases[] = {
      {1920, 1080, {1700, 960}, {200, 100}, {860, 440}, {400, 200}, {20, 10}, {1880, 80}},
      {1280,
       720,
       {1133.333f, 640},
       {133.333f, 66.667f},
       {573.333f, 293.333f},
       {266.667f, 133.333f},
       {13.333f, 6.667f},
       {1253.333f, 53.333f}},
      {2560, 1080, {2340, 960}, {200, 100}, {1180, 440}, {400, 200}, {20, 10}, {2520, 80}},
  };
  // The objects are made once and kept for all rows, so each new screen size has to change the
  // rectangles of existing placements, without a frame in between.
  SceneObject& c = canvas("hud");
  SceneObject& corner = placed("corner", c, {1, 1}, {1, 1}, {1, 1}, {-20, -20}, {200, 100});
  SceneObject& centre = placed("centre", c, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {100, 0}, {400, 200});
  SceneObject& strip = placed("strip", c, {0, 0}, {1, 0}, {0.5f, 0}, {0, 10}, {-40, 80});
  for (const Case& k : cases) {
    SCOPED_TRACE(std::to_string(k.w) + "x" + std::to_string(k.h));
    screen::setSize(k.w, k.h);
    expectRect(ui::screenRect(c), {0, 0}, {float(k.w), float(k.h)});
    expectRect(ui::screenRect(corner), k.cornerMin, k.cornerSize);
    expectRect(ui::screenRect(centre), k.centreMin, k.centreSize);
    expectRect(ui::screenRect(strip), k.stripMin, k.stripSize);
  }
}

TEST_F(LayoutTest, ScaleWorksAroundThePivotAndCarriesToChildren) {
  SceneObject& c = canvas("hud");
  SceneObject& panel = placed("panel", c, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {100, 0}, {400, 200});
  SceneObject& dot = placed("dot", panel, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {50, 50});
  SceneObject& fill = engine.createObject("fill", &panel.transform());  // no placement: fills its parent
  expectRect(ui::screenRect(dot), {860, 440}, {50, 50});
  // The panel's pivot is its centre, at (1060, 540). Doubling 400 x 200 around that point gives a
  // corner at (1060 - 400, 540 - 200) = (660, 340), and the dot, tied to that corner, moves and
  // doubles along with it.
  panel.transform().setLocalScale({2, 2, 1});
  expectRect(ui::screenRect(panel), {660, 340}, {800, 400});
  expectRect(ui::screenRect(dot), {660, 340}, {100, 100});
  expectRect(ui::screenRect(fill), {660, 340}, {800, 400});
}

TEST_F(LayoutTest, MovingTheTransformMovesThePlacement) {
  SceneObject& c = canvas("hud");
  SceneObject& button = placed("button", c, {0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {0, 40}, {200, 100});
  // This frame writes the placement into the transform, which is what the next check reads.
  step();
  // The transform shows the pivot relative to the parent's pivot, as tweens and code see it.
  EXPECT_EQ(glm::vec2(button.transform().localPosition()), glm::vec2(960, 40));
  button.transform().setLocalPosition({960, 300, 0});  // as a tween of local y does
  expectRect(ui::screenRect(button), {860, 300}, {200, 100});
  // The rectangle followed the transform at once; the frame is needed for the move to be taken
  // back into the placement. 300 is measured from the bottom anchor, so on the 720 high screen
  // below it becomes 300 * 2 / 3 = 200.
  step();
  EXPECT_EQ(button.getComponent<RectPlacement>()->position, glm::vec2(0, 300));
  screen::setSize(1280, 720);  // the placement, not the old pixels, follows a new screen
  step();
  expectRect(ui::screenRect(button), {640 - 66.667f, 200}, {133.333f, 66.667f});
}

TEST_F(LayoutTest, MoveRightAfterCreationCountsBeforeAnyFrame) {
  SceneObject& c = canvas("hud");
  SceneObject& badge = placed("badge", c, {0, 0}, {0, 0}, {0, 0}, {10, 10}, {50, 50});
  expectRect(ui::screenRect(badge), {10, 10}, {50, 50});
  // No frame has run since the object was made, so this move must not be mistaken for a transform
  // that was never set and be overwritten by the placement.
  badge.transform().setLocalPosition({400, 200, 0});
  expectRect(ui::screenRect(badge), {400, 200}, {50, 50});
}

TEST_F(LayoutTest, RectKeyInSceneDataPlacesObjects) {
  load("menu");
  expectRect(ui::screenRect(at("/menu/play")), {760, 440}, {400, 200});
  expectRect(ui::screenRect(at("/menu/play/icon")), {760, 490}, {100, 100});
  expectRect(ui::screenRect(at("/menu/bar")), {100, 920}, {1720, 40});
  EXPECT_EQ(at("/menu/play").getComponent<RectPlacement>()->anchorMax, glm::vec2(0.5f, 0.5f))
      << "anchorMax follows anchor when not given";
}

TEST_F(LayoutTest, BadRectIsAContentErrorNamingTheObject) {
  loader.install(engine);
  // The returned index is what the load call takes. The load reports a bad file through its
  // returned text, which has to name both the object and the key.
  const int index = loader.addSceneFile(engine, std::string(PH_TEST_DIR) + "/platform/ui/bad_rect.json");
  const std::string error = engine.loadSceneNow(index);
  EXPECT_NE(error.find("/menu/title"), std::string::npos) << error;
  EXPECT_NE(error.find("rect: unknown key \"anchr\""), std::string::npos) << error;
}

TEST_F(LayoutTest, CanvasesDrawBySortingOrderThenHierarchyChildrenAfterParents) {
  // The return type is spelled out because a lambda would otherwise deduce a plain object and try
  // to copy it, while the labels are needed as parents.
  auto label = [&](const std::string& name, SceneObject& parent) -> SceneObject& {
    SceneObject& o = engine.createObject(name, &parent.transform());
    o.addComponent<Label>().text = name;
    return o;
  };
  // Made first but with the higher sorting order, so it has to come last in the list. The two
  // canvases of equal order keep the order they were made in.
  SceneObject& popup = canvas("popup", 1);
  label("popup.panel", popup);
  SceneObject& hud = canvas("hud");
  SceneObject& bar = label("hud.bar", hud);
  label("hud.bar.icon", bar);
  label("hud.caption", hud);
  SceneObject& hud2 = canvas("hud2");
  label("hud2.text", hud2);
  SceneObject& hidden = label("hud.hidden", hud);
  hidden.setActive(false);

  RecordingPainter p;
  paintUi(p);
  EXPECT_EQ(p.calls, (std::vector<std::string>{"hud.bar", "hud.bar.icon", "hud.caption", "hud2.text", "popup.panel"}));
}

TEST_F(LayoutTest, RaycastListsControlsTopmostFirst) {
  SceneObject& popup = canvas("popup", 1);
  SceneObject& hud = canvas("hud");
  SceneObject& back = placed("back", hud, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {600, 600});
  back.addComponent<Image>();
  SceneObject& knob = placed("knob", back, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 100});
  knob.addComponent<Button>();
  SceneObject& glass = placed("glass", hud, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {800, 800});
  glass.addComponent<Image>().raycastTarget = false;  // drawn, but not a control
  SceneObject& sheet = placed("sheet", popup, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 200});
  sheet.addComponent<Image>();

  // The glass covers this point too and lies above the knob within the same canvas, but it is no
  // raycast target, so it neither appears in the list nor blocks what is under it.
  EXPECT_EQ(ui::raycast({960, 540}), (std::vector<SceneObject*>{&sheet, &knob, &back}));
  EXPECT_EQ(ui::raycast({960 + 250, 540}), (std::vector<SceneObject*>{&back}));
  // x is 1310 here: beyond the back image, which ends at 960 + 300 = 1260, but still on the glass,
  // which ends at 1360. An empty result shows that the glass does not count.
  EXPECT_TRUE(ui::raycast({960 + 350, 540}).empty());
  popup.getComponent<Canvas>()->setEnabled(false);
  knob.getComponent<Button>()->setEnabled(false);
  EXPECT_EQ(ui::raycast({960, 540}), (std::vector<SceneObject*>{&back}));
  back.addComponent<Canvas>().setEnabled(false);  // a switched-off inner canvas hides its part
  EXPECT_TRUE(ui::raycast({960, 540}).empty());
}

TEST_F(LayoutTest, PressedAndDisabledButtonsLookDifferent) {
  SceneObject& c = canvas("hud");
  SceneObject& o = placed("button", c, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 200});
  Button& b = o.addComponent<Button>();
  // Paints afresh each time and returns the colour of the first fill, which is the button's since
  // nothing else is on the canvas. at() throws if nothing was filled, so a button that is not
  // drawn fails the test.
  auto look = [&] {
    RecordingPainter p;
    paintUi(p);
    return p.fills.at(0);
  };
  EXPECT_EQ(look(), Color(1.0f));
  input.fingerDown(0, 960, 540);
  step();
  EXPECT_EQ(look(), b.pressedTint);
  input.fingerMove(0, 10, 10);  // slid off: the normal look until it comes back
  step();
  EXPECT_EQ(look(), Color(1.0f));
  input.fingerUp(0);
  step();
  // No step follows, because the colour is chosen from the button's state at the time of painting.
  b.setInteractable(false);
  EXPECT_EQ(look(), b.disabledTint);
}

}  // namespace
}  // namespace ph::test
