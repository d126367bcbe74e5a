// The manager's morph calls on a head node: model morphs by slot on the
// displayed vertices or the base shape, chargen morphs by name on the base
// shape, and the reset of the displayed vertices to the base.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Platform/Gamebryo/NiNode.h"
#include "Platform/Gamebryo/NiTriShape.h"
#include "Platform/Gamebryo/NiTriShapeData.h"
#include "QRNShared/FaceGen/QXFaceGenBaseMorphExtraData.h"
#include "QRNShared/FaceGen/QXFaceGenDB.h"
#include "QRNShared/FaceGen/QXFaceGenManager.h"
#include "QRNShared/FaceGen/QXFaceGenStaticData.h"
#include "QRNShared/FaceGen/QXFaceGenModelExtraData.h"
#include "QRNShared/FaceGen/QXFaceGenMorphDataHead.h"
#include "QRNShared/QRNForms/Character/NPCTintEntry.h"
#include "QRNShared/QRNForms/Character/VLTHeadPart.h"
#include "QXMain/MessageHandler.h"
#include "QXSystem/QXFixedString.h"
#include "tests/QXMain/GeometryTestSupport.h"
#include "tests/QXResource/ResourceTestSupport.h"
#include "tools/FaceGen/FaceGenFileWriter.h"

namespace {

using FaceGenFileWriter::TriDiffMorph;
using FaceGenFileWriter::TriFile;
using TRI = QXFaceGenDB::TRI;

// Tests the morph calls without a race, an NPC or a model file: AddHead assembles the head by
// hand, so each vertex position is known beforehand. m_node keeps that head alive, and TearDown
// lets go of it before QXFaceGenDB shuts down, since its extra data was built on TRI data from
// there.
class FaceGenManagerTest : public ResourceTest::ResourceSystemTest {
 protected:
  void SetUp() override {
    ResourceSystemTest::SetUp();
    InitMessageHandler(true, false, true, true, nullptr);
    m_initial = GetMessageHandler();
    m_warnings = new GeometryTest::WarningCapture;
    QXFaceGenDB::Init();
    QXFaceGenStaticData::Create();
    QXFaceGenManager::InstallManager();
  }
  void TearDown() override {
    m_node = nullptr;
    QXFaceGenManager::Install({});
    QXFaceGenStaticData::Destroy();
    QXFaceGenDB::Shutdown();
    delete m_warnings;
    delete m_initial;
    ResourceSystemTest::TearDown();
  }

  // Four vertices at (i, 0, 0); a diff morph moving vertex 0 by +1 in x.
  static TriDiffMorph MoveFirst(const char* name) {
    TriDiffMorph morph;
    morph.name = name;
    morph.scale = 0.01f;
    // Twelve deltas are x, y and z for the four vertices of Mesh. Entry 0 is x of vertex 0 and 100
    // x 0.01 = 1.0, so the weight of a morph can be read directly as the x offset it causes.
    morph.deltas.assign(12, 0);
    morph.deltas[0] = 100;
    return morph;
  }
  static TriFile Mesh() {
    TriFile file;
    for (int i = 0; i < 4; ++i) file.vertices.insert(file.vertices.end(), {float(i), 0.0f, 0.0f});
    return file;
  }

  // Hands the caller a reference that it must release with DecRef. The 4 matches the vertex count
  // of Mesh. The checks are EXPECT because ASSERT cannot be used in a function that returns a
  // value, so a failed load still returns here, possibly with null.
  TRI::TriData* Demand(const char* path) {
    TRI::TriData* data = nullptr;
    EXPECT_EQ(TRI::Demand(path, data, {4, 0, 0}), 0);
    EXPECT_NE(data, nullptr);
    return data;
  }

  // A head node with one geometry "Head" of four vertices; with a model TRI
  // it carries the model link and the base shape the way a copied head part does.
  NiTriShape* AddHead(const char* modelTri) {
    m_node = new NiNode;
    NiPointer<NiTriShapeData> data = new NiTriShapeData;
    NiPoint3 vertices[] = {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}};
    data->SetData(4, vertices, nullptr, nullptr, nullptr, 0);
    NiTriShape* shape = new NiTriShape(data);
    shape->SetName("Head");
    m_node->AttachChild(shape);
    TRI::TriData* tri = modelTri != nullptr ? Demand(modelTri) : nullptr;
    // The model link and the base shape are added even without a TRI. This gives the tests a head
    // that has a base to bend but no slot morphs of its own.
    QXFaceGenModelPtr model = new QXFaceGenModel;
    model->SetTriData(tri);
    shape->AddExtraData(new QXFaceGenModelExtraData(model));
    shape->AddExtraData(new QXFaceGenBaseMorphExtraData(shape, tri));
    // Releases the reference from Demand, only after the model and the base shape have been built
    // with the data.
    if (tri != nullptr) tri->DecRef();
    return shape;
  }

