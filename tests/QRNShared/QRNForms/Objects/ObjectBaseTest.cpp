// The object base classes: the reference list with its count, the marker
// and rotation questions, the model copy and LOD paths, and the OBND
// sub-record in both byte orders.

#include "QRNShared/QRNForms/Objects/QRNObject.h"

#include <gtest/gtest.h>

#include "QXMain/QXBound.h"
#include "QRNShared/FormComponents/QRNContainer.h"
#include "QRNShared/QRNForms/Objects/QRNAmmo.h"
#include "QRNShared/QRNForms/Objects/QRNObjectWEAP.h"

#include <string>

#include "Platform/Gamebryo/NiNode.h"
#include "Platform/Gamebryo/NiTriShape.h"
#include "Platform/Gamebryo/NiTriShapeData.h"
#include "QRNShared/FormComponents/ComponentTestSupport.h"
#include "QRNShared/QRNForms/IFormFactory.h"
#include "QRNShared/QRNForms/Objects/QRNBoundObject.h"
#include "QRNShared/QRNForms/World/QRNObjectREFR.h"
#include "QRNShared/WorldTestSupport.h"
#include "QXMain/INISettingCollection.h"
#include "QXMain/Setting.h"

namespace {

// A temporary form: its ID (a built-in's among them) stays out of the form map.
struct ObjectWithID {
  QRNBoundObject object;
  ObjectWithID(uint8_t formType, uint32_t formID, const char* model = "", uint32_t flags = 0)
      : object(formType) {
    // The form is marked temporary before it gets an ID, so it is already temporary when SetFormID
    // runs. With the order reversed, a built-in ID such as kDoorMarkerID would be given to an
    // ordinary form first.
    object.SetFlags(QRNForm::kFlagTemporary);
    object.SetFormID(formID, false);
    object.SetModelPath(model);
    // The temporary flag is OR-ed in again so that the caller's flags, 0 by default, are added to
    // it instead of taking its place.
    object.SetFlags(flags | QRNForm::kFlagTemporary);
  }
};

// Count and list are kept apart on purpose here: three adds give a count of 3, but the null one
// leaves no node, so the chain holds just first and second. Nodes are appended at the tail, so
// they stand in the order of the adds.
TEST(QRNObject, TheReferenceListCountsEveryAddButKeepsNodesOnlyForGivenReferences) {
  ObjectWithID rock(kFormTypeSTAT, 0x900);
  QRNObjectREFR first;
  QRNObjectREFR second;
  QRNObjectREFR stranger;
  EXPECT_FALSE(rock.object.HasReferenceList());
  rock.object.AddReference(&first);
  rock.object.AddReference(nullptr);
  rock.object.AddReference(&second);
  EXPECT_EQ(rock.object.GetReferenceCount(), 3u);
  const QRNObjectReferenceNode* node = rock.object.GetFirstReferenceNode();
  ASSERT_NE(node, nullptr);
  EXPECT_EQ(node->m_reference, &first);
  ASSERT_NE(node->m_next, nullptr);
  EXPECT_EQ(node->m_next->m_reference, &second);
  // The chain is linked both ways; the back link has to be right for a node to be unhooked from
  // the middle or the head.
  EXPECT_EQ(node->m_next->m_previous, node);
  EXPECT_EQ(node->m_next->m_next, nullptr);

  // A reference not in the list changes nothing; no reference lowers the count only.
  rock.object.RemoveReference(&stranger);
  EXPECT_EQ(rock.object.GetReferenceCount(), 3u);
  // This takes out the head of the chain. The second node must become the head and lose its back
  // link, or it would still point at a node that has been unhooked.
  rock.object.RemoveReference(&first);
  EXPECT_EQ(rock.object.GetReferenceCount(), 2u);
  EXPECT_EQ(rock.object.GetFirstReferenceNode()->m_reference, &second);
  EXPECT_EQ(rock.object.GetFirstReferenceNode()->m_previous, nullptr);
  // Two references are still counted here, so three removals go 2, 1, 0 and 0 again. The last one
  // shows that the unsigned count stops at zero and does not wrap round to a huge number.
  rock.object.RemoveReference(nullptr);
  rock.object.RemoveReference(nullptr);
  rock.object.RemoveReference(nullptr);
  EXPECT_EQ(rock.object.GetReferenceCount(), 0u);
}

// For these two built-in IDs a given reference is treated like a null one elsewhere: it is counted
// but gets no node. Adding the same reference twice counts twice, since there is no list in which
// a duplicate could be found.
TEST(QRNObject, DoorAndTravelMarkersKeepOnlyACount) {
  for (uint32_t formID : {QRNObject::kDoorMarkerID, QRNObject::kTravelMarkerID}) {
    ObjectWithID marker(kFormTypeSTAT, formID);
    QRNObjectREFR reference;
    marker.object.AddReference(&reference);
    marker.object.AddReference(&reference);
    EXPECT_EQ(marker.object.GetReferenceCount(), 2u) << formID;
    EXPECT_EQ(marker.object.GetFirstReferenceNode(), nullptr) << formID;
    // With no list to search, the removal lowers the count from 2 to 1 straight away. In an
    // ordinary object a reference without a node would have left the count alone.
    marker.object.RemoveReference(&reference);
    EXPECT_EQ(marker.object.GetReferenceCount(), 1u) << formID;
  }
}

TEST(QRNObject, MarkersAreFlaggedFormsTextureSetsIdleMarkersEditorMarkerActivatorsAndLightsWithoutModel) {
  struct Case {
    const char* name;
    uint8_t formType;
    const char* model;
    uint32_t flags;
    bool marker;
  };
  // For activators the whole model path is compared without regard to case: "editormarker.nif"
  // matches, while the same file name behind "Markers\" does not. For lights an empty path
  // decides, and for texture sets and idle markers the form type is enough. The flagged static
  // shows that the flag wins even when the form has a model of its own.
  const Case cases[] = {
      {"flagged static", kFormTypeSTAT, "Rock.nif", QRNObject::kFlagMarker, true},
      {"plain static", kFormTypeSTAT, "Rock.nif", 0, false},
      {"texture set", kFormTypeTXST, "", 0, true},
      {"idle marker", kFormTypeIDLM, "", 0, true},
      {"activator, lower case marker model", kFormTypeACTI, "editormarker.nif", 0, true},
      {"activator, marker model in a folder", kFormTypeACTI, "Markers\\EditorMarker.NIF", 0, false},
      {"activator, own model", kFormTypeACTI, "Lever.nif", 0, false},
      {"light without a model", kFormTypeLIGH, "", 0, true},
      {"light with a model", kFormTypeLIGH, "Lantern.nif", 0, false},
  };
  for (const Case& c : cases) {
    // All cases share one ordinary ID, so the answer can depend on nothing but form type, model
    // path and flags.
    ObjectWithID object(c.formType, 0x900, c.model, c.flags);
    EXPECT_EQ(object.object.IsMarker(), c.marker) << c.name;
  }
}

// Turning about axis 2 is allowed in each case, while axes 0 and 1 share one answer. That answer
// is no for the NPC and for the north marker, although the latter is a static, and yes for an
// ordinary static and for the plane, room and portal markers.
TEST(QRNObject, RotationAndPortalMarkerQuestionsFollowTheBuiltInStatics) {
  struct Case {
    uint8_t formType;
    uint32_t formID;
    bool rotatesAboutXAndY;
    // True for three built-in IDs in the table; the north marker is a built-in static too but must
    // not count as one of them.
    bool planeRoomOrPortal;
  };
  const Case cases[] = {
      {kFormTypeSTAT, QRNObject::kNorthMarkerID, false, false}, {kFormTypeNPC_, 0x900, false, false},
      {kFormTypeSTAT, 0x900, true, false},                      {kFormTypeSTAT, QRNObject::kPlaneMarkerID, true, true},
      {kFormTypeSTAT, QRNObject::kRoomMarkerID, true, true},    {kFormTypeSTAT, QRNObject::kPortalMarkerID, true, true},
  };
  for (const Case& c : cases) {
    ObjectWithID object(c.formType, c.formID);
    EXPECT_EQ(object.object.CanRotateAboutAxis(0), c.rotatesAboutXAndY) << c.formID;
    EXPECT_EQ(object.object.CanRotateAboutAxis(1), c.rotatesAboutXAndY) << c.formID;
    EXPECT_TRUE(object.object.CanRotateAboutAxis(2)) << c.formID;
    EXPECT_EQ(object.object.IsPlaneRoomOrPortalMarker(), c.planeRoomOrPortal) << c.formID;
  }
}

TEST(QRNObject, CopyAndLODPathsAddToTheModelPath) {
  ObjectWithID barrel(kFormTypeSTAT, 0x900, "Clutter\\Barrel.nif");
  QRNObjectREFR reference;
  reference.SetScale(1.5f);
  char path[QRNObject::kPathSize];
  // The scale is printed with two decimals after a dot, so 1.5 becomes ".1.50" behind the full
  // file name, extension included. A null reference is allowed and counts as scale 1.
  barrel.object.GetScaledCopyName(&reference, path);
  EXPECT_STREQ(path, "Clutter\\Barrel.nif.1.50");
  barrel.object.GetScaledCopyName(nullptr, path);
  EXPECT_STREQ(path, "Clutter\\Barrel.nif.1.00");
  // The directional name gets the "Data\Meshes\" prefix, which the scaled name lacks, and leaves
  // the reference's scale of 1.5 out. The combined name below carries both, with "Dm" directly
  // after the number and no second dot.
  barrel.object.GetDirectionalCopyName(&reference, path);
  EXPECT_STREQ(path, "Data\\Meshes\\Clutter\\Barrel.nif.Dm");
  barrel.object.GetScaledDirectionalCopyName(&reference, path);
  EXPECT_STREQ(path, "Data\\Meshes\\Clutter\\Barrel.nif.1.50Dm");
  // The flat LOD path replaces the four characters ".nif" instead of adding to them, and ignores
  // the scale.
  barrel.object.GetFlatLODPath(&reference, path);
  EXPECT_STREQ(path, "Data\\Meshes\\Clutter\\Barrel_lod_flat.NIF");
}

TEST(QRNObject, LODPathsOfShortAndLongModelPathsStayInTheirBuffer) {
  // A path without room for an extension keeps its characters and gets the suffix.
  ObjectWithID shortPath(kFormTypeSTAT, 0x900, "a.n");
  char path[QRNObject::kPathSize];
  // "a.n" has three characters, fewer than the four that are cut off for an extension. Cutting
  // without a length check would reach in front of the start of the name.
  shortPath.object.GetFlatLODPath(nullptr, path);
  EXPECT_STREQ(path, "Data\\Meshes\\a.n_lod_flat.NIF");

  // Uncut, the flat LOD path would take 12 characters of prefix, 255 of name and 13 of suffix, 280
  // in all. The checks want exactly kPathSize - 1 characters, which means the text is cut at the
  // end and the last byte of the buffer holds the terminator.
  const std::string longModel = std::string(255, 'x') + ".nif";
  ObjectWithID longPath(kFormTypeSTAT, 0x900, longModel.c_str());
  longPath.object.GetFlatLODPath(nullptr, path);
  EXPECT_EQ(std::string(path).size(), QRNObject::kPathSize - 1);
  EXPECT_EQ(std::string(path).rfind("Data\\Meshes\\xxx", 0), 0u);
  // The same limit holds where the suffix is formatted from a number: 12 + 259 + 7 characters for
  // ".1.00Dm" make 278, which is cut as well.
  longPath.object.GetScaledDirectionalCopyName(nullptr, path);
  EXPECT_EQ(std::string(path).size(), QRNObject::kPathSize - 1);
}

TEST(QRNBoundObject, ObjectBoundsSaveAndLoadInBothByteOrders) {
  // The values cover both ends of the 16-bit range and negative numbers, and 0x1234 has two
  // different bytes, so a missing or doubled swap shows up in the comparison.
  const int16_t bounds[6] = {-32768, -2, 3, 32767, 0x1234, -300};
  QRNBoundObject barrel(kFormTypeSTAT);
  barrel.SetBounds(bounds);
  for (bool swapped : {false, true}) {
    const std::string saved = SaveSubRecords([&] { barrel.SaveObjectBounds(); }, swapped);
    // In the swapped form the tag is reversed and the 16-bit length 12 is written high byte first.
    // The explicit size 6 is needed because the literals contain zero bytes, at which a plain C
    // string would end.
    std::string expected = swapped ? std::string("DNBO\0\x0C", 6) : std::string("OBND\x0C\0", 6);
    for (int16_t value : bounds) {
      // The value goes through uint16_t first so that the shift brings in no sign bits. For
      // example -300 is 0xFED4, which gives low byte D4 and high byte FE.
      const auto low = char(uint16_t(value) & 0xFF);
      const auto high = char(uint16_t(value) >> 8);
      expected += swapped ? std::string{high, low} : std::string{low, high};
    }
    ASSERT_EQ(saved, expected) << swapped;
    // The values in memory are not changed by a swapped save.
    EXPECT_EQ(barrel.GetBound(4), 0x1234);

    TemporaryWorkingFolder folder;
    QRNBoundObject loaded(kFormTypeSTAT);
    LoadSubRecords(folder, saved, 44, [&](QRNFile& file) { loaded.LoadObjectBounds(&file); }, swapped);
    for (uint32_t i = 0; i < 6; ++i) EXPECT_EQ(loaded.GetBound(i), bounds[i]) << swapped << " " << i;
  }
}

// Bounds that were never set are still written as a full OBND, so a missing sub-record is not how
// empty bounds are stored.
TEST(QRNBoundObject, ANewBoundObjectSavesTwelveZeroBytesAndAShortOBNDIsIgnored) {
  QRNBoundObject fresh(kFormTypeSTAT);
  EXPECT_EQ(SaveSubRecords([&] { fresh.SaveObjectBounds(); }), std::string("OBND\x0C\0", 6) + std::string(12, '\0'));

  TemporaryWorkingFolder folder;
  QRNBoundObject loaded(kFormTypeSTAT);
  // The length field says 4 and the data holds the values 1 and 2. Neither may end up in the
  // bounds: a sub-record shorter than the full 12 bytes is dropped as a whole, not read as far as
  // it goes.
  const std::string shortBounds = std::string("OBND\x04\0", 6) + std::string("\x01\0\x02\0", 4);
  LoadSubRecords(folder, shortBounds, 44, [&](QRNFile& file) { loaded.LoadObjectBounds(&file); });
  for (uint32_t i = 0; i < 6; ++i) EXPECT_EQ(loaded.GetBound(i), 0) << i;
}

// Set bounds stay as they are unless "bCheckOutOnBoundFix:General" is on;
// empty bounds always take the model's.
TEST(QRNBoundObject, AModelSetsTheBoundsWhenTheyAreEmptyOrTheCheckOutSettingIsOn) {
  NiNodePtr root = new NiNode();
  root->AttachChild(WorldTest::MakeTriangleShape());
  Setting* setting = INISettingCollection::GetSingleton()->Find("bCheckOutOnBoundFix:General");
  ASSERT_NE(setting, nullptr);
  // The setting belongs to a collection shared by the whole process, so its value is kept here and
  // put back after the loop. Otherwise the last case's value would leak into later tests.
  const bool saved = setting->GetBool();
  const int16_t set[6] = {1, 1, 1, 2, 2, 2};
  const struct {
    bool empty;
    bool settingOn;
    int16_t expectedMinX;
  } cases[] = {{true, false, -10}, {false, false, 1}, {false, true, -10}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.empty) + std::to_string(c.settingOn));
    setting->SetBool(c.settingOn);
    QRNBoundObject object(kFormTypeSTAT);
    // An object that skips this call keeps its six zeros, which is what counts as empty.
    if (!c.empty) object.SetBounds(set);
    object.UpdateBoundsFromModel(root);
    EXPECT_EQ(object.GetBound(0), c.expectedMinX);
    // Index 0 is the minimum on X and index 5 the maximum on Z. An expected -10 means that the
    // triangle's bounds were taken, so Z must be 30; otherwise both ends must still come from the
    // set box, 1 and 2. Checking both ends catches a mixture of the two sources.
    EXPECT_EQ(object.GetBound(5), c.expectedMinX == -10 ? 30 : 2);
  }
  setting->SetBool(saved);
}

