/*
 * Keeps a form's optional destruction data, which is health, flags and a list of damage stages,
 * through loading, editing, copying and saving. Loading has two phases: LoadChunk stores raw form
 * IDs in the stages' pointer fields, then InitItem resolves them and registers the owner as user.
 * Methods that dereference those fields, such as SaveChunks and AddUses, need InitItem to have run
 * first. The component owns its data block, the block its stages, and a stage its replacement
 * model, while explosions and debris are only referenced. The actor health callback is shared by
 * all components.
 */
#include "QRNShared/FormComponents/VLTDestructibleObjectForm.h"
#include "QRNShared/FileIO/QRNChunkIDs.h"
#include "QRNShared/FormComponents/ComponentFormSlots.h"

#include <algorithm>
#include <cstring>

#include "QRNShared/FileIO/ByteSwappedSave.h"
#include "QRNShared/FileIO/QRNFile.h"
#include "QRNShared/FormComponents/ComponentChunkReader.h"
#include "QRNShared/FormComponents/QRNModelTextureSwap.h"
#include "QRNShared/FormComponents/QRNRecordBuffer.h"
#include "QRNShared/QRNForms/QRNForm.h"
#include "QXCore/QXString.h"
#include "QXMain/MessageHandler.h"

namespace {
constexpr uint32_t kDESTSize = 8;
constexpr uint32_t kDSTDSize = 20;

// Null until installed; NPCs then keep the health read from the file, and
// GetDestructibleActorHealth returns its fallback.
ActorHealthFunction s_actorHealth = nullptr;

std::string ChunkText(QRNFile* file) {
  const char* data = reinterpret_cast<const char*>(file->GetChunkPointer());
  // strnlen stops at the sub-record's size, so a text without a closing zero is not read past its
  // end.
  return data != nullptr ? std::string(data, strnlen(data, file->GetChunkSize())) : std::string();
}

// Steps 1 and 2 of InitItem: one explosion or debris ID of a stage.
QRNForm* ResolveStageForm(QRNForm* slot, uint8_t formType, const char* what, uint32_t stageIndex, QRNForm* owner) {
  // Before InitItem the slot holds a form ID, so it must not be dereferenced here. ID 0 means no
  // form and gives null without a warning.
  uint32_t formID = RawID(slot);
  if (formID == 0) {
    return nullptr;
  }
  // The load order step needs the owner's file; without an owner the ID is looked up as it stands,
  // and the form found gets no user.
  if (owner != nullptr) {
    ResolveFormIDLoadOrder(formID, owner->GetLastFile());
  }
  QRNForm* form = QRNForm::LookupByID(formID);
  if (form != nullptr && form->GetFormType() == formType) {
    if (owner != nullptr) form->AddFormUser(owner);
    return form;
  }
  // The warning names the owner by editor ID if it has one, otherwise by form ID. The null
  // returned below clears the stage's slot, so a later save writes ID 0 there.
  if (owner == nullptr) {
    ReportWarning(WarningCategory::MasterFile, "Unable to find stage %i %s (%08X) on unknown owner.", int(stageIndex),
                  what, formID);
  } else if (!(owner->GetEditorID().GetLength() == 0)) {
    ReportWarning(WarningCategory::MasterFile, "Unable to find stage %i %s (%08X) on owner object \"%s\".",
                  int(stageIndex), what, formID, owner->GetEditorID().c_str());
  } else {
    ReportWarning(WarningCategory::MasterFile, "Unable to find stage %i %s (%08X) on owner object (%08X).",
                  int(stageIndex), what, formID, owner->GetFormID());
  }
  return nullptr;
}

void AppendFailing(QRNForm* form, QRNForm* owner, const QRNFormList* list, QXString& message) {
  if (form != nullptr && !QRNForm::CanCheckInReference(form, owner, list)) {
    QXString text;
    text.Format("(%08X) '%s', ", form->GetFormID(), form->GetEditorID().c_str());
    message.Append(text.c_str());
  }
}
}  // namespace

