// The accounting inconsistencies: the list the error dialog shows when the
// database recorded any, its grid and footer, and its printed report.
#include "db/query.h"
#include "framework/U_ProcessarContabilizacaoInconsistencia.h"
#include "framework/dbgrid.h"
#include "framework/inicializacao.h"
#include "module/U_Erro.h"
#include "module/errors.h"
#include "module/library.h"
#include "tests/report/pdftools.h"
#include "tests/support/dialogs_script.h"
#include "tests/support/fixture.h"

#include <QCoreApplication>
#include <QDir>
#include <QPrinter>
#include <QTemporaryDir>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace korva::test;
using korva::db::Connection;

namespace {

// A description longer than the grid's 250 characters, on three lines.
const QString descricaoLonga =
    QStringLiteral("Ordem de Produção 4711, insumo 88 - Caixa de papelão: conta contábil não informada.\n"
                   "Verifique o cadastro do material no plano de contas da empresa e o objeto de custo exigido "
                   "pela conta antes de encerrar novamente a produção desta ordem.\n"
                   "Linha final da descrição, depois dos 250 caracteres do grid.");

// admin prepares and reads the data, while the planner's session, adopted as a Connection, is what
// the form and the error dialog query through.
class Inconsistencias : public ::testing::Test {
protected:
    // Members are initialised in declaration order: fx needs admin, and conn adopts raw, so this
    // order must be kept.
    PgConnPtr admin = TestDatabase::instance().connect();
    Fixture fx{admin.get()};
    PgConnPtr raw = TestDatabase::instance().connect(TestDatabase::planner());
    std::unique_ptr<Connection> conn = Connection::adopt(raw.get());
    // The dialog is given a function rather than a connection, so it reaches conn only when it
    // needs it.
    TF_Erro erro{[this]() -> Connection& { return *conn; }};
    double empresa = 0;
    QTemporaryDir dir;

    void SetUp() override
    {
        // Emptied before each test so the counts and row lists start at zero, whatever earlier
        // tests left behind.
        exec(admin.get(), "delete from korva_fis.inconsistencia_contabilizacao");
        empresa = fx.company("Frigorífico Contábil");
        fx.permitCompany(TestDatabase::planner(), empresa);
        // Selects the company for the planner's session; the form reads it when it builds its
        // company name.
        conn->exec("call pkg_korva.set_empresa($1)", {empresa});
        // Links the inconsistency list to the error dialog first; the handler then passes every
        // exception from guardSlot to that dialog.
        korva::framework::LigaInconsistenciasAoErro(erro);
        korva::module::setErrorHandler([this](const std::exception& e) { erro.Translate(e); });
    }
    // The handler captures this, so it is removed before the fixture is destroyed.
    void TearDown() override { korva::module::setErrorHandler({}); }

    // An order closed in production whose input has no ledger account: the
    // database records it as an inconsistency.
    void registraPelaBase()
    {
        // Builds a production line and an order, then closes the order and gives it an input, so
        // the database records one inconsistency on its own.
        const double line = fx.line(empresa);
        const double order = fx.order(line, "2026-12-10");
        exec(admin.get(), "update korva_pcp.tabela_pcp set data_encerramento = localtimestamp(0) where id_tabela_pcp = $1",
             {num(order)});
        // The order id is reused as the material code, so the input below points to this material
        // without another lookup.
        exec(admin.get(), "insert into korva_mat.material (codigo_material, nome) values (" + num(order) + ", 'Caixa')");
        exec(admin.get(), "insert into korva_pcp.item_tabela_pcp_insumo (id_item_tabela_pcp_insumo, id_tabela_pcp,"
                          " codigo_material) values (nextval('korva_pcp.sq_item_tabela_pcp_insumo'), $1, $1)",
             {num(order)});
    }

    void registra(const std::string& data, const std::string& especie, const std::string& documento,
                  const QString& descricao)
    {
        // Writes a row directly, with the key built from the document: "300" gives "CH-300".
        exec(admin.get(), "insert into korva_fis.inconsistencia_contabilizacao"
                          " (codigo_empresa, data, chave, especie, documento, descricao_erro)"
                          " values ($1, $2, $3, $4, $5, $6)",
             {num(empresa), data, "CH-" + documento, especie, documento, descricao.toStdString()});
    }

