/*
 * Marks or unmarks groups of bones for selective update according to a detail level, and carries
 * groups and level through streaming and cloning. Loading runs in steps: LoadBinary reads the bone
 * counts and queues the links, LinkObject turns the links into pointers, and PostLinkObject
 * applies the level. Cloning is split in the same way between CreateClone and ProcessClone. Both
 * paths end in ReapplyLOD, because SetLOD by itself ignores a level that is already stored. The
 * groups hold plain pointers, so the bones must outlive their use here.
 */
#include "Gamebryo/CoreLibs/NiAnimation/NiQXBoneLODController.h"

#include "Platform/Gamebryo/NiCloningProcess.h"
#include "Platform/Gamebryo/NiNode.h"
#include "Platform/Gamebryo/NiStream.h"

const NiRTTI NiQXBoneLODController::ms_RTTI("NiQXBoneLODController", &NiTimeController::ms_RTTI);

NiObject* NiQXBoneLODController::CreateObject() { return new NiQXBoneLODController; }

void NiQXBoneLODController::AddBone(uint32_t group, NiNode* bone) {
  // Growing the list adds null entries: adding to group 3 of an empty controller leaves groups 0
  // to 2 missing. The number of groups is not tied to m_uiNumLODs.
  if (group >= m_kGroups.size()) m_kGroups.resize(static_cast<size_t>(group) + 1);
  if (!m_kGroups[group]) m_kGroups[group] = std::make_unique<std::vector<NiNode*>>();
  m_kGroups[group]->push_back(bone);
}

void NiQXBoneLODController::SetLOD(int32_t level) {
  if (m_uiNumLODs == 0 || level == m_iLOD) return;
  if (level != -1 && (level < 0 || static_cast<uint32_t>(level) >= m_uiNumLODs)) return;
  for (size_t i = 0; i < m_kGroups.size(); ++i) {
    if (!m_kGroups[i]) continue;
    // With level 2 and four groups, groups 0 and 1 lose the flag and groups 2 and 3 gain it. Level
    // -1 clears it in every group.
    const bool updates = level != -1 && i >= static_cast<size_t>(level);
    for (NiNode* bone : *m_kGroups[i]) {
      if (!bone) continue;
      uint32_t flags = bone->GetFlags();
      bone->SetFlags(updates ? (flags | NiAVObject::SELECTIVE_UPDATE_MASK) : (flags & ~NiAVObject::SELECTIVE_UPDATE_MASK));
    }
  }
  m_iLOD = level;
}

void NiQXBoneLODController::ReapplyLOD() {
  // As after a load: from no level to the stored one (level -1 leaves the flags as they are).
  int32_t level = m_iLOD;
  // SetLOD returns early when the level equals m_iLOD, so the stored level is set aside first. If
  // SetLOD refuses it, for example level 5 of 3, m_iLOD stays at -1.
  m_iLOD = -1;
  SetLOD(level);
}

bool NiQXBoneLODController::TargetIsRequiredType() const { return GetTarget() && GetTarget()->IsNode(); }

void NiQXBoneLODController::LoadBinary(NiStream& stream) {
  NiTimeController::LoadBinary(stream);
  uint32_t groupCount = 0;
  stream.Read(m_iLOD);
  stream.Read(m_uiNumLODs);
  stream.Read(groupCount);
  // Each group takes at least its own 4-byte count, so 40 remaining bytes can hold at most 10
  // groups. Testing this before the allocation keeps a damaged count from reserving a huge list.
  if (groupCount > stream.GetRemainingBlockBytes() / 4) {
    stream.MarkReadFailed();
    return;
  }
  m_kLoadCounts.assign(groupCount, 0);
  for (uint32_t& count : m_kLoadCounts) {
    stream.Read(count);
    if (count > stream.GetRemainingBlockBytes() / 4) {
      stream.MarkReadFailed();
      // Without counts LinkObject builds no groups and asks the stream for no bones.
      m_kLoadCounts.clear();
      return;
    }
    // The links are taken back in LinkObject in this same order and number, so the two loops must
    // stay in step.
    for (uint32_t i = 0; i < count; ++i) stream.ReadWeakLinkID();
  }
}

