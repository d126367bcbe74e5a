/*
 * Carries an item, a sound and four season chances from saved chunks through editing and back out
 * to a record or an export row. LoadChunk parks numeric form IDs in the two pointer fields, and
 * InitItem then turns them into real forms through Resolve and registers the owner as their user.
 * Save, CopyComponent and the reference checks dereference those fields, so they may only run once
 * InitItem has done its work. The dialog methods hold no logic here and forward to the shared
 * s_dialogFunctions.
 */
#include "QRNShared/FileIO/QRNChunkIDs.h"
#include "QRNShared/QRNForms/Gameplay/GameSettingUnits.h"
#include "QRNShared/FormComponents/QRNProduceForm.h"

#include <cstdio>
#include <cstring>

#include "QRNShared/FileIO/QRNFile.h"
#include "QRNShared/FormComponents/QRNRecordBuffer.h"
#include "QRNShared/QRNForms/FormEnumString.h"
#include "QRNShared/QRNForms/QRNForm.h"
#include "QRNShared/misc/GameSettingCollection.h"
#include "QXCore/QXString.h"
#include "QXMain/MessageHandler.h"
#include "QXMain/Setting.h"

namespace {
// Indexed by season, so the order must match the bytes of m_chances.
const char* const kSeasonSettings[QRNProduceForm::kSeasonCount] = {"sSeasonSpring", "sSeasonSummer", "sSeasonFall",
                                                                    "sSeasonWinter"};

// Cross-casts from the component to the form it is part of; the result is null when the object is
// no QRNForm, which callers have to allow for.
QRNForm* Owner(QRNProduceForm* component) { return dynamic_cast<QRNForm*>(static_cast<BaseFormComponent*>(component)); }

// The raw ID in field resolved; found forms that fail accept become null.
void Resolve(QRNForm*& field, QRNForm* owner, bool (*accept)(QRNForm*), const char* format) {
  // The pointer field holds a number at this point, so it is converted back rather than
  // dereferenced. Zero means nothing was saved and passes without a warning.
  uint32_t id = uint32_t(reinterpret_cast<uintptr_t>(field));
  if (id == 0) {
    return;
  }
  // Stays null without an owner, since the owner's last file is needed for the load order; the
  // field is then cleared and the warning shows an empty name and 0.
  QRNForm* found = nullptr;
  if (owner != nullptr) {
    ResolveFormIDLoadOrder(id, owner->GetLastFile());
    found = QRNForm::LookupByID(id);
    if (found != nullptr && !accept(found)) found = nullptr;
  }
  // Written on failure too, so that a raw ID can never be left behind and later be used as a
  // pointer.
  field = found;
  if (found != nullptr) {
    found->AddFormUser(owner);
    return;
  }
  ReportWarning(WarningCategory::MasterFile, format, id, owner != nullptr ? owner->GetFormEditorID() : "",
                owner != nullptr ? owner->GetFormID() : 0u);
}

void AppendFailure(QRNForm* form, QRNForm* owner, const QRNFormList* list, QXString& message) {
  if (form != nullptr && !QRNForm::CanCheckInReference(form, owner, list)) {
    char piece[300];
    // Text beyond 299 characters is cut to fit the buffer.
    std::snprintf(piece, sizeof piece, "(%08X) '%s', ", form->GetFormID(), form->GetFormEditorID());
    message.Append(piece);
  }
}
}  // namespace

const char* QRNProduceForm::GetSeasonName(uint32_t season) {
  if (season >= kSeasonCount) {
    return "";
  }
  // The calendar's game setting (registered at start-up); empty before.
  GameSettingCollection* settings = GameSettingCollection::GetSingleton();
  const Setting* setting = settings != nullptr ? settings->Find(kSeasonSettings[season]) : nullptr;
  const char* text = setting != nullptr ? setting->GetString() : nullptr;
  return text != nullptr ? text : "";
}

void QRNProduceForm::InitComponent() {
  m_harvestSound = nullptr;
  m_produceItem = nullptr;
  std::memset(m_chances, 0, sizeof m_chances);
}

void QRNProduceForm::CopyComponent(BaseFormComponent* source) {
  const QRNProduceForm* other = dynamic_cast<QRNProduceForm*>(source);
  if (other == nullptr) {
    return;
  }
  QRNForm* owner = Owner(this);
  if (owner != nullptr) {
    // The old forms must lose their user before the fields are overwritten, because afterwards
    // nothing here still points to them.
    if (m_produceItem != nullptr) m_produceItem->RemoveFormUser(owner);
    if (m_harvestSound != nullptr) m_harvestSound->RemoveFormUser(owner);
  }
  m_produceItem = other->m_produceItem;
  m_harvestSound = other->m_harvestSound;
  std::memcpy(m_chances, other->m_chances, sizeof m_chances);
  if (owner != nullptr) {
    if (m_produceItem != nullptr) m_produceItem->AddFormUser(owner);
    if (m_harvestSound != nullptr) m_harvestSound->AddFormUser(owner);
  }
}

bool QRNProduceForm::CompareComponent(BaseFormComponent* other) {
  const QRNProduceForm* theirs = dynamic_cast<QRNProduceForm*>(other);
  // True means different; a component of another type also counts as different.
  return theirs == nullptr || theirs->m_produceItem != m_produceItem || theirs->m_harvestSound != m_harvestSound ||
         std::memcmp(theirs->m_chances, m_chances, sizeof m_chances) != 0;
}

