// The reference pickers' filters, the pick category of a picked node, the
// animated-tree test and the small reference and cell queries; the
// reference's questions about its base, its extras and its cell: the light
// object's animation step, the object of extra 141, the NPC's flag, the
// race's biped slot, the biped it holds, finishing its worn 3D, the parent
// cell's load state and the groups of its master-file cell.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "Platform/Gamebryo/NiAlphaProperty.h"
#include "Platform/Gamebryo/NiNode.h"
#include "Platform/Gamebryo/NiTimeController.h"
#include "QRNShared/DataFilesTestSupport.h"
#include "Platform/Gamebryo/NiPointLight.h"
#include "QRNShared/ExtraData/ExtraLightObject.h"
#include "QRNShared/ExtraData/ExtraObject141.h"
#include "QRNShared/FileIO/QRNRecordHeader.h"
#include "QRNShared/FormComponents/QRNFormRecord.h"
#include "QRNShared/QRNForms/Objects/QRNObjectLIGH.h"
#include "QRNShared/RecordsTestSupport.h"
#include "QRNShared/misc/BipedAnim.h"
#include "QRNShared/ExtraData/ExtraActivateRef.h"
#include "QRNShared/ExtraData/ExtraDataList.h"
#include "QRNShared/ExtraData/ExtraDecalGroup.h"
#include "QRNShared/FileIO/QRNBuiltInForms.h"
#include "QRNShared/FileIO/QRNDataHandler.h"
#include "QRNShared/QRNForms/Objects/QRNBoundObject.h"
#include "QRNShared/QRNForms/Objects/QRNObjectACTI.h"
#include "QRNShared/QRNForms/Objects/QRNObjectCONT.h"
#include "QRNShared/QRNForms/Objects/QRNObjectWEAP.h"
#include "QRNShared/QRNForms/Objects/QRNLevCharacter.h"
#include "QRNShared/QRNForms/Character/QRNNPC.h"
#include "QRNShared/QRNForms/Character/QRNRace.h"
#include "QRNShared/QRNForms/Objects/QRNObjectARMO.h"
#include "QRNShared/AI/ActorCause.h"
#include "QRNShared/ExtraData/MultiBoundMarkerData.h"
#include "QRNShared/misc/VLTPrimitive.h"
#include "QRNShared/WorldTestSupport.h"
#include "QXShader/Shaders/QXLightingShaderProperty.h"
#include "QRNShared/QRNForms/World/QRNObjectCELL.h"
#include "QRNShared/QRNForms/World/QRNObjectREFR.h"
#include "QXShader/QXFadeNode.h"
#include "QXMain/QXOcclusionPlane.h"
#include "QXMain/QXMultiBoundOBB.h"
#include "QXMain/QXMultiBoundNode.h"
#include "QXMain/QXMultiBound.h"

using record_test::GroupHeader;

namespace {

// Only the NormalizeAngle cases use this, both to build inputs and as the top of the range, which
// is itself an allowed result there.
constexpr float kTwoPi = 6.28318530717958647692f;

// A handler with its built-in forms and an interior cell to place references in.
struct QueryWorld {
  // Declared first, so the data folder scope is constructed before the handler's initialiser below
  // asks for the singleton, and it is destroyed after the other members.
  DataFolderScope data;
  QRNDataHandler* handler = QRNDataHandler::GetSingleton();
  QRNObjectCELL* cell = nullptr;
  // Base and Place draw from this one counter, so within a world no base and reference made
  // through them share a form ID: the first form made gets 0x6000, the next 0x6001, whichever kind
  // it is.
  uint32_t nextID = 0x6000;

  // The default objects are made before anything else because several tests fetch built-in markers
  // through QRNBuiltInForms::Get and place them in this cell.
  QueryWorld() {
    handler->CreateDefaultObjects();
    cell = handler->NewInteriorCell("QueryCellar");
  }

  // With no template argument this makes a plain QRNBoundObject from a form type, as in
  // Base("Rock", kFormTypeSTAT); a concrete class such as QRNObjectACTI is named as T and built
  // without arguments. The form ID is set before AddForm, so the handler receives the form with
  // its final ID.
  template <typename T = QRNBoundObject, typename... Args>
  T* Base(const char* editorID, Args... args) {
    T* base = new T(args...);
    base->SetFormID(nextID++, false);
    // A null editor ID leaves the form without one. Place treats its own editor ID the same way,
    // and there the difference is tested: IsPickable without a target refuses a static reference
    // that has no ID.
    if (editorID != nullptr) base->SetEditorID(editorID);
    handler->AddForm(base);
    return base;
  }

  // Builds the reference completely, with ID, base, editor ID and position, before it joins the
  // cell. Unlike Base it does not call AddForm, so the reference is reached through the cell. The
  // base may be null; the model test places such a reference.
  QRNObjectREFR* Place(QRNForm* base, const char* editorID = nullptr, QRNPoint3 position = {}) {
    auto* reference = new QRNObjectREFR();
    reference->SetFormID(nextID++, false);
    reference->SetBaseObject(base);
    if (editorID != nullptr) reference->SetEditorID(editorID);
    reference->SetPosition(position);
    cell->AddReference(reference);
    return reference;
  }
};

// ORs the flag into the present ones, so flags set earlier on the form stay set.
void SetFlag(QRNForm* form, uint32_t flag) { form->SetFlags(form->GetFlags() | flag); }

// Wraps the out-parameter form of GetHandle so that a handle can be written inline as an argument
// or compared in an expectation.
QXPointerHandle<QRNObjectREFR> HandleOf(QRNObjectREFR* reference) {
  QXPointerHandle<QRNObjectREFR> handle;
  reference->GetHandle(handle);
  return handle;
}

// A controller that does nothing when updated. The animated-tree test needs only its presence on a
// node or property.
class TestController : public NiTimeController {
 public:
  void Update(float) override {}
};

}  // namespace

