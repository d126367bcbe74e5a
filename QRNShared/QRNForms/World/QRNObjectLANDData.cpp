// The land's data block: taking, loading, freeing and copying it, and the
// queries at a world point.

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>

#if defined(__SSE2__)
#include <immintrin.h>
#endif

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
// sx and sy the offsets from it. Each case keeps its own order of operations,
// so the result is the same to the bit; the case is picked without branches
// (queries at scattered points would mispredict them).
#if defined(__SSE2__)
// The case's lane of the four: by a mask (an indexed read of a stored
// vector would wait for the store), or where the processor has AVX by one
// permute. Either gives the lane's bits as they are.
// The sums are the first three lanes of left and the last of grouped.
struct MaskedLane {
  static float Lane(__m128 left, __m128 grouped, int32_t which) {
    const __m128 high = _mm_shuffle_ps(left, grouped, _MM_SHUFFLE(3, 3, 2, 2));
    const __m128 sums = _mm_shuffle_ps(left, high, _MM_SHUFFLE(2, 0, 1, 0));
    const __m128 mask = _mm_castsi128_ps(_mm_cmpeq_epi32(_mm_set_epi32(3, 2, 1, 0), _mm_set1_epi32(which)));
    __m128 picked = _mm_and_ps(sums, mask);
    picked = _mm_or_ps(picked, _mm_movehl_ps(picked, picked));
    picked = _mm_or_ps(picked, _mm_shuffle_ps(picked, picked, _MM_SHUFFLE(1, 1, 1, 1)));
    return _mm_cvtss_f32(picked);
  }
};

#if TARNWICK_LAND_HEIGHT_AVX
struct PermutedLane {
  __attribute__((target("avx"))) static float Lane(__m128 left, __m128 grouped, int32_t which) {
    return _mm_cvtss_f32(_mm_permutevar_ps(_mm_blend_ps(left, grouped, 8), _mm_cvtsi32_si128(which)));
  }
};
#endif

// offsets holds sx and sy in its first two lanes; which is 2 for an odd
// square plus 1 for its upper triangle.
template <class Pick>
__attribute__((always_inline)) inline float HeightInSquareLanes(const QRNPoint3* vertices, float base, int32_t p, __m128 offsets, int32_t which) {
  // The four cases side by side, one a lane (even lower, even upper, odd
  // lower, odd upper), as A + u (B - C) / 128 + v (D - E) / 128 over the
  // square's corner heights h0, h1, h17, h18 (offsets from p):
  //   A:     h0       h0        h0       h18
  //   B - C: h1 - h0  h17 - h0  h1 - h0  h18 - h1
  //   D - E: h18 - h1 h18 - h17 h17 - h0 h18 - h17
  //   u, v:  sx, sy   sy, sx    sx, sy   sy - 128, sx - 128
  // The odd upper case's far-corner weights are 128 minus the offsets,
  // negated (exact), and it adds its two terms first.
  // A vertex's z and the next vertex's are the first and last of the four
  // floats from the first z (the square's corners are inside the quad's array).
  static_assert(sizeof(QRNPoint3) == 12 && offsetof(QRNPoint3, z) == 8);
  const QRNPoint3* square = vertices + p;
  const __m128 south = _mm_loadu_ps(&square[0].z);
  const __m128 north = _mm_loadu_ps(&square[LandData::kSide].z);
  const __m128 h = _mm_add_ps(_mm_shuffle_ps(south, north, _MM_SHUFFLE(3, 0, 3, 0)), _mm_set1_ps(base));
  const __m128 a = _mm_shuffle_ps(h, h, _MM_SHUFFLE(3, 0, 0, 0));
  const __m128 bc = _mm_sub_ps(_mm_shuffle_ps(h, h, _MM_SHUFFLE(3, 1, 2, 1)), _mm_shuffle_ps(h, h, _MM_SHUFFLE(1, 0, 0, 0)));
  const __m128 de = _mm_sub_ps(_mm_shuffle_ps(h, h, _MM_SHUFFLE(3, 2, 3, 3)), _mm_shuffle_ps(h, h, _MM_SHUFFLE(2, 0, 2, 1)));
  const __m128 less = _mm_set_ps(kSquareSize, 0.0f, 0.0f, 0.0f);
  const __m128 u = _mm_sub_ps(_mm_movelh_ps(offsets, offsets), less);
  const __m128 v = _mm_sub_ps(_mm_shuffle_ps(offsets, offsets, _MM_SHUFFLE(0, 1, 0, 1)), less);
  const __m128 step = _mm_set1_ps(1.0f / kSquareSize);
  const __m128 first = _mm_mul_ps(_mm_mul_ps(u, bc), step);
  const __m128 second = _mm_mul_ps(_mm_mul_ps(v, de), step);
  const __m128 left = _mm_add_ps(_mm_add_ps(a, first), second);
  const __m128 grouped = _mm_add_ps(a, _mm_add_ps(first, second));
  return Pick::Lane(left, grouped, which);
}
#endif

