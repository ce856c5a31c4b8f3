// Particle effects: emission by rate and burst, cycles, stop, and repeatable runs from the seed.
#include "platform/render/render_fixture.h"

namespace ph::test {
namespace {

class ParticleTest : public RenderTest {
 protected:
  ParticleEffect& effect() {
    SceneObject& o = engine.createObject("fx");
    o.transform().setPosition({1, 2, 0});
    ParticleEffect& fx = o.addComponent<ParticleEffect>();
    fx.rate = 10;
    fx.duration = 1;
    fx.lifetime = 0.5f;
    fx.speed = 2;
    fx.spread = 90;
    return fx;
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) engine.frame(0.1f);
  }
};

TEST_F(ParticleTest, EmitsAtItsRateAndStopsAfterOneCycle) {
  ParticleEffect& fx = effect();
  EXPECT_FALSE(fx.isPlaying());
  frames(3);
  EXPECT_EQ(fx.particleCount(), 0);  // not played on awake
  fx.play();
  frames(3);  // 0.3 s at 10 a second, each living 0.5 s
  EXPECT_EQ(fx.particleCount(), 3);
  frames(5);  // the cycle ends at 1 s
  EXPECT_TRUE(fx.isPlaying());
  EXPECT_GT(fx.particleCount(), 0);
  frames(8);  // the last particles are gone half a second later
  EXPECT_EQ(fx.particleCount(), 0);
  EXPECT_FALSE(fx.isPlaying());
}

TEST_F(ParticleTest, LoopStopAndBurst) {
  ParticleEffect& fx = effect();
  fx.loop = true;
  fx.burst = 4;
  fx.play();
  EXPECT_EQ(fx.particleCount(), 4);
  frames(25);
  EXPECT_TRUE(fx.isPlaying());
  EXPECT_GT(fx.particleCount(), 0);
  fx.stop();
  EXPECT_FALSE(fx.isPlaying());
  const int out = fx.particleCount();
  frames(1);
  EXPECT_LE(fx.particleCount(), out);  // no new ones
  frames(5);
  EXPECT_EQ(fx.particleCount(), 0);
}

TEST_F(ParticleTest, PlayOnAwakeAndDeactivationClears) {
  SceneObject& o = engine.createObject("awake");
  o.setActive(false);
  ParticleEffect& fx = o.addComponent<ParticleEffect>();
  fx.playOnAwake = true;
  o.setActive(true);
  EXPECT_TRUE(fx.isPlaying());
  frames(2);
  EXPECT_GT(fx.particleCount(), 0);
  o.setActive(false);
  EXPECT_EQ(fx.particleCount(), 0);
  EXPECT_FALSE(fx.isPlaying());
}

TEST_F(ParticleTest, TimeScaleZeroFreezesParticles) {
  ParticleEffect& fx = effect();
  fx.play();
  frames(2);
  auto before = fx.particles();
  engine.time().timeScale = 0;
  frames(3);
  ASSERT_EQ(fx.particles().size(), before.size());
  EXPECT_EQ(fx.particles()[0].position, before[0].position);
}

TEST_F(ParticleTest, SameSeedSameParticlesWithinTheCone) {
  auto run = [&](std::uint64_t seed) {
    random::seed(seed);
    ParticleEffect& fx = effect();
    fx.gravity = 1;
    fx.lifetime = 5;
    fx.play();
    frames(4);
    std::vector<glm::vec3> v;
    for (const auto& p : fx.particles()) v.push_back(p.position);
    engine.destroy(fx.object());
    engine.frame(0.0f);
    return v;
  };
  auto a = run(42), b = run(42), c = run(43);
  ASSERT_EQ(a.size(), 4u);
  EXPECT_EQ(a, b);
  EXPECT_NE(a, c);
  // Every particle left upwards within 45 degrees of straight up (gravity only bends it down).
  random::seed(42);
  ParticleEffect& fx = effect();
  fx.play();
  frames(1);
  for (const auto& p : fx.particles()) {
    glm::vec3 d = glm::normalize(p.velocity);
    EXPECT_GE(d.y, std::cos(glm::radians(45.0f)) - 1e-4f);
  }
}

}  // namespace
}  // namespace ph::test
