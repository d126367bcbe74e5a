// A cell's InitItem after loading: the name checks, the bad-coordinate
// deletion, the marker counts over references not initialised before, the
// misplaced references and their repair, dangling cells; the duplicate of an
// exterior cell and the emptiness test.

#include <gtest/gtest.h>

#include <string>

#include "QRNShared/DataFilesTestSupport.h"
#include "QRNShared/ExtraData/ExtraDataList.h"
#include "QRNShared/FileIO/QRNBuiltInForms.h"
#include "QRNShared/Pathfinding/NavMesh/NavMesh.h"
#include "QRNShared/QRNForms/World/QRNObjectCELL.h"
#include "QRNShared/QRNForms/World/QRNObjectLAND.h"
#include "QRNShared/QRNForms/World/QRNObjectREFR.h"
#include "QRNShared/QRNForms/World/QRNWorldSpace.h"
#include "QRNShared/QRNForms/World/VLTEncounterZone.h"
#include "QRNShared/QRNForms/World/VLTLocation.h"
#include "QRNShared/QRNForms/World/VLTLightingTemplate.h"
#include "QRNShared/Regions/QRNRegion.h"
#include "QXMain/INISettingCollection.h"
#include "QXMain/Setting.h"

namespace {

// Counts the warnings in the calling thread's warning count, as the program's handler does.
class CountingCapture : public ReportCapture {
 public:
  // The count is raised first, then the base class handles the text and its answer is passed on
  // unchanged.
  int Warning(const char* text) override {
    SetWarningCount(GetWarningCount() + 1);
    return ReportCapture::Warning(text);
  }
};

// Sets an INI setting for the scope and puts the old value back.
class SettingValue {
 public:
  // The name is the key followed by its section, as in "bFixBadLocRefsOnInit:General". An unknown
  // name fails the test but does not stop it.
  SettingValue(const char* name, int32_t value) : m_setting(INISettingCollection::GetSingleton()->Find(name)) {
    EXPECT_NE(m_setting, nullptr) << name;
    // EXPECT_NE does not leave the constructor, so without this return the next line would read
    // through a null pointer.
    if (m_setting == nullptr) return;
    m_old = m_setting->GetInt();
    m_setting->SetInt(value);
  }
  // Runs as well when an ASSERT leaves the test early, so a changed setting does not leak into the
  // next test.
  ~SettingValue() {
    if (m_setting != nullptr) m_setting->SetInt(m_old);
  }
  // A copy would write the old value back a second time, at the end of its own scope.
  SettingValue(const SettingValue&) = delete;
  SettingValue& operator=(const SettingValue&) = delete;

 private:
  Setting* m_setting;
  int32_t m_old = 0;
};

// Members are built in order and destroyed in reverse, so m_capture is in place before m_data is
// set up and is still there while m_data is torn down.
class CellInit : public ::testing::Test {
 protected:
  void SetUp() override {
    m_data->CreateDefaultObjects();
    m_world = new QRNWorldSpace();
    // The warnings name the worldspace by its editor ID, and several expected texts below contain
    // "Tamber".
    m_world->SetEditorID("Tamber");
    m_data->AddForm(m_world);
  }
  // An exterior cell as Load leaves it: not initialised yet.
  QRNObjectCELL* Exterior(int32_t x, int32_t y) {
    // The last argument asks for the cell to be created when there is none at these coordinates.
    QRNObjectCELL* cell = m_data->GetCellFromCellCoord(x, y, m_world, true);
    EXPECT_NE(cell, nullptr);
    return cell;
  }
  QRNObjectCELL* Interior(const char* editorID) { return m_data->NewInteriorCell(editorID); }
  // A reference of base at (x, y), not initialised, in the cell.
  QRNObjectREFR* Place(QRNObjectCELL* cell, QRNForm* base, float x = 0.0f, float y = 0.0f) {
    // Builds the reference completely before adding it to the cell. The base may be null, which
    // the persistence location test makes use of.
    auto* reference = new QRNObjectREFR();
    reference->SetBaseObject(base);
    reference->SetPosition(QRNPoint3{x, y, 0.0f});
    // InitItem of the cell passes over references that are initialised already, so with the flag
    // set the marker counts would not see this one.
    reference->SetInitialized(false);
    cell->AddReference(reference);
    return reference;
  }
  // Clears the flag first, so the part of InitItem that runs once per load runs again. Tests that
  // want a repeated call without that part call InitItem directly.
  static void InitAsLoaded(QRNObjectCELL* cell) {
    cell->SetInitialized(false);
    cell->InitItem();
  }

