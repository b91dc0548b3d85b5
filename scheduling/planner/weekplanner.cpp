/*
 * Lays out and drives a week planner widget: day columns starting on a Monday, with up to
 * MaxPositions rows per day, holding items that each sit on a day and a position. Items live in
 * items_, and cells_ maps a day-and-position key to the indices of the items in that cell. Every
 * change to items_ has to go through index/unindex or rebuildIndex, because painting, hit testing
 * and tooltips find items only through cells_. The scroll bars count whole columns and positions,
 * and all geometry derives from them and from the font metrics set in updateMetrics. A press picks
 * an item through the optional PlannerItemSource before reporting it, and a drag that passes the
 * system distance ends in finishDrag, which reports a move to another day but leaves the item
 * where it is.
 */
#include "scheduling/planner/weekplanner.h"

#include <QApplication>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollBar>
#include <QToolTip>

#include <algorithm>

namespace korva::scheduling {

// Maps Monday (Qt 1) to 2 and Saturday (6) to 7, while Sunday (7 % 7 = 0) becomes 1.
int diaDaSemana(const QDate& date)
{
    // Qt counts from Monday = 1 to Sunday = 7.
    return date.dayOfWeek() % 7 + 1;
}

PlannerPosition posicaoCalendario(const QDate& base)
{
    // The planner is set to the month before the base date, so the column is counted from the
    // Monday on or before that month's first day.
    const QDate previous = QDate(base.year(), base.month(), 1).addMonths(-1);
    const int w = diaDaSemana(previous);
    const int l = previous.daysInMonth();
    const int d = base.day();
    // The planner starts on the Monday on or before the month's first day,
    // so these land on the base date itself: a month starting on Sunday
    // begins six columns in.
    const int column = w == 1 ? l + d + 5 : l + d + w - 3;
    return {previous.month(), previous.year(), column};
}

WeekPlanner::WeekPlanner(QWidget* parent) : QAbstractScrollArea(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    horizontalScrollBar()->setSingleStep(1);
    verticalScrollBar()->setSingleStep(1);
    const QDate now = QDate::currentDate();
    today_ = now;
    // rowHeight_ is still 0 here; visiblePositions and the painters guard the division with
    // std::max(1, ...) until updateMetrics fills it in.
    setMonth(now.month(), now.year());
    updateMetrics();
}

QSize WeekPlanner::sizeHint() const
{
    // Asks for one week of columns and eight positions, plus the frame and a small margin.
    return {sidebarWidth_ + 7 * columnWidth_ + 2 * frameWidth() + 20,
            headerHeight_ + 8 * rowHeight_ + 2 * frameWidth() + 20};
}

QString WeekPlanner::dayName(const QDate& date)
{
    static const char* const names[] = {"Domingo", "Segunda", "Terça", "Quarta", "Quinta", "Sexta", "Sábado"};
    // The names run Sunday first, matching diaDaSemana's 1 to 7.
    return QString::fromUtf8(names[diaDaSemana(date) - 1]);
}

void WeekPlanner::setWeeks(int weeks)
{
    // At least one week, so columnCount never drops to zero; the horizontal range depends on it.
    weeks_ = std::max(1, weeks);
    updateScrollBars();
    viewport()->update();
}

void WeekPlanner::setMonth(int month, int year)
{
    const QDate first(year, month, 1);
    // An out-of-range month or year leaves the planner where it was.
    if (!first.isValid())
        return;
    month_ = month;
    year_ = year;
    // Steps back dayOfWeek - 1 days: a first day on Thursday (4) moves back 3 days to Monday. The
    // scroll position is kept as it is.
    start_ = first.addDays(1 - first.dayOfWeek());
    viewport()->update();
}

int WeekPlanner::columnOfDate(const QDate& date) const
{
    if (!date.isValid() || !start_.isValid())
        return -1;
    // Only dates within the planner's weeks map to a column, from 0 to columnCount() - 1.
    const qint64 column = start_.daysTo(date);
    return column >= 0 && column < columnCount() ? int(column) : -1;
}

void WeekPlanner::setFirstVisibleColumn(int column)
{
    // QScrollBar::setValue clamps to the range set in updateScrollBars; scrollContentsBy then
    // repaints.
    horizontalScrollBar()->setValue(column);
}

int WeekPlanner::firstVisibleColumn() const
{
    return horizontalScrollBar()->value();
}

void WeekPlanner::setFirstVisiblePosition(int position)
{
    verticalScrollBar()->setValue(position);
}

int WeekPlanner::firstVisiblePosition() const
{
    return verticalScrollBar()->value();
}

void WeekPlanner::ReposicionarCalendario(const QDate& base)
{
    const PlannerPosition at = posicaoCalendario(base);
    // If the scroll range is too short for the column, the view stops at the last reachable
    // column.
    setMonth(at.month, at.year);
    setFirstVisibleColumn(at.firstVisibleColumn);
}

void WeekPlanner::setToday(const QDate& today)
{
    today_ = today;
    viewport()->update();
}

void WeekPlanner::setColumnWidth(int width)
{
    // Kept at 40 pixels or more, so the divisions by columnWidth_ in geometry and painting stay
    // meaningful.
    columnWidth_ = std::max(40, width);
    updateScrollBars();
    viewport()->update();
}

// ---- items -------------------------------------------------------------------

WeekPlanner::CellKey WeekPlanner::cellKey(const QDate& date, int position)
{
    // The Julian day sits above 8 bits that hold the position. Positions are below MaxPositions
    // (100 < 256), so each day and position gets its own key; callers check the position range
    // first.
    return (CellKey(date.toJulianDay()) << 8) | CellKey(position);
}

bool WeekPlanner::placeable(const PlannerItem& item)
{
    return item.date.isValid() && item.position >= 0 && item.position < MaxPositions;
}

void WeekPlanner::index(int item)
{
    // The cell list keeps the order in which items were indexed, and that order decides each
    // item's slot, from the left, within the cell.
    const PlannerItem& it = items_.at(item);
    if (placeable(it))
        cells_[cellKey(it.date, it.position)].append(item);
}

void WeekPlanner::unindex(int item)
{
    const PlannerItem& it = items_.at(item);
    // Undated or out-of-range items were never indexed, so there is nothing to remove.
    if (!placeable(it))
        return;
    const auto cell = cells_.find(cellKey(it.date, it.position));
    if (cell == cells_.end())
        return;
    cell->removeOne(item);
    // Empty cells are erased so that painting's constFind skips them.
    if (cell->isEmpty())
        cells_.erase(cell);
}

void WeekPlanner::rebuildIndex()
{
    cells_.clear();
    cells_.reserve(items_.size());
    // Indexing follows list order, so items sharing a cell sit left to right in the order they
    // appear in items_.
    for (int i = 0; i < items_.size(); ++i)
        index(i);
}

void WeekPlanner::setItems(QList<PlannerItem> items)
{
    // selected_ indexes the old list, so the key is taken before the list is replaced and is
    // looked up again afterwards.
    const QVariant selectedKey = this->selectedKey();
    if (dragging_ || pressed_ >= 0)
        finishDrag(false);
    items_ = std::move(items);
    rebuildIndex();
    // The selection survives only if an item with the same key is still there. No itemSelected is
    // emitted.
    selected_ = selectedKey.isValid() ? indexOfKey(selectedKey) : -1;
    viewport()->update();
}

void WeekPlanner::setItem(int index, const PlannerItem& item)
{
    if (index < 0 || index >= items_.size())
        return;
    // The item's old date and position are needed to find its old cell, so it is unindexed before
    // it is overwritten. Re-indexing appends it, so its slot may change.
    unindex(index);
    items_[index] = item;
    this->index(index);
    viewport()->update();
}

void WeekPlanner::clearItems()
{
    setItems({});
}

QList<int> WeekPlanner::itemsAt(const QDate& date, int position) const
{
    // Positions outside 0 to MaxPositions - 1 never reach cellKey.
    if (!date.isValid() || position < 0 || position >= MaxPositions)
        return {};
    return cells_.value(cellKey(date, position));
}

int WeekPlanner::indexOfKey(const QVariant& key) const
{
    // A linear scan that returns the first item whose key compares equal, so with duplicate keys
    // only the first can be found.
    for (int i = 0; i < items_.size(); ++i)
        if (items_[i].key == key)
            return i;
    return -1;
}

// ---- selection ---------------------------------------------------------------

QVariant WeekPlanner::selectedKey() const
{
    return selected_ >= 0 ? items_.at(selected_).key : QVariant();
}

std::optional<PlannerItem> WeekPlanner::selectedItem() const
{
    if (selected_ < 0)
        return std::nullopt;
    return items_.at(selected_);
}

void WeekPlanner::selectItem(const QVariant& key)
{
    // An unknown key clears the selection; nothing is emitted.
    selected_ = indexOfKey(key);
    viewport()->update();
}

void WeekPlanner::clearSelection()
{
    selected_ = -1;
    viewport()->update();
}

// The source moves first, so whoever hears itemSelected finds its dataset
// on the picked row already.
bool WeekPlanner::pickItem(int item)
{
    // Copied before followSelection, which may replace items_ and leave the index pointing
    // elsewhere.
    const QVariant key = items_.at(item).key;
    // With no source set, the pick is always accepted.
    if (source_ && !source_->followSelection(items_.at(item)))
        return false;
    // Following may have rebuilt the items.
    selected_ = indexOfKey(key);
    viewport()->update();
    // If the key vanished while following, the selection is now cleared and nothing is reported.
    if (selected_ < 0)
        return false;
    emit itemSelected(key);
    return true;
}

QStringList linhasDoItem(const QString& text)
{
    QString lines = text;
    lines.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    QStringList shown = lines.split(QLatin1Char('\n'));
    // Drops the blank lines the stored caption keeps between its parts.
    shown.removeIf([](const QString& line) { return line.trimmed().isEmpty(); });
    // A heading line that is a label alone ("Processo:") says nothing; the
    // description, last, is shown whatever it reads.
    for (qsizetype i = shown.size() - 2; i >= 0; --i) {
        const QString line = shown.at(i).trimmed();
        if (line.endsWith(QLatin1Char(':')) && !line.contains(QLatin1Char(' ')))
            shown.removeAt(i);
    }
    return shown;
}

// ---- geometry ----------------------------------------------------------------

void WeekPlanner::updateMetrics()
{
    QFont itemFont = font();
    // The same 7-point size paintItem uses when an item's look gives no size.
    itemFont.setPointSize(7);
    const QFontMetrics items(itemFont);
    // Room for the order caption's four lines.
    rowHeight_ = 4 * items.lineSpacing() + 10;
    const QFontMetrics text(font());
    // A month band of one text line plus 8, over day cells of two lines (name and date) plus 10;
    // paintHeader derives the same band height.
    headerHeight_ = (text.height() + 8) + (2 * text.height() + 10);
    // Wide enough for the sidebar's largest number, 100.
    sidebarWidth_ = text.horizontalAdvance(QStringLiteral("100")) + 16;
    updateScrollBars();
    viewport()->update();
}

QRect WeekPlanner::contentRect() const
{
    return viewport()->rect().adjusted(sidebarWidth_, headerHeight_, 0, 0);
}

int WeekPlanner::visibleColumns() const
{
    // Counts whole columns only; a partly shown column at the right is not counted.
    return std::max(1, contentRect().width() / columnWidth_);
}

int WeekPlanner::visiblePositions() const
{
    return std::max(1, contentRect().height() / std::max(1, rowHeight_));
}

void WeekPlanner::updateScrollBars()
{
    QScrollBar* h = horizontalScrollBar();
    // For example, 12 weeks make 84 columns; with 7 columns in view, the range is 0 to 77 and a
    // page is 7 columns.
    h->setRange(0, std::max(0, columnCount() - visibleColumns()));
    h->setPageStep(visibleColumns());
    QScrollBar* v = verticalScrollBar();
    v->setRange(0, std::max(0, MaxPositions - visiblePositions()));
    v->setPageStep(visiblePositions());
}

QRect WeekPlanner::cellRect(int column, int position) const
{
    const int firstColumn = firstVisibleColumn();
    const int firstPosition = firstVisiblePosition();
    // Columns scrolled off to the left are refused, and so is -1 from columnOfDate, because the
    // first visible column is never negative.
    if (column < firstColumn || column >= columnCount() || position < firstPosition || position >= MaxPositions)
        return {};
    const QRect content = contentRect();
    const QRect cell(content.left() + (column - firstColumn) * columnWidth_,
                     content.top() + (position - firstPosition) * rowHeight_, columnWidth_, rowHeight_);
    // A cell partly inside the content is returned whole; one that lies wholly beyond it is empty.
    return cell.intersects(content) ? cell : QRect();
}

QRect WeekPlanner::itemRect(int index) const
{
    if (index < 0 || index >= items_.size() || !placeable(items_[index]))
        return {};
    const PlannerItem& item = items_[index];
    const QRect cell = cellRect(columnOfDate(item.date), item.position);
    if (cell.isEmpty())
        return {};
    // Items sharing a cell share its width.
    const QList<int> shared = cells_.value(cellKey(item.date, item.position));
    const int count = std::max(1, int(shared.size()));
    const int slot = std::max(0, int(shared.indexOf(index)));
    // Integer edges let the slots tile without gaps: 136 pixels shared by 3 gives 0–45, 45–90 and
    // 90–136. paintItems repeats this arithmetic, so hit testing matches what is drawn.
    const int left = cell.left() + cell.width() * slot / count;
    const int right = cell.left() + cell.width() * (slot + 1) / count;
    return QRect(left, cell.top(), right - left, cell.height()).adjusted(3, 2, -3, -2);
}

int WeekPlanner::itemAt(const QPoint& pos) const
{
    const Cell cell = cellAt(pos);
    if (!cell.valid())
        return -1;
    // Only the items in the cell under the point are tested; the insets between them hit nothing.
    for (int index : cells_.value(cellKey(dateOfColumn(cell.column), cell.position)))
        if (itemRect(index).contains(pos))
            return index;
    return -1;
}

WeekPlanner::Cell WeekPlanner::cellAt(const QPoint& pos) const
{
    const QRect content = contentRect();
    if (!content.contains(pos))
        return {};
    const int column = firstVisibleColumn() + (pos.x() - content.left()) / columnWidth_;
    const int position = firstVisiblePosition() + (pos.y() - content.top()) / std::max(1, rowHeight_);
    // Refuses the space past the last week when the view is wider than what is left of the
    // planner.
    if (column >= columnCount() || position >= MaxPositions)
        return {};
    return {column, position};
}

// ---- events ------------------------------------------------------------------

void WeekPlanner::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    // The number of visible columns and positions changes with the viewport, and so do the ranges.
    updateScrollBars();
}

