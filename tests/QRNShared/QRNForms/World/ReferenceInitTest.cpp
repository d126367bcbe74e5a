// References check themselves once after a load: broken positions, enable
// parent loops, random and automatic doors, short light radii and far
// interior positions are reported (one summary per reference, none for a
// clean one); the light, owner and multibound accessors over the extra data.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "QRNShared/DataFilesTestSupport.h"
#include "QRNShared/ExtraData/ExtraDataList.h"
#include "QRNShared/ExtraData/ExtraEnableStateChildren.h"
#include "QRNShared/ExtraData/TeleportData.h"
#include "QRNShared/FileIO/QRNBuiltInForms.h"
#include "QRNShared/FormComponents/QRNActorBaseData.h"
#include "QRNShared/FormComponents/VLTKeywordForm.h"
#include "QRNShared/QRNForms/Gameplay/VLTDefaultObjectManager.h"
#include "QRNShared/QRNForms/Objects/QRNBoundObject.h"
#include "QXMain/INISettingCollection.h"
#include "QRNShared/QRNForms/QRNFormEditorHooks.h"
#include "QRNShared/QRNForms/QRNPlaceholderForm.h"
#include "QRNShared/QRNForms/World/QRNObjectCELL.h"
#include "QRNShared/QRNForms/World/QRNObjectREFR.h"
#include "QRNShared/QRNForms/World/VLTLocation.h"
#include "QRNShared/RecordsTestSupport.h"

