// The land's data block: taking, loading, freeing and copying it, and the
// queries at a world point.

#include <bit>
#include <cmath>
#include <cstring>

#include "QRNShared/FileIO/QRNFile.h"
#include "QRNShared/FormComponents/QRNFormRecord.h"
#include "QRNShared/QRNForms/World/LandRecordGrid.h"
#include "QRNShared/QRNForms/World/QRNLandTexture.h"
#include "QRNShared/QRNForms/World/QRNObjectCELL.h"
#include "QRNShared/QRNForms/World/QRNObjectLAND.h"
#include "QRNShared/QRNForms/World/CellMoveRequest.h"
#include "QRNShared/QRNForms/World/QRNWorldSpace.h"
#include "QXMain/MessageHandler.h"

namespace {

constexpr float kCellSize = 4096.0f;
constexpr float kQuadSize = 2048.0f;
constexpr float kSquareSize = 128.0f;
constexpr uint32_t kReaderBufferSize = 16 * 1024;

// The cell, quad or square index of an offset: a point on an inner or outer
// edge belongs to the western or southern side.
// size is a power of two, so its reciprocal is exact.
inline int32_t IndexOf(float offset, float size) {
  int32_t index = int32_t(offset * (1.0f / size));
  const int32_t whole = int32_t(offset);
  if (whole != 0 && whole % int32_t(size) == 0) --index;
  return index;
}

// The quad of the cell at (cellX, cellY) that the point falls in; false
// outside the cell. Fills the cell and quad fields of the position.
inline bool LocateQuad(const QRNPoint3& point, int32_t cellX, int32_t cellY, LandPosition& position) {
  const float offsetX = point.x - float(cellX * 4096);
  const float offsetY = point.y - float(cellY * 4096);
  if (!(offsetX >= 0.0f && offsetY >= 0.0f && offsetX <= kCellSize && offsetY <= kCellSize)) return false;
  position.cellOffsetX = offsetX;
  position.cellOffsetY = offsetY;
  position.quadColumn = IndexOf(offsetX, kQuadSize);
  position.quadRow = IndexOf(offsetY, kQuadSize);
  position.quad = position.quadColumn + 2 * position.quadRow;
  position.quadAgain = position.quad;
  return true;
}

// The square within the located quad and the triangle of it (even squares
// are split from south-west to north-east, odd ones the other way; picked
// without branches, which queries at scattered points would mispredict).
inline void LocateSquare(LandPosition& position) {
  position.quadOffsetX = position.cellOffsetX - kQuadSize * float(position.quadColumn);
  position.quadOffsetY = position.cellOffsetY - kQuadSize * float(position.quadRow);
  position.squareColumn = IndexOf(position.quadOffsetX, kSquareSize);
  position.squareRow = IndexOf(position.quadOffsetY, kSquareSize);
  position.squareOffsetX = position.quadOffsetX - kSquareSize * float(position.squareColumn);
  position.squareOffsetY = position.quadOffsetY - kSquareSize * float(position.squareRow);
  const int32_t odd = (position.squareColumn + position.squareRow) & 1;
  const int32_t aboveRising = !(position.squareOffsetX > position.squareOffsetY);
  const int32_t aboveFalling = position.squareOffsetX + position.squareOffsetY > kSquareSize;
  position.oddSquare = odd != 0;
  position.upperTriangle = (aboveRising ^ ((aboveRising ^ aboveFalling) & odd)) != 0;
}

// The height within one 128-unit square of a quad: the triangle the point is
// on, interpolated from its vertices. p is the square's south-west vertex,
// sx and sy the offsets from it. The four triangles share one sum, its
// vertices and weights picked from a table rather than by branches (queries
// at scattered points would mispredict them); each case keeps its own order
// of operations, so the result is the same to the bit.
inline float HeightInSquare(const QRNPoint3* vertices, float base, int32_t p, float sx, float sy, bool oddSquare,
                            bool upperTriangle) {
  // Per case (odd square, upper triangle): the vertices A, B, C, D, E of
  // A + u (B - C) / 128 + v (D - E) / 128, as offsets from p.
  static constexpr int8_t kCorners[4][5] = {
      {0, 1, 0, 18, 1},     // even, lower: u = sx, v = sy
      {0, 17, 0, 18, 17},   // even, upper: u = sy, v = sx
      {0, 1, 0, 17, 0},     // odd, lower: u = sx, v = sy
      {18, 18, 1, 18, 17},  // odd, upper: u = sy - 128, v = sx - 128, A + (both terms)
  };
  // The far corner's weights are 128 minus the offsets, negated (exact), so
  // its difference from A turns into a sum.
  static constexpr float kLess[4] = {0.0f, 0.0f, 0.0f, 128.0f};
  constexpr float kStep = 1.0f / 128.0f;
  const int32_t upper = upperTriangle ? 1 : 0;
  const int32_t which = (oddSquare ? 2 : 0) | upper;
  const int8_t* corner = kCorners[which];
  const auto h = [&](int offset) { return vertices[p + offset].z + base; };
  const float offsets[2] = {sx, sy};
  const float u = offsets[upper] - kLess[which];
  const float v = offsets[upper ^ 1] - kLess[which];
  const float a = h(corner[0]);
  const float first = u * (h(corner[1]) - h(corner[2])) * kStep;
  const float second = v * (h(corner[3]) - h(corner[4])) * kStep;
  // One of the two sums by a bit mask: an indexed pair on the stack would be
  // read back before its store can be forwarded.
  const uint32_t pick = 0u - uint32_t(which >> 1 & upper);
  const uint32_t left = std::bit_cast<uint32_t>(a + first + second);
  const uint32_t grouped = std::bit_cast<uint32_t>(a + (first + second));
  return std::bit_cast<float>((left & ~pick) | (grouped & pick));
}

}  // namespace

