#include "QRNShared/FormComponents/ComponentTable.h"

#include <cstddef>
#include <cstdint>

#include "QRNShared/FormComponents/QRNAIForm.h"
#include "QRNShared/FormComponents/QRNActorBaseData.h"
#include "QRNShared/FormComponents/QRNAttackDamageForm.h"
#include "QRNShared/FormComponents/QRNBipedModelForm.h"
#include "QRNShared/FormComponents/QRNContainer.h"
#include "QRNShared/FormComponents/QRNDescription.h"
#include "QRNShared/FormComponents/QRNEnchantableForm.h"
#include "QRNShared/FormComponents/QRNFullName.h"
#include "QRNShared/FormComponents/QRNHealthForm.h"
#include "QRNShared/FormComponents/QRNImageSpaceModifiableForm.h"
#include "QRNShared/FormComponents/QRNLeveledList.h"
#include "QRNShared/FormComponents/QRNModel.h"
#include "QRNShared/FormComponents/QRNProduceForm.h"
#include "QRNShared/FormComponents/QRNQualityForm.h"
#include "QRNShared/FormComponents/QRNRaceForm.h"
#include "QRNShared/FormComponents/QRNReactionForm.h"
#include "QRNShared/FormComponents/QRNSpellList.h"
#include "QRNShared/FormComponents/QRNTexture.h"
#include "QRNShared/FormComponents/QRNValueForm.h"
#include "QRNShared/FormComponents/QRNWeightForm.h"
#include "QRNShared/FormComponents/VLTAttackDataForm.h"
#include "QRNShared/FormComponents/VLTBipedObjectForm.h"
#include "QRNShared/FormComponents/VLTBlockBashData.h"
#include "QRNShared/FormComponents/VLTDestructibleObjectForm.h"
#include "QRNShared/FormComponents/VLTEquipType.h"
#include "QRNShared/FormComponents/VLTIdleCollection.h"
#include "QRNShared/FormComponents/VLTKeywordForm.h"
#include "QRNShared/FormComponents/VLTMenuDisplayObject.h"
#include "QRNShared/FormComponents/VLTMessageIcon.h"
#include "QRNShared/FormComponents/VLTOverridePackCollection.h"
#include "QRNShared/FormComponents/VLTPerkRankArray.h"
#include "QRNShared/FormComponents/VLTPickupPutdownSounds.h"
#include "QRNShared/FormComponents/VLTSkinForm.h"
#include "QRNShared/QRNForms/FormClassMemo.h"
#include "QRNShared/QRNForms/QRNForm.h"
#include "QXCore/QXString.h"
#include "QXMain/MessageHandler.h"

void ComponentTable::Clear() {
  for (BaseFormComponent*& entry : m_entries) {
    entry = nullptr;
  }
}

