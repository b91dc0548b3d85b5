// A report over a real dataset: rows read by position, the caller's cursor
// and edit left alone, a closed query opened by the report.
#include "db/connection.h"
#include "db/dataset.h"
#include "tests/report/reportfixture.h"
#include "tests/support/testdb.h"

using namespace korva::report;
using korva::db::Connection;
using korva::db::Dataset;
using korva::test::pdfInfo;
using korva::test::pdfText;
using korva::test::TestDatabase;

namespace {

class DatasetReportTest : public korva::test::ReportFiles {
protected:
    void SetUp() override
    {
        // TestDatabase's shared connection is held in raw, and Connection::adopt wraps that same
        // pointer. raw is declared before conn, and members are destroyed in reverse order, so
        // conn always goes before the connection it wraps.
        raw = TestDatabase::instance().connect();
        conn = Connection::adopt(raw.get());
        conn->exec("create table if not exists public.corte_relatorio ("
                   " id numeric(15) primary key, familia varchar(20) not null, produto varchar(40),"
                   " peso numeric(15,3), abate date, sobra char(1))");
        // The table outlives each run because of "if not exists", so this truncate is what leaves
        // exactly the three rows inserted next.
        conn->exec("truncate public.corte_relatorio");
        // Row 3 has null abate and sobra. The first test expects nothing between "Pernil
        // 2.000,000" and its Subtotal: no date and no checkbox text.
        conn->exec("insert into public.corte_relatorio values"
                   " (1, 'Bovinos', 'Picanha', 1234.5, '2026-12-01', 'S'),"
                   " (2, 'Bovinos', 'Alcatra', 765.25, '2026-12-03', 'N'),"
                   " (3, 'Suínos', 'Pernil', 2000, null, null)");
        ds.setConnection(conn.get());
        // "order by id" keeps both Bovinos rows ahead of Suínos. The FAMILIA group in build() and
        // the expected text both rely on the family's rows arriving next to each other.
        ds.setSql("select id, familia, produto, peso, abate, sobra from public.corte_relatorio order by id");
    }

    void build(Report& r)
    {
        r.setDataset(ds).setTitle(QStringLiteral("Cortes"));
        // The header reads "familia" and the detail "PRODUTO", while PostgreSQL returns unquoted
        // column names in lowercase. Both values reach the printed text, so field names match here
        // regardless of case.
        Group& g = r.addGroup(QStringLiteral("FAMILIA"));
        g.header().height(7).field(QStringLiteral("familia"), {0, 1, 50, 6}).bold();
        Band& d = r.detail().height(5);
        d.field(QStringLiteral("PRODUTO"), {5, 0, 40, 5});
        d.field(QStringLiteral("PESO"), {45, 0, 30, 5}).format(QStringLiteral(",0.000")).align(Qt::AlignRight | Qt::AlignVCenter);
        d.field(QStringLiteral("ABATE"), {80, 0, 25, 5}).format(QStringLiteral("dd/mm/yyyy"));
        d.checkBox(QStringLiteral("SOBRA"), {110, 0.5, 4, 4});
        g.footer().height(6).label(QStringLiteral("Subtotal"), {5, 0, 40, 6});
        // The group subtotal keeps three decimals. The grand total's ",0" rounds 1.999,750 +
        // 2.000,000 = 3.999,75 to "4.000".
        g.footer().summary(Aggregate::Sum, QStringLiteral("PESO"), {45, 0, 30, 6}).format(QStringLiteral(",0.000"));
        r.summaryBand().height(6).label(QStringLiteral("Total"), {5, 0, 40, 6}).bold();
        r.summaryBand().summary(Aggregate::Sum, QStringLiteral("PESO"), {45, 0, 30, 6}).format(QStringLiteral(",0")).bold();
    }

