/*
 * Keeps the table that maps a form type to its factory and walks it for visitors. Lookup,
 * registration and clearing first make sure the table is set up, while a walk only checks the
 * flag. The category search and the filtered walk are small visitors handed to VisitFactories,
 * which stops at the first result other than 1.
 */
#include "QRNShared/QRNForms/IFormFactory.h"

#include "QRNShared/QRNForms/FormEnumString.h"

namespace {

// Constant-initialised, so registrations from any static initialiser find it ready.
IFormFactory* s_factories[kFormTypeCount] = {};
bool s_setUp = false;

void SetUpTable() {
  if (!s_setUp) {
    for (IFormFactory*& entry : s_factories) {
      entry = nullptr;
    }
    s_setUp = true;
  }
}

}  // namespace

IFormFactory* IFormFactory::GetFormFactory(uint32_t type) {
  SetUpTable();
  // Just the low 8 bits count: 0x102 reads entry 2, while 0x87 (135) is past the table and gives
  // null.
  const uint32_t index = type & 0xFF;
  return index < kFormTypeCount ? s_factories[index] : nullptr;
}

uint32_t IFormFactory::SetFormFactory(uint32_t type, IFormFactory* factory) {
  SetUpTable();
  const uint32_t index = type & 0xFF;
  if (index < kFormTypeCount) {
    s_factories[index] = factory;
  }
  return index;
}

void IFormFactory::ClearFormFactory(uint32_t type) {
  SetUpTable();
  const uint32_t index = type & 0xFF;
  if (index < kFormTypeCount) {
    s_factories[index] = nullptr;
  }
}

uint32_t IFormFactory::VisitFactories(IFactoryVisitor& visitor) {
  if (!s_setUp) {
    return 0;
  }
  uint32_t result = 1;
  for (uint32_t type = 0; type < kFormTypeCount && result == 1; ++type) {
    if (s_factories[type] != nullptr) {
      result = visitor.Visit(s_factories[type]);
    }
  }
  return result;
}

uint32_t IFormFactory::VisitObjectFactories(IFactoryVisitor& visitor) {
  ObjectFactoryVisitor filter(visitor);
  return VisitFactories(filter);
}

IFormFactory* IFormFactory::FindByObjectType(uint32_t category) {
  ObjectTypeFinder finder(category);
  VisitFactories(finder);
  return finder.m_found;
}

uint32_t ObjectTypeFinder::Visit(IFormFactory* factory) {
  if (factory->GetObjectCategory() == m_category) {
    m_found = factory;
    // Stopping here keeps the first match; going on would let a later factory overwrite it.
    return 0;
  }
  return 1;
}

uint32_t ObjectFactoryVisitor::Visit(IFormFactory* factory) {
  if (factory->GetObjectCategory() == kObjectCategoryNotListed) {
    // Returning 1 skips this factory without ending the walk.
    return 1;
  }
  return m_inner.Visit(factory);
}