  CountingCapture m_capture;
  DataFolderScope m_data;
  QRNWorldSpace* m_world = nullptr;
};

TEST_F(CellInit, NamesLongerThan33AreReportedAndOnlyALocalizedExteriorNameLosesItsText) {
  struct Case {
    bool interior;
    const char* name;
    const char* kept;  // the text after InitItem
    bool reported;
  };
  // The two lengths lie on either side of the limit: 33 characters pass and 34 are reported.
  const std::string name33(33, 'a');
  const std::string name34(34, 'b');
  // A name that is too long is reported but kept whole. In the last row the text after the ID tag
  // is dropped and the string ID stays.
  const Case cases[] = {
      {true, name33.c_str(), name33.c_str(), false},
      {true, name34.c_str(), name34.c_str(), true},
      {false, "Riverside", "Riverside", false},
      {false, name34.c_str(), name34.c_str(), true},
      {false, "<ID=00000012>Riverside", "", false},
  };
  // Counts exterior rows only, because the conditional below evaluates just the chosen branch.
  // "Riverside" gets (0, 7) and the 34-letter name gets (1, 7), the place named in the expected
  // summary. Reordering the rows would change that text.
  int32_t x = 0;
  for (const Case& row : cases) {
    SCOPED_TRACE(row.name);
    m_capture.m_reports.clear();
    QRNObjectCELL* cell = row.interior ? Interior("Hall") : Exterior(x++, 7);
    cell->SetFullName(row.name);
    InitAsLoaded(cell);
    EXPECT_TRUE(cell->IsInitialized());
    EXPECT_STREQ(cell->GetFullName(), row.kept);
    const int category = int(WarningCategory::Cells);
    // The bool is compared as a count: true stands for one report and false for none.
    EXPECT_EQ(m_capture.Count("is too long. The maximum length allowed is 33 characters.", category), row.reported);
    if (row.reported) {
      EXPECT_EQ(m_capture.Count(std::string("Cell name ") + row.name, category), 1);
      // One summary of the once-per-load part, of the cell's kind.
      EXPECT_EQ(m_capture.Count(row.interior ? "Errors were encountered during InitItem for interior cell:"
                                             : "at (1, 7) in world Tamber",
                                category),
                1);
    }
    if (row.kept[0] == '\0') {
      // The digits in the tag are hexadecimal: "00000012" becomes 0x12, which is 18.
      EXPECT_EQ(cell->GetName().GetStringID(), 0x12u);
    }
    // The first part runs once per load: a second call reports nothing more.
    const size_t reports = m_capture.m_reports.size();
    // Called without clearing the flag, unlike InitAsLoaded, so the name checks must not run
    // again.
    cell->InitItem();
    EXPECT_EQ(m_capture.m_reports.size(), reports);
  }
}

TEST_F(CellInit, CellsBeyondGrid100AreDeletedOnlyWhenTheSettingAsks) {
  struct Case {
    int32_t x, y;
    bool setting;
    bool deleted;
  };
  // 100 is the last valid coordinate in either direction, and one coordinate beyond it is enough:
  // (0, -101) is deleted while (100, -100) stays. With the setting off even (101, 0) is kept.
  const Case cases[] = {
      {101, 0, true, true}, {100, -100, true, false}, {0, -101, true, true}, {101, 0, false, false}, {-100, 100, true, false},
  };
  for (const Case& row : cases) {
    SCOPED_TRACE(testing::Message() << row.x << ", " << row.y << (row.setting ? " on" : " off"));
    // Lives for one row, so the old value is back before the next row sets its own.
    SettingValue setting("bDeleteBadCoordCellOnInit:General", row.setting);
    QRNObjectCELL* cell = Exterior(row.x, row.y);
    // Rows one and four share the coordinates (101, 0). A deleted flag left by the first must not
    // decide the result of the fourth.
    cell->SetDeleted(false);
    InitAsLoaded(cell);
    EXPECT_EQ(cell->IsDeleted(), row.deleted);
  }
  EXPECT_EQ(m_capture.Count("Unable to delete invalid coord cell"), 0);
}

TEST_F(CellInit, ExtraNorthMarkersAreReportedOnceEachAndOnlyWhileTheirReferencesInitialise) {
  QRNForm* north = QRNBuiltInForms::Get(BuiltInForm::NorthMarker);
  QRNForm* coc = QRNBuiltInForms::Get(BuiltInForm::COCMarkerHeading);
  ASSERT_NE(north, nullptr);
  ASSERT_NE(coc, nullptr);
  // Count matches part of a report. The text stops before the digit of the editor ID, so it fits
  // Crypt1, Crypt2 and Crypt3 alike.
  const std::string text = "Cell contains more than one north marker:\r\n'Crypt";
  struct Case {
    const char* cell;
    int markers;
    int reported;
  };
  // The first marker is accepted and each further one is reported, so two give one report and
  // three give two.
  for (const Case& row : {Case{"Crypt2", 2, 1}, Case{"Crypt3", 3, 2}, Case{"Crypt1", 1, 0}}) {
    SCOPED_TRACE(row.cell);
    m_capture.m_reports.clear();
    QRNObjectCELL* cell = Interior(row.cell);
    for (int i = 0; i < row.markers; ++i) Place(cell, north);
    // A single marker of the other kind: it must neither be reported itself nor raise the number
    // of north markers.
    Place(cell, coc);
    // A deleted marker does not count.
    Place(cell, north)->SetFlags(QRNForm::kFlagDeleted);
    InitAsLoaded(cell);
    EXPECT_EQ(m_capture.Count(text, int(WarningCategory::MasterFile)), row.reported);
    EXPECT_EQ(m_capture.Count("more than one COC marker"), 0);
    // Again: the markers initialised already are skipped; a new one counts alone.
    Place(cell, north);
    // The cell now holds one north marker more than before, but the new one is the only one not
    // yet initialised. The count starts again at one, so even Crypt1, now with two, gets no
    // report.
    cell->InitItem();
    EXPECT_EQ(m_capture.Count(text), row.reported);
  }
}

TEST_F(CellInit, ReferencesOutsideTheirCellAreReportedAndMovedWhenTheSettingAsks) {
  QRNForm* marker = QRNBuiltInForms::Get(BuiltInForm::XMarker);
  QRNObjectCELL* home = Exterior(0, 0);
  QRNObjectCELL* east = Exterior(1, 0);
  // A cell is 4096 units wide, so cell (0, 0) reaches from 0 to 4096 on both axes and (100, 100)
  // lies within it.
  QRNObjectREFR* inside = Place(home, marker, 100.0f, 100.0f);
  // 5000 / 4096 is about 1.2, so this point belongs to cell (1, 0) although the reference is
  // attached to (0, 0).
  QRNObjectREFR* stray = Place(home, marker, 5000.0f, 10.0f);
  const std::string text = "Reference attached to wrong cell for its location:\n";
  // The repair has not been switched on yet: the stray reference is reported and stays where it
  // is.
  InitAsLoaded(home);
  EXPECT_EQ(m_capture.Count(text, int(WarningCategory::MasterFile)), 1);
  EXPECT_EQ(stray->GetParentCell(), home);

  SettingValue fix("bFixBadLocRefsOnInit:General", 1);
  // Just over the border: x = 4100 is past 4096 while y = 4000 is not, so the repair has to pick
  // the cell at (1, 0).
  QRNObjectREFR* second = Place(home, marker, 4100.0f, 4000.0f);
  // Lies where no cell is: forced to the cell at (0, 0).
  QRNObjectCELL* far = Exterior(3, 3);
  // 40000 / 4096 is about 9.8, which is grid place (9, 9), where this test has made no cell.
  QRNObjectREFR* lost = Place(far, marker, 40000.0f, 40000.0f);
  // Cleared beforehand, so the altered flag checked after InitAsLoaded can only come from the
  // repair.
  m_world->SetAltered(false);
  InitAsLoaded(home);
  EXPECT_EQ(second->GetParentCell(), east);
  EXPECT_EQ(inside->GetParentCell(), home);
  EXPECT_TRUE(m_world->IsAltered());
  InitAsLoaded(far);
  EXPECT_EQ(m_capture.Count("Bad cell value. Attempting to force ref to (0, 0)"), 1);
  EXPECT_EQ(lost->GetParentCell(), home);
  EXPECT_EQ(m_capture.Count("-Unable to fix reference."), 0);
  // Forced into its own cell at (0, 0), a reference cannot be fixed.
  QRNObjectREFR* nowhere = Place(home, marker, -40000.0f, 40000.0f);
  InitAsLoaded(home);
  EXPECT_EQ(nowhere->GetParentCell(), home);
  // The reports have not been cleared since the start of the test. This is the first failure,
  // after the zero checked above.
  EXPECT_EQ(m_capture.Count("-Unable to fix reference."), 1);
  EXPECT_EQ(m_capture.Count("Duplicate Ref"), 0);

  // The persistent cell holds references from anywhere: none is misplaced there.
  m_capture.m_reports.clear();
  QRNObjectCELL* persistent = m_world->GetOrCreatePersistentCell();
  ASSERT_NE(persistent, nullptr);
  auto* anywhere = new QRNObjectREFR();
  anywhere->SetBaseObject(marker);
  // This position would fall in grid place (21, -22), far from any cell made here. In an ordinary
  // cell it would count as misplaced.
  anywhere->SetPosition(QRNPoint3{90000.0f, -90000.0f, 0.0f});
  anywhere->SetFlags(QRNForm::kFlagPersistent);
  persistent->AddReference(anywhere);
  InitAsLoaded(persistent);
  EXPECT_TRUE(anywhere->IsInitialized());
  EXPECT_EQ(m_capture.Count(text), 0);
}

TEST_F(CellInit, ACellWithMoreThanFiveMissingNeighboursMayBeDangling) {
  SettingValue setting("bFindDanglingCellsOnInit:General", 1);
  // (10, 10) with two neighbours: six of the nine cells missing.
  QRNObjectCELL* lonely = Exterior(10, 10);
  // The neighbours are only created, never initialised: for this check it is enough that a cell
  // exists at the place.
  Exterior(11, 10);
  Exterior(9, 10);
  lonely->InitItem();
  EXPECT_EQ(m_capture.Count("Cell at (10, 10) in world Tamber (", int(WarningCategory::Cells)), 1);
  // One more neighbour: five missing, not dangling.
  Exterior(10, 11);
  // The earlier warning contained the text counted below, so it has to go before the second call.
  m_capture.m_reports.clear();
  lonely->InitItem();
  EXPECT_EQ(m_capture.Count("may be a dangling cell."), 0);
}

TEST_F(CellInit, RegionsThatDoNotTouchTheCellAreReportedAndRemovedInTheSecondMode) {
  // A square region over cell (2, 2) and one far away, both listed for that cell.
  auto makeRegion = [this](const char* editorID, float x0, float y0, float x1, float y1) {
    auto* region = new QRNRegion();
    region->SetEditorID(editorID);
    region->SetWorldSpace(m_world);
    QRNRegionPointList* area = region->AddArea();
    area->AppendPoint({x0, y0});
    area->AppendPoint({x1, y0});
    area->AppendPoint({x1, y1});
    area->AppendPoint({x0, y1});
    m_data->AddForm(region);
    return region;
  };
  // Cell (2, 2) covers 8192 to 12288 on both axes, so the square from 9000 to 10000 lies inside
  // it. The other region starts at 50000, in grid column 12.
  QRNRegion* near = makeRegion("Near", 9000.0f, 9000.0f, 10000.0f, 10000.0f);
  QRNRegion* far = makeRegion("Far", 50000.0f, 50000.0f, 60000.0f, 60000.0f);
  QRNObjectCELL* cell = Exterior(2, 2);
  // With true the list is made when the cell has none. Far goes in first and so ends up behind
  // Near, which means that mode 2 has to remove an entry that is not at the head.
  cell->GetRegionList(true)->AddFront(far);
  cell->GetRegionList(true)->AddFront(near);
  const std::string text = "Cell (2, 2) in worldspace 'Tamber' has invalid region 'Far' (";
  // Mode 0 is silent, 1 reports, and 2 reports and removes. The modes share one cell, so 2 must
  // come last: after it Far is no longer in the list.
  for (int32_t mode : {0, 1, 2}) {
    SCOPED_TRACE(mode);
    m_capture.m_reports.clear();
    SettingValue setting("iCheckCellRegionsOnInit:General", mode);
    // No flag is cleared between the rounds, yet mode 1 must report on the second call. This check
    // therefore runs on each InitItem and not once per load.
    cell->InitItem();
    EXPECT_EQ(m_capture.Count(text, int(WarningCategory::MasterFile)), mode == 0 ? 0 : 1);
    EXPECT_EQ(m_capture.Count("has invalid region 'Near'"), 0);
    EXPECT_EQ(cell->GetRegionList(false)->Contains(far), mode != 2);
    EXPECT_TRUE(cell->GetRegionList(false)->Contains(near));
  }
}

TEST_F(CellInit, AnExteriorDuplicateTakesItsReferencesAndNavMeshesAndAnInteriorHasNone) {
  QRNObjectCELL* hall = Interior("Hall");
  // An interior cell answers null instead of a copy, so a caller has to check the result before
  // using it.
  EXPECT_EQ(hall->CreateDuplicate(false, nullptr), nullptr);

  QRNObjectCELL* source = Exterior(4, 4);
  QRNForm* marker = QRNBuiltInForms::Get(BuiltInForm::XMarker);
  // Cell (4, 4) begins at 4 * 4096 = 16384, so the x values 16500, 16600 and 16700 all lie inside
  // it.
  Place(source, marker, 16500.0f, 16500.0f);
  Place(source, marker, 16600.0f, 16500.0f)->SetFlags(QRNForm::kFlagPersistent);  // persistent: not copied here
  Place(source, marker, 16700.0f, 16500.0f)->SetFlags(QRNForm::kFlagTemporary);   // a working copy: never
  auto* kept = new NavMesh();
  auto* gone = new NavMesh();
  // Deleted before the copy is made, so of the two navmeshes only the other one may turn up in the
  // duplicate.
  gone->SetFlags(QRNForm::kFlagDeleted);
  source->AddNavMesh(kept);
  source->AddNavMesh(gone);
  // The source needs a land before the copy is made, or the checks on the copy's land below would
  // have nothing to compare with.
  ASSERT_NE(source->GetOrCreateLand(), nullptr);

  QRNForm* form = source->CreateDuplicate(false, nullptr);
  auto* copy = dynamic_cast<QRNObjectCELL*>(form);
  ASSERT_NE(copy, nullptr);
  // One of three references is copied: the persistent and the temporary one are left out.
  ASSERT_EQ(copy->GetReferenceCount(), 1u);
  QRNObjectREFR* duplicate = copy->GetReferenceAt(0);
  EXPECT_NE(duplicate, source->GetReferenceAt(0));
  EXPECT_EQ(duplicate->GetBaseObject(), marker);
  EXPECT_EQ(duplicate->GetParentCell(), copy);
  EXPECT_FALSE(duplicate->IsPersistent());
  EXPECT_TRUE(duplicate->IsAltered());
  ASSERT_EQ(copy->GetNavMeshCount(), 1u);
  EXPECT_NE(copy->GetNavMeshAt(0), kept);
  EXPECT_EQ(copy->GetNavMeshAt(0)->GetParentCell(), copy);
  // The references in the copy are new objects. The source still has all three of its own.
  EXPECT_EQ(source->GetReferenceCount(), 3u);
  // A land of its own.
  ASSERT_NE(copy->GetLand(), nullptr);
  EXPECT_NE(copy->GetLand(), source->GetLand());
  EXPECT_EQ(copy->GetLand()->GetCell(), copy);
  EXPECT_TRUE(copy->GetLand()->IsAltered());
  // The copy is in no worldspace yet, so clearing the data would not reach it.
  delete copy;
}

TEST_F(CellInit, ACellIsEmptyOnlyWithoutAnythingWorthKeepingAndWithoutAnEditorID) {
  struct Case {
    const char* what;
    // A plain function pointer is enough because the lambdas in the table capture nothing.
    void (*change)(QRNObjectCELL*);
    bool empty;
  };
  // A water height makes an exterior cell worth keeping, but the water flag alone does not. The
  // flag does count for interiors, as the end of the test shows.
  const Case cases[] = {
      {"nothing", [](QRNObjectCELL*) {}, true},
      {"editor ID", [](QRNObjectCELL* c) { c->SetEditorID("Named"); }, false},
      {"full name", [](QRNObjectCELL* c) { c->SetFullName("Glade"); }, false},
      {"fast travel flag", [](QRNObjectCELL* c) { c->SetCellFlag(QRNObjectCELL::kCellFlagFastTravel, true); }, false},
      {"water height", [](QRNObjectCELL* c) { c->SetWaterHeightValue(12.0f); }, false},
      {"water flag (exterior)", [](QRNObjectCELL* c) { c->SetCellFlag(QRNObjectCELL::kCellFlagHasWater, true); }, true},
      {"reference",
       [](QRNObjectCELL* c) {
         auto* reference = new QRNObjectREFR();
         reference->SetBaseObject(QRNBuiltInForms::Get(BuiltInForm::XMarker));
         c->AddReference(reference);
       },
       false},
  };
  // Each row works on a cell at fresh coordinates from (20, 0) on, so the change made for one row
  // cannot affect the next.
  int32_t x = 20;
  for (const Case& row : cases) {
    SCOPED_TRACE(row.what);
    QRNObjectCELL* cell = Exterior(x++, 0);
    row.change(cell);
    EXPECT_EQ(cell->IsEmptyCell(), row.empty);
  }
  // A worldspace without fast travel keeps all its cells.
  QRNObjectCELL* cell = Exterior(40, 0);
  m_world->SetDataFlag(QRNWorldSpace::kDataNoFastTravel, true);
  EXPECT_FALSE(cell->IsEmptyCell());
  m_world->SetDataFlag(QRNWorldSpace::kDataNoFastTravel, false);
  // Interiors: fast travel is allowed only with the flag; water counts.
  QRNObjectCELL* vault = m_data->NewInteriorCell("");
  // The fast travel flag works the other way round from exteriors: an interior without it is kept,
  // and setting it makes the cell count as empty.
  EXPECT_FALSE(vault->IsEmptyCell());
  vault->SetCellFlag(QRNObjectCELL::kCellFlagFastTravel, true);
  EXPECT_TRUE(vault->IsEmptyCell());
  vault->SetCellFlag(QRNObjectCELL::kCellFlagHasWater, true);
  EXPECT_FALSE(vault->IsEmptyCell());
}

TEST(CellInitLoad, TheLightingTemplateResolvesAndOnlyAMissingFormIsReported) {
  CountingCapture capture;
  DataFolderScope data;
  FixtureBuilder b(false);
  // Builds one CELL record with its editor ID and lighting template ID, already wrapped in the
  // groups an interior cell sits in. The strings can be joined directly, as below.
  auto cell = [&b](uint32_t formID, const char* editorID, uint32_t lightingTemplate) {
    const std::string record = b.Record("CELL", formID,
                                        b.Text("EDID", editorID) + b.Sub()
                                                                       .Chunk("DATA", b.Sub().U16(1).Get())
                                                                       .Chunk("LTMP", b.Sub().U32(lightingTemplate).Get())
                                                                       .Get());
    // The groups follow the decimal digits of the ID without its top byte. 0x805 is 2053, so the
    // outer group gets 3, the last digit, and the inner one 5, the tens digit.
    const uint32_t index = formID & 0xFFFFFF;
    return b.Group(2, index % 10, b.Group(3, (index % 100) / 10, record + b.Group(6, formID, "")));
  };
  // A form that exists but is not a lighting template, for the cell that refers to the wrong type.
  const std::string grasses = b.Group(0, CodeOf("GRAS"), b.Record("GRAS", 0x830, b.Text("EDID", "Reed")));
  const std::string cells = b.Group(0, CodeOf("CELL"), cell(0x805, "Lit", 0x901) + cell(0x806, "Grassy", 0x830) +
                                                           cell(0x807, "Lost", 0x899) + cell(0x808, "Plain", 0));
  // This group goes into the file after the cells. When the cell "Lit" is read, form 0x901 is not
  // there yet, so its ID can be turned into a form only later.
  const std::string templates = b.Group(0, CodeOf("LGTM"), b.Record("LGTM", 0x901, b.Text("EDID", "Dusk")));
  data.WriteFile("Cells.qdp", b.File(grasses + cells + templates));
  data.Select({}, "Cells.qdp");
  ASSERT_TRUE(data->LoadFiles(false));
  // Gives null both when the ID is unknown and when the form is not a cell.
  auto find = [](uint32_t formID) { return dynamic_cast<QRNObjectCELL*>(QRNForm::LookupByID(formID)); };
  ASSERT_NE(find(0x805), nullptr);
  EXPECT_EQ(find(0x805)->GetLightingTemplate(), QRNForm::LookupByID(0x901));
  // 0x830 is found but is grass, so the cell gets no template and there is no report. 0x899 is not
  // found at all and is the one case reported. An ID of 0 means that no template is set.
  EXPECT_EQ(find(0x806)->GetLightingTemplate(), nullptr);
  EXPECT_EQ(find(0x807)->GetLightingTemplate(), nullptr);
  EXPECT_EQ(find(0x808)->GetLightingTemplate(), nullptr);
  // Counted once without a category and once with the full text, so a second report for another
  // cell would show up here.
  EXPECT_EQ(capture.Count("Unable to find lighting template"), 1);
  EXPECT_EQ(capture.Count("Unable to find lighting template (00000899) for cell 'Lost' (00000807).",
                          int(WarningCategory::MasterFile)),
            1);
  // What did not resolve is written back as it was read.
  EXPECT_EQ(find(0x807)->GetLightingTemplateID(), 0x899u);
}

}  // namespace

