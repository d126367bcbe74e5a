/*
 * Defines the run-time type record by which a parent recognises temporary nodes.
 */
#include "QXMain/QXTempNode.h"

const NiRTTI QXTempNode::ms_RTTI("QXTempNode", &NiNode::ms_RTTI);

QXTempNode::~QXTempNode() = default;
