// The kill test's writer and checker for "keep the house", on the game itself.
//   soak_house_writer write PREFS ROOM   opens the room (a scene file) with keep the house on and,
//                                        tap after tap, switches its lamp, moves its cup to the tap's
//                                        number and saves the room, printing "ack N" once the save
//                                        of tap N has returned; never ends
//   soak_house_writer check PREFS ROOM   opens the room as the game does and prints one JSON line:
//                                        whether it was put back, the tap it holds, and whether the
//                                        lamp agrees with the cup (a save is whole, never a mix)
// Tap N puts the cup at x = N / 1000 and leaves the lamp off after an odd number of taps.
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <string>

#include "game/game.h"
#include "house/house.h"
#include "platform/core/core.h"
#include "platform/core/loader.h"
#include "platform/core/log.h"
#include "platform/host/runtime.h"
#include "platform/input/input.h"
#include "platform/render/render.h"
#include "play/interactable.h"

namespace {

constexpr float kDt = 1.0f / 60.0f;

struct Room {
  ph::SceneObject* cup = nullptr;
  ph::SceneObject* glow = nullptr;
  bool restored = false;
};

// Opens the room past its first frame; false (saying why on standard error) when it cannot, or
// when it has not the objects the test moves.
bool open(ph::Runtime& rt, const std::string& room, Room& out) {
  std::string err = rt.error();
  if (err.empty()) err = rt.start(room);
  if (!err.empty()) {
    std::fprintf(stderr, "soak_house_writer: %s\n", err.c_str());
    return false;
  }
  rt.engine().frame(kDt);
  rt.engine().frame(kDt);
  out.restored = ph::log::contains("opens as it was left");
  for (playhouse::Interactable* it : rt.engine().findAll<playhouse::Interactable>())
    if (it->object().name() == "cup") out.cup = &it->object();
  out.glow = ph::findByPath("/room/lamp/lamp_glow");
  if (!out.cup || !out.glow) std::fprintf(stderr, "soak_house_writer: %s has no cup or no lamp glow\n", room.c_str());
  return out.cup && out.glow;
}

int tapOf(const Room& r) { return int(std::lround(r.cup->transform().localPosition().x * 1000.0f)); }

ph::RuntimeOptions options(const std::string& prefs) {
  ph::RuntimeOptions o;
  o.contentDir = PH_CONTENT_DIR;
  o.prefsFile = prefs;
  return o;
}

int write(const std::string& prefs, const std::string& room) {
  ph::Runtime rt(options(prefs), ph::registerGameClasses);
  Room r;
  if (!open(rt, room, r)) return 3;
  playhouse::HouseKeeper::setSwitchedOn(true);
  playhouse::HouseKeeper* keeper = playhouse::HouseKeeper::current();
  if (!keeper) return 3;
  ph::Camera* cam = ph::Camera::main();
  const glm::vec3 lamp = cam->worldToScreen(r.glow->parentObject()->transform().position());
  for (int n = r.restored ? tapOf(r) + 1 : 1;; ++n) {
    ph::Input::current()->fingerDown(0, lamp.x, lamp.y);
    rt.engine().frame(kDt);
    ph::Input::current()->fingerUp(0);
    rt.engine().frame(kDt);
    glm::vec3 p = r.cup->transform().localPosition();
    p.x = float(n) / 1000.0f;
    r.cup->transform().setLocalPosition(p);
    if (!keeper->saveRoom()) return 4;
    char line[32];
    const int len = std::snprintf(line, sizeof line, "ack %d\n", n);
    if (::write(1, line, std::size_t(len)) != len) return 5;  // one write: a line is whole or absent
  }
}

int check(const std::string& prefs, const std::string& room) {
  ph::Runtime rt(options(prefs), ph::registerGameClasses);
  Room r;
  if (!open(rt, room, r)) return 3;
  const int n = r.restored ? tapOf(r) : -1;
  // After an odd number of taps the lamp is off.
  const bool consistent = !r.restored || r.glow->activeSelf() == (n % 2 == 0);
  const bool misfit = ph::log::contains("does not fit the room");
  std::printf("{\"restored\": %s, \"taps\": %d, \"consistent\": %s, \"misfit\": %s}\n", r.restored ? "true" : "false", n,
              consistent ? "true" : "false", misfit ? "true" : "false");
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: soak_house_writer write|check PREFS ROOM\n");
    return 2;
  }
  ph::log::setEcho(false);
  const std::string mode = argv[1], prefs = argv[2], room = argv[3];
  if (mode == "write") return write(prefs, room);
  if (mode == "check") return check(prefs, room);
  std::fprintf(stderr, "soak_house_writer: unknown mode \"%s\"\n", mode.c_str());
  return 2;
}
