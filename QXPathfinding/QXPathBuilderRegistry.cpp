#include "QXPathfinding/QXPathBuilderRegistry.h"

QXPathBuilderRegistry& GetPathBuilderRegistry() {
  static QXPathBuilderRegistry registry;
  return registry;
}