// Runs each filter over each row and writes the answers as a string of 0s and 1s, so a mismatch
// shows at once which filter differs. For the container, 01101101001111 reads: no prison marker, a
// container, has an inventory, cannot speak, pickable without and with a target, refused as a
// non-container, and so on.
TEST(ReferenceFilters, EachFilterAcceptsExactlyItsKindsOfReference) {
  ReportCapture capture;
  QueryWorld world;
  QRNForm* statik = world.Base("Rock", kFormTypeSTAT);
  auto* water = world.Base("PondWater", kFormTypeWATR);
  auto* waterActivator = world.Base<QRNObjectACTI>("Pond");
  waterActivator->SetWaterForm(water);
  // Serves as the second argument of the filters that compare two references. It is also the last
  // row, where it stays pickable against itself but is refused as its own activate or enable
  // parent.
  QRNObjectREFR* target = world.Place(statik, "TargetRef");

  struct Row {
    const char* name;
    QRNObjectREFR* reference;
    // Prison, container, inventory, speaks, pickable, pickable with other,
    // non-container, non-bound-marker, water activator, bound marker,
    // activate parent, enable parent, in cell and not water, in no worldspace.
    const char* expected;
  };
  // Both flagged references carry editor IDs, as the accepted "static with ID" row does, so it is
  // the flag that turns them down. The deleted one fails even the cell and worldspace filters,
  // while the temporary one still passes the cell filter.
  QRNObjectREFR* deleted = world.Place(statik, "Gone");
  SetFlag(deleted, QRNForm::kFlagDeleted);
  QRNObjectREFR* temporary = world.Place(statik, "Working");
  SetFlag(temporary, QRNForm::kFlagTemporary);
  // The order of the rows matters: the check after the loop takes the multibound marker by its
  // index, 12. A row added above it would shift that index.
  const std::vector<Row> rows = {
      {"deleted", deleted, "00000000000000"},
      {"temporary", temporary, "00000000000010"},
      {"marker without ID", world.Place(QRNBuiltInForms::Get(BuiltInForm::XMarker)), "00001111001111"},
      {"static without ID", world.Place(statik), "00000100000011"},
      {"static with ID", world.Place(statik, "NamedRock"), "00001111001111"},
      {"tree", world.Place(world.Base("Oak", kFormTypeTREE), "OakRef"), "00000100000011"},
      {"flora", world.Place(world.Base("Herb", kFormTypeFLOR), "HerbRef"), "00000100000011"},
      {"container", world.Place(world.Base("Chest", kFormTypeCONT)), "01101101001111"},
      {"NPC", world.Place(world.Base("Guard", kFormTypeNPC_)), "00111111001111"},
      {"talking activator", world.Place(world.Base("Skull", kFormTypeTACT)), "00011111001111"},
      {"water activator", world.Place(waterActivator), "00001111101101"},
      {"room marker", world.Place(QRNBuiltInForms::Get(BuiltInForm::RoomMarker)), "00001110011111"},
      {"multibound marker", world.Place(QRNBuiltInForms::Get(BuiltInForm::MultiBoundMarker)), "00001110011111"},
      {"prison marker", world.Place(QRNBuiltInForms::Get(BuiltInForm::PrisonMarker)), "10001111001111"},
      {"the target itself", target, "00001111000011"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    QRNObjectREFR* r = row.reference;
    std::string got;
    // A braced list is evaluated from left to right, so the calls must stand in the same order as
    // the characters of the expected string. Moving one call means moving its column in each row.
    for (bool accepted : {QRNObjectREFR::IsPrisonMarkerRef(r, nullptr), QRNObjectREFR::IsContainerRef(r, nullptr),
                          QRNObjectREFR::HasInventory(r, nullptr), QRNObjectREFR::CanSpeak(r, nullptr),
                          QRNObjectREFR::IsPickable(r, nullptr), QRNObjectREFR::IsPickable(r, target),
                          QRNObjectREFR::IsPickableNonContainer(r, nullptr),
                          QRNObjectREFR::IsPickableNonBoundMarker(r, nullptr),
                          QRNObjectREFR::IsWaterActivatorRef(r, nullptr),
                          QRNObjectREFR::IsMultiBoundOrRoomRef(r, target),
                          QRNObjectREFR::CanBeActivateParent(r, target), QRNObjectREFR::CanBeEnableParent(r, target),
                          QRNObjectREFR::IsInCellAndNotWater(r, world.cell),
                          QRNObjectREFR::IsInWorldSpace(r, nullptr)}) {
      got += accepted ? '1' : '0';
    }
    EXPECT_EQ(got, row.expected);
  }
  // Null passes no filter; another cell is not this one.
  EXPECT_FALSE(QRNObjectREFR::IsPickable(nullptr, target));
  EXPECT_FALSE(QRNObjectREFR::IsInCellAndNotWater(nullptr, world.cell));
  EXPECT_FALSE(QRNObjectREFR::IsInCellAndNotWater(target, nullptr));
  // A multibound marker is no candidate for itself.
  QRNObjectREFR* bound = rows[12].reference;
  // The same marker passed this filter in its table row, where the other reference was the target,
  // so being compared with itself is what turns it down here.
  EXPECT_FALSE(QRNObjectREFR::IsMultiBoundOrRoomRef(bound, bound));
}

// CanBeActivateParent(candidate, target) asks whether the target could take the candidate as its
// parent. The answer must be a pure query: after it, the target's own list has to look as it did
// before, whether the answer was yes or no.
TEST(ReferenceFilters, CanBeActivateParentRefusesALoopAndLeavesTheTargetsParentsAsTheyWere) {
  ReportCapture capture;
  QueryWorld world;
  QRNForm* statik = world.Base("Lever", kFormTypeSTAT);
  QRNObjectREFR* target = world.Place(statik, "Door");
  QRNObjectREFR* child = world.Place(statik, "Child");
  QRNObjectREFR* grandChild = world.Place(statik, "GrandChild");
  QRNObjectREFR* free = world.Place(statik, "Free");
  // grandChild -> child -> target by activate parents.
  child->GetExtraDataList().AddActivateParent(target);
  grandChild->GetExtraDataList().AddActivateParent(child);

  // Accepting grandChild would close the ring target -> grandChild -> child -> target, so the
  // check has to follow the chain of parents and not just the candidate's direct one.
  EXPECT_FALSE(QRNObjectREFR::CanBeActivateParent(grandChild, target));
  EXPECT_FALSE(QRNObjectREFR::CanBeActivateParent(child, target));
  // Null, not merely an empty list: the refused queries leave no parent list behind on a target
  // that had none. The same is checked again after an accepted query.
  EXPECT_EQ(target->GetExtraDataList().GetActivateParents(), nullptr);
  EXPECT_TRUE(QRNObjectREFR::CanBeActivateParent(free, target));
  EXPECT_EQ(target->GetExtraDataList().GetActivateParents(), nullptr);

  // An existing parent stays acceptable, and the list keeps its one entry.
  target->GetExtraDataList().AddActivateParent(free);
  // Now the target has a real entry to lose or duplicate. The query accepts the reference that is
  // already its parent, and the refused child after it must leave that entry in place.
  EXPECT_TRUE(QRNObjectREFR::CanBeActivateParent(free, target));
  EXPECT_FALSE(QRNObjectREFR::CanBeActivateParent(child, target));
  ASSERT_NE(target->GetExtraDataList().GetActivateParents(), nullptr);
  // Null entries are skipped, so the count covers real parents only.
  uint32_t entries = 0;
  for (const ActivateParentEntry* entry : *target->GetExtraDataList().GetActivateParents()) {
    if (entry != nullptr) ++entries;
  }
  EXPECT_EQ(entries, 1u);
  EXPECT_NE(target->GetExtraDataList().FindActivateParentEntry(free), nullptr);
  EXPECT_EQ(target->GetExtraDataList().FindActivateParentEntry(child), nullptr);
}

// The enable-parent counterpart of the loop test, with the links held as handles in the extra data
// instead of a list of entries.
TEST(ReferenceFilters, CanBeEnableParentRefusesAReferenceWhoseParentsLeadToTheTarget) {
  ReportCapture capture;
  QueryWorld world;
  QRNForm* statik = world.Base("Torch", kFormTypeSTAT);
  QRNObjectREFR* target = world.Place(statik, "Target");
  QRNObjectREFR* child = world.Place(statik, "Child");
  QRNObjectREFR* grandChild = world.Place(statik, "GrandChild");
  // Builds grandChild -> child -> target. The first refusal below therefore depends on following
  // two links, and the second on noticing that the candidate is the target itself.
  child->GetExtraDataList().SetEnableStateParent(HandleOf(target));
  grandChild->GetExtraDataList().SetEnableStateParent(HandleOf(child));
  EXPECT_FALSE(QRNObjectREFR::CanBeEnableParent(grandChild, target));
  EXPECT_FALSE(QRNObjectREFR::CanBeEnableParent(target, target));
  // The reverse direction is allowed: target has no enable parent, so no chain leads from it to
  // grandChild. That grandChild already has a parent does not matter.
  EXPECT_TRUE(QRNObjectREFR::CanBeEnableParent(target, grandChild));
  EXPECT_EQ(target->GetEnableStateParent(), nullptr);
}

TEST(ReferencePick, ThePickCategoryFollowsTheOwningReferencesBaseType) {
  ReportCapture capture;
  QueryWorld world;
  // Pairs of raw form type and expected category. Category 0 is absent from the table because it
  // is the answer for a node without an owning reference and for null, checked after the loop.
  const struct {
    uint8_t type;
    uint32_t category;
  } cases[] = {{24, 1}, {29, 1}, {34, 1}, {35, 1}, {28, 2}, {40, 2}, {43, 3}, {26, 4}, {41, 4}, {42, 4},
               {30, 5}, {32, 5}, {33, 5}, {45, 5}, {49, 5}, {31, 6}, {38, 6}, {25, 6}};
  for (const auto& c : cases) {
    SCOPED_TRACE(int(c.type));
    QRNObjectREFR* reference = world.Place(world.Base(nullptr, c.type));
    // The leaf hangs two levels below the root handed to Set3D, so the owner can only be found by
    // climbing through the parents; inner and leaf themselves are tied to no reference.
    auto* root = new QXFadeNode();
    NiNodePtr inner = new NiNode();
    NiNodePtr leaf = new NiNode();
    root->AttachChild(inner);
    inner->AttachChild(leaf);
    reference->Set3D(root, false);
    EXPECT_EQ(QRNObjectREFR::GetPickCategory(leaf), c.category);
    EXPECT_EQ(QRNObjectREFR::FindForNode(leaf), reference);
  }
  // With no parent and no reference, the climb ends without an owner, which gives category 0 just
  // as a null node does.
  NiNodePtr orphan = new NiNode();
  EXPECT_EQ(QRNObjectREFR::GetPickCategory(orphan), 0u);
  EXPECT_EQ(QRNObjectREFR::GetPickCategory(nullptr), 0u);
}

// The lookup order is the reference's own extra first, then the cell's extra, and the latter only
// while the cell counts as initialised.
TEST(ReferenceQueries, TheEncounterZoneIsTheReferencesOwnElseItsCellsOnceTheCellIsInitialised) {
  ReportCapture capture;
  QueryWorld world;
  QRNForm* cellZone = world.Base(nullptr, uint8_t(kFormTypeECZN));
  QRNForm* ownZone = world.Base(nullptr, uint8_t(kFormTypeECZN));
  QRNObjectREFR* reference = world.Place(world.Base(nullptr, uint8_t(kFormTypeSTAT)));
  world.cell->GetExtraDataList().SetEncounterZone(cellZone);
  // The cell already holds a zone at this point, so the null answer comes from the initialised
  // state alone.
  world.cell->SetInitialized(false);
  EXPECT_EQ(reference->GetEncounterZone(), nullptr);
  world.cell->SetInitialized(true);
  EXPECT_EQ(reference->GetEncounterZone(), cellZone);
  reference->GetExtraDataList().SetEncounterZone(ownZone);
  EXPECT_EQ(reference->GetEncounterZone(), ownZone);
  // Takes both zones off again, so neither extra list names a zone form when the world goes away.
  reference->GetExtraDataList().SetEncounterZone(nullptr);
  world.cell->GetExtraDataList().SetEncounterZone(nullptr);
}

// FindForNode normally answers with the reference that owns the node's 3D. For ammunition it has
// to go on climbing, because the 3D may hang below that of the reference it hit.
TEST(ReferencePick, AmmunitionStuckInAReferenceAnswersForThatReference) {
  ReportCapture capture;
  QueryWorld world;
  QRNObjectREFR* target = world.Place(world.Base(nullptr, uint8_t(kFormTypeSTAT)));
  QRNObjectREFR* arrow = world.Place(world.Base(nullptr, uint8_t(kFormTypeAMMO)));
  QRNObjectREFR* second = world.Place(world.Base(nullptr, uint8_t(kFormTypeAMMO)));
  auto* targetRoot = new QXFadeNode();
  auto* arrowRoot = new QXFadeNode();
  auto* secondRoot = new QXFadeNode();
  NiNodePtr arrowLeaf = new NiNode();
  NiNodePtr secondLeaf = new NiNode();
  target->Set3D(targetRoot, false);
  arrow->Set3D(arrowRoot, false);
  second->Set3D(secondRoot, false);
  arrowRoot->AttachChild(arrowLeaf);
  secondRoot->AttachChild(secondLeaf);
  // The first arrow lies loose: it answers for itself.
  EXPECT_EQ(QRNObjectREFR::FindForNode(arrowLeaf), arrow);
  // Stuck in the static, and a second arrow stuck in the first: the outermost wins.
  targetRoot->AttachChild(arrowRoot);
  // The chain is now targetRoot, arrowRoot, secondRoot, secondLeaf, and each of the three roots
  // still belongs to its own reference. From secondLeaf the search must pass both ammunition
  // references before it reaches the static.
  arrowRoot->AttachChild(secondRoot);
  EXPECT_EQ(QRNObjectREFR::FindForNode(arrowLeaf), target);
  EXPECT_EQ(QRNObjectREFR::FindForNode(secondLeaf), target);
  // The category goes with the outermost reference as well: it is the one for the target's static
  // base, not one taken from the ammunition.
  EXPECT_EQ(QRNObjectREFR::GetPickCategory(secondLeaf), 1u);
}

// HasAnimatedTree looks at the given node and downwards, at nodes and at the properties attached
// to them. Null counts as not animated.
TEST(ReferencePick, ATreeIsAnimatedWhenANodeOrAPropertyBelowItHasAController) {
  NiNodePtr root = new NiNode();
  NiNodePtr branch = new NiNode();
  NiNodePtr leaf = new NiNode();
  root->AttachChild(branch);
  branch->AttachChild(leaf);
  EXPECT_FALSE(QRNObjectREFR::HasAnimatedTree(root));
  NiPointer<NiAlphaProperty> alpha = new NiAlphaProperty();
  // A property alone does not make the tree animated; only the controller prepended to it
  // afterwards does. It sits on the deepest node, so the search has to reach the bottom.
  leaf->AttachProperty(alpha);
  EXPECT_FALSE(QRNObjectREFR::HasAnimatedTree(root));
  alpha->PrependController(new TestController());
  EXPECT_TRUE(QRNObjectREFR::HasAnimatedTree(root));
  EXPECT_FALSE(QRNObjectREFR::HasAnimatedTree(nullptr));
  // Clears the property's controller first, so the next positive answer can come only from the one
  // on the branch node.
  alpha->RemoveAllControllers();
  branch->PrependController(new TestController());
  EXPECT_TRUE(QRNObjectREFR::HasAnimatedTree(root));
  // The controller sits on the leaf's parent, and the search does not go upwards.
  EXPECT_FALSE(QRNObjectREFR::HasAnimatedTree(leaf));
}

TEST(ReferenceQueries, BaseCellAndFlagQueries) {
  ReportCapture capture;
  QueryWorld world;
  auto* chest = world.Base<QRNObjectACTI>("Chest");
  chest->SetFullName("Old Chest");
  QRNObjectREFR* reference = world.Place(chest);
  EXPECT_STREQ(reference->GetBaseFullName(), "Old Chest");
  EXPECT_TRUE(reference->HasNonNPCBase());
  EXPECT_TRUE(reference->IsInInterior());
  EXPECT_FALSE(reference->HasWaterFlag4());

  // A reference with neither base nor cell shows the fallbacks: radius 1, an empty name instead of
  // null, and interior rather than exterior. Code that calls these queries can rely on an answer
  // without testing for a base first.
  QRNObjectREFR loose;
  EXPECT_FLOAT_EQ(loose.GetBaseBoundRadius(), 1.0f);
  EXPECT_STREQ(loose.GetBaseFullName(), "");
  EXPECT_TRUE(loose.IsInInterior());  // no cell at all
  EXPECT_FALSE(loose.IsNPCExtraFlagSet());
  // Any reference is preferred to none.
  EXPECT_TRUE(loose.PrefersOver(nullptr));
  loose.SetFlag80000(true);
  EXPECT_EQ(loose.GetFlags() & 0x80000u, 0x80000u);
  loose.SetFlag80000(false);
  EXPECT_EQ(loose.GetFlags() & 0x80000u, 0u);

  // The water flag needs both a water form and activator flag 0x4.
  chest->SetActivatorFlags(0x4);
  // The flag alone is not enough: the chest has 0x4 by now but no water form until the next line.
  EXPECT_FALSE(reference->HasWaterFlag4());
  chest->SetWaterForm(world.Base("Water", kFormTypeWATR));
  EXPECT_TRUE(reference->HasWaterFlag4());

  // The decal group goes with its extra; a second clear does nothing.
  reference->GetExtraDataList().AddExtra(new ExtraDecalGroup(std::make_unique<DecalGroupRecord>()));
  EXPECT_NE(reference->GetDecalGroup(), nullptr);
  reference->ClearDecalGroup();
  EXPECT_EQ(reference->GetDecalGroup(), nullptr);
  EXPECT_FALSE(reference->GetExtraDataList().HasType(kExtraDecalGroup));
  reference->ClearDecalGroup();
}

// The cell holds first, last and other in that order. A backward search for rock passes over
// other, whose base differs, and stops at last. Once last is deleted it is still found, unless the
// second argument asks to skip deleted references; then the search goes on to first.
TEST(CellReferenceQueries, FindByBaseObjectSearchesFromTheEndAndCanSkipDeleted) {
  ReportCapture capture;
  QueryWorld world;
  QRNForm* rock = world.Base("Rock", kFormTypeSTAT);
  QRNForm* other = world.Base("Other", kFormTypeSTAT);
  EXPECT_EQ(world.cell->GetFirstReference(), nullptr);
  QRNObjectREFR* first = world.Place(rock);
  QRNObjectREFR* last = world.Place(rock);
  world.Place(other);
  EXPECT_EQ(world.cell->GetFirstReference(), first);
  EXPECT_EQ(world.cell->FindReferenceByBaseObject(rock, false), last);
  SetFlag(last, QRNForm::kFlagDeleted);
  EXPECT_EQ(world.cell->FindReferenceByBaseObject(rock, false), last);
  EXPECT_EQ(world.cell->FindReferenceByBaseObject(rock, true), first);
  SetFlag(first, QRNForm::kFlagDeleted);
  // With both rocks deleted and skipped, the remaining reference has another base, so nothing is
  // found.
  EXPECT_EQ(world.cell->FindReferenceByBaseObject(rock, true), nullptr);
  EXPECT_EQ(world.cell->FindReferenceByBaseObject(nullptr, false), nullptr);
}

TEST(CellReferenceQueries, CountsByFormTypeLeaveDeletedOutUnlessAsked) {
  ReportCapture capture;
  QueryWorld world;
  // The outputs start with junk values, 99 and 7, so the zeros after counting an empty cell show
  // that the function resets them itself. The array needs kFormTypeCount entries, since it is
  // indexed by form type.
  uint32_t total = 99;
  uint32_t counts[kFormTypeCount];
  for (uint32_t& count : counts) count = 7;
  world.cell->CountReferencesByFormType(false, total, counts);
  EXPECT_EQ(total, 0u);
  for (uint32_t count : counts) EXPECT_EQ(count, 0u);

  QRNForm* rock = world.Base("Rock", kFormTypeSTAT);
  QRNForm* guard = world.Base("Guard", kFormTypeNPC_);
  world.Place(rock);
  world.Place(rock);
  world.Place(guard);
  // This third rock is deleted as soon as it is placed. It makes the difference between the totals
  // 3 and 4 and between the static counts 2 and 3.
  SetFlag(world.Place(rock), QRNForm::kFlagDeleted);
  world.cell->CountReferencesByFormType(false, total, counts);
  EXPECT_EQ(total, 3u);
  EXPECT_EQ(counts[kFormTypeSTAT], 2u);
  EXPECT_EQ(counts[kFormTypeNPC_], 1u);
  // Called with the outputs still holding the previous result: a total of 4 and not 3 + 4 = 7
  // shows that each call starts from zero.
  world.cell->CountReferencesByFormType(true, total, counts);
  EXPECT_EQ(total, 4u);
  EXPECT_EQ(counts[kFormTypeSTAT], 3u);
  EXPECT_EQ(counts[kFormTypeCONT], 0u);
}

// A reference is released only when its base has both a water form and activator flag 0x4. Splash
// has both, Pond only the water form and Lever only the flag, so the two Splash references go and
// the other two stay.
TEST(CellReferenceQueries, UnloadingACellReleasesOnlyItsTemporaryWaterReferences) {
  ReportCapture capture;
  QueryWorld world;
  QRNForm* water = world.Base("Water", kFormTypeWATR);
  auto* temporaryWater = world.Base<QRNObjectACTI>("Splash");
  temporaryWater->SetWaterForm(water);
  temporaryWater->SetActivatorFlags(0x4);
  auto* lastingWater = world.Base<QRNObjectACTI>("Pond");
  lastingWater->SetWaterForm(water);
  auto* dryActivator = world.Base<QRNObjectACTI>("Lever");
  dryActivator->SetActivatorFlags(0x4);
  QRNObjectREFR* splash = world.Place(temporaryWater);
  // The handle is taken before the unload because the raw pointer must not be used afterwards. A
  // handle can still be looked up, and it then gives null for the released reference.
  QXPointerHandle<QRNObjectREFR> splashHandle = HandleOf(splash);
  world.Place(temporaryWater);
  QRNObjectREFR* pond = world.Place(lastingWater);
  QRNObjectREFR* lever = world.Place(dryActivator);
  EXPECT_EQ(temporaryWater->GetReferenceUseCount(), 2u);
  world.handler->UnloadCell(world.cell);
  // The released references no longer count toward their base, as the full walk finds.
  EXPECT_EQ(temporaryWater->GetReferenceUseCount(), 0u);
  // A recount of the references themselves, set against the use count kept on the base: both must
  // drop to 0 together.
  EXPECT_EQ(world.handler->CountReferencesOfBase(temporaryWater), 0u);
  EXPECT_EQ(lastingWater->GetReferenceUseCount(), 1u);
  // Stops the test if the count is wrong, since the next lines index into the list. The survivors
  // keep their order: pond, placed third, is now at 0 and lever at 1.
  ASSERT_EQ(world.cell->GetReferenceCount(), 2u);
  EXPECT_EQ(world.cell->GetReferenceAt(0), pond);
  EXPECT_EQ(world.cell->GetReferenceAt(1), lever);
  EXPECT_EQ(MakeReferencePointerFromConstHandle(splashHandle).Get(), nullptr);
  // The return value is the number released. The unload has already taken the temporary water, so
  // a second pass finds nothing.
  EXPECT_EQ(world.cell->ReleaseTemporaryWaterReferences(), 0u);
  EXPECT_EQ(world.cell->GetAnimatedLightCount(), 0u);  // not loaded
}

// Whole turns are added or taken away until the angle fits: 7.0 becomes about 0.717 and -0.5 about
// 5.783. The range is closed at both ends, so two pi stays two pi, whereas minus two pi becomes 0.
TEST(CellReferenceQueries, NormalizeAngleBringsAnglesIntoZeroToTwoPi) {
  const struct {
    float angle;
    float expected;
  } cases[] = {{-0.5f, kTwoPi - 0.5f}, {7.0f, 7.0f - kTwoPi}, {kTwoPi, kTwoPi}, {0.0f, 0.0f},
               {1.0f, 1.0f},           {-kTwoPi, 0.0f},        {3.0f * kTwoPi + 1.0f, 1.0f}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.angle);
    // Taking off whole turns in float rounds, so the results are compared with a small tolerance.
    EXPECT_NEAR(NormalizeAngle(c.angle), c.expected, 1e-5f);
  }
  // Far-off angles still end in the range instead of looping for ever.
  const float far = NormalizeAngle(1.0e30f);
  EXPECT_GE(far, 0.0f);
  EXPECT_LE(far, kTwoPi);
  // Infinity is handed back as it came, so a caller cannot count on a finite result for such
  // input.
  EXPECT_TRUE(std::isinf(NormalizeAngle(INFINITY)));
}

