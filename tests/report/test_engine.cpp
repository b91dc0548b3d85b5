// The band-report engine end to end: reports built in code, written as PDF
// and read back with poppler's pdfinfo, pdftotext and pdftoppm.
#include "framework/report/document.h"
#include "tests/report/reportfixture.h"

#include <QPrinter>

using namespace korva::report;
using korva::test::inkShare;
using korva::test::pdfInfo;
using korva::test::pdfPage;
using korva::test::pdfText;

namespace {

// A fixed print time makes PrintDateTime show a known "16/12/2026 14:30:05" in every footer.
const QDateTime Printed(QDate(2026, 12, 16), QTime(14, 30, 5));

std::shared_ptr<TablePipeline> products(int count)
{
    auto table = std::make_shared<TablePipeline>();
    table->setFields({"CODIGO", "DESCRICAO", "QUANTIDADE"});
    for (int i = 1; i <= count; ++i)
        table->addRow({i, QStringLiteral("Produto %1").arg(i, 3, 10, QLatin1Char('0')), i * 10.5});
    return table;
}

// The listing's layout: a header on every page, one on the first page only,
// column heads, one line per row, a footer on every page and one on the last.
// Page 1 holds 46 rows, the next ones 48, the last 46 beside its footer.
void buildListing(Report& r, int rows)
{
    r.setTitle(QStringLiteral("Listagem de Produtos")).setPrintDateTime(Printed);
    r.setPipeline(products(rows));
    // Band heights drive the page breaks. Header 20, first-page header 10, column heads 6 and
    // footer 10 take 46 mm on page 1 and 36 mm later. With 5 mm rows that gives 46 + 230 = 276 mm
    // and 36 + 240 = 276 mm. The last-page footer adds 10 mm, leaving the last page 46 rows.
    Band& header = r.pageHeader().height(20);
    header.label(QStringLiteral("Listagem de Produtos"), {0, 2, 0, 8}).alignToBand(Qt::AlignRight).size(14);
    header.image({0, 1, 30, 15}).setImageData(korva::test::logoPng()).align(Qt::AlignLeft | Qt::AlignVCenter);
    header.hline(18);
    r.addPageHeader().height(10).printOn(PrintOn::FirstPageOnly).label(QStringLiteral("Somente na primeira página"),
                                                                        {0, 2, 100, 6});
    Band& heads = r.columnHeader().height(6).background(QColor(192, 192, 192));
    heads.label(QStringLiteral("Código"), {0, 0, 20, 6}).bold().align(Qt::AlignRight | Qt::AlignVCenter);
    heads.label(QStringLiteral("Descrição"), {25, 0, 80, 6}).bold();
    heads.label(QStringLiteral("Quantidade"), {110, 0, 40, 6}).bold().align(Qt::AlignRight | Qt::AlignVCenter);
    Band& detail = r.detail().height(5);
    detail.field(QStringLiteral("CODIGO"), {0, 0, 20, 5}).align(Qt::AlignRight | Qt::AlignVCenter);
    detail.field(QStringLiteral("DESCRICAO"), {25, 0, 80, 5});
    detail.field(QStringLiteral("QUANTIDADE"), {110, 0, 40, 5}).format(QStringLiteral(",0.000"))
        .align(Qt::AlignRight | Qt::AlignVCenter);
    Band& footer = r.pageFooter().height(10);
    footer.hline(1);
    footer.label(QStringLiteral(" KORVA - Sistemas Corporativos"), {0, 3, 70, 5}).size(10);
    footer.label(QStringLiteral("Emissão:"), {75, 3, 15, 5});
    footer.system(SystemVariable::PrintDateTime, {90, 3, 40, 5});
    // PageNofM prints "Página: N de M", so the total M is only known once every page has been laid
    // out.
    footer.system(SystemVariable::PageNofM, {0, 3, 0, 5}).alignToBand(Qt::AlignRight);
    r.addPageFooter().height(10).printOn(PrintOn::LastPageOnly).label(QStringLiteral("Fim da listagem"),
                                                                       {0, 2, 60, 6});
}

using EngineTest = korva::test::ReportFiles;

TEST_F(EngineTest, ListingOfThreePagesRepeatsItsHeaderAndNumbersEveryPage)
{
    Report r;
    buildListing(r, 114);
    // pageCount() lays the report out without exporting anything. 114 rows = 46 + 48 + 20 gives
    // three pages.
    EXPECT_EQ(r.pageCount(), 3);
    const QString pdf = exported(r, QStringLiteral("listing.pdf"));

    const auto info = pdfInfo(pdf);
    EXPECT_EQ(info.pages, 3);
    // 595.3 × 841.9 pt is A4 in portrait.
    EXPECT_NEAR(info.widthPt, 595.3, 1);
    EXPECT_NEAR(info.heightPt, 841.9, 1);
    EXPECT_EQ(info.title, QStringLiteral("Listagem de Produtos"));
    for (int page = 1; page <= 3; ++page) {
        const QString text = pdfText(pdf, page);
        SCOPED_TRACE(text.toStdString());
        EXPECT_TRUE(text.contains(QStringLiteral("Listagem de Produtos")));
        EXPECT_TRUE(text.contains(QStringLiteral("Descrição")));
        EXPECT_TRUE(text.contains(QStringLiteral("KORVA - Sistemas Corporativos")));
        EXPECT_TRUE(text.contains(QStringLiteral("Emissão:")));
        EXPECT_TRUE(text.contains(QStringLiteral("16/12/2026 14:30:05")));
        EXPECT_TRUE(text.contains(QStringLiteral("Página: %1 de 3").arg(page)));
        EXPECT_EQ(text.contains(QStringLiteral("Somente na primeira página")), page == 1);
        EXPECT_EQ(text.contains(QStringLiteral("Fim da listagem")), page == 3);
    }
    const QString first = pdfText(pdf, 1), second = pdfText(pdf, 2), third = pdfText(pdf, 3);
    // Row 46 closes page 1 and row 47 opens page 2, matching the 46-row first page.
    EXPECT_TRUE(first.contains(QStringLiteral("Produto 046")) && !first.contains(QStringLiteral("Produto 047")));
    EXPECT_TRUE(second.contains(QStringLiteral("Produto 047")) && second.contains(QStringLiteral("Produto 094")));
    EXPECT_TRUE(third.contains(QStringLiteral("Produto 114")));
    EXPECT_TRUE(third.contains(QStringLiteral("1.197,000"))); // 114 × 10,5
    // Each line pdfFonts returns must contain " yes ", the column this check takes to mean the
    // font is embedded.
    for (const QString& font : korva::test::pdfFonts(pdf))
        EXPECT_TRUE(font.contains(QStringLiteral(" yes "))) << "not embedded: " << font.toStdString();
}

TEST_F(EngineTest, LastPageFooterThatDoesNotFitTakesANewPage)
{
    Report r;
    buildListing(r, 46 + 48); // page 2 full: the last-page footer cannot join it
    const QString pdf = exported(r, QStringLiteral("listing-footer.pdf"));
    // 94 rows exactly fill the 46 rows of page 1 and the 48 of page 2. The 10 mm last-page footer
    // therefore forces a third page.
    ASSERT_EQ(pdfInfo(pdf).pages, 3);
    EXPECT_TRUE(pdfText(pdf, 2).contains(QStringLiteral("Produto 094")));
    EXPECT_FALSE(pdfText(pdf, 2).contains(QStringLiteral("Fim da listagem")));
    EXPECT_TRUE(pdfText(pdf, 3).contains(QStringLiteral("Fim da listagem")));
    // "Produto 0" matches every label from 001 to 094, so page 3 must hold headers and footers but
    // no rows at all.
    EXPECT_FALSE(pdfText(pdf, 3).contains(QStringLiteral("Produto 0")));
}

TEST_F(EngineTest, LandscapeListingTurnsThePaperAndCountsItsPages)
{
    Report r;
    buildListing(r, 114);
    // Orientation is set after the bands are built and still takes effect. With 210 mm of paper
    // height the same bands leave room for 28 rows on page 1 and 30 on each later page, as 46 +
    // 140 = 36 + 150 = 186 mm.
    r.setOrientation(QPageLayout::Landscape);
    const QString pdf = exported(r, QStringLiteral("listing-landscape.pdf"));
    const auto info = pdfInfo(pdf);
    EXPECT_NEAR(info.widthPt, 841.9, 1);
    EXPECT_NEAR(info.heightPt, 595.3, 1);
    ASSERT_EQ(info.pages, 4); // 28 + 30 + 30 + 26 rows
    for (int page = 1; page <= info.pages; ++page) {
        const QString text = pdfText(pdf, page);
        EXPECT_TRUE(text.contains(QStringLiteral("Listagem de Produtos")));
        EXPECT_TRUE(text.contains(QStringLiteral("Página: %1 de 4").arg(page)));
        EXPECT_EQ(text.contains(QStringLiteral("Somente na primeira página")), page == 1);
        EXPECT_EQ(text.contains(QStringLiteral("Fim da listagem")), page == 4);
    }
}

TEST_F(EngineTest, EmptyReportStillPrintsItsHeaderAndFooters)
{
    Report r;
    // With zero rows no detail prints. The page header, both footers and "Página: 1 de 1" still
    // make up one page.
    buildListing(r, 0);
    const QString pdf = exported(r, QStringLiteral("empty.pdf"));
    ASSERT_EQ(pdfInfo(pdf).pages, 1);
    const QString text = pdfText(pdf, 1);
    EXPECT_TRUE(text.contains(QStringLiteral("Página: 1 de 1")));
    EXPECT_TRUE(text.contains(QStringLiteral("Fim da listagem")));
}

TEST_F(EngineTest, PrinterGetsTheReportsPaperAndItsPageRange)
{
    Report r;
    buildListing(r, 114);
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(file(QStringLiteral("printer.pdf")));
    // Only page 2 is printed, yet its footer still counts the whole report as 3 pages.
    printer.setFromTo(2, 2);
    r.print(printer);
    const auto info = pdfInfo(printer.outputFileName());
    EXPECT_EQ(info.pages, 1);
    // The test sets no paper size on the printer, so the A4 height here comes from the report.
    EXPECT_NEAR(info.heightPt, 841.9, 1);
    EXPECT_TRUE(pdfText(printer.outputFileName(), 1).contains(QStringLiteral("Página: 2 de 3")));
}

TEST_F(EngineTest, ExportToAFolderThatDoesNotExistSaysSo)
{
    Report r;
    buildListing(r, 3);
    try {
        // The folder does not exist, so exportPdf must throw std::runtime_error. Reaching FAIL()
        // means nothing was thrown.
        r.exportPdf(file(QStringLiteral("no/such/folder/x.pdf")));
        FAIL() << "no error";
    } catch (const std::runtime_error& e) {
        EXPECT_TRUE(QString::fromUtf8(e.what()).startsWith(QStringLiteral("Não foi possível gravar o arquivo")));
    }
}

// Three families of cuts: each group on a page of its own, with its count,
// sums, extremes and average, and the report's grand total at the end.
std::shared_ptr<TablePipeline> cuts()
{
    auto table = std::make_shared<TablePipeline>();
    table->setFields({"FAMILIA", "PRODUTO", "PESO", "SALDO", "DATA"});
    table->addRow({"Bovinos", "Picanha", 1234.5, 1000, QDate(2026, 12, 1)});
    // A negative SALDO exercises the second section of "#,0;-#,0".
    table->addRow({"Bovinos", "Alcatra", 765.25, -2500, QDate(2026, 12, 3)});
    table->addRow({"Suínos", "Pernil", 0.5, 300, QDate(2026, 11, 20)});
    table->addRow({"Aves", "Coxa", 10000, -1234567, QDate(2026, 10, 5)});
    // Asa has no weight. Count still counts it ("Itens: 2" for Aves), but Sum and Average leave it
    // out, so the Aves average is 10000,00 over one value.
    table->addRow({"Aves", "Asa", QVariant(), 7, QDate(2026, 10, 9)});
    return table;
}

void buildGroups(Report& r)
{
    r.setPipeline(cuts()).setPrintDateTime(Printed);
    r.pageFooter().height(6).system(SystemVariable::PageNofM, {0, 0, 0, 6}).alignToBand(Qt::AlignRight);
    // newPage() puts each family on its own page, giving three pages for three families.
    Group& family = r.addGroup(QStringLiteral("FAMILIA")).newPage();
    family.header().height(8).label(QStringLiteral("Família:"), {0, 1, 20, 6}).bold();
    family.header().field(QStringLiteral("FAMILIA"), {20, 1, 60, 6}).bold();
    Band& detail = r.detail().height(5);
    detail.field(QStringLiteral("PRODUTO"), {0, 0, 40, 5});
    detail.field(QStringLiteral("PESO"), {40, 0, 30, 5}).format(QStringLiteral(",0.000")).align(Qt::AlignRight | Qt::AlignVCenter);
    detail.field(QStringLiteral("SALDO"), {70, 0, 30, 5}).format(QStringLiteral("#,0;-#,0")).align(Qt::AlignRight | Qt::AlignVCenter);
    detail.field(QStringLiteral("DATA"), {105, 0, 30, 5}).format(QStringLiteral("dd/mm/yyyy"));
    Band& foot = family.footer().height(12);
    foot.label(QStringLiteral("Itens:"), {0, 0, 15, 5});
    // Count takes no field name and counts the group's rows.
    foot.summary(Aggregate::Count, {}, {15, 0, 15, 5}).format(QStringLiteral(",0"));
    foot.label(QStringLiteral("Peso:"), {0, 6, 15, 5});
    foot.summary(Aggregate::Sum, QStringLiteral("PESO"), {40, 6, 30, 5}).format(QStringLiteral(",0.000"));
    foot.summary(Aggregate::Sum, QStringLiteral("SALDO"), {70, 6, 30, 5}).format(QStringLiteral("#,0;-#,0"));
    foot.summary(Aggregate::Min, QStringLiteral("DATA"), {105, 6, 25, 5}).format(QStringLiteral("dd/mm/yyyy"));
    foot.summary(Aggregate::Max, QStringLiteral("DATA"), {130, 6, 25, 5}).format(QStringLiteral("dd/mm/yyyy"));
    // Average with "0.00" has no thousands separator. For Bovinos, (1234,5 + 765,25) / 2 =
    // 999,875, which rounds to 999,88.
    foot.summary(Aggregate::Average, QStringLiteral("PESO"), {155, 6, 30, 5}).format(QStringLiteral("0.00"));
    Band& total = r.summaryBand().height(6);
    total.label(QStringLiteral("Total geral:"), {0, 0, 30, 6}).bold();
    // The grand total sums every family: 1999,75 + 0,5 + 10000 = 12000,25, which ",0" prints as
    // 12.000.
    total.summary(Aggregate::Sum, QStringLiteral("PESO"), {40, 0, 30, 6}).format(QStringLiteral(",0")).bold();
}

TEST_F(EngineTest, GroupsStartNewPagesAndSumUpWithTheirFormats)
{
    Report r;
    buildGroups(r);
    const QString pdf = exported(r, QStringLiteral("groups.pdf"));
    ASSERT_EQ(pdfInfo(pdf).pages, 3);
    const QString bovinos = pdfText(pdf, 1).simplified();
    EXPECT_TRUE(bovinos.contains(QStringLiteral("Família: Bovinos"))) << bovinos.toStdString();
    EXPECT_TRUE(bovinos.contains(QStringLiteral("Picanha 1.234,500 1.000 01/12/2026")));
    EXPECT_TRUE(bovinos.contains(QStringLiteral("Alcatra 765,250 -2.500 03/12/2026")));
    EXPECT_TRUE(bovinos.contains(QStringLiteral("Itens: 2")));
    EXPECT_TRUE(bovinos.contains(QStringLiteral("Peso: 1.999,750 -1.500 01/12/2026 03/12/2026 999,88")));
    EXPECT_FALSE(bovinos.contains(QStringLiteral("Suínos")));
    const QString suinos = pdfText(pdf, 2).simplified();
    EXPECT_TRUE(suinos.contains(QStringLiteral("Família: Suínos")));
    EXPECT_TRUE(suinos.contains(QStringLiteral("Peso: 0,500 300 20/11/2026 20/11/2026 0,50"))) << suinos.toStdString();
    const QString aves = pdfText(pdf, 3).simplified();
    EXPECT_TRUE(aves.contains(QStringLiteral("Asa 7 09/10/2026"))) << aves.toStdString();
    EXPECT_TRUE(aves.contains(QStringLiteral("Itens: 2")));
    // -1.234.567 + 7 = -1.234.560. The null PESO of Asa leaves Sum and Average at 10000.
    EXPECT_TRUE(aves.contains(QStringLiteral("Peso: 10.000,000 -1.234.560 05/10/2026 09/10/2026 10000,00")));
    EXPECT_TRUE(aves.contains(QStringLiteral("Total geral: 12.000")));
    EXPECT_TRUE(aves.contains(QStringLiteral("Página: 3 de 3")));
}

TEST_F(EngineTest, KeptTogetherGroupMovesWholeToTheNextPage)
{
    auto table = std::make_shared<TablePipeline>();
    table->setFields({"G", "N"});
    for (int i = 0; i < 60; ++i)
        table->addRow({i < 40 ? 1 : 2, i});
    Report r;
    r.setPipeline(table);
    // keepTogether makes a group that would cross the page bottom move whole to the next page
    // instead of splitting.
    Group& g = r.addGroup(QStringLiteral("G")).keepTogether();
    g.header().height(6).field(QStringLiteral("G"), {0, 0, 30, 6});
    g.header().label(QStringLiteral("Grupo"), {40, 0, 30, 6});
    r.detail().height(5).field(QStringLiteral("N"), {0, 0, 20, 5}).format(QStringLiteral("'Linha '0"));
    // Group 1 takes 206 mm; group 2 needs 106 mm and would cross page 1.
    const Document& doc = r.prepare();
    // prepare() returns the laid-out pages directly, so the page count is checked before any PDF
    // is written.
    ASSERT_EQ(doc.pages.size(), 2u);
    const QString pdf = exported(r, QStringLiteral("keep.pdf"));
    EXPECT_TRUE(pdfText(pdf, 1).contains(QStringLiteral("Linha 39")));
    EXPECT_FALSE(pdfText(pdf, 1).contains(QStringLiteral("Linha 40")));
    EXPECT_TRUE(pdfText(pdf, 2).contains(QStringLiteral("Linha 40")));
    EXPECT_TRUE(pdfText(pdf, 2).contains(QStringLiteral("Linha 59")));
}

// Orders and their items: each order lists only the items of its own key.
void buildOrders(Report& r)
{
    auto orders = std::make_shared<TablePipeline>();
    orders->setFields({"ID", "DESCRICAO"});
    orders->addRow({1, "Ordem um"});
    orders->addRow({2, "Ordem dois"});
    orders->addRow({3, "Ordem tres"});
    auto items = std::make_shared<TablePipeline>();
    items->setFields({"ID_ORDEM", "PRODUTO", "QUANTIDADE"});
    // Items are out of key order. Each order must still list only its own, in the order they were
    // added.
    items->addRow({2.0, "Costela", 30});
    items->addRow({1.0, "Picanha", 10});
    items->addRow({2.0, "Cupim", 20});
    items->addRow({1.0, "Maminha", 5});
    r.setPipeline(orders);
    Band& detail = r.detail().height(7);
    detail.field(QStringLiteral("DESCRICAO"), {0, 1, 60, 6}).bold();
    // ID_ORDEM holds doubles while ID holds integers, and 2.0 must still match 2 for order two to
    // get its items. The final 10 is the child's indent, which the layout test measures.
    Report& child = detail.subReport(items, QStringLiteral("ID"), QStringLiteral("ID_ORDEM"), 10).report();
    child.titleBand().height(5).label(QStringLiteral("Itens da ordem"), {0, 0, 50, 5}).italic();
    child.columnHeader().height(5).label(QStringLiteral("Produto"), {0, 0, 40, 5}).bold();
    child.detail().height(5).field(QStringLiteral("PRODUTO"), {0, 0, 40, 5});
    child.detail().field(QStringLiteral("QUANTIDADE"), {40, 0, 20, 5}).format(QStringLiteral(",0"));
    child.summaryBand().height(5).label(QStringLiteral("Total"), {0, 0, 40, 5}).bold();
    child.summaryBand().summary(Aggregate::Sum, QStringLiteral("QUANTIDADE"), {40, 0, 20, 5}).format(QStringLiteral(",0"));
}

TEST_F(EngineTest, SubReportListsOnlyTheRowsOfItsMasterKey)
{
    Report r;
    buildOrders(r);
    const QString pdf = exported(r, QStringLiteral("subreport.pdf"));
    const QString text = pdfText(pdf, 1).simplified();
    // Order 3 has no items. The child's title, column header and summary still print, with a sum
    // of 0.
    const QString expected = QStringLiteral(
        "Ordem um Itens da ordem Produto Picanha 10 Maminha 5 Total 15 "
        "Ordem dois Itens da ordem Produto Costela 30 Cupim 20 Total 50 "
        "Ordem tres Itens da ordem Produto Total 0");
    EXPECT_TRUE(text.contains(expected)) << text.toStdString();
}

TEST_F(EngineTest, SubReportIsIndentedBelowItsBand)
{
    Report r;
    buildOrders(r);
    const Document& doc = r.prepare();
    // Returns the rectangle of the first mark on page 1 whose lines include the text, or an empty
    // rectangle if none does.
    const auto find = [&](const QString& text) {
        for (const Mark& m : doc.pages.at(0))
            if (m.lines.contains(text))
                return m.rect;
        return QRectF();
    };
    // Left is the 10 mm margin plus the indent of 10. The top sits right under order one's 7 mm
    // detail band.
    EXPECT_NEAR(find(QStringLiteral("Itens da ordem")).left(), 10 + 10, 0.001);
    EXPECT_NEAR(find(QStringLiteral("Itens da ordem")).top(), 10 + 7, 0.001);
    // Order one's child takes 25 mm: title 5, column header 5, two items of 5 and summary 5. The
    // extra 1 is the DESCRICAO field's y offset in the next detail band.
    EXPECT_NEAR(find(QStringLiteral("Ordem dois")).top(), 10 + 7 + 5 * 5 + 1, 0.001);
}

TEST_F(EngineTest, MultiLineTextStretchesItsBandAndPushesItToTheNextPage)
{
    auto table = std::make_shared<TablePipeline>();
    table->setFields({"N", "OBSERVACAO"});
    for (int i = 1; i <= 50; ++i)
        table->addRow({i, QStringLiteral("Curta %1").arg(i)});
    QStringList lines;
    for (int i = 1; i <= 6; ++i)
        lines << QStringLiteral("Linha %1 da observação, longa o bastante para quebrar em duas linhas na coluna").arg(i);
    // Each of the six long lines wraps into two in the 70 mm column, which is why at least 12
    // lines are expected.
    table->addRow({51, lines.join(QLatin1Char('\n'))});
    table->addRow({52, QStringLiteral("Depois da longa")});
    Report r;
    r.setPipeline(table);
    Band& detail = r.detail().height(5);
    detail.field(QStringLiteral("N"), {0, 0, 10, 5});
    // wordWrap lets the text outgrow its 4 mm field and stretch the 5 mm band. The line marked
    // stretchWithBand grows with that band.
    detail.field(QStringLiteral("OBSERVACAO"), {15, 0.5, 70, 4}).wordWrap().align(Qt::AlignLeft | Qt::AlignTop);
    detail.line({0, 0}, {0, 5}).stretchWithBand();
    const Document& doc = r.prepare();
    // Rows 1 to 50 fit on page 1 but the stretched row 51 does not. It moves whole to page 2, with
    // row 52 after it.
    ASSERT_EQ(doc.pages.size(), 2u);
    const Mark* longText = nullptr;
    const Mark* after = nullptr;
    for (const Mark& m : doc.pages.at(1)) {
        if (m.lines.size() > 1)
            longText = &m;
        if (m.lines == QStringList{QStringLiteral("Depois da longa")})
            after = &m;
    }
    ASSERT_TRUE(longText && after);
    EXPECT_GE(longText->lines.size(), 12);
    EXPECT_NEAR(longText->rect.top(), 10.5, 0.001); // first thing on page 2
    // The next row must start no higher than the bottom of the stretched text.
    EXPECT_GE(after->rect.top(), longText->rect.bottom());

    const QString pdf = exported(r, QStringLiteral("stretch.pdf"));
    EXPECT_FALSE(pdfText(pdf, 1).contains(QStringLiteral("Linha 1 da")));
    const QString second = pdfText(pdf, 2);
    qsizetype at = 0;
    // The six source lines must appear in order on page 2, each found after the position of the
    // one before.
    for (int i = 1; i <= 6; ++i) {
        const qsizetype next = second.indexOf(QStringLiteral("Linha %1 da observação").arg(i));
        EXPECT_GT(next, at) << "line " << i << " in " << second.toStdString();
        at = next;
    }
    EXPECT_GT(second.indexOf(QStringLiteral("Depois da longa")), at);
}

TEST_F(EngineTest, LogoKeepsItsAspectAndCheckBoxesAreTicked)
{
    auto table = std::make_shared<TablePipeline>();
    table->setFields({"SOBRA"});
    table->addRow({"S"});
    table->addRow({"N"});
    Report r;
    r.setPipeline(table);
    // With zero margins, page millimetres equal band millimetres, so the probes below use the
    // layout's own numbers.
    r.setMargins({0, 0, 0, 0});
    // A square logo in a 40 × 20 mm box: 20 × 20 mm in the middle.
    r.pageHeader().height(30).image({10, 10, 40, 20}).setImageData(korva::test::logoPng({100, 100}));
    r.detail().height(20).checkBox(QStringLiteral("SOBRA"), {10, 5, 10, 10});
    const QString pdf = exported(r, QStringLiteral("logo.pdf"));
    const QImage page = pdfPage(pdf, 1, 100);
    // At 100 dpi, mm × 100 / 25.4 gives pixels. box rounds both edges, so boxes that touch share a
    // border without a gap.
    const auto px = [](double mm) { return int(mm * 100 / 25.4); };
    const auto box = [&](double x, double y, double w, double h) {
        return QRect(px(x), px(y), px(x + w) - px(x), px(y + h) - px(y));
    };
    EXPECT_GT(inkShare(page, box(21, 11, 18, 18)), 0.95); // the logo
    EXPECT_LT(inkShare(page, box(10, 10, 9, 20)), 0.01);  // blank beside it
    EXPECT_LT(inkShare(page, box(41, 10, 9, 20)), 0.01);
    // The detail band starts at y 30 under the header. Row 1's box covers 35 to 45 mm and row 2's
    // 55 to 65 mm, and the probes stay 1 mm inside each.
    const double ticked = inkShare(page, box(11, 36, 8, 8));  // inside the first box
    const double empty = inkShare(page, box(11, 56, 8, 8));   // inside the second
    EXPECT_GT(ticked, 0.05);
    EXPECT_LT(empty, 0.01);
    // This 1 mm strip straddles the second box's top edge at 55 mm, so it catches the unticked
    // box's frame.
    EXPECT_GT(inkShare(page, box(9.5, 54.5, 11, 1)), 0.15); // its frame

    // The preview's page images show the same.
    const QImage preview = r.renderPage(0, 100);
    EXPECT_GT(inkShare(preview, box(21, 11, 18, 18)), 0.95);
    EXPECT_GT(inkShare(preview, box(11, 36, 8, 8)), 0.05);
    EXPECT_LT(inkShare(preview, box(11, 56, 8, 8)), 0.01);
}

// The shape of the production-order sheet: a group per origin on its own
// page, a raw-material section only for production orders, and items
// grouped by destination (no bands) and line, so that a change of
// destination within a line repeats the line's header.
TEST_F(EngineTest, OrderSheetShowsRawMaterialOnlyForProductionAndRepeatsLineHeaders)
{
    // Order 7 has origin P and order 8 origin M, so only order 7 should show raw material.
    auto orders = std::make_shared<TablePipeline>(QStringList{"ID_TABELA_PCP", "ORIGEM", "DESCRICAO"},
                                                  std::vector<QVariantList>{{7, "P", "Desossa"}, {8, "M", "Miúdos"}});
    auto raw = std::make_shared<TablePipeline>(QStringList{"ID_TABELA_PCP", "QUANTIDADE", "SOBRA"},
                                               std::vector<QVariantList>{{7, 1500, "S"}, {7, -200, "N"}});
    auto items = std::make_shared<TablePipeline>(
        QStringList{"ID_TABELA_PCP", "DESTINO_ORDEM", "CODIGO_LINHA", "DESCRICAO_PRODUTO"},
        std::vector<QVariantList>{{7, "ME", "10", "Picanha"}, {7, "MI", "10", "Alcatra"}, {7, "MI", "20", "Cupim"},
                                  {8, "MI", "30", "Fígado"}});
    Report r;
    r.setPipeline(orders).setOrientation(QPageLayout::Landscape).setTitle(QStringLiteral("Programação Produção"));
    r.pageHeader().height(10).label(QStringLiteral("Programação Produção"), {0, 0, 100, 8}).bold();
    Group& origin = r.addGroup(QStringLiteral("ORIGEM")).newPage();
    Band& head = origin.header().height(7);
    head.label(QStringLiteral("Ordem Produção:"), {0, 0, 30, 6});
    head.field(QStringLiteral("ID_TABELA_PCP"), {30, 0, 20, 6});
    SubReportItem& rawMaterial = head.subReport(raw, QStringLiteral("ID_TABELA_PCP"), QStringLiteral("ID_TABELA_PCP"));
    Report& rawReport = rawMaterial.report();
    rawReport.titleBand().height(6).label(QStringLiteral("Matéria-Prima"), {0, 0, 40, 6}).bold();
    rawReport.detail().height(5).field(QStringLiteral("QUANTIDADE"), {0, 0, 25, 5}).format(QStringLiteral("#,0;-#,0"));
    rawReport.detail().checkBox(QStringLiteral("SOBRA"), {30, 0.5, 4, 4});
    rawReport.summaryBand().height(5).label(QStringLiteral("Total"), {0, 0, 15, 5}).bold();
    rawReport.summaryBand().summary(Aggregate::Sum, QStringLiteral("QUANTIDADE"), {15, 0, 25, 5})
        .format(QStringLiteral("#,0;-#,0")).bold();
    // The handler runs before the header prints, so setVisible decides for this row. ORIGEM "P"
    // shows the raw-material section and any other origin hides it, which is why page 2 has no
    // "Matéria-Prima".
    head.beforePrint([&rawMaterial](Band&, const RowRef& row) {
        rawMaterial.setVisible(row.value(QStringLiteral("ORIGEM")).toString() == QStringLiteral("P"));
    });
    // The items sub-report hangs from the origin group's footer, so it prints after the header and
    // its raw material.
    Report& itemReport = origin.footer().subReport(items, QStringLiteral("ID_TABELA_PCP"),
                                                   QStringLiteral("ID_TABELA_PCP")).report();
    itemReport.titleBand().height(6).label(QStringLiteral("Produtos a Produzir"), {0, 0, 50, 6}).bold();
    itemReport.addGroup(QStringLiteral("DESTINO_ORDEM"));
    Band& line = itemReport.addGroup(QStringLiteral("CODIGO_LINHA")).header().height(6);
    line.label(QStringLiteral("Linha:"), {0, 0, 12, 5});
    line.field(QStringLiteral("CODIGO_LINHA"), {12, 0, 20, 5});
    line.hline(5.5);
    itemReport.detail().height(5).field(QStringLiteral("DESCRICAO_PRODUTO"), {5, 0, 50, 5});

    const QString pdf = exported(r, QStringLiteral("order-sheet.pdf"));
    ASSERT_EQ(pdfInfo(pdf).pages, 2);
    const QString production = pdfText(pdf, 1).simplified();
    // 1.500 - 200 gives the raw-material "Total 1.300".
    EXPECT_TRUE(production.contains(QStringLiteral(
        "Ordem Produção: 7 Matéria-Prima 1.500 -200 Total 1.300 Produtos a Produzir "
        "Linha: 10 Picanha Linha: 10 Alcatra Linha: 20 Cupim")))
        << production.toStdString();
    const QString offal = pdfText(pdf, 2).simplified();
    EXPECT_TRUE(offal.contains(QStringLiteral("Ordem Produção: 8 Produtos a Produzir Linha: 30 Fígado")))
        << offal.toStdString();
    EXPECT_FALSE(offal.contains(QStringLiteral("Matéria-Prima")));
}

} // namespace
