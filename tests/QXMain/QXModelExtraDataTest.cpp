// Model flag bits, furniture markers, multibound holders and behaviour-graph
// extra data: names, lookups, stream layouts, clones and viewer strings.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "ModelStreamTestSupport.h"
#include "Platform/Gamebryo/NiCloningProcess.h"
#include "Platform/Gamebryo/NiIntegerExtraData.h"
#include "Platform/Gamebryo/NiNode.h"
#include "QXMain/QXAnimInteractionMarker.h"
#include "QXMain/QXBehaviorGraphExtraData.h"
#include "QXMain/QXBoneLODExtraData.h"
#include "QXMain/QXBoneMap.h"
#include "QXMain/QXBound.h"
#include "QXMain/QXFurnitureMarkerNode.h"
#include "QXMain/QXInvMarker.h"
#include "QXMain/QXMultiBound.h"
#include "QXMain/QXMultiBoundSphere.h"
#include "QXMain/QXNonUniformScaleExtraData.h"
#include "QXMain/QXStream.h"
#include "QXMain/QXWArray.h"
#include "QXMain/QXXFlags.h"

namespace {

using ModelStreamTest::Bytes;
using ModelStreamTest::LastBlock;
using ModelStreamTest::Load;
using ModelStreamTest::Save;

// Checks the extra data and multibound holders that a model carries, mainly by building an object
// in code, saving it to bytes and loading it back. The suite registers the block types once,
// because loading creates blocks by type name. The layout tests compare the tail of the saved file
// with hand-built bytes, then cast the loaded object and check its fields. Other tests cover
// lookup by name on a node, cloning, name tables and the text lines shown in a viewer. A null cast
// stops a test through ASSERT before the pointer is used.
class QXModelExtraDataTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    QXStream::RegisterBlockTypes();
    NiStream::RegisterLoader("QXMultiBoundSphere", &QXMultiBoundSphere::CreateObject);
  }
  static bool HasLine(const NiViewerStringsArray& strings, const std::string& line) {
    return std::find(strings.begin(), strings.end(), line) != strings.end();
  }
};

TEST_F(QXModelExtraDataTest, ObjectsBuiltInCodeHaveTheirDefaultNamesAndStreamObjectsNone) {
  // The smart pointers hold a reference to each item, so the table keeps all ten alive after the
  // nodes made in the loop are gone.
  const struct {
    NiExtraDataPtr item;
    const char* name;
  } made[] = {{new QXXFlags, "QXX"},
              {new QXFurnitureMarkerNode, "FRN"},
              {new QXBehaviorGraphExtraData, "BGED"},
              {new QXBound, "BBX"},
              {new QXBoneMap, "BOM"},
              {new QXNonUniformScaleExtraData, "QXNUScale"},
              {new QXBoneLODExtraData, "QXBoneLOD"},
              {new QXWArray, "QXW"},
              {new QXInvMarker, "INV"},
              {new QXAnimInteractionMarker, "INT"}};
  for (const auto& m : made) {
    EXPECT_STREQ(m.item->GetName().c_str(), m.name) << m.item->GetRTTI()->GetName();
    // Attached to a node, it is found under its name.
    NiNodePtr node = new NiNode;
    node->AddExtraData(m.item);
    // Pointer equality shows that the node hands back the very item that was attached, not a copy
    // of it.
    EXPECT_EQ(node->FindExtraData(m.name), static_cast<NiExtraData*>(m.item)) << m.name;
  }
  const char* types[] = {"QXXFlags", "QXFurnitureMarkerNode", "QXBehaviorGraphExtraData"};
  for (const char* type : types) {
    // This is creation by type name, as a loader does it. Unlike the objects built with new above,
    // these start without a name, since the name is the first field of the saved block.
    NiObjectPtr object = NiStream::CreateObjectByType(type);
    auto* item = NiDynamicCast<NiExtraData>(static_cast<NiObject*>(object));
    ASSERT_NE(item, nullptr) << type;
    EXPECT_STREQ(item->GetRTTI()->GetName(), type);
    EXPECT_FALSE(item->GetName().Exists()) << type;
  }
  NiObjectPtr holder = NiStream::CreateObjectByType("QXMultiBound");
  // The exact-kind test would reject a class derived from QXMultiBound, which a dynamic cast would
  // let through.
  EXPECT_TRUE(NiIsExactKindOf(&QXMultiBound::ms_RTTI, static_cast<NiObject*>(holder)));
}