// The base-object queries: refresh flag, charge, weight, container, levelled
// NPC, spawn container, actor cause, emittance and primitive extents.
TEST(ReferenceQueries, ChargeWeightContainerAndRefreshFollowTheBaseObject) {
  ReportCapture capture;
  QueryWorld world;
  QRNObjectREFR* rock = world.Place(world.Base("Rock", kFormTypeSTAT));
  EXPECT_TRUE(rock->GetRefreshFlag());  // until form flag 0x40000000
  SetFlag(rock, 0x40000000);
  EXPECT_FALSE(rock->GetRefreshFlag());
  // For weight and charge, -1 means the base has no such value, which keeps it apart from a real
  // weight or charge of 0.
  EXPECT_EQ(rock->GetBaseWeight(), -1.0f);
  EXPECT_EQ(rock->GetContainerComponent(), nullptr);
  EXPECT_EQ(rock->GetCharge(), -1.0f);  // no enchantment component

  auto* chest = world.Base<QRNObjectCONT>("Chest");
  QRNObjectREFR* chestRef = world.Place(chest);
  EXPECT_NE(chestRef->GetContainerComponent(), nullptr);
  // For a container the answer comes from the base's respawn flag, so it starts as false, where
  // the plain static above starts as true.
  EXPECT_FALSE(chestRef->GetRefreshFlag());
  chest->SetContainerFlags(QRNObjectCONT::kFlagRespawns);
  EXPECT_TRUE(chestRef->GetRefreshFlag());

  auto* sword = world.Base<QRNObjectWEAP>("Sword");
  sword->SetWeight(12.5f);
  // The weapon's amount is its full charge. GetCharge falls back to it while the reference carries
  // no charge extra of its own.
  sword->SetAmount(300);
  QRNObjectREFR* swordRef = world.Place(sword);
  EXPECT_EQ(swordRef->GetBaseWeight(), 12.5f);
  EXPECT_EQ(swordRef->GetCharge(), 300.0f);
  swordRef->SetCharge(120.0f);
  EXPECT_EQ(swordRef->GetCharge(), 120.0f);
  // The extra holds only a charge that differs from the base: 120 is stored, while 300 equals the
  // base amount and removes it, leaving GetCharge to fall back to the base again.
  swordRef->SetCharge(300.0f);  // the base's own charge: the extra goes
  EXPECT_FALSE(swordRef->GetExtraDataList().HasType(kExtraCharge));

  // A spawn container must be a container reference.
  swordRef->SetSpawnContainer(HandleOf(rock));
  // Starts null and stays null, because the rock was refused as a spawn container in the line
  // above.
  QXPointerHandle<QRNObjectREFR> spawn;
  swordRef->GetSpawnContainer(spawn);
  EXPECT_TRUE(spawn.IsNull());
  swordRef->SetSpawnContainer(HandleOf(chestRef));
  swordRef->GetSpawnContainer(spawn);
  EXPECT_EQ(spawn, HandleOf(chestRef));
  rock->SetSpawnContainer(HandleOf(chestRef));  // a static is no inventory item
  // The variable still holds the chest's handle from the previous query, so the null found next
  // shows that GetSpawnContainer overwrites its argument even when there is nothing to return.
  rock->GetSpawnContainer(spawn);
  EXPECT_TRUE(spawn.IsNull());

  auto* npc = world.Base<QRNNPC>("Bandit");
  QRNObjectREFR* bandit = world.Place(npc);
  EXPECT_FALSE(bandit->IsLeveledNPC());
  // The same placed reference changes its answer once the template is a levelled list, so the
  // question is put to the base each time and not settled when the reference is placed.
  npc->SetTemplate(world.Base<QRNLevCharacter>("BanditList"));
  EXPECT_TRUE(bandit->IsLeveledNPC());
  EXPECT_NE(bandit->GetContainerComponent(), nullptr);

  auto* cause = new ActorCauseRecord();  // made with one count, the test's
  // The reference takes a count of its own, 1 + 1 = 2, and gives it back when the cause is set to
  // null. The test must then release its own count, or the record would be leaked.
  bandit->SetActorCause(cause);
  EXPECT_EQ(bandit->GetActorCause(), cause);
  EXPECT_EQ(cause->GetRefCount(), 2);
  bandit->SetActorCause(nullptr);
  EXPECT_EQ(bandit->GetActorCause(), nullptr);
  EXPECT_EQ(cause->GetRefCount(), 1);
  cause->Release();
}

