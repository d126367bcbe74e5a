#pragma once
// VLTTerrainUtils: where the distant-LOD files of a worldspace live and how
// they are named, so that the builders, the run-time loaders and the LOD
// tools agree on every path; the per-worldspace LOD settings file; the object
// detail level of a node level; a cell's land as a half-edge mesh; and the
// landscape-data lock that every LOD builder takes before it loads or samples
// landscape data off the UI thread.
//
// Paths are relative to the working folder. "Data\..." paths are written by
// the builders and found by the loaders as the resource path below "Data\";
// "..\Source\..." paths lie beside the data folder.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <set>
#include <string>

class NiGeometry;
class QRNWorldSpace;
class QXHEMesh;

class VLTTerrainUtils {
 public:
  static constexpr size_t kPathSize = 260;
  static constexpr uint32_t kSettingsFileSize = 16;

  // The LOD settings of a worldspace. valid is false (and every field 0) when
  // the file is missing or does not describe a tree.
  struct LODSettings {
    bool valid = false;
    int16_t originX = 0;
    int16_t originY = 0;
    uint32_t rootLevel = 0;
    uint32_t minLevel = 0;
    uint32_t maxLevel = 0;
  };

  // ---- Names: (buffer, size, W, X, Y, L); the answer is what the formatting answers ----
  static int ScratchTerrainMeshName(char* buffer, size_t size, const char* worldSpace, int x, int y, int level);
  static int TerrainMeshName(char* buffer, size_t size, const char* worldSpace, int x, int y, int level);
  static int TerrainDiffuseTextureName(char* buffer, size_t size, const char* worldSpace, int x, int y, int level);
  static int TerrainNormalTextureName(char* buffer, size_t size, const char* worldSpace, int x, int y, int level);
  static int SourceDiffuseTextureName(char* buffer, size_t size, const char* worldSpace, int x, int y, int level);
  static int SourceNormalTextureName(char* buffer, size_t size, const char* worldSpace, int x, int y, int level);
  static int ObjectBlockName(char* buffer, size_t size, const char* worldSpace, int x, int y, int level);
  static int TreeBlockName(char* buffer, size_t size, const char* worldSpace, int x, int y, int level);
  // (buffer, size, W).
  static int ObjectAtlasName(char* buffer, size_t size, const char* worldSpace);
  static int ObjectAtlasNormalsName(char* buffer, size_t size, const char* worldSpace);
  static int SourceObjectAtlasName(char* buffer, size_t size, const char* worldSpace);
  static int SourceObjectAtlasNormalsName(char* buffer, size_t size, const char* worldSpace);
  static int TreeListName(char* buffer, size_t size, const char* worldSpace);
  static int TreeAtlasName(char* buffer, size_t size, const char* worldSpace);
  // The settings file as written ("Data\LODSettings\W.LOD") and as the
  // resource read ("LODSettings\W.LOD").
  static int LODSettingsFileName(char* buffer, size_t size, const char* worldSpace);
  static int LODSettingsResourceName(char* buffer, size_t size, const char* worldSpace);
  // The resource path of a "Data\..." file name (the part below "Data\").
  static const char* BelowData(const char* name);
  // Asks the texture database for a texture a LOD piece draws with, so that
  // it loads beside the piece; the request's own hold ends on return.
  static void AskForTexture(const char* name);
  // "Textures\Terrain\Noise.dds" (a resource path).
  static const char* GetLODNoiseTexturePath();

  // ---- Existence of build products (a file at the path) ----
  static bool ScratchTerrainMeshExists(const char* worldSpace, int x, int y, int level, bool scratch);
  static bool SourceDiffuseTextureExists(const char* worldSpace, int x, int y, int level);
  static bool SourceNormalTextureExists(const char* worldSpace, int x, int y, int level);

  // ---- The LOD settings file: 16 bytes LE {i16 originX, i16 originY, u32 rootLevel, u32 minLevel, u32 maxLevel} ----
  // The file's bytes of a record.
  static void EncodeLODSettings(const LODSettings& settings, uint8_t out[kSettingsFileSize]);
  // A record from the file's bytes; a file shorter than 16 bytes, or levels
  // that are not powers of two with 4 <= minLevel <= rootLevel <= 512, give
  // an invalid record.
  static LODSettings DecodeLODSettings(const uint8_t* bytes, size_t size);
  // Writes "Data\LODSettings\W.LOD"; "Unable to write LOD settings file."
  // (DEFAULT) and false when the file cannot be opened.
  static bool WriteLODSettings(const char* worldSpace, const LODSettings& settings);
  // Reads the resource "LODSettings\W.LOD" (loose file or archive). Missing:
  // invalid, silently. Present but not a tree (see DecodeLODSettings):
  // invalid, with "LOD settings file for W is invalid." (DEFAULT).
  static LODSettings ReadLODSettings(const char* worldSpace);

  // The editor ID that names a worldspace's LOD files ("" without worldspace or ID).
  static const char* WorldSpaceName(const QRNWorldSpace* worldSpace);

  // ---- Folders and scratch files ----
  // The build's folders for the worldspace, in order; failures are ignored.
  static void CreateLODFolders(const QRNWorldSpace* worldSpace);
  // Deletes every file of "Data\Meshes\Terrain\Scratch" and then the folder.
  static void ClearScratchFiles();

  // ---- Levels and textures ----
  // 4 -> 0, 8 -> 1, 16 and 32 -> 2; anything else asserts and gives 0.
  static uint32_t QObjectDetailLevelForDimension(uint32_t level);
  // "..\Source\TGATextures\" + texturePath without its first 9 characters,
  // the three letters after the first ".dds" (any case) becoming "tga".
  // Writes at most size bytes (always terminated).
  static void SourceTexturePathFor(const char* texturePath, char* buffer, size_t size);

  // ---- LOD meshes ----
  // The two textures a LOD geometry draws with: the file names of its
  // lighting material's first (diffuse) and second (normal) texture ("" when
  // missing) and their source paths.
  struct LODTextures {
    std::string diffuse;
    std::string normal;
    std::string diffusePath;
    std::string normalPath;
  };
  // False (textures untouched) when the geometry's shader property is not a
  // lighting shader property.
  static bool GetLODTextures(const NiGeometry* geometry, LODTextures* textures);
  // Loads the model file at path and hands every geometry of its top scene
  // objects, depth first (a node's children in order), to visit until visit
  // answers false. -1 when the file does not load, 0 when a visit failed, 1
  // when all passed.
  static int VisitModelGeometries(const char* path, const std::function<bool(NiGeometry*)>& visit);
  // The object LOD builders' report: null without errors, otherwise every
  // error (in the set's order) followed by a line break, kept in report.
  static const char* JoinErrorReport(const std::set<std::string>& errors, std::string& report);

  // ---- Land ----
  // One cell's land as 33 x 33 vertices (cell-local x, y; world height) and
  // 2048 facets; a cell that is not loaded is flat at the worldspace's
  // default land height. The caller owns the mesh.
  static QXHEMesh* HEMeshFromCellLand(QRNWorldSpace* worldSpace, int32_t cellX, int32_t cellY);
  // The landscape-data lock (recursive), shared by every LOD builder.
  static std::recursive_mutex& GetLandscapeDataLock();

  // Two relative mouse moves (one pixel right, one left) so that the screen
  // saver stays off during long builds.
  static void NudgeMouse();
};
