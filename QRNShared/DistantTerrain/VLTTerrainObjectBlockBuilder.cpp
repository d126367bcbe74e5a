/*
 * Merges the distant models of a square block of cells into a few shapes and writes them as one
 * object block file. Build runs up to four passes over the same cells, split by snow and HD; each
 * collects geometries into m_collected, then packs them into shapes under m_root within index and
 * vertex limits. Triangles buried under the landscape are dropped on the way. Counters and the
 * land loaded for that test are shared by all builders; the land stays loaded until
 * ReleaseTestedLand is called.
 */
#include "QRNShared/DistantTerrain/VLTTerrainObjectBlockBuilder.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <mutex>

#include "Gamebryo/CoreLibs/NiMain/QXSegmentedTriShape.h"
#include "Platform/Gamebryo/NiGeometry.h"
#include "Platform/Gamebryo/NiTriShapeData.h"
#include "Platform/Win32/Win32File.h"
#include "QRNShared/DistantTerrain/VLTObjectBlockFile.h"
#include "QRNShared/DistantTerrain/VLTTerrainUtils.h"
#include "QRNShared/QRNForms/FormEnumString.h"
#include "QRNShared/QRNForms/Objects/QRNObjectSTAT.h"
#include "QRNShared/QRNForms/World/QRNObjectCELL.h"
#include "QRNShared/QRNForms/World/QRNObjectLAND.h"
#include "QRNShared/QRNForms/World/QRNObjectREFR.h"
#include "QRNShared/QRNForms/World/QRNWorldSpace.h"
#include "QXCore/IAssertionHandler.h"
#include "QXMain/INISettingCollection.h"
#include "QXMain/MessageHandler.h"
#include "QXMain/QXTextureAtlasList.h"
#include "QXMain/SettingT.h"
#include "QXShader/QXShaderManager.h"
#include "QXShader/QXShaderProperty.h"

// AddGeometry drops a geometry with fewer vertices than the minimum for its block dimension; 0
// keeps all. At dimension 16 the default 25 drops 24 vertices and keeps 25. The first setting
// serves every dimension other than 8 and 16.
SettingT<INISettingCollection> iMinimumVerts4(int32_t(0), "iMinimumVerts4:General");
SettingT<INISettingCollection> iMinimumVerts8(int32_t(0), "iMinimumVerts8:General");
SettingT<INISettingCollection> iMinimumVerts16(int32_t(25), "iMinimumVerts16:General");

namespace {

// Running totals over all builders until ResetObjectLODStatistics; atomic, so builders on
// different threads lose no counts.
std::atomic<uint32_t> s_degenerateTriangles{0};
std::atomic<uint32_t> s_acceptedTriangles{0};
std::atomic<uint32_t> s_trianglesUnderLandscape{0};
std::atomic<uint32_t> s_emittedVertices{0};

// The cells the landscape test looked at, and the land whose data it loaded
// itself (only that is given back). Under the landscape-data lock.
std::set<QRNObjectCELL*>& TestedCells() {
  static std::set<QRNObjectCELL*> cells;
  return cells;
}
std::set<QRNObjectLAND*>& LandLoadedHere() {
  static std::set<QRNObjectLAND*> lands;
  return lands;
}

bool LooseMeshExists(const char* path) { return GetFileAttributesA(path) != INVALID_FILE_ATTRIBUTES; }

// A coordinate's class: 0 inside [0, 1], 1 a little outside, 2 more than 0.2 outside.
int Outside(float x) {
  if (x >= 0.0f && x <= 1.0f) return 0;
  // Examples: 1.1 is 0.1 outside and gives 1; -0.3 is 0.3 outside and gives 2.
  const float d = x < 0.0f ? -x : x - 1.0f;
  return d > 0.2f ? 2 : 1;
}

}  // namespace

