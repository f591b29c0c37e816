// Points as the view serves them and as a file holds them, compared bit for bit.
#ifndef VORREL_TESTS_VIEW_POINT_BITS_H
#define VORREL_TESTS_VIEW_POINT_BITS_H

#include <filesystem>
#include <string>
#include <vector>

// An answer of little-endian float64s.
std::vector<double> Doubles(const std::string& bytes);
// Every point of the file, x y z after one another.
std::vector<double> FilePoints(const std::filesystem::path& path);
bool SameBits(const std::vector<double>& a, const std::vector<double>& b);

#endif