float QRNObjectLAND::DefaultLandHeight() const {
  const QRNWorldSpace* world = GetWorldSpace();
  return world != nullptr ? world->GetDefaultLandHeight() : kDefaultHeight;
}

void QRNObjectLAND::AssignTexture(QRNLandTexture*& slot, QRNLandTexture* texture) {
  if (slot == texture) return;
  if (slot != nullptr) slot->RemoveUse();
  slot = texture;
  if (texture != nullptr) texture->AddUse();
}

void QRNObjectLAND::ReleaseTextureUses() {
  if (m_data == nullptr) return;
  for (auto& layers : m_data->layerTextures) {
    for (QRNLandTexture*& layer : layers) layer = nullptr;
  }
}

// ---- Taking and giving back ---------------------------------------------------------------

bool QRNObjectLAND::AllocateData() {
  if (m_data != nullptr) return false;
  LandData* block = LandDataPool::Take();
  block->cellX = m_cell != nullptr ? m_cell->GetGridX() : 0;
  block->cellY = m_cell != nullptr ? m_cell->GetGridY() : 0;
  block->baseHeight = 0.0f;
  LandRecordGrid::SetQuadLayout(*block);
  const float height = DefaultLandHeight();
  for (int quad = 0; quad < kQuadrantCount; ++quad) {
    block->quadNodes[quad] = nullptr;
    for (int vertex = 0; vertex < kQuadrantPoints; ++vertex) {
      block->vertices[quad][vertex].z = height;
      block->normals[quad][vertex] = QRNPoint3{0.0f, 0.0f, 1.0f};
      block->colours[quad][vertex] = LandColour{1.0f, 1.0f, 1.0f, 0.0f};
    }
    block->opacities[quad] = std::make_unique<float[]>(kQuadrantPoints * LandData::kOpacityStride);
    for (QRNLandTexture*& layer : block->layerTextures[quad]) layer = nullptr;
  }
  block->seamFlags = std::make_unique<uint8_t[]>(kQuadrantCount * kQuadrantPoints);
  std::memset(block->seamFlags.get(), 1, kQuadrantCount * kQuadrantPoints);
  block->collisionCode = LandMoppCode{};
  m_data = block;
  for (int quad = 0; quad < kQuadrantCount; ++quad) CreateQuadMesh(quad);
  return true;
}

