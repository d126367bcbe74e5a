// The manager's morph calls on a head node: model morphs by slot on the
// displayed vertices or the base shape, chargen morphs by name on the base
// shape, and the reset of the displayed vertices to the base.

#include <gtest/gtest.h>

#include <vector>

#include "Platform/Gamebryo/NiNode.h"
#include "Platform/Gamebryo/NiTriShape.h"
#include "Platform/Gamebryo/NiTriShapeData.h"
#include "QRNShared/FaceGen/QXFaceGenBaseMorphExtraData.h"
#include "QRNShared/FaceGen/QXFaceGenDB.h"
#include "QRNShared/FaceGen/QXFaceGenManager.h"
#include "QRNShared/FaceGen/QXFaceGenModelExtraData.h"
#include "QRNShared/FaceGen/QXFaceGenMorphDataHead.h"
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

class FaceGenManagerTest : public ResourceTest::ResourceSystemTest {
 protected:
  void SetUp() override {
    ResourceSystemTest::SetUp();
    InitMessageHandler(true, false, true, true, nullptr);
    m_initial = GetMessageHandler();
    m_warnings = new GeometryTest::WarningCapture;
    QXFaceGenDB::Init();
    QXFaceGenManager::InstallManager();
  }
  void TearDown() override {
    m_node = nullptr;
    QXFaceGenManager::Install({});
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
    morph.deltas.assign(12, 0);
    morph.deltas[0] = 100;
    return morph;
  }
  static TriFile Mesh() {
    TriFile file;
    for (int i = 0; i < 4; ++i) file.vertices.insert(file.vertices.end(), {float(i), 0.0f, 0.0f});
    return file;
  }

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
    shape->AddExtraData(new QXFaceGenModelExtraData(tri));
    shape->AddExtraData(new QXFaceGenBaseMorphExtraData(shape, tri));
    if (tri != nullptr) tri->DecRef();
    return shape;
  }

  static float X(NiTriShape* shape, int vertex) { return shape->GetModelData()->GetVertices()[vertex].x; }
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
  file.statMorphs.push_back({"BlinkLeft", {2}, {2.0f, 4.0f, 0.0f}});
  m_folder.Write("meshes/actors/head.tri", FaceGenFileWriter::WriteTri(file));
  NiTriShape* head = AddHead("Actors\\Head.tri");
  ASSERT_NE(GetHeadMorphData(head), nullptr);
  EXPECT_EQ(QXFaceGenBaseMorphExtraData::Find(head)->GetBaseCount(), 4u);
  EXPECT_EQ(QXFaceGenBaseMorphExtraData::Find(head)->GetTotalCount(), 5u);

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
  EXPECT_FLOAT_EQ(X(head, 0), 0.25f);
  EXPECT_FLOAT_EQ(head->GetModelData()->GetVertices()[2].y, 0.0f);

  // Empty slots, out-of-range indices and weights outside [-1, 1] change nothing.
  QXFaceGenManager::ApplyMorphToChildren(m_node, QXFaceGenMorphDataHead::kPhonemes, 0, 1.0f);
  QXFaceGenManager::ApplyMorphToChildren(m_node, QXFaceGenMorphDataHead::kExpressions, 99, 1.0f);
  QXFaceGenManager::ApplyMorphToChildren(m_node, QXFaceGenMorphDataHead::kExpressions, 10, 1.5f);
  EXPECT_FLOAT_EQ(X(head, 0), 0.25f);
}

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
  const std::vector<VLTHeadPart*> parts = {&other, &absent, &part};

  QXFaceGenManager::ApplyNamedMorph(parts, m_node, nullptr, QXFixedString("nOSElONG"), 0.5f);
  EXPECT_FLOAT_EQ(BaseX(head, 0), 0.5f);
  EXPECT_FLOAT_EQ(X(head, 0), 0.5f);  // reset to the base afterwards
  QXFaceGenManager::ApplyNamedMorph(parts, m_node, nullptr, QXFixedString("NoseShort"), 1.0f);
  EXPECT_FLOAT_EQ(BaseX(head, 0), 0.5f);
  EXPECT_FLOAT_EQ(X(head, 1), 1.0f);
}

}  // namespace
