// AI attributes and package list (see QRNAIForm.h).

#include "QRNShared/FormComponents/QRNAIForm.h"
#include "QXMain/INISettingCollection.h"
#include "QXMain/SettingT.h"
#include "QRNShared/QRNForms/Gameplay/GameSettingUnits.h"

#include "QRNShared/FileIO/ByteSwappedSave.h"
#include "QRNShared/FileIO/QRNFile.h"
#include "QRNShared/FormComponents/ComponentChunkReader.h"
#include "QRNShared/FormComponents/ComponentFormSlots.h"
#include "QRNShared/FormComponents/QRNRecordBuffer.h"
#include "QRNShared/FormComponents/VLTOverridePackCollection.h"
#include "QRNShared/QRNForms/QRNForm.h"
#include "QXCore/QXString.h"
#include "QXMain/MessageHandler.h"

#include <algorithm>
#include <cstdio>

QRNForm* QRNAIForm::GetOwner() { return dynamic_cast<QRNForm*>(this); }

void QRNAIForm::InitComponent() {
  m_aggression = 0;
  m_confidence = 4;
  m_energy = 0;
  m_morality = 3;
  m_mood = 0;
  m_assistance = 0;
  m_aggroRadiusBehavior = false;
  m_padding = 0;
  for (uint32_t& radius : m_aggroRadius) radius = 0;
}

void QRNAIForm::ResetComponent() { m_packages.clear(); }

void QRNAIForm::CopyComponent(BaseFormComponent* source) {
  auto* other = dynamic_cast<QRNAIForm*>(source);
  if (other == nullptr || other == this) return;
  m_aggression = other->m_aggression;
  m_confidence = other->m_confidence;
  m_energy = other->m_energy;
  m_morality = other->m_morality;
  m_mood = other->m_mood;
  m_assistance = other->m_assistance;
  m_aggroRadiusBehavior = other->m_aggroRadiusBehavior;
  m_padding = other->m_padding;
  std::copy(std::begin(other->m_aggroRadius), std::end(other->m_aggroRadius), m_aggroRadius);
  QRNForm* owner = GetOwner();
  if (owner != nullptr) {
    for (QRNForm* package : m_packages) package->RemoveFormUser(owner);
  }
  CopyPackagesFrom(*other);
  if (owner != nullptr) {
    for (QRNForm* package : m_packages) package->AddFormUser(owner);
  }
}

bool QRNAIForm::CompareComponent(BaseFormComponent* other) {
  auto* ai = dynamic_cast<QRNAIForm*>(other);
  if (ai == nullptr) return true;
  return m_aggression != ai->m_aggression || m_assistance != ai->m_assistance || m_confidence != ai->m_confidence ||
         m_energy != ai->m_energy || m_morality != ai->m_morality || m_mood != ai->m_mood ||
         !std::equal(std::begin(m_aggroRadius), std::end(m_aggroRadius), ai->m_aggroRadius) ||
         m_aggroRadiusBehavior != ai->m_aggroRadiusBehavior || PackagesDiffer(*ai);
}

void QRNAIForm::RemoveComponentReferences(QRNForm* deletedForm) {
  if (deletedForm != nullptr) RemoveEveryPackage(deletedForm);
}

bool QRNAIForm::CheckComponentReferences(const QRNFormList* list) {
  QRNForm* owner = GetOwner();
  for (QRNForm* package : m_packages) {
    if (!QRNForm::CanCheckInReference(package, owner, list)) return false;
  }
  return true;
}

void QRNAIForm::ReportComponentReferences(const QRNFormList* list, QXString& message) {
  QRNForm* owner = GetOwner();
  char piece[512];
  for (QRNForm* package : m_packages) {
    if (QRNForm::CanCheckInReference(package, owner, list)) continue;
    std::snprintf(piece, sizeof piece, "AI Package (%08X) '%s', ", package->GetFormID(), package->GetFormEditorID());
    message.Append(piece);
  }
}

bool QRNAIForm::HandleComponentDialogMessage(HWND window, uint32_t message, WPARAM wParam, LPARAM lParam,
                                             INT_PTR* result) {
  return s_dialogFunctions.HandleMessage(this, window, message, wParam, lParam, result);
}

