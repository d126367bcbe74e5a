#include "QRNShared/AI/ActorValueInfo.h"

#include "QRNShared/QRNForms/FormEnumString.h"
#include "QRNShared/QRNForms/IFormFactory.h"

namespace {

ActorValueInfo* s_infos[ActorValueInfo::kValueCount] = {};

}  // namespace

ActorValueInfo::ActorValueInfo(const char* storedName, uint32_t flags)
    : QRNListedKeptRecordForm(kFormTypeAVIF), m_storedName(storedName), m_flags(flags) {}

void ActorValueInfo::SetEnumerationTexts(const char* const* texts, uint32_t count) {
  m_enumerationCount = 0;
  for (uint32_t i = 0; texts != nullptr && i < count && i < kMaxEnumerationTexts; ++i) {
    m_enumerationTexts[m_enumerationCount++] = texts[i];
  }
}

const char* ActorValueInfo::GetEnumerationText(uint32_t index) const {
  return index < m_enumerationCount ? m_enumerationTexts[index] : nullptr;
}

bool RegisterActorValueInfo(uint32_t index, std::unique_ptr<ActorValueInfo> info) {
  if (index >= ActorValueInfo::kValueCount || info == nullptr || s_infos[index] != nullptr) return false;
  s_infos[index] = info.release();
  return true;
}

void ClearActorValueInfos() {
  for (ActorValueInfo*& info : s_infos) {
    delete info;
    info = nullptr;
  }
}

ActorValueInfo* GetActorValueInfo(uint32_t index) {
  return index < ActorValueInfo::kValueCount ? s_infos[index] : nullptr;
}

const char* GetActorValueName(uint32_t index) {
  const ActorValueInfo* info = GetActorValueInfo(index);
  if (info == nullptr) return nullptr;
  const char* fullName = info->GetFullName();
  if (fullName != nullptr && fullName[0] != '\0') return fullName;
  return info->GetStoredName();
}

const char* GetActorValueStoredName(uint32_t index) {
  const ActorValueInfo* info = GetActorValueInfo(index);
  return info != nullptr ? info->GetStoredName() : nullptr;
}

const char* GetActorValueEnumerationText(uint32_t actorValue, uint32_t index) {
  const ActorValueInfo* info = GetActorValueInfo(actorValue);
  return info != nullptr ? info->GetEnumerationText(index) : nullptr;
}

void ActorValueInfo::CopyForm(QRNForm* source) {
  auto* other = dynamic_cast<ActorValueInfo*>(source);
  if (other == nullptr || other == this) return;
  QRNListedKeptRecordForm::CopyForm(other);
  m_storedName = other->m_storedName;
  m_flags = other->m_flags;
  m_enumerationCount = other->m_enumerationCount;
  for (uint32_t i = 0; i < kMaxEnumerationTexts; ++i) m_enumerationTexts[i] = other->m_enumerationTexts[i];
}

void RegisterActorValueInfoFactory() {
  static ConcreteFormFactory<ActorValueInfo, kFormTypeAVIF> factory(kFormFactoryDescriptions[kFormTypeAVIF].displayName);
}
