/*
 * Turns head-part models into named geometry under a face node, morphs their shape, and fills in
 * their textures and tint colours. Attaching has to come first: the texture and named-morph passes
 * find a part again by its editor ID, which is the name that attaching gives its geometry. Loaded
 * models are shared through one map keyed by model path, while the two morph entry points go
 * through a replaceable table of function pointers. The face tint is composited on the CPU from
 * mask files into a mipmapped texture. Further calls queue a head's files ahead of time, empty the
 * caches, and walk NPC and race forms to compute skin tones or export face data.
 */
#include "QRNShared/FaceGen/QXFaceGenManager.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "Platform/Gamebryo/NiGeometry.h"
#include "Platform/Gamebryo/NiGeometryData.h"
#include "Platform/Gamebryo/NiNode.h"
#include "Platform/Gamebryo/NiDX9Renderer.h"
#include "Platform/Gamebryo/NiPixelData.h"
#include "Platform/Gamebryo/NiSkinInstance.h"
#include "Platform/Gamebryo/NiSourceTexture.h"
#include "Gamebryo/CoreLibs/NiMain/QXDismemberSkinInstance.h"
#include "QRNShared/FaceGen/QXFaceGenBaseMorphExtraData.h"
#include "QRNShared/FaceGen/QXFaceGenModelMap.h"
#include "QRNShared/QRNForms/Character/QRNNPC.h"
#include "QRNShared/QRNForms/Character/QRNRace.h"
#include "QRNShared/QRNForms/Character/RaceHeadData.h"
#include "QRNShared/QRNForms/Gameplay/VLTColorForm.h"
#include "QRNShared/QRNForms/Gameplay/VLTTextureSet.h"
#include "QXMain/INISettingCollection.h"
#include "QXMain/SettingT.h"
#include "QRNShared/FileIO/DataHandlerEditorHooks.h"
#include "QRNShared/FileIO/QRNDataHandler.h"
#include "QRNShared/FileIO/QRNFile.h"
#include "QRNShared/QRNForms/QRNFileArray.h"
#include "QXCore/Memory/MemoryContextTracker.h"
#include "QXMain/IOManager.h"
#include "QXMain/QXModelDB.h"
#include "QXMain/QXQueuedResourceCollection.h"
#include "QXMain/QXTextureDB.h"
#include "QXShader/QXShaderManager.h"
#include "QXShader/Shaders/QXLightingShaderMaterialFace.h"
#include "QXShader/Shaders/QXLightingShaderMaterialFaceTint.h"
#include "QXShader/Shaders/QXLightingShaderMaterialHair.h"
#include "QXShader/Shaders/QXLightingShaderProperty.h"
#include "QXShader/Shaders/QXShaderTextureSet.h"
#include "QRNShared/FaceGen/QXFaceGenDB.h"
#include "QRNShared/FaceGen/QXFaceGenModelExtraData.h"
#include "QRNShared/FaceGen/QXFaceGenMorphDataHead.h"
#include "QRNShared/QRNForms/Character/NPCTintEntry.h"
#include "QRNShared/QRNForms/Character/VLTHeadPart.h"
#include "QXMain/MessageHandler.h"
#include "QXMain/QXResourceNiBinaryStream.h"
#include "QXResource/FileFinder.h"
#include "QXResource/QXResourceSystem.h"
#include "QXSystem/QXFixedString.h"

namespace {

// A function-local static is built on first use, so the table can be installed or read from
// another file's static initialiser without depending on construction order.
QXFaceGenManager::Functions& Installed() {
  static QXFaceGenManager::Functions s_functions;
  return s_functions;
}

}  // namespace

namespace {

// Read in the constructor to set m_maxMorphingActors, so a later change of the setting does not
// reach a manager that already exists.
SettingT<INISettingCollection> faceGenActorsAllowedToMorph(10u, "uiNumActorsAllowedToMorph:FaceGen");
// Registered with the FaceGen settings; read elsewhere.
SettingT<INISettingCollection> faceGenPreprocessedHeads(true, "bUseFaceGenPreprocessedHeads:General");
SettingT<INISettingCollection> faceGenLodDistance(500.0f, "fLodDistance:LOD");
SettingT<INISettingCollection> faceGenTalkingDistance(2000.0f, "fTalkingDistance:LOD");
SettingT<INISettingCollection> faceGenMultiThreaded(true, "bUseMultiThreadedFaceGen:BackgroundLoad");
SettingT<INISettingCollection> faceGenEyeEnvMapping(true, "bUseEyeEnvMapping:General");
SettingT<INISettingCollection> faceGenDebugMultithreading(false, "bDebugFaceGenMultithreading:Debug");
SettingT<INISettingCollection> faceGenDebugCriticalSection(false, "bDebugFaceGenCriticalSection:Debug");
SettingT<INISettingCollection> faceGenLoadBackground(false, "bLoadBackgroundFaceGen:BackgroundLoad");

}  // namespace

QXFaceGenManager::QXFaceGenManager() : m_maxMorphingActors(faceGenActorsAllowedToMorph.GetUnsigned()) {}

// The model map is a static that belongs to no instance, so destroying a manager empties it for
// everyone who uses LoadModel.
QXFaceGenManager::~QXFaceGenManager() { GetModels().Clear(); }

void QXFaceGenManager::SetExtraDataNames() { QXFaceGenModelExtraData::SetExtraDataNames(true); }

void QXFaceGenManager::ClearExtraDataNames() { QXFaceGenModelExtraData::SetExtraDataNames(false); }

// Replaces the whole table by assignment. An entry left null in the argument switches that call
// off; it does not keep the function installed before.
void QXFaceGenManager::Install(const Functions& functions) { Installed() = functions; }

const QXFaceGenManager::Functions& QXFaceGenManager::GetFunctions() { return Installed(); }

void QXFaceGenManager::ApplyNamedMorph(const std::vector<VLTHeadPart*>& headParts, NiNode* node, QRNNPC* npc,
                                       const QXFixedString& morphName, float weight) {
  if (Installed().m_applyNamedMorph != nullptr) Installed().m_applyNamedMorph(headParts, node, npc, morphName, weight);
}

