// The model stream: round trips, the header bytes, and bad input.

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "NiStreamTestSupport.h"
#include "Platform/Gamebryo/NiAlphaProperty.h"
#include "Platform/Gamebryo/NiBillboardNode.h"
#include "Platform/Gamebryo/NiBinaryExtraData.h"
#include "Platform/Gamebryo/NiIntegerExtraData.h"
#include "Platform/Gamebryo/NiIntegersExtraData.h"
#include "Platform/Gamebryo/NiNode.h"
#include "Platform/Gamebryo/NiStream.h"
#include "Platform/Gamebryo/NiStringExtraData.h"
#include "Platform/Gamebryo/NiSwitchNode.h"
#include "Platform/Gamebryo/NiTimeController.h"
#include "Platform/Gamebryo/NiTriShape.h"
#include "Platform/Gamebryo/NiTriStrips.h"
#include "Platform/Gamebryo/NiVertWeightsExtraData.h"

namespace {

using NiStreamTest::Block;
using NiStreamTest::Bytes;
using NiStreamTest::File;
using NiStreamTest::NodeBlock;

// A controller of the tests: registered under its own name like the studio's classes.
class TestController : public NiTimeController {
 public:
  static const NiRTTI ms_RTTI;
  const NiRTTI* GetRTTI() const override { return &ms_RTTI; }
  // Gives the stream a fresh object to fill from a block; SetUp registers it as the create
  // function of this type.
  static NiObject* CreateObject() { return new TestController; }
  void Update(float time) override { m_fLastTime = time; }
};
// The name has to match the key passed to RegisterLoader, because a block type without a create
// function makes the load fail. The second argument makes the class a kind of NiTimeController for
// the type checks.
const NiRTTI TestController::ms_RTTI("TestController", &NiTimeController::ms_RTTI);

// Registers the test controller around each test, and holds the scene builder and the save and
// load helpers the tests share.
class NiStreamFixture : public ::testing::Test {
 protected:
  void SetUp() override { NiStream::RegisterLoader("TestController", &TestController::CreateObject); }
  // The registration lives in the stream class and not in one stream, so it is taken back to leave
  // other tests unaffected.
  void TearDown() override { NiStream::UnregisterLoader("TestController"); }

