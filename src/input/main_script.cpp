#include "input/main_script.h"

#include "input/game_manager.h"
#include "input/shared_flags.h"
#include "platform/core/codec.h"
#include "platform/input/input.h"
#include "platform/render/render.h"
#include "platform/ui/ui.h"

namespace playhouse {

ph::Ref<MainScript> MainScript::instance;
MainScript::TouchBegin MainScript::OnMouseDown;
MainScript::TouchMoved MainScript::OnMouseMoved;
MainScript::TouchEnded MainScript::OnMouseEnded;
float MainScript::maxHeightFromCenter = 0;

namespace {

ph::Sprite* backgroundSprite(const ph::Ref<ph::Transform>& bg) {
  ph::Transform* t = bg.get();
  return t ? t->object().getComponent<ph::Sprite>() : nullptr;
}

}  // namespace

void MainScript::reflect(ph::ClassBuilder<MainScript>& c) {
  c.field("multiTouch", &MainScript::multiTouch)
      .field("bgTransform", &MainScript::bgTransform)
      .field("minimumSortingOrderForScene", &MainScript::minimumSortingOrderForScene)
      .validate([](const MainScript& m, std::vector<std::string>& problems) {
        if (!m.bgTransform)
          problems.push_back("bgTransform: the touch hub needs the background object");
        else if (!backgroundSprite(m.bgTransform))
          problems.push_back("bgTransform: the background object has no Sprite");
      });
}

void MainScript::onCreate() {
  instance = this;
  // Without a background the previous hub's value stays: the dragger's clamp then keeps working.
  if (ph::Sprite* bg = backgroundSprite(bgTransform)) {
    maxHeightFromCenter = 0.5f * bg->bounds().size().y;
  } else {
    ph::log::warning("MainScript: no background sprite on bgTransform");
  }
}

void MainScript::onStart() { ph::input::setMultiTouchEnabled(multiTouch); }

// The room goes, and with it every touch, popup and ride that held the game: a room left by the
// back key with a popup open, or during a lift ride, would otherwise leave the next screens
// frozen and every touch in them blocked, with nothing there to clear it.
void MainScript::onDestroy() {
  GameManager& gm = GameManager::Instance();
  gm.ForUI = false;
  gm.ForMiniGame = false;
  shared_flags::levelMenuPause = false;
  ph::Engine::get().time().timeScale = 1;
}

void MainScript::update() {
  if (ph::input::touchCount() == 0) return;
  const ph::Touch touch = ph::input::getTouch(0);
  switch (touch.phase) {
    case ph::TouchPhase::Began:
      // A press that starts on a control, or while a control holds the focus, belongs to the UI.
      if (ph::ui::pointerOverControl() || ph::ui::selected()) return;
      OnMouseDown.raise(glm::vec3(touch.position.x, touch.position.y, 0.0f));
      break;
    case ph::TouchPhase::Moved:
      OnMouseMoved.raise();
      break;
    case ph::TouchPhase::Ended:
      OnMouseEnded.raise();
      break;
    case ph::TouchPhase::Stationary:
    case ph::TouchPhase::Canceled:
      break;
  }
}

}  // namespace playhouse
