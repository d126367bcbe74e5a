// Deleting references and the forms they point at: markers follow, planes and
// rooms are unlinked, links to a deleted form go, a used reference becomes
// persistent, the check-in test and report, and the small helpers.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "Platform/Gamebryo/NiNode.h"
#include "QRNShared/DataFilesTestSupport.h"
#include "QRNShared/ExtraData/ExtraBodyPartFlags.h"
#include "QRNShared/ExtraData/ExtraDataList.h"
#include "QRNShared/ExtraData/ExtraLinkedRef.h"
#include "QRNShared/ExtraData/ExtraLitWaterRefs.h"
#include "QRNShared/ExtraData/ExtraLock.h"
#include "QRNShared/ExtraData/ExtraOcclusionPlaneRefData.h"
#include "QRNShared/ExtraData/ExtraReflectorRefs.h"
#include "QRNShared/ExtraData/ExtraRoomRefData.h"
#include "QRNShared/ExtraData/TeleportData.h"
#include "QRNShared/FileIO/QRNBuiltInForms.h"
#include "QRNShared/FileIO/QRNDataHandler.h"
#include "QRNShared/FileIO/QRNFile.h"
#include "QRNShared/Pathfinding/Obstacle/NavMeshObstacleManager.h"
#include "QRNShared/QRNForms/FormThreadMarks.h"
#include "QRNShared/QRNForms/FormOperationsTestSupport.h"
#include "QRNShared/QRNForms/Objects/QRNBoundObject.h"
#include "QRNShared/QRNForms/World/QRNObjectCELL.h"
#include "QRNShared/QRNForms/World/QRNObjectREFR.h"
#include "QRNShared/QRNForms/World/QRNWorldSpace.h"
#include "QRNShared/QRNForms/World/ReferenceEditingWorld.h"
#include "QRNShared/QRNForms/World/ReferenceEditorVisibility.h"
#include "QRNShared/misc/FixedStrings.h"
#include "QXCore/QXString.h"
#include "QXMain/INISettingCollection.h"
#include "QXMain/Setting.h"

namespace {

// The deletion tests' cell; the reports they check name it.
struct DeletionWorld : ReferenceEditingWorld {
  // The check-in test spells this editor ID out in the report text it expects, so the two have to
  // change together.
  DeletionWorld() : ReferenceEditingWorld("DeletionHall") {}
};

// A handle can be kept after its reference is destroyed and then asked whether it still resolves,
// which a raw pointer cannot offer. Several tests take their handles before the deletion for this
// reason.
QXPointerHandle<QRNObjectREFR> HandleOf(QRNObjectREFR* reference) {
  QXPointerHandle<QRNObjectREFR> handle;
  reference->GetHandle(handle);
  return handle;
}

// The smart pointer is a temporary that ends with the statement, so asking does not prolong the
// life of the reference.
bool Resolves(const QXPointerHandle<QRNObjectREFR>& handle) {
  return MakeReferencePointerFromConstHandle(handle).Get() != nullptr;
}

// Sets a setting of the program for the scope.
class SettingScope {
 public:
  // An unknown name leaves the pointer null, and the scope then changes nothing. The old value is
  // read before the new one is written, since the destructor needs it.
  SettingScope(const char* name, bool value) : m_setting(INISettingCollection::GetSingleton()->Find(name)) {
    if (m_setting != nullptr) {
      m_old = m_setting->GetBool();
      m_setting->SetBool(value);
    }
  }
  // Runs on every way out of the scope, including the early return of a failed ASSERT, so a
  // changed setting does not reach the next test.
  ~SettingScope() {
    if (m_setting != nullptr) m_setting->SetBool(m_old);
  }
  // Tests assert this first. Otherwise a misspelt name would leave the setting as it was, and the
  // test would check the wrong behaviour without a word.
  bool Found() const { return m_setting != nullptr; }

 private:
  Setting* m_setting;
  bool m_old = false;
};

}  // namespace

// The deleted flag goes to the marker in both directions, but the 3D is dropped in only one of
// them: deleting clears it, undeleting leaves whatever is there.
TEST(ReferenceDeletion, ADoorsTeleportMarkerFollowsItsDeletedStateAndLosesItsTwoDOnlyOnDeleting) {
  ReportCapture capture;
  DeletionWorld world;
  QRNObjectREFR* door = world.Place(world.Base("Gate", kFormTypeDOOR), "GateRef");
  QRNObjectREFR* marker = door->GetOrCreateTeleportData()->GetMarker();
  ASSERT_NE(marker, nullptr);
  // Gives the marker something to lose; without it the null check after deleting would prove
  // nothing.
  marker->Store3D(new NiNode());

  door->SetDeleted(true);
  EXPECT_TRUE(door->IsDeleted());
  EXPECT_TRUE(marker->IsDeleted());
  EXPECT_EQ(marker->Get3D(), nullptr);

  // The smart pointer holds its own count on the node, so the comparison at the end is against a
  // living object even if the marker were to let go of it.
  NiNodePtr kept = new NiNode();
  marker->Store3D(kept);
  door->SetDeleted(false);
  EXPECT_FALSE(door->IsDeleted());
  EXPECT_FALSE(marker->IsDeleted());
  EXPECT_EQ(marker->Get3D(), static_cast<NiAVObject*>(kept));
}

