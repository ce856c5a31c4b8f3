#pragma once
// The input model: touches with phone-like phases, the primary pointer, the multi-touch switch and
// the few keys the game uses. Hosts and touch scripts inject raw events; the Input service applies
// them at the start of the next frame's input stage, so every reader in a frame sees the same state.
#include <glm/glm.hpp>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/core/engine.h"

namespace ph {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

// One finger on the screen, as the game reads it.
struct Touch {
  int fingerId = 0;
  TouchPhase phase = TouchPhase::Began;
  glm::vec2 position{0.0f};       // pixels from the bottom-left corner
  glm::vec2 deltaPosition{0.0f};  // pixels moved since the last frame
};

// The keys the game reacts to. Back is Escape on desktop and the back key on Android.
enum class Key { Back, R, Space };

// "escape", "back", "r" or "space" (any case); empty for other names (touch scripts, hosts).
std::optional<Key> keyFromName(std::string_view name);

// The input service. Install it before any service that reads input in the same stage (the UI
// layer). Game code reads it through the input:: shortcuts below.
class Input : public System {
 public:
  // The engine's Input service, added when it is missing; call before the first frame.
  static Input& install(Engine& engine);
  static Input* current();  // the running engine's Input service, or null

  // ---- reading (any code, any stage of the frame) ----
  int touchCount() const;           // the fingers reported this frame
  Touch getTouch(int index) const;  // 0 = the oldest finger still reported; a default Touch when out of range
  const std::vector<Touch>& touches() const { return reported_; }  // the reported fingers, oldest first

  // The primary pointer follows the first finger that went down while none was held. Positions
  // are pixels from the bottom-left; the position stays at the last point after release.
  bool pointerDown() const { return pointerDown_; }          // it went down this frame
  bool pointerHeld() const { return primaryId_ >= 0; }       // it is down (also in the frame it went down)
  bool pointerUp() const { return pointerUp_; }              // it came up (or was cancelled) this frame
  bool pointerCanceled() const { return pointerCanceled_; }  // cancelled this frame (up too): no click follows
  glm::vec2 pointerPosition() const { return pointerPos_; }

  bool multiTouchEnabled() const { return multiTouch_; }
  // Off: a finger that goes down while another is reported is ignored for its whole life, and
  // only the first reported finger stays visible. The switch lasts until set again.
  void setMultiTouchEnabled(bool on);

  bool getKeyDown(Key key) const { return keys_[int(key)].down; }  // went down this frame
  bool getKey(Key key) const { return keys_[int(key)].held; }      // held (also in the frame it went down)
  bool getKeyUp(Key key) const { return keys_[int(key)].up; }      // came up this frame

  // ---- injection (hosts, touch scripts, tests); applied at the next input stage ----
  void fingerDown(int id, float x, float y);
  void fingerMove(int id, float x, float y);
  void fingerUp(int id);
  void fingerCancel(int id);
  void cancelAllFingers();  // the window lost focus or the app went to the background
  void keyDown(Key key);
  void keyUp(Key key);

  void input() override;
  void appPause(bool paused) override;
  void dumpState(Json& root, const WriteContext& ctx) const override;

 private:
  enum class EventKind { Down, Move, Up, Cancel, KeyDown, KeyUp };
  struct Event {
    EventKind kind;
    int id = 0;  // finger id or key index
    glm::vec2 position{0.0f};
  };
  struct Finger {
    Touch touch;
    bool reported = true;  // false: went down while multi-touch was off and another finger was reported
    bool changed = false;  // began, ended or was cancelled this frame
  };
  struct KeyState {
    bool held = false;
    bool down = false;
    bool up = false;
  };

  void advancePhases();
  bool apply(const Event& e);  // false: the event must wait for the next frame
  void rebuildReported();
  Finger* finger(int id);

  std::vector<Event> queue_;
  std::vector<Finger> fingers_;  // every finger down (or ending this frame), in down order
  std::vector<Touch> reported_;  // what touchCount/getTouch give this frame
  KeyState keys_[3];
  bool multiTouch_ = true;
  int primaryId_ = -1;  // finger the pointer follows; -1 when no pointer is held
  bool pointerDown_ = false;
  bool pointerUp_ = false;
  bool pointerCanceled_ = false;
  glm::vec2 pointerPos_{0.0f};
};

// The same readings on the running engine's Input service; an empty model (no touches, nothing
// held, multi-touch on) without one.
namespace input {
int touchCount();
Touch getTouch(int index);
const std::vector<Touch>& touches();
bool pointerDown();
bool pointerHeld();
bool pointerUp();
bool pointerCanceled();
glm::vec2 pointerPosition();
bool multiTouchEnabled();
void setMultiTouchEnabled(bool on);  // does nothing without the service
bool getKeyDown(Key key);
bool getKey(Key key);
bool getKeyUp(Key key);
}  // namespace input

}  // namespace ph
