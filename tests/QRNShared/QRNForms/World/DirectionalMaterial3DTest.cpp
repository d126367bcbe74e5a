// A static's directional material on its references' 3D: the faces that look
// towards the material take it on each reference's clone, scaled references
// share one material copy, a material of its own shader values marks the
// lighting shaders with its values, and a model that cannot take it is
// reported.

#include <gtest/gtest.h>

#include "Gamebryo/CoreLibs/NiMain/QXMultiIndexTriShape.h"
#include "Gamebryo/CoreLibs/NiMain/QXMultiIndexTriShapeUtils.h"
#include "Platform/D3D9TestSupport.h"
#include "Platform/Gamebryo/NiTriShape.h"
#include "QRNShared/QRNForms/Objects/QRNObjectSTAT.h"
#include "QRNShared/QRNForms/Gameplay/VLTMaterialObject.h"
#include "QRNShared/WorldTestSupport.h"
#include "QXMain/QXModelDB.h"
#include "QXShader/QXFadeNode.h"
#include "QXShader/Shaders/QXEffectShaderProperty.h"
#include "QXShader/Shaders/QXLightingShaderProperty.h"

namespace {

// Two triangles, one facing up and one facing down, under a fade node; a
// lighting shader when lit, else an effect shader.
NiPointer<NiNode> UpAndDownModel(bool lit) {
  // Each face has three vertices of its own, so the normals can point opposite ways. The winding
  // agrees with them: the first triangle runs counter-clockwise seen from above, and the second
  // swaps its last two corners and so faces down.
  const NiPoint3 vertices[6] = {{0, 0, 0}, {10, 0, 0}, {0, 10, 0}, {0, 0, -5}, {0, 10, -5}, {10, 0, -5}};
  const NiPoint3 normals[6] = {{0, 0, 1}, {0, 0, 1}, {0, 0, 1}, {0, 0, -1}, {0, 0, -1}, {0, 0, -1}};
  NiPointer<NiTriShapeData> data = new NiTriShapeData();
  data->SetData(6, vertices, normals, nullptr, nullptr, 0);
  const uint16_t triangles[6] = {0, 1, 2, 3, 4, 5};
  data->SetTriangles(2, triangles);
  NiPointer<NiTriShape> shape = new NiTriShape(data);
  if (lit) {
    shape->SetShaderProperty(new QXLightingShaderProperty());
  } else {
    shape->SetShaderProperty(new QXEffectShaderProperty());
  }
  NiPointer<NiNode> root = new QXFadeNode();
  root->AttachChild(shape);
  root->Update(0.0f);
  return root;
}

// The first shape under node.
NiGeometry* FirstShape(NiAVObject* node) {
  // This looks one level deep and at the first child only. The result is null for an object that
  // is not a node, for a node without children and for a first child that is not geometry.
  auto* parent = NiDynamicCast<NiNode>(node);
  return parent != nullptr && parent->GetArrayCount() > 0 ? NiDynamicCast<NiGeometry>(parent->GetAt(0)) : nullptr;
}

class DirectionalMaterial3DTest : public WorldTest::WorldFixture {
 protected:
  void SetUp() override {
    WorldFixture::SetUp();
    // A NULLREF device draws nothing, which is enough here because the tests inspect the built
    // shapes and buffers, not pixels.
    CreateTestDevice(D3DDEVTYPE_NULLREF, &m_direct3D, &m_device);
    QXMultiIndexTriShapeUtils::SetDevice(m_device);
    m_world = StartWorld();
    m_world->SetWorldSpace(m_worldSpace, true);
    m_material = new VLTMaterialObject();
    m_material->SetEditorID("Snow");
    // The direction is the way the material travels, so a face takes it when its normal points
    // against it: (0, 0, 1) does, (0, 0, -1) does not.
    m_material->GetMaterialObject().SetDirection(NiPoint3(0, 0, -1));  // falls from above
    (*m_handler)->AddForm(m_material);
  }
  void TearDown() override {
    // The model handles go first, while the device still exists. The shared device pointer is then
    // cleared before the device is released, so it never points at a released one.
    m_handles[0].Release();
    m_handles[1].Release();
    QXMultiIndexTriShapeUtils::SetDevice(nullptr);
    if (m_device != nullptr) m_device->Release();
    if (m_direct3D != nullptr) m_direct3D->Release();
    WorldFixture::TearDown();
  }