// Both water references name the same marker. The temporary one is deleted first and must leave
// the marker alone, so the second half starts from a marker that is still undeleted.
TEST(ReferenceDeletion, TheWaterCurrentMarkerFollowsTheWaterButNotItsWorkingCopy) {
  ReportCapture capture;
  DeletionWorld world;
  QRNForm* water = world.Base("Stream", kFormTypeACTI);
  QRNObjectREFR* marker = world.Place(BuiltInForm::WaterCurrentMarker, "StreamCurrent");
  QRNObjectREFR* copy = world.Place(water);
  // The flag is added to those already set. It is what separates this reference from the stream
  // below, whose deletion does reach the marker.
  copy->SetFlags(copy->GetFlags() | QRNForm::kFlagTemporary);
  copy->GetExtraDataList().SetWaterHandle(HandleOf(marker));
  copy->SetDeleted(true);
  EXPECT_FALSE(marker->IsDeleted());

  QRNObjectREFR* stream = world.Place(water, "StreamRef");
  stream->GetExtraDataList().SetWaterHandle(HandleOf(marker));
  stream->SetDeleted(true);
  EXPECT_TRUE(marker->IsDeleted());
  stream->SetDeleted(false);
  EXPECT_FALSE(marker->IsDeleted());
}

// The neighbour names the deleted plane in slots 0 and 3 and another plane in slot 2. Clearing
// both outer slots shows that the search goes on after the first match, and slot 2 shows that only
// matching links are cleared.
TEST(ReferenceDeletion, LinkedOcclusionPlanesForgetADeletedPlane) {
  ReportCapture capture;
  DeletionWorld world;
  QRNObjectREFR* plane = world.Place(BuiltInForm::PlaneMarker, "PlaneA");
  QRNObjectREFR* neighbour = world.Place(BuiltInForm::PlaneMarker, "PlaneB");
  QRNObjectREFR* other = world.Place(BuiltInForm::PlaneMarker, "PlaneC");
  plane->GetExtraDataList().SetOcclusionPlaneLink(HandleOf(neighbour), 1);
  neighbour->GetExtraDataList().SetOcclusionPlaneLink(HandleOf(plane), 0);
  neighbour->GetExtraDataList().SetOcclusionPlaneLink(HandleOf(other), 2);
  neighbour->GetExtraDataList().SetOcclusionPlaneLink(HandleOf(plane), 3);

  plane->SetDeleted(true);
  ASSERT_TRUE(plane->IsDeleted());
  QXPointerHandle<QRNObjectREFR> link;
  for (uint32_t index : {0u, 3u}) {
    neighbour->GetExtraDataList().GetOcclusionPlaneLink(link, index);
    EXPECT_TRUE(link.IsNull()) << index;
  }
  neighbour->GetExtraDataList().GetOcclusionPlaneLink(link, 2);
  EXPECT_EQ(link, HandleOf(other));
  // Its own links stay: undeleting finds them.
  plane->GetExtraDataList().GetOcclusionPlaneLink(link, 1);
  EXPECT_EQ(link, HandleOf(neighbour));
}

// The master carries flag 1 and lists the joined rooms; each of those carries 0 and lists the
// master. Deleting and undeleting the master both pass flag 1 to the head of its list.
TEST(ReferenceDeletion, AMasterRoomHandsTheMasterFlagToTheFirstRoomOfItsListOnDeletingAndUndeleting) {
  ReportCapture capture;
  DeletionWorld world;
  QRNObjectREFR* master = world.Place(BuiltInForm::RoomMarker, "Hall");
  QRNObjectREFR* first = world.Place(BuiltInForm::RoomMarker, "Alcove");
  QRNObjectREFR* second = world.Place(BuiltInForm::RoomMarker, "Niche");
  // The list stores the number inside the handle, not a pointer, so entries are compared by value
  // further down.
  master->GetExtraDataList().AddRoomRefDataMember(HandleOf(first).GetValue());
  master->GetExtraDataList().AddRoomRefDataMember(HandleOf(second).GetValue());
  master->GetExtraDataList().SetRoomRefDataFlag(1);
  for (QRNObjectREFR* joined : {first, second}) {
    joined->GetExtraDataList().AddRoomRefDataMember(HandleOf(master).GetValue());
    joined->GetExtraDataList().SetRoomRefDataFlag(0);
  }
  // Whether a new member goes to the front or the back of the list is not assumed. The heir is
  // read from the head, and before the deletion, so the test holds for either order.
  const uint32_t firstListed = master->GetExtraDataList().GetRoomRefData()->m_linkedRooms.GetHead()->m_item;
  QRNObjectREFR* heir = firstListed == HandleOf(first).GetValue() ? first : second;
  QRNObjectREFR* other = heir == first ? second : first;

  master->SetDeleted(true);
  EXPECT_EQ(heir->GetExtraDataList().GetRoomRefData()->m_flag, 1);
  EXPECT_EQ(other->GetExtraDataList().GetRoomRefData()->m_flag, 0);
  // Set back to 0 so that the 1 found after undeleting must come from that second call and is not
  // left over from the first.
  heir->GetExtraDataList().SetRoomRefDataFlag(0);
  master->SetDeleted(false);
  EXPECT_EQ(heir->GetExtraDataList().GetRoomRefData()->m_flag, 1);

  // A joined room is no master: deleting it gives nothing away.
  heir->GetExtraDataList().SetRoomRefDataFlag(0);
  // Restores the starting state, master 1 and heir 0, before a joined room is deleted. Both values
  // must then stay as they are.
  master->GetExtraDataList().SetRoomRefDataFlag(1);
  other->SetDeleted(true);
  EXPECT_EQ(master->GetExtraDataList().GetRoomRefData()->m_flag, 1);
  EXPECT_EQ(heir->GetExtraDataList().GetRoomRefData()->m_flag, 0);
}

