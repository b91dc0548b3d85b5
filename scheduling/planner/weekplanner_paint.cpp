// Painting of the week planner: only the columns and positions in view are
// looked up and drawn, whatever the number of items.
#include "scheduling/planner/weekplanner.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace korva::scheduling {

namespace {

// The board's own colours; the item colours come from the item look.
const QColor kCell(0xFF, 0xFF, 0xFF);
const QColor kWeekend(0xF5, 0xF6, 0xF8);
const QColor kToday(0xE6, 0xF0, 0xFB);
const QColor kGridLine(0xE3, 0xE6, 0xEA);
const QColor kDayLine(0xD3, 0xD8, 0xDE);
const QColor kWeekLine(0x9A, 0xA5, 0xB1);
const QColor kMonthLine(0x4F, 0x7C, 0xAC);
const QColor kHeader(0xF3, 0xF5, 0xF7);
const QColor kHeaderWeekend(0xEA, 0xED, 0xF1);
const QColor kHeaderToday(0xD3, 0xE4, 0xF7);
const QColor kBand(0xE2, 0xE8, 0xEF);
const QColor kHeaderText(0x2E, 0x33, 0x38);
const QColor kWeekendText(0x6B, 0x74, 0x80);
const QColor kHeaderBorder(0xAE, 0xB6, 0xBF);
const QColor kItemBorder(0xB4, 0xBB, 0xC4);
const QColor kSelection(0x1A, 0x5F, 0xB4);

// Indexed by month - 1 in paintMonthBand.
const char* const kMonths[] = {"Janeiro", "Fevereiro", "Março",    "Abril",   "Maio",     "Junho",
                               "Julho",   "Agosto",    "Setembro", "Outubro", "Novembro", "Dezembro"};

bool weekend(const QDate& date)
{
    // Qt numbers Saturday 6 and Sunday 7.
    return date.dayOfWeek() >= 6;
}

QColor verticalLine(const QDate& day)
{
    // A month's first day takes the month line even when it is also a Monday.
    if (day.day() == 1)
        return kMonthLine;
    return day.dayOfWeek() == 1 ? kWeekLine : kDayLine;
}

} // namespace

void WeekPlanner::paintEvent(QPaintEvent*)
{
    QPainter p(viewport());
    const QRect content = contentRect();
    // Fills the whole viewport, so the space past the last week, at the right, stays plain white.
    p.fillRect(viewport()->rect(), kCell);
    p.save();
    // Clipping to the grid keeps cells, items and the drag ghost out of the header and sidebar.
    p.setClipRect(content);
    paintCells(p, content);
    paintItems(p, content);
    paintDragTarget(p);
    p.restore();
    // The header and sidebar are painted after the grid and cover anything drawn past it.
    paintHeader(p);
    paintSidebar(p);
    // The corner where the header and sidebar meet is filled last, over the ends of both.
    p.fillRect(QRect(0, 0, sidebarWidth_, headerHeight_), kBand);
    p.setPen(kHeaderBorder);
    p.drawLine(sidebarWidth_ - 1, 0, sidebarWidth_ - 1, headerHeight_ - 1);
    p.drawLine(0, headerHeight_ - 1, sidebarWidth_ - 1, headerHeight_ - 1);
}

void WeekPlanner::paintCells(QPainter& p, const QRect& content) const
{
    const int first = firstVisibleColumn();
    // Includes the partly shown column at the right: with 960 pixels and 136-pixel columns, first
    // through first + 7, capped at the last column.
    const int last = std::min(columnCount() - 1, first + content.width() / columnWidth_);
    for (int column = first; column <= last; ++column) {
        const QDate day = dateOfColumn(column);
        const int x = content.left() + (column - first) * columnWidth_;
        // Today's shading wins over the weekend shading.
        const QColor fill = day == today_ ? kToday : weekend(day) ? kWeekend : kCell;
        p.fillRect(QRect(x, content.top(), columnWidth_, content.height()), fill);
    }
    const int firstPosition = firstVisiblePosition();
    // One row more than fit whole, for the partly shown row at the bottom, but never past the last
    // position.
    const int rows = std::min(MaxPositions - firstPosition, content.height() / std::max(1, rowHeight_) + 1);
    const int right = content.left() + (last - first + 1) * columnWidth_ - 1;
    p.setPen(kGridLine);
    for (int r = 1; r <= rows; ++r) {
        // Each row's line runs along its bottom pixel.
        const int y = content.top() + r * rowHeight_ - 1;
        p.drawLine(content.left(), y, right, y);
    }
    const int bottom = content.top() + rows * rowHeight_ - 1;
    for (int column = first; column <= last; ++column) {
        const int x = content.left() + (column - first) * columnWidth_;
        p.setPen(verticalLine(dateOfColumn(column)));
        p.drawLine(x, content.top(), x, bottom);
    }
    p.setPen(kDayLine);
    // Closes the right edge of the last drawn column, so a planner that ends inside the view has a
    // border.
    p.drawLine(right, content.top(), right, bottom);
}

