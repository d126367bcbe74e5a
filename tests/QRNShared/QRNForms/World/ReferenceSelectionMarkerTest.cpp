// The box drawn around a selected or edited reference: its fifteen lines
// with their colours and the axis cross, the node the editor 3D data holds,
// the half extents of a multibound marker and the base's bounds for two zero corners.

#include <gtest/gtest.h>

#include <cstring>

#include "Platform/Gamebryo/NiAlphaProperty.h"
#include "Platform/Gamebryo/NiLines.h"
#include "Platform/Gamebryo/NiNode.h"
#include "QRNShared/ExtraData/ExtraDataList.h"
#include "QRNShared/ExtraData/MultiBoundMarkerData.h"
#include "QRNShared/FileIO/QRNBuiltInForms.h"
#include "QRNShared/QRNForms/Objects/QRNObjectSTAT.h"
#include "QRNShared/QRNForms/World/QRNObjectREFR.h"
#include "QRNShared/QRNForms/World/WorldFormFactories.h"
#include "QRNShared/DataFilesTestSupport.h"
#include "QXMain/QXNiLinesConstructor.h"

namespace {

// Checks the box lines both straight from the line builder and through a reference's selection
// marker, reading the vertices, colours and flags back from the finished 3D. LinesOf is the shared
// way back: it takes the first NiLines among a node's children, and gives null for a null marker,
// an object that is no node or a node without lines, so a test can assert before it dereferences.
// The pointer it returns owns nothing and lasts only as long as the parent node or the reference
// keeps the marker.
const NiLines* LinesOf(NiAVObject* marker) {
  NiNode* node = marker != nullptr ? marker->IsNode() : nullptr;
  if (node == nullptr) return nullptr;
  for (uint32_t i = 0; i < node->GetArrayCount(); ++i) {
    if (auto* lines = NiDynamicCast<NiLines>(node->GetAt(i))) return lines;
  }
  return nullptr;
}

TEST(ReferenceSelectionMarker, TheBoxHasColouredFadingEdgesAndAYellowAxisCross) {
  NiPointer<NiNode> parent = new NiNode();
  {
    QXNiLinesConstructor lines(parent);
    // The corners give a different size on each axis, 8, 23 and 34, so a swapped axis shows. The X
    // size also lies under the cross's limit of 10, so the cross must follow the box.
    QRNObjectREFR::BuildBoundsLines(lines, {-2, -3, -4}, {6, 20, 30}, nullptr);
    // Twelve edges and three axes of two vertices each: 24 + 6 = 30.
    EXPECT_EQ(lines.GetVertexCount(), 30u);
    lines.Flush(false);
  }
  const NiLines* lines = LinesOf(parent);
  ASSERT_NE(lines, nullptr);
  ASSERT_EQ(lines->GetVertexCount(), 30u);
  const NiPoint3* v = lines->GetModelData()->GetVertices();
  const NiColorA* c = lines->GetModelData()->GetColors();
  const uint8_t* flags = lines->GetFlags();
  // Edges 0-3 run along X (red), 4-7 along Y (green), 8-11 along Z (blue), alpha 1 to 0.
  const NiColorA tints[] = {{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}};
  for (int edge = 0; edge < 12; ++edge) {
    // Integer division picks the tint: edges 0 to 3 give 0, edge 7 gives 1, edge 8 gives 2.
    const NiColorA tint = tints[edge / 4];
    EXPECT_EQ(c[2 * edge], tint) << edge;
    EXPECT_EQ(c[2 * edge + 1], NiColorA(tint.r, tint.g, tint.b, 0.0f)) << edge;
    // A 1 joins a vertex to the next one and a 0 ends the piece, so no line runs from one edge to
    // the next.
    EXPECT_EQ(flags[2 * edge], 1) << edge;
    EXPECT_EQ(flags[2 * edge + 1], 0) << edge;
  }
  EXPECT_EQ(v[0], NiPoint3(-2, -3, -4));
  EXPECT_EQ(v[1], NiPoint3(6, -3, -4));
  // The cross: half size min(10, 8, 23, 34) = 8.
  EXPECT_EQ(v[24], NiPoint3(-8, 0, 0));
  // The cross is centred on the origin, not on the middle of the box, which would be (2, 8.5, 13).
  EXPECT_EQ(v[25], NiPoint3(8, 0, 0));
  EXPECT_EQ(v[29], NiPoint3(0, 0, 8));
  for (int i = 24; i < 30; ++i) EXPECT_EQ(c[i], NiColorA(1, 1, 0, 1)) << i;
  // One colour given: every vertex takes it.
  NiPointer<NiNode> tinted = new NiNode();
  const NiColorA grey(0.5f, 0.5f, 0.5f, 0.25f);
  {
    QXNiLinesConstructor more(tinted);
    QRNObjectREFR::BuildBoundsLines(more, {0, 0, 0}, {1, 1, 1}, &grey);
    more.Flush(false);
  }
  const NiLines* greyLines = LinesOf(tinted);
  ASSERT_NE(greyLines, nullptr);
  for (int i = 0; i < 30; ++i) EXPECT_EQ(greyLines->GetModelData()->GetColors()[i], grey) << i;
}

TEST(ReferenceSelectionMarker, TheMarkerIsNamedByTheModelBlendsAndIsMadeOnce) {
  // Declared before the reference, so it is destroyed after the reference that points to it.
  QRNObjectSTAT rock;
  rock.SetModelPath("Rocks\\Rock01.nif");
  const int16_t bounds[6] = {-5, -5, 0, 5, 5, 12};
  rock.SetBounds(bounds);
  QRNObjectREFR reference;
  reference.SetBaseObject(&rock);
  NiAVObject* marker = reference.BuildSelectionMarker({0, 0, 0}, {0, 0, 0});
  ASSERT_NE(marker, nullptr);
  EXPECT_STREQ(marker->GetName().c_str(), "Rocks\\Rock01.nif");
  auto* alpha = static_cast<NiAlphaProperty*>(marker->GetProperty(NiProperty::ALPHA));
  ASSERT_NE(alpha, nullptr);
  EXPECT_TRUE(alpha->GetAlphaBlending());
  // Two zero corners: the base object's bounds.
  const NiLines* lines = LinesOf(marker);
  ASSERT_NE(lines, nullptr);
  EXPECT_EQ(lines->GetModelData()->GetVertices()[0], NiPoint3(-5, -5, 0));
  EXPECT_EQ(lines->GetModelData()->GetVertices()[1], NiPoint3(5, -5, 0));
  // While a marker is held, other corners build nothing new: the same pointer comes back.
  EXPECT_EQ(reference.BuildSelectionMarker({1, 1, 1}, {2, 2, 2}), marker);
  EXPECT_EQ(reference.GetSelectionMarker(), marker);
  reference.ReleaseSelectionMarker();
  EXPECT_EQ(reference.GetSelectionMarker(), nullptr);
  // The marker is already released, so the null below comes from the missing base, although the
  // corners span a real box.
  reference.SetBaseObject(nullptr);
  EXPECT_EQ(reference.BuildSelectionMarker({0, 0, 0}, {1, 1, 1}), nullptr);
}

TEST(ReferenceSelectionMarker, AMultiBoundMarkerUsesItsHalfExtents) {
  // The marker's extents are reached through the world forms' extra-data hook.
  RegisterWorldFormFactories();
  DataFolderScope data;
  data->CreateDefaultObjects();
  QRNForm* marker = QRNBuiltInForms::Get(BuiltInForm::MultiBoundMarker);
  ASSERT_NE(marker, nullptr);
  QRNObjectREFR reference;
  reference.SetBaseObject(marker);
  auto extents = std::make_unique<MultiBoundMarkerData>();
  extents->SetHalfExtents({30, 40, 50});
  // The list takes ownership; the local pointer is null from here on.
  reference.GetExtraDataList().SetMultiBoundData(std::move(extents));
  // The corners passed would give a box from 0 to 1. The half extents win and span -30 to 30 in X,
  // centred on the reference.
  const NiLines* lines = LinesOf(reference.BuildSelectionMarker({0, 0, 0}, {1, 1, 1}));
  ASSERT_NE(lines, nullptr);
  EXPECT_EQ(lines->GetModelData()->GetVertices()[0], NiPoint3(-30, -40, -50));
  EXPECT_EQ(lines->GetModelData()->GetVertices()[1], NiPoint3(30, -40, -50));
}

}  // namespace