void SetDestructibleActorHealthFunction(ActorHealthFunction function) { s_actorHealth = function; }
ActorHealthFunction GetDestructibleActorHealthFunction() { return s_actorHealth; }

int32_t GetDestructibleActorHealth(const QRNForm* npc, int32_t fallback) {
  return s_actorHealth != nullptr && npc != nullptr ? int32_t(s_actorHealth(npc)) : fallback;
}

DestructionStageData::DestructionStageData() = default;
DestructionStageData::~DestructionStageData() = default;

void DestructionStageData::CopyFrom(const DestructionStageData& other) {
  // Without this test a copy onto itself would destroy its own replacement model in the reset
  // below, before it could be copied.
  if (&other == this) {
    return;
  }
  m_modelDamageStage = other.m_modelDamageStage;
  m_healthPercent = other.m_healthPercent;
  m_flags = other.m_flags;
  m_selfDamagePerSecond = other.m_selfDamagePerSecond;
  // Plain pointers are copied and no user list changes; VLTDestructibleObjectForm::CopyComponent
  // does that bookkeeping around the whole copy.
  m_explosion = other.m_explosion;
  m_debris = other.m_debris;
  m_debrisCount = other.m_debrisCount;
  m_replacementModel.reset();
  if (other.m_replacementModel) {
    // The model is copied into an object of its own, so the two stages can later change or drop
    // theirs independently.
    EnsureReplacementModel()->CopyComponent(other.m_replacementModel.get());
  }
}

QRNModelTextureSwap* DestructionStageData::EnsureReplacementModel() {
  if (!m_replacementModel) {
    m_replacementModel = std::make_unique<QRNModelTextureSwap>();
    m_replacementModel->InitComponent();
  }
  return m_replacementModel.get();
}

void DestructionStageData::DropEmptyReplacementModel() {
  // An empty path counts as no model. Once it is dropped, SaveChunks writes no model sub-records
  // for the stage, and pointers obtained earlier from EnsureReplacementModel are no longer valid.
  if (m_replacementModel && m_replacementModel->GetModelPath()[0] == '\0') {
    m_replacementModel.reset();
  }
}

VLTDestructibleObjectForm::VLTDestructibleObjectForm() = default;
VLTDestructibleObjectForm::~VLTDestructibleObjectForm() = default;

DestructibleObjectData* VLTDestructibleObjectForm::EnsureData() {
  if (!m_data) {
    m_data = std::make_unique<DestructibleObjectData>();
  }
  return m_data.get();
}

// Takes ownership of the stage; when false is returned, a stage moved in is destroyed with the
// parameter.
bool VLTDestructibleObjectForm::AddStage(std::unique_ptr<DestructionStageData> stage) {
  if (!stage) {
    return false;
  }
  DestructibleObjectData* data = EnsureData();
  if (data->m_stages.size() >= kMaxStages) {
    return false;
  }
  const uint8_t percent = stage->m_healthPercent;
  // Finds the first stage with a lower percentage, so equal ones keep their order of arrival: 50
  // added to 75, 50, 25 goes in at index 2, giving 75, 50, 50, 25. This relies on the list already
  // falling; after percentages are edited in place, SortStages restores that order.
  auto lower = std::find_if(data->m_stages.begin(), data->m_stages.end(),
                            [percent](const std::unique_ptr<DestructionStageData>& s) { return s->m_healthPercent < percent; });
  data->m_stages.insert(lower, std::move(stage));
  return true;
}

void VLTDestructibleObjectForm::RemoveStage(uint32_t index) {
  if (m_data && index < m_data->m_stages.size()) {
    // Later stages move up by one and are saved under their new positions. Removing the last stage
    // keeps the data block, so the form still saves its health with a stage count of 0.
    m_data->m_stages.erase(m_data->m_stages.begin() + index);
  }
}

void VLTDestructibleObjectForm::SortStages() {
  if (m_data) {
    // A stable sort leaves stages of equal percentage in their present order. Only the owning
    // pointers move, so a stage obtained from GetStage stays valid, but its index may change.
    std::stable_sort(m_data->m_stages.begin(), m_data->m_stages.end(),
                     [](const std::unique_ptr<DestructionStageData>& a, const std::unique_ptr<DestructionStageData>& b) {
                       return a->m_healthPercent > b->m_healthPercent;
                     });
  }
}

