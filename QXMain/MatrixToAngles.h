#pragma once
// The three angles (radians) of a rotation matrix built as Rx(x) Ry(y) Rz(z)
// from the row-vector rotations the placed references use. At the poles
// (y = +-pi/2) only x -+ z is known: z is taken as 0.

class NiMatrix3;
class NiPoint3;

void MatrixToAngles(const NiMatrix3& rotation, NiPoint3& angles);
