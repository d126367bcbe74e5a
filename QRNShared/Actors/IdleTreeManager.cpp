#include "QRNShared/Actors/IdleTreeManager.h"

IdleTreeManager* IdleTreeManager::GetSingleton() {
  static IdleTreeManager manager;
  return &manager;
}
