#pragma once

#include "scheduling/planner/itemlook.h"

#include <QAbstractScrollArea>
#include <QDate>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <optional>

namespace korva::scheduling {

// One order on the planner: a cell of a day at a position within it.
struct PlannerItem {
    QVariant key;
    QDate date;
    int position = 0;
    QString text; // lines separated by CR LF, as the order caption is stored
    ItemLook look;
    int row = -1; // the row of the item source it came from; -1 for items set by hand
};

// The lines an item shows of an order caption: its number, its process and
// its description, without the blank line the stored caption keeps between
// them, and without a process label when the order's line has no process.
QStringList linhasDoItem(const QString& text);

// The weekday number as Oracle's "D" format returns it under the Brazilian
// settings: 1 for Sunday through 7 for Saturday.
int diaDaSemana(const QDate& date);

// Where the planner stands for a base date: the month before it, and the
// column (counted from the planner's first) that shows the base date.
struct PlannerPosition {
    int month = 0;
    int year = 0;
    int firstVisibleColumn = 0;
};
PlannerPosition posicaoCalendario(const QDate& base);

// What feeds the planner and follows its selection. followSelection runs
// when the user picks an item, before the planner reports it; false refuses
// the pick (the source could not move to it) and the selection stays.
class PlannerItemSource {
public:
    virtual ~PlannerItemSource() = default;
    virtual bool followSelection(const PlannerItem& item) = 0;
};

// The scheduling planner in week mode: weeks of seven day columns, each
// headed by its day name and date, and up to MaxPositions positions a day
// as rows. The first column is the Monday on or before the first day of
// the planner's month. Items live in a hash by day and position, built when
// they are set; painting looks up only the visible cells.
class WeekPlanner : public QAbstractScrollArea {
    Q_OBJECT
public:
    static constexpr int MaxPositions = 100;

    explicit WeekPlanner(QWidget* parent = nullptr);

    // Calendar.
    void setWeeks(int weeks);
    int weeks() const { return weeks_; }
    int columnCount() const { return weeks_ * 7; }
    void setMonth(int month, int year);
    int month() const { return month_; }
    int year() const { return year_; }
    QDate startDate() const { return start_; }
    QDate dateOfColumn(int column) const { return start_.addDays(column); }
    // -1 for a date outside the planner's weeks.
    int columnOfDate(const QDate& date) const;
    // The horizontal scroll position, in columns; clamped so the last week
    // still fills the view.
    void setFirstVisibleColumn(int column);
    int firstVisibleColumn() const;
    void setFirstVisiblePosition(int position);
    int firstVisiblePosition() const;
    // Month, year and first visible column for a base date: the month
    // before it, scrolled to the base date.
    void ReposicionarCalendario(const QDate& base);
    // The day whose column is shaded; the workstation's date until told.
    void setToday(const QDate& today);
    QDate today() const { return today_; }
    static QString dayName(const QDate& date);

    // Items. Items without a date or beyond the last position are kept but
    // not shown.
    void setItems(QList<PlannerItem> items);
    void setItem(int index, const PlannerItem& item);
    void clearItems();
    const QList<PlannerItem>& items() const { return items_; }
    QList<int> itemsAt(const QDate& date, int position) const;
    int indexOfKey(const QVariant& key) const;
    void setItemSource(PlannerItemSource* source) { source_ = source; }

    // Items may be dragged to another day only when not read-only.
    void setReadOnly(bool readOnly) { readOnly_ = readOnly; }
    bool isReadOnly() const { return readOnly_; }

    // Selection; setting it from code reports nothing.
    int selectedIndex() const { return selected_; }
    QVariant selectedKey() const;
    std::optional<PlannerItem> selectedItem() const;
    void selectItem(const QVariant& key);
    void clearSelection();

    // Geometry, in viewport coordinates; empty rectangles when not visible.
    QRect cellRect(int column, int position) const;
    QRect itemRect(int index) const;
    int itemAt(const QPoint& pos) const;
    void setColumnWidth(int width);
    int columnWidth() const { return columnWidth_; }
    int rowHeight() const { return rowHeight_; }
    int headerHeight() const { return headerHeight_; }
    int sidebarWidth() const { return sidebarWidth_; }

    QSize sizeHint() const override;

signals:
    void itemSelected(const QVariant& key);
    void itemDoubleClicked(const QVariant& key);
    // Dropped on another day; the item stays where it is until its source says otherwise.
    void itemMoved(const QVariant& key, const QDate& newDate);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool viewportEvent(QEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    struct Cell {
        int column = -1;
        int position = -1;
        bool valid() const { return column >= 0; }
    };
    using CellKey = quint64;
    static CellKey cellKey(const QDate& date, int position);
    static bool placeable(const PlannerItem& item);

    void index(int item);
    void unindex(int item);
    void rebuildIndex();
    void updateMetrics();
    void updateScrollBars();
    int visibleColumns() const;
    int visiblePositions() const;
    QRect contentRect() const;
    Cell cellAt(const QPoint& pos) const;
    bool pickItem(int item);
    void finishDrag(bool drop);

    void paintCells(QPainter& p, const QRect& content) const;
    void paintItems(QPainter& p, const QRect& content) const;
    void paintItem(QPainter& p, const QRect& rect, const PlannerItem& item, bool selected) const;
    void paintDragTarget(QPainter& p) const;
    void paintHeader(QPainter& p) const;
    void paintMonthBand(QPainter& p, int firstColumn, int lastColumn) const;
    void paintSidebar(QPainter& p) const;

    int weeks_ = 12;
    int month_ = 0;
    int year_ = 0;
    QDate start_;
    QDate today_;
    QList<PlannerItem> items_;
    QHash<CellKey, QList<int>> cells_;
    PlannerItemSource* source_ = nullptr;
    bool readOnly_ = true;
    int selected_ = -1;

    int pressed_ = -1;
    QPoint pressPos_;
    bool dragging_ = false;
    Cell dragTarget_;

    int columnWidth_ = 136;
    int rowHeight_ = 0;
    int headerHeight_ = 0;
    int sidebarWidth_ = 0;
};

} // namespace korva::scheduling
