#pragma once
// SettingCollection: the abstract store of a group of settings, backed by a
// file; it reads or writes all its settings or one. Not thread-safe: used on
// the main thread (registration happens during static initialisation).

#include <cstdint>
#include <string>
#include <vector>

class Setting;

// Printable lines describing settings (the scene-graph kit's viewer strings).
using ViewerStringList = std::vector<std::string>;

class SettingCollection {
 public:
  static constexpr uint32_t kMaxPath = 260;

  SettingCollection();
  virtual ~SettingCollection();
  SettingCollection(const SettingCollection&) = delete;
  SettingCollection& operator=(const SettingCollection&) = delete;

  virtual void Add(Setting* setting) = 0;
  virtual void Remove(Setting* setting) = 0;
  // Appends one line per setting; returns the number of settings listed.
  virtual uint32_t AddSettingsToList(ViewerStringList& list) = 0;
  virtual bool WriteSetting(Setting* setting) = 0;
  virtual bool ReadSetting(Setting* setting) = 0;
  // The base answers false.
  virtual bool Open(bool forWrite);
  // The base answers true.
  virtual bool Close();
  // The base answers whether the collection is open.
  virtual bool WriteAll();
  virtual bool ReadAll();

  // The backing file (cut to 259 characters); null or empty clears it.
  void SetPath(const char* path);
  const char* GetPath() const { return m_path; }
  bool IsOpen() const { return m_handle != nullptr; }

  // Prints, as the DEFAULT warning of its collection, every setting key that
  // was refused as a duplicate while message output was not set up yet
  // (static settings register before it is), then forgets them. Returns
  // their count. UI thread, once message output exists.
  static uint32_t ReportSilentDuplicateKeys();

 protected:
  // Reports that name was refused as already registered; container is "list"
  // or "map". Kept for ReportSilentDuplicateKeys while no output exists.
  static void ReportDuplicateKey(const char* name, const char* container);

  char m_path[kMaxPath];
  void* m_handle = nullptr;  // null when closed
};

// Sets the collection's file (clears it for a null path), opens it for
// reading and, when that succeeds, reads every setting and closes it. Returns
// the result of Open.
bool LoadINICollection(SettingCollection* collection, const char* path);
