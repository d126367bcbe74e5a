// NiSkinPartition::MakePartitions: cuts a skinned triangle list into
// partitions whose bones fit the palette limit, per body part when the
// vertices carry body parts.
//
// Influences: each vertex keeps its strongest bonesPerVertex bones; a
//    triangle whose vertices together name more bones than the palette
//    limit drops its weakest influences until they fit.
// Bone sets: with body parts, the set of each vertex's body part receives
//    every bone of the vertex's triangles; without them every triangle
//    brings its own set (body part 0).
// Merging: the pair of sets whose union fits the limit and that share the
//    most bones is joined, until no pair fits.
// Grouping: identical sets are ordered next to each other.
// Triangles go to the set of their body part (or, without body parts,
//    the first set holding all their bones); one partition per set; empty
//    partitions are dropped.

#include "Platform/Gamebryo/NiSkinPartition.h"

#include <algorithm>
#include <map>
#include <vector>

#include "Platform/Gamebryo/NiSkinData.h"

namespace {

struct Influence {
  uint16_t m_bone;
  float m_weight;
};

struct BoneSet {
  std::vector<uint16_t> m_bones;  // sorted, no repeats
  uint32_t m_bodyPart = 0;
};

void AddBone(std::vector<uint16_t>& bones, uint16_t bone) {
  auto position = std::lower_bound(bones.begin(), bones.end(), bone);
  if (position == bones.end() || *position != bone) bones.insert(position, bone);
}

std::vector<uint16_t> Union(const std::vector<uint16_t>& a, const std::vector<uint16_t>& b) {
  std::vector<uint16_t> result;
  std::set_union(a.begin(), a.end(), b.begin(), b.end(), std::back_inserter(result));
  return result;
}

size_t SharedCount(const std::vector<uint16_t>& a, const std::vector<uint16_t>& b) {
  size_t shared = 0;
  for (size_t i = 0, j = 0; i < a.size() && j < b.size();) {
    if (a[i] == b[j]) {
      ++shared;
      ++i;
      ++j;
    } else if (a[i] < b[j]) {
      ++i;
    } else {
      ++j;
    }
  }
  return shared;
}

bool Contains(const std::vector<uint16_t>& outer, const std::vector<uint16_t>& inner) {
  return std::includes(outer.begin(), outer.end(), inner.begin(), inner.end());
}

// Step 3: joins pairs of sets until no pair fits the limit.
void MergeSets(std::vector<BoneSet>& sets, uint32_t limit) {
  for (;;) {
    size_t bestI = 0, bestJ = 0, bestShared = 0;
    bool found = false;
    for (size_t i = 0; i < sets.size(); ++i) {
      for (size_t j = i + 1; j < sets.size(); ++j) {
        if (sets[i].m_bones == sets[j].m_bones) continue;
        const size_t shared = SharedCount(sets[i].m_bones, sets[j].m_bones);
        const size_t unionSize = sets[i].m_bones.size() + sets[j].m_bones.size() - shared;
        if (unionSize > limit || (found && shared <= bestShared)) continue;
        bestI = i;
        bestJ = j;
        bestShared = shared;
        found = true;
      }
    }
    if (!found) return;
    sets[bestI].m_bones = Union(sets[bestI].m_bones, sets[bestJ].m_bones);
    if (sets[bestI].m_bodyPart != sets[bestJ].m_bodyPart) {
      sets[bestJ].m_bones = sets[bestI].m_bones;
      continue;
    }
    // The same body part: the second set and every set of that body part the
    // union contains go (the last set takes each freed place).
    const uint32_t bodyPart = sets[bestI].m_bodyPart;
    const std::vector<uint16_t> merged = sets[bestI].m_bones;
    for (size_t k = sets.size(); k-- > 0;) {
      if (k == bestI) continue;
      if (k == bestJ || (sets[k].m_bodyPart == bodyPart && Contains(merged, sets[k].m_bones))) {
        sets[k] = sets.back();
        sets.pop_back();
        if (bestI == sets.size()) bestI = k;  // the kept set moved into the freed place
      }
    }
  }
}

// Step 4: group numbers by first identical set, then an exchange sort by descending number.
void GroupSets(std::vector<BoneSet>& sets) {
  std::vector<uint32_t> numbers(sets.size());
  uint32_t next = 0;
  for (size_t i = 0; i < sets.size(); ++i) {
    numbers[i] = next;
    bool matched = false;
    for (size_t j = 0; j < i; ++j) {
      if (sets[j].m_bones == sets[i].m_bones) {
        numbers[i] = numbers[j];
        matched = true;
        break;
      }
    }
    if (!matched) ++next;
  }
  for (size_t i = 0; i < sets.size(); ++i) {
    for (size_t j = 0; j < i; ++j) {
      if (numbers[j] < numbers[i]) {
        std::swap(numbers[j], numbers[i]);
        std::swap(sets[j], sets[i]);
      }
    }
  }
}

}  // namespace

