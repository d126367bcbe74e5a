#pragma once
// QXPerforce::FileInfo: the status of one file as "fstat" gives it, and
// QXPerforce::OtherOpen, one other workspace's open of it. Copies of a
// FileInfo share its OtherOpen records.

#include <cstdint>
#include <string>
#include <vector>

#include "Mondrel/misc/VersionControl/QXPerforce.h"
#include "QXSystem/QXIntrusiveRefCounted.h"

namespace QXPerforce {

class OtherOpen : public QXIntrusiveRefCounted {
 public:
  ~OtherOpen() override;

  std::string user;
  std::string workspace;
  Action action = kNone;
  int32_t changelist = 0;  // 0 for the default changelist
};

// Visited once per other open; anything but 1 stops the visit.
class IForEachOtherOpenFunctor {
 public:
  virtual ~IForEachOtherOpenFunctor() = default;
  virtual int32_t operator()(const OtherOpen& open) = 0;
};

class FileInfo {
 public:
  // Strings empty, numbers and actions 0, flags false, no other opens.
  void Reset();

  bool HasOtherOpens() const { return !otherOpens.empty(); }
  // Visits the other opens in order until functor answers other than 1.
  void ForEachOtherOpen(IForEachOtherOpenFunctor& functor) const;

  std::string depotPath;
  int32_t headRevision = 0;
  Action headAction = kNone;
  std::vector<QXTSmartPointer<OtherOpen>> otherOpens;
  bool isMapped = false;
  std::string clientPath;
  int32_t haveRevision = 0;
  bool isOpened = false;
  Action action = kNone;
  int32_t changelist = 0;
  std::string actionOwner;
  bool unresolved = false;
};

}  // namespace QXPerforce
