// The main function of every test program: registers the block types, the
// form factories and the program's compiled resources through the editor's own start-up calls, then
// runs the tests.

#include <gtest/gtest.h>

#include "Mondrel/Resources/EditorResources.h"
#include "QRNShared/AI/ActorValueInfo.h"
#include "QRNShared/QRNForms/World/WorldFormFactories.h"
#include "QXMain/QXStream.h"

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  QXStream::RegisterBlockTypes();
  RegisterWorldFormFactories();
  RegisterActorValueInfoFactory();
  RegisterEditorResources();
  return RUN_ALL_TESTS();
}
