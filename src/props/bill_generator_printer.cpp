/*
 * Keeps an audio source switched off for the first second after the start, then switches it on
 * through the delayed step fg.
 */
#include "props/bill_generator_printer.h"

#include "platform/core/codec.h"

namespace playhouse {

using namespace ph;

void bill_generator_printer::reflect(ClassBuilder<bill_generator_printer>& c) {
  c.field("stop", &bill_generator_printer::stop)
      .field("ObjectsToGenerate", &bill_generator_printer::ObjectsToGenerate)
      .field("i", &bill_generator_printer::i)
      .field("instantiationPosition", &bill_generator_printer::instantiationPosition)
      .step("fg", &bill_generator_printer::fg);
}

void bill_generator_printer::onStart() {
  myCamera = Camera::main();
  if (AudioSource* a = stop.get()) a->setEnabled(false);
  // The string names the step registered in reflect, so the two must change together.
  invoke("fg", 1.0f);
}

void bill_generator_printer::fg() {
  if (AudioSource* a = stop.get()) a->setEnabled(true);
}

}  // namespace playhouse
