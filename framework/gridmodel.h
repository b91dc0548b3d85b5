#pragma once

#include "framework/dataaware.h"
#include "framework/displayformat.h"

#include <QAbstractItemModel>
#include <QColor>
#include <QPointer>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace korva::framework {

// Roles the grids ask beyond Qt's own. The spreadsheet format role of the
// grid export (module/exportagrid.h) is answered by the header as well.
enum GridRole {
    BandRole = Qt::UserRole + 901,      // header: the column's band, -1 none
    FieldNameRole = Qt::UserRole + 902, // header: the column's field
    DatasetRowRole = Qt::UserRole + 903,// cell: the dataset row, -1 for group rows
    GroupCountRole = Qt::UserRole + 904,// group row: rows below it
    GroupLevelRole = Qt::UserRole + 905,// group row: its level, from 0
    ChoicesRole = Qt::UserRole + 906,   // cell: a lookup column's choices, [value, text] lists
    ButtonRole = Qt::UserRole + 907,    // cell: true where the column is a button edit
};

// One column of a grid as a screen lays it out.
struct GridColumn {
    QString fieldName;
    QString caption;
    int width = 80;
    bool readOnly = false;
    bool checkBox = false;
    QVariant valueChecked = 1.0, valueUnchecked = 0.0;
    // The component library's display format: ",0.000", "0.00", "dd/mm/yyyy".
    QString displayFormat;
    // The spreadsheet format; derived from displayFormat when empty.
    QString excelFormat;
    // Empty: numbers to the right, check boxes centred, the rest to the left.
    Qt::Alignment alignment;
    int groupIndex = -1; // grouping level, -1 none
    // The rows inside their group ordered by this column: 1 ascending,
    // -1 descending, 0 in the dataset's order.
    int sortOrder = 0;
    int band = -1;
    bool visible = true;
    // A check box or edit of this column posts the record at once (the grid
    // editors' "immediate post").
    bool postAtOnce = false;
    // A lookup column: the stored values it offers, each shown by its text;
    // the cell shows the text of its value and is edited from a drop-down.
    std::vector<std::pair<QVariant, QString>> choices;
    // A button edit: a small button at the cell's right, which F3 in the
    // cell presses too, asks the screen for a value (a search); the grid
    // reports it through its buttonClicked signal.
    bool button = false;
};

// The colours a screen paints a cell with; invalid colours keep the grid's.
struct CellColours {
    QColor background;
    QColor text;
    bool bold = false;
};
using CellColourFunction = std::function<std::optional<CellColours>(int row, int column)>;

// The rows of a dataset as a table, one model row per dataset row, with the
// columns a screen defines. Editing a cell (or toggling a check box) moves
// the dataset to that row, puts it into edit mode and sets the field; the
// record is posted only for postAtOnce columns, otherwise when the dataset
// moves on or the screen posts it.
class DatasetModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit DatasetModel(QObject* parent = nullptr);
    DatasetModel(DataSource* source, std::vector<GridColumn> columns, QObject* parent = nullptr);

    void setDataSource(DataSource* source);
    DataSource* dataSource() const { return source_; }
    db::Dataset* dataset() const;

    void setColumns(std::vector<GridColumn> columns);
    const std::vector<GridColumn>& columns() const { return columns_; }
    const GridColumn& column(int index) const { return columns_.at(size_t(index)); }
    // The first column showing the field (any case), -1 when none does.
    int columnOf(const QString& fieldName) const;

    void setReadOnly(bool readOnly) { readOnly_ = readOnly; }
    bool isReadOnly() const { return readOnly_; }
    void setCellColours(CellColourFunction colours);
    // Rows whose cells are not all open to editing (false keeps a cell
    // read-only by dataset row and column); without it the columns decide.
    void setCellEditable(std::function<bool(int row, int column)> editable) { cellEditable_ = std::move(editable); }
    // The owner takes over the writes of editable cells: the writer gets the
    // dataset row, the column and the new value, and returns true when it
    // dealt with them, which leaves the dataset to it (no edit, no post, no
    // cellEdited); false lets the model write the cell itself.
    using CellWriter = std::function<bool(int row, int column, const QVariant& value)>;
    void setCellWriter(CellWriter writer) { cellWriter_ = std::move(writer); }

    // The raw value and the text a cell shows, by dataset row.
    QVariant value(int row, int column) const;
    QString displayText(int row, int column) const;
    bool isChecked(int row, int column) const;
    // Writes a cell as the grid's editors do (see the class comment);
    // false, with the failure reported, when the dataset refused.
    bool writeCell(int row, int column, const QVariant& value);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

signals:
    // The grid wrote a cell into the dataset (its edit-value-changed).
    void cellEdited(int row, int column);

private:
    struct Resolved {
        int field = -1;
        db::FieldType type = db::FieldType::String;
        DisplayFormat format;
        Qt::Alignment alignment;
    };
    void resolveFields();
    void rowChangedInDataset(int row);
    QVariant colourData(int row, int column, int role) const;

    QPointer<DataSource> source_;
    std::vector<GridColumn> columns_;
    std::vector<Resolved> resolved_;
    CellColourFunction colours_;
    std::function<bool(int row, int column)> cellEditable_;
    CellWriter cellWriter_;
    bool readOnly_ = false;
    QMetaObject::Connection connections_[5];
};

// The rows of a DatasetModel grouped by its columns with groupIndex >= 0,
// in that order: group rows ("Caption : value (count)") with the dataset
// rows of each group under the last level. Groups are sorted by value; rows
// keep the dataset's order inside their group. Column 0 is the group
// column: the group rows' text, and for the rows only the indentation, so
// that no data column is squeezed by it; the other columns are the source's
// columns without the grouping ones.
class GroupedDatasetModel : public QAbstractItemModel {
    Q_OBJECT
public:
    explicit GroupedDatasetModel(DatasetModel* source, QObject* parent = nullptr);
    ~GroupedDatasetModel() override;

    DatasetModel* sourceModel() const { return source_; }
    // Source columns of this model's columns (-1 for column 0), and back
    // (-1 for a grouping column).
    int sourceColumn(int column) const;
    int columnFromSource(int sourceColumn) const;
    int groupLevels() const { return int(groupColumns_.size()); }

    // The dataset row of a leaf, -1 for a group row.
    int datasetRow(const QModelIndex& index) const;
    QModelIndex indexOfRow(int datasetRow, int column = 0) const;
    bool isGroup(const QModelIndex& index) const;
    // A group's values from the top level down, as text, for keeping groups
    // expanded across rebuilds; and the group with such a path.
    QStringList groupPath(const QModelIndex& index) const;
    QModelIndex indexOfGroupPath(const QStringList& path) const;

    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    bool hasChildren(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    struct Group;
    Group* groupOf(const QModelIndex& index) const; // the group an index is a row of (its parent)
    Group* nodeOf(const QModelIndex& index) const;  // the group a group row stands for
    QModelIndex sourceIndex(const QModelIndex& index) const;
    void rebuild();
    void reset();
    void sourceDataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight, const QList<int>& roles);
    QString groupText(const Group& group) const;

    DatasetModel* source_;
    std::vector<int> columns_;      // this model's columns from 1 → source columns
    std::vector<int> groupColumns_; // source columns, by grouping level
    std::unique_ptr<Group> root_;
    std::vector<std::pair<Group*, int>> leafOf_; // dataset row → (group, position)
};

} // namespace korva::framework