VLTTerrainObjectBlockBuilder::VLTTerrainObjectBlockBuilder(QRNWorldSpace* worldSpace, int16_t originX, int16_t originY,
                                                           uint32_t dimension, bool segmented)
    : m_worldSpace(worldSpace), m_originX(originX), m_originY(originY), m_dimension(dimension), m_segmented(segmented) {}

VLTTerrainObjectBlockBuilder::~VLTTerrainObjectBlockBuilder() = default;

void VLTTerrainObjectBlockBuilder::ResetObjectLODStatistics() {
  s_degenerateTriangles = 0;
  s_acceptedTriangles = 0;
  s_trianglesUnderLandscape = 0;
  s_emittedVertices = 0;
}

VLTTerrainObjectBlockBuilder::Statistics VLTTerrainObjectBlockBuilder::GetObjectLODStatistics() {
  // The counters are read one after another, so while a builder runs the four values may belong to
  // different moments.
  Statistics statistics;
  statistics.degenerateTriangles = s_degenerateTriangles.load();
  statistics.acceptedTriangles = s_acceptedTriangles.load();
  statistics.trianglesUnderLandscape = s_trianglesUnderLandscape.load();
  statistics.emittedVertices = s_emittedVertices.load();
  return statistics;
}

void VLTTerrainObjectBlockBuilder::ReleaseTestedLand() {
  // The sets hold raw pointers, so this must run while the recorded lands still exist. Clearing
  // them lets a later test load and record land anew.
  std::lock_guard<std::recursive_mutex> guard(VLTTerrainUtils::GetLandscapeDataLock());
  for (QRNObjectLAND* land : LandLoadedHere()) land->UnloadData();
  LandLoadedHere().clear();
  TestedCells().clear();
}

// The corners are in block-local world units, hence the added origin. All three must be under for
// true: the first corner that is not, or that has no land or height to compare with, keeps the
// triangle.
bool VLTTerrainObjectBlockBuilder::IsTriangleUnderLandscape(QRNWorldSpace* worldSpace, const NiPoint3& origin,
                                                            const NiPoint3& p0, const NiPoint3& p1,
                                                            const NiPoint3& p2) {
  if (worldSpace == nullptr) return false;
  std::lock_guard<std::recursive_mutex> guard(VLTTerrainUtils::GetLandscapeDataLock());
  for (const NiPoint3* p : {&p0, &p1, &p2}) {
    const QRNPoint3 w{p->x + origin.x, p->y + origin.y, p->z + origin.z};
    QRNObjectCELL* cell = worldSpace->GetCellAtPosition(w);
    if (cell == nullptr) continue;  // outside every cell: under
    QRNObjectLAND* land = cell->GetLand();
    if (land == nullptr) return false;
    if (TestedCells().insert(cell).second || !land->IsDataLoaded()) {
      // Land is recorded only if this call loaded it, so ReleaseTestedLand leaves alone data that
      // was loaded before. After a failed load GetHeightAt settles the corner.
      if (!land->IsDataLoaded() && land->LoadData(false, false)) LandLoadedHere().insert(land);
    }
    float height = 0.0f;
    // A corner must lie more than kUnderLandDepth below the surface; at exactly that depth the
    // triangle is kept.
    if (!land->GetHeightAt(w, height) || height - kUnderLandDepth <= w.z) return false;
  }
  return true;
}

void VLTTerrainObjectBlockBuilder::AddWarning(const char* format, ...) {
  char buffer[1025];
  va_list arguments;
  va_start(arguments, format);
  // A longer text is cut to 1024 characters plus the terminator.
  std::vsnprintf(buffer, sizeof buffer, format, arguments);
  va_end(arguments);
  std::string text(buffer);
  text += '\n';
  // Equal texts are kept once, in order of first appearance, so a warning raised for many vertices
  // of one geometry fills a single entry.
  if (std::find(m_warnings.begin(), m_warnings.end(), text) == m_warnings.end()) m_warnings.push_back(text);
}

const char* VLTTerrainObjectBlockBuilder::GetErrorReport() { return VLTTerrainUtils::JoinErrorReport(m_errors, m_report); }

