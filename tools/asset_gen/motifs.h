// Drawings shared by several families. Geometry is given in a 100x100 box
// (centre 50,50); callers place it with the Shape's transform.
#pragma once

#include "gfx.h"

namespace art::motif {

// Open right hand, fingers up, palm towards the viewer; thin gaps part the fingers.
void handSilhouette(Shape& s);
enum PalmLine { kHeart = 1, kHead = 2, kLife = 4, kFate = 8 };
Pts palmLine(PalmLine which);

// Head in profile looking right, closed outline including the neck.
Pts headProfile();
// Front face outline, slightly narrower at the chin.
Pts faceOutline(V2 c, double rx, double ry);

// Infinity sign centred on c, w = full width.
Pts lemniscate(V2 c, double w, int n = 160);

// Disc of radius r with a disc of radius r2 removed, offset by off towards angle.
Shape crescent(const Canvas& cv, Xf xf, V2 c, double r, double r2, double off, double angleDeg);

// Rays around a circle: count rays from r0 to r1, alternating long/short when alt is set.
void rays(Shape& s, V2 c, int count, double r0, double r1, double w, bool alt, double rotDeg = 0);

// Sun disc with pointed rays, filled.
void spikySun(Shape& s, V2 c, double r, int count, double rayLen, double rotDeg = -90);

// A key lying along +x starting with its bow at c; len is the full length.
void key(Shape& s, V2 c, double len, double w);

// Goblet: bowl centred at top c, total height h.
void chalice(Shape& s, V2 c, double h);

// Rose head and petals; the colours tint petals and shading.
void rose(Canvas& cv, Xf xf, Col light, Col deep, Col line);

// A small spray of twinkles: soft dots with a four-point glint.
void twinkle(Canvas& cv, V2 c, double r, Col col);

}  // namespace art::motif
