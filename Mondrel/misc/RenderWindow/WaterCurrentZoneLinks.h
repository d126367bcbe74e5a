#pragma once
// The reference edit module's unlinking of a water current zone marker from
// the water currents it drives, when the marker is deleted. UI thread only.

class QRNObjectREFR;

// Every entry of the zone's table whose water resolves and can be checked
// out leaves the table, its action leaving that water's current (the water
// marked altered); entries of waters that cannot be checked out stay. Then
// the zone's action in its cell's current goes when the cell can be checked
// out (the cell marked altered), and the zone's cell link is cleared.
void UnlinkWaterCurrentZone(QRNObjectREFR* zone);
// Installs UnlinkWaterCurrentZone as the form model's hook (start-up).
void InstallWaterCurrentZoneLinks();