  // Root node with extra data and a controller; a child node; a shape with data and a property.
  static NiNodePtr MakeScene() {
    // The names, the empty slot and the order of the children matter: the load test looks objects
    // up by slot, with child in 0, nothing in 1, strips in 2 and the switch in 3.
    NiNodePtr root = new NiNode;
    root->SetName("Scene Root");
    root->AddExtraData(new NiStringExtraData("Prn"));
    static_cast<NiStringExtraData*>(root->FindExtraData("Prn"))->SetValue("Bip01 Head");
    auto* flags = new NiIntegerExtraData("QXFlags");
    flags->SetValue(-7);
    root->AddExtraData(flags);
    auto* bytes = new NiBinaryExtraData("Blob");
    // The length is passed because the third byte is zero: taken as a C string, the value would
    // end after two bytes instead of four.
    bytes->SetValue("\x01\x02\x00\x03", 4);
    root->AddExtraData(bytes);
    auto* integers = new NiIntegersExtraData("List");
    int32_t values[] = {1, -2, 3};
    integers->SetArray(values, 3);
    root->AddExtraData(integers);
    auto* controller = new TestController;
    controller->m_fFrequency = 2.5f;
    controller->SetFlags(0x48);
    root->PrependController(controller);
    // Prepending puts this default controller in front of the one with frequency 2.5, so the root
    // carries a chain of two and the link between controllers is covered as well.
    root->PrependController(new TestController);

    NiNodePtr child = new NiNode;
    child->SetName("Child");
    child->SetTranslate(NiPoint3(1.0f, 2.0f, 3.0f));
    // A quarter turn about z. The matrix is not symmetric, so rows and columns swapped on only one
    // side of the round trip would show up as a difference.
    child->SetRotate(NiMatrix3(NiPoint3(0, 1, 0), NiPoint3(-1, 0, 0), NiPoint3(0, 0, 1)));
    child->SetScale(0.5f);
    child->SetFlags(NiAVObject::ALWAYS_DRAW_MASK | 0x0E);
    root->AttachChild(child);
    root->SetAt(1, nullptr);  // an empty slot

    NiPointer<NiTriShapeData> data = new NiTriShapeData;
    NiPoint3 vertices[] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    NiPoint3 normals[] = {{0, 0, 1}, {0, 0, 1}, {0, 0, 1}};
    NiColorA colors[] = {{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 0.5f}};
    // Six pairs are two sets for the three vertices, matching the set count of 2 passed below.
    NiPoint2 uvs[] = {{0, 0}, {1, 0}, {0, 1}, {0.5f, 0.5f}, {1, 1}, {0, 0.25f}};
    data->SetData(3, vertices, normals, colors, uvs, 2);
    uint16_t triangle[] = {0, 1, 2};
    data->SetTriangles(1, triangle);
    NiTriShapePtr shape = new NiTriShape(data);
    shape->SetName("Shape");
    auto* alpha = new NiAlphaProperty;
    alpha->SetAlphaBlending(true);
    alpha->SetTestRef(128);
    shape->AttachProperty(alpha);
    child->AttachChild(shape);
    // A second shape sharing the data: saved once, shared again after the load.
    NiTriShapePtr twin = new NiTriShape(data);
    twin->SetName("Twin");
    child->AttachChild(twin);

    NiPointer<NiTriStripsData> stripData = new NiTriStripsData;
    NiPoint3 square[] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}};
    // No normals, colors or texture coordinates here, so the scene covers absent arrays next to
    // the fully filled shape data above.
    stripData->SetData(4, square, nullptr, nullptr, nullptr, 0);
    uint16_t lengths[] = {4};
    uint16_t strip[] = {0, 1, 2, 3};
    // One strip of four indices, which describes 4 - 2 = 2 triangles.
    stripData->SetStrips(1, lengths, strip);
    NiPointer<NiTriStrips> strips = new NiTriStrips(stripData);
    strips->SetName("Strips");
    root->AttachChild(strips);

    NiPointer<NiSwitchNode> switchNode = new NiSwitchNode;
    // Set while the switch has no children yet; index 0 refers to the billboard attached below.
    switchNode->SetIndex(0);
    NiPointer<NiBillboardNode> billboard = new NiBillboardNode;
    billboard->SetMode(NiBillboardNode::QXROTATE_ABOUT_UP);
    switchNode->AttachChild(billboard);
    root->AttachChild(switchNode);
    return root;
  }

  // A failed save gives an empty vector and marks the test as failed, but does not stop it.
  static std::vector<uint8_t> Save(NiObject* root) {
    std::vector<uint8_t> bytes = NiStreamTest::SaveToBytes(root);
    EXPECT_FALSE(bytes.empty());
    return bytes;
  }

  static bool Load(NiStream& stream, const std::vector<uint8_t>& bytes) { return NiStreamTest::LoadFromBytes(stream, bytes); }
};

