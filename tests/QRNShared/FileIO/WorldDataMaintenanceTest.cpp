// Duplicate references, the exterior cell position export and the
// minimisation of reference persistence.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "QRNShared/DataHandlerTestSupport.h"
#include "QRNShared/FileIO/DataHandlerEditorHooks.h"
#include "QRNShared/FileIO/QRN.h"
#include "QRNShared/FileIO/QRNBuiltInForms.h"
#include "QRNShared/FileIO/QRNDataHandler.h"
#include "QRNShared/FileIO/QRNFile.h"
#include "QRNShared/QRNFileTestSupport.h"
#include "QRNShared/LocalizationToolsTestSupport.h"
#include "QRNShared/QRNForms/Objects/QRNBoundObject.h"
#include "QRNShared/QRNForms/Objects/QRNObjectSTAT.h"
#include "QRNShared/QRNForms/QRNPlaceholderForm.h"
#include "QRNShared/QRNForms/World/QRNObjectCELL.h"
#include "QRNShared/QRNForms/World/QRNObjectREFR.h"
#include "QRNShared/QRNForms/World/QRNWorldSpace.h"
#include "QRNShared/Regions/QRNRegion.h"
#include "QRNShared/misc/CheckInPassServices.h"
#include "QXMain/INISettingCollection.h"

namespace {

// Checks the data handler's upkeep of placed references, cells and regions against a small world
// built in memory. Each test makes a WorldData, places references through it, runs one handler or
// cell operation and then compares flags, return counts and captured report text. The handler, QRN
// and the settings are shared state, so the scope objects set them up and put them back in reverse
// order of declaration. Fakes for version control and the check-in pass take the place of the real
// services and record what the operation asked of them.
constexpr float kPi = 3.14159265358979323846f;

// Keeps an INI setting's value for the scope.
class BoolSettingScope {
 public:
  // The name must belong to an existing setting, because the pointer found is used at once to read
  // the old value.
  BoolSettingScope(const char* name, bool value) : m_setting(INISettingCollection::GetSingleton()->Find(name)) {
    m_old = m_setting->GetBool();
    m_setting->SetBool(value);
  }
  // Running in the destructor restores the value even when a failed ASSERT leaves the test early.
  ~BoolSettingScope() { m_setting->SetBool(m_old); }
  BoolSettingScope(const BoolSettingScope&) = delete;
  BoolSettingScope& operator=(const BoolSettingScope&) = delete;

 private:
  Setting* m_setting;
  bool m_old = false;
};

// A handler with one worldspace, an interior cell and a static to place.
struct WorldData {
  // Declared first, so it exists before the constructor body adds forms and is destroyed only
  // after the destructor body has cleared them.
  HandlerTestScope handler;
  QRNWorldSpace* world = new QRNWorldSpace();
  QRNObjectSTAT* box = new QRNObjectSTAT();
  QRNObjectCELL* interior = nullptr;
  // Starts above the fixed form IDs the tests hand out (0x4000 to 0x4500), so a placed reference
  // never takes one of those.
  uint32_t nextID = 0x5000;

  WorldData() {
    QRN::Create();
    world->SetFormID(0x4000, false);
    world->SetEditorID("Tamrel");
    handler->AddForm(world);
    box->SetFormID(0x4001, false);
    box->SetEditorID("Box");
    handler->AddForm(box);
    interior = handler->NewInteriorCell("Cellar");
  }
  // The data is cleared while both the handler and QRN still exist; swapping the two calls would
  // clear forms after QRN is gone.
  ~WorldData() {
    handler->ClearData();
    QRN::Destroy();
  }

  // Creates a reference with the next free ID and adds it at the end of the cell's list, an order
  // some tests rely on when they look references up by index. Without a base it refers to the box,
  // so two calls with the same place and angle give a duplicate pair.
  QRNObjectREFR* Place(QRNObjectCELL* cell, QRNPoint3 position, QRNPoint3 angle = {}, QRNForm* base = nullptr) {
    auto* reference = new QRNObjectREFR();
    reference->SetFormID(nextID++, false);
    reference->SetBaseObject(base != nullptr ? base : box);
    reference->SetPosition(position);
    reference->SetAngle(angle);
    cell->AddReference(reference);
    return reference;
  }
};

}  // namespace

