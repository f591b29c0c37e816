// Names a parameterised case after the name field of its row.
#ifndef VORREL_TESTS_SUPPORT_CASE_NAME_H
#define VORREL_TESTS_SUPPORT_CASE_NAME_H

#include <gtest/gtest.h>

#include <string>

namespace vorrel_test {

struct CaseName {
    template <class Row>
    std::string operator()(const ::testing::TestParamInfo<Row>& row) const {
        return row.param.name;
    }
};

}  // namespace vorrel_test

#endif
