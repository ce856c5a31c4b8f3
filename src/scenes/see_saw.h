#pragma once
// The see-saw: its children 0 and 1 are its two seats (each a set_off_sitting_collider); it rocks,
// with numbered sound 61, 0.5 s after both seats are taken and stops as soon as one is free.
#include "platform/core/core.h"

namespace playhouse {

class see_saw : public ph::Behaviour {
  PH_CLASS(see_saw, ph::Behaviour)
  bool onetime = false;   // seat 0 is counted as taken
  bool onetime2 = false;  // seat 1 is counted as taken
  bool onetime3 = false;  // the rocking sound has started
  int countss = 0;        // seats taken

  void update() override;
  void delays();  // the delayed start: sound 61 once, "motion" on

 private:
  int seatCount(std::size_t child) const;  // the seat's `count`; 0 (free) without a seat
  void watchSeat(std::size_t child, bool& counted);
  bool rocking_ = false;  // "motion" is on or about to be switched on
};

}  // namespace playhouse
