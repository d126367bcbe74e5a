// ExtraDataList: the animation graph manager of a reference (ExtraAnimGraphManager).

#include "QRNShared/ExtraData/ExtraDataList.h"

#include "QRNShared/ExtraData/ExtraAnimGraphManager.h"
#include "QRNShared/ExtraData/ExtraDataListInternal.h"

// Keeps one ExtraAnimGraphManager per list: setting reuses the extra already there or adds a new
// one, and getting reports true only if a manager came out.
ExtraAnimGraphManager* ExtraDataList::SetAnimGraphManager(const QXAnimationGraphManagerPtr& manager) {
  EXTRA_DATA_MEMORY_CONTEXT();
  if (auto* extra = Find<ExtraAnimGraphManager>()) {
    extra->SetManager(manager);
    return extra;
  }
  return static_cast<ExtraAnimGraphManager*>(AddExtra(new ExtraAnimGraphManager(manager)));
}

bool ExtraDataList::GetAnimGraphManager(QXAnimationGraphManagerPtr& out) const {
  const auto* extra = Find<ExtraAnimGraphManager>();
  if (extra == nullptr) {
    // Cleared so that a caller does not keep an old manager after a false result.
    out = nullptr;
    return false;
  }
  extra->GetManager(out);
  return out != nullptr;
}