TEST_F(CellInit, AHandTaggedLocationThatTheEncounterZoneOverridesIsReported) {
  auto* village = new VLTLocation();
  village->SetFormID(0x901, false);
  m_data->AddForm(village);
  auto* keep = new VLTLocation();
  keep->SetFormID(0x902, false);
  m_data->AddForm(keep);
  // Makes a zone with a fixed ID and an optional location. It is marked as initialised by hand,
  // since nothing in this test calls its InitItem.
  auto zone = [this](uint32_t formID, VLTLocation* location) {
    auto* made = new VLTEncounterZone();
    made->SetFormID(formID, false);
    made->SetLocation(location);
    made->SetInitialized(true);
    m_data->AddForm(made);
    return made;
  };
  struct Case {
    const char* what;
    VLTEncounterZone* zone;
    VLTLocation* handTagged;
    bool reported;
  };
  // A report needs both a tagged location and a zone with a different location of its own. The
  // zone with the ID kNoZoneZoneID is exempt even though its location differs.
  const Case cases[] = {
      {"the zone's location differs", zone(0x911, village), keep, true},
      {"the same location", zone(0x912, village), village, false},
      {"a zone without location", zone(0x913, nullptr), keep, false},
      {"the engine's default zone", zone(VLTEncounterZone::kNoZoneZoneID, village), keep, false},
      {"no zone", nullptr, keep, false},
      {"nothing tagged by hand", zone(0x914, village), nullptr, false},
  };
  for (const Case& row : cases) {
    SCOPED_TRACE(row.what);
    QRNObjectCELL* cell = Interior("Hall");
    // A null in the row means that nothing is set at all, so the extra data stay without an entry
    // instead of holding an empty one.
    if (row.zone != nullptr) cell->GetExtraDataList().SetEncounterZone(row.zone);
    if (row.handTagged != nullptr) cell->GetExtraDataList().SetLocation(row.handTagged);
    m_capture.m_reports.clear();
    cell->InitItem();
    EXPECT_EQ(m_capture.Count("has a hand tagged location and an encounter zone applied location. Hand tagged "
                              "location will be ignored in game."),
              row.reported ? 1 : 0);
  }
}

