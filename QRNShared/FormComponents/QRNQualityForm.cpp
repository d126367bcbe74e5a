/*
 * Holds an apparatus's quality grade and moves it between the loaded sub-record, the record
 * buffer, the edit dialog and the text export. The number is stored as it comes, without clamping;
 * a range check happens only when a name is looked up, so an unknown grade survives loading and
 * saving. Dialog work is passed to the functions installed through SetDialogFunctions.
 */
#include "QRNShared/FormComponents/QRNQualityForm.h"
#include "QRNShared/QRNForms/Gameplay/GameSettingUnits.h"
#include "QRNShared/FileIO/QRNChunkIDs.h"

#include <cstdio>

#include <string>

#include "QRNShared/FileIO/QRNFile.h"
#include "QRNShared/FormComponents/QRNFormRecord.h"
#include "QRNShared/FormComponents/QRNRecordBuffer.h"
#include "QRNShared/QRNForms/FormEnumString.h"
#include "QRNShared/QRNForms/QRNForm.h"
#include "QXCore/QXString.h"
#include "QXMain/MessageHandler.h"

namespace {
// Indexed by grade, so the order must follow the stored numbers.
const char* const kGradeNames[QRNQualityForm::kGradeCount] = {"Novice", "Apprentice", "Journeyman", "Expert",
                                                               "Master"};
}  // namespace

void QRNQualityForm::CopyComponent(BaseFormComponent* source) {
  if (const QRNQualityForm* other = dynamic_cast<QRNQualityForm*>(source)) {
    m_quality = other->m_quality;
  }
}

// True means different; a null or a component of another class also counts as different.
bool QRNQualityForm::CompareComponent(BaseFormComponent* other) {
  const QRNQualityForm* theirs = dynamic_cast<QRNQualityForm*>(other);
  return theirs == nullptr || theirs->m_quality != m_quality;
}

const char* QRNQualityForm::GetGradeName(uint32_t grade) { return grade < kGradeCount ? kGradeNames[grade] : nullptr; }

bool QRNQualityForm::LoadChunk(QRNFile* file) {
  if (file == nullptr || file->GetChunkType() != kQUAL) {
    return false;
  }
  // The caller can offer any sub-record and go by the result, as the grade changes only for QUAL.
  uint32_t value = 0;
  file->GetChunkDataUInt32(&value);
  m_quality = value;
  return true;
}

void QRNQualityForm::Save() const { QRNRecordBuffer::AddUInt32Chunk(kQUAL, m_quality, false); }

QRNQualityForm* GetFormAsQualityForm(QRNForm* form) {
  if (form == nullptr) {
    return nullptr;
  }
  QRNQualityForm* cast = dynamic_cast<QRNQualityForm*>(form);
  // The cast alone is not enough: the form type must match too. A form that has the component
  // under another type still yields null, and the mismatch is reported below.
  QRNQualityForm* answer = form->GetFormType() == kFormTypeAPPA ? cast : nullptr;
  if ((answer != nullptr) != (cast != nullptr)) {
    const uint32_t code = GetFormTypeSignature(form->GetFormType());
    std::string text;
    // The signature holds its first letter in the lowest byte: 0x50414557 gives 'W', 'E', 'A',
    // 'P'. A zero byte ends the text early.
    for (int i = 0; i < 4 && ((code >> (8 * i)) & 0xFF) != 0; ++i) text.push_back(char((code >> (8 * i)) & 0xFF));
    ReportWarning(WarningCategory::Forms, "Form type %s needs to be added to GetFormAsQualityForm.", text.c_str());
  }
  return answer;
}

void QRNQualityForm::WriteExportColumn(QXString& out, const QRNQualityForm* component, bool header) {
  if (header) {
    out.Append("Quality\t");
    return;
  }
  // A grade above 4 has no name: its column stays empty.
  const char* name = component != nullptr ? GetGradeName(component->m_quality) : nullptr;
  if (name != nullptr) out.Append(name);
  out.Append("\t");
}

void QRNQualityForm::LoadDialog(HWND window) { s_dialogFunctions.Load(this, window); }

void QRNQualityForm::GetComponentDialog(HWND window) { s_dialogFunctions.Get(this, window); }

namespace {

// The names of the five quality levels.
constexpr GameSettingTableEntry kQualityFormGameSettings[] = {
    TextGameSetting("sNoviceDisplayName", "Novice"),
    TextGameSetting("sApprenticeDisplayName", "Apprentice"),
    TextGameSetting("sJourneymanDisplayName", "Journeyman"),
    TextGameSetting("sExpertDisplayName", "Expert"),
    TextGameSetting("sMasterDisplayName", "Master"),
};
static_assert(IsGameSettingTableSound(kQualityFormGameSettings));

}  // namespace

// The span points at a static table, so it stays valid for the whole run.
std::span<const GameSettingTableEntry> QualityFormGameSettings() { return kQualityFormGameSettings; }