    int registradas()
    {
        return std::stoi(*scalar(admin.get(), "select count(*) from korva_fis.inconsistencia_contabilizacao"));
    }

    QString arquivo(const QString& nome) const
    {
        // When KORVA_REPORT_ARTIFACTS is set, files go to that directory (created if needed) and
        // outlive the test; otherwise they stay in the temporary directory.
        const QByteArray keep = qgetenv("KORVA_REPORT_ARTIFACTS");
        if (keep.isEmpty())
            return dir.filePath(nome);
        QDir().mkpath(QString::fromLocal8Bit(keep));
        return QString::fromLocal8Bit(keep) + QLatin1Char('/') + nome;
    }

    // Today's date from the database's clock in the planner's session, formatted as the form
    // prints it.
    QString hoje() { return QString::fromStdString(*scalar(raw.get(), "select to_char(localtimestamp, 'DD/MM/YYYY')")); }
};

} // namespace

// With no recorded rows, the same database error opens neither the list nor the ordinary dialog,
// since the script expects no window.
TEST_F(Inconsistencias, WithoutRecordedRowsNoWindowIsShown)
{
    DialogScript script; // neither the list nor the ordinary dialog
    korva::module::guardSlot([] { throw std::runtime_error("ERROR:  CTB_ONLINE: lançamento sem conta"); });
    script.verify();
    EXPECT_EQ(registradas(), 0);
}

// One recorded row makes the error show the list once, with "Total:1" in its footer; afterwards
// the table is empty.
TEST_F(Inconsistencias, RecordedRowsAreListedOnceAndClearedAfterwards)
{
    registraPelaBase();
    DialogScript script;
    int linhas = -1;
    QString rodape;
    script.expectModal("F_ProcessarContabilizacaoInconsistencia", [&](QDialog& d) {
        auto& f = static_cast<TF_ProcessarContabilizacaoInconsistencia&>(d);
        linhas = f.cxGrid1->model()->rowCount();
        rodape = f.cxGrid1->footerText(0);
        // The full description is read from the query, which keeps the text the database recorded
        // for the closed order.
        EXPECT_TRUE(f.Q_Inconsistencia.fieldByName("DESCRICAO").asString().contains("conta contábil não informada."));
        d.accept();
    });
    korva::module::guardSlot([] { throw std::runtime_error("ERROR:  CTB_ONLINE: lançamento sem conta"); });
    script.verify();
    EXPECT_EQ(linhas, 1);
    EXPECT_EQ(rodape, "Total:1");
    EXPECT_EQ(registradas(), 0);
}

