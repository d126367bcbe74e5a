#pragma once
// POVArcParameters: when the smoother's generators sample an arc with
// several nodes: a turn above 20 degrees on a radius above 50 units, or a
// turn above 120 degrees; samples at most 60 degrees apart (angles in
// radians). Plain value, shared by the generators of one path build.

struct POVArcParameters {
  POVArcParameters();

  float minimumSampledTurn;
  float minimumSampledRadius;
  float maximumSingleNodeTurn;
  float maximumStep;
};