TEST_F(NiStreamFixture, ASceneGraphSavesToABufferAndLoadsBackEqual) {
  NiNodePtr scene = MakeScene();
  std::vector<uint8_t> bytes = Save(scene);

  NiStream stream;
  ASSERT_TRUE(Load(stream, bytes)) << stream.GetLastErrorMessage();
  // Only the root was inserted, so it is the single top-level object; everything else comes back
  // through links from it.
  ASSERT_EQ(stream.GetObjectCount(), 1u);
  auto* loaded = NiDynamicCast<NiNode>(stream.GetObjectAt(0));
  ASSERT_NE(loaded, nullptr);
  // Compared in both directions, so that an IsEqual that overlooks something on one side is
  // noticed.
  EXPECT_TRUE(loaded->IsEqual(scene));
  EXPECT_TRUE(scene->IsEqual(loaded));

  // Links come back as the same objects, not copies.
  auto* child = NiDynamicCast<NiNode>(loaded->GetAt(0));
  ASSERT_NE(child, nullptr);
  // A node block records children but no parent, so this pointer has to be rebuilt when the links
  // are resolved.
  EXPECT_EQ(child->GetParent(), loaded);
  EXPECT_EQ(loaded->GetAt(1), nullptr);
  // The count includes the empty slot: child, nothing, strips and switch.
  EXPECT_EQ(loaded->GetArrayCount(), 4u);
  EXPECT_TRUE(NiIsExactKindOf(&NiTriStrips::ms_RTTI, static_cast<NiObject*>(loaded->GetAt(2))));
  auto* shape = NiDynamicCast<NiTriShape>(child->GetAt(0));
  auto* twin = NiDynamicCast<NiTriShape>(child->GetAt(1));
  ASSERT_NE(shape, nullptr);
  ASSERT_NE(twin, nullptr);
  EXPECT_EQ(shape->GetModelData(), twin->GetModelData());
  // Both controllers of the chain must point back at the loaded root, not at the saved one.
  EXPECT_EQ(loaded->GetControllers()->GetTarget(), loaded);
  EXPECT_EQ(loaded->GetControllers()->GetNext()->GetTarget(), loaded);
  EXPECT_EQ(stream.GetEngineVersion(), 83u);

  // A changed member makes the graphs differ.
  shape->SetTranslate(NiPoint3(0.0f, 0.0f, 1.0f));
  // The changed shape sits two levels below the root, so this also shows that the comparison
  // descends through the children.
  EXPECT_FALSE(loaded->IsEqual(scene));
}

TEST_F(NiStreamFixture, SavingTheLoadedGraphGivesTheSameBytes) {
  // The scene stays alive: extra data are ordered by interned-name address,
  // so the names must keep their entries for the order to repeat.
  NiNodePtr scene = MakeScene();
  std::vector<uint8_t> bytes = Save(scene);
  NiStream stream;
  ASSERT_TRUE(Load(stream, bytes));
  // Stricter than IsEqual: block order, the string table and the type table must repeat too.
  EXPECT_EQ(Save(stream.GetObjectAt(0)), bytes);
}

TEST_F(NiStreamFixture, ASavedFileStartsWithTheEngineHeader) {
  NiNodePtr node = new NiNode;
  std::vector<uint8_t> bytes = Save(node);
  // Held by value on purpose: Data() returns a reference into the temporary header, which is gone
  // after this statement.
  std::vector<uint8_t> expected = NiStreamTest::Header(1).Data();
  ASSERT_GE(bytes.size(), expected.size());
  EXPECT_EQ(std::vector<uint8_t>(bytes.begin(), bytes.begin() + expected.size()), expected);
  // The text line with its newline, version, endian byte, user version, object count, engine
  // version, and three length-one strings of two bytes each: 62 bytes.
  EXPECT_EQ(expected.size(), 39u + 4 + 1 + 4 + 4 + 4 + 6);
  // The whole file of one unnamed node, from the layout tables.
  EXPECT_EQ(bytes, File({"NiNode"}, {{0, NodeBlock(0xFFFFFFFF, {})}}, {0}).Data());
}

TEST_F(NiStreamFixture, AModelSavesToAFileAndLoadsBack) {
  std::string path = ::testing::TempDir() + "NiStreamTest_model.nif";
  NiNodePtr scene = MakeScene();
  {
    NiStream stream;
    stream.InsertObject(scene);
    ASSERT_TRUE(stream.SaveToFile(path.c_str()));
  }
  NiStream stream;
  ASSERT_TRUE(stream.LoadFromFile(path.c_str())) << stream.GetLastErrorMessage();
  EXPECT_TRUE(stream.GetObjectAt(0)->IsEqual(scene));
  // Removing the file also prepares the next check: the same path is now certain not to open.
  std::remove(path.c_str());
  NiStream missing;
  EXPECT_FALSE(missing.LoadFromFile(path.c_str()));
  EXPECT_EQ(missing.GetLastError(), NiStream::FILE_NOT_OPENED);
}

