// The NPC dialog's preview: the working copy's body (its 3D with worn
// items) or its FaceGen head built through the race, on the dialog's
// temporary reference of the working copy (DialogPreviewReference).

#include "Mondrel/QRNForms/Character/QRNNPCDialog.h"

#include <array>
#include <vector>

#include "Mondrel/misc/DialogFramework/DialogExtraData.h"
#include "Mondrel/misc/DialogFramework/QRNDialog.h"
#include "Mondrel/misc/Previews/DialogPreviewReference.h"
#include "Mondrel/misc/Previews/QRNPreviewControl.h"
#include "Platform/Gamebryo/NiColor.h"
#include "Platform/Gamebryo/NiGeometry.h"
#include "Platform/Gamebryo/NiNode.h"
#include "QRNShared/FaceGen/QXFaceGenManager.h"
#include "QRNShared/FaceGen/QXFaceGenNiNode.h"
#include "QRNShared/QRNForms/Character/NPCTintEntry.h"
#include "QRNShared/QRNForms/Character/QRNNPC.h"
#include "QRNShared/QRNForms/Character/QRNRace.h"
#include "QRNShared/QRNForms/World/QRNObjectREFR.h"
#include "QXShader/Shaders/QXLightingShaderMaterial.h"
#include "QXMain/MessageHandler.h"
#include "QXShader/Shaders/QXLightingShaderMaterialFace.h"
#include "QXShader/Shaders/QXLightingShaderMaterialFaceTint.h"
#include "QXShader/Shaders/QXLightingShaderProperty.h"

namespace npc_dialog_preview {

using Dialog = QRNNPCDialog;

// The shader property flag of geometry tinted with the body colour.
constexpr uint32_t kBodyTintFlag = 21;

// Gives null until UpdatePreview has added the control to the window, so each caller tests the
// result.
QRNPreviewControl* Preview(HWND window) { return QRNDialog::FindPreviewControl(window, uint32_t(Dialog::kPreview)); }

// Walks the scene graph depth first and appends each geometry it meets, without clearing out
// first. A geometry ends its branch, a node passes on its children, and another kind of object
// adds nothing. The null test lets empty child slots be passed in as they are.
void CollectGeometry(NiAVObject* object, std::vector<NiGeometry*>& out) {
  if (object == nullptr) return;
  if (NiGeometry* geometry = object->IsGeometry()) {
    out.push_back(geometry);
    return;
  }
  if (auto* node = NiDynamicCast<NiNode>(object)) {
    for (uint32_t i = 0; i < node->GetArrayCount(); ++i) CollectGeometry(node->GetAt(i), out);
  }
}

}  // namespace npc_dialog_preview

QRNObjectREFR* QRNNPCDialog::GetPreviewReference(HWND window) { return DialogPreviewReference::Find(window); }

// Gives a face only while the head radio is checked, so null can mean that the body is chosen,
// that there is no reference or 3D yet, or that no head was built. The search covers the root's
// direct children, not deeper levels.
NiNode* QRNNPCDialog::GetPreviewFace(HWND window) {
  if (IsDlgButtonChecked(window, kHeadPreviewRadio) != BST_CHECKED) return nullptr;
  QRNObjectREFR* reference = GetPreviewReference(window);
  auto* root = reference != nullptr ? NiDynamicCast<NiNode>(reference->Get3D()) : nullptr;
  if (root == nullptr) return nullptr;
  // The head preview's fade node holds the face.
  for (uint32_t i = 0; i < root->GetArrayCount(); ++i) {
    if (auto* face = NiDynamicCast<QXFaceGenNiNode>(root->GetAt(i))) return face;
  }
  return nullptr;
}

