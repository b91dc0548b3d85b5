// Searching number and date columns as the enterprise database did: LIKE
// and the letter-case modes see the text the grid shows, the comparisons
// "as they are" compare numbers and dates, and a word that is not a
// number is the database's error, shown by the error dialog, after which
// the dialog goes on working and the session's transactions are intact.
#include "db/dberror.h"
#include "module/U_Erro.h"
#include "module/errors.h"
#include "tests/lookups/pesquisa_fixture.h"

#include <QPlainTextEdit>

using namespace korva::test;
using korva::lookups::F_PesquisaGlobal5;

namespace {

using Pesquisa = TF_PesquisaGlobal5;

// Five orders on a line of their own, with dates, quantities and descriptions picked so that each
// search below has a known set of matches; the grid lists them A to E because the query orders by
// id.
class PesquisaColunas : public SessaoPesquisa {
protected:
    void SetUp() override
    {
        // The session's SetUp runs first, because the rows below are written with its fixture and
        // its admin connection.
        SessaoPesquisa::SetUp();
        const double linha = fixture.line(fixture.company());
        // Binds the :LINHA of ordens(), so the dialog sees only these five orders and no rows from
        // other tests.
        params[QStringLiteral("LINHA")] = linha;
        const struct {
            const char* data;
            const char* quantidade;
            const char* descricao;
        } ordens[] = {
            {"2024-03-15", "5", "Ordem A"},           {"2024-03-20 14:30:00", "20", "Ordem B"},
            {"2024-04-02", "100", "Ordem C"},         {"2024-05-02", "12.5", "Ordem D"},
            {"", "250", "Ordem E"},
        };
        // Each order is created with its date, and then its quantity and description are set by an
        // update. The ids are kept as text in insertion order, so ids[1] is Ordem B, ids[2] is
        // Ordem C and ids[3] is Ordem D.
        for (const auto& o : ordens) {
            const double id = fixture.order(linha, o.data);
            ids.push_back(num(id));
            exec(admin.get(), "update korva_pcp.tabela_pcp set quantidade = $2, descricao = $3 where id_tabela_pcp = $1",
                 {num(id), o.quantidade, o.descricao});
        }
    }
    static QString ordens()
    {
        // Column numbers in the cases count from 1 in this order: 1 is the order number, 2 the
        // date, 3 the quantity and 4 the description. Result field 4 therefore gives back the
        // description.
        return QStringLiteral("select id_tabela_pcp \"OP\", data_programacao \"Data Programação\","
                              " quantidade \"Quantidade\", descricao \"Descrição\"\n"
                              " from korva_pcp.tabela_pcp where id_linha_producao = :LINHA order by id_tabela_pcp");
    }
    // Searches column (from 1) with the operator (from 1) and case mode;
    // the descriptions listed, or the one chosen when a single row closed
    // the dialog.
    QStringList procuraEm(int indice, int operador, const char* radio, const QString& palavra)
    {
        // The lambda runs while the modal is open. If the search left a single row, the dialog has
        // already closed by the time isVisible is checked, so achados stays empty and only the
        // "escolhida:" entry is added.
        DialogScript dialogs;
        QStringList achados;
        dialogs.expectModal("F_PesquisaGlobal5", [&](QDialog& form) {
            auto& pesquisa = static_cast<Pesquisa&>(form);
            form.findChild<QRadioButton*>(radio)->click();
            procura(pesquisa, palavra);
            if (form.isVisible())
                achados = coluna(pesquisa, 3);
        });
        // The arguments are result field 4 (the description), the searched column, the operator
        // counted from 1 and the word-search style, with no initial order.
        const QVariant escolhido = F_PesquisaGlobal5().Open(ordens(), 4, indice, operador, pgWordSearch, "", params);
        // A null value means the dialog closed without a choice, which is how the script leaves it
        // when several rows remain.
        if (!escolhido.isNull())
            achados << QStringLiteral("escolhida: ") + escolhido.toString();
        return achados;
    }

    std::vector<std::string> ids;
};

} // namespace

