#pragma once
// QRNFaction: a faction (form type 11, record FACT): a name, reactions
// towards other factions and races, behaviour flags, the crime settings of a
// faction that tracks crime (jail markers and containers, crime gold, the
// shared crime faction list, the jail outfit), the rank list with male and
// female titles and an insignia per rank, and the vendor settings of a
// faction whose members trade. NPC memberships ({faction, rank}) live in the
// actors' base data. UI thread only.
//
// Record: EDID, VMAD; FULL; XNAM 12 per reaction; DATA 4 (flags; one byte,
// sign-extended, below form version 9); JAIL, WAIT, STOL, PLCN, CRGR, JOUT
// (form IDs, when set); CRVA 20; per rank RNAM 4 (its position), MNAM, FNAM
// (localized), INAM (insignia, when set); VEND, VENC (when set); VENV 12;
// PLVD 12 (when a vendor location exists); CITC + CTDA (vendor conditions).

#include <cstdint>
#include <memory>
#include <vector>

#include "QRNShared/FormComponents/QRNFullName.h"
#include "QRNShared/FormComponents/QRNReactionForm.h"
#include "QRNShared/FormComponents/QRNTexture.h"
#include "QRNShared/QRNForms/QRNForm.h"
#include "QRNShared/QRNForms/QRNTFormDialogFunctions.h"
#include "QRNShared/misc/LocalizedString.h"

class PackageLocation;
class QRNCondition;
class QXFixedString;

// The CRVA block, in record order (20 bytes).
struct FactionCrimeValues {
  static constexpr uint32_t kSize = 20;
  uint8_t m_arrest = 1;
  uint8_t m_attackOnSight = 1;
  uint16_t m_murder = 0;
  uint16_t m_assault = 0;
  uint16_t m_trespass = 0;
  uint16_t m_pickpocket = 0;
  uint8_t m_reserved[2] = {};  // kept as read, never byte-swapped
  float m_stealMultiplier = 0.0f;
  uint16_t m_escape = 0;
  uint16_t m_werewolf = 0;

  // The 20 record bytes (fields in the byte order asked for) and back.
  void Write(uint8_t (&bytes)[kSize], bool swapped) const;
  void Read(const uint8_t (&bytes)[kSize], bool swapped);
  bool operator==(const FactionCrimeValues& other) const;
};

// The VENV block, in record order (12 bytes).
struct FactionVendorValues {
  static constexpr uint32_t kSize = 12;
  uint16_t m_startHour = 0;
  uint16_t m_endHour = 0;
  uint32_t m_radius = 0;
  uint8_t m_buysStolen = 0;
  uint8_t m_notSellBuy = 0;
  uint8_t m_reserved[2] = {};  // kept as read

  void Write(uint8_t (&bytes)[kSize], bool swapped) const;
  void Read(const uint8_t (&bytes)[kSize], bool swapped);
  bool operator==(const FactionVendorValues& other) const;
};

class QRNFaction : public QRNForm, public QRNFullName, public QRNReactionForm {
 public:
  // One rank: its titles and insignia. The faction owns its ranks; a rank's
  // number is its position in the list.
  struct FactionRank {
    VLTLocalizedString m_maleTitle;
    VLTLocalizedString m_femaleTitle;
    QRNTexture m_insignia;
    // Titles by Assign, the insignia path copied.
    void CopyFrom(const FactionRank& other);
    // Titles differ in length or text (two empty titles are equal), or the insignia differ.
    bool IsDifferent(const FactionRank& other) const;
  };