TEST(ReferenceQueries, EmittanceAndPrimitiveExtentsWarnWhereTheirDataDisagree) {
  ReportCapture capture;
  QueryWorld world;
  // Without an emittance source the answer is a plain no; the warning counted below belongs to the
  // case where a source is set but the 3D cannot use it.
  QRNObjectREFR* rock = world.Place(world.Base("Rock", kFormTypeSTAT));
  EXPECT_FALSE(rock->UsesEmittance());
  rock->SetEmittanceSource(world.Base("Lamp", kFormTypeLIGH));
  EXPECT_FALSE(rock->UsesEmittance());  // its 3D does not support it
  EXPECT_EQ(capture.Count("does not support external emittance but ref has explicit emittance data",
                          int(WarningCategory::Models)),
            1);
  NiNodePtr root = new NiNode();
  NiPointer<NiTriShape> shape = WorldTest::MakeTriangleShape();
  NiPointer<QXLightingShaderProperty> lighting = new QXLightingShaderProperty();
  shape->AttachProperty(lighting);
  root->AttachChild(shape);
  // The lighting property is there but its flag 29 is still off, so having the property is not
  // enough. Once the flag is set, it is found on a shape below the root handed in.
  EXPECT_FALSE(QRNObjectREFR::SupportsExternalEmittance(root));
  lighting->SetFlag(29, true);
  EXPECT_TRUE(QRNObjectREFR::SupportsExternalEmittance(root));

  // A room marker's primitive takes the multibound half extents when they differ.
  QRNObjectREFR* room = world.Place(QRNBuiltInForms::Get(BuiltInForm::RoomMarker));
  auto bounds = std::make_unique<MultiBoundMarkerData>();
  bounds->SetHalfExtents(NiPoint3(10.0f, 20.0f, 30.0f));
  room->GetExtraDataList().SetMultiBoundData(std::move(bounds));
  // With multibound data alone its half extents are returned directly. The primitive added next
  // has 5, 5, 5, which disagrees with 10, 20, 30 and brings the warning.
  EXPECT_EQ(room->GetPrimitiveExtents(), NiPoint3(10.0f, 20.0f, 30.0f));  // no primitive
  room->GetExtraDataList().AddPrimitive(VLTPrimitive::Create(1, NiPoint3(5.0f, 5.0f, 5.0f), {}));
  EXPECT_EQ(room->GetPrimitiveExtents(), NiPoint3(10.0f, 20.0f, 30.0f));
  EXPECT_EQ(capture.Count("has half-extents that differ from its multibound data.", int(WarningCategory::Forms)), 1);
  EXPECT_EQ(room->GetPrimitiveExtents(), NiPoint3(10.0f, 20.0f, 30.0f));
  // The count is still 1 after a second query: the first one gave the primitive the multibound
  // extents, so there is no difference left to warn about.
  EXPECT_EQ(capture.Count("has half-extents that differ from its multibound data.", int(WarningCategory::Forms)), 1);
}

