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
  // The forms lie wherever they were allocated and visitors read each one
  // and its editor ID: both are fetched a few forms ahead of the visit.
  constexpr size_t kFormsAhead = 16;
  constexpr size_t kEditorIDsAhead = 8;
  const size_t count = forms.size();
  for (size_t index = 0; index < count; ++index) {
    if (index + kFormsAhead < count) {
      // The form's first lines: its header, then the fields the visitors read next (names, paths).
      const char* ahead = reinterpret_cast<const char*>(forms[index + kFormsAhead]);
      __builtin_prefetch(ahead);
      __builtin_prefetch(ahead + 64);
      __builtin_prefetch(ahead + 128);
    }
    if (index + kEditorIDsAhead < count) {
      if (const char* editorID = forms[index + kEditorIDsAhead]->GetEditorID().c_str()) __builtin_prefetch(editorID);
    }
    visit(forms[index]);
  }
}
