/*
 * Holds the male and female models and icons of a form and hands the component calls on to these
 * member objects. Loading takes one sub-record at a time through LoadChunk, after which InitItem
 * lets the world models resolve their texture sets for the owning form; Save writes the members in
 * a fixed order. The static lookups at the end go from a reference to the sex of its owner and
 * from there to a member, where the male one stands in for an empty female path.
 */
#include "QRNShared/FormComponents/QRNBipedModelForm.h"
#include "QRNShared/FileIO/QRNChunkIDs.h"

#include <cstring>

#include "QRNShared/ExtraData/ExtraDataList.h"
#include "QRNShared/FileIO/QRNFile.h"
#include "QRNShared/FormComponents/QRNActorBaseData.h"
#include "QRNShared/QRNForms/World/QRNObjectREFR.h"
#include "QRNShared/QRNForms/FormEnumString.h"
#include "QRNShared/QRNForms/QRNForm.h"
#include "QXCore/QXString.h"
#include "QXMain/MessageHandler.h"

#include "Platform/Win32/Win32.h"

namespace {

// The current sub-record as text, cut at its first zero; never past its end.
std::string ChunkString(QRNFile* file) {
  const uint8_t* data = file->GetChunkPointer();
  const uint32_t size = file->GetChunkSize();
  if (data == nullptr) {
    return std::string();
  }
  // The size bounds both the search and the copy: the bytes "ab", 0, "c" give "ab", while "abcd"
  // without a zero is taken whole.
  const void* zero = std::memchr(data, 0, size);
  return std::string(reinterpret_cast<const char*>(data),
                     zero != nullptr ? size_t(static_cast<const uint8_t*>(zero) - data) : size_t(size));
}
}  // namespace

void QRNBipedModelForm::InitComponent() {
  m_maleModel.InitComponent();
  m_femaleModel.InitComponent();
  m_maleIcon.InitComponent();
  m_femaleIcon.InitComponent();
  m_constraintModel.InitComponent();
  // The control IDs are set after the members' own InitComponent calls, so they hold whatever
  // those calls leave behind. The constructor runs this method too, so a new component has its IDs
  // at once.
  m_maleModel.SetControlIds(kMaleModelControl, kMaleModelButton);
  m_maleModel.SetDisplayControlId(kMaleModelControl);
  m_femaleModel.SetControlIds(kFemaleModelControl, kFemaleModelButton);
  m_femaleModel.SetDisplayControlId(kFemaleModelControl);
  m_maleIcon.SetControlIds(kMaleIconControl, kMaleIconButton, kMaleIconImage);
  m_femaleIcon.SetControlIds(kFemaleIconControl, 2487, 2093);
  m_maleMessageIcon.GetIcon().SetControlIds(2620, 2430, 2621);
  m_femaleMessageIcon.GetIcon().SetControlIds(2498, 2431, 2619);
  m_constraintModel.SetControlIds(2488, 2489);
}

void QRNBipedModelForm::ResetComponent() {
  m_maleModel.ResetComponent();
  m_femaleModel.ResetComponent();
  m_maleIcon.ResetComponent();
  m_femaleIcon.ResetComponent();
  m_constraintModel.ResetComponent();
}

void QRNBipedModelForm::CopyComponent(BaseFormComponent* source) {
  QRNBipedModelForm* other = dynamic_cast<QRNBipedModelForm*>(source);
  // Copying from itself must stop here, before the users are taken off the models; a source of
  // another type leaves this component unchanged.
  if (other == nullptr || other == this) {
    return;
  }
  // The world models register the owning form (found from this component) with their texture sets.
  QRNForm* owner = dynamic_cast<QRNForm*>(static_cast<BaseFormComponent*>(this));
  // The owner is removed while the models still hold their old texture sets and added again once
  // the new ones are in. After the copy the old sets can no longer be reached from here, so a
  // later removal would miss them.
  m_maleModel.RemoveUsers(owner);
  m_femaleModel.RemoveUsers(owner);
  m_maleModel.CopyComponent(&other->m_maleModel);
  m_femaleModel.CopyComponent(&other->m_femaleModel);
  m_maleModel.AddUsers(owner);
  m_femaleModel.AddUsers(owner);
  m_maleIcon.CopyComponent(&other->m_maleIcon);
  m_maleMessageIcon.CopyComponent(&other->m_maleMessageIcon);
  m_femaleIcon.CopyComponent(&other->m_femaleIcon);
  m_femaleMessageIcon.CopyComponent(&other->m_femaleMessageIcon);
  m_constraintModel.CopyComponent(&other->m_constraintModel);
}

