#pragma once
// QXNavmeshObstacleCutter: cuts the footprint of an obstacle box into a
// navmesh as a hole, and takes the cut out again. Apply disables the
// triangles the box touches, fills the space between their outline and the
// box's footprint with new vertices and triangles at the end of the arrays,
// relinks the neighbours and keeps a cut record; Restore takes a cut out
// (the added triangles stay, disabled); Undo cuts the added geometry off the
// arrays, for the navmesh's last cut only. The portal edges a cut moves or
// takes away are listed in the caller's change lists. One cutter serves the
// operations of one navmesh, on the calling thread.

#include <cstdint>
#include <vector>

#include "Platform/Gamebryo/NiPoint3.h"
#include "QXCore/QXTArray.h"
#include "QXPathfinding/QXNavmeshObstacleCutRecord.h"
#include "QXSystem/QXTSmartPointer.h"

class QXNavmesh;
class QXNavmeshObstacle;

// The portal change lists: extra-info edges that exist now and were touched
// by cuts, and extra-info edges from before the cuts that no longer exist.
struct QXNavmeshObstacleScratch {
  QXTArray<NavmeshEdgeRef> changedPortals;
  QXTArray<NavmeshEdgeRef> removedPortals;
};

class QXNavmeshObstacleCutter {
 public:
  static constexpr uint32_t kDepthShift = 13;
  static constexpr uint32_t kDepthMask = 0x7u << kDepthShift;
  static constexpr uint32_t kMaxDepth = 7;
  static constexpr float kMargin = 5.0f;
  static constexpr float kSnapDistance = 0.01f;

  static uint32_t GetDepth(uint32_t flags) { return (flags & kDepthMask) >> kDepthShift; }
  static void SetDepth(uint32_t& flags, uint32_t depth) {
    flags = (flags & ~kDepthMask) | ((depth > kMaxDepth ? kMaxDepth : depth) << kDepthShift);
  }

  // Cuts the box in; true with its record appended to the navmesh's list.
  // False when the box covers no enabled triangle, or the hole cannot be
  // filled (no triangle made, or the arrays are full): the navmesh keeps its
  // vertices, triangles, links and maps.
  bool Apply(QXNavmesh& navmesh, QXNavmeshObstacle& box, QXNavmeshObstacleScratch& scratch);
  // Takes an applied cut out; its kind becomes 3 (withdrawn).
  bool Restore(QXNavmesh& navmesh, QXNavmeshObstacleCutRecord& record, QXNavmeshObstacleScratch& scratch);
  // Cuts the record's vertices and triangles off the arrays. Only for the
  // navmesh's last record: any other is reported and refused (false), since
  // later cuts' geometry follows it.
  bool Undo(QXNavmesh& navmesh, QXNavmeshObstacleCutRecord& record);
  void Finish() {}

 private:
  struct CutVertex {
    uint16_t vertex = 0xFFFF;
    bool isNew = false;
    bool touchesOutside = false;
    bool onBorder = false;
    bool covered = false;
    bool inside = false;
  };
  struct Side {
    uint16_t triangle = 0xFFFF;
    uint16_t edge = 0;
    bool IsEmpty() const { return triangle == 0xFFFF; }
  };
  enum EdgeKind : uint32_t { kInner = 0, kFootprint = 1, kShared = 2, kBorder = 3, kPortal = 4 };
  struct CutEdge {
    int32_t start = -1;
    int32_t end = -1;
    Side a;
    Side b;
    uint32_t kind = kInner;
    uint16_t cover = 0;
    uint8_t startFlag = 0;
    uint8_t endFlag = 0;
    NavmeshEdgeRef portal;
    uint16_t recordIndex = 0xFFFF;
    bool IsOpen() const { return a.IsEmpty() || (b.IsEmpty() && (kind == kInner || kind == kShared)); }
    bool Touches(int32_t v) const { return start == v || end == v; }
    bool Joins(int32_t p, int32_t q) const { return (start == p && end == q) || (start == q && end == p); }
  };

  const NiPoint3& PositionOf(int32_t v) const;
  int32_t FindVertex(uint16_t vertex) const;
  // The record of a navmesh vertex, made when missing, with the flags OR-ed in.
  int32_t TakeVertex(uint16_t vertex, bool touchesOutside, bool onBorder);
  int32_t AddCutVertex(uint16_t vertex, bool covered, bool onBorder);
  bool IsOverCut(const NiPoint3& point) const;
  bool IsInside(const NiPoint3& point) const;
  bool IsOverlapped(uint16_t triangle) const;

  void CollectBoundsTriangles();
  void CollectOutline();
  bool AddFootprint();
  bool SplitAtCrossings();
  void Prune();
  void ConnectNewVertices();
  bool CanConnect(int32_t p, int32_t q) const;
  void CloseOpenPairs();
  // False when the triangle array is full.
  bool Triangulate(bool& made);
  bool IsTriangleEmpty(int32_t p, int32_t p4, int32_t p3) const;
  void LinkSharedEdges();
  void RecordPortalChanges(QXNavmeshObstacleScratch& scratch);
  void UpdateLists(QXNavmeshObstacleScratch& scratch, const NavmeshEdgeRef& from, const NavmeshEdgeRef& to);
  void RemoveMarked(QXNavmeshObstacleScratch& scratch);
  void Fail();

  QXNavmesh* m_navmesh = nullptr;
  QXTSmartPointer<QXNavmeshObstacle> m_obstacle;
  QXTSmartPointer<QXNavmeshObstacleCutRecord> m_record;
  uint16_t m_cutLevel = 0;
  std::vector<CutVertex> m_vertices;
  std::vector<CutEdge> m_edges;
  // changedPortals entries to drop once a pass is over.
  std::vector<uint32_t> m_marked;
  float m_below = 128.0f;
  float m_above = -16.0f;
};
