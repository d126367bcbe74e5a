/*
 * Builds the path names of a worldspace's distant-terrain files, asks which of them exist, and
 * makes or clears their folders. The rest supports the builders of those files: the settings file
 * is encoded and decoded through fixed byte offsets, a cell's land becomes a half-edge mesh, and
 * models are loaded and walked for their geometries and texture names. Paths are relative to the
 * working directory, and the existence checks go through the same name functions that the writers
 * use, so a pattern changes in one place. The one state shared between calls is the landscape
 * lock, which must be held while land data is loaded, read or unloaded.
 */
#include "QRNShared/DistantTerrain/VLTTerrainUtils.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "Platform/Win32/Win32.h"
#include "Platform/Win32/Win32Crt.h"
#include "Platform/Win32/Win32Window.h"
#include "QRNShared/QRNForms/World/QRNObjectCELL.h"
#include "QRNShared/QRNForms/World/QRNObjectLAND.h"
#include "QRNShared/QRNForms/World/QRNWorldSpace.h"
#include "QXCore/Memory/ZeroOverheadHeap.h"
#include "QXCore/QXAssert.h"
#include "QXMain/MessageHandler.h"
#include "QXMain/QXHalfEdgeMesh/QXHEMeshImport.h"
#include "QXMain/QXResourceStreamReader.h"
#include "QXMain/QXTextureDB.h"
#include "Platform/Gamebryo/NiGeometry.h"
#include "Platform/Gamebryo/NiNode.h"
#include "QXMain/QXStream.h"
#include "QXShader/Shaders/QXLightingShaderMaterial.h"
#include "QXShader/Shaders/QXLightingShaderProperty.h"
#include "QXShader/Shaders/QXShaderTextureSet.h"

namespace {

constexpr uint32_t kMinTreeLevel = 4;
constexpr uint32_t kMaxTreeLevel = 512;
// 33 vertices leave 32 gaps, and 32 x 128 = 4096 units is a whole cell, so the last row and column
// lie on the border with the next cell.
constexpr int kLandSide = 33;           // vertices per side of a cell's land
constexpr float kLandSpacing = 128.0f;  // units between two of them
constexpr size_t kLandHeapSize = 2u << 20;

// Accepts the powers of two from 4 to 512. The mask clears the lowest set bit, which leaves 0 only
// for a power of two: 16 & 15 = 0 passes, 12 & 11 = 8 does not. The lower bound also keeps out 0,
// which the mask alone would accept.
bool IsTreeLevel(uint32_t level) {
  return level >= kMinTreeLevel && level <= kMaxTreeLevel && (level & (level - 1)) == 0;
}

// Looks at attributes only and opens nothing, so a file that another process holds open still
// counts, and so does a folder of that name.
bool FileExists(const char* path) { return GetFileAttributesA(path) != INVALID_FILE_ATTRIBUTES; }

// The Put and Get helpers shift byte by byte, lowest byte first, so the file layout depends
// neither on the machine's byte order nor on struct padding: 0x1234 is stored as 34 12.
void PutU16(uint8_t* out, uint16_t value) {
  out[0] = static_cast<uint8_t>(value);
  out[1] = static_cast<uint8_t>(value >> 8);
}
void PutU32(uint8_t* out, uint32_t value) {
  for (int i = 0; i < 4; ++i) out[i] = static_cast<uint8_t>(value >> (8 * i));
}
uint16_t GetU16(const uint8_t* in) { return static_cast<uint16_t>(in[0] | (in[1] << 8)); }
uint32_t GetU32(const uint8_t* in) {
  return uint32_t(in[0]) | (uint32_t(in[1]) << 8) | (uint32_t(in[2]) << 16) | (uint32_t(in[3]) << 24);
}

}  // namespace

// ---- Names ----