// Empty bounds read from a record take the model's for the editor's use while
// the record keeps what it held; with the fix setting on, or for a form made
// in the editor, the model's bounds are saved.
TEST(QRNBoundObject, ReadEmptyBoundsFilledFromAModelAreSavedAsReadUnlessFixed) {
  NiNodePtr root = new NiNode();
  root->AttachChild(WorldTest::MakeTriangleShape());
  Setting* setting = INISettingCollection::GetSingleton()->Find("bCheckOutOnBoundFix:General");
  ASSERT_NE(setting, nullptr);
  const bool saved = setting->GetBool();
  const std::string empty = std::string("OBND\x0C\0", 6) + std::string(12, '\0');
  // The first case is the special one: bounds read as zeros, with the setting off, are -10 to 30
  // in memory but go back to the file as twelve zeros. Turning the setting on, or never having
  // read an OBND, makes the save write the model's numbers.
  const struct {
    bool read;
    bool settingOn;
    bool savedAsRead;
  } cases[] = {{true, false, true}, {true, true, false}, {false, false, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.read) + std::to_string(c.settingOn));
    setting->SetBool(c.settingOn);
    TemporaryWorkingFolder folder;
    QRNBoundObject object(kFormTypeSTAT);
    // Without this load the object has the same zero bounds but counts as newly made, and that
    // difference alone changes what is saved.
    if (c.read) LoadSubRecords(folder, empty, 44, [&](QRNFile& file) { object.LoadObjectBounds(&file); });
    object.UpdateBoundsFromModel(root);
    // Memory holds the model's bounds in all three cases; the cases differ in the bytes written
    // below.
    EXPECT_EQ(object.GetBound(0), -10);
    EXPECT_EQ(object.GetBound(5), 30);
    const std::string written = SaveSubRecords([&] { object.SaveObjectBounds(); });
    EXPECT_EQ(written == empty, c.savedAsRead);
  }
  setting->SetBool(saved);
}

