/*
 * Gathers geometry with its depth and, on finishing, rewrites the list from far to near. Depths
 * are taken at registration, so later movement does not change the order.
 */
#include "Gamebryo/CoreLibs/NiMain/NiBackToFrontAccumulator.h"

#include <algorithm>
#include <vector>

#include "Platform/Gamebryo/NiCamera.h"
#include "Platform/Gamebryo/NiGeometry.h"

const NiRTTI NiBackToFrontAccumulator::ms_RTTI("NiBackToFrontAccumulator", &NiAccumulator::ms_RTTI);

NiBackToFrontAccumulator::~NiBackToFrontAccumulator() { m_kItems.RemoveAll(); }

void NiBackToFrontAccumulator::StartAccumulating(const NiCamera* camera) {
  NiAccumulator::StartAccumulating(camera);
  m_kItems.RemoveAll();
}

bool NiBackToFrontAccumulator::RegisterObject(NiGeometry* geometry) {
  const NiCamera* camera = GetCamera();
  if (!geometry || !camera) return false;
  // Depth is measured along the view direction: looking along z from the origin, a centre at (3,
  // 0, 4) has depth 4, not 5.
  const float depth = camera->GetWorldDirection().Dot(geometry->GetWorldBound().GetCenter() - camera->GetWorldLocation());
  return m_kItems.PushBack(Item{geometry, depth});
}

void NiBackToFrontAccumulator::FinishAccumulating() {
  std::vector<Item> items;
  items.reserve(m_kItems.GetCount());
  while (!m_kItems.IsEmpty()) items.push_back(m_kItems.RemoveFirst());
  // The stable sort keeps registration order among equal depths.
  std::stable_sort(items.begin(), items.end(), [](const Item& a, const Item& b) { return a.m_fDepth > b.m_fDepth; });
  for (const Item& item : items) m_kItems.PushBack(item);
  NiAccumulator::FinishAccumulating();
}

// Walks from the head, and gives null past the end.
NiGeometry* NiBackToFrontAccumulator::GetItem(uint32_t index) const {
  auto* node = m_kItems.GetHead();
  for (uint32_t i = 0; node && i < index; ++i) node = node->m_next;
  return node ? node->m_item.m_pkGeometry : nullptr;
}