  static float X(NiTriShape* shape, int vertex) { return shape->GetModelData()->GetVertices()[vertex].x; }
  // The base shape is a flat float array with three values per vertex, hence 3 * vertex. Find is
  // not checked, so the shape must come from AddHead.
  static float BaseX(NiTriShape* shape, int vertex) {
    return QXFaceGenBaseMorphExtraData::Find(shape)->GetVertices()[3 * vertex];
  }

  NiNodePtr m_node;
  MessageHandler* m_initial = nullptr;
  GeometryTest::WarningCapture* m_warnings = nullptr;
};

TEST_F(FaceGenManagerTest, SlotMorphsBendTheDisplayedVerticesAndTheCustomMorphTheBase) {
  TriFile file = Mesh();
  file.diffMorphs = {MoveFirst("MoodHappy"), MoveFirst("SkinnyMorph")};
  // Unlike a diff morph, which stores offsets, this one stores a target position for vertex 2.
  // From (2, 0, 0) to (2, 4, 0) at full weight only y changes, by 4.
  file.statMorphs.push_back({"BlinkLeft", {2}, {2.0f, 4.0f, 0.0f}});
  m_folder.Write("meshes/actors/head.tri", FaceGenFileWriter::WriteTri(file));
  NiTriShape* head = AddHead("Actors\\Head.tri");
  ASSERT_NE(GetHeadMorphData(head), nullptr);
  EXPECT_EQ(QXFaceGenBaseMorphExtraData::Find(head)->GetBaseCount(), 4u);
  // The four mesh vertices plus the one target vertex of BlinkLeft.
  EXPECT_EQ(QXFaceGenBaseMorphExtraData::Find(head)->GetTotalCount(), 5u);

  // Half of the 1.0 move shows at once on the displayed vertex, while the base stays at 0.
  QXFaceGenManager::ApplyMorphToChildren(m_node, QXFaceGenMorphDataHead::kExpressions, 10, 0.5f);  // MoodHappy
  EXPECT_FLOAT_EQ(X(head, 0), 0.5f);
  EXPECT_FLOAT_EQ(BaseX(head, 0), 0.0f);
  QXFaceGenManager::ApplyMorphToChildren(m_node, QXFaceGenMorphDataHead::kModifiers, 0, 1.0f);  // BlinkLeft
  EXPECT_FLOAT_EQ(head->GetModelData()->GetVertices()[2].y, 4.0f);

  // The custom morph goes to the base; the displayed vertices follow on reset.
  QXFaceGenManager::ApplyMorphToChildren(m_node, QXFaceGenMorphDataHead::kCustom, 0, 0.25f);
  EXPECT_FLOAT_EQ(BaseX(head, 0), 0.25f);
  EXPECT_FLOAT_EQ(X(head, 0), 0.5f);
  QXFaceGenManager::ResetNodeToBase(m_node);
  // The reset replaces the displayed vertices with the base instead of adding to them: the 0.5
  // from MoodHappy and the blink are gone, and only the custom 0.25 remains.
  EXPECT_FLOAT_EQ(X(head, 0), 0.25f);
  EXPECT_FLOAT_EQ(head->GetModelData()->GetVertices()[2].y, 0.0f);

  // Empty slots, out-of-range indices and weights outside [-1, 1] change nothing.
  QXFaceGenManager::ApplyMorphToChildren(m_node, QXFaceGenMorphDataHead::kPhonemes, 0, 1.0f);
  QXFaceGenManager::ApplyMorphToChildren(m_node, QXFaceGenMorphDataHead::kExpressions, 99, 1.0f);
  // Slot 10 does hold MoodHappy, so only the weight can be the reason for refusal; if applied, x
  // would become 0.25 + 1.5 = 1.75.
  QXFaceGenManager::ApplyMorphToChildren(m_node, QXFaceGenMorphDataHead::kExpressions, 10, 1.5f);
  EXPECT_FLOAT_EQ(X(head, 0), 0.25f);
}

// A null TRI gives no head morph data, so the custom morph finds nothing to apply. The reset then
// copies a base equal to the displayed shape, and both end vertices keep their x.
TEST_F(FaceGenManagerTest, AGeometryWithoutModelMorphsIsLeftAlone) {
  NiTriShape* head = AddHead(nullptr);
  EXPECT_EQ(GetHeadMorphData(head), nullptr);
  QXFaceGenManager::ApplyMorphToChildren(m_node, QXFaceGenMorphDataHead::kCustom, 0, 1.0f);
  QXFaceGenManager::ResetNodeToBase(m_node);
  EXPECT_FLOAT_EQ(X(head, 0), 0.0f);
  EXPECT_FLOAT_EQ(X(head, 3), 3.0f);
}

