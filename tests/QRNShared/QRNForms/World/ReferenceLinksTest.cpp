// Links between references: the enable-state parent loop check and the
// named, coloured lines drawn from a reference's 3D to what it points at.

#include <gtest/gtest.h>

#include <cstring>

#include "Platform/Gamebryo/NiLines.h"
#include "QRNShared/ExtraData/ExtraDataList.h"
#include "QRNShared/QRNForms/Objects/QRNObjectSTAT.h"
#include "QRNShared/QRNForms/World/LoadedCellFixture.h"

namespace {

// A null reference gives a default-constructed handle, so SetParent can also be called with a null
// parent.
ExtraRefHandle HandleOf(QRNObjectREFR* reference) {
  ExtraRefHandle handle;
  if (reference != nullptr) reference->GetHandle(handle);
  return handle;
}

// Writes only the child's extra data. Nothing here looks for loops, which lets the first test
// build them on purpose.
void SetParent(QRNObjectREFR* child, QRNObjectREFR* parent) {
  child->GetExtraDataList().SetEnableStateParent(HandleOf(parent));
}

// Searches direct children only, skipping empty slots and children without a name, because strcmp
// needs a real string. With several matches the last one is returned, so a test that cares about
// duplicates must read the count. A null object, or one that is not a node, gives nullptr and a
// count of 0.
NiAVObject* ChildNamed(NiAVObject* node, const char* name, int* count = nullptr) {
  NiNode* parent = node != nullptr ? node->IsNode() : nullptr;
  NiAVObject* found = nullptr;
  int matches = 0;
  for (uint32_t i = 0; parent != nullptr && i < parent->GetArrayCount(); ++i) {
    NiAVObject* child = parent->GetAt(i);
    if (child != nullptr && child->GetName().c_str() != nullptr && std::strcmp(child->GetName().c_str(), name) == 0) {
      found = child;
      ++matches;
    }
  }
  if (count != nullptr) *count = matches;
  return found;
}

void ExpectColour(const NiColorA& actual, const NiColorA& expected) {
  EXPECT_FLOAT_EQ(actual.r, expected.r);
  EXPECT_FLOAT_EQ(actual.g, expected.g);
  EXPECT_FLOAT_EQ(actual.b, expected.b);
  EXPECT_FLOAT_EQ(actual.a, expected.a);
}

}  // namespace

// The check returns true when following the parents never leads back to the starting reference.
// The chain reference points at first, and first and second point at each other: walking from
// chain runs into that loop but never returns to chain, so true is expected. The walk must still
// end there.
TEST(ReferenceLinks, EnableStateParentLoopsAreFoundOnlyWhereTheyComeBackToTheReference) {
  QRNObjectSTAT base;  // outlives the cell's references
  LoadedCell loaded;
  QRNObjectREFR* own = loaded.Place(&base);
  QRNObjectREFR* first = loaded.Place(&base);
  QRNObjectREFR* second = loaded.Place(&base);
  QRNObjectREFR* chain = loaded.Place(&base);
  QRNObjectREFR* plain = loaded.Place(&base);
  QRNObjectREFR* root = loaded.Place(&base);
  SetParent(own, own);
  SetParent(first, second);
  SetParent(second, first);
  SetParent(chain, first);
  SetParent(plain, root);
  const struct {
    QRNObjectREFR* reference;
    bool noLoop;
  } rows[] = {{own, false}, {first, false}, {second, false}, {chain, true}, {plain, true}, {root, true}};
  for (const auto& row : rows) EXPECT_EQ(row.reference->CheckEnableStateParentLoop(), row.noLoop);
}

TEST(ReferenceLinks, EnableAndSpawnContainerLinesAreNamedColouredAndDrawnOnceInTheLocalFrame) {
  QRNObjectSTAT base;  // outlives the cell's references
  LoadedCell loaded;
  QRNObjectREFR* reference = loaded.Place(&base);
  QRNObjectREFR* parent = loaded.Place(&base);
  QRNObjectREFR* child = loaded.Place(&base);
  // Worked numbers for the expected ends: the parent lies (0, 400, 0) away and the child (200, 0,
  // 0). Divided by the reference's scale of 2, these become (0, 200, 0) and (100, 0, 0) in the
  // model's local frame.
  reference->SetPosition({100.0f, 0.0f, 0.0f});
  reference->SetScale(2.0f);
  parent->SetPosition({100.0f, 400.0f, 0.0f});
  child->SetPosition({300.0f, 0.0f, 0.0f});
  SetParent(reference, parent);
  reference->GetExtraDataList().AddEnableStateChild(child);
  reference->GetExtraDataList().SetSpawnContainer(HandleOf(parent));
  NiAVObject* model = reference->Get3D();
  // Drawing twice shows that a redraw replaces the earlier lines; if it added to them, the counts
  // below would be 2.
  for (int pass = 0; pass < 2; ++pass) {
    reference->DrawEnableLines(true);
    reference->DrawSpawnContainerLine(true);
  }
  int count = 0;
  NiAVObject* enable = ChildNamed(model, "EnableLine", &count);
  ASSERT_NE(enable, nullptr);
  EXPECT_EQ(count, 1);
  ASSERT_EQ(enable->IsNode()->GetArrayCount(), 2u);
  // The parent's line, then the child's: here at the origin, there halved by the scale.
  const NiPoint3 far[2] = {NiPoint3(0.0f, 200.0f, 0.0f), NiPoint3(100.0f, 0.0f, 0.0f)};
  for (uint32_t i = 0; i < 2; ++i) {
    auto* line = NiDynamicCast<NiLines>(enable->IsNode()->GetAt(i));
    ASSERT_NE(line, nullptr);
    EXPECT_STREQ(line->GetName().c_str(), "EnableLine");
    ASSERT_EQ(line->GetVertexCount(), 2u);
    const NiPoint3* points = line->GetModelData()->GetVertices();
    EXPECT_FLOAT_EQ(points[0].x, 0.0f);
    EXPECT_FLOAT_EQ(points[1].x, far[i].x);
    EXPECT_FLOAT_EQ(points[1].y, far[i].y);
    // The first vertex is the end at the reference, the second the end at the linked reference, so
    // swapping the vertices would also swap the colours.
    ExpectColour(line->GetModelData()->GetColors()[0], NiColorA(0.0f, 0.5f, 0.1f, 1.0f));
    ExpectColour(line->GetModelData()->GetColors()[1], NiColorA(0.2f, 0.3f, 0.7f, 1.0f));
  }
  // Unlike the enable lines, which sit under a node of the same name, this line is itself the
  // named child of the model. The call overwrites count.
  auto* spawn = NiDynamicCast<NiLines>(ChildNamed(model, "SpawnContLine", &count));
  ASSERT_NE(spawn, nullptr);
  EXPECT_EQ(count, 1);
  ExpectColour(spawn->GetModelData()->GetColors()[0], NiColorA(0.0f, 1.0f, 1.0f, 1.0f));
  ExpectColour(spawn->GetModelData()->GetColors()[1], NiColorA(0.0f, 1.0f, 1.0f, 1.0f));
  // Hidden: the lines go.
  reference->DrawEnableLines(false);
  reference->DrawSpawnContainerLine(false);
  EXPECT_EQ(ChildNamed(model, "EnableLine"), nullptr);
  EXPECT_EQ(ChildNamed(model, "SpawnContLine"), nullptr);
}
