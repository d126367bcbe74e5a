#include "Mondrel/misc/VersionControl/FileInfo.h"

#include "QXCore/QXAssert.h"

namespace QXPerforce {

OtherOpen::~OtherOpen() {
  if (GetRefCount() != 0) ReportAssertionFailure("QXSystem\\QXTSmartPointer", 429, "Bad refcount");
}

void FileInfo::Reset() { *this = FileInfo(); }

void FileInfo::ForEachOtherOpen(IForEachOtherOpenFunctor& functor) const {
  for (const QXTSmartPointer<OtherOpen>& open : otherOpens) {
    if (functor(*open) != 1) return;
  }
}

}  // namespace QXPerforce
