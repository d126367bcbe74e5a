#pragma once
// The editor's geometry tint: every lighting shader property under a node
// takes a colour of the process-wide debug palette, which the property's
// viewer lines show as its "Tint Color". UI thread only (the palette changes
// only there).

class NiAVObject;

// colour: red, green, blue (0 to 1). Nothing for a null node; geometry
// without a lighting property is left as it is.
void SetGeometryTint(NiAVObject* node, const float colour[3]);
