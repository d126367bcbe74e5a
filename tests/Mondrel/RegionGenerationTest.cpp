// Region generation over a small world: 3 x 2 exterior cells of land (flat
// at height 100 except cell (2, 0), which slopes), two land textures, a
// static, a tree and a huge rock whose model has a flat top. The walk, the
// children, the records and their placement, clustering, the land paint and
// the drivers that replace or clear earlier results, up to the data
// handler's save.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Mondrel/Regions/QRNRegionDataObjectsEditor.h"
#include "Mondrel/Regions/RegionGenerationDrivers.h"
#include "Mondrel/Regions/RegionGenerationEffects.h"
#include "Mondrel/Regions/RegionGenerationProgress.h"
#include "Mondrel/Regions/RegionGenerationState.h"
#include "Mondrel/Regions/RegionObjectGeneration.h"
#include "Mondrel/Regions/RegionPlacement.h"
#include "MessageBoxRecorder.h"
#include "QRNShared/FileIO/QRNFile.h"
#include "QRNShared/FileIO/QRNLoadContext.h"
#include "QRNShared/QRNForms/Gameplay/GameSetting.h"
#include "QRNShared/QRNForms/Objects/QRNObjectSTAT.h"
#include "QRNShared/QRNForms/Objects/QRNObjectTREE.h"
#include "QRNShared/QRNForms/World/QRNLandTexture.h"
#include "QRNShared/QRNForms/World/QRNObjectCELL.h"
#include "QRNShared/QRNForms/World/QRNObjectLAND.h"
#include "QRNShared/QRNForms/World/QRNObjectREFR.h"
#include "QRNShared/Regions/QRNRegion.h"
#include "QRNShared/Regions/QRNRegionDataObjects.h"
#include "QRNShared/Regions/QRNRegionList.h"
#include "QRNShared/Regions/QRNRegionObject.h"
#include "QRNShared/Regions/QRNRegionPointList.h"
#include "QRNShared/WorldTestSupport.h"
#include "RegionTestLand.h"
#include "QRNShared/misc/GameSettingCollection.h"
#include "QXCore/QXRandomNumberGenerator.h"
#include "QXSystem/TemporaryWorkingFolder.h"
#include "VersionControlUsers.h"

namespace {

// The land height of the flat cells and also the z at which Record puts its references, so a bush
// made by Record starts level with the ground.
constexpr float kFlatHeight = 100.0f;
// The x index of the sloping column. Multiplied by 4096 it also gives the world x where the slope
// starts, 8192.
constexpr int32_t kSlopeCell = 2;
// Shared by the rock's mesh and its bounds, which must agree. The drop test adds it to the rock's
// own z: 100 + 200 = 300.
constexpr float kRockTop = 200.0f;

// A game setting with a value for the scope: the registered one set and put
// back, or one registered for the scope where the program's are not.
class GameSettingScope {
 public:
  // The first letter of the name picks the type: 'i' means an integer setting, anything else a
  // float. The value comes in as a float either way and is truncated for integers, so 2.0f becomes
  // 2.
  GameSettingScope(const char* name, float value) : m_setting(GameSettingCollection::GetSingleton()->Find(name)) {
    const bool integer = name[0] == 'i';
    if (m_setting == nullptr) {
      m_own = integer ? std::make_unique<GameSetting>(name, int32_t(value)) : std::make_unique<GameSetting>(name, value);
      m_setting = m_own.get();
    }
    // Both old values are read whatever the type is, but the destructor writes back just the one
    // that m_integer selects. For a setting made here the old value is already the wanted one, so
    // putting it back changes nothing.
    m_oldInt = m_setting->GetInt();
    m_oldFloat = m_setting->GetFloat();
    m_integer = integer;
    if (integer) {
      m_setting->SetInt(int32_t(value));
    } else {
      m_setting->SetFloat(value);
    }
  }
  // The body runs before the members are destroyed, so m_setting still points at a live object
  // even when it is the one m_own holds.
  ~GameSettingScope() {
    if (m_integer) {
      m_setting->SetInt(m_oldInt);
    } else {
      m_setting->SetFloat(m_oldFloat);
    }
  }
  // A copy would put the old value back a second time, possibly after another scope had set a new
  // one.
  GameSettingScope(const GameSettingScope&) = delete;
  GameSettingScope& operator=(const GameSettingScope&) = delete;

 private:
  // Does not own: it points either at the registered setting or at the one in m_own.
  Setting* m_setting;
  std::unique_ptr<GameSetting> m_own;
  int32_t m_oldInt = 0;
  float m_oldFloat = 0.0f;
  bool m_integer = false;
};

// The texts and bar of a run, as the region window would show them.
class RecordingProgress : public RegionGenerationProgress {
 public:
  std::string GetStatusText() const override { return m_text; }
  // Keeps the latest text for GetStatusText and appends it to the history, so a test can compare
  // the exact sequence a run showed, repeats included.
  void SetStatusText(const std::string& text) override {
    m_text = text;
    m_texts.push_back(text);
  }
  void SetRange(uint32_t range) override { m_ranges.push_back(range); }
  // The step size is dropped; Step counts calls, not distance.
  void SetStep(uint32_t) override {}
  void SetPosition(uint32_t position) override { m_position = position; }
  void Step() override { ++m_steps; }
  // The text before a run. Tests expect it again as the last entry of m_texts, which shows that a
  // run puts back the text it found.
  std::string m_text = "Ready";
  std::vector<std::string> m_texts;
  std::vector<uint32_t> m_ranges;
  uint32_t m_position = 0;
  uint32_t m_steps = 0;
};

// Builds the small world anew for each test and holds plain pointers to its forms. The operations
// under test take their worldspace, area, pending list and progress from one shared
// RegionGenerationState, so a test either calls a driver, which fills and clears that state
// itself, or calls OpenRun, sets currentArea where needed and works on m_pending directly.
class RegionGenerationTest : public WorldTest::WorldFixture {
 protected:
  void SetUp() override {
    WorldFixture::SetUp();
    QRN* world = StartWorld();
    world->SetWorldSpace(m_worldSpace, true);
    WriteRockModel();
    // The default texture is global, so the earlier one is kept here for TearDown. It is replaced
    // before any land is made, because MakeLand resets the textures of each land.
    m_previousDefault = QRNLandTexture::GetDefault();
    m_default = NewTexture("DefaultDirt");
    QRNLandTexture::SetDefault(m_default);
    m_grass = NewTexture("Grass");
    m_sand = NewTexture("Sand");
    for (int32_t y = 0; y < 2; ++y) {
      for (int32_t x = 0; x < 3; ++x) {
        if (x == kSlopeCell && y == 0) {
          // The angle of 30 degrees is turned into radians. The land rises from 0 at x = 8192 to
          // about 4096 x 0.577 = 2365 at the far edge of the cell. Cell (2, 1) has the same column
          // but stays flat.
          const float rise = std::tan(30.0f * 0.017453292f);
          MakeLand(x, y, [rise](float px, float) { return (px - 4096.0f * kSlopeCell) * rise; });
        } else {
          MakeLand(x, y, [](float, float) { return kFlatHeight; });
        }
        Cell(x, y)->GetRegionList(true);
      }
    }
    // As loaded from a file: nothing is changed yet.
    for (int32_t y = 0; y < 2; ++y) {
      for (int32_t x = 0; x < 3; ++x) {
        // The texture driver test later expects its land to be altered, which would prove nothing
        // if the flag were still set from the building above.
        Cell(x, y)->GetLand()->SetAltered(false);
        Cell(x, y)->SetAltered(false);
      }
    }
    // Ten units each way from the centre and 20 high, small beside the radii most tests use.
    m_static = MakeBounded("Bush", -10, 10);
    m_tree = new QRNObjectTREE();
    m_tree->SetEditorID("Pine");
    m_tree->SetModelPath("meshes\\Box.nif");
    const int16_t treeBounds[6] = {-10, -10, 0, 10, 10, 50};
    m_tree->SetBounds(treeBounds);
    (*m_handler)->AddForm(m_tree);
    m_rock = MakeStatic("HugeRock", "meshes\\Rock.nif");
    const int16_t rockBounds[6] = {-300, -300, 0, 300, 300, int16_t(kRockTop)};
    m_rock->SetBounds(rockBounds);
    // The state outlives a single test, so whatever an earlier one left is dropped before this
    // fixture's progress is hooked in.
    m_state.Reset();
    m_state.progress = &m_progress;
    // A fixed seed gives each test the same random draws however many tests ran before it. Jitter,
    // size variance and texture noise would otherwise differ from run to run.
    GetSharedRandomNumberGenerator().Seed(1234);
    QRNRegionDataObjectsEditor::ResetGenerationStatistics();
  }
  void TearDown() override {
    // The state may still point at m_pending and m_progress, which die with the fixture, so it is
    // reset before the records are cleared. The default texture is put back before the base class
    // takes the world down, so the global does not stay on a form of this test.
    m_state.Reset();
    m_pending.clear();
    QRNRegionDataObjectsEditor::ResetGenerationStatistics();
    QRNLandTexture::SetDefault(m_previousDefault);
    WorldFixture::TearDown();
  }

