// The render window's show/hide categories: the rules that hide a single
// reference, in their order, and the markers toggle that takes its sub-kinds
// with it and gives each its own setting back.

#include "Mondrel/misc/RenderWindow/ShowHide/ShowHideOptions.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>

#include "Platform/Gamebryo/NiNode.h"
#include "QXShader/QXFadeNode.h"
#include "QRNShared/DataFilesTestSupport.h"
#include "QRNShared/FileIO/QRN.h"
#include "QRNShared/FileIO/QRNDataHandler.h"
#include "QRNShared/FileIO/QRNBuiltInForms.h"
#include "QRNShared/QRNForms/FormEnumString.h"
#include "QRNShared/QRNForms/Objects/QRNObjectLIGH.h"
#include "QRNShared/QRNForms/Objects/QRNObjectSTAT.h"
#include "QRNShared/QRNForms/QRNPlaceholderForm.h"
#include "QRNShared/ExtraData/ExtraDataList.h"
#include "QRNShared/QRNForms/World/QRNObjectCELL.h"
#include "QRNShared/QRNForms/World/QRNObjectREFR.h"
#include "QRNShared/QRNForms/World/ReferenceEditorVisibility.h"
#include "QXMain/Setting.h"

namespace {

// Checks which references the show/hide categories hide, both by asking about a single reference
// and through the cull flag on its 3D. Two kinds of state are involved, and both outlive a test:
// one setting per category, and the mask of hidden node types in QRN. Hide and ShowAll write the
// settings directly, while ToggleMarkers and ApplyAll carry them over to the mask. The fixture
// therefore resets both before and after each test, and releases its references while their base
// forms still exist.
class ShowHideOptionsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ShowAll();
    m_data = std::make_unique<DataFolderScope>();
    // Creates the built-in marker forms that the tests fetch through QRNBuiltInForms::Get.
    QRNDataHandler::GetSingleton()->CreateDefaultObjects();
  }
  void TearDown() override {
    ShowAll();
    for (QRNObjectREFR* reference : m_references) {
      // The 3D is detached before the reference is released, and both happen before m_data goes,
      // as marker references have base forms that belong to the loaded data.
      reference->Set3D(nullptr, false);
      QRNObjectREFR::Release(reference);
    }
    m_data.reset();
  }
  static void ShowAll() {
    for (int i = 0; i < ShowHideOptions::kCategoryCount; ++i)
      ShowHideOptions::GetSetting(static_cast<ShowHideOptions::Category>(i)).SetBool(true);
    // The settings and the mask are separate, so showing every category does not by itself clear
    // bits an earlier toggle left behind.
    QRN::SetHiddenNodeTypeMask(0);
  }
  // Changes the stored value only. A test that looks at the mask must also call ToggleMarkers or
  // ApplyAll.
  static void Hide(ShowHideOptions::Category category) { ShowHideOptions::GetSetting(category).SetBool(false); }
  QRNObjectREFR* Place(QRNForm* base, bool with3D = true) {
    auto* reference = new QRNObjectREFR();
    reference->SetBaseObject(base);
    // An empty node is enough: the rules ask whether 3D exists, and a reference without any is
    // never reported hidden.
    if (with3D) reference->Set3D(new QXFadeNode(), false);
    m_references.push_back(reference);
    return reference;
  }
  static QXPointerHandle<QRNObjectREFR> HandleOf(QRNObjectREFR* reference) {
    QXPointerHandle<QRNObjectREFR> handle;
    reference->GetHandle(handle);
    return handle;
  }

  std::unique_ptr<DataFolderScope> m_data;
  // The bases outlive the references (released in TearDown).
  QRNObjectSTAT rock;
  QRNObjectLIGH lamp;
  // Never given a model path, which is what makes it a light marker; the lamp gets one in the test
  // that needs the difference.
  QRNObjectLIGH bareLight;
  QRNPlaceholderForm textureSet{kFormTypeTXST};
  std::vector<QRNObjectREFR*> m_references;
};

}  // namespace

