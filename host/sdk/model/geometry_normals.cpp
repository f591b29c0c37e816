// The normals of each kind of geometry.
#include <algorithm>
#include <cmath>
#include <memory>
#include <new>
#include <system_error>
#include <thread>
#include <vector>

#include "geometry_data.h"
#include "portable_math.h"

namespace sdk {

using XSI::MATH::CVector3;
using XSI::MATH::CVector3Array;

namespace {

const CVector3 kUp(0.0, 1.0, 0.0);

CVector3 Sub(const CVector3& a, const CVector3& b) {
    return CVector3(a.GetX() - b.GetX(), a.GetY() - b.GetY(), a.GetZ() - b.GetZ());
}

CVector3 Scaled(CVector3 v, double s) {
    v *= s;
    return v;
}

CVector3 UnitOrUp(CVector3 v) {
    if (!v.NormalizeInPlace().Succeeded()) return kUp;
    return v;
}

// The angle between two edge vectors of lengths la and lb; zero when one has no length.
double Angle(const CVector3& a, double la, const CVector3& b, double lb) {
    if (!(la > 0.0) || !(lb > 0.0)) return 0.0;
    double c = a.Dot(b) / (la * lb);
    c = c > 1.0 ? 1.0 : (c < -1.0 ? -1.0 : c);
    return portable_math::ArcCosine(c);  // the C libraries differ in its last bit
}

// How many consecutive ranges to cut [0, count) into for up to threads threads, and where
// range p of them begins.
std::size_t PartCount(std::size_t count, unsigned threads) {
    return std::min<std::size_t>(threads < 1 ? 1 : threads, count < 1 ? 1 : count);
}
std::size_t PartBegin(std::size_t count, std::size_t part, std::size_t parts) { return count * part / parts; }

// Calls work(p) for every p below parts, on up to parts threads at once.
template <class Work>
void ForParts(std::size_t parts, Work work) {
    std::vector<std::thread> helpers;
    std::size_t started = 1;
    try {
        for (; started < parts; ++started) helpers.emplace_back(work, started);
    } catch (const std::system_error&) {
        // No more threads to be had: the rest run here.
    }
    if (parts > 0) work(std::size_t{0});
    for (std::size_t p = started; p < parts; ++p) work(p);
    for (std::thread& t : helpers) t.join();
}

// Calls work(begin, end) over consecutive ranges that cover [0, count), on up to threads
// threads at once.
template <class Work>
void ForRanges(std::size_t count, unsigned threads, Work work) {
    const std::size_t parts = PartCount(count, threads);
    ForParts(parts, [&](std::size_t p) { work(PartBegin(count, p, parts), PartBegin(count, p + 1, parts)); });
}

// FaceWeights for a polygon whose coordinates are so large (past about 1e154) that the
// products of Newell's method overflow: the polygon scaled by a power of two, which has
// the same normal and angles, and whose scaling is exact. False where a coordinate is
// not finite.
bool FarFaceWeights(const CVector3* pts, const PolygonList::Index* poly, std::size_t m, CVector3& normal, double* angles,
                    double* edge_lengths) {
    double largest = 0.0;
    for (std::size_t k = 0; k < m; ++k) {
        const CVector3& p = pts[static_cast<std::size_t>(poly[k])];
        largest = std::max({largest, std::fabs(p.GetX()), std::fabs(p.GetY()), std::fabs(p.GetZ())});
    }
    if (!std::isfinite(largest) || !(largest > 0.0)) return false;
    const double scale = std::ldexp(1.0, -std::ilogb(largest));
    std::vector<CVector3> scaled(m);
    for (std::size_t k = 0; k < m; ++k) scaled[k] = Scaled(pts[static_cast<std::size_t>(poly[k])], scale);
    normal = CVector3();
    for (std::size_t k = 0, next = 1; k < m; ++k, next = next + 1 == m ? 0 : next + 1) {
        const CVector3& a = scaled[k];
        const CVector3& b = scaled[next];
        normal += CVector3((a.GetY() - b.GetY()) * (a.GetZ() + b.GetZ()),
                           (a.GetZ() - b.GetZ()) * (a.GetX() + b.GetX()),
                           (a.GetX() - b.GetX()) * (a.GetY() + b.GetY()));
        edge_lengths[k] = Sub(b, a).GetLength();
    }
    if (!normal.NormalizeInPlace().Succeeded()) return false;
    for (std::size_t k = 0, prev = m - 1, next = 1; k < m; prev = k, ++k, next = next + 1 == m ? 0 : next + 1)
        angles[k] = Angle(Sub(scaled[next], scaled[k]), edge_lengths[k], Sub(scaled[prev], scaled[k]), edge_lengths[prev]);
    return true;
}

// A polygon's unit normal (Newell's method) and the angle at each of its corners; false
// for a polygon that adds nothing (fewer than 3 corners, a corner out of range, no area).
// Each edge's length is taken once, for both corners that it meets: from either end the
// edge's components differ only in sign, so the length has the same bits. The corners
// wrap around by comparison, not by remainder, which costs a division per corner.
bool FaceWeights(const CVector3* pts, long n, const PolygonList::Index* poly, std::size_t m, CVector3& normal,
                 double* angles, double* edge_lengths) {
    if (m < 3) return false;
    for (std::size_t k = 0; k < m; ++k)
        if (poly[k] == PolygonList::kNoPoint || static_cast<unsigned long>(poly[k]) >= static_cast<unsigned long>(n))
            return false;
    const auto at = [&](std::size_t k) -> const CVector3& { return pts[static_cast<std::size_t>(poly[k])]; };
    normal = CVector3();
    for (std::size_t k = 0, next = 1; k < m; ++k, next = next + 1 == m ? 0 : next + 1) {
        const CVector3& a = at(k);
        const CVector3& b = at(next);
        normal += CVector3((a.GetY() - b.GetY()) * (a.GetZ() + b.GetZ()),
                           (a.GetZ() - b.GetZ()) * (a.GetX() + b.GetX()),
                           (a.GetX() - b.GetX()) * (a.GetY() + b.GetY()));
        edge_lengths[k] = Sub(b, a).GetLength();  // from corner k to the next
    }
    const bool finite = std::isfinite(normal.GetX()) && std::isfinite(normal.GetY()) && std::isfinite(normal.GetZ());
    if (!finite) return FarFaceWeights(pts, poly, m, normal, angles, edge_lengths);
    if (!normal.NormalizeInPlace().Succeeded()) return false;
    for (std::size_t k = 0, prev = m - 1, next = 1; k < m; prev = k, ++k, next = next + 1 == m ? 0 : next + 1) {
        const CVector3& p = at(k);
        angles[k] = Angle(Sub(at(next), p), edge_lengths[k], Sub(at(prev), p), edge_lengths[prev]);
    }
    return true;
}

void AddFace(const PolygonList::Index* poly, std::size_t m, const CVector3& normal, const double* angles, CVector3* sums) {
    for (std::size_t k = 0; k < m; ++k) sums[static_cast<std::size_t>(poly[k])] += Scaled(normal, angles[k]);
}

// The normals and corner angles of a run of consecutive polygons.
struct FaceRun {
    std::vector<CVector3> normals;
    std::vector<double> angles;  // the run's corners in order
    std::vector<unsigned char> adds;
};

// Adds each polygon's unit normal, weighted by the corner angle, to its corners' sums. On
// several threads the normals and angles (nearly all of the work) are made at once and
// then added in polygon order, so the sums are the same to the bit. Each thread makes its
// own run's arrays, so that the memory is first touched, and zeroed by the system, on all
// of them at once.
void AccumulatePolygons(const CVector3* pts, long n, const PolygonList& polys, CVector3* sums, unsigned threads) {
    const std::size_t faces = polys.Count();
    if (threads <= 1) {
        std::vector<double> angles, edge_lengths;
        CVector3 normal;
        for (std::size_t face = 0; face < faces; ++face) {
            const std::size_t m = polys.Size(face);
            angles.resize(m);
            edge_lengths.resize(m);
            if (FaceWeights(pts, n, polys.Corners(face), m, normal, angles.data(), edge_lengths.data()))
                AddFace(polys.Corners(face), m, normal, angles.data(), sums);
        }
        return;
    }
    const std::size_t parts = PartCount(faces, threads);
    std::vector<FaceRun> runs(parts);
    ForParts(parts, [&](std::size_t p) {
        const std::size_t begin = PartBegin(faces, p, parts), end = PartBegin(faces, p + 1, parts);
        FaceRun& run = runs[p];
        run.normals.resize(end - begin);
        run.adds.resize(end - begin);
        run.angles.resize(polys.Start(end) - polys.Start(begin));
        std::vector<double> lengths;
        for (std::size_t face = begin; face < end; ++face) {
            const std::size_t m = polys.Size(face);
            lengths.resize(m);
            run.adds[face - begin] = FaceWeights(pts, n, polys.Corners(face), m, run.normals[face - begin],
                                                 run.angles.data() + (polys.Start(face) - polys.Start(begin)),
                                                 lengths.data());
        }
    });
    for (std::size_t p = 0; p < parts; ++p) {
        const FaceRun& run = runs[p];
        const std::size_t begin = PartBegin(faces, p, parts), end = PartBegin(faces, p + 1, parts);
        for (std::size_t face = begin; face < end; ++face)
            if (run.adds[face - begin])
                AddFace(polys.Corners(face), polys.Size(face), run.normals[face - begin],
                        run.angles.data() + (polys.Start(face) - polys.Start(begin)), sums);
    }
}

PolygonList ControlNetQuads(const SurfaceData& s) {
    PolygonList quads;
    for (long v = 0; v + 1 < s.countV; ++v)
        for (long u = 0; u + 1 < s.countU; ++u) {
            const long a = s.first + v * s.countU + u;
            quads.Add({a, a + 1, a + 1 + s.countU, a + s.countU});
        }
    return quads;
}

CVector3 StraightCurveNormal(const CVector3& tangent) {
    CVector3 t(tangent);
    if (!t.NormalizeInPlace().Succeeded()) return kUp;
    CVector3 axis = std::fabs(t.GetY()) > 1.0 - 1e-12 ? CVector3(1.0, 0.0, 0.0) : kUp;
    CVector3 n = Sub(axis, Scaled(t, axis.Dot(t)));
    return UnitOrUp(n);
}

void CurveNormals(const CVector3* pts, const CurveData& c, CVector3* out) {
    const long n = c.count;
    if (n <= 0) return;
    auto at = [&](long i) -> const CVector3& {
        if (c.closed) i = ((i % n) + n) % n;
        else i = i < 0 ? 0 : (i >= n ? n - 1 : i);
        return pts[static_cast<std::size_t>(c.first + i)];
    };
    for (long i = 0; i < n; ++i) {
        long j = i;  // where the curvature is taken
        if (!c.closed && n >= 3) j = i == 0 ? 1 : (i == n - 1 ? n - 2 : i);
        const CVector3 tangent = Sub(at(j + 1), at(j - 1));
        CVector3 result = StraightCurveNormal(tangent);
        if (n >= 3 || c.closed) {
            const CVector3 d2 = Sub(Sub(at(j - 1), at(j)), Sub(at(j), at(j + 1)));
            CVector3 t(tangent);
            if (t.NormalizeInPlace().Succeeded()) {
                CVector3 pn = Sub(d2, Scaled(t, d2.Dot(t)));
                const double scale = d2.GetLength() + tangent.GetLength();
                if (pn.GetLength() > 1e-12 * scale) result = UnitOrUp(pn);
            }
        }
        out[static_cast<std::size_t>(c.first + i)] = result;
    }
}

}  // namespace

std::shared_ptr<const CVector3Array> GeometryData::ComputedNormals(unsigned threads) const {
    const CVector3* points = m_points->GetArray();
    const long count = PointCount();
    const std::size_t size = static_cast<std::size_t>(count);
    const GeometryTopology& topology = *m_topology;
    auto normals = std::make_shared<CVector3Array>(count);  // zeros
    if (normals->GetCount() != count) throw std::bad_alloc();
    CVector3* out = normals->GetArray();
    switch (m_kind) {
        case GeometryKind::PolygonMesh:
        case GeometryKind::SurfaceMesh: {
            // The sums are made in place, then each becomes its unit vector.
            if (m_kind == GeometryKind::PolygonMesh) {
                AccumulatePolygons(points, count, topology.polygons, out, threads);
            } else {
                for (const SurfaceData& s : topology.surfaces)
                    AccumulatePolygons(points, count, ControlNetQuads(s), out, threads);
            }
            ForRanges(size, threads, [out](std::size_t begin, std::size_t end) {
                for (std::size_t i = begin; i < end; ++i) out[i] = UnitOrUp(out[i]);
            });
            break;
        }
        case GeometryKind::CurveList:
            std::fill(out, out + size, kUp);
            for (const CurveData& c : topology.curves) CurveNormals(points, c, out);
            break;
        case GeometryKind::PointCloud: {
            if (size == 0) break;
            CVector3 centroid;
            for (std::size_t i = 0; i < size; ++i) centroid += points[i];
            centroid *= 1.0 / static_cast<double>(size);
            for (std::size_t i = 0; i < size; ++i) {
                const CVector3 d = Sub(points[i], centroid);
                out[i] = d.GetLength() > 1e-12 ? UnitOrUp(d) : kUp;
            }
            break;
        }
        case GeometryKind::None:
            break;
    }
    return normals;
}

}  // namespace sdk
