/*
 * Records how a play object starts, keeps its sprites in draw order, plays its sounds and puts it
 * back on request. onCreate and onStart take the snapshot that ResetMe later restores, so both
 * must have run before a reset. Order changes go through one shift that moves the whole sprite set
 * and keeps its inner spacing; sorting by height applies that shift to one neighbour after
 * another. ItemMover's selected item is shared state: the object being dragged is left out of the
 * place and height sorting.
 */
#include "play/interactable.h"

#include <algorithm>
#include <climits>
#include <unordered_set>

#include "platform/core/codec.h"
#include "play/item_mover.h"
#include "play/placing_object_data.h"
#include "play/play_services.h"

namespace playhouse {

using namespace ph;

// The quoted names are what data and step bindings refer to, so they must stay as spelled even if
// a member is renamed. Some registered fields hold run-time state: originalScale, for one, is
// overwritten in onCreate whatever the data says.
void Interactable::reflect(ClassBuilder<Interactable>& c) {
  c.field("ifitis_character", &Interactable::ifitis_character)
      .field("female", &Interactable::female)
      .field("check_if_its_apple", &Interactable::check_if_its_apple)
      .field("its_drink_able", &Interactable::its_drink_able)
      .field("leafs", &Interactable::leafs)
      .field("arrayOfAreasToCollideWith", &Interactable::arrayOfAreasToCollideWith)
      .field("isAllowToDrag", &Interactable::isAllowToDrag)
      .field("isCheckDownwards", &Interactable::isCheckDownwards)
      .field("isAlreadyOnGround", &Interactable::isAlreadyOnGround)
      .field("screenHeightFromCenter", &Interactable::screenHeightFromCenter)
      .field("its_coals", &Interactable::its_coals)
      .field("isAllowToChangeAnimation", &Interactable::isAllowToChangeAnimation)
      .field("animationToTrigger", &Interactable::animationToTrigger)
      .field("isAllowToResetAnimationOnTouch", &Interactable::isAllowToResetAnimationOnTouch)
      .field("tappingSound", &Interactable::tappingSound)
      .field("arrayOfObjectPlacedSounds", &Interactable::arrayOfObjectPlacedSounds)
      .field("isLoopType", &Interactable::isLoopType)
      .field("ClipVolume", &Interactable::ClipVolume)
      .field("originalScale", &Interactable::originalScale)
      .field("originalPosition", &Interactable::originalPosition)
      .field("initSortingOrder", &Interactable::initSortingOrder)
      .field("initAllowToDrag", &Interactable::initAllowToDrag)
      .field("initChildOfPAO", &Interactable::initChildOfPAO)
      .field("ChildOfPAO", &Interactable::ChildOfPAO)
      .field("HasTwoChilds", &Interactable::HasTwoChilds)
      .field("setMySpriteOnReset", &Interactable::setMySpriteOnReset)
      .field("lastInteractedWithObject", &Interactable::lastInteractedWithObject)
      .field("deleteOnReset", &Interactable::deleteOnReset)
      .field("boundsArea", &Interactable::boundsArea)
      .field("ObjectToTurnOnTap", &Interactable::ObjectToTurnOnTap)
      .field("playonetime", &Interactable::playonetime)
      .field("ismousedone", &Interactable::ismousedone)
      .field("water", &Interactable::water)
      .field("if_it_catch", &Interactable::if_it_catch)
      .field("if_it_water_tank", &Interactable::if_it_water_tank)
      .step("ResetMe", &Interactable::ResetMe)
      .step("StartAction", &Interactable::StartAction)
      .step("EndAction", &Interactable::EndAction)
      .step("ChangeMySortingOrderAccordingToWorld", &Interactable::ChangeMySortingOrderAccordingToWorld)
      .step("PlayLoopSound", &Interactable::PlayLoopSound)
      .step("StopLoopSound", &Interactable::StopLoopSound)
      .step("WaitAndPrint", &Interactable::WaitAndPrint);
  c.validate([](const Interactable& i, std::vector<std::string>& problems) {
    if (i.spriteSet().empty()) problems.push_back("a play object needs at least one sprite in its hierarchy");
    // Empty entries pass without a problem; only a collider whose object lacks PlacingObjectData
    // is reported, with its index counted from 0.
    for (std::size_t k = 0; k < i.arrayOfAreasToCollideWith.size(); ++k)
      if (const Collider* c = i.arrayOfAreasToCollideWith[k].get(); c && !c->object().getComponent<PlacingObjectData>())
        problems.push_back("arrayOfAreasToCollideWith: item " + std::to_string(k) + ": \"" + c->object().name() +
                           "\" is not a placing area");
  });
}

// ---------------------------------------------------------------- lifecycle

void Interactable::onCreate() {
  // Scale and position are taken here, but parent, rotation and sorting order only in onStart.
  // Code that moves the object between the two calls changes what a reset returns to.
  originalScale = transform().localScale();
  originalPosition = transform().localPosition();
  const int layer = Engine::get().project().physicsLayer("InteractableObject");
  // A negative index leaves the object on the layer it already has.
  if (layer >= 0) object().setLayer(layer);
}

void Interactable::onStart() {
  if (its_coals) {
    arrayOfAreasToCollideWith.clear();
    for (const char* name : {"coal placing", "coal placing2"}) {
      SceneObject* o = Engine::get().find(name);
      // A missing object still adds an empty entry, so the list has two entries and "coal
      // placing2" stays at index 1.
      arrayOfAreasToCollideWith.push_back(o ? o->getComponent<Collider>() : nullptr);
    }
  }
  screenHeightFromCenter = float(screen::height()) * 0.5f;
  initParent = transform().parent();
  initChildOfPAO = ChildOfPAO;
  originalRotation = transform().localRotation();
  initAllowToDrag = isAllowToDrag;
  if (setMySpriteOnReset)
    if (Sprite* own = object().getComponent<Sprite>()) initSprite = own->picture;
  // Must be read before the height sorting at the end of this method, which rewrites the orders;
  // otherwise a reset would restore the sorted value.
  initSortingOrder = GetLowesetSortingOrder();
  const auto sprites = spriteSet();
  if (!sprites.empty()) boundsArea = sprites.front()->bounds().size().x;
  if (isLoopType) {
    AudioSource& s = object().addComponent<AudioSource>();
    s.playOnAwake = false;
    s.loop = true;
    s.volume = ClipVolume;
    myAudioSource = &s;
  }
  if (isAlreadyOnGround) ChangeMySortingOrderAccordingToWorld();
}

// ---------------------------------------------------------------- reading orders

std::vector<Sprite*> Interactable::spriteSet() const { return object().getComponentsInChildren<Sprite>(true); }

// INT_MAX marks "no sprite seen", so an empty set gives 0 and not a huge order that would spoil
// later sums.
int Interactable::GetLowesetSortingOrder() const {
  int lowest = INT_MAX;
  for (Sprite* s : spriteSet()) lowest = std::min(lowest, s->sortingOrder);
  return lowest == INT_MAX ? 0 : lowest;
}

int Interactable::GetHighestSortingOrder() const {
  int highest = INT_MIN;
  for (Sprite* s : spriteSet()) highest = std::max(highest, s->sortingOrder);
  return highest == INT_MIN ? 0 : highest;
}

int Interactable::GetHighestSortingOrderTapping() const {
  const auto sprites = spriteSet();
  if (sprites.empty()) return 0;
  // The first sprite's order is the starting value even if that sprite is transparent. With a
  // first sprite at 5, a visible part at 8 and a fully transparent part at 12, the result is 8.
  int order = sprites.front()->sortingOrder;
  for (Sprite* s : sprites) {
    // Sprites on play objects (this one's own, and objects placed on it) give only the start.
    if (s->color.a <= 0.0f || s->object().getComponent<Interactable>()) continue;
    order = std::max(order, s->sortingOrder);
  }
  return order;
}

// A sprite on some other layer leaves the result as it was, so the last one on either named layer
// decides.
int Interactable::returnSortingLayer() const {
  int result = -1;
  for (Sprite* s : spriteSet()) {
    if (s->sortingLayer == "Default") {
      log::info("DefaultLayer");
      result = 0;
    } else if (s->sortingLayer == "Character_Layer") {
      log::info("CharacterLayer");
      result = 1;
    }
  }
  return result;
}

// ---------------------------------------------------------------- writing orders

void Interactable::ChangeMySortingOrderAccordingToGround(int l, const std::string& sortingOrderLayer) {
  // Read once before the loop, since the loop changes the very orders it is taken from. Orders 3,
  // 5 and 9 with l = 20 become 20, 22 and 26: the gaps stay, so the parts keep their order among
  // themselves.
  const int lowest = GetLowesetSortingOrder();
  for (Sprite* s : spriteSet()) {
    s->sortingLayer = sortingOrderLayer;
    s->sortingOrder = l + (s->sortingOrder - lowest);
  }
}

void Interactable::ChangeMySortingOrderAccordingToPlace(int l, const std::string& sortingOrderLayer) {
  if (ItemMover::selectedItem.get() == &object()) return;
  ChangeMySortingOrderAccordingToGround(l, sortingOrderLayer);
}

// Works in two stages: it gathers the objects connected to this one through overlaps, then gives
// out orders from the highest object down, so lower objects are drawn in front. If the scene
// minimum is 0 and the highest object spans three orders, it gets 0 to 2 and the next one starts
// at 3.
void Interactable::ChangeMySortingOrderAccordingToWorld() {
  SceneObject* dragged = ItemMover::selectedItem.get();
  std::vector<SceneObject*> cluster{&object()};
  // Every object looked at once: a pile of n overlapping items gives n * n hits.
  std::unordered_set<const SceneObject*> seen{&object()};  // in the cluster
  // Kept apart from `seen` so the upward ray below can still add such an object; if it sits on an
  // area, the sorting stage gives it no order.
  std::unordered_set<const SceneObject*> refused;          // not joining through an overlap
  // The list grows while it is walked, so neighbours of neighbours are found too. An index is used
  // because push_back may move the storage and break iterators. Objects without a box collider
  // stay in the cluster but bring in no others.
  for (std::size_t i = 0; i < cluster.size(); ++i) {
    auto* box = cluster[i]->getComponent<BoxCollider>();
    if (!box) continue;
    for (Collider* hit : physicsOverlapCollider(*box)) {
      SceneObject& o = hit->object();
      if (&o == dragged || seen.count(&o) || refused.count(&o)) continue;
      Interactable* other = o.getComponent<Interactable>();
      if (!other || other->ChildOfPAO) {
        refused.insert(&o);
        continue;
      }
      seen.insert(&o);
      cluster.push_back(&o);
    }
  }
  // What stands straight above joins too, unexpanded: it is drawn behind this object.
  const glm::vec3 p = transform().position();
  for (Collider* hit : physicsRaycastAll(glm::vec2(p), glm::vec2(0.0f, 1.0f))) {
    SceneObject& o = hit->object();
    if (&o == dragged || seen.count(&o) || !o.getComponent<Interactable>()) continue;
    seen.insert(&o);
    cluster.push_back(&o);
  }

  int order = sceneMinimumSortingOrder();
  while (!cluster.empty()) {
    std::size_t top = 0;
    float topY = cluster[0]->transform().position().y;
    for (std::size_t i = 1; i < cluster.size(); ++i) {
      const float y = cluster[i]->transform().position().y;
      // Strictly greater: at equal height the object gathered first is taken first and ends up
      // behind.
      if (y > topY) {
        top = i;
        topY = y;
      }
    }
    SceneObject* o = cluster[top];
    // This object is in the cluster from the start, even when it is the one being dragged; then it
    // is passed over here while its neighbours are still sorted.
    if (o != dragged) {
      Interactable* it = o->getComponent<Interactable>();
      // Objects tagged "Character" take part only if sortsAsCharacter() agrees, and objects
      // sitting on an area keep the orders they have.
      const bool plain = it && !o->compareTag("Character") && !it->ChildOfPAO;
      const bool figure = it && it->sortsAsCharacter() && !it->ChildOfPAO;
      if (plain || figure) {
        it->ChangeMySortingOrderAccordingToGround(order, "Default");
        // Starts the next object above this one's whole hierarchy, carried objects included, so
        // their sprites do not interleave.
        order = it->GetHighestSortingOrder() + 1;
      }
    }
    cluster.erase(cluster.begin() + long(top));
  }
}

// ---------------------------------------------------------------- events and sounds

void Interactable::StartAction() {
  if (!OnTouchDown.empty()) OnTouchDown.raise();
}

void Interactable::EndAction() {
  if (!OnTouchEnded.empty()) OnTouchEnded.raise();
}

// The caller's clips take precedence over the object's own. With clips given, isLoop set and no
// source, nothing plays: the own sounds are used only when `clips` is empty. For those, isLoopType
// decides, not the isLoop argument.
void Interactable::PlayARandomPlaceOrItemSound(const std::vector<std::string>& clips, bool isLoop,
                                               AudioSource* source) {
  if (!clips.empty()) {
    const std::string& clip = clips[std::size_t(random::range(0, int(clips.size())))];
    if (!isLoop) {
      playEffect(clip);
    } else if (source) {
      source->setClip(clip);
      source->play();
    }
    return;
  }
  if (arrayOfObjectPlacedSounds.empty()) return;
  if (isLoopType) {
    PlayLoopSound();
    return;
  }
  playEffect(arrayOfObjectPlacedSounds[std::size_t(random::range(0, int(arrayOfObjectPlacedSounds.size())))]);
}

void Interactable::PlayLoopSound() {
  // Empty until onStart has made the source, and for objects that are not isLoopType; the call
  // then does nothing.
  AudioSource* s = myAudioSource.get();
  if (!s || arrayOfObjectPlacedSounds.empty()) return;
  s->setClip(arrayOfObjectPlacedSounds[std::size_t(random::range(0, int(arrayOfObjectPlacedSounds.size())))]);
  s->play();
}

void Interactable::StopLoopSound() {
  AudioSource* s = myAudioSource.get();
  if (!s) return;
  s->stop();
  s->setClip("");
}

void Interactable::onPointerDown() {
  // This part comes before the UI and pause check, so it does not depend on either. The effect is
  // moved to the fruit first, so the leaves fall from where it hangs.
  if (check_if_its_apple) {
    SceneObject* parent = object().parentObject();
    if (parent && parent->name() == "treeleft")
      if (ParticleEffect* fx = leafs.get()) {
        fx->transform().setPosition(transform().position());
        fx->play();
      }
  }
  if (pointerOverUi() || gamePaused()) return;
  if (ifitis_character) {
    // The base picks the voice group and the random part the voice in it: for a female character,
    // a draw of 2 plays number 18.
    const int base = female ? 16 : 37;
    playNumberedSound(base + random::range(0, 3));
  } else {
    playNumberedSound(41);
  }
}

void Interactable::onPointerUp() {
  if (pointerOverUi() || gamePaused() || ifitis_character) return;
  playNumberedSound(0);
}

void Interactable::WaitAndPrint() { startRoutine(waitAndPrint()); }

Routine Interactable::waitAndPrint() {
  co_await wait::seconds(0.1);
  playNumberedSound(23);
  // The reference is read after the wait, so an effect that has gone in the meantime is simply not
  // played.
  if (ParticleEffect* fx = water.get()) fx->play();
}

// ---------------------------------------------------------------- reset

void Interactable::ResetMe() {
  // Nothing is restored on this path, but ItemMover::stop is cleared here as on the normal one.
  if (deleteOnReset) {
    Engine::get().destroy(object());
    ItemMover::stop = false;
    return;
  }
  // The child count has to be read before setParent below, which would add this object to it. With
  // no start parent, the spot never counts as taken.
  Transform* startParent = initParent.get();
  // The object itself counts when it is still there: it is then dropped again where it stands.
  const bool spotTaken = initChildOfPAO && startParent && startParent->childCount() > 0;

  // The parent goes first, because the scale, position and rotation restored next are local to it.
  transform().setParent(startParent, false);
  transform().setLocalScale(originalScale);
  transform().setLocalPosition(originalPosition);
  transform().setLocalRotation(originalRotation);

  // The pick switched off the areas this object carries; one that flies back must take things again,
  // before what it carries is reset, so a load whose point is taken can go to a free one.
  enableInnerAreas();
  // Each carried object goes back to its own first-frame parent, so something picked up elsewhere
  // leaves this object here. Inactive ones are left out.
  for (Interactable* inner : object().getComponentsInChildren<Interactable>(false))
    if (inner != this) inner->ResetMe();

  isAllowToDrag = initAllowToDrag;
  ChildOfPAO = initChildOfPAO;
  if (setMySpriteOnReset)
    if (Sprite* own = object().getComponent<Sprite>()) own->picture = initSprite;

  // Enabled before the sorting or new drop below, since the height sorting searches for overlaps
  // from this object's box.
  if (Collider* col = object().getComponent<Collider>()) col->setEnabled(true);
  onResetCollider();

  // Someone else may hold the start point, so the object is taken off it and goes through the drop
  // decision again. The flags are set first, overriding the restored ones, so that decision sees a
  // free, draggable object.
  if (spotTaken) {
    transform().setParent(nullptr, true);
    ChildOfPAO = false;
    isAllowToDrag = true;
    InteractedWith();
  } else if (isAlreadyOnGround) {
    ChangeMySortingOrderAccordingToWorld();
  } else {
    // Brings the lowest sprite back to its first-frame order: a set that started at 4 to 6 and now
    // stands at 104 to 106 returns to 4 to 6.
    ChangeMySortingOrderAccordingToPlace(initSortingOrder, "Default");
  }
  ItemMover::stop = false;
}

void Interactable::enableInnerAreas() {
  // Reaches areas at any depth below this object but leaves inactive ones alone; an area without a
  // collider is passed over.
  for (PlacingObjectData* area : object().getComponentsInChildren<PlacingObjectData>(false))
    if (Collider* c = area->areaCollider()) c->setEnabled(true);
}

}  // namespace playhouse
