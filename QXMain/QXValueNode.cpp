/*
 * Keeps an integer, a flag byte and a held particle system on a scene node, and carries the first
 * two through streaming, comparison and the viewer listing. The value comes from SetValue, the
 * stream or the node's name. The billboard bit changes the downward update, which then resets the
 * node's world rotation before the children read it. A field added here has to be handled by the
 * load, save, compare and clone methods alike.
 */
#include "QXMain/QXValueNode.h"

#include <cstdlib>
#include <cstring>

#include "Platform/Gamebryo/NiStream.h"

const NiRTTI QXValueNode::ms_RTTI("QXValueNode", &QXNiNode::ms_RTTI);

NiObject* QXValueNode::CreateObject() { return new QXValueNode; }

QXValueNode::~QXValueNode() { m_spMasterParticleSystem = nullptr; }

void QXValueNode::SetMasterParticleSystem(NiObject* system) {
  if (m_spMasterParticleSystem != system) m_spMasterParticleSystem = system;
}

bool QXValueNode::ParseValueFromName() {
  const char* name = GetName().c_str();
  const size_t length = name ? std::strlen(name) : 0;
  // Scans backwards from the end. "Coin250" stops at 'n' and gives 250; "Coin#25" takes "#25" as
  // the run, so the value is 0 yet the result is true.
  size_t start = length;
  while (start > 0) {
    const char character = name[start - 1];
    if ((character < '0' || character > '9') && character != '#' && character != '@') break;
    --start;
  }
  m_iValue = start < length ? std::atoi(name + start) : 0;
  return start < length;
}

void QXValueNode::UpdateDownwardPass(float time, bool updateControllers, uint32_t flags) {
  if (!GetBillboard()) {
    NiNode::UpdateDownwardPass(time, updateControllers, flags);
    return;
  }
  // The node's own world data is computed before its children's, so the
  // upright rotation has to be in place before they are visited.
  if (updateControllers) UpdateControllers(time);
  UpdateWorldData();
  NiTransform world = GetWorldTransform();
  // Only the rotation is replaced; translation and scale stay, so children follow the node's place
  // but not its turn.
  world.m_Rotate = NiMatrix3::IDENTITY;
  SetWorldTransform(world);
  for (uint32_t i = 0; i < GetArrayCount(); ++i) {
    if (NiAVObject* child = GetAt(i)) child->UpdateDownwardPass(time, updateControllers, flags);
  }
  // Comes last because the bound is built from the children's bounds, which the loop has just
  // refreshed.
  UpdateWorldBound();
}

void QXValueNode::LoadBinary(NiStream& stream) {
  QXNiNode::LoadBinary(stream);
  // Value first, then flags: the reverse of the members' order in the class, and the order
  // SaveBinary writes.
  stream.Read(m_iValue);
  stream.Read(m_ucFlags);
}

void QXValueNode::SaveBinary(NiStream& stream) {
  QXNiNode::SaveBinary(stream);
  stream.Write(m_iValue);
  stream.Write(m_ucFlags);
}

bool QXValueNode::IsEqual(NiObject* other) {
  if (!QXNiNode::IsEqual(other)) return false;
  auto* node = static_cast<QXValueNode*>(other);
  return node->m_iValue == m_iValue && node->m_ucFlags == m_ucFlags;
}

void QXValueNode::GetViewerStrings(NiViewerStringsArray* strings) {
  QXNiNode::GetViewerStrings(strings);
  if (!strings) return;
  strings->push_back(NiFormatViewerString("--- %s ---", ms_RTTI.GetName()));
  strings->push_back(NiFormatViewerString("%s = %d", "价值", m_iValue));
  if (GetBillboard()) strings->push_back(NiFormatViewerString("%s = %s", "Billboard", "true"));
}

NiObject* QXValueNode::CreateClone(NiCloningProcess& process) {
  auto* clone = new QXValueNode;
  CopyMembers(clone, process);
  clone->m_iValue = m_iValue;
  clone->m_ucFlags = m_ucFlags;
  // The clone holds the same particle system object, not a copy of it.
  clone->SetMasterParticleSystem(m_spMasterParticleSystem);
  clone->UpdateWorldBound();
  return clone;
}