bool QRNObjectLAND::UnloadData() {
  m_landFlags &= ~kFlagDataLoaded;
  if (m_data == nullptr) return true;
  Release3D();
  ReleaseTextureUses();
  for (auto& opacities : m_data->opacities) opacities.reset();
  m_data->seamFlags.reset();
  LandDataPool::Return(m_data);
  m_data = nullptr;
  return true;
}

bool QRNObjectLAND::LoadData(bool build3D, bool buildCollision) {
  if ((m_landFlags & kFlagDataLoaded) != 0 && m_data != nullptr) {
    if (build3D) Build3D(buildCollision);
    return true;
  }
  const bool fromParent = UsesParentLandData();
  if (fromParent || ((m_landFlags & kContentFlags) != 0 && GetLastFile() != nullptr)) {
    if (m_data == nullptr) AllocateData();
    bool loaded = false;
    if (fromParent) {
      QRNWorldSpace* world = GetWorldSpace();
      QRNObjectLAND* parent = world != nullptr ? world->GetParentLand(this) : nullptr;
      loaded = parent != nullptr && parent != this && parent->LoadData(false, false) && !parent->m_dataLoadFailed;
      loaded = loaded && PullParentData();
    } else {
      loaded = LoadDataFromFile();
    }
    // Set whatever the result, so a failed load is not retried.
    m_landFlags |= kFlagDataLoaded;
    m_dataLoadFailed = !loaded;
    if (build3D) Build3D(buildCollision);
    return loaded;
  }
  if (m_data == nullptr) AllocateData();
  m_landFlags |= kFlagDataLoaded;
  if (build3D) Build3D(buildCollision);
  return true;
}

std::unique_ptr<QRNFile> QRNObjectLAND::OpenRecordReader(QRNFile* file) const {
  if (file == nullptr) return nullptr;
  auto reader = std::make_unique<QRNFile>(file->GetFolder(), file->GetFileName(), kReaderBufferSize, false);
  if (!reader->OpenQRN(false, false)) return nullptr;
  // The offset of the last read, while it still holds this land; else a search.
  const bool atRecord = file == m_recordFile && m_recordOffset != 0 && reader->SetOffset(m_recordOffset) &&
                        reader->GetRecordSignature() == GetFormTypeSignature(kFormTypeLAND) &&
                        HasSameFormIndex(reader->GetFormID());
  if (!atRecord && !reader->SeekToForm(const_cast<QRNObjectLAND*>(this))) {
    reader->CloseQRN();
    return nullptr;
  }
  if (reader->GetFormType() != kFormTypeLAND || !reader->LoadRecordData()) {
    reader->CloseQRN();
    return nullptr;
  }
  return reader;
}

bool QRNObjectLAND::LoadDataFromFile() {
  if ((m_landFlags & kFlagDataLoaded) != 0) return true;
  if (m_data == nullptr) AllocateData();
  if (UsesParentLandData()) {
    QRNWorldSpace* world = GetWorldSpace();
    QRNFile* idFile = nullptr;
    uint32_t position = 0;
    std::unique_ptr<QRNFile> reader;
    if (world == nullptr || !world->FindLandCellRecord(GetCellX(), GetCellY(), reader, idFile, position)) return false;
    if (!reader->SetOffset(position) || reader->GetFormType() != kFormTypeLAND || !reader->LoadRecordData()) {
      reader->CloseQRN();
      return false;
    }
    ReadSubRecords(reader.get(), idFile, ReadKind::kParentRecord, true);
    reader->CloseQRN();
    return true;
  }
  if ((m_landFlags & kContentFlags) == 0) return true;
  QRNFile* file = GetLastFile();
  std::unique_ptr<QRNFile> reader = OpenRecordReader(file);
  if (reader == nullptr) {
    ReportWarning(WarningCategory::Cells, "Failed to load landscape data for LAND (%08X) in Cell (%i, %i) from file '%s'.",
                  GetFormID(), int(GetCellX()), int(GetCellY()), file != nullptr ? file->GetFileName() : "UNKNOWN");
    return false;
  }
  ReadSubRecords(reader.get(), file, ReadKind::kOwnRecord, true);
  reader->CloseQRN();
  return true;
}

