// Index arrays, inventory and interaction markers, decal placement vectors,
// texture lists, references and node references: stream layouts, clones,
// equality and viewer strings.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "ModelStreamTestSupport.h"
#include "Platform/Gamebryo/NiCloningProcess.h"
#include "Platform/Gamebryo/NiNode.h"
#include "QXCore/AssertionCapture.h"
#include "QXMain/QXAnimInteractionMarker.h"
#include "QXMain/QXDecalPlacementVectorExtraData.h"
#include "QXMain/QXInvMarker.h"
#include "QXMain/QXNodeReferences.h"
#include "QXMain/QXReference.h"
#include "QXMain/QXStream.h"
#include "QXMain/QXTextureData.h"
#include "QXMain/QXWArray.h"
#include "tests/Platform/NiStreamTestSupport.h"

namespace {

using ModelStreamTest::Bytes;
using ModelStreamTest::LastBlock;
using ModelStreamTest::Load;
using ModelStreamTest::Save;

// Checks the scene's extra data and reference objects against exact block bytes, reloaded copies,
// clones and viewer strings. Most tests fill an object, save it, compare the last block of the
// file with hand-built bytes, then load the file and inspect the result. Where a saved object
// could not contain the wanted input, such as too many groups or broken links, the file is
// assembled by hand. The types differ in what equality and cloning mean, so these are checked type
// by type. Block types are registered once for the suite, because loading depends on it.
class QXSceneExtraDataTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { QXStream::RegisterBlockTypes(); }
  // Compares whole lines, leading spaces included, and ignores order and additional lines.
  static bool HasLine(const NiViewerStringsArray& strings, const std::string& line) {
    return std::find(strings.begin(), strings.end(), line) != strings.end();
  }
  // Gives null for an object of another class. The result is a plain pointer that holds no
  // reference, so the NiObjectPtr passed in must outlive its use.
  template <class T>
  static T* As(const NiObjectPtr& object) {
    return NiDynamicCast<T>(static_cast<NiObject*>(object));
  }
};

TEST_F(QXSceneExtraDataTest, EveryBlockTypeIsRegisteredUnderItsClassName) {
  for (const char* type : {"QXWArray", "QXInvMarker", "QXAnimInteractionMarker", "QXDecalPlacementVectorExtraData",
                           "QXTextureData", "QXReference", "QXNodeReferences"}) {
    NiObjectPtr object = NiStream::CreateObjectByType(type);
    ASSERT_NE(object, nullptr) << type;
    EXPECT_STREQ(object->GetRTTI()->GetName(), type);
  }
  // These names come from the default constructors; the texture list test later finds its data
  // through "TXD".
  EXPECT_STREQ(QXWArray().GetName().c_str(), "QXW");
  EXPECT_STREQ(QXInvMarker().GetName().c_str(), "INV");
  EXPECT_STREQ(QXAnimInteractionMarker().GetName().c_str(), "INT");
  EXPECT_STREQ(QXTextureData().GetName().c_str(), "TXD");
}

TEST_F(QXSceneExtraDataTest, AnIndexArraySavesTheBaseBlockAndShowsItsSize) {
  NiPointer<QXWArray> array = new QXWArray;
  // A negative number and one above 16 bits show that each index keeps its sign and full 32-bit
  // width.
  const int32_t values[] = {7, -1, 65536};
  array->SetArray(values, 3);
  std::vector<uint8_t> file = Save(array);
  // The 20 bytes are the name (4), the count (4) and three indices of 4 bytes.
  EXPECT_EQ(LastBlock(file, 20), Bytes().U32(0).U32(3).I32(7).I32(-1).I32(65536).Data());
  NiObjectPtr loaded = Load(file);
  ASSERT_NE(As<QXWArray>(loaded), nullptr);
  EXPECT_TRUE(loaded->IsEqual(array));
  NiViewerStringsArray strings;
  array->GetViewerStrings(&strings);
  EXPECT_TRUE(HasLine(strings, "QXWArray"));
  EXPECT_TRUE(HasLine(strings, "m_uiSize = 3"));
}

