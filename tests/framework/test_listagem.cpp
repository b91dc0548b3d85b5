// The listing of a list screen's grid: columns laid out from the grid, the
// turn to landscape, the columns left out, title, logo and footer, read back
// from the PDF.
#include "framework/C_EntryGrid5.h"
#include "framework/U_Listagem5.h"
#include "framework/U_Preview.h"
#include "framework/dbgrid.h"
#include "tests/framework/test_forms_fixture.h"
#include "tests/report/pdftools.h"
#include "tests/report/reportfixture.h"

#include <QFileDialog>
#include <QTemporaryDir>
#include <QToolButton>

using namespace korva::framework;
using namespace korva::test;
using korva::report::TextItem;

namespace {

// Mother orders listed by a grid the test lays out.
class TF_ListaImpressao : public TF_EntryGrid5 {
public:
    // A list screen whose grid columns the test supplies; the query orders by id, so the rows
    // print in the order they were inserted.
    explicit TF_ListaImpressao(std::vector<GridColumn> colunas)
    {
        setObjectName(QStringLiteral("F_ListaImpressao"));
        setWindowTitle(QStringLiteral("Ordens Mãe"));
        MainTable.setSql(QStringLiteral(
            "select id_tabela_pcp_mae, descricao, id_familia, data_criacao, usuario_criacao, codigo_empresa\n"
            "  from korva_pcp.tabela_pcp_mae\n"
            " order by id_tabela_pcp_mae"));
        // The grid is parented to the client area, so the form owns it and deletes it.
        grade = new DBGrid(clientArea());
        grade->setDatasetModel(new DatasetModel(DS_MainTable, std::move(colunas), grade));
        grade->resize(1400, 200);
    }
    DBGrid* grade;
};

// Five columns totalling 1200 pixels; the wide listing keeps four of them and leaves out the
// 350-pixel user column.
const std::vector<GridColumn> colunasLargas = {
    {"ID_TABELA_PCP_MAE", "Código", 200}, {"DESCRICAO", "Descrição", 250},   {"DATA_CRIACAO", "Criação", 300},
    {"USUARIO_CRIACAO", "Usuário Criação", 350}, {"ID_FAMILIA", "Família", 100},
};

// Seeds two mother orders, one dated with a time and one at midnight, so the listing's two date
// formats can be checked.
class Listagem : public FormsTest {
protected:
    QTemporaryDir dir;

    void SetUp() override
    {
        FormsTest::SetUp();
        mae("Bovinos", "2026-03-01 08:00:00");
        mae("Suínos", "2026-12-16 00:00:00");
        // Every row gets the same family and user, so the left-out user column can be looked for
        // as "PLANEJADOR" in the PDF text.
        exec(admin.get(), "update korva_pcp.tabela_pcp_mae set id_familia = 5, usuario_criacao = 'PLANEJADOR'");
    }

    QString arquivo(const QString& nome) const
    {
        const QByteArray keep = qgetenv("KORVA_REPORT_ARTIFACTS");
        if (keep.isEmpty())
            return dir.filePath(nome);
        QDir().mkpath(QString::fromLocal8Bit(keep));
        return QString::fromLocal8Bit(keep) + QLatin1Char('/') + nome;
    }

    // The connection is given before show, so the grid is filled when the listing reads it.
    std::unique_ptr<TF_ListaImpressao> abre(std::vector<GridColumn> colunas)
    {
        auto lista = std::make_unique<TF_ListaImpressao>(std::move(colunas));
        lista->setConnection(conn.get());
        lista->show();
        return lista;
    }

