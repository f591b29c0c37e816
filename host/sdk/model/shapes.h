// Geometry that "CreatePrim" makes: small meshes, surfaces and curves.
#ifndef SICPPSDK_SHAPES_H
#define SICPPSDK_SHAPES_H

#include "geometry_data.h"

namespace sdk {

// A square of size by size in the XZ plane, n by n faces, facing +Y.
GeometryData GridMesh(long n, double size);
// A cube of that edge length centred on the origin, faces outward.
GeometryData CubeMesh(double length);
// A UV sphere: rings of latitude by segments of longitude, with a point at each pole.
GeometryData SphereMesh(double radius, long rings, long segments);
// One cubic surface of n by n control points over a size by size square in the XZ plane.
GeometryData GridSurface(long n, double size);
// The letter T as two cubic curves, as a text primitive gives.
GeometryData TextCurves();

}  // namespace sdk

#endif
