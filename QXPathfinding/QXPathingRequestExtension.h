#pragma once
// QXPathingRequestExtension: what a request kind may carry beyond the base
// request, counted and stored in the pathing-factory form of a family of its
// own. No class of this program registers in that family.

#include <cstdint>

#include "QXSystem/QXIntrusiveRefCounted.h"

class QXPathingStreamRead;
class QXPathingStreamWrite;

class QXPathingRequestExtension : public QXIntrusiveRefCounted {
 public:
  virtual uint32_t GetTypeKey() const = 0;
  virtual bool Save(QXPathingStreamWrite& stream) const = 0;
  virtual bool Load(QXPathingStreamRead& stream) = 0;
};
