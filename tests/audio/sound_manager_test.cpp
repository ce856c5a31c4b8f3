// The effects player: overlapping one-shots, the one loop, cheer-ups and the newest instance.
#include <algorithm>

#include "support/hub_fixture.h"

namespace playhouse::test {
namespace {

// Puts one SoundManager and its two sources under a single object, with the clips defined in
// memory. Both sources have names that can be searched for, so a test can tell effect voices from
// loop voices.
class EffectsPlayer : public HubTest {
 protected:
  EffectsPlayer() {
    ph::audio::setSounds(ph::Json::parse(R"({
      "a": {"waveform": "sine", "frequency": 440, "duration": 1.0},
      "b": {"waveform": "square", "frequency": 220, "duration": 1.0},
      "cheer": {"waveform": "sine", "frequency": 660, "duration": 0.5},
      "hit": {"waveform": "noise", "duration": 0.5}})"),
                         "");
    // The scope lasts to the end of the constructor, so playOnAwake is off and both sources are
    // assigned before the components start working.
    ph::Engine::LoadScope scope;
    ph::SceneObject& o = object("sound_manager");
    effect = &object("effect", &o).addComponent<ph::AudioSource>();
    loop = &object("loop", &o).addComponent<ph::AudioSource>();
    effect->playOnAwake = loop->playOnAwake = false;
    loop->loop = true;
    player = &o.addComponent<SoundManager>();
    player->effectSource = effect;
    player->loopSource = loop;
  }

  // Matches by substring, so a plain object name finds the voice whatever stands around it in the
  // source's path. The order of playing() is kept, which lets the tests index the result.
  std::vector<ph::VoiceState> voicesOf(const std::string& source) const {
    std::vector<ph::VoiceState> out;
    for (const auto& v : audio->playing())
      if (v.source.find(source) != std::string::npos) out.push_back(v);
    return out;
  }

  ph::AudioSource* effect = nullptr;
  ph::AudioSource* loop = nullptr;
  SoundManager* player = nullptr;
};

TEST_F(EffectsPlayer, TwoEffectsInOneFrameSoundTogether) {
  player->PlayEffect("a");
  player->PlayEffect("b");
  // The clips last 1.0 s, so both are still sounding after three frames.
  frames(3);
  const auto voices = voicesOf("effect");
  ASSERT_EQ(voices.size(), 2u);
  EXPECT_EQ(voices[0].clip, "a");
  EXPECT_EQ(voices[1].clip, "b");
}

TEST_F(EffectsPlayer, ALoopReplacedByAnotherLeavesOnlyTheSecondFromItsStart) {
  player->PlayLoop("a");
  // Half of the 1.0 s clip has played here, so a position carried over to the new loop would show
  // as about 0.5 instead of 0.
  seconds(0.5f);
  player->PlayLoop("b");
  const auto voices = voicesOf("loop");
  ASSERT_EQ(voices.size(), 1u);
  EXPECT_EQ(voices[0].clip, "b");
  // No frame runs after the second PlayLoop, so the position must be exactly zero.
  EXPECT_FLOAT_EQ(loop->time(), 0.0f);
  EXPECT_EQ(loop->clip, "b");
}

TEST_F(EffectsPlayer, StopLoopWithNothingPlayingLeavesItStoppedAndEmpty) {
  player->StopLoop();
  frames();
  EXPECT_FALSE(loop->isPlaying());
  EXPECT_EQ(loop->clip, "");
  player->PlayLoop("a");
  player->StopLoop();
  EXPECT_FALSE(loop->isPlaying());
  EXPECT_EQ(loop->clip, "");
  EXPECT_TRUE(voicesOf("loop").empty());
}

TEST_F(EffectsPlayer, ACheerUpPlaysOneVoiceAndTheHitTogether) {
  player->PlayCherUp();  // an empty list plays nothing at all
  EXPECT_TRUE(voicesOf("effect").empty());
  // With a single entry there is no doubt which cheer-up is heard.
  player->arrayOfCheerUps = {"cheer"};
  player->hitPSEffect = "hit";
  player->PlayCherUp();
  const auto voices = voicesOf("effect");
  ASSERT_EQ(voices.size(), 2u);
  EXPECT_EQ(voices[0].clip, "cheer");
  EXPECT_EQ(voices[1].clip, "hit");
}

TEST_F(EffectsPlayer, WithoutSourcesOrClipsNothingPlaysAndNothingBreaks) {
  SoundManager& bare = object("bare").addComponent<SoundManager>();
  frames();
  EXPECT_EQ(SoundManager::instance.get(), &bare);  // the newest player is the instance
  // These three calls run with both sources null, while the two on player below have real sources
  // but an empty and an unknown clip name.
  bare.PlayEffect("a");
  bare.PlayLoop("a");
  bare.StopLoop();
  player->PlayEffect("");
  player->PlayEffect("no_such_clip");
  frames();
  EXPECT_TRUE(audio->playing().empty());
}

}  // namespace
}  // namespace playhouse::test