void QRNObjectLAND::CopyLandData(const QRNObjectLAND& source) {
  LandData& to = *m_data;
  const LandData& from = *source.m_data;
  for (int quad = 0; quad < kQuadrantCount; ++quad) {
    std::memcpy(to.vertices[quad], from.vertices[quad], sizeof(to.vertices[quad]));
    std::memcpy(to.normals[quad], from.normals[quad], sizeof(QRNPoint3) * kQuadrantPoints);
    std::memcpy(to.colours[quad], from.colours[quad], sizeof(to.colours[quad]));
    std::memcpy(to.opacities[quad].get(), from.opacities[quad].get(),
                sizeof(float) * kQuadrantPoints * LandData::kOpacityStride);
    for (int layer = 0; layer < kLayerCount; ++layer) to.layerTextures[quad][layer] = from.layerTextures[quad][layer];
    to.baseTextures[quad] = from.baseTextures[quad];
  }
  std::memcpy(to.seamFlags.get(), from.seamFlags.get(), kQuadrantCount * kQuadrantPoints);
  to.minimumHeight = from.minimumHeight;
  to.maximumHeight = from.maximumHeight;
  to.baseHeight = from.baseHeight;
}

bool QRNObjectLAND::PullParentData() {
  if (!UsesParentLandData()) return false;
  QRNWorldSpace* world = GetWorldSpace();
  QRNObjectLAND* parent = world != nullptr ? world->GetParentLand(this) : nullptr;
  if (parent == nullptr || parent == this || parent->m_data == nullptr) return false;
  if (m_data == nullptr) AllocateData();
  CopyLandData(*parent);
  m_landFlags = (m_landFlags & ~kContentFlags) | (parent->m_landFlags & kContentFlags);
  return true;
}

bool QRNObjectLAND::PushDataToParent() {
  if (!UsesParentLandData() || m_data == nullptr) return false;
  QRNWorldSpace* world = GetWorldSpace();
  QRNObjectLAND* parent = world != nullptr ? world->GetParentLand(this) : nullptr;
  if (parent == nullptr || parent == this) return false;
  if (parent->m_data == nullptr) parent->LoadData(false, false);
  if (parent->m_data == nullptr) return false;
  parent->CopyLandData(*this);
  parent->m_landFlags = (parent->m_landFlags & ~kContentFlags) | (m_landFlags & kContentFlags);
  return true;
}

void QRNObjectLAND::CopyForm(QRNForm* source) {
  auto* other = dynamic_cast<QRNObjectLAND*>(source);
  if (other == nullptr || other == this) return;
  const bool loadedHere = !other->IsDataLoaded();
  if (loadedHere) other->LoadData(false, false);
  m_cell = other->m_cell;
  if (m_data == nullptr) AllocateData();
  if (other->m_data != nullptr) CopyLandData(*other);
  m_landFlags = other->m_landFlags | kFlagDataLoaded;
  m_dataLoadFailed = other->m_dataLoadFailed;
  if (loadedHere) other->UnloadData();
}