TEST_F(ShowHideOptionsTest, EachHiddenCategoryHidesItsReferencesAndNoOther) {
  lamp.SetModelPath("Lights\\Lamp.nif");
  QRNForm* multibound = QRNBuiltInForms::Get(BuiltInForm::MultiBoundMarker);
  QRNForm* plane = QRNBuiltInForms::Get(BuiltInForm::PlaneMarker);
  QRNForm* collision = QRNBuiltInForms::Get(BuiltInForm::CollisionMarker);
  QRNForm* portal = QRNBuiltInForms::Get(BuiltInForm::PortalMarker);
  QRNForm* room = QRNBuiltInForms::Get(BuiltInForm::RoomMarker);
  QRNForm* xmarker = QRNBuiltInForms::Get(BuiltInForm::XMarker);
  ASSERT_TRUE(multibound && plane && collision && portal && room && xmarker);
  QRNObjectREFR* rockRef = Place(&rock);
  QRNObjectREFR* lampRef = Place(&lamp);
  QRNObjectREFR* bareLightRef = Place(&bareLight);
  QRNObjectREFR* decalRef = Place(&textureSet);
  QRNObjectREFR* multiboundRef = Place(multibound);
  QRNObjectREFR* planeRef = Place(plane);
  QRNObjectREFR* collisionRef = Place(collision);
  QRNObjectREFR* portalRef = Place(portal);
  QRNObjectREFR* roomRef = Place(room);
  QRNObjectREFR* xmarkerRef = Place(xmarker);
  // Each row names one category and the full set of references it hides; everything else placed
  // must stay visible. A reference added above therefore counts in every row. Rows may overlap:
  // the decal is hidden by markers, by decals and by the non-collectible category.
  struct Case {
    ShowHideOptions::Category hidden;
    std::vector<QRNObjectREFR*> hiddenReferences;
  } cases[] = {
      {ShowHideOptions::kMarkers, {decalRef, multiboundRef, planeRef, collisionRef, portalRef, roomRef, xmarkerRef}},
      // A light without a model is a light marker.
      {ShowHideOptions::kLightMarkers, {bareLightRef}},
      {ShowHideOptions::kDecals, {decalRef}},
      {ShowHideOptions::kMultibounds, {multiboundRef}},
      {ShowHideOptions::kOcclusionPlanes, {planeRef}},
      {ShowHideOptions::kCollisionObjects, {collisionRef}},
      {ShowHideOptions::kPortals, {portalRef, roomRef}},
      // Only the plain static could join a static collection.
      {ShowHideOptions::kNonCollectibleObjects,
       {lampRef, bareLightRef, decalRef, multiboundRef, planeRef, collisionRef, portalRef, roomRef, xmarkerRef}},
      // The stored-only categories hide nothing.
      {ShowHideOptions::kDoors, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.hidden);
    // Undoes the previous row, so exactly one category is hidden at a time.
    ShowAll();
    Hide(c.hidden);
    for (QRNObjectREFR* reference : m_references) {
      const bool expected = std::find(c.hiddenReferences.begin(), c.hiddenReferences.end(), reference) !=
                            c.hiddenReferences.end();
      EXPECT_EQ(ShowHideOptions::IsReferenceHidden(HandleOf(reference)), expected)
          << (reference == rockRef ? "rock" : "");
    }
  }
}

TEST_F(ShowHideOptionsTest, EditorVisibilityEnableParentsAndMissing3DDecideBeforeTheCategories) {
  QRNObjectREFR* plain = Place(&rock);
  QRNObjectREFR* child = Place(&rock);
  // Its base is a marker that hiding markers would hide, so a false answer can only come from the
  // missing 3D.
  QRNObjectREFR* unloaded = Place(QRNBuiltInForms::Get(BuiltInForm::XMarker), false);
  QRNObjectREFR* noBase = Place(nullptr);
  child->GetExtraDataList().SetEnableStateParent(HandleOf(plain));
  // Hidden by the editor, whatever the categories say.
  SetReferenceEditorVisibility(HandleOf(plain), ReferenceEditorVisibility::kHidden);
  EXPECT_TRUE(ShowHideOptions::IsReferenceHidden(HandleOf(plain)));
  SetReferenceEditorVisibility(HandleOf(plain), ReferenceEditorVisibility::kShown);
  EXPECT_FALSE(ShowHideOptions::IsReferenceHidden(HandleOf(plain)));
  // A static with an enable parent cannot join a static collection.
  Hide(ShowHideOptions::kNonCollectibleObjects);
  EXPECT_TRUE(ShowHideOptions::IsReferenceHidden(HandleOf(child)));
  // Same base as the child, so the enable parent alone makes the difference. Being the parent does
  // not count against this one.
  EXPECT_FALSE(ShowHideOptions::IsReferenceHidden(HandleOf(plain)));
  // Without 3D, a base or a live handle a reference is never hidden.
  Hide(ShowHideOptions::kMarkers);
  EXPECT_FALSE(ShowHideOptions::IsReferenceHidden(HandleOf(unloaded)));
  EXPECT_FALSE(ShowHideOptions::IsReferenceHidden(HandleOf(noBase)));
  EXPECT_FALSE(ShowHideOptions::IsReferenceHidden(QXPointerHandle<QRNObjectREFR>()));
}

