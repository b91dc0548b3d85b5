// The week planner on its own: where it stands for a base date, its day
// columns, items placed by day and position, picking, double clicks,
// dragging to another day and what it paints.
#include "scheduling/planner/weekplanner.h"
#include "tests/support/qt_print.h"

#include <QApplication>
#include <QHelpEvent>
#include <QImage>
#include <QSignalSpy>
#include <QTest>
#include <QToolTip>

#include <gtest/gtest.h>

#include <ostream>

using namespace korva::scheduling;

// ---- positioning -----------------------------------------------------------------

TEST(Posicao, BaseDatesGiveTheMonthBeforeAndTheColumnOfTheBaseDate)
{
    struct Case {
        QDate base;
        int w; // weekday of the first day of the month before
        int month, year, column;
    };
    // The column is the days of the month before, plus the base day, plus w − 3, where a Sunday
    // first (w = 1) adds a week. The grid's Monday then lies six days before that first. For 15
    // March 2026 this gives 28 + 15 + 1 + 7 − 3 = 48, which is 26 January plus 48 days.
    const std::vector<Case> cases = {
        // 1 Feb 2026 is a Sunday: 28 + 15 + 5.
        {QDate(2026, 3, 15), 1, 2, 2026, 48},
        // 1 Oct 2023 is a Sunday too: 31 + 20 + 5.
        {QDate(2023, 11, 20), 1, 10, 2023, 56},
        // Across the year; 1 Dec 2025 is a Monday: 31 + 31 + 2 - 3.
        {QDate(2026, 1, 31), 2, 12, 2025, 61},
        // Leap February; 1 Feb 2024 is a Thursday: 29 + 1 + 5 - 3.
        {QDate(2024, 3, 1), 5, 2, 2024, 32},
        // 1 Nov 2025 is a Saturday: 30 + 5 + 7 - 3.
        {QDate(2025, 12, 5), 7, 11, 2025, 39},
    };
    for (const Case& c : cases) {
        const PlannerPosition at = posicaoCalendario(c.base);
        EXPECT_EQ(diaDaSemana(QDate(c.year, c.month, 1)), c.w) << c.base.toString().toStdString();
        EXPECT_EQ(at.month, c.month) << c.base.toString().toStdString();
        EXPECT_EQ(at.year, c.year) << c.base.toString().toStdString();
        EXPECT_EQ(at.firstVisibleColumn, c.column) << c.base.toString().toStdString();

        // The widget must reach the same month, year and first column as posicaoCalendario for
        // each base date.
        WeekPlanner planner;
        planner.resize(900, 600);
        planner.ReposicionarCalendario(c.base);
        EXPECT_EQ(planner.month(), c.month);
        EXPECT_EQ(planner.year(), c.year);
        EXPECT_EQ(planner.firstVisibleColumn(), c.column);
        // The planner opens on the base date itself.
        EXPECT_EQ(planner.dateOfColumn(planner.firstVisibleColumn()), c.base);
    }
}

TEST(Posicao, WeekdayNumbersRunFromSundayToSaturday)
{
    // diaDaSemana counts from Sunday as 1 to Saturday as 7. 16 March 2026 is therefore a Monday.
    EXPECT_EQ(diaDaSemana(QDate(2026, 3, 15)), 1); // Sunday
    EXPECT_EQ(diaDaSemana(QDate(2026, 3, 16)), 2);
    EXPECT_EQ(diaDaSemana(QDate(2026, 3, 21)), 7); // Saturday
}

// Twelve weeks by default give 84 columns, with column 0 on startDate. For December 2025 the grid
// starts on 1 December itself, so column 83 is 22 February 2026. Dates on either side give −1.
// February 2026 begins on a Sunday, so its grid starts on Monday 26 January.
TEST(Calendario, TwelveWeeksFromTheMondayOnOrBeforeTheFirstOfTheMonth)
{
    WeekPlanner planner;
    EXPECT_EQ(planner.weeks(), 12);
    EXPECT_EQ(planner.columnCount(), 84);
    planner.setMonth(2, 2026);
    EXPECT_EQ(planner.startDate(), QDate(2026, 1, 26));
    planner.setMonth(12, 2025); // starts on a Monday itself
    EXPECT_EQ(planner.startDate(), QDate(2025, 12, 1));
    EXPECT_EQ(planner.columnOfDate(QDate(2025, 12, 1)), 0);
    EXPECT_EQ(planner.columnOfDate(QDate(2026, 2, 22)), 83);
    EXPECT_EQ(planner.columnOfDate(QDate(2026, 2, 23)), -1);
    EXPECT_EQ(planner.columnOfDate(QDate(2025, 11, 30)), -1);
    // columnCount follows the week count: 4 weeks × 7 = 28.
    planner.setWeeks(4);
    EXPECT_EQ(planner.columnCount(), 28);
}