inline float HeightInSquare(const QRNPoint3* vertices, float base, int32_t p, float sx, float sy, bool oddSquare,
                            bool upperTriangle) {
  const int32_t upper = upperTriangle ? 1 : 0;
  const int32_t which = (oddSquare ? 2 : 0) | upper;
#if defined(__SSE2__)
  return HeightInSquareLanes<MaskedLane>(vertices, base, p, _mm_unpacklo_ps(_mm_set_ss(sx), _mm_set_ss(sy)), which);
#else
  // Per case the vertices A, B, C, D, E as offsets from p, and what the
  // offsets lose (the odd upper case's weights are the offsets less 128).
  static constexpr int8_t kCorners[4][5] = {
      {0, 1, 0, 18, 1}, {0, 17, 0, 18, 17}, {0, 1, 0, 17, 0}, {18, 18, 1, 18, 17}};
  static constexpr float kLess[4] = {0.0f, 0.0f, 0.0f, 128.0f};
  const int8_t* corner = kCorners[which];
  const auto h = [&](int offset) { return vertices[p + offset].z + base; };
  const float offsets[2] = {sx, sy};
  const float u = offsets[upper] - kLess[which];
  const float v = offsets[upper ^ 1] - kLess[which];
  const float a = h(corner[0]);
  const float first = u * (h(corner[1]) - h(corner[2])) * (1.0f / kSquareSize);
  const float second = v * (h(corner[3]) - h(corner[4])) * (1.0f / kSquareSize);
  return which == 3 ? a + (first + second) : a + first + second;
#endif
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

bool QRNObjectLAND::UnloadUnchangedData() {
  if (!IsDataLoaded() || IsAltered()) return false;
  const bool readable = UsesParentLandData() || (m_landFlags & kContentFlags) == 0 || GetLastFile() != nullptr;
  if (!readable) return false;
  return UnloadData();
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

#if defined(__SSE2__)
namespace {

// The height at a point of the cell of this data, as GetHeightAt answers
// it; false outside the cell.
template <class Pick>
__attribute__((always_inline)) inline bool HeightInCell(const LandData& data, const QRNPoint3& point, float& height) {
  // x and y side by side.
  static_assert(offsetof(QRNPoint3, y) == offsetof(QRNPoint3, x) + 4 && offsetof(LandData, cellY) == offsetof(LandData, cellX) + 4);
  const __m128 position = _mm_castpd_ps(_mm_load_sd(reinterpret_cast<const double*>(&point.x)));
  const __m128i cell = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(&data.cellX));
  const __m128 offset = _mm_sub_ps(position, _mm_cvtepi32_ps(_mm_slli_epi32(cell, 12)));
  const __m128 inside = _mm_and_ps(_mm_cmpge_ps(offset, _mm_setzero_ps()), _mm_cmple_ps(offset, _mm_set1_ps(kCellSize)));
  if ((_mm_movemask_ps(inside) & 3) != 3) return false;
  __m128i less = _mm_sub_epi32(_mm_cvttps_epi32(offset), _mm_set1_epi32(1));
  less = _mm_andnot_si128(_mm_srai_epi32(less, 31), less);
  const __m128i square = _mm_srai_epi32(less, 7);
  const __m128 inSquare = _mm_sub_ps(offset, _mm_cvtepi32_ps(_mm_slli_epi32(square, 7)));
  const __m128 swapped = _mm_shuffle_ps(inSquare, inSquare, _MM_SHUFFLE(3, 2, 0, 1));
  const int32_t column = _mm_cvtsi128_si32(square);
  const int32_t row = _mm_cvtsi128_si32(_mm_shuffle_epi32(square, _MM_SHUFFLE(3, 2, 0, 1)));
  const int32_t aboveRising = !_mm_comigt_ss(inSquare, swapped);
  const int32_t aboveFalling = _mm_comigt_ss(_mm_add_ss(inSquare, swapped), _mm_set_ss(kSquareSize));
  const int32_t odd = (column + row) & 1;
  const int32_t upper = aboveRising ^ ((aboveRising ^ aboveFalling) & odd);
  const QRNPoint3* vertices = data.vertices[(column >> 4) + 2 * (row >> 4)];
  const int32_t p = (column & 15) + LandData::kSide * (row & 15);
  height = HeightInSquareLanes<Pick>(vertices, data.baseHeight, p, inSquare, 2 * odd | upper);
  return true;
}

}  // namespace
#endif

bool QRNObjectLAND::GetHeightAtPortable(const QRNPoint3& point, float& height) const {
  // Locate's quad and square in one step (the brushes, the markers and the
  // land's own bound ask this for many points): with a point on an inner edge
  // going to the western or southern side at both levels, the square's column
  // among the cell's 32 is (trunc(offset) - 1) / 128, and 0 below 1; its
  // offset is exact, as the two subtractions it stands for are.
  if (m_data == nullptr) {
    height = DefaultLandHeight();
    return false;
  }
#if defined(__SSE2__)
  if (HeightInCell<MaskedLane>(*m_data, point, height)) return true;
  height = DefaultLandHeight();
  return false;
#else
  const float offsetX = point.x - float(m_data->cellX * 4096);
  const float offsetY = point.y - float(m_data->cellY * 4096);
  if (!(offsetX >= 0.0f && offsetY >= 0.0f && offsetX <= kCellSize && offsetY <= kCellSize)) {
    height = DefaultLandHeight();
    return false;
  }
  const int32_t column = std::max(int32_t(offsetX) - 1, 0) >> 7;
  const int32_t row = std::max(int32_t(offsetY) - 1, 0) >> 7;
  const float sx = offsetX - float(column * 128);
  const float sy = offsetY - float(row * 128);
  const int32_t aboveRising = !(sx > sy);
  const int32_t aboveFalling = sx + sy > kSquareSize;
  const int32_t odd = (column + row) & 1;
  const int32_t upper = aboveRising ^ ((aboveRising ^ aboveFalling) & odd);
  const QRNPoint3* vertices = m_data->vertices[(column >> 4) + 2 * (row >> 4)];
  const int32_t p = (column & 15) + LandData::kSide * (row & 15);
  height = HeightInSquare(vertices, m_data->baseHeight, p, sx, sy, odd != 0, upper != 0);
  return true;
#endif
}

#if TARNWICK_LAND_HEIGHT_AVX
namespace {

// Whether the processor (and the system) can run AVX, asked once at start-up
// (a query before then takes the portable steps, which answer the same).
bool HasAvx() {
  __builtin_cpu_init();
  return __builtin_cpu_supports("avx") != 0;
}

}  // namespace

const bool QRNObjectLAND::ms_heightsByAvx = HasAvx();

__attribute__((target("avx"), flatten)) bool QRNObjectLAND::GetHeightAtAvx(const QRNPoint3& point, float& height) const {
  if (m_data != nullptr && HeightInCell<PermutedLane>(*m_data, point, height)) return true;
  height = DefaultLandHeight();
  return false;
}
#endif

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
