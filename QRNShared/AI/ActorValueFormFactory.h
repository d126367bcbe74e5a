#pragma once
// ActorValueFormFactory: the form factory of actor value infos (form type
// 95, "ActorValueInfo"); not listed in the Object Window. Create makes an
// info bound to no actor value and without a name. Registered once from
// start-up (RegisterActorValueInfoFactory); its destruction clears the entry.

#include "QRNShared/AI/ActorValueInfo.h"
#include "QRNShared/QRNForms/FormEnumString.h"
#include "QRNShared/QRNForms/IFormFactory.h"

class ActorValueFormFactory : public ConcreteFormFactory<ActorValueInfo, kFormTypeAVIF> {
 public:
  ActorValueFormFactory();
};
