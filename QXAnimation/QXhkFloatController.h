#pragma once
// QXhkFloatController: a non-transform controller driven by a float track.

#include "QXAnimation/QXhkNonTransformController.h"

class QXhkFloatController : public QXhkNonTransformController {};
