#pragma once
// The localization log that every localization tool writes to: one cycled
// log named "Localization" in the folder "Logs", opened on first use and
// closed by the tool that used it. Each entry is a tab, the level's name, a
// tab and the formatted text (1023 characters at most); warnings and errors
// are also reported as DEFAULT warnings. UI thread.

#include <cstdint>

enum class LocalizationLogLevel : int32_t {
  Information = 0,  // "讯息"
  Warning = 1,      // "警告"
  Error = 2,        // "Error"
};

void LocalizationLog(LocalizationLogLevel level, const char* format, ...) __attribute__((format(printf, 2, 3)));
// Closes the log (the next entry opens it again).
void CloseLocalizationLog();