// The model a reference's 3D comes from: an NPC's race skeleton for its sex
// (the male one where the female has none), a base's own model, an armour's
// male model; none without a base.
TEST(ReferenceQueries, TheReferencesModelIsTheRaceSkeletonForAnNPCAndTheBasesModelOtherwise) {
  QueryWorld world;
  auto* race = world.Base<QRNRace>("Nord");
  // Index 0 is the male skeleton and 1 the female one. The female model stays unset until after
  // the loop, which is what makes the female row fall back to the male path.
  race->GetSkeletonModel(0).SetModelPath("Actors\\Male.nif");
  auto* npc = world.Base<QRNNPC>("Guard");
  npc->SetRace(race);
  auto* armour = world.Base<QRNObjectARMO>("Cuirass");
  armour->GetMaleModel().SetModelPath("Armor\\Cuirass.nif");
  // The female model has a path of its own, so taking it by mistake would show up as a different
  // string.
  armour->GetFemaleModel().SetModelPath("Armor\\CuirassF.nif");
  auto* chest = world.Base<QRNObjectCONT>("Chest");
  chest->SetModelPath("Clutter\\Chest.nif");
  struct Case {
    QRNForm* base;
    bool female;
    const char* path;  // null: no model
  };
  const Case cases[] = {
      {nullptr, false, nullptr},
      {npc, false, "Actors\\Male.nif"},
      {npc, true, "Actors\\Male.nif"},
      {armour, false, "Armor\\Cuirass.nif"},
      {chest, false, "Clutter\\Chest.nif"},
  };
  for (const Case& c : cases) {
    // The rows share one NPC, so its sex is set anew for each of them before the reference is
    // asked for its model.
    npc->SetFlag(QRNActorBaseData::kFemale, c.female);
    QRNObjectREFR* reference = world.Place(c.base);
    SCOPED_TRACE(c.base != nullptr ? c.base->GetFormEditorID() : "no base");
    if (c.path == nullptr) {
      EXPECT_EQ(reference->GetModel(), nullptr);
      EXPECT_EQ(reference->GetModelPath(), nullptr);
    } else {
      ASSERT_NE(reference->GetModelPath(), nullptr);
      EXPECT_STREQ(reference->GetModelPath(), c.path);
    }
  }
  // With a female skeleton now present, the same NPC no longer falls back to the male one.
  race->GetSkeletonModel(1).SetModelPath("Actors\\Female.nif");
  npc->SetFlag(QRNActorBaseData::kFemale, true);
  EXPECT_STREQ(world.Place(npc)->GetModelPath(), "Actors\\Female.nif");
}

