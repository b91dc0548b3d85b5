/*
 * Turns grid values into cells for both spreadsheet writers and holds the helpers they share:
 * sheet-name cleaning, column-width conversion, size checks and the write error. cellContent maps
 * each QVariant type to a number (dates and times become day counts with a default format), a
 * text, or nothing. forEachCell walks the header and then the data rows. It pairs each content
 * with a style built from the column's alignment and the cell's bold flag and colours, and hands
 * both to the writer's visitor. checkLimits and failWrite throw std::runtime_error, so a writer
 * can stop before or during output.
 */
#include "core/spreadsheet_cells.h"

#include <QDateTime>

#include <cmath>
#include <stdexcept>

namespace korva::core::sheetcells {

namespace {

// Excel counts days from 1899-12-30 in its 1900 date system (the day before
// its phantom 29 February 1900), which is what both formats store.
const QDate excelEpoch(1899, 12, 30);
// Divides a millisecond count into a fraction of a day: noon, 43,200,000 ms, gives 0.5.
constexpr double msPerDay = 86400000.0;

// Excel's limit for the text of one cell.
constexpr qsizetype maxCellText = 32767;

// Only these arithmetic types count as numbers; a QString holding digits is not one and is
// exported as text by cellContent's default branch.
bool isNumeric(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::Int: case QMetaType::UInt: case QMetaType::LongLong:
    case QMetaType::ULongLong: case QMetaType::Long: case QMetaType::ULong:
    case QMetaType::Short: case QMetaType::UShort: case QMetaType::SChar:
    case QMetaType::UChar: case QMetaType::Double: case QMetaType::Float:
        return true;
    default:
        return false;
    }
}

// NaN and the infinities give an empty cell. The date format travels only as the fallback that
// forEachCell uses when the column names no format.
CellContent number(double value, const QString& dateFormat = {})
{
    if (!std::isfinite(value))
        return {};
    return {CellContent::Kind::Number, value, {}, dateFormat};
}

// Texts longer than 32,767 UTF-16 units are cut at that length. If the last kept unit would be a
// high surrogate, 32,766 units are kept instead, so no half of a pair is left.
CellContent text(QString value)
{
    if (value.isEmpty())
        return {};
    if (value.size() > maxCellText) {
        qsizetype cut = maxCellText;
        if (value.at(cut - 1).isHighSurrogate())
            --cut;
        value.truncate(cut);
    }
    return {CellContent::Kind::Text, 0, value, {}};
}

// The first matching flag wins, in the order left, right, center, justify, so left plus right
// gives Left; with no horizontal flag the result is General.
HAlign horizontal(Qt::Alignment a)
{
    if (a & Qt::AlignLeft)
        return HAlign::Left;
    if (a & Qt::AlignRight)
        return HAlign::Right;
    if (a & Qt::AlignHCenter)
        return HAlign::Center;
    if (a & Qt::AlignJustify)
        return HAlign::Justify;
    return HAlign::General;
}

// Only top and vertical centre are mapped. AlignBottom, and the case of no vertical flag, both
// give Bottom.
VAlign vertical(Qt::Alignment a)
{
    if (a & Qt::AlignTop)
        return VAlign::Top;
    if (a & Qt::AlignVCenter)
        return VAlign::Center;
    return VAlign::Bottom;
}

} // namespace

// Invalid and null values are empty cells; a bool is stored as the number 1 or 0.
CellContent cellContent(const QVariant& value)
{
    if (!value.isValid() || value.isNull())
        return {};
    switch (value.typeId()) {
    case QMetaType::Bool:
        return number(value.toBool() ? 1 : 0);
    case QMetaType::QDate: {
        const QDate d = value.toDate();
        // A date becomes its day count from the epoch: 1900-01-01 is two days after 1899-12-30, so
        // it is stored as 2.
        return d.isValid() ? number(excelEpoch.daysTo(d), "dd/mm/yyyy") : CellContent{};
    }
    case QMetaType::QDateTime: {
        // Wall-clock time as the grid shows it: the database keeps
        // timestamps without time zone.
        const QDateTime dt = value.toDateTime();
        if (!dt.isValid())
            return {};
        // Whole days plus the time as a fraction: 1900-01-01 18:00 gives 2 + 0.75 = 2.75.
        return number(excelEpoch.daysTo(dt.date()) + dt.time().msecsSinceStartOfDay() / msPerDay,
                      "dd/mm/yyyy hh:mm:ss");
    }
    case QMetaType::QTime: {
        const QTime t = value.toTime();
        // A bare time has no day part, so 06:00 becomes 0.25.
        return t.isValid() ? number(t.msecsSinceStartOfDay() / msPerDay, "hh:mm:ss") : CellContent{};
    }
    default:
        // Any other type goes through toString; text() then leaves an empty result as an empty
        // cell and truncates an overlong one.
        return isNumeric(value) ? number(value.toDouble()) : text(value.toString());
    }
}

