/*
 * Walks the cells of a worldspace, tallies references by their base form and prices each static by
 * its level 2 mesh. Collect resets the totals, counts the references and has LoadMeshes read a
 * static's meshes when its first reference turns up; costs follow once the counts are final. Write
 * only prints what the last Collect left, so without a Collect before it the totals are zero and
 * no records follow.
 */
#include "Mondrel/HeightMapEditor/LODObjectStats.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "Platform/Gamebryo/NiGeometry.h"
#include "Platform/Gamebryo/NiNode.h"
#include "QRNShared/FileIO/QRNModelDB.h"
#include "QRNShared/QRNForms/FormEnumString.h"
#include "QRNShared/QRNForms/Objects/QRNObjectSTAT.h"
#include "QRNShared/QRNForms/World/QRNObjectCELL.h"
#include "QRNShared/QRNForms/World/QRNObjectREFR.h"
#include "QRNShared/QRNForms/World/QRNWorldSpace.h"
#include "QXMain/MessageHandler.h"
#include "QXMain/QXModelDB.h"

namespace {

// Form flag of a base whose references count as trees.
constexpr uint32_t kTreeFlag = 0x40;

// The 64-bit product cannot overflow for these argument types. 70000 vertices times 40000
// references is 2800000000, above the limit, and gives 2147483647.
int32_t SaturatedProduct(uint32_t a, int32_t b) {
  const int64_t product = int64_t(a) * int64_t(b);
  return product > INT32_MAX ? INT32_MAX : int32_t(product);
}

}  // namespace

uint32_t LODObjectStats::CountVertices(const NiAVObject* sceneObject) {
  if (sceneObject == nullptr) return 0;
  if (const auto* node = NiDynamicCast<NiNode>(sceneObject)) {
    uint32_t count = 0;
    for (uint32_t i = 0; i < node->GetArrayCount(); ++i) count += CountVertices(node->GetAt(i));
    return count;
  }
  if (const auto* geometry = NiDynamicCast<NiGeometry>(sceneObject)) {
    const NiGeometryData* data = geometry->GetModelData();
    return data != nullptr ? data->GetVertexCount() : 0;
  }
  return 0;
}

void LODObjectStats::LoadMeshes(Record& record) const {
  for (uint32_t level = 0; level < kLevelCount; ++level) {
    const char* path = record.object->GetLODModelPath(level);
    if (path == nullptr || path[0] == '\0') continue;
    char full[QXModelDB::kMaxPath];
    QRNModelDB::MakeMeshesPath(path, full, sizeof full);
    NiPointer<NiNode> root;
    // Demand returns 0 on success. A failed level stays not present, so it adds neither a line nor
    // a cost.
    if (QXModelDB::GetSingleton() == nullptr || QXModelDB::Demand(full, root, QXModelDB::Parameters()) != 0 ||
        root == nullptr) {
      PrintWarning("LOD model %s missing", path);
      continue;
    }
    Level& slot = record.levels[level];
    slot.present = true;
    slot.path = path;
    // root holds the model for this pass of the loop; the record keeps just the path and the
    // count.
    slot.vertices = CountVertices(root);
  }
}

void LODObjectStats::Collect() {
  m_objects.clear();
  m_refsWithLOD = 0;
  m_totalLevel2Vertices = 0;
  m_treesWithLOD = 0;
  if (m_worldspace == nullptr) return;
  m_worldspace->GetCellMap().ForEach([this](QRNObjectCELL* cell) {
    if (cell == nullptr) return;
    // The test comes before the decrement, so the unsigned index reaches 0 without wrapping and an
    // empty cell is skipped.
    for (uint32_t i = cell->GetReferenceCount(); i-- > 0;) {
      const QRNObjectREFR* reference = cell->GetReferenceAt(i);
      QRNForm* base = reference != nullptr ? reference->GetBaseObject() : nullptr;
      if (base == nullptr) continue;
      if (base->GetFormType() == kFormTypeSTAT && (base->GetFlags() & QRNObjectSTAT::kFlagHasDistantLOD) != 0) {
        // One entry per form ID; added is true for the first reference alone, so meshes load once
        // per static and scan.
        auto [entry, added] = m_objects.try_emplace(base->GetFormID());
        Record& record = entry->second;
        if (added) {
          record.object = static_cast<QRNObjectSTAT*>(base);
          LoadMeshes(record);
        }
        ++record.references;
        ++m_refsWithLOD;
      }
      // Separate from the test above: a static with both distant LOD and the tree flag counts in
      // both totals.
      if (base->GetFormType() == kFormTypeTREE || (base->GetFlags() & kTreeFlag) != 0) ++m_treesWithLOD;
    }
  });
  for (auto& [formID, record] : m_objects) {
    const Level& level = record.levels[kCostLevel];
    if (!level.present) continue;
    record.cost = SaturatedProduct(level.vertices, record.references);
    // Adds in 64 bits before capping, as two costs near the limit would overflow int32_t.
    m_totalLevel2Vertices = int32_t(std::min<int64_t>(int64_t(m_totalLevel2Vertices) + record.cost, INT32_MAX));
  }
}

bool LODObjectStats::Write(const char* path) const {
  FILE* file = path != nullptr ? std::fopen(path, "w") : nullptr;
  if (file == nullptr) return false;
  std::fprintf(file, "\n");
  std::fprintf(file, "Total refs with LOD: %i\n", m_refsWithLOD);
  std::fprintf(file, "Total verts of LOD at level 2: %i\n", m_totalLevel2Vertices);
  std::fprintf(file, "Total trees with LOD: %i\n", m_treesWithLOD);
  std::fprintf(file, "\n");
  std::vector<const Record*> records;
  records.reserve(m_objects.size());
  for (const auto& [formID, record] : m_objects) records.push_back(&record);
  // Only pointers move; the records stay in the map.
  std::stable_sort(records.begin(), records.end(), [](const Record* a, const Record* b) { return a->cost > b->cost; });
  for (const Record* record : records) {
    // The form ID is 32 bits: eight hexadecimal digits.
    std::fprintf(file, "'%s' (%08X)\n", record->object->GetEditorID().c_str(), record->object->GetFormID());
    std::fprintf(file, "   - %i references.\n", record->references);
    for (uint32_t level = 0; level < kLevelCount; ++level) {
      const Level& slot = record->levels[level];
      if (slot.present) std::fprintf(file, "   - LOD %i: %s (%i vertices)\n", int(level), slot.path.c_str(), int(slot.vertices));
    }
    std::fprintf(file, "  - TOTAL COST at level 2: %i vertices\n", record->cost);
  }
  // Read while the stream still exists; fclose ends it.
  const bool written = std::ferror(file) == 0;
  // fclose stands first so it runs whatever the earlier result, and its own result catches a
  // failed flush of the last buffer.
  return std::fclose(file) == 0 && written;
}
