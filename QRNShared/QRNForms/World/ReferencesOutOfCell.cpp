/*
 * Keeps one list of reference pointers for the whole process, each held at most once, behind one
 * mutex. It deletes no reference.
 */
#include "QRNShared/QRNForms/World/ReferencesOutOfCell.h"

#include <algorithm>
#include <mutex>

namespace {

// Built on first use, so callers in other files need no order of static construction.
std::mutex& Lock() {
  static std::mutex lock;
  return lock;
}

std::vector<QRNObjectREFR*>& Listed() {
  static std::vector<QRNObjectREFR*> listed;
  return listed;
}

}  // namespace

namespace ReferencesOutOfCell {

void Add(QRNObjectREFR* reference) {
  if (reference == nullptr) return;
  std::lock_guard<std::mutex> guard(Lock());
  std::vector<QRNObjectREFR*>& listed = Listed();
  if (std::find(listed.begin(), listed.end(), reference) == listed.end()) listed.push_back(reference);
}

void Remove(const QRNObjectREFR* reference) {
  std::lock_guard<std::mutex> guard(Lock());
  std::vector<QRNObjectREFR*>& listed = Listed();
  listed.erase(std::remove(listed.begin(), listed.end(), reference), listed.end());
}

std::vector<QRNObjectREFR*> TakeAll() {
  std::lock_guard<std::mutex> guard(Lock());
  std::vector<QRNObjectREFR*> taken;
  // The swap leaves the shared list empty under the same lock, so two callers cannot take the same
  // reference.
  taken.swap(Listed());
  return taken;
}

}  // namespace ReferencesOutOfCell