namespace {

constexpr uint32_t kPersistent = 0x400;

std::string Position(FixtureBuilder& b, float x, float y, float z) {
  return b.Sub().U32(b.Bits(x)).U32(b.Bits(y)).U32(b.Bits(z)).U32(0).U32(0).U32(0).Get();
}

std::string Reference(FixtureBuilder& b, uint32_t formID, uint32_t base, const std::string& position,
                      const std::string& extra = "", uint32_t flags = 0) {
  return b.Record("REFR", formID,
                  b.Sub().Chunk("NAME", b.Sub().U32(base).Get()).Get() + extra + b.Sub().Chunk("DATA", position).Get(),
                  flags);
}

// Teleport data to door, the marker at (x, 0, 0).
std::string Teleport(FixtureBuilder& b, uint32_t door, float x) {
  return b.Sub().Chunk("XTEL", b.Sub().U32(door).U32(b.Bits(x)).U32(0).U32(0).U32(0).U32(0).U32(0).U32(0).Get()).Get();
}

std::string Summary(uint32_t reference) {
  char text[32];
  std::snprintf(text, sizeof text, "Ref: '' (%08X)", reference);
  return text;
}

// Warnings holding text under that category.
int CountIn(const YesCapture& capture, const std::string& text, int category) {
  int count = 0;
  for (const CapturedReport& report : capture.m_reports) {
    count += report.m_category == category && report.m_text.find(text) != std::string::npos;
  }
  return count;
}

uint32_t s_scriptPasses = 0;
uint32_t s_lastScriptForm = 0;

class ReferenceInit : public ::testing::Test {
 protected:
  void SetUp() override {
    QRNFormEditorHooks::Get().m_processFormScripts1 = [](uint32_t formID) {
      ++s_scriptPasses;
      s_lastScriptForm = formID;
    };
    FixtureBuilder b(false);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Bases: a rock, a random door (a TNAM destination), two automatic doors
    // (door flag 0x2), a plain door, a light of radius 10 and one of 300.
    const std::string doors =
        b.Record("DOOR", 0x901, b.Text("EDID", "RandomDoor") + b.Sub().Chunk("FNAM", std::string(1, '\0')).Get() +
                                    b.Sub().Chunk("TNAM", b.Sub().U32(0x801).Get()).Get()) +
        b.Record("DOOR", 0x902, b.Text("EDID", "AutoDoor") + b.Sub().Chunk("FNAM", std::string(1, '\x02')).Get()) +
        b.Record("DOOR", 0x903, b.Text("EDID", "PlainDoor") + b.Sub().Chunk("FNAM", std::string(1, '\0')).Get());
    const std::string lights =
        b.Record("LIGH", 0x904, b.Text("EDID", "Candle") + b.Sub().Chunk("DATA", b.Sub().U32(0).U32(10).Get() + std::string(40, '\0')).Get()) +
        b.Record("LIGH", 0x905, b.Text("EDID", "Torch") + b.Sub().Chunk("DATA", b.Sub().U32(0).U32(300).Get() + std::string(40, '\0')).Get()) +
        b.Record("LIGH", 0x906, b.Text("EDID", "Lamp") + b.Sub().Chunk("DATA", b.Sub().U32(0).U32(250).Get() + std::string(40, '\0')).Get());
    const std::string xrds = b.Sub().Chunk("XRDS", b.Sub().U32(b.Bits(9.5f)).Get()).Get();
    const std::string references =
        Reference(b, 0x910, 0x900, Position(b, nan, 1, 2)) +
        Reference(b, 0x911, 0x900, Position(b, 1, 1, 1), b.Sub().Chunk("XESP", b.Sub().U32(0x912).U32(0).Get()).Get()) +
        Reference(b, 0x912, 0x900, Position(b, 2, 1, 1), b.Sub().Chunk("XESP", b.Sub().U32(0x911).U32(0).Get()).Get()) +
        // The random door leads to the plain door 0x917.
        Reference(b, 0x913, 0x901, Position(b, 0, 0, 0), Teleport(b, 0x917, 100), kPersistent) +
        // Doors 0x914 and 0x916 lead to the automatic doors at the origin, markers 350 and 350.5 away.
        Reference(b, 0x914, 0x903, Position(b, 0, 0, 0), Teleport(b, 0x915, 350.0f), kPersistent) +
        Reference(b, 0x915, 0x902, Position(b, 0, 0, 0), Teleport(b, 0x914, 1000.0f), kPersistent) +
        Reference(b, 0x916, 0x903, Position(b, 0, 0, 0), Teleport(b, 0x918, 350.5f), kPersistent) +
        Reference(b, 0x917, 0x903, Position(b, 0, 0, 0), Teleport(b, 0x913, 1000.0f), kPersistent) +
        Reference(b, 0x918, 0x902, Position(b, 0, 0, 0), Teleport(b, 0x916, 1000.0f), kPersistent) +
        Reference(b, 0x919, 0x904, Position(b, 0, 0, 0), xrds) + Reference(b, 0x91A, 0x904, Position(b, 0, 0, 0)) +
        Reference(b, 0x91B, 0x900, Position(b, 40000, 0, 0)) + Reference(b, 0x91C, 0x900, Position(b, 5, 5, 5)) +
        Reference(b, 0x91D, 0x905, Position(b, 0, 0, 0)) + Reference(b, 0x91E, 0x906, Position(b, 0, 0, 0));
    const std::string body =
        b.Group(0, CodeOf("DOOR"), doors) + b.Group(0, CodeOf("LIGH"), lights) +
        b.Group(0, CodeOf("STAT"), b.Record("STAT", 0x900, b.Text("EDID", "Rock"))) +
        b.Group(0, CodeOf("CELL"),
                b.Group(2, 1, b.Group(3, 0, InteriorCellRecord(b, 0x801, "Hall") + b.Group(6, 0x801, b.Group(9, 0x801, references)))));
    m_data.WriteFile("Init.qdp", b.File(body));
    m_data.Select({}, "Init.qdp");
    ASSERT_TRUE(m_data->LoadFiles(false));
  }
  void TearDown() override { QRNFormEditorHooks::Get().m_processFormScripts1 = nullptr; }

  static QRNObjectREFR* Ref(uint32_t formID) {
    QRNForm* form = QRNForm::LookupByID(formID);
    return form != nullptr ? form->AsReference() : nullptr;
  }

  YesCapture m_capture;
  DataFolderScope m_data;
};

}  // namespace