// Recolours the 3D already on the reference without rebuilding it. UpdatePreview must have made
// the reference and its 3D before; when either is missing, nothing is done.
void QRNNPCDialog::UpdatePreviewTint(QRNNPC* form, HWND window) {
  using namespace npc_dialog_preview;
  QRNObjectREFR* reference = GetPreviewReference(window);
  if (reference == nullptr || reference->Get3D() == nullptr) return;
  std::vector<NPCTintEntry> layers;
  form->BuildTintLayers(layers);
  // The preview only shows the body tint: the working copy keeps the
  // texture lighting it was read with, so OK alone does not rewrite it.
  NiColor body;
  // The lighting has to be read before ComputeBodyTint and set again after it. Read later, it
  // might no longer be the colour the form came with.
  const std::array<uint8_t, 3> lighting = form->GetTextureLighting();
  form->ComputeBodyTint(body, false);
  form->SetTextureLighting(lighting[0], lighting[1], lighting[2]);
  std::vector<NiGeometry*> geometries;
  CollectGeometry(reference->Get3D(), geometries);
  for (NiGeometry* geometry : geometries) {
    auto* property = NiDynamicCast<QXLightingShaderProperty>(geometry->GetShaderProperty());
    QXLightingShaderMaterial* material = property != nullptr ? property->GetLightingMaterial() : nullptr;
    if (material == nullptr) continue;
    // The material's class picks the tint: a face material gets a texture built from all the
    // layers, a face tint material gets the single body colour. Geometry of neither class is
    // reported if it carries the body tint flag and is otherwise left alone.
    if (auto* face = dynamic_cast<QXLightingShaderMaterialFace*>(material)) {
      QXFaceGenManager::BuildFaceTintTexture(layers, face->m_spTintTexture);
    } else if (auto* tinted = dynamic_cast<QXLightingShaderMaterialFaceTint*>(material)) {
      tinted->m_afTintColor[0] = body.r;
      tinted->m_afTintColor[1] = body.g;
      tinted->m_afTintColor[2] = body.b;
    } else if (property->GetFlag(kBodyTintFlag)) {
      ReportWarning(WarningCategory::FaceGen,
                    "Geometry '%s' trying to use solid tinting but is not using the correct lighting material. Please "
                    "re-export with the FaceGen flag if you intend to tint this geometry.",
                    geometry->GetName().c_str() != nullptr ? geometry->GetName().c_str() : "");
    }
  }
  if (QRNPreviewControl* preview = Preview(window)) preview->Update(0.0f, true);
}

// Works in stages: the extra list, the control and the reference are made on first use, the old 3D
// is dropped, the head or body is set, and the tint goes on last because it needs the new 3D.
void QRNNPCDialog::UpdatePreview(QRNNPC* form, HWND window, bool resetCamera) {
  using namespace npc_dialog_preview;
  static bool s_busy = false;  // reading the dialog back can send messages to it again
  // The flag is one static for all windows, so a nested call returns at once and does not disturb
  // the 3D the outer call is building.
  if (s_busy || GetDlgItem(window, kPreview) == nullptr) return;
  if (QRNDialog::GetExtraList(window) == nullptr) QRNDialog::CreateExtraList(window);
  if (Preview(window) == nullptr) {
    const uint32_t record[3] = {uint32_t(kPreview), 0, QRNDialog::CurrentPreviewSizeWord()};
    QRNDialog::AddPreviewControl(window, record);
  }
  if (DialogPreviewReference::FindOrMake(window, form) == nullptr) return;
  s_busy = true;
  SetDlgItemTextA(window, kPreviewStatus, "Updating...");
  QRNObjectREFR* reference = GetPreviewReference(window);
  // Read before Drop3D, so that it tells whether the reference had 3D on entry. A first showing
  // resets the camera even when the caller did not ask for it.
  const bool firstShow = reference->Get3D() == nullptr;
  DialogPreviewReference::Drop3D(window, uint32_t(kPreview));
  NiAVObject* root = nullptr;
  const bool head = IsDlgButtonChecked(window, kHeadPreviewRadio) == BST_CHECKED;
  auto* race = dynamic_cast<QRNRace*>(form->GetRace());
  // With the head chosen but no FaceGen race, root stays null and Show is called with no 3D at
  // all; the body is not put in its place.
  if (head && race != nullptr && IsFaceGenRace(race)) {
    NiPointer<NiNode> face;
    // The head goes under a fade node, as a reference's 3D root must be.
    if (race->BuildFaceGenHead(face, form, true, false) && face != nullptr) {
      root = DialogPreviewReference::Set3D(reference, face);
    }
  } else if (!head) {
    root = reference->Load3D();
  }
  DialogPreviewReference::Show(Preview(window), root, 3.14159265f, reference, firstShow || resetCamera);
  s_busy = false;
  UpdatePreviewTint(form, window);
  SetDlgItemTextA(window, kPreviewStatus, "");
}

void QRNNPCDialog::ReleasePreview(HWND window) { DialogPreviewReference::Release(window, uint32_t(kPreview)); }
