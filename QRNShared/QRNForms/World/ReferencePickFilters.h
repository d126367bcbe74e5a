#pragma once
// The filters the Cell View gives the reference picker when it chooses an
// enable-state parent or a multibound reference for the selected references.

class QRNObjectREFR;

// Any live reference may be an enable-state parent (the picker itself
// refuses deleted and temporary ones).
bool EnableParentReferenceFilter(QRNObjectREFR* reference, void* userData);
// Only references that carry multibound data (multibound markers).
bool MultiBoundReferenceFilter(QRNObjectREFR* reference, void* userData);
