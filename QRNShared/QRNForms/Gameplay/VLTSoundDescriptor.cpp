/*
 * Keeps the two registries as function-local statics, built on first use, so start-up code can
 * register classes in any order.
 */
#include "QRNShared/QRNForms/Gameplay/VLTSoundDescriptor.h"

#include "QXCore/QXAssert.h"

VLTSoundDescriptor::Factory& VLTSoundDescriptor::GetFactory() {
  static Factory factory;
  return factory;
}

QXTArray<const VLTSoundDescriptor::ClassInfo*>& VLTSoundDescriptor::GetEditorClassList() {
  static QXTArray<const ClassInfo*> classes;
  return classes;
}

void VLTSoundDescriptor::RegisterEditorClass(const ClassInfo* info) {
  if (info == nullptr) return;
  QXTArray<const ClassInfo*>& classes = GetEditorClassList();
  if (!info->m_isDefault || classes.GetSize() == 0) {
    classes.Add(info);
    return;
  }
  const ClassInfo* first = classes[0];
  if (first->m_isDefault) QX_REPORT("More than one default Sound type has been registered");
  // The default takes the front and the displaced class goes last: [A, B] becomes [D, B, A].
  classes[0] = info;
  classes.Add(first);
}
