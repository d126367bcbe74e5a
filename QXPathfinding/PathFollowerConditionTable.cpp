/*
 * Saves condition pointers as table indexes and turns them back on load, leaving the lookup itself
 * to the derived table.
 */
#include "QXPathfinding/PathFollowerConditionTable.h"

#include "QXPathfinding/QXPathingStreamRead.h"
#include "QXPathfinding/QXPathingStreamWrite.h"

bool PathFollowerConditionTable::SaveCondition(QXPathingStreamWrite& stream,
                                               const PathFollowerCondition* condition) const {
  return stream.WriteInt32(IndexOf(condition));
}

bool PathFollowerConditionTable::LoadCondition(QXPathingStreamRead& stream, PathFollowerCondition*& condition) const {
  int32_t index = -1;
  const bool ok = stream.ReadInt32(&index);
  // A failed read also sets the caller's pointer, to null. A saved null comes back as null with
  // true.
  condition = At(ok ? index : -1);
  return ok;
}
