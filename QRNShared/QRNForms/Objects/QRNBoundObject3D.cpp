// A bound object's part in its references' 3D: the model's clone per
// reference, with scaled and directional-material copies kept in the model
// database. UI thread.

#include <cstdio>

#include "Platform/Gamebryo/NiCloningProcess.h"
#include "Platform/Gamebryo/NiNode.h"
#include "QRNShared/FileIO/ModelLoader.h"
#include "QRNShared/FileIO/QRN.h"
#include "QRNShared/FileIO/QRNModelDB.h"
#include "QRNShared/QRNForms/FormEnumString.h"
#include "QRNShared/QRNForms/Objects/QRNBoundObject.h"
#include "QRNShared/QRNForms/Objects/QRNObjectSTAT.h"
#include "QRNShared/QRNForms/World/QRNObjectREFR.h"
#include "QXMain/MessageHandler.h"
#include "QXMain/QXModelDB.h"
#include "QXShader/QXFadeNode.h"
#include "QXShader/QXMaterialObject.h"
#include "QXShader/QXShaderProperty.h"

namespace {

uint32_t g_scaledCopiesMade = 0;
uint32_t g_scaledCopiesReused = 0;

bool IsCountOnlyMarker(const QRNForm* form) {
  return form->GetFormID() == QRNObject::kDoorMarkerID || form->GetFormID() == QRNObject::kTravelMarkerID;
}

NiPointer<NiAVObject> CloneOfModel(NiAVObject* model) {
  if (model == nullptr) return nullptr;
  NiPointer<NiObject> copy(model->CloneWithDefaultProcess());
  return NiPointer<NiAVObject>(copy != nullptr ? copy->IsAVObject() : nullptr);
}

// A copy whose collision shapes and bodies are sized by scale (the scaled copy of a model).
NiPointer<NiAVObject> ScaledCloneOfModel(NiAVObject* model, float scale) {
  if (model == nullptr) return nullptr;
  NiCloningProcess process(static_cast<NiCloningProcess::CopyType>(NiObject::GetDefaultCopyType()));
  process.m_afScale[0] = process.m_afScale[1] = process.m_afScale[2] = scale;
  NiPointer<NiObject> copy(model->Clone(process));
  return NiPointer<NiAVObject>(copy != nullptr ? copy->IsAVObject() : nullptr);
}

// A full copy (own geometry data) for 3D that is edited in place; a copy
// that is not a node is put under a plain node.
NiPointer<NiAVObject> FullCopyOfModel(NiAVObject* model) {
  if (model == nullptr) return nullptr;
  NiCloningProcess process(static_cast<NiCloningProcess::CopyType>(NiObject::GetDefaultCopyType()));
  NiPointer<NiAVObject> copy(QRN::CopyModel(model, process));
  if (copy == nullptr || copy->IsNode() != nullptr) return copy;
  NiPointer<NiNode> holder(new NiNode());
  holder->AttachChild(copy);
  return NiPointer<NiAVObject>(static_cast<NiNode*>(holder));
}

// The scaled copy registered under name, or null (nothing is loaded).
NiPointer<NiNode> FindCachedModelCopy(const char* name) {
  QXEntryHandle handle;
  if (!QXModelDB::FindEntry(name, handle)) return nullptr;
  NiPointer<NiNode> root(QXModelDB::GetRoot(handle.Get()));
  handle.Release();
  return root;
}

// A static (form type 34) whose references show a directional material; null for any other object.
const QRNObjectSTAT* DirectionalStatic(const QRNBoundObject* object) {
  if (object->GetFormType() != kFormTypeSTAT) return nullptr;
  const auto* stat = dynamic_cast<const QRNObjectSTAT*>(object);
  return stat != nullptr && stat->GetDirectionalMaterial() != nullptr ? stat : nullptr;
}

// Shader flag of the geometry that takes projected texture coordinates.
constexpr uint32_t kFlagProjectedUV = 23;

// The name a scaled copy of object's model for reference is kept under: with a directional material, the material's.
void ScaledCopyName(const QRNBoundObject* object, const QRNObjectREFR* reference, bool directional, char* out) {
  if (directional) {
    object->GetScaledDirectionalCopyName(reference, out);
  } else {
    object->GetScaledCopyName(reference, out);
  }
}

}  // namespace