void QXFaceGenManager::ApplyMorphToChildren(NiNode* faceNode, uint32_t category, uint32_t index, float weight) {
  if (Installed().m_applyMorphToChildren != nullptr) Installed().m_applyMorphToChildren(faceNode, category, index, weight);
}

// ---- The manager's own calls -----------------------------------------------------------

namespace {

// Depth-first search in child order that returns the first geometry met, which is the object
// itself if it is one. The null test at the top also covers empty child slots, so the loop can
// pass GetAt results straight on.
NiGeometry* FirstGeometry(NiAVObject* object) {
  if (object == nullptr) return nullptr;
  if (NiGeometry* geometry = object->IsGeometry()) return geometry;
  NiNode* node = NiDynamicCast<NiNode>(object);
  if (node == nullptr) return nullptr;
  for (uint32_t i = 0; i < node->GetArrayCount(); ++i) {
    if (NiGeometry* geometry = FirstGeometry(node->GetAt(i))) return geometry;
  }
  return nullptr;
}

// Parts are handled independently: one that lacks a model path or a chargen TRI, or has no
// geometry under the node by its editor ID, is skipped and the loop goes on. The NPC is part of
// the table's signature but is not used here.
void ManagerApplyNamedMorph(const std::vector<VLTHeadPart*>& headParts, NiNode* node, QRNNPC*,
                            const QXFixedString& morphName, float weight) {
  if (node == nullptr) return;
  for (VLTHeadPart* part : headParts) {
    if (part == nullptr) continue;
    const char* modelPath = part->GetModelPath();
    const char* triPath = part->GetMorph(VLTHeadPart::kChargenMorph).GetModelPath();
    if (modelPath == nullptr || modelPath[0] == '\0' || triPath == nullptr || triPath[0] == '\0') continue;
    NiAVObject* child = node->GetObjectByName(NiFixedString(part->GetEditorID().c_str()));
    NiGeometry* geometry = child != nullptr ? child->IsGeometry() : nullptr;
    if (geometry == nullptr || geometry->GetModelData() == nullptr) continue;
    // The part's shared model (loaded without a TRI when it is new) applies
    // the chargen TRI's morph to the geometry's base shape; a model file that
    // does not load leaves the geometry's own model (or a bare one) to do it.
    QXFaceGenModelPtr model;
    if (!QXFaceGenManager::LoadModel(modelPath, nullptr, model, true, false) || model == nullptr) {
      QXFaceGenModelExtraData* link = QXFaceGenModelExtraData::Find(geometry);
      model = link != nullptr && link->GetModel() != nullptr ? link->GetModel() : new QXFaceGenModel;
    }
    // The morph changes the stored base shape, not the vertices being drawn, which is why a copy
    // from base to geometry follows it.
    model->ApplyMorphByName(morphName, triPath, geometry, weight, true);
    QXFaceGenManager::ResetNodeToBase(node);
  }
}

// Unlike the named morph, this one writes into the live vertex data, so each child is locked
// around the change. Direct children are visited without descending further, and those without
// head morph data are passed over.
void ManagerApplyMorphToChildren(NiNode* faceNode, uint32_t category, uint32_t index, float weight) {
  if (faceNode == nullptr) return;
  for (uint32_t i = 0; i < faceNode->GetArrayCount(); ++i) {
    NiAVObject* child = faceNode->GetAt(i);
    NiGeometry* geometry = child != nullptr ? child->IsGeometry() : nullptr;
    const QXFaceGenMorphDataHead* morphs = geometry != nullptr ? GetHeadMorphData(geometry) : nullptr;
    if (morphs == nullptr || geometry->GetModelData() == nullptr) continue;
    NiGeometryData* vertices = geometry->GetModelData();
    // A child whose data cannot be locked is skipped. Once the lock is held, the unlock below runs
    // whether or not the target could be described, so locks and unlocks stay paired.
    if (!vertices->LockData(true)) continue;
    FaceGenMorphTarget target;
    if (DescribeFaceGenTarget(geometry, target)) morphs->ApplyMorph(category, index, target, weight);
    vertices->UnlockData(true);
  }
}

}  // namespace

void QXFaceGenManager::InstallManager() {
  Functions functions;
  functions.m_applyNamedMorph = &ManagerApplyNamedMorph;
  functions.m_applyMorphToChildren = &ManagerApplyMorphToChildren;
  Install(functions);
}

// Copies packed x, y, z floats over the live positions: vertex 2, for example, takes shape[6],
// shape[7] and shape[8]. It takes no lock itself, so the caller must hold one, as ResetNodeToBase
// does.
void QXFaceGenManager::CopyBaseToGeometry(NiGeometry* geometry) {
  QXFaceGenBaseMorphExtraData* base = QXFaceGenBaseMorphExtraData::Find(geometry);
  NiGeometryData* data = geometry != nullptr ? geometry->GetModelData() : nullptr;
  if (base == nullptr || data == nullptr || data->GetVertices() == nullptr) return;
  NiPoint3* positions = data->GetVertices();
  const float* shape = base->GetVertices();
  // The base shape and the geometry may differ in vertex count. The smaller count keeps both the
  // read and the write inside their arrays, and vertices beyond it keep their positions.
  const uint32_t count = std::min<uint32_t>(base->GetBaseCount(), data->GetVertexCount());
  for (uint32_t i = 0; i < count; ++i) positions[i] = NiPoint3(shape[3 * i], shape[3 * i + 1], shape[3 * i + 2]);
}

// Works on the geometry that FirstGeometry finds under the node. The unlock is reached only after
// a successful lock, and a missing base shape leaves the vertices as they were.
void QXFaceGenManager::ResetNodeToBase(NiNode* node) {
  NiGeometry* geometry = FirstGeometry(node);
  NiGeometryData* data = geometry != nullptr ? geometry->GetModelData() : nullptr;
  if (data == nullptr || !data->LockData(true)) return;
  CopyBaseToGeometry(geometry);
  data->UnlockData(true);
}