void VLTTerrainObjectBlockBuilder::Build(const QXTextureAtlasList* atlas) {
  m_atlas = atlas;
  m_level = VLTTerrainUtils::QObjectDetailLevelForDimension(m_dimension);
  m_root = VLTObjectBlockFile::MakeRoot();
  struct Pass {
    const char* name;
    bool snow;
    bool hd;
  };
  static const Pass kPasses[] = {{"obj", false, false}, {"objsnow", true, false}, {"objHD", false, true},
                                 {"objsnowHD", true, true}};
  // The snow and HD tests in VisitReference put a reference in just one of the four combinations,
  // so no object is built twice.
  for (const Pass& pass : kPasses) {
    // VisitReference treats nothing as HD above level 0, so these passes would find nothing.
    if (pass.hd && m_level != 0) continue;
    CollectGeometry(m_level, pass.snow, pass.hd);
    BuildShapes(pass.name, pass.hd);
  }
  // A block without shapes writes no file. BuildShape sets m_built when it adds a shape, so a
  // failed write has to take it back.
  if (m_root->GetChildCount() > 0) {
    if (!VLTObjectBlockFile::Write(m_root, VLTTerrainUtils::WorldSpaceName(m_worldSpace), m_originX, m_originY,
                                   m_dimension)) {
      char path[VLTTerrainUtils::kPathSize];
      VLTTerrainUtils::ObjectBlockName(path, sizeof path, VLTTerrainUtils::WorldSpaceName(m_worldSpace), m_originX,
                                       m_originY, static_cast<int>(m_dimension));
      m_errors.insert(std::string("Unable to write object block ") + path + ".");
      m_built = false;
    }
  }
  Clear();
  m_root = nullptr;
}

void VLTTerrainObjectBlockBuilder::CollectGeometry(uint32_t level, bool snow, bool hd) {
  Clear();
  if (m_worldSpace == nullptr) return;
  uint32_t cellIndex = 0;
  for (int32_t x = m_originX; x < m_originX + int32_t(m_dimension); ++x) {
    // cellIndex advances in the loop header, so a missing cell still uses up its number. At
    // dimension 4 the cell one east and two north of the origin is 1 * 4 + 2 = 6. The numbers only
    // rise, and the segment grouping in BuildShape depends on that.
    for (int32_t y = m_originY; y < m_originY + int32_t(m_dimension); ++y, ++cellIndex) {
      const QRNObjectCELL* cell = m_worldSpace->GetCellAt(QRNWorldSpace::PackCoordinates(x, y));
      if (cell == nullptr) continue;
      // Visits the last reference first. A false answer ends the whole collection, not just this
      // cell; what was gathered before is still built.
      for (uint32_t i = cell->GetReferenceCount(); i-- > 0;) {
        if (!VisitReference(cell->GetReferenceAt(i), level, snow, hd, cellIndex)) return;
      }
    }
  }
}