// The operators count from 1 in the list order: Iniciado, Finalizado, Contendo, =, <, <=, >, >=,
// <>. Take case one: Contendo "0" on the quantity, seen as text, matches 20, 100 and 250. With
// "2,5", only "12,5" contains it, because 250 has no comma, so that single row closes the dialog.
// With "16/03" as text, "15/03/2024", "02/04/2024" and "02/05/2024" sort below it, but "20/03/2024
// 14:30:00" does not.
TEST_F(PesquisaColunas, NumbersAndDatesAsTextForLikeAndCaseModesAsValuesWhenIdentical)
{
    struct Case {
        int coluna, operador;
        const char* radio;
        const char* palavra;
        QStringList achados;
    } cases[] = {
        {3, 3, "RadioMaiuscula", "0", {"Ordem B", "Ordem C", "Ordem E"}},
        {3, 1, "RadioMaiuscula", "1", {"Ordem C", "Ordem D"}},
        {3, 3, "RadioIdentico", "2,5", {"escolhida: Ordem D"}},            // 12.5 shows as 12,5
        {3, 4, "RadioIdentico", "12,5", {"escolhida: Ordem D"}},
        {3, 4, "RadioIdentico", "12.5", {"escolhida: Ordem D"}},
        {3, 5, "RadioIdentico", "100", {"Ordem A", "Ordem B", "Ordem D"}}, // 5, 20, 12.5 are below 100
        {3, 5, "RadioMaiuscula", "100", {}},                             // as text none is below "100"
        {3, 8, "RadioIdentico", "100", {"Ordem C", "Ordem E"}},
        {3, 9, "RadioIdentico", " 5 ", {"Ordem B", "Ordem C", "Ordem D", "Ordem E"}},
        {2, 3, "RadioIdentico", "/03/2024", {"Ordem A", "Ordem B"}},
        {2, 3, "RadioMinuscula", "14:30", {"escolhida: Ordem B"}},
        {2, 4, "RadioIdentico", "15/03/2024", {"escolhida: Ordem A"}},
        {2, 7, "RadioIdentico", "01/04/2024", {"Ordem C", "Ordem D"}},
        {2, 5, "RadioMaiuscula", "16/03", {"Ordem A", "Ordem C", "Ordem D"}}, // text: "02/04/2024" < "16/03"
    };
    for (const Case& c : cases) {
        // Labels a failure with the column, operator, radio and word of the case that broke.
        SCOPED_TRACE(std::to_string(c.coluna) + " " + std::to_string(c.operador) + " " + c.radio + " " + c.palavra);
        EXPECT_EQ(procuraEm(c.coluna, c.operador, c.radio, QString::fromUtf8(c.palavra)), c.achados);
    }
}

TEST_F(PesquisaColunas, TheOrderNumberIsFoundByItsDigits)
{
    // The = operator on the number column with Ordem C's id matches one row, so the dialog closes
    // and returns that order's description.
    EXPECT_EQ(procuraEm(1, 4, "RadioIdentico", QString::fromStdString(ids[2])), QStringList{"escolhida: Ordem C"});
    EXPECT_EQ(procuraEm(1, 1, "RadioMaiuscula", QString::fromStdString(ids[3])), QStringList{"escolhida: Ordem D"});
}