TEST_F(FaceGenManagerTest, NamedMorphsOfTheChargenTriBendTheBaseOfTheirPartsGeometry) {
  TriFile chargen = Mesh();
  chargen.diffMorphs = {MoveFirst("NoseLong")};
  m_folder.Write("meshes/actors/chargen.tri", FaceGenFileWriter::WriteTri(chargen));
  // No model TRI here: named morphs come from the part's chargen TRI and need only the base shape.
  NiTriShape* head = AddHead(nullptr);

  VLTHeadPart part;
  part.SetEditorID("Head");
  part.SetModelPath("Actors\\Head.nif");
  part.GetMorph(VLTHeadPart::kChargenMorph).SetModelPath("Actors\\Chargen.tri");
  VLTHeadPart other;  // no chargen TRI: skipped
  other.SetEditorID("Head");
  other.SetModelPath("Actors\\Head.nif");
  VLTHeadPart absent;  // no geometry of its name in the node
  absent.SetEditorID("Eyes");
  absent.SetModelPath("Actors\\Eyes.nif");
  absent.GetMorph(VLTHeadPart::kChargenMorph).SetModelPath("Actors\\Chargen.tri");
  // The two parts that cannot apply the morph come first, so the call has to go on past them to
  // reach the one that can. All three are locals that the manager only borrows.
  const std::vector<VLTHeadPart*> parts = {&other, &absent, &part};

  // The name differs in case from NoseLong in the file and still matches. The NPC may be null.
  QXFaceGenManager::ApplyNamedMorph(parts, m_node, nullptr, QXFixedString("nOSElONG"), 0.5f);
  EXPECT_FLOAT_EQ(BaseX(head, 0), 0.5f);
  EXPECT_FLOAT_EQ(X(head, 0), 0.5f);  // reset to the base afterwards
  // A name the chargen TRI lacks leaves the base at the 0.5 from the call before, without undoing
  // it.
  QXFaceGenManager::ApplyNamedMorph(parts, m_node, nullptr, QXFixedString("NoseShort"), 1.0f);
  EXPECT_FLOAT_EQ(BaseX(head, 0), 0.5f);
  EXPECT_FLOAT_EQ(X(head, 1), 1.0f);
}

// A mask file: "DDS " header of 128 bytes, then 256 x 256 pixels of three
// bytes whose first byte is the mask (left half `left`, right half `right`).
std::vector<uint8_t> Mask(uint8_t left, uint8_t right, size_t extra = 0) {
  // A mask of the expected size has 128 + 196608 = 196736 bytes; extra makes the file longer than
  // that.
  std::vector<uint8_t> bytes(QXFaceGenManager::kTintMaskHeader + 256 * 256 * 3 + extra, 0);
  bytes[0] = 'D', bytes[1] = 'D', bytes[2] = 'S', bytes[3] = ' ';
  // i % 256 is the column, so pixel 0 takes left and pixel 200 takes right. The other two bytes of
  // each pixel stay 0.
  for (uint32_t i = 0; i < 256 * 256; ++i) bytes[128 + 3 * i] = (i % 256) < 128 ? left : right;
  return bytes;
}

