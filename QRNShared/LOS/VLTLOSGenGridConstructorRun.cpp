// The grid stage: cell grids from the quad groups, their order, columns,
// rows and group words, and the check of every row against the matrix.

#include <algorithm>
#include <cstring>

#include "QRNShared/LOS/VLTLOSBits.h"
#include "QRNShared/LOS/VLTLOSGenCellGrid.h"
#include "QRNShared/LOS/VLTLOSGenGridConstructor.h"
#include "QRNShared/LOS/VLTLOSGenLOSArray.h"
#include "QRNShared/LOS/VLTLOSGenPrint.h"
#include "QRNShared/LOS/VLTLOSGenQuadGrid.h"
#include "QRNShared/LOS/VLTLOSQuadGridDefault.h"
#include "QRNShared/LOS/VLTLOSQuadGridSparse.h"
#include "QRNShared/LOS/VLTLOSSectionReader.h"
#include "QRNShared/LOS/VLTLOSSectionWriter.h"
#include "QRNShared/QRNForms/World/QRNObjectCELL.h"
#include "QXCore/QXAssert.h"
#include "QXCore/QXPerformanceCounter.h"

namespace {

// The ordering, the stored rows and the check all use this one threshold, so they can't disagree
// on what counts as visible.
bool Visible(const VLTLOSGenLOSArray& los, uint32_t a, uint32_t b) { return los.GetValue(a, b) > VLTLOSGenLOSArray::kOccluded; }

// A group's first member decides which cell owns the group and which column it is filed under.
// Null means that the group is missing, has no members or names a quad outside the grid.
const VLTLOSGenQuad* FirstQuad(const VLTLOSGenQuadGrid& grid, uint32_t group) {
  const VLTLOSGenQuadGroup* g = grid.GetGroup(group);
  if (g == nullptr || g->m_members.empty() || g->m_members[0] >= grid.GetQuadCount()) return nullptr;
  return grid.GetQuad(g->m_members[0]);
}

// Columns, group words and list into a quad grid object of kind Q.
template <class Q>
VLTLOSQuadGrid* MakeQuadGrid(std::vector<std::vector<uint16_t>> columns, uint32_t dimX, uint32_t dimY,
                             uint32_t cellSize, std::vector<Q> groups, std::vector<uint16_t> list) {
  std::vector<uint16_t> blocks;
  uint32_t x = dimX, y = dimY;
  VLTLOSQuadGridDefault<Q>* grid = nullptr;
  // On success this call has replaced columns, x and y with the block table and its dimensions, so
  // SetColumns below receives whichever form was chosen. cellSize stays that of a dense column in
  // both cases.
  if (VLTLOSGenGridConstructor::MakeSparseColumns(columns, x, y, blocks)) {
    auto* sparse = new VLTLOSQuadGridSparse<Q>();
    sparse->SetBlocks(std::move(blocks));
    grid = sparse;
  } else {
    grid = new VLTLOSQuadGridDefault<Q>();
  }
  grid->SetColumns(std::move(columns), x, y, cellSize);
  grid->SetGroups(std::move(groups));
  grid->SetList(std::move(list));
  return grid;
}

}  // namespace

// Fills the table of one-bits per byte value that HammingDistance looks up, so it must be complete
// before rows are ordered.
VLTLOSGenGridConstructor::VLTLOSGenGridConstructor() {
  for (uint32_t i = 0; i < 256; ++i) {
    uint32_t bits = 0;
    for (uint32_t v = i; v != 0; v >>= 1) bits += v & 1;
    m_bitCounts[i] = uint8_t(bits);
  }
}

VLTLOSGenGridConstructor::~VLTLOSGenGridConstructor() = default;

void VLTLOSGenGridConstructor::Reset() {
  m_cellGrids.clear();
  m_groupCount = 0;
}

uint32_t VLTLOSGenGridConstructor::HammingDistance(const uint8_t* a, const uint8_t* b, uint32_t bytes) const {
  uint32_t distance = 0;
  // The XOR leaves a one wherever the rows differ: 1100 against 1010 gives 0110, which adds 2.
  for (uint32_t i = 0; i < bytes; ++i) distance += m_bitCounts[uint8_t(a[i] ^ b[i])];
  return distance;
}