TEST(Calendario, DayNamesInPortuguese)
{
    // Names run Monday first. This matches the loop, which starts from Monday 16 March.
    const char* const expected[] = {"Segunda", "Terça", "Quarta", "Quinta", "Sexta", "Sábado", "Domingo"};
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(WeekPlanner::dayName(QDate(2026, 3, 16).addDays(i)), QString::fromUtf8(expected[i]));
}

// ---- items -------------------------------------------------------------------------

namespace {

// When no text is given, the caption uses the stored layout: order number, process, a blank line,
// then the description, joined by CRLF. The tooltip and line-splitting checks read this layout
// back.
PlannerItem item(double key, const QDate& date, int position, const QString& text = {})
{
    PlannerItem it;
    it.key = key;
    it.date = date;
    it.position = position;
    it.text = text.isEmpty() ? QStringLiteral("OP: %1\r\nProcesso: Desossa\r\n\r\nDESOSSA DIANTEIRO").arg(key) : text;
    return it;
}

// A planner on March 2026 in view from Monday 2 March, shown offscreen.
class PlannerTest : public ::testing::Test {
protected:
    // The items cover each placement case. Two sit on Monday at positions 0 and 1. Two share
    // Tuesday position 0. One is at position 2 on Wednesday, which is also today. One has no date,
    // and one sits at position 100, off the board. Their list indexes run 0 to 6 in key order, 101
    // to 107.
    void SetUp() override
    {
        planner.resize(1000, 600);
        planner.setMonth(3, 2026);
        planner.setToday(QDate(2026, 3, 4));
        planner.setItems({item(101, QDate(2026, 3, 2), 0), item(102, QDate(2026, 3, 2), 1),
                          item(103, QDate(2026, 3, 3), 0), item(104, QDate(2026, 3, 3), 0),
                          item(105, QDate(2026, 3, 4), 2), item(106, QDate(), 0),
                          item(107, QDate(2026, 3, 5), 100)});
        // Rects come from the shown viewport, so the window is exposed first. Only then is Monday
        // 2 March made the leftmost column.
        planner.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&planner));
        planner.setFirstVisibleColumn(planner.columnOfDate(QDate(2026, 3, 2)));
    }

    // Finds the item by key rather than index, so clicks still land after items are reordered.
    QPoint centreOf(double key) const { return planner.itemRect(planner.indexOfKey(key)).center(); }
    QPoint centreOfCell(const QDate& day, int position) const
    {
        return planner.cellRect(planner.columnOfDate(day), position).center();
    }

    WeekPlanner planner;
};

// Answers the planner's picks as a dataset would: it may refuse them.
struct FakeSource : PlannerItemSource {
    // Records each key the planner asks it to follow and answers with accept. This lets a test
    // check the order of calls and also make a pick fail.
    bool followSelection(const PlannerItem& item) override
    {
        followed << item.key;
        return accept;
    }
    bool accept = true;
    QVariantList followed;
};

} // namespace

// Items sharing a cell come back in list order, {2, 3}. Item 107 is in the list but finds no cell
// at position 100.
TEST_F(PlannerTest, ItemsAreFoundByDayAndPosition)
{
    EXPECT_EQ(planner.itemsAt(QDate(2026, 3, 2), 0), QList<int>{0});
    EXPECT_EQ(planner.itemsAt(QDate(2026, 3, 2), 1), QList<int>{1});
    EXPECT_EQ(planner.itemsAt(QDate(2026, 3, 3), 0), (QList<int>{2, 3}));
    EXPECT_TRUE(planner.itemsAt(QDate(2026, 3, 4), 0).isEmpty());
    EXPECT_EQ(planner.itemsAt(QDate(2026, 3, 4), 2), QList<int>{4});
    EXPECT_TRUE(planner.itemsAt(QDate(2026, 3, 5), 100).isEmpty());
}

