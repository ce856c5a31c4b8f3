/*
 * Registers the prop classes with the platform and adds a dumper that describes an object's
 * effects. The dumper gathers particle and lightning effects into one list, which goes into the
 * object's entry when it has something to show.
 */
#include "props/props.h"

#include "platform/core/codec.h"
#include "platform/core/dump.h"

namespace playhouse {

void registerPropsClasses() {
  ph::registerClass<LockerObject>();
  ph::registerClass<ForHandlingLockerOnReset>();
  ph::registerClass<SwitcherObject>();
  ph::registerClass<StateChangerObject>();
  ph::registerClass<ObjectGenerator>();
  ph::registerClass<VendingMachine>();
  ph::registerClass<atm_machine>();
  ph::registerClass<bill_generator_printer>();
  ph::registerClass<SplashController>();
  ph::registerClass<ElevatorHandling>();
  ph::registerClass<CellDoorHandler>();
  ph::registerClass<DoorScripts>();
  ph::registerClass<AttacherObjects>();
  ph::registerClass<ThreadRenderer>();
  ph::registerClass<ThreadHandler>();
  ph::registerClass<HingeMachinesObjects>();
  ph::registerClass<ForPaperCollision>();
  ph::registerClass<Drag_FOrce_object>();
  // An object with one playing effect of 12 particles gets a single element: type ParticleEffect,
  // playing true, particles 12.
  ph::addObjectDumper("effects", [](const ph::SceneObject& o, ph::Json& entry, const ph::WriteContext&) {
    ph::Json list = ph::Json::array();
    for (const ph::ParticleEffect* fx : o.getComponents<ph::ParticleEffect>())
      list.push_back({{"type", "ParticleEffect"}, {"playing", fx->isPlaying()}, {"particles", fx->particleCount()}});
    for (const ph::LightningEffect* fx : o.getComponents<ph::LightningEffect>())
      list.push_back({{"type", "LightningEffect"}, {"on", fx->isActiveAndEnabled()}});
    // The key is left out for an object without effects, so a reader of the dump must accept its
    // absence.
    if (!list.empty()) entry["effects"] = std::move(list);
  });
}

}  // namespace playhouse
