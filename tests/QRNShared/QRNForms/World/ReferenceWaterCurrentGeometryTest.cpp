// The water-current display of a cell's references: an arrow of each
// action's flow from the middle of its region, a box for a half circle; the
// console command that hides it through the world manager.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "LoadedCellFixture.h"
#include "Platform/Gamebryo/NiLines.h"
#include "Platform/Gamebryo/NiNode.h"
#include "QRNShared/ExtraData/ExtraDataList.h"
#include "QRNShared/QRNForms/World/QRNPoint3.h"
#include "QXHavok/PhysicsGlue.h"
#include "QXMain/QXCurrent.h"
#include "QRNShared/FileIO/QRN.h"
#include "QRNShared/QRNForms/Gameplay/QRNScriptShared.h"

namespace {

// The children of the 3D named "WaterCurrentGeometryNode".
uint32_t CountCurrentNodes(const QRNObjectREFR& reference, NiNode** found) {
  NiNode* root = reference.Get3D()->IsNode();
  uint32_t count = 0;
  for (uint32_t i = 0; i < root->GetArrayCount(); ++i) {
    NiAVObject* child = root->GetAt(i);
    const char* name = child != nullptr ? child->GetName().c_str() : nullptr;
    if (name == nullptr || std::strcmp(name, "WaterCurrentGeometryNode") != 0) continue;
    ++count;
    if (found != nullptr) *found = child->IsNode();
  }
  return count;
}

}  // namespace

TEST(ReferenceWaterCurrentGeometry, EachActionShowsItsFlowFromTheMiddleOfItsRegion) {
  QRNForm water, rock;  // the bases outlive the cell's references
  LoadedCell loaded;
  QRNObjectREFR* pool = loaded.Place(&water);
  pool->SetPosition(QRNPoint3{700.0f, 0.0f, 10.0f});
  QRNObjectREFR* stone = loaded.Place(&rock);
  // A uniform flow of one physics unit a second along X, and a half circle
  // at (20, 0, 0) of radius 2 pushing up.
  pool->GetExtraDataList().SetCurrentLinearVelocity(QRNPoint3{1.0f, 0.0f, 0.0f});
  QXCurrent* current = pool->GetExtraDataList().GetOrCreateWaterCurrent(false, 0);
  ASSERT_NE(current, nullptr);
  const QXCurrentVector up{0.0f, 0.0f, 2.0f, 0.0f}, spin{}, centre{20.0f, 0.0f, 0.0f, 0.0f},
      normal{0.0f, 0.0f, 1.0f, 2.0f};
  ASSERT_NE(current->AddAction(up, spin, centre, normal, QXCurrentAction::HALF_CIRCLE), nullptr);

  loaded.cell.ShowWaterCurrents(true);
  NiNode* node = nullptr;
  ASSERT_EQ(CountCurrentNodes(*pool, &node), 1u);
  EXPECT_EQ(CountCurrentNodes(*stone, nullptr), 0u);  // no current, nothing drawn
  // Two arrows and the half circle's box.
  ASSERT_EQ(node->GetChildCount(), 3u);
  const float unit = PhysicsGlue::kGameUnitsPerMetre;
  struct Arrow {
    NiPoint3 start, end;
  };
  const Arrow arrows[] = {
      {NiPoint3(0.0f, 0.0f, 0.0f), NiPoint3(unit, 0.0f, 0.0f)},                       // at the reference
      {NiPoint3(20.0f * unit - 700.0f, 0.0f, -10.0f), NiPoint3(20.0f * unit - 700.0f, 0.0f, 2.0f * unit - 10.0f)},
  };
  uint32_t arrowIndex = 0;
  for (uint32_t i = 0; i < node->GetArrayCount(); ++i) {
    auto* lines = dynamic_cast<NiLines*>(node->GetAt(i));
    ASSERT_NE(lines, nullptr);
    const NiPoint3* points = lines->GetModelData()->GetVertices();
    if (lines->GetVertexCount() == 16) {
      // The box: its corners lie a radius away from the centre on every axis.
      EXPECT_FLOAT_EQ(lines->GetTranslate().x, 20.0f * unit - 700.0f);
      float largest = 0.0f;
      for (uint32_t p = 0; p < 16; ++p) largest = std::max(largest, points[p].x);
      EXPECT_FLOAT_EQ(largest, 2.0f * unit);
      continue;
    }
    ASSERT_LT(arrowIndex, 2u);
    const Arrow& expected = arrows[arrowIndex++];
    EXPECT_NEAR(points[0].x, expected.start.x, 0.01f);
    EXPECT_NEAR(points[0].z, expected.start.z, 0.01f);
    EXPECT_NEAR(points[1].x, expected.end.x, 0.01f);
    EXPECT_NEAR(points[1].z, expected.end.z, 0.01f);
  }
  EXPECT_EQ(arrowIndex, 2u);

  // Shown again, the display is drawn anew, not twice; hidden, it goes.
  loaded.cell.ShowWaterCurrents(true);
  EXPECT_EQ(CountCurrentNodes(*pool, nullptr), 1u);
  loaded.cell.ShowWaterCurrents(false);
  EXPECT_EQ(CountCurrentNodes(*pool, nullptr), 0u);
}

TEST(ReferenceWaterCurrentGeometry, TheConsoleCommandHidesTheCurrentInteriorsDisplayAndFailsWithoutAWorld) {
  const ScriptExecuteHandler command = QRNScriptShared::FindConsoleCommand("twcg")->m_execute;
  uint32_t offset = 0;
  double result = 0.0;
  const uint8_t code[] = {0x2A, 0x02, 0x00, 0x00};
  auto run = [&] {
    offset = 0;
    return command(nullptr, 0, code, sizeof code, nullptr, nullptr, nullptr, nullptr, &result, &offset);
  };
  ASSERT_EQ(QRN::GetSingletonOrNull(), nullptr);
  EXPECT_FALSE(run());

  QRNForm water;
  LoadedCell loaded;
  QRNObjectREFR* pool = loaded.Place(&water);
  pool->GetExtraDataList().SetCurrentLinearVelocity(QRNPoint3{1.0f, 0.0f, 0.0f});
  QRN* world = QRN::Create(nullptr, nullptr, nullptr, nullptr, 0);
  world->SetCurrentInteriorCell(&loaded.cell);
  world->SetWaterCurrentGeometryVisible(true);
  EXPECT_EQ(CountCurrentNodes(*pool, nullptr), 1u);
  EXPECT_TRUE(run());
  EXPECT_EQ(CountCurrentNodes(*pool, nullptr), 0u);
  world->SetCurrentInteriorCell(nullptr);
  QRN::Destroy();
}