// A multibound marker's node takes a new multibound built by its box primitive
// where the marker stands, turned with it; a sphere primitive keeps the old
// one; an occlusion shape moves and turns with the marker either way.
TEST(ReferenceQueries, RebuildingAMarkersMultiboundShapesItAnewWhereTheMarkerStands) {
  QueryWorld world;
  constexpr float kQuarterTurn = 1.57079632679f;
  struct Case {
    uint32_t primitive;
    float turn;
    // The expected shape depends on the turn as well as the primitive: an unturned box gives the
    // axis-aligned type, a turned one the oriented type.
    uint32_t shapeType;  // 0: the old multibound stays
  };
  const Case cases[] = {{VLTPrimitive::kBox, 0.0f, QXMultiBoundShape::TYPE_AABB},
                        {VLTPrimitive::kBox, kQuarterTurn, QXMultiBoundShape::TYPE_OBB},
                        {VLTPrimitive::kSphere, 0.0f, 0}};
  for (const Case& c : cases) {
    // Packs the case into one number for the failure message: the primitive's value times ten,
    // plus 1 when the marker is turned.
    SCOPED_TRACE(c.primitive * 10 + (c.turn != 0.0f ? 1 : 0));
    QRNObjectREFR* marker =
        world.Place(QRNBuiltInForms::Get(BuiltInForm::MultiBoundMarker), nullptr, {100.0f, 200.0f, 300.0f});
    marker->SetAngle({0.0f, 0.0f, c.turn});
    marker->GetExtraDataList().AddPrimitive(VLTPrimitive::Create(c.primitive, NiPoint3(10.0f, 20.0f, 30.0f), {}));
    NiPointer<QXMultiBoundNode> node = new QXMultiBoundNode();
    // This pointer keeps the old multibound alive through the rebuild, so its address cannot be
    // reused by a new one and comparing pointers afterwards is a valid test of replacement.
    NiPointer<QXMultiBound> old = new QXMultiBound();
    node->SetMultiBound(old);
    marker->GetExtraDataList().SetMultiBound(node);
    // Starts at the origin without rotation, so the centre found after the rebuild must have come
    // from the marker's position.
    NiPointer<QXOcclusionPlane> plane = new QXOcclusionPlane(NiPoint3(0.0f, 0.0f, 0.0f), 5.0f, 5.0f, NiMatrix3::IDENTITY);
    marker->GetExtraDataList().SetOcclusionShape(plane);

    marker->RebuildMultiBoundShape();
    // The node stays the same object in the extra data; only the multibound it holds may change.
    EXPECT_EQ(marker->GetExtraDataList().GetMultiBound(), node);
    EXPECT_EQ(plane->GetCenter(), NiPoint3(100.0f, 200.0f, 300.0f));
    EXPECT_TRUE(plane->IsDirty());
    // Rotations are compared by what they do to the unit Y vector. The turn is about Z, so a
    // quarter turn moves that vector onto the X axis and its z stays 0, which is why x and y are
    // enough.
    const NiPoint3 turned = plane->GetRotation() * NiPoint3(0.0f, 1.0f, 0.0f);
    const NiPoint3 expected = marker->GetRotationMatrix() * NiPoint3(0.0f, 1.0f, 0.0f);
    EXPECT_NEAR(turned.x, expected.x, 1e-5f);
    EXPECT_NEAR(turned.y, expected.y, 1e-5f);
    if (c.shapeType == 0) {
      EXPECT_EQ(node->GetMultiBound(), old);
      continue;
    }
    ASSERT_NE(node->GetMultiBound(), old);
    // The cast has to succeed for both box types, so the oriented shape must derive from the
    // axis-aligned one. GetType tells the two apart.
    auto* shape = dynamic_cast<QXMultiBoundAABB*>(node->GetMultiBound()->GetShape());
    ASSERT_NE(shape, nullptr);
    EXPECT_EQ(shape->GetType(), c.shapeType);
    EXPECT_EQ(shape->GetCenter(), NiPoint3(100.0f, 200.0f, 300.0f));
    // The half extents stay 10, 20, 30 for the turned box too: the turn is kept in the axis matrix
    // checked below, not worked into the extents.
    EXPECT_EQ(shape->GetHalfExtents(), NiPoint3(10.0f, 20.0f, 30.0f));
    if (auto* box = dynamic_cast<QXMultiBoundOBB*>(shape)) {
      const NiPoint3 axis = box->GetAxis() * NiPoint3(0.0f, 1.0f, 0.0f);
      EXPECT_NEAR(axis.x, expected.x, 1e-5f);
      EXPECT_NEAR(axis.y, expected.y, 1e-5f);
    }
  }
}