void QRNObjectLAND::GetNeighbourLands(QRNObjectLAND* (&lands)[8], bool loadMissing, bool (&loadedHere)[8]) const {
  static constexpr int kOffsets[8][2] = {{-1, 1}, {0, 1}, {1, 1}, {-1, 0}, {1, 0}, {-1, -1}, {0, -1}, {1, -1}};
  const QRNWorldSpace* world = GetWorldSpace();
  for (int i = 0; i < 8; ++i) {
    lands[i] = nullptr;
    loadedHere[i] = false;
    if (world == nullptr) continue;
    QRNObjectCELL* cell =
        world->GetCellAt(QRNWorldSpace::PackCoordinates(GetCellX() + kOffsets[i][0], GetCellY() + kOffsets[i][1]));
    QRNObjectLAND* land = cell != nullptr ? cell->GetOrCreateLand() : nullptr;
    if (land == nullptr || land == this) continue;
    if (land->IsDataLoaded()) {
      lands[i] = land;
    } else if (loadMissing) {
      land->LoadData(false, false);
      lands[i] = land;
      loadedHere[i] = true;
    }
  }
}

// ---- Queries ------------------------------------------------------------------------------

bool QRNObjectLAND::Locate(const QRNPoint3& point, LandPosition& position, uint32_t flags) const {
  if (m_data == nullptr) return false;
  if (!LocateQuad(point, m_data->cellX, m_data->cellY, position)) return false;
  if ((flags & kLocateQuadOnly) != 0) return true;
  LocateSquare(position);
  const int32_t p = position.squareColumn + LandData::kSide * position.squareRow;
  // The corner off the diagonal, then the diagonal's ends, per triangle.
  static constexpr int8_t kTriangles[4][3] = {{1, 0, 18}, {17, 0, 18}, {0, 1, 17}, {18, 1, 17}};
  const int8_t* corners = kTriangles[(position.oddSquare ? 2 : 0) + (position.upperTriangle ? 1 : 0)];
  for (int i = 0; i < 3; ++i) position.triangle[i] = p + corners[i];
  position.vertex = position.triangle[0];
  if ((flags & kLocateNearest) != 0) {
    const int32_t wholeX = int32_t(point.x);
    const int32_t wholeY = int32_t(point.y);
    if (wholeX % 128 == 0 && wholeY % 128 == 0) {
      position.vertex = (int32_t(position.quadOffsetY) / 128) * LandData::kSide + int32_t(position.quadOffsetX) / 128;
    } else {
      float best = FLT_MAX;
      for (int32_t vertex : position.triangle) {
        const float dx = float(vertex % LandData::kSide) * kSquareSize - position.quadOffsetX;
        const float dy = float(vertex / LandData::kSide) * kSquareSize - position.quadOffsetY;
        const float distance = dx * dx + dy * dy;
        if (distance < best) {
          best = distance;
          position.vertex = vertex;
        }
      }
    }
  }
  if ((flags & (kLocateFillSnapped | kLocateSnap)) == 0) return true;
  const QRNPoint3 snapped = GetVertexWorldPosition(position.quad, position.vertex);
  if ((flags & kLocateSnap) != 0) {
    const float height = m_data->vertices[position.quad][position.vertex].z + m_data->baseHeight;
    if (!Locate(QRNPoint3{snapped.x, snapped.y, height}, position, flags & ~kLocateSnap)) return false;
    position.snappedPoint = QRNPoint3{snapped.x, snapped.y, height};
    return true;
  }
  position.snappedPoint.x = snapped.x;
  position.snappedPoint.y = snapped.y;
  return true;
}

float QRNObjectLAND::GetHeightAtPosition(const LandPosition& position) const {
  if (m_data == nullptr || !IsQuad(position.quad)) return DefaultLandHeight();
  return HeightInSquare(m_data->vertices[position.quad], m_data->baseHeight,
                        position.squareColumn + LandData::kSide * position.squareRow, position.squareOffsetX,
                        position.squareOffsetY, position.oddSquare, position.upperTriangle);
}