TEST_F(PlannerTest, ItemsSitInTheCellOfTheirDayAndPosition)
{
    const QRect monday0 = planner.cellRect(planner.columnOfDate(QDate(2026, 3, 2)), 0);
    const QRect monday1 = planner.cellRect(planner.columnOfDate(QDate(2026, 3, 2)), 1);
    const QRect wednesday2 = planner.cellRect(planner.columnOfDate(QDate(2026, 3, 4)), 2);
    EXPECT_TRUE(monday0.contains(planner.itemRect(0)));
    EXPECT_TRUE(monday1.contains(planner.itemRect(1)));
    EXPECT_TRUE(wednesday2.contains(planner.itemRect(4)));
    // Rows touch with no gap, and columns lie columnWidth apart, so Wednesday is two widths right
    // of Monday.
    EXPECT_EQ(monday1.top(), monday0.bottom() + 1);
    EXPECT_EQ(wednesday2.left(), monday0.left() + 2 * planner.columnWidth());
    // Two orders on one position share the cell side by side.
    const QRect a = planner.itemRect(2), b = planner.itemRect(3);
    EXPECT_LT(a.right(), b.left());
    EXPECT_EQ(a.top(), b.top());
    // Without a date or past the last position an item is not on the board.
    EXPECT_TRUE(planner.itemRect(5).isEmpty());
    EXPECT_TRUE(planner.itemRect(6).isEmpty());
    EXPECT_EQ(planner.itemAt(planner.itemRect(4).center()), 4);
    // itemAt gives −1 at an empty cell's centre.
    EXPECT_EQ(planner.itemAt(centreOfCell(QDate(2026, 3, 4), 0)), -1);
}

// Scrolling hides items in both directions. With Tuesday leftmost, Monday's item 0 has no rect.
// With first position 1, Tuesday's position-0 item 2 has none either, while Wednesday's position 2
// remains.
TEST_F(PlannerTest, ScrolledOutItemsHaveNoPlaceInView)
{
    planner.setFirstVisibleColumn(planner.columnOfDate(QDate(2026, 3, 3)));
    EXPECT_TRUE(planner.itemRect(0).isEmpty());
    EXPECT_FALSE(planner.itemRect(2).isEmpty());
    planner.setFirstVisiblePosition(1);
    EXPECT_TRUE(planner.itemRect(2).isEmpty());
    EXPECT_FALSE(planner.itemRect(4).isEmpty());
}

TEST_F(PlannerTest, ChangingAnItemMovesItInTheIndex)
{
    // setItem re-indexes the item under its new day and position, so its old cell empties.
    planner.setItem(0, item(101, QDate(2026, 3, 6), 3));
    EXPECT_TRUE(planner.itemsAt(QDate(2026, 3, 2), 0).isEmpty());
    EXPECT_EQ(planner.itemsAt(QDate(2026, 3, 6), 3), QList<int>{0});
    planner.setItem(3, item(104, QDate(2026, 3, 3), 1));
    EXPECT_EQ(planner.itemsAt(QDate(2026, 3, 3), 0), QList<int>{2});
}

TEST_F(PlannerTest, ClickingAnItemSelectsItAfterItsSourceFollowed)
{
    FakeSource source;
    planner.setItemSource(&source);
    QVariantList followedWhenSelected;
    // Connected before the spy, this copies source.followed at the moment of emission. That proves
    // followSelection ran before itemSelected went out.
    QObject::connect(&planner, &WeekPlanner::itemSelected, [&](const QVariant&) { followedWhenSelected = source.followed; });
    QSignalSpy selected(&planner, &WeekPlanner::itemSelected);
    QTest::mouseClick(planner.viewport(), Qt::LeftButton, {}, centreOf(105));
    ASSERT_EQ(selected.count(), 1);
    EXPECT_EQ(selected.at(0).at(0).toDouble(), 105);
    EXPECT_EQ(followedWhenSelected, QVariantList{105.0});
    EXPECT_EQ(planner.selectedKey().toDouble(), 105);
    // The first CRLF-separated line of the caption is the order number.
    EXPECT_EQ(planner.selectedItem()->text.section(QStringLiteral("\r\n"), 0, 0), QStringLiteral("OP: 105"));

    // A refused pick leaves the selection where it was.
    source.accept = false;
    // With the source refusing, the click emits nothing and the selected key stays 105.
    QTest::mouseClick(planner.viewport(), Qt::LeftButton, {}, centreOf(101));
    EXPECT_EQ(selected.count(), 1);
    EXPECT_EQ(planner.selectedKey().toDouble(), 105);

    // An empty cell clears it, without a word.
    QTest::mouseClick(planner.viewport(), Qt::LeftButton, {}, centreOfCell(QDate(2026, 3, 6), 4));
    // A click on an empty cell drops the selection to −1 and emits no signal.
    EXPECT_EQ(planner.selectedIndex(), -1);
    EXPECT_EQ(selected.count(), 1);
    // The source is a local, so it is detached before it goes out of scope while the fixture's
    // planner lives on.
    planner.setItemSource(nullptr);
}

