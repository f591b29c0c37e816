// CTime: a frame and its frame rate.
#include "xsi_math.h"

namespace XSI {

CTime::CTime() : m_frame(0.0), m_rate(30.0) {}

CTime::CTime(double in_frame, double in_frameRate) : m_frame(in_frame), m_rate(in_frameRate) {}

double CTime::GetTime(Unit in_unit) const {
    switch (in_unit) {
        case Seconds:
            return m_rate != 0.0 ? m_frame / m_rate : 0.0;  // no rate: no seconds, no division by zero
        case Milliseconds:
            return m_rate != 0.0 ? 1000.0 * (m_frame / m_rate) : 0.0;
        case Frames:
        default:
            return m_frame;
    }
}

double CTime::GetFrameRate() const { return m_rate; }

void CTime::PutTime(double in_frame) { m_frame = in_frame; }

void CTime::PutFrameRate(double in_frameRate) { m_rate = in_frameRate; }

}  // namespace XSI
