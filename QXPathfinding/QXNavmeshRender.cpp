#include "QXPathfinding/QXNavmeshRender.h"

#include <memory>

namespace {

std::unique_ptr<QXNavmeshRender> s_renderers[QXNavmeshRender::kRendererCount];

}  // namespace

QXNavmeshRender::QXNavmeshRender() : m_node(new NiNode()) {}

void QXNavmeshRender::CreateRenderers() {
  for (auto& renderer : s_renderers) {
    if (renderer == nullptr) renderer = std::make_unique<QXNavmeshRender>();
  }
}

void QXNavmeshRender::DestroyRenderers() {
  for (auto& renderer : s_renderers) renderer.reset();
}

QXNavmeshRender* QXNavmeshRender::Get(uint32_t index) {
  return index < kRendererCount ? s_renderers[index].get() : nullptr;
}
