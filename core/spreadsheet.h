#pragma once

#include <QString>
#include <QVariant>
#include <Qt>

#include <cstdint>
#include <optional>
#include <vector>

namespace korva::core {

// A colour of our own so that core stays free of Qt Gui.
struct Rgb {
    std::uint8_t r = 0, g = 0, b = 0;
    auto operator<=>(const Rgb&) const = default;
};

struct SheetColumn {
    QString title;
    double widthChars = 10; // in characters of the default font; <= 0 keeps the default width
    Qt::Alignment alignment;
    // Excel format code ("#,##0.000", "dd/mm/yyyy"); empty = general, or the
    // default date format when the cell holds a date.
    QString numberFormat;
};

// double/int → number; QString → text; QDate, QDateTime, QTime → date serial
// number (default formats "dd/mm/yyyy", "dd/mm/yyyy hh:mm:ss", "hh:mm:ss");
// bool → 1/0; null or invalid → empty cell.
struct SheetCell {
    QVariant value;
    bool bold = false;
    std::optional<Rgb> background;
    std::optional<Rgb> foreground;
};

// One worksheet: a header row with the column titles, then the rows.
struct Sheet {
    QString name;
    std::vector<SheetColumn> columns;
    std::vector<std::vector<SheetCell>> rows;
    bool boldHeader = true;
    std::optional<Rgb> headerBackground;
};

// Both writers freeze the header row and replace an existing file. Texts are
// cut at Excel's 32,767 characters; cells past the last column are left out;
// the .xls palette holds 56 colours, further ones take the nearest. They throw
// std::runtime_error ("Não foi possível gravar o arquivo ...") when the file
// cannot be written or the sheet exceeds the format's rows or columns.
void writeXlsx(const Sheet& sheet, const QString& path);
// Legacy Excel 97–2003 workbook (BIFF8).
void writeXls(const Sheet& sheet, const QString& path);

} // namespace korva::core