void forEachCell(const Sheet& sheet, const CellVisitor& visit)
{
    const int columns = int(sheet.columns.size());
    for (int c = 0; c < columns; ++c) {
        const SheetColumn& column = sheet.columns[c];
        // Header cells take the column's alignment and the sheet's bold flag and header
        // background, with no number format and no font colour.
        const CellStyle style{{}, horizontal(column.alignment), vertical(column.alignment),
                              sheet.boldHeader, sheet.headerBackground, {}};
        const CellContent content = text(column.title);
        // A header with an empty title is still visited when there is a header background, so the
        // fill runs across the whole row.
        if (content.kind != CellContent::Kind::Empty || style.background)
            visit(0, c, content, style);
    }
    for (size_t r = 0; r < sheet.rows.size(); ++r) {
        const auto& row = sheet.rows[r];
        // A row shorter than the column list stops at its own end; cells beyond the last column
        // are never read.
        for (int c = 0; c < std::min(columns, int(row.size())); ++c) {
            const SheetColumn& column = sheet.columns[c];
            const SheetCell& cell = row[c];
            const CellContent content = cellContent(cell.value);
            if (content.kind == CellContent::Kind::Empty && !cell.background)
                continue;
            // The column's number format overrides the value's date format; with neither, the
            // format stays empty, meaning general.
            const QString format = column.numberFormat.isEmpty() ? content.dateFormat : column.numberFormat;
            // Data rows are shifted down by one because row 0 holds the header.
            visit(int(r) + 1, c, content,
                  {format, horizontal(column.alignment), vertical(column.alignment), cell.bold,
                   cell.background, cell.foreground});
        }
    }
}

QString sheetTitle(const QString& name)
{
    QString title = name;
    for (QChar& ch : title) {
        if (QStringLiteral("[]:*?/\\").contains(ch) || ch.unicode() < 0x20)
            ch = u'_';
    }
    // Leading apostrophes go before the cut and trailing ones after it, because cutting to 31
    // characters can leave a new apostrophe at the end.
    while (title.startsWith(u'\''))
        title.remove(0, 1);
    // A title over 31 units keeps 31, or 30 when the 31st unit is a high surrogate, so no pair is
    // split.
    title.truncate(title.size() > 31 && title.at(30).isHighSurrogate() ? 30 : 31);
    while (title.endsWith(u'\''))
        title.chop(1);
    // A title that is empty or only spaces falls back to a default name; any other title is
    // returned untrimmed.
    return title.trimmed().isEmpty() ? QStringLiteral("Planilha1") : title;
}

// Worked example: 10 characters gives int(70.5) = 70 pixels, plus 5 is 75, and 75 / 7 * 256 =
// 2742.86, stored as 2742.
int storedColumnWidth256(double widthChars)
{
    // Excel measures in widths of the digit "0" (7 pixels in its default
    // fonts) and adds 5 pixels of padding; libxlsxwriter rounds the same way.
    constexpr double digit = 7.0, padding = 5.0;
    // Below one character the padding is scaled with the width rather than added whole: 0.5 gives
    // int(6.5) = 6 pixels, so 6 / 7 * 256 is stored as 219.
    if (widthChars < 1)
        return int(int(widthChars * (digit + padding) + 0.5) / digit * 256.0);
    return int((int(widthChars * digit + 0.5) + padding) / digit * 256.0);
}

void checkLimits(const Sheet& sheet, int maxRows, int maxColumns, const QString& path)
{
    // The header row counts here: with a limit of 65,536, up to 65,535 data rows pass, since only
    // a total above the limit fails.
    const qsizetype rows = qsizetype(sheet.rows.size()) + 1;
    if (rows > maxRows)
        failWrite(path, QStringLiteral("a planilha tem %1 linhas e o formato comporta %2.").arg(rows).arg(maxRows));
    if (qsizetype(sheet.columns.size()) > maxColumns)
        failWrite(path, QStringLiteral("a planilha tem %1 colunas e o formato comporta %2.")
                            .arg(sheet.columns.size()).arg(maxColumns));
}

void failWrite(const QString& path, const QString& reason)
{
    // Wraps the path and the reason into one message; toStdString hands it to runtime_error as
    // UTF-8.
    throw std::runtime_error(
        QStringLiteral("Não foi possível gravar o arquivo \"%1\": %2").arg(path, reason).toStdString());
}

} // namespace korva::core::sheetcells