void WeekPlanner::changeEvent(QEvent* event)
{
    QAbstractScrollArea::changeEvent(event);
    // Row, header and sidebar sizes all derive from the font.
    if (event->type() == QEvent::FontChange)
        updateMetrics();
}

// The scroll bars count columns and positions, not pixels: every scroll
// repaints instead of shifting the viewport's pixels.
void WeekPlanner::scrollContentsBy(int, int)
{
    viewport()->update();
}

bool WeekPlanner::viewportEvent(QEvent* event)
{
    if (event->type() != QEvent::ToolTip)
        return QAbstractScrollArea::viewportEvent(event);
    // Tooltip events reach the viewport and not the widget, so they are handled here.
    auto* help = static_cast<QHelpEvent*>(event);
    const int item = itemAt(help->pos());
    if (item < 0) {
        QToolTip::hideText();
        event->ignore();
        // Returning true after ignoring the event keeps the base class from showing a tooltip of
        // its own over empty space.
        return true;
    }
    // Shows the full lines without elision. Passing the item's rectangle hides the tip once the
    // mouse leaves that item.
    QToolTip::showText(help->globalPos(), linhasDoItem(items_.at(item).text).join(QLatin1Char('\n')), viewport(),
                       itemRect(item));
    return true;
}

void WeekPlanner::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QAbstractScrollArea::mousePressEvent(event);
        return;
    }
    const QPoint pos = event->position().toPoint();
    const int item = itemAt(pos);
    if (item < 0) {
        // A click on an empty spot in the grid clears the selection; a click on the header or
        // sidebar keeps it.
        if (cellAt(pos).valid())
            clearSelection();
        return;
    }
    if (!pickItem(item))
        return; // the source refused it: nothing to drag
    // Takes selected_ rather than item, because pickItem may have rebuilt the list. The press is
    // recorded even when read-only; mouseMoveEvent checks that.
    pressed_ = selected_;
    pressPos_ = pos;
}