TEST(CellDuplicates, ReferencesAreDuplicatesOnlyWithinOneUnitAndOneDegree) {
  ReportCapture capture;
  WorldData data;
  // Angles are in radians, so the turns below are written as multiples of this.
  const float degree = kPi / 180.0f;
  struct Case {
    QRNPoint3 offset;
    QRNPoint3 turn;
    bool duplicate;
  };
  // Each axis is compared on its own: an offset of 0.99 on both y and z is about 1.4 units away in
  // a straight line and still counts as a duplicate. The position limit is exclusive, since
  // exactly 1.0 is no longer a duplicate in either direction. For angles the cases pin 0.9 degrees
  // as inside and 1.01 as outside, on more than one axis.
  const Case cases[] = {
      {{0.99f, 0, 0}, {}, true},           {{1.0f, 0, 0}, {}, false},         {{0, 0, -1.0f}, {}, false},
      {{0, 0.99f, 0.99f}, {}, true},       {{}, {0, 0, 0.9f * degree}, true}, {{}, {0, 0, 1.01f * degree}, false},
      {{}, {1.01f * degree, 0, 0}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.offset.x << "," << c.offset.y << "," << c.offset.z << " turn " << c.turn.z);
    QRNObjectREFR* a = data.Place(data.interior, {100, 100, 100}, {0.5f, 0.5f, 0.5f});
    QRNObjectREFR* b = data.Place(data.interior, {100 + c.offset.x, 100 + c.offset.y, 100 + c.offset.z},
                                  {0.5f + c.turn.x, 0.5f + c.turn.y, 0.5f + c.turn.z});
    EXPECT_EQ(QRNObjectCELL::AreDuplicates(a, b), c.duplicate);
    EXPECT_EQ(data.interior->DeleteDuplicatesOf(a), c.duplicate ? 1u : 0u);
    EXPECT_EQ(b->IsDeleted(), c.duplicate);
    // Each case places its pair around the same spot, so both are marked deleted to keep them from
    // being matched in the next case, where the expected count is at most one.
    a->SetDeleted(true);
    b->SetDeleted(true);
  }
  // A reference of another object never duplicates.
  auto* other = new QRNObjectSTAT();
  other->SetFormID(0x4002, false);
  data.handler->AddForm(other);
  QRNObjectREFR* a = data.Place(data.interior, {0, 0, 0});
  // Place and angle are identical here, so only the differing base object can make the answer
  // false.
  QRNObjectREFR* b = data.Place(data.interior, {0, 0, 0}, {}, other);
  EXPECT_FALSE(QRNObjectCELL::AreDuplicates(a, b));
}

TEST(CellDuplicates, TheNamedReferenceIsKeptWhicheverWasPassedIn) {
  ReportCapture capture;
  WorldData data;
  for (bool passNamed : {true, false}) {
    SCOPED_TRACE(passNamed);
    QRNObjectREFR* named = data.Place(data.interior, {10, 10, 10});
    named->SetEditorID(passNamed ? "KeptA" : "KeptB");
    // Half a unit away on x, which is inside the limit, so the pair are duplicates without being
    // identical.
    QRNObjectREFR* plain = data.Place(data.interior, {10.5f, 10, 10});
    EXPECT_EQ(data.interior->DeleteDuplicatesOf(passNamed ? named : plain), 1u);
    EXPECT_FALSE(named->IsDeleted());
    EXPECT_TRUE(plain->IsDeleted());
    // The plain reference is already deleted; retiring the named one too leaves the spot empty for
    // the second pass, which would otherwise find a third reference there.
    named->SetDeleted(true);
  }
  // One heading and one deletion line per pass of the loop. Count matches on part of a message, as
  // the short prefix here and the full line below both find the same report.
  EXPECT_EQ(capture.Count("--------Found Duplicate references:", int(WarningCategory::Default)), 2);
  EXPECT_EQ(capture.Count("DELETED Duplicate reference", int(WarningCategory::Default)), 2);
  char expected[200];
  // Deletion only marks a reference and leaves it in the cell's list, so the last entry is still
  // the plain one from the second pass. The expected text has 10 for x although that reference
  // stands at 10.5.
  const QRNObjectREFR* last = data.interior->GetReferenceAt(data.interior->GetReferenceCount() - 1);
  std::snprintf(expected, sizeof expected,
                "DELETED Duplicate reference (%08X) to object \"Box\" (00004001) at (10,10,10) in cell Cellar.",
                last->GetFormID());
  EXPECT_EQ(capture.Count(expected), 1);

  // Two named duplicates: reported, nothing deleted; a used one is kept too.
  QRNObjectREFR* first = data.Place(data.interior, {50, 50, 50});
  QRNObjectREFR* second = data.Place(data.interior, {50, 50, 50});
  first->SetEditorID("One");
  second->SetEditorID("Two");
  EXPECT_EQ(data.interior->DeleteDuplicatesOf(first), 0u);
  EXPECT_FALSE(first->IsDeleted() || second->IsDeleted());
  EXPECT_EQ(capture.Count("Did not delete NAMED duplicate reference"), 1);
  QRNObjectREFR* used = data.Place(data.interior, {70, 70, 70});
  QRNObjectREFR* unused = data.Place(data.interior, {70, 70, 70});
  // Having a user protects a reference just as a name does, and the user need not be a reference:
  // here it is the static itself.
  used->AddFormUser(data.box);
  EXPECT_EQ(data.interior->DeleteDuplicatesOf(used), 1u);
  EXPECT_TRUE(unused->IsDeleted());
  EXPECT_FALSE(used->IsDeleted());
  // A null reference is accepted and removes nothing.
  EXPECT_EQ(data.interior->DeleteDuplicatesOf(nullptr), 0u);
}

