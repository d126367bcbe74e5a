/*
 * Loads the 3D of one placed reference as an I/O task, with variants for trees and characters.
 * RequestFiles picks the model path and load category; Run or Load3DInBackground then loads the
 * model and clones it, and PostProcess attaches the clone to the world and closes the loader's
 * bookkeeping. The reference is held by handle and looked up again at each step, since it may be
 * gone by then. Cancelling sets a flag that the steps test. Trees also register their root with
 * the tree manager, and characters copy biped parts in the background and hand them over after the
 * attach.
 */
#include "QRNShared/FileIO/QueuedReference.h"

#include "QRNShared/FaceGen/QXFaceGenManager.h"
#include "QRNShared/QRNForms/Character/QRNNPC.h"

#include <cstdio>
#include <cstring>

#include "QRNShared/FileIO/ModelLoader.h"
#include "QRNShared/FileIO/QRN.h"
#include "QRNShared/FileIO/QRNModelDB.h"
#include "QRNShared/SpeedTree/QXTreeManager.h"
#include "QXShader/QXFadeNode.h"
#include "QRNShared/ExtraData/ExtraDataList.h"
#include "QRNShared/FormComponents/QRNModel.h"
#include "QRNShared/FormComponents/QRNModelTextureSwap.h"
#include "QRNShared/QRNForms/FormEnumString.h"
#include "QRNShared/QRNForms/World/QRNObjectCELL.h"
#include "QXCore/Memory/ThreadLocalRecord.h"
#include "QXCore/QXString.h"
#include "QXMain/IOManager.h"
#include "QXMain/MessageHandler.h"

namespace {

// Takes the place of the categories 1 to 3 from QRN::GetReferenceLoadCategory.
constexpr uint32_t kDistantLODCategory = 6;

const char* TypeName(const QRNForm* form) {
  // The form type indexes the name table, so a value past its end gives an empty name instead of a
  // read beyond it.
  if (form == nullptr || form->GetFormType() >= kFormTypeCount) {
    return "";
  }
  return formEnumString[form->GetFormType()].pFormString;
}

}  // namespace

QueuedReference::QueuedReference(QRNObjectREFR* reference, uint32_t priority) : IOTask(priority) {
  if (reference != nullptr) {
    reference->GetHandle(m_handle);
    // The cell is remembered from this moment because its queued count is the one Attach3D lowers,
    // even if the reference has another parent by then.
    m_cell = reference->GetParentCell();
    m_baseObject = reference->GetBaseObject();
    m_formID = reference->GetFormID();
  }
}

QueuedReference::~QueuedReference() = default;

bool QueuedReference::RequestFiles(QRNObjectREFR* reference) {
  const QRNForm* base = reference != nullptr ? reference->GetBaseObject() : nullptr;
  if (base == nullptr) {
    return false;
  }
  QXString path;
  base->GetModelPath(path);
  m_modelPath = path.c_str();
  // Distant LOD on either the reference or its base wins over the base's type: an NPC with it gets
  // 6 instead of 3.
  m_loadCategory = reference->HasDistantLOD() || reference->BaseObjectHasDistantLOD()
                       ? kDistantLODCategory
                       : QRN::GetReferenceLoadCategory(base);
  return !m_modelPath.empty();
}

bool QueuedReference::ValidateRoot(NiAVObject* root) { return root != nullptr; }

void QueuedReference::LoadModel() {
  // A path ending in a separator names a folder (an NPC's face folder), not
  // a model: nothing is read, and no missing model is reported.
  const size_t length = m_modelPath.size();
  if (length > 0 && (m_modelPath[length - 1] == '\\' || m_modelPath[length - 1] == '/')) return;
  NiPointer<NiNode> model;
  // The model is stored only when it was both loaded and accepted. After a failure m_model stays
  // as it was, and with none there Build3D makes no copy.
  if (QRNModelDB::RequestModel(m_baseObject, m_modelPath.c_str(), model) && ValidateRoot(model)) {
    m_model = model;
  }
}

void QueuedReference::Run() {
  if (IsCancelled()) {
    return;
  }
  LoadModel();
  // The reference's copy is made here on the worker rather than on the UI
  // thread; its texture swaps wait for the attach.
  Build3D(false);
}

void QueuedReference::Finish() {
  // Reference tasks go straight to the completed queue (not through the loader's thread).
  if (IsCancelled()) {
    return;
  }
  if (IOManager* manager = IOManager::GetSingleton()) {
    manager->QueueCompletedTask(this);
  }
}

