/*
 * Works out which groups of quads can see each other and keeps the verdicts in a square byte
 * matrix with a row and a column per group. SetStages supplies grid, voxels and ray caster before
 * Run, which sizes the matrix and has Task fill it row by row. An open pair goes through
 * EvaluateGroupPair to EvaluateQuadPair, which tries distance, then lines traced through grid and
 * voxels, then physics rays. A trace also writes verdicts for quads it passes, so writers can meet
 * on a cell; SetValue settles that by only ever raising it. Save, Load and the display command
 * work with the resulting matrix.
 */
#include "QRNShared/LOS/VLTLOSGenLOSArray.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>

#include "Platform/Gamebryo/NiColor.h"
#include "Platform/Gamebryo/NiNode.h"
#include "QRNShared/LOS/VLTLOSGenHavok.h"
#include "QRNShared/LOS/VLTLOSGenOcclusionArray.h"
#include "QRNShared/LOS/VLTLOSGenQuadGrid.h"
#include "QRNShared/LOS/VLTLOSSectionReader.h"
#include "QRNShared/LOS/VLTLOSSectionWriter.h"
#include "QXCore/QXAssert.h"
#include "QXCore/QXPerformanceCounter.h"
#include "QXCore/QXRandomNumberGenerator.h"
#include "QXMain/QXGeometryConstructor.h"
#include "QRNShared/QRNForms/World/QRNObjectCELL.h"
#include "QRNShared/LOS/VLTLOSGenPrint.h"

namespace {

// One segment of a debug line object.
struct MarkerSegment {
  NiPoint3 from;
  NiPoint3 to;
  NiColorA colour;
};

// Draws the segments as one "CellLocationMarker" line object in the cell.
void AddMarkerLines(QRNObjectCELL* cell, const MarkerSegment* segments, size_t count) {
  if (cell == nullptr || cell->GetCellChildNode(QRNObjectCELL::kMarkerNode) == nullptr) return;
  NiPointer<NiNode> node = new NiNode;
  node->SetName("CellLocationMarker");
  {
    // The inner scope ends the geometry object before the node's children are named below.
    QXGeometryConstructor geometry(node);
    for (size_t i = 0; i < count; ++i) geometry.AddLine(segments[i].from, segments[i].to, segments[i].colour);
    geometry.FinishGeometry(false);
  }
  for (uint32_t i = 0; i < node->GetChildCount(); ++i) {
    if (NiAVObject* child = node->GetAt(i)) child->SetName("CellLocationMarker");
  }
  cell->AttachMarkerGeometry(node);
}

// The probe names: column (centre, left, right) then level (bottom, middle, top).
constexpr const char* kProbeNames[3][3] = {{"cb", "cm", "ct"}, {"lb", "lm", "lt"}, {"rb", "rm", "rt"}};
constexpr const char* kTargetProbeNames[3][3] = {{"tcb", "tcm", "tct"}, {"tlb", "tlm", "tlt"}, {"trb", "trm", "trt"}};

// Probe point numbers by direction class and side.
constexpr uint32_t kProbeTable[8] = {7, 5, 0, 2, 6, 4, 1, 3};
constexpr uint32_t kCentrePoint = 8;
// The values index the probe, mask and result arrays as well as the name tables, so their order is
// fixed.
enum Column { kCentre = 0, kLeft = 1, kRight = 2 };
enum Level { kBottom = 0, kMiddle = 1, kTop = 2 };

// Each pick's start probe on A and end probe on B: (column, level).
struct Pick {
  Column startColumn;
  Level startLevel;
  Column endColumn;
  Level endLevel;
};
// Row i belongs to bit i of ActivePicks, so the two have to change together. The level rays come
// first, top before middle, then the slanted and crossing ones. The first clear ray ends the
// search, so the order affects how many casts a visible pair costs.
constexpr Pick kPicks[VLTLOSGenLOSArray::kPickCount] = {
    {kCentre, kTop, kCentre, kTop},       {kLeft, kTop, kLeft, kTop},         {kRight, kTop, kRight, kTop},
    {kCentre, kMiddle, kCentre, kMiddle}, {kLeft, kMiddle, kLeft, kMiddle},   {kRight, kMiddle, kRight, kMiddle},
    {kLeft, kTop, kLeft, kBottom},        {kRight, kTop, kRight, kBottom},    {kLeft, kTop, kRight, kTop},
    {kRight, kTop, kLeft, kTop},          {kLeft, kBottom, kLeft, kTop},      {kRight, kBottom, kRight, kTop}};

// The bottom, middle and top probe of a quad's column through point p.
void ColumnProbes(const VLTLOSGenQuad& quad, const NiPoint3& p, NiPoint3 probes[3]) {
  // What is left of the quad's height above p, so the top probe ends at the quad's top wherever p
  // lies. With the quad at z 100, height 128 and p at 110, extent is 118 and the probes sit at
  // 110, 169 and 228.
  const float extent = float(quad.m_height) - (p.z - quad.m_position.z);
  probes[kBottom] = p;
  probes[kMiddle] = {p.x, p.y, p.z + extent / 2};
  probes[kTop] = {p.x, p.y, p.z + extent};
}

// The reach bits a walk step needs: [leaving the current quad, entering the next].
bool StepAllowed(const VLTLOSGenQuad& current, const VLTLOSGenQuad& next, uint32_t axis, int32_t step) {
  // A step toward +x leaves through bit 5 and enters through bit 7, and toward -x the other way
  // round; y uses bits 4 and 6 likewise. A next quad with all bits set is entered whatever the
  // current quad's mask says.
  uint32_t leave = 0, enter = 0;
  if (axis == 0) {
    leave = step > 0 ? 5 : 7, enter = step > 0 ? 7 : 5;
  } else {
    leave = step > 0 ? 4 : 6, enter = step > 0 ? 6 : 4;
  }
  return next.m_reachMask == 0xFF || (((next.m_reachMask >> enter) & 1) != 0 && ((current.m_reachMask >> leave) & 1) != 0);
}

}  // namespace

