/*
 * Loads, saves, copies and compares a sound descriptor record and hands the rest of the work to
 * the one definition it owns. Load has the factory create that definition from the type hash in
 * CNAM, InitItem then lets it link to other forms, and FillPlayData asks it what to play. The body
 * of a record sits either in m_definition or, when the factory makes nothing for the hash, in
 * m_unknownDefinition, not in both. A form can exist without a definition, so methods test for
 * null before they use it.
 */
#include "QRNShared/QRNForms/Gameplay/VLTSoundDescriptorForm.h"

#include "QRNShared/FileIO/QRNChunkIDs.h"
#include "QRNShared/FileIO/QRNFile.h"
#include "QRNShared/FormComponents/QRNRecordBuffer.h"
#include "QRNShared/QRNForms/FormEnumString.h"
#include "QRNShared/QRNForms/Gameplay/VLTSoundDescriptor.h"
#include "QXAudio/QXSoundPlayData.h"
#include "QXCore/QXAssert.h"
#include "QXMain/INISettingCollection.h"
#include "QXMain/MessageHandler.h"
#include "QXMain/SettingT.h"

SettingT<INISettingCollection> iMaxMinDistance(int32_t(1024), "iMaxMinDistance:Audio");
SettingT<INISettingCollection> iMaxMaxDistance(int32_t(40960), "iMaxMaxDistance:Audio");
SettingT<INISettingCollection> sDefaultLocalSoundFXPath("Data\\Sound\\FX", "sDefaultLocalSoundFXPath:Audio");

VLTSoundDescriptorForm::VLTSoundDescriptorForm() : m_sourceText("") { SetFormType(kFormTypeSNDR); }

// The raw pointer has to go back to the factory, which SetDefinition(nullptr) takes care of.
VLTSoundDescriptorForm::~VLTSoundDescriptorForm() { SetDefinition(nullptr); }

void VLTSoundDescriptorForm::SetDefinition(VLTSoundDescriptor* definition) {
  // Setting the same pointer again must do nothing: otherwise the definition would be destroyed
  // and then stored.
  if (m_definition == definition) return;
  if (m_definition != nullptr) {
    VLTSoundDescriptor* old = m_definition;
    // Cleared before Destroy, so that code reached during the destruction finds no definition
    // instead of a dying one.
    m_definition = nullptr;
    VLTSoundDescriptor::GetFactory().Destroy(old->GetTypeHash(), old);
  }
  m_definition = definition;
  // Kept sub-records stand in for a missing definition, so a real one replaces them. Passing null
  // leaves them alone, which is why FreeFormData clears them itself.
  if (m_definition != nullptr) m_unknownDefinition.clear();
}

void VLTSoundDescriptorForm::FreeFormData() {
  SetDefinition(nullptr);
  m_unknownDefinition.clear();
}

// The loop handles the sub-records ahead of CNAM. At CNAM the rest of the record goes to the
// definition or to the kept list, and the method returns from there. A record without a CNAM of at
// least 4 bytes still loads as true.
bool VLTSoundDescriptorForm::Load(QRNFile* file) {
  if (file == nullptr || file->GetFormType() != kFormTypeSNDR) return false;
  ReadRecordHeader(file);
  SetInitialized(false);
  const bool swapped = file->NeedsByteSwap();
  for (uint32_t code = file->GetChunkType(); code != 0; file->NextChunk(), code = file->GetChunkType()) {
    const uint8_t* data = file->GetChunkPointer();
    // A null pointer counts as size 0, so the CNAM test fails before anything is read through it.
    const uint32_t size = data != nullptr ? file->GetChunkSize() : 0;
    if (code == kEDID) {
      LoadEditorIDChunk(file);
    } else if (code == kVMAD) {
      LoadScriptData(file);
    } else if (code == kOBND) {
      LoadObjectBounds(file);
    } else if (code == kCNAM && size >= 4) {
      const uint32_t typeHash = QRNRecordBuffer::GetUInt32(data, swapped);
      SetDefinition(VLTSoundDescriptor::GetFactory().Create(typeHash));
      if (m_definition == nullptr) {
        ReportWarning(WarningCategory::Audio, "Failed to load sound descriptor '%s' (%08X) with type id (%08X)",
                      GetFormEditorID(), GetFormID(), typeHash);
        // Kept as read, so that a save loses none of it.
        m_unknownDefinition.clear();
        // Goes on from the current sub-record, so CNAM itself becomes the first pair. CNAM, ANAM,
        // LNAM gives three pairs in that order.
        for (; code != 0; file->NextChunk(), code = file->GetChunkType()) {
          const uint8_t* bytes = file->GetChunkPointer();
          m_unknownDefinition.emplace_back(
              code, std::string(reinterpret_cast<const char*>(bytes), bytes != nullptr ? file->GetChunkSize() : 0));
        }
        return false;
      }
      m_definition->SetOwner(this);
      // The definition's Load starts at the current sub-record, so CNAM has to be stepped over
      // first. If nothing follows it, the definition keeps its defaults.
      file->NextChunk();
      if (file->GetChunkType() != 0) m_definition->Load(file);
      return true;
    }
  }
  return true;
}

void VLTSoundDescriptorForm::SaveData() {
  BeginRecord();
  if (m_definition != nullptr) {
    AddUInt32Chunk(kCNAM, m_definition->GetTypeHash(), false);
    m_definition->Save();
  } else {
    // The kept list already starts with CNAM, so no type hash is added here.
    for (const auto& [code, bytes] : m_unknownDefinition) AddChunk(code, bytes.data(), uint32_t(bytes.size()));
  }
  EndRecord();
}

