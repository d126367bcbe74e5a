#pragma once
// The per-thread marks the form model reads: busy (the data handler loads or
// saves, or a form is reverted: no check-out questions, no unsaved-changes
// mark), constructing from a record (a form built then takes no form ID of
// its own) and loading files (components keep raw form IDs), and the
// landscape data wanted at once.

struct FormThreadMarks {
  bool m_busy = false;
  bool m_constructingFromRecord = false;
  bool m_loadingFiles = false;
  // Asks a landscape's Load to read its heights, normals, colours and layers at once.
  bool m_loadLandData = false;

  static FormThreadMarks& Get() {
    static constinit thread_local FormThreadMarks s_marks;
    return s_marks;
  }
};