VLTLOSGenLOSArray::VLTLOSGenLOSArray() = default;

VLTLOSGenLOSArray::~VLTLOSGenLOSArray() = default;

void VLTLOSGenLOSArray::SetStages(const VLTLOSGenQuadGrid* grid, const VLTLOSGenOcclusionArray* occlusion,
                                  const VLTLOSGenHavok* havok) {
  m_grid = grid, m_occlusion = occlusion, m_havok = havok;
}

void VLTLOSGenLOSArray::CreateLOSArray() {
  QX_ASSERT(m_matrix.empty(), "CreateLOSArray() is being called when LOS Array already exists");
  m_count = m_grid != nullptr ? m_grid->GetGroupCount() : 0;
  // The product is formed in size_t, so it does not wrap at 32 bits on a 64-bit build. Without a
  // grid the count is 0 and the matrix stays empty.
  m_matrix.assign(size_t(m_count) * m_count, 0);
}

void VLTLOSGenLOSArray::Reset() {
  m_matrix.clear();
  m_matrix.shrink_to_fit();
  m_count = 0;
  m_picks = 0, m_simple = 0, m_occlusionChecks = 0;
}

bool VLTLOSGenLOSArray::HasOcclusion() const { return m_occlusion != nullptr && m_occlusion->HasColumns(); }

void VLTLOSGenLOSArray::Run() {
  const uint64_t start = GetPerformanceCounter();
  m_picks = 0, m_simple = 0, m_occlusionChecks = 0;
  // CreateLOSArray asserts an empty matrix, so the result of an earlier run has to go first.
  m_matrix.clear();
  CreateLOSArray();
  // A group sees itself; Task skips the diagonal and relies on it being filled here.
  for (uint32_t a = 0; a < m_count; ++a) m_matrix[size_t(a) * m_count + a] = kFound;
  RunOwnedTask(this, &VLTLOSGenLOSArray::Task);
  const double elapsed = double(GetPerformanceCounter() - start) * double(GetPerformanceMillisecondsPerTick());
  VLTLOSGenPrint("Found LOS between %i quad groups using %i picks in %.2f ms( %i simple LOS, %i occlusion checks )",
                   int(m_count), int(m_picks.load()), elapsed, int(m_simple.load()), int(m_occlusionChecks.load()));
}

