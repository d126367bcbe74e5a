#pragma once
// QXAnimationGraphChannel: a holder's link between one graph variable, by
// name, and a value source on the game side. A graph manager binds channels
// whose names its graphs know and calls Refresh after binding or restoring
// one; what Refresh reads or writes is the holder's. Always held through
// QXTSmartPointer; names compare by fixed-string identity.

#include "QXSystem/QXFixedString.h"
#include "QXSystem/QXIntrusiveRefCounted.h"
#include "QXSystem/QXTSmartPointer.h"

class QXAnimationGraphChannel : public QXIntrusiveRefCounted {
 public:
  explicit QXAnimationGraphChannel(const QXFixedString& name) : m_name(name) {}
  ~QXAnimationGraphChannel() override = default;

  const QXFixedString& GetName() const { return m_name; }
  // Brings the graph variable up to date with the channel's source.
  virtual void Refresh() {}

 private:
  QXFixedString m_name;
};

using QXAnimationGraphChannelPtr = QXTSmartPointer<QXAnimationGraphChannel>;
