/*
 * Gives integer-array extra data a run-time type and a default name of its own, and lets clones
 * share one item.
 */
#include "QXMain/QXWArray.h"

const NiRTTI QXWArray::ms_RTTI("QXWArray", &NiIntegersExtraData::ms_RTTI);

const NiFixedString& QXWArray::GetDefaultName() {
  static const NiFixedString name("QXW");
  return name;
}

NiObject* QXWArray::CreateObject() {
  auto* array = new QXWArray;
  array->SetName(NiFixedString());
  return array;
}

QXWArray::QXWArray() : NiIntegersExtraData(GetDefaultName()) {}

void QXWArray::GetViewerStrings(NiViewerStringsArray* strings) {
  NiIntegersExtraData::GetViewerStrings(strings);
  if (!strings) return;
  strings->push_back(ms_RTTI.GetName());
  // Lists the element count only, not the elements.
  strings->push_back(NiGetViewerString("m_uiSize", static_cast<unsigned int>(GetArray().size())));
}

// A change made through one clone shows in the others.
NiObject* QXWArray::CreateClone(NiCloningProcess&) { return this; }
