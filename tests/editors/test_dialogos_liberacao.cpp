// The small dialogs of releases and closings: the release login proven
// against the test cluster's own roles, the stop motive, the closing date,
// and the closings list over closings of a real order.
#include "db/connection.h"
#include "db/dataset.h"
#include "detail/detalhe_sql.h"
#include "editors/U_ControleProducaoMotivo.h"
#include "editors/U_ProgramacaoOrdemProducaoDetalheEncerramento.h"
#include "editors/U_ProgramacaoOrdemProducaoDetalheEncerrar.h"
#include "editors/U_ProgramacaoOrdemProducaoDetalhePermissaoLiberacao.h"
#include "framework/dateedit.h"
#include "framework/dbgrid.h"
#include "framework/gridmodel.h"
#include "framework/login.h"
#include "module/errors.h"
#include "module/rotinas.h"
#include "tests/support/dialogs_script.h"
#include "tests/support/fixture.h"
#include "tests/support/testdb.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>
#include <QThread>
#include <QToolButton>

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

using korva::db::Connection;
using korva::db::Dataset;
using korva::module::MsgType;
using korva::test::DialogScript;
using korva::test::Fixture;
using korva::test::PgConnPtr;
using korva::test::TestDatabase;
using korva::test::exec;
using korva::test::scalar;