  // A snowed static over a model of its own.
  QRNObjectSTAT* SnowedStatic(const char* editorID, bool lit, uint32_t slot) {
    // The model is registered under the path with the Meshes folder, while the static gets the
    // bare file name. "Rock" gives "Meshes\Rock.nif" for the database and "Rock.nif" for the
    // static.
    char path[64];
    std::snprintf(path, sizeof path, "Meshes\\%s.nif", editorID);
    // A fatal ASSERT cannot be used in a function that returns a value, so a failed registration
    // is only recorded here and the test goes on.
    EXPECT_EQ(QXModelDB::AddModel(path, UpAndDownModel(lit), m_handles[slot], 0), 0u);
    std::snprintf(path, sizeof path, "%s.nif", editorID);
    QRNObjectSTAT* stat = MakeStatic(editorID, path);
    stat->SetMaterial(m_material);
    return stat;
  }

  QRN* m_world = nullptr;
  VLTMaterialObject* m_material = nullptr;
  // One handle for each slot of SnowedStatic, so slot must be 0 or 1. A test that uses a slot
  // again releases its handle first.
  QXEntryHandle m_handles[2];
  IDirect3D9* m_direct3D = nullptr;
  IDirect3DDevice9* m_device = nullptr;
};

}  // namespace

TEST_F(DirectionalMaterial3DTest, EachReferenceShowsTheMaterialOnTheFacesTurnedTowardsItAndTheModelStaysPlain) {
  QRNObjectCELL* cell = Cell(0, 0);
  QRNObjectSTAT* rock = SnowedStatic("Rock", true, 0);
  QRNObjectREFR* upright = Place(cell, rock);
  QRNObjectREFR* upsideDown = Place(cell, rock);
  // The angle is in radians and is set before Load3D, since the faces are chosen while the
  // reference's 3D is built.
  upsideDown->SetAngle({3.14159265f, 0.0f, 0.0f});  // half a turn about x: the down face looks up
  for (QRNObjectREFR* reference : {upright, upsideDown}) {
    ASSERT_NE(reference->Load3D(), nullptr);
    // The model holds a plain NiTriShape, so this cast succeeds only if loading replaced the
    // clone's shape.
    auto* shape = NiDynamicCast<QXMultiIndexTriShape>(FirstShape(reference->Get3D()));
    ASSERT_NE(shape, nullptr) << reference->GetFormID();
    // One of the two triangles is selected: the upper face for the upright reference, the lower
    // one for the turned reference.
    EXPECT_EQ(shape->GetAdditionalTriangleCount(), 1u);
    EXPECT_TRUE(shape->HasMaterialProjection());
  }
  // The two references selected different faces of the same model.
  auto* first = NiDynamicCast<QXMultiIndexTriShape>(FirstShape(upright->Get3D()));
  auto* second = NiDynamicCast<QXMultiIndexTriShape>(FirstShape(upsideDown->Get3D()));
  // Both clones have a count of one, so the count cannot tell which face was taken. Separate index
  // buffers show that the second reference did not reuse the first one's selection.
  EXPECT_NE(first->GetAdditionalIndexBuffer(), second->GetAdditionalIndexBuffer());
  NiPointer<NiNode> model;
  ASSERT_TRUE(QXModelDB::GetLoadedModel("Meshes\\Rock.nif", model));
  // The material went onto the clones, so the shape in the database must still be the unconverted
  // one.
  EXPECT_EQ(NiDynamicCast<QXMultiIndexTriShape>(FirstShape(model)), nullptr);
  EXPECT_EQ(m_capture->CountText("Empty directional material"), 0);
}

TEST_F(DirectionalMaterial3DTest, ReferencesOfOneScaleShareTheMaterialsScaledCopy) {
  QRNObjectCELL* cell = Cell(0, 0);
  QRNObjectSTAT* rock = SnowedStatic("Rock", true, 0);
  QRNObjectREFR* first = Place(cell, rock);
  QRNObjectREFR* second = Place(cell, rock);
  for (QRNObjectREFR* reference : {first, second}) reference->SetScale(2.0f);
  // The counters belong to the class and not to a reference, so the test compares them with their
  // values before the loads rather than with fixed numbers.
  const uint32_t made = QRNBoundObject::GetScaledCopiesMade();
  const uint32_t reused = QRNBoundObject::GetScaledCopiesReused();
  ASSERT_NE(first->Load3D(), nullptr);
  ASSERT_NE(second->Load3D(), nullptr);
  // The first load makes the copy and the second finds it, so each counter rises by exactly one.
  EXPECT_EQ(QRNBoundObject::GetScaledCopiesMade(), made + 1);
  EXPECT_EQ(QRNBoundObject::GetScaledCopiesReused(), reused + 1);
  NiPointer<NiNode> copy;
  // The key of the copy is the full path under Data, the scale with two decimals and the suffix
  // Dm. The short name without folder and suffix, checked below, must find nothing.
  ASSERT_TRUE(QXModelDB::GetLoadedModel("Data\\Meshes\\Rock.nif.2.00Dm", copy));
  EXPECT_FLOAT_EQ(copy->GetScale(), 2.0f);
  EXPECT_FALSE(QXModelDB::GetLoadedModel("Rock.nif.2.00", copy));
  for (QRNObjectREFR* reference : {first, second}) {
    // The scale is applied once: a reference of scale 2 over a copy of scale 2 still shows 2, not
    // 4.
    EXPECT_FLOAT_EQ(reference->Get3D()->GetScale(), 2.0f);
    auto* shape = NiDynamicCast<QXMultiIndexTriShape>(FirstShape(reference->Get3D()));
    ASSERT_NE(shape, nullptr);
    EXPECT_EQ(shape->GetAdditionalTriangleCount(), 1u);
  }
}

