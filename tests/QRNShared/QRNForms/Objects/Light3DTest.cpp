// A light's references' 3D from the model database: the marker of each type
// for a light without a model, the clone of a model with its scene light
// under "AttachLight", the reference listed once however often its 3D is
// built, and the reload of every reference's 3D in its place.

#include <gtest/gtest.h>

#include "Platform/Gamebryo/NiPointLight.h"
#include "QRNShared/QRNForms/Objects/QRNObjectLIGH.h"
#include "QRNShared/WorldTestSupport.h"

namespace {

class Light3DTest : public WorldTest::WorldFixture {
 protected:
  void SetUp() override {
    WorldFixture::SetUp();
    WriteModel("meshes/marker_light.nif", "Marker", "OmniMarker");
    WriteModel("meshes/marker_spotlight.nif", "Marker", "SpotMarker");
    WriteModel("meshes/marker_halfomni.nif", "Marker", "HalfMarker");
    WriteModel("meshes/marker_lightshadow.nif", "Marker", "ShadowMarker");
    WriteModel("meshes/Lantern.nif", "Lantern", "AttachLight");
  }
  QRNObjectLIGH* MakeLight(const char* editorID, const char* model, uint32_t flags) {
    auto* light = new QRNObjectLIGH();
    light->SetEditorID(editorID);
    light->SetModelPath(model);
    light->SetLightFlagWord(flags);
    light->SetRadius(200);
    (*m_handler)->AddForm(light);
    return light;
  }
  static const char* FirstChildName(NiAVObject* root) {
    NiNode* node = root != nullptr ? root->IsNode() : nullptr;
    NiAVObject* child = node != nullptr && node->GetArrayCount() > 0 ? node->GetAt(0) : nullptr;
    return child != nullptr ? child->GetName().c_str() : "";
  }
};

}  // namespace

TEST_F(Light3DTest, ALightWithoutAModelLoadsTheMarkerOfItsType) {
  struct Case {
    uint32_t flags;
    const char* marker;
  };
  const Case cases[] = {{0, "OmniMarker"},
                        {QRNObjectLIGH::kFlagShadowSpotlight | QRNObjectLIGH::kFlagShadowHemisphere, "SpotMarker"},
                        {QRNObjectLIGH::kFlagShadowHemisphere, "HalfMarker"},
                        {QRNObjectLIGH::kFlagShadowOmnidirectional, "ShadowMarker"}};
  for (const Case& c : cases) {
    QRNObjectLIGH* light = MakeLight("Bulb", "", c.flags);
    NiPointer<NiNode> root = light->Load3D(nullptr);
    ASSERT_NE(root, nullptr) << c.marker;
    EXPECT_STREQ(FirstChildName(root), c.marker);
  }
}

TEST_F(Light3DTest, AReferences3DIsTheModelsCloneWithItsLightUnderAttachLightAndTheReferenceListedOnce) {
  QRNObjectLIGH* light = MakeLight("Lantern", "Lantern.nif", 0);
  auto* reference = new QRNObjectREFR();
  reference->SetBaseObject(light);
  for (int build = 0; build < 2; ++build) {
    reference->ReleaseLight();
    NiPointer<NiAVObject> clone = light->Create3D(reference);
    ASSERT_NE(clone, nullptr);
    EXPECT_STREQ(clone->GetName().c_str(), "CLONE Lantern");
    NiAVObject* attach = clone->IsNode()->GetObjectByName(NiFixedString("AttachLight"));
    ASSERT_NE(attach, nullptr);
    NiLight* built = FindFirstLight(clone);
    ASSERT_NE(built, nullptr);
    EXPECT_EQ(built->GetParent(), attach);
    EXPECT_EQ(reference->GetLight(), built);
  }
  EXPECT_EQ(light->GetReferenceCount(), 1u);
  // Without a reference the clone has no scene light.
  NiPointer<NiAVObject> bare = light->Create3D(nullptr);
  ASSERT_NE(bare, nullptr);
  EXPECT_EQ(FindFirstLight(bare), nullptr);
  reference->ReleaseLight();
  QRNObjectREFR::Release(reference);
}

TEST_F(Light3DTest, ReloadGivesEveryReferenceNew3DInItsPlaceWithItsLightAndHiddenState) {
  QRNObjectLIGH* light = MakeLight("Lantern", "Lantern.nif", 0);
  NiNodePtr parent = new NiNode();
  auto* reference = new QRNObjectREFR();
  reference->SetBaseObject(light);
  NiPointer<NiAVObject> first(reference->Load3D());  // held: the new 3D must not take its address
  ASSERT_NE(first, nullptr);
  parent->AttachChild(first);
  first->SetAppCulled(true);
  reference->SetSelectionMarker(true);  // selected in the render window
  ASSERT_NE(reference->GetSelectionMarker(), nullptr);
  light->AddReference(nullptr);  // a count without a node: the walks end at the list's end
  light->Reload3D();
  NiAVObject* second = reference->Get3D();
  ASSERT_NE(second, nullptr);
  EXPECT_NE(second, first);
  EXPECT_EQ(second->GetParent(), parent);
  EXPECT_TRUE(second->GetAppCulled());
  ASSERT_NE(reference->GetSelectionMarker(), nullptr);
  EXPECT_EQ(reference->GetSelectionMarker()->GetParent(), second);
  reference->SetSelectionMarker(false);
  ASSERT_NE(reference->GetLight(), nullptr);
  EXPECT_EQ(FindFirstLight(second), reference->GetLight());
  reference->ReleaseLight();
  reference->Set3D(nullptr, false);
  QRNObjectREFR::Release(reference);
}
