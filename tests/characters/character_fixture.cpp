/*
 * Assembles characters, a drawer and garments from scene objects and plays finger drags on them.
 * The constructor registers the animation clips that the character builder later refers to by
 * name. Each builder opens a load scope, hangs its object under the room, the camera or a given
 * parent, sets the component fields and returns the main component. The carrying helpers derive a
 * grab point from a character's current feet and scale, then press, move in steps and release.
 */
#include "character_fixture.h"

#include <memory>

namespace playhouse::test {

namespace {
void addClip(const std::string& name) {
  auto clip = std::make_shared<AnimationClip>();
  clip->name = name;
  clip->length = 1.0f;
  clip->loop = true;
  addAnimationClip(clip);
}
}  // namespace

CharacterFixture::CharacterFixture() {
  forgetAnimationClips();
  for (const char* n : {"idle", "sit", "lie", "hold"}) addClip(n);
  // Characters keep their size while carried, so sizes and places stay easy to read.
  mover_->character_minScaling = 1.0f;
  mover_->character_maxScaling = 1.0f;
}

CharacterManager& CharacterFixture::character(const std::string& name, glm::vec2 feet, Transform* parent, int dresses,
                                              int shoes) {
  Engine::LoadScope scope;
  SceneObject& o = engine().createObject(name, parent ? parent : &room_->transform());
  o.setTag("Character");
  // With a parent the `feet` argument is ignored, so the drawer tests can pass {} and the
  // character still stands on its point.
  if (parent)
    o.transform().setLocalPosition(glm::vec3(0.0f));
  else
    o.transform().setPosition({feet.x, feet.y, 0.0f});
  addSprite(o, 10);
  BoxCollider& box = o.addComponent<BoxCollider>();
  // Centred 1.1 up and 2.2 tall, the box runs from the feet to 2.2 above them, so a grab at kChest
  // lands inside it.
  box.size = {1.0f, 2.2f};
  box.offset = {0.0f, 1.1f};
  AnimationPlayer& player = o.addComponent<AnimationPlayer>();
  for (const char* n : {"idle", "sit", "lie"}) player.clips.push_back(AnimationClipRef{n, ""});
  CharacterManager& c = o.addComponent<CharacterManager>();
  c.AutoGetParts = true;
  for (int i = 0; i < dresses; ++i) {
    SceneObject& d = engine().createObject("dress" + std::to_string(i), &o.transform());
    d.transform().setLocalPosition({0.0f, 1.0f, 0.0f});
    addSprite(d, 11);
    d.setActive(i == 0);
    c.arrayOfDress.push_back(&d);
  }
  for (int i = 0; i < shoes; ++i) {
    SceneObject& s = engine().createObject("shoes" + std::to_string(i), &o.transform());
    addSprite(s, 11);
    s.setActive(i == 0);
    c.arrayOfShoes.push_back(&s);
  }
  for (const char* side : {"left", "right"}) {
    SceneObject& arm = engine().createObject(std::string("arm_") + side, &o.transform());
    // Arms sit 0.6 to either side at height 1.6; with the hand 0.8 lower, both hands end 0.8 above
    // the feet.
    arm.transform().setLocalPosition({side[0] == 'l' ? -0.6f : 0.6f, 1.6f, 0.0f});
    SceneObject& hand = engine().createObject(side[0] == 'l' ? "PlacingObjectForLeftHand" : "PlacingObjectForRightHand",
                                              &arm.transform());
    hand.transform().setLocalPosition({0.0f, -0.8f, 0.0f});
    Sprite& ref = addSprite(hand, 12);
    BoxCollider& hb = hand.addComponent<BoxCollider>();
    hb.size = {0.5f, 0.5f};
    hb.isTrigger = true;
    PlacingObjectData& a = hand.addComponent<PlacingObjectData>();
    a.objectForReference_SP = &ref;
    SceneObject& point = engine().createObject("hand_point", &hand.transform());
    a.arrayOfPoints.push_back(&point.transform());
  }
  return c;
}

CharacterBarController& CharacterFixture::drawer(int points, float width) {
  Engine::LoadScope scope;
  SceneObject& o = engine().createObject("drawer", &camera_->transform());
  o.transform().setLocalPosition({0.0f, 0.0f, 10.0f});
  Sprite& bg = o.addComponent<Sprite>();
  bg.picture = Picture::ofShape(ShapeKind::Rect, {width, 3.0f}, {0.8f, 0.7f, 0.9f, 1.0f});
  CharacterBarController& d = o.addComponent<CharacterBarController>();
  for (int i = 0; i < points; ++i) {
    SceneObject& p = engine().createObject("point" + std::to_string(i), &o.transform());
    // Spreads the points evenly around the drawer's middle: four points give x -3.75, -1.25, 1.25
    // and 3.75, two give -1.25 and 1.25.
    p.transform().setLocalPosition({-2.5f * float(points - 1) * 0.5f + 2.5f * float(i), -1.2f, 0.0f});
    d.arrayOfStandingPoints.push_back(&p.transform());
  }
  return d;
}

ClothAttacherObjects& CharacterFixture::garment(const std::string& name, const std::string& tag, int index,
                                                glm::vec2 pos) {
  Engine::LoadScope scope;
  SceneObject& o = engine().createObject(name, &room_->transform());
  o.setTag(tag);
  o.transform().setPosition({pos.x, pos.y, 0.0f});
  Sprite& s = o.addComponent<Sprite>();
  s.sortingOrder = 10;
  o.addComponent<BoxCollider>();
  ClothAttacherObjects& g = o.addComponent<ClothAttacherObjects>();
  g.targetObjectTag = "Character";
  g.currentIndexHolding = index;
  for (int i = 0; i < 4; ++i) {
    // The red share grows with the index (0, 0.2, 0.4, 0.6), which makes the four pictures of a
    // set differ.
    g.arrayOfFoldedTextures.push_back(
        Picture::ofShape(ShapeKind::Rect, {0.6f, 0.4f}, {0.2f * float(i), 0.5f, 0.5f, 1.0f}));
    g.arrayofUnFoldedTexture.push_back(
        Picture::ofShape(ShapeKind::Rect, {1.2f, 1.2f}, {0.2f * float(i), 0.5f, 0.5f, 1.0f}));
  }
  // The index must be 0 to 3, the range filled above. The garment starts folded, and its collider
  // takes the folded size.
  s.picture = g.arrayOfFoldedTextures[std::size_t(index)];
  o.getComponent<BoxCollider>()->size = {0.6f, 0.4f};
  return g;
}

void CharacterFixture::setClip(PlacingObjectData& area, const std::string& clip) {
  area.clipToPlay = AnimationClipRef{clip, ""};
}

void CharacterFixture::carryCharacterNoWait(CharacterManager& c, glm::vec2 feet) {
  // The grab height follows the character's scale: at 0.7 in the drawer the finger goes down 0.7
  // above the feet, not 1.0.
  const glm::vec2 from = feetOf(c) + glm::vec2(0.0f, kChest * c.transform().lossyScale().y);
  // Shifts the finger by the distance the feet must travel, so it ends at chest height above the
  // target.
  const glm::vec2 to = from + (feet - feetOf(c));
  press(from);
  // Quarter steps give the drag positions in between, and the last step is exactly `to`.
  for (int i = 1; i <= 4; ++i) moveTo(from + (to - from) * (float(i) / 4.0f));
  release();
}

void CharacterFixture::carryCharacter(CharacterManager& c, glm::vec2 feet) {
  carryCharacterNoWait(c, feet);
  seconds(1.0f);
}

glm::vec2 CharacterFixture::feetOf(const CharacterManager& c) const { return glm::vec2(c.transform().position()); }

std::string CharacterFixture::state(const CharacterManager& c) const {
  auto* p = c.object().getComponent<AnimationPlayer>();
  return p ? p->currentState() : std::string();
}

}  // namespace playhouse::test