bool QRNBipedModelForm::CompareComponent(BaseFormComponent* other) {
  QRNBipedModelForm* theirs = dynamic_cast<QRNBipedModelForm*>(other);
  // True means different, also for a null or foreign component. The chain stops at the first
  // member that differs.
  return theirs == nullptr || m_maleModel.CompareComponent(&theirs->m_maleModel) ||
         m_femaleModel.CompareComponent(&theirs->m_femaleModel) || m_maleIcon.CompareComponent(&theirs->m_maleIcon) ||
         m_maleMessageIcon.CompareComponent(&theirs->m_maleMessageIcon) ||
         m_femaleIcon.CompareComponent(&theirs->m_femaleIcon) ||
         m_femaleMessageIcon.CompareComponent(&theirs->m_femaleMessageIcon) ||
         m_constraintModel.CompareComponent(&theirs->m_constraintModel);
}

bool QRNBipedModelForm::CheckComponentReferences(const QRNFormList* list) {
  // The female model is not asked once the male one fails. ReportComponentReferences asks both, so
  // its message can cover the two of them.
  return m_maleModel.CheckComponentReferences(list) && m_femaleModel.CheckComponentReferences(list);
}

void QRNBipedModelForm::ReportComponentReferences(const QRNFormList* list, QXString& message) {
  m_maleModel.ReportComponentReferences(list, message);
  m_femaleModel.ReportComponentReferences(list, message);
}

// One static table serves all instances, so each dialog call passes the component along with the
// window.
bool QRNBipedModelForm::ValidateComponentDialog(HWND window) { return s_dialogFunctions.Validate(this, window); }

void QRNBipedModelForm::LoadDialog(HWND window) { s_dialogFunctions.Load(this, window); }

bool QRNBipedModelForm::HandleComponentDialogMessage(HWND window, uint32_t message, WPARAM wParam, LPARAM lParam,
                                                     INT_PTR* result) {
  return s_dialogFunctions.HandleMessage(this, window, message, wParam, lParam, result);
}

void QRNBipedModelForm::GetComponentDialog(HWND window) { s_dialogFunctions.Get(this, window); }

void QRNBipedModelForm::CloseComponentDialog(HWND window) { s_dialogFunctions.Close(this, window); }

void QRNBipedModelForm::CollectAssetPaths(QXTArray<QXFixedString>& paths) {
  m_maleModel.CollectAssetPaths(paths);
  m_maleIcon.CollectAssetPaths(paths);
  m_maleMessageIcon.CollectAssetPaths(paths);
  m_femaleModel.CollectAssetPaths(paths);
  m_femaleIcon.CollectAssetPaths(paths);
  m_femaleMessageIcon.CollectAssetPaths(paths);
}

QRNModelTextureSwap& QRNBipedModelForm::GetWorldModel(uint32_t sex) {
  // The result is the member itself, not a copy. With sex 1 and an empty female path, a caller
  // that changes it changes the male model.
  return sex != 0 && m_femaleModel.GetModelPath()[0] != '\0' ? m_femaleModel : m_maleModel;
}

const char* QRNBipedModelForm::GetIconPath(uint32_t sex) const {
  return sex != 0 && m_femaleIcon.HasPath() ? m_femaleIcon.GetPath() : m_maleIcon.GetPath();
}

std::string QRNBipedModelForm::DeriveFemalePath(const char* path) {
  if (path == nullptr) {
    return std::string();
  }
  std::string text(path);
  // The search is case-sensitive and takes the first match. In "Armor\M\Boot.nif" it finds
  // position 5, so the character at 6 becomes F and the result is "Armor\F\Boot.nif"; a path with
  // "\m\" gives an empty string.
  const size_t at = text.find("\\M\\");
  if (at == std::string::npos) {
    return std::string();
  }
  text[at + 1] = 'F';
  return text;
}

QRNBipedModelForm* QRNBipedModelForm::GetOfArmour(QRNForm* form) {
  // The type test comes before the cast, so a form of another type gives null even if it has this
  // component.
  return form != nullptr && form->GetFormType() == kFormTypeARMO ? dynamic_cast<QRNBipedModelForm*>(form) : nullptr;
}

bool QRNBipedModelForm::LoadChunk(QRNFile* file) {
  if (file == nullptr) {
    return false;
  }
  const uint32_t code = file->GetChunkType();
  // The code alone picks the member, so the sub-records may come in any order. False means that
  // the current one does not belong to this component and that nothing was read from it.
  switch (code) {
    case kMOD2:
      // The temporary string lives until the end of this statement, so the pointer is good only
      // during the call.
      m_maleModel.SetModelPath(ChunkString(file).c_str());
      return true;
    case kMOD4:
      m_femaleModel.SetModelPath(ChunkString(file).c_str());
      return true;
    case kMO2T:
      m_maleModel.ReadTextureData(file);
      return true;
    case kMO4T:
      m_femaleModel.ReadTextureData(file);
      return true;
    // Both codes share one body; the code picks the model again, and that model reads the
    // sub-record itself.
    case kMO2S:
    case kMO4S:
      (code == kMO2S ? m_maleModel : m_femaleModel).LoadChunk(file);
      return true;
    case kICON:
      QRNTexture::LoadChunk(&m_maleIcon, file);
      return true;
    case kICO2:
      QRNTexture::LoadChunk(&m_femaleIcon, file);
      return true;
    case kMICO:
      VLTMessageIcon::LoadChunk(&m_maleMessageIcon, file);
      return true;
    case kMIC2:
      VLTMessageIcon::LoadChunk(&m_femaleMessageIcon, file);
      return true;
    case kBMCT:
      m_constraintModel.SetModelPath(ChunkString(file).c_str());
      return true;
    default:
      return false;
  }
}

