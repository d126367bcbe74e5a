#pragma once
// QXCompoundFrustum: decides whether a bounded object can be seen through a
// combination of portal frustums and occluders. It holds a small program: a
// list of ops that test the object's bound against plane sets, grouped by
// "all of" and "any of" groups. Owners append ops, prethread the list once
// (every test gets its final jump targets) and then evaluate it for every
// object they traverse. A test clears the bits of planes the object lies
// wholly inside, so objects below it skip those planes; culling processes
// save and restore the masks around each subtree (Get/SetActivePlaneState).
// Belongs to one culling pass on one thread.

#include <cstdint>

#include "Platform/Gamebryo/NiBound.h"
#include "Platform/Gamebryo/NiFrustumPlanes.h"
#include "QXCore/QXTArray.h"

class NiAVObject;
class NiCamera;
class QXMultiBound;
class QXMultiBoundShape;
class QXOcclusionBox;
class QXOcclusionPlane;
class QXOcclusionShape;

class QXCompoundFrustum {
 public:
  // Six planes with the active-plane mask (bit i = plane i; 63 = all) and a second mask.
  struct PlaneSet {
    NiFrustumPlanes m_kPlanes;
    uint32_t m_uiSecondMask = NiFrustumPlanes::ALL_PLANES_SET;
  };
  // One op: its code and its true and false jump targets. A test occupies two
  // ops: the test and an operand whose code is the plane-set index.
  struct Op {
    int32_t m_iCode = 0;
    int32_t m_iTrue = 0;
    int32_t m_iFalse = 0;
  };
  enum OpCode : int32_t {
    OP_END = 1,
    OP_ACCEPT = 2,
    OP_REJECT = 3,
    OP_BEGIN_ALL = 4,
    OP_BEGIN_ANY = 5,
    OP_END_GROUP = 6,
    OP_TEST_INSIDE = 7,
    OP_TEST_NOT_OCCLUDED = 8,
  };
  // Deepest group nesting prethreading accepts.
  static constexpr int32_t kMaxGroupDepth = 18;
  // Buffer size the culling processes use for Get/SetActivePlaneState.
  static constexpr uint32_t kPlaneStateBufferSize = 256;

  QXCompoundFrustum();
  ~QXCompoundFrustum() = default;
  QXCompoundFrustum(const QXCompoundFrustum&) = delete;
  QXCompoundFrustum& operator=(const QXCompoundFrustum&) = delete;

  // A frustum from the pool of 32 (a heap one when the pool is used up), or
  // null when allocation fails. Any thread (a process-wide spin lock).
  static QXCompoundFrustum* Acquire();
  // Gives a pool frustum back (reset) or destroys a heap one; null is ignored.
  static void ReleaseToPool(QXCompoundFrustum* frustum);
  static void Release(QXCompoundFrustum* frustum) { ReleaseToPool(frustum); }

  // Empties the program: counts, first op and flags cleared, viewpoint at the
  // origin, no camera, both arrays emptied (buffers kept).
  void Reset();
  // As Reset, but with the camera's planes as the base plane set and its world
  // position as the viewpoint (a null camera keeps the old base planes).
  void Reset(const NiCamera* camera);

  // Building.
  void BeginAllGroup();
  void BeginAnyGroup();
  void EndGroup();
  // Appends a test of code (OP_TEST_INSIDE or OP_TEST_NOT_OCCLUDED) with a new
  // plane set copied from planes; returns the new set's index.
  int32_t AddTest(int32_t code, const NiFrustumPlanes& planes);
  // Appends TestInside with the portal's frustum for the viewpoint (mask 0
  // when the viewpoint lies within 5 units of the portal's plane).
  void AddPortalFrustum(QXOcclusionPlane& portal);
  // Appends BeginAny, TestNotOccluded x2, EndGroup with the box's two volume
  // sets for the camera; false (nothing appended) when the box gives none.
  bool AddOcclusionBox(QXOcclusionBox& box);
  // Appends the occluder test of a plane shape (occlusion plane or portal).
  void AddPlaneOccluder(QXOcclusionPlane& shape);
  // Adds an occluder (0 nothing, 1 added, 2 culled); outer, when given, must see it.
  uint32_t AddOcclusionShape(QXOcclusionShape& shape, QXCompoundFrustum* outer);
  void AddOcclusionShapeIfBaseVisible(QXOcclusionShape* shape, const NiFrustumPlanes& basePlanes, bool& first);
  // Appends other's ops and plane sets after this one's.
  void Append(const QXCompoundFrustum& other);
  // Moves the op codes count slots up (count > 0).
  void ShiftOps(int32_t count);
  // Re-opens a leading BeginAny group closing at the last op, else wraps the list in one.
  void OpenAnyGroup();
  // Drops every group op immediately followed by EndGroup (one pass).
  void RemoveEmptyGroups();
  void CopyTo(QXCompoundFrustum& target) const;
  // This becomes a copy of source's ops, each test with its own set copy; sets
  // the portal cannot be seen through on any plane are disabled.
  void CopyFilteredFor(const QXCompoundFrustum& source, QXOcclusionPlane& portal);

