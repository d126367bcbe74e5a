// The head task of a character (see QueuedHead.h).

#include "QRNShared/FileIO/QueuedHead.h"

#include "QXMain/IOManager.h"

void QueuedHead::Dispatch() {
  // A plain read: the I/O manager moves the state on by compare-exchange.
  if (GetState() != kStateNew) return;
  if (IOManager* manager = IOManager::GetSingleton()) manager->AddTask(this);
}
