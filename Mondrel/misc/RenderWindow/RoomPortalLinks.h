#pragma once
// The render window's links between portal markers and the rooms on their
// two sides: connecting and disconnecting (main-window commands 40648 and
// 40656, and a newly placed portal) and refreshing a portal after one of
// its rooms moved. UI thread only.

#include <cstdint>

#include "QXSystem/QXPointerHandle.h"

class QRNObjectREFR;

// A "PortalMarker" reference takes room on a free side (side 1, side 1
// moving to a free side 0 first); with both sides set, a side-1 room a
// quarter turn from the side-0 room swaps its box's width and depth and
// takes the side-0 room's angles, and the portal is aligned between them.
// A portal with only side 1 set moves it to side 0. Anything else does nothing.
void ConnectPortalToRoom(const QXPointerHandle<QRNObjectREFR>& portal, QRNObjectREFR* room);
// Empties each side of a "PortalMarker" reference that holds room (every
// side for null); the room forgets the portal as a user.
void DisconnectPortalFromRoom(const QXPointerHandle<QRNObjectREFR>& portal, QRNObjectREFR* room);
// With both sides set, the portal is aligned between its rooms again.
void UpdatePortalRooms(QRNObjectREFR* portal);
// Commands 40648 (connect) and 40656 (disconnect) over the selection: the
// first selected room is the room; nothing when another user holds it.
void RunPortalRoomCommand(uint32_t command);

// Ctrl+B: a persistent "MultiBoundMarker" reference around the selection
// (its centre, its half extents) in the interior shown or the worldspace's
// cell at the centre; nothing for an empty or flat selection.
void CreateMultiboundAroundSelection();
// Alt+L: two selected planes are linked edge to edge (the second moving or
// stretching to the first) or, when linked, unlinked; two rooms are joined
// or unjoined. Any other selection says why nothing happened.
void LinkOrBreakPlanesOrRooms();
// Every plane linked to plane (slot 0 at its -x edge, 1 at +x, 2 below, 3
// above) other than source takes the shared edge's length and is moved
// onto that edge, then passes it on; each plane moves once per change.
void PropagatePlaneLinks(QRNObjectREFR* plane, QRNObjectREFR* source, bool topLevel);
// After plane turned: its side neighbours are moved to meet its side edges.
void UpdateRotatedPlaneLinks(QRNObjectREFR* plane);
// What follows a moved, turned, scaled or resized reference: a plane's
// linked planes, a room's portals, a current marker's or zone's currents.
void UpdateMarkerLinksAfterTransform(QRNObjectREFR* reference, bool rotated);