TEST_F(ReferenceInit, EachBrokenReferenceIsReportedAndRepairedWithOneSummaryAndACleanOneWithNone) {
  const int masterFile = int(WarningCategory::MasterFile);
  // NaN position: reset and reported, with the summary naming the interior cell.
  ASSERT_NE(Ref(0x910), nullptr);
  EXPECT_EQ(Ref(0x910)->GetPosition().x, 0.0f);
  EXPECT_EQ(CountIn(m_capture, "Corrupt location found on reference, setting to (0, 0, 0).", masterFile), 1);
  EXPECT_EQ(m_capture.Count(Summary(0x910) + "\nCell: 'Hall' (00000801)"), 1);
  EXPECT_EQ(m_capture.Count("初始化引用过程中出现错误:\n\nBase: 'Rock' (00000900)\nRef: '' (00000910)"), 1);

  // The enable-parent loop: one of the two loses its parent, and only that one is summarised.
  const bool firstHasParent = Ref(0x911)->GetEnableStateParent() != nullptr;
  const bool secondHasParent = Ref(0x912)->GetEnableStateParent() != nullptr;
  EXPECT_NE(firstHasParent, secondHasParent);
  EXPECT_EQ(m_capture.Count("loop"), 1);
  EXPECT_EQ(m_capture.Count(Summary(firstHasParent ? 0x912 : 0x911)), 1);
  EXPECT_EQ(m_capture.Count(Summary(firstHasParent ? 0x911 : 0x912)), 0);
  // The one cleared has left its former parent's enable children; the other is still a child.
  QRNObjectREFR* kept = Ref(firstHasParent ? 0x911 : 0x912);
  QRNObjectREFR* cleared = Ref(firstHasParent ? 0x912 : 0x911);
  const auto childOf = [](QRNObjectREFR* parent, QRNObjectREFR* child) {
    ExtraRefHandle handle;
    child->GetHandle(handle);
    const ExtraEnableStateChildren* children = parent->GetExtraDataList().GetEnableStateChildren();
    return children != nullptr && children->Contains(handle.GetValue());
  };
  EXPECT_FALSE(childOf(kept, cleared));
  EXPECT_TRUE(childOf(cleared, kept));

  // The random door loses its teleport data and has no marker.
  EXPECT_EQ(Ref(0x913)->GetTeleportData(), nullptr);
  EXPECT_EQ(CountIn(m_capture, "Random teleport doors cannot have preexisting teleport data. Teleport data will be removed.", masterFile),
            1);
  EXPECT_EQ(CountIn(m_capture, "Random door has no teleport marker.", masterFile), 1);

  // The automatic door's marker at 350 units is too close; at 350.5 it is not.
  EXPECT_EQ(CountIn(m_capture, "Automatic door '' (00000914) [350 units] in cell 'Hall' has its teleport marker too close "
                            "to the linked door.", masterFile),
            1);
  EXPECT_EQ(m_capture.Count("Automatic door '' (00000916)"), 0);
  EXPECT_EQ(m_capture.Count(Summary(0x916)), 0);

  // A light radius of 10 + 9.5 is below 20; without an ExtraRadius nothing is said.
  EXPECT_FLOAT_EQ(Ref(0x919)->GetRadius(), 19.5f);
  EXPECT_EQ(CountIn(m_capture, "Ref light radius 19.50 is less than minimum of 20.", int(WarningCategory::Rendering)), 1);
  EXPECT_EQ(m_capture.Count(Summary(0x91A)), 0);

  // Far out in an interior cell.
  EXPECT_EQ(CountIn(m_capture, "Potentially Invalid X value (40000.00) on reference:\n\n", masterFile), 1);
  EXPECT_EQ(m_capture.Count("Potentially Invalid Y value"), 0);

  // The clean rock: no summary; every reference was initialised once and its scripts passed once.
  EXPECT_EQ(m_capture.Count(Summary(0x91C)), 0);
  for (uint32_t id = 0x910; id <= 0x91E; ++id) EXPECT_TRUE(Ref(id)->IsInitialized()) << std::hex << id;
  const uint32_t passes = s_scriptPasses;
  Ref(0x91C)->InitItem();
  EXPECT_EQ(s_scriptPasses, passes);
  EXPECT_TRUE(m_capture.Questions().empty());
}

