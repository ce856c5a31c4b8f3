/*
 * Holds an address back until a sum is answered. The static ask() finds the current gate, and
 * show() draws a fresh sum, spreads the numbers over the buttons and keeps the address in
 * pending_. A button then reports its index, which is compared with right_. The gate counts as
 * open while its panel is active and pending_ is not empty, so an answer arriving at another time
 * is ignored.
 */
#include "shell/parental_gate.h"

#include <algorithm>

#include "platform/core/codec.h"
#include "platform/ui/ui.h"
#include "shell/shell_services.h"

namespace playhouse {

ph::Ref<ParentalGate> ParentalGate::instance;

void ParentalGate::reflect(ph::ClassBuilder<ParentalGate>& c) {
  c.field("panel", &ParentalGate::panel)
      .field("question", &ParentalGate::question)
      .field("answers", &ParentalGate::answers)
      .step("answer", &ParentalGate::answer)
      .step("cancel", &ParentalGate::cancel)
      .validate([](const ParentalGate& g, std::vector<std::string>& problems) {
        if (!g.panel) problems.push_back("panel: no popup to show");
        if (!g.question) problems.push_back("question: no label for the sum");
        if (g.answers.size() < 2 || g.answers.size() > kMaxAnswers)
          problems.push_back("answers: expected 2 to " + std::to_string(kMaxAnswers) + " answer buttons");
      });
}

void ParentalGate::onCreate() { instance = this; }

void ParentalGate::onStart() { shell::setActive(panel, false); }

void ParentalGate::ask(const std::string& url) {
  ParentalGate* gate = instance.get();
  // Tests at run time what the validation reports, because show() needs a limited number of
  // answers to find a different value for each button.
  if (!gate || !gate->panel || !gate->question || gate->answers.size() < 2 || gate->answers.size() > kMaxAnswers) {
    ph::log::warning("shell: no parental gate in this scene; the address stays closed");
    return;
  }
  gate->show(url);
}

bool ParentalGate::open() const {
  const ph::SceneObject* p = panel.get();
  return p && p->activeSelf() && !pending_.empty();
}

void ParentalGate::show(const std::string& url) {
  // Two numbers from 11 to 39: a sum a young child cannot read, let alone work out.
  const int a = ph::random::range(11, 40);
  const int b = ph::random::range(11, 40);
  const int sum = a + b;
  right_ = ph::random::range(0, int(answers.size()));
  std::vector<int> shown;
  for (std::size_t i = 0; i < answers.size(); ++i) {
    int value = sum;
    if (int(i) != right_) {
      // Draws again until the value is new. For 23 + 14 the sum is 37 and the draws run from 25 to
      // 49; without 37 that leaves 24 values for at most 9 wrong answers, so a free one exists.
      // The smallest sum, 22, still gives at least 10.
      do value = sum + ph::random::range(-12, 13);
      while (value == sum || value <= 0 || std::find(shown.begin(), shown.end(), value) != shown.end());
    }
    shown.push_back(value);
    if (ph::Button* button = answers[i].get()) button->text = std::to_string(value);
  }
  if (ph::Label* q = question.get()) q->setText(std::to_string(a) + " + " + std::to_string(b) + " = ?");
  pending_ = url;
  shell::setActive(panel, true);
}

void ParentalGate::close() {
  pending_.clear();
  right_ = -1;
  shell::setActive(panel, false);
}

void ParentalGate::answer(int index) {
  if (!open()) return;
  shell::playSound(shell::kClick);
  // The address and the verdict are taken before close() clears pending_ and sets right_ to -1;
  // afterwards both would be lost.
  const std::string url = pending_;
  const bool right = index == right_;
  close();
  if (right) ph::screen::openUrl(url);
}

void ParentalGate::cancel() {
  shell::playSound(shell::kClick);
  close();
}

}  // namespace playhouse