TEST(ReferenceDeletion, ADeletedReferenceLeavesTheEditorVisibilityMap) {
  ReportCapture capture;
  DeletionWorld world;
  QRNObjectREFR* hidden = world.Place(world.Base("Crate"), "CrateRef");
  QRNObjectREFR* shown = world.Place(world.Base("Barrel"), "BarrelRef");
  SetReferenceEditorVisibility(HandleOf(hidden), ReferenceEditorVisibility::kHidden);
  SetReferenceEditorVisibility(HandleOf(shown), ReferenceEditorVisibility::kTranslucent);
  // The map is not part of this test's world and may hold other entries, so the checks are made
  // against this count and not against fixed numbers.
  const uint32_t before = GetReferenceEditorVisibilityCount();
  hidden->SetDeleted(true);
  EXPECT_EQ(GetReferenceEditorVisibility(HandleOf(hidden)), ReferenceEditorVisibility::kShown);
  EXPECT_EQ(GetReferenceEditorVisibility(HandleOf(shown)), ReferenceEditorVisibility::kTranslucent);
  EXPECT_EQ(GetReferenceEditorVisibilityCount(), before - 1);
  // Shown is the answer for a reference without an entry, so setting it takes the entry out. From
  // a count of n the deletion leaves n - 1 and this call n - 2, which also clears what the test
  // added.
  SetReferenceEditorVisibility(HandleOf(shown), ReferenceEditorVisibility::kShown);
  EXPECT_EQ(GetReferenceEditorVisibilityCount(), before - 2);
}

// A linked door is changed together with its partner, so a check-out on the far door blocks the
// near one as well. The refusal covers both deleting and becoming persistent.
TEST(ReferenceDeletion, ADoorWhoseDestinationIsCheckedOutByAnotherUserIsNeitherDeletedNorMadePersistent) {
  AskCapture capture;
  DeletionWorld world;
  FakeVersionControl versionControl;
  QRNLoadSettings::bUseVersionControl.SetBool(true);
  QRNForm* gate = world.Base("Gate", kFormTypeDOOR);
  QRNObjectREFR* door = world.Place(gate, "NearDoor");
  QRNObjectREFR* far = world.Place(gate, "FarDoor");
  door->GetOrCreateTeleportData()->SetLinkedDoor(far);
  far->SetStamp(0x05000000);  // checked out by user 5; the current user is 3
  EXPECT_FALSE(far->IsNotCheckedOutByOther());
  // The near door has no foreign stamp of its own; the answer is false only because of the door it
  // leads to.
  EXPECT_FALSE(door->IsNotCheckedOutByOther());

  // The marker steps come before the refusal and stay done.
  QRNObjectREFR* marker = door->GetTeleportData()->GetMarker();
  door->SetDeleted(true);
  EXPECT_FALSE(door->IsDeleted());
  EXPECT_TRUE(marker->IsDeleted());

  QRNForm* user = world.Base("Note", kFormTypeBOOK);
  door->AddFormUser(user);
  EXPECT_FALSE(door->IsPersistent());
  // Persistence is refused with one warning, yet the user is still recorded, as the next checks
  // show. A door can therefore have users without being persistent.
  EXPECT_EQ(capture.Count("Failed to check out ref 'NearDoor' ("), 1);
  ASSERT_NE(door->GetUsers(), nullptr);
  EXPECT_TRUE(door->GetUsers()->Contains(user));

  // Once the far door is free, the door is free.
  far->SetStamp(0);
  EXPECT_TRUE(door->IsNotCheckedOutByOther());
  QRNLoadSettings::bUseVersionControl.SetBool(false);
}

