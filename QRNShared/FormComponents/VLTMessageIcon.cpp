/*
 * Wraps an embedded icon so that a form can have a message icon with its own dialog controls,
 * passing path and sub-record work on to it.
 */
#include "QRNShared/FormComponents/VLTMessageIcon.h"

#include "Platform/Win32/Win32Crt.h"

void VLTMessageIcon::InitComponent() {
  m_icon.InitComponent();
  // Points the shared icon code at this component's three controls.
  m_icon.SetControlIds(kNameControl, kBrowseControl, kPictureControl);
}

void VLTMessageIcon::CopyComponent(BaseFormComponent* source) {
  if (const VLTMessageIcon* other = dynamic_cast<VLTMessageIcon*>(source)) {
    m_icon.SetPath(other->m_icon.GetPath());
  }
}

bool VLTMessageIcon::CompareComponent(BaseFormComponent* other) {
  const VLTMessageIcon* theirs = dynamic_cast<VLTMessageIcon*>(other);
  return theirs == nullptr || _stricmp(m_icon.GetPath(), theirs->m_icon.GetPath()) != 0;
}

// Static with a component pointer, so a null component simply gives false.
bool VLTMessageIcon::LoadChunk(VLTMessageIcon* component, QRNFile* file) {
  return component != nullptr && QRNTexture::LoadChunk(&component->m_icon, file);
}

bool VLTMessageIcon::SaveChunk(const VLTMessageIcon* component, uint32_t signature) {
  return component != nullptr && QRNTexture::SaveChunk(&component->m_icon, signature);
}
