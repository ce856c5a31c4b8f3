#pragma once
// The birds of the playground. Now and then a bird is made at one of four starting points and
// flies at a steady speed to one of four perches, but only to a free one; the perch (pos_check.h)
// takes it when it arrives and lets it go when tapped. The two sides meet only through
// `target_name` and the perches' `its_hold` flags.
#include <string>
#include <vector>

#include "platform/core/core.h"

namespace playhouse {

class Birds_AI : public ph::Behaviour {
  PH_CLASS(Birds_AI, ph::Behaviour)
  std::vector<ph::Ref<ph::Transform>> targets;  // the four perches: entry i carries POS(i+1)_Check
  std::vector<ph::Ref<ph::Transform>> pos;      // the four points where birds appear
  ph::TemplateRef crow;                         // the flying bird; its name contains "bir"
  ph::Ref<ph::SceneObject> bird;                // the bird made last; the only one that moves
  int sort = 0;                                 // the current bird's perch, an index of `targets`
  int sort2 = 0;                                // the current bird's starting point, an index of `pos`
  float speed = 0;                              // the current bird's speed, world units a second (4 to 6)
  static std::string target_name;               // name of the perch the current bird flies to
  std::string show_target_name;                 // a copy of `target_name`, for the dump
  bool onetime = false;                         // `target_name` names the current bird's perch

  void onStart() override;
  void update() override;
  void genrate_crow();  // one attempt: draws speed, start and perch; makes a bird when the perch is free
  void genteratorrs();  // makes the bird at its starting point, mirrored when it comes from the left

 private:
  ph::Routine WaitAndPrint();  // an attempt 2 s in, another 10 s later, then again after 10 s more
};

// Whether the perch of that index (0 to 3: POS1_Check to POS4_Check) holds a bird.
bool perchHeld(int index);

}  // namespace playhouse