TEST_F(ReferenceInit, LightValuesAreOffsetsFromTheBaseAndTheDefaultShadowBiasFollowsTheRadius) {
  QRNObjectREFR* candle = Ref(0x91A);
  ASSERT_NE(candle, nullptr);
  candle->SetRadius(10.0005f);
  EXPECT_EQ(candle->GetExtraDataList().GetRadius(), 0.0f);
  candle->SetRadius(25.0f);
  EXPECT_FLOAT_EQ(candle->GetExtraDataList().GetRadius(), 15.0f);
  EXPECT_FLOAT_EQ(candle->GetRadius(), 25.0f);
  EXPECT_EQ(candle->GetFOV(), 90.0f);  // a field of view of 0 reads as 90
  // Radius 300: 8.063175 ln(708.5018) - 42.72844; radius 250 gives less than 2.
  EXPECT_NEAR(Ref(0x91D)->GetDefaultShadowDepthBias(), 8.063175 * std::log(708.5018) - 42.72844, 1e-3);
  EXPECT_NEAR(Ref(0x91D)->GetDefaultShadowDepthBias(), 10.19, 0.01);
  EXPECT_EQ(Ref(0x91E)->GetDefaultShadowDepthBias(), 2.0f);
  // Not a light: no light values.
  EXPECT_EQ(Ref(0x91C)->GetDefaultShadowDepthBias(), 0.0f);
  Ref(0x91C)->SetFOV(30.0f);
  EXPECT_EQ(Ref(0x91C)->GetFOV(), 0.0f);
}

TEST_F(ReferenceInit, ADoorWithoutOwnerTakesItsDestinationsOwnerAndMultiboundRefsTakeMarkersOnly) {
  QRNPlaceholderForm faction(kFormTypeFACT);
  QRNObjectREFR* door = Ref(0x914);
  QRNObjectREFR* destination = Ref(0x915);
  ASSERT_NE(door->GetDestinationDoor(), nullptr);
  EXPECT_EQ(door->GetDestinationDoor(), destination);
  destination->GetExtraDataList().SetOwner(&faction);
  EXPECT_EQ(door->GetOwner(), &faction);
  EXPECT_EQ(door->GetOwnOwner(), nullptr);
  // Setting an owner takes the destination's away; clearing clears both.
  door->SetOwner(&faction);
  EXPECT_EQ(destination->GetOwnOwner(), nullptr);
  door->ClearOwnership();
  EXPECT_EQ(door->GetOwner(), nullptr);
  // The teleport marker of a door is owned by it.
  ASSERT_NE(door->GetTeleportData(), nullptr);
  EXPECT_EQ(door->GetTeleportData()->GetMarker()->GetOwnOwner(), door);
  // A reference that is no marker is never stored as a multibound reference.
  Ref(0x91C)->SetMultiBoundRef(Ref(0x91B));
  EXPECT_EQ(Ref(0x91C)->GetMultiBoundRef(), nullptr);
  EXPECT_EQ(Ref(0x91C)->GetMultiBoundHalfExtents(), nullptr);
}

TEST(ReferencePersistenceLocation, ARefMustLieInItsLocationOrBelowIt) {
  ReportCapture capture;
  VLTLocation region, town, elsewhere;
  town.SetParentLocation(&region);
  region.SetEditorID("Region");
  elsewhere.SetEditorID("Elsewhere");
  QRNObjectCELL cell;
  cell.SetInterior(true);
  cell.GetExtraDataList().SetLocation(&town);
  QRNObjectREFR inTown, inRegion, away, nowhere;
  inTown.GetExtraDataList().SetLocation(&town);
  inRegion.GetExtraDataList().SetLocation(&region);
  away.GetExtraDataList().SetLocation(&elsewhere);
  nowhere.GetExtraDataList().SetLocation(&region);
  for (QRNObjectREFR* reference : {&inTown, &inRegion, &away}) reference->SetParentCell(&cell);
  const struct {
    QRNObjectREFR* reference;
    const char* warning;
  } cases[] = {{&inTown, nullptr},
               {&inRegion, nullptr},
               {&away, "Ref is not in its persistence location 'Elsewhere' (00000000)."},
               {&nowhere, "Ref is not in its persistence location 'Region' (00000000)."}};
  for (const auto& test : cases) {
    capture.m_reports.clear();
    test.reference->CheckPersistenceLocation();
    if (test.warning == nullptr) {
      EXPECT_TRUE(capture.m_reports.empty());
    } else {
      ASSERT_EQ(capture.m_reports.size(), 1u);
      EXPECT_EQ(capture.m_reports[0].m_text, test.warning);
      EXPECT_EQ(capture.m_reports[0].m_category, int(WarningCategory::Cells));
    }
  }
  for (QRNObjectREFR* reference : {&inTown, &inRegion, &away}) reference->SetParentCell(nullptr);
}