bool NiSkinPartition::MakePartitions(const NiSkinData& skinData, uint32_t vertexCount, uint32_t triangleCount,
                                     const uint16_t* triangles, uint8_t bonesPerPartition, uint8_t bonesPerVertex,
                                     const uint32_t* bodyParts, std::vector<uint16_t>* partBodyParts,
                                     std::vector<uint8_t>* partStateChanges) {
  m_kPartitions.clear();
  if (partBodyParts) partBodyParts->clear();
  if (partStateChanges) partStateChanges->clear();
  if (!triangles || bonesPerPartition == 0 || bonesPerVertex == 0) return false;
  for (uint32_t i = 0; i < triangleCount * 3; ++i) {
    if (triangles[i] >= vertexCount) return false;
  }

  // Influences per vertex, strongest first, cut to bonesPerVertex.
  std::vector<std::vector<Influence>> influences(vertexCount);
  for (uint32_t bone = 0; bone < skinData.GetBoneCount(); ++bone) {
    for (const NiSkinData::BoneVertData& weight : skinData.GetBoneData(bone)->m_kVerts) {
      if (weight.m_usVert < vertexCount && weight.m_fWeight > 0.0f)
        influences[weight.m_usVert].push_back(Influence{static_cast<uint16_t>(bone), weight.m_fWeight});
    }
  }
  for (auto& list : influences) {
    std::stable_sort(list.begin(), list.end(), [](const Influence& a, const Influence& b) { return a.m_weight > b.m_weight; });
    if (list.size() > bonesPerVertex) list.resize(bonesPerVertex);
  }
  // ... and per triangle, cut to the palette limit (weakest influences go).
  for (uint32_t t = 0; t < triangleCount; ++t) {
    const uint16_t* triangle = triangles + size_t(t) * 3;
    for (;;) {
      std::vector<uint16_t> bones;
      for (int k = 0; k < 3; ++k)
        for (const Influence& influence : influences[triangle[k]]) AddBone(bones, influence.m_bone);
      if (bones.size() <= bonesPerPartition) break;
      int weakestVertex = -1;
      size_t weakestIndex = 0;
      for (int k = 0; k < 3; ++k) {
        const auto& list = influences[triangle[k]];
        for (size_t i = 0; i < list.size(); ++i) {
          if (weakestVertex < 0 || list[i].m_weight < influences[triangle[weakestVertex]][weakestIndex].m_weight) {
            weakestVertex = k;
            weakestIndex = i;
          }
        }
      }
      auto& list = influences[triangle[weakestVertex]];
      list.erase(list.begin() + static_cast<std::ptrdiff_t>(weakestIndex));
    }
  }
  auto triangleBones = [&](uint32_t t) {
    std::vector<uint16_t> bones;
    for (int k = 0; k < 3; ++k)
      for (const Influence& influence : influences[triangles[size_t(t) * 3 + k]]) AddBone(bones, influence.m_bone);
    return bones;
  };

  // Bone sets.
  std::vector<BoneSet> sets;
  for (uint32_t t = 0; t < triangleCount; ++t) {
    const std::vector<uint16_t> bones = triangleBones(t);
    if (!bodyParts) {
      bool present = false;
      for (const BoneSet& set : sets) present = present || set.m_bones == bones;
      if (!present) sets.push_back(BoneSet{bones, 0});
      if (bones.size() > kMaxBonesPerSet) return false;
      continue;
    }
    for (int k = 0; k < 3; ++k) {
      const uint32_t part = bodyParts[triangles[size_t(t) * 3 + k]];
      auto set = std::find_if(sets.begin(), sets.end(), [part](const BoneSet& s) { return s.m_bodyPart == part; });
      if (set == sets.end()) {
        sets.push_back(BoneSet{{}, part});
        set = sets.end() - 1;
      }
      for (uint16_t bone : bones) AddBone(set->m_bones, bone);
      if (set->m_bones.size() > kMaxBonesPerSet) return false;
    }
  }

  // Merging and grouping.
  MergeSets(sets, bonesPerPartition);
  if (sets.size() > kMaxBoneSets) return false;
  GroupSets(sets);

  // Triangles to sets.
  std::vector<std::vector<uint32_t>> setTriangles(sets.size());
  for (uint32_t t = 0; t < triangleCount; ++t) {
    const uint16_t* triangle = triangles + size_t(t) * 3;
    size_t target = sets.size();
    if (bodyParts) {
      const uint32_t a = bodyParts[triangle[0]], b = bodyParts[triangle[1]], c = bodyParts[triangle[2]];
      if (a != b && b != c && a != c) return false;
      uint32_t part = a;
      if (a != b || b != c) {
        const uint32_t largest = std::max({a, b, c});
        part = largest > 100 ? largest : std::min({a, b, c});
      }
      for (size_t s = 0; s < sets.size() && target == sets.size(); ++s)
        if (sets[s].m_bodyPart == part) target = s;
    } else {
      const std::vector<uint16_t> bones = triangleBones(t);
      for (size_t s = 0; s < sets.size() && target == sets.size(); ++s)
        if (Contains(sets[s].m_bones, bones)) target = s;
    }
    if (target == sets.size()) return false;
    setTriangles[target].push_back(t);
  }

  // One partition per set.
  std::vector<Partition> partitions(sets.size());
  for (size_t s = 0; s < sets.size(); ++s) {
    Partition& partition = partitions[s];
    partition.m_pusBones = sets[s].m_bones;
    partition.m_usBonesPerVertex = bonesPerVertex;
    std::map<uint16_t, uint16_t> local;
    for (uint32_t t : setTriangles[s]) {
      for (int k = 0; k < 3; ++k) {
        const uint16_t vertex = triangles[size_t(t) * 3 + k];
        auto found = local.find(vertex);
        if (found == local.end()) {
          found = local.emplace(vertex, static_cast<uint16_t>(partition.m_pusVertexMap.size())).first;
          partition.m_pusVertexMap.push_back(vertex);
          for (uint8_t i = 0; i < bonesPerVertex; ++i) {
            const auto& list = influences[vertex];
            float weight = 0.0f;
            uint8_t palette = 0;
            if (i < list.size()) {
              auto bone = std::lower_bound(partition.m_pusBones.begin(), partition.m_pusBones.end(), list[i].m_bone);
              if (bone != partition.m_pusBones.end() && *bone == list[i].m_bone) {
                weight = list[i].m_weight;
                palette = static_cast<uint8_t>(bone - partition.m_pusBones.begin());
              }
            }
            partition.m_pfWeights.push_back(weight);
            partition.m_pucBonePalette.push_back(palette);
          }
        }
        partition.m_pusTriList.push_back(found->second);
      }
    }
  }

  // Empty partitions are dropped; the body parts and state changes describe
  // the surviving partitions (a change: the first one, and each whose bones
  // differ from the previous surviving one's).
  const bool report = bodyParts && partBodyParts && partStateChanges;
  for (size_t s = 0; s < partitions.size(); ++s) {
    if (partitions[s].m_pusVertexMap.empty()) continue;
    if (report) {
      const bool change = m_kPartitions.empty() || partitions[s].m_pusBones != m_kPartitions.back().m_pusBones;
      partBodyParts->push_back(static_cast<uint16_t>(sets[s].m_bodyPart));
      partStateChanges->push_back(change ? 1 : 0);
    }
    m_kPartitions.push_back(std::move(partitions[s]));
  }
  return true;
}