TEST_F(QXModelExtraDataTest, FlagsAreFoundOnlyWhenTheQXXEntryIsExactlyAQXXFlags) {
  NiNodePtr node = new NiNode;
  EXPECT_EQ(QXXFlags::FindIn(nullptr), nullptr);
  EXPECT_EQ(QXXFlags::FindIn(node), nullptr);
  // This item has the right name but the wrong type. FindIn must return null here, so it cannot
  // rely on the name lookup alone.
  node->AddExtraData(new NiIntegerExtraData("QXX"));
  EXPECT_EQ(QXXFlags::FindIn(node), nullptr);
  // Extra data is looked up by name, so the integer has to go before the real flags can be found
  // under "QXX".
  node->RemoveExtraData("QXX");
  auto* flags = new QXXFlags;
  // The top bit is set as well, and must not disturb the test of the two named flags.
  flags->SetFlags(QXXFlags::DYNAMIC | QXXFlags::COMPLEX | 0x80000000u);
  node->AddExtraData(flags);
  EXPECT_EQ(QXXFlags::FindIn(node), flags);
  EXPECT_TRUE(flags->HasFlags(QXXFlags::DYNAMIC | QXXFlags::COMPLEX));
  // HasFlags wants every bit of the mask: DYNAMIC is set but HAVOK is not, so the pair fails.
  EXPECT_FALSE(flags->HasFlags(QXXFlags::DYNAMIC | QXXFlags::HAVOK));
}

TEST_F(QXModelExtraDataTest, FlagsSaveAsTheBaseIntegerKeepUnnamedBitsAndShowEveryNamedBit) {
  QXXFlagsPtr flags = new QXXFlags;
  // Three bits are set, 0x1 + 0x100 + 0x40000000 = 0x40000101, yet two viewer lines below read
  // true. The high bit has no line of its own but must still survive saving.
  flags->SetFlags(0x1u | 0x100u | 0x40000000u);
  std::vector<uint8_t> file = Save(flags);
  EXPECT_EQ(LastBlock(file, 8), Bytes().U32(0).U32(0x40000101u).Data());  // name index, value
  NiObjectPtr loaded = Load(file);
  auto* back = NiDynamicCast<QXXFlags>(static_cast<NiObject*>(loaded));
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->GetFlags(), 0x40000101u);
  EXPECT_TRUE(back->IsEqual(flags));

  NiViewerStringsArray strings;
  flags->GetViewerStrings(&strings);
  // Without this guard, end() - 10 on a shorter array would step before its start.
  ASSERT_GE(strings.size(), 10u);
  // The tail is one heading and nine flag lines. Lines that come before it are left out of the
  // comparison.
  const std::vector<std::string> tail(strings.end() - 10, strings.end());
  EXPECT_EQ(tail, (std::vector<std::string>{"--- QXXFlags ---", "bAnimated = true", "bHavok = false",
                                            "bRagDoll = false", "bComplex = false", "bAddon = false",
                                            "bEditorMarker = false", "bDynamic = false", "bArticulated = false",
                                            "bIKTarget = true"}));
}