bool QXFaceGenManager::LoadTintMaskFile(uint8_t* buffer, const char* path, uint32_t width, uint32_t height,
                                        uint32_t headerSize) {
  if (buffer == nullptr || path == nullptr) return false;
  QXResource::StreamPtr stream;
  if (QXResource::OpenStream(path, stream, 0) != QXResource::kResultSuccess || !stream) return false;
  // Widened to 64 bits before multiplying, so large dimensions cannot wrap. The format is a header
  // followed by three bytes per texel: 256 x 256 needs 196608 bytes plus the header.
  const uint64_t expected = uint64_t{headerSize} + uint64_t{width} * height * 3;
  const uint64_t size = stream->GetSize();
  // The whole file is read into the buffer, not just the expected part, so this limit is what
  // bounds the write. The caller's buffer must hold headerSize + width * height * 3 + 260 bytes.
  if (size > expected + 260) return false;
  QXResourceNiBinaryStream reader(stream, false, false);
  if (!reader.IsValid()) return false;
  const uint32_t read = size > 0 ? reader.Read(buffer, static_cast<uint32_t>(size)) : 0;
  // Only an exact length is accepted. A file within the 260-byte margin is read but still refused
  // here, and an empty file counts as zero bytes read and fails too. The buffer may have been
  // partly overwritten by then.
  if (read != expected) {
    ReportWarning(WarningCategory::FaceGen,
                  "Tint mask texture '%s' is not the correct expected dimensions of %dx%d. Please resize the "
                  "texture to match those dimensions.",
                  path, static_cast<int>(width), static_cast<int>(height));
    return false;
  }
  return true;
}

// Blends the layers in list order over a mid-grey image, so a later layer covers an earlier one
// and reordering the list changes the face. A layer that cannot be used is skipped, and with no
// usable layers the result is plain grey.
std::vector<uint8_t> QXFaceGenManager::CompositeFaceTint(const std::vector<NPCTintEntry>& layers) {
  constexpr uint32_t kPixels = kTintSize * kTintSize;
  std::vector<float> image(size_t{kPixels} * 3, 0.5f);
  std::vector<uint8_t> mask(kTintMaskBufferSize);
  for (const NPCTintEntry& layer : layers) {
    // A negative value switches a layer off. Zero passes the test but blends with zero weight, so
    // it changes nothing.
    if (layer.m_value < 0.0f || layer.m_maskTexture == nullptr || layer.m_maskTexture[0] == '\0') continue;
    const std::string path = std::string("Textures\\") + layer.m_maskTexture;
    // A mask of another size than the full 256 x 256 is reported and not blended.
    if (!LoadTintMaskFile(mask.data(), path.c_str(), kTintSize, kTintSize, kTintMaskHeader)) continue;
    // The length check alone would accept any file of the right size, so the DDS magic is checked
    // as well before the bytes after the header are used as texels.
    if (mask[0] != 'D' || mask[1] != 'D' || mask[2] != 'S' || mask[3] != ' ') continue;
    // The colour is packed with red in the lowest byte: 0x0080FF gives red 1.0, green about 0.5
    // and blue 0.
    const float color[3] = {static_cast<float>(layer.m_color & 0xFF) / 255.0f,
                            static_cast<float>((layer.m_color >> 8) & 0xFF) / 255.0f,
                            static_cast<float>((layer.m_color >> 16) & 0xFF) / 255.0f};
    const uint8_t* source = mask.data() + kTintMaskHeader;
    for (uint32_t i = 0; i < kPixels; ++i) {
      // The first of the texel's three bytes serves as coverage. A mask byte of 128 with a layer
      // value of 0.5 gives a = 0.251; blending colour 1.0 over the starting 0.5 then gives 0.5 *
      // 0.749 + 0.251 = 0.625.
      const float a = std::clamp(static_cast<float>(source[3 * i]) / 255.0f, 0.0f, 1.0f) * layer.m_value;
      for (int channel = 0; channel < 3; ++channel) {
        float& value = image[3 * i + channel];
        value = value * (1.0f - a) + color[channel] * a;
      }
    }
  }
  // The cast truncates, so an untouched 0.5 becomes 127. The clamp is needed because m_value has
  // no upper limit above: a weight over 1 can push a channel outside 0 to 1.
  auto toByte = [](float value) {
    return static_cast<uint8_t>(std::clamp(static_cast<int>(value * 255.0f), 0, 255));
  };
  std::vector<uint8_t> pixels(size_t{kPixels} * 4);
  for (uint32_t i = 0; i < kPixels; ++i) {
    // The image holds red, green, blue, but A8R8G8B8 lies in memory as blue, green, red, alpha, so
    // channels 0 and 2 change places. Alpha is set fully opaque.
    pixels[4 * i] = toByte(image[3 * i + 2]);
    pixels[4 * i + 1] = toByte(image[3 * i + 1]);
    pixels[4 * i + 2] = toByte(image[3 * i]);
    pixels[4 * i + 3] = 255;
  }
  return pixels;
}

// ---- Face tint texture -------------------------------------------------------------

