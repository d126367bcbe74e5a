#pragma once
// QRNKey: a key (form type 45, record KEYM): a misc item that opens locks;
// only its default keyword differs. UI thread.

#include "QRNShared/QRNForms/Objects/QRNObjectMISC.h"

class QRNKey : public QRNObjectMISC {
 public:
  QRNKey() : QRNObjectMISC(kFormTypeKEYM) {}
  // The default object "Keyword - Type Key".
  QRNForm* GetDefaultKeyword() const override;
};
