#include "QRNShared/FaceGen/QXFaceGenManager.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "Platform/Gamebryo/NiGeometry.h"
#include "Platform/Gamebryo/NiGeometryData.h"
#include "Platform/Gamebryo/NiNode.h"
#include "QRNShared/FaceGen/QXFaceGenBaseMorphExtraData.h"
#include "QRNShared/FaceGen/QXFaceGenDB.h"
#include "QRNShared/FaceGen/QXFaceGenModelExtraData.h"
#include "QRNShared/FaceGen/QXFaceGenMorphDataHead.h"
#include "QRNShared/QRNForms/Character/NPCTintEntry.h"
#include "QRNShared/QRNForms/Character/VLTHeadPart.h"
#include "QXMain/MessageHandler.h"
#include "QXMain/QXResourceNiBinaryStream.h"
#include "QXResource/QXResourceSystem.h"
#include "QXSystem/QXFixedString.h"

namespace {

QXFaceGenManager::Functions& Installed() {
  static QXFaceGenManager::Functions s_functions;
  return s_functions;
}

}  // namespace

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

// Describes the geometry's displayed vertices and its base shape for a morph.
bool DescribeTarget(NiGeometry* geometry, FaceGenMorphTarget& target) {
  NiGeometryData* data = geometry->GetModelData();
  QXFaceGenBaseMorphExtraData* base = QXFaceGenBaseMorphExtraData::Find(geometry);
  if (data == nullptr) return false;
  NiPoint3* positions = data->GetVertices();
  target.m_positions = positions != nullptr ? &positions->x : nullptr;
  target.m_stride = sizeof(NiPoint3) / sizeof(float);
  target.m_vertexCount = positions != nullptr ? data->GetVertexCount() : 0;
  target.m_base = base != nullptr ? base->GetVertices() : nullptr;
  target.m_baseCount = base != nullptr ? base->GetBaseCount() : 0;
  target.m_totalCount = base != nullptr ? base->GetTotalCount() : 0;
  return true;
}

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
    // The chargen TRI is read for this geometry's vertex count and shared by every head using it.
    QXFaceGenDB::TRI::TriData* tri = nullptr;
    QXFaceGenDB::TRI::CArgs args;
    args.m_vertexCount = geometry->GetVertexCount();
    if (QXFaceGenDB::TRI::Demand(triPath, tri, args) == 0 && tri != nullptr) {
      const QXFaceGenMorphData* data = tri->GetMorphData();
      if (data != nullptr && data->IsHead()) {
        NiGeometryData* vertices = geometry->GetModelData();
        if (vertices->LockData(true)) {
          FaceGenMorphTarget target;
          if (DescribeTarget(geometry, target)) {
            static_cast<const QXFaceGenMorphDataHead*>(data)->ApplyByName(morphName.c_str(), target, weight, true);
          }
          vertices->UnlockData(true);
        }
      }
    }
    if (tri != nullptr) tri->DecRef();
    QXFaceGenManager::ResetNodeToBase(node);
  }
}

void ManagerApplyMorphToChildren(NiNode* faceNode, uint32_t category, uint32_t index, float weight) {
  if (faceNode == nullptr) return;
  for (uint32_t i = 0; i < faceNode->GetArrayCount(); ++i) {
    NiAVObject* child = faceNode->GetAt(i);
    NiGeometry* geometry = child != nullptr ? child->IsGeometry() : nullptr;
    const QXFaceGenMorphDataHead* morphs = geometry != nullptr ? GetHeadMorphData(geometry) : nullptr;
    if (morphs == nullptr || geometry->GetModelData() == nullptr) continue;
    NiGeometryData* vertices = geometry->GetModelData();
    if (!vertices->LockData(true)) continue;
    FaceGenMorphTarget target;
    if (DescribeTarget(geometry, target)) morphs->ApplyMorph(category, index, target, weight);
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

void QXFaceGenManager::CopyBaseToGeometry(NiGeometry* geometry) {
  QXFaceGenBaseMorphExtraData* base = QXFaceGenBaseMorphExtraData::Find(geometry);
  NiGeometryData* data = geometry != nullptr ? geometry->GetModelData() : nullptr;
  if (base == nullptr || data == nullptr || data->GetVertices() == nullptr) return;
  NiPoint3* positions = data->GetVertices();
  const float* shape = base->GetVertices();
  const uint32_t count = std::min<uint32_t>(base->GetBaseCount(), data->GetVertexCount());
  for (uint32_t i = 0; i < count; ++i) positions[i] = NiPoint3(shape[3 * i], shape[3 * i + 1], shape[3 * i + 2]);
}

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
  const uint64_t expected = uint64_t{headerSize} + uint64_t{width} * height * 3;
  const uint64_t size = stream->GetSize();
  if (size > expected + 260) return false;
  QXResourceNiBinaryStream reader(stream, false, false);
  if (!reader.IsValid()) return false;
  const uint32_t read = size > 0 ? reader.Read(buffer, static_cast<uint32_t>(size)) : 0;
  if (read != expected) {
    ReportWarning(WarningCategory::FaceGen,
                  "Tint mask texture '%s' is not the correct expected dimensions of %dx%d. Please resize the "
                  "texture to match those dimensions.",
                  path, static_cast<int>(width), static_cast<int>(height));
    return false;
  }
  return true;
}

std::vector<uint8_t> QXFaceGenManager::CompositeFaceTint(const std::vector<NPCTintEntry>& layers) {
  constexpr uint32_t kPixels = kTintSize * kTintSize;
  std::vector<float> image(size_t{kPixels} * 3, 0.5f);
  std::vector<uint8_t> mask(kTintMaskBufferSize);
  for (const NPCTintEntry& layer : layers) {
    if (layer.m_value < 0.0f || layer.m_maskTexture == nullptr || layer.m_maskTexture[0] == '\0') continue;
    const std::string path = std::string("Textures\\") + layer.m_maskTexture;
    // A mask of another size than the full 256 x 256 is reported and not blended.
    if (!LoadTintMaskFile(mask.data(), path.c_str(), kTintSize, kTintSize, kTintMaskHeader)) continue;
    if (mask[0] != 'D' || mask[1] != 'D' || mask[2] != 'S' || mask[3] != ' ') continue;
    const float color[3] = {static_cast<float>(layer.m_color & 0xFF) / 255.0f,
                            static_cast<float>((layer.m_color >> 8) & 0xFF) / 255.0f,
                            static_cast<float>((layer.m_color >> 16) & 0xFF) / 255.0f};
    const uint8_t* source = mask.data() + kTintMaskHeader;
    for (uint32_t i = 0; i < kPixels; ++i) {
      const float a = std::clamp(static_cast<float>(source[3 * i]) / 255.0f, 0.0f, 1.0f) * layer.m_value;
      for (int channel = 0; channel < 3; ++channel) {
        float& value = image[3 * i + channel];
        value = value * (1.0f - a) + color[channel] * a;
      }
    }
  }
  auto toByte = [](float value) {
    return static_cast<uint8_t>(std::clamp(static_cast<int>(value * 255.0f), 0, 255));
  };
  std::vector<uint8_t> pixels(size_t{kPixels} * 4);
  for (uint32_t i = 0; i < kPixels; ++i) {
    pixels[4 * i] = toByte(image[3 * i + 2]);
    pixels[4 * i + 1] = toByte(image[3 * i + 1]);
    pixels[4 * i + 2] = toByte(image[3 * i]);
    pixels[4 * i + 3] = 255;
  }
  return pixels;
}