void WeekPlanner::mouseMoveEvent(QMouseEvent* event)
{
    if (pressed_ < 0 || readOnly_ || !(event->buttons() & Qt::LeftButton))
        return;
    const QPoint pos = event->position().toPoint();
    // The drag starts only after the mouse moves the platform's drag distance, in Manhattan
    // length, from the press.
    if (!dragging_ && (pos - pressPos_).manhattanLength() < QApplication::startDragDistance())
        return;
    if (!dragging_)
        viewport()->setCursor(Qt::ClosedHandCursor);
    dragging_ = true;
    // Invalid when the mouse is outside the grid; a release there moves nothing.
    dragTarget_ = cellAt(pos);
    viewport()->update();
}

void WeekPlanner::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        finishDrag(true);
}

void WeekPlanner::finishDrag(bool drop)
{
    const int item = pressed_;
    const bool dropped = drop && dragging_ && dragTarget_.valid() && item >= 0 && item < items_.size();
    // Copied before the drag state is reset.
    const Cell target = dragTarget_;
    if (dragging_)
        viewport()->unsetCursor();
    pressed_ = -1;
    dragging_ = false;
    dragTarget_ = {};
    // The state is reset before itemMoved is emitted, so a handler that calls setItems finds no
    // drag under way.
    viewport()->update();
    if (!dropped)
        return;
    const QDate day = dateOfColumn(target.column);
    // Only the day is the order's; a drop within its own day changes nothing.
    if (day != items_.at(item).date)
        emit itemMoved(items_.at(item).key, day);
}

void WeekPlanner::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    const int item = itemAt(event->position().toPoint());
    if (item < 0)
        return;
    // Whoever opens the order reads it from the source's current row.
    if ((item != selected_ && !pickItem(item)) || selected_ < 0)
        return;
    emit itemDoubleClicked(items_.at(selected_).key);
}

void WeekPlanner::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape && dragging_) {
        // Escape cancels the drag without reporting a move; other keys fall through to the scroll
        // area.
        finishDrag(false);
        return;
    }
    QAbstractScrollArea::keyPressEvent(event);
}

} // namespace korva::scheduling
