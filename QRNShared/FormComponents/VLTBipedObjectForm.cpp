#include "QRNShared/FormComponents/VLTBipedObjectForm.h"
#include "QRNShared/FileIO/QRNChunkIDs.h"

#include "QRNShared/FileIO/ByteSwappedSave.h"
#include "QRNShared/FileIO/QRNFile.h"
#include "QRNShared/FormComponents/ComponentChunkReader.h"
#include "QRNShared/FormComponents/QRNRecordBuffer.h"
#include "QRNShared/QRNForms/FormEnumString.h"
#include "QRNShared/QRNForms/QRNForm.h"
#include "QXMain/MessageHandler.h"

#include "Mondrel/misc/DialogFramework/ControlWrappers.h"
#include "QRNShared/FileIO/QRNDataHandler.h"
#include "QRNShared/FormComponents/QRNRaceForm.h"
#include "QRNShared/misc/GameSettingCollection.h"
#include "QXMain/Setting.h"

#include "Platform/Win32/Win32.h"

#include <cstdio>

namespace {
VLTBipedObjectForm::SlotNameFunction s_slotName = nullptr;

// A string game setting's text, or fallback when it is not registered.
const char* GameSettingText(const char* name, const char* fallback) {
  const Setting* setting = GameSettingCollection::GetSingleton()->Find(name);
  const char* text = setting != nullptr ? setting->GetString() : nullptr;
  return text != nullptr ? text : fallback;
}

// The race that names the slots: the form's race, the form when it is a race, or the first race.
QRNForm* SlotNamingRace(VLTBipedObjectForm* component) {
  QRNForm* form = dynamic_cast<QRNForm*>(static_cast<BaseFormComponent*>(component));
  if (QRNForm* race = GetFormRace(form)) {
    return race;
  }
  if (form != nullptr && form->GetFormType() == kFormTypeRACE) {
    return form;
  }
  QRNDataHandler* handler = QRNDataHandler::GetSingleton();
  return handler != nullptr && handler->GetFormCount(kFormTypeRACE) > 0 ? handler->GetFormAt(kFormTypeRACE, 0) : nullptr;
}
}  // namespace

void VLTBipedObjectForm::SetSlotNameFunction(SlotNameFunction function) { s_slotName = function; }

const char* VLTBipedObjectForm::GetBipedObjectName(QRNForm* race, uint32_t slot) {
  const char* name = race != nullptr && slot < kSlotCount && s_slotName != nullptr ? s_slotName(race, slot) : nullptr;
  return name != nullptr && name[0] != '\0' ? name : "Unnamed";
}

bool VLTBipedObjectForm::HandleComponentDialogMessage(HWND window, uint32_t message, WPARAM wParam, LPARAM,
                                                      INT_PTR*) {
  if (message != WM_COMMAND) {
    return false;
  }
  if (LOWORD(wParam) == kRaceControl && HIWORD(wParam) == CBN_SELCHANGE) {
    LoadDialog(window);
    SendMessageA(window, WM_USER + 24, 0, 0);
  } else if (LOWORD(wParam) == kSlotListControl) {
    GetComponentDialog(window);
    SendMessageA(window, WM_USER + 24, 0, 0);
  }
  return false;
}

void VLTBipedObjectForm::LoadDialog(HWND window) {
  QRNForm* race = SlotNamingRace(this);
  if (race == nullptr) {
    return;
  }
  if (HWND list = GetDlgItem(window, int(kSlotListControl))) {
    SendMessageA(list, LB_RESETCONTENT, 0, 0);
    for (uint32_t i = 0; i < kSlotCount; ++i) {
      char text[300];
      std::snprintf(text, sizeof text, "%d - %s", int(i + kFirstSlotNumber), GetBipedObjectName(race, i));
      const LRESULT index = SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
      if (IsSlotSet(i)) SendMessageA(list, LB_SETSEL, TRUE, index);
    }
  }
  if (GetDlgItem(window, int(kPlayableControl)) != nullptr) {
    CheckDlgButton(window, int(kPlayableControl), (m_flags & kNotPlayableFlag) != 0 ? BST_UNCHECKED : BST_CHECKED);
  }
  if (GetDlgItem(window, int(kOptionControl)) != nullptr) {
    CheckDlgButton(window, int(kOptionControl), (m_flags & kOptionFlag) != 0 ? BST_CHECKED : BST_UNCHECKED);
  }
  if (HWND combo = GetDlgItem(window, int(kArmorTypeControl))) {
    SendMessageA(combo, CB_RESETCONTENT, 0, 0);
    const char* names[] = {GameSettingText("sArmorWeightLight", "光照"), GameSettingText("sArmorWeightHeavy", "Heavy"),
                           GameSettingText("sArmorWeightNone", "None")};
    for (uintptr_t type = 0; type < 3; ++type) {
      ComboBoxAddItem(combo, names[type], reinterpret_cast<void*>(type), false);
    }
    ComboBoxSelectByData(combo, reinterpret_cast<void*>(uintptr_t(m_armorType)));
  }
}


