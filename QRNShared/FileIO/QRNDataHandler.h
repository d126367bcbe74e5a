#pragma once

#include <cstdint>

#include "QXCore/QXTSingleton.h"

class QRNFile;
class QRNForm;

class QRNDataHandler : public QXTSingletonSDM<QRNDataHandler> {
 public:
  uint32_t GetNextID();
  void SetNextID(uint32_t formID) { m_nextID = formID; }
  void ReleaseFormID(uint32_t formID);

  QRNFile* GetActiveFile() const { return m_activeFile; }
  void SetActiveFile(QRNFile* file) { m_activeFile = file; }
  bool IsLoadingFiles() const { return m_loadingFiles; }
  void SetLoadingFiles(bool loading) { m_loadingFiles = loading; }
  bool IsAutosaving() const { return m_autosaving; }
  void SetAutosaving(bool autosaving) { m_autosaving = autosaving; }
  static bool IsFormMapBashed() { return s_formMapBashed; }
  static void SetFormMapBashed(bool bashed) { s_formMapBashed = bashed; }

  QRNForm* CreateFormByType(uint8_t formType);

 private:
  uint32_t m_nextID = 0x800;
  QRNFile* m_activeFile = nullptr;
  bool m_loadingFiles = false;
  bool m_autosaving = false;
  inline static bool s_formMapBashed = false;
};
