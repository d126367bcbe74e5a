#include "QRNShared/FormComponents/VLTMessageIcon.h"

#include <cstring>

namespace {
bool EqualIgnoringCase(const char* a, const char* b) {
  for (;; ++a, ++b) {
    char x = *a;
    char y = *b;
    if (x >= 'A' && x <= 'Z') x = char(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = char(y - 'A' + 'a');
    if (x != y) return false;
    if (x == '\0') return true;
  }
}
}  // namespace

void VLTMessageIcon::InitComponent() {
  m_icon.InitComponent();
  m_icon.SetControlIds(kNameControl, kBrowseControl, kPictureControl);
}

void VLTMessageIcon::CopyComponent(BaseFormComponent* source) {
  if (const VLTMessageIcon* other = dynamic_cast<VLTMessageIcon*>(source)) {
    m_icon.SetPath(other->m_icon.GetPath());
  }
}

bool VLTMessageIcon::CompareComponent(BaseFormComponent* other) {
  const VLTMessageIcon* theirs = dynamic_cast<VLTMessageIcon*>(other);
  return theirs == nullptr || !EqualIgnoringCase(m_icon.GetPath(), theirs->m_icon.GetPath());
}

bool VLTMessageIcon::LoadChunk(VLTMessageIcon* component, QRNFile* file) {
  return component != nullptr && QRNTexture::LoadChunk(&component->m_icon, file);
}

bool VLTMessageIcon::SaveChunk(const VLTMessageIcon* component, uint32_t signature) {
  return component != nullptr && QRNTexture::SaveChunk(&component->m_icon, signature);
}
