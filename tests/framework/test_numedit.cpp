// The number edit: what a text is worth, what each typed key does to the
// text under a comma locale and a point locale, what it paints without the
// focus, and that a value out of range cannot be left.
#include "framework/numedit.h"
#include "tests/support/qt_print.h"

#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QLocale>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <cmath>

using korva::framework::TNumEdit;

namespace {

// The two locales every parameterised test runs under: pt_BR writes the decimal separator as a
// comma and en_US as a point, so each key and text case is checked against both.
const QLocale ptBR(QLocale::Portuguese, QLocale::Brazil);
const QLocale enUS(QLocale::English, QLocale::UnitedStates);

// pt_BR and en_US by name, for the names of the parameterised tests.
std::string nomeLocale(const ::testing::TestParamInfo<QLocale>& info)
{
    // Turns the locale name into a test-name suffix by dropping the underscore, so "pt_BR" gives
    // "ptBR" and "en_US" gives "enUS".
    return info.param.name().remove(QLatin1Char('_')).toStdString();
}

// A window holding the edit and a second number edit to move the focus to,
// both under the locale of the test.
class NumEditTest : public ::testing::TestWithParam<QLocale> {
protected:
    // The window gets its locale after both edits are added; Qt hands a parent's locale to
    // children that have none of their own, so the two edits read their separator from it.
    void SetUp() override
    {
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(edit = new TNumEdit(&window));
        layout->addWidget(other = new TNumEdit(&window));
        window.setLocale(GetParam());
        // Counts the edit's beeps and both edits' exit callbacks, so a test can check that a key
        // beeped or that leaving ran the exit handler.
        QObject::connect(edit, &TNumEdit::bipou, [this] { ++bipes; });
        edit->onExit = [this](QWidget*) { ++saidas; };
        other->onExit = [this](QWidget*) { ++saidasOutro; };
        // The focus starts on the second edit, so the edit under test begins unfocused and its own
        // focus-in behaviour only runs when a test calls entra.
        other->setFocus(); // the window opens with the focus there
        window.show();
        QApplication::setActiveWindow(&window);
        // Focus and key events only reach the edit once the window is active, so the test stops
        // here rather than failing later on focus checks.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    }

    // The locale's separator where the case writes ",".
    QString local(QString texto) const { return texto.replace(QLatin1Char(','), edit->separadorDecimal()); }

    // Focuses the edit the way a Tab would; the focus-in rewrites the text and selects all of it,
    // which the typing tests build on.
    void entra()
    {
        edit->setFocus(Qt::TabFocusReason);
        ASSERT_TRUE(edit->hasFocus());
    }

    QWidget window;
    TNumEdit* edit = nullptr;
    TNumEdit* other = nullptr;
    // Beeps since SetUp; the key table sets it back to zero before each row.
    int bipes = 0;
    // Calls of the edit's onExit; the out-of-range test expects none while the value is refused.
    int saidas = 0;
    // Calls of the other edit's onExit, which also counts the focus leaving it when entra runs.
    int saidasOutro = 0;
};

// Runs each TEST_P twice, once per locale.
INSTANTIATE_TEST_SUITE_P(Locales, NumEditTest, ::testing::Values(ptBR, enUS), nomeLocale);

// ---- the value of a text --------------------------------------------------------

struct Leitura {
    const char* texto;
    // The value expected when the separator is a comma and when it is a point.
    double ptBR, enUS;
};

// valorDoTexto is static and takes the separator as an argument, so no widget or locale is
// involved. For "1.234,56" with a comma, the point is skipped as a non-digit and the result is
// 1234.56; with a point, the first point is the separator, the comma is skipped, and the result is
// 1.23456.
TEST(NumEditValue, ReadsDigitsAndTheFirstSeparatorOnlyAndNegatesALeadingMinus)
{
    const Leitura casos[] = {
        {"1.234,56", 1234.56, 1.23456}, // the other locale's grouping is no separator
        {"1,234.56", 1.23456, 1234.56},
        {"-5,5", -5.5, -55},
        {"-5.5", -55, -5.5},
        {"", 0, 0},
        {"-", 0, 0},
        {"-0", 0, 0},
        {"12a3", 123, 123},
        {"5-", 5, 5},            // a minus counts only at the start
        {" -7", 7, 7},           // and only at the very start
        {"1,2,3", 1.23, 123},    // the first separator only
        {",5", 0.5, 5},
        {"R$ 10,00", 10, 1000},
        {"--3", -3, -3},
    };
    for (const Leitura& c : casos) {
        SCOPED_TRACE(c.texto);
        EXPECT_DOUBLE_EQ(TNumEdit::valorDoTexto(QString::fromUtf8(c.texto), QLatin1Char(',')), c.ptBR);
        EXPECT_DOUBLE_EQ(TNumEdit::valorDoTexto(QString::fromUtf8(c.texto), QLatin1Char('.')), c.enUS);
    }
    // Nothing reads as a negative zero, which would print as "-0".
    EXPECT_FALSE(std::signbit(TNumEdit::valorDoTexto(QStringLiteral("-0"), QLatin1Char(','))));
}

// Value reads the edit's own text with the separator of the window's locale; an empty text reads
// as 0.
TEST_P(NumEditTest, TheControlsValueIsItsTextReadWithTheLocalesSeparator)
{
    edit->setText(local(QStringLiteral("-1234,5")));
    EXPECT_DOUBLE_EQ(edit->Value(), -1234.5);
    edit->setText(QString());
    EXPECT_DOUBLE_EQ(edit->Value(), 0);
}

// A widget with no parent and no locale follows the system's decimal point; after setLocale the
// text is written again from the value, so 2.5 at two decimals shows "2,50" and then "2.50".
TEST(NumEditLocale, TheSystemLocaleRulesUntilTheWidgetIsGivenOne)
{
    TNumEdit edit;
    EXPECT_EQ(edit.separadorDecimal(), QLocale::system().decimalPoint().at(0));
    edit.setValue(2.5);
    edit.setLocale(ptBR);
    EXPECT_EQ(edit.text(), "2,50");
    edit.setLocale(enUS);
    EXPECT_EQ(edit.text(), "2.50") << "the value survives the change of separator";
}

// ---- writing Value and Decimals -------------------------------------------------

TEST_P(NumEditTest, WritingValueOrDecimalsRewritesTheTextFixedAndSelectsItWhenFocused)
{
    EXPECT_EQ(edit->text(), local("0,00")) << "a new edit holds 0 with its default two decimals";
    EXPECT_EQ(edit->Alignment(), Qt::AlignRight);
    edit->setValue(1234567.891);
    EXPECT_EQ(edit->text(), local("1234567,89")) << "no thousands separators in the text";
    EXPECT_FALSE(edit->hasSelectedText());
    edit->setDecimals(3);
    EXPECT_EQ(edit->text(), local("1234567,890"));
    // With three decimals, -0.0004 rounds to 0.000, and the expected text carries no minus.
    edit->setValue(-0.0004);
    EXPECT_EQ(edit->text(), local("0,000")) << "what rounds to zero has no sign";
    edit->setDecimals(0);
    EXPECT_EQ(edit->text(), "0");

    // Once the edit has the focus, writing Decimals or Value rewrites the text and selects all of
    // it. The caret placed at 1 beforehand shows that the selection replaces it.
    entra();
    edit->setText(local("12,46"));
    edit->setCursorPosition(1);
    edit->setDecimals(1);
    // The rewrite starts from the typed text: 12.46 at one decimal rounds to 12.5.
    EXPECT_EQ(edit->text(), local("12,5"));
    EXPECT_EQ(edit->selectedText(), edit->text());
    edit->setValue(-7);
    EXPECT_EQ(edit->text(), local("-7,0"));
    EXPECT_EQ(edit->selectedText(), edit->text());
}

// ---- focus ------------------------------------------------------------------------

TEST_P(NumEditTest, EnteringRewritesTheTypedTextAndSelectsItAll)
{
    entra();
    edit->setText(local("007,5"));
    // Leaving keeps the typed text as it is and runs onExit once.
    other->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(edit->text(), local("007,5")) << "leaving keeps the text as typed";
    EXPECT_EQ(saidas, 1);
    edit->setFocus(Qt::BacktabFocusReason);
    // Coming back formats the text: "007,5" reads as 7.5, which is written with the default two
    // decimals.
    EXPECT_EQ(edit->text(), local("7,50"));
    EXPECT_EQ(edit->selectedText(), edit->text());
}

TEST_P(NumEditTest, AClickIntoTheUnfocusedEditSelectsAllAndTheNextClickPlacesTheCaret)
{
    edit->setValue(1234.5);
    other->setFocus(Qt::TabFocusReason);
    // A point 12 pixels in from the right edge and halfway down, which lands on the right-aligned
    // digits.
    const QPoint meio(edit->width() - 12, edit->height() / 2);
    QTest::mouseClick(edit, Qt::LeftButton, {}, meio);
    ASSERT_TRUE(edit->hasFocus());
    EXPECT_EQ(edit->selectedText(), local("1234,50"));
    // The second click, now that the edit has the focus, places the caret and drops the selection
    // the first click made.
    QTest::mouseClick(edit, Qt::LeftButton, {}, meio);
    EXPECT_FALSE(edit->hasSelectedText()) << "a click into the focused edit is an ordinary click";
}

// ---- typed keys -------------------------------------------------------------------

struct Teclado {
    const char* caso;
    // Written with a comma; local() turns it into the locale's separator before it is set.
    const char* inicio; // "," is the locale's separator
    int decimais;
    // When negative, the whole text is selected and selecao is ignored.
    int cursor;         // -1: everything selected
    // Zero means a bare caret at cursor.
    int selecao;        // characters selected from the cursor on
    Qt::Key tecla;
    Qt::KeyboardModifiers modificadores;
    const char* resultado;
    // -1 is used by the row whose result is a selection, which is checked after the loop.
    int cursorFinal;    // -1: not looked at
    bool bipa;
};

constexpr Qt::KeyboardModifiers nada = Qt::NoModifier;
constexpr Qt::KeyboardModifiers ctrl = Qt::ControlModifier;

// One row per key: the starting text, decimals and caret or selection, then the key and the
// expected text, caret and beep. For example, "12345" with the caret at 2 and two decimals takes a
// comma as "12,34": the separator goes in after "12", only two digits are kept behind it, and the
// caret ends at 3.
const Teclado teclado[] = {
    {"a digit is typed", "12", 2, 2, 0, Qt::Key_5, nada, "125", 3, false},
    {"a letter beeps", "12", 2, 2, 0, Qt::Key_A, nada, "12", 2, true},
    {"a space beeps", "12", 2, 1, 0, Qt::Key_Space, nada, "12", 1, true},
    {"a comma is the separator", "12", 2, 2, 0, Qt::Key_Comma, nada, "12,", 3, false},
    {"a point is the separator", "12", 2, 2, 0, Qt::Key_Period, nada, "12,", 3, false},
    {"no separator without decimals", "12", 0, 2, 0, Qt::Key_Comma, nada, "12", 2, true},
    {"the separator goes behind the one there", "12,50", 2, 0, 0, Qt::Key_Period, nada, "12,50", 3, false},
    {"the separator cuts beyond the decimals", "12345", 2, 2, 0, Qt::Key_Comma, nada, "12,34", 3, false},
    {"the separator replaces all selected", "12345", 2, -1, 0, Qt::Key_Comma, nada, ",", 1, false},
    {"minus makes a positive negative", "12,5", 2, 1, 0, Qt::Key_Minus, nada, "-12,5", 2, false},
    {"minus makes a negative positive", "-12,5", 2, 3, 0, Qt::Key_Minus, nada, "12,5", 2, false},
    {"minus at the start of a negative", "-12", 2, 0, 0, Qt::Key_Minus, nada, "12", 0, false},
    {"minus leaves zero alone", "0,00", 2, 4, 0, Qt::Key_Minus, nada, "0,00", 4, false},
    {"minus keeps the selection on its digits", "12,5", 2, 1, 2, Qt::Key_Minus, nada, "-12,5", -1, false},
    {"minus replaces all selected", "12,50", 2, -1, 0, Qt::Key_Minus, nada, "-", 1, false},
    {"nothing before a negative's sign", "-12", 2, 0, 0, Qt::Key_5, nada, "-12", 0, true},
    {"no backspace before a negative's sign", "-12", 2, 0, 0, Qt::Key_Backspace, nada, "-12", 0, true},
    {"a selection at the start of a negative", "-12", 2, 0, 2, Qt::Key_5, nada, "52", 1, false},
    {"a decimal past the cap at the end beeps", "1,25", 2, 4, 0, Qt::Key_7, nada, "1,25", 4, true},
    {"a decimal past the cap pushes out the last", "1,25", 2, 2, 0, Qt::Key_7, nada, "1,72", 3, false},
    {"digits before the separator are free", "1,25", 2, 1, 0, Qt::Key_7, nada, "17,25", 2, false},
    {"a selected decimal is replaced", "1,25", 2, 2, 1, Qt::Key_7, nada, "1,75", 3, false},
    {"backspace is never capped", "1,25", 2, 4, 0, Qt::Key_Backspace, nada, "1,2", 3, false},
    {"ctrl+a beeps", "1,25", 2, 4, 0, Qt::Key_A, ctrl, "1,25", 4, true},
    {"ctrl+z beeps", "1,25", 2, 4, 0, Qt::Key_Z, ctrl, "1,25", 4, true},
    {"ctrl+v pastes past the cap", "1,25", 2, 4, 0, Qt::Key_V, ctrl, "1,25999", 7, false},
    {"ctrl+x cuts", "1,25", 2, 2, 2, Qt::Key_X, ctrl, "1,", 2, false},
    {"arrows move the caret", "12", 2, 2, 0, Qt::Key_Left, nada, "12", 1, false},
};

// One edit serves every row, so each row resets the decimals, the text, the selection and the beep
// count before its key.
TEST_P(NumEditTest, EachKeyDoesWhatItsRowSays)
{
    entra();
    for (const Teclado& t : teclado) {
        SCOPED_TRACE(t.caso);
        // Every row refills the clipboard, so ctrl+v always pastes "999" even after the ctrl+x row
        // has put "25" there.
        QApplication::clipboard()->setText(QStringLiteral("999"));
        // Decimals are set before the text, since writing Decimals rewrites the text.
        edit->setDecimals(t.decimais);
        edit->setText(local(QString::fromUtf8(t.inicio)));
        if (t.cursor < 0)
            edit->selectAll();
        else if (t.selecao > 0)
            edit->setSelection(t.cursor, t.selecao);
        else
            edit->setCursorPosition(t.cursor);
        bipes = 0;
        // A single key click; the row then checks the text, the caret and whether exactly one beep
        // came.
        QTest::keyClick(edit, t.tecla, t.modificadores);
        EXPECT_EQ(edit->text(), local(QString::fromUtf8(t.resultado)));
        if (t.cursorFinal >= 0) {
            EXPECT_EQ(edit->cursorPosition(), t.cursorFinal);
        }
        EXPECT_EQ(bipes, t.bipa ? 1 : 0);
    }
    // The selection kept on the same digits, checked apart.
    edit->setText(local("12,5"));
    edit->setSelection(1, 2);
    QTest::keyClick(edit, Qt::Key_Minus);
    EXPECT_EQ(edit->selectedText(), local("2,"));
    // None of the table's keys, Tab-like or not, may move the focus away or run onExit.
    EXPECT_TRUE(edit->hasFocus()) << "no key of the table left the edit";
    EXPECT_EQ(saidas, 0);
}

TEST_P(NumEditTest, TypingANumberFromTheSelectedTextGivesItsValue)
{
    // After entra the whole text is selected, so the first typed digit replaces it.
    entra();
    QTest::keyClicks(edit, QStringLiteral("1234.5"));
    // The point key types the locale's separator in either locale, so "1234.5" reads as 1234.5 in
    // both.
    EXPECT_DOUBLE_EQ(edit->Value(), 1234.5) << "the point key types the separator in every locale";
    QTest::keyClick(edit, Qt::Key_Home);
    // Minus with the caret at the start makes the value negative without a beep.
    QTest::keyClick(edit, Qt::Key_Minus);
    EXPECT_DOUBLE_EQ(edit->Value(), -1234.5);
    EXPECT_EQ(bipes, 0);
}

TEST_P(NumEditTest, AReadOnlyEditTakesNoTypedKey)
{
    entra();
    // The value is written before read-only is turned on; the loop checks that no typed key
    // changes "5,00" afterwards.
    edit->setValue(5);
    edit->setReadOnly(true);
    edit->setCursorPosition(0);
    for (const Qt::Key tecla : {Qt::Key_1, Qt::Key_Minus, Qt::Key_Backspace, Qt::Key_Comma})
        QTest::keyClick(edit, tecla);
    EXPECT_EQ(edit->text(), local("5,00"));
}

// ---- the display without focus ---------------------------------------------------

// The same picture, allowing the text a pixel or two of horizontal shift
// (a plain line edit leaves room for its caret at the right).
bool mesmoDesenho(const QImage& a, const QImage& b)
{
    // Pictures of different sizes never match.
    if (a.size() != b.size())
        return false;
    // Tries a horizontal shift of up to two pixels either way. It skips a margin of 3 pixels at
    // the top and bottom and 5 at the sides, so x + dx always stays inside the image.
    for (int dx = -2; dx <= 2; ++dx) {
        bool igual = true;
        for (int y = 3; igual && y < a.height() - 3; ++y)
            for (int x = 5; igual && x < a.width() - 5; ++x)
                igual = a.pixel(x, y) == b.pixel(x + dx, y);
        if (igual)
            return true;
    }
    return false;
}

// Each case compares the edit's unfocused painting with a plain QLineEdit that holds the expected
// formatted text under the same alignment and enabled state.
TEST_P(NumEditTest, WithoutFocusItPaintsTheFormattedValueAlignedAndGreyWhenDisabled)
{
    edit->setDecimals(3);
    edit->setText(local("-1234567,5"));
    // The reference has the edit's size and font, so the same text paints in the same place.
    QLineEdit referencia;
    referencia.resize(edit->size());
    referencia.setFont(edit->font());

    struct Caso {
        const char* caso;
        bool separador;
        Qt::Alignment alinhamento;
        bool habilitado;
        const char* mostra; // "G" the locale's group separator, "D" its decimal one
    };
    const Caso casos[] = {
        {"thousands separators, right", true, Qt::AlignRight, true, "-1G234G567D500"},
        {"no separators, left", false, Qt::AlignLeft, true, "-1234567D500"},
        {"centred", true, Qt::AlignHCenter, true, "-1G234G567D500"},
        {"disabled", true, Qt::AlignRight, false, "-1G234G567D500"},
    };
    // Fills in the template with the locale's separators: under pt_BR, "-1G234G567D500" becomes
    // "-1.234.567,500", and under en_US, "-1,234,567.500".
    const auto mostrado = [&](const char* modelo) {
        return QString::fromLatin1(modelo)
            .replace(QLatin1Char('G'), GetParam().groupSeparator())
            .replace(QLatin1Char('D'), edit->separadorDecimal());
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.caso);
        edit->setShowSeparator(c.separador);
        edit->setAlignment(c.alinhamento | Qt::AlignVCenter);
        edit->setEnabled(c.habilitado);
        referencia.setAlignment(c.alinhamento | Qt::AlignVCenter);
        referencia.setEnabled(c.habilitado);
        referencia.setText(mostrado(c.mostra));
        // textoExibido is what the edit paints without focus, checked as text before the pictures
        // are compared.
        EXPECT_EQ(edit->textoExibido(edit->Value()), mostrado(c.mostra));
        EXPECT_TRUE(mesmoDesenho(edit->grab().toImage(), referencia.grab().toImage()));
    }
    // A disabled edit's text is in the grey of the palette, not its text colour.
    QLineEdit habilitada;
    habilitada.resize(edit->size());
    habilitada.setText(mostrado(casos[3].mostra));
    habilitada.setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    EXPECT_FALSE(mesmoDesenho(edit->grab().toImage(), habilitada.grab().toImage()));
}

// ---- leaving out of range -----------------------------------------------------------

TEST_P(NumEditTest, LeavingOutOfRangeCallsOnOutOfRangeKeepsTheFocusAndSkipsTheExit)
{
    // The range is 1 to 10 and both bounds count as inside it, as the last step of this test
    // shows.
    edit->setMinValue(1);
    edit->setMaxValue(10);
    int foraDaFaixa = 0;
    edit->OnOutOfRange = [&](TNumEdit* sender) {
        EXPECT_EQ(sender, edit);
        ++foraDaFaixa;
    };
    entra();
    // entra took the focus from the other edit and ran its onExit, so the count starts again from
    // here.
    saidasOutro = 0; // the focus was there when the window opened
    // The text was fully selected on entry, so "20" replaces it.
    QTest::keyClicks(edit, QStringLiteral("20"));

    // Tab would leave the edit with 20, which is out of range; the leave is refused and the
    // callback is called instead.
    QTest::keyClick(edit, Qt::Key_Tab);
    EXPECT_EQ(foraDaFaixa, 1);
    EXPECT_EQ(QApplication::focusWidget(), edit);
    EXPECT_EQ(edit->selectedText(), "20") << "the text as typed, selected";
    EXPECT_EQ(saidas, 0) << "the form's exit handler does not run";
    EXPECT_EQ(saidasOutro, 0) << "nor does the control the focus was going to leave";
    EXPECT_EQ(bipes, 0) << "OnOutOfRange speaks instead of the beep";

    // Without OnOutOfRange, the beep.
    edit->OnOutOfRange = nullptr;
    // With no callback set, a focus change by the mouse is refused the same way, but with a beep.
    other->setFocus(Qt::MouseFocusReason);
    EXPECT_EQ(QApplication::focusWidget(), edit);
    EXPECT_EQ(bipes, 1);
    EXPECT_EQ(saidas, 0);

    // The bounds belong to the range; inside it the edit is left as usual.
    QTest::keyClicks(edit, QStringLiteral("10"));
    // The refused leave left "20" selected, so "10" replaces it; 10 equals the maximum, so Tab now
    // moves the focus on.
    QTest::keyClick(edit, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), other);
    EXPECT_EQ(saidas, 1);
    // The other edit only gains the focus here, so its onExit count stays at 0.
    EXPECT_EQ(saidasOutro, 0);
}

// No range was given, so -99999 leaves on Tab with no beep and no callback.
TEST_P(NumEditTest, WithoutARangeAnyValueLeaves)
{
    entra();
    QTest::keyClicks(edit, QStringLiteral("99999"));
    QTest::keyClick(edit, Qt::Key_Home);
    QTest::keyClick(edit, Qt::Key_Minus);
    QTest::keyClick(edit, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), other);
    EXPECT_EQ(saidas, 1);
    EXPECT_EQ(bipes, 0);
}

} // namespace
