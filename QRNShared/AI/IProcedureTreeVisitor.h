#pragma once
// IProcedureTreeVisitor: walks a procedure tree depth first (Visit of the
// root). Branches ask ShouldStop before each child.

class IProcedure;
class IProcedureTreeItem;

class IProcedureTreeVisitor {
 public:
  virtual ~IProcedureTreeVisitor() = default;
  virtual void VisitItem(IProcedureTreeItem* item) = 0;
  virtual void VisitProcedure(IProcedure* procedure) = 0;
  virtual bool ShouldStop() const = 0;
};

namespace CustomUtils {
// Finds whether a tree holds a ForceGreet procedure; stops at the first one.
class HasForceGreetVisitor final : public IProcedureTreeVisitor {
 public:
  void VisitItem(IProcedureTreeItem* /*item*/) override {}
  void VisitProcedure(IProcedure* procedure) override;
  bool ShouldStop() const override { return m_found; }
  bool HasForceGreet() const { return m_found; }

 private:
  bool m_found = false;
};
}  // namespace CustomUtils