TEST_F(QXSceneExtraDataTest, AnInventoryMarkerKeepsRotationsAndScaleButComparesByNameOnly) {
  NiPointer<QXInvMarker> marker = new QXInvMarker;
  marker->SetRotation(100, 2000, 3141);
  marker->SetScale(1.5f);
  std::vector<uint8_t> file = Save(marker);
  // The 14 bytes are the name (4), three 16-bit rotations (6) and the float scale (4).
  EXPECT_EQ(LastBlock(file, 14), Bytes().U32(0).U16(100).U16(2000).U16(3141).F32(1.5f).Data());
  NiObjectPtr loaded = Load(file);
  auto* back = As<QXInvMarker>(loaded);
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->GetRotationX(), 100);
  EXPECT_EQ(back->GetRotationY(), 2000);
  EXPECT_EQ(back->GetRotationZ(), 3141);
  EXPECT_EQ(back->GetScale(), 1.5f);
  // Gives the copy other rotations while its name stays the same, and the two must still compare
  // equal.
  back->SetRotation(1, 2, 3);
  EXPECT_TRUE(back->IsEqual(marker));

  NiViewerStringsArray strings;
  marker->GetViewerStrings(&strings);
  // Rotations are stored in thousandths, so 100 is shown as 0.1 and 3141 as 3.141. The scale is
  // shown as it is.
  for (const char* line : {"QXInvMarker", " X-Rotation = 0.1", " Y-Rotation = 2", " Z-Rotation = 3.141", " Scale = 1.5"}) {
    EXPECT_TRUE(HasLine(strings, line)) << line;
  }
}

TEST_F(QXSceneExtraDataTest, InteractionHeadingsBelowZeroAreBroughtIntoOneTurn) {
  struct Case {
    uint16_t m_stored;
    uint16_t m_loaded;
  };
  // The stored value is read as a signed 16-bit number and a negative one gets 6283 added: 0xFFFF
  // is -1 and becomes 6282, -1000 becomes 5283. Positive values are kept even when they exceed one
  // turn, as 0x7FFF does.
  const Case cases[] = {{0xFFFF, 6282}, {0, 0}, {1570, 1570}, {0x7FFF, 0x7FFF}, {static_cast<uint16_t>(-1000), 5283}};
  for (const Case& c : cases) {
    NiPointer<QXAnimInteractionMarker> marker = new QXAnimInteractionMarker;
    marker->SetPosition(NiPoint3(1.0f, 2.0f, 3.0f));
    marker->SetHeading(c.m_stored);
    std::vector<uint8_t> file = Save(marker);
    // Saving writes the heading unchanged, so the correction belongs to loading. The 18 bytes are
    // the name (4), the position (12) and the heading (2).
    EXPECT_EQ(LastBlock(file, 18), Bytes().U32(0).F32(1.0f).F32(2.0f).F32(3.0f).U16(c.m_stored).Data());
    NiObjectPtr loaded = Load(file);
    auto* back = As<QXAnimInteractionMarker>(loaded);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->GetHeading(), c.m_loaded) << c.m_stored;
    EXPECT_EQ(back->GetPosition(), NiPoint3(1.0f, 2.0f, 3.0f));
  }
}

