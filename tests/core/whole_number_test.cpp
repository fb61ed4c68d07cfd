// Reading whole numbers from text: a form's field, a command-line value, and
// the leading number of a dialog's edit.

#include <gtest/gtest.h>

#include <climits>
#include <optional>
#include <string>
#include <vector>

#include "core/whole_number.h"

namespace fw {
namespace {

struct StrictCase {
    const char* pszText;
    std::optional<int> field;  // as a number field of the form reads it
    std::optional<int> exact;  // as a command-line value reads it
};

// The field reading takes white space around the number and a plus sign; the exact one takes
// neither, so "+5" gives 5 for one and no value for the other. Both allow a minus sign and leading
// zeros. Outside the range of int both give no value, not a clamped one: 2147483648 is one past
// INT_MAX.
TEST(WholeNumberTest, FieldAndExactReadings) {
    const std::optional<int> none;
    const std::vector<StrictCase> cases = {
        {"0", 0, 0},
        {"42", 42, 42},
        {"007", 7, 7},
        {"-5", -5, -5},
        {"-0", 0, 0},
        {"+5", 5, none},
        {" 5", 5, none},
        {"5 ", 5, none},
        {"\t 12 \r\n", 12, none},
        {"", none, none},
        {"   ", none, none},
        {"-", none, none},
        {"+", none, none},
        {"- 5", none, none},
        {"5x", none, none},
        {"x5", none, none},
        {"1 2", none, none},
        {"1.5", none, none},
        {"--5", none, none},
        {"0x10", none, none},
        {"2147483647", INT_MAX, INT_MAX},
        {"-2147483648", INT_MIN, INT_MIN},
        {"2147483648", none, none},
        {"-2147483649", none, none},
        {"99999999999999999999", none, none},
        {"00000000000000000000042", 42, 42},
    };
    for (const StrictCase& c : cases) {
        EXPECT_EQ(ParseFieldInt(c.pszText), c.field) << "field \"" << c.pszText << "\"";
        EXPECT_EQ(ParseExactInt(c.pszText), c.exact) << "exact \"" << c.pszText << "\"";
    }
}

// Leading white space is skipped, then a sign and digits are read up to the first other character,
// so "1.9" gives 1 and "- 3" gives 0. Unlike the two readings above, this one clamps: 2147483648
// gives INT_MAX. The C standard leaves atoi undefined there, so these cases fix the result.
TEST(WholeNumberTest, LeadingIntReadsAsAtoi) {
    const std::vector<std::pair<const char*, int>> cases = {
        {"", 0},
        {"abc", 0},
        {"-", 0},
        {"+", 0},
        {"17", 17},
        {"  17", 17},
        {"\t-17", -17},
        {"+17", 17},
        {"17abc", 17},
        {"17 18", 17},
        {"1.9", 1},
        {"- 3", 0},
        {"00012", 12},
        {"2147483647", INT_MAX},
        {"2147483648", INT_MAX},
        {"99999999999999999999999", INT_MAX},
        {"-2147483648", INT_MIN},
        {"-2147483649", INT_MIN},
        {"-99999999999999999999999", INT_MIN},
    };
    for (const auto& [pszText, nValue] : cases)
        EXPECT_EQ(LeadingInt(pszText), nValue) << "\"" << pszText << "\"";
}

TEST(WholeNumberTest, ReadsOnlyTheViewGiven) {
    const std::string strText = "12345";
    // The view ends after "12" with more digits right behind it, so a reader that ran on to the
    // string's terminator would give 12345.
    const std::string_view strHead(strText.data(), 2);
    EXPECT_EQ(ParseFieldInt(strHead), 12);
    EXPECT_EQ(ParseExactInt(strHead), 12);
    EXPECT_EQ(LeadingInt(strHead), 12);
}

}  // namespace
}  // namespace fw
