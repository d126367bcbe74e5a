/*
 * Finds the references that carry a location reference type by walking the world's cells, and
 * otherwise leans on the keyword form. CollectUsers hands one visitor first to the interior cells
 * and then to those of each worldspace; the visitor appends matches to the caller's list. Nothing
 * is cached, so each call repeats the whole walk.
 */
#include "QRNShared/QRNForms/World/VLTLocationRefType.h"

#include "QRNShared/FileIO/QRNDataHandler.h"
#include "QRNShared/QRNForms/FormEnumString.h"
#include "QRNShared/QRNForms/World/QRNObjectCELL.h"
#include "QRNShared/QRNForms/World/QRNObjectREFR.h"
#include "QRNShared/QRNForms/World/QRNWorldSpace.h"

namespace {

// Adds the cell's references of one type (the walk always goes on).
class TypedReferenceCollector : public QRNObjectCELL::IReferenceFunctor {
 public:
  // Holds the caller's vector by reference, so that vector must outlive the collector.
  TypedReferenceCollector(const QRNForm* type, std::vector<QRNObjectREFR*>& references)
      : m_type(type), m_references(references) {}
  uint32_t Visit(QRNObjectREFR* reference) override {
    // Types are compared by address; a reference without a type yields null and cannot match.
    if (reference->GetLocationRefType() == m_type) m_references.push_back(reference);
    return 1;
  }

 private:
  const QRNForm* m_type;
  std::vector<QRNObjectREFR*>& m_references;
};

}  // namespace

VLTLocationRefType::VLTLocationRefType() : VLTKeyword(kFormTypeLCRT) {}

VLTLocationRefType::~VLTLocationRefType() { SetColor(kUnsetColor); }

void VLTLocationRefType::InitItem() { SetInitialized(true); }

void VLTLocationRefType::CollectUsers(std::vector<QRNObjectREFR*>& references) const {
  QRNDataHandler* handler = QRNDataHandler::GetSingletonOrNull();
  // Without a data handler the caller's list stays as it was.
  if (handler == nullptr) return;
  TypedReferenceCollector collector(this, references);
  for (uint32_t i = 0; i < handler->GetInteriorCellCount(); ++i) {
    if (QRNObjectCELL* cell = handler->GetInteriorCellAt(i)) cell->ForEachReference(collector);
  }
  handler->ForEachFormOfType(kFormTypeWRLD, [&collector](QRNForm* form) -> uint32_t {
    auto* world = dynamic_cast<QRNWorldSpace*>(form);
    if (world == nullptr) return 1;
    if (QRNObjectCELL* persistent = world->GetPersistentCell()) persistent->ForEachReference(collector);
    world->GetCellMap().ForEach([&collector](QRNObjectCELL* cell) { cell->ForEachReference(collector); });
    return 1;
  });
}
