// Deformed positions as exact bits: one record per point, written and read as text
// lines "<object> <frame> <point> <x> <y> <z>" with each coordinate the 16 hex digits
// of its IEEE-754 double, so that two runs compare to the last bit and a diff of two
// files shows which points differ.
#ifndef VORREL_TESTS_GOLDEN_POSITION_RECORDS_H
#define VORREL_TESTS_GOLDEN_POSITION_RECORDS_H

#include <string>
#include <vector>

namespace vorrel_test {

struct PositionRecord {
    std::string object;
    int frame = 0;
    int point = 0;
    double xyz[3] = {0.0, 0.0, 0.0};
};

using PositionRecords = std::vector<PositionRecord>;

// False when the file cannot be written.
bool WriteRecords(const std::string& path, const PositionRecords& records);
// False, with the line number in *error, when the file is missing or a line is malformed.
// Lines that start with '#' are comments.
bool ReadRecords(const std::string& path, PositionRecords* records, std::string* error);
// Empty when both lists are the same to the bit; otherwise names the first record that
// differs (object, frame, point, coordinate, both values in hex and decimal), or the
// first one that only one list has.
std::string FirstDifference(const PositionRecords& actual, const PositionRecords& expected);

}  // namespace vorrel_test

#endif
