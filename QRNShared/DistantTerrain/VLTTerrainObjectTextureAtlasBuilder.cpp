/*
 * Walks the cells of a worldspace, checks the LOD meshes of the statics placed there, and packs
 * the textures those meshes use into a diffuse and a normal atlas. Run drives it: VisitReference
 * picks the meshes of one reference, CheckGeometry validates one geometry and records its texture
 * pair, and CreateAtlas packs what was recorded. The path sets and the size map link the two
 * halves, so the walk must finish before packing starts. The first failed check ends the run
 * before any atlas file is written, leaving its reason in the error set.
 */
#include "QRNShared/DistantTerrain/VLTTerrainObjectTextureAtlasBuilder.h"

#include <cctype>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "Platform/D3D9/D3DX9.h"
#include "Platform/D3D9/IDirect3DTexture9.h"
#include "Platform/Gamebryo/NiDX9Renderer.h"
#include "Platform/Gamebryo/NiGeometry.h"
#include "Platform/Gamebryo/NiNode.h"
#include "Platform/Win32/Win32File.h"
#include "QRNShared/DistantTerrain/VLTTerrainUtils.h"
#include "QRNShared/QRNForms/FormEnumString.h"
#include "QRNShared/QRNForms/Objects/QRNObjectSTAT.h"
#include "QRNShared/QRNForms/World/QRNObjectCELL.h"
#include "QRNShared/QRNForms/World/QRNObjectREFR.h"
#include "QRNShared/QRNForms/World/QRNWorldSpace.h"
#include "QXCore/IAssertionHandler.h"
#include "QXMain/MessageHandler.h"
#include "QXMain/QXTextureAtlasList.h"
#include "QXResource/FileFinder.h"

namespace {

// Looks on disk only. Meshes may also come from an archive through FileFinder, but textures have
// to pass this test alone.
bool LooseFileExists(const char* path) { return GetFileAttributesA(path) != INVALID_FILE_ATTRIBUTES; }

// The path without its last four characters (the extension), lower-cased.
std::string Stem(const std::string& path) {
  // A path shorter than four characters gives an empty stem, which avoids an unsigned wrap in the
  // length.
  std::string stem = path.size() >= 4 ? path.substr(0, path.size() - 4) : std::string();
  for (char& c : stem) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return stem;
}

// The grid column or row of a bound: floor (minimum) or ceil (maximum), then
// down by 12 bits, within the 16-bit cell grid (an empty or unset bound
// gives the far end, so the range is empty).
int32_t GridOf(float value, bool maximum) {
  // An infinite or NaN bound has no cell, and casting it to an integer would be undefined.
  if (!std::isfinite(value)) return maximum ? INT16_MIN : INT16_MAX;
  const double rounded = maximum ? std::ceil(double(value)) : std::floor(double(value));
  const double limit = 32768.0 * 4096.0;
  // Clamping comes before the cast, since a huge finite bound such as FLT_MAX would not fit an
  // int64_t.
  if (rounded < -limit) return INT16_MIN;
  if (rounded >= limit) return INT16_MAX;
  // A cell is 4096 units wide, and the shift rounds towards minus infinity: a minimum of -1.5
  // floors to -2 and lands in cell -1, where a division would give 0. A maximum of 4095.2 rounds
  // up to 4096 and lands in cell 1.
  return static_cast<int32_t>(static_cast<int64_t>(rounded) >> 12);
}

}  // namespace

VLTTerrainObjectTextureAtlasBuilder::VLTTerrainObjectTextureAtlasBuilder(QRNWorldSpace* worldSpace)
    : m_worldSpace(worldSpace) {}

// Defined here because destroying the unique_ptr members needs the full QXTextureAtlasList type,
// which the header only forward-declares.
VLTTerrainObjectTextureAtlasBuilder::~VLTTerrainObjectTextureAtlasBuilder() = default;

