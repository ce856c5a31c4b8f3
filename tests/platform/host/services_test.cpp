// Installing and reaching the engine services: T::install adds one service of a type and hands
// back the one already there; T::current finds the running engine's, and nothing once it is gone.
// Debug builds stop at an install that would leave components unsigned or a service unreachable.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "platform/anim/anim.h"
#include "platform/audio/audio.h"
#include "platform/input/input.h"
#include "platform/physics/physics.h"
#include "platform/render/render.h"
#include "platform/store/store.h"
#include "platform/tween/tween.h"
#include "platform/ui/ui.h"
#include "support/emulator.h"

namespace ph::test {
namespace {

// Runs one install-and-lookup test over eight service types, then checks that misuse stops a debug
// build. The typed test follows a service through its engine's life: absent, installed, installed
// again, gone. The misuse cases are data: each holds a function that sets up an engine wrongly and
// the message expected when the process dies. Three of them make a component live before the
// service that handles it is installed, so the order of calls inside the function is the point of
// the case.
template <class T>
class ServiceTest : public ::testing::Test {};

using Services = ::testing::Types<Input, UiSystem, PhysicsWorld, Tweens, Animator, RenderSystem, Audio, Store>;
TYPED_TEST_SUITE(ServiceTest, Services);

TYPED_TEST(ServiceTest, InstallAddsOneAndHandsBackTheOneThere) {
  {
    Engine engine;
    // A live engine alone provides no service. This also shows that the engine of the previous
    // type's test left nothing behind.
    EXPECT_EQ(TypeParam::current(), nullptr);
    TypeParam& first = TypeParam::install(engine);
    EXPECT_EQ(TypeParam::current(), &first);
    // Addresses are compared, so a second, equal service would fail here; the lookup through the
    // engine must also reach the same object.
    EXPECT_EQ(&TypeParam::install(engine), &first);
    EXPECT_EQ(engine.system<TypeParam>(), &first);
  }
  EXPECT_EQ(TypeParam::current(), nullptr) << "the engine is gone, and its services with it";
}

// The name becomes the test's suffix, so it has to be unique and made of characters GoogleTest
// accepts. The text in says is matched as a pattern against what the dying process writes to
// stderr, so a fragment of the message is enough.
struct Misuse {
  const char* name;
  std::function<void(Engine&)> run;
  const char* says;
};

class ServiceMisuse : public ::testing::TestWithParam<Misuse> {};

TEST_P(ServiceMisuse, StopsDebugBuilds) {
  GTEST_FLAG_SET(death_test_style, deathTestStyle());
  // With NDEBUG defined the macro just runs the block and expects no death, so each case must also
  // be able to finish normally there. The engine is built inside the block so that its whole life
  // falls within the guarded statement.
  EXPECT_DEBUG_DEATH(
      {
        Engine engine;
        GetParam().run(engine);
      },
      GetParam().says);
}

INSTANTIATE_TEST_SUITE_P(Installs, ServiceMisuse,
                         ::testing::Values(Misuse{"SecondServiceOfOneType",
                                                  [](Engine& e) {
                                                    Input::install(e);
                                                    // A second install would hand back the existing
                                                    // service, so the duplicate has to be added directly
                                                    // through addSystem.
                                                    e.addSystem(std::make_unique<Input>());
                                                  },
                                                  "a second service of one type"},
                                           Misuse{"PhysicsAfterLiveColliders",
                                                  [](Engine& e) {
                                                    // The collider is added first on purpose; with the
                                                    // two calls swapped, the service would be in place
                                                    // in time and the case would test nothing.
                                                    e.createObject("box").addComponent<BoxCollider>();
                                                    PhysicsWorld::install(e);
                                                  },
                                                  "installed after colliders went live"},
                                           Misuse{"AnimatorAfterLivePlayers",
                                                  [](Engine& e) {
                                                    e.createObject("puppet").addComponent<AnimationPlayer>();
                                                    Animator::install(e);
                                                  },
                                                  "installed after players went live"},
                                           Misuse{"RenderAfterLiveEffects",
                                                  [](Engine& e) {
                                                    e.createObject("sparks").addComponent<ParticleEffect>();
                                                    RenderSystem::install(e);
                                                  },
                                                  "installed after effects went live"}),
                         [](const ::testing::TestParamInfo<Misuse>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace ph::test