TEST(ReferenceDeletion, AReferenceThatGainsAUserBecomesPersistentUnlessTheUserIsTemporaryOrFilesAreLoading) {
  ReportCapture capture;
  DeletionWorld world;
  QRNForm* statik = world.Base("Lever");
  QRNForm* user = world.Base("Plan", kFormTypeBOOK);

  QRNObjectREFR* byCopy = world.Place(statik, "ByCopy");
  // Made directly and not through the world, so the test has to delete it. That is possible at the
  // end of this block because the reference never recorded it as a user.
  auto* temporary = new QRNBoundObject(kFormTypeBOOK);
  temporary->SetFlags(temporary->GetFlags() | QRNForm::kFlagTemporary);
  byCopy->AddFormUser(temporary);
  EXPECT_EQ(byCopy->GetUsers(), nullptr);
  EXPECT_FALSE(byCopy->IsPersistent());
  // A null user is accepted and does not even create the user list.
  byCopy->AddFormUser(nullptr);
  EXPECT_EQ(byCopy->GetUsers(), nullptr);
  delete temporary;

  QRNObjectREFR* whileLoading = world.Place(statik, "WhileLoading");
  // This mark is what the code takes for loading in progress. It is raised just around the one
  // call and lowered at once, so that the later steps run as ordinary editing.
  FormThreadMarks::Get().m_busy = true;
  whileLoading->AddFormUser(user);
  FormThreadMarks::Get().m_busy = false;
  // While files load the user is recorded but the reference does not become persistent; the two
  // effects are separate.
  ASSERT_NE(whileLoading->GetUsers(), nullptr);
  EXPECT_FALSE(whileLoading->IsPersistent());
  {
    // The inner block ends the setting's scope before the last case, so the edited reference below
    // becomes persistent without its help.
    SettingScope fix("bFixPersistenceOnRefInit:General", true);
    ASSERT_TRUE(fix.Found());
    FormThreadMarks::Get().m_busy = true;
    // The same user is added a second time. Being listed already does not stop the reference from
    // becoming persistent.
    whileLoading->AddFormUser(user);
    FormThreadMarks::Get().m_busy = false;
  }
  EXPECT_TRUE(whileLoading->IsPersistent());

  QRNObjectREFR* edited = world.Place(statik, "Edited");
  edited->AddFormUser(user);
  EXPECT_TRUE(edited->IsPersistent());
  EXPECT_TRUE(edited->GetUsers()->Contains(user));
  EXPECT_EQ(capture.Count("Failed to check out ref"), 0);
}

// One reference goes through both answers to the question. Refusing must leave the other user's
// check-out in place and warn; agreeing must move it to the current user without a further
// warning.
TEST(ReferenceDeletion, ForcedCheckOutUndoesTheOtherUsersCheckOutWhenAsked) {
  AskCapture capture;
  DeletionWorld world;
  FakeVersionControl versionControl;
  QRNLoadSettings::bUseVersionControl.SetBool(true);
  SettingScope force("bForceCheckOutOnRefFix:General", true);
  ASSERT_TRUE(force.Found());
  // Form file lists are pooled for the whole run: the master outlives the test.
  static QRNFile* master = [] {
    auto* file = new QRNFile("ForceMaster.qdm", "NoSuchFolder\\");
    file->SetStateFlag0(true);
    return file;
  }();
  QRNObjectREFR* held = world.Place(world.Base("Pillar"), "HeldPillar");
  held->AddFile(master);
  // The top byte of a stamp is the user and the rest carries the date stamp, so 0x05000000 marks
  // user 5. The check-out array is filled to match, since the other user's check-out is recorded
  // in both places.
  held->SetStamp(0x05000000 | versionControl.m_dateStamp);
  held->SetAltered(false);
  // Entries are keyed by the low 24 bits of the form ID, without its top byte: 0x01000ABC would be
  // stored under 0xABC.
  versionControl.Array(QRNSideFile::kCheckOut).m_entries[held->GetFormID() & 0xFFFFFF] = 5;

  // The undo is asked about and refused: the warning, no persistence.
  capture.Answer({IDNO});
  held->AddFormUser(world.Base("Order", kFormTypeBOOK));
  EXPECT_FALSE(held->IsPersistent());
  EXPECT_EQ(capture.Count("Failed to check out ref 'HeldPillar'"), 1);
  // Opens and closes must balance on the refused path too, otherwise a declined question would
  // leave the version control files open.
  EXPECT_EQ(versionControl.m_opens, versionControl.m_closes);

  // Answered yes: the other user's check-out goes and the reference is checked out to this user.
  capture.Answer({IDYES});
  held->AddFormUser(world.Base("Decree", kFormTypeBOOK));
  EXPECT_TRUE(held->IsPersistent());
  // Shifting the stamp right by 24 bits leaves the user byte, now 3 for the current user where it
  // was 5.
  EXPECT_EQ(held->GetStamp() >> 24, 3u);
  EXPECT_EQ(versionControl.Array(QRNSideFile::kCheckOut).m_entries[held->GetFormID() & 0xFFFFFF], 3);
  // The count still includes the warning from the refused attempt, so 1 here means that the
  // successful one added none.
  EXPECT_EQ(capture.Count("Failed to check out ref 'HeldPillar'"), 1);
  QRNLoadSettings::bUseVersionControl.SetBool(false);
}