uint32_t QRNBoundObject::GetScaledCopiesMade() { return g_scaledCopiesMade; }
uint32_t QRNBoundObject::GetScaledCopiesReused() { return g_scaledCopiesReused; }

NiPointer<NiAVObject> QRNBoundObject::Create3D(QRNObjectREFR* reference) { return Clone3D(reference, false); }

NiPointer<NiNode> QRNBoundObject::Load3D(const QRNObjectREFR* reference) {
  char path[kPathSize];
  GetModelPathForReference(reference, path);
  if (path[0] == '\0') return nullptr;
  // The model loader's priority class travels with the request; a temporary
  // reference (a dialog's preview or a check) asks at priority 6.
  const uint32_t priority =
      reference != nullptr && reference->IsTemporary() ? 6 : ModelLoader::GetObjectPriority(this);
  // A reference of another scale takes the scaled copy when one was
  // registered, and a directional material its copy for the material.
  const QRNObjectSTAT* directional = DirectionalStatic(this);
  char cached[kPathSize] = "";
  if (reference != nullptr && reference->GetScale() != 1.0f) {
    ScaledCopyName(this, reference, directional != nullptr, cached);
  } else if (directional != nullptr) {
    GetDirectionalCopyName(reference, cached);
  }
  if (cached[0] != '\0') {
    if (NiPointer<NiNode> found = FindCachedModelCopy(cached)) {
      if (reference != nullptr && reference->GetScale() != 1.0f) ++g_scaledCopiesReused;
      if (directional != nullptr && !directional->GetDirectionalMaterial()->HasShaderData())
        directional->ProjectDirectionalMaterial(found, reference);
      return found;
    }
  }
  NiPointer<NiNode> root;
  if (!QRNModelDB::RequestModel(this, path, root, priority)) return nullptr;
  return root;
}

NiPointer<NiNode> QRNBoundObject::CreateMarker3D(const char* nodeName, const char* modelFile, float scale) {
  if (modelFile == nullptr || modelFile[0] == '\0') return nullptr;
  char path[kPathSize];
  std::snprintf(path, sizeof path, "Meshes\\%s", modelFile);
  NiPointer<NiNode> model;
  if (QXModelDB::Demand(path, model, QXModelDB::DemandArguments()) != QXResource::kResultSuccess || model == nullptr) {
    return nullptr;
  }
  NiPointer<NiAVObject> clone = CloneOfModel(model);
  if (clone == nullptr) return nullptr;
  clone->SetScale(scale);
  if (nodeName != nullptr && nodeName[0] != '\0') clone->SetName(nodeName);
  NiPointer<NiNode> node(NiDynamicCast<NiNode>(static_cast<NiAVObject*>(clone)));
  if (node == nullptr) {
    node = new QXFadeNode();
    node->AttachChild(clone);
  }
  UpdateBoundsFromModel(node);
  node->SetName(GetFormEditorID());
  return node;
}

