// The planner bound to a real order list through its data source: items
// from rows, the dataset following a pick, a drop written back to the
// order, a refused pick, and a busy month of 600 orders painted to a picture.
#include "scheduling/planner/dbweeksource.h"

#include "db/dataset.h"
#include "framework/dataaware.h"
#include "module/errors.h"
#include "tests/support/fixture.h"
#include "tests/support/testdb.h"

#include <QApplication>
#include <QImage>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

using namespace korva::scheduling;
using korva::db::Connection;
using korva::db::Dataset;
using korva::db::DatasetState;
using korva::framework::DataSource;
using korva::test::Fixture;
using korva::test::num;
using korva::test::TestDatabase;

namespace {

// In order: the item's key, its date, its position within the day and its caption, as the first
// test checks.
const DBWeekSource::Fields kCampos{QStringLiteral("ID_TABELA_PCP"), QStringLiteral("DATA_PROGRAMACAO"),
                                   QStringLiteral("CAMPO_RESOURCE"), QStringLiteral("NUMERO_DESCRICAO_OP")};

// The scheduled orders of one line, shaped as the screen's list: the
// position of each order within its day and the order caption.
const char* const kOrdensDaLinha = R"(select p.id_tabela_pcp, p.data_programacao,
       row_number() over (partition by p.data_programacao order by p.prioridade, p.id_tabela_pcp) - 1 as campo_resource,
       concat('OP: ', p.id_tabela_pcp, chr(13), chr(10), 'Processo: Desossa', chr(13), chr(10), chr(13), chr(10),
              substr(p.descricao, 1, 60)) as numero_descricao_op,
       0 as tabela_mae, p.liberado, 0 as processado, p.data_fechamento, p.situacao
  from korva_pcp.tabela_pcp p
 where p.id_linha_producao = :ID_LINHA_PRODUCAO and p.data_programacao is not null
 order by p.data_programacao, p.prioridade, p.id_tabela_pcp)";

// Six orders on one line: two on 2 March, one on 3 March, three on 5 March. Their positions within
// the day are 0, 1, 0, 0, 1, 2. `keys` holds them in that row order.
class SourceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        raw = TestDatabase::instance().connect();
        conn = Connection::adopt(raw.get());
        Fixture f(raw.get());
        const double linha = f.line(f.company());
        for (const char* day : {"2026-03-02", "2026-03-02", "2026-03-03", "2026-03-05", "2026-03-05", "2026-03-05"})
            keys.push_back(f.order(linha, day));
        korva::test::exec(raw.get(),
                          "update korva_pcp.tabela_pcp set descricao = 'DESOSSA DIANTEIRO', liberado = 1"
                          " where id_linha_producao = $1",
                          {num(linha)});
        // Only the second order is left unreleased, which gives it the grey look.
        korva::test::exec(raw.get(), "update korva_pcp.tabela_pcp set liberado = 0 where id_tabela_pcp = $1",
                          {num(keys[1])});
        ds.setConnection(conn.get());
        ds.setSql(QString::fromUtf8(kOrdensDaLinha));
        ds.param(QStringLiteral("ID_LINHA_PRODUCAO")) = linha;
        // With cached updates, edits wait for `applyUpdates`, which runs `modifySql` with the
        // row's old key to write the new date.
        ds.setCachedUpdates(true);
        update.modifySql = QStringLiteral("update korva_pcp.tabela_pcp set data_programacao = :DATA_PROGRAMACAO"
                                          " where id_tabela_pcp = :OLD_ID_TABELA_PCP");
        ds.setUpdateObject(&update);
        ds.open();

        planner.resize(1000, 600);
        planner.setMonth(3, 2026);
        source.setPlanner(&planner);
        source.setFields(kCampos);
        source.setLook(itemLookOrdemRow);
        source.setDataSource(&dataSource);
        planner.show();
        // Item rectangles and mouse hits need the real geometry of an exposed window.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&planner));
        // Starting at 2 March puts all six orders on screen.
        planner.setFirstVisibleColumn(planner.columnOfDate(QDate(2026, 3, 2)));
        // Failures are collected instead of shown, so a test can assert that none happened;
        // `TearDown` puts back the previous handler.
        previousHandler = korva::module::setErrorHandler([this](const std::exception& e) { errors << e.what(); });
    }

    void TearDown() override { korva::module::setErrorHandler(previousHandler); }

    // Items follow dataset rows one to one, so a row number is also an item index.
    QPoint centreOfRow(int row) const { return planner.itemRect(row).center(); }

    korva::test::PgConnPtr raw;
    std::unique_ptr<Connection> conn;
    std::vector<double> keys;
    korva::db::UpdateObject update;
    // Members are destroyed in reverse order, so the source and planner go before the data source
    // and dataset they watch, and the dataset goes before the update object and connection it
    // uses.
    Dataset ds{nullptr, QStringLiteral("MainTable")};
    DataSource dataSource{&ds};
    WeekPlanner planner;
    DBWeekSource source;
    korva::module::ErrorHandler previousHandler;
    QStringList errors;
};

} // namespace