TEST(QRNBoundObject, ABBXBoxOnTheRootGivesTheBoundsAndTheGeometryIsIgnored) {
  // The triangle alone spans x -10 and z 30; the box is centred at (100, -50, 7) with half sizes (20.5, 4, 3).
  NiNodePtr root = new NiNode();
  root->AttachChild(WorldTest::MakeTriangleShape());
  auto* box = new QXBound();
  box->SetCenter(NiPoint3(100.0f, -50.0f, 7.0f));
  box->SetExtents(NiPoint3(20.5f, 4.0f, 3.0f));
  // The root holds a counted reference to the box from here on, so the raw pointer stays usable
  // for the change of extents further down.
  root->AddExtraData(box);
  QRNBoundObject object(kFormTypeSTAT);
  object.UpdateBoundsFromModel(root);
  // Each side is centre minus or plus half size with the fraction dropped: 100 - 20.5 = 79.5 gives
  // 79 and 100 + 20.5 = 120.5 gives 120. On Y it is -50 - 4 = -54 and -50 + 4 = -46, on Z 7 - 3 =
  // 4 and 7 + 3 = 10.
  const int16_t expected[6] = {79, -54, 4, 120, -46, 10};
  for (uint32_t i = 0; i < 6; ++i) EXPECT_EQ(object.GetBound(i), expected[i]) << i;
  // A box past the limits leaves the bounds as they were.
  box->SetExtents(NiPoint3(40000.0f, 1.0f, 1.0f));
  // On X the box now reaches 100 + 40000 = 40100, beyond the 32767 an int16_t can hold. Nothing is
  // clamped, the sides on Y and Z that would fit are not taken either, and the triangle is not
  // used as a fallback.
  QRNBoundObject outside(kFormTypeSTAT);
  outside.UpdateBoundsFromModel(root);
  for (uint32_t i = 0; i < 6; ++i) EXPECT_EQ(outside.GetBound(i), 0) << i;
}