int VLTTerrainUtils::ScratchTerrainMeshName(char* buffer, size_t size, const char* w, int x, int y, int level) {
  // All name functions take x, y, level but print the level first: world W, x 4, y -8, level 16
  // gives W.TMP.16.4,-8.ZTR. The result is snprintf's: the length the whole name needs, so a value
  // of size or more means the name was cut. The scratch folder is shared by all worldspaces, which
  // is why the world name has to be in the file name.
  return std::snprintf(buffer, size, "Data\\Meshes\\Terrain\\Scratch\\%s.TMP.%i.%i,%i.ZTR", w, level, x, y);
}
int VLTTerrainUtils::TerrainMeshName(char* buffer, size_t size, const char* w, int x, int y, int level) {
  return std::snprintf(buffer, size, "Data\\Meshes\\Terrain\\%s\\%s.%i.%i.%i.ZTR", w, w, level, x, y);
}
int VLTTerrainUtils::TerrainDiffuseTextureName(char* buffer, size_t size, const char* w, int x, int y, int level) {
  return std::snprintf(buffer, size, "Data\\Textures\\Terrain\\%s\\%s.%i.%i.%i.DDS", w, w, level, x, y);
}
int VLTTerrainUtils::TerrainNormalTextureName(char* buffer, size_t size, const char* w, int x, int y, int level) {
  return std::snprintf(buffer, size, "Data\\Textures\\Terrain\\%s\\%s.%i.%i.%i_n.DDS", w, w, level, x, y);
}
int VLTTerrainUtils::SourceDiffuseTextureName(char* buffer, size_t size, const char* w, int x, int y, int level) {
  return std::snprintf(buffer, size, "..\\Source\\DDSTextures\\Terrain\\%s\\%s.%i.%i.%i.DDS", w, w, level, x, y);
}
// The _n suffix alone tells a chunk's normal map from its diffuse texture, as both lie in the same
// folder.
int VLTTerrainUtils::SourceNormalTextureName(char* buffer, size_t size, const char* w, int x, int y, int level) {
  return std::snprintf(buffer, size, "..\\Source\\DDSTextures\\Terrain\\%s\\%s.%i.%i.%i_n.DDS", w, w, level, x, y);
}
int VLTTerrainUtils::ObjectBlockName(char* buffer, size_t size, const char* w, int x, int y, int level) {
  return std::snprintf(buffer, size, "Data\\Meshes\\Terrain\\%s\\Objects\\%s.%i.%i.%i.ZTO", w, w, level, x, y);
}
int VLTTerrainUtils::TreeBlockName(char* buffer, size_t size, const char* w, int x, int y, int level) {
  return std::snprintf(buffer, size, "Data\\Meshes\\Terrain\\%s\\Trees\\%s.%i.%i.%i.ZTT", w, w, level, x, y);
}
int VLTTerrainUtils::ObjectAtlasName(char* buffer, size_t size, const char* w) {
  return std::snprintf(buffer, size, "Data\\Textures\\Terrain\\%s\\Objects\\%s.Objects.DDS", w, w);
}
int VLTTerrainUtils::ObjectAtlasNormalsName(char* buffer, size_t size, const char* w) {
  return std::snprintf(buffer, size, "Data\\Textures\\Terrain\\%s\\Objects\\%s.Objects_n.DDS", w, w);
}
int VLTTerrainUtils::SourceObjectAtlasName(char* buffer, size_t size, const char* w) {
  return std::snprintf(buffer, size, "..\\Source\\DDSTextures\\Terrain\\%s\\Objects\\%s.Objects.DDS", w, w);
}
int VLTTerrainUtils::SourceObjectAtlasNormalsName(char* buffer, size_t size, const char* w) {
  return std::snprintf(buffer, size, "..\\Source\\DDSTextures\\Terrain\\%s\\Objects\\%s.Objects_n.DDS", w, w);
}
int VLTTerrainUtils::TreeListName(char* buffer, size_t size, const char* w) {
  return std::snprintf(buffer, size, "Data\\Meshes\\Terrain\\%s\\Trees\\%s.LST", w, w);
}
int VLTTerrainUtils::TreeAtlasName(char* buffer, size_t size, const char* w) {
  return std::snprintf(buffer, size, "Data\\Textures\\Terrain\\%s\\Trees\\%sTreeLOD.DDS", w, w);
}
int VLTTerrainUtils::LODSettingsFileName(char* buffer, size_t size, const char* w) {
  return std::snprintf(buffer, size, "Data\\LODSettings\\%s.LOD", w);
}
// The same file as LODSettingsFileName gives, without the leading Data folder: writing goes to the
// disk path, reading through the resource stream. The two patterns must change together.
int VLTTerrainUtils::LODSettingsResourceName(char* buffer, size_t size, const char* w) {
  return std::snprintf(buffer, size, "LODSettings\\%s.LOD", w);
}
// Returns a pointer into name itself, so it lives only as long as the caller's string. The
// comparison is case-sensitive, and a name with another start, such as one under ..\Source, comes
// back whole.
const char* VLTTerrainUtils::BelowData(const char* name) {
  return std::strncmp(name, "Data\\", 5) == 0 ? name + 5 : name;
}

