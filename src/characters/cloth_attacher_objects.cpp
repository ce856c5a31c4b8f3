/*
 * Decides where a dropped garment ends up and which picture it shows there. InteractedWith first
 * tries the colliders around the drop point, then those straight below, and falls back to ResetMe;
 * a try function that returns true has taken the garment, which ends the search. Pictures change
 * only in show, which reads currentIndexHolding, so the index must be set before Fold or Unfold is
 * called. Moves run as tweens, so part of the work, such as clearing the shared ItemMover::stop,
 * may happen only when they end.
 */
#include "characters/cloth_attacher_objects.h"

#include <algorithm>

#include "characters/character_manager.h"
#include "platform/anim/anim.h"
#include "platform/core/codec.h"
#include "play/item_mover.h"
#include "play/placing_object_data.h"
#include "play/play_services.h"

namespace playhouse {

using namespace ph;

namespace {
constexpr float kOnGroundRadius = 0.1f;
constexpr float kPlaceSeconds = 0.25f;
constexpr float kFallSeconds = 0.5f;
constexpr float kReappearSeconds = 1.0f;
}  // namespace

void ClothAttacherObjects::reflect(ClassBuilder<ClothAttacherObjects>& c) {
  c.field("myFoldedArea", &ClothAttacherObjects::myFoldedArea)
      .field("arrayOfFoldedTextures", &ClothAttacherObjects::arrayOfFoldedTextures)
      .field("arrayofUnFoldedTexture", &ClothAttacherObjects::arrayofUnFoldedTexture)
      .field("currentIndexHolding", &ClothAttacherObjects::currentIndexHolding)
      .field("targetObjectTag", &ClothAttacherObjects::targetObjectTag)
      .step("GoToGround", &ClothAttacherObjects::GoToGround);
  c.validate([](const ClothAttacherObjects& g, std::vector<std::string>& problems) {
    if (!g.object().getComponent<Sprite>()) problems.push_back("a garment needs a sprite of its own");
    // An index needs both pictures: with 3 folded and 2 unfolded ones, 0 and 1 pass and 2 is
    // reported.
    const int n = int(std::min(g.arrayOfFoldedTextures.size(), g.arrayofUnFoldedTexture.size()));
    if (g.currentIndexHolding < 0 || g.currentIndexHolding >= n)
      problems.push_back("currentIndexHolding: " + std::to_string(g.currentIndexHolding) +
                         " has no folded and unfolded picture");
    // foldingCheck compares against entries of arrayOfAreasToCollideWith, so a folding area
    // missing there could not fold a garment dropped on it. Null entries are passed over.
    for (std::size_t k = 0; k < g.myFoldedArea.size(); ++k) {
      const Collider* f = g.myFoldedArea[k].get();
      if (f && std::find_if(g.arrayOfAreasToCollideWith.begin(), g.arrayOfAreasToCollideWith.end(),
                            [f](const Ref<Collider>& a) { return a.get() == f; }) == g.arrayOfAreasToCollideWith.end())
        problems.push_back("myFoldedArea: item " + std::to_string(k) + " is not in arrayOfAreasToCollideWith");
    }
  });
}

void ClothAttacherObjects::onStart() {
  Interactable::onStart();
  mySpriteRenderer = object().getComponent<Sprite>();
}

// ---------------------------------------------------------------- pictures

void ClothAttacherObjects::show(const std::vector<Picture>& pictures) {
  // The lookup serves calls that come before onStart has filled mySpriteRenderer.
  Sprite* sprite = mySpriteRenderer ? mySpriteRenderer.get() : object().getComponent<Sprite>();
  if (!sprite) return;
  // An index outside the list leaves the old picture in place; the box is still fitted to it.
  if (currentIndexHolding >= 0 && std::size_t(currentIndexHolding) < pictures.size())
    sprite->picture = pictures[std::size_t(currentIndexHolding)];
  // The collider follows the picture, as a new box fitted to it would.
  if (auto* box = object().getComponent<BoxCollider>()) {
    box->size = sprite->drawnSize();
    box->offset = glm::vec2(0.0f);
  }
}

Json ClothAttacherObjects::keepState() const { return {{"currentIndexHolding", currentIndexHolding}}; }

std::string ClothAttacherObjects::restoreState(const Json& state, bool apply) {
  int index = 0;
  if (!state.is_object()) return "not a garment's state";
  if (std::string e = readNumber(state.value("currentIndexHolding", Json()), index); !e.empty())
    return "currentIndexHolding: " + e;
  // With apply false the state is only checked. An unreadable number has already returned its
  // error, so the old index survives it.
  if (apply) currentIndexHolding = index;
  return {};
}

void ClothAttacherObjects::Fold() { show(arrayOfFoldedTextures); }
void ClothAttacherObjects::Unfold() { show(arrayofUnFoldedTexture); }

void ClothAttacherObjects::onResetCollider() {
  // Back home it lies as garments lie: folded on a folding area or free on the floor.
  Transform* parent = transform().parent();
  // The search starts at the parent and goes up, because the garment may hang on a point below the
  // area and not on the area itself.
  PlacingObjectData* area = parent ? parent->object().getComponentInParent<PlacingObjectData>() : nullptr;
  bool folded = !area;
  if (area)
    for (const Ref<Collider>& f : myFoldedArea)
      if (f && f.get() == area->areaCollider()) folded = true;
  if (folded)
    Fold();
  else
    show(arrayofUnFoldedTexture);
}

// Takes an index into arrayOfAreasToCollideWith. On an area that is not a folding one it changes
// nothing, so the garment keeps the unfolded picture it was given when lifted.
void ClothAttacherObjects::foldingCheck(int k) {
  if (k < 0 || std::size_t(k) >= arrayOfAreasToCollideWith.size()) return;
  const Collider* area = arrayOfAreasToCollideWith[std::size_t(k)].get();
  for (const Ref<Collider>& f : myFoldedArea)
    if (area && f.get() == area) {
      Fold();
      return;
    }
}

void ClothAttacherObjects::hideFirstChild() {
  if (Transform* first = transform().child(0)) first->object().setActive(false);
}

// ---------------------------------------------------------------- the drop decision

void ClothAttacherObjects::InteractedWith() {
  const glm::vec3 p = transform().position();
  Sprite* sprite = mySpriteRenderer.get();
  // A quarter of the sprite's width: a garment 2 units wide searches 0.5 around its position.
  const float radius = sprite ? sprite->bounds().size().x * 0.25f : 0.1f;

  for (Collider* hit : physicsOverlapCircle(glm::vec2(p), radius)) {
    // A character that refuses the garment is skipped altogether: the same collider is not tried
    // as an area or as floor. An empty tag matches no target.
    if (!targetObjectTag.empty() && hit->object().compareTag(targetObjectTag)) {
      if (dress(*hit)) return;
      continue;
    }
    // An area that refuses is skipped as well, so a collider with an area never counts as floor
    // here, even if it is tagged Ground.
    if (auto* area = hit->object().getComponent<PlacingObjectData>()) {
      if (tryCircleArea(*hit, *area)) return;
      continue;
    }
    if (hit->object().compareTag("Ground")) {
      log::info("Ground Detected");
      Fold();
      hideFirstChild();
      ChangeMySortingOrderAccordingToWorld();
      ItemMover::stop = false;
      return;
    }
  }

  // Nothing near took the garment, so look straight down. This pass does not dress characters; it
  // accepts only areas and floor.
  const auto hits = physicsRaycastAll(glm::vec2(p), glm::vec2(0.0f, -1.0f));
  log::info("Raycast " + std::to_string(hits.size()));
  for (Collider* hit : hits) {
    log::info("Overlap " + hit->object().name() + " (" + hit->classInfo().name + ")");
    if (auto* area = hit->object().getComponent<PlacingObjectData>()) {
      if (tryRayArea(*hit, *area)) return;
      continue;
    }
    if (hit->object().compareTag("Ground")) {
      DetectNearestGround(false);
      return;
    }
  }
  ResetMe();
}

// Swaps with what the character wears; false when the character may not be dressed now.
bool ClothAttacherObjects::dress(Collider& hit) {
  auto* character = hit.object().getComponent<CharacterManager>();
  if (!character || !character->willChangeDress || character->isInCharacterBar) return false;
  const bool isDress = object().compareTag("Dress");
  const bool isShoes = object().compareTag("Shoes");
  // A character that wears nothing of this kind has nothing to give back: the garment would
  // become no garment at all.
  if ((isDress && character->currentDressNumber < 0) || (isShoes && character->currentShoesNumber < 0)) return false;
  log::info("Changing Clothes");
  if (isDress) {
    // The swap carries the old piece back: a garment with index 2 dropped on a character wearing 0
    // leaves the character with 2 and the garment with 0. It must come before Fold below, which
    // then shows the folded picture of 0.
    std::swap(character->currentDressNumber, currentIndexHolding);
    character->ChangeMyDressTo(character->currentDressNumber);
  } else if (isShoes) {
    std::swap(character->currentShoesNumber, currentIndexHolding);
    character->ChangeMyShoesTo(character->currentShoesNumber);
  }
  Fold();
  hideFirstChild();
  // Passing false skips the test for floor close by, so the piece falls from where it was dropped
  // to the floor below.
  DetectNearestGround(false);
  return true;
}

bool ClothAttacherObjects::tryCircleArea(Collider& hit, PlacingObjectData& area) {
  for (std::size_t i = 0; i < arrayOfAreasToCollideWith.size(); ++i) {
    if (arrayOfAreasToCollideWith[i].get() != &hit) continue;
    log::info("Object is dragged inside an area");
    // An area without points takes the garment exactly where it was dropped. No tween runs, so
    // ItemMover::stop is cleared at once.
    if (area.arrayOfPoints.empty()) {
      transform().setParent(&area.transform(), true);
      transform().setLocalScale(originalScale);
      foldingCheck(int(i));
      ChangeMySortingOrderAccordingToPlace(area.getSortingOrderToPlace(), "Default");
      ChildOfPAO = true;
      ItemMover::stop = false;
      return true;
    }
    // Without an available point the result is -1; the function then ends in false and
    // InteractedWith goes on to its next collider.
    const int k = FindNearestAvailableChildPointInArea(int(i));
    if (k == -1) continue;
    placeOnPoint(area, int(i), k);
    return true;
  }
  return false;
}

void ClothAttacherObjects::placeOnPoint(PlacingObjectData& area, int entry, int k) {
  Transform* point = area.arrayOfPoints[std::size_t(k)].get();
  if (!point) return;
  PlayARandomPlaceOrItemSound(area.arrayOfObjectPlacedSounds, area.isLoopType, area.myAudioSource.get());
  transform().setParent(point, true);
  // Set after the parent, since a local scale is relative to it.
  transform().setLocalScale(originalScale);
  foldingCheck(entry);
  ChangeMySortingOrderAccordingToPlace(area.getSortingOrderToPlace(), "Default");
  Ref<ClothAttacherObjects> self = this;
  // The garment may be gone when the tween ends, hence the Ref. ItemMover::stop is shared and is
  // cleared either way.
  tweenMove(transform(), point->position(), kPlaceSeconds, [self] {
    if (ClothAttacherObjects* me = self.get()) me->ChildOfPAO = true;
    ItemMover::stop = false;
  });
  // Shrinking takes 0.25 s, as long as the move to the point; growing back at originalPosition
  // takes another 1 s. The parent is dropped first, so the garment no longer belongs to the point
  // when it reappears.
  if (area.isTouchedObjectReset) {
    // It shrinks away on the point and comes back where it started.
    tweenScale(transform(), glm::vec3(0.0f), kPlaceSeconds, [self] {
      ClothAttacherObjects* me = self.get();
      if (!me) return;
      me->transform().setParent(nullptr, true);
      me->transform().setPosition(me->originalPosition);
      tweenScale(me->transform(), me->originalScale, kReappearSeconds);
    });
  }
  playAreaClip(area);
}

// Counterpart of tryCircleArea for areas below the drop point. With points it glides to the
// nearest available one; without, it sinks to the height of the area.
bool ClothAttacherObjects::tryRayArea(Collider& hit, PlacingObjectData& area) {
  for (std::size_t i = 0; i < arrayOfAreasToCollideWith.size(); ++i) {
    if (arrayOfAreasToCollideWith[i].get() != &hit) continue;
    log::info("We raycasted and get an area with points or nor..");
    Ref<ClothAttacherObjects> self = this;
    if (!area.arrayOfPoints.empty()) {
      const int k = FindNearestAvailableChildPointInArea(int(i));
      if (k == -1) continue;
      Transform* point = area.arrayOfPoints[std::size_t(k)].get();
      if (!point) continue;
      transform().setParent(point, true);
      transform().setLocalScale(originalScale);
      foldingCheck(int(i));
      ChangeMySortingOrderAccordingToPlace(area.getSortingOrderToPlace(), "Default");
      tweenMove(transform(), point->position(), kPlaceSeconds, [self] {
        if (ClothAttacherObjects* me = self.get()) me->ChildOfPAO = true;
        ItemMover::stop = false;
      });
      playAreaClip(area);
      return true;
    }
    transform().setParent(&area.transform(), true);
    transform().setLocalScale(originalScale);
    foldingCheck(int(i));
    ChangeMySortingOrderAccordingToPlace(area.getSortingOrderToPlace(), "Default");
    ChildOfPAO = true;
    const glm::vec3 p = transform().position();
    // Only the height follows the area: dropped at x 3, y 5 over an area at y 1, the garment ends
    // at x 3, y 1.
    tweenMove(transform(), glm::vec3(p.x, hit.transform().position().y, 0.0f), kFallSeconds,
              [] { ItemMover::stop = false; });
    return true;
  }
  return false;
}

void ClothAttacherObjects::playAreaClip(PlacingObjectData& area) {
  if (area.clipToPlay.empty()) return;
  // The clip plays either on the area's MyParent or on the garment itself. ForOnceTimeCalling is
  // cleared only in the first case, even when MyParent is null.
  if (area.UseAnimattorOfParent) {
    if (AnimationPlayer* owner = area.MyParent.get()) owner->play(area.clipToPlay.name);
    area.ForOnceTimeCalling = false;
    return;
  }
  playState(object(), area.clipToPlay.name);
}

// ---------------------------------------------------------------- the floor

void ClothAttacherObjects::DetectNearestGround(bool onGround) {
  const glm::vec3 p = transform().position();
  // With onGround true, floor within 0.1 ends the drop on the spot, without a fall.
  if (onGround)
    for (Collider* hit : physicsOverlapCircle(glm::vec2(p), kOnGroundRadius))
      if (hit->object().compareTag("Ground")) {
        Fold();
        ChangeMySortingOrderAccordingToWorld();
        ItemMover::stop = false;
        return;
      }
  Transform* chosen = nearestGroundBelow(p);
  Fold();
  if (!chosen) {
    // Left in the air it would stay on the drag layer, where no finger can pick it again.
    ResetMe();
    return;
  }
  Ref<ClothAttacherObjects> self = this;
  // The world sorting order is taken only on landing, so the garment keeps its present order while
  // it falls.
  tweenMoveY(transform(), chosen->position().y, kFallSeconds, [self] {
    if (ClothAttacherObjects* me = self.get()) me->ChangeMySortingOrderAccordingToWorld();
    ItemMover::stop = false;
  });
}

void ClothAttacherObjects::GoToGround() {
  log::info("ground");
  const glm::vec3 p = transform().position();
  SceneObject* chosen = nullptr;
  // Nearest is measured to the floor objects' positions in all directions, so a floor above can
  // win, yet only y is moved. From (0, 3), floors at (0, 0) and (4, 3) lie 3 and 4 away, so the
  // garment slides to y 0.
  float best = 0;
  for (SceneObject* g : Engine::get().findAllWithTag("Ground")) {
    const float d = glm::distance(p, g->transform().position());
    if (!chosen || d < best) {
      chosen = g;
      best = d;
    }
  }
  Fold();
  hideFirstChild();
  // In a scene without floor objects the garment stays where it is, already folded.
  if (!chosen) return;
  Ref<ClothAttacherObjects> self = this;
  tweenMoveY(transform(), chosen->transform().position().y, kFallSeconds, [self] {
    if (ClothAttacherObjects* me = self.get()) me->ChangeMySortingOrderAccordingToWorld();
  });
}

}  // namespace playhouse
