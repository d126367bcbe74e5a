#pragma once
// hkbProjectLoader: the behaviour kit's entry that turns a behaviour project
// file (a folder and a file name under the data folder) into the project's
// root behaviour graph. The kit's project and behaviour files have no format
// of ours yet, so no project is ever found: LoadProject answers null and the
// caller reports its own load failure. Any thread.

class hkbBehaviorGraph;

class hkbProjectLoader {
 public:
  // The project's root behaviour graph, or null when the project is not found
  // (always, until behaviour files can be read). The caller would own it.
  static hkbBehaviorGraph* LoadProject(const char* folder, const char* fileName);
};