namespace {

// A static that carries keywords, and an NPC with actor base data.
class KeywordedStatic : public QRNBoundObject, public VLTKeywordForm {
 public:
  KeywordedStatic() : QRNBoundObject(kFormTypeSTAT) {}
};

class TemplatedNPC : public QRNPlaceholderForm, public QRNActorBaseData {
 public:
  TemplatedNPC() : QRNPlaceholderForm(kFormTypeNPC_) {}
};

}  // namespace

TEST(ReferenceInitChecks, DummyObjectsNeedALeveledListAndLeveledActorsAModifierWhenAskedFor) {
  constexpr uint32_t kDummyKeyword = 157;
  YesCapture capture;
  QRNPlaceholderForm dummyKeyword(kFormTypeKYWD), otherKeyword(kFormTypeKYWD), leveledItems(kFormTypeLVLI);
  QRNPlaceholderForm leveledActors(kFormTypeLVLN);
  constexpr uint32_t kListID = 0x950;
  leveledItems.SetFormID(kListID, false);
  ASSERT_EQ(QRNForm::LookupByID(kListID), &leveledItems);
  VLTDefaultObjectManager::GetSingleton()->SetDefaultObject(kDummyKeyword, &dummyKeyword);
  ASSERT_EQ(VLTDefaultObjectManager::GetSingleton()->GetDefaultObject(kDummyKeyword), &dummyKeyword);
  KeywordedStatic dummy, plain;
  dummy.AddKeyword(&dummyKeyword);
  plain.AddKeyword(&otherKeyword);
  TemplatedNPC levelled, unique;
  levelled.SetTemplate(&leveledActors);
  Setting* checkActors = INISettingCollection::GetSingleton()->Find("bCheckLevActorsOnInit:General");
  ASSERT_NE(checkActors, nullptr);
  const char* kDummyWarning = "Dummy object ref does not have a leveled list. This ref will never be visible in game.";
  const char* kActorWarning = "No leveled actor modifier on reference:\n\n";
  const struct {
    QRNForm* base;
    bool withList;      // ExtraLeveledItemBase
    int32_t modifier;   // ExtraLevCreaModifier, 4 = none
    bool checkActors;   // "bCheckLevActorsOnInit:General"
    const char* warning;
    int category;
  } cases[] = {
      {&dummy, false, 4, false, kDummyWarning, int(WarningCategory::Cells)},
      {&dummy, true, 4, false, nullptr, 0},
      {&plain, false, 4, false, nullptr, 0},
      {&levelled, false, 4, true, kActorWarning, int(WarningCategory::MasterFile)},
      {&levelled, false, 1, true, nullptr, 0},
      {&levelled, false, 4, false, nullptr, 0},
      {&unique, false, 4, true, nullptr, 0},
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(testing::Message() << test.base->GetFormType() << test.withList << test.modifier << test.checkActors);
    checkActors->SetBool(test.checkActors);
    capture.m_reports.clear();
    QRNObjectREFR reference;
    reference.SetBaseObject(test.base);
    // As a load leaves it: the list's form ID, resolved by InitItem.
    if (test.withList) {
      reference.GetExtraDataList().SetLeveledItemBase(reinterpret_cast<QRNForm*>(uintptr_t(kListID)));
    }
    if (test.modifier != 4) reference.GetExtraDataList().SetLevCreaModifier(test.modifier);
    reference.SetInitialized(false);
    reference.InitItem();
    // Exactly the expected warning of the two, in its category.
    int dummyWarnings = 0, actorWarnings = 0;
    for (const CapturedReport& report : capture.m_reports) {
      const bool isDummy = report.m_text.find(kDummyWarning) == 0;
      const bool isActor = report.m_text.find(kActorWarning) == 0;
      dummyWarnings += isDummy;
      actorWarnings += isActor;
      if (isDummy || isActor) {
        EXPECT_EQ(report.m_category, test.category);
      }
    }
    EXPECT_EQ(dummyWarnings, test.warning == kDummyWarning ? 1 : 0);
    EXPECT_EQ(actorWarnings, test.warning == kActorWarning ? 1 : 0);
    reference.SetBaseObject(nullptr);
  }
  checkActors->SetBool(false);
  VLTDefaultObjectManager::GetSingleton()->SetDefaultObject(kDummyKeyword, nullptr);
}
