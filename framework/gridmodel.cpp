/*
 * Presents a dataset to the grids as Qt item models. DatasetModel is a flat table that resolves
 * each GridColumn to a dataset field index, type, display format and alignment. It turns the
 * DataSource signals into model resets, row inserts, row removals and dataChanged. Edits go first
 * to an optional cell writer and otherwise to the dataset's field. GroupedDatasetModel sits on a
 * DatasetModel and builds a tree with one level per column that has a group index, the last level
 * holding dataset rows; column 0 carries the indentation, and leafOf_ maps each dataset row back
 * to its leaf. The tree is rebuilt on resets, row inserts and removals, and on any change that
 * moves a row to another group.
 */
#include "framework/gridmodel.h"

#include "framework/dbcontrols.h"
#include "module/errors.h"
#include "module/exportagrid.h"
#include "module/stylerepository.h"

#include <QBrush>
#include <QFont>
#include <QHash>

#include <QCoreApplication>

#include <algorithm>

namespace korva::framework {

// --- DatasetModel -------------------------------------------------------------

DatasetModel::DatasetModel(QObject* parent) : QAbstractTableModel(parent) {}

// Columns first, so the resolve done inside setDataSource already sees them.
DatasetModel::DatasetModel(DataSource* source, std::vector<GridColumn> columns, QObject* parent)
    : DatasetModel(parent)
{
    setColumns(std::move(columns));
    setDataSource(source);
}

db::Dataset* DatasetModel::dataset() const
{
    return source_ ? source_->dataSet() : nullptr;
}

void DatasetModel::setDataSource(DataSource* source)
{
    // All old connections are dropped inside the reset, so a replaced source no longer drives this
    // model.
    beginResetModel();
    for (auto& c : connections_)
        disconnect(c);
    source_ = source;
    if (source) {
        // A reset can reopen the dataset with other fields, so the indexes are resolved again
        // between begin and end.
        connections_[0] = connect(source, &DataSource::dataReset, this, [this] {
            beginResetModel();
            resolveFields();
            endResetModel();
        });
        connections_[1] = connect(source, &DataSource::rowChanged, this, &DatasetModel::rowChangedInDataset);
        // The dataset reports rows after it changed them; the views only
        // need the positions, which are the same either way.
        connections_[2] = connect(source, &DataSource::rowInserted, this, [this](int row) {
            beginInsertRows({}, row, row);
            endInsertRows();
        });
        connections_[3] = connect(source, &DataSource::rowRemoved, this, [this](int row) {
            beginRemoveRows({}, row, row);
            endRemoveRows();
        });
        // Leaving edit mode shows the stored row instead of the edit buffer.
        connections_[4] = connect(source, &DataSource::stateChanged, this, [this] {
            if (const db::Dataset* ds = dataset())
                rowChangedInDataset(ds->currentRow());
        });
    }
    // With no source every column resolves to field -1, and the model has no rows.
    resolveFields();
    endResetModel();
}

void DatasetModel::setColumns(std::vector<GridColumn> columns)
{
    beginResetModel();
    columns_ = std::move(columns);
    resolveFields();
    endResetModel();
}

int DatasetModel::columnOf(const QString& fieldName) const
{
    // The match ignores case and the first match wins; -1 when no column shows the field.
    for (size_t i = 0; i < columns_.size(); ++i)
        if (columns_[i].fieldName.compare(fieldName, Qt::CaseInsensitive) == 0)
            return int(i);
    return -1;
}

void DatasetModel::setCellColours(CellColourFunction colours)
{
    colours_ = std::move(colours);
    // One dataChanged over the whole table makes views fetch the new colours; nothing is emitted
    // while there are no rows.
    if (rowCount() > 0)
        emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
}

void DatasetModel::resolveFields()
{
    const db::Dataset* ds = dataset();
    resolved_.assign(columns_.size(), Resolved{});
    for (size_t i = 0; i < columns_.size(); ++i) {
        const GridColumn& c = columns_[i];
        Resolved& r = resolved_[i];
        // The field stays -1 while the dataset is closed or lacks the column; such a column shows
        // nothing and cannot be edited.
        r.field = ds && ds->active() ? ds->fieldIndex(c.fieldName) : -1;
        r.type = r.field >= 0 ? ds->fieldType(r.field) : db::FieldType::String;
        r.format = DisplayFormat(c.displayFormat);
        // An explicit alignment wins, then check boxes are centred, floats go right and the rest
        // left; a Float column with alignment 0 therefore shows right-aligned.
        if (c.alignment)
            r.alignment = c.alignment;
        else if (c.checkBox)
            r.alignment = Qt::AlignCenter;
        else if (r.type == db::FieldType::Float)
            r.alignment = Qt::AlignRight | Qt::AlignVCenter;
        else
            r.alignment = Qt::AlignLeft | Qt::AlignVCenter;
    }
}

void DatasetModel::rowChangedInDataset(int row)
{
    // Rows outside the model, such as -1 from a dataset with no current row, are ignored.
    if (row >= 0 && row < rowCount() && !columns_.empty())
        emit dataChanged(index(row, 0), index(row, columnCount() - 1));
}

QVariant DatasetModel::value(int row, int column) const
{
    const db::Dataset* ds = dataset();
    if (!ds || column < 0 || size_t(column) >= resolved_.size())
        return {};
    const int field = resolved_[size_t(column)].field;
    // Rows can go while the dataset keeps its controls waiting.
    if (field < 0 || row < 0 || row >= ds->recordCount() || field >= ds->fieldCount())
        return {};
    return ds->value(row, field);
}

QString DatasetModel::displayText(int row, int column) const
{
    if (column < 0 || size_t(column) >= resolved_.size())
        return {};
    const Resolved& r = resolved_[size_t(column)];
    const QVariant v = value(row, column);
    const auto& choices = columns_[size_t(column)].choices;
    // The first choice whose stored value matches gives the text; with no match, the column's
    // format is applied.
    if (!choices.empty()) {
        for (const auto& [stored, text] : choices)
            if (sameFieldValue(v, stored))
                return text;
    }
    return r.format.text(v, r.type);
}

bool DatasetModel::isChecked(int row, int column) const
{
    // Any value other than valueChecked, null included, shows as unchecked; columns_.at throws on
    // a bad column.
    return sameFieldValue(value(row, column), columns_.at(size_t(column)).valueChecked);
}

int DatasetModel::rowCount(const QModelIndex& parent) const
{
    const db::Dataset* ds = dataset();
    // A closed dataset shows no rows, even if it still holds records.
    return parent.isValid() || !ds || !ds->active() ? 0 : ds->recordCount();
}

int DatasetModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(columns_.size());
}