// The holder gets one link of each kind to the form being removed, and for linked references and
// activate parents a second one to the pool. The removed form's links go and the pool's stay.
TEST(ReferenceDeletion, RemovingAFormTakesEveryLinkToItAndOnlyReferencesLoseTheirReferenceLinks) {
  ReportCapture capture;
  DeletionWorld world;
  QRNForm* statik = world.Base("Post");
  QRNForm* keyword = world.Base("LinkKeyword", kFormTypeKYWD);
  QRNForm* otherKeyword = world.Base("OtherKeyword", kFormTypeKYWD);

  struct Row {
    const char* name;
    uint8_t typeByte;
    bool linksGo;
  };
  for (const Row& row : {Row{"reference", kFormTypeREFR, true}, Row{"actor", kFormTypeACHR, false}}) {
    SCOPED_TRACE(row.name);
    QRNObjectREFR* removed = world.Place(statik, "Removed");
    // Only the type byte differs between the rows; the object is the same class in both. That
    // isolates the choice, which is made by form type.
    removed->SetFormType(row.typeByte);
    QRNObjectREFR* water = world.Place(statik, "Pool");
    QRNObjectREFR* holder = world.Place(statik, "Holder");
    ExtraDataList& list = holder->GetExtraDataList();
    list.SetLinkedRef(removed, keyword);
    list.SetLinkedRef(water, otherKeyword);
    list.AddActivateParent(removed);
    list.AddActivateParent(water);
    list.SetEnableStateParent(HandleOf(removed));
    list.SetAttachRef(HandleOf(removed));
    list.SetReflectorRef(removed, true);
    list.SetLitWaterRef(removed, true);

    holder->RemoveFormReferences(removed);
    // The comparison is matched against the row, so one line covers both cases: for the reference
    // the link must be null, for the actor it must still be there.
    EXPECT_EQ(list.GetLinkedRef(keyword) == nullptr, row.linksGo);
    EXPECT_EQ(list.GetLinkedRef(otherKeyword), water);
    EXPECT_EQ(list.FindActivateParentEntry(removed) == nullptr, row.linksGo);
    EXPECT_NE(list.FindActivateParentEntry(water), nullptr);
    QXPointerHandle<QRNObjectREFR> parent;
    list.GetEnableStateParent(parent);
    EXPECT_EQ(parent.IsNull(), row.linksGo);
    QXHandleRefPointer<QRNObjectREFR> attached;
    list.GetAttachRef(attached);
    EXPECT_EQ(attached.Get() == nullptr, row.linksGo);
    const ExtraReflectorRefs* reflectors = list.GetReflectorRefs();
    // The reflector data itself is expected to remain even after its only entry has been taken
    // out.
    ASSERT_NE(reflectors, nullptr);
    EXPECT_EQ(reflectors->Contains(HandleOf(removed).GetValue()), !row.linksGo);
    const ExtraLitWaterRefs* lit = list.GetLitWaterRefs();
    // Here the entry counts as gone either when the data no longer lists the reference or when the
    // data has disappeared altogether.
    EXPECT_EQ(lit == nullptr || !lit->Contains(removed), row.linksGo);
  }
}

// Two links share one keyword. Each removal takes the first pair it finds, so it takes two calls
// to clear them.
TEST(ReferenceDeletion, RemovingAKeywordTakesOnlyItsFirstLinkedPair) {
  ReportCapture capture;
  DeletionWorld world;
  QRNForm* statik = world.Base("Chain");
  QRNForm* keyword = world.Base("ChainLink", kFormTypeKYWD);
  QRNObjectREFR* first = world.Place(statik, "FirstLink");
  QRNObjectREFR* second = world.Place(statik, "SecondLink");
  QRNObjectREFR* holder = world.Place(statik, "Anchor");
  holder->GetExtraDataList().SetLinkedRef(first, keyword);
  auto* linked = holder->GetExtraDataList().Find<ExtraLinkedRef>();
  ASSERT_NE(linked, nullptr);
  // Pushed straight into the list to get a second pair with the same keyword next to the one
  // SetLinkedRef made.
  linked->GetLinks().push_back({keyword, second});

  holder->RemoveFormReferences(keyword);
  // Looked up again after each removal, because the extra data may have been destroyed and the
  // earlier pointer with it.
  linked = holder->GetExtraDataList().Find<ExtraLinkedRef>();
  ASSERT_NE(linked, nullptr);
  ASSERT_EQ(linked->GetLinks().size(), 1u);
  EXPECT_EQ(linked->GetLinks()[0].m_reference, second);
  holder->RemoveFormReferences(keyword);
  // Removing the last pair removes the extra data too, so an empty list is not left behind.
  EXPECT_EQ(holder->GetExtraDataList().Find<ExtraLinkedRef>(), nullptr);
}

// Everything is set up on one door and then removed piece by piece. The order matters: the far
// door comes last, because an earlier check still needs the teleport data.
TEST(ReferenceDeletion, RemovingAFormClearsTheDoorKeyZoneOwnershipAndHorseThatNameIt) {
  ReportCapture capture;
  DeletionWorld world;
  QRNForm* gate = world.Base("Portcullis", kFormTypeDOOR);
  QRNForm* key = world.Base("IronKey", kFormTypeKEYM);
  QRNForm* zone = world.Base("Keep", kFormTypeECZN);
  QRNForm* owner = world.Base("Garrison", kFormTypeFACT);
  QRNForm* global = world.Base("GateOpen", kFormTypeGLOB);
  QRNForm* message = world.Base("GateSign", kFormTypeMESG);
  QRNObjectREFR* door = world.Place(gate, "InnerGate");
  QRNObjectREFR* far = world.Place(gate, "OuterGate");
  QRNObjectREFR* horse = world.Place(world.Base("Mare", kFormTypeNPC_), "MareRef");
  door->GetOrCreateTeleportData()->SetLinkedDoor(far);
  ExtraDataList& list = door->GetExtraDataList();
  list.SetTeleportName(message);
  door->GetOrCreateLockData()->m_key = key;
  list.SetEncounterZone(zone);
  door->SetOwner(owner);
  list.SetRank(2);
  list.SetGlobal(global);
  list.SetHorse(HandleOf(horse));

  // A null form is accepted. The checks that follow still find the teleport data and the global in
  // place.
  door->RemoveFormReferences(nullptr);
  door->RemoveFormReferences(key);
  EXPECT_EQ(door->GetOwnLockData()->m_key, nullptr);
  door->RemoveFormReferences(zone);
  EXPECT_EQ(list.GetEncounterZone(), nullptr);
  door->RemoveFormReferences(message);
  EXPECT_EQ(list.GetTeleportName(), nullptr);
  // The message only names the teleport. Removing it clears the name and leaves the link to the
  // far door alone.
  EXPECT_NE(door->GetTeleportData(), nullptr);
  door->RemoveFormReferences(global);  // the global alone is no owner
  EXPECT_EQ(list.GetGlobal(), global);
  door->RemoveFormReferences(owner);
  EXPECT_EQ(door->GetOwnOwner(), nullptr);
  // Rank and global belong to the ownership and go with the owner. The rank falls from 2 to -1,
  // the value for none.
  EXPECT_EQ(list.GetRank(), -1);
  EXPECT_EQ(list.GetGlobal(), nullptr);
  door->RemoveFormReferences(horse);
  QXPointerHandle<QRNObjectREFR> mount;
  list.GetHorse(mount);
  EXPECT_TRUE(mount.IsNull());
  door->RemoveFormReferences(far);
  // Without its linked door the teleport data has no purpose, so all of it is removed and not just
  // the link.
  EXPECT_EQ(door->GetTeleportData(), nullptr);
}

