#include <gtest/gtest.h>

#include "platform/core/log.h"

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  ph::log::setEcho(false);  // tests read the capture instead
  return RUN_ALL_TESTS();
}