TEST(QRNBoundObject, EachItemTypeGoesIntoAContainerByItsOwnRule) {
  QRNObjectWEAP sword;
  QRNObjectWEAP unplayableSword;
  // Weapons and ammunition need their own classes here because their not-playable bits live in the
  // weapon data and the ammo flags. The other items are plain bound objects, told apart by form
  // type and form flags.
  unplayableSword.GetWeaponData().m_flags = QRNObjectWEAP::kFlagNotPlayable;
  QRNAmmo arrow;
  QRNAmmo unplayableArrow;
  unplayableArrow.SetAmmoFlags(QRNAmmo::kFlagNotPlayable);
  QRNBoundObject book(kFormTypeBOOK);
  book.SetFlags(book.GetFlags() | 0x4);  // form flag 0x4 keeps no item out
  QRNBoundObject armour(kFormTypeARMO);
  armour.SetFlags(armour.GetFlags() | 0x4);
  QRNBoundObject hiddenArmour(kFormTypeARMO);
  // For armour the form flag 0x10 keeps the item out, while 0x4 on the armour above does not.
  hiddenArmour.SetFlags(hiddenArmour.GetFlags() | 0x10);
  QRNBoundObject misc(kFormTypeMISC);
  QRNBoundObject potion(kFormTypeALCH);
  QRNBoundObject ingredient(kFormTypeINGR);
  QRNBoundObject note(kFormTypeNOTE);
  QRNBoundObject statue(kFormTypeSTAT);
  QRNBoundObject key(kFormTypeKEYM);
  const struct {
    const char* name;
    QRNBoundObject* object;
    bool added;
  } cases[] = {
      {"weapon", &sword, true},         {"weapon with flag 0x80", &unplayableSword, false},
      {"ammunition", &arrow, true},     {"ammunition with flag 0x2", &unplayableArrow, false},
      {"book with flag 0x4", &book, true}, {"armour with flag 0x4", &armour, true},
      {"armour with flag 0x10", &hiddenArmour, false}, {"misc item", &misc, true},
      {"potion", &potion, true},        {"ingredient", &ingredient, true},
      {"note", &note, true},            {"static", &statue, false},
      {"key", &key, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    QRNContainer chest;
    c.object->AddToContainer(&chest, 1, nullptr);
    // The count is asserted, not just expected, so that GetEntry(0) is not called on a chest that
    // stayed empty. A refused item must leave no entry at all, not one with a count of zero.
    ASSERT_EQ(chest.GetCount(), c.added ? 1u : 0u);
    if (c.added) EXPECT_EQ(chest.GetEntry(0)->m_item, c.object);
  }
}

TEST(QRNBoundObject, TheReferenceUseCounterNeverGoesBelowZero) {
  QRNBoundObject barrel(kFormTypeSTAT);
  EXPECT_EQ(barrel.AddReferenceUse(), 1u);
  EXPECT_EQ(barrel.AddReferenceUse(), 2u);
  // Both calls return the new value, so this runs 1, 0 and then 0 again: a surplus removal is
  // absorbed and does not wrap the unsigned counter.
  EXPECT_EQ(barrel.RemoveReferenceUse(), 1u);
  EXPECT_EQ(barrel.RemoveReferenceUse(), 0u);
  EXPECT_EQ(barrel.RemoveReferenceUse(), 0u);
  EXPECT_EQ(barrel.GetReferenceUseCount(), 0u);
}

}  // namespace

