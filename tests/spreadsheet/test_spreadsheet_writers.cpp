// Both writers produce the same sheet; real readers (xlrd, openpyxl) read
// each file back and we compare what they saw.
#include "core/spreadsheet.h"
#include "tests/spreadsheet/readers.h"

#include <QDateTime>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <limits>

using namespace korva::core;
using korva::test::ReadSheet;
using korva::test::readBack;

namespace {

// Pairs a format name with its writer; the name doubles as the file suffix that readBack uses to
// pick the reader.
struct Writer {
    const char* name;
    void (*write)(const Sheet&, const QString&);
};

// Each TEST_P below runs once per entry, against both formats.
const Writer writers[] = {{"xls", writeXls}, {"xlsx", writeXlsx}};

// googletest calls this to print the parameter in failure messages instead of dumping raw bytes.
void PrintTo(const Writer& w, std::ostream* os)
{
    *os << w.name;
}

constexpr Rgb pink{255, 199, 206}, blue{0, 0, 255}, black{0, 0, 0}, grey{217, 217, 217};

// Defaults give a 12-character column with no alignment and an empty format. Tests treat the empty
// format as "General" for plain values and as a type-based default for dates.
SheetColumn column(const QString& title, double width = 12, Qt::Alignment align = {}, const QString& format = {})
{
    return {title, width, align, format};
}

// Builds one row of unstyled cells, one per value.
std::vector<SheetCell> row(std::initializer_list<QVariant> values)
{
    std::vector<SheetCell> cells;
    for (const QVariant& v : values)
        cells.push_back({v});
    return cells;
}

class SpreadsheetWriters : public ::testing::TestWithParam<Writer> {
protected:
    // The file name holds "çã" to exercise non-ASCII paths in both the writer and the reader. Each
    // test gets its own temporary directory, so reusing the same name only overwrites files within
    // one test.
    ReadSheet roundTrip(const Sheet& sheet)
    {
        const QString path = dir_.filePath(QStringLiteral("Exportação.") + GetParam().name);
        GetParam().write(sheet, path);
        return readBack(path);
    }
    bool xls() const { return QByteArray(GetParam().name) == "xls"; }