void VLTLOSGenGridConstructor::DistanceTask() {
  const std::vector<std::vector<uint8_t>>& rows = *m_rows;
  const int32_t n = int32_t(rows.size());
  // A worker claims a row and compares it with the later rows only, writing each distance to both
  // mirrored places. A pair belongs to its lower row, so workers with different rows never write
  // the same element.
  for (int32_t a = ClaimWorkItem(*this); a < n; a = ClaimWorkItem(*this)) {
    for (int32_t b = a + 1; b < n; ++b) {
      const uint32_t d = HammingDistance(rows[a].data(), rows[b].data(), uint32_t(rows[a].size()));
      (*m_distances)[a][b] = d;
      (*m_distances)[b][a] = d;
    }
  }
}

// Builds a greedy chain: starting from group 0, it keeps appending the unplaced group whose row
// differs least from the one placed last. It never goes back to improve an earlier choice, so the
// chain need not be the shortest overall.
std::vector<uint32_t> VLTLOSGenGridConstructor::OrderRows(const std::vector<std::vector<uint8_t>>& rows) {
  const uint32_t n = uint32_t(rows.size());
  std::vector<std::vector<uint32_t>> distances(n, std::vector<uint32_t>(n, 0));
  // The workers reach the rows and the local distance table through these members, which are
  // cleared after the task because the table ends with this call.
  m_rows = &rows, m_distances = &distances;
  RunOwnedTask(this, &VLTLOSGenGridConstructor::DistanceTask);
  m_rows = nullptr, m_distances = nullptr;
  std::vector<uint32_t> order;
  if (n == 0) return order;
  std::vector<bool> placed(n, false);
  order.push_back(0);
  placed[0] = true;
  for (uint32_t place = 1; place < n; ++place) {
    const uint32_t previous = order.back();
    uint32_t best = n;
    for (uint32_t g = 0; g < n; ++g) {
      // best == n means that no candidate has been found yet. The strict comparison lets the
      // lowest index win a tie: at distances 3, 1, 1 for groups 1, 2, 3 it takes group 2.
      if (!placed[g] && (best == n || distances[previous][g] < distances[previous][best])) best = g;
    }
    if (best == n) {
      QX_REPORT("No lowest weight index was found");
      break;
    }
    placed[best] = true;
    order.push_back(best);
  }
  return order;
}

// Works in two passes: it first collects and orders the own groups of each cell, then builds the
// run-time data of each cell grid. The grid and the matrix are only borrowed, through m_grid and
// m_los, until the end of the call.
void VLTLOSGenGridConstructor::Run(const VLTLOSGenQuadGrid& grid, const VLTLOSGenLOSArray& los,
                                   const NiPoint3& /*probe*/) {
  const uint64_t start = GetPerformanceCounter();
  // Reset also zeroes m_groupCount, so it has to come before the new count is set.
  Reset();
  m_grid = &grid, m_los = &los;
  m_groupCount = grid.GetGroupCount();
  // 2. A cell grid for each cell with groups of its own, in a good order.
  for (uint32_t c = 0; c < grid.GetCells().GetSize(); ++c) {
    auto cellGrid = std::make_unique<VLTLOSGenCellGrid>(grid.GetCells()[c], m_groupCount);
    for (uint32_t g = 0; g < m_groupCount; ++g) {
      const VLTLOSGenQuad* quad = FirstQuad(grid, g);
      if (quad != nullptr && quad->m_cell == cellGrid->GetCell()) cellGrid->AddOwnGroup(g);
    }
    const uint32_t n = cellGrid->GetOwnCount();
    // A cell that owns no groups gets no cell grid, so later code can count on at least one own
    // group.
    if (n == 0) continue;
    std::vector<std::vector<uint8_t>> rows(n, std::vector<uint8_t>(n / 8 + 1, 0));
    for (uint32_t i = 0; i < n; ++i) {
      // Each group sees itself, and each pair is looked up once and mirrored, so the rows form a
      // symmetric matrix over own indices.
      SetBit(rows[i].data(), i, true);
      for (uint32_t j = i + 1; j < n; ++j) {
        if (Visible(los, cellGrid->GetOwnGroup(i), cellGrid->GetOwnGroup(j))) {
          SetBit(rows[i].data(), j, true);
          SetBit(rows[j].data(), i, true);
        }
      }
    }
    const std::vector<uint32_t> order = OrderRows(rows);
    // order lists own indices by place, so order[0] = 0 gives own group 0 the local index 0.
    for (uint32_t place = 0; place < order.size(); ++place) cellGrid->SetLocal(order[place], place);
    // Build reads the local indices of the other cell grids too, so all of them are ordered and
    // stored before the first one is built.
    m_cellGrids.push_back(std::move(cellGrid));
  }
  // 3. Build them.
  for (const std::unique_ptr<VLTLOSGenCellGrid>& cellGrid : m_cellGrids) Build(*cellGrid);
  m_grid = nullptr, m_los = nullptr;
  const double elapsed = double(GetPerformanceCounter() - start) * double(GetPerformanceMillisecondsPerTick());
  VLTLOSGenPrint("Constructed %i cell grids in %.2f ms", int(m_cellGrids.size()), elapsed);
}

