#pragma once
// PathFollowerConditionTable: the conditions a follower's states may refer
// to, by index, as they are saved and loaded.

#include <cstdint>

class PathFollowerCondition;
class QXPathingStreamRead;
class QXPathingStreamWrite;

class PathFollowerConditionTable {
 public:
  virtual ~PathFollowerConditionTable() = default;
  // -1 for a condition not in the table (and for null).
  virtual int32_t IndexOf(const PathFollowerCondition* condition) const = 0;
  // Null for an index not below the count (-1 included).
  virtual PathFollowerCondition* At(int32_t index) const = 0;

  // Writes IndexOf (condition); reads an index (-1 when the read fails) and answers At.
  bool SaveCondition(QXPathingStreamWrite& stream, const PathFollowerCondition* condition) const;
  bool LoadCondition(QXPathingStreamRead& stream, PathFollowerCondition*& condition) const;
};
