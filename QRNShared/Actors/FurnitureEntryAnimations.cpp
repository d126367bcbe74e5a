/*
 * Finds start points for furniture animations in two steps: the first function gathers the events
 * of the entering idles and the graph files they belong to, and the second loads those graphs and
 * has IdleTreeManager compute the positions.
 */
#include "QRNShared/Actors/FurnitureEntryAnimations.h"

#include <algorithm>
#include <map>

#include "QRNShared/Actors/IdleTreeManager.h"
#include "QRNShared/QRNForms/Character/QRNIdleForm.h"
#include "QRNShared/QRNForms/Objects/QRNFurniture.h"
#include "QXAnimation/QXhkbAnimationGraph.h"

bool GetFurnitureEntryAnimations(const QRNFurniture* furniture, uint32_t markerTypeBits, uint32_t enabledEntryPoints,
                                 std::vector<std::string>& animations, std::vector<FurnitureSkeletonBehavior>& pairs) {
  animations.clear();
  pairs.clear();
  if (furniture == nullptr) return false;
  IdleTreeManager::FurnitureMarkerFilter marker;
  marker.m_animationTypes = markerTypeBits;
  marker.m_entryTypes = enabledEntryPoints;
  marker.m_entering = true;
  std::map<std::string, std::vector<QRNIdleForm*>> idles;
  IdleTreeManager::GetSingleton()->CollectFurnitureIdles(const_cast<QRNFurniture*>(furniture), idles, &marker);
  for (const auto& [graphFile, list] : idles) {
    const size_t separator = graphFile.find_last_of("\\/");
    // For "Actors/Dog\Dog.hkx" the folder is "Actors/Dog"; a path without a separator gets an
    // empty folder. The map's keys are unique, so no pair repeats.
    pairs.emplace_back(separator == std::string::npos ? std::string() : graphFile.substr(0, separator), graphFile);
    for (const QRNIdleForm* idle : list) {
      const char* event = idle->GetAnimationEvent().c_str();
      if (event == nullptr || event[0] == '\0') continue;
      if (std::find(animations.begin(), animations.end(), event) == animations.end()) animations.emplace_back(event);
    }
  }
  // When this is false, pairs can still be filled, as idles without an event name add their
  // graph's pair too.
  return !animations.empty();
}

void GetAnimationEndPositions(const std::vector<FurnitureSkeletonBehavior>& pairs,
                              const std::vector<std::string>& animations, std::vector<NiPoint3>& positions) {
  positions.clear();
  if (animations.empty()) return;
  for (const FurnitureSkeletonBehavior& pair : pairs) {
    QXhkbAnimationGraphPtr graph = new QXhkbAnimationGraph(nullptr, false);
    // A graph that fails to load is skipped, so positions covers only the pairs that loaded.
    if (!graph->Load(pair.second.c_str(), false)) continue;
    IdleTreeManager::ComputeEventEntryPoints(*graph, animations, positions);
    graph->Unload();
  }
}
