/*
 * Sends birds to perches in endless timed rounds. WaitAndPrint calls genrate_crow, which draws a
 * speed, a start and a perch and gives up if the perch is held; genteratorrs then makes the bird,
 * and update flies it. bird, sort and speed describe one flight at a time, so update moves only
 * the newest bird. target_name is static and tells the rest of the program which perch was chosen
 * last.
 */
#include "scenes/birds_ai.h"

#include <cmath>

#include "input/shared_flags.h"
#include "platform/core/codec.h"
#include "platform/core/random.h"
#include "scenes/pos_check.h"

namespace playhouse {

using namespace ph;

std::string Birds_AI::target_name = {};

void Birds_AI::reflect(ClassBuilder<Birds_AI>& c) {
  c.field("targets", &Birds_AI::targets)
      .field("pos", &Birds_AI::pos)
      .field("crow", &Birds_AI::crow)
      .field("bird", &Birds_AI::bird)
      .field("sort", &Birds_AI::sort)
      .field("sort2", &Birds_AI::sort2)
      .field("speed", &Birds_AI::speed)
      .field("show_target_name", &Birds_AI::show_target_name)
      .field("onetime", &Birds_AI::onetime)
      .step("genrate_crow", &Birds_AI::genrate_crow)
      .step("genteratorrs", &Birds_AI::genteratorrs);
  c.validate([](const Birds_AI& b, std::vector<std::string>& problems) {
    if (b.targets.size() != 4) problems.push_back("targets: the birds need their four perches");
    if (b.pos.size() != 4) problems.push_back("pos: the birds need their four starting points");
    for (const auto& t : b.targets)
      if (!t) problems.push_back("targets: an entry names no perch");
    for (const auto& p : b.pos)
      if (!p) problems.push_back("pos: an entry names no starting point");
    if (b.crow.empty()) problems.push_back("crow: the birds need their bird template");
  });
}

// Each perch check keeps its own static flag, so the index has to be mapped by hand. Index 0
// stands for POS1_Check, and so on up to 3.
bool perchHeld(int index) {
  switch (index) {
    case 0:
      return POS1_Check::its_hold;
    case 1:
      return POS2_Check::its_hold;
    case 2:
      return POS3_Check::its_hold;
    case 3:
      return POS4_Check::its_hold;
    default:
      return true;  // no such perch: never sent there
  }
}

void Birds_AI::onStart() { startRoutine(WaitAndPrint()); }

// Without pauses a round lasts 22 s, with attempts 2 s and 12 s into it. A pause that begins in
// mid-round does not stop the clock; genrate_crow just skips its attempt.
Routine Birds_AI::WaitAndPrint() {
  for (;;) {
    // A pause when a round begins holds the birds back until it is over. Ending the rounds there
    // would leave the playground without birds for good after one visit to a popup.
    if (shared_flags::levelMenuPause) co_await wait::until([] { return !shared_flags::levelMenuPause; });
    co_await wait::seconds(2);
    genrate_crow();
    co_await wait::seconds(10);
    genrate_crow();
    co_await wait::seconds(10);
  }
}

void Birds_AI::genrate_crow() {
  if (shared_flags::levelMenuPause) return;
  const float drawnSpeed = float(random::range(4, 7));
  const int drawnStart = random::range(0, 4);
  const int drawnPerch = random::range(0, 4);
  // An attempt that finds its perch taken leaves the bird in flight as it was: taking on the
  // draw would turn that bird towards the taken perch.
  if (perchHeld(drawnPerch)) return;
  // Cleared so that update publishes the name of the new perch once.
  onetime = false;
  speed = drawnSpeed;
  sort2 = drawnStart;
  sort = drawnPerch;
  genteratorrs();
}

void Birds_AI::genteratorrs() {
  if (shared_flags::levelMenuPause) return;
  if (sort2 < 0 || std::size_t(sort2) >= pos.size()) return;
  Transform* start = pos[std::size_t(sort2)].get();
  if (!start) return;
  SceneObject* made = Engine::get().instantiate(crow, start->position());
  if (!made) return;
  bird = made;
  const float x = made->transform().position().x;
  // Mirrors the bird by the side it starts on: right of x = 0 its x scale is 1, left of it -1. At
  // exactly 0 the template's scale stays.
  if (x > 0) made->transform().setLocalScale({1.0f, 1.0f, 0.0f});
  if (x < 0) made->transform().setLocalScale({-1.0f, 1.0f, 0.0f});
}

void Birds_AI::update() {
  // Copied before the pause test, so the shown name stays current during a pause too.
  show_target_name = target_name;
  if (shared_flags::levelMenuPause) return;
  SceneObject* b = bird.get();
  if (!b || sort < 0 || std::size_t(sort) >= targets.size()) return;
  Transform* target = targets[std::size_t(sort)].get();
  if (!target) return;
  const glm::vec3 from = b->transform().position();
  const glm::vec3 to = target->position();
  const glm::vec3 way = to - from;
  const float length = glm::length(way);
  const float step = speed * Engine::get().time().deltaTime;
  // The last step lands exactly on the perch instead of passing it, and a bird already there never
  // divides by a zero length. At speed 5 and a frame of 0.02 s the step is 0.1: from 2 units away
  // the bird covers a twentieth of the way, from 0.08 it lands.
  b->transform().setPosition(length <= step ? to : from + way * (step / length));
  if (!onetime) {
    target_name = target->object().name();
    onetime = true;
  }
}

}  // namespace playhouse