// A form ID kept in a form slot, as the extra data hold them until InitItem.
QRNForm* CellInitStoredID(uint32_t formID) { return reinterpret_cast<QRNForm*>(uintptr_t(formID)); }

TEST_F(CellInit, APersistenceLocationIsCheckedOnlyOnceTheCellsLocationIsKnown) {
  auto* town = new VLTLocation();
  town->SetFormID(0x921, false);
  town->SetEditorID("Town");
  m_data->AddForm(town);
  auto* elsewhere = new VLTLocation();
  elsewhere->SetFormID(0x922, false);
  elsewhere->SetEditorID("Elsewhere");
  m_data->AddForm(elsewhere);
  // The form ID appears in the warnings as eight hexadecimal digits, so the IDs given above are
  // part of the expected texts.
  const char* const awayWarning = "Ref is not in its persistence location 'Elsewhere' (00000922).";
  const char* const townWarning = "Ref is not in its persistence location 'Town' (00000921).";
  struct Case {
    const char* what;
    bool referenceFirst;  // the reference is initialised before its cell
  };
  // The same warnings are expected whichever side is initialised first. The rows use differently
  // named cells, so one does not work on the references of the other.
  for (const Case& row : {Case{"the cell first", false}, Case{"the reference first", true}}) {
    SCOPED_TRACE(row.what);
    QRNObjectCELL* cell = Interior(row.referenceFirst ? "HallB" : "HallA");
    // As Load leaves them: the extra data hold form IDs.
    cell->GetExtraDataList().SetLocation(CellInitStoredID(0x921));
    // The cell has to count as not initialised, or its InitItem would not turn the stored number
    // into a location.
    cell->SetInitialized(false);
    QRNObjectREFR* inTown = Place(cell, nullptr);
    inTown->GetExtraDataList().SetLocation(CellInitStoredID(0x921));
    QRNObjectREFR* away = Place(cell, nullptr);
    away->GetExtraDataList().SetLocation(CellInitStoredID(0x922));
    m_capture.m_reports.clear();
    // At this point the cell still holds the bare number 0x921. Comparing it with a resolved
    // location would make even the reference in Town look misplaced, so the judgement has to wait
    // for the cell.
    if (row.referenceFirst) {
      inTown->InitItem();
      away->InitItem();
      // Before the cell knows its location nothing is judged.
      EXPECT_EQ(m_capture.Count(townWarning), 0);
      EXPECT_EQ(m_capture.Count(awayWarning), 0);
    }
    cell->InitItem();
    EXPECT_EQ(m_capture.Count(townWarning), 0);
    // Exactly one warning in both orders: a reference initialised early is caught up with when the
    // cell is, and one initialised along with the cell is not judged twice.
    EXPECT_EQ(m_capture.Count(awayWarning), 1);
    // A second InitItem of the cell judges nobody again.
    m_capture.m_reports.clear();
    cell->InitItem();
    EXPECT_EQ(m_capture.Count(awayWarning), 0);
  }
}
