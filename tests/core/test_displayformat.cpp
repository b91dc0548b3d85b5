// The display-format engine the grids and the reports share, where the two
// used to answer differently.
#include "core/displayformat.h"

#include <gtest/gtest.h>

using namespace korva::core;

namespace {

const QLocale brazil(QLocale::Portuguese, QLocale::Brazil);

TEST(CoreDisplayFormat, TheZeroSectionIsForWhatShowsAsZero)
{
    // The third section applies when the value would print as zero at the format's two decimals:
    // -0.004 would show 0,00 and takes it, while -0.005 shows 0,01 and takes the parenthesised
    // negative section.
    EXPECT_EQ(formatFloat("0.00;-0.00;'zero'", 0.001, brazil), "zero");
    EXPECT_EQ(formatFloat("0.00;(0.00);'zero'", -0.004, brazil), "zero");
    EXPECT_EQ(formatFloat("0.00;(0.00);'zero'", -0.005, brazil), "(0,01)");
}

TEST(CoreDisplayFormat, ASectionWithoutPlaceholdersIsItsText)
{
    // A section with no digit placeholders prints only its literal, and excelNumberFormat rewrites
    // single-quoted literals with double quotes.
    EXPECT_EQ(formatFloat("0;'negativo'", -5, brazil), "negativo");
    EXPECT_EQ(formatFloat("'zero'", 0, brazil), "zero");
    EXPECT_EQ(excelNumberFormat("0.00;-0.00;'zero'"), "0.00;-0.00;\"zero\"");
}

TEST(CoreDisplayFormat, SeparatorsComeFromTheLocale)
{
    // The comma asks for grouping, but the grouping and decimal characters come from the locale;
    // an empty or blank pattern prints the shortest form, so 0.1 + 0.2 shows 0,3.
    EXPECT_EQ(formatFloat(",0.00", 1234.5, brazil), "1.234,50");
    EXPECT_EQ(formatFloat(",0.00", 1234.5, QLocale::c()), "1,234.50");
    EXPECT_EQ(formatFloat("", 1234.5, brazil), "1234,5");
    EXPECT_EQ(formatFloat("  ", 0.1 + 0.2, brazil), "0,3");
}

TEST(CoreDisplayFormat, DatesWithTheLocalesNamesAndTheOldRuntimesLetters)
{
    const QDateTime when(QDate(2026, 3, 7), QTime(9, 5, 4));
    const QDateTime midnight(QDate(2026, 3, 7), QTime(0, 0));
    // mmmm gives the locale's month name and nn the minutes; "c" drops the time at midnight, an
    // empty pattern acts as "c", and an invalid date yields an empty string.
    EXPECT_EQ(formatDateTime("dd 'de' mmmm 'de' yyyy", when, brazil), "07 de março de 2026");
    EXPECT_EQ(formatDateTime("c", when, brazil), "07/03/2026 09:05:04");
    EXPECT_EQ(formatDateTime("c", midnight, brazil), "07/03/2026");
    EXPECT_EQ(formatDateTime("", midnight, brazil), "07/03/2026");
    EXPECT_EQ(formatDateTime("t", when, brazil), "09:05");
    EXPECT_EQ(formatDateTime("hh'h'nn", when, brazil), "09h05");
    EXPECT_EQ(formatDateTime("\"it's\" hh", when, brazil), "it's 09");
    EXPECT_EQ(formatDateTime("dd/mm/yyyy", QDateTime(), brazil), "");
    EXPECT_EQ(qtDateFormat("hhmmm"), "HHMMM");
    EXPECT_EQ(qtDateFormat(""), "");
}

} // namespace