DestructionStageData* VLTDestructibleObjectForm::GetStage(uint32_t index) const {
  return m_data && index < m_data->m_stages.size() ? m_data->m_stages[index].get() : nullptr;
}

// Must be matched by RemoveUses on the same pointers: change a stage's explosion or debris in
// between, and the wrong form loses the user.
void VLTDestructibleObjectForm::AddUses(QRNForm* owner) {
  if (owner == nullptr || !m_data) return;
  for (const auto& stage : m_data->m_stages) {
    if (stage->m_explosion != nullptr) stage->m_explosion->AddFormUser(owner);
    if (stage->m_debris != nullptr) stage->m_debris->AddFormUser(owner);
    if (stage->m_replacementModel) stage->m_replacementModel->AddUsers(owner);
  }
}

void VLTDestructibleObjectForm::RemoveUses(QRNForm* owner) {
  if (owner == nullptr || !m_data) return;
  for (const auto& stage : m_data->m_stages) {
    if (stage->m_explosion != nullptr) stage->m_explosion->RemoveFormUser(owner);
    if (stage->m_debris != nullptr) stage->m_debris->RemoveFormUser(owner);
    if (stage->m_replacementModel) stage->m_replacementModel->RemoveUsers(owner);
  }
}

void VLTDestructibleObjectForm::CopyComponent(BaseFormComponent* source) {
  const VLTDestructibleObjectForm* other = dynamic_cast<VLTDestructibleObjectForm*>(source);
  // Besides a component of another class, this refuses a copy from itself, which would clear the
  // stage list before reading it.
  if (other == nullptr || other == this) {
    return;
  }
  QRNForm* owner = GetOwningForm();
  // The old forms lose their user while the stages still point to them, and the new ones gain it
  // after all stages are copied. Removing later would reach the new forms instead of the old.
  RemoveUses(owner);
  if (other->m_data) {
    DestructibleObjectData* data = EnsureData();
    data->m_stages.clear();
    data->m_health = other->m_data->m_health;
    data->m_flags = other->m_data->m_flags;
    for (const auto& stage : other->m_data->m_stages) {
      auto copy = std::make_unique<DestructionStageData>();
      copy->CopyFrom(*stage);
      data->m_stages.push_back(std::move(copy));
    }
  } else {
    m_data.reset();
  }
  AddUses(owner);
}

// True means different, as for a component of another class. Stages are compared by position, so
// the same stages in another order differ, and explosions and debris are compared by address.
bool VLTDestructibleObjectForm::CompareComponent(BaseFormComponent* other) {
  const VLTDestructibleObjectForm* theirs = dynamic_cast<VLTDestructibleObjectForm*>(other);
  if (theirs == nullptr) {
    return true;
  }
  if (!m_data || !theirs->m_data) {
    // Two components without data are the same; if just one has data they differ.
    return bool(m_data) != bool(theirs->m_data);
  }
  const DestructibleObjectData& a = *m_data;
  const DestructibleObjectData& b = *theirs->m_data;
  if (a.m_health != b.m_health || a.m_flags != b.m_flags || a.m_stages.size() != b.m_stages.size()) {
    return true;
  }
  for (size_t i = 0; i < a.m_stages.size(); ++i) {
    const DestructionStageData& x = *a.m_stages[i];
    const DestructionStageData& y = *b.m_stages[i];
    if (x.m_healthPercent != y.m_healthPercent || x.m_selfDamagePerSecond != y.m_selfDamagePerSecond ||
        x.m_modelDamageStage != y.m_modelDamageStage || x.m_flags != y.m_flags || x.m_explosion != y.m_explosion ||
        x.m_debris != y.m_debris || x.m_debrisCount != y.m_debrisCount) {
      return true;
    }
    // With this settled, both stages have a model or neither has, so the next test needs to look
    // at x alone.
    if (bool(x.m_replacementModel) != bool(y.m_replacementModel)) {
      return true;
    }
    if (x.m_replacementModel && x.m_replacementModel->CompareComponent(y.m_replacementModel.get())) {
      return true;
    }
  }
  return false;
}