  // Flags.
  static constexpr uint32_t kFlagAvoidPlayer = 0x1;
  static constexpr uint32_t kFlagSpecialCombat = 0x2;
  static constexpr uint32_t kFlagTrackCrime = 0x40;
  static constexpr uint32_t kFlagIgnoreMurder = 0x80;
  static constexpr uint32_t kFlagIgnoreAssault = 0x100;
  static constexpr uint32_t kFlagIgnoreStealing = 0x200;
  static constexpr uint32_t kFlagIgnoreTrespass = 0x400;
  static constexpr uint32_t kFlagIgnoreMemberCrimes = 0x800;
  static constexpr uint32_t kFlagDefaultCrimeGold = 0x1000;
  static constexpr uint32_t kFlagIgnorePickpocket = 0x2000;
  static constexpr uint32_t kFlagVendor = 0x4000;
  static constexpr uint32_t kFlagCanBeOwner = 0x8000;
  static constexpr uint32_t kFlagIgnoreWerewolf = 0x10000;

  // The form slots, in save order of their sub-records.
  enum Link : uint32_t {
    kJailMarker = 0,
    kWaitMarker,
    kStolenContainer,
    kPlayerInventoryContainer,
    kCrimeGroupList,
    kJailOutfit,
    kVendorList,
    kMerchantContainer,
    kLinkCount
  };

  static constexpr int kDialogResource = 157;
  static constexpr uint32_t kExportRankNamesCommand = 40537;
  static constexpr uint32_t kImportRankNamesCommand = 40538;

  QRNFaction();
  ~QRNFaction() override;
  QRNFaction(const QRNFaction&) = delete;
  QRNFaction& operator=(const QRNFaction&) = delete;

  // Flags 0, slots empty, crime values with arrest and attack on sight 1,
  // vendor values 0, no location, no conditions; the ranks stay.
  void InitFormData() override;
  // Deletes the ranks, the location and the conditions.
  void FreeFormData() override;
  // False unless the current record is a FACT.
  bool Load(QRNFile* file) override;
  void SaveData() override;
  // Resolves reactions, slots, conditions; applies the default crime gold (flag 0x1000).
  void InitItem() override;
  void CopyForm(QRNForm* source) override;
  bool IsDifferentForm(QRNForm* other) override;
  void RemoveFormReferences(QRNForm* deletedForm) override;
  bool CheckFormReferences(const QRNFormList* list) override;
  void ReportFormReferences(const QRNFormList* list, QXString& message) override;

  bool HandleDialogMessage(HWND window, uint32_t message, WPARAM wParam, LPARAM lParam, INT_PTR* result) override {
    return s_dialogFunctions.HandleMessage(this, window, message, wParam, lParam, result);
  }
  void SetFormDialog(HWND window) override { s_dialogFunctions.SetFormDialog(this, window); }
  void GetFormDialog(HWND window) override { s_dialogFunctions.GetFormDialog(this, window); }
  void CloseFormDialog(HWND window) override { s_dialogFunctions.CloseFormDialog(this, window); }
  using DialogFunctions = QRNTFormDialogFunctions<QRNFaction, QRNForm>;
  static void SetDialogFunctions(const DialogFunctions& functions) { s_dialogFunctions = functions; }

  const char* GetFullName() const override { return QRNFullName::GetFullName(); }

  uint32_t GetFactionFlags() const { return m_flags; }
  void SetFactionFlags(uint32_t flags) { m_flags = flags; }
  void SetFlag(uint32_t bits, bool on) { m_flags = on ? (m_flags | bits) : (m_flags & ~bits); }
  bool HasFlag(uint32_t bits) const { return (m_flags & bits) != 0; }

  // The form in a slot (null when empty or not resolved yet); the setter moves the user record.
  QRNForm* GetLink(Link link) const { return link < kLinkCount ? m_links[link] : nullptr; }
  void SetLink(Link link, QRNForm* form);
  // The ID a slot writes: the form's, or the stored ID before InitItem.
  uint32_t GetLinkID(Link link) const;

