/*
 * Sets up a scene with a splash and a canvas, and turns touches, screen geometry and captured
 * records into short answers for the tests. The constructor makes both objects in one load scope,
 * and the later helpers rely on them: the splash queries read the curtain and the animation
 * player, and new buttons hang under the canvas. Touch helpers run one frame after each finger
 * event so that the scene can react before the next.
 */
#include "splash_fixture.h"

#include "platform/core/log.h"
#include "platform/core/screen.h"

namespace playhouse::test {

SplashFixture::SplashFixture() {
  Engine::LoadScope scope;
  SceneObject* s = engine().instantiate(TemplateRef{"scene_splash", {}});
  EXPECT_NE(s, nullptr) << "the splash template cannot be made";
  // Without a splash the queries answer an empty state and "not covered", but splash() must not be
  // used.
  if (s) splash_ = s->getComponent<SplashController>();
  SceneObject& c = engine().createObject("ui");
  c.addComponent<Canvas>();
  canvas_ = &c;
}

std::string SplashFixture::splashState() const {
  const auto* p = splash_ ? splash_->object().getComponent<AnimationPlayer>() : nullptr;
  return p ? p->currentState() : std::string();
}

bool SplashFixture::splashCovers() const {
  const Transform* curtain = splash_ ? splash_->transform().find("curtain") : nullptr;
  // At 1920x1080 the point tested is (960, 540); an inactive curtain does not count, wherever its
  // rectangle lies.
  return curtain && curtain->object().activeInHierarchy() &&
         ui::screenRect(curtain->object()).contains({ph::screen::width() * 0.5f, ph::screen::height() * 0.5f});
}

Button& SplashFixture::button(const std::string& name, glm::vec2 centre, glm::vec2 size) {
  Engine::LoadScope scope;
  SceneObject& o = engine().createObject(name, &canvas_->transform());
  auto& r = o.addComponent<RectPlacement>();
  r.anchor = r.anchorMax = {0, 0};
  r.pivot = {0.5f, 0.5f};
  r.position = centre;
  r.size = size;
  return o.addComponent<Button>();
}

void SplashFixture::tap(glm::vec2 world) {
  press(world);
  release();
}

void SplashFixture::tapScreen(glm::vec2 px) {
  Input::current()->fingerDown(0, px.x, px.y);
  frames(1);
  Input::current()->fingerUp(0);
  frames(1);
}

bool SplashFixture::picks(glm::vec2 world) {
  press(world);
  // Read while the finger is still down, because the release lets go of the object.
  const bool picked = bool(ItemMover::selectedItem);
  release();
  seconds(1.0f);  // the object settles back wherever it lands
  return picked;
}

Interactable& SplashFixture::itemOn(const std::string& name, PlacingObjectData& area, int point) {
  // A point outside the list throws here; a negative one turns into a huge index and throws too.
  Transform* p = area.arrayOfPoints.at(std::size_t(point)).get();
  Interactable& it = item(name, glm::vec2(p->position()), 20, 0.6f, p);
  it.ChildOfPAO = true;
  return it;
}

// Matches any part of the line's text; an empty level accepts lines of every level.
bool logHas(const std::string& text, const std::string& level) {
  for (const auto& line : log::captured())
    if (line.text.find(text) != std::string::npos && (level.empty() || log::levelName(line.level) == level))
      return true;
  return false;
}

int countPlayed(const std::string& clip) {
  int n = 0;
  // Clip names must match in full, and each match adds one.
  for (const std::string& c : playedClips()) n += c == clip;
  return n;
}

}  // namespace playhouse::test