// Rows inserted out of order come back by date and then kind: on the same date NF comes before
// REQ, and the later OP is last.
TEST_F(Inconsistencias, TheFormListsTheRowsByDateAndKindWithTheShortDescription)
{
    registra("2026-12-11 00:00:00", "OP", "300", descricaoLonga);
    registra("2026-12-10 00:00:00", "REQ", "200", "Requisição sem centro de custo.");
    registra("2026-12-10 00:00:00", "NF", "100", "Nota sem conta.");
    TF_ProcessarContabilizacaoInconsistencia f(*conn);
    f.Q_Inconsistencia.open();

    EXPECT_EQ(f.windowTitle(), "Inconsistências Contábeis");
    EXPECT_EQ(f.size(), QSize(885, 560));
    // Unlike the record screens, this form can be minimised, maximised and resized.
    EXPECT_TRUE(f.windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_TRUE(f.windowFlags() & Qt::WindowMinimizeButtonHint);
    EXPECT_NE(f.minimumSize(), f.maximumSize());
    EXPECT_EQ(f.B_Imprime->text(), "&Imprime");
    EXPECT_EQ(f.B_Imprime->toolTip(), "Imprimir o relatório");
    // The lower tag puts Imprime to the left of Sair once the toolbar has been laid out.
    EXPECT_LT(f.B_Imprime->property("Tag").toInt(), f.B_Sair->property("Tag").toInt());

    auto* modelo = f.cxGrid1->model();
    QStringList titulos;
    for (int c = 0; c < modelo->columnCount(); ++c)
        titulos << modelo->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
    EXPECT_EQ(titulos, QStringList({"Empresa", "Data", "Chave", "Espécie", "Documento", "Descrição"}));
    QStringList documentos;
    for (int r = 0; r < modelo->rowCount(); ++r)
        documentos << modelo->index(r, 4).data().toString();
    EXPECT_EQ(documentos, QStringList({"100", "200", "300"}));
    // Row 2 is document "300"; the grid shows only the first 250 characters of its description.
    EXPECT_EQ(modelo->index(2, 5).data().toString(), descricaoLonga.left(250));
    EXPECT_EQ(f.cxGrid1->footerText(0), "Total:3");

    // The company name is shown in capitals.
    EXPECT_EQ(f.sEmpresaContabil, "FRIGORÍFICO CONTÁBIL");
    // Without a period set, the form shows today's date to today's date.
    EXPECT_EQ(f.sPeriodoContabil, hoje() + " a " + hoje());

    f.show();
    QCoreApplication::processEvents(); // the toolbar takes its tag order
    EXPECT_LT(f.B_Imprime->x(), f.B_Sair->x());
    ASSERT_TRUE(f.grab().save(arquivo("inconsistencias.png")));
}

// Company 0 stands for all companies, which the form names "<Todas>".
TEST_F(Inconsistencias, AllCompaniesReadTodas)
{
    conn->exec("call pkg_korva.set_empresa(0)");
    TF_ProcessarContabilizacaoInconsistencia f(*conn);
    EXPECT_EQ(f.sEmpresaContabil, "<Todas>");
}

// The report fits one portrait A4 page and prints every line of the long description, including
// the text the grid cuts off.
TEST_F(Inconsistencias, TheReportPrintsCompanyPeriodAndTheWholeDescription)
{
    registra("2026-12-11 00:00:00", "OP", "300", descricaoLonga);
    registra("2026-12-10 00:00:00", "NF", "100", "Nota sem conta.");
    TF_ProcessarContabilizacaoInconsistencia f(*conn);
    f.Q_Inconsistencia.open();

    const QString pdf = arquivo("inconsistencias.pdf");
    QPrinter impressora(QPrinter::HighResolution);
    impressora.setOutputFormat(QPrinter::PdfFormat);
    impressora.setOutputFileName(pdf);
    // Hands the PDF printer to the form, so clicking Imprime writes the file and no print dialog
    // appears.
    f.setImpressora(&impressora);
    f.B_Imprime->click();

    const PdfInfo info = pdfInfo(pdf);
    EXPECT_EQ(info.pages, 1);
    EXPECT_NEAR(info.widthPt, 595.3, 1);
    const QString texto = pdfText(pdf, 1);
    for (const QString& esperado :
         {QStringLiteral("Relação Inconsistências Contabilização"), QStringLiteral("Empresa:"),
          QStringLiteral("FRIGORÍFICO CONTÁBIL"), QStringLiteral("Período:"), hoje() + " a " + hoje(),
          QStringLiteral("Espécie"), QStringLiteral("Documento"), QStringLiteral("Descrição"),
          QStringLiteral("10/12/2026"), QStringLiteral("Nota sem conta."), QStringLiteral("Linha final da descrição"),
          QStringLiteral("Korva - Sistemas Corporativos - RB"), QStringLiteral("Emissão:"), QStringLiteral("Pag.:")})
        EXPECT_TRUE(texto.contains(esperado)) << esperado.toStdString() << "\n" << texto.toStdString();
    // Renders the page to an image, so the report must also draw and not only contain text.
    pdfPage(pdf, 1, 50);
}

// inicializaFramework is expected to install a module error dialog that can show inconsistencies;
// libExit runs before and after so no other test's dialog is involved.
TEST_F(Inconsistencias, TheFrameworkGivesTheModulesErrorDialogItsList)
{
    korva::module::libExit();
    korva::framework::inicializaFramework();
    ASSERT_NE(korva::module::errorDialog(), nullptr);
    EXPECT_TRUE(bool(korva::module::errorDialog()->mostraInconsistencias));
    korva::module::libExit();
}
