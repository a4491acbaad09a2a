// Table-driven cases named by a sentence (the row's Name) take gtest's name from it: its letters and digits
// run together.
#pragma once

#include <cctype>
#include <string>

#include <gtest/gtest.h>

namespace testtool {

template <class TRow> std::string SentenceName(const ::testing::TestParamInfo<TRow>& Info) {
    std::string name;
    for (const char* p = Info.param.Name; *p; ++p)
        if (std::isalnum(static_cast<unsigned char>(*p)))
            name += *p;
    return name;
}

} // namespace testtool
