#include "QRNShared/QRNForms/Objects/QRNLevItem.h"

#include <algorithm>
#include <vector>

#include "QRNShared/FileIO/QRNChunkIDs.h"
#include "QRNShared/FileIO/QRNFile.h"
#include "QRNShared/FormComponents/QRNContainer.h"
#include "QRNShared/misc/GameSettingCollection.h"
#include "QXMain/Setting.h"

namespace {

int32_t LevelDifferenceSetting(const char* name) {
  const Setting* setting = GameSettingCollection::GetSingleton()->Find(name);
  return setting != nullptr ? setting->GetInt() : 0;
}

}  // namespace

template <class Base>
bool QRNTLeveledListForm<Base>::Load(QRNFile* file) {
  if (file == nullptr || file->GetFormType() != this->GetFormType()) return false;
  this->ReadRecordHeader(file);
  QRNLeveledList::BeginLoadRecord();
  for (uint32_t code = file->GetChunkType(); code != 0; file->NextChunk(), code = file->GetChunkType()) {
    if (code == kEDID) {
      this->LoadEditorIDChunk(file);
    } else if (code == kVMAD) {
      this->LoadScriptData(file);
    } else if (code == kOBND) {
      this->LoadObjectBounds(file);
    } else if (!QRNLeveledList::LoadChunk(file)) {
      (void)LoadOwnChunk(file);
    }
  }
  this->SetInitialized(false);
  return true;
}

template <class Base>
void QRNTLeveledListForm<Base>::SaveData() {
  QRNForm::BeginRecord();
  SaveLeveledList();
  SaveOwnChunks();
  QRNForm::EndRecord();
}

template <class Base>
void QRNTLeveledListForm<Base>::InitItem() {
  if (this->IsInitialized()) return;
  QRNLeveledList::InitItem(this);
  InitOwnItem();
  this->SetInitialized(true);
}

template <class Base>
void QRNTLeveledListForm<Base>::CopyForm(QRNForm* source) {
  if (source == nullptr || source == this || typeid(*source) != typeid(*this)) return;
  this->CopyComponents(source);
}

template <class Base>
bool QRNTLeveledListForm<Base>::IsDifferentForm(QRNForm* other) {
  if (other == nullptr || typeid(*other) != typeid(*this)) return true;
  return this->CompareComponents(other);
}

template class QRNTLeveledListForm<QRNBoundObject>;
template class QRNTLeveledListForm<QRNBoundAnimObject>;

// ---- levelled items ----

int32_t QRNLevItem::GetLevelDifferenceMax() const { return LevelDifferenceSetting("iLevItemLevelDifferenceMax"); }

bool QRNLevItem::IsValidEntryType(uint8_t formType) const { return IsInventoryItemType(formType); }

bool QRNLevItem::ContainsOnlyType(uint8_t formType) const {
  std::vector<const QRNLevItem*> visited{this};
  std::vector<const QRNLevItem*> pending{this};
  while (!pending.empty()) {
    const QRNLevItem* list = pending.back();
    pending.pop_back();
    for (uint32_t i = 0; i < list->GetEntryCount(); ++i) {
      const QRNForm* form = list->GetEntry(i).m_form;
      if (form == nullptr) continue;
      if (const auto* nested = dynamic_cast<const QRNLevItem*>(form)) {
        // A list met again adds nothing new: each is followed once.
        if (std::find(visited.begin(), visited.end(), nested) == visited.end()) {
          visited.push_back(nested);
          pending.push_back(nested);
        }
      } else if (form->GetFormType() != formType) {
        return false;
      }
    }
  }
  return true;
}

bool QRNLevItem::IsLevItemOfType(const QRNForm* form, uint8_t formType) {
  const auto* list = dynamic_cast<const QRNLevItem*>(form);
  return list != nullptr && list->ContainsOnlyType(formType);
}

// ---- levelled spells ----

bool QRNLevSpell::IsValidEntryType(uint8_t formType) const {
  return formType == kFormTypeSPEL || formType == kFormTypeLVSP;
}

// ---- levelled characters ----

QRNLevCharacter::QRNLevCharacter() : QRNTLeveledListForm(kFormTypeLVLN) {
  QRNModelTextureSwap::InitComponent();
  QRNForm::SetInitialized(true);
}

int32_t QRNLevCharacter::GetLevelDifferenceMax() const {
  return LevelDifferenceSetting("iLevCharLevelDifferenceMax");
}

bool QRNLevCharacter::IsValidEntryType(uint8_t formType) const {
  return formType == kFormTypeNPC_ || formType == kFormTypeLVLN;
}

bool QRNLevCharacter::LoadOwnChunk(QRNFile* file) {
  const uint32_t code = file->GetChunkType();
  if (!QRNModel::IsModelChunk(code) && code != MakeChunkID("MODS")) return false;
  QRNModelTextureSwap::LoadChunk(file);
  return true;
}

void QRNLevCharacter::SaveOwnChunks() { SaveModelChunks(kMODL, kMODT, MakeChunkID("MODS")); }
