/*
 * Reads a saved graph state into a temporary graph that never gets a behaviour, and passes on
 * whether the read succeeded. One static instance is registered, unless the factory already knows
 * the name.
 */
#include "QXAnimation/QXhkbAnimationGraphLoadScrapper.h"

#include "QXAnimation/QXhkbAnimationGraph.h"

bool QXhkbAnimationGraphLoadScrapper::CreateAndRead(GraphSaveDataReader& reader) {
  QXhkbAnimationGraph graph(nullptr, false);
  return graph.LoadSavedState(reader);
}

const QXFixedString& QXhkbAnimationGraphLoadScrapper::GetName() {
  static const QXFixedString name("QXhkbAnimationGraph");
  return name;
}

void QXhkbAnimationGraphLoadScrapper::Register() {
  static QXhkbAnimationGraphLoadScrapper scrapper;
  QXAnimationGraphLoaderFactory& factory = GetAnimationGraphLoaderFactory();
  if (factory.GetFactory(GetName()) == nullptr) factory.RegisterFactory(GetName(), &scrapper);
}
