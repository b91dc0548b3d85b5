// The error dialog: the database's wording of a failure, the technical text
// for support, and the accounting inconsistencies.
#include "db/query.h"
#include "module/U_Erro.h"
#include "module/errors.h"
#include "tests/support/dialogs_script.h"
#include "tests/support/fixture.h"

#include <QApplication>
#include <QClipboard>
#include <QPlainTextEdit>

#include <gtest/gtest.h>

using namespace korva::test;
using korva::db::Connection;

namespace {

// The admin connection builds test data through Fixture, while the dialog works on a planner
// connection that it reaches through a callback.
class ErrorDialog : public ::testing::Test {
protected:
    PgConnPtr admin = TestDatabase::instance().connect();
    // Declared after admin, so the connection already exists when the fixture is built from it.
    Fixture fx{admin.get()};
    PgConnPtr raw = TestDatabase::instance().connect(TestDatabase::planner());
    std::unique_ptr<Connection> conn = Connection::adopt(raw.get());
    TF_Erro dialog{[this]() -> Connection& { return *conn; }};

    void SetUp() override
    {
        korva::module::setErrorHandler([this](const std::exception& e) { dialog.Translate(e); });
    }
    void TearDown() override { korva::module::setErrorHandler({}); }

    // An order closed but not finally closed whose input has no ledger account.
    void recordInconsistency()
    {
        // Builds a production line and an order dated 2026-12-10, then sets the order's closing
        // time to now.
        const double line = fx.line(fx.company());
        const double order = fx.order(line, "2026-12-10");
        exec(admin.get(), "update korva_pcp.tabela_pcp set data_encerramento = localtimestamp(0) where id_tabela_pcp = $1",
             {num(order)});
        // The material code reuses the order id, so the input item below can pass the one
        // parameter $1 as both its order and its material.
        exec(admin.get(), "insert into korva_mat.material (codigo_material, nome) values (" + num(order) + ", 'Caixa')");
        exec(admin.get(), "insert into korva_pcp.item_tabela_pcp_insumo (id_item_tabela_pcp_insumo, id_tabela_pcp,"
                          " codigo_material) values (nextval('korva_pcp.sq_item_tabela_pcp_insumo'), $1, $1)",
             {num(order)});
    }
    // Counts the recorded inconsistency rows through admin, outside the planner's session.
    int recorded() { return std::stoi(*scalar(admin.get(), "select count(*) from korva_fis.inconsistencia_contabilizacao")); }
};

} // namespace

TEST_F(ErrorDialog, OrdinaryFailureShowsTheDatabasesWordingAndKeepsTheTechnicalText)
{
    DialogScript script;
    QString shown;
    script.expectModal("F_Erro", [&](QDialog& d) {
        shown = d.findChild<QPlainTextEdit*>("Memo1")->toPlainText();
        d.accept();
    });
    // guardSlot turns the raised exception into a call to Translate, which opens F_Erro.
    korva::module::guardSlot([&] {
        conn->exec("do $$ begin raise exception 'Ordem de Produção 12 já encerrada!'; end $$");
    });
    script.verify();
    EXPECT_EQ(shown, "Ordem de Produção 12 já encerrada!");
    // The technical text keeps the server's "ERROR:" prefix, with its two spaces, that the shown
    // message drops.
    EXPECT_TRUE(dialog.sMensagemTecnica.startsWith("ERROR:  Ordem de Produção 12 já encerrada!"))
        << dialog.sMensagemTecnica.toStdString();

    // The copy action puts the shown message first and the technical text second, each under its
    // own header line, with CRLF line ends.
    dialog.Copiarinformaestcnicas1Click();
    EXPECT_EQ(QApplication::clipboard()->text(),
              "****** Mensagem Exibida ******\r\nOrdem de Produção 12 já encerrada!\r\n\r\n"
              "****** Mensagem Técnica ******\r\n" + dialog.sMensagemTecnica);
}

TEST_F(ErrorDialog, SilentAbortNeverReachesIt)
{
    DialogScript script; // no dialog expected
    // A silent abort passes through guardSlot without reaching the handler, so the empty script
    // sees no dialog.
    korva::module::guardSlot([] { korva::module::abortSilently(); });
    script.verify();
}

TEST_F(ErrorDialog, AccountingFailureListsRecordedRowsAndAlwaysClearsThem)
{
    int listed = -1;
    // The listing is replaced by a counter. Starting listed at -1 means the 0 below proves the
    // listing ran and found nothing.
    dialog.mostraInconsistencias = [&](Connection& c) {
        korva::db::Query q(c);
        q.setSql("select count(*) from korva_fis.inconsistencia_contabilizacao");
        listed = std::stoi(PQgetvalue(q.run().get(), 0, 0));
    };
    DialogScript script; // the ordinary dialog never shows for these
    // A failure text carrying CTB_ONLINE takes the accounting path even when there is nothing to
    // list.
    korva::module::guardSlot([] { throw std::runtime_error("ERROR:  CTB_ONLINE: lançamento sem conta"); });
    EXPECT_EQ(listed, 0) << "nothing recorded yet";

    recordInconsistency();
    // With one inconsistent order in place, the listing sees one row, and the table is empty once
    // the path ends.
    korva::module::guardSlot([] { throw std::runtime_error("ERROR:  CTB_ONLINE: lançamento sem conta"); });
    EXPECT_EQ(listed, 1);
    EXPECT_EQ(recorded(), 0);

    // Also when showing them fails.
    dialog.mostraInconsistencias = [](Connection&) { throw std::runtime_error("impressora indisponível"); };
    // Translate lets the listing's own failure escape, yet the recorded rows are still cleared.
    EXPECT_THROW(dialog.Translate(std::runtime_error("CTB_ONLINE")), std::runtime_error);
    EXPECT_EQ(recorded(), 0);
    // Verified only at the end, so an F_Erro appearing at any point in this test fails it.
    script.verify();
}

TEST_F(ErrorDialog, TheAccountingPathIsTheAccountingRoutinesErrorNotTheWordInATypedValue)
{
    recordInconsistency();
    // Records the rows up front, so the test can show that the mistaken path below leaves them in
    // place.
    exec(admin.get(), "call pkg_inconsistencia_contabil.grava_inconsistencia()");
    const int antes = recorded();
    ASSERT_GT(antes, 0);
    int listadas = 0;
    dialog.mostraInconsistencias = [&](Connection&) { ++listadas; };
    DialogScript script;
    QString shown;
    script.expectModal("F_Erro", [&](QDialog& d) {
        shown = d.findChild<QPlainTextEdit*>("Memo1")->toPlainText();
        d.accept();
    });
    // A search word on a number column: the server quotes it back.
    korva::module::guardSlot([&] { conn->exec("select cast($1 as numeric)", {QStringLiteral("CTB_ONLINE")}); });
    script.verify();
    EXPECT_EQ(listadas, 0);
    EXPECT_EQ(recorded(), antes) << "no inconsistency row was deleted";
    EXPECT_NE(shown.indexOf("CTB_ONLINE"), -1) << shown.toStdString();

    // What the accounting routine raises takes the accounting path.
    korva::module::guardSlot([&] {
        // The same word, raised by server code at the start of the message, does take the
        // accounting path and calls the listing once.
        conn->exec("do $$ begin raise exception 'CTB_ONLINE: lançamento sem conta contábil'; end $$");
    });
    EXPECT_EQ(listadas, 1);
    // The single modal the script expects is the one from the cast failure; the accounting failure
    // adds no second one.
    script.verify();
}
