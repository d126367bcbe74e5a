// The render window's rubber band: its geometry, the rectangle it follows,
// the view volume it selects from and the references it selects.

#include "Mondrel/misc/RenderWindow/RenderWindowRubberBand.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "Mondrel/misc/NavMesh/VLTRenderWindowNavMeshEditModule.h"
#include "Platform/Gamebryo/NiAlphaProperty.h"
#include "Platform/Gamebryo/NiNode.h"
#include "QRNShared/QRNForms/Objects/QRNObjectSTAT.h"
#include "QRNShared/QRNForms/World/QRNObjectCELL.h"
#include "QRNShared/QRNForms/World/QRNObjectREFR.h"
#include "QXShader/Shaders/QXEffectShaderProperty.h"

namespace {

// A camera at the origin looking along +X (up +Y, right +Z) over a 200 x 200
// window: a point (100, y, z) shows at pixel (100 + 200 z / 100, 100 - 200 y / 100).
class RubberBandTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_window = CreateWindowExA(0, "Static", "", WS_POPUP | WS_VISIBLE, 0, 0, 200, 200, nullptr, nullptr, nullptr,
                               nullptr);
    SetActiveWindow(m_window);
    m_root = new NiNode();
    m_camera = new NiCamera();
    m_camera->Update(0.0f);
  }
  void TearDown() override { DestroyWindow(m_window); }
  QRNObjectREFR* Place(float y, float z, NiNode* parent = nullptr) {
    auto* reference = new QRNObjectREFR();
    reference->SetBaseObject(&m_base);
    m_cell.AddReference(reference);
    NiNode* node = new NiNode();
    node->SetTranslate(NiPoint3(100.0f, y, z));
    if (parent != nullptr) parent->AttachChild(node);
    reference->Set3D(node, false);
    return reference;
  }
  static uint32_t HandleOf(QRNObjectREFR* reference) {
    QXPointerHandle<QRNObjectREFR> handle;
    reference->GetHandle(handle);
    return handle.GetValue();
  }

  HWND m_window = nullptr;
  NiPointer<NiNode> m_root;
  NiPointer<NiCamera> m_camera;
  QRNObjectSTAT m_base;
  QRNObjectCELL m_cell;
};

TEST_F(RubberBandTest, TheBandIsAClosedLoopWithItsAlphaAndShaderProperties) {
  RenderWindowRubberBand band(m_root, m_camera);
  NiLines* lines = band.GetGeometry();
  ASSERT_NE(lines, nullptr);
  EXPECT_STREQ(lines->GetName().c_str(), "band box");
  ASSERT_EQ(lines->GetModelData()->GetVertexCount(), 4);
  const uint8_t* flags = lines->GetFlags();
  for (int i = 0; i < 4; ++i) EXPECT_EQ(flags[i], 1) << i;
  const NiColorA* colors = lines->GetModelData()->GetColors();
  EXPECT_FLOAT_EQ(colors[0].a, 1.0f);
  EXPECT_FLOAT_EQ(colors[1].a, 0.0f);
  EXPECT_FLOAT_EQ(colors[2].a, 1.0f);
  EXPECT_FLOAT_EQ(colors[3].a, 0.0f);
  auto* alpha = NiDynamicCast<NiAlphaProperty>(lines->GetProperty(NiProperty::ALPHA));
  ASSERT_NE(alpha, nullptr);
  EXPECT_STREQ(alpha->GetName().c_str(), "rubberBand alphaProperty");
  EXPECT_EQ(alpha->GetFlags(), 237);
  EXPECT_NE(NiDynamicCast<QXEffectShaderProperty>(lines->GetShaderProperty()), nullptr);
  // Shown, the band hangs under its node; hidden, it leaves it.
  band.Show();
  EXPECT_EQ(lines->GetParent(), m_root);
  band.Hide();
  EXPECT_EQ(lines->GetParent(), nullptr);
}

