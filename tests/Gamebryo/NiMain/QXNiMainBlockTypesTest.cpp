/*
 * Checks the library's block types as the stream sees them: the order in which names are
 * registered, loading a single block by name, starting and stopping the library, and a whole scene
 * saved and loaded back. The loader table is global: Startup fills it and Shutdown removes the
 * names, so a test that stops the library must start it again before it ends. The scene test
 * builds its objects in code, compares them with the loaded ones and then feeds the stream
 * shortened copies of the same bytes.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "Gamebryo/CoreLibs/NiMain/QXDismemberSkinInstance.h"
#include "Gamebryo/CoreLibs/NiMain/QXLODTriShape.h"
#include "Gamebryo/CoreLibs/NiMain/QXSegmentedTriShape.h"
#include "Gamebryo/CoreLibs/NiMain/QXPackedAdditionalGeometryData.h"
#include "Gamebryo/NiMain/GeomTestSupport.h"
#include "Platform/Gamebryo/NiNode.h"
#include "Platform/Gamebryo/NiMainLibrary.h"

namespace {

using NiStreamTest::Bytes;

// Compares text, not pointers, and returns -1 for a missing name. Two missing names give -1 and 0
// in the neighbour checks below, so those fail too.
int IndexOf(const std::vector<const char*>& names, const char* name) {
  for (size_t i = 0; i < names.size(); ++i) {
    if (std::strcmp(names[i], name) == 0) return static_cast<int>(i);
  }
  return -1;
}

TEST(QXNiMainBlockTypes, StudioNamesStandAtTheirPlacesInTheRegistrationOrder) {
  std::vector<const char*> names;
  NiMainLibrary::GetBlockTypeNames(names);
  ASSERT_FALSE(names.empty());
  EXPECT_STREQ(names.front(), "QXPackedAdditionalGeometryData");
  EXPECT_STREQ(names.back(), "QXLODTriShape");
  EXPECT_EQ(IndexOf(names, "QXDismemberSkinInstance"), IndexOf(names, "NiSkinInstance") + 1);
  EXPECT_EQ(IndexOf(names, "QXSegmentedTriShape"), IndexOf(names, "NiTriShape") + 1);
  for (const char* name : {"QXPackedAdditionalGeometryData", "QXDismemberSkinInstance", "QXSegmentedTriShape",
                           "QXLODTriShape"}) {
    EXPECT_NE(NiStream::GetLoader(name), nullptr) << name;
  }
}

TEST(QXNiMainBlockTypes, ALODTriShapeBlockLoadsAsALODTriShape) {
  Bytes block = GeomTest::SceneObjectFields();
  block.I32(-1).I32(-1);           // no data, no skin instance
  block.U32(100).U32(40).U32(10);  // level sizes
  const Bytes file = NiStreamTest::File({"QXLODTriShape"}, {{0, block}}, {0});
  NiStream stream;
  ASSERT_TRUE(GeomTest::Load(stream, file.Data())) << stream.GetLastErrorMessage();
  NiObject* root = stream.GetObjectAt(0);
  // The exact type is checked because an object of a related shape class would not prove that the
  // right loader ran; the static_cast below relies on it too.
  ASSERT_TRUE(NiIsExactKindOf(&QXLODTriShape::ms_RTTI, root));
  auto* shape = static_cast<QXLODTriShape*>(root);
  EXPECT_EQ(shape->GetLevelSize(0), 100u);
  EXPECT_EQ(shape->GetLevelSize(1), 40u);
  EXPECT_EQ(shape->GetLevelSize(2), 10u);
  EXPECT_EQ(shape->GetLODMode(), 3);
}

// Reports its own destruction through a counter owned by the test, which must outlive the object.
class CountingDeclaration : public NiRefObject {
 public:
  explicit CountingDeclaration(int* destroyed) : m_destroyed(destroyed) {}
  ~CountingDeclaration() override { ++*m_destroyed; }
  int* m_destroyed;
};

TEST(QXNiMainBlockTypes, ShutdownRemovesEveryNameAndReleasesTheDeclarationTable) {
  int destroyed = 0;
  // The table holds the sole reference, so the counter reaches 1 once the table lets go. Setting
  // index 2 makes the table three entries long.
  QXPackedAdditionalGeometryData::SetShaderDeclaration(2, new CountingDeclaration(&destroyed));
  EXPECT_EQ(QXPackedAdditionalGeometryData::GetShaderDeclarationCount(), 3u);
  NiStream::RegisterLoader("NiScreenPolygon", &NiNode::CreateObject);

  NiMainLibrary::Shutdown();
  for (const char* name : {"QXDismemberSkinInstance", "QXLODTriShape", "QXPackedAdditionalGeometryData",
                           "NiSkinInstance", "NiTriShape", "NiScreenPolygon"}) {
    EXPECT_EQ(NiStream::GetLoader(name), nullptr) << name;
  }
  EXPECT_EQ(destroyed, 1);
  EXPECT_EQ(QXPackedAdditionalGeometryData::GetShaderDeclarationCount(), 0u);
  NiMainLibrary::Shutdown();  // a second shutdown does nothing

  NiMainLibrary::Startup();
  EXPECT_NE(NiStream::GetLoader("QXDismemberSkinInstance"), nullptr);
  EXPECT_NE(NiStream::GetLoader("QXLODTriShape"), nullptr);
}

TEST(QXNiMainBlockTypes, StartingTwiceRegistersNothingTheSecondTime) {
  ASSERT_TRUE(NiMainLibrary::IsStarted());
  // Taking one name out marks the table: if the second Startup registered its names again, this
  // one would be back. A full Shutdown and Startup then restores it for later tests.
  NiStream::UnregisterLoader("QXSegmentedTriShape");
  NiMainLibrary::Startup();
  EXPECT_EQ(NiStream::GetLoader("QXSegmentedTriShape"), nullptr);
  NiMainLibrary::Shutdown();
  NiMainLibrary::Startup();
  EXPECT_NE(NiStream::GetLoader("QXSegmentedTriShape"), nullptr);
}

// A scene of the studio's shape blocks: a LOD shape, a segmented shape and a
// shape skinned with a dismember skin instance (the packed data is saved as
// a root of its own).
NiPointer<NiNode> StudioScene() {
  NiPointer<NiNode> root = new NiNode;
  // One geometry object serves all three shapes, so the saved scene has several links to the same
  // block.
  NiPointer<NiTriShapeData> data = new NiTriShapeData;
  const NiPoint3 vertices[3] = {NiPoint3(0, 0, 0), NiPoint3(1, 0, 0), NiPoint3(0, 1, 0)};
  const uint16_t triangle[3] = {0, 1, 2};
  data->SetData(3, vertices, nullptr, nullptr, nullptr, 0);
  data->SetTriangles(1, triangle);
  NiPointer<QXLODTriShape> lod = new QXLODTriShape(data);
  lod->SetLevelSize(0, 1);
  NiPointer<QXSegmentedTriShape> segmented = new QXSegmentedTriShape(data, 2);
  segmented->SetSegment(0, 0, 1);
  NiPointer<NiTriShape> skinned = new NiTriShape(data);
  NiPointer<QXDismemberSkinInstance> skin = new QXDismemberSkinInstance;
  skin->SetSkinPartition(GeomTest::MakePartitions({0, 1}));
  // One record for each of the two partitions.
  skin->SetPartitionRecords({{1, 1, 30}, {0, 0, 32}});
  // The skin points back up at the root as parent and bone, so loading has to resolve links to an
  // object that itself contains the skin.
  skin->SetRootParent(root);
  skin->SetBones({root});
  skinned->SetSkinInstance(skin);
  // The attach order fixes the child indices 0, 1 and 2 that the round trip test reads back.
  root->AttachChild(lod);
  root->AttachChild(segmented);
  root->AttachChild(skinned);
  return root;
}

TEST(QXNiMainBlockTypes, ASceneOfStudioBlocksRoundTripsAndEveryTruncationFailsCleanly) {
  NiPointer<NiNode> root = StudioScene();
  NiPointer<QXPackedAdditionalGeometryData> packed = new QXPackedAdditionalGeometryData;
  packed->SetShaderDeclarationIndex(4);
  NiStream saver;
  saver.InsertObject(root);
  saver.InsertObject(packed);
  char* buffer = nullptr;
  uint32_t size = 0;
  ASSERT_TRUE(saver.SaveToBuffer(buffer, size));
  const std::vector<uint8_t> bytes(buffer, buffer + size);
  NiFree(buffer);

  NiStream stream;
  ASSERT_TRUE(GeomTest::Load(stream, bytes)) << stream.GetLastErrorMessage();
  ASSERT_EQ(stream.GetObjectCount(), 2u);
  EXPECT_TRUE(root->IsEqual(stream.GetObjectAt(0)));
  EXPECT_TRUE(packed->IsEqual(stream.GetObjectAt(1)));
  auto* loadedRoot = static_cast<NiNode*>(stream.GetObjectAt(0));
  EXPECT_TRUE(NiIsExactKindOf(&QXSegmentedTriShape::ms_RTTI, loadedRoot->GetAt(1)));
  auto* skinned = NiDynamicCast<NiTriShape>(loadedRoot->GetAt(2));
  ASSERT_NE(skinned, nullptr);
  // The bone must be the loaded root, not the one the scene was saved from.
  EXPECT_EQ(skinned->GetSkinInstance()->GetBone(0), loadedRoot);

  // Tries each shorter length, from 0 to one byte less than the whole, with a new stream each time
  // so that no state carries over. The full length is left out because it loads.
  for (size_t length = 0; length < bytes.size(); ++length) {
    NiStream truncated;
    EXPECT_FALSE(truncated.LoadFromBuffer(reinterpret_cast<const char*>(bytes.data()), static_cast<uint32_t>(length)))
        << length;
  }
}

}  // namespace