// Turns one ordered cell grid into its quad grid and row data. It needs m_grid and m_los set, and
// the local indices of the own groups already running from 0 without gaps, because the group words
// and row offsets are stored by local index.
void VLTLOSGenGridConstructor::Build(VLTLOSGenCellGrid& cellGrid) {
  const VLTLOSGenQuadGrid& grid = *m_grid;
  const bool interior = grid.IsInterior();
  const uint32_t own = cellGrid.GetOwnCount();
  // 1. Bounds over the own groups' quads.
  int32_t low[2] = {INT32_MAX, INT32_MAX}, high[2] = {INT32_MIN, INT32_MIN};
  int32_t bottom = INT32_MAX, top = INT32_MIN;
  for (uint32_t o = 0; o < own; ++o) {
    for (const uint16_t member : grid.GetGroup(cellGrid.GetOwnGroup(o))->m_members) {
      const VLTLOSGenQuad* quad = grid.GetQuad(member);
      low[0] = std::min(low[0], quad->m_gridX), high[0] = std::max(high[0], quad->m_gridX);
      low[1] = std::min(low[1], quad->m_gridY), high[1] = std::max(high[1], quad->m_gridY);
      bottom = std::min(bottom, int32_t(quad->m_base));
      top = std::max(top, int32_t(quad->m_base) + int32_t(quad->m_height));
    }
  }
  // Exterior blocks line up with the groups' 2 x 2 blocks from even positions.
  if (!interior) low[0] &= ~1, low[1] &= ~1;
  const int32_t size = int32_t(grid.GetQuadSize());
  for (int i = 0; i < 2; ++i) {
    cellGrid.m_minGrid[i] = low[i];
    // An exterior column covers two quads each way. Quads 3 to 7 start from the even position 2
    // and need (7 - 2) / 2 + 1 = 3 columns; in an interior they need 5.
    cellGrid.m_dim[i] = interior ? uint32_t(high[i] - low[i] + 1) : uint32_t((high[i] - low[i]) / 2 + 1);
    cellGrid.m_min[i] = grid.GetMinimum()[i] + size * low[i];
    // The upper corner lies one quad past the highest one, so it is exclusive, as the probe test
    // in DebugDraw expects.
    cellGrid.m_max[i] = grid.GetMinimum()[i] + size * (high[i] + 1);
  }
  cellGrid.m_min[2] = grid.GetMinimum()[2] + bottom;
  cellGrid.m_max[2] = grid.GetMinimum()[2] + top;
  // 2. Columns: a single group's local index, or a list run of a chain.
  std::vector<std::vector<uint16_t>> columns(cellGrid.m_dim[0], std::vector<uint16_t>(cellGrid.m_dim[1], 0xFFFF));
  std::vector<uint16_t> list;
  for (uint32_t o = 0; o < own; ++o) {
    const uint32_t g = cellGrid.GetOwnGroup(o);
    const VLTLOSGenQuad* quad = FirstQuad(grid, g);
    uint32_t x = uint32_t(quad->m_gridX - low[0]), y = uint32_t(quad->m_gridY - low[1]);
    if (!interior) x /= 2, y /= 2;
    // The first group to reach a column files its whole chain there, so later groups of that chain
    // find the column filled and are passed over.
    if (x >= cellGrid.m_dim[0] || y >= cellGrid.m_dim[1] || columns[x][y] != 0xFFFF) continue;
    const VLTLOSGenQuadGroup* group = grid.GetGroup(g);
    if (group->m_next == VLTLOSGenQuadGroup::kNone && group->m_previous == VLTLOSGenQuadGroup::kNone) {
      columns[x][y] = cellGrid.GetLocalIndex(g);
      continue;
    }
    // The high bit tells a list position from a plain local index. If the list holds 5 entries and
    // the chain has local indices 3, 7 and 4, the column becomes 0x8005 and the list gains 3, 7
    // and 0x8004, where the high bit marks the end of the chain.
    columns[x][y] = uint16_t(0x8000 | list.size());
    uint32_t first = g, steps = 0;
    // The own group met first may stand in the middle of its chain, so this walks back to the head
    // before listing. The step count stops the walk if the links form a loop.
    while (grid.GetGroup(first)->m_previous != VLTLOSGenQuadGroup::kNone && steps++ < m_groupCount) {
      first = grid.GetGroup(first)->m_previous;
    }
    steps = 0;
    for (uint32_t at = first; at != VLTLOSGenQuadGroup::kNone && steps++ <= m_groupCount; at = grid.GetGroup(at)->m_next) {
      list.push_back(cellGrid.GetLocalIndex(at) & 0x7FFF);
    }
    if (!list.empty()) list.back() |= 0x8000;
  }
  // 3. Neighbours within two cells get local indices after the own groups.
  std::unique_ptr<uint16_t[]> table;
  if (m_cellGrids.size() > 1) {
    table = std::make_unique<uint16_t[]>(25);
    std::fill(table.get(), table.get() + 25, uint16_t(0xFFFF));
    const QRNObjectCELL* cell = cellGrid.GetCell();
    uint32_t offset = 0;
    // Rings go outward from the cell itself, which takes offset 0 and so leaves the own groups
    // their indices. With 10 own groups, a first neighbour with 6 groups gets 10 to 15 and the
    // next starts at 16.
    for (int32_t ring = 0; ring <= 2; ++ring) {
      for (const std::unique_ptr<VLTLOSGenCellGrid>& other : m_cellGrids) {
        const int32_t dx = cell->GetGridX() - other->GetCell()->GetGridX();
        const int32_t dy = cell->GetGridY() - other->GetCell()->GetGridY();
        // Distance 0 counts only for this cell grid itself; another one at the same grid position
        // is left out.
        if (std::max(std::abs(dx), std::abs(dy)) != ring || (ring == 0 && other.get() != &cellGrid)) continue;
        // The offset is this cell minus the other one, so a neighbour one step up in x has dx = -1
        // and entry 11. DebugDraw has to subtract in the same order.
        const uint16_t index = GetNeighbourIndex(dx, dy);
        if (index < 25) table[index] = uint16_t(offset);
        for (uint32_t o = 0; o < other->GetOwnCount(); ++o) {
          const uint32_t g = other->GetOwnGroup(o);
          cellGrid.SetNeighbourLocal(g, other->GetLocalIndex(g) + offset);
        }
        offset += other->GetOwnCount();
      }
    }
  }
  // 4. Rows: what each own group sees among the later local indices.
  std::vector<uint8_t> blob;
  blob.reserve(4096);
  std::vector<uint32_t> offsets(own, 0);
  uint32_t highest = 0;
  bool tooLarge = false;
  // Finds the last local index in use, which may belong to a neighbour; it sets the length of the
  // rows and the group count of the data.
  for (uint32_t i = 0; i < m_groupCount; ++i) {
    if (cellGrid.GetGroupOfLocal(i) != 0xFFFF) highest = i;
  }
  for (uint32_t i = 0; i < own; ++i) {
    const uint32_t g = cellGrid.GetGroupOfLocal(i);
    offsets[i] = uint32_t(blob.size());
    // Row i holds one bit for each later index: with highest = 9, row 6 has 3 bits, for 7, 8 and
    // 9. The last index has none, so it keeps an offset but adds no bytes.
    const uint32_t count = highest > i ? highest - i : 0;
    if (count == 0) continue;
    std::vector<uint8_t> bits(count / 8 + 1, 0);
    for (uint32_t j = 0; j < count; ++j) {
      const uint32_t other = cellGrid.GetGroupOfLocal(i + 1 + j);
      // A local index without a group leaves a zero bit, so the positions of the later ones don't
      // shift.
      if (other != 0xFFFF && Visible(*m_los, g, other)) SetBit(bits.data(), j, true);
    }
    std::vector<uint8_t> row(count / 8 + 1024, 0);
    const uint32_t bytes = CompressRow(bits.data(), count, row.data(), uint32_t(row.size()));
    // The test comes before the append, so the blob never grows beyond kMaxRowBytes.
    if (blob.size() + bytes > kMaxRowBytes) {
      QX_REPORT("Compressed LOS data is too large");
      tooLarge = true;
      break;
    }
    blob.insert(blob.end(), row.begin(), row.begin() + bytes);
  }
  if (tooLarge) return;  // this cell grid keeps no data; the others go on
  // 5. The row data.
  NiPointer<VLTLOSData> data = new VLTLOSData();
  auto rows = std::make_unique<uint8_t[]>(std::max<size_t>(blob.size(), 1));
  if (!blob.empty()) std::memcpy(rows.get(), blob.data(), blob.size());
  data->SetRows(std::move(rows), uint32_t(blob.size()), uint16_t(highest + 1));
  data->SetNeighbourTable(std::move(table));
  // 6-7. Group words and the quad grid object.
  NiPointer<VLTLOSQuadGrid> quadGrid;
  // An exterior column is two quads wide, so its cell size doubles to match the halved column
  // indices.
  const uint32_t cellSize = interior ? uint32_t(size) : uint32_t(2 * size);
  if (interior) {
    std::vector<VLTLOSQuadInterior> words(own);
    for (uint32_t i = 0; i < own; ++i) {
      const VLTLOSGenQuadGroup* group = grid.GetGroup(cellGrid.GetGroupOfLocal(i));
      QX_ASSERT(group->m_members.size() == 1, "Interior quad group has more than 1 quad in it");
      const VLTLOSGenQuad* quad = grid.GetQuad(group->m_members[0]);
      // Bases are stored relative to the lowest base in the cell grid, so they can't be negative;
      // m_min[2] holds the height they count from.
      words[i].Set(uint32_t(int32_t(quad->m_base) - bottom), quad->m_height, offsets[i]);
    }
    quadGrid = MakeQuadGrid(std::move(columns), cellGrid.m_dim[0], cellGrid.m_dim[1], cellSize, std::move(words),
                            std::move(list));
  } else {
    std::vector<VLTLOSQuadExterior> words(own);
    for (uint32_t i = 0; i < own; ++i) {
      const VLTLOSGenQuadGroup* group = grid.GetGroup(cellGrid.GetGroupOfLocal(i));
      uint16_t slots[4] = {0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF};
      const VLTLOSGenQuad* first = grid.GetQuad(group->m_members[0]);
      uint32_t lowest = 0xFFFF;
      for (const uint16_t member : group->m_members) {
        const VLTLOSGenQuad* quad = grid.GetQuad(member);
        // The slot is the quad's place in its 2 x 2 block, x first. With both lows at 2, a quad at
        // (5, 4) gives 1 * 2 + 0 = 2. This relies on the lows having been made even.
        const uint32_t slot = uint32_t(((quad->m_gridX - low[0]) & 1) * 2 + ((quad->m_gridY - low[1]) & 1));
        QX_ASSERT(slots[slot] == 0xFFFF, "Quad group has two quads at the same location");
        QX_ASSERT(quad->m_height == first->m_height, "Quad group has quads with different heights");
        const uint32_t base = uint32_t(int32_t(quad->m_base) - bottom);
        slots[slot] = uint16_t(base);
        lowest = std::min(lowest, base);
      }
      // Offsets are taken from the group's lowest quad: bases 40 and 48 become 0 and 8. Slots
      // without a quad keep 0xFFFF.
      for (uint16_t& slot : slots) {
        if (slot != 0xFFFF) slot = uint16_t(slot - lowest);
      }
      words[i].Set(lowest, first->m_height, offsets[i]);
      words[i].SetBaseOffsets(slots);
    }
    quadGrid = MakeQuadGrid(std::move(columns), cellGrid.m_dim[0], cellGrid.m_dim[1], cellSize, std::move(words),
                            std::move(list));
  }
  quadGrid->SetBounds(cellGrid.m_min, cellGrid.m_max);
  // 8-9. Keep both and check them.
  cellGrid.SetOutputs(quadGrid, data);
  // CheckTask reads both objects back through the cell grid, so SetOutputs has to come first.
  // m_los must still be set as well, since the check compares with the matrix.
  SelfCheck(cellGrid);
}

