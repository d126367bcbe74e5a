#include "QRNShared/FileIO/QRNDataHandler.h"

#include "QRNShared/FileIO/QRNFile.h"
#include "QRNShared/QRNForms/IFormFactory.h"
#include "QRNShared/QRNForms/QRNForm.h"
#include "QXMain/MessageHandler.h"

namespace {

constexpr uint32_t kLastIndex = 0x3FFFFE;

}  // namespace

uint32_t QRNDataHandler::GetNextID() {
  for (uint32_t tries = 0; tries <= kLastIndex; ++tries) {
    const uint32_t formID = m_nextID;
    uint32_t index = (m_nextID & 0xFFFFFF) + 1;
    if (index > kLastIndex) {
      index = QRNForm::kFirstFreeFormID;
    }
    m_nextID = (m_nextID & 0xFF000000) | index;
    if (QRNForm::LookupByID(formID) == nullptr) {
      return formID;
    }
  }
  return 0;
}

void QRNDataHandler::ReleaseFormID(uint32_t formID) {
  const uint32_t loadIndex = m_activeFile != nullptr ? m_activeFile->GetLoadIndex() : 0;
  if ((formID >> 24) == loadIndex && formID < m_nextID && (formID & 0xFFFFFF) >= QRNForm::kFirstFreeFormID) {
    m_nextID = formID;
  }
}

QRNForm* QRNDataHandler::CreateFormByType(uint8_t formType) {
  IFormFactory* factory = IFormFactory::GetFormFactory(formType);
  QRNForm* form = factory != nullptr ? factory->Create() : nullptr;
  if (form == nullptr) {
    const char* signature = formType < kFormTypeCount ? formEnumString[formType].pFormString : "";
    ReportWarning(WarningCategory::Forms, "QRNDataHandler trying to create QRNForm for unknown type '%s'.", signature);
  }
  return form;
}