TEST_F(QXModelExtraDataTest, CloningASceneObjectSharesTheExtraDataItems) {
  NiNodePtr node = new NiNode;
  QXXFlagsPtr flags = new QXXFlags;
  QXFurnitureMarkerNodePtr markers = new QXFurnitureMarkerNode;
  QXBehaviorGraphExtraDataPtr graph = new QXBehaviorGraphExtraData;
  graph->SetName("BGED");
  node->AddExtraData(flags);
  node->AddExtraData(markers);
  node->AddExtraData(graph);
  NiCloningProcess process;
  // CreateClone gives back the same object, which is why the cloned node below ends up pointing at
  // the original items. A change made through one node is therefore seen through the other.
  EXPECT_EQ(flags->CreateClone(process), flags);
  NiNodePtr clone = static_cast<NiNode*>(node->CloneWithDefaultProcess());
  EXPECT_EQ(QXXFlags::FindIn(clone), flags);
  EXPECT_EQ(QXFurnitureMarkerNode::FindIn(clone), markers);
  EXPECT_EQ(clone->FindExtraData("BGED"), graph);
}

TEST_F(QXModelExtraDataTest, FurnitureNamesMapBothWaysAndCombinationsAreInvalid) {
  EXPECT_STREQ(QXFurnitureMarkerNode::GetAnimTypeName(1).c_str(), "Sit");
  EXPECT_STREQ(QXFurnitureMarkerNode::GetAnimTypeName(2).c_str(), "Lay");
  EXPECT_STREQ(QXFurnitureMarkerNode::GetAnimTypeName(4).c_str(), "Lean");
  // 3 is 1 | 2, Sit and Lay together. A name stands for a single value, so a combination has none.
  EXPECT_STREQ(QXFurnitureMarkerNode::GetAnimTypeName(3).c_str(), "INVALID");
  EXPECT_STREQ(QXFurnitureMarkerNode::GetEntryPropertyName(0x100000).c_str(), "Up");
  // 0x30000 is 0x10000 | 0x20000, again two bits at once.
  EXPECT_STREQ(QXFurnitureMarkerNode::GetEntryPropertyName(0x30000).c_str(), "INVALID");
  // Names match without regard to case. Zero is the answer for a name that is not in the table,
  // for an empty name and for a name from the other table, such as "Sit" asked for as an entry
  // property.
  EXPECT_EQ(QXFurnitureMarkerNode::GetAnimTypeFromName("lean"), 4u);
  EXPECT_EQ(QXFurnitureMarkerNode::GetAnimTypeFromName("Stand"), 0u);
  EXPECT_EQ(QXFurnitureMarkerNode::GetAnimTypeFromName(NiFixedString()), 0u);
  EXPECT_EQ(QXFurnitureMarkerNode::GetEntryPropertyFromName("BEHIND"), 0x20000u);
  EXPECT_EQ(QXFurnitureMarkerNode::GetEntryPropertyFromName("Sit"), 0u);
}

TEST_F(QXModelExtraDataTest, FurnitureMarkersSaveTwentyBytesEachAndLoadBack) {
  QXFurnitureMarkerNodePtr markers = new QXFurnitureMarkerNode;
  QXFurnitureMarker marker;
  marker.m_kPosition = NiPoint3(1.0f, 2.0f, 3.0f);
  marker.m_fHeading = 0.5f;
  // The low half holds the animation type (1) and the high half the entry property (0x20000). The
  // getters checked below mask the value but do not shift it.
  marker.m_uiKind = 0x20001u;
  markers->GetMarkers().Add(marker);
  // The array keeps its own copy of the first marker, so changing and adding the same local again
  // yields two different entries.
  marker.m_uiKind = 0x4u;
  markers->GetMarkers().Add(marker);
  std::vector<uint8_t> file = Save(markers);
  Bytes expected;
  // The name index and the count take 8 bytes. Each marker adds three position floats, a heading
  // and the kind, 12 + 4 + 4 = 20, so the block is 48 bytes long.
  expected.U32(0).U32(2);
  expected.F32(1.0f).F32(2.0f).F32(3.0f).F32(0.5f).U32(0x20001u);
  expected.F32(1.0f).F32(2.0f).F32(3.0f).F32(0.5f).U32(0x4u);
  EXPECT_EQ(LastBlock(file, expected.Data().size()), expected.Data());

  NiObjectPtr loaded = Load(file);
  auto* back = NiDynamicCast<QXFurnitureMarkerNode>(static_cast<NiObject*>(loaded));
  ASSERT_NE(back, nullptr);
  ASSERT_EQ(back->GetMarkers().GetSize(), 2u);
  EXPECT_EQ(back->GetMarkers()[0].m_kPosition, NiPoint3(1.0f, 2.0f, 3.0f));
  EXPECT_EQ(back->GetMarkers()[0].GetAnimType(), 1u);
  EXPECT_EQ(back->GetMarkers()[0].GetEntryProperties(), 0x20000u);
  EXPECT_EQ(back->GetMarkers()[1].m_uiKind, 4u);
}