bool QRNAIForm::ValidateComponentDialog(HWND window) { return s_dialogFunctions.Validate(this, window); }

void QRNAIForm::CollectAssetPaths(QXTArray<QXFixedString>&) {}

bool QRNAIForm::LoadChunk(QRNFile* file) {
  if (file == nullptr) return false;
  const uint32_t code = file->GetChunkType();
  const bool swap = file->NeedsByteSwap();
  uint8_t data[kAIDTSize] = {};
  if (code == MakeChunkID("AIDT")) {
    // The older layout is converted by the NPC's own load (SetData).
    if (file->GetFormVersion() <= 28) return false;
    if (!ReadComponentChunk(file, data, kAIDTSize)) return true;
    m_aggression = data[0];
    m_confidence = data[1];
    m_energy = data[2];
    m_morality = data[3];
    m_mood = data[4];
    m_assistance = data[5];
    m_aggroRadiusBehavior = data[6] != 0;
    m_padding = data[7];
    for (uint32_t i = 0; i < 3; ++i) m_aggroRadius[i] = QRNRecordBuffer::GetUInt32(data + 8 + 4 * i, swap);
  } else if (code == MakeChunkID("PKID")) {
    if (ReadComponentChunk(file, data, 4)) AddPackage(IDAsForm(QRNRecordBuffer::GetUInt32(data, swap)));
  } else {
    return false;
  }
  return true;
}

void QRNAIForm::Save() const {
  const bool swapped = IsByteSwappedSave();
  uint8_t data[kAIDTSize] = {m_aggression, m_confidence, m_energy, m_morality, m_mood, m_assistance,
                             uint8_t(m_aggroRadiusBehavior ? 1 : 0), m_padding};
  for (uint32_t i = 0; i < 3; ++i) QRNRecordBuffer::PutUInt32(data + 8 + 4 * i, m_aggroRadius[i], swapped);
  QRNForm::AddChunk(MakeChunkID("AIDT"), data, sizeof data);
  for (QRNForm* package : m_packages) QRNForm::AddUInt32Chunk(MakeChunkID("PKID"), package->GetFormID(), false);
}

void QRNAIForm::InitItem(QRNForm* owner) {
  // The owner as the warnings name it: its description.
  char description[512] = "UNKNOWN form";
  if (owner != nullptr) owner->GetDescription(description, sizeof description);
  std::vector<QRNForm*> kept;
  kept.reserve(m_packages.size());
  for (QRNForm* raw : m_packages) {
    uint32_t id = RawID(raw);
    const uint32_t storedID = id;
    ResolveFormIDLoadOrder(id, owner != nullptr ? owner->GetLastFile() : nullptr);
    QRNForm* package = id != 0 ? QRNForm::LookupByID(id) : nullptr;
    if (package == nullptr || package->GetFormType() != kFormTypePACK) {
      ReportWarning(WarningCategory::MasterFile, "Could not find valid Package (%08X) for %s.", storedID, description);
      continue;
    }
    // A quest's package runs only for that quest's aliases, never from an actor's list.
    if (GetPackageOwnerQuest(package) != nullptr) {
      ReportWarning(WarningCategory::MasterFile, "Quest owned package '%s' (%08X) is invalid for %s.",
                    package->GetFormEditorID(), package->GetFormID(), description);
      continue;
    }
    if (owner != nullptr) package->AddFormUser(owner);
    kept.push_back(package);
  }
  m_packages = std::move(kept);
}

void QRNAIForm::SetData(const AIFormOldData& data) {
  m_aggression = data.m_aggression;
  m_confidence = data.m_confidence > 4 ? 0 : data.m_confidence;
  m_energy = data.m_energy;
  SetMorality(data.m_morality);
  SetMood(data.m_mood);
  m_assistance = data.m_assistance;
  m_aggroRadiusBehavior = data.m_aggroRadiusBehavior;
  for (uint32_t i = 0; i < 3; ++i) SetAggroRadius(i, data.m_aggroRadius[i]);
}

namespace {
AIAttributeNamesFunction s_attributeNames = nullptr;
}  // namespace

void SetAIAttributeNamesFunction(AIAttributeNamesFunction function) { s_attributeNames = function; }

