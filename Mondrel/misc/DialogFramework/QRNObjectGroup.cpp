// The editor's selection group (see QRNObjectGroup.h).

#include "Mondrel/misc/DialogFramework/QRNObjectGroup.h"

#include <algorithm>

#include "QRNShared/QRNForms/QRNForm.h"
#include "QXMain/MessageHandler.h"

void QRNObjectGroup::Clear(bool releaseStorage) {
  if (releaseStorage) {
    std::vector<QRNForm*>().swap(m_objects);
  } else {
    m_objects.clear();
  }
}

bool QRNObjectGroup::AddObject(QRNForm* form, bool onlyOnce) {
  if (form == nullptr) {
    ReportDefaultWarning("Program tried to add null object to group.\r\n(safe to continue)");
    return false;
  }
  if (onlyOnce && std::find(m_objects.begin(), m_objects.end(), form) != m_objects.end()) return false;
  m_objects.push_back(form);
  return true;
}

uint8_t QRNObjectGroup::GetFirstFormType() const {
  return m_objects.empty() || m_objects.front() == nullptr ? uint8_t(0) : m_objects.front()->GetFormType();
}
