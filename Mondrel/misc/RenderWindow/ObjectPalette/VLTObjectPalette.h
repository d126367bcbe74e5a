#pragma once
// VLTObjectPalette: the object palette, one for the whole run of the editor.
// The user keeps named palette objects (ObjectPaletteEntry), selects some
// as the objects to create, and a Ctrl+Alt click in the render window places
// one of them, chosen at random, on the picked surface with randomised scale,
// sink depth and angles. Palettes are .opl files under "OPAL"; the window is
// dialog 375 (command 40686, Shift+O in the render window). UI thread only.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Mondrel/misc/RenderWindow/ObjectPalette/ObjectPaletteEntry.h"
#include "Platform/Gamebryo/NiPoint3.h"
#include "Platform/Win32/Win32.h"
#include "Platform/Win32/Win32Window.h"
#include "QXSystem/QXPointerHandle.h"

class NiAVObject;
class QRNObjectREFR;
class QXFile;

class VLTObjectPalette {
 public:
  static constexpr int kResourceID = 375;
  static constexpr uint32_t kCommand = 40686;
  // The folder below the current directory that holds the palettes.
  static constexpr const char* kFolder = "OPAL";

  // The palette (made on first use, freed at exit).
  static VLTObjectPalette& Get();
  VLTObjectPalette() = default;
  ~VLTObjectPalette();
  VLTObjectPalette(const VLTObjectPalette&) = delete;
  VLTObjectPalette& operator=(const VLTObjectPalette&) = delete;

  // Writes version 0, the entry count and each entry; false only when the
  // file is not open for writing.
  bool SaveFile(QXFile& file) const;
  // Appends the file's entries (each at the front, so the order reverses).
  // False when the version or count cannot be read or the version is not 0,
  // or when an entry is cut short (the entries before it stay).
  bool LoadFile(QXFile& file);
  // Path forms of the two, through the engine's file (".\OPAL\x.opl" style paths).
  bool SaveFile(const char* path) const;
  bool LoadFile(const char* path);

  void Clear();
  // Inserts at the front and keeps the entry; unlinks and frees it.
  ObjectPaletteEntry* AddEntry(std::unique_ptr<ObjectPaletteEntry> entry);
  void RemoveEntry(ObjectPaletteEntry* entry);
  uint32_t GetEntryCount() const { return static_cast<uint32_t>(m_entries.size()); }
  ObjectPaletteEntry* GetEntryAt(uint32_t index) const;

  // The objects to create (never twice); the window's list 1019 follows.
  void AddToCreateList(ObjectPaletteEntry* entry);
  void RemoveFromCreateList(ObjectPaletteEntry* entry);
  void ClearCreateList(bool clearView);
  const std::vector<ObjectPaletteEntry*>& GetCreateList() const { return m_createList; }

  // Empties list and inserts every entry whose name matches the filter
  // (item data the entry), sorted by the list's sort state.
  void FillEntryList(HWND list) const;
  // The lists' sort state, kept in the list's user data: column + 1,
  // negative for descending (0, a list never sorted, counts as 1). Only
  // column 0 compares: names without regard to case.
  static int CALLBACK CompareEntries(LPARAM first, LPARAM second, LPARAM sortState);
  static void SortList(HWND list);
  // A click on the header of column: sorts by it, or the other way round
  // when it is the sorted column already.
  static void ClickColumn(HWND list, int column);
  // "*text*" for a text of 1 to 257 characters, else no filter.
  void SetNameFilter(const char* text);
  const std::string& GetNameFilter() const { return m_nameFilter; }

  // The Ctrl+Alt click of the reference module: with the window open the
  // current entry first takes the fields; then a random entry of the create
  // list is placed. The new reference's handle, or the null handle.
  QXPointerHandle<QRNObjectREFR> PlaceRandomObject(const NiPoint3& origin, const NiPoint3& direction);
  // Places entry at the first pickable hit along the ray.
  QXPointerHandle<QRNObjectREFR> PlaceEntry(ObjectPaletteEntry* entry, const NiPoint3& origin,
                                            const NiPoint3& direction);
  // The drawn transform of one placement on a hit (point and normal),
  // before the base's rotation limits: scale floored at 0.1, position pushed
  // by the sink, the three angles (radians).
  struct Placement {
    float scale = 1.0f;
    NiPoint3 position{0.0f, 0.0f, 0.0f};
    NiPoint3 angles{0.0f, 0.0f, 0.0f};
  };
  static Placement DrawPlacement(const ObjectPaletteEntry& entry, const NiPoint3& hit, const NiPoint3& normal);
  // The preview's randomisation on node: scale (its absolute value, no
  // floor), sink straight down, rotation Rx Ry Rz.
  static void ApplyRandomTransform(const ObjectPaletteEntry& entry, NiAVObject* node);
  // Whether a reference of base may turn about the axis (0 X, 1 Y, 2 Z):
  // actor bases and the "NorthMarker" turn about Z only.
  static bool CanRotateOnAxis(const QRNForm* base, int axis);

  // The fields of window into entry, and entry into the fields.
  void ReadEntryFromDialog(ObjectPaletteEntry* entry, HWND window) const;
  void ShowEntry(ObjectPaletteEntry* entry, HWND window);
  ObjectPaletteEntry* GetCurrentEntry() const { return m_currentEntry; }
  void SetCurrentEntry(ObjectPaletteEntry* entry) { m_currentEntry = entry; }

  // The window's 3D preview (item 2175) of entry's base, with one random
  // sample of its transform; ClearPreview takes the model out again.
  void ShowPreview(const ObjectPaletteEntry& entry, HWND window);
  void ClearPreview(HWND window);
  // Button 2331: the preview node back at the origin, unturned and unscaled,
  // then a new random sample of entry's transform.
  void ReapplyPreview(const ObjectPaletteEntry& entry, HWND window);
  // The temporary reference the preview shows, made when the window opens
  // and released when it closes; null while the window is closed.
  QRNObjectREFR* GetPreviewReference() const { return m_previewReference; }
  void CreatePreviewReference();
  void DestroyPreviewReference(HWND window);

  // Opens the window owned by parent, or activates the open one.
  static HWND OpenWindow(HWND parent);
  static HWND GetWindow();

 private:
  std::vector<std::unique_ptr<ObjectPaletteEntry>> m_entries;
  std::vector<ObjectPaletteEntry*> m_createList;
  ObjectPaletteEntry* m_currentEntry = nullptr;
  std::string m_nameFilter;
  QRNObjectREFR* m_previewReference = nullptr;
};

INT_PTR CALLBACK ObjectPaletteDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