    korva::test::PgConnPtr raw;
    std::unique_ptr<Connection> conn;
    Dataset ds{nullptr, "Q_Cortes"};
};

TEST_F(DatasetReportTest, PrintsEveryRowAndLeavesTheCursorWhereItWas)
{
    ds.open();
    // The cursor is put on Alcatra. The report still prints all three rows, and recNo must read 2
    // again once the export is done.
    ds.setRecNo(2);
    Report r;
    build(r);
    const QString pdf = exported(r, QStringLiteral("dataset.pdf"));
    ASSERT_EQ(pdfInfo(pdf).pages, 1);
    const QString text = pdfText(pdf, 1).simplified();
    EXPECT_TRUE(text.contains(QStringLiteral(
        "Bovinos Picanha 1.234,500 01/12/2026 Alcatra 765,250 03/12/2026 Subtotal 1.999,750 "
        "Suínos Pernil 2.000,000 Subtotal 2.000,000 Total 4.000")))
        << text.toStdString();
    EXPECT_EQ(ds.recNo(), 2);
}

TEST_F(DatasetReportTest, ReadsTheRowBeingEditedAsEditedAndKeepsTheEdit)
{
    ds.open();
    ds.setRecNo(3);
    // The edit is never posted. The report must print the unsaved "Pernil sem osso" and still
    // leave the dataset in Edit on row 3.
    ds.edit();
    ds.fieldByName(QStringLiteral("PRODUTO")).setValue(QStringLiteral("Pernil sem osso"));
    Report r;
    build(r);
    const QString text = pdfText(exported(r, QStringLiteral("dataset-edit.pdf")), 1);
    EXPECT_TRUE(text.contains(QStringLiteral("Pernil sem osso")));
    EXPECT_EQ(ds.state(), korva::db::DatasetState::Edit);
    EXPECT_EQ(ds.recNo(), 3);
}

TEST_F(DatasetReportTest, ClosedQueryIsOpenedWhenTheReportReadsIt)
{
    Report r;
    build(r);
    // The dataset was never opened. pageCount() alone must open it in order to lay the pages out.
    ASSERT_FALSE(ds.active());
    EXPECT_EQ(r.pageCount(), 1);
    EXPECT_TRUE(ds.active());
    const QString text = pdfText(exported(r, QStringLiteral("dataset-closed.pdf")), 1);
    EXPECT_TRUE(text.contains(QStringLiteral("Picanha")));
}

// What the order report does before its items: close and reopen the query
// in a band's handler, so that the sub-report reads it afresh.
TEST_F(DatasetReportTest, HandlerReopeningTheQueryFeedsTheSubReportFreshRows)
{
    Report r;
    auto orders = std::make_shared<TablePipeline>(QStringList{"ID"}, std::vector<QVariantList>{{1}, {2}});
    r.setPipeline(orders);
    Band& d = r.detail().height(6);
    d.field(QStringLiteral("ID"), {0, 0, 20, 6}).format(QStringLiteral("'Ordem '0"));
    // This runs before the band's sub-report reads. It closes ds and renames id 1 after the
    // current order's ID, so the DatasetPipeline must reopen the query on each pass. Seeing "Lido
    // na ordem 2" where Picanha was proves the rows were fetched again.
    d.beforePrint([this](Band&, const RowRef& row) {
        ds.close();
        conn->exec("update public.corte_relatorio set produto = $1 where id = 1",
                   {QStringLiteral("Lido na ordem %1").arg(row.value(QStringLiteral("ID")).toInt())});
    });
    // Empty master and detail keys link nothing, so each order's sub-report lists all three rows,
    // indented by 10.
    d.subReport(std::make_shared<DatasetPipeline>(ds), {}, {}, 10).report().detail().height(5).field(
        QStringLiteral("PRODUTO"), {0, 0, 60, 5});
    const QString text = pdfText(exported(r, QStringLiteral("dataset-reopen.pdf")), 1).simplified();
    EXPECT_TRUE(text.contains(QStringLiteral("Ordem 1 Lido na ordem 1 Alcatra Pernil Ordem 2 Lido na ordem 2")))
        << text.toStdString();
}

} // namespace