// Each part leaves one form out of the list, so exactly one link can fail. The plain check and the
// report are then compared, since they do not cover the same links.
TEST(ReferenceCheckIn, EveryLinkMustGoWithTheCheckInAndTheReportNamesThoseThatMayNot) {
  ReportCapture capture;
  DeletionWorld world;
  QRNForm* statik = world.Base("Brazier");
  QRNForm* keyword = world.Base("FireLink", kFormTypeKYWD);
  QRNObjectREFR* reference = world.Place(statik, "BrazierRef");
  QRNObjectREFR* parent = world.Place(statik, "Lever");
  QRNObjectREFR* linked = world.Place(statik, "Coal");
  // Without version-control services the current user is 0: a form passes
  // when it is in the list (stamp 0).
  QRNFormList list;
  for (QRNForm* form : {static_cast<QRNForm*>(world.cell), statik, keyword, static_cast<QRNForm*>(parent),
                        static_cast<QRNForm*>(linked)}) {
    list.Add(form);
  }
  EXPECT_TRUE(reference->CheckFormReferences(&list));

  // Only an activate parent fails: named with its entry.
  reference->GetExtraDataList().AddActivateParent(parent);
  QRNFormList withoutParent;
  // A new list is filled with everything except the parent, and the full list stays intact for the
  // later parts.
  for (QRNForm* form : list) {
    if (form != parent) withoutParent.Add(form);
  }
  EXPECT_FALSE(reference->CheckFormReferences(&withoutParent));
  QXString report;
  reference->ReportFormReferences(&withoutParent, report);
  char entry[64];
  // The expected text is the complete entry, with the ID as eight hex digits and the closing comma
  // and space, so a change to the report's layout shows up here.
  std::snprintf(entry, sizeof(entry), "Activate Ref (%08X) 'Lever', ", parent->GetFormID());
  EXPECT_NE(std::string(report.c_str()).find(entry), std::string::npos) << report.c_str();
  EXPECT_EQ(std::string(report.c_str()).find("ParentCell"), std::string::npos);

  // Only a linked reference fails: the check fails, the report has no entry for it.
  reference->GetExtraDataList().RemoveActivateParent(parent);
  reference->GetExtraDataList().SetLinkedRef(linked, keyword);
  QRNFormList withoutLinked;
  for (QRNForm* form : list) {
    if (form != linked) withoutLinked.Add(form);
  }
  EXPECT_FALSE(reference->CheckFormReferences(&withoutLinked));
  QXString linkedReport;
  reference->ReportFormReferences(&withoutLinked, linkedReport);
  EXPECT_EQ(std::string(linkedReport.c_str()).find("Coal"), std::string::npos) << linkedReport.c_str();
  // Entries end in a comma and a space. Finding none shows that the report is without any entry,
  // not merely without this name.
  EXPECT_EQ(std::string(linkedReport.c_str()).find(", "), std::string::npos) << linkedReport.c_str();

  // The cell fails: named twice, first and near the end.
  QRNFormList withoutCell;
  for (QRNForm* form : list) {
    if (form != world.cell) withoutCell.Add(form);
  }
  EXPECT_FALSE(reference->CheckFormReferences(&withoutCell));
  QXString cellReport;
  reference->ReportFormReferences(&withoutCell, cellReport);
  const std::string text = cellReport.c_str();
  char first[64];
  char again[64];
  // The two patterns cannot match the same entry: "ParentCell" has no space, while the later entry
  // says "Parent Cell". The longer text has 44 characters and fits the buffer of 64.
  std::snprintf(first, sizeof(first), "ParentCell (%08X) 'DeletionHall', ", world.cell->GetFormID());
  std::snprintf(again, sizeof(again), "File Parent Cell (%08X) 'DeletionHall', ", world.cell->GetFormID());
  ASSERT_NE(text.find(first), std::string::npos) << text;
  ASSERT_NE(text.find(again), std::string::npos) << text;
  EXPECT_LT(text.find(first), text.find(again));
}