QVariant DatasetModel::colourData(int row, int column, int role) const
{
    if (!colours_)
        return {};
    // The callback is asked again for each colour or font role a view requests.
    const std::optional<CellColours> c = colours_(row, column);
    if (!c)
        return {};
    if (role == Qt::BackgroundRole)
        return c->background.isValid() ? QVariant(QBrush(c->background)) : QVariant();
    if (role == Qt::ForegroundRole)
        return c->text.isValid() ? QVariant(QBrush(c->text)) : QVariant();
    // Only the font role reaches this point; a cell that is not bold keeps the view's font.
    if (!c->bold)
        return {};
    QFont bold;
    bold.setBold(true);
    return bold;
}

QVariant DatasetModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return {};
    const int row = index.row(), column = index.column();
    const GridColumn& c = columns_.at(size_t(column));
    switch (role) {
    case Qt::DisplayRole:
        // Check box columns show no text, only their check state.
        return c.checkBox ? QVariant() : QVariant(displayText(row, column));
    case Qt::EditRole:
        return value(row, column);
    case Qt::CheckStateRole:
        return c.checkBox ? QVariant(isChecked(row, column) ? Qt::Checked : Qt::Unchecked) : QVariant();
    case Qt::TextAlignmentRole:
        return int(resolved_.at(size_t(column)).alignment);
    case Qt::BackgroundRole:
    case Qt::ForegroundRole:
    case Qt::FontRole:
        return colourData(row, column, role);
    // In this flat model the view row is the dataset row.
    case DatasetRowRole:
        return row;
    case ButtonRole:
        return c.button ? QVariant(true) : QVariant();
    case ChoicesRole: {
        if (c.choices.empty())
            return {};
        QVariantList choices;
        // Each choice goes out as a two-item list: the stored value, then the text.
        for (const auto& [stored, text] : c.choices)
            choices << QVariant(QVariantList{stored, text});
        return choices;
    }
    default:
        return {};
    }
}

