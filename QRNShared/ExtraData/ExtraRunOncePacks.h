#pragma once
// ExtraRunOncePacks (extra type 27): the run-once packages of an actor, each
// a {package, value} pair. The extra owns its pairs. Two extras never count
// as different.

#include "QRNShared/ExtraData/ExtraDataTypes.h"
#include "QRNShared/ExtraData/QXExtraData.h"
#include "QXCore/QXSimpleList.h"

#include <cstdint>

class QRNForm;

struct RunOncePack {
  QRNForm* m_package = nullptr;
  uint8_t m_value = 0;
};

class ExtraRunOncePacks : public QXExtraData {
 public:
  static constexpr uint8_t kExtraType = kExtraRunOncePacks;
  ExtraRunOncePacks() : QXExtraData(kExtraRunOncePacks) {}
  ~ExtraRunOncePacks() override;

  // The pair of the key gets the value; otherwise a new pair goes first.
  void SetPack(QRNForm* key, uint8_t value);
  const QXSimpleList<RunOncePack*>& GetPacks() const { return m_packs; }

 private:
  QXSimpleList<RunOncePack*> m_packs;
};