void WeekPlanner::paintItems(QPainter& p, const QRect& content) const
{
    const int first = firstVisibleColumn();
    const int last = std::min(columnCount() - 1, first + content.width() / columnWidth_);
    const int firstPosition = firstVisiblePosition();
    // Like paintCells, includes the partly shown row and column; the clip set in paintEvent cuts
    // them.
    const int lastPosition = std::min(MaxPositions - 1, firstPosition + content.height() / std::max(1, rowHeight_));
    for (int column = first; column <= last; ++column) {
        const QDate day = dateOfColumn(column);
        for (int position = firstPosition; position <= lastPosition; ++position) {
            const auto cell = cells_.constFind(cellKey(day, position));
            if (cell == cells_.constEnd())
                continue;
            const QRect rect(content.left() + (column - first) * columnWidth_,
                             content.top() + (position - firstPosition) * rowHeight_, columnWidth_, rowHeight_);
            const int count = int(cell->size());
            for (int slot = 0; slot < count; ++slot) {
                // The same slot arithmetic as itemRect; a change to one has to be made in the
                // other.
                const int left = rect.left() + rect.width() * slot / count;
                const int right = rect.left() + rect.width() * (slot + 1) / count;
                const QRect box = QRect(left, rect.top(), right - left, rect.height()).adjusted(3, 2, -3, -2);
                const int index = cell->at(slot);
                paintItem(p, box, items_.at(index), index == selected_);
            }
        }
    }
}

void WeekPlanner::paintItem(QPainter& p, const QRect& rect, const PlannerItem& item, bool selected) const
{
    // An invalid colour falls back to the planner's own white background and black text.
    const QColor background = item.look.background.isValid() ? item.look.background : kCell;
    const QColor text = item.look.font.isValid() ? item.look.font : QColor(Qt::black);
    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    QPainterPath box;
    // The half-pixel inset puts the one-pixel antialiased border on whole pixels.
    box.addRoundedRect(QRectF(rect).adjusted(0.5, 0.5, -0.5, -0.5), 3, 3);
    p.fillPath(box, background);
    // A stripe in the text colour tells the order's state at a glance, even
    // where the text is cut.
    p.setClipPath(box);
    // Clipped to the rounded box so the stripe keeps the corners round.
    p.fillRect(QRect(rect.left(), rect.top(), 4, rect.height()), text);
    // This turns off the grid clip from paintEvent as well; the header and sidebar painted later
    // cover anything that strays past it.
    p.setClipping(false);
    if (selected) {
        // A halo around the picked order, so it stands out among its
        // neighbours whatever its own colours.
        QColor halo = kSelection;
        halo.setAlpha(90);
        p.setPen(QPen(halo, 3));
        // The halo lies outside the box, within the 3- and 2-pixel inset left between items.
        p.drawRoundedRect(QRectF(rect).adjusted(-1.5, -1.5, 1.5, 1.5), 4, 4);
        p.setPen(QPen(kSelection, 2));
    } else {
        p.setPen(QPen(kItemBorder, 1));
    }
    p.drawPath(box);
    p.setRenderHint(QPainter::Antialiasing, false);

    QFont f = font();
    // A size of zero or less falls back to the 7 points rowHeight_ was measured with.
    f.setPointSize(item.look.size > 0 ? item.look.size : 7);
    f.setBold(item.look.bold);
    p.setFont(f);
    p.setPen(text);
    const QFontMetrics fm(f);
    // The 8-pixel left inset keeps the text clear of the 4-pixel stripe.
    const QRect area = rect.adjusted(8, 3, -4, -2);
    p.setClipRect(area);
    int y = area.top();
    const QStringList lines = linhasDoItem(item.text);
    // Lines that would start at or below the bottom of the area are not drawn.
    for (qsizetype i = 0; i < lines.size() && y < area.bottom(); ++i) {
        // The description, last, takes what room is left below the others.
        if (i == lines.size() - 1 && y + 2 * fm.lineSpacing() <= area.bottom() + 1) {
            p.drawText(QRect(area.left(), y, area.width(), area.bottom() - y), Qt::TextWordWrap, lines.at(i));
            break;
        }
        // Every other line is cut to one line with an ellipsis at the area's width.
        p.drawText(QPoint(area.left(), y + fm.ascent()), fm.elidedText(lines.at(i), Qt::ElideRight, area.width()));
        y += fm.lineSpacing();
    }
    p.restore();
}

void WeekPlanner::paintDragTarget(QPainter& p) const
{
    if (!dragging_ || !dragTarget_.valid() || pressed_ < 0 || pressed_ >= items_.size())
        return;
    // The ghost fills the whole target cell, not a slot, and disappears when that cell is scrolled
    // out of view.
    const QRect cell = cellRect(dragTarget_.column, dragTarget_.position);
    if (cell.isEmpty())
        return;
    const QRect rect = cell.adjusted(3, 2, -3, -2);
    QColor fill = items_.at(pressed_).look.background.isValid() ? items_.at(pressed_).look.background : kCell;
    // Translucent, so the items already in the target cell show through.
    fill.setAlpha(170);
    p.fillRect(rect, fill);
    p.setPen(QPen(kSelection, 2, Qt::DashLine));
    p.drawRect(rect.adjusted(1, 1, -1, -1));
}