// The comparison is exact, case included; a null name gets 1024.
int32_t VLTTerrainObjectTextureAtlasBuilder::AtlasSize(const char* worldSpaceName) {
  return worldSpaceName != nullptr && std::strcmp(worldSpaceName, "Ilvaris") == 0 ? 2048 : 1024;
}

const char* VLTTerrainObjectTextureAtlasBuilder::GetErrorReport() { return VLTTerrainUtils::JoinErrorReport(m_errors, m_report); }

void VLTTerrainObjectTextureAtlasBuilder::Run() {
  m_diffuseSet.clear();
  m_normalSet.clear();
  m_normalSizes.clear();
  m_diffuseAtlas = std::make_unique<QXTextureAtlasList>();
  m_normalAtlas = std::make_unique<QXTextureAtlasList>();
  if (m_worldSpace != nullptr) {
    // Both ends are inclusive in the loops below, so a minimum beyond the maximum visits no cell.
    const int32_t x0 = GridOf(m_worldSpace->GetMinimumX(), false), x1 = GridOf(m_worldSpace->GetMaximumX(), true);
    const int32_t y0 = GridOf(m_worldSpace->GetMinimumY(), false), y1 = GridOf(m_worldSpace->GetMaximumY(), true);
    for (int32_t x = x0; x <= x1; ++x) {
      for (int32_t y = y0; y <= y1; ++y) {
        const QRNObjectCELL* cell = m_worldSpace->GetCellAt(QRNWorldSpace::PackCoordinates(x, y));
        if (cell == nullptr) continue;
        // Counts down with an unsigned index; the test precedes the decrement, so a cell without
        // references is skipped.
        for (uint32_t i = cell->GetReferenceCount(); i-- > 0;) {
          if (!VisitReference(cell->GetReferenceAt(i))) return;
        }
      }
    }
  }
  CreateAtlas();
}

// Answers true for "carry on", which covers references that are merely skipped, and false to stop
// the whole run.
bool VLTTerrainObjectTextureAtlasBuilder::VisitReference(const QRNObjectREFR* reference) {
  if (reference == nullptr) return true;
  const QRNForm* base = reference->GetBaseObject();
  // Either the reference or its base object can ask for distant LOD; one of the two is enough.
  if (!reference->HasDistantLOD() && !reference->BaseObjectHasDistantLOD()) return true;
  if (base == nullptr || base->GetFormType() == kFormTypeTREE || reference->IsDeleted()) return true;
  for (uint32_t level = 0; level < QRNObjectSTAT::kLODLevelCount; ++level) {
    // Trees were passed over above, but other non-static bases with distant LOD are an error, not
    // a skip.
    if (base->GetFormType() != kFormTypeSTAT) {
      char text[512];
      // The form ID is 32 bits: printed as eight hexadecimal digits.
      std::snprintf(text, sizeof text, "Object LOD only supported for statics.  %s (0x%08X) is not a static.",
                    base->GetEditorID().c_str(), base->GetFormID());
      m_errors.insert(text);
      return false;
    }
    const auto* object = static_cast<const QRNObjectSTAT*>(base);
    const char* lodPath = object->GetLODModelPath(level);
    if (lodPath == nullptr || lodPath[0] == '\0') continue;
    // Such a static keeps its level 0 textures out of the atlas; its other levels are still
    // checked and packed.
    if (level == 0 && (object->GetFlags() & QRNObjectSTAT::kFlagHDLODMaterial) != 0) continue;
    const std::string path = std::string("Data\\Meshes\\") + lodPath;
    // A loose file or one in an archive.
    const bool exists = LooseFileExists(path.c_str()) || FileFinder::FileExistsCallback(path.c_str(), 0);
    const int visited = !exists ? -1
                                : VLTTerrainUtils::VisitModelGeometries(path.c_str(), [this, object](NiGeometry* geometry) {
                                    return CheckGeometry(geometry, object->GetEditorID().c_str());
                                  });
    // A file that is missing or does not load is the same failure.
    if (visited < 0) {
      m_errors.insert(path);
      return false;
    }
    // No error is added here, as CheckGeometry has already inserted one before each of its false
    // returns.
    if (visited == 0) return false;
  }
  return true;
}