bool QRNObjectLAND::GetHeightAt(const QRNPoint3& point, float& height) const {
  // Locate's square and triangle alone, inline: the brushes, the markers and
  // the land's own bound ask this for many points.
  LandPosition position;
  if (m_data == nullptr || !LocateQuad(point, m_data->cellX, m_data->cellY, position)) {
    height = DefaultLandHeight();
    return false;
  }
  LocateSquare(position);
  height = HeightInSquare(m_data->vertices[position.quad], m_data->baseHeight,
                          position.squareColumn + LandData::kSide * position.squareRow, position.squareOffsetX,
                          position.squareOffsetY, position.oddSquare, position.upperTriangle);
  return true;
}

bool QRNObjectLAND::GetNormalsAt(const QRNPoint3& point, QRNPoint3& smooth, QRNPoint3& face) const {
  smooth = face = QRNPoint3{0.0f, 0.0f, 1.0f};
  LandPosition position;
  if (!Locate(point, position, kLocateFillSnapped | kLocateNearest)) return false;
  smooth = face = m_data->normals[position.quad][position.vertex];
  return true;
}

bool QRNObjectLAND::GetColorAt(const QRNPoint3& point, LandColour& colour) const {
  LandPosition position;
  if (!Locate(point, position, kLocateFillSnapped | kLocateNearest)) return false;
  // The blend weights come from the square offsets: a point on a square's
  // north or east edge takes the colours of that edge.
  const float fx = position.squareOffsetX / kSquareSize;
  const float fy = position.squareOffsetY / kSquareSize;
  const LandColour* colours = m_data->colours[position.quad];
  const int32_t p = position.squareColumn + LandData::kSide * position.squareRow;
  const auto blend = [&](float LandColour::*channel) {
    const auto c = [&](int32_t vertex) { return colours[vertex].*channel; };
    if (!position.oddSquare) {
      if (!position.upperTriangle) return ((1.0f - fx) * c(p) + fx * c(p + 1)) * (1.0f - fy) + fy * c(p + 18);
      return ((1.0f - fx) * c(p + 17) + fx * c(p + 18)) * fy + (1.0f - fy) * c(p);
    }
    if (!position.upperTriangle) return ((1.0f - fx) * c(p) + fx * c(p + 1)) * (1.0f - fy) + fy * c(p + 17);
    return ((1.0f - fx) * c(p + 17) + fx * c(p + 18)) * fy + (1.0f - fy) * c(p + 1);
  };
  colour = LandColour{blend(&LandColour::r), blend(&LandColour::g), blend(&LandColour::b), blend(&LandColour::a)};
  return true;
}

bool QRNObjectLAND::GetSurfaceAt(const LandPosition& position, float& height, QRNPoint3& smooth, QRNPoint3& face,
                                 LandColour& colour) const {
  height = GetHeightAtPosition(position);
  smooth = face = QRNPoint3{0.0f, 0.0f, 1.0f};
  colour = LandColour{};
  if (m_data == nullptr || !IsQuad(position.quad) || !IsVertex(position.vertex)) return false;
  smooth = face = m_data->normals[position.quad][position.vertex];
  colour = m_data->colours[position.quad][position.vertex];
  return true;
}

QRNLandTexture* QRNObjectLAND::GetTextureAt(const QRNPoint3& point) const {
  LandPosition position;
  if (!Locate(point, position, kLocateFillSnapped | kLocateNearest)) return nullptr;
  return GetDominantTexture(position.quad, position.vertex);
}

