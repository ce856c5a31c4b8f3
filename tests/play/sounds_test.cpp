// Press, release, placed and loop sounds of play objects, through the scene's numbered sounds.
#include "play_fixture.h"

namespace playhouse::test {
namespace {

class SoundsTest : public PlayFixture {
 protected:
  // The numbered sounds are put into the scene before a test body creates its objects, so sounds
  // asked for by number can be found.
  SoundsTest() { engine().instantiate(TemplateRef{"numbered_sounds", {}}); }

  // Clips played since `from` (an index into the audio record).
  std::vector<std::string> since(std::size_t from) {
    // Both iterators must come from this one copy. The minimum keeps the start inside it, so a
    // mark past the end gives an empty list.
    auto all = playedClips();
    return {all.begin() + long(std::min(from, all.size())), all.end()};
  }
};

TEST_F(SoundsTest, PressAndReleaseSoundsOfItemsAndCharacters) {
  struct Case {
    bool character;
    bool female;
    std::vector<std::string> pressVoices;  // one of these
    bool releaseSound;
  };
  // A character answers a press with one of three voices drawn at random, so the test accepts any
  // of the three. It makes no release sound, while a plain item does.
  const Case cases[] = {
      {false, false, {"tap"}, true},
      {true, true, {"girl_voice_1", "girl_voice_2", "girl_voice_3"}, false},
      {true, false, {"boy_voice_1", "boy_voice_2", "boy_voice_3"}, false},
  };
  ground("floor", {0, -2}, 20);
  int n = 0;
  for (const Case& c : cases) {
    Interactable& it = item("thing" + std::to_string(n), {-4.0f + 4.0f * float(n), -3}, 20);
    it.ifitis_character = c.character;
    it.female = c.female;
    frames(1);
    // The mark is taken after the item's first frame, so sounds made while it starts up are not
    // counted as press sounds.
    const std::size_t mark = playedClips().size();
    press(it.transform().position());
    // The voice must be the first clip of the press; clips after it are not checked.
    const auto pressed = since(mark);
    ASSERT_FALSE(pressed.empty()) << n;
    EXPECT_NE(std::find(c.pressVoices.begin(), c.pressVoices.end(), pressed.front()), c.pressVoices.end()) << n;
    // A second mark separates the release from the press. The exact count below also catches a
    // release sound that plays twice.
    const std::size_t mark2 = playedClips().size();
    release();
    const auto released = since(mark2);
    EXPECT_EQ(std::count(released.begin(), released.end(), "let_go"), c.releaseSound ? 1 : 0) << n;
    seconds(0.6f);
    ++n;
  }
}

TEST_F(SoundsTest, NoPressSoundWhileTheGameIsPaused) {
  Interactable& it = item("thing", {0, -3}, 20);
  frames(1);
  Game_level_menu_controller::check_pause_is_true = true;
  const std::size_t mark = playedClips().size();
  // The press lands on the item itself, so the pause flag is what keeps it silent. Just these two
  // clips are counted; others may play.
  press({0, -3});
  release();
  auto clips = since(mark);
  EXPECT_EQ(std::count(clips.begin(), clips.end(), "tap"), 0);
  EXPECT_EQ(std::count(clips.begin(), clips.end(), "let_go"), 0);
  (void)it;
}

TEST_F(SoundsTest, FruitOnTheTreeShedsLeavesWhenPressed) {
  SceneObject& tree = engine().createObject("treeleft", &room_->transform());
  // The leaves are given no position here, so finding them at the apple's (2, 2, 0) shows that the
  // press moved them there.
  SceneObject& leavesObject = engine().createObject("leaves", &room_->transform());
  ParticleEffect& leaves = leavesObject.addComponent<ParticleEffect>();
  Interactable& apple = item("apple", {2, 2}, 20, 0.6f, &tree.transform());
  apple.check_if_its_apple = true;
  apple.leafs = &leaves;
  frames(1);
  press({2, 2});
  EXPECT_TRUE(leaves.isPlaying());
  EXPECT_EQ(leavesObject.transform().position(), glm::vec3(2, 2, 0));
}

TEST_F(SoundsTest, PlacedSoundFallsBackToTheObjectsOwnSounds) {
  // The shelf gets no sound list in this test, so what is heard on placing must come from the
  // item's own list.
  PlacingObjectData& quiet = area("quiet_shelf", {0, 0}, {3, 1}, {{-1, 0}, {1, 0}});
  Interactable& bell = item("bell", {-5, -3}, 20);
  bell.arrayOfObjectPlacedSounds = {"bell"};
  allow(bell, quiet);
  Interactable& radio = item("radio", {5, -3}, 20);
  radio.arrayOfObjectPlacedSounds = {"music_loop"};
  radio.isLoopType = true;
  allow(radio, quiet);
  // The loop flag and the sound list are set before this frame. By its end the radio has its own
  // source, looping at half volume and not yet started.
  frames(1);
  ASSERT_TRUE(radio.myAudioSource);
  EXPECT_FALSE(radio.myAudioSource->playOnAwake);
  EXPECT_TRUE(radio.myAudioSource->loop);
  EXPECT_FLOAT_EQ(radio.myAudioSource->volume, 0.5f);

  dragDrop({-5, -3}, {-1, 0});
  const auto clips = playedClips();
  EXPECT_NE(std::find(clips.begin(), clips.end(), "bell"), clips.end());
  dragDrop({5, -3}, {1, 0});
  // The bell is looked for in the record of played clips, but the radio is checked on its own
  // source, which has to hold the clip to keep looping it.
  EXPECT_EQ(radio.myAudioSource->clip, "music_loop");
  EXPECT_TRUE(radio.myAudioSource->isPlaying());
  // Picking it up again stops its loop and clears the clip.
  press({1, 0});
  EXPECT_EQ(radio.myAudioSource->clip, "");
  EXPECT_FALSE(radio.myAudioSource->isPlaying());
}

// Each placing and each cheer-up draws its clip at random: over many draws every clip of a list
// plays, the last one too.
TEST_F(SoundsTest, RandomPicksReachEveryClipOfAList) {
  // The seed makes the draws the same in each run. With even odds, 24 draws would miss one given
  // clip of three with a chance of (2/3)^24, about 0.00006.
  ph::random::seed(11);
  const std::vector<std::string> notes{"xylophone_c", "xylophone_e", "xylophone_g"};
  PlacingObjectData& shelf = area("shelf", {0, 0}, {3, 1}, {{0, 0}});
  shelf.arrayOfObjectPlacedSounds = notes;
  Interactable& cup = item("cup", {-5, -3}, 20);
  allow(cup, shelf);
  frames(1);
  std::size_t from = playedClips().size();
  for (int i = 0; i < 24; ++i) {
    // The first drag fetches the cup from its start; the later ones pick it up at (0, 0), where
    // the point holds it. Dropping slightly off the point places it anew each time.
    dragDrop(i == 0 ? glm::vec2(-5, -3) : glm::vec2(0, 0), {0.2f, 0.1f});
    // If the cup missed the point, the next drags would start from an empty spot and place
    // nothing, so the test stops here.
    ASSERT_EQ(cup.transform().parent(), shelf.arrayOfPoints[0].get());
  }
  auto placings = since(from);
  for (const std::string& n : notes) EXPECT_NE(std::count(placings.begin(), placings.end(), n), 0) << n;

  const std::vector<std::string> voices{"girl_voice_1", "girl_voice_2", "girl_voice_3"};
  sounds_->arrayOfCheerUps = voices;
  from = playedClips().size();
  for (int i = 0; i < 30; ++i) sounds_->PlayCherUp();
  auto cheers = since(from);
  for (const std::string& v : voices) EXPECT_NE(std::count(cheers.begin(), cheers.end(), v), 0) << v;
}

TEST_F(SoundsTest, WaitAndPrintPlaysTheWaterAfterATenthOfASecond) {
  Interactable& tap = item("tap", {0, 0}, 20);
  SceneObject& waterObject = engine().createObject("water", &tap.transform());
  ParticleEffect& water = waterObject.addComponent<ParticleEffect>();
  tap.water = &water;
  frames(1);
  const std::size_t mark = playedClips().size();
  tap.WaitAndPrint();
  // Three frames are shorter than the delay, so the water must still be off. The further 0.1
  // seconds then carry the total past it.
  frames(3);
  EXPECT_FALSE(water.isPlaying());
  seconds(0.1f);
  EXPECT_TRUE(water.isPlaying());
  const auto clips = since(mark);
  // The clip is looked for at the end alone, so the test does not fix whether it plays at the call
  // or together with the water.
  EXPECT_NE(std::find(clips.begin(), clips.end(), "next_scene"), clips.end());
}

}  // namespace
}  // namespace playhouse::test