// The checks run from cheap to costly, and later ones rely on earlier ones: image headers are read
// only once both paths are known to exist.
bool VLTTerrainObjectTextureAtlasBuilder::CheckGeometry(NiGeometry* geometry, const char* baseName) {
  const char* name = geometry->GetName().c_str();
  if (name == nullptr) name = "";
  char text[2048];
  VLTTerrainUtils::LODTextures textures;
  if (!VLTTerrainUtils::GetLODTextures(geometry, &textures)) {
    std::snprintf(text, sizeof text, "LOD build error: Geometry '%s' missing a texture property.", name);
    ReportWarning(WarningCategory::Models, "%s", text);
    m_errors.insert(text);
    return false;
  }
  if (textures.diffuse.empty() || textures.normal.empty()) {
    std::snprintf(text, sizeof text, "Missing DDS textures for object %s--check editorwarnings.txt for texture name.",
                  name);
    ReportWarning(WarningCategory::Models, "%s", text);
    m_errors.insert(text);
    return false;
  }
  const std::string& d = textures.diffusePath;
  const std::string& n = textures.normalPath;
  if (!LooseFileExists(d.c_str())) {
    ReportWarning(WarningCategory::Models, "LOD diffuse texture '%s' missing for geometry '%s'", d.c_str(), name);
    m_errors.insert(d);
    return false;
  }
  if (!LooseFileExists(n.c_str())) {
    ReportWarning(WarningCategory::Models, "LOD normal texture '%s' missing for geometry '%s'", n.c_str(), name);
    m_errors.insert(n);
    return false;
  }
  D3DXIMAGE_INFO diffuseInfo{};
  D3DXIMAGE_INFO normalInfo{};
  const bool readD = SUCCEEDED(D3DXGetImageInfoFromFile(d.c_str(), &diffuseInfo));
  const bool readN = SUCCEEDED(D3DXGetImageInfoFromFile(n.c_str(), &normalInfo));
  // An image whose size cannot be read cannot be matched either.
  if (!readD || !readN || diffuseInfo.Width != normalInfo.Width || diffuseInfo.Height != normalInfo.Height) {
    std::snprintf(text, sizeof text,
                  "LOD diffuse texture '%s' and normal texture '%s' are not the same size (but should be).", d.c_str(),
                  n.c_str());
    ReportWarning(WarningCategory::Models, "%s", text);
    m_errors.insert(text);
    return false;
  }
  // Identical paths would fail the name check below as well; testing them first gives the more
  // precise message.
  if (d == n) {
    std::snprintf(text, sizeof text, "The diffuse and normal maps on the geometry named '%s' are the same texture ('%s').",
                  name, d.c_str());
    m_errors.insert(text);
    return false;
  }
  // Case and extension are ignored: "Rock.dds" pairs with "rock_N.DDS", as both sides become
  // "rock_n".
  if (Stem(n) != Stem(d) + "_n") {
    std::snprintf(text, sizeof text,
                  "The LOD normal map on geometry '%s' on base object '%s' is named incorrectly.  The name must be the "
                  "name of the diffuse map plus _n.  (Reusing normal maps on LOD objects wouldn't save you any memory "
                  "anyway.)\nDiffuse map: %s \nNormal map: %s",
                  name, baseName, d.c_str(), n.c_str());
    m_errors.insert(text);
    return false;
  }
  // Reached only when each check passed, so both paths of a pair are recorded together or not at
  // all.
  m_diffuseSet.insert(d);
  m_normalSet.insert(n);
  // The diffuse and normal sizes are equal by now, so this longer side holds for both.
  m_normalSizes[n] = std::max(diffuseInfo.Width, diffuseInfo.Height);
  return true;
}