// Clears the pointers but keeps the stage and its other values, so its position and the order of
// the list do not change.
void VLTDestructibleObjectForm::RemoveComponentReferences(QRNForm* deletedForm) {
  if (!m_data || deletedForm == nullptr) return;
  for (const auto& stage : m_data->m_stages) {
    if (stage->m_explosion == deletedForm) stage->m_explosion = nullptr;
    if (stage->m_debris == deletedForm) stage->m_debris = nullptr;
    if (stage->m_replacementModel) stage->m_replacementModel->RemoveComponentReferences(deletedForm);
  }
}

bool VLTDestructibleObjectForm::CheckComponentReferences(const QRNFormList* list) {
  if (!m_data) return true;
  QRNForm* owner = GetOwningForm();
  // The first failing reference ends the check, whereas ReportComponentReferences visits all
  // stages and lists each failure.
  for (const auto& stage : m_data->m_stages) {
    if (!QRNForm::CanCheckInReference(stage->m_explosion, owner, list) ||
        !QRNForm::CanCheckInReference(stage->m_debris, owner, list)) {
      return false;
    }
    if (stage->m_replacementModel && !stage->m_replacementModel->CheckComponentReferences(list)) {
      return false;
    }
  }
  return true;
}

void VLTDestructibleObjectForm::ReportComponentReferences(const QRNFormList* list, QXString& message) {
  if (!m_data) return;
  QRNForm* owner = GetOwningForm();
  for (const auto& stage : m_data->m_stages) {
    AppendFailing(stage->m_explosion, owner, list, message);
    AppendFailing(stage->m_debris, owner, list, message);
    if (stage->m_replacementModel) stage->m_replacementModel->ReportComponentReferences(list, message);
  }
}

bool VLTDestructibleObjectForm::HandleComponentDialogMessage(HWND window, uint32_t message, WPARAM wParam,
                                                             LPARAM lParam, INT_PTR* result) {
  return s_dialogFunctions.HandleMessage(this, window, message, wParam, lParam, result);
}

bool VLTDestructibleObjectForm::ValidateComponentDialog(HWND window) {
  return s_dialogFunctions.Validate(this, window);
}

void VLTDestructibleObjectForm::LoadDialog(HWND window) { s_dialogFunctions.Load(this, window); }

void VLTDestructibleObjectForm::CollectAssetPaths(QXTArray<QXFixedString>& paths) {
  if (!m_data) return;
  for (const auto& stage : m_data->m_stages) {
    if (stage->m_replacementModel) stage->m_replacementModel->CollectAssetPaths(paths);
  }
}

