/*
 * Table model the grid reads a PesquisaQuery through. The query's listReset brings a full reset
 * that takes the row and column counts again; rowsAppended inserts rows at the end so the view
 * keeps its place. Counts change only between begin and end calls, while cells and titles are read
 * from the query at each request.
 */
#include "lookups/pesquisa_model.h"

#include "framework/gridmodel.h"

namespace korva::lookups {

PesquisaModel::PesquisaModel(PesquisaQuery* query, QObject* parent) : QAbstractTableModel(parent), query_(query)
{
    connect(query, &PesquisaQuery::listReset, this, &PesquisaModel::reset);
    connect(query, &PesquisaQuery::rowsAppended, this, &PesquisaModel::append);
    // The first reset takes counts from the list as it stands when the model is built.
    reset();
}

// The model counts what it announced, not what the query holds, so the
// views always hear of rows before they are asked for them.
void PesquisaModel::reset()
{
    beginResetModel();
    rows_ = query_->recordCount();
    columns_ = query_->fieldCount();
    endResetModel();
}

void PesquisaModel::append(int first, int last)
{
    // Only a batch that starts right after the announced rows is inserted; anything else resets.
    // Example: with 100 rows, (100, 199) inserts and makes 200; (150, 199) resets.
    if (first != rows_ || last < first)
        return reset();
    beginInsertRows({}, first, last);
    rows_ = last + 1;
    endInsertRows();
}

int PesquisaModel::rowCount(const QModelIndex& parent) const
{
    // A flat table: no index has children.
    return parent.isValid() ? 0 : rows_;
}

int PesquisaModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : columns_;
}

QVariant PesquisaModel::data(const QModelIndex& index, int role) const
{
    // The query may already hold other rows while this model waits for its reset.
    if (!index.isValid() || index.row() >= query_->recordCount() || index.column() >= query_->fieldCount())
        return {};
    const db::FieldType type = query_->fieldType(index.column());
    switch (role) {
    case Qt::DisplayRole:
        // Display shows the module's text form for the column type; EditRole keeps the raw value.
        return db::displayText(query_->value(index.row(), index.column()), type);
    case Qt::EditRole:
        return query_->value(index.row(), index.column());
    case Qt::TextAlignmentRole:
        return int(type == db::FieldType::Float ? Qt::AlignRight | Qt::AlignVCenter : Qt::AlignLeft | Qt::AlignVCenter);
    case framework::DatasetRowRole:
        // The row number under the framework's DatasetRowRole.
        return index.row();
    default:
        return {};
    }
}

QVariant PesquisaModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Vertical headers and sections outside the columns fall to the base class.
    if (orientation != Qt::Horizontal || section < 0 || section >= query_->fieldCount())
        return QAbstractTableModel::headerData(section, orientation, role);
    switch (role) {
    case Qt::DisplayRole:
    case framework::FieldNameRole:
        // The title and the FieldNameRole are both the query's column name.
        return query_->fieldName(section);
    default:
        return {};
    }
}

} // namespace korva::lookups