TEST_F(NiStreamFixture, VertexWeightsExtraDataIsDroppedAfterTheLoad) {
  NiNodePtr node = new NiNode;
  node->AddExtraData(new NiVertWeightsExtraData("Weights"));
  // The second entry shows that the drop is selective and does not clear the whole list.
  node->AddExtraData(new NiIntegerExtraData("Kept"));
  NiStream stream;
  ASSERT_TRUE(Load(stream, Save(node)));
  auto* loaded = static_cast<NiNode*>(stream.GetObjectAt(0));
  EXPECT_EQ(loaded->GetExtraDataSize(), 1u);
  EXPECT_NE(loaded->FindExtraData("Kept"), nullptr);
}

// One header put in front of an otherwise valid one-node file, with the outcome expected from the
// load.
struct HeaderCase {
  const char* m_name;
  Bytes m_header;
  bool m_loads;
  uint32_t m_error;
  const char* m_message;
};

TEST_F(NiStreamFixture, HeaderValuesOutsideTheAcceptedRangesFailWithTheirErrors) {
  using NiStreamTest::Header;
  Bytes notNif;
  notNif.Text("Some Other Format, Version 1\n").U32(0x14020007);
  Bytes longLine;
  // The line contains the words of a real header, so only its length can get it refused: 130
  // characters come before them, already past the limit of 128.
  longLine.Text(std::string(130, 'x') + "File Format\n");
  // The engine versions are tested on both sides of each limit: 72 and 83 load, 71 and 84 do not.
  // With user version 0, Header leaves out the engine version and the strings after it, and the
  // reader must not expect them.
  const HeaderCase cases[] = {
      {"engine 72", Header(1, 0x14020007, 12, 72), true, 0, ""},
      {"engine 83", Header(1, 0x14020007, 12, 83), true, 0, ""},
      {"user version 0 has no engine version", Header(1, 0x14020007, 0), true, 0, ""},
      {"engine 71", Header(1, 0x14020007, 12, 71), false, 3, "NIF QXversion is too old"},
      {"engine 84", Header(1, 0x14020007, 12, 84), false, 4, "NIF QXversion is newer than is currently supported!"},
      {"not a nif", notNif, false, 2, "Not a NIF file"},
      {"line past 128 characters", longLine, false, 2, "Not a NIF file"},
      {"version too old", Header(1, 0x04020002), false, 3, "NIF version is too old."},
      {"version too new", Header(1, 0x14020008), false, 4, "Unknown NIF version."},
      {"endian", Header(1, 0x14020007, 12, 83, 0), false, 6, "Endian mismatch."},
      {"user version 13", Header(1, 0x14020007, 13), false, 4, "Unknown NIF user defined version."},
  };
  for (const HeaderCase& test : cases) {
    // The last argument makes File use the given header instead of building one. Each header that
    // gets as far as the count states one object, matching the single block.
    Bytes file = File({"NiNode"}, {{0, NodeBlock(0xFFFFFFFF, {})}}, {0}, {}, test.m_header, true);
    NiStream stream;
    EXPECT_EQ(Load(stream, file.Data()), test.m_loads) << test.m_name;
    EXPECT_EQ(stream.GetLastError(), test.m_error) << test.m_name;
    // Wrapped in a string so that the text is compared, not the pointers.
    EXPECT_EQ(std::string(stream.GetLastErrorMessage()), test.m_message) << test.m_name;
  }
}

// A complete file with one defect, and the error code and message the load must report for it.
struct CorruptCase {
  const char* m_name;
  Bytes m_file;
  uint32_t m_error;
  const char* m_message;
};