bool QueuedReference::GetDescription(char* buffer, uint32_t size) {
  if (buffer == nullptr || size == 0) {
    return false;
  }
  if (IsCancelled()) {
    buffer[0] = '\0';
    return false;
  }
  // Written when asked (thousands of tasks are made per cell and few are ever described).
  QXHandleRefPointer<QRNObjectREFR> pointer = MakeReferencePointerFromConstHandle(m_handle);
  const QRNObjectREFR* reference = pointer.Get();
  // When the reference is gone its editor ID is left empty, while the form ID and type still come
  // from the task's own members. The text is cut to fit the buffer and stays terminated.
  const char* editorID = reference != nullptr ? reference->GetFormEditorID() : "";
  std::snprintf(buffer, size, "Queued ref '%s' (%08X) of type %s", editorID != nullptr ? editorID : "", m_formID,
                TypeName(m_baseObject));
  return true;
}

// Can be called repeatedly: the copy is made once and the swaps are applied once. After Run has
// built the copy without swaps, the call from Attach3D only adds them.
void QueuedReference::Build3D(bool withSwaps) {
  if (m_model != nullptr && m_loaded3D == nullptr) {
    NiPointer<NiObject> copy(m_model->CloneWithDefaultProcess());
    m_loaded3D = copy != nullptr ? copy->IsAVObject() : nullptr;
  }
  if (!withSwaps || m_loaded3D == nullptr || m_swapsApplied) {
    return;
  }
  // Set before the reference is looked up, so a reference that has gone by now is not tried again.
  m_swapsApplied = true;
  QXHandleRefPointer<QRNObjectREFR> pointer = MakeReferencePointerFromConstHandle(m_handle);
  if (QRNObjectREFR* reference = pointer.Get()) {
    QRNModelTextureSwap::ApplyBaseObjectSwaps(reference->GetBaseObject(), m_loaded3D);
  }
}

bool QueuedReference::RunInBackground() { return Load3DInBackground(); }

// False means only that the task was cancelled; a model that could not be loaded still gives true.
bool QueuedReference::Load3DInBackground() {
  if (IsCancelled()) {
    return false;
  }
  LoadModel();
  Build3D(true);
  return true;
}

void QueuedReference::PostProcess() { Attach3D(); }

void QueuedReference::Attach3D() {
  if (IsCancelled()) {
    return;
  }
  QXHandleRefPointer<QRNObjectREFR> pointer = MakeReferencePointerFromConstHandle(m_handle);
  QRNObjectREFR* reference = pointer.Get();
  ModelLoader* loader = ModelLoader::GetSingletonOrNull();
  // Tests the parent cell the reference has now. If it is not loaded nothing is attached, but the
  // bookkeeping below still runs.
  if (reference != nullptr && QRNObjectCELL::IsLoaded(reference->GetParentCell(), false)) {
    Build3D(true);
    if (QRN* world = QRN::GetSingletonOrNull()) {
      world->AttachReference(reference, reference->GetParentCell(), this, 0, nullptr);
    }
  }
  // The count is lowered only when Settle returns true, and on the cell remembered at
  // construction.
  if (Settle() && m_cell != nullptr) {
    m_cell->DecrementQueuedRefCount();
  }
  if (reference != nullptr) {
    reference->Set3DState(ModelLoader::kLoaded);
  }
  // The task gives up its copy here. QueuedTree::DropUntakenTree, which runs afterwards, depends
  // on this when it counts the remaining references.
  m_loaded3D = nullptr;
  if (loader != nullptr) {
    loader->RemoveQueuedReference(m_handle.GetValue());
  }
}

void QueuedReference::Cancel() {
  // Atomic because the flag is read by steps on the worker thread. A step already past its test
  // runs on until the next one.
  __atomic_store_n(&m_cancelled, true, __ATOMIC_SEQ_CST);
}

bool QueuedTree::RequestFiles(QRNObjectREFR* reference) {
  const bool requested = QueuedReference::RequestFiles(reference);
  // Narrows the base rule: for a tree only the reference's own distant LOD keeps category 6. If
  // just the base object has it, the category goes back to the one for the base's type.
  if (reference != nullptr && !reference->HasDistantLOD()) {
    m_loadCategory = QRN::GetReferenceLoadCategory(reference->GetBaseObject());
  }
  return requested;
}

// Covers a task that ends without PostProcess, whose registered tree would otherwise stay with the
// manager.
QueuedTree::~QueuedTree() { DropUntakenTree(); }

void QueuedTree::Run() {
  QueuedReference::Run();
  if (!IsCancelled()) RegisterBuiltTree();
}