Qt::ItemFlags DatasetModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
    const GridColumn& c = columns_.at(size_t(index.column()));
    // A cell is editable when neither the model nor the column is read-only, the field is resolved
    // and, when set, the cellEditable_ callback agrees.
    const bool editable = !readOnly_ && !c.readOnly && resolved_.at(size_t(index.column())).field >= 0
                          && (!cellEditable_ || cellEditable_(index.row(), index.column()));
    if (editable)
        f |= c.checkBox ? Qt::ItemIsUserCheckable : Qt::ItemIsEditable;
    return f;
}

bool DatasetModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!index.isValid())
        return false;
    const GridColumn& c = columns_.at(size_t(index.column()));
    if (role == Qt::CheckStateRole && c.checkBox) {
        // The check state becomes the column's own stored value, valueChecked or valueUnchecked.
        const bool checked = value.toInt() == Qt::Checked;
        return writeCell(index.row(), index.column(), checked ? c.valueChecked : c.valueUnchecked);
    }
    if (role == Qt::EditRole && !c.checkBox)
        return writeCell(index.row(), index.column(), value);
    return false;
}

bool DatasetModel::writeCell(int row, int column, const QVariant& value)
{
    // The flags are checked again so that a direct call cannot write to a read-only cell.
    const Qt::ItemFlags f = flags(index(row, column));
    if (!(f & (Qt::ItemIsEditable | Qt::ItemIsUserCheckable)))
        return false;
    if (cellWriter_) {
        // failed is cleared only when the writer returns; if guardSlot comes back after the writer
        // threw, failed stays true.
        bool taken = false, failed = true;
        module::guardSlot([&] {
            taken = cellWriter_(row, column, value);
            failed = false;
        });
        // A writer that failed has shown why; the model does not write the
        // cell behind its back.
        if (failed)
            return false;
        // A writer that returns false leaves the write to the dataset code below.
        if (taken)
            return true;
    }
    bool done = false;
    module::guardSlot([&] {
        db::Dataset* ds = dataset();
        // setRecNo counts from one, so view row 3 is record 4.
        if (ds->currentRow() != row)
            ds->setRecNo(row + 1);
        ds->edit();
        const Resolved& r = resolved_.at(size_t(column));
        db::Field field = ds->field(r.field);
        // Text typed into a non-string field goes through setAsString, so the field parses it;
        // other values are converted to the field's type.
        if (value.typeId() == QMetaType::QString && r.type != db::FieldType::String)
            field.setAsString(value.toString());
        else
            field.setValue(fieldValue(value, r.type));
        // Without postAtOnce, the row stays in edit mode until the dataset is posted elsewhere.
        if (columns_.at(size_t(column)).postAtOnce)
            ds->post();
        done = true;
    });
    // cellEdited is emitted only after the whole write has run through.
    if (done)
        emit cellEdited(row, column);
    return done;
}