bool VLTTerrainObjectBlockBuilder::VisitReference(QRNObjectREFR* reference, uint32_t level, bool snow, bool hd,
                                                  uint32_t cellIndex) {
  if (reference == nullptr) return true;
  QRNForm* base = reference->GetBaseObject();
  if (!reference->HasDistantLOD() && !reference->BaseObjectHasDistantLOD()) return true;
  if (base == nullptr || base->HasWaterType() || base->GetFormType() == kFormTypeTREE || reference->IsDeleted())
    return true;
  const bool isStatic = base->GetFormType() == kFormTypeSTAT;
  const auto* object = isStatic ? static_cast<const QRNObjectSTAT*>(base) : nullptr;
  // A base that is not a static leaves object null and so counts as neither snow nor HD: its error
  // arises in the plain pass only.
  const bool isSnow = object != nullptr && object->GetMaterial() != nullptr;
  const bool isHD = object != nullptr && level == 0 && (object->GetFlags() & QRNObjectSTAT::kFlagHDLODMaterial) != 0;
  if (isSnow != snow || isHD != hd) return true;
  if (!isStatic) {
    char text[512];
    // The form ID is 32 bits: printed as eight hexadecimal digits.
    std::snprintf(text, sizeof text, "Object LOD only supported for statics.  %s (0x%08X) is not a static.",
                  base->GetEditorID().c_str(), base->GetFormID());
    m_errors.insert(text);
    return false;
  }
  const char* lodPath = object->GetLODModelPath(level);
  if (lodPath == nullptr || lodPath[0] == '\0') return true;
  const std::string path = std::string("Data\\Meshes\\") + lodPath;
  // Only a loose file counts; a model that does not load is missing too.
  const int visited = !LooseMeshExists(path.c_str())
                          ? -1
                          : VLTTerrainUtils::VisitModelGeometries(path.c_str(), [&](NiGeometry* geometry) {
                              AddGeometry(cellIndex, geometry, reference, level);
                              return true;
                            });
  if (visited < 0) {
    ReportWarning(WarningCategory::Models, "LOD Mesh '%s' could not be found.", path.c_str());
    m_errors.insert(path);
    return false;
  }
  return visited > 0;
}

void VLTTerrainObjectBlockBuilder::AddGeometry(uint32_t cellIndex, NiGeometry* geometry, QRNObjectREFR* reference,
                                               uint32_t level) {
  VLTTerrainUtils::LODTextures textures;
  if (!VLTTerrainUtils::GetLODTextures(geometry, &textures)) return;
  const NiGeometryData* data = geometry->GetModelData();
  const uint32_t count = data != nullptr ? data->GetVertexCount() : 0;
  const uint32_t limit = m_dimension == 8 ? 1024 : m_dimension == 16 ? 512 : 2048;
  const int32_t minimum = m_dimension == 8    ? iMinimumVerts8.GetInt()
                          : m_dimension == 16 ? iMinimumVerts16.GetInt()
                                              : iMinimumVerts4.GetInt();
  // Exceeding the limit only warns; the geometry is still collected. At dimension 16, 513 to 1024
  // vertices give the plain warning, 1025 or more the PRIORITY one.
  if (count > limit) {
    const bool much = count > 2 * limit;
    const char* name = geometry->GetName().c_str();
    AddWarning(
        "%sVertex count: The LOD object named '%s' is %stoo complex for level %i (%i vertices; limit is %i).  Simplify "
        "this object if possible, especially if it is used multiple times.",
        much ? "PRIORITY: " : "", name != nullptr ? name : "", much ? "MUCH " : "", int(level), int(count), int(limit));
  }
  // Compared as signed 64-bit values, so a negative setting keeps everything instead of wrapping
  // to a huge minimum.
  if (int64_t(count) < int64_t(minimum)) return;
  Collected entry;
  entry.geometry = geometry;
  // The raw pointer is exchanged through its handle for a smart pointer, which keeps the reference
  // alive for as long as the entry holds it.
  QXPointerHandle<QRNObjectREFR> handle;
  reference->GetHandle(handle);
  QXPointerHandleManagerInterface<QRNObjectREFR>::LookupSmartPointer(handle, entry.reference);
  if (!entry.reference) return;  // released already
  entry.cellIndex = cellIndex;
  entry.diffusePath = textures.diffusePath;
  entry.normalPath = textures.normalPath;
  m_collected.push_back(std::move(entry));
}

void VLTTerrainObjectBlockBuilder::BuildShapes(const char* name, bool hd) {
  // A cell is 4096 units wide: a block at (2, -1) starts at (8192, -4096).
  const NiPoint3 origin(float(m_originX) * 4096.0f, float(m_originY) * 4096.0f, 0.0f);
  size_t start = 0;
  while (start < m_collected.size()) {
    bool overflowed = false;
    // The answer is the first geometry not taken. If a shape takes 0 to 6 of 10, the next call
    // starts at 7 and makes another shape of the same name.
    const size_t next = BuildShape(origin, hd, start, name, &overflowed);
    // One geometry too large for an empty shape can never fit: it is left
    // out (its overflow warning was given) so that the pass goes on.
    start = next == start ? start + 1 : next;
  }
}

