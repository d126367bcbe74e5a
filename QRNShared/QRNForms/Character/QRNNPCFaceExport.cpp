// QRNNPC's face export: the preprocessed face model (FaceGeom) and the face
// tint textures (FaceTint) the game loads instead of building faces, written
// under the game folder's Data folder for the NPC's owning file.

#include <cstdio>
#include <string>
#include <vector>

#include "Platform/D3D9/D3DX9.h"
#include "Platform/Gamebryo/NiDX9Renderer.h"
#include "Platform/Gamebryo/NiDX9TextureData.h"
#include "Platform/Gamebryo/NiGeometry.h"
#include "Platform/Gamebryo/NiNode.h"
#include "Platform/Gamebryo/NiSkinData.h"
#include "Platform/Gamebryo/NiSkinInstance.h"
#include "Platform/Gamebryo/NiTexture.h"
#include "Platform/Win32/Win32File.h"
#include "QRNShared/FaceGen/QXFaceGenAnimationData.h"
#include "QRNShared/FaceGen/QXFaceGenManager.h"
#include "QRNShared/FaceGen/QXFaceGenModelExtraData.h"
#include "QRNShared/FaceGen/QXFaceGenNiNode.h"
#include "QRNShared/FileIO/QRN.h"
#include "QRNShared/FileIO/QRNFile.h"
#include "QRNShared/QRNForms/Character/NPCTintEntry.h"
#include "QRNShared/QRNForms/Character/QRNNPC.h"
#include "QRNShared/QRNForms/Character/QRNRace.h"
#include "QRNShared/QRNForms/Character/RaceHeadData.h"
#include "QRNShared/QRNForms/Character/VLTHeadPart.h"
#include "QXMain/MessageHandler.h"
#include "QXMain/QXStream.h"
#include "QXCore/IAssertionHandler.h"
#include "QXShader/QXFadeNode.h"

namespace {

constexpr const char* kFaceTintFolders[] = {
    "Data\\Textures\\",
    "Data\\Textures\\Actors\\",
    "Data\\Textures\\Actors\\Character\\",
    "Data\\Textures\\Actors\\Character\\FaceGenData\\",
    "Data\\Textures\\Actors\\Character\\FaceGenData\\FaceTint\\",
};
constexpr const char* kFaceGeomFolders[] = {
    "Data\\Meshes\\",
    "Data\\Meshes\\Actors\\",
    "Data\\Meshes\\Actors\\Character\\",
    "Data\\Meshes\\Actors\\Character\\FaceGenData\\",
    "Data\\Meshes\\Actors\\Character\\FaceGenData\\FaceGeom\\",
};

// Creates each folder in order; one that exists already is fine, failures are not reported.
template <size_t N>
void CreateFaceExportFolders(const char* const (&folders)[N], const std::string& ownFolder) {
  for (const char* folder : folders) CreateDirectoryA(folder, nullptr);
  CreateDirectoryA(ownFolder.c_str(), nullptr);
}

std::string FaceExportText(const char* format, const char* fileName, uint32_t formID) {
  char text[512];
  std::snprintf(text, sizeof text, format, fileName, formID & 0xFFFFFFu);
  return text;
}

// The race's head data for the NPC's sex lists a head part with a model.
bool RaceHasBaseHeadModel(const QRNRace* race, uint32_t sex) {
  const RaceHeadData* head = race != nullptr ? race->GetHeadData(sex) : nullptr;
  if (head == nullptr) return false;
  for (const RaceFormSlot& slot : head->GetHeadParts()) {
    const auto* part = dynamic_cast<const VLTHeadPart*>(slot.m_form);
    if (part != nullptr && part->GetModelPath() != nullptr && part->GetModelPath()[0] != '\0') return true;
  }
  return false;
}

// The renderer's texture of a face tint (made on the current renderer); null without one.
IDirect3DBaseTexture9* FaceTintD3DTexture(NiTexture* texture) {
  auto* data = texture != nullptr ? dynamic_cast<NiDX9TextureData*>(texture->GetRendererData()) : nullptr;
  return data != nullptr ? data->GetD3DTexture() : nullptr;
}

// Finds the bone node of that name directly under the fade node, else makes
// one at the bone's local translation and attaches it there.
NiAVObject* FaceExportBoneNode(QXFadeNode* fade, NiAVObject* bone) {
  for (uint32_t i = 0; i < fade->GetArrayCount(); ++i) {
    NiAVObject* child = fade->GetAt(i);
    if (child != nullptr && child->GetName() == bone->GetName()) return child;
  }
  NiNodePtr node = new NiNode;
  node->SetName(bone->GetName());
  node->SetTranslate(bone->GetTranslate());
  fade->AttachChild(node);
  return node;
}

}  // namespace