void QRNBipedModelForm::Save() const {
  // Each code written here has its case in LoadChunk. A code added on one side only would be
  // written and not read back, or the reverse.
  m_maleModel.SaveModelChunks(kMOD2, kMO2T, kMO2S);
  QRNTexture::SaveChunk(&m_maleIcon, kICON);
  VLTMessageIcon::SaveChunk(&m_maleMessageIcon, kMICO);
  m_femaleModel.SaveModelChunks(kMOD4, kMO4T, kMO4S);
  QRNTexture::SaveChunk(&m_femaleIcon, kICO2);
  VLTMessageIcon::SaveChunk(&m_femaleMessageIcon, kMIC2);
  // LoadChunk has no texture sub-record for this model, so 0 goes where the world models pass the
  // code of theirs.
  m_constraintModel.SaveModelChunks(kBMCT, 0);
}

void QRNBipedModelForm::InitItem(QRNForm* owner) {
  // Call this after the sub-records are loaded, since the swaps to resolve come from them.
  m_maleModel.InitSwaps(owner);
  m_femaleModel.InitSwaps(owner);
}

void QRNBipedModelForm::WriteExportColumn(QXString& out, const QRNBipedModelForm* component, bool header) {
  if (header) {
    out.Append("World Model (Male)\t");
    out.Append("World Model (Female)\t");
    out.Append("Icon (Male)\t");
    out.Append("Icon (Female)\t");
    return;
  }
  if (component == nullptr) {
    // Four tabs match the four header names; a new column must be added to the header, to this
    // string and to the values below.
    out.Append("\t\t\t\t");
    return;
  }
  const char* values[] = {component->m_maleModel.GetModelPath(), component->m_femaleModel.GetModelPath(),
                          component->m_maleIcon.GetPath(), component->m_femaleIcon.GetPath()};
  // A tab follows each value, even an empty one, so later columns do not shift: a form with just a
  // male model "a.nif" gives "a.nif" and four tabs.
  for (const char* value : values) {
    out.Append(value != nullptr ? value : "");
    out.Append("\t");
  }
}

namespace {
// 1 when the reference is owned by an NPC whose sex is female, else 0.
uint32_t SexOfReferenceOwner(QRNObjectREFR* reference) {
  // A missing reference, extra data list or owner ends in 0, the male choice, as does an owner
  // that is not an NPC.
  const ExtraDataList* list = reference != nullptr ? ExtraDataList::GetFormList(reference) : nullptr;
  QRNForm* owner = list != nullptr ? list->GetOwner() : nullptr;
  if (owner == nullptr || owner->GetFormType() != kFormTypeNPC_) {
    return 0;
  }
  const QRNActorBaseData* actor = dynamic_cast<const QRNActorBaseData*>(owner);
  return actor != nullptr && actor->IsFemale() ? 1 : 0;
}
}  // namespace

QRNModelTextureSwap* QRNBipedModelForm::GetWorldModelFor(QRNForm* form, QRNObjectREFR* reference) {
  QRNBipedModelForm* models = dynamic_cast<QRNBipedModelForm*>(form);
  // The pointer leads into the form itself, so it must not outlive the form.
  return models != nullptr ? &models->GetWorldModel(SexOfReferenceOwner(reference)) : nullptr;
}

const char* QRNBipedModelForm::GetBipedModelPathForReference(QRNForm* form, QRNObjectREFR* reference) {
  const QRNModelTextureSwap* model = GetWorldModelFor(form, reference);
  return model != nullptr ? model->GetModelPath() : nullptr;
}

const char* QRNBipedModelForm::GetIconPathFor(QRNForm* form, QRNObjectREFR* reference) {
  const QRNBipedModelForm* models = dynamic_cast<QRNBipedModelForm*>(form);
  // The empty string lets callers use the result without a null test when the form lacks the
  // component, unlike GetBipedModelPathForReference, which gives null there.
  return models != nullptr ? models->GetIconPath(SexOfReferenceOwner(reference)) : "";
}
