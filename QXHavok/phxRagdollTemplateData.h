#pragma once
// phxRagdollTemplateData ("phxRagdollTemplateData" in model files): one part
// of a ragdoll template: a name, five values carried unchanged, and the
// part's constraints as construction infos (owned).
//
// Block: the name as a fixed string; the five values (u32 each); u32
// constraint count n; n u32 kit constraint types; then n constraint records,
// each read and written by the info of its type (ball-and-socket 0, hinge 1,
// limited hinge 2, ragdoll 7, malleable 13). A record of any other type
// cannot be skipped (its length is not stored): the block is refused with a
// HAVOK warning naming file and block.

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "Platform/Gamebryo/NiFixedString.h"
#include "Platform/Gamebryo/NiObject.h"
#include "QXHavok/phxConstraintCinfo.h"

class phxRagdollTemplateData : public NiObject {
 public:
  static const NiRTTI ms_RTTI;
  const NiRTTI* GetRTTI() const override { return &ms_RTTI; }
  phxRagdollTemplateData() = default;
  static NiObject* CreateObject() { return new phxRagdollTemplateData(); }

  void LoadBinary(NiStream& stream) override;
  void LinkObject(NiStream& stream) override;
  void SaveBinary(NiStream& stream) override;
  bool RegisterStreamables(NiStream& stream) override;

  // The info kind of a template constraint type, new on the heap, or null.
  static phxConstraintCinfo* CreateTemplateCinfo(uint32_t type);

  const NiFixedString& GetName() const { return m_name; }
  void SetName(const NiFixedString& name) { m_name = name; }
  std::array<uint32_t, 5>& GetValues() { return m_values; }
  uint32_t GetConstraintCount() const { return uint32_t(m_infos.size()); }
  uint32_t GetConstraintType(uint32_t index) const { return m_types[index]; }
  phxConstraintCinfo* GetConstraintCinfo(uint32_t index) const { return m_infos[index].get(); }
  // Appends an info of a template type (false, nothing kept, for other types).
  bool AddConstraint(uint32_t type, std::unique_ptr<phxConstraintCinfo> info);

 private:
  NiFixedString m_name;
  std::array<uint32_t, 5> m_values = {};
  std::vector<uint32_t> m_types;
  std::vector<std::unique_ptr<phxConstraintCinfo>> m_infos;
  // Entity link ids the records read, consumed by the link.
  uint32_t m_linkIdCount = 0;
};