void VLTBipedObjectForm::InitComponent() {
  m_slotMask = 0;
  m_flags = 0;
}

void VLTBipedObjectForm::CopyComponent(BaseFormComponent* source) {
  if (const VLTBipedObjectForm* other = dynamic_cast<VLTBipedObjectForm*>(source)) {
    m_slotMask = other->m_slotMask;
    m_flags = other->m_flags;
    m_armorType = other->m_armorType;
  }
}

bool VLTBipedObjectForm::CompareComponent(BaseFormComponent* other) {
  const VLTBipedObjectForm* theirs = dynamic_cast<VLTBipedObjectForm*>(other);
  return theirs == nullptr || theirs->m_slotMask != m_slotMask || theirs->m_flags != m_flags ||
         theirs->m_armorType != m_armorType;
}

bool VLTBipedObjectForm::ValidateComponentDialog(HWND window) {
  if (GetDlgItem(window, int(kSlotListControl)) == nullptr) {
    ReportWarning(WarningCategory::Editor,
                  "Dialog box missing IDC_BIPED_OBJECT_LIST for VLTBipedObjectForm form component.");
    return false;
  }
  return true;
}

void VLTBipedObjectForm::GetComponentDialog(HWND window) {
  if (HWND list = GetDlgItem(window, int(kSlotListControl))) {
    m_slotMask = 0;
    for (uint32_t i = 0; i < kSlotCount; ++i) {
      if (SendMessageA(list, LB_GETSEL, WPARAM(i), 0) > 0) m_slotMask |= 1u << i;
    }
  }
  if (GetDlgItem(window, int(kPlayableControl)) != nullptr) {
    m_flags = uint8_t(m_flags & ~kNotPlayableFlag);
    if (IsDlgButtonChecked(window, int(kPlayableControl)) != BST_CHECKED) m_flags |= kNotPlayableFlag;
  }
  if (GetDlgItem(window, int(kOptionControl)) != nullptr) {
    m_flags = uint8_t(m_flags & ~kOptionFlag);
    if (IsDlgButtonChecked(window, int(kOptionControl)) == BST_CHECKED) m_flags |= kOptionFlag;
  }
  if (HWND combo = GetDlgItem(window, int(kArmorTypeControl))) {
    const LRESULT selection = SendMessageA(combo, CB_GETCURSEL, 0, 0);
    if (selection >= 0) m_armorType = uint32_t(SendMessageA(combo, CB_GETITEMDATA, WPARAM(selection), 0));
  }
}

bool VLTBipedObjectForm::LoadChunk(QRNFile* file) {
  if (file == nullptr || file->GetChunkType() != kBODT) {
    return false;
  }
  uint8_t data[kChunkSize];
  if (ReadComponentChunk(file, data, kChunkSize)) {
    const bool swap = file->NeedsByteSwap();
    m_slotMask = QRNRecordBuffer::GetUInt32(data, swap);
    m_flags = data[4];
    m_armorType = QRNRecordBuffer::GetUInt32(data + 8, swap);
  }
  return true;
}

void VLTBipedObjectForm::SaveChunk() const {
  uint8_t record[kChunkSize] = {};
  record[4] = m_flags;
  // Both words are reversed in the other byte order; the flag byte stays.
  const bool swapped = IsByteSwappedSave();
  QRNRecordBuffer::PutUInt32(record, m_slotMask, swapped);
  QRNRecordBuffer::PutUInt32(record + 8, m_armorType, swapped);
  QRNRecordBuffer::AddChunk(kBODT, record, kChunkSize);
}

VLTBipedObjectForm* GetFormAsBipedObjectForm(QRNForm* form) {
  if (form == nullptr) {
    return nullptr;
  }
  const uint8_t type = form->GetFormType();
  return type == kFormTypeARMO || type == kFormTypeARMA ? dynamic_cast<VLTBipedObjectForm*>(form) : nullptr;
}