AIAttributeNamesFunction GetAIAttributeNamesFunction() { return s_attributeNames; }

void QRNAIForm::FillControls(HWND dialog) const {
  if (s_dialogFunctions.m_fillControls != nullptr) s_dialogFunctions.m_fillControls(this, dialog);
}

void QRNAIForm::ReadControls(HWND dialog) {
  if (s_dialogFunctions.m_readControls != nullptr) s_dialogFunctions.m_readControls(this, dialog);
}

void QRNAIForm::InsertPackage(QRNForm* package, const QRNForm* before) {
  auto it = std::find(m_packages.begin(), m_packages.end(), before);
  m_packages.insert(it, package);
}

bool QRNAIForm::RemovePackage(const QRNForm* package) {
  auto it = std::find(m_packages.begin(), m_packages.end(), package);
  if (it == m_packages.end()) return false;
  m_packages.erase(it);
  return true;
}

void QRNAIForm::RemoveEveryPackage(const QRNForm* package) { std::erase(m_packages, package); }

void QRNAIForm::MovePackageNextTo(QRNForm* package, const QRNForm* other, bool after) {
  if (package == nullptr || package == other) return;
  RemoveEveryPackage(package);
  auto it = other != nullptr ? std::find(m_packages.begin(), m_packages.end(), other) : m_packages.end();
  if (it == m_packages.end()) {
    if (after) {
      m_packages.push_back(package);
    } else {
      m_packages.insert(m_packages.begin(), package);
    }
    return;
  }
  m_packages.insert(after ? it + 1 : it, package);
}

bool QRNAIForm::HasPackage(const QRNForm* package) const {
  return std::find(m_packages.begin(), m_packages.end(), package) != m_packages.end();
}

bool QRNAIForm::MovePackage(const QRNForm* package, bool up) {
  auto it = std::find(m_packages.begin(), m_packages.end(), package);
  if (it == m_packages.end()) return false;
  const size_t index = size_t(it - m_packages.begin());
  if (up ? index == 0 : index + 1 >= m_packages.size()) return false;
  std::swap(m_packages[index], m_packages[up ? index - 1 : index + 1]);
  return true;
}

void QRNAIForm::WriteExportColumn(QXString& out, const QRNAIForm* component, bool header) {
  if (header) {
    for (const char* title : {"Aggression\t", "Confidence\t", "Energy\t", "Morality\t", "Package List\t"}) {
      out.Append(title);
    }
    return;
  }
  if (component == nullptr) {
    out.Append("\t\t\t\t\t");
    return;
  }
  QXString values;
  values.Format("%i\t%i\t%i\t%i\t", int(component->m_aggression), int(component->m_confidence),
                int(component->m_energy), int(component->m_morality));
  out.Append(values.c_str());
  component->WritePackageText(out);
}

void QRNAIForm::WritePackageText(QXString& out) const {
  if (m_packages.empty()) {
    out.Append("-NONE-\t");
    return;
  }
  constexpr size_t kShown = 20;
  for (size_t i = 0; i < m_packages.size() && i < kShown; ++i) {
    if (i > 0) out.Append(", ");
    out.Append(m_packages[i] != nullptr ? m_packages[i]->GetFormEditorID() : "");
  }
  if (m_packages.size() > kShown) out.Append(", ...");
  out.Append("\t");
}

namespace {

// The confidence levels, foolhardy to cowardly.
constexpr GameSettingTableEntry kAIFormGameSettings[] = {
    FloatGameSetting("fConfidenceFoolhardy", 0.0f),
    FloatGameSetting("fConfidenceBrave", 0.5f),
    FloatGameSetting("fConfidenceAverage", 1.0f),
    FloatGameSetting("fConfidenceCautious", 2.0f),
    FloatGameSetting("fConfidenceCowardly", 1000.0f),
};
static_assert(IsGameSettingTableSound(kAIFormGameSettings));

}  // namespace

std::span<const GameSettingTableEntry> AIFormGameSettings() { return kAIFormGameSettings; }

namespace {

// AI packages.
SettingT<INISettingCollection> bFixAIPackagesOnLoad(false, "bFixAIPackagesOnLoad:General");

}  // namespace