void VLTSoundDescriptorForm::InitItem() {
  if (IsInitialized()) return;
  // A deleted record may have no body, so a missing definition is not reported for it.
  if (IsDeleted() && m_definition == nullptr) {
    SetInitialized(true);
    return;
  }
  if (m_definition == nullptr) {
    QX_REPORT("Attempting to initialize without an implementation instance.");
  } else {
    m_definition->InitItem(this);
  }
  SetInitialized(true);
}

void VLTSoundDescriptorForm::CopyForm(QRNForm* source) {
  if (source == nullptr || source == this) return;
  CopyComponents(source);
  auto* other = dynamic_cast<VLTSoundDescriptorForm*>(source);
  if (other == nullptr) return;
  if (other->m_definition == nullptr) {
    SetDefinition(nullptr);
    m_unknownDefinition = other->m_unknownDefinition;
    return;
  }
  // A definition copies only from its own type, so one of another type is replaced. One of the
  // same type stays, which lets its CopyFrom move the user records from the old links to the new
  // ones.
  if (m_definition != nullptr && m_definition->GetTypeHash() != other->m_definition->GetTypeHash()) {
    SetDefinition(nullptr);
  }
  if (m_definition == nullptr) {
    SetDefinition(VLTSoundDescriptor::GetFactory().Create(other->m_definition->GetTypeHash()));
  }
  if (m_definition != nullptr) m_definition->CopyFrom(other->m_definition, this);
}

bool VLTSoundDescriptorForm::IsDifferentForm(QRNForm* other) {
  if (other == nullptr) return false;
  if (CompareComponents(other) || other->GetFormType() != kFormTypeSNDR) return true;
  auto* descriptor = dynamic_cast<VLTSoundDescriptorForm*>(other);
  if (descriptor == nullptr) return true;
  if (m_definition == nullptr && descriptor->m_definition == nullptr) {
    return m_unknownDefinition != descriptor->m_unknownDefinition;
  }
  // Both null was settled above. Past this test both definitions exist, which the call below
  // relies on.
  if ((m_definition == nullptr) != (descriptor->m_definition == nullptr)) return true;
  return m_definition->IsDifferent(descriptor->m_definition);
}

void VLTSoundDescriptorForm::RemoveFormReferences(QRNForm* deletedForm) {
  if (deletedForm == nullptr) return;
  QRNForm::RemoveFormReferences(deletedForm);
  if (m_definition != nullptr) m_definition->RemoveFormReferences(deletedForm);
}

bool VLTSoundDescriptorForm::CheckFormReferences(const QRNFormList* list) {
  if (m_definition == nullptr) return false;
  return QRNForm::CheckFormReferences(list) && m_definition->CheckFormReferences(list, this);
}

void VLTSoundDescriptorForm::ReportFormReferences(const QRNFormList* list, QXString& message) {
  QRNForm::ReportFormReferences(list, message);
  if (m_definition != nullptr) m_definition->ReportFormReferences(list, message, this);
}

void VLTSoundDescriptorForm::CollectFormAssetPaths(QXTArray<QXFixedString>& paths) {
  QRNForm::CollectFormAssetPaths(paths);
  if (m_definition != nullptr) m_definition->CollectAssetPaths(paths);
}

uint32_t VLTSoundDescriptorForm::GetDescriptorTypeHash() const {
  if (m_definition == nullptr) {
    QX_REPORT("Audio form used without being loaded.");
    return 0;
  }
  return m_definition->GetTypeHash();
}

// The name goes in before the definition runs and the form ID after it. Both are set even when the
// definition returns false, so the result decides whether playData can be used.
bool VLTSoundDescriptorForm::FillPlayData(QXSoundPlayData& playData) {
  if (m_definition == nullptr) {
    QX_REPORT("Audio form used without being loaded.");
    return false;
  }
  playData.m_name = GetEditorID();
  const bool filled = m_definition->FillPlayData(playData);
  playData.m_formID = GetFormID();
  return filled;
}

bool VLTSoundDescriptorForm::IsWithinMaximumDistance(float distance) const {
  return m_definition != nullptr && m_definition->IsWithinMaximumDistance(distance);
}

void VLTSoundDescriptorForm::SetCategory(VLTSoundCategory* category) {
  if (m_definition != nullptr) m_definition->SetCategory(category, this);
}

void VLTSoundDescriptorForm::SetPriority(const uint8_t* priority) {
  if (m_definition != nullptr) m_definition->SetPriority(priority);
}

// Does nothing when the form already has a definition, so an existing sound is not lost. The form
// takes ownership before the text is handed over, and the definition decides what to do with that
// text.
void CreateDefaultSoundDefinition(VLTSoundDescriptorForm* form, const char* text) {
  if (form == nullptr || form->GetDefinition() != nullptr) return;
  QXTArray<const VLTSoundDescriptor::ClassInfo*>& classes = VLTSoundDescriptor::GetEditorClassList();
  if (classes.GetSize() == 0) {
    QX_REPORT("No classes found.");
    return;
  }
  VLTSoundDescriptor* definition = VLTSoundDescriptor::GetFactory().Create(classes[0]->m_typeHash);
  if (definition == nullptr) return;
  form->SetDefinition(definition);
  definition->SetOwner(form);
  definition->SetSourceFile(QXFixedString(text != nullptr ? text : ""));
}
