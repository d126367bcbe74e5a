#include "QXMain/QXMainStatics.h"

#include "QXMain/QXStream.h"

void RegisterQXMainStatics() {
  static bool registered = false;
  if (registered) return;
  registered = true;
  QXStream::RegisterBlockTypes();
}