    QTemporaryDir dir_;
};

// The name generator gives test names ending in "/xls" and "/xlsx".
INSTANTIATE_TEST_SUITE_P(BothFormats, SpreadsheetWriters, ::testing::ValuesIn(writers),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_P(SpreadsheetWriters, EveryRowComesBackWithItsAccentedTexts)
{
    Sheet sheet{QStringLiteral("Ordens"),
                {column("Ordem"), column("Descrição", 40), column("Peso", 12, Qt::AlignRight, "#,##0.000"),
                 column("Produção")}};
    const QDate first(2024, 1, 1);
    for (int i = 0; i < 3000; ++i) {
        // Every fifth text needs UTF-16 in the legacy format ("—" is past Latin-1).
        const QString text = QStringLiteral("Peça nº %1 — corte Ø%2 açúcar").arg(i).arg(i % 7);
        // Row i holds i + 1, a text, i × 0.125 and a date i days after the first. With i = 7 the
        // text is "Peça nº 7 - corte Ø0 açúcar".
        sheet.rows.push_back(row({i + 1, i % 5 ? QString(text).replace(u'—', u'-') : text, i * 0.125,
                                  first.addDays(i)}));
    }
    const ReadSheet read = roundTrip(sheet);

    // The reader returns the header row plus 3000 data rows.
    ASSERT_EQ(read.rows.size(), 3001u);
    for (int i = 0; i < 3000; ++i) {
        const auto& expected = sheet.rows[i];
        EXPECT_EQ(read.at(i + 1, 0).value.toDouble(), i + 1) << i;
        EXPECT_EQ(read.at(i + 1, 1).value.toString(), expected[1].value.toString()) << i;
        EXPECT_EQ(read.at(i + 1, 2).value.toDouble(), i * 0.125) << i;
        // Dates read back as ISO text at midnight; for example i = 59 gives 2024-02-29T00:00:00,
        // since 2024 is a leap year.
        EXPECT_EQ(read.at(i + 1, 3).value.toString(), first.addDays(i).startOfDay().toString(Qt::ISODate)) << i;
    }
}

TEST_P(SpreadsheetWriters, NumbersComeBackExact)
{
    // 9007199254740992 is 2^53, the largest integer up to which every integer is exact in a
    // double. Booleans must arrive as numbers 1 and 0, not as a boolean cell type.
    const struct {
        QVariant value;
        double expected;
    } cases[] = {
        {1234.5, 1234.5}, {0.1, 0.1},   {-7, -7},         {0.0, 0},         {42u, 42},
        {qlonglong(9007199254740992LL), 9007199254740992.0}, {123456.789, 123456.789},
        {true, 1},        {false, 0},   {-0.000123, -0.000123},
    };
    Sheet sheet{QStringLiteral("Números"), {column("Valor")}};
    for (const auto& c : cases)
        sheet.rows.push_back(row({c.value}));
    const ReadSheet read = roundTrip(sheet);

    ASSERT_EQ(read.rows.size(), std::size(cases) + 1);
    for (size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(read.at(i + 1, 0).type, "number") << i;
        EXPECT_EQ(read.at(i + 1, 0).value.toDouble(), cases[i].expected) << i;
    }
}

TEST_P(SpreadsheetWriters, DatesComeBackAsDatesInTheColumnFormat)
{
    // Each case gets its own column because the number format belongs to the column. An empty
    // column format must fall back to a default chosen by the value's type: date, date and time,
    // or time alone.
    const struct {
        QVariant value;
        QString columnFormat, expectedFormat, expected;
    } cases[] = {
        {QDate(2024, 3, 15), "", "dd/mm/yyyy", "2024-03-15T00:00:00"},
        {QDateTime(QDate(2024, 3, 15), QTime(14, 30, 15)), "", "dd/mm/yyyy hh:mm:ss", "2024-03-15T14:30:15"},
        {QDateTime(QDate(1999, 12, 31), QTime(23, 59)), "dd/mm/yyyy hh:mm", "dd/mm/yyyy hh:mm", "1999-12-31T23:59:00"},
        {QDate(2031, 7, 1), "yyyy-mm-dd", "yyyy-mm-dd", "2031-07-01T00:00:00"},
        {QTime(6, 45, 30), "", "hh:mm:ss", "06:45:30"},
    };
    Sheet sheet{QStringLiteral("Datas")};
    std::vector<SheetCell> values;
    for (const auto& c : cases) {
        sheet.columns.push_back(column("Data", 18, {}, c.columnFormat));
        values.push_back({c.value});
    }
    sheet.rows.push_back(values);
    const ReadSheet read = roundTrip(sheet);

    for (size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(read.at(1, i).type, "date") << i;
        EXPECT_EQ(read.at(1, i).value.toString(), cases[i].expected) << i;
        EXPECT_EQ(read.at(1, i).format, cases[i].expectedFormat) << i;
    }
}

TEST_P(SpreadsheetWriters, HeaderHoldsTheTitlesAndStaysFrozen)
{
    // Every case writes a fresh file with the same name and checks it. Header bold and fill follow
    // the sheet settings, while the data row below must never turn bold.
    const struct {
        bool bold;
        std::optional<Rgb> background;
        QString expectedBackground;
    } cases[] = {{true, std::nullopt, ""}, {true, grey, "D9D9D9"}, {false, pink, "FFC7CE"}};
    for (const auto& c : cases) {
        Sheet sheet{QStringLiteral("Cabeçalho"), {column("Nº Ordem"), column("Situação"), column("Ø Peça")}};
        sheet.boldHeader = c.bold;
        sheet.headerBackground = c.background;
        sheet.rows.push_back(row({1, "Aberta", "Pernil"}));
        const ReadSheet read = roundTrip(sheet);

        EXPECT_TRUE(read.frozenHeader);
        for (size_t col = 0; col < sheet.columns.size(); ++col) {
            EXPECT_EQ(read.at(0, col).value.toString(), sheet.columns[col].title);
            EXPECT_EQ(read.at(0, col).bold, c.bold) << col;
            EXPECT_EQ(read.at(0, col).background, c.expectedBackground) << col;
            EXPECT_FALSE(read.at(1, col).bold) << col;
        }
    }
}

TEST_P(SpreadsheetWriters, ColumnsKeepWidthFormatAndAlignment)
{
    // Widths are checked within one character, as the comment below explains. Centre combined with
    // vertical centre must read back as horizontal "center". The header cell in row 0 must share
    // the column's alignment.
    const struct {
        double width;
        Qt::Alignment align;
        QString format, expectedAlign;
        QVariant value;
    } cases[] = {
        {6, Qt::AlignRight, "#,##0.000", "right", 1234.5},
        {12.5, Qt::AlignHCenter | Qt::AlignVCenter, "0.00%", "center", 0.25},
        {30, Qt::AlignLeft, "", "left", "Paleta suína"},
        {9, {}, "0", "general", 7},
    };
    Sheet sheet{QStringLiteral("Colunas")};
    std::vector<SheetCell> values;
    for (const auto& c : cases) {
        sheet.columns.push_back(column("Coluna", c.width, c.align, c.format));
        values.push_back({c.value});
    }
    sheet.rows.push_back(values);
    const ReadSheet read = roundTrip(sheet);

    ASSERT_EQ(read.widths.size(), std::size(cases));
    for (size_t i = 0; i < std::size(cases); ++i) {
        // Excel stores the width with the cell padding (under one character).
        ASSERT_TRUE(read.widths[i]) << i;
        EXPECT_GE(*read.widths[i], cases[i].width) << i;
        EXPECT_LT(*read.widths[i], cases[i].width + 1) << i;
        EXPECT_EQ(read.at(1, i).format, cases[i].format.isEmpty() ? "General" : cases[i].format) << i;
        EXPECT_EQ(read.at(1, i).align, cases[i].expectedAlign) << i;
        EXPECT_EQ(read.at(0, i).align, cases[i].expectedAlign) << i;
    }
}

TEST_P(SpreadsheetWriters, CellsKeepBoldFillAndFontColour)
{
    // SheetCell fields follow aggregate order: value, bold, background, foreground. Black must
    // read back as "000000", which is distinct from "" for the automatic colour.
    const struct {
        SheetCell cell;
        bool bold;
        QString background, foreground;
    } cases[] = {
        {{QStringLiteral("normal")}, false, "", ""},
        {{QStringLiteral("negrito"), true}, true, "", ""},
        {{12.5, false, pink}, false, "FFC7CE", ""},
        {{QStringLiteral("azul"), true, std::nullopt, blue}, true, "", "0000FF"},
        {{QStringLiteral("preto no cinza"), false, grey, black}, false, "D9D9D9", "000000"},
    };
    Sheet sheet{QStringLiteral("Cores"), {column("Texto")}};
    for (const auto& c : cases)
        sheet.rows.push_back({c.cell});
    const ReadSheet read = roundTrip(sheet);

    for (size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(read.at(i + 1, 0).bold, cases[i].bold) << i;
        EXPECT_EQ(read.at(i + 1, 0).background, cases[i].background) << i;
        EXPECT_EQ(read.at(i + 1, 0).foreground, cases[i].foreground) << i;
    }
}

TEST_P(SpreadsheetWriters, LongStringTableNeedsContinueRecords)
{
    // Latin-1 and UTF-16 texts, short and long, and single texts larger than
    // a whole record, so the string table runs over many CONTINUE records and
    // texts are split in both encodings.
    Sheet sheet{QStringLiteral("Textos"), {column("Latin-1", 50), column("UTF-16", 50)}};
    // Row i has 400 + 37i copies of Ø and 300 + 41i euro signs. At i = 59 that is 2583 and 2719
    // characters. The last row adds 20000 ç and 9000 em dashes.
    for (int i = 0; i < 60; ++i) {
        const QString latin = QStringLiteral("Lote %1 ").arg(i) + QString(400 + 37 * i, u'Ø');
        const QString wide = QStringLiteral("Lote %1 ").arg(i) + QString(300 + 41 * i, QChar(0x20AC));
        sheet.rows.push_back(row({latin, wide}));
    }
    sheet.rows.push_back(row({QString(20000, u'ç'), QString(9000, QChar(0x2014))}));
    const ReadSheet read = roundTrip(sheet);

    // There are 61 data rows plus the header, so 62 rows are read back.
    ASSERT_EQ(read.rows.size(), sheet.rows.size() + 1);
    for (size_t i = 0; i < sheet.rows.size(); ++i) {
        for (size_t col = 0; col < 2; ++col)
            EXPECT_EQ(read.at(i + 1, col).value.toString(), sheet.rows[i][col].value.toString()) << i << "," << col;
    }
    if (xls()) {
        EXPECT_GT(read.continueRecords, 10);
        // The record counts exist only in the xlrd output; for xlsx they stay -1 and are not
        // checked.
        EXPECT_LE(read.longestRecord, 8224);
    }
}

TEST_P(SpreadsheetWriters, EmptyCellsStayEmpty)
{
    // Six ways to write an empty cell: invalid variant, null and empty strings, invalid date, NaN,
    // and an empty value with a fill. The last case must keep its fill even with no value.
    const struct {
        SheetCell cell;
        QString background;
    } cases[] = {
        {{QVariant()}, ""},
        {{QString()}, ""},
        {{QStringLiteral("")}, ""},
        {{QDate()}, ""},
        {{std::numeric_limits<double>::quiet_NaN()}, ""},
        {{QVariant(), false, pink}, "FFC7CE"},
    };
    Sheet sheet{QStringLiteral("Vazios")};
    std::vector<SheetCell> cells;
    for (const auto& c : cases) {
        sheet.columns.push_back(column("Vazio"));
        cells.push_back(c.cell);
    }
    // The trailing "fim" column makes the row extend past the empty cells. Otherwise at() would
    // return its default cell, and the pink background could never be seen.
    sheet.columns.push_back(column("Fim"));
    cells.push_back({QStringLiteral("fim")});
    sheet.rows.push_back(cells);
    const ReadSheet read = roundTrip(sheet);

    for (size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(read.at(1, i).type, "empty") << i;
        EXPECT_EQ(read.at(1, i).background, cases[i].background) << i;
    }
    EXPECT_EQ(read.at(1, std::size(cases)).value.toString(), "fim");
}

TEST_P(SpreadsheetWriters, EmptySheetHasOnlyTheHeader)
{
    // With no data rows, the file must still hold the header row and keep it frozen.
    const Sheet sheet{QStringLiteral("Sem dados"), {column("Ordem"), column("Situação")}};
    const ReadSheet read = roundTrip(sheet);

    ASSERT_EQ(read.rows.size(), 1u);
    EXPECT_EQ(read.at(0, 0).value.toString(), "Ordem");
    EXPECT_EQ(read.at(0, 1).value.toString(), "Situação");
    EXPECT_TRUE(read.frozenHeader);
}

TEST_P(SpreadsheetWriters, SheetNameIsMadeAcceptableToExcel)
{
    // Slashes and brackets become underscores. An empty name becomes "Planilha1". Surrounding
    // quotes are dropped. Forty characters are cut to 31.
    const struct {
        QString name, expected;
    } cases[] = {
        {"Programação", "Programação"},
        {"Ordens 03/2024 [abertas]", "Ordens 03_2024 _abertas_"},
        {"", "Planilha1"},
        {"'Desossa'", "Desossa"},
        {QString(40, u'x'), QString(31, u'x')},
    };
    for (const auto& c : cases) {
        const Sheet sheet{c.name, {column("A")}};
        EXPECT_EQ(roundTrip(sheet).name, c.expected) << c.name.toStdString();
    }
}

TEST_P(SpreadsheetWriters, UnwritableFileRaisesAnErrorNamingIt)
{
    // The folder "não existe" is never created, so the write must fail.
    const QString path = dir_.filePath(QStringLiteral("não existe/planilha.") + GetParam().name);
    const Sheet sheet{QStringLiteral("Erro"), {column("A")}};
    try {
        GetParam().write(sheet, path);
        FAIL() << "no error";
    } catch (const std::runtime_error& e) {
        const QString message = QString::fromStdString(e.what());
        // The message must start with the Portuguese prefix and contain the full path, and no
        // partial file may be left behind.
        EXPECT_TRUE(message.startsWith(QStringLiteral("Não foi possível gravar o arquivo"))) << e.what();
        EXPECT_TRUE(message.contains(path)) << e.what();
    }
    EXPECT_FALSE(QFileInfo::exists(path));
}

TEST_P(SpreadsheetWriters, TooManyRowsOrColumnsRaiseAnError)
{
    // The first case adds data rows to the header until the total is one past the format's row
    // limit. The second asks for one column past the format's column limit.
    const struct {
        size_t rows, columns;
    } cases[] = {
        {xls() ? 65536u : 1048576u, 1}, // the header takes one row
        {0, xls() ? 257u : 16385u},
    };
    for (const auto& c : cases) {
        Sheet sheet{QStringLiteral("Grande"), std::vector<SheetColumn>(c.columns, column("A"))};
        sheet.rows.resize(c.rows);
        const QString path = dir_.filePath(QStringLiteral("grande.") + GetParam().name);
        EXPECT_THROW(GetParam().write(sheet, path), std::runtime_error) << c.rows << "x" << c.columns;
        EXPECT_FALSE(QFileInfo::exists(path));
    }
}

// Qt sets the C locale from the environment; under pt_BR printf writes a
// decimal comma. The pt_BR locale is compiled from the system's locale
// sources into a private folder, once.
QString ptBrLocales()
{
    // Both statics live for the whole test process, so localedef runs at most once. Whether the
    // result is usable is checked later by setlocale.
    static QTemporaryDir dir;
    static const bool built = QProcess::execute(QStringLiteral("localedef"),
        {"-i", "pt_BR", "-f", "UTF-8", dir.filePath(QStringLiteral("pt_BR.UTF-8"))}) >= 0;
    return built ? dir.path() : QString();
}

class BrazilianLocale {
public:
    BrazilianLocale()
    {
        // LOCPATH points the C library at the privately compiled locale before setlocale looks for
        // it.
        qputenv("LOCPATH", ptBrLocales().toLocal8Bit());
        active_ = std::setlocale(LC_ALL, "pt_BR.UTF-8") != nullptr;
    }
    ~BrazilianLocale()
    {
        // Restoring "C" and dropping LOCPATH keeps the comma locale from leaking into later tests
        // and into reader processes.
        std::setlocale(LC_ALL, "C");
        qunsetenv("LOCPATH");
    }
    bool active() const { return active_; }

private:
    bool active_ = false;
};

TEST_P(SpreadsheetWriters, NumbersSurviveACommaDecimalLocale)
{
    Sheet sheet{QStringLiteral("Vírgula"), {column("Peso", 12, {}, "#,##0.000")}};
    sheet.rows.push_back(row({1234.5}));
    sheet.rows.push_back(row({-0.125}));
    const QString path = dir_.filePath(QStringLiteral("virgula.") + GetParam().name);
    {
        BrazilianLocale locale;
        if (!locale.active())
            GTEST_SKIP() << "the pt_BR locale could not be built with localedef";
        // This proves the locale really switched before writing, so a pass means something.
        ASSERT_EQ(QByteArray(std::localeconv()->decimal_point), ",");
        GetParam().write(sheet, path);
    }
    const ReadSheet read = readBack(path);
    EXPECT_EQ(read.at(1, 0).value.toDouble(), 1234.5);
    EXPECT_EQ(read.at(2, 0).value.toDouble(), -0.125);
}

// Past 109 FAT sectors (about 7 MB) the compound file needs DIFAT sectors.
TEST(XlsWriter, WorkbookOverSevenMegabytesNeedsDifatSectors)
{
    Sheet sheet{QStringLiteral("Grande"), {column("Texto", 60)}};
    // Each row is about 32000 UTF-16 characters, roughly 64000 bytes. 130 rows give about 8.3 MB,
    // above 109 × 128 × 512 = 7,143,424 bytes.
    for (int i = 0; i < 130; ++i)
        sheet.rows.push_back(row({QStringLiteral("%1 ").arg(i) + QString(32000, QChar(0x20AC))}));
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("grande.xls"));
    writeXls(sheet, path);
    ASSERT_GT(QFileInfo(path).size(), 109 * 128 * 512);

    const ReadSheet read = readBack(path);
    ASSERT_EQ(read.rows.size(), sheet.rows.size() + 1);
    for (size_t i = 0; i < sheet.rows.size(); ++i) {
        const QString text = read.at(i + 1, 0).value.toString();
        // Expected length is 32000 plus the digits of i plus one space; for i = 12 that is 32003.
        EXPECT_EQ(text.size(), 32000 + QString::number(i).size() + 1) << i;
        EXPECT_TRUE(text == sheet.rows[i][0].value.toString()) << i;
    }
}

} // namespace