void VLTTerrainObjectTextureAtlasBuilder::CreateAtlas() {
  LogMessage("Creating atlas...");
  LogMessage("Normal set: %i items; diffuse set: %i items.", static_cast<int>(m_normalSet.size()),
             static_cast<int>(m_diffuseSet.size()));
  // The counts can differ although paths arrive in pairs: the sets compare case-sensitively while
  // the name check does not, so "Rock.dds" and "rock.dds" sharing one normal map would count as
  // two against one.
  if (m_normalSet.size() != m_diffuseSet.size())
    ReportAssertionFailure(__FILE__, __LINE__, "Texture atlas: normal set and diffuse set have different sizes.");

  for (const std::string& path : m_normalSet) {
    if (!LooseFileExists(path.c_str())) continue;
    // Halved to match the half-size normal atlas. A 512 x 256 pair passes 256 here, so in a 1024
    // normal atlas it spans a quarter of the side, as its 512 diffuse map does in a 2048 one.
    m_normalAtlas->AddEntry(path.c_str(), static_cast<int32_t>(std::min<uint32_t>(m_normalSizes[path] / 2, INT32_MAX)));
  }
  const int32_t size = AtlasSize(VLTTerrainUtils::WorldSpaceName(m_worldSpace));
  m_normalAtlas->BuildAtlas("atlas_out_normals", size / 2, size / 2, kNormalCap);

  // Replaces the list made in Run, so a pointer taken from GetDiffuseAtlas before this point no
  // longer holds.
  m_diffuseAtlas = std::make_unique<QXTextureAtlasList>();
  for (const std::string& path : m_diffuseSet) {
    // No cap of its own: the largest size, so only the atlas's cap applies.
    if (LooseFileExists(path.c_str())) m_diffuseAtlas->AddEntry(path.c_str(), INT32_MAX);
  }
  m_diffuseAtlas->BuildAtlas("atlas_out_diffuse", size, size, kDiffuseCap);

  const char* name = VLTTerrainUtils::WorldSpaceName(m_worldSpace);
  char diffuseTarget[VLTTerrainUtils::kPathSize];
  char normalTarget[VLTTerrainUtils::kPathSize];
  VLTTerrainUtils::SourceObjectAtlasName(diffuseTarget, sizeof diffuseTarget, name);
  VLTTerrainUtils::SourceObjectAtlasNormalsName(normalTarget, sizeof normalTarget, name);
  // Each step that fails is reported; the build goes on.
  if (!CopyFileA("atlas_out_diffuse0.dds", diffuseTarget, FALSE))
    ReportWarning(WarningCategory::Textures, "Object LOD atlas: could not write '%s'.", diffuseTarget);
  NiDX9Renderer* renderer = NiDX9Renderer::GetRenderer();
  IDirect3DDevice9* device = renderer != nullptr ? renderer->GetD3DDevice() : nullptr;
  // Stays null when there is no device or loading fails, which the release below tests. The packed
  // normals are reloaded as 24-bit RGB in system memory with a full mip chain, then saved to the
  // target.
  IDirect3DTexture9* normals = nullptr;
  if (device == nullptr ||
      FAILED(D3DXCreateTextureFromFileExA(device, "atlas_out_normals0.dds", D3DX_DEFAULT, D3DX_DEFAULT, D3DX_DEFAULT, 0,
                                          D3DFMT_R8G8B8, D3DPOOL_SYSTEMMEM, D3DX_DEFAULT, D3DX_DEFAULT, 0, nullptr,
                                          nullptr, &normals)) ||
      FAILED(D3DXSaveTextureToFileA(normalTarget, D3DXIFF_DDS, normals, nullptr)))
    ReportWarning(WarningCategory::Textures, "Object LOD atlas: could not write '%s'.", normalTarget);
  if (normals != nullptr) normals->Release();
  // The intermediate files go last, after the copy and the reload have read them.
  DeleteFileA("atlas_out_diffuse0.dds");
  DeleteFileA("atlas_out_normals0.dds");
}