// The reference is still read after the call, so releasing here means giving up its 3D and not
// destroying the object.
TEST(ReferenceHelpers, DeleteAndReleaseDeletesMarksAndDropsTheTwoD) {
  ReportCapture capture;
  DeletionWorld world;
  QRNObjectREFR* reference = world.Place(world.Base("Statue"), "StatueRef");
  reference->Store3D(new NiNode());
  reference->SetAltered(false);
  reference->DeleteAndRelease();
  EXPECT_TRUE(reference->IsDeleted());
  EXPECT_TRUE(reference->IsAltered());
  EXPECT_EQ(reference->Get3D(), nullptr);
}

TEST(ReferenceHelpers, TheAnglesOfARotationMatrixAreTheAnglesItWasBuiltFrom) {
  ReportCapture capture;
  DeletionWorld world;
  QRNObjectREFR* reference = world.Place(world.Base("Obelisk"), "ObeliskRef");
  // Apart from plain and mixed angles, the last two set y to plus and minus a quarter turn. There
  // x and z turn about the same axis and the matrix fixes only their combination; the expected
  // answer puts all of it in x and leaves z at 0.
  const QRNPoint3 cases[] = {{0.0f, 0.0f, 0.0f},   {0.3f, -0.2f, 1.1f}, {-2.5f, 1.2f, -3.0f},
                             {1.0f, 0.0f, 0.0f},   {0.0f, 0.0f, 2.0f},  {0.4f, 1.57079632f, 0.0f},
                             {0.4f, -1.57079632f, 0.0f}};
  for (const QRNPoint3& angle : cases) {
    SCOPED_TRACE(std::to_string(angle.x) + " " + std::to_string(angle.y) + " " + std::to_string(angle.z));
    reference->SetAngle(angle);
    const NiMatrix3 rotation = reference->GetRotationMatrix();
    // Overwrites the angle with values that no case uses, so a match below must have been worked
    // out from the matrix and not left over.
    reference->SetAngle(QRNPoint3{9.0f, 9.0f, 9.0f});
    reference->SetAngleFromMatrix(rotation);
    // The way through sines, cosines and back loses some float precision, hence a tolerance
    // instead of an exact match.
    EXPECT_NEAR(reference->GetAngle().x, angle.x, 1e-3f);
    EXPECT_NEAR(reference->GetAngle().y, angle.y, 1e-3f);
    EXPECT_NEAR(reference->GetAngle().z, angle.z, 1e-3f);
  }
}

TEST(ReferenceHelpers, TheBodyPartFlagTestReadsTheBitsOfExtraType92) {
  ReportCapture capture;
  DeletionWorld world;
  QRNObjectREFR* reference = world.Place(world.Base("Dummy"), "DummyRef");
  EXPECT_FALSE(reference->HasExtra92Bit(0));
  // 0x8002 has bits 1 and 15 set, which gives the answers below: true for 1 and 15, false for 0,
  // 16 and 31. Before this line there is no such data at all, and the answer is false as well.
  reference->GetExtraDataList().AddExtra(new ExtraBodyPartFlags(0x8002));
  EXPECT_FALSE(reference->HasExtra92Bit(0));
  EXPECT_TRUE(reference->HasExtra92Bit(1));
  EXPECT_TRUE(reference->HasExtra92Bit(15));
  EXPECT_FALSE(reference->HasExtra92Bit(16));
  EXPECT_FALSE(reference->HasExtra92Bit(31));
}