// Turns about z, then y, then x, with angles in radians; rotations do not commute, so the order
// must stay. A quarter turn in angle.z takes (1, 0, 0) to (0, -1, 0). Lengths are unchanged, so
// normals and tangents can go through it as well as positions.
NiPoint3 VLTTerrainObjectBlockBuilder::Rotate(const NiPoint3& direction, const QRNObjectREFR* reference) const {
  const QRNPoint3& angle = reference->GetAngle();
  NiPoint3 p = direction;
  float c = std::cos(angle.z), s = std::sin(angle.z);
  p = NiPoint3(c * p.x + s * p.y, -s * p.x + c * p.y, p.z);
  c = std::cos(angle.y), s = std::sin(angle.y);
  p = NiPoint3(c * p.x - s * p.z, p.y, s * p.x + c * p.z);
  c = std::cos(angle.x), s = std::sin(angle.x);
  p = NiPoint3(p.x, c * p.y + s * p.z, -s * p.y + c * p.z);
  return p;
}

NiPoint3 VLTTerrainObjectBlockBuilder::ToBlock(const NiPoint3& p, const Collected& entry, const NiPoint3& origin) const {
  const float scale = entry.reference->GetScale() * entry.geometry->GetScale();
  NiPoint3 q = Rotate(p * scale + entry.geometry->GetTranslate(), entry.reference.Get());
  const QRNPoint3& position = entry.reference->GetPosition();
  q = q + NiPoint3(position.x - origin.x, position.y - origin.y, position.z - origin.z);
  // At dimension 4 a point 8192 units east of the block's origin comes out as 2048. BuildShape
  // multiplies by the dimension to get world units back.
  return q * (1.0f / float(m_dimension));
}

NiPoint2 VLTTerrainObjectBlockBuilder::MapToAtlas(float u, float v, const std::string& diffusePath,
                                                  const char* geometryName) {
  if (m_atlas == nullptr) return NiPoint2(u, v);
  const int cu = Outside(u), cv = Outside(v);
  // Up to 0.2 outside is clamped silently; anything farther is clamped as well, but with a
  // warning.
  if (cu == 2 || cv == 2)
    AddWarning(
        "Wrapping: A vertex in geom '%s' has a texture coordinate well outside of the (0,1) range.  Wrapping is NOT "
        "supported in LOD.",
        geometryName != nullptr ? geometryName : "");
  if (cu != 0 || cv != 0) {
    u = std::clamp(u, 0.0f, 1.0f);
    v = std::clamp(v, 0.0f, 1.0f);
  }
  // A map the atlas does not hold keeps its own (clamped) coordinates.
  const QXTextureAtlasList::Entry* rect = FindAtlasEntryRect(*m_atlas, diffusePath.c_str());
  if (rect == nullptr) return NiPoint2(u, v);
  // Example: with uMinimum 0.25 and uMaximum 0.5, u = 0.5 lands at 0.25 + 0.25 * 0.5 = 0.375.
  return NiPoint2(rect->uMinimum + (rect->uMaximum - rect->uMinimum) * u,
                  rect->vMinimum + (rect->vMaximum - rect->vMinimum) * v);
}

