// The Delphi display formats the old reports used, with Brazilian separators.
#include "framework/report/format.h"

#include <gtest/gtest.h>

using namespace korva::report;

namespace {

// One formatFloat case: a format string, the input value and the expected text with Brazilian
// separators.
struct FloatCase {
    const char* format;
    double value;
    const char* text;
};

class FormatFloatCases : public ::testing::TestWithParam<FloatCase> {};

TEST_P(FormatFloatCases, PrintsTheNumberAsTheOldReportsDid)
{
    const FloatCase& c = GetParam();
    EXPECT_EQ(formatFloat(QString::fromUtf8(c.format), c.value).toStdString(), c.text)
        << "format " << c.format << " value " << c.value;
}

// 2.675 must round to 2,68 and -2.675 to -2,68. -0.0004 rounds to "0,000" with no minus. With 0.4,
// "#,0;-#,0" uses the positive section because there is no zero section. "#.##" drops the leading
// zero, and an empty format prints the plain number.
INSTANTIATE_TEST_SUITE_P(Formats, FormatFloatCases, ::testing::Values(
    FloatCase{",0", 1234.5, "1.235"},
    FloatCase{",0", 999, "999"},
    FloatCase{",0", 1234567, "1.234.567"},
    FloatCase{",0", -1234567, "-1.234.567"},
    FloatCase{",0", 0, "0"},
    FloatCase{"#,0;-#,0", 1234, "1.234"},
    FloatCase{"#,0;-#,0", -1234, "-1.234"},
    FloatCase{"#,0;-#,0", 0.4, "0"},
    FloatCase{",0.000", 1234.5, "1.234,500"},
    FloatCase{",0.000", 0.0005, "0,001"},
    FloatCase{",0.000", -0.0004, "0,000"},
    FloatCase{"0.00", 1234.5, "1234,50"},
    FloatCase{"0.00", 2.675, "2,68"},
    FloatCase{"0.00", -2.675, "-2,68"},
    FloatCase{"#.##", 0.5, ",5"},
    FloatCase{"0.0#", 1.25, "1,25"},
    FloatCase{"0.0#", 1.2, "1,2"},
    FloatCase{"000", 7, "007"},
    FloatCase{"'Total: ',0.00' kg'", 1500, "Total: 1.500,00 kg"},
    FloatCase{"0.00;(0.00);'zero'", -3, "(3,00)"},
    FloatCase{"0.00;(0.00);'zero'", 0, "zero"},
    FloatCase{"", 1234.5, "1234,5"},
    FloatCase{"", 42, "42"}));

TEST(FormatDateTime, DelphiLettersWithMinutesAfterTheHour)
{
    const QDateTime when(QDate(2026, 3, 7), QTime(9, 5, 4));
    EXPECT_EQ(formatDateTime("dd/mm/yyyy", when), "07/03/2026");
    EXPECT_EQ(formatDateTime("d/m/yy", when), "7/3/26");
    EXPECT_EQ(formatDateTime("dd/mm/yyyy hh:nn:ss", when), "07/03/2026 09:05:04");
    // "mm" right after "hh" means minutes, as "nn" does, so "hh:mm" gives 09:05 while "dd/mm"
    // gives the month.
    EXPECT_EQ(formatDateTime("hh:mm", when), "09:05");
    EXPECT_EQ(formatDateTime("dd 'de' mmmm 'de' yyyy", when), "07 de março de 2026");
    // An empty format prints date and time, or only the date when the time is midnight.
    EXPECT_EQ(formatDateTime("", when), "07/03/2026 09:05:04");
    EXPECT_EQ(formatDateTime("", QDateTime(QDate(2026, 3, 7), QTime(0, 0))), "07/03/2026");
}

TEST(FormatValue, DatesNumbersTextsAndNulls)
{
    EXPECT_EQ(formatValue(QDate(2026, 12, 16), "dd/mm/yyyy"), "16/12/2026");
    EXPECT_EQ(formatValue(QDate(2026, 12, 16)), "16/12/2026");
    EXPECT_EQ(formatValue(1200.0, ",0.000"), "1.200,000");
    EXPECT_EQ(formatValue(7, "#,0;-#,0"), "7");
    // Text comes back unchanged, leading spaces included, even with a numeric format. A null
    // QVariant gives an empty string.
    EXPECT_EQ(formatValue(QStringLiteral("         Ilimitado"), ",0"), "         Ilimitado");
    EXPECT_EQ(formatValue(QVariant(), ",0"), "");
}

} // namespace
