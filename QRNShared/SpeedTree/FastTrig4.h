#pragma once
// Four-lane sine and cosine for the tree wind: each lane is brought into
// -pi..pi by whole turns (larger inputs than 2^23 turns by an exact
// remainder, so every result stays bounded) and then approximated by a polynomial in x squared. The results
// stay within 0.003 (sine) and 0.006 (cosine) of the true values and within -1..1. Any thread.

struct FastTrig4Lanes {
  float v[4];
};

FastTrig4Lanes FastSin4(const FastTrig4Lanes& x);
FastTrig4Lanes FastCos4(const FastTrig4Lanes& x);
