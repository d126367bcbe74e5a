// A border crossing of the loaded grid spread over frames: what the move does
// at once, what the model loader's per-frame steps do afterwards, and that
// the grid ends as an immediate load leaves it.

#include "QRNShared/FileIO/QRN.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

#include "QRNShared/WorldTestSupport.h"

using WorldTest::EventRecord;

namespace {

class QRNGridLoadTest : public WorldTest::WorldFixture {
 protected:
  QRN* StartCentredGrid() {
    QRN* world = StartWorld();
    world->SetWorldSpace(m_worldSpace, true);
    const float position[2] = {100.0f, 100.0f};
    world->SetExteriorCentre(position, false);
    return world;
  }
  static void MoveWithoutFinishing(QRN* world, float x, float y) {
    const float position[2] = {x, y};
    ASSERT_EQ(world->UpdateCentreFromPosition(position, false), 1u);
  }
  // Frame steps whose budget is always spent: each runs one unit of work.
  // The number of steps until the attach queue is empty.
  static uint32_t StepUntilDone() {
    ModelLoader* loader = ModelLoader::GetSingleton();
    uint32_t steps = 0;
    while (!loader->DrainAttachQueue(0) && steps < 100000) ++steps;
    return steps + 1;
  }
  std::vector<QRNObjectREFR*> PlaceMany(QRNObjectCELL* cell, uint32_t count) {
    QRNObjectSTAT* base = MakeStatic("Box", "Box.nif");
    std::vector<QRNObjectREFR*> references;
    for (uint32_t i = 0; i < count; ++i) references.push_back(Place(cell, base));
    return references;
  }
  static std::vector<EventRecord> ColumnEvents(int32_t x, uint32_t kind) {
    std::vector<EventRecord> events;
    for (int32_t y = -2; y <= 2; ++y) {
      events.push_back({x, y, kind});
      events.push_back({x, y, kind + 1});
    }
    return events;
  }
};

TEST_F(QRNGridLoadTest, ABorderCrossingDetachesAtOnceAndLoadsTheIncomingColumnOverLaterSteps) {
  // The frame steps of the render window, and a wait on the I/O manager (tests and batch runs).
  const std::vector<std::pair<const char*, std::function<void()>>> drains = {
      {"frame steps", [] { EXPECT_GT(StepUntilDone(), 25u); }},
      {"wait", [] { IOManager::GetSingleton()->WaitForCompletion(5); }},
  };
  for (const auto& [name, drain] : drains) {
    QRN* world = StartCentredGrid();
    const std::vector<QRNObjectREFR*> references = PlaceMany(Cell(3, 0), 100);
    m_log.m_events.clear();
    MoveWithoutFinishing(world, 6144.0f, 2048.0f);
    // The move itself: the far column is detached, nothing has come in yet.
    EXPECT_EQ(m_log.m_events, ColumnEvents(-2, CellAttachDetachEvent::kDetaching)) << name;
    EXPECT_TRUE(world->IsGridLoadPending()) << name;
    EXPECT_TRUE(ModelLoader::GetSingleton()->IsBusy()) << name;
    for (int32_t y = -2; y <= 2; ++y) {
      EXPECT_EQ(Cell(-2, y)->GetLoadState(), QRNObjectCELL::kLoadStateDetached) << name;
      EXPECT_NE(Cell(3, y)->GetLoadState(), QRNObjectCELL::kLoadStateActive) << name;
    }
    drain();
    // The same events and states as a move that loads at once.
    std::vector<EventRecord> expected = ColumnEvents(-2, CellAttachDetachEvent::kDetaching);
    for (const EventRecord& event : ColumnEvents(3, CellAttachDetachEvent::kAttached)) expected.push_back(event);
    EXPECT_EQ(m_log.m_events, expected) << name;
    EXPECT_FALSE(world->IsGridLoadPending()) << name;
    for (int32_t x = -1; x <= 3; ++x) {
      for (int32_t y = -2; y <= 2; ++y) EXPECT_EQ(Cell(x, y)->GetLoadState(), QRNObjectCELL::kLoadStateActive) << name;
    }
    WaitForModels();
    for (QRNObjectREFR* reference : references) ASSERT_NE(reference->Get3D(), nullptr) << name;
    StopWorld();
    (*m_handler)->ClearData();
    m_worldSpace = nullptr;
  }
}

TEST_F(QRNGridLoadTest, ACellActivatesInPartsOfOneRunOfReferencesAndEndsAsAWholeActivation) {
  QRN* world = StartWorld();
  world->SetWorldSpace(m_worldSpace, true);
  QRNObjectCELL* cell = Cell(0, 0);
  const std::vector<QRNObjectREFR*> references = PlaceMany(cell, 100);
  cell->AttachCell(world->GetObjectRoot());
  ASSERT_EQ(cell->GetLoadState(), QRNObjectCELL::kLoadStateAttached);
  QRNObjectCELL::AttachProgress progress;
  uint32_t calls = 0;
  uint32_t queued = 0;
  bool active = false;
  while (!active && calls < 100) {
    active = cell->FinishAttachPart(true, progress, 0);
    ++calls;
    const uint32_t now =
        uint32_t(std::count_if(references.begin(), references.end(), [](QRNObjectREFR* r) { return IsReferenceQueued(r); }));
    // The clock is always past the deadline: at most one run of 32 references per call.
    EXPECT_LE(now - queued, 32u);
    queued = now;
    if (!active) {
      EXPECT_EQ(cell->GetLoadState(), QRNObjectCELL::kLoadStateAttached);
    }
  }
  EXPECT_TRUE(active);
  EXPECT_GE(calls, 4u);
  EXPECT_EQ(queued, 100u);
  EXPECT_EQ(cell->GetLoadState(), QRNObjectCELL::kLoadStateActive);
}

TEST_F(QRNGridLoadTest, ACellPushedOutOfTheBufferIsUnloadedLastAndNotAtAllWhenItComesBackFirst) {
  QRN* world = StartCentredGrid();
  for (const float x : {6144.0f, 10240.0f}) {
    MoveWithoutFinishing(world, x, 2048.0f);
    world->FinishGridLoad();
  }
  // The third move east pushes four cells of column -2 out of the 36 places.
  MoveWithoutFinishing(world, 14336.0f, 2048.0f);
  ModelLoader* loader = ModelLoader::GetSingleton();
  auto columnActive = [this](int32_t x) {
    for (int32_t y = -2; y <= 2; ++y) {
      if (Cell(x, y)->GetLoadState() != QRNObjectCELL::kLoadStateActive) return false;
    }
    return true;
  };
  uint32_t steps = 0;
  while (!columnActive(5) && steps < 10000) {
    loader->DrainAttachQueue(0);
    ++steps;
  }
  ASSERT_TRUE(columnActive(5));
  // The grid is in place; the cells pushed out wait for the unload pass.
  uint32_t pushedOut = 0;
  for (int32_t y = -2; y <= 2; ++y) {
    if (!world->IsInExteriorBuffer(Cell(-2, y))) {
      ++pushedOut;
      EXPECT_EQ(Cell(-2, y)->GetLoadState(), QRNObjectCELL::kLoadStateDetached);
    }
  }
  EXPECT_EQ(pushedOut, 4u);
  EXPECT_TRUE(world->IsGridLoadPending());
  // Back to the start before the unload pass ran: column -2 is in the grid again and stays loaded.
  MoveWithoutFinishing(world, 100.0f, 100.0f);
  world->FinishGridLoad();
  for (int32_t x = -2; x <= 2; ++x) EXPECT_TRUE(columnActive(x)) << x;
}

}  // namespace
