#pragma once
// QXhkbAnimationGraphLoadScrapper: the load scrapper of QXhkbAnimationGraph:
// it reads a saved state into a graph of its own that has no behaviour, so
// the state is consumed and dropped.

#include "QXAnimation/QXAnimationGraphLoadScrapper.h"

class QXhkbAnimationGraphLoadScrapper : public QXAnimationGraphLoadScrapper {
 public:
  bool CreateAndRead(GraphSaveDataReader& reader) override;

  // Registers the scrapper under "QXhkbAnimationGraph" in the graph-loader
  // factory once; start-up (InitAnimationSystem) and tests call it.
  static void Register();
  // The name it is registered under.
  static const QXFixedString& GetName();
};