// What each kind of material does to a model with or without lighting shaders.
TEST_F(DirectionalMaterial3DTest, AMaterialOfItsOwnShaderValuesMarksTheLightingShadersAndAModelWithoutThemIsReported) {
  struct Case {
    bool m_shaderData;
    bool m_lit;
    // The text serves as a printf format with the static's form ID as its argument. A text without
    // a conversion simply ignores that argument.
    const char* m_warning;  // null: none
    bool m_converted;
    bool m_projectedUV;
  };
  // The rows pair the two kinds of material with lit and unlit models. Without shader data a lit
  // model gets a converted shape; with shader data its shape stays as it is and its lighting
  // shader is marked. Both unlit rows load unchanged with one report.
  const Case cases[] = {
      {false, true, nullptr, true, false},
      {false, false, "Empty directional material found for 'Rock1' (%08X)", false, false},
      {true, true, nullptr, false, true},
      {true, false, "Trying to use directional material on non-lighting shader object: CLONE Rock3.", false, false},
  };
  QRNObjectCELL* cell = Cell(0, 0);
  m_material->GetMaterialObject().SetValue(0, 0.25f);
  m_material->GetMaterialObject().SetValue(1, 0.75f);
  m_material->GetMaterialObject().SetExtraValue(2.0f);
  for (uint32_t i = 0; i < 4; ++i) {
    const Case& c = cases[i];
    // Every pass uses slot 0, so the previous model's handle is released before SnowedStatic fills
    // it again.
    m_handles[0].Release();
    char editorID[16];
    // A new editor ID on each pass gives each row a model path of its own, and it is the name the
    // warnings quote: Rock1 for the second row, Rock3 for the last.
    std::snprintf(editorID, sizeof editorID, "Rock%u", i);
    m_material->GetMaterialObject().SetHasShaderData(c.m_shaderData);
    QRNObjectSTAT* rock = SnowedStatic(editorID, c.m_lit, 0);
    rock->SetMaxAngle(60.0f);
    QRNObjectREFR* reference = Place(cell, rock);
    // Both warnings contain this phrase, and reports pile up over the passes, so the count before
    // the load is the base for the check at the end of the pass.
    const int directionalReports = m_capture->CountText("directional material");
    ASSERT_NE(reference->Load3D(), nullptr) << i;
    NiGeometry* shape = FirstShape(reference->Get3D());
    ASSERT_NE(shape, nullptr) << i;
    EXPECT_EQ(NiDynamicCast<QXMultiIndexTriShape>(shape) != nullptr, c.m_converted) << i;
    auto* lighting = NiDynamicCast<QXLightingShaderProperty>(shape->GetShaderProperty());
    // An effect shader fails the cast and leaves lighting null, so the unlit rows come out as
    // false without touching the flag.
    EXPECT_EQ(lighting != nullptr && lighting->GetFlag(23), c.m_projectedUV) << i;
    if (c.m_projectedUV) {
      // The material's values, with the cosine of the maximum angle, drive the lighting shader's projection.
      EXPECT_FLOAT_EQ(lighting->m_afProjectedUVValues[0], 0.25f) << i;
      EXPECT_FLOAT_EQ(lighting->m_afProjectedUVValues[1], 0.75f) << i;
      // The maximum angle of 60 degrees arrives as its cosine, 0.5, in third place, between the
      // material's second value and its extra value. The cosine is computed, hence the small
      // tolerance.
      EXPECT_NEAR(lighting->m_afProjectedUVValues[2], 0.5f, 1e-6f) << i;
      EXPECT_FLOAT_EQ(lighting->m_afProjectedUVValues[3], 2.0f) << i;
    }
    if (c.m_warning != nullptr) {
      char expected[200];
      std::snprintf(expected, sizeof expected, c.m_warning, rock->GetFormID());
      EXPECT_EQ(m_capture->CountText(expected), 1) << i;
    }
    // No other directional-material report.
    EXPECT_EQ(m_capture->CountText("directional material"), directionalReports + (c.m_warning != nullptr ? 1 : 0)) << i;
    // The clone is dropped before the next pass releases the model it was made from.
    reference->Set3D(nullptr, false);
  }
  m_material->GetMaterialObject().SetHasShaderData(false);
}
