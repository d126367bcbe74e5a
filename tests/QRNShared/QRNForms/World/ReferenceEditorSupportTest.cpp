// The editor's side of placed references: move data and test radius, sky
// posts, marker colours, check-out of teleport markers through their door,
// the editor-ID sort, and hiding the edited reference while its dialog is open.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "Platform/Gamebryo/NiNode.h"
#include "Platform/Gamebryo/NiTriShape.h"
#include "QRNShared/QRNForms/Character/VLTKeyword.h"
#include "QRNShared/QRNForms/Objects/QRNObjectACTI.h"
#include "QRNShared/ExtraData/ExtraDataList.h"
#include "QRNShared/ExtraData/ExtraDataTypes.h"
#include "QRNShared/ExtraData/TeleportData.h"
#include "QRNShared/FileIO/QRNLoadContext.h"
#include "QRNShared/QRNForms/World/LoadedCellFixture.h"
#include "QRNShared/QRNForms/World/QRNObjectLAND.h"
#include "QRNShared/QRNForms/World/ReferenceEditingWorld.h"
#include "QRNShared/RecordsTestSupport.h"
#include "QRNShared/misc/VLTPrimitive.h"
#include "QXShader/QXFadeNode.h"

namespace {

// The search covers only the direct children of root. A root that is no node gives null from
// IsNode, which skips the loop. Array slots and names can both be null, so each is tested before
// strcmp. With several children of one name the first one is returned.
NiAVObject* FindChild(NiAVObject* root, const char* name) {
  NiNode* node = root->IsNode();
  for (uint32_t i = 0; node != nullptr && i < node->GetArrayCount(); ++i) {
    NiAVObject* child = node->GetAt(i);
    if (child != nullptr && child->GetName().c_str() != nullptr && std::strcmp(child->GetName().c_str(), name) == 0) {
      return child;
    }
  }
  return nullptr;
}

// The lowest and highest z of a post, in the root's frame.
void PostSpan(NiAVObject* post, float& low, float& high) {
  // The cast is unchecked, so a caller must pass a triangle shape. It also needs at least one
  // vertex, since vertex 0 seeds both low and high.
  auto* shape = static_cast<NiTriShape*>(post);
  const NiPoint3* vertices = shape->GetModelData()->GetVertices();
  low = high = vertices[0].z;
  for (uint16_t i = 1; i < shape->GetVertexCount(); ++i) {
    low = std::min(low, vertices[i].z);
    high = std::max(high, vertices[i].z);
  }
  // Only the scale and the z translation are applied, so the span holds for a shape that is not
  // rotated. Both ends are measured from the root's origin, which is where the reference stands.
  low = low * post->GetScale() + post->GetTranslate().z;
  high = high * post->GetScale() + post->GetTranslate().z;
}

}  // namespace

TEST(ReferenceEditorSupport, MoveDataIsMadeOnDemandAndATestRadiusOfZeroRemovesItsExtra) {
  QRNObjectREFR reference;
  reference.SetPosition({1.0f, 2.0f, 3.0f});
  QRNPoint3 position;
  // Reading must not create the extra. The getter falls back to the current position, and the next
  // check proves that the list still has no move data.
  reference.GetEditorMoveData(position);
  EXPECT_FLOAT_EQ(position.y, 2.0f);  // no move data: the current position
  EXPECT_EQ(reference.GetExtraDataList().GetExtraData(kExtraEditorRefMoveData), nullptr);
  reference.SetEditorMoveData(7.0f, 8.0f, 9.0f);
  ASSERT_NE(reference.GetExtraDataList().GetExtraData(kExtraEditorRefMoveData), nullptr);
  reference.GetEditorMoveData(position);
  EXPECT_FLOAT_EQ(position.x, 7.0f);
  // Move data and position are separate values: x is 7 in the move data while the reference itself
  // stays at 1.
  EXPECT_FLOAT_EQ(reference.GetPosition().x, 1.0f);
  reference.SetPosition({4.0f, 5.0f, 6.0f});
  // The snapshot overwrites the 7, 8, 9 set by hand with the current position, so z reads 6 and
  // not 9.
  reference.SnapshotMovePosition();
  reference.GetEditorMoveData(position);
  EXPECT_FLOAT_EQ(position.z, 6.0f);

  reference.SetEditorTestRadius(250.0f);
  EXPECT_FLOAT_EQ(reference.GetExtraDataList().GetEditorTestRadius(), 250.0f);
  reference.SetEditorTestRadius(0.0f);
  EXPECT_EQ(reference.GetExtraDataList().GetExtraData(kExtraEditorTestRadius), nullptr);

  TeleportData teleport;
  QRNObjectREFR::SetTeleportNoAlarm(&teleport, true);
  EXPECT_EQ(teleport.GetFlags(), 1u);
  QRNObjectREFR::SetTeleportNoAlarm(&teleport, false);
  EXPECT_EQ(teleport.GetFlags(), 0u);
  // A null teleport has to be accepted. There is nothing to compare here; the call only has to
  // return.
  QRNObjectREFR::SetTeleportNoAlarm(nullptr, true);
}

