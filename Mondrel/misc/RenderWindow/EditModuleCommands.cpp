/*
 * Passes each hotkey's text on to the shared feature report.
 */
#include "Mondrel/misc/RenderWindow/EditModuleCommands.h"

#include "Mondrel/misc/MainWindow/CommandAvailability.h"

void ReportEditModuleCommandNotAvailable(const char* text) { ReportFeatureNotAvailable(text); }