TEST_F(SourceTest, EveryRowBecomesAnItemInItsDayAndPosition)
{
    ASSERT_EQ(planner.items().size(), 6);
    // The last row is the third order of 5 March, position 2 counting from 0.
    const PlannerItem& thirdOfTheDay = planner.items().at(5);
    EXPECT_EQ(thirdOfTheDay.key.toDouble(), keys[5]);
    EXPECT_EQ(thirdOfTheDay.date, QDate(2026, 3, 5));
    EXPECT_EQ(thirdOfTheDay.position, 2);
    EXPECT_EQ(thirdOfTheDay.text, QStringLiteral("OP: %1\r\nProcesso: Desossa\r\n\r\nDESOSSA DIANTEIRO").arg(keys[5]));
    // `itemsAt(day, position)` lists item indices: position 1 on 2 March holds item 1 and position
    // 0 on 3 March holds item 2.
    EXPECT_EQ(planner.itemsAt(QDate(2026, 3, 2), 1), QList<int>{1});
    EXPECT_EQ(planner.itemsAt(QDate(2026, 3, 3), 0), QList<int>{2});
    // The look comes from the row: released orders yellow and bold, unreleased grey.
    EXPECT_EQ(planner.items().at(0).look.background, QColor(0xFF, 0xFF, 0x80));
    EXPECT_EQ(planner.items().at(0).look.font, QColor(0x00, 0x00, 0xFF));
    EXPECT_EQ(planner.items().at(1).look.font, QColor(0x80, 0x80, 0x80));
    // An unreleased order has no background of its own.
    EXPECT_FALSE(planner.items().at(1).look.background.isValid());
}

TEST_F(SourceTest, ClickingAnItemMovesTheDatasetBeforeItIsReported)
{
    ASSERT_EQ(ds.currentRow(), 0);
    int rowWhenSelected = -1;
    // Connected before the spy. It reads the dataset during the emission, which proves the row
    // moved before the selection was reported.
    QObject::connect(&planner, &WeekPlanner::itemSelected, [&](const QVariant&) { rowWhenSelected = ds.currentRow(); });
    QSignalSpy selected(&planner, &WeekPlanner::itemSelected);
    QTest::mouseClick(planner.viewport(), Qt::LeftButton, {}, centreOfRow(4));
    ASSERT_EQ(selected.count(), 1);
    EXPECT_EQ(selected.at(0).at(0).toDouble(), keys[4]);
    EXPECT_EQ(ds.currentRow(), 4);
    EXPECT_EQ(rowWhenSelected, 4);
    EXPECT_EQ(ds.fieldByName(QStringLiteral("ID_TABELA_PCP")).asFloat(), keys[4]);

    QSignalSpy doubleClicked(&planner, &WeekPlanner::itemDoubleClicked);
    // A double click also moves the dataset, here to row 2.
    QTest::mouseDClick(planner.viewport(), Qt::LeftButton, {}, centreOfRow(2));
    ASSERT_EQ(doubleClicked.count(), 1);
    EXPECT_EQ(ds.currentRow(), 2);
}

TEST_F(SourceTest, ADropIsWrittenToTheOrderAndTheItemFollowsItsRow)
{
    // Dragging needs a planner that is not read-only.
    planner.setReadOnly(false);
    // What the screen does with a drop: the new day into the order, posted and saved.
    QObject::connect(&planner, &WeekPlanner::itemMoved, [&](const QVariant&, const QDate& day) {
        ds.edit();
        ds.fieldByName(QStringLiteral("DATA_PROGRAMACAO")).setValue(QDateTime(day, QTime(0, 0)));
        ds.post();
        ds.applyUpdates();
        ds.commitUpdates();
    });
    const QPoint from = centreOfRow(2);
    const QPoint to = planner.cellRect(planner.columnOfDate(QDate(2026, 3, 6)), 0).center();
    QTest::mousePress(planner.viewport(), Qt::LeftButton, {}, from);
    // The first move goes past the start-drag distance so the press turns into a drag; the second
    // reaches position 0 on 6 March.
    QTest::mouseMove(planner.viewport(), from + QPoint(QApplication::startDragDistance() + 2, 0));
    QTest::mouseMove(planner.viewport(), to);
    QTest::mouseRelease(planner.viewport(), Qt::LeftButton, {}, to);

    // The item takes its new date from the posted row, and 3 March is left empty.
    EXPECT_EQ(planner.items().at(2).date, QDate(2026, 3, 6));
    EXPECT_EQ(planner.itemsAt(QDate(2026, 3, 6), 0), QList<int>{2});
    EXPECT_TRUE(planner.itemsAt(QDate(2026, 3, 3), 0).isEmpty());
    EXPECT_EQ(korva::test::scalar(raw.get(),
                                  "select to_char(data_programacao, 'DD/MM/YYYY HH24:MI:SS') from korva_pcp.tabela_pcp"
                                  " where id_tabela_pcp = $1",
                                  {num(keys[2])}),
              "06/03/2026 00:00:00");
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
}