void QRNNPC::SetBatchRunInProgress(bool running) { s_batchRunInProgress = running; }
bool QRNNPC::IsBatchRunInProgress() { return s_batchRunInProgress; }

bool QRNNPC::ExportFaceGenData(bool exportTint, bool exportGeometry) {
  // 1. Only NPCs with their own face and a file to be written for.
  auto* race = dynamic_cast<QRNRace*>(GetRace());
  if (race == nullptr || GetFormID() == kPlayerFormID || GetFile(0) == nullptr ||
      UsesTemplateData(kUseTemplateTraits)) {
    return false;
  }
  // 2. The face is built from the NPC's own data.
  QRNForm* savedTemplate = GetTemplate();
  SetTemplate(nullptr);
  // 3.
  NiPointer<NiNode> head;
  if ((race->GetRaceFlags() & QRNRace::kFlagFaceGenHead) != 0) race->BuildFaceGenHead(head, this, true, false);
  // 4.
  if (exportTint) ExportFaceTint();
  if (exportGeometry) ExportFaceGeometry(head);
  // 5. The world goes after every NPC, so a long export does not grow in memory.
  DropCachedHead();
  QRN::ClearWorld();
  head = nullptr;
  // 6.
  SetTemplate(savedTemplate);
  return true;
}

void QRNNPC::ExportFaceTint() {
  // 1.
  const QRNFile* file = GetFile(0);
  if (file == nullptr || file->GetFileName() == nullptr) {
    ReportAssertionFailure(__FILE__, __LINE__, "Invalid owner file during export of face tint texture.");
    return;
  }
  // 2. Every folder through the one case-insensitive path mapping: the
  // per-file folder lands in the same "Data" tree as the others.
  const char* fileName = file->GetFileName();
  CreateFaceExportFolders(kFaceTintFolders,
                          FaceExportText("Data\\Textures\\Actors\\Character\\FaceGenData\\FaceTint\\%s", fileName, 0));
  // 3.
  if (!RaceHasBaseHeadModel(dynamic_cast<const QRNRace*>(GetRace()), uint32_t(IsFemale() ? 1 : 0))) return;
  std::vector<NPCTintEntry> layers;
  BuildTintLayers(layers);
  NiPointer<NiTexture> texture;
  if (!QXFaceGenManager::BuildFaceTintTexture(layers, texture)) return;
  IDirect3DBaseTexture9* d3dTexture = FaceTintD3DTexture(texture);
  // Without a renderer there is no texture to save; as a failed save, the files stay missing.
  if (d3dTexture == nullptr) return;
  const char* format = "Data\\Textures\\Actors\\Character\\FaceGenData\\FaceTint\\%s\\%08X";
  const std::string stem = FaceExportText(format, fileName, GetFormID());
  if (!s_batchRunInProgress) D3DXSaveTextureToFileA((stem + ".dds").c_str(), D3DXIFF_DDS, d3dTexture, nullptr);
  D3DXSaveTextureToFileA((stem + ".tga").c_str(), D3DXIFF_TGA, d3dTexture, nullptr);
}

