// The look of an order on the scheduling planner, rule by rule, with the
// values as the order list delivers them (numbers as doubles) and as texts.
#include "scheduling/planner/itemlook.h"

#include <QDateTime>

#include <gtest/gtest.h>

#include <ostream>

using korva::scheduling::ItemLook;
using korva::scheduling::itemLookOrdem;
using korva::scheduling::OrdemLookFields;

namespace korva::scheduling {
// Lets gtest print an ItemLook when an EXPECT_EQ fails. It sits in the type's namespace so gtest
// finds it. An invalid colour prints as "-", which keeps a case that expects no colour apart from
// one that expects black.
inline void PrintTo(const ItemLook& look, std::ostream* out)
{
    *out << "{background " << (look.background.isValid() ? look.background.name().toStdString() : "-") << ", font "
         << (look.font.isValid() ? look.font.name().toStdString() : "-") << ", size " << look.size << ", "
         << (look.bold ? "bold" : "regular") << "}";
}
} // namespace korva::scheduling

namespace {

// A default-constructed QColor is invalid. Cases use it where the rule sets no colour, as the "W"
// situation does for the font.
const QColor none;
const QColor orange(0xFF, 0x8F, 0x20), grey(0x80, 0x80, 0x80), yellow(0xFF, 0xFF, 0x80),
    green(0xCF, 0xFB, 0xC8), textGreen(0x00, 0x80, 0x00), blue(0x00, 0x00, 0xFF), black(0x00, 0x00, 0x00),
    red(0xFF, 0x00, 0x00);

} // namespace

TEST(ItemLookOrdem, RulesOfTheScheduledOrders)
{
    // A null QVariant is a field with no value. The cases use it to show how a missing flag, date
    // or situation is read.
    const QVariant null;
    const QVariant closed = QDateTime(QDate(2026, 3, 10), QTime(14, 30));
    struct Case {
        const char* what;
        OrdemLookFields fields; // TABELA_MAE, LIBERADO, PROCESSADO, DATA_FECHAMENTO, SITUACAO
        ItemLook look;          // background, font, size, bold
    };
    // The cases pin the order in which the rules apply. The mother flag overrides everything. An
    // unreleased order is grey whatever it holds. Once released, the background is green only when
    // PROCESSADO is 1, so 2 or null stays yellow, and only yellow rows are bold. A closing date
    // turns the font textGreen over the colour that SITUACAO would give.
    const std::vector<Case> cases = {
        {"mother row", {1.0, 0.0, 0.0, null, null}, {none, orange, 7, true}},
        {"mother row even when released and closed", {1.0, 1.0, 1.0, closed, "C"}, {none, orange, 7, true}},
        {"unreleased", {0.0, 0.0, 0.0, null, "A"}, {none, grey, 7, true}},
        {"unreleased, flags as texts", {"0", "0", "1", null, "P"}, {none, grey, 7, true}},
        {"unreleased though closed", {0.0, 0.0, 1.0, closed, "C"}, {none, grey, 7, true}},
        {"released, not processed, active", {0.0, 1.0, 0.0, null, "A"}, {yellow, blue, 7, true}},
        {"released, processed, active", {0.0, 1.0, 1.0, null, "A"}, {green, blue, 7, false}},
        {"released, processed, concluded", {0.0, 1.0, 1.0, null, "C"}, {green, black, 7, false}},
        {"released, not processed, paused", {0.0, 1.0, 0.0, null, "P"}, {yellow, red, 7, true}},
        {"released and finally closed", {0.0, 1.0, 1.0, closed, "A"}, {green, textGreen, 7, false}},
        {"released, closed, paused", {0.0, 1.0, 0.0, closed, "P"}, {yellow, textGreen, 7, true}},
        {"released, processed unknown", {0.0, 1.0, null, null, "C"}, {yellow, black, 7, true}},
        {"released, processed 2", {0.0, 1.0, 2.0, null, "A"}, {yellow, blue, 7, true}},
        {"awaiting approval keeps the plain text colour", {0.0, 1.0, 0.0, null, "W"}, {yellow, none, 7, true}},
        // The original compared texts: a null LIBERADO is not "0".
        {"release unknown reads as released", {0.0, null, 1.0, null, "A"}, {green, blue, 7, false}},
        {"no mother flag", {null, 1.0, 0.0, null, "A"}, {yellow, blue, 7, true}},
    };
    // The case's text goes out with any failure, so the broken rule is named in the output.
    for (const Case& c : cases)
        EXPECT_EQ(itemLookOrdem(c.fields), c.look) << c.what;
}
