#pragma once
// The scene-graph kit's warning and log channels. The kit sits below the
// engine, so the engine installs the receiving functions (its message handler
// does when it is made); until then warnings and log lines go to standard
// error. Any thread.

namespace NiMessages {

// A warning notice: its text and a title (may be null), such as "Old Version".
using WarningFunction = void (*)(const char* text, const char* title);
// One line of the kit's log channel.
using LogFunction = void (*)(const char* line);

// Install the receivers (null restores the defaults); each returns the previous one (null for the default).
WarningFunction SetWarningFunction(WarningFunction function);
LogFunction SetLogFunction(LogFunction function);

void Warning(const char* text, const char* title);
void Log(const char* line);

}  // namespace NiMessages