TEST_F(QXSceneExtraDataTest, ADecalBlockOfTwoGroupsOfThreeVectorsIsTheBaseAndOneHundredFiftyBytes) {
  NiPointer<QXDecalPlacementVectorExtraData> decals = new QXDecalPlacementVectorExtraData;
  decals->SetName("DPV");
  decals->SetValue(5);
  for (int g = 0; g < 2; ++g) {
    QXDecalPlacementVectorExtraData::VectorGroup group;
    group.m_usVectorCount = 3;
    for (int i = 0; i < 3; ++i) {
      // Position and normal depend on both group and index, so swapped groups or vectors would
      // show: group 1, vector 2 has position (1, 2, 1) and normal z = 1 + 2 = 3.
      group.m_akPositions[i] = NiPoint3(float(g), float(i), 1.0f);
      group.m_akNormals[i] = NiPoint3(0.0f, 0.0f, float(g + i));
    }
    ASSERT_TRUE(decals->AddGroup(group));
  }
  std::vector<uint8_t> file = Save(decals);
  // Name and value take 8 bytes and the group count 2. Each group has a 2-byte vector count, then
  // three positions and three normals of 12 bytes each, so the sum is 8 + 2 + 2 * 74 = 158.
  const size_t size = 8 + 2 + 2 * (2 + 36 + 36);
  const std::vector<uint8_t> block = LastBlock(file, size);
  // The first 12 bytes end with the vector count of the first group, which directly follows the
  // group count.
  EXPECT_EQ(std::vector<uint8_t>(block.begin(), block.begin() + 12), Bytes().U32(0).I32(5).U16(2).U16(3).Data());

  NiObjectPtr loaded = Load(file);
  auto* back = As<QXDecalPlacementVectorExtraData>(loaded);
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->GetValue(), 5);
  ASSERT_EQ(back->GetGroupCount(), 2);
  EXPECT_EQ(back->GetGroup(1)->m_usVectorCount, 3);
  EXPECT_EQ(back->GetGroup(1)->m_akPositions[2], NiPoint3(1.0f, 2.0f, 1.0f));
  EXPECT_EQ(back->GetGroup(1)->m_akNormals[2], NiPoint3(0.0f, 0.0f, 3.0f));

  NiCloningProcess process;
  NiObjectPtr clone = decals->CreateClone(process);
  auto* copy = As<QXDecalPlacementVectorExtraData>(clone);
  ASSERT_NE(copy, nullptr);
  EXPECT_NE(copy, decals);
  ASSERT_EQ(copy->GetGroupCount(), 2);
  // Different addresses with equal contents: the clone has its own groups.
  EXPECT_NE(copy->GetGroup(0), decals->GetGroup(0));
  EXPECT_EQ(copy->GetGroup(0)->m_akNormals[1], decals->GetGroup(0)->m_akNormals[1]);
}

TEST_F(QXSceneExtraDataTest, ADecalBlockWithMoreThanEightGroupsOrVectorsKeepsEightAndLoads) {
  // Name, value, 9 groups of 9 vectors each.
  Bytes block;
  block.U32(0xFFFFFFFF).I32(0).U16(9);
  for (int g = 0; g < 9; ++g) {
    block.U16(9);
    // Each group holds nine positions followed by nine normals, and x = g * 100 + i marks where a
    // vector stood in the file.
    for (int i = 0; i < 18; ++i) block.F32(float(g * 100 + i)).F32(0.0f).F32(0.0f);
  }
  NiStreamTest::Bytes raw;
  // Copies the bytes into the other helper's Bytes type, which the file builder takes.
  for (uint8_t byte : block.Data()) raw.U8(byte);
  NiStreamTest::Bytes file = NiStreamTest::File({"QXDecalPlacementVectorExtraData"}, {{0, raw}}, {0});
  QXStream stream;
  ASSERT_TRUE(stream.LoadFromBuffer(reinterpret_cast<const char*>(file.Data().data()), uint32_t(file.Size())))
      << stream.GetLastErrorMessage();
  auto* decals = NiDynamicCast<QXDecalPlacementVectorExtraData>(stream.GetObjectAt(0));
  ASSERT_NE(decals, nullptr);
  // The surplus must be read and dropped, not left in the stream, or everything behind it would be
  // read from the wrong offset.
  ASSERT_EQ(decals->GetGroupCount(), 8);
  EXPECT_EQ(decals->GetGroup(7)->m_usVectorCount, 8);
  // In group 7 the eighth position is 7 * 100 + 7 = 707. The first normal is the tenth vector, i =
  // 9, hence 709 on the next line.
  EXPECT_EQ(decals->GetGroup(7)->m_akPositions[7].x, 707.0f);
  EXPECT_EQ(decals->GetGroup(7)->m_akNormals[0].x, 709.0f);  // the ninth position was read past
}

