#pragma once
// EncounterZoneLootDialog: the modal loot list of an encounter zone
// (resource 378): one row per gathered item with its count, editor ID,
// owner, condition and value x count, the total value, sorting by column
// and the export of the list as comma-separated text. UI thread only; one
// list at a time.

#include <cstdint>

#include "Platform/Win32/Win32.h"
#include "QXCore/QXString.h"

class QRNContainer;
class VLTEncounterZone;

class EncounterZoneLootDialog {
 public:
  static constexpr int kResource = 378;
  static constexpr int kList = 1018;
  static constexpr int kTotalText = 5116;
  static constexpr int kExportButton = 1593;
  static constexpr int kCloseButton = 1;

  // What the list shows; the dialog keeps it while it is open.
  struct Parameter {
    VLTEncounterZone* m_zone = nullptr;
    uint16_t m_level = 1;
    QRNContainer* m_collection = nullptr;
  };

  // Makes the zone's loot analysis show this list. Called once at start-up; tests call it the same way.
  static void Install();
  // The modal list over owner; returns when it closes.
  static void Show(VLTEncounterZone* zone, HWND owner, uint16_t level, QRNContainer* collection);

  // The export file's name under the working folder, "EncounterZoneExport\EZLoot<zone>Level<level>.txt"
  // (level at least two characters, padded with a blank; separators in the editor ID become '_').
  static void GetExportPath(const VLTEncounterZone* zone, uint16_t level, QXString& path);
  // Writes the collection, in its own order, to the export file (replacing
  // one that exists). False with failure naming the path when the folder or
  // the file cannot be made.
  [[nodiscard]] static bool Export(const Parameter& parameter, QXString& failure);
  // A row's column text ("" past the five columns).
  static void GetRowText(const void* entry, int column, char* buffer, uint32_t size);
  // The sum of value x count over the collection.
  static int32_t GetTotalValue(const QRNContainer& collection);

 private:
  static INT_PTR CALLBACK DialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
};