  // A flat square top at kRockTop from -300 to 300, its triangles facing up.
  void WriteRockModel() {
    NiPointer<NiTriShapeData> data = new NiTriShapeData();
    const NiPoint3 vertices[4] = {{-300, -300, kRockTop}, {300, -300, kRockTop}, {300, 300, kRockTop},
                                  {-300, 300, kRockTop}};
    data->SetData(4, vertices, nullptr, nullptr, nullptr, 0);
    // Both triangles run counter-clockwise seen from above. For the first, the edges (600, 0, 0)
    // and (600, 600, 0) have a cross product with positive z, which is what makes the top face
    // upward.
    const uint16_t triangles[6] = {0, 1, 2, 0, 2, 3};
    data->SetTriangles(2, triangles);
    NiNodePtr root = new NiNode();
    root->SetName("Rock");
    root->AttachChild(new NiTriShape(data));
    // Must name the same file as the model path given to HugeRock in SetUp, or the drop test has
    // no surface to find.
    WriteModelRoot("meshes/Rock.nif", root);
  }
  QRNLandTexture* NewTexture(const char* editorID) {
    auto* texture = new QRNLandTexture();
    texture->SetEditorID(editorID);
    (*m_handler)->AddForm(texture);
    return texture;
  }
  template <class Height>
  void MakeLand(int32_t cellX, int32_t cellY, Height height) {
    QRNObjectLAND* land = Cell(cellX, cellY)->GetOrCreateLand();
    // A fatal assertion leaves just this function, not SetUp. SetUp would go on and use the
    // missing land.
    ASSERT_NE(land, nullptr);
    ShapeRegionTestLand(*land, cellX, cellY, height);
    land->ResetTextures();
  }
  QRNObjectSTAT* MakeBounded(const char* editorID, int16_t low, int16_t high) {
    QRNObjectSTAT* form = MakeStatic(editorID, "meshes\\Box.nif");
    const int16_t bounds[6] = {low, low, 0, high, high, 20};
    form->SetBounds(bounds);
    return form;
  }
  // Makes an entry whose own rules refuse nothing: full density, a height range far beyond the
  // land and slopes up to 90 degrees. A test then tightens the one rule it is about. Giving a
  // parent sets the child's link to it but does not add the child to the parent's list; the caller
  // still owns the entry and adds it where the test needs that.
  static std::unique_ptr<QRNRegionObject> Entry(QRNForm* form, uint16_t radius, QRNRegionObject* parent = nullptr) {
    auto entry = std::make_unique<QRNRegionObject>(parent, form, radius);
    entry->SetDensity(100.0f);
    entry->SetMinHeight(-100000.0f);
    entry->SetMaxHeight(100000.0f);
    entry->SetMaxSlope(90);
    return entry;
  }
  // A region of the fixture's worldspace with one rectangular area and an
  // objects block holding entries; listed by the cells its area covers.
  QRNRegion* NewRegion(const char* editorID, float minX, float minY, float maxX, float maxY,
                       std::vector<std::unique_ptr<QRNRegionObject>> entries) {
    auto* region = new QRNRegion();
    region->SetEditorID(editorID);
    region->SetWorldSpace(m_worldSpace);
    (*m_handler)->AddForm(region);
    AddArea(region, minX, minY, maxX, maxY);
    auto block = std::make_unique<QRNRegionDataObjects>();
    // The entries are moved into the block. With an empty list the block is still added, so a test
    // can fill it afterwards through Block or leave it empty on purpose.
    for (std::unique_ptr<QRNRegionObject>& entry : entries) block->GetObjects().Add(std::move(entry));
    region->GetDataList().Add(std::move(block));
    return region;
  }
  // Adds a rectangle and lists the region in the cells it touches. The bounds are reset once all
  // four points are in, since they depend on them. Calling it again for the same region gives that
  // region a further area.
  QRNRegionPointList* AddArea(QRNRegion* region, float minX, float minY, float maxX, float maxY) {
    QRNRegionPointList* area = region->AddArea();
    area->AppendPoint({minX, minY});
    area->AppendPoint({maxX, minY});
    area->AppendPoint({maxX, maxY});
    area->AppendPoint({minX, maxY});
    area->ResetBounds();
    for (int32_t y = 0; y < 2; ++y) {
      for (int32_t x = 0; x < 3; ++x) {
        // Edges count as touching. An area from -100 to 4200 therefore covers columns 0 and 1, as
        // 4200 is past 4096, while one from 200 to 3800 covers column 0 alone.
        const bool covers = !(maxX < 4096.0f * x || minX > 4096.0f * (x + 1) || maxY < 4096.0f * y ||
                              minY > 4096.0f * (y + 1));
        if (covers) Cell(x, y)->GetRegionList(true)->AddRegion(region);
      }
    }
    return area;
  }
  // Gives null when the region has no objects block; the tests use it on regions made by
  // NewRegion, which adds one.
  static QRNRegionDataObjects* Block(QRNRegion* region) {
    return dynamic_cast<QRNRegionDataObjects*>(region->GetDataList().FindByType(QRNRegionData::kObjects));
  }
  // The references of the cell whose base is form, not deleted.
  std::vector<QRNObjectREFR*> Placed(int32_t x, int32_t y, const QRNForm* form) {
    std::vector<QRNObjectREFR*> found;
    QRNObjectCELL* cell = Cell(x, y);
    for (uint32_t i = 0; i < cell->GetReferenceCount(); ++i) {
      QRNObjectREFR* reference = cell->GetReferenceAt(i);
      // Compares the base form by pointer and does not look at the stamp, so hand-placed
      // references of the same form are found along with the generated ones. Tests that mix the
      // two have to allow for that.
      if (reference != nullptr && !reference->IsDeleted() && reference->GetBaseObject() == form) {
        found.push_back(reference);
      }
    }
    return found;
  }
  // Sums over the six cells made in SetUp; references in cells created later by a run are not
  // counted.
  size_t PlacedEverywhere(const QRNForm* form) {
    size_t count = 0;
    for (int32_t y = 0; y < 2; ++y) {
      for (int32_t x = 0; x < 3; ++x) count += Placed(x, y, form).size();
    }
    return count;
  }
  // A run's state for the single operations: the worldspace and a pending list.
  void OpenRun() {
    // Leaves currentArea alone. A test whose operation depends on the area has to set it as well,
    // and that area must outlive the calls.
    m_state.worldSpace = m_worldSpace;
    m_state.pendingList = &m_pending;
  }
  // Puts a record in the pending list without the walk, its reference upright and unrotated at
  // ground height. The list holds the record through a unique_ptr, so the returned pointer stays
  // good while more records are added, but not once the list is emptied. The reference is a plain
  // pointer: tests that never place their records release it themselves.
  RegionGenerationRecord* Record(QRNRegionObject* entry, float x, float y, RegionGenerationRecord* parent = nullptr) {
    auto record = std::make_unique<RegionGenerationRecord>();
    record->reference = RegionGenerationEffects::CreateGeneratedReference(
        entry->GetObject(), QRNPoint3{x, y, kFlatHeight}, QRNPoint3{0.0f, 0.0f, 1.0f}, QRNPoint3{});
    record->entry = entry;
    record->parent = parent;
    m_pending.push_back(std::move(record));
    return m_pending.back().get();
  }