TEST(CellDuplicates, DeleteAllDuplicatesLeavesDoorAndTravelMarkersAlone) {
  ReportCapture capture;
  WorldData data;
  auto* door = new QRNObjectSTAT();
  door->SetFormID(0x4010, false);
  data.handler->AddForm(door);
  // The built-in form table outlives this test, so the previous entry is kept to be put back at
  // the end.
  QRNForm* oldDoor = QRNBuiltInForms::Get(BuiltInForm::DoorMarker);
  QRNBuiltInForms::Set(BuiltInForm::DoorMarker, door);
  data.Place(data.interior, {0, 0, 0}, {}, door);
  data.Place(data.interior, {0, 0, 0}, {}, door);
  QRNObjectREFR* a = data.Place(data.interior, {5, 5, 5});
  QRNObjectREFR* b = data.Place(data.interior, {5, 5, 5});
  QRNObjectREFR* c = data.Place(data.interior, {5.5f, 5, 5});
  // All three box references lie within one unit of each other, so one stays and two go. The two
  // door references are identical as well but add nothing to the count.
  EXPECT_EQ(data.interior->DeleteAllDuplicates(), 2u);
  // The walk runs from the last reference: it is the one kept.
  EXPECT_TRUE(a->IsDeleted());
  EXPECT_TRUE(b->IsDeleted());
  EXPECT_FALSE(c->IsDeleted());
  // Indices 0 and 1 are the door references, because they were placed in the cell first.
  for (uint32_t i = 0; i < 2; ++i) EXPECT_FALSE(data.interior->GetReferenceAt(i)->IsDeleted());
  // Without this the table would keep pointing at a form that belongs to this test's handler.
  QRNBuiltInForms::Set(BuiltInForm::DoorMarker, oldDoor);
}

TEST(DataHandlerDuplicates, TheCheckAsksNothingAndRemovesNothingByDefault) {
  YesCapture capture;
  WorldData data;
  QRNObjectREFR* a = data.Place(data.interior, {1, 1, 1});
  data.Place(data.interior, {1, 1, 1});
  // An identical pair is present, so the zero comes from the check not running rather than from
  // having nothing to find.
  EXPECT_EQ(data.handler->RemoveDuplicateReferences(), 0u);
  EXPECT_TRUE(capture.Questions().empty());
  EXPECT_FALSE(a->IsDeleted());
}