void VLTLOSGenGridConstructor::SelfCheck(VLTLOSGenCellGrid& cellGrid) {
  m_checked = &cellGrid;
  RunOwnedTask(this, &VLTLOSGenGridConstructor::CheckTask);
  m_checked = nullptr;
}

// Decodes the full row of each claimed own group and compares it, bit by bit, with the matrix. As
// a full row takes its early bits from the rows of earlier groups, this also tests their row
// offsets.
void VLTLOSGenGridConstructor::CheckTask() {
  const VLTLOSGenCellGrid& cellGrid = *m_checked;
  const int32_t own = int32_t(cellGrid.GetOwnCount());
  const uint32_t count = cellGrid.GetData()->GetGroupCount();
  for (int32_t i = ClaimWorkItem(*this); i < own; i = ClaimWorkItem(*this)) {
    const std::unique_ptr<uint8_t[]> row = DecodeFullLOSRow(uint32_t(i), *cellGrid.GetQuadGrid(), *cellGrid.GetData());
    // DecodeFullLOSRow has already reported the reason for a null row.
    if (row == nullptr) continue;
    const uint32_t g = cellGrid.GetGroupOfLocal(uint32_t(i));
    for (uint32_t j = 0; j < count; ++j) {
      const uint32_t other = cellGrid.GetGroupOfLocal(j);
      if (other == 0xFFFF) continue;
      // The group's own bit is expected to be one whatever the matrix says, because the decoder
      // sets it without reading a row.
      if (GetBit(row.get(), j) != (other == g || Visible(*m_los, g, other))) QX_REPORT("LOS is incorrectly set");
    }
  }
}

