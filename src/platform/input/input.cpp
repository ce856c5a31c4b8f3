/*
 * Turns raw finger and key events into state that holds still for a whole frame. Hosts and scripts
 * put events in a queue; once a frame input() ends last frame's one-frame states, applies queued
 * events in order until one has to wait, and copies the visible fingers into the list that readers
 * get. A finger or key makes one begin or end step a frame, so a quick tap is spread over two
 * frames rather than lost. The input:: functions forward to the running engine's service.
 */
#include "platform/input/input.h"

#include <algorithm>
#include <cctype>
#include <string>

#include "platform/core/codec.h"

namespace ph {

namespace {

// touches() hands out a reference, so the empty answer has to outlive the call.
const std::vector<Touch>& noTouches() {
  static const std::vector<Touch> none;
  return none;
}

const char* phaseName(TouchPhase p) {
  switch (p) {
    case TouchPhase::Began:
      return "began";
    case TouchPhase::Moved:
      return "moved";
    case TouchPhase::Stationary:
      return "stationary";
    case TouchPhase::Ended:
      return "ended";
    case TouchPhase::Canceled:
      return "canceled";
  }
  return "";
}

bool finished(TouchPhase p) { return p == TouchPhase::Ended || p == TouchPhase::Canceled; }

}  // namespace

std::optional<Key> keyFromName(std::string_view name) {
  std::string n(name);
  // std::tolower is undefined for negative values, which a plain char may hold, so each byte goes
  // through unsigned char first.
  for (char& ch : n) ch = char(std::tolower(static_cast<unsigned char>(ch)));
  if (n == "escape" || n == "back") return Key::Back;
  if (n == "r") return Key::R;
  if (n == "space") return Key::Space;
  return std::nullopt;
}

Input& Input::install(Engine& engine) {
  if (Input* in = engine.system<Input>()) return *in;
  return engine.addSystem(std::make_unique<Input>());
}

Input* Input::current() { return Engine::hasInstance() ? Engine::get().system<Input>() : nullptr; }

int Input::touchCount() const { return int(reported_.size()); }

Touch Input::getTouch(int index) const {
  if (index < 0 || index >= int(reported_.size())) return Touch{};
  return reported_[std::size_t(index)];
}

void Input::setMultiTouchEnabled(bool on) {
  multiTouch_ = on;
  // Rebuilt at once, so readers later in this frame see the new setting. This changes the list
  // behind touches(), so don't call it while looping over that list.
  rebuildReported();
}

namespace input {

int touchCount() {
  const Input* in = Input::current();
  return in ? in->touchCount() : 0;
}
Touch getTouch(int index) {
  const Input* in = Input::current();
  return in ? in->getTouch(index) : Touch{};
}
const std::vector<Touch>& touches() {
  const Input* in = Input::current();
  return in ? in->touches() : noTouches();
}
bool pointerDown() {
  const Input* in = Input::current();
  return in && in->pointerDown();
}
bool pointerHeld() {
  const Input* in = Input::current();
  return in && in->pointerHeld();
}
bool pointerUp() {
  const Input* in = Input::current();
  return in && in->pointerUp();
}
bool pointerCanceled() {
  const Input* in = Input::current();
  return in && in->pointerCanceled();
}
glm::vec2 pointerPosition() {
  const Input* in = Input::current();
  return in ? in->pointerPosition() : glm::vec2(0.0f);
}
bool multiTouchEnabled() {
  const Input* in = Input::current();
  // Without a service the answer is true, matching the initial value of multiTouch_.
  return !in || in->multiTouchEnabled();
}
void setMultiTouchEnabled(bool on) {
  if (Input* in = Input::current()) in->setMultiTouchEnabled(on);
}
bool getKeyDown(Key key) {
  const Input* in = Input::current();
  return in && in->getKeyDown(key);
}
bool getKey(Key key) {
  const Input* in = Input::current();
  return in && in->getKey(key);
}
bool getKeyUp(Key key) {
  const Input* in = Input::current();
  return in && in->getKeyUp(key);
}

}  // namespace input

void Input::fingerDown(int id, float x, float y) { queue_.push_back({EventKind::Down, id, {x, y}}); }
void Input::fingerMove(int id, float x, float y) { queue_.push_back({EventKind::Move, id, {x, y}}); }
void Input::fingerUp(int id) { queue_.push_back({EventKind::Up, id, {}}); }
void Input::fingerCancel(int id) { queue_.push_back({EventKind::Cancel, id, {}}); }
void Input::cancelAllFingers() {
  std::vector<int> ids;
  for (const Finger& f : fingers_)
    if (!finished(f.touch.phase)) ids.push_back(f.touch.fingerId);
  // Fingers still waiting to go down are cancelled after they have begun.
  for (const Event& e : queue_)
    if (e.kind == EventKind::Down && std::find(ids.begin(), ids.end(), e.id) == ids.end()) ids.push_back(e.id);
  // The ids are gathered first because fingerCancel appends to queue_, which the loop above is
  // still walking. A cancel that lands behind an already queued Up finds the finger ended and does
  // nothing.
  for (int id : ids) fingerCancel(id);
}
// Keys share the event's id field as an index into keys_, so a new Key value needs a larger array.
void Input::keyDown(Key key) { queue_.push_back({EventKind::KeyDown, int(key), {}}); }
void Input::keyUp(Key key) { queue_.push_back({EventKind::KeyUp, int(key), {}}); }

void Input::appPause(bool paused) {
  // A phone cancels every touch when the app leaves the foreground.
  if (paused) cancelAllFingers();
}

// Also finds fingers that ended this frame, which apply relies on. The pointer is good until
// fingers_ next grows or shrinks.
Input::Finger* Input::finger(int id) {
  for (Finger& f : fingers_)
    if (f.touch.fingerId == id) return &f;
  return nullptr;
}

void Input::advancePhases() {
  // Must come before the loop below, which would turn ended fingers back into Stationary ones.
  std::erase_if(fingers_, [](const Finger& f) { return finished(f.touch.phase); });
  for (Finger& f : fingers_) {
    f.touch.phase = TouchPhase::Stationary;
    f.touch.deltaPosition = glm::vec2(0.0f);
    f.changed = false;
  }
  for (KeyState& k : keys_) k.down = k.up = false;
  pointerDown_ = pointerUp_ = pointerCanceled_ = false;
}

// True also covers events that change nothing, so that strays leave the queue instead of blocking
// it.
bool Input::apply(const Event& e) {
  switch (e.kind) {
    case EventKind::Down: {
      if (Finger* f = finger(e.id)) {
        if (f->changed) return false;  // it ended this frame: it goes down again next frame
        return true;                   // already down: the host repeated itself
      }
      // A finger that has just ended doesn't count, so its successor may go down in the same frame
      // and still be reported.
      bool anotherReported = std::any_of(fingers_.begin(), fingers_.end(),
                                         [](const Finger& f) { return f.reported && !finished(f.touch.phase); });
      Finger nf;
      nf.touch.fingerId = e.id;
      nf.touch.phase = TouchPhase::Began;
      nf.touch.position = e.position;
      nf.reported = multiTouch_ || !anotherReported;
      nf.changed = true;
      fingers_.push_back(nf);
      // The pointer isn't handed on: if finger 1 lifts while finger 2 stays down, primaryId_ is -1
      // until another finger goes down.
      if (primaryId_ < 0 && nf.reported) {
        primaryId_ = e.id;
        pointerDown_ = true;
        pointerPos_ = e.position;
      }
      return true;
    }
    case EventKind::Move: {
      Finger* f = finger(e.id);
      if (!f || finished(f->touch.phase)) return true;  // not down: nothing to move
      if (f->changed) return false;                     // began this frame: the move shows next frame
      if (e.position != f->touch.position) {
        // Several moves in a frame add up: x going 10, 14, 20 gives a delta of 4 + 6 = 10.
        f->touch.deltaPosition += e.position - f->touch.position;
        f->touch.position = e.position;
        f->touch.phase = TouchPhase::Moved;
      }
      if (e.id == primaryId_) pointerPos_ = e.position;
      return true;
    }
    case EventKind::Up:
    case EventKind::Cancel: {
      Finger* f = finger(e.id);
      if (!f) return true;  // not down: nothing to lift
      if (finished(f->touch.phase)) return true;
      if (f->changed) return false;  // began this frame: it lifts next frame, as on a phone
      f->touch.phase = e.kind == EventKind::Up ? TouchPhase::Ended : TouchPhase::Canceled;
      // Keeps a new Down with this id waiting until advancePhases has removed the ended finger.
      // Moves don't set the flag, so a move and a lift can share a frame.
      f->changed = true;
      if (e.id == primaryId_) {
        primaryId_ = -1;
        // Another finger's Down later in the same frame can set pointerDown_ too, so readers may
        // see both flags at once.
        pointerUp_ = true;
        pointerCanceled_ = e.kind == EventKind::Cancel;
      }
      return true;
    }
    case EventKind::KeyDown: {
      KeyState& k = keys_[e.id];
      // A press right after a release waits a frame, so that down and up are not both set for one
      // key.
      if (k.down || k.up) return false;
      if (!k.held) k.held = k.down = true;
      return true;
    }
    case EventKind::KeyUp: {
      KeyState& k = keys_[e.id];
      if (k.down) return false;
      if (k.held) {
        k.held = false;
        k.up = true;
      }
      return true;
    }
  }
  return true;
}

void Input::rebuildReported() {
  reported_.clear();
  for (const Finger& f : fingers_) {
    if (!f.reported) continue;
    reported_.push_back(f.touch);
    if (!multiTouch_) break;  // only the first finger is visible
  }
}

void Input::input() {
  advancePhases();
  // Events apply in the order they came; once one has to wait for the next frame, every later
  // one waits too, so the order between fingers and keys is kept.
  std::size_t i = 0;
  for (; i < queue_.size(); ++i)
    if (!apply(queue_[i])) break;
  // The rest stays queued. For Down, Move, Up of one new finger, the first frame takes Down and
  // the next takes both Move and Up.
  queue_.erase(queue_.begin(), queue_.begin() + long(i));
  rebuildReported();
}

void Input::dumpState(Json& root, const WriteContext&) const {
  Json touches = Json::array();
  // Lists what the game can see: ignored fingers and events still queued are left out.
  for (const Touch& t : reported_)
    touches.push_back(
        {{"fingerId", t.fingerId}, {"phase", phaseName(t.phase)}, {"position", {t.position.x, t.position.y}}});
  root["input"] = {{"touches", touches},
                   {"multiTouch", multiTouch_},
                   {"pointer", {{"held", primaryId_ >= 0}, {"position", {pointerPos_.x, pointerPos_.y}}}}};
}

}  // namespace ph
