#pragma once
// The kitchen's tap script: the room door and the fridge door, six sliding cupboard doors whose
// contents can only be taken while the door is open, the water tap, the window, the oven with its
// door and switch, and the hob switch with its label. The oven's and the hob's state live in
// three shared flags; the cooker watchers read the hob's.
#include <array>
#include <vector>

#include "platform/core/core.h"
#include "platform/physics/physics.h"
#include "platform/render/render.h"
#include "scenes/tap_script.h"

namespace playhouse {

class Tap_object_kitchen : public TapScript {
  PH_CLASS(Tap_object_kitchen, TapScript)
  ph::Ref<ph::SceneObject> windoor_open, windoor_close;       // the window's open and closed pictures
  ph::Ref<ph::SceneObject> door_open, door_close;             // the room door's open and closed pictures
  ph::Ref<ph::SceneObject> freedoor_open, freedoor_close;     // the fridge door's open and closed pictures
  int doorup1 = 1, doorup2 = 1, doorup3 = 1;                  // upper cupboard doors: 1 closed (next tap opens), 2 open
  int doordown1 = 1, doordown2 = 1, doordown3 = 1;            // lower cupboard doors, the same
  int tap1 = 1;                                               // the water tap: 1 off, 2 running
  int ovedoor = 1;                                            // the oven door: 1 closed, 2 open
  int ovebtn = 1;                                             // the oven switch: 1 off, 2 on
  int firbtn = 1;                                             // the hob switch: 1 off, 2 on
  ph::Ref<ph::Collider> hit;                                  // the collider under the last press
  ph::Ref<ph::SceneObject> heateefect;                        // the oven's heat, hidden when its door opens
  ph::Ref<ph::WorldText> tx;                                  // the hob switch's label
  bool doorlock1 = true, doorlock2 = true, doorlock3 = true;  // a cupboard is shut: its contents stay put
  bool doorlock4 = true, doorlock5 = true, doorlock6 = true;
  std::vector<ph::Ref<ph::SceneObject>> up1, up2, up3;        // the storage spots inside the upper cupboards
  std::vector<ph::Ref<ph::SceneObject>> down1, down2, down3;  // and inside the lower ones

  static bool oven_door_open;          // the oven door stands open
  static bool oven_animation_playing;  // the oven runs
  static bool fire_is_playing;         // the hob is lit

  static constexpr float kSlideSeconds = 0.15f;
  static constexpr float kUpperClosedY = 3.68f, kUpperOpenY = 4.39f;  // world y of an upper door
  static constexpr float kLowerClosedY = 2.92f, kLowerOpenY = 2.23f;  // lower doors slide down to open

  void onStart() override;  // every door, tap and switch off and every cupboard shut
  void update() override;   // the cupboards' contents follow their locks, then the press is read

 protected:
  void onTap(ph::SceneObject& hit, glm::vec3 point) override;

 private:
  struct Cupboard {
    const char* name;
    int Tap_object_kitchen::*counter;
    bool Tap_object_kitchen::*lock;
    std::vector<ph::Ref<ph::SceneObject>> Tap_object_kitchen::*spots;
    float closedY, openY;
  };
  static const std::array<Cupboard, 6> kCupboards;

  void slideCupboard(ph::SceneObject& door, const Cupboard& c);
  void ovenDoor(ph::SceneObject& door);
  void ovenSwitch(ph::SceneObject& button);
  void hobSwitch(ph::SceneObject& button);
  void waterTap(ph::SceneObject& tap);
};

}  // namespace playhouse