// First the exterior cell is cleared, which destroys what it alone holds and merely lets go of the
// persistent reference. Then the persistent cell is cleared, and that reference is destroyed too.
TEST(CellClearReferences, ReferencesAnotherCellHoldsLiveOnAndTheOthersAreDestroyed) {
  ReportCapture capture;
  DeletionWorld world;
  auto* worldSpace = new QRNWorldSpace();
  worldSpace->SetEditorID("Clearwater");
  world.handler->AddForm(worldSpace);
  QRNObjectCELL* persistentCell = worldSpace->GetOrCreatePersistentCell();
  QRNObjectCELL* exterior = world.handler->GetCellFromCellCoord(0, 0, worldSpace, true);
  ASSERT_NE(persistentCell, nullptr);
  ASSERT_NE(exterior, nullptr);
  QRNForm* statik = world.Base("Menhir");

  // A persistent reference joins the persistent cell first and then the given one, so two cells
  // hold it. A handle is returned because a raw pointer would be of no use once the cell has been
  // cleared.
  auto place = [&](QRNObjectCELL* cell, bool persistent) {
    auto* reference = new QRNObjectREFR();
    reference->SetFormID(world.nextID++, false);
    reference->SetBaseObject(statik);
    reference->SetPosition(QRNPoint3{100.0f, 100.0f, 0.0f});
    if (persistent) {
      reference->SetFlags(reference->GetFlags() | QRNForm::kFlagPersistent);
      persistentCell->AddReference(reference);
    }
    cell->AddReference(reference);
    return HandleOf(reference);
  };
  const QXPointerHandle<QRNObjectREFR> standing = place(exterior, true);
  const QXPointerHandle<QRNObjectREFR> temporary = place(exterior, false);
  auto* door = new QRNObjectREFR();
  door->SetFormID(world.nextID++, false);
  // The ID is saved now, since the door object no longer exists when the obstacle manager is asked
  // about it.
  const uint32_t doorID = door->GetFormID();
  door->SetBaseObject(world.Base("Hatch", kFormTypeDOOR));
  exterior->AddReference(door);
  const QXPointerHandle<QRNObjectREFR> doorHandle = HandleOf(door);
  // The manager is a singleton and may already exist from elsewhere in the run. The test destroys
  // it at the end only if it was the one to create it.
  const bool ownsObstacles = !NavMeshObstacleManager::HasSingleton();
  if (ownsObstacles) NavMeshObstacleManager::Create();
  NavMeshObstacleManager::GetSingleton()->OnDoorClosed(door);
  ASSERT_TRUE(NavMeshObstacleManager::GetSingleton()->IsDoorClosed(doorID));

  exterior->ClearReferences();
  EXPECT_EQ(exterior->GetReferenceCount(), 0u);
  EXPECT_FALSE(Resolves(temporary));
  EXPECT_FALSE(Resolves(doorHandle));
  // Destroying a door must also remove its entry among the closed doors, or the manager would keep
  // an ID with no door behind it.
  EXPECT_FALSE(NavMeshObstacleManager::GetSingleton()->IsDoorClosed(doorID));
  NavMeshObstacleManager::GetSingleton()->Clear();
  if (ownsObstacles) NavMeshObstacleManager::Destroy();
  ASSERT_TRUE(Resolves(standing));
  QRNObjectREFR* survivor = MakeReferencePointerFromConstHandle(standing).Get();
  // The survivor has no parent cell now, although the persistent cell still lists it: the parent
  // is the cell it stands in, not the one that keeps it alive.
  EXPECT_EQ(survivor->GetParentCell(), nullptr);
  EXPECT_EQ(persistentCell->GetReferenceCount(), 1u);

  // The persistent cell, while the data stay: a reference standing in a
  // loaded exterior cell leaves that cell's array before it is destroyed.
  exterior->AddReference(survivor);
  ASSERT_EQ(exterior->GetReferenceCount(), 1u);
  persistentCell->ClearReferences();
  EXPECT_FALSE(Resolves(standing));
  // If the reference had not left this array first, the exterior cell would be left with a pointer
  // to a destroyed object.
  EXPECT_EQ(exterior->GetReferenceCount(), 0u);
  EXPECT_EQ(persistentCell->GetReferenceCount(), 0u);
}

// The search takes a table index, looks up the node name for it and searches the reference's 3D
// for that name. Each way of finding nothing ends in null.
TEST(ReferenceHelpers, AWellKnownNodeIsFoundInTheTwoDByItsTableIndex) {
  ReportCapture capture;
  DeletionWorld world;
  QRNObjectREFR* reference = world.Place(world.Base("Mannequin"), "MannequinRef");
  // Asked before any 3D is stored: a missing tree is a normal case.
  EXPECT_EQ(reference->FindNamed3DNode(FixedStrings::kNPCHead), nullptr);
  auto* root = new NiNode();
  NiNodePtr body = new NiNode();
  body->SetName("Body");
  NiNodePtr head = new NiNode();
  head->SetName("NPC Head [Head]");
  // The head sits two levels below the root, so looking only at the root's direct children would
  // not find it.
  body->AttachChild(head, false);
  root->AttachChild(body, false);
  reference->Store3D(root);
  EXPECT_EQ(reference->FindNamed3DNode(FixedStrings::kNPCHead), static_cast<NiAVObject*>(head));
  // This index has a name in the table, but no node in the tree bears it.
  EXPECT_EQ(reference->FindNamed3DNode(FixedStrings::kNPCRoot), nullptr);
  // An entry whose text is not known, and one past the table.
  EXPECT_EQ(reference->FindNamed3DNode(5), nullptr);
  EXPECT_EQ(reference->FindNamed3DNode(FixedStrings::kEntryCount), nullptr);
  EXPECT_STREQ(FixedStrings::GetSingleton().Get(FixedStrings::kNPCRootAgain).c_str(), "NPC Root [Root]");
}

// The player reference is a built-in form that outlives any one cell, so clearing the cell unhooks
// it where the stool is destroyed. The last step puts it back and checks nothing more: tearing
// down the world is the test, and a second release of the player would show up there.
TEST(CellClearReferences, ThePlayerReferenceOnlyLeavesTheCellAndIsReleasedOnceWithTheData) {
  ReportCapture capture;
  DeletionWorld world;
  QRNObjectREFR* player = QRNBuiltInForms::GetPlayerRef();
  ASSERT_NE(player, nullptr);
  world.cell->AddReference(player);
  const QXPointerHandle<QRNObjectREFR> playerHandle = HandleOf(player);
  const QXPointerHandle<QRNObjectREFR> other = HandleOf(world.Place(world.Base("Stool")));
  world.cell->ClearReferences();
  EXPECT_FALSE(Resolves(other));
  ASSERT_TRUE(Resolves(playerHandle));
  EXPECT_EQ(player->GetParentCell(), nullptr);
  // Back in the cell: the data's clear destroys the cell first and releases the player after it.
  world.cell->AddReference(player);
}