TEST_F(QXSceneExtraDataTest, ATextureListLinksItsObjectsAndComparesThemByIdentity) {
  NiNodePtr root = new NiNode;
  NiPointer<QXTextureData> textures = new QXTextureData;
  NiNodePtr first = new NiNode;
  first->SetName("First");
  NiNodePtr second = new NiNode;
  second->SetName("Second");
  textures->Add(first);
  textures->Add(second);
  // The list is saved through the node it hangs on, which also exercises finding it by name after
  // loading.
  root->AddExtraData(textures);
  std::vector<uint8_t> file = Save(root);
  NiObjectPtr loaded = Load(file);
  auto* loadedRoot = As<NiNode>(loaded);
  ASSERT_NE(loadedRoot, nullptr);
  auto* back = NiDynamicCast<QXTextureData>(loadedRoot->FindExtraData("TXD"));
  ASSERT_NE(back, nullptr);
  ASSERT_EQ(back->GetCount(), 2u);
  EXPECT_STREQ(back->GetAt(1)->IsObjectNET()->GetName().c_str(), "Second");
  // The loaded list holds new nodes with the same names, so equal names do not make two lists
  // equal.
  EXPECT_FALSE(back->IsEqual(textures));  // other objects

  NiCloningProcess process;
  NiObjectPtr clone = textures->CreateClone(process);
  auto* copy = As<QXTextureData>(clone);
  ASSERT_NE(copy, nullptr);
  EXPECT_NE(copy, textures);
  // The clone is a separate list that points to the same objects, which is what identity
  // comparison needs.
  EXPECT_TRUE(copy->IsEqual(textures));
  NiViewerStringsArray strings;
  textures->GetViewerStrings(&strings);
  EXPECT_TRUE(HasLine(strings, "ObjectName = First"));
  EXPECT_TRUE(HasLine(strings, "ObjectName = Second"));
}

TEST_F(QXSceneExtraDataTest, ReferencesCompareTheirNamesIgnoringCaseAndAreSharedByClones) {
  NiPointer<QXReference> foo = new QXReference("Foo");
  NiPointer<QXReference> upper = new QXReference("FOO");
  NiPointer<QXReference> other = new QXReference("Bar");
  NiPointer<QXReference> unnamed = new QXReference;
  EXPECT_TRUE(foo->IsEqual(upper));
  EXPECT_FALSE(foo->IsEqual(other));
  EXPECT_FALSE(foo->IsEqual(unnamed));
  // Without a name a reference is equal to nothing, not even to itself.
  EXPECT_FALSE(unnamed->IsEqual(unnamed));
  NiCloningProcess process;
  // Cloning returns the same object, so renaming a reference is also seen by whoever holds its
  // "clone".
  EXPECT_EQ(foo->CreateClone(process), foo);
  foo->SetName(nullptr);
  EXPECT_EQ(foo->GetName(), nullptr);
}

TEST_F(QXSceneExtraDataTest, AReferenceResolvesThroughTheStreamsTableAndNodeReferencesCollectItsChildren) {
  NiNodePtr named = new NiNode;
  named->SetName("Outside");
  NiNodePtr plain = new NiNode;
  plain->SetName("Inside");
  NiNodePtr child = new NiNode;
  NiNodePtr other = new NiNode;
  named->AttachChild(child);
  plain->AttachChild(other);
  QXStream stream;
  auto* table = new QXStream::ReferenceTable;
  // Enters "Outside" alone, so the parent called "Inside" cannot be found in the table.
  table->Insert(named->GetName().c_str(), named);
  stream.SetReferenceTable(table);

  // Has to exist before the failing lookup so that its report is captured.
  AssertionCapture reports;
  EXPECT_EQ(QXReference("Outside").Resolve(stream), named);
  EXPECT_EQ(QXReference("Nowhere").Resolve(stream), nullptr);
  // Two lookups give one report: the one that succeeds adds none.
  EXPECT_EQ(reports.Count("QXReference: the referenced object was not found."), 1);

  NiPointer<QXNodeReferences> references = new QXNodeReferences;
  // Accepted because the child's parent is in the table under its name; that pairing is what the
  // object records.
  EXPECT_TRUE(references->AddObject(stream, child));
  EXPECT_FALSE(references->AddObject(stream, other));  // its parent is not named in the table
  EXPECT_FALSE(references->AddObject(stream, named));  // no parent
  EXPECT_FALSE(references->AddObject(stream, nullptr));
  ASSERT_EQ(references->GetCount(), 1u);
  EXPECT_EQ(references->GetAt(0), child);
}

