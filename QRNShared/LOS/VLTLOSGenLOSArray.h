#pragma once
// VLTLOSGenLOSArray: the third stage of line-of-sight generation. For every
// pair of quad groups it decides whether one can see the other and keeps the
// answer, with the reason, in a byte matrix. Two quads are tested from cheap
// to expensive: distance; a straight walk over connected quads together with
// a traversal of the occlusion voxels; two more voxel traversals; then up to
// twelve physics rays between probe points of the two quads.
//
// The stage runs on the line-of-sight workers, one group per work item.
// Matrix cells are single bytes written by several workers at once (walks
// fill in other pairs on the way): each write is atomic and keeps the
// higher value, so a run's result does not depend on timing.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "Platform/Gamebryo/NiPoint3.h"
#include "QRNShared/LOS/VLTLOSGenParallelTaskDispatcher.h"

class VLTLOSGenHavok;
class VLTLOSGenOcclusionArray;
class VLTLOSGenQuadGrid;
struct VLTLOSGenQuad;

class VLTLOSGenLOSArray : public VLTLOSGenParallelTaskOwner {
 public:
  enum Value : uint8_t {
    kUninitialized = 0,
    kBlocked = 1,
    kDistant = 2,
    kOccluded = 3,
    kSimple = 4,
    kSimpleOther = 5,
    kFound = 6,
  };
  static constexpr uint32_t kSectionTag = 0x4C4F535F;  // "LOS_"
  static constexpr uint32_t kEmptyVersion = 0xFFFFFFFF;
  static constexpr float kMaxDistanceSquared = 67108864.0f;  // 8192 units
  static constexpr uint32_t kMaxWalked = 1000;
  static constexpr uint32_t kDefaultTestIterations = 10000;
  static constexpr uint32_t kPickCount = 12;

  VLTLOSGenLOSArray();
  ~VLTLOSGenLOSArray();
  VLTLOSGenLOSArray(const VLTLOSGenLOSArray&) = delete;
  VLTLOSGenLOSArray& operator=(const VLTLOSGenLOSArray&) = delete;

  // The stages it reads (they outlive it).
  void SetStages(const VLTLOSGenQuadGrid* grid, const VLTLOSGenOcclusionArray* occlusion, const VLTLOSGenHavok* havok);

  // N x N zeros, N the quad grid's group count.
  void CreateLOSArray();
  void Reset();
  // Stage 3: every pair of the grid's groups.
  void Run();

  uint8_t GetValue(uint32_t a, uint32_t b) const;
  uint8_t GetValue(const VLTLOSGenQuad& a, const VLTLOSGenQuad& b) const;
  // Writes (a, b) and (b, a), keeping a higher value already there.
  void SetValue(uint32_t a, uint32_t b, uint8_t value);
  void SetValue(const VLTLOSGenQuad& a, const VLTLOSGenQuad& b, uint8_t value);
  bool HasMatrix() const { return !m_matrix.empty(); }
  uint32_t GetGroupCount() const { return m_count; }
  static const char* GetValueName(uint8_t value);

  uint8_t EvaluateGroupPair(uint32_t a, uint32_t b);
  // With markers, the probes are marked in the quads' cells and each pick
  // is drawn there as a line (debug commands only: the main thread).
  uint8_t EvaluateQuadPair(const VLTLOSGenQuad& a, const VLTLOSGenQuad& b, bool markers = false);
  // The walk over quads from A and the voxel traversal from P to Q (world
  // points) in a slab of height h; mask gathers the occluded layers. 1: the
  // walk reached the end; 0: the voxels block; -1: neither.
  int32_t TraceSightLine(const VLTLOSGenQuad& a, const VLTLOSGenQuad& b, const NiPoint3& p, const NiPoint3& q,
                         uint32_t h, uint32_t& mask, bool walk);
  // Draws quad pairs at random: a clear ray between two quads whose groups
  // are not visible counts as an error; with markers, each error is marked
  // and lined in the first quad's cell.
  uint32_t RandomTest(uint32_t iterations, bool markers = false);

  // The bottom, middle and top bands of a slab h high (bit k: layer k).
  static void SlabBands(uint32_t h, uint32_t& bottom, uint32_t& middle, uint32_t& top);
  // Which of the twelve picks run, from the centre, left and right results and masks.
  static uint32_t ActivePicks(const int32_t result[3], const uint32_t mask[3], uint32_t h);

  // None flips the display (true: rebuild). "%X" or "%X %X" evaluates the
  // current quad against a quad, or two quads, and prints the result;
  // "test" or "test %i" runs the random test. Anything else: false.
  bool DisplayCommand(const char* argument, const VLTLOSGenQuad* current);
  bool IsShown() const { return m_show; }

  uint32_t GetPickCount() const { return m_picks.load(); }
  uint32_t GetSimpleCount() const { return m_simple.load(); }
  uint32_t GetOcclusionCheckCount() const { return m_occlusionChecks.load(); }

  void Save(std::vector<uint8_t>& out) const;
  // Reads the section at offset (advanced past it); the group count must not
  // pass maxGroups. On failure ("Invalid LOS ID", "Invalid LOS version",
  // "Invalid LOS data") the matrix is left as it was.
  [[nodiscard]] bool Load(const uint8_t* data, size_t size, size_t& offset, uint32_t maxGroups);

 private:
  void Task();
  bool HasOcclusion() const;

  uint32_t m_count = 0;
  std::vector<uint8_t> m_matrix;  // [a * N + b]
  std::atomic<uint32_t> m_picks{0};
  std::atomic<uint32_t> m_simple{0};
  std::atomic<uint32_t> m_occlusionChecks{0};
  bool m_show = true;
  const VLTLOSGenQuadGrid* m_grid = nullptr;
  const VLTLOSGenOcclusionArray* m_occlusion = nullptr;
  const VLTLOSGenHavok* m_havok = nullptr;
};
