#pragma once
// ExtraReflectorRefs (extra type 98): the handles of the water references
// that reflect this reference, in the order they were added; as loaded, the
// form IDs of those waters. Each water lists this reference in its
// ExtraReflectedRefs.

#include "QRNShared/ExtraData/ExtraDataTypes.h"
#include "QRNShared/ExtraData/ExtraHandleArray.h"

class QRNForm;

class ExtraReflectorRefs : public ExtraHandleArray<kExtraReflectorRefs> {
 public:
  // Resolves the stored IDs after loading, in order, against owner's last
  // file. An ID that names no reference ("Unable to find water reflector
  // reference %08X.") or a water that is not persistent ("Reference %08X is
  // not persistent so cannot reflect other references.") is reported
  // (MASTERFILE) and dropped. Every other entry becomes the water's handle:
  // the water records owner as a user, lists owner in its ExtraReflectedRefs
  // and tells the water system that it reflects owner. The caller removes
  // the extra when nothing is left. Null owner does nothing.
  void InitItem(QRNForm* owner);
};