TEST_F(RubberBandTest, DraggingClampsToTheClientAreaAndPlacesTheCorners) {
  RenderWindowRubberBand band(m_root, m_camera);
  band.SetAnchor(50, 60);
  band.Update(500, -40);  // nothing until shown
  EXPECT_EQ(band.GetRight(), 0);
  band.Show();
  band.Update(500, -40);
  EXPECT_EQ(band.GetLeft(), 50);
  EXPECT_EQ(band.GetRight(), 199);
  EXPECT_EQ(band.GetTop(), 0);
  EXPECT_EQ(band.GetBottom(), 60);
  EXPECT_TRUE(band.WasDragged());
  // Every corner lies 60 units from the eye along its ray.
  const NiPoint3* corners = band.GetGeometry()->GetModelData()->GetVertices();
  for (int i = 0; i < 4; ++i) {
    const NiPoint3 c = corners[i];
    EXPECT_NEAR(std::sqrt(c.Dot(c)), RenderWindowRubberBand::kBandDistance, 1.5f) << i;
  }
  band.Update(50, 120);  // back on the anchor's column: not a drag
  EXPECT_FALSE(band.WasDragged());
}

TEST_F(RubberBandTest, TheBandSelectsTheVisibleReferencesInsideItsViewVolume) {
  QRNObjectREFR* centre = Place(0.0f, 0.0f);
  QRNObjectREFR* nearCentre = Place(10.0f, -10.0f);
  Place(40.0f, 0.0f);   // above the band
  Place(0.0f, 30.0f);   // right of the band
  NiPointer<NiNode> hiddenParent = new NiNode();
  hiddenParent->SetAppCulled(true);
  Place(0.0f, 5.0f, hiddenParent);

  RenderWindowRubberBand band(m_root, m_camera);
  band.Show();
  // A click without movement selects nothing.
  band.SetAnchor(100, 100);
  band.Update(100, 100);
  EXPECT_FALSE(band.SelectInCell(&m_cell));
  EXPECT_EQ(band.GetSelection()->GetCount(), 0u);

  band.SetAnchor(50, 50);
  band.Update(150, 150);
  EXPECT_TRUE(band.Contains(NiPoint3(100.0f, 0.0f, 0.0f)));
  EXPECT_FALSE(band.Contains(NiPoint3(100.0f, 40.0f, 0.0f)));
  EXPECT_FALSE(band.Contains(NiPoint3(-100.0f, 0.0f, 0.0f)));  // behind the eye
  ASSERT_TRUE(band.SelectInCell(&m_cell));
  // Visited from the last reference to the first.
  EXPECT_EQ(band.GetSelection()->GetHandles(), (std::vector<uint32_t>{HandleOf(nearCentre), HandleOf(centre)}));
  band.ClearSelection();
  EXPECT_EQ(band.GetSelection()->GetCount(), 0u);
  band.Release();
  EXPECT_EQ(band.GetSelection(), nullptr);
  EXPECT_FALSE(band.IsShown());
}

TEST_F(RubberBandTest, AnOrthographicViewProjectsPointsIntoTheRectangle) {
  m_camera->SetViewFrustum(NiFrustum(-100.0f, 100.0f, 100.0f, -100.0f, 1.0f, 1000.0f, true));
  m_camera->Update(0.0f);
  RenderWindowRubberBand band(m_root, m_camera);
  band.Show();
  band.SetAnchor(100, 100);
  band.Update(150, 150);
  // Parallel rays give no side planes: the fallback normals stand in.
  EXPECT_EQ(band.GetSideNormals()[0].z, 1.0f);
  EXPECT_EQ(band.GetSideNormals()[1].z, -1.0f);
  // Right 25 and down 25 units is pixel (125, 125).
  EXPECT_TRUE(band.Contains(NiPoint3(10.0f, -25.0f, 25.0f)));
  EXPECT_FALSE(band.Contains(NiPoint3(10.0f, 25.0f, 25.0f)));
}

}  // namespace