namespace {

constexpr uint32_t kTintLevels = 9;  // 256 down to 1

// Each level after the first is the average of the 2 x 2 texels above it.
void BuildMipmaps(NiPixelData& pixels) {
  // Levels must be built in ascending order, since each one reads the level just written. The
  // indexing assumes rows without padding and sizes that halve exactly, as they do from 256 down
  // to 1.
  for (uint32_t level = 1; level < pixels.GetNumMipmapLevels(); ++level) {
    const uint32_t width = pixels.GetWidth(level);
    const uint32_t height = pixels.GetHeight(level);
    const uint32_t above = pixels.GetWidth(level - 1);
    const uint8_t* source = pixels.GetPixels(level - 1);
    uint8_t* target = pixels.GetPixels(level);
    for (uint32_t y = 0; y < height; ++y) {
      for (uint32_t x = 0; x < width; ++x) {
        for (uint32_t c = 0; c < 4; ++c) {
          // Texel (1, 0) averages (2, 0), (3, 0), (2, 1) and (3, 1) of the level above. The sum
          // can reach 1020, so it needs more than a byte, and the division drops the remainder:
          // 127, 127, 127 and 128 give 127.
          const uint32_t sum = source[4 * ((2 * y) * above + 2 * x) + c] + source[4 * ((2 * y) * above + 2 * x + 1) + c] +
                               source[4 * ((2 * y + 1) * above + 2 * x) + c] +
                               source[4 * ((2 * y + 1) * above + 2 * x + 1) + c];
          target[4 * (y * width + x) + c] = static_cast<uint8_t>(sum / 4);
        }
      }
    }
  }
}

// Null fails as well, so a texture that has no source pixel data is refused instead of being
// written to.
bool IsTintPixelData(const NiPixelData* pixels) {
  return pixels != nullptr && pixels->GetPixelFormat() == D3DFMT_A8R8G8B8 && pixels->GetWidth(0) == 256 &&
         pixels->GetHeight(0) == 256 && pixels->GetNumMipmapLevels() == kTintLevels && pixels->GetNumFaces() == 1;
}

}  // namespace

// The texture argument is both input and output: null asks for a new one, otherwise the pixels of
// the given one are overwritten in place. On failure the argument is left as it was passed.
bool QXFaceGenManager::BuildFaceTintTexture(const std::vector<NPCTintEntry>& layers, NiPointer<NiTexture>& texture) {
  // 1. A given texture is reused only when it is the face tint's own layout:
  // writing nine levels of 256 x 256 into any other would overrun it.
  NiSourceTexture* source = nullptr;
  NiPointer<NiPixelData> pixels;
  if (texture != nullptr) {
    source = NiDynamicCast<NiSourceTexture>(static_cast<NiTexture*>(texture));
    if (source == nullptr || !IsTintPixelData(source->GetSourcePixelData())) return false;
    pixels = source->GetSourcePixelData();
  } else {
    pixels = new NiPixelData(kTintSize, kTintSize, D3DFMT_A8R8G8B8, kTintLevels);
    if (!pixels->IsValid()) return false;
  }
  // 2-4.
  const std::vector<uint8_t> first = CompositeFaceTint(layers);
  // Fills only level 0. The mipmaps are derived from it, so this copy has to come before them.
  std::copy(first.begin(), first.end(), pixels->GetPixels(0));
  // 5.
  BuildMipmaps(*pixels);
  if (source == nullptr) {
    NiTexture::FormatPrefs prefs;
    prefs.m_ePixelLayout = NiTexture::FormatPrefs::TRUE_COLOR_32;
    prefs.m_eMipMapped = NiTexture::FormatPrefs::YES;
    source = NiSourceTexture::CreateFromPixelData(pixels, "FaceTint", prefs);
    if (source == nullptr) return false;
    texture = source;
  } else {
    // Renderer data made from the old pixels would go on showing the previous tint. It is dropped
    // so that the call below builds it from the new ones.
    source->SetRendererData(nullptr);
  }
  source->CreateRendererData();
  return true;
}

// ---- Head-part models and heads ----------------------------------------------------

namespace {

SettingT<INISettingCollection> bUseRaceMorph(true, "bUseRaceMorph:FaceGen");
SettingT<INISettingCollection> bUseCustomizationMorphs(true, "bUseCustomizationMorphs:FaceGen");

// Turns null into an empty string, so callers can test the first character and print the path
// without a null check.
const char* PathOf(const char* path) { return path != nullptr ? path : ""; }

// Finds the geometry a part was attached as. Null means the part is not there yet, which
// AttachHeadPart uses to avoid attaching it twice, or that the object of that name is not a
// geometry.
NiGeometry* PartGeometry(NiNode* node, const VLTHeadPart* part) {
  if (node == nullptr || part == nullptr || part->GetEditorID().c_str() == nullptr) return nullptr;
  NiAVObject* child = node->GetObjectByName(NiFixedString(part->GetEditorID().c_str()));
  return child != nullptr ? child->IsGeometry() : nullptr;
}

// Texture set paths are relative to the textures folder, so the prefix is added here. A null or
// empty path gives null, which callers treat like a texture that could not be made.
NiPointer<NiTexture> MakeTexture(const char* path) {
  if (path == nullptr || path[0] == '\0') return nullptr;
  const std::string full = std::string("Data\\Textures\\") + path;
  return NiSourceTexture::Create(full.c_str());
}

// Creates the material's texture set on first use, so callers can write a path without checking.
// The material must not be null.
QXShaderTextureSet* TextureSetOf(QXLightingShaderMaterial* material) {
  if (material->GetTextureSet() == nullptr) material->SetTextureSet(QXShaderTextureSet::Create());
  return material->GetTextureSet();
}

// Step (c): the normal map of entry 1.
void ApplyNormalMap(QXLightingShaderProperty* property, QXLightingShaderMaterial* material, const VLTTextureSet* set) {
  const char* normal = set->GetTexturePath(1);
  // A set without a normal map leaves the material untouched. Otherwise the path is recorded even
  // if the texture then cannot be made.
  if (normal == nullptr) return;
  TextureSetOf(material)->SetTexturePath(1, normal);
  if (NiPointer<NiTexture> texture = MakeTexture(normal)) {
    material->m_spNormalTexture = texture;
    // With flag 12 on, flag 0 follows whether the set has an entry 7. With flag 12 off, flag 0
    // keeps its value.
    if (property->GetFlag(12)) property->SetFlag(0, set->GetTexturePath(7) != nullptr);
  } else if (material->m_spNormalTexture == nullptr) {
    material->m_spNormalTexture = QXShaderManager::GetDefaultTexture("QXShader_DefNormalMap");
  }
}

}  // namespace

QXFaceGenModelMap& QXFaceGenManager::GetModels() {
  static QXFaceGenModelMap s_models;
  return s_models;
}

