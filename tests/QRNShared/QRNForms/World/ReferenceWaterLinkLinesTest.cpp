// A water reference's link lines: a cyan line to every reference its water
// reflects and a copy of that reference's selection marker, placed as the
// reference stands, seen from the water's own turned and scaled frame.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "Platform/Gamebryo/NiLines.h"
#include "Platform/Gamebryo/NiNode.h"
#include "QRNShared/FormsTestSupport.h"
#include "QRNShared/QRNForms/Objects/QRNObjectACTI.h"
#include "QRNShared/QRNForms/Objects/QRNObjectSTAT.h"
#include "QRNShared/QRNForms/World/QRNObjectREFR.h"
#include "QRNShared/QRNForms/World/QRNPoint3.h"
#include "QRNShared/Water/QRNWaterSystem.h"
#include "Platform/Gamebryo/NiTriShape.h"
#include "QXShader/Shaders/QXWaterShaderProperty.h"
#include "QXMain/INISettingCollection.h"
#include "QXMain/Setting.h"

namespace {

// A water surface: a triangle shape with a water shader property.
NiPointer<NiTriShape> MakeSurface() {
  NiPointer<NiTriShape> shape = new NiTriShape();
  shape->SetShaderProperty(new QXWaterShaderProperty());
  return shape;
}

class ReferenceWaterLinkLinesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_system = QRNWaterSystem::CreateSingleton();
    m_activator.SetWaterForm(&m_waterType);
    m_pool.SetFormID(0xC10, false);
    m_pool.SetBaseObject(&m_activator);
    m_pool.Set3D(m_root, false);
    m_root->AttachChild(m_surface, true);
    m_system->AddWaterObject(m_surface);
    m_rock.SetModelPath("Rocks\\Rock01.nif");
    const int16_t bounds[6] = {-5, -5, 0, 5, 5, 12};
    m_rock.SetBounds(bounds);
    m_stone.SetFormID(0xC11, false);
    m_stone.SetBaseObject(&m_rock);
    m_stone.GetHandle(m_stoneHandle);
  }
  void TearDown() override {
    m_pool.Set3D(nullptr, false);
    QRNWaterSystem::DestroySingleton();
  }
  // The children of the pool's 3D named "WaterLinkLines".
  NiNode* FindLinkNode(uint32_t* count) const {
    NiNode* found = nullptr;
    *count = 0;
    for (uint32_t i = 0; i < m_root->GetArrayCount(); ++i) {
      NiAVObject* child = m_root->GetAt(i);
      const char* name = child != nullptr ? child->GetName().c_str() : nullptr;
      if (name == nullptr || std::strcmp(name, "WaterLinkLines") != 0) continue;
      ++*count;
      found = child->IsNode();
    }
    return found;
  }

  DataHandlerScope m_handler{0x800};
  QRNWaterSystem* m_system = nullptr;
  QRNForm m_waterType;
  QRNObjectACTI m_activator;
  QRNObjectSTAT m_rock;
  QRNObjectREFR m_pool;
  QRNObjectREFR m_stone;
  QXPointerHandle<QRNObjectREFR> m_stoneHandle;
  NiPointer<NiNode> m_root = new NiNode();
  NiPointer<NiTriShape> m_surface = MakeSurface();
};

}  // namespace

TEST_F(ReferenceWaterLinkLinesTest, AReflectedReferenceGetsALineAndItsMarkerAsItStands) {
  // The pool turned a quarter about Z and scaled 2; the stone 100 units east, turned the same way, scaled 3.
  m_pool.SetPosition(QRNPoint3{0.0f, 0.0f, 0.0f});
  m_pool.SetAngle(QRNPoint3{0.0f, 0.0f, 1.5707964f});
  m_pool.SetScale(2.0f);
  m_stone.SetPosition(QRNPoint3{100.0f, 0.0f, 0.0f});
  m_stone.SetAngle(QRNPoint3{0.0f, 0.0f, 1.5707964f});
  m_stone.SetScale(3.0f);
  m_system->UpdateReflectedRefs(&m_pool, m_stoneHandle, true);

  m_pool.UpdateLinkLines(false);
  uint32_t count = 0;
  NiNode* links = FindLinkNode(&count);
  ASSERT_EQ(count, 1u);
  ASSERT_EQ(links->GetChildCount(), 2u);
  // The line ends where the stone stands in the pool's frame: 100 units
  // east, turned back a quarter and halved.
  auto* line = dynamic_cast<NiLines*>(links->GetAt(0));
  ASSERT_NE(line, nullptr);
  EXPECT_EQ(line->GetModelData()->GetVertices()[0], NiPoint3(0.0f, 0.0f, 0.0f));
  const NiPoint3 far = line->GetModelData()->GetVertices()[1];
  EXPECT_NEAR(std::sqrt(far.x * far.x + far.y * far.y), 50.0f, 0.01f);
  EXPECT_NEAR(std::fabs(far.y), 50.0f, 0.01f);
  EXPECT_EQ(line->GetModelData()->GetColors()[0], NiColorA(0.0f, 1.0f, 1.0f, 1.0f));
  EXPECT_EQ(line->GetModelData()->GetColors()[1], NiColorA(0.0f, 1.0f, 1.0f, 1.0f));
  // The marker: the rock's bounds, at the line's far end, turned as the
  // stone is against the pool (not at all) and sized 3 / 2.
  NiAVObject* marker = links->GetAt(1);
  ASSERT_NE(marker, nullptr);
  EXPECT_STREQ(marker->GetName().c_str(), "Rocks\\Rock01.nif");
  EXPECT_NEAR(marker->GetTranslate().x, far.x, 0.01f);
  EXPECT_NEAR(marker->GetTranslate().y, far.y, 0.01f);
  for (int row = 0; row < 3; ++row) {
    for (int column = 0; column < 3; ++column) {
      EXPECT_NEAR(marker->GetRotate().GetEntry(row, column), row == column ? 1.0f : 0.0f, 1e-5f);
    }
  }
  EXPECT_FLOAT_EQ(marker->GetScale(), 1.5f);
  // The stone's own selection marker is left alone.
  EXPECT_EQ(m_stone.GetSelectionMarker(), nullptr);

  // Drawn again, the lines are replaced, not doubled; with the setting off they go.
  m_pool.DrawWaterLinkLines();
  FindLinkNode(&count);
  EXPECT_EQ(count, 1u);
  Setting* setting = INISettingCollection::GetSingleton()->Find("bDrawWaterRefLinks:General");
  ASSERT_NE(setting, nullptr);
  setting->SetBool(false);
  m_pool.DrawWaterLinkLines();
  setting->SetBool(true);
  FindLinkNode(&count);
  EXPECT_EQ(count, 0u);
}

TEST_F(ReferenceWaterLinkLinesTest, OnlyAWaterActivatorDrawsWaterLinks) {
  m_system->UpdateReflectedRefs(&m_pool, m_stoneHandle, true);
  m_activator.SetWaterForm(nullptr);
  m_pool.DrawWaterLinkLines();
  uint32_t count = 0;
  FindLinkNode(&count);
  EXPECT_EQ(count, 0u);
  // A water with nothing to reflect draws an empty node.
  m_activator.SetWaterForm(&m_waterType);
  m_system->UpdateReflectedRefs(&m_pool, m_stoneHandle, false);
  m_pool.DrawWaterLinkLines();
  NiNode* links = FindLinkNode(&count);
  ASSERT_EQ(count, 1u);
  EXPECT_EQ(links->GetChildCount(), 0u);
}