// UpdateLightObject has a return value that is easy to misread. For a light base it steps the
// animation and returns false; for another base it changes nothing and returns whether a light
// object is present.
TEST(ReferenceBaseQueries, TheLightObjectTakesTheLightsFlickerAndOtherBasesOnlySayWhetherTheyHaveOne) {
  QueryWorld world;
  auto* lamp = world.Base<QRNObjectLIGH>("FlickerLamp");
  lamp->SetLightFlagWord(QRNObjectLIGH::kFlagFlicker);
  lamp->SetFlickerIntensityAmplitude(0.0f);  // the dimmer is the fade then
  lamp->SetFade(2.5f);
  QRNObjectREFR* light = world.Place(lamp);
  QRNObjectREFR* crate = world.Place(world.Base("Crate", kFormTypeSTAT));
  NiPointer<NiPointLight> point = new NiPointLight();
  point->SetDimmer(1.0f);

  // Neither reference has the light object extra yet, so both answers are false and there is
  // nothing to change.
  EXPECT_FALSE(light->UpdateLightObject());
  EXPECT_FALSE(crate->UpdateLightObject());
  // Both references share one point light, so its dimmer shows which of the two calls touched it.
  light->GetExtraDataList().AddExtra(new ExtraLightObject(point));
  crate->GetExtraDataList().AddExtra(new ExtraLightObject(point));
  // False although a light is attached. The effect is in the dimmer, which goes from 1 to the
  // reference's fade, as the flicker amplitude is 0.
  EXPECT_FALSE(light->UpdateLightObject());
  EXPECT_FLOAT_EQ(point->GetDimmer(), light->GetFade());
  // Put back to 1 so that the unchanged value after the crate's call can be told apart from the
  // fade the light just set.
  point->SetDimmer(1.0f);
  EXPECT_TRUE(crate->UpdateLightObject());
  EXPECT_FLOAT_EQ(point->GetDimmer(), 1.0f);
}

TEST(ReferenceBaseQueries, TheObjectOfExtra141IsWhatTheExtraHolds) {
  QRNObjectREFR reference;
  EXPECT_EQ(reference.GetExtra141Object(), nullptr);
  // An int on the stack is enough here, since only its address is stored and compared.
  int object = 0;
  reference.GetExtraDataList().AddExtra(new ExtraObject141(&object));
  EXPECT_EQ(reference.GetExtra141Object(), &object);
}