// The map is keyed by model path alone, so triPath and hair matter only on the call that loads the
// mesh; later callers share that result. With create false nothing is loaded: a known model is
// returned even if it has no mesh yet, and an unknown one gives false.
bool QXFaceGenManager::LoadModel(const char* modelPath, const char* triPath, QXFaceGenModelPtr& model, bool create,
                                 bool hair) {
  if (modelPath == nullptr) return false;
  const QXFixedString key(modelPath);
  if (GetModels().Find(key, model) && model != nullptr) {
    if (!model->HasMesh() && create) {
      // The mesh is loaded into the shared entry, so other holders of the model see it too. On
      // failure the model argument still points at that entry, so callers must test the return
      // value.
      if (!model->LoadModelMesh(modelPath, triPath, hair)) return false;
    }
    return true;
  }
  if (!create) return false;
  QXFaceGenModelPtr loaded = new QXFaceGenModel;
  // A failed load leaves before Store, so the map keeps no broken entry for the path and the next
  // request tries again.
  if (!loaded->LoadModelMesh(modelPath, triPath, hair)) {
    model = nullptr;
    return false;
  }
  model = new QXFaceGenModel(*loaded);
  GetModels().Store(key, model);
  return true;
}

// The order matters: the parts must hang under the node before the weight and face morphs can find
// them, and the copy from the base shape comes last so that it picks up the morphs. The result is
// true even if some parts could not be attached.
bool QXFaceGenManager::AttachHeadParts(const std::vector<VLTHeadPart*>& headParts, NiNode* node, QRNNPC* npc,
                                       bool flag) {
  for (VLTHeadPart* part : headParts) AttachHeadPart(node, part, npc, flag);
  if (npc != nullptr) {
    npc->ApplyWeightMorph(node);
    if (bUseCustomizationMorphs.GetBool()) npc->ApplyFaceMorphs(headParts, node);
  }
  if (bUseRaceMorph.GetBool() || bUseCustomizationMorphs.GetBool()) ResetNodeToBase(node);
  return true;
}

// Builds the part's geometry fully before touching the node: attaching is the last step, so an
// early return leaves the node unchanged and the unfinished geometry is let go by its smart
// pointer.
void QXFaceGenManager::AttachHeadPart(NiNode* node, VLTHeadPart* headPart, QRNNPC* npc, bool flag) {
  // 1.
  if (node == nullptr || headPart == nullptr) return;
  const char* modelPath = headPart->GetModelPath();
  if (modelPath == nullptr || modelPath[0] == '\0') return;
  // A part that is already under the node is left alone, so attaching the same list twice does not
  // double it.
  if (PartGeometry(node, headPart) != nullptr) return;
  // 2.
  QXFaceGenModelPtr model;
  const bool hair = headPart->GetPartType() == VLTHeadPart::kHair;
  if (!LoadModel(modelPath, headPart->GetMorph(VLTHeadPart::kPartTri).GetModelPath(), model, true, hair) ||
      model == nullptr) {
    return;
  }
  // 3. The race morph, named after the NPC's race or its morph race.
  NiPointer<NiGeometry> geometry;
  bool copied = false;
  const char* raceTri = PathOf(headPart->GetMorph(VLTHeadPart::kRaceMorph).GetModelPath());
  if (bUseRaceMorph.GetBool() && raceTri[0] != '\0') {
    const auto* race = npc != nullptr ? dynamic_cast<const QRNRace*>(npc->GetRace()) : nullptr;
    // A race that names a morph race borrows that race's morph, so the name looked up in the TRI
    // is the morph race's editor ID, not the NPC's own race.
    if (race != nullptr && race->GetMorphRace().m_form != nullptr) race = dynamic_cast<const QRNRace*>(race->GetMorphRace().m_form);
    const char* raceName = race != nullptr ? race->GetFormEditorID() : "";
    copied = model->CopyToNodeAndApplyMorph(QXFixedString(raceName), raceTri, geometry, 1.0f);
    // A missing race morph is only a warning. With copied still false, the step below makes a
    // plain copy, so the head keeps the part without its race shape.
    if (!copied) {
      ReportWarning(WarningCategory::FaceGen,
                    "Could not find (and apply) race morph '%s' in TRI file '%s' for geometry %s.", raceName, raceTri,
                    headPart->GetFormEditorID());
    }
  }
  // 4.
  if (!copied && !model->CopyToNode(geometry)) return;
  // 5.
  geometry->SetName(headPart->GetFormEditorID());
  // Only the diffuse entry of the part's set is applied at this stage; normal, detail and tint
  // maps wait for ApplyHeadPartTexture, which needs the NPC.
  auto* property = NiDynamicCast<QXLightingShaderProperty>(geometry->GetShaderProperty());
  const auto* set = dynamic_cast<const VLTTextureSet*>(headPart->GetTextureSet());
  if (property != nullptr && property->GetLightingMaterial() != nullptr && set != nullptr &&
      set->GetTexturePath(0) != nullptr) {
    QXLightingShaderMaterial* material = property->GetLightingMaterial();
    TextureSetOf(material)->SetTexturePath(0, set->GetTexturePath(0));
    // If the texture cannot be made, the diffuse map that came with the model stays, although the
    // set already records the new path.
    if (NiPointer<NiTexture> diffuse = MakeTexture(set->GetTexturePath(0))) material->m_spDiffuseTexture = diffuse;
  }
  // 6.
  NiSkinInstance* skin = geometry->GetSkinInstance();
  // Unskinned parts are refused here, before attaching, even when flag would have removed the skin
  // anyway.
  if (skin == nullptr) {
    ReportWarning(WarningCategory::FaceGen, "Non-skinned facegen part '%s'.", modelPath);
    return;
  }
  // With flag set the copy loses its skin instance, and flags 1 and 17 are cleared along with it.
  // Otherwise the skin stays, and a dismemberment skin has its partitions switched on.
  if (flag) {
    geometry->SetSkinInstance(nullptr);
    if (property != nullptr) {
      property->SetFlag(1, false);
      property->SetFlag(17, false);
    }
  } else if (auto* dismember = NiDynamicCast<QXDismemberSkinInstance>(skin)) {
    dismember->EnableAllPartitions();
  }
  node->AttachChild(geometry);
}