QVariant DatasetModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Vertical)
        return role == Qt::DisplayRole ? QVariant(section + 1) : QVariant();
    if (section < 0 || size_t(section) >= columns_.size())
        return {};
    const GridColumn& c = columns_[size_t(section)];
    switch (role) {
    case Qt::DisplayRole:
        return c.caption;
    case Qt::ToolTipRole:
        return c.caption.isEmpty() ? QVariant() : QVariant(c.caption);
    case module::SpreadsheetFormatRole:
        // The column's own spreadsheet format wins over the one derived from its display format.
        return c.excelFormat.isEmpty() ? resolved_[size_t(section)].format.excelFormat() : c.excelFormat;
    case BandRole:
        return c.band;
    case FieldNameRole:
        return c.fieldName;
    default:
        return {};
    }
}

// --- GroupedDatasetModel ------------------------------------------------------

struct GroupedDatasetModel::Group {
    Group* parent = nullptr;
    int row = 0;    // position under the parent
    int level = -1; // -1 for the root
    QVariant value;
    QString key;
    // The dataset row of the group's first member in dataset order; its display text labels the
    // group.
    int firstRow = -1;
    // Counts the dataset rows below this group at every depth; the root counts them all.
    int count = 0;
    std::vector<std::unique_ptr<Group>> groups; // every level but the last
    std::vector<int> rows;                      // the last level: dataset rows
    QHash<QString, Group*> byKey;               // while building
};

namespace {

QString keyOf(const QVariant& v)
{
    // All invalid and null values share one fixed key, so they fall into one group.
    if (!v.isValid() || v.isNull())
        return QStringLiteral("\x01");
    switch (v.typeId()) {
    case QMetaType::Double:
        // Seventeen significant digits keep distinct doubles apart: 0.1 gives
        // "0.10000000000000001".
        return QString::number(v.toDouble(), 'g', 17);
    case QMetaType::QDate:
        return v.toDate().toString(Qt::ISODate);
    case QMetaType::QDateTime:
        return v.toDateTime().toString(Qt::ISODateWithMs);
    default:
        return v.toString();
    }
}

bool lessValue(const QVariant& a, const QVariant& b)
{
    const bool nullA = !a.isValid() || a.isNull(), nullB = !b.isValid() || b.isNull();
    // Nulls sort before any value, and two nulls compare equal.
    if (nullA || nullB)
        return nullA && !nullB;
    if (a.typeId() == QMetaType::Double && b.typeId() == QMetaType::Double)
        return a.toDouble() < b.toDouble();
    if (a.typeId() == QMetaType::QDate && b.typeId() == QMetaType::QDate)
        return a.toDate() < b.toDate();
    if (a.typeId() == QMetaType::QDateTime && b.typeId() == QMetaType::QDateTime)
        return a.toDateTime() < b.toDateTime();
    // Mixed types and other types are compared as text in the user's locale.
    return QString::localeAwareCompare(a.toString(), b.toString()) < 0;
}

} // namespace

GroupedDatasetModel::GroupedDatasetModel(DatasetModel* source, QObject* parent)
    : QAbstractItemModel(parent), source_(source), root_(std::make_unique<Group>())
{
    // A reset of the source is mirrored as one reset here, with the tree rebuilt between its two
    // halves.
    connect(source, &QAbstractItemModel::modelAboutToBeReset, this, [this] { beginResetModel(); });
    connect(source, &QAbstractItemModel::modelReset, this, [this] {
        rebuild();
        endResetModel();
    });
    // Inserts, removals and layout changes rebuild the whole tree rather than moving single rows.
    connect(source, &QAbstractItemModel::rowsInserted, this, &GroupedDatasetModel::reset);
    connect(source, &QAbstractItemModel::rowsRemoved, this, &GroupedDatasetModel::reset);
    connect(source, &QAbstractItemModel::layoutChanged, this, &GroupedDatasetModel::reset);
    connect(source, &QAbstractItemModel::dataChanged, this, &GroupedDatasetModel::sourceDataChanged);
    rebuild();
}

GroupedDatasetModel::~GroupedDatasetModel() = default;