  FactionCrimeValues& GetCrimeValues() { return m_crime; }
  const FactionCrimeValues& GetCrimeValues() const { return m_crime; }
  FactionVendorValues& GetVendorValues() { return m_vendor; }
  const FactionVendorValues& GetVendorValues() const { return m_vendor; }
  // The vendor location (null when there is none).
  PackageLocation* GetVendorLocation() const { return m_vendorLocation.get(); }
  // A copy of location; null deletes the location.
  void SetVendorLocation(const PackageLocation* location);
  // Creates a location (near the editor location, radius 0) when there is none; the location.
  PackageLocation* CreateVendorLocation();
  QRNCondition* GetVendorConditions() const { return m_vendorConditions.get(); }
  // Creates an empty list owned by the faction when there is none; the list.
  QRNCondition* CreateVendorConditions();
  void DeleteVendorConditions();

  // ---- ranks ----
  uint32_t GetRankCount() const { return uint32_t(m_ranks.size()); }
  // The rank at a 0-based position, null past the end.
  FactionRank* GetRank(int32_t index) const;
  // Sex 0 the male title when set; sex 1 the female title when set, else the
  // male one when set; "DUMMY" in every other case.
  const char* GetRankTitle(int32_t index, uint32_t sex) const;
  // The number of ranks minus one (-1 without ranks).
  int32_t GetHighestRank() const { return int32_t(m_ranks.size()) - 1; }
  // Clears the combo, adds " NONE " (data -1) when asked, one item per rank
  // (title for sex, rank number as data), selects the first item.
  void FillRankComboBox(HWND window, int control, bool withNone, uint32_t sex) const;
  void ClearRanks();
  // Puts rank (taken over) before the rank at position; at or past the end appends it.
  void InsertRank(int32_t position, FactionRank* rank);
  // Unlinks and deletes that rank; nothing for a rank of another faction.
  void RemoveRank(FactionRank* rank);
  // The position of rank, -1 when it is not one of this faction's.
  int32_t GetRankIndex(const FactionRank* rank) const;

  // The crime gold of the game settings (iCrimeGoldMurder, -Attack,
  // fCrimeGoldSteal, iCrimeGoldTrespass, -Pickpocket, -Escape, -Werewolf),
  // each at its default when the setting is not registered; the other fields stay.
  static void GetDefaultCrimeGold(FactionCrimeValues& values);

  // ---- queries other forms use as filters ----
  // A faction with flag 0x8000 (may own cells and references).
  static bool CanBeOwner(const QRNForm* form);
  // A faction with flag 0x40.
  static bool TracksCrime(const QRNForm* form);
  // The title of rank of faction as GetRankTitle gives it; false (title
  // untouched) for a form that is no faction, a rank it does not have or a
  // rank without the title asked for.
  static bool GetRankTitle(const QRNForm* faction, int32_t rank, uint32_t sex, QXFixedString& title);
  // The number of ranks of faction; 0 for any other form.
  static int32_t GetRankCount(const QRNForm* faction);

 private:
  static inline DialogFunctions s_dialogFunctions;

  void LoadBlock(QRNFile* file, uint8_t* bytes, uint32_t size, const char* signature);
  // Reports a block longer than size (FORMS); true when the block has data.
  bool CheckBlockSize(QRNFile* file, uint32_t size, const char* signature);

  uint32_t m_flags = 0;
  QRNForm* m_links[kLinkCount] = {};
  uint32_t m_linkIDs[kLinkCount] = {};
  FactionCrimeValues m_crime;
  FactionVendorValues m_vendor;
  std::unique_ptr<PackageLocation> m_vendorLocation;
  std::unique_ptr<QRNCondition> m_vendorConditions;
  std::vector<std::unique_ptr<FactionRank>> m_ranks;
};

// A reference neither deleted nor temporary whose base object is a container (type 28).
bool IsContainerReference(const QRNForm* reference);
// A reference neither deleted nor temporary whose base object is the prison marker (form ID 0x4).
bool IsPrisonMarkerReference(const QRNForm* reference);

// After all files are loaded: every one-sided Friend or Ally between two
// factions is reported (DEFAULT); nothing changes.
void CheckFactionReactions();