namespace {

// The refusal text the release dialog shows; every refusal case expects it as an Error message
// answered with Ok.
const QString naoCombinam = QStringLiteral("Senha e usuário não combinam !");

// The module's session as the scheduling screen has it: the planner's.
struct Sessao {
    // A second connection outside the module's session, used to write fixture rows and to look at
    // the server's activity without touching the planner's session.
    PgConnPtr admin = TestDatabase::instance().connect();
    // The raw planner connection the module's session is built on.
    PgConnPtr bruta = TestDatabase::instance().connect(TestDatabase::planner());
    // Declared after the raw connection, so C++ builds it from an already open connection and
    // destroys it first.
    std::unique_ptr<Connection> conexao = Connection::adopt(bruta.get());
    // The user name the module reports for the session; for this fixture it is the planner's role
    // upper-cased.
    QString usuario() { return korva::module::RetornaUsuario(*conexao); }
};

// Reads a role's password from the test cluster. A missing one fails the test but still returns,
// so the proofs that use it fail on their own rather than stopping the run.
QString senhaDe(const std::string& papel)
{
    const std::string senha = TestDatabase::password(papel);
    EXPECT_FALSE(senha.empty()) << "the test cluster keeps no password for " << papel;
    return QString::fromStdString(senha);
}

// Swaps the case of each character, e.g. "Ab1" becomes "aB1"; characters without case stay as they
// are.
QString trocaCaixa(const QString& texto)
{
    QString trocado;
    for (const QChar c : texto)
        trocado += c.isUpper() ? c.toLower() : c.toUpper();
    return trocado;
}

// Saves a picture of the widget only when KORVA_EDITORS_PNG names a folder. Otherwise it does
// nothing, and the result of the save is not checked.
void retrata(QWidget& tela, const char* nome)
{
    if (const char* pasta = std::getenv("KORVA_EDITORS_PNG"))
        tela.grab().save(QDir(QString::fromLocal8Bit(pasta)).filePath(QString::fromLatin1(nome) + ".png"));
}

// Runs `acao` against the dialog shown modally, active as the user has it.
template <class Tela, class Acao>
int abre(Tela& tela, DialogScript& roteiro, Acao acao)
{
    // The action must be registered before execModal, because execModal blocks until the dialog
    // closes; the script runs it once the dialog with this object name is shown.
    roteiro.expectModal(tela.objectName(), [&](QDialog&) {
        // Focus checks such as hasFocus only hold for an active window, so the dialog is made
        // active and the test waits until it is.
        QApplication::setActiveWindow(&tela);
        EXPECT_TRUE(QTest::qWaitForWindowActive(&tela));
        acao(tela);
    });
    // Returns the dialog's result code, which the tests compare with QDialog::Accepted or
    // QDialog::Rejected.
    return korva::module::Dialogs::current().execModal(tela);
}

// A failure reaching a slot is a failure of the test, unless a case expects it.
struct ErrosNaTela {
    // Every error message that reaches the handler, in order, including the expected ones.
    QStringList erros;
    // While false, each error reported to the handler also fails the test; a case sets it to true
    // before provoking an error.
    bool esperados = false;
    // Installed on construction. The previous handler is kept so it can be put back; the lambda
    // captures this, so the object must outlive the handler's use.
    korva::module::ErrorHandler anterior = korva::module::setErrorHandler([this](const std::exception& e) {
        erros << QString::fromUtf8(e.what());
        if (!esperados)
            ADD_FAILURE() << "erro na tela: " << e.what();
    });
    // Puts the previous handler back, so a later test never reports into a destroyed object.
    ~ErrosNaTela() { korva::module::setErrorHandler(anterior); }
};

// --- the proof of credentials ---------------------------------------------------

struct Prova {
    // Label shown by SCOPED_TRACE when the case fails.
    const char* caso;
    QString usuario;
    QString senha;
    // The result expected from provaCredenciais for this name and password.
    bool provou;
};

TEST(ProvaCredenciais, ProvesTheTypedRoleByItsOwnPasswordOnTheSessionsServer)
{
    Sessao s;
    const QString supervisor = senhaDe("supervisor");
    const QString planejador = senhaDe("planejador");
    // The case-swapped password must differ from the right one, or the case that expects a refusal
    // would be testing the right password.
    ASSERT_NE(trocaCaixa(supervisor), supervisor);
    const Prova provas[] = {
        {"the supervisor by its password", "SUPERVISOR", supervisor, true},
        {"the name typed in lower case", "supervisor", supervisor, true},
        {"another role than the session's by its own", "PLANEJADOR", planejador, true},
        {"a wrong password", "SUPERVISOR", supervisor + "x", false},
        {"the password in the other case", "SUPERVISOR", trocaCaixa(supervisor), false},
        {"another role's password", "SUPERVISOR", planejador, false},
        // The password file of the test run knows the supervisor: an empty
        // password must not let libpq fall back on it.
        {"an empty password", "SUPERVISOR", "", false},
        {"no name", "", supervisor, false},
        {"a role that does not exist", "NINGUEM_DESTA_CASA", supervisor, false},
    };
    // Each proof runs on the same module session, so any case that changed it would show in the
    // user check after the loop.
    for (const Prova& p : provas) {
        SCOPED_TRACE(p.caso);
        EXPECT_EQ(korva::framework::provaCredenciais(*s.conexao, p.usuario, p.senha), p.provou);
    }
    // Proving another role, even successfully, leaves the module's session user unchanged.
    EXPECT_EQ(s.usuario(), QString::fromStdString(TestDatabase::planner()).toUpper())
        << "the module's session stays the planner's";

    // Each proof's connection is closed at once.
    QString abertas;
    // Polls up to 50 times, 50 ms apart (about 2.5 s), since the server can list a backend for a
    // moment after its client has disconnected.
    for (int i = 0; i < 50; ++i) {
        // Counts server sessions whose application name is the one the proof's connections carry.
        abertas = QString::fromStdString(*scalar(s.admin.get(), "select count(*) from pg_stat_activity"
                                                                " where application_name = 'korva-prova-credenciais'"));
        if (abertas == "0")
            break;
        QThread::msleep(50);
    }
    EXPECT_EQ(abertas, "0");
    // Only when KORVA_TEST_PGLOG names the server's log file: neither password may appear in its
    // text.
    if (const char* log = std::getenv("KORVA_TEST_PGLOG")) {
        QFile servidor(QString::fromLocal8Bit(log));
        ASSERT_TRUE(servidor.open(QIODevice::ReadOnly));
        const QByteArray texto = servidor.readAll();
        for (const QString& senha : {supervisor, planejador})
            EXPECT_FALSE(texto.contains(senha.toUtf8())) << "a password reached the server's log";
    }
}

// --- the release login --------------------------------------------------------

TEST(PermissaoLiberacao, OpensWithTheSessionsUserAndTheFocusOnThePassword)
{
    Sessao s;
    ErrosNaTela erros;
    DialogScript roteiro;
    TF_ProgramacaoOrdemProducaoDetalhePermissaoLiberacao tela;
    tela.setConnection(s.conexao.get());
    // Set to true beforehand, to show that opening the dialog resets it.
    tela.Conectou = true;
    abre(tela, roteiro, [&](TF_ProgramacaoOrdemProducaoDetalhePermissaoLiberacao& t) {
        EXPECT_EQ(t.windowTitle(), "Permissão Usuário");
        EXPECT_EQ(t.Label1->text(), "Digite o nome e a Senha do Usuário");
        EXPECT_EQ(t.Label2->text(), "Usuário");
        EXPECT_EQ(t.Label3->text(), "Senha");
        EXPECT_EQ(t.SpeedButton2->text(), "&OK");
        EXPECT_EQ(t.SpeedButton1->text(), "&Cancela");
        // The name field comes filled with the session's user.
        EXPECT_EQ(t.Edit1->text(), s.usuario());
        EXPECT_TRUE(t.Edit2->hasFocus());
        EXPECT_FALSE(t.Conectou) << "every opening starts unproven";
        EXPECT_EQ(t.Edit2->echoMode(), QLineEdit::Password);
        QTest::keyClicks(t.Edit2, "Segredo");
        // Password echo mode: the typed text never shows on screen.
        EXPECT_FALSE(t.Edit2->displayText().contains("Segredo"));
        // The dialog must fit a 1366x768 screen.
        EXPECT_LE(t.frameGeometry().width(), 1366);
        EXPECT_LE(t.frameGeometry().height(), 768);
        retrata(t, "permissao_liberacao");

        // Leaving the name writes it as the application does.
        t.Edit2->clear();
        // Emptied first because moving the focus off a filled password asks for a proof, and no
        // refusal message is scripted here.
        t.Edit1->setFocus(Qt::MouseFocusReason);
        t.Edit1->selectAll();
        QTest::keyClicks(t.Edit1, "supervisor");
        QTest::keyClick(t.Edit1, Qt::Key_Tab);
        EXPECT_TRUE(t.Edit2->hasFocus());
        // Leaving the name field upper-cases what was typed and moves on to the password.
        EXPECT_EQ(t.Edit1->text(), "SUPERVISOR");
        t.SpeedButton1->click();
    });
}

TEST(PermissaoLiberacao, AWrongPasswordKeepsItOpenUnprovenWithTheFocusOnThePassword)
{
    Sessao s;
    ErrosNaTela erros;
    DialogScript roteiro;
    TF_ProgramacaoOrdemProducaoDetalhePermissaoLiberacao tela;
    tela.setConnection(s.conexao.get());
    const int resultado = abre(tela, roteiro, [&](TF_ProgramacaoOrdemProducaoDetalhePermissaoLiberacao& t) {
        t.Edit1->setText("SUPERVISOR");
        // Preset, to show that a refusal clears it.
        t.Current_User = "ANTERIOR";
        // The right password with its case swapped: the proof tells case apart, so this is
        // refused.
        QTest::keyClicks(t.Edit2, trocaCaixa(senhaDe("supervisor")));
        // Expected before the click, since the message box is modal and shows during the click.
        roteiro.expectMessage(naoCombinam, MsgType::Error, korva::module::Ok, korva::module::Ok);
        t.SpeedButton2->click();
        // Fails the test if the expected message did not appear.
        roteiro.verify();
        EXPECT_TRUE(t.isVisible());
        EXPECT_FALSE(t.Conectou);
        EXPECT_EQ(t.Current_User, "") << "a refusal forgets the user";
        // The message box took the activation away, so the dialog is activated again before the
        // focus check.
        QApplication::setActiveWindow(&t);
        EXPECT_TRUE(QTest::qWaitForWindowActive(&t));
        EXPECT_TRUE(t.Edit2->hasFocus());

        // Leaving the password with the wrong one in it asks again.
        roteiro.expectMessage(naoCombinam, MsgType::Error, korva::module::Ok, korva::module::Ok);
        QTest::keyClick(t.Edit2, Qt::Key_Tab);
        roteiro.verify();
        EXPECT_TRUE(t.isVisible());
        t.SpeedButton1->click();
    });
    // Cancela after a refusal rejects, and the dialog stays unproven.
    EXPECT_EQ(resultado, QDialog::Rejected);
    EXPECT_FALSE(tela.Conectou);
}

// The ways out of the dialog with the supervisor's right password typed.
using Permissao = TF_ProgramacaoOrdemProducaoDetalhePermissaoLiberacao;
// One way out of the dialog; sai is a plain function pointer, which the captureless lambdas below
// convert to.
struct Saida {
    const char* caso;
    void (*sai)(Permissao&);
    // Whether this way out is expected to accept and record the user.
    bool conectou;
};

TEST(PermissaoLiberacao, TheRightPasswordConnectsOnlyThroughOkOrLeavingThePassword)
{
    Sessao s;
    // After a successful proof, the dialog records the session's user and code, not the typed
    // role, so the expected values come from the session.
    const QString esperado = s.usuario();
    const int codigo = int(korva::module::RetornaCodigoUsuario(*s.conexao));
    const Saida saidas[] = {
        {"OK", [](Permissao& t) { t.SpeedButton2->click(); }, true},
        {"leaving the password", [](Permissao& t) { QTest::keyClick(t.Edit2, Qt::Key_Tab); }, true},
        {"Enter in the password", [](Permissao& t) { QTest::keyClick(t.Edit2, Qt::Key_Return); }, true},
        {"Cancela", [](Permissao& t) { t.SpeedButton1->click(); }, false},
        {"Esc", [](Permissao& t) { QTest::keyClick(t.Edit2, Qt::Key_Escape); }, false},
    };
    // A new dialog, script and error guard for each way out, so no state carries from one case to
    // the next.
    for (const Saida& saida : saidas) {
        SCOPED_TRACE(saida.caso);
        ErrosNaTela erros;
        DialogScript roteiro;
        TF_ProgramacaoOrdemProducaoDetalhePermissaoLiberacao tela;
        tela.setConnection(s.conexao.get());
        const int resultado = abre(tela, roteiro, [&](TF_ProgramacaoOrdemProducaoDetalhePermissaoLiberacao& t) {
            // Typed in lower case to check that accepting upper-cases it.
            t.Edit1->setText("supervisor");
            QTest::keyClicks(t.Edit2, senhaDe("supervisor"));
            saida.sai(t);
        });
        EXPECT_FALSE(tela.isVisible());
        EXPECT_EQ(resultado, saida.conectou ? QDialog::Accepted : QDialog::Rejected);
        EXPECT_EQ(tela.Conectou, saida.conectou);
        // Ways that do not connect leave Current_User empty and Codigo_User at 0.
        EXPECT_EQ(tela.Current_User, saida.conectou ? esperado : QString());
        EXPECT_EQ(tela.Codigo_User, saida.conectou ? codigo : 0);
        if (saida.conectou) {
            EXPECT_EQ(tela.Edit1->text(), "SUPERVISOR") << "the caller judges the user typed, as the application names it";
        }
        // Every way out, accepting or not, clears the password field.
        EXPECT_EQ(tela.Edit2->text(), "") << "the password is gone with the dialog";
    }
}

// --- the stop motive ----------------------------------------------------------

const QStringList motivos = {"Produção Finalizada", "Parada para Intervalo (Almoço)", "Parada para Manutenção",
                             "Parada de Controle"};

// The combo's items are exactly the four motives, in order. Nothing is selected at first, and the
// list cannot be edited.
TEST(ControleProducaoMotivo, OffersOnlyItsFourMotivesAndWillNotConfirmWithoutOne)
{
    ErrosNaTela erros;
    DialogScript roteiro;
    TF_ControleProducaoMotivo tela;
    const int resultado = abre(tela, roteiro, [&](TF_ControleProducaoMotivo& t) {
        EXPECT_EQ(t.windowTitle(), "Controle Produção Motivo");
        EXPECT_EQ(t.Label1->text(), "Motivo");
        EXPECT_EQ(t.btnConfirmar->text(), "&Confirmar");
        EXPECT_EQ(t.btnConfirmar->toolTip(), "Fechar a tela");
        EXPECT_TRUE(t.B_Sair->isVisible());
        QStringList itens;
        for (int i = 0; i < t.ComboBox1->count(); ++i)
            itens << t.ComboBox1->itemText(i);
        EXPECT_EQ(itens, motivos);
        EXPECT_EQ(t.ComboBox1->currentIndex(), -1);
        EXPECT_FALSE(t.ComboBox1->isEditable());
        retrata(t, "controle_producao_motivo");

        // Confirming with no motive shows an Information message and leaves the dialog open and
        // unconfirmed.
        roteiro.expectMessage("O Motivo precisa ser informado!", MsgType::Information, korva::module::Ok,
                              korva::module::Ok);
        t.btnConfirmar->click();
        roteiro.verify();
        EXPECT_TRUE(t.isVisible());
        EXPECT_FALSE(t.Confirma);

        // Typing into a combo that cannot be edited adds nothing; at most it may select one of the
        // existing items, so the motive is either empty or one of the four.
        QTest::keyClicks(t.ComboBox1, "Parada por falta de energia");
        EXPECT_EQ(t.ComboBox1->count(), 4) << "typing adds no motive";
        EXPECT_TRUE(t.Motivo().isEmpty() || motivos.contains(t.Motivo())) << t.Motivo().toStdString();
        // The exit rejects, whatever was selected.
        t.B_Sair->click();
    });
    EXPECT_EQ(resultado, QDialog::Rejected);
    EXPECT_FALSE(tela.Confirma);
}

TEST(ControleProducaoMotivo, EachMotiveConfirmsAndTheExitDoesNot)
{
    // Runs one pass more than there are motives. The last pass, i == size, selects the first
    // motive and then leaves through the exit, to show that exiting never confirms.
    for (int i = 0; i <= motivos.size(); ++i) {
        const bool sai = i == motivos.size();
        SCOPED_TRACE(sai ? std::string("exit") : motivos[i].toStdString());
        ErrosNaTela erros;
        DialogScript roteiro;
        TF_ControleProducaoMotivo tela;
        const int resultado = abre(tela, roteiro, [&](TF_ControleProducaoMotivo& t) {
            t.ComboBox1->setCurrentIndex(sai ? 0 : i);
            (sai ? t.B_Sair : t.btnConfirmar)->click();
        });
        EXPECT_FALSE(tela.isVisible());
        EXPECT_EQ(resultado, sai ? QDialog::Rejected : QDialog::Accepted);
        EXPECT_EQ(tela.Confirma, !sai);
        if (!sai) {
            EXPECT_EQ(tela.Motivo(), motivos[i]);
        }
    }
}

// --- the closing date ---------------------------------------------------------

const QString semData = QStringLiteral("É Necessário Informar uma Data de Encerramento para a Ordem de Produção!");

TEST(DataEncerramento, OkNeedsADateAndHandsItBack)
{
    ErrosNaTela erros;
    DialogScript roteiro;
    TF_ProgramacaoOrdemProducaoDetalheEncerramento tela;
    // Preset to true to show that opening resets it; the date is the caller's.
    tela.vConfirma = true;
    tela.edtDataEncerramento->setDate(QDate(2027, 2, 26));
    abre(tela, roteiro, [&](TF_ProgramacaoOrdemProducaoDetalheEncerramento& t) {
        EXPECT_EQ(t.windowTitle(), "Ordem Produção Data Encerramento");
        EXPECT_EQ(t.Label1->text(), "Data Encerramento");
        EXPECT_EQ(t.Label2->text(), "* Data última movimentação de produção desta O.P.");
        EXPECT_EQ(t.btnOk->text(), "&Ok");
        EXPECT_EQ(t.btnOk->toolTip(), "Ok");
        EXPECT_EQ(t.btnCancelar->text(), "&Cancelar");
        EXPECT_EQ(t.btnCancelar->toolTip(), "Cancelar");
        EXPECT_FALSE(t.vConfirma) << "every opening starts unconfirmed";
        // The field shows the caller's date as dd/MM/yyyy.
        EXPECT_EQ(t.edtDataEncerramento->text(), "26/02/2027") << "the caller's date";
        retrata(t, "data_encerramento");

        t.edtDataEncerramento->setFocus();
        t.edtDataEncerramento->selectAll();
        // Select-all then Delete leaves the date field blank, which Ok refuses with a Warning.
        QTest::keyClick(t.edtDataEncerramento, Qt::Key_Delete);
        ASSERT_TRUE(t.edtDataEncerramento->isBlank());
        roteiro.expectMessage(semData, MsgType::Warning, korva::module::Ok, korva::module::Ok);
        t.btnOk->click();
        roteiro.verify();
        EXPECT_TRUE(t.isVisible());
        EXPECT_FALSE(t.vConfirma);

        // Puts the cursor at the start without selecting, so the eight digits fill dd/MM/yyyy:
        // "05032027" becomes 05/03/2027, i.e. QDate(2027, 3, 5).
        t.edtDataEncerramento->home(false);
        QTest::keyClicks(t.edtDataEncerramento, "05032027");
        t.btnOk->click();
    });
    EXPECT_FALSE(tela.isVisible());
    EXPECT_TRUE(tela.vConfirma);
    EXPECT_EQ(tela.edtDataEncerramento->date(), QDate(2027, 3, 5));
}

// With the date field disabled, the caller fixed the date. Ok still confirms, Cancelar does not,
// and the date stays 31/01/2027 either way.
TEST(DataEncerramento, CancelarLeavesItUnconfirmedAndAFixedDateStillConfirms)
{
    for (const bool cancela : {true, false}) {
        SCOPED_TRACE(cancela ? "Cancelar" : "Ok on a date the caller fixed");
        ErrosNaTela erros;
        DialogScript roteiro;
        TF_ProgramacaoOrdemProducaoDetalheEncerramento tela;
        tela.edtDataEncerramento->setDate(QDate(2027, 1, 31));
        tela.edtDataEncerramento->setEnabled(false);
        abre(tela, roteiro, [&](TF_ProgramacaoOrdemProducaoDetalheEncerramento& t) {
            (cancela ? t.btnCancelar : t.btnOk)->click();
        });
        EXPECT_FALSE(tela.isVisible());
        EXPECT_EQ(tela.vConfirma, !cancela);
        EXPECT_EQ(tela.edtDataEncerramento->date(), QDate(2027, 1, 31));
    }
}

// --- the closings list --------------------------------------------------------

// An order with two closings: one finished and finally closed, then one in
// elaboration. The detail screen's part is played by callbacks that note
// what they were asked and reopen the real list.
class Encerramentos : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Creates a company, a line and an order dated 2027-01-04 through the second connection;
        // the closings below belong to that order.
        Fixture fx(s.admin.get());
        ordem = fx.order(fx.line(fx.company()), "2027-01-04");
        // A finished closing ("F") with a closing date, so its closing user is SUPERVISOR.
        encerramento("2027-01-31", "F", "2027-02-01 08:15:00");
        // An empty date is sent as NULL, so this closing ("E") has no closing date and no closing
        // user.
        encerramento("2027-02-26", "E", "");
        // Only the SQL is set here; the list is opened later by the reload callback.
        Q_Encerramento.setSql(korva::detail::sql::encerramentos());
    }

    // Inserts a closing for the order and returns its new id, read from the returning clause. An
    // empty fechamento becomes NULL, and the case expression then gives a NULL closing user.
    double encerramento(const std::string& dia, const std::string& tipo, const std::string& fechamento)
    {
        return std::stod(*scalar(
            s.admin.get(),
            "insert into korva_pcp.tabela_pcp_encerramento (id_tabela_pcp_encerramento, id_tabela_pcp,"
            " data_encerramento, usuario_encerramento, tipo_encerramento, data_fechamento, usuario_fechamento)"
            " values (nextval('korva_pcp.sq_tabela_pcp_encerramento'), $1, $2::timestamp, 'PLANEJADOR', $3,"
            " $4::timestamp, case when $4 is not null then 'SUPERVISOR' end)"
            " returning id_tabela_pcp_encerramento",
            {korva::test::num(ordem), dia, tipo, fechamento.empty() ? korva::test::Value() : korva::test::Value(fechamento)}));
    }

    // Callbacks that stand in for the detail screen: each writes what it was asked into pedidos,
    // and the reload really reopens the list.
    EncerramentosDaOrdem daOrdem()
    {
        EncerramentosDaOrdem o;
        o.Q_Encerramento = &Q_Encerramento;
        // Closes, sets the order parameter again and opens, so every reload reads the table
        // afresh.
        o.reabreEncerramentos = [this] {
            pedidos << "reabre";
            Q_Encerramento.close();
            Q_Encerramento.param(QStringLiteral("id_tabela_pcp")) = ordem;
            Q_Encerramento.open();
        };
        // Writes the type and the ISO date, e.g. "insere E 2027-02-27".
        o.inserirEncerramentoParcial = [this](const QString& tipo, const QDate& dia) {
            pedidos << "insere " + tipo + " " + dia.toString(Qt::ISODate);
        };
        // Reads the date from the dialog through tela, so tela must be set before Encerrar runs;
        // returning true stands for a closing that succeeded.
        o.encerrarReabrirOP = [this] {
            pedidos << "encerra " + tela->DataEncerramento().toString(Qt::ISODate);
            return true;
        };
        o.atualizaInsumos = [this] { pedidos << "insumos"; };
        // Writes the id of the list's current row, i.e. the closing the user selected.
        o.excluiEncerramento = [this] {
            pedidos << "exclui " + Q_Encerramento.fieldByName(QStringLiteral("ID_TABELA_PCP_ENCERRAMENTO")).asString();
        };
        return o;
    }

    // The SITUACAO display text of each row, from top to bottom.
    QStringList situacoes()
    {
        QStringList l;
        auto* m = tela->grdEncerramentos->datasetModel();
        for (int r = 0; r < m->rowCount(); ++r)
            l << m->displayText(r, m->columnOf(QStringLiteral("SITUACAO")));
        return l;
    }

    // Must come before Q_Encerramento, which is built from this session's connection during member
    // initialization.
    Sessao s;
    // Set in SetUp; the insert helper and the reload both use it.
    double ordem = 0;
    Dataset Q_Encerramento{s.conexao.get(), QStringLiteral("Q_Encerramento")};
    QStringList pedidos;
    std::unique_ptr<TF_ProgramacaoOrdemProducaoDetalheEncerrar> tela;
    ErrosNaTela erros;
    DialogScript roteiro;
};

