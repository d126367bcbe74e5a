#include "QRNShared/Pathfinding/Pathing/PathingDoor.h"

#include <cstdio>

#include "QRNShared/QRNForms/QRNForm.h"
#include "QXPathfinding/QXPathingNumericIDVisitor.h"
#include "QXPathfinding/QXPathingStreamRead.h"
#include "QXPathfinding/QXPathingStreamWrite.h"

uint32_t PathingDoor::GetClassTypeKey() {
  static const uint32_t key = CalculatePathingTypeKey("PathingDoor");
  return key;
}

bool PathingDoor::Save(QXPathingStreamWrite& stream) const { return stream.WriteFormRef(m_doorID); }

bool PathingDoor::Load(QXPathingStreamRead& stream) { return stream.ReadFormRef(&m_doorID); }

void PathingDoor::VisitNumericIDs(QXPathingNumericIDVisitor& visitor) { visitor.Visit(m_doorID); }

bool PathingDoor::IsSameDoor(const QXPathingDoor& other) const {
  const auto* door = dynamic_cast<const PathingDoor*>(&other);
  return door != nullptr && door->m_doorID == m_doorID;
}

void PathingDoor::GetName(char* buffer, size_t size) const {
  if (size == 0) return;
  const QRNForm* form = QRNForm::LookupByID(m_doorID);
  const char* name = form != nullptr ? form->GetEditorID().c_str() : nullptr;
  std::snprintf(buffer, size, "%s", name != nullptr ? name : "");
}