void VLTLOSGenLOSArray::Task() {
  for (int32_t a = ClaimWorkItem(*this); a < int32_t(m_count); a = ClaimWorkItem(*this)) {
    for (uint32_t b = 0; b < m_count; ++b) {
      // Pairs already settled from the other row, or by a trace that passed through, are skipped.
      // Two tasks may still evaluate the same pair at once; that costs time only, because SetValue
      // merges both results.
      if (b != uint32_t(a) && GetValue(uint32_t(a), b) == kUninitialized) {
        SetValue(uint32_t(a), b, EvaluateGroupPair(uint32_t(a), b));
      }
    }
  }
}

uint8_t VLTLOSGenLOSArray::GetValue(uint32_t a, uint32_t b) const {
  // Out-of-range groups and an empty matrix read as uninitialized, so callers need no check of
  // their own.
  if (a >= m_count || b >= m_count || m_matrix.empty()) return kUninitialized;
  // Relaxed order is enough, since each cell stands alone and no other data is published through
  // it.
  std::atomic_ref<const uint8_t> cell(m_matrix[size_t(a) * m_count + b]);
  return cell.load(std::memory_order_relaxed);
}

uint8_t VLTLOSGenLOSArray::GetValue(const VLTLOSGenQuad& a, const VLTLOSGenQuad& b) const {
  return GetValue(a.m_group, b.m_group);
}

void VLTLOSGenLOSArray::SetValue(uint32_t a, uint32_t b, uint8_t value) {
  if (a >= m_count || b >= m_count || m_matrix.empty()) return;
  // Writes the pair and its mirror, which keeps the matrix symmetric once both stores are done.
  for (const size_t index : {size_t(a) * m_count + b, size_t(b) * m_count + a}) {
    std::atomic_ref<uint8_t> cell(m_matrix[index]);
    uint8_t held = cell.load(std::memory_order_relaxed);
    // Raises the cell to the higher value: a 1 given 4 becomes 4, and a later 2 changes nothing. A
    // failed exchange reloads held, so the comparison is repeated against what another thread just
    // wrote.
    while (held < value && !cell.compare_exchange_weak(held, value, std::memory_order_relaxed)) {
    }
  }
}

void VLTLOSGenLOSArray::SetValue(const VLTLOSGenQuad& a, const VLTLOSGenQuad& b, uint8_t value) {
  SetValue(a.m_group, b.m_group, value);
}

const char* VLTLOSGenLOSArray::GetValueName(uint8_t value) {
  // The order of the names is also the ranking of the verdicts. SetValue and EvaluateGroupPair
  // compare by size, so a value's number decides which result wins.
  static const char* const kNames[7] = {"Uninitialized", "Blocked", "Distant", "Occluded",
                                        "Simple",        "Simple Other", "Found"};
  return value < 7 ? kNames[value] : "Unknown";
}

uint8_t VLTLOSGenLOSArray::EvaluateGroupPair(uint32_t a, uint32_t b) {
  const VLTLOSGenQuadGroup* groupA = m_grid != nullptr ? m_grid->GetGroup(a) : nullptr;
  const VLTLOSGenQuadGroup* groupB = m_grid != nullptr ? m_grid->GetGroup(b) : nullptr;
  if (groupA == nullptr || groupB == nullptr) return kUninitialized;
  uint8_t result = kUninitialized;
  for (const uint16_t qa : groupA->m_members) {
    for (const uint16_t qb : groupB->m_members) {
      const VLTLOSGenQuad* quadA = qa < m_grid->GetQuadCount() ? m_grid->GetQuad(qa) : nullptr;
      const VLTLOSGenQuad* quadB = qb < m_grid->GetQuadCount() ? m_grid->GetQuad(qb) : nullptr;
      if (quadA == nullptr || quadB == nullptr) continue;
      result = EvaluateQuadPair(*quadA, *quadB);
      // Anything above occluded means sight, and one seeing pair of quads is enough for the
      // groups. Otherwise the verdict of the last quad pair examined is returned, or uninitialized
      // if there was none.
      if (result > kOccluded) return result;
    }
  }
  return result;
}