TEST_F(QXModelExtraDataTest, AFurnitureBlockWithCountZeroLeavesTheMarkersUntouched) {
  QXFurnitureMarkerNodePtr empty = new QXFurnitureMarkerNode;
  std::vector<uint8_t> file = Save(empty);
  // An empty list is still written with its count, and nothing follows it.
  EXPECT_EQ(LastBlock(file, 8), Bytes().U32(0).U32(0).Data());
  NiObjectPtr loaded = Load(file);
  auto* back = NiDynamicCast<QXFurnitureMarkerNode>(static_cast<NiObject*>(loaded));
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->GetMarkers().GetSize(), 0u);
}

TEST_F(QXModelExtraDataTest, AFurnitureCountPastTheBlockFailsTheLoad) {
  QXFurnitureMarkerNodePtr markers = new QXFurnitureMarkerNode;
  markers->GetMarkers().Add(QXFurnitureMarker());
  std::vector<uint8_t> file = Save(markers);
  // The count sits 24 bytes before the top-level list.
  const size_t count = file.size() - 8 - 20 - 4;
  // Overwriting the two low bytes of the little-endian count turns 1 into 0xFFFF = 65535 markers.
  // At 20 bytes each that is 1310700 bytes, far more than the file holds, so the load has to stop
  // with an error.
  file[count] = 0xFF;
  file[count + 1] = 0xFF;
  QXStream stream;
  EXPECT_FALSE(stream.LoadFromBuffer(reinterpret_cast<const char*>(file.data()), uint32_t(file.size())));
  EXPECT_EQ(stream.GetLastError(), NiStream::CORRUPT_FILE);
}

TEST_F(QXModelExtraDataTest, FurnitureViewerStringsShowTheEntryPropertiesUnshifted) {
  QXFurnitureMarkerNode markers;
  QXFurnitureMarker marker;
  marker.m_kPosition = NiPoint3(1.5f, 0.0f, -2.0f);
  marker.m_fHeading = 0.25f;
  marker.m_uiKind = 0x20001u;
  markers.GetMarkers().Add(marker);
  NiViewerStringsArray strings;
  markers.GetViewerStrings(&strings);
  // Apart from the heading, the lines begin with a space, and HasLine compares whole lines, so
  // that space counts. 131072 is 0x20000, the property bits in place, not moved down to 2.
  for (const char* line : {"--- QXFurnitureMarkerNode ---", " MARKER COUNT = 1", " Marker = 0", " Pos = (1.5,0,-2)",
                           " Heading = 0.25", " Anim Type = 1", " Entry Properties = 131072"}) {
    EXPECT_TRUE(HasLine(strings, line)) << line;
  }
}

TEST_F(QXModelExtraDataTest, AMultiBoundSavesItsShapeLinkAndContainsPointsOfItsShape) {
  QXMultiBoundPtr holder = new QXMultiBound;
  // A holder without a shape answers false, so callers may ask before a shape is set.
  EXPECT_FALSE(holder->ContainsPoint(NiPoint3()));
  holder->SetShape(new QXMultiBoundSphere(NiPoint3(0.0f, 0.0f, 0.0f), 2.0f));
  EXPECT_TRUE(holder->ContainsPoint(NiPoint3(1.0f, 0.0f, 0.0f)));
  EXPECT_FALSE(holder->ContainsPoint(NiPoint3(3.0f, 0.0f, 0.0f)));

  std::vector<uint8_t> file = Save(holder);
  NiObjectPtr loaded = Load(file);
  auto* back = NiDynamicCast<QXMultiBound>(static_cast<NiObject*>(loaded));
  ASSERT_NE(back, nullptr);
  ASSERT_NE(back->GetShape(), nullptr);
  // The shape is reached through a link, so the sphere is checked by what it does: with radius 2,
  // x = 1 is inside and x = 3 outside, as before saving.
  EXPECT_TRUE(back->ContainsPoint(NiPoint3(1.0f, 0.0f, 0.0f)));
  EXPECT_FALSE(back->ContainsPoint(NiPoint3(3.0f, 0.0f, 0.0f)));
}