TEST_F(SourceTest, APickTheDatasetRefusesLeavesEverythingWhereItWas)
{
    // Refusing the post makes leaving the edited row fail, so the click must not move or select
    // anything.
    ds.events.beforePost = [](Dataset&) { korva::module::abortSilently(); };
    ds.edit();
    ds.fieldByName(QStringLiteral("SITUACAO")).setValue(QStringLiteral("P"));
    QSignalSpy selected(&planner, &WeekPlanner::itemSelected);
    QTest::mouseClick(planner.viewport(), Qt::LeftButton, {}, centreOfRow(3));
    EXPECT_EQ(selected.count(), 0);
    EXPECT_EQ(planner.selectedIndex(), -1);
    EXPECT_EQ(ds.currentRow(), 0);
    // The edit is neither posted nor cancelled; the dataset stays in Edit on row 0.
    EXPECT_EQ(ds.state(), DatasetState::Edit);
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
    // The edit in progress already shows on the board: paused orders in red.
    EXPECT_EQ(planner.items().at(0).look.font, QColor(0xFF, 0x00, 0x00));
    // Removing the hook before cancelling keeps it from refusing anything after this test.
    ds.events.beforePost = nullptr;
    ds.cancel();
}

TEST_F(SourceTest, ReloadsInsertsAndDeletesRebuildTheBoard)
{
    planner.selectItem(keys[3]);
    // Rows handed out again as they were keep the picked order picked.
    ds.disableControls();
    ds.enableControls();
    EXPECT_EQ(planner.selectedKey().toDouble(), keys[3]);
    // A reload closes the list first: as with the original planner, nothing
    // is picked afterwards.
    korva::test::exec(raw.get(), "delete from korva_pcp.tabela_pcp where id_tabela_pcp = $1", {num(keys[0])});
    ds.close();
    EXPECT_TRUE(planner.items().isEmpty());
    ds.open();
    ASSERT_EQ(planner.items().size(), 5);
    // After the reload the remaining order of 2 March is at position 0, because positions are
    // numbered again by the query.
    EXPECT_EQ(planner.itemsAt(QDate(2026, 3, 2), 0), QList<int>{0});
    EXPECT_EQ(planner.selectedIndex(), -1);

    ds.last();
    ds.remove();
    EXPECT_EQ(planner.items().size(), 4);
    // The appended row shows on the board before it is posted: 7 March, position 4, item 4.
    // Cancelling takes it away again.
    ds.append();
    ds.fieldByName(QStringLiteral("ID_TABELA_PCP")).setValue(999999.0);
    ds.fieldByName(QStringLiteral("DATA_PROGRAMACAO")).setValue(QDateTime(QDate(2026, 3, 7), QTime(0, 0)));
    ds.fieldByName(QStringLiteral("CAMPO_RESOURCE")).setValue(4.0);
    ASSERT_EQ(planner.items().size(), 5);
    EXPECT_EQ(planner.itemsAt(QDate(2026, 3, 7), 4), QList<int>{4});
    ds.cancel();
    EXPECT_EQ(planner.items().size(), 4);
}

TEST_F(SourceTest, AnInactiveSourceLeavesTheBoardEmpty)
{
    // While inactive the source ignores the dataset, even across a close and reopen; turning it
    // back on rebuilds all six items.
    source.setActive(false);
    EXPECT_TRUE(planner.items().isEmpty());
    ds.close();
    ds.open();
    EXPECT_TRUE(planner.items().isEmpty());
    source.setActive(true);
    EXPECT_EQ(planner.items().size(), 6);
}

// ---- a busy month ----------------------------------------------------------------

namespace {

// 600 orders over the working days of March 2026 with the captions, flags
// and mother rows of a real order list.
const char* const kMesCheio = R"(with dias as (
    select d::date as dia, row_number() over (order by d) - 1 as i
      from generate_series(date '2026-03-01', date '2026-03-31', interval '1 day') d
     where extract(dow from d) <> 0),
ordens as (
    select n, (select dia from dias where i = (n - 1) % 26) as dia, (n % 40 = 0) as mae,
           (array['Desossa', 'Miúdos', 'Tendal', 'Embutidos'])[1 + (n * 7) % 4] as processo,
           (array['DESOSSA DIANTEIRO', 'DESOSSA TRASEIRO', 'PONTA DE AGULHA', 'ACÉM E PALETA',
                  'COSTELA JANELA', 'CORTES ESPECIAIS - PICANHA', 'MIÚDOS - FÍGADO E CORAÇÃO',
                  'TENDAL DE CARCAÇAS', 'LINGUIÇA TOSCANA', 'CONTRAFILÉ PARA EXPORTAÇÃO'])[1 + (n * 3) % 10] as descricao
      from generate_series(1, 600) n)
