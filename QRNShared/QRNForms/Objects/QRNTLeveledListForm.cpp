/*
 * Template bodies that run a levelled list form through load, save, resolve, copy and compare,
 * with the list component doing the list's share. Load offers a sub-record to the shared codes
 * first, then to the list, then to the class's own hook. Saving and resolving keep that order,
 * list before hook.
 */
#include "QRNShared/QRNForms/Objects/QRNTLeveledListForm.h"

#include <typeinfo>

#include "QRNShared/FileIO/QRNChunkIDs.h"
#include "QRNShared/FileIO/QRNFile.h"
#include "QRNShared/misc/GameSettingCollection.h"
#include "QXMain/Setting.h"

template <class Base>
int32_t QRNTLeveledListForm<Base>::LevelDifferenceSetting(const char* name) {
  const Setting* setting = GameSettingCollection::GetSingleton()->Find(name);
  return setting != nullptr ? setting->GetInt() : 0;
}

template <class Base>
bool QRNTLeveledListForm<Base>::Load(QRNFile* file) {
  if (file == nullptr || file->GetFormType() != this->GetFormType()) return false;
  this->ReadRecordHeader(file);
  QRNLeveledList::BeginLoadRecord();
  // Type 0 ends the record. The hook's result is dropped, so a code nobody takes is skipped.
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
  // The null test must come first, since typeid of a dereferenced null pointer throws. Exact types
  // are compared, so two classes over the same base do not mix.
  if (source == nullptr || source == this || typeid(*source) != typeid(*this)) return;
  this->CopyComponents(source);
}

template <class Base>
bool QRNTLeveledListForm<Base>::IsDifferentForm(QRNForm* other) {
  if (other == nullptr || typeid(*other) != typeid(*this)) return true;
  return this->CompareComponents(other);
}

// The bodies live here, so a further base needs its own line or its users fail to link.
template class QRNTLeveledListForm<QRNBoundObject>;
template class QRNTLeveledListForm<QRNBoundAnimObject>;
