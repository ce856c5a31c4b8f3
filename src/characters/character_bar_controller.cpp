/*
 * Slides a panel of characters in and out of view and decides what a finger on it does. onStart
 * measures the panel, records its resting height, collects the standing points, hooks the button
 * and closes the panel, and these steps build on each other. The `stop` flag gates touches: it is
 * cleared when an opening has finished and set as soon as a closing begins. Touches arrive through
 * static MainScript events and scroll the row, shift characters along it or pass a dropped one to
 * takeIn. Occupancy is not stored: a point is taken when its transform has a child.
 */
#include "characters/character_bar_controller.h"

#include <algorithm>

#include "characters/character_manager.h"
#include "input/input.h"
#include "platform/core/codec.h"
#include "platform/physics/physics.h"
#include "platform/tween/tween.h"
#include "play/item_mover.h"
#include "play/placing_object_data.h"
#include "play/play_services.h"

namespace playhouse {

using namespace ph;

namespace {
// The camera, drawer, button and scale tweens share this duration, so the completion of one can
// stand for all of them.
constexpr float kPanelSeconds = 0.8f;
constexpr float kSlideSeconds = 0.25f;
constexpr int kOpenSound = 4;
constexpr int kCloseSound = 5;
// The address is what identifies the handler; the value plays no part.
const char kButtonKey = 0;  // the key of the drawer's handler on its button
}  // namespace

Ref<CharacterBarController> CharacterBarController::instance;

void CharacterBarController::reflect(ClassBuilder<CharacterBarController>& c) {
  c.field("it_have_backbtn", &CharacterBarController::it_have_backbtn)
      .field("isScrollingOff", &CharacterBarController::isScrollingOff)
      .field("stop_playing_first_time", &CharacterBarController::stop_playing_first_time)
      .field("isCharacterPanelOpen", &CharacterBarController::isCharacterPanelOpen)
      .field("isAutoGetStandingPoints", &CharacterBarController::isAutoGetStandingPoints)
      .field("arrayOfStandingPoints", &CharacterBarController::arrayOfStandingPoints)
      .field("CharacterScalingUpFactor", &CharacterBarController::CharacterScalingUpFactor)
      .field("CharacterScalingDownFactor", &CharacterBarController::CharacterScalingDownFactor)
      .field("MakeScalingUpFactor_CharacterScale", &CharacterBarController::MakeScalingUpFactor_CharacterScale)
      .field("characterPanelTransform", &CharacterBarController::characterPanelTransform)
      .field("ButtonYPositionWithHiddenPanel", &CharacterBarController::ButtonYPositionWithHiddenPanel)
      .field("ButtonYPositionWithShowingPanel", &CharacterBarController::ButtonYPositionWithShowingPanel)
      .field("myBarRenderer", &CharacterBarController::myBarRenderer)
      .field("stop", &CharacterBarController::stop)
      .field("onTouchMove", &CharacterBarController::onTouchMove)
      .field("panelHeight", &CharacterBarController::panelHeight)
      .field("originalPositionY", &CharacterBarController::originalPositionY)
      .field("cameraInitPositionY", &CharacterBarController::cameraInitPositionY)
      .field("minimum_CameraX", &CharacterBarController::minimum_CameraX)
      .field("maximum_CameraX", &CharacterBarController::maximum_CameraX)
      .field("isFirstTime", &CharacterBarController::isFirstTime)
      .step("PanelButtonFunction", &CharacterBarController::PanelButtonFunction)
      .step("OpenPanel", &CharacterBarController::OpenPanel)
      .step("ClosePanel", &CharacterBarController::ClosePanel)
      .step("CalculatePositionsData", &CharacterBarController::CalculatePositionsData)
      .step("stopfirsttime", &CharacterBarController::stopfirsttime);
  // A list filled by hand must hold at least one point, and an automatic one needs children to
  // collect. An unset button transform passes, but one without a Button component is reported.
  c.validate([](const CharacterBarController& d, std::vector<std::string>& problems) {
    if (!d.object().getComponent<Sprite>()) problems.push_back("the drawer needs a background sprite");
    if (!d.isAutoGetStandingPoints && d.arrayOfStandingPoints.empty())
      problems.push_back("arrayOfStandingPoints: the drawer needs at least one standing point");
    if (d.isAutoGetStandingPoints && d.object().transform().childCount() == 0)
      problems.push_back("isAutoGetStandingPoints: the drawer has no children to stand on");
    if (const Transform* b = d.characterPanelTransform.get(); b && !b->object().getComponent<Button>())
      problems.push_back("characterPanelTransform: \"" + b->object().name() + "\" has no Button");
  });
}

// ---------------------------------------------------------------- lifecycle

void CharacterBarController::onCreate() { instance = this; }

// Subscriptions follow the active state: a finished closing deactivates the object, so a closed
// drawer gets no touch events until OpenPanel activates it again.
void CharacterBarController::onEnable() {
  MainScript::OnMouseDown.add(this, &CharacterBarController::OnTouchBegin);
  MainScript::OnMouseMoved.add(this, &CharacterBarController::OnTouchMoved);
  MainScript::OnMouseEnded.add(this, &CharacterBarController::OnTouchEnded);
}

void CharacterBarController::onDisable() {
  MainScript::OnMouseDown.remove(this, &CharacterBarController::OnTouchBegin);
  MainScript::OnMouseMoved.remove(this, &CharacterBarController::OnTouchMoved);
  MainScript::OnMouseEnded.remove(this, &CharacterBarController::OnTouchEnded);
}

void CharacterBarController::onStart() {
  // The flag stays false for the first 2 seconds, so the ClosePanel call at the end of this method
  // makes no sound.
  stop_playing_first_time = false;
  invoke("stopfirsttime", 2.0f);
  isFirstTime = false;
  myCamera = Camera::main();
  myBarRenderer = object().getComponent<Sprite>();
  // The order matters: this call moves the drawer to its resting place, and CalculatePositionsData
  // then records that y as the closed height. Swapped, the drawer would close to wherever the
  // scene had put it.
  SetPanelRelatedSettings();
  CalculatePositionsData();
  if (isAutoGetStandingPoints) {
    arrayOfStandingPoints.clear();
    for (Transform* child : transform().children()) arrayOfStandingPoints.push_back(child);
  }
  for (std::size_t i = 0; i < arrayOfStandingPoints.size(); ++i)
    if (CharacterManager* c = characterOn(i)) {
      // The flag keeps CharacterManager::onEnable from replaying a pose in the drawer. Changing
      // originalScale also sets the size a character gets in the room, since standInArea and
      // placeOnPoint restore that scale.
      c->isInCharacterBar = true;
      if (MakeScalingUpFactor_CharacterScale)
        c->originalScale = glm::vec3(CharacterScalingUpFactor, CharacterScalingUpFactor, 1.0f);
    }
  for (Sprite* s : object().getComponentsInChildren<Sprite>(false)) s->sortingLayer = "Character_Layer";
  if (Transform* b = characterPanelTransform.get()) {
    characterPanelButton = b->object().getComponent<Button>();
    // Through a handle: a button that outlives its drawer then finds nothing to open.
    if (Button* button = characterPanelButton.get())
      button->clicked.add(this, &kButtonKey, [self = Ref<CharacterBarController>(this)] {
        if (CharacterBarController* d = self.get()) d->PanelButtonFunction();
      });
  }
  // The hands of characters in the drawer take nothing.
  for (PlacingObjectData* area : object().getComponentsInChildren<PlacingObjectData>(true))
    if (Collider* c = area->areaCollider()) c->setEnabled(false);
  // Closing through the usual path gives the starting state: characters shrunk, their colliders
  // off, and the drawer inactive once the tween ends.
  ClosePanel();
}

void CharacterBarController::stopfirsttime() { stop_playing_first_time = true; }

// ---------------------------------------------------------------- panel settings

void CharacterBarController::SetPanelRelatedSettings() {
  Sprite* bar = myBarRenderer.get();
  if (!bar) return;
  Camera* cam = myCamera.get();
  // h is half the view's width in world units: an orthographic size of 5 at 1920 by 1080 gives 5 *
  // 1.78, about 8.9. A screen height of 0 would divide by zero, so it counts as a square screen.
  const float aspect = screen::height() > 0 ? float(screen::width()) / float(screen::height()) : 1.0f;
  const float h = (cam ? cam->orthographicSize : 5.0f) * aspect;
  const Bounds b = bar->bounds();
  const float x0 = transform().localPosition().x;
  panelHeight = b.size().y;
  const glm::vec3 p = transform().position();
  const float camY = cam ? cam->transform().position().y : 0.0f;
  // For a sprite centred on its transform, this puts the top edge sceneMaxHeightFromCenter() below
  // the camera's centre.
  transform().setPosition({p.x, camY - sceneMaxHeightFromCenter() - 0.5f * b.size().y, p.z});
  // These bound the drawer's local x. With h 8, x0 0 and a width of 20 the range is -2 to 2; with
  // a width of 12 it comes out as 2 to -2, and OnTouchMoved reads such an inverted range as no
  // scrolling.
  minimum_CameraX = h + x0 - 0.5f * b.size().x;
  maximum_CameraX = x0 + 0.5f * b.size().x - h;
  // For an unscaled drawer 20 wide with h 8, the new width is 20 + 2 * -2 = 16, exactly the view's
  // width, and the second pass then finds a range of 0 to 0. Clearing the flag first limits the
  // recursion to that one pass.
  if (isScrollingOff) {
    isScrollingOff = false;
    const glm::vec2 drawn = bar->drawnSize();
    bar->setDrawMode(DrawMode::Sliced);
    bar->setSize({drawn.x + 2.0f * minimum_CameraX, drawn.y});
    SetPanelRelatedSettings();
  }
}

void CharacterBarController::CalculatePositionsData() {
  myCamera = Camera::main();
  originalPositionY = transform().localPosition().y;
  if (Camera* cam = myCamera.get()) cameraInitPositionY = cam->transform().position().y;
}

// ---------------------------------------------------------------- opening and closing

CharacterManager* CharacterBarController::characterOn(std::size_t point) const {
  // The first child of a point is its occupant. An index past the end, an unset or empty point and
  // a child without a CharacterManager all give null, which the loops over the points skip.
  if (point >= arrayOfStandingPoints.size()) return nullptr;
  Transform* p = arrayOfStandingPoints[point].get();
  Transform* c = p ? p->child(0) : nullptr;
  return c ? c->object().getComponent<CharacterManager>() : nullptr;
}

void CharacterBarController::setButtonInteractable(bool on) {
  if (Button* b = characterPanelButton.get()) b->setInteractable(on);
}

void CharacterBarController::tweenButtonY(float y) {
  if (Transform* b = characterPanelTransform.get()) buttonMove_ = tween::localMoveY(*b, y, kPanelSeconds);
}

// An opening that starts while the drawer is still closing (or the other way round) takes over:
// the old moves would otherwise finish later and undo it.
void CharacterBarController::stopPanelMoves() {
  cameraMove_.kill();
  drawerMove_.kill();
  buttonMove_.kill();
}

namespace {
void setHandsActive(CharacterManager& c, bool on) {
  for (const Ref<Transform>& hand : c.arrayOfHands)
    if (hand) hand->object().setActive(on);
}
void setOwnArea(CharacterManager& c, bool on) {
  if (auto* area = c.object().getComponent<PlacingObjectData>()) area->setEnabled(on);
}
void setOwnCollider(CharacterManager& c, bool on) {
  if (Collider* col = c.object().getComponent<Collider>()) col->setEnabled(on);
}
}  // namespace

// `stop` stays set until `opened` runs, so a touch cannot scroll a moving drawer. The button is
// locked for the same time.
void CharacterBarController::OpenPanel() {
  setButtonInteractable(false);
  if (!gamePaused()) playNumberedSound(kOpenSound);
  setCameraStop(true);
  // A finished closing left the object inactive, so it is activated before its characters scale
  // and the row moves.
  object().setActive(true);
  stopPanelMoves();
  for (std::size_t i = 0; i < arrayOfStandingPoints.size(); ++i)
    if (CharacterManager* c = characterOn(i)) {
      tween::scale(c->transform(), CharacterScalingUpFactor, kPanelSeconds);
      setOwnArea(*c, true);
      setHandsActive(*c, true);
    }
  tweenButtonY(ButtonYPositionWithShowingPanel);
  // The target counts from the recorded closed height and not from the current one, so an opening
  // that interrupts a closing still ends in the same place. A closed y of -8 and a height of 3
  // give -5.
  drawerMove_ = tween::localMoveY(transform(), originalPositionY + panelHeight, kPanelSeconds);
  Ref<CharacterBarController> self = this;
  auto opened = [self] {
    CharacterBarController* d = self.get();
    // This comes before the null check, so the camera stop set at the start is lifted even if the
    // drawer is gone by now.
    setCameraStop(false);
    if (!d) return;
    d->stop = false;
    d->setButtonInteractable(true);
    d->isCharacterPanelOpen = true;
    for (std::size_t i = 0; i < d->arrayOfStandingPoints.size(); ++i)
      if (CharacterManager* c = d->characterOn(i)) {
        // Dragging and colliders come on only when the row is at rest, whereas ClosePanel
        // withdraws both before its first tween starts.
        c->isAllowToDrag = true;
        setOwnCollider(*c, true);
      }
  };
  // The camera tween ends the opening; without a camera the drawer's own move does.
  if (Camera* cam = myCamera.get())
    cameraMove_ = tween::moveY(cam->transform(), cameraInitPositionY - panelHeight, kPanelSeconds).onComplete(opened);
  else
    drawerMove_.onComplete(opened);
}

void CharacterBarController::ClosePanel() {
  if (!isFirstTime) isFirstTime = true;
  if (stop_playing_first_time && !gamePaused()) playNumberedSound(kCloseSound);
  setButtonInteractable(false);
  setCameraStop(true);
  // Set at the start of the closing, so scrolling ends at once and a further PanelButtonFunction
  // call would open the drawer again.
  stop = true;
  stopPanelMoves();
  for (std::size_t i = 0; i < arrayOfStandingPoints.size(); ++i)
    if (CharacterManager* c = characterOn(i)) {
      c->isAllowToDrag = false;
      setOwnCollider(*c, false);
    }
  for (std::size_t i = 0; i < arrayOfStandingPoints.size(); ++i)
    if (CharacterManager* c = characterOn(i)) {
      tween::scale(c->transform(), CharacterScalingDownFactor, kPanelSeconds);
      setOwnArea(*c, false);
      setHandsActive(*c, false);
    }
  tweenButtonY(ButtonYPositionWithHiddenPanel);
  drawerMove_ = tween::localMoveY(transform(), originalPositionY, kPanelSeconds);
  Ref<CharacterBarController> self = this;
  auto closed = [self] {
    setCameraStop(false);
    CharacterBarController* d = self.get();
    if (!d) return;
    // Deactivation waits for the tween's end, because the drawer has to stay visible while it
    // sinks.
    d->object().setActive(false);
    d->setButtonInteractable(true);
    d->isCharacterPanelOpen = false;
  };
  if (Camera* cam = myCamera.get())
    cameraMove_ = tween::moveY(cam->transform(), cameraInitPositionY, kPanelSeconds).onComplete(closed);
  else
    drawerMove_.onComplete(closed);
}

void CharacterBarController::PanelButtonFunction() {
  if (uiOrMiniGameHoldsTouch()) return;
  // An item still held goes through OnTouchEnded first, so a character over the bar is taken in
  // before the drawer starts to move.
  if (ItemMover::selectedItem) OnTouchEnded();
  if (stop)
    OpenPanel();
  else
    ClosePanel();
}

// ---------------------------------------------------------------- touches

bool CharacterBarController::barContains(const glm::vec3& p) const {
  const Sprite* bar = myBarRenderer.get();
  // The point's z is replaced by 0, so its own depth does not count; the background's bounds must
  // include z 0.
  return bar && bar->bounds().contains(glm::vec3(p.x, p.y, 0.0f));
}

void CharacterBarController::OnTouchBegin(glm::vec3 screenPosition) {
  location = screenToWorld(screenPosition);
  location.z = 0;
  if (stop || !barContains(location) || uiOrMiniGameHoldsTouch()) return;
  setCameraStop(true);
  // Both starting values are kept so that OnTouchMoved can work from the whole distance travelled.
  // Summing small steps would lose the part cut off at the ends of the range.
  TouchStartingPosition = pointerScreenPosition();
  PanelStartingPostion = transform().localPosition();
  onTouchMove = true;
}

void CharacterBarController::OnTouchMoved() {
  // Only a touch that began on the bar of an open drawer gets past this line.
  if (stop || !onTouchMove) return;
  const glm::vec3 pointer = pointerScreenPosition();
  location = screenToWorld(pointer);
  location.z = 0;
  // While something is held the row does not scroll: a character over the bar pushes the others
  // aside, and anything else has no effect here.
  if (SceneObject* dragged = ItemMover::selectedItem.get()) {
    if (dragged->compareTag("Character") && barContains(dragged->transform().position())) makeRoom(*dragged);
    return;
  }
  if (!barContains(location)) return;
  currentTouchPosition = pointer;
  // A row narrower than the screen has no room to scroll in.
  if (minimum_CameraX > maximum_CameraX) return;
  // The starting point is kept in screen coordinates and converted again on each move, so both
  // ends of the distance go through the same camera position.
  const float dx = location.x - screenToWorld(TouchStartingPosition).x;
  glm::vec3 lp = transform().localPosition();
  // std::clamp requires the lower bound not to exceed the upper one, which the check above
  // ensures. Starting at 1 with dx 3 and a range of -2 to 2, the row stops at 2.
  lp.x = std::clamp(PanelStartingPostion.x + dx, minimum_CameraX, maximum_CameraX);
  transform().setLocalPosition(lp);
}

int CharacterBarController::FindTheNearestChildPoint(const glm::vec3& position) const {
  // Taken points count here as well, unlike in FindTheNearestChild_WithoutParent. An empty list
  // also gives 0, so the result is no proof that a point exists.
  int best = 0;
  float bestDistance = 0;
  for (std::size_t i = 0; i < arrayOfStandingPoints.size(); ++i) {
    const Transform* p = arrayOfStandingPoints[i].get();
    if (!p) continue;
    const float d = glm::distance(position, p->position());
    if (i == 0 || d < bestDistance) {
      best = int(i);
      bestDistance = d;
    }
  }
  return best;
}

int CharacterBarController::FindTheNearestChild_WithoutParent(Transform& character) {
  const glm::vec3 me = character.position();
  int best = 0;
  float bestDistance = 0;
  for (std::size_t i = 0; i < arrayOfStandingPoints.size(); ++i) {
    const Transform* p = arrayOfStandingPoints[i].get();
    // Taken and unset points count as 100 units away, so a free point nearer than that beats them:
    // distances of 100, 3 and 5 give index 1. If no point is free the result is 0, as 100 is not
    // less than 100.
    const float d = p && p->childCount() == 0 ? glm::distance(me, p->position()) : 100.0f;
    if (i == 0 || d < bestDistance) {
      best = int(i);
      bestDistance = d;
    }
  }
  return best;
}

// The characters between the nearest point and the first free one shift one place towards the
// free one, so the nearest point is free for the character being carried.
void CharacterBarController::makeRoom(SceneObject& dragged) {
  int a = FindTheNearestChildPoint(dragged.transform().position());
  // e is the first free point in row order, not the nearest one. If it stays at -1 the row is full
  // or empty, and nothing moves.
  int e = -1;
  for (std::size_t i = 0; i < arrayOfStandingPoints.size(); ++i)
    if (Transform* p = arrayOfStandingPoints[i].get(); p && p->childCount() == 0) {
      e = int(i);
      break;
    }
  if (e < 0) return;
  auto shift = [this](int from, int to) {
    Transform* src = arrayOfStandingPoints[std::size_t(from)].get();
    Transform* dst = arrayOfStandingPoints[std::size_t(to)].get();
    if (!src || !dst || src->childCount() == 0) return;
    // In a chain of shifts a point briefly holds two characters. Taking child 0 moves the earlier
    // occupant on, which relies on a newly attached child being placed after it.
    Transform* c = src->child(0);
    c->setParent(dst, true);
    tween::localMoveX(*c, 0.0f, kSlideSeconds);
  };
  // With a at 1 and e at 3, the character on 1 goes to 2 and the one on 2 goes to 3, leaving 1
  // free. If a equals e, the nearest point is free already and neither loop runs.
  while (a < e) {
    shift(a, a + 1);
    ++a;
  }
  // The same towards the start of the row: with a at 4 and e at 2, the moves are 4 to 3 and 3 to
  // 2.
  while (a > e) {
    shift(a, a - 1);
    --a;
  }
}

void CharacterBarController::OnTouchEnded() {
  // Cleared before the early returns, so scrolling ends even when the interface or a mini game
  // holds the touch.
  onTouchMove = false;
  if (uiOrMiniGameHoldsTouch()) return;
  setCameraStop(false);
  SceneObject* held = ItemMover::selectedItem.get();
  if (!held || !held->compareTag("Character") || !barContains(held->transform().position())) return;
  takeIn(*held);
}

void CharacterBarController::takeIn(SceneObject& o) {
  // Letting go of the selection first means that the drag is over before the character changes
  // parent.
  ItemMover::selectedItem.reset();
  // The search runs before the character is detached, so a standing point it still hangs on counts
  // as taken.
  const int i = FindTheNearestChild_WithoutParent(o.transform());
  for (Sprite* s : o.getComponentsInChildren<Sprite>(false)) s->sortingLayer = "Character_Layer";
  o.transform().setParent(nullptr, true);
  if (i >= 0 && std::size_t(i) < arrayOfStandingPoints.size())
    if (Transform* point = arrayOfStandingPoints[std::size_t(i)].get()) o.transform().setParent(point, false);
  // Position and scale are local, so they are written after the new parent is set; the character
  // then stands exactly on its point at the open drawer's size.
  o.transform().setLocalPosition(glm::vec3(0.0f));
  o.transform().setLocalScale(glm::vec3(CharacterScalingUpFactor, CharacterScalingUpFactor, 1.0f));
  CharacterManager* c = o.getComponent<CharacterManager>();
  if (c) c->isInCharacterBar = true;
  // The first clip replaces a pose such as sitting. An object without clips keeps its current
  // state.
  const std::string idle = firstClip(o);
  if (!idle.empty()) playState(o, idle);
  if (auto* it = o.getComponent<Interactable>()) it->StopLoopSound();
  if (c) {
    // Both hands are emptied, with looping sounds stopped before the items are sent back, and each
    // hand's box is switched off whether or not it held something.
    for (int slot = 0; slot < 2; ++slot) {
      if (Transform* item = c->heldItem(slot))
        if (auto* held = item->object().getComponent<Interactable>()) {
          held->StopLoopSound();
          held->ResetMe();
        }
      if (std::size_t(slot) < c->arrayOfHands.size())
        if (Transform* hand = c->arrayOfHands[std::size_t(slot)].get())
          if (auto* box = hand->object().getComponent<BoxCollider>()) box->setEnabled(false);
    }
    setOwnArea(*c, false);
  }
  // What lies on its other areas (a lap) goes home too.
  for (PlacingObjectData* area : o.getComponentsInChildren<PlacingObjectData>(false))
    for (const Ref<Transform>& point : area->arrayOfPoints)
      if (Transform* p = point.get(); p && p->childCount() > 0)
        if (auto* item = p->child(0)->object().getComponent<Interactable>(); item && !item->resetThreadAttacher())
          item->ResetMe();
  // The character's own collider comes back on although its area was just disabled, so it can be
  // picked up again straight away.
  if (Collider* col = o.getComponent<Collider>()) col->setEnabled(true);
  ItemMover::stop = false;
}

}  // namespace playhouse