void QRNProduceForm::RemoveComponentReferences(QRNForm* deletedForm) {
  if (deletedForm == nullptr) {
    return;
  }
  // Only the pointers are cleared; the owner is not removed from the deleted form's users here.
  if (m_produceItem == deletedForm) m_produceItem = nullptr;
  if (m_harvestSound == deletedForm) m_harvestSound = nullptr;
}

bool QRNProduceForm::CheckComponentReferences(const QRNFormList* list) {
  QRNForm* owner = Owner(this);
  for (QRNForm* form : {m_produceItem, m_harvestSound}) {
    // An unset field passes, and the first form that fails decides the result.
    if (form != nullptr && !QRNForm::CanCheckInReference(form, owner, list)) return false;
  }
  return true;
}

void QRNProduceForm::ReportComponentReferences(const QRNFormList* list, QXString& message) {
  AppendFailure(m_produceItem, Owner(this), list, message);
  AppendFailure(m_harvestSound, Owner(this), list, message);
}

bool QRNProduceForm::HandleComponentDialogMessage(HWND window, uint32_t message, WPARAM wParam, LPARAM lParam,
                                                  INT_PTR* result) {
  return s_dialogFunctions.HandleMessage(this, window, message, wParam, lParam, result);
}

bool QRNProduceForm::ValidateComponentDialog(HWND window) { return s_dialogFunctions.Validate(this, window); }

void QRNProduceForm::LoadDialog(HWND window) { s_dialogFunctions.Load(this, window); }

void QRNProduceForm::GetComponentDialog(HWND window) { s_dialogFunctions.Get(this, window); }

bool QRNProduceForm::LoadChunk(QRNFile* file) {
  if (file == nullptr) {
    return false;
  }
  const uint32_t code = file->GetChunkType();
  if (code == kPFPC) {
    const uint8_t* data = file->GetChunkPointer();
    const uint32_t size = file->GetChunkSize();
    // Clearing first gives a short chunk defined values: two bytes 50 and 75 load as 50, 75, 0, 0.
    // From a longer chunk only the first four bytes are taken. No range check is made here.
    std::memset(m_chances, 0, sizeof m_chances);
    if (data != nullptr) std::memcpy(m_chances, data, size < kSeasonCount ? size : kSeasonCount);
    return true;
  }
  if (code != kPFIG && code != kSNAM) {
    return false;
  }
  // Starting from 0 means that a read which stores nothing leaves the field unset for Resolve.
  uint32_t id = 0;
  file->GetChunkDataUInt32(&id);
  (code == kPFIG ? m_produceItem : m_harvestSound) = reinterpret_cast<QRNForm*>(uintptr_t(id));
  return true;
}

void QRNProduceForm::Save() const {
  // An unset form writes no sub-record, so on loading its field keeps whatever it held before;
  // InitComponent provides the null.
  if (m_produceItem != nullptr) QRNRecordBuffer::AddUInt32Chunk(kPFIG, m_produceItem->GetFormID(), false);
  if (m_harvestSound != nullptr) QRNRecordBuffer::AddUInt32Chunk(kSNAM, m_harvestSound->GetFormID(), false);
  QRNRecordBuffer::AddChunk(kPFPC, m_chances, kSeasonCount);
}

void QRNProduceForm::InitItem(QRNForm* owner) {
  // Run this once per load: on an already resolved field, Resolve would take the address itself
  // for a form ID. A form of the wrong type is handled like a missing one, with the field nulled
  // and the warning given.
  Resolve(m_harvestSound, owner, [](QRNForm* form) { return form->GetFormType() == kFormTypeSNDR; },
          "Could not find harvest sound (%08X) on object '%s' (%08X).");
  Resolve(m_produceItem, owner, [](QRNForm* form) { return form->IsBoundObject(); },
          "Could not find produce item (%08X) on object '%s' (%08X).");
}

void QRNProduceForm::WriteExportColumn(QXString& out, const QRNProduceForm* component, bool header) {
  // Tested before component, so the header row needs no component. Each branch emits five
  // tab-terminated cells, which keeps the columns after them aligned.
  if (header) {
    out.Append("Flora Ingredient\tSpring Chance\tSummer Chance\tFall Chance\tWinter Chance\t");
  } else if (component == nullptr) {
    out.Append("\t\t\t\t\t");
  } else if (component->m_produceItem == nullptr) {
    out.Append("-NONE-\tNA\tNA\tNA\tNA\t");
  } else {
    out.Append(component->m_produceItem->GetFormEditorID());
    out.Append("\t");
    for (uint32_t season = 0; season < kSeasonCount; ++season) {
      char text[16];
      // A chance byte is at most 255, giving "255 %" and a tab, which fits the 16 characters with
      // room to spare.
      std::snprintf(text, sizeof text, "%i %%\t", int(component->m_chances[season]));
      out.Append(text);
    }
  }
}

namespace {

// The alpha of a harvestable form, empty and full.
constexpr GameSettingTableEntry kProduceFormGameSettings[] = {
    IntGameSetting("iFloraEmptyAlpha", 160),
    IntGameSetting("iFloraFullAlpha", 128),
};
// Checked while compiling, so a table that fails the test stops the build.
static_assert(IsGameSettingTableSound(kProduceFormGameSettings));

}  // namespace

// The span refers to the constant table without copying it and stays valid for the whole run.
std::span<const GameSettingTableEntry> ProduceFormGameSettings() { return kProduceFormGameSettings; }