// Splits the slab of h / 8 voxel layers into three overlapping bands, each half the layers high,
// with bit 0 the lowest layer. For h = 128, s is 8: bottom is 0xFF, middle 0xFF0 and top 0xFF00.
// Below h = 16 the bands are empty.
void VLTLOSGenLOSArray::SlabBands(uint32_t h, uint32_t& bottom, uint32_t& middle, uint32_t& top) {
  const uint32_t s = h / 16;
  bottom = (1u << s) - 1;
  top = bottom << s;
  middle = bottom << (h / 32);
}

// Turns the trace results into the set of rays still worth casting, one bit for each row of
// kPicks.
uint32_t VLTLOSGenLOSArray::ActivePicks(const int32_t result[3], const uint32_t mask[3], uint32_t h) {
  uint32_t bands[3];
  SlabBands(h, bands[kBottom], bands[kMiddle], bands[kTop]);
  bool open[3][3];  // [level][column]
  for (uint32_t level = 0; level < 3; ++level) {
    // A band is open while at least one of its layers is unblocked and its column is undecided.
    // With h = 128 and a mask of 0xFFF0, top and middle are fully covered and only the bottom
    // stays open. An empty band is never open.
    for (uint32_t c = 0; c < 3; ++c) open[level][c] = (mask[c] & bands[level]) != bands[level] && result[c] == -1;
  }
  // The slanted rays run between bottom and top of one side column, so any open band there keeps
  // them. The crossing rays join the left and right top probes and need just one open top band, in
  // any column.
  const auto anyBand = [&](uint32_t c) { return open[kBottom][c] || open[kMiddle][c] || open[kTop][c]; };
  const bool anyTop = open[kTop][kCentre] || open[kTop][kLeft] || open[kTop][kRight];
  const bool active[kPickCount] = {open[kTop][kCentre],    open[kTop][kLeft],      open[kTop][kRight],
                                   open[kMiddle][kCentre], open[kMiddle][kLeft],   open[kMiddle][kRight],
                                   anyBand(kLeft),         anyBand(kRight),        anyTop,
                                   anyTop,                 anyBand(kLeft),         anyBand(kRight)};
  uint32_t picks = 0;
  for (uint32_t i = 0; i < kPickCount; ++i) picks |= uint32_t(active[i]) << i;
  return picks;
}

