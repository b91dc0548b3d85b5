// Numbers read exactly as the user typed them, by the locale's rules and
// nothing else.
#include "core/typednumber.h"

#include <gtest/gtest.h>

#include <optional>

using korva::core::typedNumber;

TEST(TypedNumber, ReadsByTheLocaleAndRefusesWhatItWouldHaveToGuess)
{
    const QLocale brasil(QLocale::Portuguese, QLocale::Brazil);
    const QLocale eua(QLocale::English, QLocale::UnitedStates);
    // Under the Brazilian locale a point must group exactly three digits, so 1.50, 1.5 and 1.500.5
    // are refused; the single decimal comma needs digits after it (1, is refused, ,5 reads 0.5),
    // and letters and exponents are refused; 1.5 reads 1.5 only under the US locale.
    const struct {
        const char* texto;
        const QLocale& locale;
        std::optional<double> valor;
    } casos[] = {
        {"1,5", brasil, 1.5},
        {"1.500", brasil, 1500},
        {"1.500,25", brasil, 1500.25},
        {"12.345.678", brasil, 12345678},
        {"1500", brasil, 1500},
        {"-2,75", brasil, -2.75},
        {" 3 ", brasil, 3},
        {",5", brasil, 0.5},
        {"0", brasil, 0},
        {"1.50", brasil, std::nullopt},   // a point that groups no three digits
        {"1.5", brasil, std::nullopt},
        {"1,2,3", brasil, std::nullopt},
        {"1,", brasil, std::nullopt},
        {"1.500.5", brasil, std::nullopt},
        {"12a", brasil, std::nullopt},
        {"", brasil, std::nullopt},
        {"-", brasil, std::nullopt},
        {"1e5", brasil, std::nullopt},
        {"1.5", eua, 1.5},
        {"1,500", eua, 1500},
        {"1,50", eua, std::nullopt},
    };
    // SCOPED_TRACE tags any failure with the text and locale name, since one loop runs every case.
    for (const auto& c : casos) {
        SCOPED_TRACE(std::string(c.texto) + " under " + c.locale.name().toStdString());
        EXPECT_EQ(typedNumber(QString::fromUtf8(c.texto), c.locale), c.valor);
    }
}