TEST_F(Encerramentos, OpensOnTheReloadedListNewestFirstAndTheServersDay)
{
    tela = std::make_unique<TF_ProgramacaoOrdemProducaoDetalheEncerrar>(daOrdem());
    abre(*tela, roteiro, [&](TF_ProgramacaoOrdemProducaoDetalheEncerrar& t) {
        // Opening reloads the list exactly once and asks nothing else of the detail screen.
        EXPECT_EQ(pedidos, QStringList{"reabre"});
        EXPECT_EQ(t.windowTitle(), "Programação Ordem Produção - Encerramento");
        EXPECT_EQ(t.rgProducao->title(), "Produção");
        EXPECT_EQ(t.rbFinalizado->text(), "Finalizado");
        EXPECT_EQ(t.rbEmElaboracao->text(), "Em Elaboração");
        // "Finalizado" is selected at first, so the type is "F".
        EXPECT_EQ(t.TipoEncerramento(), "F");
        EXPECT_EQ(t.Label1->text(), "Data Encerramento");
        EXPECT_EQ(t.gbEncerramentos->title(), "Encerramentos");
        EXPECT_EQ(t.btnEncerrar->text(), "&Encerrar");
        EXPECT_EQ(t.btnEncerrar->toolTip(), "Fechar a tela");
        EXPECT_EQ(t.btnExcluir->toolTip(), "Exclui Item");
        EXPECT_TRUE(t.B_Sair->isVisible());
        // The date starts at the server's day, not the client's.
        EXPECT_EQ(t.DataEncerramento(), korva::module::DataHoraServidor(*s.conexao).date());

        auto* m = t.grdEncerramentos->datasetModel();
        QStringList titulos;
        for (int c = 0; c < m->columnCount(); ++c)
            titulos << m->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
        EXPECT_EQ(titulos, (QStringList{"Data", "Usuário", "Produção", "Data Fechamento", "Usuário Fechamento"}));
        EXPECT_TRUE(t.grdEncerramentos->isReadOnly());
        // Newest first: the 26/02 closing in elaboration comes above the finished 31/01 one.
        EXPECT_EQ(situacoes(), (QStringList{"Em Elaboração", "Finalizada"}));
        EXPECT_EQ(m->displayText(0, 0), "26/02/2027");
        EXPECT_EQ(m->displayText(1, 0), "31/01/2027");
        EXPECT_EQ(m->displayText(1, 1), "PLANEJADOR");
        EXPECT_EQ(m->displayText(1, 3), "01/02/2027");
        EXPECT_EQ(m->displayText(1, 4), "SUPERVISOR");
        // A closing with no closing date shows an empty cell.
        EXPECT_EQ(m->displayText(0, 3), "");
        EXPECT_LE(t.frameGeometry().width(), 1366);
        EXPECT_LE(t.frameGeometry().height(), 768);
        retrata(t, "encerramentos");
        t.B_Sair->click();
        EXPECT_FALSE(t.isVisible());
    });
}