// The handle is local and the request's outcome is not passed on, so the caller does not learn
// whether the texture was found.
void VLTTerrainUtils::AskForTexture(const char* name) {
  if (QXTextureDB::GetSingleton() == nullptr) return;
  QXEntryHandle texture;
  QXTextureDB::RequestTexture(BelowData(name), texture, true, false, 0, 0, false);
}

const char* VLTTerrainUtils::GetLODNoiseTexturePath() { return "Textures\\Terrain\\Noise.dds"; }

// ---- Existence ----

bool VLTTerrainUtils::ScratchTerrainMeshExists(const char* w, int x, int y, int level, bool scratch) {
  char path[kPathSize];
  // With scratch false this asks for the finished mesh in the worldspace's own folder instead.
  if (scratch) {
    ScratchTerrainMeshName(path, sizeof path, w, x, y, level);
  } else {
    TerrainMeshName(path, sizeof path, w, x, y, level);
  }
  return FileExists(path);
}
bool VLTTerrainUtils::SourceDiffuseTextureExists(const char* w, int x, int y, int level) {
  char path[kPathSize];
  SourceDiffuseTextureName(path, sizeof path, w, x, y, level);
  return FileExists(path);
}
bool VLTTerrainUtils::SourceNormalTextureExists(const char* w, int x, int y, int level) {
  char path[kPathSize];
  SourceNormalTextureName(path, sizeof path, w, x, y, level);
  return FileExists(path);
}

// ---- The settings file ----

void VLTTerrainUtils::EncodeLODSettings(const LODSettings& settings, uint8_t out[kSettingsFileSize]) {
  // Two 16-bit origins and three 32-bit levels fill bytes 0 to 15. The origin goes through an
  // unsigned cast and comes back through int16_t in DecodeLODSettings, so negative cells survive:
  // -64 is stored as C0 FF and read as -64.
  PutU16(out + 0, static_cast<uint16_t>(settings.originX));
  PutU16(out + 2, static_cast<uint16_t>(settings.originY));
  PutU32(out + 4, settings.rootLevel);
  PutU32(out + 8, settings.minLevel);
  PutU32(out + 12, settings.maxLevel);
}

VLTTerrainUtils::LODSettings VLTTerrainUtils::DecodeLODSettings(const uint8_t* bytes, size_t size) {
  LODSettings settings;
  // Every refusal returns the untouched default settings, never half-read values; the fields are
  // read into a second object for that reason.
  if (bytes == nullptr || size < kSettingsFileSize) return settings;
  LODSettings read;
  read.originX = static_cast<int16_t>(GetU16(bytes + 0));
  read.originY = static_cast<int16_t>(GetU16(bytes + 2));
  read.rootLevel = GetU32(bytes + 4);
  read.minLevel = GetU32(bytes + 8);
  read.maxLevel = GetU32(bytes + 12);
  // Each level must be a tree level by itself, and the smallest may not exceed the root: root 32
  // with minimum 4 passes, root 4 with minimum 8 does not. The maximum is not compared with the
  // other two.
  if (!IsTreeLevel(read.rootLevel) || !IsTreeLevel(read.minLevel) || !IsTreeLevel(read.maxLevel) ||
      read.minLevel > read.rootLevel) {
    return settings;
  }
  read.valid = true;
  return read;
}

bool VLTTerrainUtils::WriteLODSettings(const char* worldSpace, const LODSettings& settings) {
  char path[kPathSize];
  LODSettingsFileName(path, sizeof path, worldSpace);
  FILE* file = nullptr;
  // Mode wb empties an existing file at once, so a failed write does not leave the old settings in
  // place. The folder must already exist, as opening a file does not create it.
  if (fopen_s(&file, path, "wb") != 0 || file == nullptr) {
    ReportDefaultWarning("Unable to write LOD settings file.");
    return false;
  }
  uint8_t bytes[kSettingsFileSize];
  EncodeLODSettings(settings, bytes);
  const bool written = std::fwrite(bytes, 1, sizeof bytes, file) == sizeof bytes;
  std::fclose(file);
  if (!written) ReportDefaultWarning("Unable to write LOD settings file.");
  return written;
}