TEST(DataHandlerDuplicates, TheCheckCoversInteriorsAndExteriorCellsOnceTheUserAgrees) {
  YesCapture capture;
  WorldData data;
  // The setting is worded as a switch that disables the check, so false is what turns it on.
  BoolSettingScope enabled("bDisableDuplicateReferenceCheck:General", false);
  // Nothing to remove: the question, but no warning.
  EXPECT_EQ(data.handler->RemoveDuplicateReferences(), 0u);
  ASSERT_EQ(capture.Questions().size(), 1u);
  EXPECT_NE(capture.Questions()[0].find("Run duplicate reference check for all references in all cells?"),
            std::string::npos);
  EXPECT_EQ(capture.Count("duplicate references were removed"), 0);

  QRNObjectCELL* exterior = data.handler->NewCell("Field", 2, 3, data.world);
  data.Place(data.interior, {1, 1, 1});
  data.Place(data.interior, {1, 1, 1});
  // Cells are 4096 units wide, so cell (2, 3) starts at x 8192 and y 12288; these positions lie
  // just inside it.
  data.Place(exterior, {8200, 12300, 0});
  data.Place(exterior, {8200, 12300, 0});
  data.Place(exterior, {8200, 12300.5f, 0});
  // The interior pair loses one reference and the exterior three lose two, the third being only
  // half a unit off, which makes 3 over both kinds of cell.
  EXPECT_EQ(data.handler->RemoveDuplicateReferences(), 3u);
  EXPECT_EQ(capture.Count("3 duplicate references were removed."), 1);
}

TEST(ExteriorCellPositions, OnlyNamedExteriorCellsOfAWorldspaceAreListed) {
  ReportCapture capture;
  TemporaryWorkingFolder folder;
  WorldData data;
  data.handler->NewCell("Riverside", -3, 7, data.world);
  data.handler->NewCell("", 1, 1, data.world);  // unnamed
  // This cell has a name and belongs to the worldspace, yet it must not be listed, because it
  // holds persistent references rather than a place on the grid.
  QRNObjectCELL* persistent = data.world->GetOrCreatePersistentCell();
  persistent->SetFormID(0x4100, false);
  persistent->SetEditorID("PersistentOne");
  QRNObjectCELL* cellar = data.interior;
  // Makes sure the interior cell can be found by its ID, so its absence from the export means it
  // was passed over and not that it was never registered.
  ASSERT_NE(QRNForm::LookupByID(cellar->GetFormID()), nullptr);
  ASSERT_TRUE(data.handler->ExportExteriorCellPositions());
  // Comparing the whole file proves that the other cells are left out. A line holds the cell's
  // name, the worldspace's name and the x and y grid coordinates, separated by tabs.
  EXPECT_EQ(folder.Read("COCInfo.dat"), "Riverside\tTamrel\t-3\t7\n");
}

TEST(ExteriorCellPositions, AnUnwritableFileIsReportedByName) {
  ReportCapture capture;
  TemporaryWorkingFolder folder;
  WorldData data;
  std::filesystem::create_directory(folder.GetPath() / "COCInfo.dat");  // a folder in the file's place
  EXPECT_FALSE(data.handler->ExportExteriorCellPositions());
  EXPECT_EQ(capture.Count("Unable to create file \"COCInfo.dat\""), 1);
}

namespace {

// Version control whose check-in records the form IDs written and their flags at the time.
class WrittenForms : public FakeVersionControl {
 public:
  // The flags are copied at the moment of writing, so a test can tell whether a change was made
  // before the form was written or only afterwards.
  bool WriteFormToMaster(QRNVersionControl*, QRNForm* form) override {
    m_written.push_back({form->GetFormID(), form->GetFlags()});
    return true;
  }
  // Finds the first record for the ID; flags is left untouched when there is none, so callers
  // assert the result before they use it.
  bool Wrote(uint32_t formID, uint32_t* flags = nullptr) const {
    for (const auto& [id, written] : m_written) {
      if (id != formID) continue;
      if (flags != nullptr) *flags = written;
      return true;
    }
    return false;
  }
  std::vector<std::pair<uint32_t, uint32_t>> m_written;
};

}  // namespace

TEST(ReferencePersistence, WithoutAPassNothingChanges) {
  ReportCapture capture;
  WorldData data;
  QRNFile master("Master.qdm", "Data\\");
  data.handler->AddLoadedFile(&master);
  QRNObjectREFR* lonely = data.Place(data.interior, {0, 0, 0});
  lonely->SetPersistent(true);
  // Reset after SetPersistent so that an altered mark seen later could only come from the call
  // under test.
  lonely->SetAltered(false);
  EXPECT_EQ(data.handler->MinimizeRefPersistence(), 0u);
  EXPECT_TRUE(lonely->IsPersistent());
  EXPECT_FALSE(lonely->IsAltered());
  EXPECT_EQ(capture.Count("Could not start a version-control pass on Master.qdm"), 1);
  // The handler holds a pointer to master, a local that is destroyed before data, so the list is
  // emptied first.
  data.handler->ClearLoadedFiles();
}