void VLTDestructibleObjectForm::LoadChunk(QRNFile* file) {
  if (file == nullptr) {
    return;
  }
  const uint32_t code = file->GetChunkType();
  // Leaving before EnsureData matters: otherwise an unrelated sub-record would give the form an
  // empty data block.
  if (code != kDEST && code != kDSTD) {
    return;
  }
  const bool swap = file->NeedsByteSwap();
  DestructibleObjectData* data = EnsureData();
  const uint8_t* bytes = file->GetChunkPointer();
  // No buffer counts as size 0. A DEST then fails the size test below, so its fixed offsets are
  // read only when all 8 bytes are there.
  const uint32_t size = bytes != nullptr ? file->GetChunkSize() : 0;
  if (code == kDEST) {
    if (size != kDESTSize) {
      const QRNForm* owner = GetOwningForm();
      ReportWarning(WarningCategory::MasterFile, "Old Destruction data found on form %08X %s.  It needs to be resaved.",
                    owner != nullptr ? owner->GetFormID() : file->GetFormID(),
                    owner != nullptr ? owner->GetEditorID().c_str() : "");
      // Also discards stages loaded before. A DSTD that follows gets a new empty block, finds no
      // stage in it and is ignored.
      m_data.reset();
      return;
    }
    data->m_health = int32_t(QRNRecordBuffer::GetUInt32(bytes, swap));
    data->m_flags = bytes[5];
    const uint8_t count = bytes[4];
    // Creates empty stages for the DSTD sub-records to fill by index. With a count of 3 the
    // indices 0 to 2 exist, and a DSTD with index 3 is ignored. A count of 0 leaves the list as it
    // is.
    if (count != 0) {
      data->m_stages.clear();
      for (uint8_t i = 0; i < count; ++i) data->m_stages.push_back(std::make_unique<DestructionStageData>());
    }
    return;
  }
  // DSTD: zeros where the sub-record is shorter.
  uint8_t record[kDSTDSize] = {};
  // Copies at most 20 bytes. With a sub-record of 16 bytes, for example, the debris count at
  // offset 16 stays 0.
  std::memcpy(record, bytes, std::min(size, kDSTDSize));
  const uint8_t index = record[1];
  DestructionStageData* stage = index < data->m_stages.size() ? data->m_stages[index].get() : nullptr;
  if (stage != nullptr) {
    stage->m_healthPercent = record[0];
    stage->m_modelDamageStage = record[2];
    stage->m_flags = record[3];
    stage->m_selfDamagePerSecond = int32_t(QRNRecordBuffer::GetUInt32(record + 4, swap));
    // The IDs of the explosion and debris are only parked in the pointer fields; InitItem must
    // resolve them before they are used as forms.
    stage->m_explosion = reinterpret_cast<QRNForm*>(uintptr_t(QRNRecordBuffer::GetUInt32(record + 8, swap)));
    stage->m_debris = reinterpret_cast<QRNForm*>(uintptr_t(QRNRecordBuffer::GetUInt32(record + 12, swap)));
    stage->m_debrisCount = int32_t(QRNRecordBuffer::GetUInt32(record + 16, swap));
  }
  // Called even without a stage, so the sub-records up to the DSTF are consumed here and do not
  // reach the caller as its own.
  LoadStageModel(file, stage);
}

void VLTDestructibleObjectForm::LoadStageModel(QRNFile* file, DestructionStageData* stage) {
  // Advances the file itself and returns with the DSTF as the current sub-record, so the caller's
  // next step moves on to what follows the stage.
  while (file->NextChunk()) {
    const uint32_t code = file->GetChunkType();
    if (code == 0 || code == kDSTF) {
      return;
    }
    if (stage == nullptr) {
      continue;  // the model of an ignored stage is skipped too
    }
    if (code == kDMDL) {
      stage->EnsureReplacementModel()->SetModelPath(ChunkText(file).c_str());
    } else if (code == kDMDT) {
      stage->EnsureReplacementModel()->ReadTextureData(file);
    } else if (code == kDMDS) {
      const uint8_t* data = file->GetChunkPointer();
      if (data != nullptr) {
        stage->EnsureReplacementModel()->ReadSwapData(data, file->GetChunkSize(), file->GetFormVersion());
      }
    }
  }
}

void VLTDestructibleObjectForm::SaveChunks() const {
  if (!m_data) {
    return;
  }
  const bool swap = IsByteSwappedSave();
  uint8_t dest[kDESTSize] = {};
  QRNRecordBuffer::PutUInt32(dest, uint32_t(m_data->m_health), swap);
  // Offsets 4 and 5 are single bytes and need no swapping; LoadChunk reads the count and flags
  // from the same places.
  dest[4] = uint8_t(m_data->m_stages.size());
  dest[5] = m_data->m_flags;
  QRNRecordBuffer::AddChunk(kDEST, dest, kDESTSize);
  uint8_t index = 0;
  for (const auto& stage : m_data->m_stages) {
    uint8_t record[kDSTDSize] = {};
    record[0] = stage->m_healthPercent;
    // The index is the position in the list, so after sorting or removal the stages are numbered
    // 0, 1, 2 without gaps, as LoadChunk expects from the count in DEST.
    record[1] = index++;
    record[2] = stage->m_modelDamageStage;
    record[3] = stage->m_flags;
    QRNRecordBuffer::PutUInt32(record + 4, uint32_t(stage->m_selfDamagePerSecond), swap);
    // A null form is written as ID 0, which ResolveStageForm turns back into null without a
    // warning.
    QRNRecordBuffer::PutUInt32(record + 8, stage->m_explosion != nullptr ? stage->m_explosion->GetFormID() : 0, swap);
    QRNRecordBuffer::PutUInt32(record + 12, stage->m_debris != nullptr ? stage->m_debris->GetFormID() : 0, swap);
    QRNRecordBuffer::PutUInt32(record + 16, uint32_t(stage->m_debrisCount), swap);
    QRNRecordBuffer::AddChunk(kDSTD, record, kDSTDSize);
    if (stage->m_replacementModel) {
      stage->m_replacementModel->SaveModelChunks(kDMDL, kDMDT, kDMDS);
    }
    // Written for stages without a model too, because LoadStageModel reads on until it meets this
    // marker; without it, the sub-records after the stage would be consumed as well.
    QRNRecordBuffer::AddEmptyChunk(kDSTF, false);
  }
}