TEST(ReferenceBaseQueries, TheNPCFlagAndTheRaceBipedSlotComeFromAnNPCBaseOnly) {
  QueryWorld world;
  auto* race = world.Base<QRNRace>("Highlander");
  // An arbitrary slot that differs from -1, the answer for a reference whose base is no NPC or an
  // NPC without a race.
  race->GetRaceData().m_shieldBipedObject = 9;
  auto* npc = world.Base<QRNNPC>("Herder");
  auto* stranger = world.Base<QRNNPC>("Stranger");  // no race
  QRNObjectREFR* herder = world.Place(npc);
  QRNObjectREFR* nobody = world.Place(stranger);
  QRNObjectREFR* crate = world.Place(world.Base("Crate", kFormTypeSTAT));

  EXPECT_EQ(herder->GetRaceBipedSlot(), -1);
  npc->SetRace(race);
  EXPECT_EQ(herder->GetRaceBipedSlot(), 9);
  EXPECT_EQ(nobody->GetRaceBipedSlot(), -1);
  EXPECT_EQ(crate->GetRaceBipedSlot(), -1);

  EXPECT_FALSE(herder->IsNPCFlag4());
  npc->SetFlag(0x4, true);
  EXPECT_TRUE(herder->IsNPCFlag4());
  // With 0x8 set and 0x4 cleared the answer must be false, so only the one bit is tested and not
  // whether any flag is set.
  npc->SetFlag(0x8, true);
  npc->SetFlag(0x4, false);
  EXPECT_FALSE(herder->IsNPCFlag4());
  // Sets the same bit in the crate's form flags, which are separate from the NPC's actor flags, to
  // show that the query does not read them.
  crate->SetFlags(crate->GetFlags() | 0x4);
  EXPECT_FALSE(crate->IsNPCFlag4());
}

TEST(ReferenceBaseQueries, TheBipedIsHeldWithACountAndNullTakesTheExtraAway) {
  QRNObjectREFR reference;
  EXPECT_EQ(reference.GetBiped(), nullptr);
  BipedAnimPtr biped(new BipedAnim(nullptr));
  reference.SetBiped(biped.Get());
  EXPECT_EQ(reference.GetBiped(), biped.Get());
  // One count belongs to the local pointer and one to the reference. Setting null gives the second
  // back and removes the extra itself, so no empty biped extra is left behind.
  EXPECT_EQ(biped->GetRefCount(), 2u);
  reference.SetBiped(nullptr);
  EXPECT_EQ(reference.GetBiped(), nullptr);
  EXPECT_FALSE(reference.GetExtraDataList().HasType(kExtraBiped));
  EXPECT_EQ(biped->GetRefCount(), 1u);
}

TEST(ReferenceBaseQueries, FinishingTheBiped3DIsAnNPCsJob) {
  QueryWorld world;
  QRNObjectREFR* herder = world.Place(world.Base<QRNNPC>("Herder"));
  QRNObjectREFR* crate = world.Place(world.Base("Crate", kFormTypeSTAT));
  QRNObjectREFR loose;
  // Without a biped the NPC has nothing to dress, and still answers that it finished.
  EXPECT_TRUE(herder->FinishBiped3D());
  EXPECT_EQ(herder->GetBiped(), nullptr);
  // False here means the base is not an NPC, or is missing as for the loose reference; it does not
  // mean the work is still to be done.
  EXPECT_FALSE(crate->FinishBiped3D());
  EXPECT_FALSE(loose.FinishBiped3D());
}

TEST(ReferenceBaseQueries, TheParentCellIsLoadedInTheLaterLoadStates) {
  QueryWorld world;
  QRNObjectREFR* crate = world.Place(world.Base("Crate", kFormTypeSTAT));
  QRNObjectREFR loose;
  EXPECT_FALSE(loose.IsParentCellLoaded());
  // The state is saved and put back after the loop, so the cell is not left in state 8 when the
  // world is torn down.
  const uint8_t before = world.cell->GetLoadState();
  // Runs from 0 to 8 to cover both edges of the loaded range: 2 and 8 must fail, 3 and 7 must
  // pass.
  for (uint8_t state = 0; state <= 8; ++state) {
    world.cell->SetLoadState(state);
    EXPECT_EQ(crate->IsParentCellLoaded(), state >= 3 && state <= 7) << int(state);
  }
  world.cell->SetLoadState(before);
}

// A reference moved out of the cell that holds it in a master file is still
// found in that cell's groups when a file is searched, never when only where
// it lies now counts.
TEST(ReferenceBaseQueries, AMovedReferenceLiesInItsMasterFileCellsGroupsToo) {
  QueryWorld world;
  QRNObjectCELL* hall = world.handler->NewInteriorCell("OldHall");
  QRNObjectCELL* other = world.handler->NewInteriorCell("OtherHall");
  QRNObjectREFR* moved = world.Place(world.Base("Barrel", kFormTypeSTAT));
  const uint32_t cellCode = GetFormTypeSignature(kFormTypeCELL);
  // The first flag is the answer when the master-file cell's groups are searched in full, the
  // second the answer without that search. Types 8 and 9 labelled with the hall's form ID match
  // either way, type 6 only in the full search.
  struct Case {
    QRNRecordHeader group;
    bool anywhere;
    bool direct;
  };
  const Case cases[] = {
      {GroupHeader(0, cellCode), true, false},
      {GroupHeader(2, hall->GetBlockNumber()), true, false},
      {GroupHeader(3, hall->GetSubBlockNumber()), true, false},
      {GroupHeader(6, hall->GetFormID()), true, false},
      {GroupHeader(9, hall->GetFormID()), true, true},
      {GroupHeader(8, hall->GetFormID()), true, true},
      {GroupHeader(6, other->GetFormID()), false, false},
      {GroupHeader(9, other->GetFormID()), false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "type " << c.group.GetGroupType() << " label " << c.group.GetGroupLabel());
    // Without a master-file cell only the cell it is in counts.
    if (c.group.GetGroupType() >= 6) {
      EXPECT_FALSE(moved->IsInTopGroup(&c.group, true, false));
    }
  }
  moved->SetMasterFileCell(hall);
  ASSERT_EQ(moved->GetMasterFileCell(), hall);
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "type " << c.group.GetGroupType() << " label " << c.group.GetGroupLabel());
    EXPECT_EQ(moved->IsInTopGroup(&c.group, true, false), c.anywhere);
    EXPECT_EQ(moved->IsInTopGroup(&c.group, false, false), c.direct);
    if (c.group.GetGroupType() >= 6) {
      // The last argument restricts the question to the cell it lies in now, and it overrides the
      // search flag: even the hall's groups, accepted above, are refused.
      EXPECT_FALSE(moved->IsInTopGroup(&c.group, true, true));
    }
  }
  // Its own cell's groups still hold it.
  const QRNRecordHeader own = GroupHeader(9, world.cell->GetFormID());
  // The same restriction with the present cell's form ID as label matches, so having a master-file
  // cell does not hide the reference from where it is.
  EXPECT_TRUE(moved->IsInTopGroup(&own, false, true));
  EXPECT_FALSE(moved->IsInTopGroup(nullptr, true, false));
  // Takes the link to the hall off again, so the reference no longer points at another cell when
  // the world goes away.
  moved->SetMasterFileCell(nullptr);
}