// A file of a node and its child, plus a node-references block with the given link ids.
NiStreamTest::Bytes NodeReferencesFile(const std::vector<int32_t>& links) {
  // The leading count is the number of single links, not of pairs, which is what makes an odd
  // count possible.
  NiStreamTest::Bytes references;
  references.U32(static_cast<uint32_t>(links.size()));
  for (int32_t link : links) references.I32(link);
  // Blocks 0 to 2 are nodes and block 3 is the references block. The roots are 0 and 3, so after
  // loading GetObjectAt(0) is the first node and GetObjectAt(1) the references.
  return NiStreamTest::File({"NiNode", "QXNodeReferences"},
                            {{0, NiStreamTest::NodeBlock(0xFFFFFFFF, {})},
                             {0, NiStreamTest::NodeBlock(0xFFFFFFFF, {})},
                             {0, NiStreamTest::NodeBlock(0xFFFFFFFF, {})},
                             {1, references}},
                            {0, 3});
}

TEST_F(QXSceneExtraDataTest, NodeReferencesAttachResolvedPairsAndSkipTheOthers) {
  struct Case {
    const char* m_name;
    std::vector<int32_t> m_links;
    uint32_t m_childrenOfFirst;
  };
  // Links are read in twos, parent first: {0, 1, 0, 2} attaches nodes 1 and 2 to node 0. A link of
  // -1 is null, and 3 is the references block itself, which is no node. A bad pair is skipped
  // without stopping the next one, and a last link without a partner is ignored.
  const Case cases[] = {
      {"two pairs", {0, 1, 0, 2}, 2},
      {"missing child", {0, -1, 0, 2}, 1},
      {"missing parent", {-1, 1, 0, 2}, 1},
      {"parent not a node", {3, 1, 0, 2}, 1},
      {"odd count", {0, 1, 0}, 1},
  };
  for (const Case& c : cases) {
    NiStreamTest::Bytes file = NodeReferencesFile(c.m_links);
    QXStream stream;
    ASSERT_TRUE(stream.LoadFromBuffer(reinterpret_cast<const char*>(file.Data().data()), uint32_t(file.Size())))
        << c.m_name << ": " << stream.GetLastErrorMessage();
    auto* first = NiDynamicCast<NiNode>(stream.GetObjectAt(0));
    ASSERT_NE(first, nullptr) << c.m_name;
    EXPECT_EQ(first->GetChildCount(), c.m_childrenOfFirst) << c.m_name;
    auto* references = NiDynamicCast<QXNodeReferences>(stream.GetObjectAt(1));
    ASSERT_NE(references, nullptr) << c.m_name;
    // The pairs are used up by attaching the children during the load and are not kept afterwards.
    EXPECT_EQ(references->GetCount(), 0u) << c.m_name;
    // Equality is false even for the same object, and cloning below hands back the object itself.
    EXPECT_FALSE(references->IsEqual(references));
    NiCloningProcess process;
    EXPECT_EQ(references->CreateClone(process), references);

    // A loaded object saves no pairs.
    std::vector<uint8_t> saved = Save(references);
    // What remains is a block of 4 bytes, just the zero count.
    EXPECT_EQ(LastBlock(saved, 4), Bytes().U32(0).Data()) << c.m_name;
  }
}

}  // namespace