TEST(ReferencePersistence, SameCellUsersClearPersistenceAndOtherCellUsersKeepIt) {
  ReportCapture capture;
  WrittenForms versionControl;
  FakeCheckInPass pass;
  WorldData data;
  QRNFile master("Master.qdm", "Data\\");
  data.handler->AddLoadedFile(&master);
  QRNObjectCELL* other = data.handler->NewInteriorCell("Attic");

  QRNObjectREFR* lonely = data.Place(data.interior, {0, 0, 0});  // no users
  QRNObjectREFR* neighbourly = data.Place(data.interior, {100, 0, 0});
  QRNObjectREFR* neighbour = data.Place(data.interior, {200, 0, 0});
  QRNObjectREFR* remote = data.Place(data.interior, {300, 0, 0});
  QRNObjectREFR* farUser = data.Place(other, {0, 0, 0});
  // A reference in no cell (as the editor's own player reference) has no cell record to rewrite.
  auto* outside = new QRNObjectREFR();
  outside->SetFormID(data.nextID++, false);
  outside->SetBaseObject(data.box);
  for (QRNObjectREFR* reference : {lonely, neighbourly, remote, outside}) reference->SetPersistent(true);
  // The two users differ only in where they stand: neighbour shares the cell of the reference it
  // uses, while farUser is in the other interior.
  neighbourly->AddFormUser(neighbour);
  remote->AddFormUser(farUser);

  // Starts as true so that the false expected next shows the call writes the result itself, even
  // when there are no users.
  bool hasReferenceUsers = true;
  EXPECT_FALSE(QRNDataHandler::ReferenceUsersRequirePersistence(lonely, &hasReferenceUsers));
  EXPECT_FALSE(hasReferenceUsers);
  EXPECT_TRUE(QRNDataHandler::ReferenceUsersRequirePersistence(remote, &hasReferenceUsers));
  EXPECT_TRUE(hasReferenceUsers);

  // Lonely and neighbourly are the two. Remote keeps its flag because of farUser, and outside is
  // passed over for having no cell.
  EXPECT_EQ(data.handler->MinimizeRefPersistence(), 2u);
  EXPECT_EQ(pass.m_passesBegun, 1);
  EXPECT_EQ(pass.m_master, &master);
  EXPECT_EQ(pass.m_passesEnded, 1);
  EXPECT_EQ(pass.m_worldSpacesWritten, 1);
  EXPECT_FALSE(lonely->IsPersistent());
  EXPECT_FALSE(neighbourly->IsPersistent());
  EXPECT_TRUE(remote->IsPersistent());
  uint32_t flags = 0;
  ASSERT_TRUE(versionControl.Wrote(lonely->GetFormID(), &flags));
  // The recorded flags already lack the persistent bit, so persistence must be cleared before the
  // form is written; in the reverse order the master would keep the old flag.
  EXPECT_EQ(flags & QRNForm::kFlagPersistent, 0u);
  ASSERT_TRUE(versionControl.Wrote(neighbourly->GetFormID(), &flags));
  EXPECT_EQ(flags & QRNForm::kFlagPersistent, 0u);
  EXPECT_FALSE(versionControl.Wrote(remote->GetFormID()));
  EXPECT_FALSE(versionControl.Wrote(outside->GetFormID()));
  EXPECT_TRUE(outside->IsPersistent());
  EXPECT_EQ(versionControl.m_written.size(), 2u);
  EXPECT_EQ(capture.Count("Cleared persistence on 2 refs", int(WarningCategory::Default)), 1);
  data.handler->ClearLoadedFiles();
  // This reference was never given to a cell or to the handler, so the test still owns it.
  delete outside;
}