namespace {

// The form as one component class, or null when it is not built of it.
template <class Component>
void Cast(BaseFormComponent** entries, ComponentSlot slot, QRNForm* form) {
  entries[uint32_t(slot)] = dynamic_cast<Component*>(form);
}

// Every slot of the table by run-time casts. The sound file, the
// four-modifier variant and the model LOD list have no class yet: their
// slots stay empty.
void BuildByCasts(BaseFormComponent** entries, QRNForm* form) {
  Cast<QRNAIForm>(entries, ComponentSlot::AIForm, form);
  Cast<QRNActorBaseData>(entries, ComponentSlot::ActorBaseData, form);
  Cast<QRNAttackDamageForm>(entries, ComponentSlot::AttackDamageForm, form);
  Cast<QRNBipedModelForm>(entries, ComponentSlot::BipedModelForm, form);
  Cast<QRNContainer>(entries, ComponentSlot::Container, form);
  Cast<QRNDescription>(entries, ComponentSlot::Description, form);
  Cast<QRNEnchantableForm>(entries, ComponentSlot::EnchantableForm, form);
  Cast<QRNFullName>(entries, ComponentSlot::FullName, form);
  Cast<QRNHealthForm>(entries, ComponentSlot::HealthForm, form);
  Cast<QRNTexture>(entries, ComponentSlot::Texture, form);
  Cast<QRNLeveledList>(entries, ComponentSlot::LeveledList, form);
  Cast<QRNModel>(entries, ComponentSlot::Model, form);
  Cast<QRNProduceForm>(entries, ComponentSlot::ProduceForm, form);
  Cast<QRNQualityForm>(entries, ComponentSlot::QualityForm, form);
  Cast<QRNRaceForm>(entries, ComponentSlot::RaceForm, form);
  Cast<VLTBipedObjectForm>(entries, ComponentSlot::BipedObjectForm, form);
  Cast<QRNSpellList>(entries, ComponentSlot::SpellList, form);
  Cast<QRNValueForm>(entries, ComponentSlot::ValueForm, form);
  Cast<QRNWeightForm>(entries, ComponentSlot::WeightForm, form);
  Cast<QRNReactionForm>(entries, ComponentSlot::ReactionForm, form);
  Cast<VLTIdleCollection>(entries, ComponentSlot::IdleCollection, form);
  Cast<VLTDestructibleObjectForm>(entries, ComponentSlot::DestructibleObjectForm, form);
  Cast<VLTEquipType>(entries, ComponentSlot::EquipType, form);
  Cast<QRNImageSpaceModifiableForm>(entries, ComponentSlot::ImageSpaceModifiableForm, form);
  Cast<VLTMessageIcon>(entries, ComponentSlot::MessageIcon, form);
  Cast<VLTPickupPutdownSounds>(entries, ComponentSlot::PickupPutdownSounds, form);
  Cast<VLTSkinForm>(entries, ComponentSlot::SkinForm, form);
  Cast<VLTKeywordForm>(entries, ComponentSlot::KeywordForm, form);
  Cast<VLTBlockBashData>(entries, ComponentSlot::BlockBashData, form);
  Cast<VLTMenuDisplayObject>(entries, ComponentSlot::MenuDisplayObject, form);
  Cast<VLTAttackDataForm>(entries, ComponentSlot::AttackDataForm, form);
  Cast<VLTOverridePackCollection>(entries, ComponentSlot::OverridePackCollection, form);
  Cast<VLTPerkRankArray>(entries, ComponentSlot::PerkRankArray, form);
}

// Where each component lies from the form, for one form class: every object
// of a class (or every one in the same constructor, whose class is the one
// being built) gives the same casts, and 33 run-time casts per form are most
// of the cost of making forms as a file loads.
struct SlotOffsets {
  static constexpr std::ptrdiff_t kNone = PTRDIFF_MIN;
  std::ptrdiff_t m_offsets[ComponentTable::kSlotCount];
};

const SlotOffsets& OffsetsOf(QRNForm* form) {
  thread_local FormClassMemo<SlotOffsets> known;
  return known.Get(form, [](QRNForm* first) {
    BaseFormComponent* entries[ComponentTable::kSlotCount] = {};
    BuildByCasts(entries, first);
    SlotOffsets offsets;
    for (uint32_t slot = 0; slot < ComponentTable::kSlotCount; ++slot) {
      offsets.m_offsets[slot] = entries[slot] != nullptr ? reinterpret_cast<char*>(entries[slot]) -
                                                               reinterpret_cast<char*>(first)
                                                         : SlotOffsets::kNone;
    }
    return offsets;
  });
}

}  // namespace