void QRNNPC::ExportFaceGeometry(NiNode* faceNode) {
  // 1.
  const QRNFile* file = GetFile(0);
  if (file == nullptr || file->GetFileName() == nullptr) {
    ReportAssertionFailure(__FILE__, __LINE__, "Invalid owner file during export of face geometry.");
    return;
  }
  // 2.
  const char* fileName = file->GetFileName();
  CreateFaceExportFolders(kFaceGeomFolders,
                          FaceExportText("Data\\Meshes\\Actors\\Character\\FaceGenData\\FaceGeom\\%s", fileName, 0));
  const std::string path =
      FaceExportText("Data\\Meshes\\Actors\\Character\\FaceGenData\\FaceGeom\\%s\\%08X.NIF", fileName, GetFormID());
  // 3.
  if (faceNode == nullptr) return;
  // 4. The face at rest, its morphs baked into the vertices, moved under a plain node.
  NiNodePtr skinned = new NiNode;
  skinned->SetName("QXFaceGenNiNodeSkinned");
  if (auto* face = NiDynamicCast<QXFaceGenNiNode>(faceNode)) {
    if (QXFaceGenAnimationData* animation = face->GetAnimationData()) {
      animation->Reset(0.0f, true, true, true, true, false);
      animation->Update(0.0f, false);
    }
    face->SetFaceGenFlag(QXFaceGenNiNode::kUpdateRequested, true);
    face->UpdateMorphs(true);
  }
  for (uint32_t i = faceNode->GetArrayCount(); i-- > 0;) {
    NiAVObjectPtr child = faceNode->DetachChildAt(i);
    if (child != nullptr) skinned->AttachChild(child);
  }
  // 5.
  NiPointer<QXFadeNode> fade = new QXFadeNode;
  // 6. Each skin's bones become named nodes under the fade node.
  for (uint32_t i = 0; i < skinned->GetArrayCount(); ++i) {
    NiAVObject* child = skinned->GetAt(i);
    NiGeometry* geometry = child != nullptr ? child->IsGeometry() : nullptr;
    if (geometry == nullptr) continue;
    // The morphs are baked: the links to the model cache and the base shape stay behind.
    geometry->RemoveExtraData(QXFaceGenModelExtraData::GetModelName());
    geometry->RemoveExtraData(QXFaceGenModelExtraData::GetBaseMorphName());
    NiSkinInstance* skin = geometry->GetSkinInstance();
    if (skin == nullptr || skin->GetSkinData() == nullptr) continue;
    skin->SetRootParent(skinned);
    std::vector<NiAVObject*> bones;
    for (uint32_t b = 0; b < skin->GetBoneCount(); ++b) {
      NiAVObject* bone = skin->GetBone(b);
      if (bone != nullptr && bone->GetName().c_str() != nullptr && bone->GetName().c_str()[0] != '\0') {
        bones.push_back(FaceExportBoneNode(fade, bone));
        continue;
      }
      ReportWarning(WarningCategory::FaceGen, "Invalid bone '%s' on NPC '%s' (%08X). Please have an artist fix the art.",
                    bone != nullptr && bone->GetName().c_str() != nullptr ? bone->GetName().c_str() : "",
                    GetFormEditorID(), GetFormID());
      bones.push_back(bone);
    }
    skin->SetBones(std::move(bones));
  }
  // 7.
  fade->AttachChild(skinned);
  // 8. A face without parts names its own cause: its fade node then holds only the FaceGen node.
  if (skinned->GetChildCount() < 1) {
    ReportWarning(WarningCategory::FaceGen,
                  "Preprocessed face for NPC '%s' (%08X) should have at least 1 child under the FaceGen node to be "
                  "valid. Skipping export.",
                  GetFormEditorID(), GetFormID());
    return;
  }
  if (fade->GetChildCount() < 2) {
    ReportWarning(WarningCategory::FaceGen,
                  "Preprocessed face for NPC '%s' (%08X) should have at least 2 children under the fade node to be "
                  "valid. Skipping export.",
                  GetFormEditorID(), GetFormID());
    return;
  }
  QXStream stream;
  stream.InsertObject(fade);
  stream.SaveToFile(path.c_str());
}
