#pragma once

#include "framework/dataaware.h"
#include "framework/gridmodel.h"

#include <QHeaderView>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QTreeView>

namespace korva::module {
class GridLocalizer;
}

namespace korva::framework {

// The grids' own texts through the localiser the session loaded (or the
// one given); the text itself without one.
QString gridText(const QString& original, const module::GridLocalizer* localizer = nullptr);

// Column titles in the shared header style, with an optional band row above
// them: each band caption spans the visible columns of its band.
class GridHeaderView : public QHeaderView {
    Q_OBJECT
public:
    explicit GridHeaderView(QWidget* parent = nullptr);

    void setBands(const QStringList& captions);
    const QStringList& bands() const { return bands_; }
    int bandOf(int logicalIndex) const;
    // Where a band's caption is drawn, in header coordinates; empty when
    // none of its columns is visible.
    QRect bandRect(int band) const;
    int bandRowHeight() const;

protected:
    QSize sectionSizeFromContents(int logicalIndex) const override;
    void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override;

private:
    void paintBandPart(QPainter* painter, const QRect& rect, int section) const;
    int rowHeight() const;

    QStringList bands_;
};

// Cells in the grid style: check-box columns as a centred box that a click
// or the space bar toggles; text cells edited in a plain line.
class GridDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;
    // Rows tall enough for a check box with room above and below it.
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    // Where a button edit's button sits in its cell.
    static QRect buttonRect(const QRect& cell);

signals:
    void buttonClicked(const QModelIndex& index);

protected:
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override;
};

enum class SummaryKind { Count, Sum, Min, Max, Average };

// One summary of the footer row: the kind over every row of the column,
// shown with a display format such as "Total:,0" or ",0.000".
struct FooterSummary {
    int column = 0;
    SummaryKind kind = SummaryKind::Sum;
    QString format;
};

class GridFooter;

// The data grid of the screens: a table over a DatasetModel that keeps the
// dataset's current record and its own current row together, selects
// several rows when asked, wraps Enter from the last column to the first,
// reports clicks on column titles, and paints in the shared grid style. As a
// data-aware edit it writes a cell being edited when a form commits.
class DBGrid : public QTableView, public DataAwareEdit {
    Q_OBJECT
    // The base forms switch grids to read-only by this property.
    Q_PROPERTY(bool readOnly READ isReadOnly WRITE setReadOnly)
public:
    explicit DBGrid(QWidget* parent = nullptr);
    ~DBGrid() override;

    // The grid takes the model's columns (widths, hidden columns, bands).
    void setDatasetModel(DatasetModel* model);
    DatasetModel* datasetModel() const { return model_; }
    void setBands(const QStringList& captions);
    GridHeaderView* gridHeader() const { return header_; }

    void setReadOnly(bool readOnly);
    bool isReadOnly() const { return readOnly_; }
    void setMultiSelect(bool multiSelect);
    bool multiSelect() const { return selectionMode() == ExtendedSelection; }
    // The selected rows as dataset rows (from 0), in ascending order.
    std::vector<int> selectedRows() const;

    void setFooterSummaries(std::vector<FooterSummary> summaries);
    bool footerVisible() const;
    // The footer text of a column; empty without a summary there.
    QString footerText(int column) const;

    void setLocalizer(const module::GridLocalizer* localizer);
    // What an empty grid shows.
    QString emptyText() const;

    void commitPending() override;
    QWidget* widget() override { return this; }

signals:
    void titleClicked(int column, const QString& fieldName);
    // The button of a button-edit cell, or F3 in it: the dataset row and the column.
    void buttonClicked(int row, int column);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void updateGeometries() override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;

private:
    void applyColumns();
    void followDataset(int row);

    DatasetModel* model_ = nullptr;
    GridHeaderView* header_;
    GridFooter* footer_ = nullptr;
    const module::GridLocalizer* localizer_ = nullptr;
    bool readOnly_ = false;
    bool syncing_ = false;
    QMetaObject::Connection currentConnection_;
};

// The grid with grouping: a tree over a GroupedDatasetModel, group rows
// spanning the width, leaves standing for dataset rows and kept in step
// with the dataset's current record like DBGrid. Groups that existed before
// the dataset reloaded stay expanded.
class DBGroupedGrid : public QTreeView, public DataAwareEdit {
    Q_OBJECT
    Q_PROPERTY(bool readOnly READ isReadOnly WRITE setReadOnly)
public:
    explicit DBGroupedGrid(QWidget* parent = nullptr);

    void setDatasetModel(DatasetModel* model);
    DatasetModel* datasetModel() const { return source_; }
    GroupedDatasetModel* groupedModel() const { return grouped_; }
    void setBands(const QStringList& captions);
    GridHeaderView* gridHeader() const { return header_; }

    void setReadOnly(bool readOnly);
    bool isReadOnly() const { return readOnly_; }
    void setMultiSelect(bool multiSelect);
    std::vector<int> selectedRows() const;

    void setLocalizer(const module::GridLocalizer* localizer) { localizer_ = localizer; }
    QString emptyText() const;

    void commitPending() override;
    QWidget* widget() override { return this; }

signals:
    void titleClicked(int column, const QString& fieldName);
    // The button of a button-edit cell, or F3 in it: the dataset row and the
    // column of the dataset model.
    void buttonClicked(int row, int column);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;

private:
    void applyColumns();
    void spanGroups(const QModelIndex& parent);
    void followDataset(int row);
    void rememberExpanded();
    void restoreExpanded();

    DatasetModel* source_ = nullptr;
    GroupedDatasetModel* grouped_ = nullptr;
    GridHeaderView* header_;
    const module::GridLocalizer* localizer_ = nullptr;
    bool readOnly_ = false;
    bool syncing_ = false;
    std::vector<QStringList> expanded_;
    QMetaObject::Connection currentConnection_;
};

} // namespace korva::framework
