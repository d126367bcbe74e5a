/*
 * Construction sets the default filter's limits: 180 up, 64 down.
 */
#include "QXPathfinding/QXPathing.h"

QXPathing::QXPathing() : m_defaultFilter(kDefaultHeightLimit, kDefaultDepthLimit) {}

QXPathing::~QXPathing() = default;
