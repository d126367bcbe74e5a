#include "QRNShared/FormComponents/ComponentTable.h"

#include "QRNShared/QRNForms/QRNForm.h"
#include "QXCore/QXString.h"
#include "QXMain/MessageHandler.h"

void ComponentTable::Clear() {
  for (BaseFormComponent*& entry : m_entries) {
    entry = nullptr;
  }
}

void ComponentTable::Build(QRNForm* form) {
  Clear();
  m_entries[uint32_t(ComponentSlot::Form)] = form;
  // Each component class fills its slot here with the form cast to it, once the class exists.
}

void ComponentTable::InitComponents() {
  for (BaseFormComponent* entry : m_entries) {
    if (entry != nullptr) {
      entry->InitComponent();
    }
  }
}

void ComponentTable::ResetComponents() {
  for (BaseFormComponent* entry : m_entries) {
    if (entry != nullptr) {
      entry->ResetComponent();
    }
  }
}

void ComponentTable::CopyComponents(const ComponentTable* source) {
  if (source == nullptr) {
    return;
  }
  for (uint32_t i = 0; i < kSlotCount; ++i) {
    if (m_entries[i] != nullptr && source->m_entries[i] != nullptr) {
      m_entries[i]->CopyComponent(source->m_entries[i]);
    }
  }
}

bool ComponentTable::CompareComponents(const ComponentTable* other) {
  if (other == nullptr) {
    return true;
  }
  for (uint32_t i = 0; i < kSlotCount; ++i) {
    if (m_entries[i] == nullptr) {
      if (other->m_entries[i] != nullptr) {
        return true;
      }
    } else if (m_entries[i]->CompareComponent(other->m_entries[i])) {
      return true;
    }
  }
  return false;
}

void ComponentTable::RemoveReferences(QRNForm* deletedForm) {
  for (BaseFormComponent* entry : m_entries) {
    if (entry != nullptr) {
      entry->RemoveComponentReferences(deletedForm);
    }
  }
}

bool ComponentTable::CheckReferences(const QRNFormList* list) {
  for (BaseFormComponent* entry : m_entries) {
    if (entry != nullptr && !entry->CheckComponentReferences(list)) {
      return false;
    }
  }
  return true;
}

void ComponentTable::ReportReferences(const QRNFormList* list, QXString& message) {
  for (BaseFormComponent* entry : m_entries) {
    if (entry != nullptr) {
      entry->ReportComponentReferences(list, message);
    }
  }
}

bool ComponentTable::HandleDialogMessage(HWND window, uint32_t message, WPARAM wParam, LPARAM lParam, INT_PTR* result) {
  for (BaseFormComponent* entry : m_entries) {
    if (entry != nullptr && entry->HandleComponentDialogMessage(window, message, wParam, lParam, result)) {
      return true;
    }
  }
  return false;
}

bool ComponentTable::ValidateDialog(HWND window) {
  for (BaseFormComponent* entry : m_entries) {
    if (entry != nullptr && !entry->ValidateComponentDialog(window)) {
      return false;
    }
  }
  return true;
}

void ComponentTable::LoadDialog(HWND window) {
  for (BaseFormComponent* entry : m_entries) {
    if (entry != nullptr) {
      entry->LoadDialog(window);
    }
  }
}

void ComponentTable::GetDialog(HWND window) {
  for (BaseFormComponent* entry : m_entries) {
    if (entry != nullptr) {
      entry->GetComponentDialog(window);
    }
  }
}

void ComponentTable::CloseDialog(HWND window) {
  for (BaseFormComponent* entry : m_entries) {
    if (entry != nullptr) {
      entry->CloseComponentDialog(window);
    }
  }
}

void ComponentTable::CollectAssetPaths(QXTArray<QXFixedString>& paths) {
  for (BaseFormComponent* entry : m_entries) {
    if (entry != nullptr) {
      entry->CollectAssetPaths(paths);
    }
  }
}

// ---- Component data export ----------------------------------------------------------