// Runs the tests from cheap to costly and returns at the first that decides. The verdict is
// returned, not stored, though the centre trace may store verdicts for quads on its way. With
// markers the probes and rays are drawn as well.
uint8_t VLTLOSGenLOSArray::EvaluateQuadPair(const VLTLOSGenQuad& a, const VLTLOSGenQuad& b, bool markers) {
  // 1. Distance.
  const NiPoint3 apart = b.m_position - a.m_position;
  // Compares squares, so no root is needed; a pair exactly at the limit still goes on.
  if (apart.x * apart.x + apart.y * apart.y + apart.z * apart.z > kMaxDistanceSquared) return kDistant;
  // 2. The probe columns across the direction of sight.
  const int32_t dx = b.m_gridX - a.m_gridX, dy = b.m_gridY - a.m_gridY;
  uint32_t directionClass = 0, side = 0;
  // Classes 0 and 2 are sight along y and along x, 1 and 3 the two diagonals. Side chooses which
  // point of the class's pair is called left. Two quads in the same grid cell fall into class 0.
  if (dx == 0) {
    directionClass = 0, side = dy <= 0 ? 1 : 0;
  } else if (dy == 0) {
    directionClass = 2, side = 1;
  } else {
    directionClass = (dx > 0) == (dy > 0) ? 1 : 3;
    side = dx <= 0 ? 1 : 0;
  }
  // For dx = 3, dy = 0 the class is 2 and side 1, so left is entry 5, point 4, and right is entry
  // 4, point 6. Both quads use the same numbers, so left is paired with left.
  const uint32_t points[3] = {kCentrePoint, kProbeTable[2 * directionClass + side],
                              kProbeTable[2 * directionClass + 1 - side]};
  // 3. The probes: [column][level].
  NiPoint3 probesA[3][3], probesB[3][3];
  for (uint32_t c = 0; c < 3; ++c) {
    ColumnProbes(a, a.m_points[points[c]], probesA[c]);
    ColumnProbes(b, b.m_points[points[c]], probesB[c]);
  }
  if (markers) {
    for (uint32_t c = 0; c < 3; ++c) {
      for (uint32_t level = 0; level < 3; ++level) {
        if (a.m_cell != nullptr) a.m_cell->AddLocationMarker(probesA[c][level], kProbeNames[c][level], nullptr);
        if (b.m_cell != nullptr) b.m_cell->AddLocationMarker(probesB[c][level], kTargetProbeNames[c][level], nullptr);
      }
    }
  }
  // 4. The centre walk and trace.
  const uint32_t h = std::max(a.m_height, b.m_height);
  int32_t result[3] = {-1, -1, -1};
  uint32_t mask[3] = {0, 0, 0};
  // The centre line alone walks the quads. If it gets through unbroken, the pair is settled
  // without a single physics ray.
  result[kCentre] = TraceSightLine(a, b, a.m_points[kCentrePoint], b.m_points[kCentrePoint], h, mask[kCentre], true);
  m_simple.fetch_add(1, std::memory_order_relaxed);
  if (result[kCentre] == 1) return kSimple;
  // 5. The side traces through the voxels.
  if (HasOcclusion()) {
    for (const uint32_t c : {uint32_t(kLeft), uint32_t(kRight)}) {
      result[c] = TraceSightLine(a, b, a.m_points[points[c]], b.m_points[points[c]], h, mask[c], false);
    }
    m_occlusionChecks.fetch_add(2, std::memory_order_relaxed);
    // A single column that is not fully blocked keeps the pair alive for the rays.
    if (result[kCentre] == 0 && result[kLeft] == 0 && result[kRight] == 0) return kOccluded;
  }
  // 6-7. The picks the voxels left open.
  const uint32_t active = ActivePicks(result, mask, h);
  QRNObjectCELL* lineCell = a.m_cell != nullptr ? a.m_cell : b.m_cell;
  for (uint32_t i = 0; i < kPickCount; ++i) {
    const Pick& pick = kPicks[i];
    const NiPoint3& from = probesA[pick.startColumn][pick.startLevel];
    const NiPoint3& to = probesB[pick.endColumn][pick.endLevel];
    if ((active & (1u << i)) == 0) {
      if (markers) {
        const MarkerSegment inactive{from, to, NiColorA(0, 0, 0, 0.5f)};
        AddMarkerLines(lineCell, &inactive, 1);
      }
      continue;
    }
    m_picks.fetch_add(1, std::memory_order_relaxed);
    if (!markers) {
      // The first clear ray proves sight. Without a physics stage every cast counts as clear.
      if (m_havok == nullptr || !m_havok->CastRay(from, to)) return kFound;
      continue;
    }
    // Drawn: a hit as the part before it and the part after it, a clear pick whole.
    NiPoint3 hit;
    if (m_havok == nullptr || !m_havok->CastRayHitPoint(from, to, hit)) {
      const MarkerSegment clear{from, to, NiColorA(1, 1, 1, 0.5f)};
      AddMarkerLines(lineCell, &clear, 1);
      return kFound;
    }
    const MarkerSegment blocked[2] = {{from, hit, NiColorA(1, 1, 0, 0.5f)}, {hit, to, NiColorA(1, 0, 0, 0.5f)}};
    AddMarkerLines(lineCell, blocked, 2);
  }
  // Reached when each active ray hit something, and also when no ray was active.
  return kBlocked;
}