select 1200 + n as id_tabela_pcp, dia::timestamp as data_programacao,
       row_number() over (partition by dia order by mae desc, n) - 1 as campo_resource,
       case when mae then concat('OP Mãe: ', 80 + n / 40, chr(13), chr(10), 'Processo: ', processo, chr(13), chr(10),
                                 chr(13), chr(10), 'AGRUPAMENTO ', descricao)
            else concat('OP: ', 1200 + n, chr(13), chr(10), 'Processo: ', processo, chr(13), chr(10), chr(13), chr(10),
                        descricao) end as numero_descricao_op,
       case when mae then 1 else 0 end as tabela_mae,
       case when mae or n % 5 = 0 then 0 else 1 end as liberado,
       case when n % 3 = 0 or dia < date '2026-03-09' then 1 else 0 end as processado,
       case when dia < date '2026-03-07' and n % 2 = 0 then dia + interval '1 day' end as data_fechamento,
       case when n % 11 = 0 then 'P' when dia < date '2026-03-11' then 'C' else 'A' end as situacao
  from ordens
 order by dia, mae desc, n)";

} // namespace

// March 2026 has 26 days that are not Sundays. The query spreads order n over day (n - 1) % 26, so
// days 1 and 2 get 24 orders and the rest 23. Every 40th order is a mother row and comes first in
// its day.
TEST(MesCheio, SixHundredOrdersOfAMonthArePainted)
{
    auto raw = TestDatabase::instance().connect();
    auto conn = Connection::adopt(raw.get());
    Dataset ds(conn.get(), QStringLiteral("MainTable"));
    ds.setSql(QString::fromUtf8(kMesCheio));
    ds.open();
    ASSERT_EQ(ds.recordCount(), 600);
    DataSource dataSource(&ds);

    WeekPlanner planner;
    planner.setObjectName(QStringLiteral("DBPlanner2"));
    planner.setToday(QDate(2026, 3, 11));
    DBWeekSource source;
    source.setObjectName(QStringLiteral("DBWeekSource1"));
    source.setFields(kCampos);
    source.setLook(itemLookOrdemRow);
    source.setDataSource(&dataSource);
    // The planner is connected last here, and every row still becomes an item.
    source.setPlanner(&planner);
    ASSERT_EQ(planner.items().size(), 600);

    // The whole month at once: every order has its place and its colour.
    planner.ReposicionarCalendario(QDate(2026, 4, 1));
    // Room for 36 columns and 26 rows, more than the 24 orders of the busiest days.
    planner.resize(planner.sidebarWidth() + 36 * planner.columnWidth() + 40,
                   planner.headerHeight() + 26 * planner.rowHeight() + 40);
    planner.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&planner));
    planner.setFirstVisibleColumn(planner.columnOfDate(QDate(2026, 3, 1)));
    ASSERT_EQ(planner.dateOfColumn(planner.firstVisibleColumn()), QDate(2026, 3, 1));
    const QImage month = planner.viewport()->grab().toImage();
    month.save(QStringLiteral("planner_mes_inteiro.png"));
    int painted = 0;
    for (int i = 0; i < planner.items().size(); ++i) {
        const QRect box = planner.itemRect(i);
        ASSERT_FALSE(box.isEmpty()) << i;
        const QColor expected = planner.items().at(i).look.background.isValid()
                                    ? planner.items().at(i).look.background
                                    : QColor(Qt::white);
        // Samples a pixel 6 px left of the box's right edge and 4 px above its bottom edge, away
        // from the caption text. Orders without a background must show white there.
        painted += month.pixelColor(box.right() - 6, box.bottom() - 4) == expected;
    }
    EXPECT_EQ(painted, 600);

    // What a planner sees on a wide screen: two weeks from Monday 9 March,
    // an order picked.
    planner.resize(1600, 1000);
    planner.setFirstVisibleColumn(planner.columnOfDate(QDate(2026, 3, 9)));
    // Order 1313 is n = 113, on day index 112 % 26 = 8, which is 11 March. That is inside the two
    // weeks shown from 9 March, so it can be picked.
    planner.selectItem(1313.0);
    ASSERT_GE(planner.selectedIndex(), 0);
    const QImage view = planner.grab().toImage();
    EXPECT_TRUE(view.save(QStringLiteral("planner_mes.png")));
    // The grab covers the whole widget at its new size, not only the viewport.
    EXPECT_EQ(view.size(), QSize(1600, 1000));
}