VLTTerrainUtils::LODSettings VLTTerrainUtils::ReadLODSettings(const char* worldSpace) {
  char path[kPathSize];
  LODSettingsResourceName(path, sizeof path, worldSpace);
  QXResourceStreamReader reader(path, nullptr);
  // A missing file is no error and gives the defaults without a warning; the warning below is for
  // a file that is there but is too short or holds refused levels.
  if (reader.GetStream() == nullptr) return LODSettings();
  uint8_t bytes[kSettingsFileSize] = {};
  const uint32_t read = reader.Read(bytes, sizeof bytes);
  LODSettings settings = DecodeLODSettings(bytes, read);
  if (!settings.valid) ReportDefaultWarning("LOD settings file for %s is invalid.", worldSpace);
  return settings;
}

// ---- Folders ----

const char* VLTTerrainUtils::WorldSpaceName(const QRNWorldSpace* worldSpace) {
  // Never returns null, so callers can pass the result straight to the %s patterns.
  const char* id = worldSpace != nullptr ? worldSpace->GetFormEditorID() : nullptr;
  return id != nullptr ? id : "";
}

void VLTTerrainUtils::CreateLODFolders(const QRNWorldSpace* worldSpace) {
  // CreateDirectoryA makes only the last folder of a path, so a parent must stand before its
  // children in both lists, and the shared list must run first. For a folder that exists the call
  // merely fails, which is ignored, so repeated calls do no harm.
  static const char* const kShared[] = {"Data\\Meshes",
                                        "Data\\Meshes\\Terrain",
                                        "Data\\Meshes\\Terrain\\Scratch",
                                        "Data\\Textures\\Terrain",
                                        "..\\Source",
                                        "..\\Source\\DDSTextures",
                                        "..\\Source\\DDSTextures\\Terrain"};
  static const char* const kPerWorld[] = {"Data\\Meshes\\Terrain\\%s",
                                          "Data\\Textures\\Terrain\\%s",
                                          "..\\Source\\DDSTextures\\Terrain\\%s",
                                          "Data\\Meshes\\Terrain\\%s\\Land",
                                          "Data\\Textures\\Terrain\\%s\\Land",
                                          "..\\Source\\DDSTextures\\Terrain\\%s\\Land",
                                          "Data\\Meshes\\Terrain\\%s\\Objects",
                                          "Data\\Textures\\Terrain\\%s\\Objects",
                                          "..\\Source\\DDSTextures\\Terrain\\%s\\Objects",
                                          "Data\\Meshes\\Terrain\\%s\\Trees"};
  for (const char* folder : kShared) CreateDirectoryA(folder, nullptr);
  const char* name = WorldSpaceName(worldSpace);
  char path[kPathSize];
  for (const char* format : kPerWorld) {
    std::snprintf(path, sizeof path, format, name);
    CreateDirectoryA(path, nullptr);
  }
}

void VLTTerrainUtils::ClearScratchFiles() {
  const char* folder = "Data\\Meshes\\Terrain\\Scratch";
  // The names are gathered and the search closed before anything is deleted: the listing is not
  // disturbed by its own deletions, and an open search handle would keep the folder from being
  // removed. Subfolders are skipped, and since RemoveDirectoryA takes only an empty folder, one
  // left inside keeps the scratch folder alive.
  std::vector<std::string> files;
  WIN32_FIND_DATAA found;
  HANDLE search = FindFirstFileA("Data\\Meshes\\Terrain\\Scratch\\*", &found);
  if (search != INVALID_HANDLE_VALUE) {
    do {
      if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0) files.emplace_back(found.cFileName);
    } while (FindNextFileA(search, &found));
    FindClose(search);
  }
  for (const std::string& file : files) DeleteFileA((std::string(folder) + "\\" + file).c_str());
  RemoveDirectoryA(folder);
}

// ---- Levels and textures ----

uint32_t VLTTerrainUtils::QObjectDetailLevelForDimension(uint32_t level) {
  // Covers fewer levels than IsTreeLevel accepts: 64 and above are reported here and get 0, the
  // same answer as level 4.
  switch (level) {
    case 4:
      return 0;
    case 8:
      return 1;
    case 16:
    case 32:
      return 2;
    default:
      QX_REPORT("VLTTerrainUtils::QObjectDetailLevelForDimension: Invalid dimension");
      return 0;
  }
}