TEST_F(PesquisaColunas, AWordThatIsNotANumberIsADatabaseErrorAndTheDialogGoesOn)
{
    std::vector<std::string> erros;
    // The handler is swapped for one that records each error's SQLSTATE, or its message when the
    // error is not a DbError. The previous handler is kept so that it can be put back after Open.
    const auto anterior = korva::module::setErrorHandler([&](const std::exception& e) {
        const auto* erro = dynamic_cast<const korva::db::DbError*>(&e);
        erros.push_back(erro ? erro->sqlstate() : std::string("not a database error: ") + e.what());
    });
    DialogScript dialogs;
    dialogs.expectModal("F_PesquisaGlobal5", [&](QDialog& form) {
        auto& pesquisa = static_cast<Pesquisa&>(form);
        pesquisa.RadioIdentico->click();
        // "abc" under = on the quantity must be turned into a number, so the database refuses it.
        // The dialog stays open with an empty grid that still has its four columns, and it leaves
        // no open transaction on the host connection.
        procura(pesquisa, "abc");
        EXPECT_EQ(erros, std::vector<std::string>({"22P02"}));
        EXPECT_TRUE(form.isVisible());
        EXPECT_EQ(pesquisa.DataSource1->rowCount(), 0);
        EXPECT_EQ(pesquisa.DataSource1->columnCount(), 4);
        EXPECT_EQ(PQtransactionStatus(host.get()), PQTRANS_IDLE);
        // ComboBox1 counts from 0, so index 1 is the date column and index 2 is the quantity.
        pesquisa.ComboBox1->setCurrentIndex(1); // the date, with a word that is no date
        procura(pesquisa, "abc");
        EXPECT_EQ(erros.size(), 2u);
        pesquisa.ComboBox1->setCurrentIndex(2);
        // = 20 on the quantity matches only Ordem B, so the dialog closes; with result field 1,
        // Open returns ids[1].
        procura(pesquisa, "20");
        EXPECT_FALSE(form.isVisible());
    });
    const QVariant escolhido = F_PesquisaGlobal5().Open(ordens(), 1, 3, 4, pgWordSearch, "", params);
    // The old handler is put back before the assertions below, so that a failed check leaves no
    // capturing handler behind for later tests.
    korva::module::setErrorHandler(anterior);
    EXPECT_EQ(escolhido.toString().toStdString(), ids[1]);
    EXPECT_EQ(PQtransactionStatus(host.get()), PQTRANS_IDLE);
}

TEST_F(PesquisaColunas, TheErrorDialogWordsTheFailureOnTheSameSession)
{
    DialogScript dialogs;
    // No handler is swapped in here, so the failed search brings up F_Erro. Its technical message
    // must name the word "doze", and its memo must not be empty. The search dialog is still
    // visible afterwards and is then rejected, so Open returns null.
    dialogs.expectModal("F_PesquisaGlobal5", [&](QDialog& form) {
        auto& pesquisa = static_cast<Pesquisa&>(form);
        pesquisa.RadioIdentico->click();
        procura(pesquisa, "doze");
        EXPECT_TRUE(form.isVisible());
        form.reject();
    });
    dialogs.expectModal("F_Erro", [](QDialog& erro) {
        const auto& dialogo = static_cast<TF_Erro&>(erro);
        EXPECT_TRUE(dialogo.sMensagemTecnica.contains("doze")) << dialogo.sMensagemTecnica.toStdString();
        EXPECT_FALSE(dialogo.Memo1->toPlainText().isEmpty());
        erro.accept();
    });
    EXPECT_TRUE(F_PesquisaGlobal5().Open(ordens(), 1, 3, 4, pgWordSearch, "", params).isNull());
}

TEST_F(PesquisaColunas, ACallersTransactionSurvivesAFailedSearchAndKeepsItsWork)
{
    // The caller's open transaction and uncommitted temp-table row must come through a failed
    // search: the status is still INTRANS right after the error and after Open, and the row is
    // still counted.
    exec(host.get(), "begin");
    exec(host.get(), "create temp table trabalho_do_chamador (x int)");
    exec(host.get(), "insert into trabalho_do_chamador values (1)");
    // A do-nothing handler keeps an error dialog from opening in the middle of the script.
    const auto anterior = korva::module::setErrorHandler([](const std::exception&) {});
    DialogScript dialogs;
    dialogs.expectModal("F_PesquisaGlobal5", [&](QDialog& form) {
        auto& pesquisa = static_cast<Pesquisa&>(form);
        pesquisa.RadioIdentico->click();
        procura(pesquisa, "abc");
        EXPECT_EQ(PQtransactionStatus(host.get()), PQTRANS_INTRANS);
        // = 100 matches only Ordem C, so the dialog closes with it, and result field 4 gives back
        // its description.
        procura(pesquisa, "100");
    });
    EXPECT_EQ(F_PesquisaGlobal5().Open(ordens(), 4, 3, 4, pgWordSearch, "", params).toString(), "Ordem C");
    korva::module::setErrorHandler(anterior);
    EXPECT_EQ(PQtransactionStatus(host.get()), PQTRANS_INTRANS);
    EXPECT_EQ(*scalar(host.get(), "select count(*) from trabalho_do_chamador"), "1");
    // The rollback discards the temp table, so no trace of this test stays on the session.
    exec(host.get(), "rollback");
}