bool QueuedTree::Load3DInBackground() {
  const bool handled = QueuedReference::Load3DInBackground();
  if (handled) RegisterBuiltTree();
  return handled;
}

void QueuedTree::PostProcess() {
  QueuedReference::PostProcess();
  // Has to come after the attach, which is where the world can take its own hold on the tree.
  DropUntakenTree();
}

void QueuedTree::RegisterBuiltTree() {
  auto* root = NiDynamicCast<QXFadeNode>(static_cast<NiAVObject*>(m_loaded3D));
  // Registers at most once, and only a fade node root while the tree manager exists.
  if (root == nullptr || m_registered != nullptr || QXTreeManager::GetSingleton() == nullptr) return;
  QXHandleRefPointer<QRNObjectREFR> pointer = MakeReferencePointerFromConstHandle(m_handle);
  QRNObjectREFR* reference = pointer.Get();
  if (reference == nullptr) return;
  // The manager finds the tree form through the root's reference.
  root->SetOwner(reference);
  m_registered = m_loaded3D;
  QRNObjectREFR::RegisterTree3D(root);
}

// Decides by reference count whether the tree was used. With m_loaded3D already cleared, a count
// of 1 means only m_registered holds it; if m_loaded3D still points to it, the same case shows as
// 2. A higher count means something else has taken it.
void QueuedTree::DropUntakenTree() {
  if (m_registered == nullptr) return;
  // Held by this task alone (and not by m_loaded3D): no reference took it.
  const bool untaken = m_registered->GetRefCount() == (m_loaded3D == m_registered ? 2u : 1u);
  if (untaken) {
    // Done while m_registered still holds the node, since clearing it below can release the last
    // reference.
    if (QXTreeManager* manager = QXTreeManager::GetSingleton()) manager->RemoveTreeNode(m_registered);
  }
  m_registered = nullptr;
}

bool QueuedTree::ValidateRoot(NiAVObject* root) {
  if (root == nullptr) {
    return false;
  }
  const char* type = root->GetRTTI() != nullptr ? root->GetRTTI()->GetName() : "";
  // Only the root's own class name is compared, so a type derived from either of these is refused.
  // LoadModel then keeps no model, and the task builds no copy.
  if (std::strcmp(type, "QXTreeNode") == 0 || std::strcmp(type, "QXLeafAnimNode") == 0) {
    return true;
  }
  const char* name = root->GetName().c_str();
  ReportWarning(WarningCategory::Models,
                "%s is not a QXTreeNode or a QXLeafAnimNode. Please re-export this file properly.",
                name != nullptr ? name : m_modelPath.c_str());
  return false;
}

void QueuedCharacter::Run() {
  QueuedReference::Run();
  if (!IsCancelled()) RunCharacterStep();
}

bool QueuedCharacter::Load3DInBackground() {
  const bool handled = QueuedReference::Load3DInBackground();
  if (handled) {
    RunCharacterStep();
    // The biped parts are on the character now.
    ModelLoader* loader = ModelLoader::GetSingletonOrNull();
    // The parts task is removed only when this task has a 3D to show for the character.
    if (m_loaded3D != nullptr && loader != nullptr) loader->RemoveCharacterPartsTask(m_handle.GetValue());
  }
  return handled;
}

void QueuedCharacter::RunCharacterStep() {
  QXHandleRefPointer<QRNObjectREFR> pointer = MakeReferencePointerFromConstHandle(m_handle);
  // Set just for the length of the step and cleared again before the pointer from the handle goes
  // out of scope.
  SetCurrentLoadingReference(pointer.Get(), m_loaded3D);
  LoadCharacterInBackground();
  SetCurrentLoadingReference(nullptr, nullptr);
}

void QueuedCharacter::LoadCharacterInBackground() {
  if (m_partsLoaded) return;
  // Set before the loop, so a pass stopped by cancelling is not taken up again.
  m_partsLoaded = true;
  for (HeldPart& held : m_parts) {
    if (IsCancelled()) return;
    // Slots that QueueParts left without a path have nothing to load.
    if (held.m_path.empty() || held.m_3D != nullptr) continue;
    NiPointer<NiNode> model;
    if (!QRNModelDB::RequestModel(nullptr, held.m_path.c_str(), model) || model == nullptr) continue;
    NiPointer<NiObject> copy(model->CloneWithDefaultProcess());
    held.m_3D = copy != nullptr ? copy->IsAVObject() : nullptr;
    // The shared model is kept only beside a finished copy, so a filled m_3D marks a part ready to
    // hand over.
    if (held.m_3D != nullptr) held.m_preloaded.m_model = model;
  }
}