void VLTTerrainUtils::SourceTexturePathFor(const char* texturePath, char* buffer, size_t size) {
  if (buffer == nullptr || size == 0) return;
  std::string path = texturePath != nullptr ? texturePath : "";
  // Drops the first nine characters unchecked, the length of "Textures\", so the path must begin
  // with that folder. "Textures\Land\Rock.DDS" becomes "..\Source\TGATextures\Land\Rock.tga"; a
  // path of nine characters or fewer leaves the bare folder.
  path = path.size() > 9 ? path.substr(9) : std::string();
  std::string lower = path;
  // The lower-case copy serves only to find the extension in any spelling; it has the same length,
  // so the position holds for the original, whose case is kept. The unsigned cast is needed
  // because tolower is undefined for negative char values.
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (const size_t dds = lower.find(".dds"); dds != std::string::npos) path.replace(dds + 1, 3, "tga");
  std::snprintf(buffer, size, "..\\Source\\TGATextures\\%s", path.c_str());
}

// ---- Land ----

std::recursive_mutex& VLTTerrainUtils::GetLandscapeDataLock() {
  // Created on first use, which the language makes thread-safe. Being recursive, it lets a thread
  // that already holds it call HEMeshFromCellLand, which locks it again.
  static std::recursive_mutex lock;
  return lock;
}

QXHEMesh* VLTTerrainUtils::HEMeshFromCellLand(QRNWorldSpace* worldSpace, int32_t cellX, int32_t cellY) {
  // Null comes back here only for a missing worldspace. A cell that is absent or has no land still
  // gives a full mesh, flat at the default land height.
  if (worldSpace == nullptr) return nullptr;
  QRNObjectCELL* cell = worldSpace->GetCellAt(QRNWorldSpace::PackCoordinates(cellX, cellY));
  QRNObjectLAND* land = cell != nullptr ? cell->GetOrCreateLand() : nullptr;
  std::unique_lock<std::recursive_mutex> guard(GetLandscapeDataLock(), std::defer_lock);
  // Data another user loaded stays loaded afterwards.
  bool loadedHere = false;
  if (land != nullptr) {
    guard.lock();
    // Must be asked under the lock and before LoadData; otherwise data loaded by another thread in
    // between would be taken for ours and unloaded below.
    loadedHere = !land->IsDataLoaded();
    land->LoadData(false, false);
  }
  ZeroOverheadHeap heap(kLandHeapSize, "HEMeshFromCellLand tempheap");
  // 33 x 33 = 1089 vertices and 32 x 32 x 6 = 6144 indices. The highest index is 1088, well within
  // uint16_t.
  constexpr uint32_t kVertexCount = kLandSide * kLandSide;
  constexpr uint32_t kIndexCount = (kLandSide - 1) * (kLandSide - 1) * 6;
  auto* positions = static_cast<NiPoint3*>(heap.HeapAllocate(sizeof(NiPoint3) * kVertexCount, alignof(NiPoint3)));
  auto* indices = static_cast<uint16_t*>(heap.HeapAllocate(sizeof(uint16_t) * kIndexCount, alignof(uint16_t)));
  const float defaultHeight = worldSpace->GetDefaultLandHeight();
  for (int i = 0; i < kLandSide; ++i) {
    for (int j = 0; j < kLandSide; ++j) {
      float z = defaultHeight;
      if (land != nullptr) {
        // Heights are asked for in world units, but the positions stored below are relative to the
        // cell's corner. In cell (2, -1), column 32 of row 0 is asked at (12288, -4096) and stored
        // at (4096, 0).
        const float worldX = cellX * 4096.0f + j * kLandSpacing;
        const float worldY = cellY * 4096.0f + i * kLandSpacing;
        if (!land->GetHeightAt(worldX, worldY, z)) {
          QX_REPORT("Unable to get land height.");
          // The failed call had z by reference, so the default is put back rather than trusting
          // what it left there.
          z = defaultHeight;
        }
      }
      positions[i * kLandSide + j] = NiPoint3(j * kLandSpacing, i * kLandSpacing, z);
    }
  }
  // The heights are copied by now, so the lock is given up before the slower mesh building. The
  // unlock belongs inside this condition: without land the guard was never locked, and unlocking
  // it would throw.
  if (land != nullptr) {
    if (loadedHere) land->UnloadData();
    guard.unlock();
  }
  uint32_t next = 0;
  for (int row = 0; row < kLandSide - 1; ++row) {
    for (int column = 0; column < kLandSide - 1; ++column) {
      const uint16_t c = static_cast<uint16_t>(row * kLandSide + column);
      // c is the square's corner at low x and y, c + 1 its neighbour in x, c + 33 the one in y and
      // c + 34 the opposite corner. For c = 0 the triangles are 34, 33, 0 and 0, 1, 34: both share
      // the diagonal and run counter-clockwise seen from above. The literals 33 and 34 are
      // kLandSide and kLandSide + 1 and must follow it.
      const uint16_t quad[6] = {uint16_t(c + 34), uint16_t(c + 33), c, c, uint16_t(c + 1), uint16_t(c + 34)};
      for (uint16_t index : quad) indices[next++] = index;
    }
  }
  QXHEMesh* mesh =
      QXHEMeshImport::CreateFromArrays(kVertexCount, positions, nullptr, nullptr, nullptr, kIndexCount, indices, 0, nullptr);
  return mesh;
}