TEST_F(PlannerTest, SelectionFollowsItsKeyWhenItemsAreReplaced)
{
    // The selection is kept by key. Removing the first item moves 103 from index 2 to 1. Removing
    // 103 itself clears the selection to −1.
    planner.selectItem(103.0);
    ASSERT_EQ(planner.selectedIndex(), 2);
    auto items = planner.items();
    items.removeFirst();
    planner.setItems(items);
    EXPECT_EQ(planner.selectedIndex(), 1);
    EXPECT_EQ(planner.selectedKey().toDouble(), 103);
    items.removeAt(1);
    planner.setItems(items);
    EXPECT_EQ(planner.selectedIndex(), -1);
}

TEST_F(PlannerTest, DoubleClickReportsTheItem)
{
    QSignalSpy doubleClicked(&planner, &WeekPlanner::itemDoubleClicked);
    // A double click on an item both reports it and selects it. On an empty cell it reports
    // nothing.
    QTest::mouseDClick(planner.viewport(), Qt::LeftButton, {}, centreOf(102));
    ASSERT_EQ(doubleClicked.count(), 1);
    EXPECT_EQ(doubleClicked.at(0).at(0).toDouble(), 102);
    EXPECT_EQ(planner.selectedKey().toDouble(), 102);
    QTest::mouseDClick(planner.viewport(), Qt::LeftButton, {}, centreOfCell(QDate(2026, 3, 7), 0));
    EXPECT_EQ(doubleClicked.count(), 1);
}

namespace {

void drag(QWidget* viewport, const QPoint& from, const QPoint& to)
{
    QTest::mousePress(viewport, Qt::LeftButton, {}, from);
    // The first move goes just past startDragDistance, so the press counts as a drag before it
    // jumps to the target.
    QTest::mouseMove(viewport, from + QPoint(QApplication::startDragDistance() + 2, 0));
    QTest::mouseMove(viewport, to);
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, to);
}

} // namespace

TEST_F(PlannerTest, ReadOnlyItemsStayPut)
{
    // Planners start read-only, so a drag emits no itemMoved.
    ASSERT_TRUE(planner.isReadOnly());
    QSignalSpy moved(&planner, &WeekPlanner::itemMoved);
    drag(planner.viewport(), centreOf(101), centreOfCell(QDate(2026, 3, 5), 0));
    EXPECT_EQ(moved.count(), 0);
}

TEST_F(PlannerTest, DraggingToAnotherDayReportsTheNewDate)
{
    planner.setReadOnly(false);
    QSignalSpy moved(&planner, &WeekPlanner::itemMoved);
    // The signal carries the key and the drop date, but the item list itself is left unchanged.
    drag(planner.viewport(), centreOf(101), centreOfCell(QDate(2026, 3, 5), 3));
    ASSERT_EQ(moved.count(), 1);
    EXPECT_EQ(moved.at(0).at(0).toDouble(), 101);
    EXPECT_EQ(moved.at(0).at(1).toDate(), QDate(2026, 3, 5));
    // The item waits for its source to move it.
    EXPECT_EQ(planner.items().at(0).date, QDate(2026, 3, 2));

    // Within its own day there is nothing to report.
    drag(planner.viewport(), centreOf(101), centreOfCell(QDate(2026, 3, 2), 5));
    // Dropping on another position of the same day emits nothing.
    EXPECT_EQ(moved.count(), 1);
    // A click without moving is no drag.
    QTest::mouseClick(planner.viewport(), Qt::LeftButton, {}, centreOf(105));
    EXPECT_EQ(moved.count(), 1);
}

TEST_F(PlannerTest, EscapeCancelsADrag)
{
    planner.setReadOnly(false);
    QSignalSpy moved(&planner, &WeekPlanner::itemMoved);
    const QPoint from = centreOf(101), to = centreOfCell(QDate(2026, 3, 6), 0);
    QTest::mousePress(planner.viewport(), Qt::LeftButton, {}, from);
    QTest::mouseMove(planner.viewport(), from + QPoint(20, 0));
    QTest::mouseMove(planner.viewport(), to);
    // Escape goes to the planner widget, not its viewport, between the last move and the release,
    // so the release that follows reports no move.
    QTest::keyClick(&planner, Qt::Key_Escape);
    QTest::mouseRelease(planner.viewport(), Qt::LeftButton, {}, to);
    EXPECT_EQ(moved.count(), 0);
}