void VLTDestructibleObjectForm::InitItem(QRNForm* owner) {
  if (!m_data) {
    return;
  }
  uint32_t index = 0;
  for (const auto& stage : m_data->m_stages) {
    // Replaces the raw ID by the form, so this must run once per load: a second pass would take
    // the pointer for an ID. The index serves only the warning text.
    stage->m_explosion = ResolveStageForm(stage->m_explosion, kFormTypeEXPL, "explosion", index, owner);
    stage->m_debris = ResolveStageForm(stage->m_debris, kFormTypeDEBR, "debris", index, owner);
    if (stage->m_replacementModel) {
      stage->m_replacementModel->InitSwaps(owner);
    }
    ++index;
  }
  // For an NPC the calculated health replaces the value from DEST, which therefore counts only
  // while no callback is installed.
  if (owner != nullptr && owner->GetFormType() == kFormTypeNPC_ && s_actorHealth != nullptr) {
    m_data->m_health = int32_t(s_actorHealth(owner));
  }
}

// Takes the component as a pointer so that a form without one still fills its column. Each case
// ends in one tab, which keeps the columns aligned: health 100 with two stages gives "100 2 " and
// the tab.
void VLTDestructibleObjectForm::WriteExportColumn(QXString& out, const VLTDestructibleObjectForm* component,
                                                  bool header) {
  if (header) {
    out.Append("Destructible Object\t");
  } else if (component == nullptr) {
    out.Append("\t");
  } else if (!component->m_data) {
    out.Append("-NONE-\t");
  } else {
    QXString cell;
    cell.Format("%i %i \t", int(component->m_data->m_health), int(component->m_data->m_stages.size()));
    out.Append(cell.c_str());
  }
}

VLTDestructibleObjectForm* GetFormAsDestructibleObjectForm(QRNForm* form) {
  if (form == nullptr) {
    return nullptr;
  }
  // The type list is tested before the cast, so a form of an unlisted type gets null whatever its
  // class derives from.
  switch (form->GetFormType()) {
    case kFormTypeACTI:
    case kFormTypeTACT:
    case kFormTypeARMO:
    case kFormTypeBOOK:
    case kFormTypeCONT:
    case kFormTypeDOOR:
    case kFormTypeINGR:
    case kFormTypeLIGH:
    case kFormTypeMISC:
    case kFormTypeAPPA:
    case kFormTypeMSTT:
    case kFormTypeFLOR:
    case kFormTypeFURN:
    case kFormTypeWEAP:
    case kFormTypeAMMO:
    case kFormTypeNPC_:
    case kFormTypeKEYM:
    case kFormTypeALCH:
    case kFormTypePROJ:
      return dynamic_cast<VLTDestructibleObjectForm*>(form);
    default:
      return nullptr;
  }
}

// The component is one base of the form's class, and dynamic_cast crosses from it to the form. The
// result is null for a component outside a form; AddUses and RemoveUses accept that and do
// nothing.
QRNForm* VLTDestructibleObjectForm::GetOwningForm() { return dynamic_cast<QRNForm*>(this); }
