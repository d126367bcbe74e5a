// The main of every test program: the program's compiled resources are
// registered first, through the call the editor's start-up makes.

#include "Mondrel/Resources/EditorResources.h"

#include <gtest/gtest.h>

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  RegisterEditorResources();
  return RUN_ALL_TESTS();
}