namespace {

TEST(QRNBoundObject, ALODMeshIsFoundBesideTheModelOrReportedWhenAsked) {
  TemporaryWorkingFolder folder;
  ObjectWithID barrel(kFormTypeSTAT, 0x900, "Clutter\\Barrel.nif");
  ReportCapture capture;
  // The argument decides whether a missing mesh is reported, not whether it is looked for; the
  // result is false both times.
  EXPECT_FALSE(barrel.object.HasLODMesh(false));
  EXPECT_TRUE(capture.m_reports.empty());
  EXPECT_FALSE(barrel.object.HasLODMesh(true));
  // The report names the full path with "_lod.NIF" in place of ".nif" and the ID as eight hex
  // digits. A total of one after both calls also confirms that the first one stayed silent.
  EXPECT_EQ(capture.Count("LOD Mesh 'Data\\Meshes\\Clutter\\Barrel_lod.NIF' for object 00000900 '' could not be found.",
                          int(WarningCategory::Models)),
            1);
  // The text "lod" is no real mesh, so the check is about the file being there and not about its
  // contents. The second call finds the file although the first ones failed, so a miss is not
  // remembered.
  folder.Write("Data/Meshes/Clutter/Barrel_lod.NIF", "lod");
  EXPECT_TRUE(barrel.object.HasLODMesh(true));
}

}  // namespace

namespace {

TEST(QRNObject, ACategoryObjectNameIsTheFirstFactoryOfTheCategoryOrUnknown) {
  // Category 8 holds statics; 103 lists nothing.
  const IFormFactory* statics = IFormFactory::FindByObjectType(8);
  ASSERT_NE(statics, nullptr);
  // EXPECT_STREQ accepts two null pointers as equal, so the name is checked first; otherwise the
  // comparison below could pass without any name.
  ASSERT_NE(statics->GetObjectName(), nullptr);
  EXPECT_STREQ(GetCategoryObjectName(8), statics->GetObjectName());
  EXPECT_STREQ(GetCategoryObjectName(103), "UNKNOWN");
  // A number far beyond the categories gets the same answer as one without factories, so callers
  // need no range check of their own.
  EXPECT_STREQ(GetCategoryObjectName(100000), "UNKNOWN");
}

}  // namespace
