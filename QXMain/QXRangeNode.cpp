/*
 * Turns a byte value and an inclusive range into the app-culled flag. Loading and cloning both
 * fill in the range first and then pass the value through SetCurrent, so the flag is brought into
 * line with it there. The subclasses share this logic and add their own RTTI, viewer line and
 * clone type; QXDamageStage also stops the downward pass while it is hidden.
 */
#include "QXMain/QXRangeNode.h"

#include <cstdlib>
#include <string>

#include "Platform/Gamebryo/NiStream.h"

const NiRTTI QXRangeNode::ms_RTTI("QXRangeNode", &QXNiNode::ms_RTTI);
const NiRTTI QXDebrisNode::ms_RTTI("QXDebrisNode", &QXRangeNode::ms_RTTI);
const NiRTTI QXBlastNode::ms_RTTI("QXBlastNode", &QXRangeNode::ms_RTTI);
const NiRTTI QXDamageStage::ms_RTTI("QXDamageStage", &QXRangeNode::ms_RTTI);

bool QXRangeNode::SetCurrent(uint8_t value) {
  const bool inRange = m_ucMin <= value && value <= m_ucMax;
  m_ucCurrent = value;
  // The two flags are opposites when visibility is already right, so unequal flags mean there is
  // nothing to do. With range 3..7 and a hidden node, the value 5 gives true and true, so the code
  // goes on to show it.
  if (inRange != GetAppCulled()) return inRange;  // shown when in range, hidden when not
  if (inRange) {
    // Cleared before the update, because QXDamageStage::UpdateDownwardPass returns at once while
    // the flag is set.
    SetAppCulled(false);
    Update(0.0f);
  } else {
    SetAppCulled(true);
  }
  return inRange;
}

// Only the unbroken run of digits and dashes at the very end counts: "Part-12" gives the run "-12"
// and so 0..12. The method stores the range alone; visibility stays as it was until the next
// SetCurrent.
void QXRangeNode::SetRangeFromName() {
  const char* name = GetName().c_str();
  const std::string text = name ? name : "";
  size_t start = text.size();
  while (start > 0 && ((text[start - 1] >= '0' && text[start - 1] <= '9') || text[start - 1] == '-')) --start;
  const std::string run = text.substr(start);
  const size_t dash = run.find('-');
  if (dash != std::string::npos) {
    const int a = dash == 0 ? 0 : std::atoi(run.substr(0, dash).c_str());
    const std::string after = run.substr(dash + 1);
    const int b = after.empty() ? 255 : std::atoi(after.c_str());
    // The cast keeps the low byte, so 300 becomes 44. The smaller bound is then stored as the
    // minimum, which makes "7-3" the same range as "3-7".
    const uint8_t first = static_cast<uint8_t>(a);
    const uint8_t second = static_cast<uint8_t>(b);
    m_ucMin = first < second ? first : second;
    m_ucMax = first < second ? second : first;
  } else if (!run.empty()) {
    m_ucMin = m_ucMax = static_cast<uint8_t>(std::atoi(run.c_str()));
  } else {
    m_ucMin = 0;
    m_ucMax = 255;
  }
}

void QXRangeNode::LoadBinary(NiStream& stream) {
  QXNiNode::LoadBinary(stream);
  uint8_t current = 0;
  stream.Read(m_ucMin);
  stream.Read(m_ucMax);
  stream.Read(current);
  // Comes after both bounds are read, since the value is tested against them. The read order has
  // to match the write order in SaveBinary.
  SetCurrent(current);
}

void QXRangeNode::SaveBinary(NiStream& stream) {
  QXNiNode::SaveBinary(stream);
  stream.Write(m_ucMin);
  stream.Write(m_ucMax);
  stream.Write(m_ucCurrent);
}

// Compares the range and the current value; m_ucEnabled takes no part here, nor in the saved data
// or the clone.
bool QXRangeNode::IsEqual(NiObject* other) {
  if (!QXNiNode::IsEqual(other)) return false;
  auto* node = static_cast<QXRangeNode*>(other);
  return m_ucMin == node->m_ucMin && m_ucMax == node->m_ucMax && m_ucCurrent == node->m_ucCurrent;
}

void QXRangeNode::GetViewerStrings(NiViewerStringsArray* strings) {
  QXNiNode::GetViewerStrings(strings);
  if (!strings) return;
  strings->push_back(NiGetViewerString("Min", static_cast<unsigned int>(m_ucMin)));
  strings->push_back(NiGetViewerString("Max", static_cast<unsigned int>(m_ucMax)));
  strings->push_back(NiGetViewerString("Current", static_cast<unsigned int>(m_ucCurrent)));
  strings->push_back(m_ucEnabled ? "Enabled = true" : "Enabled = false");
}

void QXRangeNode::CopyRangeMembers(QXRangeNode* clone, NiCloningProcess& process) {
  CopyMembers(clone, process);
  clone->m_ucMin = m_ucMin;
  clone->m_ucMax = m_ucMax;
  // Must follow the two bounds: it tests the value against the clone's own range and sets the
  // clone's visibility from that.
  clone->SetCurrent(m_ucCurrent);
}

NiObject* QXRangeNode::CreateClone(NiCloningProcess& process) {
  auto* clone = new QXRangeNode;
  CopyRangeMembers(clone, process);
  return clone;
}

// --- The registered subclasses -----------------------------------------------------

NiObject* QXDebrisNode::CreateObject() { return new QXDebrisNode; }
NiObject* QXBlastNode::CreateObject() { return new QXBlastNode; }
NiObject* QXDamageStage::CreateObject() { return new QXDamageStage; }

void QXDebrisNode::GetViewerStrings(NiViewerStringsArray* strings) {
  QXRangeNode::GetViewerStrings(strings);
  if (strings) strings->push_back("--- QXDebrisNode ---");
}

void QXBlastNode::GetViewerStrings(NiViewerStringsArray* strings) {
  QXRangeNode::GetViewerStrings(strings);
  if (strings) strings->push_back("--- QXBlastNode ---");
}

void QXDamageStage::GetViewerStrings(NiViewerStringsArray* strings) {
  QXRangeNode::GetViewerStrings(strings);
  if (strings) strings->push_back("--- QXDamageStage ---");
}

// Each subclass creates its own type here; the inherited method would return a plain QXRangeNode.
NiObject* QXDebrisNode::CreateClone(NiCloningProcess& process) {
  auto* clone = new QXDebrisNode;
  CopyRangeMembers(clone, process);
  return clone;
}

NiObject* QXBlastNode::CreateClone(NiCloningProcess& process) {
  auto* clone = new QXBlastNode;
  CopyRangeMembers(clone, process);
  return clone;
}

NiObject* QXDamageStage::CreateClone(NiCloningProcess& process) {
  auto* clone = new QXDamageStage;
  CopyRangeMembers(clone, process);
  return clone;
}

void QXDamageStage::UpdateDownwardPass(float time, bool updateControllers, uint32_t flags) {
  if (GetAppCulled()) return;
  QXRangeNode::UpdateDownwardPass(time, updateControllers, flags);
}