TEST(ReferencePersistence, SameCellUsersWithALocationRefTypeOrLargeKeepPersistence) {
  WorldData data;
  auto* hall = new QRNObjectSTAT();
  // The bounds span 2200 units along x and nothing along the other axes, which is enough for a
  // reference to this object to count as large.
  const int16_t bounds[6] = {-1100, 0, 0, 1100, 0, 0};
  hall->SetBounds(bounds);
  data.handler->AddForm(hall);
  QRNForm* keyword = data.handler->CreateFormByType(kFormTypeKYWD);
  ASSERT_NE(keyword, nullptr);
  data.handler->AddForm(keyword);
  struct Case {
    const char* what;
    // Each case changes the user and never the reference being used, since it is the user's
    // properties that decide. The lambdas capture nothing, which lets them convert to this plain
    // function pointer.
    void (*make)(QRNObjectREFR* user, QRNForm* keyword, QRNForm* hall);
    bool required;
  };
  const Case cases[] = {
      {"plain neighbour", [](QRNObjectREFR*, QRNForm*, QRNForm*) {}, false},
      {"location reference type",
       [](QRNObjectREFR* user, QRNForm* type, QRNForm*) { user->GetExtraDataList().SetLocationRefType(type); }, true},
      {"large reference", [](QRNObjectREFR* user, QRNForm*, QRNForm* base) { user->SetBaseObject(base); }, true},
  };
  float x = 0.0f;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    QRNObjectREFR* used = data.Place(data.interior, {x, 0, 0});
    QRNObjectREFR* user = data.Place(data.interior, {x + 50.0f, 0, 0});
    // Moves the next pair 1000 units on, while used and user stay 50 apart in the same cell, so a
    // shared cell alone never explains a true result.
    x += 1000.0f;
    c.make(user, keyword, hall);
    used->SetPersistent(true);
    used->AddFormUser(user);
    bool hasReferenceUsers = false;
    EXPECT_EQ(QRNDataHandler::ReferenceUsersRequirePersistence(used, &hasReferenceUsers), c.required);
    // Holds for the plain neighbour too: having reference users and needing persistence because of
    // them are separate answers.
    EXPECT_TRUE(hasReferenceUsers);
  }
}

TEST(ReferencePersistence, TheSettingTurnsThePassOff) {
  ReportCapture capture;
  // With a pass available, the zero passes begun below can be put down to the setting and not to a
  // pass that failed to start.
  FakeCheckInPass pass;
  WorldData data;
  BoolSettingScope off("bMinimizeRefPersistence:General", false);
  QRNObjectREFR* lonely = data.Place(data.interior, {0, 0, 0});
  lonely->SetPersistent(true);
  EXPECT_EQ(data.handler->MinimizeRefPersistence(), 0u);
  EXPECT_EQ(pass.m_passesBegun, 0);
  EXPECT_TRUE(lonely->IsPersistent());
}

TEST(RegionCells, AnAreaAcrossACellCornerCoversFourCellsAndAPointCoversNone) {
  ReportCapture capture;
  WorldData data;
  // The region is placed in the current worldspace, so this has to come before AddRegionToCells.
  QRN::GetSingleton()->SetWorldSpace(data.world, true);
  QRNRegion region;
  region.SetFormID(0x4500, false);
  QRNRegionPointList* dot = region.AddArea();
  dot->AppendPoint({100.0f, 100.0f});
  // A single point encloses nothing, so no cell is created for it.
  EXPECT_FALSE(data.handler->AddRegionToCells(&region, dot));
  EXPECT_EQ(data.world->GetCellCount(), 0u);

  QRNRegionPointList* corner = region.AddArea();
  // The square runs from 4000 to 4200 on both axes and so crosses the cell border at 4096 in x and
  // in y, touching cells 0 and 1 each way.
  for (auto [x, y] : {std::pair{4000.0f, 4000.0f}, {4200.0f, 4000.0f}, {4200.0f, 4200.0f}, {4000.0f, 4200.0f}}) {
    corner->AppendPoint({x, y});
  }
  // Static because the hook is a lambda without captures, which can reach only variables of static
  // storage. The starting -1 differs from any expected corner, so the values checked below prove
  // the hook ran.
  static float s_corner[2] = {-1.0f, -1.0f};
  DataHandlerEditorHooks::InstallCellViewRefresh([](const float* corner) {
    s_corner[0] = corner[0];
    s_corner[1] = corner[1];
  });
  // Passing null instead of one area takes the region as a whole; the lone point still adds
  // nothing, so the four cells come from the square. The result is false even though cells were
  // changed, so it does not tell whether the region was placed.
  EXPECT_FALSE(data.handler->AddRegionToCells(&region, nullptr));
  DataHandlerEditorHooks::InstallCellViewRefresh(nullptr);
  // Cell (1, 1) starts at 1 * 4096 on both axes.
  EXPECT_EQ(s_corner[0], 4096.0f);  // the last cell looked at
  EXPECT_EQ(s_corner[1], 4096.0f);
  EXPECT_EQ(region.GetWorldSpace(), data.world);
  ASSERT_EQ(data.world->GetCellCount(), 4u);
  for (auto [x, y] : {std::pair{0, 0}, {1, 0}, {0, 1}, {1, 1}}) {
    QRNObjectCELL* cell = data.world->GetCellAt(QRNWorldSpace::PackCoordinates(x, y));
    ASSERT_NE(cell, nullptr);
    ASSERT_NE(cell->GetRegionList(false), nullptr);
    EXPECT_TRUE(cell->GetRegionList(false)->Contains(&region));
    EXPECT_EQ(cell->GetRegionList(false)->GetCount(), 1u);
    EXPECT_TRUE(cell->IsAltered());
  }
  // A second placement keeps the region once; the removal clears every cell and the worldspace.
  EXPECT_FALSE(data.handler->AddRegionToCells(&region, corner));
  EXPECT_EQ(data.world->GetCellAt(QRNWorldSpace::PackCoordinates(0, 0))->GetRegionList(false)->GetCount(), 1u);
  // Cells refer to the region by address and it is a local, so detaching it also keeps them from
  // holding a pointer to it after the test returns.
  DetachRegionFromWorldSpace(&region);
  EXPECT_EQ(region.GetWorldSpace(), nullptr);
  EXPECT_FALSE(data.world->GetCellAt(QRNWorldSpace::PackCoordinates(1, 1))->GetRegionList(false)->Contains(&region));
}