void VLTTerrainUtils::NudgeMouse() {
  // Two relative moves, one unit right and one back, with dy left at 0, so they cancel out.
  // Sending both in one call keeps other input from falling between them.
  INPUT moves[2] = {};
  moves[0].type = INPUT_MOUSE;
  moves[0].mi.dx = 1;
  moves[0].mi.dwFlags = MOUSEEVENTF_MOVE;
  moves[1].type = INPUT_MOUSE;
  moves[1].mi.dx = -1;
  moves[1].mi.dwFlags = MOUSEEVENTF_MOVE;
  SendInput(2, moves, sizeof(INPUT));
}

bool VLTTerrainUtils::GetLODTextures(const NiGeometry* geometry, LODTextures* textures) {
  // On false the output is left untouched. A lighting property without a material or texture set
  // still returns true, with empty names.
  if (geometry == nullptr || textures == nullptr) return false;
  const auto* property = NiDynamicCast<QXLightingShaderProperty>(geometry->GetShaderProperty());
  if (property == nullptr) return false;
  // A lighting property's material is always a lighting material.
  const auto* material = static_cast<const QXLightingShaderMaterial*>(property->GetMaterial());
  const QXShaderTextureSet* set = material != nullptr ? material->GetTextureSet() : nullptr;
  const char* diffuse = set != nullptr ? set->GetTexturePath(0) : nullptr;
  const char* normal = set != nullptr ? set->GetTexturePath(1) : nullptr;
  textures->diffuse = diffuse != nullptr ? diffuse : "";
  textures->normal = normal != nullptr ? normal : "";
  char buffer[kPathSize];
  // An empty texture name still yields the bare source folder as its path, so callers must test
  // the name, not the path, to see whether there is a texture.
  SourceTexturePathFor(textures->diffuse.c_str(), buffer, sizeof buffer);
  textures->diffusePath = buffer;
  SourceTexturePathFor(textures->normal.c_str(), buffer, sizeof buffer);
  textures->normalPath = buffer;
  return true;
}

namespace {

// Walks depth first; the first false from visit ends the whole walk, through every level of the
// recursion. Null objects, such as empty child slots or stream objects that failed the cast, and
// objects of other types count as visited.
bool VisitObject(NiAVObject* object, const std::function<bool(NiGeometry*)>& visit) {
  if (object == nullptr) return true;
  if (auto* geometry = NiDynamicCast<NiGeometry>(object)) return visit(geometry);
  if (auto* node = NiDynamicCast<NiNode>(object)) {
    for (uint32_t i = 0; i < node->GetArrayCount(); ++i)
      if (!VisitObject(node->GetAt(i), visit)) return false;
  }
  return true;
}

}  // namespace

// Gives -1 when there is no path or the file does not load, 0 when visit stopped the walk, and 1
// when it ran to the end, even if the model holds no geometry. The stream lets go of its objects
// before the return, so visit must not keep the bare pointers.
int VLTTerrainUtils::VisitModelGeometries(const char* path, const std::function<bool(NiGeometry*)>& visit) {
  QXStream stream;
  if (path == nullptr || !stream.LoadFromFile(path)) return -1;
  int result = 1;
  for (uint32_t i = 0; i < stream.GetObjectCount() && result == 1; ++i) {
    if (!VisitObject(NiDynamicCast<NiAVObject>(stream.GetObjectAt(i)), visit)) result = 0;
  }
  stream.RemoveAllObjects();
  return result;
}

// Without errors the result is null and report keeps its old text. Otherwise the set supplies each
// message once and in sorted order, one per line: b and a give "a\nb\n". The pointer belongs to
// report and is good only until that string changes or goes away.
const char* VLTTerrainUtils::JoinErrorReport(const std::set<std::string>& errors, std::string& report) {
  if (errors.empty()) return nullptr;
  report.clear();
  for (const std::string& error : errors) {
    report += error;
    report += '\n';
  }
  return report.c_str();
}
