#include "QRNShared/QRNForms/FormIDMapWalk.h"

#include "QRNShared/QRNForms/QRNFormSharedState.h"

#include <vector>

void ForEachFormInFormIDMap(const std::function<void(QRNForm*)>& visit) {
  if (!visit) return;
  std::vector<QRNForm*> forms;
  QRNFormSharedState::s_formIDLock.LockForRead();
  if (const QRNFormSharedState::FormIDMap* map = QRNFormSharedState::s_formIDMap) {
    for (auto it = map->Begin(); !it.IsEnd(); it.Next()) {
      if (*it.GetValue() != nullptr) forms.push_back(*it.GetValue());
    }
  }
  QRNFormSharedState::s_formIDLock.UnlockRead();
  for (QRNForm* form : forms) visit(form);
}
