#pragma once
// The parental gate: before the app opens an outside address (the privacy page, the store page)
// a grown-up answers a sum written in numbers by tapping one of the answer buttons. A right answer
// opens the address; a wrong one or the close button closes the gate and opens nothing. It is
// used only while the shell's settings switch it on (content/project.json, shell.parentalGate).
#include <string>
#include <vector>

#include "platform/core/core.h"

namespace ph {
class Button;
class Label;
}  // namespace ph

namespace playhouse {

class ParentalGate : public ph::Behaviour {
  PH_CLASS(ParentalGate, ph::Behaviour)
  static constexpr std::size_t kMaxAnswers = 10;  // each wrong answer is a different number near the sum

  static ph::Ref<ParentalGate> instance;     // the gate of the current scene
  ph::Ref<ph::SceneObject> panel;            // the gate's popup, hidden until asked
  ph::Ref<ph::Label> question;               // "23 + 14" written in numbers
  std::vector<ph::Ref<ph::Button>> answers;  // each shows one number; one of them is right

  // Shows the gate for `url` in the current scene; without a gate the address stays closed.
  static void ask(const std::string& url);
  void answer(int index);                     // an answer button
  void cancel();                              // the close button
  bool open() const;                          // the gate is asking
  int rightAnswer() const { return right_; }  // index into answers (tests)

  void onCreate() override;
  void onStart() override;

 private:
  void show(const std::string& url);
  void close();
  std::string pending_;
  int right_ = -1;
};

}  // namespace playhouse
