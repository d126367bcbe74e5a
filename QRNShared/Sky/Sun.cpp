#include "QRNShared/Sky/Sun.h"

Sun::Sun() : m_node(new NiNode()) {}

void Sun::AttachTo(NiNode* root) {
  if (root != nullptr) root->AttachChild(m_node);
}
