/*
 * Turns a Qt table or tree view into a spreadsheet sheet and writes it as XLSX or XLS.
 * sheetFromView picks the visible columns and reads their titles, widths in average characters,
 * first-row alignment and header number format. collectRows then fills the rows depth-first
 * through cellOf, which takes each cell's raw value and its font and colour roles.
 * ExportaGridExcel asks for the file through the current Dialogs service, confirms an overwrite
 * and chooses the writer by extension.
 */
#include "module/exportagrid.h"

#include "module/dialogs.h"
#include "module/stylerepository.h"

#include <QAbstractItemView>
#include <QBrush>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QFontMetrics>
#include <QHeaderView>
#include <QTableView>
#include <QTreeView>

#include <stdexcept>

namespace korva::module {

namespace {

core::Rgb rgb(const QColor& c)
{
    // Alpha is dropped; the sheet keeps only red, green and blue.
    return {uint8_t(c.red()), uint8_t(c.green()), uint8_t(c.blue())};
}

bool columnHidden(const QAbstractItemView& view, int column)
{
    // Only table and tree views can hide columns or report widths; any other view exports every
    // column at 64 pixels wide.
    if (auto* table = qobject_cast<const QTableView*>(&view))
        return table->isColumnHidden(column);
    if (auto* tree = qobject_cast<const QTreeView*>(&view))
        return tree->isColumnHidden(column);
    return false;
}

int columnWidth(const QAbstractItemView& view, int column)
{
    if (auto* table = qobject_cast<const QTableView*>(&view))
        return table->columnWidth(column);
    if (auto* tree = qobject_cast<const QTreeView*>(&view))
        return tree->columnWidth(column);
    return 64;
}

core::SheetCell cellOf(const QModelIndex& index)
{
    core::SheetCell cell;
    // EditRole comes first, so a number or date goes out as its value rather than its displayed
    // text; DisplayRole serves models that give no edit value.
    QVariant value = index.data(Qt::EditRole);
    if (!value.isValid())
        value = index.data(Qt::DisplayRole);
    cell.value = value;
    if (const QVariant font = index.data(Qt::FontRole); font.isValid())
        cell.bold = font.value<QFont>().bold();
    // A brush with no pattern counts as no background, while any valid foreground is taken.
    if (const QVariant bg = index.data(Qt::BackgroundRole); bg.isValid() && bg.value<QBrush>().style() != Qt::NoBrush)
        cell.background = rgb(bg.value<QBrush>().color());
    if (const QVariant fg = index.data(Qt::ForegroundRole); fg.isValid())
        cell.foreground = rgb(fg.value<QBrush>().color());
    return cell;
}

// Rows in display order, children right after their group row.
void collectRows(const QAbstractItemModel& model, const QModelIndex& parent, const std::vector<int>& columns,
                 core::Sheet& sheet)
{
    for (int r = 0; r < model.rowCount(parent); ++r) {
        std::vector<core::SheetCell> row;
        row.reserve(columns.size());
        for (int c : columns)
            row.push_back(cellOf(model.index(r, c, parent)));
        sheet.rows.push_back(std::move(row));
        // Children hang under the row's first column, so a group's rows follow it: group A, its
        // rows, then group B.
        const QModelIndex first = model.index(r, 0, parent);
        if (model.hasChildren(first))
            collectRows(model, first, columns, sheet);
    }
}

} // namespace

core::Sheet sheetFromView(const QAbstractItemView& view)
{
    core::Sheet sheet;
    const QAbstractItemModel* model = view.model();
    if (!model)
        return sheet;
    sheet.name = view.objectName().isEmpty() ? QStringLiteral("Grid") : view.objectName();
    sheet.headerBackground = rgb(windowsStandardStyles().Header.background);
    const QFontMetrics metrics(view.font());
    // Kept at least 1 so the division below never divides by zero; a 120-pixel column at 6 pixels
    // per character is 20 characters wide.
    const int charWidth = std::max(1, metrics.averageCharWidth());
    std::vector<int> columns;
    for (int c = 0; c < model->columnCount(); ++c) {
        if (columnHidden(view, c))
            continue;
        // columns keeps the model numbers of the visible columns, so each row's cells line up with
        // sheet.columns.
        columns.push_back(c);
        core::SheetColumn column;
        column.title = model->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
        column.widthChars = double(columnWidth(view, c)) / charWidth;
        // Alignment comes from the first row's cell; without rows or without that role, the column
        // aligns left.
        const QVariant align = model->rowCount() > 0 ? model->index(0, c).data(Qt::TextAlignmentRole) : QVariant();
        column.alignment = align.isValid() ? Qt::Alignment(align.toInt()) : Qt::AlignLeft;
        column.numberFormat = model->headerData(c, Qt::Horizontal, SpreadsheetFormatRole).toString();
        sheet.columns.push_back(std::move(column));
    }
    collectRows(*model, QModelIndex(), columns, sheet);
    return sheet;
}

void ExportaGridExcel(const QAbstractItemView& view)
{
    QString path = Dialogs::current().saveFileName(QStringLiteral("Exportar dados do grid"),
                                                   QStringLiteral("Excel XLSX (*.xlsx);;Excel XLS (*.xls)"));
    if (path.isEmpty())
        return;
    // A name typed without extension gets the dialog's default one, which no
    // writer takes: the user is told so below.
    if (QFileInfo(path).suffix().isEmpty())
        path += QStringLiteral(".Null");
    if (QFile::exists(path)
        && Dialogs::current().messageDlg(QStringLiteral("Arquivo já existe. Deseja substituí-lo?"),
                                         MsgType::Confirmation, Yes | No) != Yes)
        return;
    // Upper-cased so "dados.xlsx" and "dados.XLSX" pick the same writer; ".Null" matches neither
    // and is refused.
    const QString extension = QStringLiteral(".") + QFileInfo(path).suffix().toUpper();
    if (extension == QLatin1String(".XLS"))
        core::writeXls(sheetFromView(view), path);
    else if (extension == QLatin1String(".XLSX"))
        core::writeXlsx(sheetFromView(view), path);
    else
        throw std::runtime_error("Extensão de arquivo não suportada!");
    // Reached only when the writer returned; a throwing writer or a refused extension leaves the
    // exception to the caller.
    Dialogs::current().messageDlg(QStringLiteral("Exportação do grid concluída."), MsgType::Information, Ok);
}

} // namespace korva::module