void QueuedCharacter::PostProcess() {
  QXHandleRefPointer<QRNObjectREFR> pointer = MakeReferencePointerFromConstHandle(m_handle);
  // A cancelled task counts as having no reference and therefore no biped, which leaves only the
  // release of the parts at the end.
  QRNObjectREFR* reference = IsCancelled() ? nullptr : pointer.Get();
  BipedAnimPtr biped = reference != nullptr ? *reference->GetExtraDataList().GetBiped() : BipedAnimPtr();
  uint64_t held = 0;
  for (uint32_t i = 0; i < BipedAnim::kObjectCount; ++i) {
    // One bit per slot: copies in slots 0 and 5 give 0x21.
    if (m_parts[i].m_3D != nullptr) held |= uint64_t(1) << i;
  }
  // Dressing the NPC's new 3D leaves the held parts to the hand-over.
  if (biped) biped->SetPendingParts(held);
  QueuedReference::PostProcess();
  if (biped) {
    // The attach may have removed the reference or given it another biped, so both are checked
    // again. The local pointer keeps the old biped alive, and its pending state is ended even when
    // nothing is handed over.
    QXHandleRefPointer<QRNObjectREFR> after = MakeReferencePointerFromConstHandle(m_handle);
    if (after.Get() == reference && *reference->GetExtraDataList().GetBiped() == biped) {
      HandOverParts(reference, *biped);
    }
    biped->EndPendingParts();
  }
  for (HeldPart& part : m_parts) part = HeldPart();
}

void QueuedCharacter::HandOverParts(QRNObjectREFR* reference, BipedAnim& biped) {
  if (reference->Get3D() == nullptr) return;
  for (uint32_t i = 0; i < BipedAnim::kObjectCount; ++i) {
    HeldPart& held = m_parts[i];
    if (held.m_3D == nullptr) continue;
    // Only to the object that still shows what the copy was made of, and has no 3D yet.
    const BipedObject& object = biped.GetObject(i);
    // The item, the part and the model path must all match what QueueParts noted, since the
    // character may have changed equipment while the copy was loading.
    const char* path = object.m_part != nullptr ? object.m_part->GetModelPath() : nullptr;
    if (object.m_3D != nullptr || object.m_item != held.m_item || object.m_part != held.m_part || path == nullptr ||
        held.m_path != path) {
      continue;
    }
    biped.AttachLoadedPart(&held.m_preloaded, held.m_3D, i);
  }
}

void QueuedCharacter::QueueParts(QRNObjectREFR* reference) {
  auto* npc = reference != nullptr ? dynamic_cast<QRNNPC*>(reference->GetBaseObject()) : nullptr;
  if (npc == nullptr || npc->HasLeveledTemplate() || IOManager::GetSingleton() == nullptr) return;
  BipedAnimPtr biped = *reference->GetExtraDataList().GetBiped();
  if (!biped) return;
  // What the NPC wears goes on its biped now, so that the models of its
  // parts load in the background; dressing its 3D then finds them loaded.
  npc->InitWornItems(reference, biped.Get());
  // Follows InitWornItems, which fills the biped that this call and the loop below read.
  biped->QueueModels(GetPriority(), nullptr);
  // The parts the character step copies: worn armour and carried weapons, torches and quivers.
  for (uint32_t i = 0; i < BipedAnim::kObjectCount; ++i) {
    const BipedObject& object = biped->GetObject(i);
    if (object.m_item == nullptr || object.m_part == nullptr) continue;
    if (!BipedAnim::IsHandedOver(object.m_item, i)) continue;
    const char* path = object.m_part->GetModelPath();
    if (path == nullptr || path[0] == '\0') continue;
    m_parts[i].m_item = object.m_item;
    m_parts[i].m_part = object.m_part;
    // Kept as the loading path and, in HandOverParts, as the proof that the part still shows the
    // same model.
    m_parts[i].m_path = path;
  }
}

bool QueuedCharacter::RequestFiles(QRNObjectREFR* reference) {
  if (reference != nullptr) {
    ExtraDataList& extras = reference->GetExtraDataList();
    // The biped has to exist before QueueParts, which gives up without one. It is created even if
    // the base call below finds no model path.
    if (!*extras.GetBiped()) {
      extras.SetBiped(BipedAnimPtr(new BipedAnim(reference)));
    }
    // The head task: what the NPC's FaceGen head needs is loaded in the background.
    QXFaceGenManager::QueueFaceResources(dynamic_cast<QRNNPC*>(reference->GetBaseObject()), GetPriority(), nullptr);
  }
  return QueuedReference::RequestFiles(reference);
}
