#pragma once
// ExtraLitWaterRefs (extra type 129): the water references that light this
// one. As loaded the list holds form IDs; ResolveReferences turns them into
// persistent references after loading.

#include "QRNShared/ExtraData/ExtraDataTypes.h"
#include "QRNShared/ExtraData/ExtraReferenceList.h"

class QRNForm;

class ExtraLitWaterRefs : public ExtraReferenceList<kExtraLitWaterRefs> {
 public:
  // Each ID becomes its reference; IDs that name no reference ("Unable to
  // find lit water reference %08X.") or a reference that is not persistent
  // are reported and dropped. form becomes a user of each accepted reference
  // and is added to its ExtraWaterLightRefs. The order of the IDs is kept.
  void ResolveReferences(QRNForm* form);
};
