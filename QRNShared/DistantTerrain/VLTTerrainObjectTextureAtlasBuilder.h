#pragma once
// VLTTerrainObjectTextureAtlasBuilder: gathers the textures of the LOD meshes
// of a worldspace's statics, checks that every diffuse map has a normal map
// of the same size named after it with "_n", and packs all diffuse maps into
// one atlas (S x S, each at most 512) and all normal maps into another
// (S/2 x S/2), written beside the data folder as
// "..\Source\DDSTextures\Terrain\W\Objects\W.Objects.DDS" and "_n" (24-bit RGB
// with a full mip chain). S is 2048 for the worldspace "Ilvaris", else 1024.
// The packed diffuse list stays with the builder: the object block builds
// read their texture rectangles from it. Runs on the LOD build's dispatcher
// thread with system-memory textures only.

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>

class NiGeometry;
class QRNObjectREFR;
class QRNWorldSpace;
class QXTextureAtlasList;

class VLTTerrainObjectTextureAtlasBuilder {
 public:
  // The per-texture caps of the two atlases.
  static constexpr int32_t kDiffuseCap = 512;
  static constexpr int32_t kNormalCap = 256;

  explicit VLTTerrainObjectTextureAtlasBuilder(QRNWorldSpace* worldSpace);
  ~VLTTerrainObjectTextureAtlasBuilder();
  VLTTerrainObjectTextureAtlasBuilder(const VLTTerrainObjectTextureAtlasBuilder&) = delete;
  VLTTerrainObjectTextureAtlasBuilder& operator=(const VLTTerrainObjectTextureAtlasBuilder&) = delete;

  // Checks every LOD texture and, when no check failed, writes both atlases.
  // Success shows as an empty error report.
  void Run();
  // Null without errors; otherwise every error (sorted) followed by a line
  // break, kept until the next call.
  const char* GetErrorReport();
  // The packed diffuse list (null before Run); the block builds read it.
  const QXTextureAtlasList* GetDiffuseAtlas() const { return m_diffuseAtlas.get(); }

  const std::set<std::string>& GetErrors() const { return m_errors; }
  const std::set<std::string>& GetDiffuseSet() const { return m_diffuseSet; }
  const std::set<std::string>& GetNormalSet() const { return m_normalSet; }
  const std::map<std::string, uint32_t>& GetNormalSizes() const { return m_normalSizes; }

  // S for a worldspace editor ID (case-sensitive "Ilvaris": 2048, else 1024).
  static int32_t AtlasSize(const char* worldSpaceName);

 private:
  bool VisitReference(const QRNObjectREFR* reference);
  bool CheckGeometry(NiGeometry* geometry, const char* baseName);
  void CreateAtlas();

  QRNWorldSpace* m_worldSpace = nullptr;
  std::set<std::string> m_errors;
  std::set<std::string> m_diffuseSet;
  std::set<std::string> m_normalSet;
  std::map<std::string, uint32_t> m_normalSizes;
  std::unique_ptr<QXTextureAtlasList> m_diffuseAtlas;
  std::unique_ptr<QXTextureAtlasList> m_normalAtlas;
  std::string m_report;
};
