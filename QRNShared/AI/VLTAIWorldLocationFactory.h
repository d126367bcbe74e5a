#pragma once
// VLTAIWorldLocationFactory: the world-location kinds by name ("LocRef",
// "LocPt", "LocCell"), registered by RegisterAIProcedureTypes, and the three
// construction routines that package data and locations use. Each answers a
// new location the caller owns. UI thread.

#include "QRNShared/AI/IAIWorldLocation.h"
#include "QXSystem/QXTCreateFactoryManager.h"

using VLTAIWorldLocationFactory = QXTCreateFactoryManager<QXFixedString, IAIWorldLocation, 3>;

// Made on first use, kept until exit.
VLTAIWorldLocationFactory& GetAIWorldLocationFactory();
// Registers the three kinds once.
void RegisterAIWorldLocationTypes();

// Around a reference: the radius and height widened by the settings for
// markers, furniture and everything else; the height defaults to the radius.
IAIWorldLocation* CreateRefRadiusLocation(QRNObjectREFR* reference, float radius);
IAIWorldLocation* CreateRefRadiusLocation(QRNObjectREFR* reference, float radius, float height);
// Around a point; a given cell supplies the worldspace when none is given and
// is kept only when it is an interior cell.
IAIWorldLocation* CreatePointRadiusLocation(const QRNPoint3& point, QRNObjectCELL* cell, QRNWorldSpace* worldSpace,
                                            float radius);
// A whole interior cell; null (after the assertion) for an exterior cell.
IAIWorldLocation* CreateInteriorCellLocation(QRNObjectCELL* cell);
