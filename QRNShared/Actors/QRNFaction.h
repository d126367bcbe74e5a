#pragma once
// QRNFaction: what the faction form offers the other form pages so far: the
// faction clipboard, a process-wide list of {faction, rank} entries that one
// faction list copies and another pastes. Entries keep form IDs, so that a
// faction deleted or unloaded in between is skipped, never reached. UI thread.

#include <cstdint>
#include <vector>

class QRNForm;
class QXFixedString;

class QRNFaction {
 public:
  struct ClipboardEntry {
    uint32_t m_factionID = 0;
    int8_t m_rank = 0;
  };
  static void ClearClipboard();
  static void AppendClipboard(const QRNForm* faction, int8_t rank);
  static const std::vector<ClipboardEntry>& GetClipboard();
  // The clipboard entry's faction if it still exists as a faction; null otherwise.
  static QRNForm* ResolveClipboardEntry(const ClipboardEntry& entry);
  // Faction flag: the faction may serve a location as its crime faction.
  static constexpr uint32_t kFlagCrimeFaction = 0x40;
  // The flags word of a faction's DATA (its first 32 bits, as the record keeps
  // it); false for a form that is no faction or has no such word.
  static bool GetFactionFlags(const QRNForm* faction, uint32_t* flags);
  // The title of a rank (0-based, in the order of the record's RNAM
  // sub-records, each followed by its MNAM male and FNAM female title) of a
  // faction kept as read: sex 1 the female title, or the male one when that
  // is empty; any other sex the male title. A localized file's titles are
  // string IDs, looked up in its string table. False (title untouched) for a
  // form that is no faction, a rank it does not have or an empty title.
  static bool GetRankTitle(const QRNForm* faction, int32_t rank, uint32_t sex, QXFixedString& title);
  // The number of ranks (RNAM sub-records) of a faction kept as read; 0 for any other form.
  static int32_t GetRankCount(const QRNForm* faction);
};
