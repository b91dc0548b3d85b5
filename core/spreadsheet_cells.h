#pragma once

// What both spreadsheet writers share: how a grid value becomes a cell, which
// style a cell gets, and the limits and errors of the formats.

#include "core/spreadsheet.h"

#include <compare>
#include <functional>

namespace korva::core::sheetcells {

struct CellContent {
    enum class Kind { Empty, Number, Text };
    Kind kind = Kind::Empty;
    double number = 0;
    QString text;
    QString dateFormat; // the format a date takes when its column names none
};

CellContent cellContent(const QVariant& value);

enum class HAlign { General, Left, Center, Right, Justify };
enum class VAlign { Bottom, Top, Center };

struct CellStyle {
    QString numberFormat; // empty = general
    HAlign horizontal = HAlign::General;
    VAlign vertical = VAlign::Bottom;
    bool bold = false;
    std::optional<Rgb> background;
    std::optional<Rgb> foreground;

    std::weak_ordering operator<=>(const CellStyle&) const = default;
    bool operator==(const CellStyle&) const = default;
};

// Visits the header row (row 0) and then every data row, left to right.
// Empty cells are visited only when they carry a fill, the one thing an empty
// cell shows. Cells past the last column are not exported.
using CellVisitor = std::function<void(int row, int col, const CellContent&, const CellStyle&)>;
void forEachCell(const Sheet& sheet, const CellVisitor& visit);

// Excel refuses some characters and more than 31 of them in a sheet name.
QString sheetTitle(const QString& name);

// Column width as Excel stores it, in 1/256 of a character: the cell padding
// is included, so a width of 10 characters shows as 10 in Excel.
int storedColumnWidth256(double widthChars);

// Throws when the sheet has more rows (header included) or columns than the
// format holds.
void checkLimits(const Sheet& sheet, int maxRows, int maxColumns, const QString& path);

[[noreturn]] void failWrite(const QString& path, const QString& reason);

} // namespace korva::core::sheetcells