void QRNObjectLAND::GetHeightBounds(float& minimum, float& maximum) const {
  if (m_data == nullptr) {
    minimum = FLT_MAX;
    maximum = -FLT_MAX;
    return;
  }
  if (m_data->minimumHeight == FLT_MAX || m_data->maximumHeight == -FLT_MAX) {
    if ((m_landFlags & kFlagVertexData) != 0) {
      float low = FLT_MAX;
      float high = -FLT_MAX;
      for (int quad = 0; quad < kQuadrantCount; ++quad) {
        float quadLow = 0.0f;
        float quadHigh = 0.0f;
        GetQuadHeightBounds(quad, quadLow, quadHigh);
        low = std::fmin(low, quadLow);
        high = std::fmax(high, quadHigh);
      }
      m_data->minimumHeight = low;
      m_data->maximumHeight = high;
    } else {
      m_data->minimumHeight = m_data->maximumHeight = DefaultLandHeight();
    }
  }
  minimum = m_data->minimumHeight;
  maximum = m_data->maximumHeight;
}

bool QRNObjectLAND::GetQuadHeightBounds(int quad, float& minimum, float& maximum) const {
  minimum = FLT_MAX;
  maximum = -FLT_MAX;
  if (m_data == nullptr || !IsQuad(quad)) return false;
  for (const QRNPoint3& vertex : m_data->vertices[quad]) {
    minimum = std::fmin(minimum, vertex.z + m_data->baseHeight);
    maximum = std::fmax(maximum, vertex.z + m_data->baseHeight);
  }
  return true;
}

QRNPoint3 QRNObjectLAND::GetVertexPosition(int quad, int vertex) const {
  if (m_data == nullptr || !IsQuad(quad) || !IsVertex(vertex)) return QRNPoint3{0.0f, 0.0f, DefaultLandHeight()};
  const QRNPoint3& at = m_data->vertices[quad][vertex];
  return QRNPoint3{at.x, at.y, at.z + m_data->baseHeight};
}

QRNPoint3 QRNObjectLAND::GetVertexNormal(int quad, int vertex) const {
  if (m_data == nullptr || !IsQuad(quad) || !IsVertex(vertex)) return QRNPoint3{0.0f, 0.0f, 1.0f};
  return m_data->normals[quad][vertex];
}

LandColour QRNObjectLAND::GetVertexColour(int quad, int vertex) const {
  if (m_data == nullptr || !IsQuad(quad) || !IsVertex(vertex)) return LandColour{};
  return m_data->colours[quad][vertex];
}

QRNPoint3 QRNObjectLAND::GetVertexWorldPosition(int quad, int vertex) const {
  return QRNPoint3{float(GetOriginX()) + kQuadSize * float(quad & 1) + kSquareSize * float(vertex % LandData::kSide),
                   float(GetOriginY()) + kQuadSize * float(quad >> 1) + kSquareSize * float(vertex / LandData::kSide),
                   0.0f};
}

QRNPoint3 QRNObjectLAND::GetCenter() const {
  return QRNPoint3{float(GetOriginX()) + kQuadSize, float(GetOriginY()) + kQuadSize, GetBaseHeight()};
}

int32_t QRNObjectLAND::GetOriginX() const { return GetCellX() * 4096; }
int32_t QRNObjectLAND::GetOriginY() const { return GetCellY() * 4096; }

bool QRNObjectLAND::IsPointInRect(const int32_t* rect, const QRNPoint3& localPoint) const {
  if (rect == nullptr) return true;
  const QRNPoint3 centre = GetCenter();
  const float x = localPoint.x + centre.x;
  const float y = localPoint.y + centre.y;
  return float(rect[0]) <= x && x <= float(rect[2]) && float(rect[3]) <= y && y <= float(rect[1]);
}

void QRNObjectLAND::SetVertexHeight(bool add, int quad, int vertex, float value) {
  if (m_data == nullptr || !IsQuad(quad) || !IsVertex(vertex)) return;
  m_landFlags &= ~kFlagMoppLoaded;
  float& z = m_data->vertices[quad][vertex].z;
  z = add ? z + value : value - m_data->baseHeight;
}

void QRNObjectLAND::SetVertexColor(int quad, int vertex, const LandColour& colour) {
  if (m_data == nullptr || !IsQuad(quad) || !IsVertex(vertex)) return;
  m_data->colours[quad][vertex] = colour;
}