void WeekPlanner::paintHeader(QPainter& p) const
{
    const QRect area(sidebarWidth_, 0, viewport()->width() - sidebarWidth_, headerHeight_);
    p.save();
    p.setClipRect(area);
    p.fillRect(area, kHeader);
    const QFontMetrics fm(font());
    // The month band's height, matching the share updateMetrics gave it.
    const int band = fm.height() + 8;
    const int first = firstVisibleColumn();
    // Columns are measured against the header's width, which equals the grid's, so the header
    // lines up with paintCells.
    const int last = std::min(columnCount() - 1, first + area.width() / columnWidth_);
    QFont bold = font();
    bold.setBold(true);
    for (int column = first; column <= last; ++column) {
        const QDate day = dateOfColumn(column);
        const QRect cell(area.left() + (column - first) * columnWidth_, band, columnWidth_, headerHeight_ - band);
        p.fillRect(cell, day == today_ ? kHeaderToday : weekend(day) ? kHeaderWeekend : kHeader);
        const QRect text = cell.adjusted(2, 4, -2, -4);
        p.setPen(weekend(day) ? kWeekendText : kHeaderText);
        p.setFont(bold);
        p.drawText(text, Qt::AlignHCenter | Qt::AlignTop, dayName(day));
        p.setFont(font());
        // The date format is fixed and does not follow the locale.
        p.drawText(text, Qt::AlignHCenter | Qt::AlignBottom, day.toString(QStringLiteral("dd/MM/yyyy")));
        p.setPen(verticalLine(day));
        p.drawLine(cell.left(), cell.top(), cell.left(), cell.bottom());
    }
    // Drawn after the day cells, into the band above them; the borders come last so they stay on
    // top.
    paintMonthBand(p, first, last);
    p.setPen(kHeaderBorder);
    p.drawLine(area.left(), headerHeight_ - 1, area.right(), headerHeight_ - 1);
    p.drawLine(area.left(), band - 1, area.right(), band - 1);
    p.restore();
}

// The month above its days, its name kept in view while the month is.
void WeekPlanner::paintMonthBand(QPainter& p, int firstColumn, int lastColumn) const
{
    const QFontMetrics fm(font());
    const int band = fm.height() + 8;
    QFont bold = font();
    bold.setBold(true);
    p.setFont(bold);
    int column = firstColumn;
    while (column <= lastColumn) {
        const QDate day = dateOfColumn(column);
        int end = column;
        // Groups consecutive visible columns of the same month into one span.
        while (end + 1 <= lastColumn && dateOfColumn(end + 1).month() == day.month())
            ++end;
        const QRect span(sidebarWidth_ + (column - firstColumn) * columnWidth_, 0, (end - column + 1) * columnWidth_,
                         band);
        p.fillRect(span, kBand);
        p.setPen(kMonthLine);
        if (day.day() == 1)
            p.drawLine(span.left(), span.top(), span.left(), span.bottom());
        p.setPen(kHeaderText);
        const QString name =
            QString::fromUtf8(kMonths[day.month() - 1]) + QStringLiteral(" de ") + QString::number(day.year());
        // Each name starts at its span's first visible column, so it stays in view while any day
        // of the month does. For example, with 29 January to 4 February in view, "Janeiro de 2024"
        // covers three columns and "Fevereiro de 2024" covers four.
        p.drawText(span.adjusted(8, 0, -4, 0), Qt::AlignLeft | Qt::AlignVCenter, name);
        column = end + 1;
    }
    // Puts the widget's regular font back on the painter.
    p.setFont(font());
}

void WeekPlanner::paintSidebar(QPainter& p) const
{
    const QRect area(0, headerHeight_, sidebarWidth_, viewport()->height() - headerHeight_);
    p.save();
    p.setClipRect(area);
    p.fillRect(area, kHeader);
    const int first = firstVisiblePosition();
    // Includes the partly shown position, as paintCells does, so the numbers line up with the grid
    // rows.
    const int last = std::min(MaxPositions - 1, first + area.height() / std::max(1, rowHeight_));
    for (int position = first; position <= last; ++position) {
        const QRect cell(0, area.top() + (position - first) * rowHeight_, sidebarWidth_, rowHeight_);
        p.setPen(kWeekendText);
        // Positions are stored from 0 and shown from 1.
        p.drawText(cell.adjusted(0, 4, -6, 0), Qt::AlignRight | Qt::AlignTop, QString::number(position + 1));
        p.setPen(kGridLine);
        p.drawLine(cell.left(), cell.bottom(), cell.right(), cell.bottom());
    }
    p.setPen(kHeaderBorder);
    p.drawLine(area.right(), area.top(), area.right(), area.bottom());
    p.restore();
}

} // namespace korva::scheduling