// Steps voxel by voxel from p to q. Returns 1 if the walk over quads held to the end, 0 if the
// voxels block every layer, and -1 if the question stays open. The mask collects blocked layers,
// and the caller reads it for the undecided case, so it has to start at 0.
int32_t VLTLOSGenLOSArray::TraceSightLine(const VLTLOSGenQuad& a, const VLTLOSGenQuad& /*b*/, const NiPoint3& p,
                                          const NiPoint3& q, uint32_t h, uint32_t& mask, bool walk) {
  if (m_grid == nullptr) return -1;
  const bool occlusion = HasOcclusion();
  const int32_t* minimum = m_grid->GetMinimum();
  const int32_t quadSize = int32_t(std::max<uint32_t>(m_grid->GetQuadSize(), 1));
  // 1. Integer points relative to the grid's corner, their voxels and steps.
  const int32_t start[3] = {int32_t(p.x - float(minimum[0])), int32_t(p.y - float(minimum[1])),
                            int32_t(p.z - float(minimum[2]))};
  const int32_t end[3] = {int32_t(q.x - float(minimum[0])), int32_t(q.y - float(minimum[1])),
                          int32_t(q.z - float(minimum[2]))};
  int32_t voxel[3], last[3], step[3];
  for (int i = 0; i < 3; ++i) {
    // Voxels are 8 units wide, so the shift by 3 gives the index.
    voxel[i] = start[i] >> 3, last[i] = end[i] >> 3;
    step[i] = end[i] < start[i] ? -1 : 1;
  }
  // 3. Step and first boundary distances along the line.
  const float d[3] = {float(end[0] - start[0]), float(end[1] - start[1]), float(end[2] - start[2])};
  const float length = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
  float delta[3], t[3];
  for (int i = 0; i < 3; ++i) {
    // An axis without movement gets an infinite distance and loses to every axis that moves.
    if (d[i] == 0.0f) {
      delta[i] = t[i] = std::numeric_limits<float>::infinity();
      continue;
    }
    const float scale = std::fabs(length / d[i]);
    delta[i] = scale * 8.0f;
    // For d = (30, 40, 0) the length is 50 and the x scale 1.67, so a voxel in x takes 13.3 along
    // the line. From x = 13, which is 5 into its voxel, the next boundary upward is 3 units off,
    // at 5 along the line.
    t[i] = scale * float(step[i] > 0 ? 8 - (start[i] & 7) : (start[i] & 7));
  }
  // 4. The slab and the walk.
  const uint32_t layers = std::min<uint32_t>(h / 8, 31);
  const uint32_t slab = (1u << layers) - 1;
  int32_t state = walk ? 1 : -1;
  const VLTLOSGenQuad* current = &a;
  // Cut to the voxel's corner first, as the cell formula in the loop does, so both round alike and
  // no cell change is seen before there is one.
  int32_t previousCell[2] = {(start[0] & ~7) / quadSize, (start[1] & ~7) / quadSize};
  // Floor and ceiling hold the heights crossed since the current cell was entered. A start at z =
  // 20 gives 20 and 24, the top of its voxel.
  int32_t floor = start[2];
  int32_t ceiling = 8 * (start[2] >> 3) + 8;
  std::vector<const VLTLOSGenQuad*> walked;
  // 5. The traversal.
  for (;;) {
    // Takes the axis with the nearest boundary. Ties go to z before y, and to y before x.
    uint32_t axis = 2;
    if (t[0] < t[1] && t[0] < t[2]) {
      axis = 0;
    } else if (t[0] < t[1]) {
      axis = 2;
    } else if (t[1] < t[2]) {
      axis = 1;
    }
    voxel[axis] += step[axis];
    // Stepping past the end voxel on any axis ends the trace, before that voxel is tested. Because
    // the step comes first, the start voxel is never tested either. When p and q share a voxel,
    // the first step already returns.
    if (voxel[axis] == last[axis] + step[axis]) return state;
    t[axis] += delta[axis];
    if (axis == 2) ceiling += 8 * step[2];
    if (walk && state == 1) {
      const int32_t cell[2] = {8 * voxel[0] / quadSize, 8 * voxel[1] / quadSize};
      if (cell[0] != previousCell[0] || cell[1] != previousCell[1]) {
        const VLTLOSGenQuad* next = nullptr;
        if (voxel[0] < 0 || voxel[1] < 0 || cell[0] >= int32_t(m_grid->GetDimensionX()) ||
            cell[1] >= int32_t(m_grid->GetDimensionY())) {
          QX_ASSERT(false, "Quad point is out of bounds");
        } else {
          uint32_t steps = 0;
          // Several quads can be stacked in one cell; the first whose height range meets floor to
          // ceiling is taken. The step count bounds the search even if the chain loops.
          for (const VLTLOSGenQuad* quad = m_grid->FirstQuadAt(uint32_t(cell[0]), uint32_t(cell[1]));
               quad != nullptr && steps <= m_grid->GetQuadCount(); quad = m_grid->NextQuad(*quad), ++steps) {
            if (int32_t(quad->m_base) <= ceiling && int32_t(quad->m_base) + int32_t(quad->m_height) >= floor) {
              next = quad;
              break;
            }
          }
        }
        if (next != nullptr && axis != 2 && StepAllowed(*current, *next, axis, step[axis])) {
          // Each quad reached is in sight of the start and of those passed before it, so their
          // group pairs are recorded on the way. These entries stand even if the trace fails
          // further on, and they spare Task those pairs.
          SetValue(a, *next, kSimple);
          for (const VLTLOSGenQuad* passed : walked) SetValue(*passed, *next, kSimpleOther);
          // At the limit the walk goes on, but further quads no longer join the list for later
          // pairs.
          if (walked.size() < kMaxWalked) walked.push_back(next);
        } else {
          // The walk is broken for good. Only voxels can still add something, so without them the
          // trace ends here.
          state = -1;
          if (!occlusion) return -1;
        }
        if (next != nullptr) current = next;
        previousCell[0] = cell[0], previousCell[1] = cell[1];
        // The new cell's range starts at the bottom of the voxel the line is in now.
        floor = 8 * voxel[2];
      }
    }
    if (occlusion) {
      // A null column occludes entirely; outside the voxels nothing does.
      const bool inside = voxel[0] >= 0 && voxel[1] >= 0 && uint32_t(voxel[0]) < m_occlusion->GetDimensionX() &&
                          uint32_t(voxel[1]) < m_occlusion->GetDimensionY();
      if (inside && m_occlusion->GetColumn(uint32_t(voxel[0]), uint32_t(voxel[1])) == nullptr) return 0;
      uint32_t bits = 0;
      // Bit k stands for the layer k voxels above the line, as if the line were lifted by 8 * k
      // units.
      for (uint32_t k = 0; k < layers; ++k) {
        if (m_occlusion->IsOccluding(voxel[0], voxel[1], voxel[2] + int32_t(k))) bits |= 1u << k;
      }
      // Blocked layers add up along the line: with four layers, 0x3 at one voxel and 0xC at a
      // later one make 0xF, the whole slab. No lifted line gets through then, even though no
      // single spot blocks them all.
      mask |= slab & bits;
      if (mask == slab) return 0;
    }
  }
}

