#include "QRNShared/Sky/Sun.h"

Sun::Sun() : m_node(new NiNode()), m_light(new NiDirectionalLight()) {
  const NiColor white(1.0f, 1.0f, 1.0f);
  m_light->SetAmbientColor(white);
  m_light->SetDiffuseColor(white);
  m_node->AttachChild(m_light);
}

void Sun::AttachTo(NiNode* root) {
  if (root != nullptr) root->AttachChild(m_node);
}