TEST_F(QXModelExtraDataTest, AMultiBoundCloneHasACloneOfTheShapeAndHoldersOfDistinctShapesDiffer) {
  QXMultiBoundPtr holder = new QXMultiBound;
  holder->SetShape(new QXMultiBoundSphere(NiPoint3(1.0f, 2.0f, 3.0f), 4.0f));
  NiObjectPtr clone = holder->CloneWithDefaultProcess();
  auto* copy = NiDynamicCast<QXMultiBound>(static_cast<NiObject*>(clone));
  ASSERT_NE(copy, nullptr);
  EXPECT_NE(copy, holder);
  ASSERT_NE(copy->GetShape(), nullptr);
  EXPECT_NE(copy->GetShape(), holder->GetShape());
  // The point is 2 units from the centre (1, 2, 3), within the radius of 4, so the cloned sphere
  // kept its values.
  EXPECT_TRUE(copy->ContainsPoint(NiPoint3(1.0f, 2.0f, 5.0f)));
  // Holders compare by which shape object they point to. The copied sphere has the same values but
  // is another object, so the holders differ, while sameShape below shares the pointer and is
  // equal.
  EXPECT_FALSE(copy->IsEqual(holder));

  QXMultiBoundPtr sameShape = new QXMultiBound;
  sameShape->SetShape(holder->GetShape());
  EXPECT_TRUE(sameShape->IsEqual(holder));
}

TEST_F(QXModelExtraDataTest, ABehaviorGraphSavesItsPathAsAStringAndTheFlagAsOneByte) {
  QXBehaviorGraphExtraDataPtr graph = new QXBehaviorGraphExtraData;
  graph->SetName("BGED");
  graph->SetBehaviorGraphFile("Characters\\Horse.hkx");
  graph->SetControlsBaseSkeleton(true);
  std::vector<uint8_t> file = Save(graph);
  // The strings are saved as indices, 0 for the name and 1 for the path, followed by a single byte
  // for the flag: 4 + 4 + 1 = 9 bytes.
  EXPECT_EQ(LastBlock(file, 9), Bytes().U32(0).U32(1).U8(1).Data());  // name, path, flag
  NiObjectPtr loaded = Load(file);
  auto* back = NiDynamicCast<QXBehaviorGraphExtraData>(static_cast<NiObject*>(loaded));
  ASSERT_NE(back, nullptr);
  EXPECT_STREQ(back->GetBehaviorGraphFile().c_str(), "Characters\\Horse.hkx");
  EXPECT_TRUE(back->GetControlsBaseSkeleton());
  EXPECT_TRUE(back->IsEqual(graph));

  NiViewerStringsArray strings;
  back->GetViewerStrings(&strings);
  EXPECT_TRUE(HasLine(strings, " Behavior Graph Path = Characters\\Horse.hkx"));
  EXPECT_TRUE(HasLine(strings, " Controls Base Skeleton = YES"));
  strings.clear();
  // A graph built in code without a path prints NULL for it, and its skeleton flag starts out
  // false.
  QXBehaviorGraphExtraData().GetViewerStrings(&strings);
  EXPECT_TRUE(HasLine(strings, " Behavior Graph Path = NULL"));
  EXPECT_TRUE(HasLine(strings, " Controls Base Skeleton = NO"));
}

}  // namespace
