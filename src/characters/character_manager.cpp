/*
 * Decides where a dropped character ends up and looks after its clothes, hands and pose.
 * InteractedWith tries the areas around the drop, then the ground there, then areas and ground
 * straight below, and calls ResetMyCharacter when it finds nothing. An area with points takes the
 * character through placeOnPoint, one without through standInArea. These paths share
 * ItemMover::stop, which is set when an area with points is tried and cleared as the character
 * comes to rest. MyClipOnDisable carries the current pose so that onEnable can replay it.
 */
#include "characters/character_manager.h"

#include <algorithm>

#include "characters/character_bar_controller.h"
#include "platform/anim/anim.h"
#include "platform/core/codec.h"
#include "platform/physics/physics.h"
#include "play/item_mover.h"
#include "play/placing_object_data.h"
#include "play/play_services.h"

namespace playhouse {

using namespace ph;

namespace {

constexpr float kCharacterDropRadius = 0.15f;  // wider than an item's: a character is large
constexpr float kOnGroundRadius = 0.1f;
constexpr float kPlaceSeconds = 0.25f;
constexpr float kFallSeconds = 0.5f;
// A pick at this height or lower was a pick from the drawer, which waits below the room.
constexpr float kDrawerPickHeight = -5.14f;

void putOnInteractableLayer(SceneObject& o) {
  const int layer = Engine::get().project().physicsLayer("InteractableObject");
  // A negative layer number leaves the object on the layer it has.
  if (layer >= 0) o.setLayer(layer);
}

}  // namespace

void CharacterManager::reflect(ClassBuilder<CharacterManager>& c) {
  c.field("CharacterVoices", &CharacterManager::CharacterVoices)
      .field("isInCharacterBar", &CharacterManager::isInCharacterBar)
      .field("willChangeDress", &CharacterManager::willChangeDress)
      .field("arrayOfDress", &CharacterManager::arrayOfDress)
      .field("arrayOfShoes", &CharacterManager::arrayOfShoes)
      .field("Smile", &CharacterManager::Smile)
      .field("Sad", &CharacterManager::Sad)
      .field("Surprize", &CharacterManager::Surprize)
      .field("Normal", &CharacterManager::Normal)
      .field("AutoGetParts", &CharacterManager::AutoGetParts)
      .field("arrayOfHands", &CharacterManager::arrayOfHands)
      .field("stopRecursion", &CharacterManager::stopRecursion)
      .field("stopAnimationEvent", &CharacterManager::stopAnimationEvent)
      .field("currentDressNumber", &CharacterManager::currentDressNumber)
      .field("currentShoesNumber", &CharacterManager::currentShoesNumber)
      .field("MyClipOnDisable", &CharacterManager::MyClipOnDisable)
      .step("ResetMyCharacter", &CharacterManager::ResetMyCharacter)
      .step("ChangeMyDressTo", &CharacterManager::ChangeMyDressTo)
      .step("ChangeMyShoesTo", &CharacterManager::ChangeMyShoesTo)
      .step("GetActiveDressNumber", &CharacterManager::GetActiveDressNumber)
      .step("GetActiveShoesNumber", &CharacterManager::GetActiveShoesNumber)
      .step("ChangeLeftHandSorting", &CharacterManager::ChangeLeftHandSorting)
      .step("ChangeRightHandSorting", &CharacterManager::ChangeRightHandSorting)
      .step("ResetMyAnimatorEventValues", &CharacterManager::ResetMyAnimatorEventValues);
  c.validate([](const CharacterManager& m, std::vector<std::string>& problems) {
    if (!m.object().compareTag("Character")) problems.push_back("a character must be tagged \"Character\"");
    if (m.arrayOfHands.size() != 2) problems.push_back("arrayOfHands: a character has two hand slots");
    if (m.willChangeDress) {
      // Garments swap numbers with the character: one dress and one pair of shoes must be shown.
      auto shown = [](const std::vector<Ref<SceneObject>>& list) {
        return std::count_if(list.begin(), list.end(), [](const Ref<SceneObject>& o) { return o && o->activeSelf(); });
      };
      // An empty list passes, and an unset entry counts as not shown.
      if (!m.arrayOfDress.empty() && shown(m.arrayOfDress) != 1)
        problems.push_back("arrayOfDress: exactly one dress must be active at the start");
      if (!m.arrayOfShoes.empty() && shown(m.arrayOfShoes) != 1)
        problems.push_back("arrayOfShoes: exactly one pair of shoes must be active at the start");
    }
  });
}

// ---------------------------------------------------------------- lifecycle

void CharacterManager::onEnable() {
  // A character in the drawer is left alone. Elsewhere, the remembered clip is started again on
  // enabling; an empty name plays nothing.
  if (isInCharacterBar) return;
  if (!MyClipOnDisable.empty()) playState(object(), MyClipOnDisable);
  log::info("Character " + MyClipOnDisable);
}

Json CharacterManager::keepState() const {
  return {{"isInCharacterBar", isInCharacterBar},
          {"currentDressNumber", currentDressNumber},
          {"currentShoesNumber", currentShoesNumber},
          {"MyClipOnDisable", MyClipOnDisable}};
}

// Works in two phases: every field is checked before the first one is assigned, so a bad state
// changes nothing. With apply false it only checks. An empty string means success, anything else
// names the problem.
std::string CharacterManager::restoreState(const Json& state, bool apply) {
  int dress = -1, shoes = -1;
  // A missing key yields a null Json, which fails the type test just as a wrong type does. The
  // object test comes first, so keys are looked up only in an object.
  if (!state.is_object() || !state.value("isInCharacterBar", Json()).is_boolean() ||
      !state.value("MyClipOnDisable", Json()).is_string())
    return "not a character's state";
  if (std::string e = readNumber(state.value("currentDressNumber", Json()), dress); !e.empty()) return "currentDressNumber: " + e;
  if (std::string e = readNumber(state.value("currentShoesNumber", Json()), shoes); !e.empty()) return "currentShoesNumber: " + e;
  if (!apply) return {};
  isInCharacterBar = state["isInCharacterBar"].get<bool>();
  currentDressNumber = dress;
  currentShoesNumber = shoes;
  MyClipOnDisable = state["MyClipOnDisable"].get<std::string>();
  // Follows the same rule as onEnable. The clothing numbers are only stored above; no garment is
  // shown or hidden here.
  if (!isInCharacterBar && !MyClipOnDisable.empty()) playState(object(), MyClipOnDisable);
  return {};
}

void CharacterManager::onStart() {
  Interactable::onStart();
  if (AutoGetParts) {
    // Slots 0 and 1 must exist before the walk writes to them: 0 is the left hand and 1 the right.
    if (arrayOfHands.size() < 2) arrayOfHands.resize(2);
    std::vector<Transform*> walk{&transform()};
    // Visits the whole hierarchy level by level. The list grows inside the loop, so it is walked
    // by index; an iterator could be invalidated by the insert. If a name occurs twice, the last
    // one visited wins.
    for (std::size_t i = 0; i < walk.size(); ++i) {
      Transform* t = walk[i];
      if (t->object().name() == "PlacingObjectForLeftHand") arrayOfHands[0] = t;
      if (t->object().name() == "PlacingObjectForRightHand") arrayOfHands[1] = t;
      walk.insert(walk.end(), t->children().begin(), t->children().end());
    }
  }
  GetActiveDressNumber();
  GetActiveShoesNumber();
  // Runs last, because the drop decision can use the hands collected above.
  if (isAlreadyOnGround) InteractedWith();
}

// ---------------------------------------------------------------- dress and shoes

namespace {
// Hides the whole list before showing one entry, so an index out of range, such as -1, leaves
// nothing shown. The current number is not updated here.
void showOnly(const std::vector<Ref<SceneObject>>& list, int index) {
  for (const Ref<SceneObject>& o : list)
    if (o) o->setActive(false);
  if (index >= 0 && std::size_t(index) < list.size())
    if (SceneObject* o = list[std::size_t(index)].get()) o->setActive(true);
}

// The last active entry wins: with 1 and 3 active the number becomes 3. With none active it keeps
// its old value.
void highestActive(const std::vector<Ref<SceneObject>>& list, int& number) {
  for (std::size_t i = 0; i < list.size(); ++i)
    if (list[i] && list[i]->activeSelf()) number = int(i);
}
}  // namespace

void CharacterManager::ChangeMyDressTo(int index) { showOnly(arrayOfDress, index); }
void CharacterManager::ChangeMyShoesTo(int index) { showOnly(arrayOfShoes, index); }
void CharacterManager::GetActiveDressNumber() { highestActive(arrayOfDress, currentDressNumber); }
void CharacterManager::GetActiveShoesNumber() { highestActive(arrayOfShoes, currentShoesNumber); }

void CharacterManager::SetMyAnimationName(const std::string& clip) { MyClipOnDisable = clip; }

void CharacterManager::onChosenByDragger() {
  // Picking the character up replaces a remembered sitting or lying pose with its first clip;
  // placeOnPoint stores a new one if the next area has a clip.
  SetMyAnimationName(firstClip(object()));
  // A balloon on a string in the character's hand goes home: the first active one found.
  for (Interactable* it : object().getComponentsInChildren<Interactable>(false))
    if (it->resetThreadAttacher()) break;
}

// ---------------------------------------------------------------- hands and own areas

Transform* CharacterManager::handPoint(int slot) const {
  // The hand's first child is the point where an item goes, and heldItem takes the first child of
  // that point. A bad slot, an unset hand or a missing child gives null.
  if (slot < 0 || std::size_t(slot) >= arrayOfHands.size()) return nullptr;
  Transform* hand = arrayOfHands[std::size_t(slot)].get();
  return hand ? hand->child(0) : nullptr;
}

Transform* CharacterManager::heldItem(int slot) const {
  Transform* point = handPoint(slot);
  return point ? point->child(0) : nullptr;
}

std::vector<PlacingObjectData*> CharacterManager::ownAreas() const {
  return object().getComponentsInChildren<PlacingObjectData>(false);
}

void CharacterManager::setOwnAreaColliders(bool on) {
  for (PlacingObjectData* area : ownAreas())
    if (Collider* c = area->areaCollider()) c->setEnabled(on);
}

// ---------------------------------------------------------------- the drop decision

void CharacterManager::InteractedWith() {
  // Undoes the drag and drawer state before the search, so the character counts as being in the
  // room whichever branch follows.
  putOnInteractableLayer(object());
  isInCharacterBar = false;
  if (auto* own = object().getComponent<PlacingObjectData>()) own->setEnabled(true);

  // An item in its own hands drives its pose: such a character can only stand.
  if (!isAllowToChangeAnimation) {
    // Areas are not tried on this path, because a seat could change the pose.
    DetectNearestGround(true);
    return;
  }

  const glm::vec3 p = transform().position();
  Ref<Collider> groundHit;
  // An area that accepts the character ends the search at once, while ground is only remembered,
  // so an area wins over ground whatever the order of the hits. Of several grounds the last is
  // kept.
  for (Collider* hit : physicsOverlapCircle(glm::vec2(p), kCharacterDropRadius)) {
    if (auto* area = hit->object().getComponent<PlacingObjectData>()) {
      if (tryCharacterArea(*hit, *area, false)) return;
      continue;
    }
    if (hit->object().compareTag("Ground")) groundHit = hit;
  }
  if (Collider* ground = groundHit.get()) {
    log::info("OnGround");
    // The character becomes a sibling of the ground object and stays where it was dropped, so no
    // tween is needed and the stop is cleared immediately.
    transform().setParent(ground->transform().parent(), true);
    ChangeMySortingOrderAccordingToWorld();
    setOwnAreaColliders(true);
    ItemMover::stop = false;
    return;
  }

  Ref<Collider> below;
  // Reached only when the drop point touched neither an accepting area nor ground. The ray gives
  // areas the same precedence, now with fromAbove true so that the character falls into them.
  for (Collider* hit : physicsRaycastAll(glm::vec2(p), glm::vec2(0.0f, -1.0f))) {
    if (auto* area = hit->object().getComponent<PlacingObjectData>()) {
      if (tryCharacterArea(*hit, *area, true)) return;
      continue;
    }
    if (hit->object().compareTag("Ground")) below = hit;
  }
  Collider* ground = below.get();
  if (!ground) {
    ResetMyCharacter();
    return;
  }
  transform().setParent(ground->transform().parent(), true);
  // This does its own search for the ground to land on and starts the fall; the hit found above
  // only shows that there is ground below.
  DetectNearestGround(false);
  setOwnAreaColliders(true);
}

// An area counts only if its collider is listed in arrayOfAreasToCollideWith. Returning false lets
// the caller go on to the next hit, which also happens when the area's points are all taken.
bool CharacterManager::tryCharacterArea(Collider& hit, PlacingObjectData& area, bool fromAbove) {
  for (std::size_t i = 0; i < arrayOfAreasToCollideWith.size(); ++i) {
    if (arrayOfAreasToCollideWith[i].get() != &hit) continue;
    if (area.arrayOfPoints.empty()) {
      standInArea(area, hit, fromAbove);
      return true;
    }
    // Set before a point is known. If none is free, the ground and reset paths that follow clear
    // it again.
    ItemMover::stop = true;
    const int k = FindNearestAvailableChildPointInArea(int(i));
    if (k == -1) continue;
    placeOnPoint(area, k);
    return true;
  }
  return false;
}

// An area without points (a rug, a stage): the character stands in it and keeps its own sorting.
void CharacterManager::standInArea(PlacingObjectData& area, Collider& hit, bool fromAbove) {
  transform().setParent(&area.transform(), true);
  // The scale is local, so it is written after the new parent is set. An area of this kind has no
  // limit on how many characters it holds.
  transform().setLocalScale(originalScale);
  ChangeMySortingOrderAccordingToWorld();
  if (fromAbove) {
    const glm::vec3 p = transform().position();
    // Only the height changes towards the collider's transform, while x stays where the character
    // was dropped. The stop lasts until the fall ends.
    tweenMove(transform(), glm::vec3(p.x, hit.transform().position().y, 0.0f), kFallSeconds,
              [] { ItemMover::stop = false; });
  } else {
    ItemMover::stop = false;
  }
  lastInteractedWithObject = &area.object();
}

void CharacterManager::placeOnPoint(PlacingObjectData& area, int k) {
  Transform* point = area.arrayOfPoints[std::size_t(k)].get();
  if (!point) return;
  PlayARandomPlaceOrItemSound(area.arrayOfObjectPlacedSounds, area.isLoopType, area.myAudioSource.get());
  transform().setParent(point, true);
  ChildOfPAO = true;
  transform().setLocalScale(originalScale);
  // The area chooses when the sorting changes: here, before the slide, or in the completion below
  // if SetMeAfterPlacing is set.
  if (!area.SetMeAfterPlacing) ChangeMySortingOrderAccordingToPlace(area.getSortingOrderToPlace(), "Default");
  // A seated character takes nothing into its hands.
  setOwnAreaColliders(false);

  // Each held item is detached, given back its own scale and rotation and then put through its own
  // drop decision, as if a finger had let it go. An item without an Interactable is only detached.
  if (area.ResetHandItemsOnPlace)
    for (int slot = 0; slot < 2; ++slot)
      if (Transform* item = heldItem(slot)) {
        auto* it = item->object().getComponent<Interactable>();
        item->setParent(nullptr, true);
        if (!it) continue;
        item->setLocalScale(it->originalScale);
        item->setLocalRotation(it->originalRotation);
        it->ChildOfPAO = false;
        it->InteractedWith();
      }

  // The completion runs a quarter of a second later, when any of the three may be gone, so it
  // holds Refs. The stop is cleared without such a check, or a destroyed character would leave it
  // set.
  Ref<CharacterManager> self = this;
  Ref<PlacingObjectData> areaRef = &area;
  Ref<Transform> pointRef = point;
  tweenMove(transform(), point->position(), kPlaceSeconds, [self, areaRef, pointRef] {
    CharacterManager* me = self.get();
    PlacingObjectData* a = areaRef.get();
    if (me && a && a->SetMeAfterPlacing)
      me->ChangeMySortingOrderAccordingToPlace(a->getSortingOrderToPlace(), "Default");
    ItemMover::stop = false;
    if (a && pointRef) a->PlayObjectPlacedEvent(pointRef.get());
  });

  // How a chair makes the character sit and a bed makes it lie.
  if (!area.clipToPlay.empty()) {
    playState(object(), area.clipToPlay.name);
    // Remembered so that onEnable resumes this pose and not the one from before the placement.
    MyClipOnDisable = area.clipToPlay.name;
  }
  lastInteractedWithObject = &area.object();
}

void CharacterManager::DetectNearestGround(bool onGround) {
  const glm::vec3 p = transform().position();
  // With onGround true, ground touching the character takes it without a fall; otherwise, or if
  // none is touched, it drops to the nearest ground below.
  if (onGround) {
    for (Collider* hit : physicsOverlapCircle(glm::vec2(p), kOnGroundRadius))
      if (hit->object().compareTag("Ground")) {
        transform().setParent(&hit->transform(), true);
        ChangeMySortingOrderAccordingToWorld();
        ItemMover::stop = false;
        return;
      }
  }
  Transform* chosen = nearestGroundBelow(p);
  if (!chosen) {
    ResetMyCharacter();
    ItemMover::stop = false;
    return;
  }
  setOwnAreaColliders(true);
  Ref<CharacterManager> self = this;
  Ref<Transform> groundRef = chosen;
  // Only y is animated, and the old parent is kept during the fall. Attaching to the ground and
  // sorting wait for the landing.
  tweenMoveY(transform(), chosen->position().y, kFallSeconds, [self, groundRef] {
    CharacterManager* me = self.get();
    if (me && groundRef) me->transform().setParent(groundRef.get(), true);
    if (me) me->ChangeMySortingOrderAccordingToWorld();
    ItemMover::stop = false;
  });
}

// ---------------------------------------------------------------- going back

void CharacterManager::ResetMyCharacter() {
  transform().setLocalRotation(originalRotation);
  CharacterBarController* drawer = CharacterBarController::instance.get();
  // The height of the pick-up tells where the character came from: -6 means the drawer, -2 the
  // room. The list must not be empty, because the search returns 0 even then and that index is
  // used directly.
  if (ItemMover::previousPosition.y <= kDrawerPickHeight && drawer && !drawer->arrayOfStandingPoints.empty()) {
    const int i = drawer->FindTheNearestChild_WithoutParent(transform());
    Transform* point = drawer->arrayOfStandingPoints[std::size_t(i)].get();
    if (point) {
      transform().setParent(point, true);
      transform().setLocalPosition(glm::vec3(0.0f));
    }
    isInCharacterBar = true;
    ChangeMySortingOrderAccordingToPlace(initSortingOrder, "Character_Layer");
  } else {
    transform().setParent(nullptr, true);
    transform().setPosition(ItemMover::previousPosition);
    // Dropping at the old place can end in this method again. The first pass sets the flag and
    // calls InteractedWith; a nested pass sees it set, leaves the character there and clears it,
    // so the two methods cannot call each other forever.
    if (!stopRecursion) {
      stopRecursion = true;
      InteractedWith();
    } else {
      // The drop from the pick-up place found nowhere either: it stays there, but as a free
      // figure in the room. Left on the drag layer, no finger could pick it again.
      ChangeMySortingOrderAccordingToWorld();
    }
    stopRecursion = false;
  }
  // Written after the new parent and any nested InteractedWith, so it replaces a scale set on the
  // way. Without a drawer, the original x scale serves for both axes.
  const float s = drawer ? drawer->CharacterScalingUpFactor : originalScale.x;
  transform().setLocalScale(glm::vec3(s, s, 1.0f));
  ItemMover::stop = false;
}

// ---------------------------------------------------------------- animation events

void CharacterManager::handSorting(int orderNumber) {
  // The first event sets the flag, and later ones return here until ResetMyAnimatorEventValues
  // clears it.
  if (stopAnimationEvent) return;
  stopAnimationEvent = true;
  // The order is worked out and not applied: a held item keeps the order of its hand's area.
  [[maybe_unused]] const int order = orderNumber == 1 ? GetHighestSortingOrder() : GetLowesetSortingOrder();
}

// Both hands share one flag, so an event for one hand also blocks the other until the reset.
void CharacterManager::ChangeLeftHandSorting(int orderNumber) { handSorting(orderNumber); }
void CharacterManager::ChangeRightHandSorting(int orderNumber) { handSorting(orderNumber); }
void CharacterManager::ResetMyAnimatorEventValues() { stopAnimationEvent = false; }

}  // namespace playhouse