// What "&Encerrar" asks of the detail screen, by type and answer.
struct Encerrar {
    const char* caso;
    bool emElaboracao;
    // Also the Yes/No answer the script gives.
    int resposta; // to the question; 0: none asked
    // The request expected before "reabre" and "insumos".
    QString pedido; // before the reload and the inputs; empty: none
};

TEST_F(Encerramentos, EncerrarAsksTheDetailScreenThenReloadsTheListAndTheInputsAndStaysOpen)
{
    // In elaboration, Encerrar asks first: No asks nothing of the detail screen, while Yes inserts
    // a partial closing. Finished asks no question and closes the order.
    const Encerrar casos[] = {
        {"in elaboration, answered No", true, korva::module::No, ""},
        {"in elaboration, answered Yes", true, korva::module::Yes, "insere E 2027-02-27"},
        {"finished", false, 0, "encerra 2027-02-27"},
    };
    for (const Encerrar& caso : casos) {
        SCOPED_TRACE(caso.caso);
        tela = std::make_unique<TF_ProgramacaoOrdemProducaoDetalheEncerrar>(daOrdem());
        abre(*tela, roteiro, [&](TF_ProgramacaoOrdemProducaoDetalheEncerrar& t) {
            (caso.emElaboracao ? t.rbEmElaboracao : t.rbFinalizado)->click();
            EXPECT_EQ(t.TipoEncerramento(), caso.emElaboracao ? "E" : "F");
            t.edtDataEncerramento->setDate(QDate(2027, 2, 27));
            // A closing another session made meanwhile shows after the reload.
            const int antes = t.grdEncerramentos->datasetModel()->rowCount();
            encerramento("2027-02-27", "E", "");
            // Drops the "reabre" written at opening, so only what Encerrar asks is compared.
            pedidos.clear();
            // The question is scripted only for the cases that answer it; a zero answer means none
            // is expected.
            if (caso.resposta)
                roteiro.expectMessage("Deseja encerrar a Ordem de Produção?", MsgType::Confirmation,
                                      korva::module::Yes | korva::module::No, caso.resposta);
            t.btnEncerrar->click();
            roteiro.verify();
            QStringList esperados{"reabre", "insumos"};
            if (!caso.pedido.isEmpty())
                esperados.prepend(caso.pedido);
            // Whatever the case, Encerrar ends with a reload and then an inputs update, in that
            // order.
            EXPECT_EQ(pedidos, esperados);
            EXPECT_EQ(t.grdEncerramentos->datasetModel()->rowCount(), antes + 1);
            EXPECT_TRUE(t.isVisible());
            t.B_Sair->click();
        });
    }
}

