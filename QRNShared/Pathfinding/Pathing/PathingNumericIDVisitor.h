#pragma once
// PathingNumericIDVisitor: rewrites the form IDs stored in pathing objects
// through a check-in's form-ID remap table.

#include "QRNShared/QRNForms/FormIDRemapTable.h"
#include "QXPathfinding/QXPathingNumericIDVisitor.h"

class PathingNumericIDVisitor : public QXPathingNumericIDVisitor {
 public:
  explicit PathingNumericIDVisitor(const FormIDRemapTable& table) : m_table(table) {}
  void Visit(uint32_t& id) override { m_table.Remap(id); }

 private:
  const FormIDRemapTable& m_table;
};
