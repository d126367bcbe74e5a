#pragma once
// FactionMembershipClipboard: one process-wide list of {faction, rank}
// memberships that one actor's faction list copies and another pastes.
// Entries keep form IDs, so that a faction deleted or unloaded in between is
// skipped, never reached. The data handler clears it with all data. UI thread.

#include <cstdint>
#include <vector>

class QRNForm;

class FactionMembershipClipboard {
 public:
  struct Entry {
    uint32_t m_factionID = 0;
    int8_t m_rank = 0;
  };
  // Releases the entries.
  static void Clear();
  // Appends an entry; its index, or -1 for a null form.
  static int32_t Add(const QRNForm* faction, int8_t rank);
  static const std::vector<Entry>& GetEntries();
  // The entry's faction if it still exists as a faction; null otherwise.
  static QRNForm* Resolve(const Entry& entry);
};