TEST(ReferenceEditorSupport, AReferenceHigherThanItsLandShowsARadiusPostAndAPostDownToTheLand) {
  // The posts follow from the height above the land and the radius. The radius post is twice the
  // radius long, 2 * 30 = 60. The lower post fills what is left between the radius and the land,
  // 100 - 30 = 70, so at a height of 20 nothing is left and it is absent.
  struct Case {
    float above;
    float radius;
    bool skyFlag;
    float radiusPost;  // 0: none
    float post;        // 0: none
  };
  const Case cases[] = {
      {100.0f, 30.0f, true, 60.0f, 70.0f},
      {20.0f, 30.0f, true, 60.0f, 0.0f},   // within its radius: no post below
      {-10.0f, 30.0f, true, 0.0f, 0.0f},   // below the land
      {100.0f, 30.0f, false, 0.0f, 0.0f},  // without form flag 0x2000
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.above);
    QRNBoundObject lantern(kFormTypeSTAT);
    QRNObjectCELL cell;
    cell.SetGridCoordinates(0, 0);
    QRNObjectLAND* land = cell.GetOrCreateLand();
    // The land is set to 50 at the same x and y at which the reference is placed, so the height
    // above it is exactly the case's value. The first case stands at z 150, the third at z 40.
    ASSERT_TRUE(land->SetHeightAt(50.0f, 128.0f, 128.0f));
    auto* reference = new QRNObjectREFR();
    reference->SetBaseObject(&lantern);
    // The flag goes on the reference itself, not on its base. The last case has the same height
    // and radius as the first and differs in this flag alone.
    if (test.skyFlag) reference->SetFlags(reference->GetFlags() | 0x2000u);
    reference->SetPosition({128.0f, 128.0f, 50.0f + test.above});
    reference->GetExtraDataList().SetRadius(test.radius);
    cell.AddReference(reference);
    // An empty node serves as the 3D, so a post found under it can only have been hung there by
    // ShowSkyPost.
    reference->Set3D(new QXFadeNode(), false);

    reference->ShowSkyPost(true);
    NiAVObject* root = reference->Get3D();
    NiAVObject* radiusPost = FindChild(root, "SkyPostRad");
    NiAVObject* post = FindChild(root, "SkyPost");
    // Presence is asserted in both directions: a post that is missing and a post that should not
    // be there both fail. The null checks below then only skip posts that the case does not
    // expect.
    ASSERT_EQ(radiusPost != nullptr, test.radiusPost > 0.0f);
    ASSERT_EQ(post != nullptr, test.post > 0.0f);
    float low = 0.0f;
    float high = 0.0f;
    if (radiusPost != nullptr) {
      PostSpan(radiusPost, low, high);
      EXPECT_NEAR(high - low, test.radiusPost, 0.001f);
      // In the root's frame the radius post runs from -30 to 30 for a radius of 30. The lower post
      // continues from there, from -100 up to -30 in the first case, so the two meet without
      // overlapping.
      EXPECT_NEAR(low, -test.radius, 0.001f);
    }
    if (post != nullptr) {
      PostSpan(post, low, high);
      EXPECT_NEAR(high - low, test.post, 0.001f);
      EXPECT_NEAR(low, -test.above, 0.001f);  // down to the land
      EXPECT_NEAR(high, -test.radius, 0.001f);
    }
    // Shown again, nothing doubles; hidden, both go.
    reference->ShowSkyPost(true);
    // One hide follows two shows. FindChild would still find a second post of the same name, so a
    // doubled post would show up here as a leftover.
    reference->ShowSkyPost(false);
    EXPECT_EQ(FindChild(root, "SkyPostRad"), nullptr);
    EXPECT_EQ(FindChild(root, "SkyPost"), nullptr);
    ReleaseReferences(cell);
  }
}

