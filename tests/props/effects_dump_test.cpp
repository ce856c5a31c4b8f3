// The dump's "effects" entry: whether each particle effect is playing and each lightning effect is on.
#include "platform/core/codec.h"
#include "platform/core/dump.h"
#include "props/room_fixture.h"

namespace playhouse::test {
namespace {

class EffectsDumpTest : public RoomFixture {
 protected:
  // Each call takes a fresh dump, so an entry fetched before a change keeps the old values and
  // must be fetched again. A path that is not found adds a failure without ending the test, and
  // gives a null Json.
  Json entry(const std::string& path) {
    const Json dump = dumpState(engine());
    for (const Json& o : dump["objects"])
      if (o["path"] == path) return o;
    ADD_FAILURE() << path << " is not in the dump";
    return Json();
  }
};

TEST_F(EffectsDumpTest, ShowsParticlesPlayingAndLightningOnAsTheyChange) {
  ParticleEffect* fx = nullptr;
  LightningEffect* bolt = nullptr;
  {
    Engine::LoadScope scope;
    SceneObject& charger = object("charger", {0, 0});
    sprite(charger);
    fx = &effect(charger);
    bolt = &charger.addComponent<LightningEffect>();
    bolt->setEnabled(false);
    object("plain", {2, 0});
  }
  frames(1);
  Json e = entry("/room/charger");
  // An ASSERT, because the lines below index entries 0 and 1. The effects are expected in the
  // order in which the components were added.
  ASSERT_EQ(e["effects"].size(), 2u);
  EXPECT_EQ(e["effects"][0]["type"], "ParticleEffect");
  EXPECT_EQ(e["effects"][0]["playing"], false);
  EXPECT_EQ(e["effects"][1]["type"], "LightningEffect");
  EXPECT_EQ(e["effects"][1]["on"], false);

  fx->play();
  bolt->setEnabled(true);
  frames(5);
  e = entry("/room/charger");
  EXPECT_EQ(e["effects"][0]["playing"], true);
  EXPECT_GT(e["effects"][0]["particles"].get<int>(), 0);
  EXPECT_EQ(e["effects"][1]["on"], true);
  // An object without effects has no "effects" key at all, not an empty list.
  EXPECT_FALSE(entry("/room/plain").contains("effects"));
}

}  // namespace
}  // namespace playhouse::test