// Finds the first cell grid whose bounds contain the probe and decodes what the group there sees,
// then draws every cell grid against that row. The row stays null when no cell grid or no group
// contains the probe.
void VLTLOSGenGridConstructor::DebugDraw(QXGeometryConstructor& geometry, const NiPoint3& probe) const {
  if (!m_show) return;
  const int32_t p[3] = {int32_t(probe.x), int32_t(probe.y), int32_t(probe.z)};
  const VLTLOSGenCellGrid* viewer = nullptr;
  std::unique_ptr<uint8_t[]> row;
  for (const std::unique_ptr<VLTLOSGenCellGrid>& cellGrid : m_cellGrids) {
    const VLTLOSQuadGrid* quadGrid = cellGrid->GetQuadGrid();
    // A cell grid whose rows grew too large has neither object, so both are tested before use.
    if (quadGrid == nullptr || cellGrid->GetData() == nullptr) continue;
    bool inside = true;
    for (int i = 0; i < 3; ++i) inside = inside && quadGrid->GetMinimum()[i] <= p[i] && p[i] < quadGrid->GetMaximum()[i];
    if (!inside) continue;
    viewer = cellGrid.get();
    const uint16_t group = quadGrid->FindQuad(p[0], p[1], p[2]);
    if (group != 0xFFFF) row = DecodeFullLOSRow(group, *quadGrid, *cellGrid->GetData());
    break;
  }
  for (const std::unique_ptr<VLTLOSGenCellGrid>& cellGrid : m_cellGrids) {
    if (cellGrid->GetQuadGrid() == nullptr) continue;
    uint32_t base = 0;
    // base is where this cell grid's groups start in the viewer's local numbering, taken from the
    // table that Build filled. Cells more than two away get 0xFFFF, and without a table the base
    // stays 0.
    if (viewer != nullptr && viewer->GetData()->GetNeighbourTable() != nullptr) {
      const uint16_t index = GetNeighbourIndex(viewer->GetCell()->GetGridX() - cellGrid->GetCell()->GetGridX(),
                                               viewer->GetCell()->GetGridY() - cellGrid->GetCell()->GetGridY());
      base = index < 25 ? viewer->GetData()->GetNeighbourTable()[index] : 0xFFFF;
    }
    cellGrid->GetQuadGrid()->DebugDraw(geometry, row.get(), base);
  }
}

bool VLTLOSGenGridConstructor::DisplayCommand(const char* argument) {
  if (argument != nullptr && argument[0] != '\0') return false;
  m_show = !m_show;
  return true;
}

void VLTLOSGenGridConstructor::Save(std::vector<uint8_t>& out) const {
  VLTLOSSectionWriter writer(out);
  writer.U32(m_cellGrids.empty() ? kEmptyVersion : 0);
}

bool VLTLOSGenGridConstructor::Load(const uint8_t* data, size_t size, size_t& offset) {
  VLTLOSSectionReader reader(data, size, offset);
  uint32_t version = 0;
  // A word that is short or unknown leaves both the caller's offset and the present cell grids as
  // they were.
  if (!reader.U32(version) || (version != 0 && version != kEmptyVersion)) {
    QX_REPORT("Invalid Grid Constructor version");
    return false;
  }
  // Both accepted words lead to the same state, without cell grids, since the section holds none;
  // Run has to build them again.
  Reset();
  offset = reader.Offset();
  return true;
}
