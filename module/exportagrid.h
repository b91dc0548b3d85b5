#pragma once

#include "core/spreadsheet.h"

#include <Qt>

class QAbstractItemView;

namespace korva::module {

// Role through which a grid model gives a column's spreadsheet number format
// (an Excel format code such as "#,##0.000"), asked of the horizontal header.
constexpr int SpreadsheetFormatRole = Qt::UserRole + 900;

// The grid as a sheet: its visible columns with their titles and widths,
// every row (groups expanded), values as the model holds them, and the
// grid's colours and bold text.
core::Sheet sheetFromView(const QAbstractItemView& view);

// Asks for a file and writes the grid to it: .xlsx or .xls by the
// extension, anything else refused with "Extensão de arquivo não suportada!".
void ExportaGridExcel(const QAbstractItemView& view);

} // namespace korva::module
