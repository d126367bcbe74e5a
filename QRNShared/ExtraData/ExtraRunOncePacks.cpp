// The run-once package pairs (see ExtraRunOncePacks.h).

#include "QRNShared/ExtraData/ExtraRunOncePacks.h"

#include <vector>

ExtraRunOncePacks::~ExtraRunOncePacks() {
  std::vector<RunOncePack*> packs;
  for (RunOncePack* pack : m_packs) packs.push_back(pack);
  // The list is emptied before the packs are deleted, so it never holds dangling pointers.
  m_packs.RemoveAll();
  for (RunOncePack* pack : packs) delete pack;
}

void ExtraRunOncePacks::SetPack(QRNForm* key, uint8_t value) {
  for (RunOncePack* pack : m_packs) {
    if (pack->m_package == key) {
      pack->m_value = value;
      return;
    }
  }
  auto* pack = new RunOncePack{key, value};
  // A pack that could not be linked has no other owner, so it is freed here.
  if (!m_packs.PushFront(pack)) delete pack;
}