// The persistent-reference usage report of the validation counts each
// persistent reference once over the interiors and the worldspaces: one that
// needs no persistence, an actor that only a quest uses (named on a line of
// its own) and one another reference needs; non-persistent ones do not count.
TEST(PersistentReferenceUsage, TheReportCountsUnneededAndQuestOnlyReferencesOnce) {
  ReportCapture capture;
  WorldData data;
  BoolSettingScope report("bCheckPersistentRefUsage:General", true);
  auto* npc = new QRNBoundObject(kFormTypeNPC_);
  npc->SetFormID(0x4002, false);
  data.handler->AddForm(npc);
  auto* quest = new QRNPlaceholderForm(kFormTypeQUST);
  quest->SetFormID(0x4003, false);
  quest->SetEditorID("FindTheKey");
  data.handler->AddForm(quest);

  // Persistent below but without any user, which makes it the one unneeded reference in the
  // report.
  QRNObjectREFR* needless = data.Place(data.interior, {0, 0, 0});
  QRNObjectREFR* questActor = data.Place(data.interior, {100, 0, 0}, {}, npc);
  questActor->SetEditorID("KeyKeeper");
  data.Place(data.interior, {200, 0, 0});  // not persistent
  QRNObjectCELL* persistentCell = data.world->GetOrCreatePersistentCell();
  // Both stand in the worldspace's persistent cell. Here a user in the same cell is enough for the
  // reference to count as needed, and the user itself is not persistent, so it stays out of the
  // total.
  QRNObjectREFR* needed = data.Place(persistentCell, {0, 0, 0});
  QRNObjectREFR* user = data.Place(persistentCell, {50, 0, 0});
  for (QRNObjectREFR* reference : {needless, questActor, needed}) reference->SetPersistent(true);
  questActor->AddFormUser(quest);
  needed->AddFormUser(user);

  data.handler->ValidateForms();
  char line[200];
  std::snprintf(line, sizeof(line), "Actor is only used by quest:\t'KeyKeeper' (%08X)\t'FindTheKey' (00004003)",
                questActor->GetFormID());
  EXPECT_EQ(capture.Count(line, int(WarningCategory::MasterFile)), 1);
  // The total of 3 is needless, questActor and needed, and the only actor among them is
  // questActor. Needless is the one unneeded, and questActor is the one with quest use only;
  // needed appears in the total alone.
  EXPECT_EQ(capture.Count("Persistent Refs: 3 (1 actors)\r\nUnneeded: 1 (0 actors)\r\nQuest use only: 1 (1 actors)\r\n"
                          "\r\n See warnings file for more information.",
                          int(WarningCategory::MasterFile)),
            1);
  questActor->RemoveFormUser(quest);
  needed->RemoveFormUser(user);
}
