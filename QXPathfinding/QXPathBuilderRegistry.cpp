/*
 * Keeps a table from request type key to builder factory, and turns bad registrations away with a
 * report, leaving the table unchanged.
 */
#include "QXPathfinding/QXPathBuilderRegistry.h"

#include "QXCore/QXAssert.h"

#define QX_PATH_BUILDER_REGISTRY_FILE "QXPathfinding\\QXPathBuilderRegistry"

void QXPathBuilderRegistry::RegisterFactory(uint32_t typeKey, const IPathBuilderFactoryBase* builder) {
  if (builder == nullptr) {
    ReportAssertionFailure(QX_PATH_BUILDER_REGISTRY_FILE, __LINE__, "NULL pointer passed in to RegisterFactory()");
    return;
  }
  // Looked up before the capacity test, so a repeated key in a full table is reported as a
  // duplicate.
  const IPathBuilderFactoryBase* known = nullptr;
  if (m_builders.Lookup(typeKey, known)) {
    ReportAssertionFailure(QX_PATH_BUILDER_REGISTRY_FILE, __LINE__,
                           "Registering a factory multiple times is not supported; have you accidentally placed an "
                           "AutoCreateFactory in a header?");
    return;
  }
  if (m_builders.GetCount() >= kCapacity) {
    ReportAssertionFailure(QX_PATH_BUILDER_REGISTRY_FILE, __LINE__,
                           "FixedSizeScatterTableAllocator: Not enough static memory for map");
    return;
  }
  m_builders.Insert(typeKey, builder);
}

QXPathBuilderRegistry& GetPathBuilderRegistry() {
  // A function-local static is ready whenever start-up code of another source file first calls
  // this, whatever the order of initialisation.
  static QXPathBuilderRegistry registry;
  return registry;
}
