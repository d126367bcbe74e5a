#pragma once
// QXAnimationGraphLoadScrapper: reads and drops the saved state of an
// animation graph that a loading game cannot place (its reference or model
// is gone), so that the stream stays in step. One scrapper per graph class,
// registered from start-up under the class's name in the graph-loader
// factory; the game's loader looks it up by that name.

#include "QXCore/QXTSingleton.h"
#include "QXSystem/QXFixedString.h"
#include "QXSystem/QXTFactoryManager.h"

class GraphSaveDataReader;

class QXAnimationGraphLoadScrapper {
 public:
  virtual ~QXAnimationGraphLoadScrapper() = default;
  // Consumes one saved graph state from reader; false when the stream was
  // cut short or corrupt (reported).
  virtual bool CreateAndRead(GraphSaveDataReader& reader) = 0;
};

using QXAnimationGraphLoaderFactory =
    QXTFactoryManager<QXFixedString, QXAnimationGraphLoadScrapper, 2, QXTSingletonImplicit>;

// The graph-loader factory (made on first use, process-wide).
QXAnimationGraphLoaderFactory& GetAnimationGraphLoaderFactory();
