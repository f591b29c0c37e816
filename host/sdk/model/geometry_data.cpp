// Points, shared topology and the normals kept with them.
#include "geometry_data.h"

#include <algorithm>
#include <functional>
#include <new>
#include <stdexcept>

namespace sdk {

using XSI::MATH::CVector3;
using XSI::MATH::CVector3Array;

namespace {

// Every geometry without polygons, curves or surfaces shares this one.
const std::shared_ptr<const GeometryTopology>& NoTopology() {
    static const std::shared_ptr<const GeometryTopology> none = std::make_shared<const GeometryTopology>();
    return none;
}

const std::shared_ptr<const CVector3Array>& NoPoints() {
    static const std::shared_ptr<const CVector3Array> none = std::make_shared<const CVector3Array>();
    return none;
}

// The host's list keeps itself as it was when it cannot grow; here that is a failure.
std::shared_ptr<const CVector3Array> ArrayOf(const std::vector<CVector3>& vectors) {
    const long count = static_cast<long>(vectors.size());
    auto array = std::make_shared<CVector3Array>(count);
    if (array->GetCount() != count) throw std::bad_alloc();
    std::copy(vectors.begin(), vectors.end(), array->GetArray());
    return array;
}

// A corner of -1 or of 4294967295 and above becomes kNoPoint, while 7 stays 7. The polygon keeps
// its corner count, and FaceWeights later leaves it out of the normals.
PolygonList::Index CornerIndex(long corner) {
    if (corner < 0 || static_cast<unsigned long>(corner) >= PolygonList::kNoPoint) return PolygonList::kNoPoint;
    return static_cast<PolygonList::Index>(corner);
}

}  // namespace

void PolygonList::Add(const long* corners, std::size_t count) {
    // Written as a subtraction because m_corners never holds more than kNoPoint entries, so it
    // cannot wrap as a sum might.
    if (count > kNoPoint - m_corners.size()) throw std::length_error("more polygon corners than 32 bits can count");
    for (std::size_t k = 0; k < count; ++k) m_corners.push_back(CornerIndex(corners[k]));
    // Adding 4 corners and then 3 takes m_starts from {0} to {0, 4, 7}; the last entry is always
    // the corner count.
    m_starts.push_back(static_cast<Index>(m_corners.size()));
}

bool PolygonList::Assign(const std::vector<long>& corners, const std::vector<long>& sizes) {
    if (corners.size() >= kNoPoint) return false;
    std::vector<Index> starts;
    starts.reserve(sizes.size() + 1);
    starts.push_back(0);
    for (long size : sizes) {
        // Compares with the corners not yet claimed, which keeps each start within 32 bits. For 7
        // corners, sizes {4, 4} fail here since 4 > 7 - 4, while {4, 2} pass and fail the total
        // below.
        if (size < 0 || static_cast<std::size_t>(size) > corners.size() - starts.back()) return false;
        starts.push_back(starts.back() + static_cast<Index>(size));
    }
    if (starts.back() != corners.size()) return false;
    std::vector<Index> indices(corners.size());
    std::transform(corners.begin(), corners.end(), indices.begin(), CornerIndex);
    m_corners = std::move(indices);
    m_starts = std::move(starts);
    return true;
}

bool PolygonList::Assign(std::vector<Index> corners, std::vector<Index> starts) {
    if (starts.empty() || starts.front() != 0 || starts.back() != corners.size()) return false;
    // Looks for a start greater than its successor: {0, 4, 3, 7} is refused, {0, 4, 4, 7} is kept
    // with an empty polygon in the middle. Size() therefore never goes below zero.
    if (std::adjacent_find(starts.begin(), starts.end(), std::greater<Index>()) != starts.end()) return false;
    m_corners = std::move(corners);
    m_starts = std::move(starts);
    return true;
}

// Uses the shared empty objects rather than null, so Points() and Topology() can dereference
// without a check.
GeometryData::GeometryData() : m_points(NoPoints()), m_topology(NoTopology()) {}

GeometryData::GeometryData(GeometryKind kind, const std::vector<CVector3>& points, GeometryTopology topology)
    : m_kind(kind), m_points(ArrayOf(points)),
      m_topology(std::make_shared<const GeometryTopology>(std::move(topology))) {}

GeometryData::GeometryData(GeometryKind kind, const CVector3Array& points, GeometryTopology topology)
    : m_kind(kind), m_points(std::make_shared<const CVector3Array>(points)),
      m_topology(std::make_shared<const GeometryTopology>(std::move(topology))) {}

bool GeometryData::PutPoints(const CVector3Array& positions) {
    if (positions.GetCount() != PointCount()) return false;
    try {
        auto copy = std::make_shared<const CVector3Array>(positions);
        // A copy that comes out with another count is treated as out of memory, like the exception
        // below.
        if (copy->GetCount() != positions.GetCount()) return false;
        m_points = std::move(copy);
    } catch (const std::bad_alloc&) {
        return false;
    }
    // Drops only this object's hold, so copies that share the old points keep their normals. Given
    // normals stay.
    m_computedNormals.reset();
    return true;
}

bool GeometryData::GiveNormals(const std::vector<CVector3>& normals) {
    if (static_cast<long>(normals.size()) != PointCount()) return false;
    // When ArrayOf throws std::bad_alloc the earlier normals remain; unlike in PutPoints, the
    // exception reaches the caller.
    m_givenNormals = ArrayOf(normals);
    return true;
}

const CVector3Array& GeometryData::Normals() const {
    if (m_givenNormals) return *m_givenNormals;
    if (!m_computedNormals) m_computedNormals = ComputedNormals(1);
    return *m_computedNormals;
}

// Call it before copying: a copy made while the normals are still missing has to make its own.
void GeometryData::MakeNormals(unsigned threads) {
    if (!m_givenNormals && !m_computedNormals) m_computedNormals = ComputedNormals(threads);
}

}  // namespace sdk
