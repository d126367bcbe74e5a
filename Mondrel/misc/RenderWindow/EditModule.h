#pragma once
// EditModule: the base of the render window's edit modules (reference,
// landscape, navmesh, primitive editing). The base has a name and nothing
// in progress: ending an interaction and refreshing do nothing. UI thread only.

class EditModule {
 public:
  explicit EditModule(const char* name) : m_name(name) {}
  virtual ~EditModule() = default;
  EditModule(const EditModule&) = delete;
  EditModule& operator=(const EditModule&) = delete;

  const char* GetName() const { return m_name; }
  // Ends an interactive operation in progress.
  virtual void EndInteraction() {}
  // Refreshes what the module shows (after a search and replace).
  virtual void Refresh() {}

 private:
  const char* m_name;
};