TEST_F(FaceGenManagerTest, FaceTintsBlendLayerColoursByMaskAndValueOverGrey) {
  // Reads the four bytes of one pixel. Index 0 to 255 is the top row in storage order, so 0 and
  // 200 lie in the left and right halves of a mask.
  auto pixel = [](const std::vector<uint8_t>& pixels, uint32_t index) {
    return std::vector<int>(pixels.begin() + 4 * index, pixels.begin() + 4 * index + 4);
  };
  const std::vector<uint8_t> grey = QXFaceGenManager::CompositeFaceTint({});
  ASSERT_EQ(grey.size(), 256u * 256u * 4u);
  EXPECT_EQ(pixel(grey, 0), (std::vector<int>{127, 127, 127, 255}));
  EXPECT_EQ(pixel(grey, 256 * 256 - 1), (std::vector<int>{127, 127, 127, 255}));

  m_folder.Write("textures/masks/half.dds", Mask(255, 0));
  std::vector<uint8_t> shortFile = Mask(255, 255);
  shortFile.resize(1000);
  m_folder.Write("textures/masks/short.dds", shortFile);
  // With 261 bytes too many the file is skipped without a warning, whereas the 10 spare bytes of
  // the next one are reported.
  m_folder.Write("textures/masks/long.dds", Mask(255, 255, 261));
  m_folder.Write("textures/masks/spare.dds", Mask(255, 255, 10));
  // Red at full strength through the left half; a weaker blue elsewhere is masked out.
  NPCTintEntry red{"Masks\\Half.dds", 0x000000FFu, 1.0f, 0};
  NPCTintEntry skipped{"Masks\\Half.dds", 0x00FF0000u, -0.5f, 0};
  NPCTintEntry noMask{"", 0x00FF0000u, 1.0f, 0};
  NPCTintEntry missing{"Masks\\None.dds", 0x00FF0000u, 1.0f, 0};
  NPCTintEntry tooLong{"Masks\\Long.dds", 0x00FF0000u, 1.0f, 0};
  // Of the five layers only red may show. The mask of tooLong covers the whole face, so applying
  // it would turn pixel 200 blue as well.
  const std::vector<uint8_t> tinted = QXFaceGenManager::CompositeFaceTint({red, skipped, noMask, missing, tooLong});
  // Layer colours keep red in their lowest byte, while the image stores blue first, so 0x000000FF
  // ends up in the third byte.
  EXPECT_EQ(pixel(tinted, 0), (std::vector<int>{0, 0, 255, 255}));
  EXPECT_EQ(pixel(tinted, 200), (std::vector<int>{127, 127, 127, 255}));
  EXPECT_EQ(m_warnings->Count("Tint mask texture"), 0);

  // Masks of another size up to the limit are reported and leave the image as it was.
  NPCTintEntry half{"Masks\\Half.dds", 0x00FF0000u, 0.5f, 0};  // blue at half strength
  NPCTintEntry shortMask{"Masks\\Short.dds", 0x0000FF00u, 1.0f, 0};
  NPCTintEntry spare{"Masks\\Spare.dds", 0x0000FF00u, 1.0f, 0};
  const std::vector<uint8_t> reported = QXFaceGenManager::CompositeFaceTint({half, shortMask, spare});
  // The channels are cut off, not rounded: 0.75 x 255 = 191.25 gives 191 and 0.25 x 255 = 63.75
  // gives 63. Green equal to red also shows that neither refused mask was blended.
  EXPECT_EQ(pixel(reported, 0), (std::vector<int>{191, 63, 63, 255}));  // 0.5 -> 0.75 blue, 0.25 red/green
  EXPECT_EQ(m_warnings->Count("Tint mask texture 'Textures\\Masks\\Short.dds' is not the correct expected "
                              "dimensions of 256x256. Please resize the texture to match those dimensions."),
            1);
  EXPECT_EQ(m_warnings->Count("Tint mask texture 'Textures\\Masks\\Spare.dds'"), 1);
}

}  // namespace

namespace {

TEST(QXFaceGenManagerPaths, TheTriPathReplacesTheLastExtensionAndTheModelCheckPassesWithoutAPathOrCheck) {
  struct Case {
    const char* model;
    bool ok;
    const char* tri;
  };
  // Only the last dot counts, so the one in the folder Old.Actors survives. A name ending in a dot
  // has an empty extension that can be replaced, but a path without a dot is refused.
  for (const Case& c : {Case{"Actors\\Head.nif", true, "Actors\\Head.tri"}, Case{"Actors\\Head", false, ""},
                        Case{"Old.Actors\\Head.NIF", true, "Old.Actors\\Head.tri"}, Case{"Head.", true, "Head.tri"}}) {
    SCOPED_TRACE(c.model);
    // Starts as "x" so that the refused case proves the buffer is emptied and not just left alone.
    char out[QXFaceGenManager::kMaxPath] = "x";
    EXPECT_EQ(QXFaceGenManager::GetTRIPath(out, c.model), c.ok);
    EXPECT_STREQ(out, c.tri);
  }
  char out[QXFaceGenManager::kMaxPath];
  // The suffix goes between the stem and the new extension.
  EXPECT_TRUE(QXFaceGenManager::ChangeExtension(out, "Actors\\Head.nif", "_lod", ".nif"));
  EXPECT_STREQ(out, "Actors\\Head_lod.nif");
  // A result that does not fit is refused.
  const std::string longPath = std::string(300, 'a') + ".nif";
  // The buffer still holds the _lod path from the call above, so the empty string shows that a
  // refusal clears it.
  EXPECT_FALSE(QXFaceGenManager::GetTRIPath(out, longPath.c_str()));
  EXPECT_STREQ(out, "");
  EXPECT_TRUE(QXFaceGenManager::CheckModelEntry(nullptr, true));
  EXPECT_TRUE(QXFaceGenManager::CheckModelEntry("Data\\Meshes\\Missing.nif", false));
  // Only a given path with the check switched on is looked up, and this file does not exist.
  EXPECT_FALSE(QXFaceGenManager::CheckModelEntry("Data\\Meshes\\Missing.nif", true));
}

}  // namespace
