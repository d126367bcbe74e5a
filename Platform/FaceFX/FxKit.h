#pragma once
// FxKit: the facial-animation kit's start-up and shutdown. While it runs,
// analyses may be asked for (FxAnalysis); the pronouncing dictionary of each
// data file is read once and kept until shutdown. One thread at a time.

#include <string>

class FxPronunciation;

class FxKit {
 public:
  // Starts the kit with its default settings; nothing when it runs.
  static void Startup();
  // Forgets the dictionaries and stops the kit.
  static void Shutdown();
  static bool IsStarted();
  // The dictionary of a data file, read on first use (again after it changed); null while the kit is
  // stopped or when the file cannot be read.
  static const FxPronunciation* GetPronunciation(const std::string& dataPath);
};
