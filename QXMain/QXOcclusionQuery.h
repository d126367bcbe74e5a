#pragma once
// QXOcclusionQuery: a thin wrapper over one Direct3D 9 occlusion query. At most
// one occlusion query of the process is between its Begin and End at a time
// (a process-wide open-query mark; one thread issues queries).

#include <cstdint>

class IDirect3DDevice9;
class IDirect3DQuery9;

class QXOcclusionQuery {
 public:
  QXOcclusionQuery() = default;
  ~QXOcclusionQuery() { Release(); }
  QXOcclusionQuery(const QXOcclusionQuery&) = delete;
  QXOcclusionQuery& operator=(const QXOcclusionQuery&) = delete;

  // Creates the query on device; reports "CreateQuery() failed" when that
  // fails. Nothing is created while the render window is not focused and the
  // visibility precomputation has not forced queries on.
  void CreateQuery(IDirect3DDevice9* device);
  // Reads the result once (flushing, the answer unused) and releases the query.
  void Release();
  // False without a query or while another query is open; else begins it.
  bool Begin();
  void End();
  // True when the result is available (count written); false without a query or while it is not.
  bool GetResult(uint32_t& count, bool flush);
  bool HasQuery() const { return m_pkQuery != nullptr; }

  static void SetRenderWindowFocused(bool focused) { ms_bRenderWindowFocused = focused; }
  static void SetQueriesForced(bool forced) { ms_bQueriesForced = forced; }
  static bool IsQueryOpen() { return ms_bQueryOpen; }

 private:
  IDirect3DQuery9* m_pkQuery = nullptr;

  static bool ms_bQueryOpen;
  static bool ms_bRenderWindowFocused;
  static bool ms_bQueriesForced;
};