void ComponentTable::Build(QRNForm* form) {
  Clear();
  m_entries[uint32_t(ComponentSlot::Form)] = form;
  if (form == nullptr) return;
  const SlotOffsets& offsets = OffsetsOf(form);
  for (uint32_t slot = 1; slot < kSlotCount; ++slot) {
    if (offsets.m_offsets[slot] != SlotOffsets::kNone) {
      m_entries[slot] = reinterpret_cast<BaseFormComponent*>(reinterpret_cast<char*>(form) + offsets.m_offsets[slot]);
    }
  }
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

// A component class's column writer, called with the slot's entry (null
// when the form lacks it) or, in the header row, with null.
using ColumnWriter = void (*)(QXString& out, BaseFormComponent* entry, bool header);

template <class Component>
void WriteColumns(QXString& out, BaseFormComponent* entry, bool header) {
  Component::WriteExportColumn(out, header ? nullptr : dynamic_cast<const Component*>(entry), header);
}

struct SlotExport {
  HeaderKind header;
  // The component class's writer; null for the slots below that write fixed columns or none.
  ColumnWriter writer;
  // The column titles, each followed by a tab (fixed columns only).
  const char* titles;
  // Number of columns a missing component leaves empty (fixed columns only).
  uint32_t columns;
};

constexpr SlotExport kSlotExports[ComponentTable::kSlotCount] = {
    {HeaderKind::Columns, nullptr, "Form Type\tEditor ID\tNumeric ID\t", 3},    // 0 the form
    {HeaderKind::Columns, &WriteColumns<QRNAIForm>, nullptr, 0},                // 1
    {HeaderKind::Columns, &WriteColumns<QRNActorBaseData>, nullptr, 0},         // 2
    {HeaderKind::Columns, &WriteColumns<QRNAttackDamageForm>, nullptr, 0},      // 3
    {HeaderKind::Columns, &WriteColumns<QRNBipedModelForm>, nullptr, 0},        // 4
    {HeaderKind::Columns, &WriteColumns<QRNContainer>, nullptr, 0},             // 5
    {HeaderKind::Columns, &WriteColumns<QRNDescription>, nullptr, 0},           // 6
    {HeaderKind::Columns, &WriteColumns<QRNEnchantableForm>, nullptr, 0},       // 7
    {HeaderKind::Columns, &WriteColumns<QRNFullName>, nullptr, 0},              // 8
    {HeaderKind::Columns, &WriteColumns<QRNHealthForm>, nullptr, 0},            // 9
    {HeaderKind::Columns, &WriteColumns<QRNTexture>, nullptr, 0},               // 10
    {HeaderKind::Columns, &WriteColumns<QRNLeveledList>, nullptr, 0},           // 11
    {HeaderKind::Columns, &WriteColumns<QRNModel>, nullptr, 0},                 // 12
    {HeaderKind::Columns, &WriteColumns<QRNProduceForm>, nullptr, 0},           // 13
    {HeaderKind::Columns, &WriteColumns<QRNQualityForm>, nullptr, 0},           // 14
    {HeaderKind::Columns, &WriteColumns<QRNRaceForm>, nullptr, 0},              // 15
    {HeaderKind::None, nullptr, nullptr, 0},                                    // 16 biped object
    {HeaderKind::Columns, &WriteColumns<QRNSpellList>, nullptr, 0},             // 17
    {HeaderKind::Columns, &WriteColumns<QRNValueForm>, nullptr, 0},             // 18
    {HeaderKind::Columns, &WriteColumns<QRNWeightForm>, nullptr, 0},            // 19
    {HeaderKind::Columns, nullptr, "Sound File\t", 1},                          // 20 sound file (no class yet)
    {HeaderKind::None, nullptr, nullptr, 0},                                    // 21 reactions
    {HeaderKind::None, nullptr, nullptr, 0},                                    // 22 idle collection
    {HeaderKind::Columns, &WriteColumns<VLTDestructibleObjectForm>, nullptr, 0},  // 23
    {HeaderKind::NoCase, nullptr, nullptr, 0},                                  // 24 equip type
    {HeaderKind::NoCase, nullptr, nullptr, 0},                                  // 25 never filled
    {HeaderKind::Columns, &WriteColumns<QRNImageSpaceModifiableForm>, nullptr, 0},  // 26
    {HeaderKind::Columns, nullptr, "ImageSpaceModifier\t", 1},                  // 27 modifiers (4), no class yet
    {HeaderKind::NoCase, nullptr, nullptr, 0},                                  // 28 message icon
    {HeaderKind::None, nullptr, nullptr, 0},                                    // 29 pick-up and put-down sounds
    {HeaderKind::Columns, &WriteColumns<VLTSkinForm>, nullptr, 0},              // 30
    {HeaderKind::NoCase, nullptr, nullptr, 0},                                  // 31 keywords
    {HeaderKind::None, nullptr, nullptr, 0},                                    // 32 model LOD list
    {HeaderKind::None, nullptr, nullptr, 0},                                    // 33 block bash data
    {HeaderKind::None, nullptr, nullptr, 0},                                    // 34 menu display object
    {HeaderKind::None, nullptr, nullptr, 0},                                    // 35 attack data
    {HeaderKind::None, nullptr, nullptr, 0},                                    // 36 override packages
    {HeaderKind::NoCase, nullptr, nullptr, 0},                                  // 37 perk ranks
};

}  // namespace

void ComponentTable::ExportHeaders(QXString& line) const {
  for (uint32_t i = 0; i < kSlotCount; ++i) {
    switch (kSlotExports[i].header) {
      case HeaderKind::Columns:
        if (kSlotExports[i].writer != nullptr) {
          kSlotExports[i].writer(line, nullptr, true);
        } else {
          line.Append(kSlotExports[i].titles);
        }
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
    if (kSlotExports[i].writer != nullptr) {
      kSlotExports[i].writer(line, m_entries[i], false);
    } else {
      // Fixed columns of slots whose class does not exist: always empty.
      for (uint32_t column = 0; column < kSlotExports[i].columns; ++column) {
        line.Append("\t");
      }
    }
  }
}