TEST_F(PlannerTest, TooltipShowsTheWholeText)
{
    const QPoint at = centreOf(105);
    QHelpEvent help(QEvent::ToolTip, at, planner.viewport()->mapToGlobal(at));
    QApplication::sendEvent(planner.viewport(), &help);
    // In the tooltip, CRLF becomes LF and the blank line is dropped.
    EXPECT_EQ(QToolTip::text(), QStringLiteral("OP: 105\nProcesso: Desossa\nDESOSSA DIANTEIRO"));
    QToolTip::hideText();
}

// The stored caption keeps a blank line and, for a line without process, a
// bare label; the item shows number, process and description only.
TEST(LinhasDoItem, NumberProcessAndDescriptionWithoutBlankLinesOrBareLabels)
{
    // Blank lines and a "Processo: " with nothing after it are dropped. A text ending in a colon,
    // like "CORTES:", is kept.
    const std::pair<QString, QStringList> casos[] = {
        {QStringLiteral("OP: 105\r\nProcesso: Desossa\r\n\r\nDESOSSA DIANTEIRO"),
         {QStringLiteral("OP: 105"), QStringLiteral("Processo: Desossa"), QStringLiteral("DESOSSA DIANTEIRO")}},
        {QStringLiteral("OP: 7\r\nProcesso: \r\n\r\nBENEFICIAMENTO EXTERNO"),
         {QStringLiteral("OP: 7"), QStringLiteral("BENEFICIAMENTO EXTERNO")}},
        {QStringLiteral("OP Mãe: 3\r\nProcesso: Tendal\r\n\r\n"),
         {QStringLiteral("OP Mãe: 3"), QStringLiteral("Processo: Tendal")}},
        {QStringLiteral("OP: 8\r\nProcesso: \r\n\r\nCORTES:"), {QStringLiteral("OP: 8"), QStringLiteral("CORTES:")}},
    };
    for (const auto& [legenda, linhas] : casos)
        EXPECT_EQ(linhasDoItem(legenda), linhas) << legenda.toStdString();
}

TEST_F(PlannerTest, PaintsItemsTodayAndTheSelection)
{
    // Item 0 is moved to Friday position 1 with the yellow look, while item 102 is selected. The
    // viewport is then grabbed.
    PlannerItem yellow = item(201, QDate(2026, 3, 6), 1);
    yellow.look.background = QColor(0xFF, 0xFF, 0x80);
    yellow.look.font = QColor(0x00, 0x00, 0xFF);
    yellow.look.bold = true;
    planner.setItem(0, yellow);
    planner.selectItem(102.0);
    const QImage image = planner.viewport()->grab().toImage();

    const QRect box = planner.itemRect(0);
    // Below the text lines, right of the stripe: the item's own colour.
    EXPECT_EQ(image.pixelColor(box.right() - 6, box.bottom() - 4), QColor(0xFF, 0xFF, 0x80));
    // The stripe in the text colour.
    EXPECT_EQ(image.pixelColor(box.left() + 2, box.center().y()), QColor(0x00, 0x00, 0xFF));
    // Some text was written in blue inside the item.
    int blue = 0;
    // Counts bluish pixels in the top half of the box, clear of the stripe. More than ten of them
    // show that text was drawn.
    for (int y = box.top() + 3; y < box.top() + planner.rowHeight() / 2; ++y)
        for (int x = box.left() + 8; x < box.right() - 4; ++x)
            blue += image.pixelColor(x, y).blue() > 150 && image.pixelColor(x, y).red() < 120;
    EXPECT_GT(blue, 10);

    // Today's column is shaded, another day's not.
    const QRect today = planner.cellRect(planner.columnOfDate(QDate(2026, 3, 4)), 6);
    const QRect other = planner.cellRect(planner.columnOfDate(QDate(2026, 3, 5)), 6);
    EXPECT_NE(image.pixelColor(today.center()), image.pixelColor(other.center()));
    EXPECT_EQ(image.pixelColor(other.center()), QColor(Qt::white));

    // The selected item has a border of its own.
    const QRect selected = planner.itemRect(1);
    const QRect plain = planner.itemRect(4);
    // A pixel just inside the top edge differs between the selected item 102 and the plain item
    // 105.
    EXPECT_NE(image.pixelColor(selected.center().x(), selected.top() + 1),
              image.pixelColor(plain.center().x(), plain.top() + 1));
}