TEST_F(ShowHideOptionsTest, HidingMarkersHidesTheirSubKindsAndShowingThemRestoresEachFromItsSetting) {
  // The mask is used here without any world manager existing, so it must not depend on one.
  ASSERT_EQ(QRN::GetSingletonOrNull(), nullptr);
  // The five bits that hiding markers sets together. Bit 6 belongs to portals, as the later checks
  // show.
  constexpr uint32_t kSubKinds = (1u << 5) | (1u << 6) | (1u << 8) | (1u << 9) | (1u << 10);
  // Hidden beforehand so that one sub-kind has a setting of its own to return to: after both
  // toggles its bit must stay while the other four clear.
  Hide(ShowHideOptions::kPortals);
  ShowHideOptions::ToggleMarkers();
  EXPECT_FALSE(ShowHideOptions::IsShown(ShowHideOptions::kMarkers));
  EXPECT_EQ(QRN::GetHiddenNodeTypeMask() & kSubKinds, kSubKinds);
  // The sub-kinds keep their own settings meanwhile.
  EXPECT_TRUE(ShowHideOptions::IsShown(ShowHideOptions::kLightMarkers));
  ShowHideOptions::ToggleMarkers();
  EXPECT_TRUE(ShowHideOptions::IsShown(ShowHideOptions::kMarkers));
  EXPECT_EQ(QRN::GetHiddenNodeTypeMask() & kSubKinds, 1u << 6);
  // Start-up applies every category from its setting.
  Hide(ShowHideOptions::kTerrain);
  ShowHideOptions::ApplyAll();
  // Terrain is bit 2 and portals bit 6, so the mask is 4 + 64 = 68. Hiding terrain changed only
  // its setting; ApplyAll brought it into the mask.
  EXPECT_EQ(QRN::GetHiddenNodeTypeMask(), (1u << 2) | (1u << 6));
  // The hotkey's "show all" sets the values only.
  ShowHideOptions::SetAllShown(false);
  EXPECT_FALSE(ShowHideOptions::IsShown(ShowHideOptions::kStatics));
  // Decals stay shown although false was passed, so the call does not reach every category.
  EXPECT_TRUE(ShowHideOptions::IsShown(ShowHideOptions::kDecals));
  EXPECT_EQ(QRN::GetHiddenNodeTypeMask(), (1u << 2) | (1u << 6));
}

TEST_F(ShowHideOptionsTest, TheInstalledQueryCullsAHiddenKindWhenTheCellsShowItsReference) {
  QRNObjectREFR* portal = Place(QRNBuiltInForms::Get(BuiltInForm::PortalMarker));
  QRNObjectREFR* plain = Place(&rock);
  // The query is shared by all references and the fixture does not reset it, so it is saved here
  // and put back on the last line.
  const QRNObjectREFR::ShowHideQuery before = QRNObjectREFR::GetShowHideQuery();
  ShowHideOptions::InstallReferenceQuery();
  Hide(ShowHideOptions::kPortals);
  // The cull flag changes only when a reference's display is updated, so each change of a setting
  // needs this call before the flag is read.
  for (QRNObjectREFR* reference : m_references) QRNObjectCELL::UpdateReferenceDisplay(reference);
  EXPECT_TRUE(portal->Get3D()->GetAppCulled());
  EXPECT_FALSE(plain->Get3D()->GetAppCulled());
  // Shown again, the next display update shows it.
  ShowAll();
  QRNObjectCELL::UpdateReferenceDisplay(portal);
  EXPECT_FALSE(portal->Get3D()->GetAppCulled());
  // Without a query the categories hide nothing in the cells.
  QRNObjectREFR::SetShowHideQuery(nullptr);
  Hide(ShowHideOptions::kPortals);
  QRNObjectCELL::UpdateReferenceDisplay(portal);
  EXPECT_FALSE(portal->Get3D()->GetAppCulled());
  QRNObjectREFR::SetShowHideQuery(before);
}
