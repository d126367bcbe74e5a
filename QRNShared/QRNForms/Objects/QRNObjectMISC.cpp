/*
 * Reads, writes, copies and compares misc item records, with most of the work done by the
 * component base classes. Load passes each sub-record to LoadCommonChunk first, then to the
 * keyword reader, and hands what is left to LoadExtraChunk. SaveData writes the shared part, the
 * keywords and DATA, then calls SaveExtraChunks. Load also clears the initialized flag, so a later
 * InitItem sets up the components again from what was read.
 */
#include "QRNShared/QRNForms/Objects/QRNObjectMISC.h"

#include "QRNShared/FileIO/QRNChunkIDs.h"
#include "QRNShared/FileIO/QRNFile.h"
#include "QRNShared/QRNForms/FormEnumString.h"
#include "QRNShared/QRNForms/Gameplay/VLTDefaultObjectManager.h"
#include "QRNShared/QRNForms/Objects/QRNKey.h"
#include "QXMain/MessageHandler.h"

namespace {

constexpr uint32_t kMiscTypeKeywordIndex = 190;  // default object "Keyword - Type Misc"
constexpr uint32_t kKeyTypeKeywordIndex = 189;   // default object "Keyword - Type Key"
constexpr uint32_t kMiscMODS = MakeChunkID("MODS");

}  // namespace

// Virtual dispatch inside a constructor stops at this class, so a subclass's own InitFormData does
// not run from here.
QRNObjectMISC::QRNObjectMISC(uint8_t formType) : QRNBoundObject(formType) {
  InitAllComponents();
  InitFormData();
}

// The forms named may be gone already when the item goes: no user records are touched.
QRNObjectMISC::~QRNObjectMISC() { ResetAllComponents(); }

// Null while no manager exists, so callers must be ready for a form without a default keyword.
QRNForm* QRNObjectMISC::DefaultObject(uint32_t index) {
  VLTDefaultObjectManager* defaults = VLTDefaultObjectManager::GetSingleton();
  return defaults != nullptr ? defaults->GetDefaultObject(index) : nullptr;
}

QRNForm* QRNObjectMISC::GetDefaultKeyword() const { return DefaultObject(kMiscTypeKeywordIndex); }

QRNForm* QRNKey::GetDefaultKeyword() const { return DefaultObject(kKeyTypeKeywordIndex); }

// The sounds component is asked last because it judges the chunk itself instead of being given the
// code. A false return leaves the chunk to the caller.
bool QRNObjectMISC::LoadCommonChunk(QRNFile* file, uint32_t code) {
  if (code == kEDID) {
    LoadEditorIDChunk(file);
  } else if (code == kVMAD) {
    LoadScriptData(file);
  } else if (code == kOBND) {
    LoadObjectBounds(file);
  } else if (code == kDATA) {
    LoadDataChunk(file, nullptr, 0);
  } else if (QRNModel::IsModelChunk(code) || code == kMiscMODS) {
    QRNModelTextureSwap::LoadChunk(file);
  } else if (code == kDEST || code == kDSTD) {
    VLTDestructibleObjectForm::LoadChunk(file);
  } else if (code == kFULL) {
    LoadFullName(file);
  } else if (code == kICON) {
    QRNTexture::LoadChunk(static_cast<QRNIcon*>(this), file);
  } else if (code == kMICO) {
    VLTMessageIcon::LoadChunk(this, file);
  } else if (VLTPickupPutdownSounds::LoadChunk(file)) {
    // YNAM, ZNAM
  } else {
    return false;
  }
  return true;
}

bool QRNObjectMISC::Load(QRNFile* file) {
  if (file == nullptr) return false;
  ReadRecordHeader(file);
  SetInitialized(false);
  // The step to the next chunk sits in the loop header, so the continue below advances too; code 0
  // ends the record.
  for (uint32_t code = file->GetChunkType(); code != 0; file->NextChunk(), code = file->GetChunkType()) {
    if (LoadCommonChunk(file, code)) continue;
    if (code == kKSIZ) {
      LoadKeywordsReportingWarnings(file);
    } else {
      LoadExtraChunk(file, code);
    }
  }
  return true;
}

void QRNObjectMISC::LoadExtraChunk(QRNFile*, uint32_t) {}

void QRNObjectMISC::SaveCommonChunks() {
  SaveFullName();
  SaveModelChunks(kMODL, kMODT, kMiscMODS);
  QRNTexture::SaveChunk(static_cast<const QRNIcon*>(this), kICON);
  VLTMessageIcon::SaveChunk(this, kMICO);
  VLTDestructibleObjectForm::SaveChunks();
  SaveSounds();
}

void QRNObjectMISC::SaveData() {
  BeginRecord();
  SaveCommonChunks();
  SaveKeywords();
  // The arguments match those LoadCommonChunk gives LoadDataChunk; change the two together.
  SaveDataChunk(nullptr, 0);
  SaveExtraChunks();
  EndRecord();
}

void QRNObjectMISC::InitItem() {
  // A second call does nothing until Load clears the flag.
  if (IsInitialized()) return;
  InitScriptsPanel(this);
  VLTDestructibleObjectForm::InitItem(this);
  InitSwaps(this);
  VLTPickupPutdownSounds::InitItem(this);
  AddFormUses(this);
  InitExtraData();
  SetInitialized(true);
}

void QRNObjectMISC::CopyForm(QRNForm* source) {
  auto* other = dynamic_cast<QRNObjectMISC*>(source);
  if (other == nullptr || other == this) return;
  CopyComponents(other);
  CopyScriptsFrom(this, other);
}

// The form type is not compared: a subclass passes the cast and is judged by components and
// scripts. Null fails the cast and counts as different.
bool QRNObjectMISC::IsDifferentForm(QRNForm* other) {
  auto* item = dynamic_cast<QRNObjectMISC*>(other);
  return item == nullptr || CompareComponents(item) || ScriptsDiffer(this, item);
}