namespace {

// How a slot takes part in the header line.
enum class HeaderKind : uint8_t { Columns, None, NoCase };

struct SlotExport {
  HeaderKind header;
  // The column titles, each followed by a tab (Columns only).
  const char* titles;
  // Number of columns a missing component leaves empty.
  uint32_t columns;
};

// Slots whose columns belong to a component class carry them here once that class exists.
constexpr SlotExport kSlotExports[ComponentTable::kSlotCount] = {
    {HeaderKind::Columns, "Form Type\tEditor ID\tNumeric ID\t", 3},  // 0 the form
    {HeaderKind::None, nullptr, 0},                                  // 1
    {HeaderKind::None, nullptr, 0},                                  // 2
    {HeaderKind::None, nullptr, 0},                                  // 3
    {HeaderKind::None, nullptr, 0},                                  // 4
    {HeaderKind::Columns, "Inventory\t", 1},                         // 5 container
    {HeaderKind::None, nullptr, 0},                                  // 6
    {HeaderKind::None, nullptr, 0},                                  // 7
    {HeaderKind::None, nullptr, 0},                                  // 8
    {HeaderKind::None, nullptr, 0},                                  // 9
    {HeaderKind::None, nullptr, 0},                                  // 10
    {HeaderKind::None, nullptr, 0},                                  // 11
    {HeaderKind::None, nullptr, 0},                                  // 12
    {HeaderKind::None, nullptr, 0},                                  // 13
    {HeaderKind::None, nullptr, 0},                                  // 14
    {HeaderKind::None, nullptr, 0},                                  // 15
    {HeaderKind::None, nullptr, 0},                                  // 16 biped object
    {HeaderKind::None, nullptr, 0},                                  // 17
    {HeaderKind::None, nullptr, 0},                                  // 18
    {HeaderKind::None, nullptr, 0},                                  // 19
    {HeaderKind::Columns, "Sound File\t", 1},                        // 20 sound file
    {HeaderKind::None, nullptr, 0},                                  // 21
    {HeaderKind::None, nullptr, 0},                                  // 22 idle collection
    {HeaderKind::None, nullptr, 0},                                  // 23
    {HeaderKind::NoCase, nullptr, 0},                                // 24 equip type
    {HeaderKind::NoCase, nullptr, 0},                                // 25 never filled
    {HeaderKind::None, nullptr, 0},                                  // 26
    {HeaderKind::Columns, "ImageSpaceModifier\t", 1},                // 27 modifiers (4)
    {HeaderKind::NoCase, nullptr, 0},                                // 28 message icon
    {HeaderKind::None, nullptr, 0},                                  // 29 pick-up and put-down sounds
    {HeaderKind::None, nullptr, 0},                                  // 30
    {HeaderKind::NoCase, nullptr, 0},                                // 31 keywords
    {HeaderKind::None, nullptr, 0},                                  // 32 model LOD list
    {HeaderKind::None, nullptr, 0},                                  // 33 block bash data
    {HeaderKind::None, nullptr, 0},                                  // 34 menu display object
    {HeaderKind::None, nullptr, 0},                                  // 35 attack data
    {HeaderKind::None, nullptr, 0},                                  // 36 override packages
    {HeaderKind::NoCase, nullptr, 0},                                // 37 perk ranks
};

}  // namespace

void ComponentTable::ExportHeaders(QXString& line) const {
  for (uint32_t i = 0; i < kSlotCount; ++i) {
    switch (kSlotExports[i].header) {
      case HeaderKind::Columns:
        line.Append(kSlotExports[i].titles);
        break;
      case HeaderKind::NoCase:
        ReportWarning(WarningCategory::MasterFile,
                      "Case not setup for form component type %i in ExportDataHeadersAllComponents().", int(i));
        break;
      case HeaderKind::None:
        break;
    }
  }
}

void ComponentTable::ExportData(QXString& line) const {
  const QRNForm* form = static_cast<const QRNForm*>(m_entries[uint32_t(ComponentSlot::Form)]);
  for (uint32_t i = 0; i < kSlotCount; ++i) {
    if (i == uint32_t(ComponentSlot::Form) && form != nullptr) {
      QXString columns;
      columns.Format("%s\t%s\t(%08X)\t", form->GetSignatureText(), form->GetFormEditorID(), form->GetFormID());
      line.Append(columns.c_str());
      continue;
    }
    if (m_entries[i] == nullptr) {
      for (uint32_t column = 0; column < kSlotExports[i].columns; ++column) {
        line.Append("\t");
      }
    }
  }
}
