/*
 * Saves the whole flags word before setting one flag and writes it back on destruction, so nested
 * instances must end in reverse order.
 */
#include "Mondrel/Regions/AlterOutsidePluginAnswer.h"

#include "QRNShared/QRNForms/QRNVersionControlServices.h"

AlterOutsidePluginAnswer::AlterOutsidePluginAnswer() : m_services(QRNVersionControlServices::Get()) {
  if (m_services == nullptr) return;
  m_saved = m_services->GetDontAskFlags();
  m_services->SetDontAsk(QRNVersionControlServices::kDontAskAlterOutsidePlugin);
}

AlterOutsidePluginAnswer::~AlterOutsidePluginAnswer() {
  if (m_services != nullptr) m_services->SetDontAskFlags(m_saved);
}
