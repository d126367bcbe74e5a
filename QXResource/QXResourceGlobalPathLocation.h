#pragma once
// Prefixes every name with the global paths (the program adds "Data\") and
// asks its root location; when every global path fails, the bare name is
// tried. Global paths are kept sorted by the identity of their interned
// strings; the root location is not owned.

#include "QXCore/QXTArray.h"
#include "QXResource/QXResourceLocation.h"
#include "QXSystem/QXFixedString.h"

namespace QXResource {

class GlobalPathLocation : public Location {
 public:
  explicit GlobalPathLocation(Location* root);
  ~GlobalPathLocation() override;

  // Normalises folder ('\' separators, trailing '\') and adds it once.
  void AddGlobalPath(const char* folder);
  const QXTArray<QXFixedString>& GetGlobalPaths() const { return m_globalPaths; }
  Location* GetRoot() const { return m_root; }

  uint32_t CreateStream(const char* name, StreamPtr& out, Location** outLocation, uint8_t flags) override;
  uint32_t CreateAsyncStream(const char* name, AsyncStreamPtr& out, Location** outLocation, uint8_t flags) override;
  uint32_t TraversePrefix(const char* prefix, LocationTraverser& traverser) override;
  uint32_t GetInfoWithLocation(const char* name, Info& info, Location** outLocation) override;
  uint32_t GetInfo(const char* name, Info& info) override;
  uint32_t Delete(const char* name) override;

 private:
  template <class Ask>
  uint32_t AskWithPaths(const char* name, Ask ask);

  QXTArray<QXFixedString> m_globalPaths;
  Location* m_root;
};

}  // namespace QXResource