TEST_F(Encerramentos, DeletingAsksFirstAndHandsTheCurrentClosingToTheDetailScreen)
{
    // The sequence gives increasing ids, so the smallest is the finished 31/01 closing; newest
    // first, that is the second row.
    const double antigo = std::stod(*scalar(s.admin.get(),
                                            "select min(id_tabela_pcp_encerramento) from korva_pcp.tabela_pcp_encerramento"
                                            " where id_tabela_pcp = $1",
                                            {korva::test::num(ordem)}));
    tela = std::make_unique<TF_ProgramacaoOrdemProducaoDetalheEncerrar>(daOrdem());
    abre(*tela, roteiro, [&](TF_ProgramacaoOrdemProducaoDetalheEncerrar& t) {
        // Selects the second row, the older closing, so the handed id is not simply the first
        // row's.
        t.grdEncerramentos->setCurrentIndex(t.grdEncerramentos->model()->index(1, 0));
        pedidos.clear();
        const auto pergunta = QStringLiteral("Deseja Excluir o Encerramento?");
        const auto simNao = korva::module::Yes | korva::module::No;
        // Answered No: nothing is asked of the detail screen.
        roteiro.expectMessage(pergunta, MsgType::Confirmation, simNao, korva::module::No);
        t.btnExcluir->click();
        roteiro.verify();
        EXPECT_EQ(pedidos, QStringList{});
        roteiro.expectMessage(pergunta, MsgType::Confirmation, simNao, korva::module::Yes);
        t.btnExcluir->click();
        roteiro.verify();
        // The id printed with no decimals, e.g. 1234 as "1234".
        EXPECT_EQ(pedidos, QStringList{"exclui " + QString::number(antigo, 'f', 0)});
        EXPECT_TRUE(t.isVisible());
        t.B_Sair->click();
    });
}

TEST_F(Encerramentos, AFailingClosingIsReportedAndTheDialogStaysOpen)
{
    EncerramentosDaOrdem o = daOrdem();
    // Declared as returning bool to fit the callback; throwing sends the error to the handler
    // instead of finishing the closing.
    o.encerrarReabrirOP = []() -> bool { throw std::runtime_error("a ordem mudou"); };
    // The error is expected, so it is collected without failing the test.
    erros.esperados = true;
    tela = std::make_unique<TF_ProgramacaoOrdemProducaoDetalheEncerrar>(std::move(o));
    abre(*tela, roteiro, [&](TF_ProgramacaoOrdemProducaoDetalheEncerrar& t) {
        t.btnEncerrar->click();
        // Exactly one error reaches the handler, and the dialog stays open.
        EXPECT_EQ(erros.erros, QStringList{"a ordem mudou"});
        EXPECT_TRUE(t.isVisible());
        t.B_Sair->click();
    });
}

} // namespace