// Checks the matrix against physics: rays between the mid-heights of random quads count as errors
// where the ray is clear but the matrix denies sight. The opposite case is not counted, as one
// blocked ray proves nothing about the groups.
uint32_t VLTLOSGenLOSArray::RandomTest(uint32_t iterations, bool markers) {
  if (m_grid == nullptr || m_grid->GetQuadCount() == 0) return 0;
  uint32_t errors = 0;
  const int32_t count = int32_t(m_grid->GetQuadCount());
  for (uint32_t i = 0; i < iterations; ++i) {
    const VLTLOSGenQuad* a = m_grid->GetQuad(uint32_t(RandomIntInRange(0, count)));
    const VLTLOSGenQuad* b = m_grid->GetQuad(uint32_t(RandomIntInRange(0, count)));
    const NiPoint3 pa{a->m_position.x, a->m_position.y, a->m_position.z + float(a->m_height) / 2};
    const NiPoint3 pb{b->m_position.x, b->m_position.y, b->m_position.z + float(b->m_height) / 2};
    const bool clear = m_havok == nullptr || !m_havok->CastRay(pa, pb);
    // Everything below simple counts as denied, including pairs never evaluated and those judged
    // too distant.
    if (!clear || GetValue(*a, *b) >= kSimple) continue;
    ++errors;
    if (!markers) continue;
    for (const VLTLOSGenQuad* quad : {a, b}) {
      if (quad->m_cell == nullptr) continue;
      const NiPoint3& p = quad == a ? pa : pb;
      char name[64];
      std::snprintf(name, sizeof(name), "%08X - (%.2f,%.2f,%.2f)", unsigned(quad->m_index), p.x, p.y, p.z);
      quad->m_cell->AddLocationMarker(p, name, nullptr);
    }
    const MarkerSegment line{pa, pb, NiColorA(1, 1, 1, 0.5f)};
    AddMarkerLines(a->m_cell != nullptr ? a->m_cell : b->m_cell, &line, 1);
  }
  return errors;
}