// Makes a one-node file whose size table may disagree with the block. The block really takes 80
// bytes, so 20 ends inside the translation and 100000 runs past the file; a negative value records
// the real size.
Bytes WithNodeBlockSize(int64_t recorded) {
  return File({"NiNode"}, {{0, NodeBlock(0xFFFFFFFF, {}), recorded}}, {0});
}

TEST_F(NiStreamFixture, CorruptFilesFailWithTheStreamError) {
  Bytes shapeDataBadIndex;
  // A block with a single vertex, where 0 is the only valid triangle index.
  shapeDataBadIndex.U16(1).U8(1).F32(0).F32(0).F32(0).U8(0).F32(0).F32(0).F32(0).F32(0).U8(0).U16(0);
  shapeDataBadIndex.U16(1).U32(3).U8(1).U16(0).U16(0).U16(1);  // index 1 of one vertex
  Bytes hugeChildCount = NodeBlock(0xFFFFFFFF, {});
  Bytes hugeCount;
  {
    Bytes prefix = NodeBlock(0xFFFFFFFF, {});
    std::vector<uint8_t> data = prefix.Data();
    // Cuts off the child count, the last four bytes that NodeBlock writes for a node without
    // children.
    data.resize(data.size() - 4);
    for (uint8_t byte : data) hugeCount.U8(byte);
    // The block is 80 bytes long again and its recorded size is right, but it now announces
    // 4294967295 children with no data behind them. The load must stop at the end of the block.
    hugeCount.U32(0xFFFFFFFF);
  }
  // Links are block indices and -1 means none, so -2 is the first invalid negative value. In the
  // wrong-type case the extra data block is itself well formed; the fault lies only in a node
  // naming it as a child.
  const CorruptCase cases[] = {
      {"unknown block type", File({"NiFancyNode"}, {{0, NodeBlock(0xFFFFFFFF, {})}}, {0}), 5,
       "NiFancyNode: cannot find create function."},
      {"block size past the end", WithNodeBlockSize(100000), 7, "NiNode: block size is past the end of the file."},
      {"block shorter than its data", WithNodeBlockSize(20), 7, "NiNode: block data does not match its size."},
      {"block longer than its data", File({"NiNode"}, {{0, NodeBlock(0xFFFFFFFF, {}).U8(0)}}, {0}), 7,
       "NiNode: block data does not match its size."},
      {"child link out of range", File({"NiNode"}, {{0, NodeBlock(0xFFFFFFFF, {5})}}, {0}), 7,
       "NiNode: link index out of range."},
      {"negative link", File({"NiNode"}, {{0, NodeBlock(0xFFFFFFFF, {-2})}}, {0}), 7,
       "NiNode: link index out of range."},
      {"node below itself", File({"NiNode"}, {{0, NodeBlock(0xFFFFFFFF, {0})}}, {0}), 7,
       "Object links form a cycle."},
      {"two nodes below each other",
       File({"NiNode"}, {{0, NodeBlock(0xFFFFFFFF, {1})}, {0, NodeBlock(0xFFFFFFFF, {0})}}, {0}), 7,
       "Object links form a cycle."},
      {"child of the wrong type",
       File({"NiNode", "NiIntegerExtraData"},
            {{0, NodeBlock(0xFFFFFFFF, {1})}, {1, Bytes().U32(0xFFFFFFFF).U32(5)}}, {0}),
       7, "Link of the wrong type."},
      {"root out of range", File({"NiNode"}, {{0, NodeBlock(0xFFFFFFFF, {})}}, {3}), 7,
       "Top-level object: link index out of range."},
      {"string index out of range", File({"NiNode"}, {{0, NodeBlock(4, {})}}, {0}, {"Root"}), 7,
       "Invalid string index."},
      {"block type index out of range", File({"NiNode"}, {{1, NodeBlock(0xFFFFFFFF, {})}}, {0}), 7,
       "Invalid block type index."},
      {"child count past the block", File({"NiNode"}, {{0, hugeCount}}, {0}), 7,
       "NiNode: block data does not match its size."},
      {"triangle index past the vertices", File({"NiTriShapeData"}, {{0, shapeDataBadIndex}}, {0}), 7,
       "NiTriShapeData: block data does not match its size."},
  };
  for (const CorruptCase& test : cases) {
    // A new stream for each case, so no error can carry over from the one before.
    NiStream stream;
    EXPECT_FALSE(Load(stream, test.m_file.Data())) << test.m_name;
    EXPECT_EQ(stream.GetLastError(), test.m_error) << test.m_name;
    EXPECT_EQ(std::string(stream.GetLastErrorMessage()), test.m_message) << test.m_name;
  }
}