void QXFaceGenManager::ApplyHeadPartTextures(const std::vector<VLTHeadPart*>& headParts, NiNode* node, QRNNPC* npc) {
  for (VLTHeadPart* part : headParts) ApplyHeadPartTexture(node, part, npc);
}

// Needs a part that is already attached and an NPC. The treatment depends on the material's class
// together with the part type and flags, and the first matching branch wins; a material of another
// class keeps its values and is only refreshed at the end.
void QXFaceGenManager::ApplyHeadPartTexture(NiNode* node, VLTHeadPart* headPart, QRNNPC* npc) {
  NiGeometry* geometry = PartGeometry(node, headPart);
  if (geometry == nullptr || npc == nullptr) return;
  QXFaceGenModelPtr model;
  // The result is deliberately not tested: the geometry already exists, so a model that does not
  // load does not stop the texturing below.
  LoadModel(headPart->GetModelPath(), headPart->GetMorph(VLTHeadPart::kPartTri).GetModelPath(), model, true,
            headPart->GetPartType() == VLTHeadPart::kHair);
  auto* property = NiDynamicCast<QXLightingShaderProperty>(geometry->GetShaderProperty());
  QXLightingShaderMaterial* material = property != nullptr ? property->GetLightingMaterial() : nullptr;
  if (material == nullptr) return;
  const auto* race = dynamic_cast<const QRNRace*>(npc->GetRace());
  const uint32_t sex = IsFemaleActorBase(npc) ? 1 : 0;
  const RaceHeadData* head = race != nullptr ? race->GetHeadData(sex) : nullptr;
  const bool facePart = headPart->GetPartType() == VLTHeadPart::kFace;
  const VLTTextureSet* set = dynamic_cast<const VLTTextureSet*>(headPart->GetTextureSet());
  // For the face the NPC's own face details win, then the race's default set for the NPC's sex,
  // and the part's own set remains if neither exists. Other part types use their own set.
  if (facePart) {
    if (const auto* details = dynamic_cast<const VLTTextureSet*>(npc->GetFaceDetails())) {
      set = details;
    } else if (head != nullptr && dynamic_cast<const VLTTextureSet*>(head->GetDefaultFaceTextureSet().m_form) != nullptr) {
      set = dynamic_cast<const VLTTextureSet*>(head->GetDefaultFaceTextureSet().m_form);
    }
  }
  if (auto* face = dynamic_cast<QXLightingShaderMaterialFace*>(material); face != nullptr && facePart) {
    if (set != nullptr) {
      // (a) The sub-surface mask.
      if (const char* mask = set->GetTexturePath(3); mask != nullptr) {
        // Entry 3 of the form's set is stored as entry 2 of the material's set, so the two sets
        // are not numbered alike. The same file then also fills entry 3 as the detail map.
        TextureSetOf(material)->SetTexturePath(2, mask);
        face->m_spSubSurfaceTintTexture = MakeTexture(mask);
        if (face->m_spSubSurfaceTintTexture == nullptr) {
          face->m_spSubSurfaceTintTexture = QXShaderManager::GetDefaultTexture("QXShader_DefHeightMap");
          ReportWarning(WarningCategory::FaceGen, "Failed to load sub-surface mask %s : using default black texture",
                        mask);
        }
        // (b) The detail map of the same entry.
        if (NiPointer<NiTexture> detail = MakeTexture(mask)) {
          TextureSetOf(material)->SetTexturePath(3, mask);
          face->m_spDetailTexture = detail;
        }
      }
      // (c)
      ApplyNormalMap(property, material, set);
    }
    // The face tint from the NPC's tint layers; the default one while the
    // data handler tests every model.
    NiPointer<NiTexture> tint;
    // The handler may not exist; in that case the tint is composited as usual.
    const QRNDataHandler* handler = QRNDataHandler::GetSingletonOrNull();
    if (handler == nullptr || !handler->IsTestingModels()) {
      std::vector<NPCTintEntry> layers;
      npc->BuildTintLayers(layers);
      // The tint pointer is still null here, so a new texture is made and one in use by another
      // head is never overwritten. A failure falls through to the default map below.
      if (!BuildFaceTintTexture(layers, tint)) tint = nullptr;
    }
    if (tint == nullptr) tint = QXShaderManager::GetDefaultTexture("QXShader_DefFacegenEGTMap");
    face->m_spTintTexture = tint;
    QXString tintPath;
    npc->GetFaceTintPath(tintPath);
    // Records the NPC's tint file as entry 6, while the texture on the material remains the one
    // chosen above.
    if (tintPath.c_str() != nullptr && tintPath.c_str()[0] != '\0') TextureSetOf(material)->SetTexturePath(6, tintPath.c_str());
    property->SetFlag(10, true);
  } else if (face != nullptr && (headPart->GetPartFlags() & VLTHeadPart::kFlagSolidTint) != 0) {
    // A part with the face material that is not the face itself gets one body colour instead of a
    // composited tint, so its face material is exchanged for a face-tint one.
    property->SetFlag(10, false);
    property->SetFlag(21, true);
    property->SetFlag(18, false);
    NiColor color;
    npc->ComputeBodyTint(color, false);
    QXLightingShaderMaterialFaceTint replacement;
    // The old material's values are copied first and the colour is set afterwards, so the copy
    // cannot overwrite the tint.
    replacement.CopyFrom(material);
    replacement.m_afTintColor[0] = color.r;
    replacement.m_afTintColor[1] = color.g;
    replacement.m_afTintColor[2] = color.b;
    property->SetMaterial(&replacement, true);
    // The material was just replaced, so the pointer fetched earlier is out of date. Without this
    // line the normal map would go to the old material.
    material = property->GetLightingMaterial();
    if (set != nullptr && material != nullptr) ApplyNormalMap(property, material, set);
  } else if (auto* skinTint = dynamic_cast<QXLightingShaderMaterialFaceTint*>(material)) {
    NiColor color;
    npc->ComputeBodyTint(color, false);
    skinTint->m_afTintColor[0] = color.r;
    skinTint->m_afTintColor[1] = color.g;
    skinTint->m_afTintColor[2] = color.b;
    if (set != nullptr) ApplyNormalMap(property, material, set);
  } else if (auto* hair = dynamic_cast<QXLightingShaderMaterialHair*>(material)) {
    uint32_t rgb = 0;
    // The first colour found wins: the part's own, then the NPC's hair colour, then the race's
    // default for that sex. If none is found, the tint that came with the material stays.
    const bool found = VLTColorForm::GetColor(headPart->GetColor(), &rgb) ||
                       VLTColorForm::GetColor(npc->GetLink(QRNNPC::kHairColor), &rgb) ||
                       (head != nullptr && VLTColorForm::GetColor(head->GetDefaultHairColor().m_form, &rgb));
    if (found) {
      // Byte 0 is red, byte 1 green and byte 2 blue. Doubling gives a range of 0 to 2, so a byte
      // of 128 is about 1.0 and 255 is 2.0.
      for (int c = 0; c < 3; ++c) hair->m_afTintColor[c] = static_cast<float>((rgb >> (8 * c)) & 0xFF) / 255.0f * 2.0f;
    }
  }
  // Refreshed for the renderer (the geometry's properties follow).
  if (NiDX9Renderer::GetRenderer() != nullptr) {
    property->SetupGeometry(geometry);
    property->UpdateForGeometry(geometry);
  }
}