TEST(ReferenceEditorSupport, MarkerColoursFollowTheBaseObject) {
  ReferenceEditingWorld world;
  struct Case {
    QRNForm* base;
    float colour[4];
  };
  QRNForm* acoustic = world.Base("Cave", kFormTypeASPC);
  QRNForm* rock = world.Base("Rock");
  QRNObjectACTI lever;  // an activator: its own marker colour
  lever.SetEditorID("Lever");
  // Three components are set and four are expected: the fourth value, 0.15, comes from
  // GetMarkerColor and not from the activator.
  lever.SetMarkerColor(0.25f, 0.5f, 0.75f);
  const Case cases[] = {
      {&lever, {0.25f, 0.5f, 0.75f, 0.15f}},
      {QRNBuiltInForms::Get(BuiltInForm::MultiBoundMarker), {0.3f, 0.8f, 0.1f, 0.15f}},
      {QRNBuiltInForms::Get(BuiltInForm::PlaneMarker), {1.0f, 1.0f, 1.0f, 0.15f}},
      {QRNBuiltInForms::Get(BuiltInForm::RoomMarker), {0.0f, 0.5f, 1.0f, 0.2f}},
      {QRNBuiltInForms::Get(BuiltInForm::PortalMarker), {0.0f, 0.0f, 0.0f, 0.25f}},
      {QRNBuiltInForms::Get(BuiltInForm::CollisionMarker), {1.0f, 1.0f, 0.0f, 0.15f}},
      {acoustic, {1.0f, 0.2f, 0.9f, 0.15f}},
      {rock, {0.0f, 0.0f, 0.0f, 1.0f}},
  };
  for (const Case& test : cases) {
    // Looking up a built-in form can give null if it was not created, and the trace on the next
    // line already reads the base.
    ASSERT_NE(test.base, nullptr);
    SCOPED_TRACE(test.base->GetFormEditorID());
    QRNObjectREFR reference;
    reference.SetBaseObject(test.base);
    float rgba[4];
    reference.GetMarkerColor(rgba);
    for (int i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(rgba[i], test.colour[i]) << i;
    reference.SetBaseObject(nullptr);
  }
}

TEST(ReferenceEditorSupport, ATeleportMarkerIsCheckedOutThroughItsDoor) {
  ReportCapture capture;
  ReferenceEditingWorld world;
  QRNObjectREFR* door = world.Place(world.Base("Gate", kFormTypeDOOR));
  QRNObjectREFR* far = world.Place(world.Base("FarGate", kFormTypeDOOR), {500.0f, 0.0f, 0.0f});
  TeleportData* teleport = door->GetOrCreateTeleportData();
  teleport->SetLinkedDoor(far);
  QRNObjectREFR* marker = teleport->GetMarker();
  // The marker being temporary is the premise of the test. The scratch reference below shows that
  // a temporary reference is otherwise refused.
  ASSERT_TRUE(marker->IsTemporary());
  marker->SetBaseObject(QRNBuiltInForms::Get(BuiltInForm::DoorMarker));
  // The owner extra leads from the marker back to its door; the teleport data only leads from the
  // door to the marker.
  marker->GetExtraDataList().SetOwner(door);
  // The altered mark is cleared first, so finding it set afterwards proves that checking out the
  // marker reached the door.
  door->SetAltered(false);
  EXPECT_TRUE(marker->TryCheckOut());
  EXPECT_TRUE(door->IsAltered());
  EXPECT_TRUE(marker->IsEditableReference());
  // Another temporary reference is neither checked out nor editable.
  QRNObjectREFR scratch;
  scratch.MakeTemporary();
  // This reference is temporary like the marker, but it has another built-in base and no owner
  // door to go through.
  scratch.SetBaseObject(QRNBuiltInForms::Get(BuiltInForm::XMarker));
  EXPECT_FALSE(scratch.TryCheckOut());
  EXPECT_FALSE(scratch.IsEditableReference());
  scratch.SetBaseObject(nullptr);
  // The link back to the door is removed while both references still exist, before the world goes
  // out of scope and its references are released.
  marker->GetExtraDataList().SetOwner(nullptr);
}

TEST(ReferenceEditorSupport, EditorIDSortPutsANullSecondFormFirstAndIgnoresCase) {
  QRNBoundObject alpha(kFormTypeSTAT);
  QRNBoundObject beta(kFormTypeSTAT);
  QRNBoundObject upperAlpha(kFormTypeSTAT);
  upperAlpha.MakeTemporary();  // editor IDs are unique ignoring case; a temporary form keeps its own
  alpha.SetEditorID("alpha");
  beta.SetEditorID("Beta");
  upperAlpha.SetEditorID("ALPHA");
  EXPECT_EQ(CompareFormsByEditorID(nullptr, &alpha), 0);
  EXPECT_EQ(CompareFormsByEditorID(&alpha, nullptr), -1);
  // The order ignores case: by plain character codes "Beta" would come before "alpha", as 'B' is
  // 66 and 'a' is 97. Swapping the arguments turns -1 into 1, and "alpha" against "ALPHA" gives 0.
  EXPECT_EQ(CompareFormsByEditorID(&alpha, &beta), -1);
  EXPECT_EQ(CompareFormsByEditorID(&beta, &alpha), 1);
  EXPECT_EQ(CompareFormsByEditorID(&alpha, &upperAlpha), 0);
  alpha.SetEditorID("");
  beta.SetEditorID("");
  upperAlpha.SetEditorID("");
}

TEST(ReferenceEditorSupport, TheEditedReferenceStaysHiddenWhileItsDialogIsOpenUnlessItIsATree) {
  QRNBoundObject chair(kFormTypeSTAT);  // the bases outlive the cell's references
  QRNBoundObject oak(kFormTypeTREE);
  LoadedCell loaded;
  QRNObjectREFR* reference = loaded.Place(&chair);
  QRNObjectREFR* tree = loaded.Place(&oak);
  reference->HideForDialog();
  tree->HideForDialog();
  EXPECT_TRUE(reference->Get3D()->GetAppCulled());
  EXPECT_FALSE(tree->Get3D()->GetAppCulled());
  // Confirmed somewhere else, it shows again where it now stands.
  reference->SetPosition({300.0f, 0.0f, 0.0f});
  // The node is put back at the origin on purpose. The x of 300 read below can then only come from
  // ShowAfterDialog, not from SetPosition.
  reference->Get3D()->SetTranslate(NiPoint3(0.0f, 0.0f, 0.0f));
  reference->ShowAfterDialog();
  EXPECT_FALSE(reference->Get3D()->GetAppCulled());
  EXPECT_FLOAT_EQ(reference->Get3D()->GetTranslate().x, 300.0f);
  // The tree was never culled, yet the closing call is made for it as well, so the pair of calls
  // has to work for a reference that was not hidden.
  tree->ShowAfterDialog();
}

TEST(ReferenceEditorSupport, TheSelectionBoxHangsUnderTheRootWhileShown) {
  QRNBoundObject crate(kFormTypeSTAT);
  const int16_t bounds[6] = {-10, -20, 0, 10, 20, 30};
  crate.SetBounds(bounds);
  LoadedCell loaded;
  QRNObjectREFR* reference = loaded.Place(&crate);
  reference->SetSelectionMarker(true);
  NiNode* root = reference->Get3D()->IsNode();
  ASSERT_NE(root, nullptr);
  // The count is read rather than assumed to be 1, since the loaded 3D may have children of its
  // own. The checks below only compare against it: no change on a second show, one less after
  // hiding.
  const uint32_t shown = root->GetChildCount();
  EXPECT_GE(shown, 1u);
  reference->SetSelectionMarker(true);  // already shown: not a second box
  EXPECT_EQ(root->GetChildCount(), shown);
  reference->SetSelectionMarker(false);
  EXPECT_EQ(root->GetChildCount(), shown - 1);
}

TEST(ReferenceEditorSupport, TypeTestsAndTheRenderWindowsTransformRuleFollowTheBase) {
  ReferenceEditingWorld world;
  QRNForm* npc = world.Base("Guard", kFormTypeNPC_);
  QRNForm* chest = world.Base("Chest", kFormTypeCONT);
  QRNForm* sword = world.Base("Sword", kFormTypeWEAP);
  QRNForm* zoneStatic = world.Base("ZoneRock");
  // The flag is set on the base, and it is what separates this static from an ordinary one:
  // references to it count as water current zone references.
  zoneStatic->SetFlags(zoneStatic->GetFlags() | 0x80000u);
  QRNForm* zone = QRNBuiltInForms::Get(BuiltInForm::WaterCurrentZoneMarker);
  QRNForm* north = QRNBuiltInForms::Get(BuiltInForm::NorthMarker);
  struct Case {
    const char* name;
    QRNForm* base;
    // Zero means that no primitive is added, so a shape type listed here must not be zero.
    uint32_t primitive;  // 0: none, else the shape type
    bool fixture;
    bool zoneReference;
    bool mode0;
    bool mode2;
  };
  // The last three rows share one base and differ only in the primitive. Without one, neither mode
  // allows a transform; a box allows mode 2 only; a plane allows both. The zone static, which has
  // no primitive either, is allowed both, so the limit belongs to the marker and not to zone
  // references as such.
  const Case cases[] = {
      {"NPC", npc, 0, false, false, false, true},
      {"container", chest, 0, true, false, true, true},
      {"weapon", sword, 0, false, false, true, true},
      {"zone static", zoneStatic, 0, true, true, true, true},
      {"north marker", north, 0, true, false, false, true},
      {"zone marker without primitive", zone, 0, true, true, false, false},
      {"zone marker with a box", zone, VLTPrimitive::kBox, true, true, false, true},
      {"zone marker with a plane", zone, VLTPrimitive::kPlane, true, true, true, true},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    QRNObjectREFR reference;
    reference.SetBaseObject(test.base);
    if (test.primitive != 0) {
      // The primitive is added to the reference and not to its base, which lets several rows use
      // the same marker form with different shapes.
      reference.GetExtraDataList().AddPrimitive(VLTPrimitive::Create(test.primitive, NiPoint3(1.0f, 1.0f, 1.0f), {}));
    }
    EXPECT_EQ(reference.IsFixtureType(), test.fixture);
    EXPECT_EQ(reference.IsWaterCurrentZoneReference(), test.zoneReference);
    EXPECT_EQ(reference.AllowsEditorTransform(0), test.mode0);
    EXPECT_EQ(reference.AllowsEditorTransform(2), test.mode2);
    reference.SetBaseObject(nullptr);
  }
}

TEST(ReferenceEditorSupport, ALocationRefTypeShowsABoxInItsColourAboveTheBaseBounds) {
  QRNBoundObject crate(kFormTypeSTAT);
  // The expected place of the box comes from these bounds. Its x is the middle of -10 and 30,
  // which is 10, and its y the middle of -20 and 40, also 10. Its z of 70 is 20 above the top
  // bound of 50.
  const int16_t bounds[6] = {-10, -20, 0, 30, 40, 50};
  crate.SetBounds(bounds);
  VLTKeyword boss(kFormTypeLCRT);
  boss.SetColor(0x0000FF);  // red
  LoadedCell loaded;
  QRNObjectREFR* reference = loaded.Place(&crate);
  NiAVObject* root = reference->Get3D();
  reference->ShowLocationRefTypeMarker(true);
  EXPECT_EQ(FindChild(root, "LRTMarker"), nullptr);  // no location ref type: nothing
  reference->GetExtraDataList().SetLocationRefType(&boss);
  reference->ShowLocationRefTypeMarker(true);
  reference->ShowLocationRefTypeMarker(true);
  NiAVObject* box = FindChild(root, "LRTMarker");
  ASSERT_NE(box, nullptr);
  EXPECT_FLOAT_EQ(box->GetTranslate().x, 10.0f);
  EXPECT_FLOAT_EQ(box->GetTranslate().y, 10.0f);
  EXPECT_FLOAT_EQ(box->GetTranslate().z, 70.0f);
  float low = 0.0f;
  float high = 0.0f;
  PostSpan(box, low, high);
  EXPECT_NEAR(high - low, 10.0f, 0.001f);
  // FindChild stops at the first match and cannot show a double, so the children are counted by
  // name here. Empty array slots and unnamed children are passed over.
  uint32_t boxes = 0;
  for (uint32_t i = 0; i < root->IsNode()->GetArrayCount(); ++i) {
    NiAVObject* child = root->IsNode()->GetAt(i);
    boxes += child != nullptr && child->GetName().c_str() != nullptr && std::strcmp(child->GetName().c_str(), "LRTMarker") == 0;
  }
  EXPECT_EQ(boxes, 1u);
  reference->ShowLocationRefTypeMarker(false);
  EXPECT_EQ(FindChild(root, "LRTMarker"), nullptr);
  reference->GetExtraDataList().SetLocationRefType(nullptr);
}

TEST(ReferenceEditorSupport, ATestRadiusMakesTwoReferencesDifferAndFollowsACopy) {
  QRNBoundObject crate(kFormTypeSTAT);
  QRNObjectREFR first;
  first.SetBaseObject(&crate);
  QRNObjectREFR second;
  // The copy takes over the base object too, which is why both references have their base cleared
  // at the end.
  second.CopyForm(&first);
  EXPECT_FALSE(second.IsDifferentForm(&first));
  // The radius is the only thing changed, so the difference can only come from the extra data.
  first.SetEditorTestRadius(512.0f);
  EXPECT_TRUE(second.IsDifferentForm(&first));
  second.CopyForm(&first);
  EXPECT_FLOAT_EQ(second.GetExtraDataList().GetEditorTestRadius(), 512.0f);
  EXPECT_FALSE(second.IsDifferentForm(&first));
  first.SetBaseObject(nullptr);
  second.SetBaseObject(nullptr);
}

TEST(ReferenceEditorSupport, ClearingTheFileListLoadsIntoTheMasterFileCellAndTakesTheReferenceOut) {
  ReportCapture capture;
  ReferenceEditingWorld world;
  QRNObjectCELL* original = world.handler->NewInteriorCell("OriginalHall");
  QRNObjectREFR* moved = world.Place(world.Base("Barrel"));
  QRNObjectREFR* stayed = world.Place(world.Base("Bench"));
  // The reference stands in the world's own cell while its master-file cell is another one. The
  // two have to differ to show which of them ClearFileList picks.
  moved->SetMasterFileCell(original);
  moved->ClearFileList();
  EXPECT_EQ(QRNLoadContext::s_currentCell, original);
  // Both cells are interiors, so the load context names a cell but no world space.
  EXPECT_EQ(QRNLoadContext::s_currentWorldSpace, nullptr);
  EXPECT_EQ(moved->GetParentCell(), nullptr);
  EXPECT_EQ(world.cell->GetReferenceCount(), 1u);
  // Without a master-file cell the record reloads into the cell it is in.
  stayed->ClearFileList();
  EXPECT_EQ(QRNLoadContext::s_currentCell, world.cell);
  // The load context is static and outlives the test. Left as it is, it would keep pointing at a
  // cell of this world after the world is gone.
  QRNLoadContext::ClearParents();
  // The reference is in no cell any more, so the release of placed references does not reach it
  // and the test has to do it.
  QRNObjectREFR::Release(moved);
  QRNObjectREFR::Release(stayed);
}