  RegionGenerationState& m_state = RegionGenerationState::Get();
  RegionGenerationRecordList m_pending;
  RecordingProgress m_progress;
  QRNLandTexture* m_previousDefault = nullptr;
  QRNLandTexture* m_default = nullptr;
  QRNLandTexture* m_grass = nullptr;
  QRNLandTexture* m_sand = nullptr;
  QRNObjectSTAT* m_static = nullptr;
  QRNObjectTREE* m_tree = nullptr;
  QRNObjectSTAT* m_rock = nullptr;
};

}  // namespace

TEST_F(RegionGenerationTest, TheWalkWithoutJitterVisitsEveryStepUpToTheFarEdgesOfTheCell) {
  // With the noise factor at 0 the positions are exact grid points; any jitter would break the
  // comparisons below.
  GameSettingScope noise("fRegionGenNoiseFactor", 0.0f);
  std::unique_ptr<QRNRegionObject> entry = Entry(m_static, 256);
  // The outline has no points, and the count of 81 relies on such an area keeping nothing out.
  QRNRegionPointList area;
  OpenRun();
  m_state.currentArea = &area;
  RegionObjectGeneration::GenerateRegionObjectInCell(Cell(0, 0), entry.get());
  // Spacing 512: nine columns and nine rows, the last ones in the neighbours.
  ASSERT_EQ(m_pending.size(), 81u);
  for (size_t i = 0; i < m_pending.size(); ++i) {
    // The x coordinate runs fastest. Record 10, for example, is column 1 of row 1 and stands at
    // (512, 512).
    const QRNPoint3& at = m_pending[i]->reference->GetPosition();
    EXPECT_FLOAT_EQ(at.x, 512.0f * float(i % 9)) << i;
    EXPECT_FLOAT_EQ(at.y, 512.0f * float(i / 9)) << i;
  }
  EXPECT_EQ(QRNRegionDataObjectsEditor::GetGenerationStatistics().generated, 81);
  // These references were never placed in a cell, so the test gives them back before the records
  // that lead to them are cleared.
  for (std::unique_ptr<RegionGenerationRecord>& record : m_pending) QRNObjectREFR::Release(record->reference);
}

