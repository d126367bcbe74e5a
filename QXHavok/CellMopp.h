#pragma once
// CellMopp: a cell's land collision. One fixed body a terrain quadrant, each
// over a sampled height field inside a bounding-volume tree. With at most
// four fields, each field's tree is built and its triangle edges welded on
// a tasklet worker, so the cell's thread does not wait for them while the
// cell loads; the bodies are made when the tree is first asked for them or
// added (the kit builds and welds more fields itself, one after another).
// Counted; kept by the cell; the cell's thread.
//
// The tree remembers the world and place it was added at, so that a rebuild
// while added puts the new bodies into the same world.

#include <atomic>
#include <cstdint>
#include <vector>

#include "Platform/Gamebryo/NiPoint3.h"
#include "Platform/Gamebryo/NiPointer.h"
#include "Platform/Gamebryo/NiRefObject.h"
#include "QXCore/QXMathConstants.h"
#include "QXCore/Win32/QXWin32TaskletManager.h"
#include "QXHavok/phxRigidBody.h"
#include "QXHavok/phxTriSampledHeightFieldBvTreeShape.h"
#include "QXHavok/phxWorld.h"

class NiGeometry;

class CellMopp : public NiRefObject {
 public:
  // The tasklets that weld height fields at once.
  static constexpr uint32_t kWeldingTaskletCount = 4;
  // The world-unit height the fields sit below their base height (the kit's 0.0125 convex margin).
  static constexpr float kHeightOffsetBelowBase = QXMath::kGameUnitsPerMetre * 0.0125f;
  // The rotation the fields get in the world: 90 degrees about x (the field's height axis becomes z).
  static hkRotation GetFieldRotation();
  // The land's colour in the visual debugger (ARGB: red 220, green 150, blue 40).
  static constexpr uint32_t kDebuggerColour = 0xFFDC9628u;

  // What the land's collision is built from. Each geometry holds resolution
  // x resolution vertices, row by row from the south, each x, y, z with z
  // the height above the base height. The scale is the field's, in world
  // units: grid spacing along x, height unit, grid spacing along y (the
  // kit's axis order: its second axis is the height).
  struct CreateData {
    float m_scaleX = 128.0f;
    float m_scaleY = 1.0f;
    float m_scaleZ = 128.0f;
    NiGeometry* const* m_geometries = nullptr;  // m_geometryCount quadrants (null entries are skipped)
    uint32_t m_geometryCount = 0;
    float m_baseHeight = 0.0f;
    uint32_t m_resolution = 17;  // samples per side
    float m_friction = 0.5f;
    uint32_t m_collisionFilterInfo = 0x10011;  // the land's layer and system group
  };

  // Builds and welds one height-field tree on a tasklet worker from its own
  // copy of the quadrant's heights. The shape is the tree's (kept in its
  // list until the tasklets have ended); the tasklet only fills it.
  class HeightFieldWeldingTasklet : public QXWin32TaskletData {
   public:
    HeightFieldWeldingTasklet() = default;
    ~HeightFieldWeldingTasklet() override;
    bool ShouldRun() override { return true; }
    void Run() override;
    void Finish() override {}
    // The shape to build from record, over a copy of vertexCount vertices (x, y, z each).
    void SetField(phxTriSampledHeightFieldBvTreeShape* shape, const phxTriSampledHeightFieldBvTreeShapeCinfo& record,
                  const float* vertices, uint32_t vertexCount);
    void Clear();
    bool HasShape() const { return m_shape != nullptr; }

   private:
    phxTriSampledHeightFieldBvTreeShape* m_shape = nullptr;
    phxTriSampledHeightFieldBvTreeShapeCinfo m_record;
    std::vector<float> m_vertices;
  };

  CellMopp();
  ~CellMopp() override;
  CellMopp(const CellMopp&) = delete;
  CellMopp& operator=(const CellMopp&) = delete;
  // The trees alive (the shutdown report names those left).
  static uint32_t GetLiveCount() { return ms_liveCount.load(); }

  // Builds one body a non-null geometry whose vertices cover the
  // resolution's grid. True when the tree had no bodies before the call
  // (whatever the data held); false, changing nothing, when it had.
  bool Create(const CreateData& data);
  // Places the bodies on a 2 x 2 grid of quadrants (quadrantSize: two world
  // lengths) around position (the cell's centre, world units) and adds them
  // to world, once their welding has ended. A tree in another world leaves
  // it first. Always false.
  bool AddToWorld(phxWorld* world, const NiPoint3& position, const float* quadrantSize);
  // Takes the bodies out of their world; the tree is no longer added.
  void RemoveFromWorld();
  // Takes the bodies out of their world and drops them; the tree stays
  // added (a later Create goes into the same world).
  void Clear();
  phxWorld* GetWorld() const;
  // The bodies, once the fields being built have ended (these wait for them).
  uint32_t GetRigidBodyCount() const;
  phxRigidBody* GetRigidBody(uint32_t index) const;
  // The fields the last Create made or is making, without waiting: each
  // becomes one body.
  uint32_t GetFieldCount() const { return static_cast<uint32_t>(m_shapes.size()); }
  // The tasklet group of the last parallel welding (null before the first).
  QXTaskletGroup* GetTaskletGroup() const { return m_taskletGroup; }
  // Waits until the welding tasklets have ended and makes the bodies of the
  // fields they built.
  void WaitForWelding();

 private:
  inline static std::atomic<uint32_t> ms_liveCount{0};

  void PlaceAndAddBodies();
  void RemoveBodies();

  QXTaskletGroup* m_taskletGroup = nullptr;
  HeightFieldWeldingTasklet m_weldingTasklets[kWeldingTaskletCount];
  QXTasklet m_tasklets[kWeldingTaskletCount];  // the handles the manager takes
  // The body record every field's body is made from.
  hkpRigidBodyCinfo m_bodyInfo;
  std::vector<phxRigidBodyPtr> m_bodies;
  std::vector<NiPointer<phxTriSampledHeightFieldBvTreeShape>> m_shapes;  // one a body
  NiPointer<phxWorld> m_world;  // counted while the tree is added
  NiPoint3 m_position;
  float m_quadrantSize[2] = {2048.0f, 2048.0f};
};

using CellMoppPtr = NiPointer<CellMopp>;