NiPointer<NiAVObject> QRNBoundObject::Clone3D(QRNObjectREFR* reference, bool copy) {
  // The door and travel markers, of very many references, only count theirs.
  if (reference != nullptr && IsCountOnlyMarker(this)) reference = nullptr;
  NiPointer<NiNode> model = Load3D(reference);
  if (model == nullptr) return nullptr;
  // The object's form flag 0x10 passes to the reference built from it.
  if (reference != nullptr && (GetFlags() & 0x10) != 0) reference->SetFlags(reference->GetFlags() | 0x10);
  // One node per reference: a reference building its 3D again is listed once.
  if (reference != nullptr && IsReferenceListed(reference)) RemoveReference(reference);
  AddReference(reference);
  float scale = reference != nullptr ? reference->GetScale() : 1.0f;
  if (scale == model->GetScale()) scale = 1.0f;  // the model is the scaled copy already
  if (scale == 0.0f) {
    ReportWarning(WarningCategory::Models, "%s has a scale of 0.  Change it in the editor.",
                  reference != nullptr ? reference->GetFormEditorID() : "");
    scale = 1.0f;
  }
  NiPointer<NiAVObject> clone = copy ? FullCopyOfModel(model) : CloneOfModel(model);
  if (clone == nullptr) return nullptr;
  char path[kPathSize];
  GetModelPathForReference(reference, path);
  const char* label = GetFormEditorID()[0] != '\0' ? GetFormEditorID()
                      : GetFullName()[0] != '\0'   ? GetFullName()
                      : path[0] != '\0'            ? path
                                                   : GetModelPathText();
  char name[kPathSize + 8];
  std::snprintf(name, sizeof name, "%s %s", copy ? "COPY" : "CLONE", label);
  clone->SetName(name);
  // A material drawn from its own shader values marks the lighting shaders;
  // one without is projected onto the geometry below.
  const QRNObjectSTAT* directional = DirectionalStatic(this);
  QXMaterialObject* material = directional != nullptr ? directional->GetDirectionalMaterial() : nullptr;
  const bool projected = material != nullptr && !material->HasShaderData();
  if (material != nullptr && material->HasShaderData()) {
    if (!QXShaderProperty::SetShaderFlagOnSubtree(clone, kFlagProjectedUV, true, true)) {
      ReportWarning(WarningCategory::Shaders, "Trying to use directional material on non-lighting shader object: %s.",
                    clone->GetName().c_str());
    }
    directional->SetDirectionalShaderValues(clone);
  }
  bool applied = false;
  bool reportEmpty = false;
  // The first reference of a new scale registers the scaled model (with its
  // material); the reference is given a clone of that copy.
  if (scale != 1.0f && model->GetScale() == 1.0f) {
    if (NiPointer<NiAVObject> scaledClone = ScaledCloneOfModel(model, scale)) {
      scaledClone->SetName(name);
      clone = scaledClone;
    }
    clone->SetScale(scale);
    char scaled[kPathSize];
    ScaledCopyName(this, reference, directional != nullptr, scaled);
    if (NiPointer<NiNode> existing = FindCachedModelCopy(scaled)) {
      if (existing->GetScale() == scale) return Clone3D(reference, copy);
      if (directional != nullptr) {
        ReportWarning(WarningCategory::Models, "Invalid scale found on QXModelDB copy of file '%s' (%08X)",
                      GetFormEditorID(), GetFormID());
      } else {
        ReportWarning(WarningCategory::Models, "Invalid scale found on QXModelDB copy of file '%s'", scaled);
      }
    } else {
      if (directional != nullptr) {
        // The material's copy of the model, when there is one, at this scale.
        char materialCopy[kPathSize];
        GetDirectionalCopyName(reference, materialCopy);
        if (NiPointer<NiNode> found = FindCachedModelCopy(materialCopy)) {
          if (NiPointer<NiAVObject> scaledClone = ScaledCloneOfModel(found, scale)) {
            scaledClone->SetName(name);
            scaledClone->SetScale(scale);
            clone = scaledClone;
          }
        }
        if (projected) {
          applied = directional->ProjectDirectionalMaterial(NiDynamicCast<NiNode>(static_cast<NiAVObject*>(clone)),
                                                            reference);
          reportEmpty = !applied;
        }
      }
      if (auto* node = NiDynamicCast<NiNode>(static_cast<NiAVObject*>(clone))) {
        QXEntryHandle handle;
        if (QXModelDB::AddEntry(scaled, node, handle, 0) == 0) {
          ++g_scaledCopiesMade;
          clone = CloneOfModel(node);
          if (clone == nullptr) return nullptr;
        }
      }
    }
  } else if (projected) {
    // The material's copy of the model carries it already; any other model takes it here.
    char materialCopy[kPathSize];
    GetDirectionalCopyName(reference, materialCopy);
    applied = FindCachedModelCopy(materialCopy) != nullptr ||
              directional->ProjectDirectionalMaterial(NiDynamicCast<NiNode>(static_cast<NiAVObject*>(clone)), reference);
    reportEmpty = !applied;
  }
  if (reportEmpty) {
    ReportWarning(WarningCategory::Models, "Empty directional material found for '%s' (%08X)", GetFormEditorID(),
                  GetFormID());
  }
  if (applied) directional->SetDirectionalProjection(clone, reference);
  clone->SetAppCulled(false);
  clone->SetScale(1.0f);
  clone->SetRotate(NiMatrix3::IDENTITY);
  clone->SetTranslate(NiPoint3(0.0f, 0.0f, 0.0f));
  return clone;
}