// An empty argument flips the display and is the one case that returns true; every other command
// returns false, whether it worked or not.
bool VLTLOSGenLOSArray::DisplayCommand(const char* argument, const VLTLOSGenQuad* current) {
  if (argument == nullptr || argument[0] == '\0') {
    m_show = !m_show;
    return true;
  }
  const uint32_t quads = m_grid != nullptr ? m_grid->GetQuadCount() : 0;
  unsigned first = 0, second = 0;
  char extra = 0;
  // Quad numbers are read as hexadecimal: "1A 2B" compares quad 26 with quad 43. A single number
  // is the target, seen from the current quad.
  const int numbers = std::sscanf(argument, "%X %X%c", &first, &second, &extra);
  if (numbers >= 1 && quads > 0 && std::strncmp(argument, "test", 4) != 0) {
    const VLTLOSGenQuad* a = current;
    uint32_t bIndex = first;
    if (numbers >= 2) a = first < quads ? m_grid->GetQuad(first) : nullptr, bIndex = second;
    if (a == nullptr || bIndex >= quads) return false;
    const uint8_t value = EvaluateQuadPair(*a, *m_grid->GetQuad(bIndex), true);
    VLTLOSGenPrint("Result: %s", GetValueName(value));
    return false;
  }
  // On an empty matrix every pair reads as uninitialized, so each clear ray would count as an
  // error.
  if (m_matrix.empty()) return false;
  int iterations = int(kDefaultTestIterations);
  // A bare "test" keeps the default count, while "test 500" sets 500. A negative count is refused
  // below, before the cast to unsigned could make it huge.
  if (std::strcmp(argument, "test") != 0 && std::sscanf(argument, "test %i", &iterations) != 1) return false;
  if (iterations < 0) return false;
  const uint32_t errors = RandomTest(uint32_t(iterations), true);
  VLTLOSGenPrint("In %i iterations there were %i errors", iterations, int(errors));
  return false;
}

// Writes the tag, then either the empty version alone or version 0, the group count and the raw
// rows. Three groups take three 32-bit words and 9 bytes. Load reads the same order.
void VLTLOSGenLOSArray::Save(std::vector<uint8_t>& out) const {
  VLTLOSSectionWriter writer(out);
  writer.U32(kSectionTag);
  if (m_matrix.empty()) {
    writer.U32(kEmptyVersion);
    return;
  }
  writer.U32(0);
  writer.U32(m_count);
  out.insert(out.end(), m_matrix.begin(), m_matrix.end());
}

// The matrix and offset change only once everything has been checked, so a refused section leaves
// both as they were.
bool VLTLOSGenLOSArray::Load(const uint8_t* data, size_t size, size_t& offset, uint32_t maxGroups) {
  VLTLOSSectionReader reader(data, size, offset);
  uint32_t tag = 0, version = 0, count = 0;
  if (!reader.U32(tag) || tag != kSectionTag) {
    QX_ASSERT(false, "Invalid LOS ID");
    return false;
  }
  if (!reader.U32(version) || (version != 0 && version != kEmptyVersion)) {
    QX_ASSERT(false, "Invalid LOS version");
    return false;
  }
  if (version == kEmptyVersion) {
    // An empty section is valid and replaces whatever matrix was held.
    Reset();
    offset = reader.Offset();
    return true;
  }
  // N is bounded by the groups the quad section holds and by the bytes left.
  if (!reader.U32(count) || count > maxGroups || uint64_t(count) * count > reader.Left()) {
    QX_ASSERT(false, "Invalid LOS data");
    return false;
  }
  const size_t at = reader.Offset();
  m_count = count;
  m_matrix.assign(data + at, data + at + size_t(count) * count);
  offset = at + size_t(count) * count;
  return true;
}