namespace {

void RaiseLandVertices(LandData& data, float offset) {
  for (int quad = 0; quad < LandData::kQuadCount; ++quad) {
    for (int vertex = 0; vertex < LandData::kVertexCount; ++vertex) data.vertices[quad][vertex].z += offset;
  }
}

}  // namespace

void QRNObjectLAND::OffsetHeightsAndCheckIn(const CellMoveRequest& request, QRNFile* master, QRNVersionControl* pass,
                                            QRNBitArrayFile* checkOutBits, QRNBitArrayFile* idBits,
                                            QRNBitArrayFile* versionBits) {
  if (master != nullptr && GetFile(0) == master && master->GetStateFlag0() && IsDataLoaded()) {
    RaiseLandVertices(*m_data, request.offsetZ);
    m_landFlags |= kFlagVertexData;
  }
  // The data keeps the cell's coordinates for its origin: they follow the moved cell.
  if (m_data != nullptr && m_cell != nullptr) {
    m_data->cellX = m_cell->GetGridX();
    m_data->cellY = m_cell->GetGridY();
  }
  CheckIn(pass, checkOutBits, idBits, versionBits);
}

void QRNObjectLAND::OffsetHeights(float offset) {
  if (!IsDataLoaded()) LoadData(false, false);
  if (m_data == nullptr) return;
  RaiseLandVertices(*m_data, offset);
  m_landFlags |= kFlagVertexData;
  if (m_cell != nullptr) {
    m_data->cellX = m_cell->GetGridX();
    m_data->cellY = m_cell->GetGridY();
  }
  SetAltered(true);
}

bool QRNObjectLAND::ExportData(QRNPoint3 (*vertices)[LandData::kVertexCount], QRNPoint3 (*normals)[LandData::kVertexCount],
                               LandColour (*colours)[LandData::kVertexCount], QRNLandTexture** baseTextures,
                               QRNLandTexture* (*layerTextures)[LandData::kLayerCount],
                               float (*opacities)[LandData::kVertexCount][LandData::kLayerCount], uint32_t* flags) const {
  if (!IsDataLoaded() || flags == nullptr) return false;
  const auto mark = [flags](uint32_t bit, bool set) { *flags = set ? (*flags | bit) : (*flags & ~bit); };
  for (int quad = 0; quad < kQuadrantCount; ++quad) {
    if (vertices != nullptr) std::memcpy(vertices[quad], m_data->vertices[quad], sizeof(vertices[quad]));
    if (normals != nullptr) std::memcpy(normals[quad], m_data->normals[quad], sizeof(normals[quad]));
    if (colours != nullptr) std::memcpy(colours[quad], m_data->colours[quad], sizeof(colours[quad]));
    if (baseTextures != nullptr) baseTextures[quad] = m_data->baseTextures[quad];
    for (int layer = 0; layer < kLayerCount; ++layer) {
      if (layerTextures != nullptr) layerTextures[quad][layer] = m_data->layerTextures[quad][layer];
      if (opacities == nullptr) continue;
      for (int vertex = 0; vertex < kQuadrantPoints; ++vertex) opacities[quad][vertex][layer] = m_data->Opacity(quad, vertex, layer);
    }
  }
  mark(kFlagVertexData, vertices != nullptr || normals != nullptr ? (m_landFlags & kFlagVertexData) != 0 : (*flags & kFlagVertexData) != 0);
  mark(kFlagColours, colours != nullptr ? (m_landFlags & kFlagColours) != 0 : (*flags & kFlagColours) != 0);
  mark(kFlagTextures, baseTextures != nullptr || layerTextures != nullptr || opacities != nullptr
                          ? (m_landFlags & kFlagTextures) != 0
                          : (*flags & kFlagTextures) != 0);
  return true;
}