TEST_F(NiStreamFixture, AChainOfNodesDeeperThanTheLimitIsRefused) {
  std::vector<Block> blocks;
  // The loop includes the limit itself, giving kMaxLinkDepth + 1 nodes that each link to the next
  // block. With a limit of 3, nodes 0 to 3 point at 1 to 4.
  for (int32_t i = 0; i <= static_cast<int32_t>(NiStream::kMaxLinkDepth); ++i) {
    blocks.push_back({0, NodeBlock(0xFFFFFFFF, {i + 1})});
  }
  // The childless end of the chain. Without it the last link would be out of range and the load
  // would fail for another reason than depth.
  blocks.push_back({0, NodeBlock(0xFFFFFFFF, {})});
  NiStream stream;
  EXPECT_FALSE(Load(stream, File({"NiNode"}, blocks, {0}).Data()));
  EXPECT_EQ(std::string(stream.GetLastErrorMessage()), "Object links nest too deeply.");
}

TEST_F(NiStreamFixture, EveryTruncationOfAValidFileFailsCleanly) {
  // The temporary scene lives until the end of this statement, which is long enough for the save.
  std::vector<uint8_t> bytes = Save(MakeScene());
  // Starts with an empty buffer and stops one byte short of the full file, the only length that
  // may load.
  for (size_t length = 0; length < bytes.size(); ++length) {
    // A copy of exactly that length, so a read past it is caught by the sanitizers.
    std::vector<uint8_t> cut(bytes.begin(), bytes.begin() + length);
    NiStream stream;
    EXPECT_FALSE(stream.LoadFromBuffer(reinterpret_cast<const char*>(cut.data()), static_cast<uint32_t>(length))) << length;
    EXPECT_NE(stream.GetLastError(), 0u) << length;
  }
}

TEST_F(NiStreamFixture, EverySingleByteDamageOfAValidFileLoadsOrFailsWithinBounds) {
  NiNodePtr scene = MakeScene();
  const std::vector<uint8_t> bytes = Save(scene);
  for (size_t position = 0; position < bytes.size(); ++position) {
    for (uint8_t value : {uint8_t(0x00), uint8_t(0x01), uint8_t(0x7F), uint8_t(0xFF)}) {
      // Writing the value already there would leave the file intact, so it is skipped: a 0x01 byte
      // is tried with 0x00, 0x7F and 0xFF.
      if (bytes[position] == value) continue;
      std::vector<uint8_t> damaged = bytes;
      damaged[position] = value;
      NiStream stream;
      // Damage may go unnoticed, for instance in a float, so a successful load is accepted. A
      // failed one must name an error.
      if (!Load(stream, damaged)) {
        EXPECT_NE(stream.GetLastError(), 0u) << position;
      }
    }
  }
}

TEST_F(NiStreamFixture, AnAbortedLoadStopsBeforeTheNextObject) {
  NiStream stream;
  // Set before the load starts, so the load must not clear the flag on entry. The file is valid,
  // which leaves the abort as the only cause of failure.
  stream.SetAbort(true);
  EXPECT_FALSE(Load(stream, Save(MakeScene())));
  EXPECT_EQ(stream.GetLastError(), NiStream::LOAD_ABORTED);
  EXPECT_EQ(stream.GetLoadedObjectCount(), 0u);
}

}  // namespace
