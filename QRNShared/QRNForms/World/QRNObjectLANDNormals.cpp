// The land's vertex normals: recomputed from the heights, matched along the
// quad and cell seams, and rounded to the byte grid of the file before a save.

#include <array>
#include <cmath>
#include <cstring>
#include <memory>
#include <span>

#include "QRNShared/QRNForms/World/LandRecordGrid.h"
#include "QRNShared/QRNForms/World/QRNObjectLAND.h"

namespace {

// Splits each of the 16 by 16 squares of a quad into two triangles, with the diagonal changing
// direction from square to square like a chessboard. Square 0 gives 18, 17, 0 and 0, 1, 18, cut
// from 0 to 18; the next gives 18, 1, 2 and 2, 19, 18, cut from 2 to 18. The corners run
// counter-clockwise seen from above, so RecomputeNormals gets face normals that point up.
constexpr std::array<uint16_t, QRNObjectLAND::kTriangleCount * 3> BuildTriangleList() {
  std::array<uint16_t, QRNObjectLAND::kTriangleCount * 3> list{};
  size_t at = 0;
  for (int row = 0; row < 16; ++row) {
    for (int column = 0; column < 16; ++column) {
      const int c = 17 * row + column;
      const int even[6] = {c + 18, c + 17, c, c, c + 1, c + 18};
      const int odd[6] = {c + 17, c, c + 1, c + 1, c + 18, c + 17};
      const int* corners = ((row + column) & 1) == 0 ? even : odd;
      for (int i = 0; i < 6; ++i) list[at++] = uint16_t(corners[i]);
    }
  }
  return list;
}

constexpr std::array<uint16_t, QRNObjectLAND::kTriangleCount * 3> kTriangleList = BuildTriangleList();

QRNPoint3 Normalised(const QRNPoint3& vector) { return LandRecordGrid::Normalised(vector); }

QRNPoint3 Minus(const QRNPoint3& a, const QRNPoint3& b) { return QRNPoint3{a.x - b.x, a.y - b.y, a.z - b.z}; }

QRNPoint3 Cross(const QRNPoint3& a, const QRNPoint3& b) {
  return QRNPoint3{a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

// The indices of the eight neighbours (north-west, north, north-east, west, east, south-west, south, south-east).
constexpr int kNorth = 1;
constexpr int kWest = 3;
constexpr int kEast = 4;
constexpr int kSouth = 6;

int DiagonalIndex(bool north, bool west) { return north ? (west ? 0 : 2) : (west ? 5 : 7); }

}  // namespace

const uint16_t* QRNObjectLAND::GetTriangleList() { return kTriangleList.data(); }

// Sums the face normals around each vertex inside rect and brings the sum to unit length. Only
// triangles of the vertex's own quad contribute, so normals on a quad edge are one-sided until
// MatchSeams has run.
bool QRNObjectLAND::RecomputeNormals(const int32_t* rect) {
  if (!IsDataLoaded()) return false;
  for (int quad = 0; quad < kQuadrantCount; ++quad) {
    QRNPoint3* normals = m_data->normals[quad];
    const QRNPoint3* vertices = m_data->vertices[quad];
    bool inside[kQuadrantPoints];
    for (int vertex = 0; vertex < kQuadrantPoints; ++vertex) {
      inside[vertex] = IsPointInRect(rect, vertices[vertex]);
      if (!inside[vertex]) continue;
      normals[vertex] = QRNPoint3{};
      // Clearing the flag lets MatchSeamNormal work on this vertex again; a set flag would make it
      // return at once.
      m_data->SeamFlag(quad, vertex) = 0;
    }
    for (int triangle = 0; triangle < kTriangleCount; ++triangle) {
      const uint16_t* corners = &kTriangleList[size_t(triangle) * 3];
      const QRNPoint3& first = vertices[corners[0]];
      const QRNPoint3& second = vertices[corners[1]];
      const QRNPoint3& third = vertices[corners[2]];
      // Each face is normalised before it is added, so a large steep triangle weighs no more than
      // a small one.
      const QRNPoint3 face = Normalised(Cross(Minus(second, first), Minus(third, second)));
      for (int i = 0; i < 3; ++i) {
        // Triangles that cross the edge of rect still count for their inside corners, while the
        // outside corners keep their old normals.
        if (!inside[corners[i]]) continue;
        QRNPoint3& normal = normals[corners[i]];
        normal = QRNPoint3{normal.x + face.x, normal.y + face.y, normal.z + face.z};
      }
    }
    for (int vertex = 0; vertex < kQuadrantPoints; ++vertex) normals[vertex] = Normalised(normals[vertex]);
  }
  return true;
}

// False also when the point is not on this land or no flags exist, so the caller then averages the
// copy instead of adopting it.
bool QRNObjectLAND::GetSeamFlagAt(const QRNPoint3& point) const {
  LandPosition position;
  if (m_data == nullptr || m_data->seamFlags == nullptr || !Locate(point, position, kLocateFillSnapped | kLocateNearest)) {
    return false;
  }
  return m_data->seamFlags[position.quad * kQuadrantPoints + position.vertex] != 0;
}

// Brings a seam vertex in line with its copies in the other quads and lands. The first copy
// already settled is adopted as it is; if there is none, the average of all copies, this one
// included, is used. Since the flag is set afterwards, copies matched later adopt this result
// instead of averaging again. Only this land is written to.
void QRNObjectLAND::MatchSeamNormal(int quad, int vertex, QRNPoint3& normal, QRNObjectLAND* const* neighbours) {
  if (m_data == nullptr || !IsQuad(quad) || !IsVertex(vertex) || neighbours == nullptr) return;
  if (m_data->SeamFlag(quad, vertex) != 0) return;
  const int column = vertex % LandData::kSide;
  const int row = vertex / LandData::kSide;
  const bool eastHalf = (quad & 1) != 0;
  const bool northHalf = (quad >> 1) != 0;
  const QRNPoint3 world = GetVertexWorldPosition(quad, vertex);
  QRNPoint3 sum = m_data->normals[quad][vertex];
  int count = 1;
  bool decided = false;
  QRNPoint3 result;
  const auto take = [&](const QRNPoint3& copy, bool settled) {
    if (decided) return;
    if (settled) {
      result = copy;
      decided = true;
      return;
    }
    sum = QRNPoint3{sum.x + copy.x, sum.y + copy.y, sum.z + copy.z};
    ++count;
  };
  // A copy in a neighbouring land; a missing one counts as straight up.
  const auto neighbourCopy = [&](int index) {
    const QRNObjectLAND* land = neighbours[index];
    QRNPoint3 smooth{0.0f, 0.0f, 1.0f};
    QRNPoint3 face;
    if (land == nullptr || !land->GetNormalsAt(world, smooth, face)) {
      take(QRNPoint3{0.0f, 0.0f, 1.0f}, false);
      return;
    }
    take(smooth, land->GetSeamFlagAt(world));
  };
  const auto ownCopy = [&](int copyQuad, int copyVertex) {
    take(m_data->normals[copyQuad][copyVertex], m_data->SeamFlag(copyQuad, copyVertex) != 0);
  };
  // Across the cell's north or south edge.
  const bool onNorthEdge = northHalf && row == 16;
  const bool onSouthEdge = !northHalf && row == 0;
  if (onNorthEdge) neighbourCopy(kNorth);
  if (onSouthEdge) neighbourCopy(kSouth);
  // Across the west or east edge, and the diagonal neighbour at a corner.
  const bool onWestEdge = !eastHalf && column == 0;
  const bool onEastEdge = eastHalf && column == 16;
  if (onWestEdge) neighbourCopy(kWest);
  if (onEastEdge) neighbourCopy(kEast);
  // At a corner of the cell four lands meet, so the average there is taken over four normals.
  if ((onWestEdge || onEastEdge) && (onNorthEdge || onSouthEdge)) neighbourCopy(DiagonalIndex(onNorthEdge, onWestEdge));
  // The other quads of this land across the inner edges.
  const bool onInnerRow = northHalf ? row == 0 : row == 16;
  const bool onInnerColumn = eastHalf ? column == 0 : column == 16;
  // Flipping bit 1 of the quad gives the one to the north or south, and 272 is 16 rows of 17.
  // Vertex 277 of quad 0, row 16 and column 5, is vertex 5 of quad 2.
  if (onInnerRow) ownCopy(quad ^ 2, northHalf ? vertex + 272 : vertex - 272);
  // Flipping bit 0 gives the quad to the east or west, 16 columns away: vertex 16 of quad 0 is
  // vertex 0 of quad 1.
  if (onInnerColumn) ownCopy(quad ^ 1, eastHalf ? vertex + 16 : vertex - 16);
  if (onInnerRow && onInnerColumn) ownCopy(quad ^ 3, (northHalf ? vertex + 272 : vertex - 272) + (eastHalf ? 16 : -16));
  // The average is shorter than unit length when the copies differ: (0, 0, 1) and (1, 0, 0) give
  // (0.5, 0, 0.5). FinalizeNormalsForSave normalises before it rounds.
  if (!decided) result = QRNPoint3{sum.x / float(count), sum.y / float(count), sum.z / float(count)};
  normal = result;
  m_data->SeamFlag(quad, vertex) = 1;
}

// Passes the vertices on the edges of each quad to MatchSeamNormal. A caller's neighbours must
// hold eight entries, null where there is no land, in the index order above; with null instead of
// an array they are fetched here.
bool QRNObjectLAND::MatchSeams(QRNObjectLAND* const* neighbours, const int32_t* rect) {
  if (!IsDataLoaded()) return false;
  QRNObjectLAND* fetched[8] = {};
  bool loadedHere[8] = {};
  if (neighbours == nullptr) {
    GetNeighbourLands(fetched, false, loadedHere);
    neighbours = fetched;
  }
  for (int quad = 0; quad < kQuadrantCount; ++quad) {
    for (int vertex = 0; vertex < kQuadrantPoints; ++vertex) {
      const int column = vertex % LandData::kSide;
      const int row = vertex / LandData::kSide;
      if (row != 0 && row != 16 && column != 0 && column != 16) continue;
      if (!IsPointInRect(rect, m_data->vertices[quad][vertex])) continue;
      MatchSeamNormal(quad, vertex, m_data->normals[quad][vertex], neighbours);
    }
  }
  bool all = true;
  for (int i = 0; i < 8; ++i) all = all && neighbours[i] != nullptr;
  // With a neighbour missing, its copies were taken as straight up, so the seams do not count as
  // settled.
  if (all) m_landFlags |= kFlagSeamsSettled;
  return true;
}

// Does nothing for a land that uses its parent's data. Otherwise each neighbour is recomputed
// before the match, which also clears its seam flags, so that fresh normals are averaged and no
// earlier result is adopted.
bool QRNObjectLAND::FinalizeNormalsForSave() {
  if (!IsDataLoaded() || UsesParentLandData()) return false;
  // The neighbours' normals are recomputed for the match and put back afterwards.
  QRNObjectLAND* neighbours[8] = {};
  bool loadedHere[8] = {};
  GetNeighbourLands(neighbours, true, loadedHere);
  std::unique_ptr<QRNPoint3[]> saved[8];
  for (int i = 0; i < 8; ++i) {
    if (neighbours[i] == nullptr || !neighbours[i]->IsDataLoaded()) continue;
    saved[i] = std::make_unique<QRNPoint3[]>(size_t(kQuadrantCount) * kQuadrantPoints);
    for (int quad = 0; quad < kQuadrantCount; ++quad) {
      // Copied before the recompute overwrites them.
      std::memcpy(&saved[i][size_t(quad) * kQuadrantPoints], neighbours[i]->m_data->normals[quad],
                  sizeof(QRNPoint3) * kQuadrantPoints);
    }
    neighbours[i]->RecomputeNormals(nullptr);
  }
  // Own normals, matched along the seams.
  RecomputeNormals(nullptr);
  MatchSeams(neighbours, nullptr);
  // Each component as the file will hold it.
  for (int quad = 0; quad < kQuadrantCount; ++quad) {
    for (QRNPoint3& normal : std::span(m_data->normals[quad], kQuadrantPoints)) {
      const QRNPoint3 unit = Normalised(normal);
      // Truncation goes toward zero: 0.5 becomes 63.5, then 63, and 63 / 127 = 0.496. The vector
      // is normalised again because rounding changes its length.
      normal = Normalised(QRNPoint3{std::trunc(unit.x * 127.0f) / 127.0f, std::trunc(unit.y * 127.0f) / 127.0f,
                                    std::trunc(unit.z * 127.0f) / 127.0f});
    }
  }
  // The neighbours get their normals back; those loaded for this are given back.
  for (int i = 0; i < 8; ++i) {
    // Null for a neighbour that was missing or had no data, so there is nothing to put back.
    if (saved[i] == nullptr) continue;
    for (int quad = 0; quad < kQuadrantCount; ++quad) {
      std::memcpy(neighbours[i]->m_data->normals[quad], &saved[i][size_t(quad) * kQuadrantPoints],
                  sizeof(QRNPoint3) * kQuadrantPoints);
    }
    // Comes after the copy, which still needs the neighbour's data.
    if (loadedHere[i]) neighbours[i]->UnloadData();
  }
  return true;
}
