#pragma once
// The reference edit module's unlinking of a water current zone marker from
// the water currents it drives, when the marker is deleted. UI thread only.

#include <cstdint>
#include <vector>

#include "Platform/Gamebryo/NiPoint3.h"

class QRNObjectREFR;

// Every entry of the zone's table whose water resolves and can be checked
// out leaves the table, its action leaving that water's current (the water
// marked altered); entries of waters that cannot be checked out stay. Then
// the zone's action in its cell's current goes when the cell can be checked
// out (the cell marked altered), and the zone's cell link is cleared.
void UnlinkWaterCurrentZone(QRNObjectREFR* zone);
// Installs UnlinkWaterCurrentZone and UpdateWaterCurrentMarker as the form model's hooks (start-up).
void InstallWaterCurrentZoneLinks();

// The water references a zone primitive of the kind (1 box, 2 sphere, 3
// plane), half extents and centre would touch: every reference of the
// interior shown (walked last to first) or of the loaded exterior cells
// whose 4096-unit squares overlap the zone's square, whose base bound radius
// plus the largest half extent reaches the centre (in X and Y, in 3D for a
// plane) and whose base is water.
void CollectZoneWaterReferences(std::vector<QRNObjectREFR*>& out, uint32_t kind, const NiPoint3& halfExtents,
                                const NiPoint3& centre);
// The zone's current action goes into each water's current (created on
// demand, 1024 rows) and, outside interiors, into its cell's; the zone's
// table remembers them. A full current or a shape without a current warns
// "Attempting to add too many current actions to %s '%s' (%08X)." and the
// other targets still get theirs. Targets that cannot be checked out are left alone.
void AttachZoneToWaterReferences(QRNObjectREFR* zone, const std::vector<QRNObjectREFR*>& waters);
// After a marker changed place, angle, scale or size: a "WaterCurrentMarker"
// gives its linked water the velocity of its +Y axis times its scale over
// "fWaterCurrentMarkerScale:General" (0.1: unit speed); a
// "WaterCurrentZoneMarker" rebuilds its actions in the waters it now
// touches. Anything else (and null) is left alone.
void UpdateWaterCurrentMarker(QRNObjectREFR* reference);
