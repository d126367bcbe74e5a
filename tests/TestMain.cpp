// The main function of every test program: registers the block types through
// the program's own start-up call, then runs the tests.

#include <gtest/gtest.h>

#include "QXMain/QXStream.h"

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  QXStream::RegisterBlockTypes();
  return RUN_ALL_TESTS();
}