void NiQXBoneLODController::LinkObject(NiStream& stream) {
  NiTimeController::LinkObject(stream);
  m_kGroups.clear();
  m_kGroups.resize(m_kLoadCounts.size());
  for (size_t group = 0; group < m_kLoadCounts.size(); ++group) {
    if (m_kLoadCounts[group] == 0) continue;
    m_kGroups[group] = std::make_unique<std::vector<NiNode*>>();
    for (uint32_t i = 0; i < m_kLoadCounts[group]; ++i) {
      // The result is stored even when it is null, which keeps the other bones at their positions;
      // SetLOD skips null entries.
      m_kGroups[group]->push_back(stream.GetObjectFromLinkIDAs<NiNode>());
    }
  }
  m_kLoadCounts.clear();
}

void NiQXBoneLODController::PostLinkObject(NiStream& stream) {
  NiTimeController::PostLinkObject(stream);
  ReapplyLOD();
}

void NiQXBoneLODController::SaveBinary(NiStream& stream) {
  NiTimeController::SaveBinary(stream);
  stream.Write(m_iLOD);
  stream.Write(m_uiNumLODs);
  stream.Write(static_cast<uint32_t>(m_kGroups.size()));
  for (const auto& group : m_kGroups) {
    if (!group) {
      // The zero holds the place of the missing group, so the groups after it keep their index,
      // and with it their meaning for SetLOD.
      stream.Write(static_cast<uint32_t>(0));
      continue;
    }
    stream.Write(static_cast<uint32_t>(group->size()));
    for (NiNode* bone : *group) stream.SaveLinkID(bone);
  }
}

bool NiQXBoneLODController::IsEqual(NiObject* other) {
  if (!NiTimeController::IsEqual(other)) return false;
  // This cast relies on the base comparison having refused an object of another class.
  auto* controller = static_cast<NiQXBoneLODController*>(other);
  if (m_iLOD != controller->m_iLOD || m_uiNumLODs != controller->m_uiNumLODs ||
      m_kGroups.size() != controller->m_kGroups.size()) {
    return false;
  }
  for (size_t group = 0; group < m_kGroups.size(); ++group) {
    const auto& a = m_kGroups[group];
    const auto& b = controller->m_kGroups[group];
    // Two missing groups match, but a missing group does not match an existing one, even an empty
    // one.
    if (!a || !b) {
      if (a || b) return false;
      continue;
    }
    if (a->size() != b->size()) return false;
    for (size_t i = 0; i < a->size(); ++i) {
      NiNode* boneA = (*a)[i];
      NiNode* boneB = (*b)[i];
      // Bones are compared by content and not by address, so controllers on two equal skeletons
      // can match. Order counts, and a null entry matches only a null entry.
      if (!boneA || !boneB) {
        if (boneA || boneB) return false;
      } else if (!boneA->IsEqual(boneB)) {
        return false;
      }
    }
  }
  return true;
}

void NiQXBoneLODController::GetViewerStrings(NiViewerStringsArray* strings) {
  NiTimeController::GetViewerStrings(strings);
  if (!strings) return;
  strings->push_back(std::string(ms_RTTI.GetName()));
  strings->push_back(NiGetViewerString("m_iLOD", static_cast<int>(m_iLOD)));
  strings->push_back(NiGetViewerString("m_uiNumLODs", static_cast<unsigned int>(m_uiNumLODs)));
}

NiObject* NiQXBoneLODController::CreateClone(NiCloningProcess& process) {
  auto* clone = new NiQXBoneLODController;
  CopyMembers(clone, process);
  // The groups are left empty here, because the clones of the bones may not exist yet;
  // ProcessClone fills them.
  clone->m_iLOD = m_iLOD;
  clone->m_uiNumLODs = m_uiNumLODs;
  return clone;
}

void NiQXBoneLODController::ProcessClone(NiCloningProcess& process) {
  NiTimeController::ProcessClone(process);
  auto* clone = static_cast<NiQXBoneLODController*>(process.FindClone(this));
  if (!clone || clone == this) return;
  clone->m_kGroups.clear();
  clone->m_kGroups.resize(m_kGroups.size());
  for (size_t group = 0; group < m_kGroups.size(); ++group) {
    if (!m_kGroups[group]) continue;
    clone->m_kGroups[group] = std::make_unique<std::vector<NiNode*>>();
    for (NiNode* bone : *m_kGroups[group]) {
      // A bone for which no clone is found becomes a null entry, not a pointer to the source's
      // bone, so positions still agree with the source.
      NiObject* boneClone = bone ? process.FindClone(bone) : nullptr;
      clone->m_kGroups[group]->push_back(boneClone ? boneClone->IsNode() : nullptr);
    }
  }
  clone->ReapplyLOD();
}