void GroupedDatasetModel::reset()
{
    beginResetModel();
    rebuild();
    endResetModel();
}

void GroupedDatasetModel::rebuild()
{
    columns_.clear();
    groupColumns_.clear();
    std::vector<std::pair<int, int>> levels;
    // Columns with a group index become tree levels and are left out of the visible columns.
    for (int c = 0; c < source_->columnCount(); ++c) {
        if (source_->column(c).groupIndex >= 0)
            levels.emplace_back(source_->column(c).groupIndex, c);
        else
            columns_.push_back(c);
    }
    // Levels are sorted by group index, with ties keeping column order: groupIndex 1 on column 3
    // and 0 on column 5 give levels 5, then 3.
    std::stable_sort(levels.begin(), levels.end());
    for (const auto& level : levels)
        groupColumns_.push_back(level.second);

    root_ = std::make_unique<Group>();
    const int rows = source_->rowCount();
    root_->count = rows;
    // Each row walks down one level per group column, creating a child for each key not seen yet,
    // and ends in the leaf's rows; without group columns, all rows stay in the root.
    for (int row = 0; row < rows; ++row) {
        Group* g = root_.get();
        for (size_t level = 0; level < groupColumns_.size(); ++level) {
            const QVariant value = source_->value(row, groupColumns_[level]);
            const QString key = keyOf(value);
            Group* child = g->byKey.value(key);
            if (!child) {
                auto made = std::make_unique<Group>();
                made->parent = g;
                made->level = int(level);
                made->value = value;
                made->key = key;
                // The first row met with this key labels the group.
                made->firstRow = row;
                child = made.get();
                g->byKey.insert(key, child);
                g->groups.push_back(std::move(made));
            }
            ++child->count;
            g = child;
        }
        g->rows.push_back(row);
    }
    // Groups in value order; the rows of a group keep the dataset's order,
    // unless a column sorts them.
    int ordena = -1;
    // Only the first column with a nonzero sortOrder orders the rows; a positive value means
    // ascending.
    for (int c = 0; c < source_->columnCount() && ordena < 0; ++c)
        if (source_->column(c).sortOrder != 0)
            ordena = c;
    // Filled only after the rows are sorted, so the positions match the order shown.
    leafOf_.assign(size_t(rows), {nullptr, 0});
    std::function<void(Group*)> finish = [&](Group* g) {
        // The key lookup serves only the building and is dropped afterwards.
        g->byKey.clear();
        std::stable_sort(g->groups.begin(), g->groups.end(),
                         [](const auto& a, const auto& b) { return lessValue(a->value, b->value); });
        for (size_t i = 0; i < g->groups.size(); ++i) {
            // Each subgroup's row is its position after sorting, which parent() hands out.
            g->groups[i]->row = int(i);
            finish(g->groups[i].get());
        }
        if (ordena >= 0) {
            const bool crescente = source_->column(ordena).sortOrder > 0;
            std::stable_sort(g->rows.begin(), g->rows.end(), [&](int a, int b) {
                const QVariant va = source_->value(a, ordena), vb = source_->value(b, ordena);
                return crescente ? lessValue(va, vb) : lessValue(vb, va);
            });
        }
        for (size_t i = 0; i < g->rows.size(); ++i)
            leafOf_[size_t(g->rows[i])] = {g, int(i)};
    };
    finish(root_.get());
}

void GroupedDatasetModel::sourceDataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight,
                                            const QList<int>&)
{
    for (int row = topLeft.row(); row <= bottomRight.row(); ++row) {
        // A row the tree does not hold means the shape has changed, so the tree is rebuilt.
        if (row < 0 || size_t(row) >= leafOf_.size() || !leafOf_[size_t(row)].first) {
            reset();
            return;
        }
        // A row that changed group moves: the tree is built again.
        for (const Group* g = leafOf_[size_t(row)].first; g && g->level >= 0; g = g->parent) {
            // Every ancestor up to the root is checked, one for each group level.
            if (keyOf(source_->value(row, groupColumns_[size_t(g->level)])) != g->key) {
                reset();
                return;
            }
        }
    }
    const int first = topLeft.row(), last = bottomRight.row();
    // Only rows that kept their groups reach this point; each row gets its own signal, since rows
    // can sit under different parents.
    for (int row = first; row <= last; ++row)
        emit dataChanged(indexOfRow(row, 0), indexOfRow(row, columnCount() - 1));
}