    // Title texts of the column header band, left to right, with their alignment.
    static std::vector<std::pair<QString, Qt::Alignment>> titulos(const TF_Listagem5& listagem)
    {
        // Band items are sorted by their left edge, so the result follows the printed order and
        // not the order the items were created.
        std::vector<std::pair<double, std::pair<QString, Qt::Alignment>>> itens;
        for (const auto& item : listagem.ColumnHeaderBand1.items()) {
            const auto& texto = static_cast<const TextItem&>(*item);
            itens.push_back({texto.geometry().left(), {texto.text(), texto.alignment() & Qt::AlignHorizontal_Mask}});
        }
        std::sort(itens.begin(), itens.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        std::vector<std::pair<QString, Qt::Alignment>> t;
        for (const auto& i : itens)
            t.push_back(i.second);
        return t;
    }
};

} // namespace

TEST_F(Listagem, AWideTableViewTurnsToLandscapeOnceAndLeavesOutWhatStillDoesNotFit)
{
    auto lista = abre(colunasLargas);
    TF_Listagem5 listagem(conn.get());
    // The emission label's portrait position, kept to measure how far the landscape turn moves it.
    const double emissao = listagem.QRLabel5->geometry().left();
    // Returns the number of columns printed: four of the five.
    EXPECT_EQ(listagem.CriaRelatorio(lista->grade, TF_Listagem5::Grade::Tabela), 4);
    listagem.QRLabel1->setText(lista->TituloListagem());

    EXPECT_EQ(listagem.pageLayout().orientation(), QPageLayout::Landscape);
    // Turning to landscape moves the emission label and QRLabel6 right by the same width, mm(328).
    EXPECT_NEAR(listagem.QRLabel5->geometry().left() - emissao, TF_Listagem5::mm(328), 1e-9);
    EXPECT_NEAR(listagem.QRLabel6->geometry().left() - 164, TF_Listagem5::mm(328), 1e-9);
    // The table view puts texts and dates to the right as well.
    const auto direita = Qt::AlignRight;
    EXPECT_EQ(titulos(listagem), (std::vector<std::pair<QString, Qt::Alignment>>{
                                     {"Código", direita}, {"Descrição", direita}, {"Criação", direita}, {"Família", direita}}));
    // Each title 10 pixels after the one before, as wide as its column.
    const auto& itens = listagem.ColumnHeaderBand1.items();
    // Titles start at 10 and follow each other with a 10-pixel gap: Código spans 10 to 210,
    // Descrição starts at 220 and ends at 470, Criação runs 480 to 780, and Família starts at 790
    // because the user column is skipped.
    EXPECT_NEAR(itens[0]->geometry().left(), TF_Listagem5::mm(10), 1e-9);
    EXPECT_NEAR(itens[1]->geometry().left(), TF_Listagem5::mm(220), 1e-9);
    EXPECT_NEAR(itens[1]->geometry().width(), TF_Listagem5::mm(250), 1e-9);
    EXPECT_NEAR(itens[3]->geometry().left(), TF_Listagem5::mm(790), 1e-9);
    ASSERT_EQ(listagem.DetailBand1.items().size(), 4u);
    // The detail band holds one field per printed column; the fourth is ID_FAMILIA, not
    // USUARIO_CRIACAO.
    EXPECT_EQ(static_cast<const TextItem&>(*listagem.DetailBand1.items()[3]).text(), "ID_FAMILIA");

    const QString pdf = arquivo("listagem-paisagem.pdf");
    listagem.exportPdf(pdf);
    const PdfInfo info = pdfInfo(pdf);
    EXPECT_EQ(info.pages, 1);
    // A4 in landscape, 841.9 by 595.3 points.
    EXPECT_NEAR(info.widthPt, 841.9, 1);
    EXPECT_NEAR(info.heightPt, 595.3, 1);
    EXPECT_EQ(info.title, "Visualização");
    const QString texto = pdfText(pdf, 1);
    for (const char* esperado : {"Listagem Ordens Mãe", "Código", "Descrição", "Criação", "Família", "Bovinos",
                                 "Suínos", "16/12/2026", "01/03/2026 08:00:00", "KORVA - Sistemas Corporativos",
                                 "Emissão:", "Página:"})
        EXPECT_TRUE(texto.contains(QString::fromUtf8(esperado))) << esperado << "\n" << texto.toStdString();
    // Neither the left-out column's title nor its values reach the PDF.
    EXPECT_FALSE(texto.contains("Usuário Criação"));
    EXPECT_FALSE(texto.contains("PLANEJADOR"));
    EXPECT_EQ(listagem.QRLabel4->text(), " KORVA - Sistemas Corporativos");
    const QImage pagina = pdfPage(pdf, 1, 50);
    EXPECT_GT(pagina.width(), pagina.height());
}

// Moving Descrição to the front and widening it to 260 must show up in the listing, and the
// narrower total stays in portrait.
TEST_F(Listagem, APlainGridFollowsTheUsersColumnOrderAndOnlyNumbersGoRight)
{
    auto lista = abre({{"ID_TABELA_PCP_MAE", "Código", 60}, {"DESCRICAO", "Descrição", 200},
                       {"DATA_CRIACAO", "Criação", 120}, {"ID_FAMILIA", "Família", 60}});
    // The visual move puts Descrição first; logical index 1 still refers to Descrição, so the
    // resize below widens it.
    lista->grade->horizontalHeader()->moveSection(1, 0);
    lista->grade->horizontalHeader()->resizeSection(1, 260);
    TF_Listagem5 listagem(conn.get());
    EXPECT_EQ(listagem.CriaRelatorio(lista->grade, TF_Listagem5::Grade::Dados), 4);
    EXPECT_EQ(listagem.pageLayout().orientation(), QPageLayout::Portrait);
    // In the plain view only the numeric columns, Código and Família, are right-aligned; text and
    // dates stay left.
    EXPECT_EQ(titulos(listagem), (std::vector<std::pair<QString, Qt::Alignment>>{{"Descrição", Qt::AlignLeft},
                                                                                {"Código", Qt::AlignRight},
                                                                                {"Criação", Qt::AlignLeft},
                                                                                {"Família", Qt::AlignRight}}));
    EXPECT_NEAR(listagem.ColumnHeaderBand1.items()[0]->geometry().width(), TF_Listagem5::mm(260), 1e-9);

    const QString pdf = arquivo("listagem-retrato.pdf");
    listagem.exportPdf(pdf);
    const PdfInfo info = pdfInfo(pdf);
    EXPECT_NEAR(info.widthPt, 595.3, 1);
    EXPECT_NEAR(info.heightPt, 841.9, 1);
    pdfPage(pdf, 1, 50);
}

TEST_F(Listagem, TheBandedViewListsOnlyVisibleColumnsAndTheTableViewEveryOne)
{
    std::vector<GridColumn> colunas = {{"ID_TABELA_PCP_MAE", "Código", 60}, {"DESCRICAO", "Descrição", 200},
                                       {"USUARIO_CRIACAO", "Usuário", 100}};
    colunas[2].visible = false;
    auto lista = abre(colunas);
    TF_Listagem5 bandas(conn.get());
    // The banded view counts only the two visible columns; the table view also prints the hidden
    // user column.
    EXPECT_EQ(bandas.CriaRelatorio(lista->grade, TF_Listagem5::Grade::Bandas), 2);
    TF_Listagem5 tabela(conn.get());
    EXPECT_EQ(tabela.CriaRelatorio(lista->grade, TF_Listagem5::Grade::Tabela), 3);
}

TEST_F(Listagem, AGroupedGridListsItsGroupingColumnsToo)
{
    // Família is the grouping column and is expected to lead the listing.
    std::vector<GridColumn> colunas = {{"ID_FAMILIA", "Família", 60}, {"DESCRICAO", "Descrição", 200}};
    colunas[0].groupIndex = 0;
    // The list's own grid has a single column; the listing is built from the grouped grid on the
    // same dataset.
    auto lista = abre({{"ID_TABELA_PCP_MAE", "Código", 60}});
    auto* agrupada = new DBGroupedGrid(lista->clientArea());
    agrupada->setDatasetModel(new DatasetModel(lista->DS_MainTable, colunas, agrupada));
    TF_Listagem5 listagem(conn.get());
    EXPECT_EQ(listagem.CriaRelatorio(agrupada, TF_Listagem5::Grade::Tabela), 2);
    EXPECT_EQ(titulos(listagem).front().first, "Família");
}

TEST_F(Listagem, AGridWithoutDatasetPrintsTitleAndFooterOnly)
{
    DBGrid semDados;
    TF_Listagem5 listagem(conn.get());
    // No dataset gives zero columns, but title and footer still print.
    EXPECT_EQ(listagem.CriaRelatorio(&semDados, TF_Listagem5::Grade::Dados), 0);
    listagem.QRLabel1->setText("Listagem Vazia");
    const QString pdf = arquivo("listagem-vazia.pdf");
    listagem.exportPdf(pdf);
    const QString texto = pdfText(pdf, 1);
    EXPECT_TRUE(texto.contains("Listagem Vazia"));
    EXPECT_TRUE(texto.contains("KORVA - Sistemas Corporativos"));
}

TEST_F(Listagem, TheCompanyLogoPrintsAndIsReadOnce)
{
    const double empresa = Fixture(admin.get()).company("Frigorífico Logo");
    // The PNG goes in as a hex bytea literal for the company that the planner's session then
    // selects.
    exec(admin.get(), "update korva_fis.empresa set logotipo = $1::bytea where codigo_empresa = $2",
         {"\\x" + logoPng().toHex().toStdString(), num(empresa)});
    Fixture(admin.get()).permitCompany(TestDatabase::planner(), empresa);
    conn->exec("call pkg_korva.set_empresa($1)", {empresa});
    auto lista = abre({{"DESCRICAO", "Descrição", 200}});
    TF_Listagem5 listagem(conn.get());
    listagem.CriaRelatorio(lista->grade, TF_Listagem5::Grade::Dados);
    const QString pdf = arquivo("listagem-logo.pdf");
    listagem.exportPdf(pdf);
    // The image's tag reads 1 after a full export, which the test name calls read once.
    EXPECT_EQ(listagem.QRImage1Tag, 1);
    EXPECT_FALSE(listagem.QRImage1->image().isNull());
    const QImage pagina = pdfPage(pdf, 1, 60);
    // The logo's corner: top left, inside the margins.
    EXPECT_GT(inkShare(pagina, QRect(30, 30, 60, 30)), 0.5);
}

TEST_F(Listagem, PrintShowsTheListingInThePreviewWithTheScreensTitle)
{
    auto lista = abre(colunasLargas);
    // Print lists the grid in cxGridTV, so the test points it at its own grid.
    lista->cxGridTV = lista->grade;
    const QString pdf = arquivo("listagem-preview.pdf");
    script.expectModal("F_Preview", [&](QDialog& d) {
        auto& preview = static_cast<korva::report::TF_Preview&>(d);
        EXPECT_EQ(preview.pageCount(), 1);
        // Saving from the preview opens a file dialog, queued next, which is answered with the
        // target path.
        preview.B_SalvaPDFClick();
    });
    script.expectModal("QFileDialog", [&](QDialog& d) {
        static_cast<QFileDialog&>(d).selectFile(pdf);
        d.done(QDialog::Accepted);
    });
    lista->B_Print->click();
    script.verify();
    const PdfInfo info = pdfInfo(pdf);
    // Wider than tall: the preview saved the landscape listing.
    EXPECT_GT(info.widthPt, info.heightPt);
    const QString texto = pdfText(pdf, 1);
    EXPECT_TRUE(texto.contains("Listagem Ordens Mãe")) << texto.toStdString();
    EXPECT_FALSE(texto.contains("Usuário Criação"));
}

TEST_F(Listagem, PrintWithoutAGridDoesNothing)
{
    auto lista = abre(colunasLargas);
    // Without cxGridTV set, Print is expected to open no preview.
    lista->B_PrintClick(); // the script expects no window
    script.verify();
}
