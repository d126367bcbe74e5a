/*
 * Streams one part of a ragdoll template together with the constraint infos it owns. The types are
 * stored ahead of the records because a record can be read only by an info of the right kind,
 * which CreateTemplateCinfo picks. Types and infos are parallel lists and must stay the same
 * length and order. Links found in the records are counted while loading and consumed in
 * LinkObject.
 */
#include "QXHavok/phxRagdollTemplateData.h"

#include <cstdio>

#include "Platform/Gamebryo/NiStream.h"
#include "Platform/Havok/hkError.h"
#include "QXHavok/phxBallAndSocketConstraint.h"
#include "QXHavok/phxHingeConstraint.h"
#include "QXHavok/phxLimitedHingeConstraint.h"
#include "QXHavok/phxMalleableConstraint.h"
#include "QXHavok/phxRagdollConstraint.h"
#include "QXHavok/phxSerializable.h"

const NiRTTI phxRagdollTemplateData::ms_RTTI("phxRagdollTemplateData", &NiObject::ms_RTTI);

phxConstraintCinfo* phxRagdollTemplateData::CreateTemplateCinfo(uint32_t type) {
  switch (type) {
    case 0: return new phxBallAndSocketConstraintCinfo();
    case 1: return new phxHingeConstraintCinfo();
    case 2: return new phxLimitedHingeConstraintCinfo();
    case 7: return new phxRagdollConstraintCinfo();
    case 13: return new phxMalleableConstraintCinfo();
    default: return nullptr;
  }
}

// The probe exists just to ask whether the type is supported and is freed on return. The caller
// has to pass an info that matches the type, since that is not compared here. On refusal the info
// is destroyed with the parameter.
bool phxRagdollTemplateData::AddConstraint(uint32_t type, std::unique_ptr<phxConstraintCinfo> info) {
  std::unique_ptr<phxConstraintCinfo> probe(CreateTemplateCinfo(type));
  if (probe == nullptr || info == nullptr) return false;
  m_types.push_back(type);
  m_infos.push_back(std::move(info));
  return true;
}

void phxRagdollTemplateData::LoadBinary(NiStream& stream) {
  NiObject::LoadBinary(stream);
  m_types.clear();
  m_infos.clear();
  m_linkIdCount = 0;
  // 1. Name and values.
  stream.LoadFixedString(m_name);
  for (uint32_t& value : m_values) stream.Read(value);
  // 2. The types.
  uint32_t count = 0;
  stream.Read(count);
  if (count > stream.GetRemainingBlockBytes() / 4) {
    stream.RefuseBlock("the constraint count passes the end of the block.");
    return;
  }
  m_types.resize(count);
  for (uint32_t& type : m_types) stream.Read(type);
  // 3. The records, each through the info of its type.
  m_infos.resize(count);
  // A failed read ends the loop, so that no further info is made from a type that may not have
  // been read.
  for (uint32_t i = 0; i < count && !stream.HasReadFailed(); ++i) {
    m_infos[i].reset(CreateTemplateCinfo(m_types[i]));
    if (m_infos[i] == nullptr) {
      char reason[128];
      std::snprintf(reason, sizeof(reason), "the template constraint type %u cannot be read.", m_types[i]);
      stream.RefuseBlock(reason);
      hkRaiseMessage(hkError::kWarning, 0x234F2252, stream.GetLastErrorMessage(), __FILE__, __LINE__);
      // Both lists are emptied together, so a refused block leaves no half-read constraints
      // behind.
      m_types.clear();
      m_infos.clear();
      return;
    }
    m_infos[i]->Load(stream);
    // Nested links count as well: a record with two links of its own and two in a wrapped
    // constraint adds 4. LinkObject must take exactly this many ids, or the next object would get
    // the wrong ones.
    m_linkIdCount += m_infos[i]->m_linkCount + m_infos[i]->GetNestedLinkCount();
    // The data belongs to the template, not to the info's address.
    if (m_infos[i]->GetData() != nullptr) m_infos[i]->GetData()->m_userData = 0;
  }
}

void phxRagdollTemplateData::LinkObject(NiStream& stream) {
  NiObject::LinkObject(stream);
  // The records' entity links name no bodies in a template: read and dropped.
  for (uint32_t i = 0; i < m_linkIdCount; ++i) stream.GetObjectFromLinkID();
  m_linkIdCount = 0;
}

void phxRagdollTemplateData::SaveBinary(NiStream& stream) {
  NiObject::SaveBinary(stream);
  stream.SaveFixedString(m_name);
  for (uint32_t value : m_values) stream.Write(value);
  // One count serves both lists: the types follow it in a run, then the records in the same order.
  stream.Write(uint32_t(m_infos.size()));
  for (uint32_t type : m_types) stream.Write(type);
  for (const std::unique_ptr<phxConstraintCinfo>& info : m_infos) info->Save(stream);
}

bool phxRagdollTemplateData::RegisterStreamables(NiStream& stream) {
  if (!NiObject::RegisterStreamables(stream)) return false;
  stream.RegisterFixedString(m_name);
  return true;
}
