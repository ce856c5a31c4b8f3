/*
 * Runs a perch from arrival to departure: the awaited bird enters the trigger and raises its_hold,
 * update answers with the arrival sound, and a tap frees the perch again. The shared code reaches
 * the static flag of the concrete class through its_hold_flag(), which keeps the four states
 * apart.
 */
#include "scenes/pos_check.h"

#include "platform/core/codec.h"
#include "platform/physics/physics.h"
#include "scenes/birds_ai.h"
#include "scenes/tap_script.h"

namespace playhouse {

using namespace ph;
using namespace tap;

bool POS1_Check::its_hold = false;
bool POS2_Check::its_hold = false;
bool POS3_Check::its_hold = false;
bool POS4_Check::its_hold = false;

void PerchCheck::reflect(ClassBuilder<PerchCheck>& c) {
  c.field("check_hold", &PerchCheck::check_hold).field("onetime", &PerchCheck::onetime).step("waits", &PerchCheck::waits);
  c.validate([](const PerchCheck& p, std::vector<std::string>& problems) {
    bool trigger = false;
    for (Collider* col : p.object().getComponents<Collider>()) trigger = trigger || col->isTrigger;
    if (!trigger) problems.push_back("a perch needs a trigger collider for the arriving bird");
    // The code below addresses children 0, 1 and 2 by index, hence the minimum of three.
    if (p.transform().childCount() < 3)
      problems.push_back("a perch needs three children: the perched bird, its effect and the leaving picture");
  });
}
void POS1_Check::reflect(ClassBuilder<POS1_Check>&) {}
void POS2_Check::reflect(ClassBuilder<POS2_Check>&) {}
void POS3_Check::reflect(ClassBuilder<POS3_Check>&) {}
void POS4_Check::reflect(ClassBuilder<POS4_Check>&) {}

// A static flag outlives the scene's objects, so a hold left from an earlier run would make the
// perch count as taken from the start.
void PerchCheck::onStart() { its_hold_flag() = false; }

void PerchCheck::update() {
  check_hold = its_hold_flag();
  if (check_hold && !onetime) {
    playSound(60);
    onetime = true;
  }
}

void PerchCheck::onTriggerEnter(Collider& other) {
  SceneObject& entering = other.object();
  // Birds may cross another perch's trigger on their way; the name comparison lets them fly on
  // there.
  if (entering.name().find("bir") == std::string::npos || Birds_AI::target_name != object().name()) return;
  its_hold_flag() = true;
  setChildActive(object(), 0, true);
  playChildEffect(object(), 1);
  Engine::get().destroy(entering);
}

void PerchCheck::onPointerDown() {
  bool& held = its_hold_flag();
  // After the bird has left, a further tap ends here and does not schedule waits again.
  if (!held) return;
  playSound(60);
  setChildActive(object(), 0, false);
  playChildEffect(object(), 1);
  setChildActive(object(), 2, true);
  invoke("waits", 2.0f);
  // Rearms the arrival sound for the next bird. The flag falls in the same call, or update would
  // see a held perch and play the sound for the bird just gone.
  onetime = false;
  held = false;
}

void PerchCheck::waits() { setChildActive(object(), 2, false); }

}  // namespace playhouse