void QXFaceGenManager::Update() {
  GetModels().PurgeUnused();
  // The TRI database may not exist; then only the models are purged.
  if (QXFaceGenDB::TRI::DBTraits* tri = QXFaceGenDB::TRI::GetDatabase()) {
    tri->ReleasePass();
    tri->ReleasePass();
  }
}

void QXFaceGenManager::ClearModels() { GetModels().ClearModels(); }

// The models go first, so that anything their release puts on the queues is processed by the same
// call.
void QXFaceGenManager::ClearCaches() {
  ClearModels();
  QXFaceGenDB::ProcessReleaseQueues(true);
}

// Swaps everything from the last dot for suffix plus extension: "head.nif" with "_1" and ".tri"
// gives "head_1.tri". The out buffer must hold kMaxPath characters and must not overlap path,
// because it is cleared before path is read. On failure it holds an empty string.
bool QXFaceGenManager::ChangeExtension(char* out, const char* path, const char* suffix, const char* extension) {
  out[0] = '\0';
  const char* dot = path != nullptr ? std::strrchr(path, '.') : nullptr;
  if (dot == nullptr) return false;
  const int written = std::snprintf(out, kMaxPath, "%.*s%s%s", static_cast<int>(dot - path), path,
                                    suffix != nullptr ? suffix : "", extension != nullptr ? extension : "");
  // snprintf returns the length it needed, so a value of kMaxPath or more means the text was cut.
  // The cut path is thrown away, since it could name a different file.
  if (written < 0 || written >= static_cast<int>(kMaxPath)) {
    out[0] = '\0';
    return false;
  }
  return true;
}

bool QXFaceGenManager::GetTRIPath(char* out, const char* modelPath) { return ChangeExtension(out, modelPath, "", ".tri"); }

// Returns true without looking when there is no path or checking is off. Otherwise it looks for
// the model that belongs to the entry: "head.tri" is checked as "head.nif", and "head" as
// "head.nif" too.
bool QXFaceGenManager::CheckModelEntry(const char* path, bool check) {
  if (path == nullptr || !check) return true;
  char model[kMaxPath];
  if (!ChangeExtension(model, path, "", ".nif")) {
    // Reached when the path has no extension, or when the changed name was too long. In the second
    // case appending makes it no shorter, so this fails as well and the entry is reported missing.
    if (std::snprintf(model, sizeof model, "%s.nif", path) >= static_cast<int>(sizeof model)) return false;
  }
  // An entry the model database already holds (an archive's, or a model
  // loaded before), else the file itself among the data folders and archives.
  if (QXModelDB* database = QXModelDB::GetSingleton()) {
    char buffer[QXModelDB::kMaxPath];
    if (database->ContainsID(QXResource::ID(QXModelDB::MakeModelPath(model, buffer)))) return true;
  }
  FileFinder* finder = FileFinder::GetCurrent();
  return finder != nullptr && finder->FindFile(model, nullptr, 0, FileFinder::kAllTypes) != FileFinder::kNotFound;
}

// The returned pointer comes from the model in holder, so the caller must keep holder for as long
// as it uses the morphs. Test the return value, not holder, which can be set even when the result
// is null.
const QXFaceGenMorphData* QXFaceGenManager::GetMorphData(const char* path, QXFaceGenModelPtr& holder) {
  if (path == nullptr || path[0] == '\0') return nullptr;
  // The morphs are the TRI beside the model (its path with ".tri" for its extension).
  char tri[kMaxPath];
  const bool hasTri = GetTRIPath(tri, path);
  if (!LoadModel(path, hasTri ? tri : nullptr, holder, true) || holder == nullptr) return nullptr;
  return holder->GetMorphData();
}

namespace {
SettingT<INISettingCollection> bFaceGenWarnings(false, "bFaceGenWarnings:MESSAGES");
}  // namespace