GroupedDatasetModel::Group* GroupedDatasetModel::groupOf(const QModelIndex& index) const
{
    // The internal pointer is the group that contains the item, not the item itself; every
    // createIndex here passes that parent group.
    return index.isValid() ? static_cast<Group*>(index.internalPointer()) : nullptr;
}

GroupedDatasetModel::Group* GroupedDatasetModel::nodeOf(const QModelIndex& index) const
{
    Group* parent = groupOf(index);
    // Only a group with subgroups has groups as its rows; under a leaf, a row is a dataset row and
    // gives null.
    if (!parent || parent->groups.empty() || size_t(index.row()) >= parent->groups.size())
        return nullptr;
    return parent->groups[size_t(index.row())].get();
}

int GroupedDatasetModel::sourceColumn(int column) const
{
    // Column 0 is the indentation: with columns_ holding 0, 2 and 4, view column 3 is source
    // column 4, and view column 0 gives -1.
    return column <= 0 || size_t(column) > columns_.size() ? -1 : columns_[size_t(column - 1)];
}

int GroupedDatasetModel::columnFromSource(int sourceColumn) const
{
    const auto it = std::find(columns_.begin(), columns_.end(), sourceColumn);
    // The inverse of sourceColumn; a column used for grouping gives -1.
    return it == columns_.end() ? -1 : int(it - columns_.begin()) + 1;
}

int GroupedDatasetModel::datasetRow(const QModelIndex& index) const
{
    const Group* parent = groupOf(index);
    // Group rows and rows out of range give -1.
    if (!parent || !parent->groups.empty() || size_t(index.row()) >= parent->rows.size())
        return -1;
    return parent->rows[size_t(index.row())];
}

QModelIndex GroupedDatasetModel::indexOfRow(int datasetRow, int column) const
{
    // Rows outside the last build have no index.
    if (datasetRow < 0 || size_t(datasetRow) >= leafOf_.size() || !leafOf_[size_t(datasetRow)].first)
        return {};
    const auto& [group, position] = leafOf_[size_t(datasetRow)];
    return createIndex(position, column, group);
}

bool GroupedDatasetModel::isGroup(const QModelIndex& index) const
{
    return nodeOf(index) != nullptr;
}

QStringList GroupedDatasetModel::groupPath(const QModelIndex& index) const
{
    QStringList path;
    // Keys run from the top level down; since they are built from values, they still name the
    // group after a rebuild.
    for (const Group* g = nodeOf(index); g && g->level >= 0; g = g->parent)
        path.prepend(g->key);
    return path;
}

QModelIndex GroupedDatasetModel::indexOfGroupPath(const QStringList& path) const
{
    const Group* g = root_.get();
    for (const QString& key : path) {
        const auto it = std::find_if(g->groups.begin(), g->groups.end(), [&](const auto& c) { return c->key == key; });
        if (it == g->groups.end())
            return {};
        g = it->get();
    }
    // An empty path ends at the root, which has no index.
    return g == root_.get() ? QModelIndex() : createIndex(g->row, 0, g->parent);
}

QModelIndex GroupedDatasetModel::index(int row, int column, const QModelIndex& parent) const
{
    Group* g = parent.isValid() ? nodeOf(parent) : root_.get();
    if (!g || row < 0 || column < 0 || column >= columnCount())
        return {};
    // A group lists either its subgroups or, at the last level, its dataset rows.
    const size_t rows = g->groups.empty() ? g->rows.size() : g->groups.size();
    return size_t(row) < rows ? createIndex(row, column, g) : QModelIndex();
}

