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

// The input service. Add it to the engine before any service that reads input in the same stage
// (the UI layer). Game code reads it through the static functions, which give an empty model
// (no touches, nothing held) when no engine or no Input service exists.
class Input : public System {
 public:
  // ---- reading (any code, any stage of the frame) ----
  static int touchCount();           // the fingers reported this frame
  static Touch getTouch(int index);  // 0 = the oldest finger still reported; a default Touch when out of range
  static const std::vector<Touch>& touches();  // the reported fingers, oldest first

  // The primary pointer follows the first finger that went down while none was held.
  static bool pointerDown();           // it went down this frame
  static bool pointerHeld();           // it is down (also in the frame it went down)
  static bool pointerUp();             // it came up (or was cancelled) this frame
  static bool pointerCanceled();       // it was cancelled this frame (pointerUp too): no click should follow
  static glm::vec2 pointerPosition();  // pixels from the bottom-left; stays at the last point after release

  static bool multiTouchEnabled();
  // Off: a finger that goes down while another is reported is ignored for its whole life, and
  // only the first reported finger stays visible. The switch lasts until set again.
  static void setMultiTouchEnabled(bool on);

  static bool getKeyDown(Key key);  // went down this frame
  static bool getKey(Key key);      // held (also in the frame it went down)
  static bool getKeyUp(Key key);    // came up this frame

  static Input* current();  // the engine's Input service, or null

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

}  // namespace ph