void QXFaceGenManager::QueueFaceResources(QRNNPC* npc, uint32_t priority, QueuedFile* parent) {
  // Without the I/O manager nothing loads in the background: the head's files are demanded when it is built.
  if (npc == nullptr || IOManager::GetSingleton() == nullptr) return;
  // The head's collections are FaceGen's: they and what they queue count in its file-reading context.
  MemoryContextTracker context(77, true, __FILE__, __LINE__);
  const bool warnings = bFaceGenWarnings.GetBool();
  QXAutoQueuedResourceCollection<QXModelDB::QueuedHandles> models;
  QXAutoQueuedResourceCollection<QXTextureDB::QueuedHandles> textures;
  QXAutoQueuedResourceCollection<QXFaceGenDB::TRI::QueuedHandles> tris;
  // Adds the folder prefix and ignores missing entries, so callers can pass any slot of a texture
  // set unchecked.
  const auto queueTexture = [&](const char* path) {
    if (path == nullptr || path[0] == '\0') return;
    QXTextureDB::QueuedHandles* collection = textures.Get(priority, parent);
    collection->SetReportFailures(warnings);
    collection->QueueTexture((std::string("Textures\\") + path).c_str(), true, false, 0, false);
  };
  if (const auto* details = dynamic_cast<const VLTTextureSet*>(npc->GetFaceDetails())) {
    for (uint32_t i = 0; i < VLTTextureSet::kSlotCount; ++i) queueTexture(details->GetTexturePath(i));
  }
  QXString tintPath;
  npc->GetFaceTintPath(tintPath);
  std::vector<VLTHeadPart*> parts;
  npc->CollectHeadParts(parts);
  // The list must not contain null parts, as they are used without a test. A part without a model
  // path contributes nothing at all, its textures included.
  for (VLTHeadPart* part : parts) {
    const char* modelPath = part->GetModelPath();
    if (modelPath == nullptr || modelPath[0] == '\0') continue;
    // The textures the part's model records, then the model.
    if (part->GetTextureCount() > 0) {
      NiPointer<QXTextureDB::QueuedHandles> recorded = textures.Get(priority, parent);
      recorded->SetReportFailures(warnings);
      part->QueueTextures(recorded, parent, priority);
    }
    QXModelDB::QueuedHandles* modelCollection = models.Get(priority, parent);
    modelCollection->SetReportFailures(warnings);
    modelCollection->QueueModel((std::string("Meshes\\") + modelPath).c_str(), QXModelDB::DemandArguments());
    QXFaceGenDB::TRI::QueuedHandles* triCollection = tris.Get(priority, parent);
    triCollection->SetWarnings(warnings);
    QXFaceGenDB::TRI::CArgs args;
    // Uses the same hair test that AttachHeadPart passes to LoadModel, so the queued request and
    // the later load agree on the part.
    args.m_hair = part->GetPartType() == VLTHeadPart::kHair ? 1 : 0;
    triCollection->QueueTRI(&part->GetMorph(VLTHeadPart::kPartTri), args);
    // Queued with each part that has a model, so an NPC without such parts queues no tint file.
    // The path is used as the NPC gives it, without the prefix that queueTexture adds.
    if (tintPath.c_str() != nullptr && tintPath.c_str()[0] != '\0') {
      QXTextureDB::QueuedHandles* collection = textures.Get(priority, parent);
      collection->SetReportFailures(warnings);
      collection->QueueTexture(tintPath.c_str(), true, false, 0, false);
    }
    if (const auto* set = dynamic_cast<const VLTTextureSet*>(part->GetTextureSet());
        set != nullptr && set->GetTexturePath(0) != nullptr) {
      // Queued only when the set has a diffuse entry; any of the other three that is missing is
      // dropped by queueTexture.
      for (uint32_t slot : {0u, 4u, 1u, 2u}) queueTexture(set->GetTexturePath(slot));
    }
  }
}

void QXFaceGenManager::UpdateAllNPCSkinTones() {
  QRNDataHandler* handler = QRNDataHandler::GetSingleton();
  if (handler == nullptr) return;
  handler->ForEachFormOfType(kFormTypeNPC_, [](QRNForm* form) -> uint32_t {
    if (auto* npc = dynamic_cast<QRNNPC*>(form)) {
      DataHandlerEditorHooks::SetStatusBarText(0, npc->GetFormEditorID());
      NiColor color;
      // The colour is not read here; the call is made for its own effect, with a second argument
      // of true where the texturing code passes false.
      npc->ComputeBodyTint(color, true);
    }
    return 1;
  });
}

void QXFaceGenManager::ExportFaceGenData(bool optionA, bool optionB, const std::vector<std::string>* files) {
  QRNDataHandler* handler = QRNDataHandler::GetSingleton();
  if (handler == nullptr) return;
  // A form is exported when no list is given or one of its files is in it.
  const auto listed = [files](QRNForm* form) {
    // A null list selects every form, while an empty list selects none.
    if (files == nullptr) return true;
    // A form without a file list counts as having no files, so it is left out as soon as a list is
    // given.
    const uint32_t count = form->GetFileList() != nullptr ? form->GetFileList()->GetCount() : 0;
    for (uint32_t i = 0; i < count; ++i) {
      const QRNFile* file = form->GetFile(i);
      if (file == nullptr || file->GetFileName() == nullptr) continue;
      for (const std::string& name : *files) {
        // File names are compared without regard to case, and one match among the form's files is
        // enough.
        if (strcasecmp(name.c_str(), file->GetFileName()) == 0) return true;
      }
    }
    return false;
  };
  for (uint8_t type : {uint8_t(kFormTypeNPC_), uint8_t(kFormTypeRACE)}) {
    handler->ForEachFormOfType(type, [&](QRNForm* form) -> uint32_t {
      // Skipped forms return the same value as exported ones, so leaving one out does not affect
      // the walk.
      if (!listed(form)) return 1;
      DataHandlerEditorHooks::SetStatusBarText(0, form->GetFormEditorID());
      auto* npc = dynamic_cast<QRNNPC*>(form);
      // NPCs flagged as having a preset face are left out, and a form that is not an NPC fails the
      // cast and is not exported here.
      if (npc != nullptr && (npc->GetActorBaseFlags() & QRNActorBase::kFlagPresetFace) == 0) {
        npc->ExportFaceGenData(optionA, optionB);
      }
      return 1;
    });
  }
}