QModelIndex GroupedDatasetModel::parent(const QModelIndex& child) const
{
    const Group* g = groupOf(child);
    // Top-level items are children of the root, which the view sees as the invalid index.
    if (!g || g == root_.get())
        return {};
    return createIndex(g->row, 0, g->parent);
}

int GroupedDatasetModel::rowCount(const QModelIndex& parent) const
{
    // Only column 0 carries children.
    if (parent.column() > 0)
        return 0;
    const Group* g = parent.isValid() ? nodeOf(parent) : root_.get();
    // nodeOf is null for dataset rows, so they have no children.
    if (!g)
        return 0;
    return int(g->groups.empty() ? g->rows.size() : g->groups.size());
}

int GroupedDatasetModel::columnCount(const QModelIndex&) const
{
    // One more than the visible source columns, for the indentation column.
    return int(columns_.size()) + 1;
}

bool GroupedDatasetModel::hasChildren(const QModelIndex& parent) const
{
    return rowCount(parent) > 0;
}

QModelIndex GroupedDatasetModel::sourceIndex(const QModelIndex& index) const
{
    const int row = datasetRow(index);
    const int column = sourceColumn(index.column());
    return row < 0 || column < 0 ? QModelIndex() : source_->index(row, column);
}

QString GroupedDatasetModel::groupText(const Group& group) const
{
    const int column = groupColumns_.at(size_t(group.level));
    const QString caption = source_->column(column).caption;
    // Rows without a value are grouped too; their label says so.
    QString value = source_->displayText(group.firstRow, column);
    if (value.trimmed().isEmpty())
        value = QCoreApplication::translate("DBGrid", "<vazio>");
    const QString text = caption.isEmpty() ? value : caption + QStringLiteral(" : ") + value;
    return text + QStringLiteral(" (") + QString::number(group.count) + QLatin1Char(')');
}

QVariant GroupedDatasetModel::data(const QModelIndex& index, int role) const
{
    if (const Group* g = nodeOf(index)) {
        switch (role) {
        case Qt::DisplayRole:
            return index.column() == 0 ? QVariant(groupText(*g)) : QVariant();
        case Qt::BackgroundRole:
            // Group rows take the group colours of the standard styles across every column.
            return QBrush(module::windowsStandardStyles().Group.background);
        case Qt::ForegroundRole:
            return QBrush(module::windowsStandardStyles().Group.text);
        case GroupCountRole:
            return g->count;
        case GroupLevelRole:
            return g->level;
        case DatasetRowRole:
            // -1 tells callers that this row has no dataset row.
            return -1;
        default:
            return {};
        }
    }
    if (index.column() == 0) // the indentation column of the rows
        return role == DatasetRowRole ? QVariant(datasetRow(index)) : QVariant();
    const QModelIndex source = sourceIndex(index);
    // Other cells come from the flat model, so colours, check boxes and choices look the same in
    // both views.
    return source.isValid() ? source_->data(source, role) : QVariant();
}

bool GroupedDatasetModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    const QModelIndex source = sourceIndex(index);
    // Group rows and column 0 have no source index, so they refuse edits.
    return source.isValid() && source_->setData(source, value, role);
}

Qt::ItemFlags GroupedDatasetModel::flags(const QModelIndex& index) const
{
    // Group rows can be selected but not edited.
    if (isGroup(index))
        return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (index.column() == 0)
        return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
    const QModelIndex source = sourceIndex(index);
    // Edit flags come from the flat model, so the read-only rules are kept in one place.
    return source.isValid() ? source_->flags(source) : Qt::NoItemFlags;
}

QVariant GroupedDatasetModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= columnCount())
        return {};
    if (section == 0)
        return role == Qt::DisplayRole ? QVariant(QString()) : QVariant();
    return source_->headerData(sourceColumn(section), orientation, role);
}

} // namespace korva::framework
