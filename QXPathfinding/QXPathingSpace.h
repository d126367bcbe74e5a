#pragma once
// QXPathingSpace: the engine's base of the space a path search runs in (a
// worldspace or an interior cell), counted: held through
// QXTSmartPointer<QXPathingSpace>. The game derives its own.

#include <cstdint>

#include "Platform/Gamebryo/NiPoint3.h"
#include "QXCore/QXAssert.h"
#include "QXSystem/QXIntrusiveRefCounted.h"
#include "QXSystem/QXTSmartPointer.h"

class QXPathingSpace : public QXIntrusiveRefCounted {
 public:
  ~QXPathingSpace() override { QX_ASSERT(GetRefCount() == 0, "Bad refcount"); }

  virtual uint32_t GetTypeKey() const = 0;
  virtual bool IsEqual(const QXTSmartPointer<QXPathingSpace>& other) const = 0;
  // The highest land height within radius of position; false where the space has none.
  virtual bool GetLandHeight(const NiPoint3& position, float radius, float& height) const = 0;
};
