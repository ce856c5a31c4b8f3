#include "platform/input/input.h"

#include <algorithm>
#include <cctype>
#include <string>

namespace ph {

namespace {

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
  for (char& ch : n) ch = char(std::tolower(static_cast<unsigned char>(ch)));
  if (n == "escape" || n == "back") return Key::Back;
  if (n == "r") return Key::R;
  if (n == "space") return Key::Space;
  return std::nullopt;
}

Input* Input::current() { return Engine::hasInstance() ? Engine::get().system<Input>() : nullptr; }

int Input::touchCount() { return int(touches().size()); }

Touch Input::getTouch(int index) {
  const auto& t = touches();
  if (index < 0 || index >= int(t.size())) return Touch{};
  return t[std::size_t(index)];
}

const std::vector<Touch>& Input::touches() {
  Input* in = current();
  return in ? in->reported_ : noTouches();
}

bool Input::pointerDown() {
  Input* in = current();
  return in && in->pointerDown_;
}
bool Input::pointerHeld() {
  Input* in = current();
  return in && in->primaryId_ >= 0;
}
bool Input::pointerUp() {
  Input* in = current();
  return in && in->pointerUp_;
}
bool Input::pointerCanceled() {
  Input* in = current();
  return in && in->pointerCanceled_;
}
glm::vec2 Input::pointerPosition() {
  Input* in = current();
  return in ? in->pointerPos_ : glm::vec2(0.0f);
}

bool Input::multiTouchEnabled() {
  Input* in = current();
  return !in || in->multiTouch_;
}
void Input::setMultiTouchEnabled(bool on) {
  Input* in = current();
  if (!in) return;
  in->multiTouch_ = on;
  in->rebuildReported();
}

bool Input::getKeyDown(Key key) {
  Input* in = current();
  return in && in->keys_[int(key)].down;
}
bool Input::getKey(Key key) {
  Input* in = current();
  return in && in->keys_[int(key)].held;
}
bool Input::getKeyUp(Key key) {
  Input* in = current();
  return in && in->keys_[int(key)].up;
}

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
  for (int id : ids) fingerCancel(id);
}
void Input::keyDown(Key key) { queue_.push_back({EventKind::KeyDown, int(key), {}}); }
void Input::keyUp(Key key) { queue_.push_back({EventKind::KeyUp, int(key), {}}); }

void Input::appPause(bool paused) {
  // A phone cancels every touch when the app leaves the foreground.
  if (paused) cancelAllFingers();
}

Input::Finger* Input::finger(int id) {
  for (Finger& f : fingers_)
    if (f.touch.fingerId == id) return &f;
  return nullptr;
}

void Input::advancePhases() {
  std::erase_if(fingers_, [](const Finger& f) { return finished(f.touch.phase); });
  for (Finger& f : fingers_) {
    f.touch.phase = TouchPhase::Stationary;
    f.touch.deltaPosition = glm::vec2(0.0f);
    f.changed = false;
  }
  for (KeyState& k : keys_) k.down = k.up = false;
  pointerDown_ = pointerUp_ = pointerCanceled_ = false;
}

bool Input::apply(const Event& e) {
  switch (e.kind) {
    case EventKind::Down: {
      if (Finger* f = finger(e.id)) {
        if (f->changed) return false;  // it ended this frame: it goes down again next frame
        return true;                   // already down: the host repeated itself
      }
      bool anotherReported = std::any_of(fingers_.begin(), fingers_.end(),
                                         [](const Finger& f) { return f.reported && !finished(f.touch.phase); });
      Finger nf;
      nf.touch.fingerId = e.id;
      nf.touch.phase = TouchPhase::Began;
      nf.touch.position = e.position;
      nf.reported = multiTouch_ || !anotherReported;
      nf.changed = true;
      fingers_.push_back(nf);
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
      f->changed = true;
      if (e.id == primaryId_) {
        primaryId_ = -1;
        pointerUp_ = true;
        pointerCanceled_ = e.kind == EventKind::Cancel;
      }
      return true;
    }
    case EventKind::KeyDown: {
      KeyState& k = keys_[e.id];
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
  queue_.erase(queue_.begin(), queue_.begin() + long(i));
  rebuildReported();
}

void Input::dumpState(Json& root, const WriteContext&) const {
  Json touches = Json::array();
  for (const Touch& t : reported_)
    touches.push_back(
        {{"fingerId", t.fingerId}, {"phase", phaseName(t.phase)}, {"position", {t.position.x, t.position.y}}});
  root["input"] = {{"touches", touches},
                   {"multiTouch", multiTouch_},
                   {"pointer", {{"held", primaryId_ >= 0}, {"position", {pointerPos_.x, pointerPos_.y}}}}};
}

}  // namespace ph