size_t VLTTerrainObjectBlockBuilder::BuildShape(const NiPoint3& origin, bool hd, size_t start, const char* name,
                                                bool* overflowed) {
  VLTObjectBlockFile::ShapeSource source;
  source.name = name;
  std::vector<uint32_t> indexCounts;  // per geometry of this shape
  const float d = float(m_dimension);
  size_t g = start;
  for (; g < m_collected.size(); ++g) {
    const Collected& entry = m_collected[g];
    // Anything but a NiTriShape ends up with counts of 0: it adds no triangles but keeps its place
    // in indexCounts.
    const auto* shape = NiDynamicCast<NiTriShape>(static_cast<NiGeometry*>(entry.geometry));
    const auto* data = shape != nullptr ? static_cast<const NiTriShapeData*>(shape->GetModelData()) : nullptr;
    const uint32_t vertexCount = data != nullptr ? data->GetVertexCount() : 0;
    const uint32_t triangleCount = data != nullptr ? data->GetTriListLength() / 3 : 0;
    // Tested before anything is added, so a geometry is never divided between shapes. Triangles
    // dropped later are counted too, so the real totals can end up lower.
    if (source.indices.size() + 3 * size_t(triangleCount) > kMaxIndices ||
        source.positions.size() + vertexCount > kMaxVertices) {
      const bool indices = source.indices.size() + 3 * size_t(triangleCount) > kMaxIndices;
      AddWarning("PRIORITY: %s count in block from (%i, %i) to (%i, %i) - LOD level %i - overflowed.  This is not fatal "
                 "but indicates too much LOD geometry in this region at this level.",
                 indices ? "Index" : "Vertex", int(m_originX), int(m_originY), int(m_originX) + int(m_dimension) - 1,
                 int(m_originY) + int(m_dimension) - 1, int(m_level));
      *overflowed = true;
      break;
    }
    uint32_t geometryIndices = 0;
    if (data != nullptr && vertexCount > 0) {
      const NiPoint3* positions = data->GetVertices();
      const NiPoint3* normals = data->GetNormals();
      const NiPoint3* tangents = data->GetTangents();
      const NiPoint3* bitangents = data->GetBitangents();
      const NiColorA* colors = data->GetColors();
      const NiPoint2* uvs = data->GetTextureSet(0);
      const uint16_t* list = data->GetTriList();
      const char* geometryName = entry.geometry->GetName().c_str();
      // Filled when an accepted triangle first uses a vertex: vertices of dropped triangles are
      // not emitted, and shared ones are emitted once per geometry. With 10 positions already in
      // the shape, the next new vertex becomes 10.
      std::vector<int32_t> map(vertexCount, -1);  // geometry vertex -> shape vertex
      for (uint32_t t = 0; t < triangleCount; ++t) {
        const uint16_t corner[3] = {list[3 * t], list[3 * t + 1], list[3 * t + 2]};
        // A corner past the vertex array is as unusable as a repeated one.
        if (corner[0] == corner[1] || corner[1] == corner[2] || corner[0] == corner[2] || corner[0] >= vertexCount ||
            corner[1] >= vertexCount || corner[2] >= vertexCount) {
          ++s_degenerateTriangles;
          continue;
        }
        // ToBlock divides by the dimension; the factor d undoes that, because the landscape test
        // adds the origin in world units.
        const NiPoint3 p0 = ToBlock(positions[corner[0]], entry, origin) * d;
        const NiPoint3 p1 = ToBlock(positions[corner[1]], entry, origin) * d;
        const NiPoint3 p2 = ToBlock(positions[corner[2]], entry, origin) * d;
        if (IsTriangleUnderLandscape(m_worldSpace, origin, p0, p1, p2)) {
          ++s_trianglesUnderLandscape;
          continue;
        }
        ++s_acceptedTriangles;
        geometryIndices += 3;
        for (uint16_t a : corner) {
          if (map[a] < 0) {
            map[a] = static_cast<int32_t>(source.positions.size());
            // The shape file stores block-local world units (it divides by the dimension itself).
            source.positions.push_back(ToBlock(positions[a], entry, origin) * d);
            source.normals.push_back(Rotate(normals != nullptr ? normals[a] : NiPoint3(0, 0, 1), entry.reference.Get()));
            source.tangents.push_back(Rotate(tangents != nullptr ? tangents[a] : NiPoint3(0, 1, 0), entry.reference.Get()));
            source.bitangents.push_back(
                Rotate(bitangents != nullptr ? bitangents[a] : NiPoint3(1, 0, 0), entry.reference.Get()));
            source.colors.push_back(colors != nullptr ? colors[a] : NiColorA(1, 1, 1, 1));
            const NiPoint2 uv = uvs != nullptr ? uvs[a] : NiPoint2(0, 0);
            // HD shapes take the worldspace's own textures instead of the atlas, so their
            // coordinates stay unmapped.
            source.uvs.push_back(hd ? uv : MapToAtlas(uv.x, uv.y, entry.diffusePath, geometryName));
            ++s_emittedVertices;
          }
          // The cast keeps the value only while kMaxVertices is at most 65536.
          source.indices.push_back(static_cast<uint16_t>(map[a]));
        }
      }
    }
    // Pushed even when 0, because the segment loop reads entry j - start for geometry j.
    indexCounts.push_back(geometryIndices);
  }
  // Nothing was accepted, so no shape is added; the caller still goes on from g.
  if (source.indices.empty()) return g;

  // Segments: one per cell of the block when segmented, else one of the whole list.
  const uint32_t triangles = static_cast<uint32_t>(source.indices.size() / 3);
  if (m_segmented) {
    if (m_dimension != 4) ReportAssertionFailure(__FILE__, __LINE__, "segments only needed on dim 4");
    // Sized from the last geometry of the whole pass, not of this shape, so segmented shapes of
    // one pass have equal counts. Rising cell numbers keep source.segments[cell] in range.
    const uint32_t segmentCount = m_collected.back().cellIndex + 1;
    source.segments.assign(segmentCount, {0, 0});
    uint32_t first = 0;
    // Geometries of one cell are neighbours in m_collected and form one segment. The first value
    // counts indices, the second triangles: cells with 12 and 30 indices give {0, 4} and {12, 10}.
    // A cell without accepted triangles stays {0, 0}.
    for (size_t i = start; i < g;) {
      const uint32_t cell = m_collected[i].cellIndex;
      uint32_t count = 0;
      size_t j = i;
      for (; j < g && m_collected[j].cellIndex == cell; ++j) count += indexCounts[j - start];
      if (count > 0) source.segments[cell] = {first, count / 3};
      first += count;
      i = j;
    }
  } else {
    if (m_dimension == 4) ReportAssertionFailure(__FILE__, __LINE__, "segments needed on dim 4");
    source.segments = {{0, triangles}};
  }

  // Material: the worldspace's HD textures, or the object atlas.
  char diffuse[VLTTerrainUtils::kPathSize];
  char normal[VLTTerrainUtils::kPathSize];
  const char* world = VLTTerrainUtils::WorldSpaceName(m_worldSpace);
  if (hd && m_worldSpace != nullptr) {
    std::snprintf(diffuse, sizeof diffuse, "%s", m_worldSpace->GetHighDetailLODTexture(0).GetPath());
    std::snprintf(normal, sizeof normal, "%s", m_worldSpace->GetHighDetailLODTexture(1).GetPath());
  } else {
    VLTTerrainUtils::ObjectAtlasName(diffuse, sizeof diffuse, world);
    VLTTerrainUtils::ObjectAtlasNormalsName(normal, sizeof normal, world);
  }
  source.diffuse = diffuse;
  source.normalMap = normal;
  const uint32_t before = m_root->GetArrayCount();
  VLTObjectBlockFile::AddShape(m_root, m_originX, m_originY, m_dimension, source);
  // A grown array is the sign that AddShape added something. The new entry is expected to be a
  // node with the shape as its first child.
  if (m_root->GetArrayCount() > before) {
    auto* bound = NiDynamicCast<NiNode>(m_root->GetAt(before));
    NiAVObject* shape = bound != nullptr && bound->GetArrayCount() > 0 ? bound->GetAt(0) : nullptr;
    if (auto* geometry = NiDynamicCast<NiGeometry>(shape)) {
      if (auto* property = NiDynamicCast<QXShaderProperty>(geometry->GetShaderProperty())) property->SetFlag(0, false);
      QXShaderManager::PrepareObject(geometry, 0, 0);
    }
    m_built = true;
  }
  return g;
}