  // Gives every test its final jump targets (see the .cpp); once per build.
  void Prethread();
  void PrethreadOps() { Prethread(); }

  // Evaluation (a radius of exactly 0 is never visible).
  bool IsObjectVisible(const NiAVObject& object);
  bool IsBoundVisible(const NiBound& bound);
  bool Process(const NiAVObject& object) { return IsObjectVisible(object); }
  bool IsMultiBoundVisible(const QXMultiBound& multiBound);
  bool IsShapeVisible(const QXMultiBoundShape& shape);
  bool IsShapeVisible(const QXOcclusionShape& shape);
  bool IsShapeVisible(const QXOcclusionPlane& shape);

  // Active-plane state: entry 0 the base set's mask, then each set in use.
  // Returns the entries written; a buffer too small is reported.
  uint32_t GetActivePlaneState(uint32_t* buffer, uint32_t capacity) const;
  void SetActivePlaneState(const uint32_t* buffer, uint32_t capacity);
  PlaneSet& GetPlaneSet(uint32_t index) { return m_kPlaneSets[index]; }
  const PlaneSet& GetPlaneSet(uint32_t index) const { return m_kPlaneSets[index]; }
  // Default planes with both masks 63 for count sets from first (growing the array).
  void InitPlaneSets(uint32_t first, uint32_t count);
  // The plane-set tests of the sphere evaluation (they clear passed planes).
  static bool BoundWithin(const NiBound& bound, NiFrustumPlanes& planes);
  static bool BoundNotEnclosed(const NiBound& bound, NiFrustumPlanes& planes);

  int32_t GetOpCount() const { return m_iOpCount; }
  int32_t GetPlaneSetCount() const { return m_iPlaneSetCount; }
  int32_t GetFirstOp() const { return m_iFirstOp; }
  const Op& GetOp(uint32_t index) const { return m_kOps[index]; }
  bool IsPrethreaded() const { return m_bPrethreaded; }
  bool GetSkipBaseTest() const { return m_bSkipBaseTest; }
  void SetSkipBaseTest(bool skip) { m_bSkipBaseTest = skip; }
  const NiPoint3& GetViewpoint() const { return m_kViewpoint; }
  void SetViewpoint(const NiPoint3& viewpoint) { m_kViewpoint = viewpoint; }
  const NiCamera* GetCamera() const { return m_pkCamera; }
  void SetCamera(const NiCamera* camera) { m_pkCamera = camera; }
  PlaneSet& GetBasePlaneSet() { return m_kBasePlanes; }

 private:
  // Ensures room for count more ops (growing by at least minimumGrowth).
  void ReserveOps(int32_t count, int32_t minimumGrowth = 10);
  void AppendOp(int32_t code);
  // A new plane set in use (growing by 4 when full); its index.
  int32_t NewPlaneSet();
  // Removes the last op (used when a group added nothing).
  void RemoveLastOp() {
    if (m_iOpCount > 0) --m_iOpCount;
  }
  static bool IsTestCode(int32_t code) { return code == OP_TEST_INSIDE || code == OP_TEST_NOT_OCCLUDED; }
  // The jump-threaded walk; tester answers the two tests for a plane set.
  template <class Tester>
  bool Evaluate(Tester& tester, bool checkJumps);

  QXTArray<PlaneSet> m_kPlaneSets;
  QXTArray<Op> m_kOps;
  PlaneSet m_kBasePlanes;
  NiPoint3 m_kViewpoint;
  const NiCamera* m_pkCamera = nullptr;
  int32_t m_iPlaneSetCount = 0;
  int32_t m_iOpCount = 0;
  int32_t m_iFirstOp = 0;
  bool m_bSkipBaseTest = false;
  bool m_bPrethreaded = false;

 public:
  // Set by the portal traversal when the space this frustum belongs to is
  // seen from the viewpoint; the owner sets it whenever it takes a frustum.
  bool IsVisible() const { return m_bVisible; }
  void SetVisible(bool visible) { m_bVisible = visible; }

 private:
  bool m_bVisible = false;
};