// Puts one parent at (500, 500) and lets each case try to place children in the ring around it.
// The ring runs from the parent's radius 20 plus the child's radius to 20 plus the parent radius:
// 5 and 100 give 25 to 120.
TEST_F(RegionGenerationTest, ChildrenArePlacedOnlyWhereTheirRulesAllow) {
  struct Case {
    const char* what;
    float density;
    uint16_t childRadius, parentRadius;
    float parentScale;
    bool handChanged;
    bool outsideArea;
    // The upper limit comes first, so "1000, 2" in the table asks for at least 2 and at most 1000
    // children. The placement is random, hence limits and not an exact number.
    size_t most, least;  // children placed
  };
  const Case cases[] = {
      {"density 0", 0.0f, 5, 100, 1.0f, false, false, 0, 0},
      {"outer radius below inner", 100.0f, 50, 50, 2.0f, false, false, 0, 0},
      {"spacing over half the box: one try", 100.0f, 60, 100, 1.0f, false, false, 1, 0},
      {"a grid of tries", 100.0f, 5, 100, 1.0f, false, false, 1000, 2},
      {"hand-changed cell", 100.0f, 5, 100, 1.0f, true, false, 0, 0},
      {"outside the area", 100.0f, 5, 100, 1.0f, false, true, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::unique_ptr<QRNRegionObject> parent = Entry(m_static, 20);
    std::unique_ptr<QRNRegionObject> child = Entry(m_static, c.childRadius, parent.get());
    child->SetDensity(c.density);
    // The setter can refuse a value; a refusal would leave the case testing some other ring, so it
    // ends the test.
    ASSERT_TRUE(child->SetParentRadius(c.parentRadius));
    QRNRegionPointList area;
    // Moves the square of the area from 0..1000 to 3000..4000. The widest ring reaches 500 + 120 =
    // 620, so no child can fall inside the moved square.
    const float low = c.outsideArea ? 3000.0f : 0.0f;
    for (QRNRegionPoint point : {QRNRegionPoint{low, low}, QRNRegionPoint{low + 1000.0f, low},
                                 QRNRegionPoint{low + 1000.0f, low + 1000.0f}, QRNRegionPoint{low, low + 1000.0f}}) {
      area.AppendPoint(point);
    }
    area.ResetBounds();
    // Set in every case, also to false. The cell is shared by all cases, and a flag left on would
    // empty the results of the next one.
    Cell(0, 0)->SetCellFlag(QRNObjectCELL::kCellFlagMoved, c.handChanged);
    OpenRun();
    m_state.currentArea = &area;
    RegionGenerationRecord* top = Record(parent.get(), 500.0f, 500.0f);
    top->reference->SetScale(c.parentScale);
    RegionObjectGeneration::PlaceRegionObjectChildren(top, child.get());
    // The first record is the parent itself, so it is taken off the count and the loop below
    // starts at 1.
    const size_t children = m_pending.size() - 1;
    EXPECT_LE(children, c.most);
    EXPECT_GE(children, c.least);
    for (size_t i = 1; i < m_pending.size(); ++i) {
      const QRNPoint3& at = m_pending[i]->reference->GetPosition();
      const float distance = std::hypot(at.x - 500.0f, at.y - 500.0f);
      EXPECT_GE(distance, 20.0f + float(c.childRadius));
      // The small allowance covers rounding when the distance is worked out again from the stored
      // position.
      EXPECT_LE(distance, 20.0f + float(c.parentRadius) + 0.01f);
      EXPECT_EQ(m_pending[i]->parent, top);
    }
    // Releasing comes before clearing, because the records are the way to reach the references.
    // After the clear, top points at nothing.
    for (std::unique_ptr<RegionGenerationRecord>& record : m_pending) QRNObjectREFR::Release(record->reference);
    m_pending.clear();
    Cell(0, 0)->SetCellFlag(QRNObjectCELL::kCellFlagMoved, false);
  }
}

TEST_F(RegionGenerationTest, AGeneratedReferenceTiltsToTheNormalAndTurnsByTheRotation) {
  struct Case {
    QRNPoint3 normal;
    float angleX, angleY;
  };
  // The tilt is added to the given rotation. The normal (0, 0.5, 1) tilts by atan(0.5) = 0.4636
  // about x, so with the rotation 0.1 the angle is 0.5636. A normal along x tilts about y with the
  // opposite sign. Where z is 0 or negative there is no tilt and the plain rotation remains.
  const Case cases[] = {
      {{0.0f, 0.5f, 1.0f}, std::atan(0.5f), 0.0f},
      {{0.5f, 0.0f, 1.0f}, 0.0f, -std::atan(0.5f)},
      {{0.5f, 0.5f, 0.0f}, 0.0f, 0.0f},
      {{0.5f, 0.5f, -1.0f}, 0.0f, 0.0f},
  };
  for (const Case& c : cases) {
    QRNObjectREFR* reference =
        RegionGenerationEffects::CreateGeneratedReference(m_static, {10.0f, 20.0f, 30.0f}, c.normal, {0.1f, 0.2f, 0.3f});
    ASSERT_NE(reference, nullptr);
    EXPECT_NEAR(reference->GetAngle().x, c.angleX + 0.1f, 1e-5f);
    EXPECT_NEAR(reference->GetAngle().y, c.angleY + 0.2f, 1e-5f);
    EXPECT_NEAR(reference->GetAngle().z, 0.3f, 1e-5f);
    EXPECT_EQ(reference->GetBaseObject(), m_static);
    // A created reference belongs to no cell yet; that happens when the pending records are
    // placed.
    EXPECT_EQ(reference->GetParentCell(), nullptr);
    QRNObjectREFR::Release(reference);
  }
  // Without a base form no reference is made, and the caller gets null.
  EXPECT_EQ(RegionGenerationEffects::CreateGeneratedReference(nullptr, {}, {0, 0, 1}, {}), nullptr);
}

TEST_F(RegionGenerationTest, PlacedRecordsAreStampedScaledWithinLimitsAndTreesHaveTheir3D) {
  // At twice the radius the spacing is 8000, wider than the cell, so the walk makes few tries and
  // few trees have to be loaded.
  std::unique_ptr<QRNRegionObject> tree = Entry(m_tree, 4000);
  tree->SetFlags(QRNRegionDataObjectsEditor::kFlagTree);
  tree->SetSizeVariance(50.0f);
  QRNRegionPointList area;
  OpenRun();
  m_state.currentArea = &area;
  RegionObjectGeneration::GenerateRegionObjectInCell(Cell(0, 0), tree.get());
  ASSERT_FALSE(m_pending.empty());
  std::vector<QRNObjectREFR*> references;
  bool clamped = false;
  for (const std::unique_ptr<RegionGenerationRecord>& record : m_pending) {
    EXPECT_NE(record->reference->Get3D(), nullptr);
    EXPECT_LE(record->reference->GetScalePercent(), 1000);
    // The limit is 1000 percent, a scale of 10. A delta of 50 on a scale of 1 would give 5100
    // percent, so large draws end exactly on the limit. One clamped record is enough, and the
    // fixed seed makes that repeatable.
    clamped = clamped || record->reference->GetScalePercent() == 1000;
    EXPECT_NE(record->handle, 0u);
    // Placing empties the pending list and the records are gone with it, so the references are
    // collected beforehand.
    references.push_back(record->reference);
  }
  EXPECT_TRUE(clamped);  // a delta of up to 50 on a scale of 1
  GameSettingScope passes("iRegionGenClusterPasses", 0.0f);
  RegionObjectGeneration::ClusterAndPlaceGeneratedObjects({2048.0f, 2048.0f, 0.0f});
  EXPECT_TRUE(m_pending.empty());
  for (QRNObjectREFR* reference : references) {
    // A top byte of 0xFF in the stamp marks a reference as generated. Other tests build references
    // of an earlier run by setting this byte by hand.
    EXPECT_EQ(reference->GetStamp() >> 24, 0xFFu);
    EXPECT_NE(reference->GetParentCell(), nullptr);
    EXPECT_TRUE(RegionGenerationEffects::IsRegionGenerated(reference));
  }
  // The count kept on the form is compared with the number placed and then with a fresh count over
  // the data, so a use counted twice or forgotten shows up.
  EXPECT_EQ(m_tree->GetReferenceUseCount(), references.size());
  EXPECT_EQ(m_tree->GetReferenceUseCount(), (*m_handler)->CountReferencesOfBase(m_tree));
}

TEST_F(RegionGenerationTest, AnObjectOnAHugeRockDropsOntoItsTopAndWithoutASurfaceStaysPut) {
  std::unique_ptr<QRNRegionObject> rockEntry = Entry(m_rock, 400);
  std::unique_ptr<QRNRegionObject> bush = Entry(m_static, 10);
  OpenRun();
  RegionGenerationRecord* rock = Record(rockEntry.get(), 1000.0f, 1000.0f);
  // The rock covers x from 700 to 1300. At 1050 the bush stands within that and starts at height
  // 100, below the top, so the "drop" in fact lifts it to 300.
  RegionGenerationRecord* onTop = Record(bush.get(), 1050.0f, 1000.0f);
  RegionGenerationEffects::DropOntoModel(rock, onTop);
  EXPECT_NEAR(onTop->reference->GetPosition().z, kFlatHeight + kRockTop, 0.01f);
  // At 2000 the bush is 700 past the edge of the rock, there is no surface above or below it, and
  // its height must stay at 100.
  RegionGenerationRecord* beside = Record(bush.get(), 2000.0f, 1000.0f);
  RegionGenerationEffects::DropOntoModel(rock, beside);
  EXPECT_FLOAT_EQ(beside->reference->GetPosition().z, kFlatHeight);
  for (std::unique_ptr<RegionGenerationRecord>& record : m_pending) QRNObjectREFR::Release(record->reference);
}

TEST_F(RegionGenerationTest, ProgressDividesAboveThe16BitRange) {
  struct Case {
    uint64_t count;
    uint32_t divisor, range;
  };
  // The values fit a divisor of count / 32767 rounded down, but at least 1. For 200000 that is 6,
  // and 200000 / 6 gives a range of 33333. 40000 gives 1 and keeps its full range, although it is
  // above 32767.
  for (const Case& c : {Case{10, 1, 10}, Case{32767, 1, 32767}, Case{40000, 1, 40000}, Case{70000, 2, 35000},
                        Case{200000, 6, 33333}}) {
    const RegionProgressScale scale = RegionObjectGeneration::ProgressScale(c.count);
    EXPECT_EQ(scale.divisor, c.divisor) << c.count;
    EXPECT_EQ(scale.range, c.range) << c.count;
  }
}

TEST_F(RegionGenerationTest, ClusteringMovesNothingWithoutPassesOrClusteringAndAMovedParentTakesItsChildren) {
  std::unique_ptr<QRNRegionObject> parent = Entry(m_static, 10);
  std::unique_ptr<QRNRegionObject> child = Entry(m_static, 5, parent.get());
  OpenRun();
  QRNRegionPointList area;
  m_state.currentArea = &area;
  RegionGenerationRecord* top = Record(parent.get(), 1000.0f, 1000.0f);
  RegionGenerationRecord* below = Record(child.get(), 1030.0f, 1000.0f, top);
  // Moves the records below top and not top itself: the child goes from (1030, 1000) to (1130,
  // 1050). Whoever moves a parent has to do that separately.
  RegionObjectGeneration::MoveChildRecords(top, 100.0f, 50.0f, 0.0f);
  EXPECT_FLOAT_EQ(below->reference->GetPosition().x, 1130.0f);
  EXPECT_FLOAT_EQ(below->reference->GetPosition().y, 1050.0f);
  EXPECT_FLOAT_EQ(top->reference->GetPosition().x, 1000.0f);

  // Two groups of the same form: clustering 0 and no passes keep them where they are.
  Record(parent.get(), 2000.0f, 1000.0f);
  const auto positions = [&] {
    std::vector<float> xs;
    for (const std::unique_ptr<RegionGenerationRecord>& record : m_pending) {
      xs.push_back(record->reference->GetPosition().x);
    }
    return xs;
  };
  // Taken after the child was moved, so it holds 1000, 1130 and 2000 in list order.
  const std::vector<float> before = positions();
  RegionObjectGeneration::ClusterGeneratedObjectsPass(1);
  EXPECT_EQ(positions(), before);
  // The entry would now cluster fully, so from here the zero passes alone must keep the objects in
  // place.
  parent->SetClustering(100);
  {
    GameSettingScope passes("iRegionGenClusterPasses", 0.0f);
    std::vector<QRNObjectREFR*> references;
    for (const std::unique_ptr<RegionGenerationRecord>& record : m_pending) references.push_back(record->reference);
    RegionObjectGeneration::ClusterAndPlaceGeneratedObjects({});
    // Exact equality is intended: without a pass no position may be computed anew, not even to a
    // nearly equal value.
    for (size_t i = 0; i < references.size(); ++i) EXPECT_EQ(references[i]->GetPosition().x, before[i]);
    // With no passes no clustering text may appear at all; the run goes straight to placing and
    // then puts the first text back.
    EXPECT_EQ(m_progress.m_texts, (std::vector<std::string>{"Placing Objects...", "Ready"}));
  }
}

TEST_F(RegionGenerationTest, TwoClusteringPassesShowTheirNumbersAndPullAGroupTogether) {
  GameSettingScope passes("iRegionGenClusterPasses", 2.0f);
  std::unique_ptr<QRNRegionObject> entry = Entry(m_static, 10);
  entry->SetClustering(100);
  OpenRun();
  QRNRegionPointList area;
  m_state.currentArea = &area;
  // Keeps the references and not the records, since the records are gone after placing.
  QRNObjectREFR* left = Record(entry.get(), 1000.0f, 1000.0f)->reference;
  QRNObjectREFR* right = Record(entry.get(), 1800.0f, 1000.0f)->reference;
  RegionObjectGeneration::ClusterAndPlaceGeneratedObjects({});
  EXPECT_EQ(m_progress.m_texts, (std::vector<std::string>{"Clustering Objects (1 of 2)...",
                                                          "Clustering Objects (2 of 2)...", "Placing Objects...",
                                                          "Ready"}));
  // The objects start 800 apart. The test asks just that they come closer, not by how much.
  EXPECT_LT(right->GetPosition().x - left->GetPosition().x, 800.0f);
  // The bar is set back to 0 when the run has finished.
  EXPECT_EQ(m_progress.m_position, 0u);
}

TEST_F(RegionGenerationTest, VertexColourPaintsOneVertexAtPercentZeroAndRestoresWhiteFurther) {
  std::unique_ptr<QRNRegionObject> entry = Entry(m_static, 10);
  entry->SetFlags(QRNRegionDataObjectsEditor::kFlagVertexColour);
  entry->SetColour(0x000000FF);  // red in the low byte, radius percent 0
  OpenRun();
  // Land vertices are 128 apart, so 1024 is exactly vertex 8 of the row and column, and 1152 below
  // is its next neighbour.
  RegionGenerationRecord* record = Record(entry.get(), 1024.0f, 1024.0f);
  QRNObjectLAND* land = Cell(0, 0)->GetLand();
  LandColour colour;
  RegionGenerationEffects::PaintVertexColourUnderObject(record, Cell(0, 0), 1024.0f, 1024.0f, 0.0f, false);
  ASSERT_TRUE(land->GetColorAt({1024.0f, 1024.0f, 0.0f}, colour));
  EXPECT_FLOAT_EQ(colour.r, 1.0f);
  // Green tells the colours apart. Red is 1 in both white and the painted colour, so the check on
  // red alone would pass on untouched land.
  EXPECT_FLOAT_EQ(colour.g, 0.0f);
  ASSERT_TRUE(land->GetColorAt({1152.0f, 1024.0f, 0.0f}, colour));
  EXPECT_FLOAT_EQ(colour.g, 1.0f);
  EXPECT_NE(land->GetLandFlags() & QRNObjectLAND::kFlagColours, 0u);
  // Restoring reaches 2 x trunc(3 x 1 + 1) = 8 vertices and paints white.
  RegionGenerationEffects::PaintVertexColourUnderObject(record, Cell(0, 0), 1024.0f, 1024.0f, 0.0f, true);
  ASSERT_TRUE(land->GetColorAt({1024.0f, 1024.0f, 0.0f}, colour));
  EXPECT_FLOAT_EQ(colour.g, 1.0f);
  // The removal walk's restore carries no entry: nothing is painted.
  RegionGenerationEffects::PaintVertexColourUnderObject(record, Cell(0, 0), 1024.0f, 1024.0f, 0.0f, false);
  RegionGenerationRecord bare;
  // Borrows the reference of the pending record. It is released once, through m_pending at the
  // end.
  bare.reference = record->reference;
  RegionGenerationEffects::PaintVertexColourUnderObject(&bare, Cell(0, 0), 1024.0f, 1024.0f, 0.0f, true);
  ASSERT_TRUE(land->GetColorAt({1024.0f, 1024.0f, 0.0f}, colour));
  // The line before painted the vertex red again. Green still at 0 shows that the restore without
  // an entry did not touch it.
  EXPECT_FLOAT_EQ(colour.g, 0.0f);
  for (std::unique_ptr<RegionGenerationRecord>& r : m_pending) QRNObjectREFR::Release(r->reference);
}

TEST_F(RegionGenerationTest, AnEntryTexturePaintsByDensityAndBecomesTheBaseOfDefaultQuads) {
  std::unique_ptr<QRNRegionObject> grass = Entry(m_grass, 0);
  // Half density, and still every quad has to get grass as its base, because the quads had nothing
  // but the default texture before.
  grass->SetDensity(50.0f);
  QRNRegionPointList area;
  for (QRNRegionPoint point : {QRNRegionPoint{-100.0f, -100.0f}, QRNRegionPoint{5000.0f, -100.0f},
                               QRNRegionPoint{5000.0f, 5000.0f}, QRNRegionPoint{-100.0f, 5000.0f}}) {
    area.AppendPoint(point);
  }
  area.ResetBounds();
  // No fall-off, so the density is not thinned towards the border. The area also reaches past the
  // cell on all sides, which keeps its outline from cutting the result.
  area.SetEdgeFallOff(0);
  OpenRun();
  m_state.currentArea = &area;
  QRNObjectLAND* land = Cell(0, 0)->GetLand();
  RegionGenerationEffects::PaintEntryTexture(Cell(0, 0), grass.get(), 0);
  for (int quad = 0; quad < 4; ++quad) {
    EXPECT_EQ(land->GetBaseTexture(quad), m_grass) << quad;
    // -1 means the texture has no layer in that quad: the default was replaced as the base, not
    // pushed into a layer.
    EXPECT_EQ(land->FindTextureLayer(quad, m_default), -1) << quad;
  }
  EXPECT_NE(land->GetLandFlags() & QRNObjectLAND::kFlagTextures, 0u);
  // Mode 1 paints the default texture at full weight into a layer over the grass base.
  RegionGenerationEffects::PaintEntryTexture(Cell(0, 0), grass.get(), 1);
  const int layer = land->FindTextureLayer(0, m_default);
  ASSERT_GE(layer, 0);
  EXPECT_FLOAT_EQ(land->GetLayerOpacity(0, 100, layer), 1.0f);
  // AddTextureOpacity is clamped to 1.
  land->AddTextureOpacity(0, 100, m_default, 0.5f);
  EXPECT_FLOAT_EQ(land->GetLayerOpacity(0, 100, layer), 1.0f);
}

TEST_F(RegionGenerationTest, NoiseChildrenPaintOtherTexturesOnlyAndAnEmptyOverrideKeepsItsAreasTextures) {
  std::unique_ptr<QRNRegionObject> grass = Entry(m_grass, 0);
  // This child has the same texture as its parent and must paint nothing; the sand child added
  // next is the one expected to show.
  QRNRegionObject* same = grass->GetChildren().Add(Entry(m_grass, 0, grass.get())) ? grass->GetChildren().GetAt(0)
                                                                                    : nullptr;
  ASSERT_NE(same, nullptr);
  grass->GetChildren().Add(Entry(m_sand, 0, grass.get()));
  grass->GetChildren().GetAt(1)->SetDensity(100.0f);
  QRNRegionPointList area;
  OpenRun();
  m_state.currentArea = nullptr;
  QRNRegion* holder = NewRegion("Meadow", -100.0f, -100.0f, 4200.0f, 4200.0f, {});
  // Meadow gets an entry and is not set to override, so the later check for an empty overriding
  // region is about Quiet.
  Block(holder)->GetObjects().Add(Entry(m_static, 10));
  // Opened by hand because no driver runs here, and closed again at the end of the test.
  m_state.texturePlacementsOpen = true;
  m_state.currentArea = holder->GetArea(0);
  holder->GetArea(0)->SetEdgeFallOff(0);
  QRNObjectLAND* land = Cell(0, 0)->GetLand();
  RegionGenerationEffects::PaintNoiseTextureChildren(Cell(0, 0), grass.get());
  // The noise decides where sand appears, so one quad with a sand layer is enough; asking for all
  // four would depend on the draws.
  int sandLayers = 0;
  for (int quad = 0; quad < 4; ++quad) sandLayers += land->FindTextureLayer(quad, m_sand) >= 0 ? 1 : 0;
  EXPECT_GT(sandLayers, 0);
  for (int quad = 0; quad < 4; ++quad) EXPECT_EQ(land->FindTextureLayer(quad, m_grass), -1);

  // An empty overriding region over the left half keeps the opacities there.
  QRNRegion* quiet = NewRegion("Quiet", -100.0f, -100.0f, 1000.0f, 4200.0f, {});
  Block(quiet)->SetOverride(true);
  EXPECT_TRUE(RegionGenerationEffects::CellHasEmptyOverridingRegion(Cell(0, 0)));
  const int layer = land->AddLayer(0, m_sand, nullptr);
  ASSERT_GE(layer, 0);
  land->SetLayerOpacity(0, 0, layer, 0.75f);   // (0, 0): inside
  // Vertex 16 lies at 16 x 128 = 2048, past the edge of Quiet at 1000, so its opacity is cleared,
  // while vertex 0 keeps its 0.75.
  land->SetLayerOpacity(0, 16, layer, 0.75f);  // (2048, 0): outside
  RegionGenerationEffects::ClearTexturesOutsideOverridingRegions(Cell(0, 0));
  EXPECT_FLOAT_EQ(land->GetLayerOpacity(0, 0, layer), 0.75f);
  EXPECT_FLOAT_EQ(land->GetLayerOpacity(0, 16, layer), 0.0f);
  m_state.texturePlacementsOpen = false;
}

TEST_F(RegionGenerationTest, CellsHeldByOthersAreReportedInTheirOwnWordsAndLeftUnchanged) {
  QRNRegion* region = NewRegion("Forest", 100.0f, 100.0f, 4000.0f, 4000.0f, {});
  // One texture and one object entry, so that both drivers have something to generate and
  // therefore a reason to refuse.
  Block(region)->GetObjects().Add(Entry(m_grass, 0));
  Block(region)->GetObjects().Add(Entry(m_static, 200));
  // A reference of an earlier run stays while the cell is refused.
  QRNObjectREFR* earlier = Place(Cell(0, 0), m_static);
  earlier->SetStamp(0xFF000000u);
  VersionControlUsers users;
  QRNObjectLAND* land = Cell(0, 0)->GetLand();
  // The top byte of the stamp holds the user, here number 7, someone else. The same byte at 0xFF
  // means generated instead.
  land->SetStamp(7u << 24);
  RegionGenerationDrivers::GenerateRegionTexturesInCell(Cell(0, 0));
  EXPECT_EQ(m_capture->CountText("Region System - Unable to generate in cell (0, 0) - land is checked out, and the "
                                 "regions have landscape textures to place."),
            1);
  // The land is given back before the region is taken, so the second refusal can come from the
  // region alone.
  land->SetStamp(0);
  region->SetStamp(7u << 24);
  RegionGenerationDrivers::GenerateRegionObjectsInCell(Cell(0, 0));
  char text[256];
  // The message holds the region's form ID, which is given out at run time, so the expected text
  // has to be built here.
  std::snprintf(text, sizeof text,
                "Region System - Unable to generate in cell (0, 0), some regions (including (%08x) 'Forest') that "
                "affect it are checked out to others.",
                region->GetFormID());
  EXPECT_EQ(m_capture->CountText(text), 1);
  // The refusal must come before the clearing step. If the cell were emptied first, the earlier
  // results would be lost with nothing to replace them.
  EXPECT_FALSE(earlier->IsDeleted());
  EXPECT_EQ(Cell(0, 0)->GetReferenceCount(), 1u);
  region->SetStamp(0);
}

TEST_F(RegionGenerationTest, RunningAgainGivesOneSetAndClearingLeavesHandPlacedReferences) {
  // The right edge at 6000 lies in cell (1, 0), which starts at 4096, and the top at 3800 stays
  // within row 0.
  QRNRegion* region = NewRegion("Forest", 200.0f, 200.0f, 6000.0f, 3800.0f, {});
  Block(region)->GetObjects().Add(Entry(m_static, 400));
  QRNObjectREFR* handPlaced = Place(Cell(0, 0), m_static);
  handPlaced->SetPosition({3000.0f, 3000.0f, 100.0f});

  RegionGenerationDrivers::GenerateRegionObjects(region);
  // Includes the hand-placed reference, as it has the same base form. The same goes for the count
  // after the second run, so the two can be compared.
  const size_t first = PlacedEverywhere(m_static);
  const std::vector<std::string>& texts = m_progress.m_texts;
  for (const char* text : {"Generating Objects...", "Generating Objects in ( 0, 0 )", "Generating Objects in ( 1, 0 )",
                           "Clustering Objects (1 of 2)...", "Placing Objects..."}) {
    EXPECT_NE(std::find(texts.begin(), texts.end(), text), texts.end()) << text;
  }
  EXPECT_GT(Placed(0, 0, m_static).size(), 1u);
  EXPECT_GT(Placed(1, 0, m_static).size(), 0u);  // the area crosses into (1, 0)
  EXPECT_EQ(Placed(0, 1, m_static).size(), 0u);
  EXPECT_TRUE(Block(region)->HasGeneratedObjects());
  // The driver clears the shared state behind itself. A worldspace left here would make the next
  // run be refused, as another test shows.
  EXPECT_EQ(m_state.worldSpace, nullptr);
  EXPECT_EQ(m_state.pendingList, nullptr);
  EXPECT_EQ(m_state.visitedCells, nullptr);
  EXPECT_EQ(m_state.currentArea, nullptr);

  RegionGenerationDrivers::GenerateRegionObjects(region);
  // The generator is not seeded again, so the second run draws other positions and the counts
  // differ a little. A first count of 30 allows a difference of 30 x 0.2 + 2 = 8, far less than
  // the doubling that leftovers of the first run would cause.
  EXPECT_NEAR(double(PlacedEverywhere(m_static)), double(first), double(first) * 0.2 + 2.0);
  for (int32_t x = 0; x < 2; ++x) {
    QRNObjectCELL* cell = Cell(x, 0);
    // Removed references have to leave the cell's list altogether; they may not stay behind marked
    // as deleted.
    for (uint32_t i = 0; i < cell->GetReferenceCount(); ++i) EXPECT_FALSE(cell->GetReferenceAt(i)->IsDeleted());
  }
  EXPECT_EQ(m_static->GetReferenceUseCount(), (*m_handler)->CountReferencesOfBase(m_static));

  // Removal only: every generated reference goes, the hand-placed one stays.
  m_state.removalOnly = true;
  RegionGenerationDrivers::GenerateRegionObjects(region);
  m_state.removalOnly = false;
  EXPECT_EQ(PlacedEverywhere(m_static), 1u);
  EXPECT_EQ(Placed(0, 0, m_static), std::vector<QRNObjectREFR*>{handPlaced});
  EXPECT_EQ(m_static->GetReferenceUseCount(), 1u);
  EXPECT_EQ(m_progress.m_text, "Ready");
}

TEST_F(RegionGenerationTest, ASkippedRegionContributesNothingButItsEarlierReferencesGo) {
  QRNRegion* region = NewRegion("Forest", 200.0f, 200.0f, 3800.0f, 3800.0f, {});
  Block(region)->GetObjects().Add(Entry(m_static, 400));
  RegionGenerationDrivers::GenerateRegionObjects(region);
  ASSERT_GT(Placed(0, 0, m_static).size(), 0u);
  // Set after a normal run, so there are references to remove. Skipping stops new ones from being
  // made but does not protect the old ones.
  Block(region)->SetGenerationSkipped(true);
  RegionGenerationDrivers::GenerateRegionObjects(region);
  EXPECT_EQ(Placed(0, 0, m_static).size(), 0u);
  EXPECT_FALSE(Block(region)->HasGeneratedObjects());
  Block(region)->SetGenerationSkipped(false);
}

TEST_F(RegionGenerationTest, TwoAreasOverACellGenerateItOnceAndAdjacentGeneratedReferencesAllGo) {
  QRNRegion* region = NewRegion("Forest", 200.0f, 200.0f, 2000.0f, 3800.0f, {});
  // Both areas lie in cell (0, 0) with a gap from 2000 to 2100, so the x of a reference tells
  // which area it came from.
  AddArea(region, 2100.0f, 200.0f, 3800.0f, 3800.0f);
  Block(region)->GetObjects().Add(Entry(m_static, 400));
  // Three generated references of an earlier run side by side.
  for (float x : {500.0f, 510.0f, 520.0f}) {
    // The earlier references use the rock, which no entry of the region places, so those still
    // found after the run can only be leftovers.
    QRNObjectREFR* earlier = Place(Cell(0, 0), m_rock);
    earlier->SetPosition({x, 500.0f, 100.0f});
    // The middle one has the 0xFF in the second byte of its stamp and not in the top one, and it
    // has to go too. Standing next to each other in the list, the three also show that removing
    // one does not make the removal step over the next.
    earlier->SetStamp(x == 510.0f ? 0x00FF0000u : 0xFF000000u);
  }
  RegionGenerationDrivers::GenerateRegionObjects(region);
  EXPECT_EQ(Placed(0, 0, m_rock).size(), 0u);
  // The second area's cell pass would remove the first area's objects: both stay.
  const std::vector<QRNObjectREFR*> placed = Placed(0, 0, m_static);
  bool left = false, right = false;
  for (QRNObjectREFR* reference : placed) {
    left = left || reference->GetPosition().x < 2000.0f;
    right = right || reference->GetPosition().x > 2100.0f;
  }
  EXPECT_TRUE(left);
  EXPECT_TRUE(right);
}

TEST_F(RegionGenerationTest, AReferenceOfAMasterStaysDeletedAndOtherWorldsOrEmptyListsDoNothing) {
  QRNRegion* region = NewRegion("Forest", 200.0f, 200.0f, 3800.0f, 3800.0f, {});
  Block(region)->GetObjects().Add(Entry(m_static, 400));
  QRNFile master("Vardel.qdm");
  master.SetStateFlag0(true);
  QRNObjectREFR* kept = Place(Cell(0, 0), m_rock);
  kept->SetStamp(0xFF000000u);
  // Makes the reference count as coming from a file. Such a reference must remain in the cell
  // marked as deleted, where others are taken out of the list.
  kept->AddFile(&master);
  RegionGenerationDrivers::RemoveGeneratedReferencesInCell(Cell(0, 0));
  ASSERT_EQ(Cell(0, 0)->GetReferenceCount(), 1u);
  EXPECT_TRUE(kept->IsDeleted());

  // A list holding no region of the worldspace, and a run while another worldspace generates.
  auto* other = new QRNWorldSpace();
  other->SetEditorID("Elsewhere");
  (*m_handler)->AddForm(other);
  QRNRegionList list;
  list.AddRegion(region);
  // The list holds a region, but that region belongs to the fixture's worldspace and not to this
  // one, so there is nothing to generate.
  RegionGenerationDrivers::GenerateRegionListObjects(other, &list);
  EXPECT_EQ(Placed(0, 0, m_static).size(), 0u);
  // A worldspace in the state means that a run is going on. Both the region driver and the cell
  // driver have to return without doing anything while it is set.
  m_state.worldSpace = other;
  RegionGenerationDrivers::GenerateRegionObjects(region);
  RegionGenerationDrivers::GenerateRegionObjectsInCell(Cell(0, 0));
  EXPECT_EQ(Placed(0, 0, m_static).size(), 0u);
  m_state.worldSpace = nullptr;
  // The same list with the right worldspace does generate, which shows that the empty results
  // above came from the refusals and not from the region.
  RegionGenerationDrivers::GenerateRegionListObjects(m_worldSpace, &list);
  EXPECT_GT(Placed(0, 0, m_static).size(), 0u);
  // The reference still points at master, a local object that is destroyed before TearDown runs.
  kept->ClearFileList();
}

TEST_F(RegionGenerationTest, StoppingAtTheZeroRadiusQuestionChangesNothing) {
  QRNRegion* region = NewRegion("Forest", 200.0f, 200.0f, 3800.0f, 3800.0f, {});
  Block(region)->GetObjects().Add(Entry(m_static, 0));
  QRNObjectREFR* earlier = Place(Cell(0, 0), m_static);
  earlier->SetStamp(0xFF000000u);
  MessageBoxRecorder boxes;
  // The answer is queued before the run because the question comes up inside it. The entry's
  // radius of 0 is what brings up the question.
  boxes.m_answers.push_back(IDNO);
  RegionGenerationDrivers::GenerateRegionObjects(region);
  EXPECT_EQ(boxes.m_boxes.size(), 1u);
  // The earlier reference survives, so the question is asked before anything is cleared, not
  // after.
  EXPECT_FALSE(earlier->IsDeleted());
  EXPECT_EQ(Cell(0, 0)->GetReferenceCount(), 1u);
}

TEST_F(RegionGenerationTest, TexturesGenerateOverTheAreaAndObjectsFollowTheirTexture) {
  std::vector<std::unique_ptr<QRNRegionObject>> entries;
  entries.push_back(Entry(m_grass, 0));
  // The child points at the grass entry by address. Moving the vector and its unique_ptrs later
  // does not move the entry itself, so the link holds.
  entries.back()->GetChildren().Add(Entry(m_static, 400, entries.back().get()));
  QRNRegion* region = NewRegion("Meadow", -100.0f, -100.0f, 4200.0f, 4200.0f, std::move(entries));
  region->GetArea(0)->SetEdgeFallOff(0);
  // Textures go first: the bush hangs below the grass entry and is placed by the texture on the
  // land, so grass has to be there before the objects run.
  RegionGenerationDrivers::GenerateRegionTextures(region);
  QRNObjectLAND* land = Cell(0, 0)->GetLand();
  for (int quad = 0; quad < 4; ++quad) EXPECT_EQ(land->GetBaseTexture(quad), m_grass) << quad;
  EXPECT_NE(land->GetLandFlags() & QRNObjectLAND::kFlagTextures, 0u);
  EXPECT_TRUE(land->IsAltered());
  RegionGenerationDrivers::GenerateRegionObjects(region);
  EXPECT_GT(Placed(0, 0, m_static).size(), 0u);
}

TEST_F(RegionGenerationTest, ASavedRunWritesItsReferencesAndNoEmptyCellsOfTheBoundingBox) {
  // Everything below uses relative paths, so the Data folder and the saved plugin land in this
  // folder.
  TemporaryWorkingFolder folder;
  std::filesystem::create_directories("Data");
  const bool versionControl = QRNLoadSettings::bUseVersionControl.GetBool();
  QRNLoadSettings::bUseVersionControl.SetBool(false);
  // An L over cells (0, 0), (1, 0), (0, 1) and (0, 2); its box also covers (1, 1) and (1, 2). Cells of
  // row 2 do not exist yet, and (1, 1) does not list the region.
  auto* region = new QRNRegion();
  region->SetEditorID("Forest");
  region->SetWorldSpace(m_worldSpace);
  (*m_handler)->AddForm(region);
  QRNRegionPointList* area = region->AddArea();
  for (QRNRegionPoint point : {QRNRegionPoint{200.0f, 200.0f}, QRNRegionPoint{8000.0f, 200.0f},
                               QRNRegionPoint{8000.0f, 3800.0f}, QRNRegionPoint{3800.0f, 3800.0f},
                               QRNRegionPoint{3800.0f, 12000.0f}, QRNRegionPoint{200.0f, 12000.0f}}) {
    area->AppendPoint(point);
  }
  area->ResetBounds();
  auto block = std::make_unique<QRNRegionDataObjects>();
  block->GetObjects().Add(Entry(m_static, 400));
  region->GetDataList().Add(std::move(block));
  for (QRNObjectCELL* cell : {Cell(0, 0), Cell(1, 0), Cell(0, 1)}) cell->GetRegionList(true)->AddRegion(region);
  // The false asks not to create the cell. The check makes sure that the cell found after the run
  // was created by it.
  ASSERT_EQ((*m_handler)->GetCellFromCellCoord(0, 2, m_worldSpace, false), nullptr);
  RegionGenerationDrivers::GenerateRegionObjects(region);
  QRNObjectCELL* created = (*m_handler)->GetCellFromCellCoord(0, 2, m_worldSpace, false);
  ASSERT_NE(created, nullptr);
  // The run may create the cell, but as long as nothing in it changed it must not count as
  // altered, or the save would write an empty cell.
  EXPECT_FALSE(created->IsAltered());
  const std::vector<QRNObjectREFR*> placed = Placed(0, 0, m_static);
  ASSERT_FALSE(placed.empty());
  // The bush was made in this plugin too.
  m_static->SetAltered(true);
  ASSERT_TRUE((*m_handler)->Save("Generated.qdp"));
  uint32_t references = 0;
  bool cornerWritten = false;
  QRNFile file("Generated.qdp");
  ASSERT_TRUE(file.OpenForRead());
  while (file.ReadNextRecord()) {
    if (file.GetFormID() == created->GetFormID()) cornerWritten = true;
    // Adds 1 for each placed reference whose ID the record has. After the whole file the sum has
    // to equal the number placed, so a missing or repeated record changes it.
    for (QRNObjectREFR* reference : placed) references += file.GetFormID() == reference->GetFormID() ? 1 : 0;
  }
  file.CloseQRN();
  EXPECT_EQ(references, placed.size());
  EXPECT_FALSE(cornerWritten);

  // Loaded again, the references stand where they were generated, in their cell.
  std::vector<std::pair<uint32_t, QRNPoint3>> saved;
  // IDs and positions are copied by value, because the reference pointers mean nothing after the
  // data is cleared.
  for (QRNObjectREFR* reference : placed) saved.emplace_back(reference->GetFormID(), reference->GetPosition());
  StopWorld();
  // The default texture is one of the forms about to be cleared, so the global must let go of it
  // first. The run state and m_worldSpace are emptied for the same reason.
  QRNLandTexture::SetDefault(nullptr);
  m_state.Reset();
  (*m_handler)->ClearData();
  m_worldSpace = nullptr;
  ASSERT_TRUE((*m_handler)->BuildFileList("Data\\"));
  QRNFile* plugin = (*m_handler)->LookupFileByName("Generated.qdp");
  ASSERT_NE(plugin, nullptr);
  // Loading takes the selected files, so the plugin must be marked between building the list and
  // LoadFiles.
  plugin->SetSelected(true);
  ASSERT_TRUE((*m_handler)->LoadFiles(false));
  for (const auto& [formID, position] : saved) {
    auto* reference = dynamic_cast<QRNObjectREFR*>(QRNForm::LookupByID(formID));
    ASSERT_NE(reference, nullptr) << formID;
    // Compared exactly: saving and loading must bring back the same float, without rounding.
    EXPECT_EQ(reference->GetPosition().x, position.x);
    EXPECT_EQ(reference->GetPosition().y, position.y);
    ASSERT_NE(reference->GetBaseObject(), nullptr);
    // The base is compared by its editor ID, since m_static still points into the data that was
    // cleared.
    EXPECT_STREQ(reference->GetBaseObject()->GetFormEditorID(), "Bush");
    ASSERT_NE(reference->GetParentCell(), nullptr);
    EXPECT_EQ(reference->GetParentCell()->GetGridX(), 0);
    EXPECT_EQ(reference->GetParentCell()->GetGridY(), 0);
  }
  QRNLoadSettings::bUseVersionControl.SetBool(versionControl);
}

TEST_F(RegionGenerationTest, AHandChangedCellIsLeftOutOfAreaRunsButTheCellCommandGeneratesIt) {
  QRNRegion* region = NewRegion("Forest", 200.0f, 200.0f, 3800.0f, 3800.0f, {});
  Block(region)->GetObjects().Add(Entry(m_static, 400));
  // This flag marks the cell as changed by hand. A run over the region's areas respects it, while
  // the command for one cell was asked for that very cell and generates in spite of it.
  Cell(0, 0)->SetCellFlag(QRNObjectCELL::kCellFlagMoved, true);
  RegionGenerationDrivers::GenerateRegionObjects(region);
  EXPECT_EQ(Placed(0, 0, m_static).size(), 0u);
  RegionGenerationDrivers::GenerateRegionObjectsInCell(Cell(0, 0));
  EXPECT_GT(Placed(0, 0, m_static).size(), 0u);
  Cell(0, 0)->SetCellFlag(QRNObjectCELL::kCellFlagMoved, false);
}
