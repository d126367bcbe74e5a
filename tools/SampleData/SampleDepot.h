#pragma once
// The sample's Perforce depot for the local stand-in: the script sources
// submitted as their first revisions into "//QRNVData/current/Source/Scripts/"
// from the user's main workspace, and a second workspace that has synced
// nothing yet. Point "sDepotFolder:Perforce" at "<folder>/Perforce/Depot" and
// "sWorkspaceFolder:Perforce" at "<folder>/Perforce/Main" to use it.

#include <string>

namespace SampleData {

// Writes the depot below folder from the sources in sourceFolder; false with
// error set when a step fails. user owns both workspaces ("<user>-main" and
// "<user>-second").
bool WriteSampleDepot(const std::string& folder, const std::string& sourceFolder, const std::string& user,
                      std::string& error);

}  // namespace SampleData
