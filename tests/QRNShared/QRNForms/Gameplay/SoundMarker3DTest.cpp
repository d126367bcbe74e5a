// A sound marker's 3D: the sound marker model, which also gives the marker its bounds.

#include <gtest/gtest.h>

#include "Platform/Gamebryo/NiNode.h"
#include "QRNShared/QRNForms/Gameplay/QRNSound.h"
#include "QRNShared/WorldTestSupport.h"
#include "QXMain/QXDebugGeometry.h"
#include "QXMain/QXModelDB.h"

namespace {

class SoundMarker3DTest : public WorldTest::WorldFixture {};

TEST_F(SoundMarker3DTest, AMarkerShowsTheSoundMarkerModel) {
  NiPointer<NiNode> model = new NiNode();
  model->AttachChild(CreateBoxGeometry(16.0f, 16.0f, 16.0f, NiColorA(1.0f, 1.0f, 1.0f, 1.0f), false, false));
  QXEntryHandle handle;
  // Registering the box under this path is what lets Create3D find a marker model without a mesh
  // file; 0 is the success result.
  ASSERT_EQ(QXModelDB::AddModel("Meshes\\marker_sound.nif", model, handle, 0), 0u);
  QRNSound sound;
  sound.SetEditorID("WindMarker");
  NiPointer<NiAVObject> node = sound.Create3D(nullptr);
  ASSERT_NE(node, nullptr);
  EXPECT_STREQ(node->GetName().c_str(), "WindMarker");
  // The box is 16 units a side, and the bound at index 3 comes out as half of that, 8.
  EXPECT_EQ(sound.GetBound(3), 8);
  sound.SetEditorID("");
}

}  // namespace
