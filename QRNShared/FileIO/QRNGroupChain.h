#pragma once
// QRNGroupChain: the groups a record stands in, outermost first, as the data
// file layout nests them: the top group of its record type; an interior cell
// in its block and sub-block; an exterior cell in its worldspace's children,
// block and sub-block (a worldspace's persistent cell directly in the
// worldspace's children); a reference, landscape or navmesh record in its
// cell's chain followed by the cell's children and the persistent (8) or
// temporary (9) children; a topic info in its topic's chain followed by the
// topic's children. The writer opens a form's groups from it; the headers
// carry the current user's stamp (the writer keeps a stamp read from the
// file for the same group).

#include <cstdint>

#include "QRNShared/FileIO/QRNRecordHeader.h"

class QRNForm;

struct QRNGroupChain {
  static constexpr uint32_t kMaxDepth = 8;

  // The chain of form (a form of no known parent: its top group alone).
  static QRNGroupChain Of(const QRNForm* form);
  // True when the group is one of the chain's (same type and label): the
  // form lies in it, directly or nested.
  bool Holds(const QRNRecordHeader* group) const;
  // True when the group is the chain's innermost one: the form lies directly in it.
  bool HoldsDirectly(const QRNRecordHeader* group) const;
  // Replaces header by the group that follows it in the chain: the first
  // group when header is not a group, none (signature 0) when header is the
  // innermost group of the chain or not one of its groups.
  void FillNext(QRNRecordHeader* header) const;

  // The group tests of a form that stands where its chain says (the
  // forms' IsInTopGroup and FillTopGroupHeader): whether the group holds the
  // form (nested when anywhere is set), and the group that follows parent.
  static bool FormIsInGroup(const QRNForm* form, const QRNRecordHeader* group, bool anywhere);
  static void FillGroupAfter(const QRNForm* form, QRNRecordHeader* header, const QRNRecordHeader* parent);

  // The labels of the exterior block (shift 5) and sub-block (shift 3)
  // groups: grid X shifted in the high 16 bits, grid Y in the low 16 bits.
  static uint32_t ExteriorBlockLabel(int32_t x, int32_t y, int shift);

  QRNRecordHeader m_groups[kMaxDepth];
  uint32_t m_count = 0;
};
