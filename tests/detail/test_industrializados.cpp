// The industrialised grid: selecting writes nothing, a shift box changes
// every selected open order with its items and raw material at once, the
// grid's release walks the selected orders, and the input consumption's
// refusals.
#include "editors/U_ProgramacaoOrdemProducaoDetalhePermissaoLiberacao.h"
#include "framework/dbgrid.h"
#include "framework/gridmodel.h"
#include "tests/detail/detalhe_fixture.h"
#include "tests/support/faults.h"

#include <QLineEdit>
#include <QTabWidget>
#include <QToolButton>

using namespace korva::test;
using korva::module::MsgType;

namespace {

// These are the two captions btnLiberarOP can show. The grid tests read them to tell which action
// a click will take.
const QString kLiberar = QStringLiteral("&Liberar OP");
const QString kDesfazer = QStringLiteral("&Desfazer Liberação");
const auto yesNo = korva::module::Yes | korva::module::No;

class Industrializados : public DetalheTeste {
protected:
    void SetUp() override
    {
        // The base fixture's SetUp must run first, because turnos and linha below use the database
        // it prepares.
        DetalheTeste::SetUp();
        turnos({1, 2, 3, 4});
        // All orders in this fixture belong to this line. grade() expects it to open on
        // TabIndustrializados.
        l = linha("I", "utiliza_turno_producao = 1");
    }

    double ordemI(const std::string& ajustes = "")
    {
        // Appends the extra assignments after the origin. For example, ordemI("liberado = 1")
        // passes "origem = 'I', liberado = 1".
        return ordem(l, "origem = 'I'" + (ajustes.empty() ? std::string() : ", " + ajustes));
    }
    // A mother order of the line holding the orders given.
    double mae(const std::vector<double>& ordens)
    {
        // The mother row's key comes from its own sequence. So it can equal an order's key, which
        // is why grid rows are found by key together with TABELA_MAE.
        const double m = std::stod(*scalar(admin.get(), "select nextval('korva_pcp.sq_tabela_pcp_mae')"));
        exec(admin.get(),
             "insert into korva_pcp.tabela_pcp_mae (id_tabela_pcp_mae, codigo_empresa, descricao, id_linha_producao,"
             " data_programacao) values ($1, $2, 'Mãe', $3, '2024-03-15')",
             {n(m), n(empresa), n(l)});
        // Each given order is linked to the mother through id_tabela_pcp_mae. In the grid, that
        // mother then shows as a separate row with TABELA_MAE 1.
        for (double o : ordens)
            exec(admin.get(), "update korva_pcp.tabela_pcp set id_tabela_pcp_mae = $1 where id_tabela_pcp = $2",
                 {n(m), n(o)});
        return m;
    }
    TF_ProgramacaoOrdemProducao& grade()
    {
        // Opens the screen on the same programming day that mae() writes, for the fixture's line.
        auto& t = abre(QDate(2024, 3, 15), l);
        EXPECT_EQ(t.PageControl1->currentWidget(), t.TabIndustrializados);
        return t;
    }
    // Scans the grid for the row with both the key and the TABELA_MAE flag. This is needed because
    // an order and a mother may share a key. When no row matches, it records a nonfatal failure
    // and returns -1.
    int linhaDe(double chave, int tabelaMae = 0)
    {
        auto& m = tela->MainTable;
        for (int r = 0; r < m.recordCount(); ++r)
            if (m.value(r, m.fieldIndex(QStringLiteral("ID_TABELA_PCP"))).toDouble() == chave
                && m.value(r, m.fieldIndex(QStringLiteral("TABELA_MAE"))).toInt() == tabelaMae)
                return r;
        ADD_FAILURE() << "ordem " << chave << " fora da lista";
        return -1;
    }
    // The planner clicks a box of the grid; false when the box is closed.
    bool clica(const char* campo, double chave, bool marcada, int tabelaMae = 0)
    {
        // Goes through the grid's model with CheckStateRole, as a click on a box would. setData
        // returns false when the model refuses the edit, which the tests read as a closed box.
        auto* modelo = tela->cxGrid2DBBandedTableView1->datasetModel();
        return modelo->setData(modelo->index(linhaDe(chave, tabelaMae), modelo->columnOf(QLatin1String(campo))),
                               marcada ? Qt::Checked : Qt::Unchecked, Qt::CheckStateRole);
    }
    int mostrado(const char* campo, double chave, int tabelaMae = 0)
    {
        auto& m = tela->MainTable;
        return m.value(linhaDe(chave, tabelaMae), m.fieldIndex(QLatin1String(campo))).toInt();
    }
    QList<double> lista() const { return tela->ListaOPSelecionadas; }
    std::string turno(const char* tabela, double o, int t = 2)
    {
        // Collects the distinct values of shift column t across every row of the table for the
        // order, with null read as 0. For example, items all holding 1 give "1". If no row exists
        // the result is "-", so a missing item or raw-material row cannot pass for "0".
        return valor("select coalesce(string_agg(distinct coalesce(turno" + std::to_string(t) + ", 0)::text, ','), '-')"
                         " from korva_pcp." + tabela + " where id_tabela_pcp = $1",
                     o);
    }
    // Shift 2 as the order, its items and its raw material hold it.
    std::string turnos2(double o) { return turno("tabela_pcp", o) + "/" + turno("item_tabela_pcp", o) + "/" + turno("ordem_producao", o); }
    // Gives the order at least one item and one raw-material row, so that turnos2 always has three
    // rows to read.
    double comItens(double o)
    {
        item(o);
        materiaPrima(o);
        return o;
    }

    void permite(const std::string& tipo)
    {
        // Deleting before inserting leaves SUPERVISOR with exactly one permission type. So each
        // call replaces the permission set by the previous one.
        exec(admin.get(), "delete from korva_pcp.parametro_usuario_liberacao where usuario = 'SUPERVISOR'");
        exec(admin.get(), "insert into korva_pcp.parametro_usuario_liberacao (usuario, tipo_permissao)"
                          " values ('SUPERVISOR', $1)",
             {tipo});
    }
    void login()
    {
        const std::string senha = TestDatabase::password("supervisor");
        // The lambda is queued on the script and runs only when the screen opens that modal, after
        // login() has returned. That is why the password is captured by value.
        roteiro.expectModal(QStringLiteral("F_ProgramacaoOrdemProducaoDetalhePermissaoLiberacao"), [senha](QDialog& f) {
            auto& d = static_cast<TF_ProgramacaoOrdemProducaoDetalhePermissaoLiberacao&>(f);
            d.Edit1->setText(QStringLiteral("SUPERVISOR"));
            d.Edit2->setText(QString::fromStdString(senha));
            d.SpeedButton2->click();
            // If the dialog is still open after SpeedButton2, SpeedButton1 is clicked as well.
            if (d.isVisible())
                d.SpeedButton1->click();
        });
    }
    std::string liberado(double o)
    {
        return valor("select coalesce(liberado, 0) from korva_pcp.tabela_pcp where id_tabela_pcp = $1", o);
    }
    std::string historico(double o)
    {
        return valor("select count(*) from korva_pcp.tabela_pcp_liberacao where id_tabela_pcp = $1", o);
    }
    void nadaSelecionado()
    {
        // After a release walk or a reload, every row's SELECIONADO must be 0, and both lists
        // behind btnLiberarOP must be empty.
        auto& m = tela->MainTable;
        for (int r = 0; r < m.recordCount(); ++r)
            EXPECT_EQ(m.value(r, m.fieldIndex(QStringLiteral("SELECIONADO"))).toInt(), 0) << "linha " << r;
        EXPECT_TRUE(lista().isEmpty());
        EXPECT_TRUE(tela->ListaCaptionLiberacao.isEmpty());
    }

    // Key of the line created in SetUp. ordemI, mae and grade all build on it.
    double l = 0;
};

} // namespace

// Ticking boxes and the three selection buttons change what the grid shows
// and the lists behind btnLiberarOP, and nothing else: no statement reaches
// the orders, the list has nothing to post, its posting rules never run.
TEST_F(Industrializados, SelectingWritesNothingAndTheListsFollowTheBoxes)
{
    const double a = ordemI();
    const double b = ordemI("liberado = 1");
    const double c = ordemI();
    const double m = mae({c});
    // Each log records the statements reaching its table while it is alive. Both are created
    // before the screen opens, so the whole test is covered.
    StatementLog log("korva_pcp.tabela_pcp");
    StatementLog logMae("korva_pcp.tabela_pcp_mae");
    auto& t = grade();
    int postagens = 0;
    // Wraps the existing beforePost handler so every post is counted while the screen's own
    // handler still runs.
    const auto antes = t.MainTable.events.beforePost;
    t.MainTable.events.beforePost = [&](korva::db::Dataset& d) {
        ++postagens;
        if (antes)
            antes(d);
    };

    // b is already released, so once it is the first selected order the button offers the
    // take-back.
    ASSERT_TRUE(clica("SELECIONADO", b, true));
    EXPECT_EQ(lista(), (QList<double>{b}));
    EXPECT_EQ(t.btnLiberarOP->text(), kDesfazer);
    ASSERT_TRUE(clica("SELECIONADO", a, true));
    EXPECT_EQ(lista(), (QList<double>{b, a}));
    // The lists keep click order, and the button follows the first entry. So adding a, which is
    // unreleased, leaves the caption on b's take-back.
    EXPECT_EQ(t.ListaCaptionLiberacao, (QStringList{kDesfazer, kLiberar}));
    EXPECT_EQ(t.btnLiberarOP->text(), kDesfazer) << "the first selected order speaks";
    EXPECT_FALSE(clica("SELECIONADO", m, true, 1)) << "a mother row is never selected";
    EXPECT_EQ(mostrado("SELECIONADO", m, 1), 0);
    ASSERT_TRUE(clica("SELECIONADO", b, false));
    EXPECT_EQ(lista(), (QList<double>{a}));
    EXPECT_EQ(t.btnLiberarOP->text(), kLiberar);

    // Select-all lists the orders in grid order a, b, c, not in click order, and skips the mother
    // row.
    t.b_SelecionarTodos->click();
    EXPECT_EQ(lista(), (QList<double>{a, b, c})) << "display order";
    EXPECT_EQ(mostrado("SELECIONADO", m, 1), 0);
    t.b_DesmarcarTodos->click();
    EXPECT_TRUE(lista().isEmpty());
    ASSERT_TRUE(clica("SELECIONADO", a, true));
    EXPECT_EQ(t.btnLiberarOP->text(), kLiberar);
    // Only a was selected, so inverting yields b and c. b is first and released, which switches
    // the caption to the take-back.
    t.b_InverterSelecao->click();
    EXPECT_EQ(lista(), (QList<double>{b, c})) << "the lists follow the boxes";
    EXPECT_EQ(t.btnLiberarOP->text(), kDesfazer);
    EXPECT_EQ(mostrado("SELECIONADO", a), 0);
    EXPECT_EQ(mostrado("SELECIONADO", m, 1), 0);

    // gtest evaluates the streamed message only when the expectation fails. So front() is reached
    // only when the log holds a statement, and that statement is then printed.
    EXPECT_TRUE(log.statements().empty()) << log.statements().front();
    EXPECT_TRUE(logMae.statements().empty());
    EXPECT_EQ(postagens, 0);
    EXPECT_FALSE(t.MainTable.updatesPending());
    EXPECT_EQ(t.MainTable.state(), korva::db::DatasetState::Browse);
    // A reload selects nothing.
    t.B_Localiza->click();
    nadaSelecionado();
}

// A shift box: a click on an unselected row is undone there, and every
// selected order not yet closed takes the value with its items and raw
// material; a closed order keeps its shifts. The orders take their new
// versions, so the next click writes again.
TEST_F(Industrializados, AShiftBoxChangesEverySelectedOpenOrderWithItsItemsAndRawMaterial)
{
    const double s1 = comItens(ordemI());
    const double s2 = comItens(ordemI());
    const double fechada = comItens(ordemI("data_encerramento = localtimestamp(0)"));
    const double fora = comItens(ordemI());
    auto& t = grade();
    // The closed order is selected too, so each case can check that selection alone does not make
    // it take the new value.
    for (double o : {s1, s2, fechada})
        ASSERT_TRUE(clica("SELECIONADO", o, true));
    EXPECT_FALSE(clica("TURNO2", fechada, true)) << "a closed order's boxes are closed";

    // The cases run in sequence on the same orders, each starting from the state the previous one
    // left. First, the click on the unselected row fora changes s1 and s2 to 1 and is undone on
    // fora. Unticking s1 then sets both to 0, and ticking s2 sets both back to 1.
    const struct {
        const char* nome;
        double clicada;
        bool marcada;
        const char* esperado; // s1, s2: order/items/raw material
    } casos[] = {
        {"unselected row, ticked", fora, true, "1/1/1"},
        {"selected row, unticked", s1, false, "0/0/0"},
        {"selected row, ticked", s2, true, "1/1/1"},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.nome);
        ASSERT_TRUE(clica("TURNO2", caso.clicada, caso.marcada));
        EXPECT_EQ(turnos2(s1), caso.esperado);
        EXPECT_EQ(turnos2(s2), caso.esperado);
        EXPECT_EQ(turnos2(fechada), "0/0/0");
        EXPECT_EQ(turnos2(fora), "0/0/0");
        // Reads the order's digit from the expected text, so "1/1/1" gives 1 and "0/0/0" gives 0,
        // for comparison with the grid's box.
        const int v = caso.esperado[0] - '0';
        EXPECT_EQ(mostrado("TURNO2", s1), v);
        EXPECT_EQ(mostrado("TURNO2", s2), v);
        EXPECT_EQ(mostrado("TURNO2", fora), 0);
        // After changing the other orders, the cursor must end back on the order that was clicked.
        EXPECT_EQ(t.MainTable.fieldByName(QStringLiteral("ID_TABELA_PCP")).asFloat(), caso.clicada)
            << "back on the clicked order";
        EXPECT_FALSE(t.MainTable.updatesPending());
    }
}

// The statements of a shift change do not grow with the orders selected.
TEST_F(Industrializados, AShiftChangeRunsAsManyStatementsForFiveOrdersAsForTwo)
{
    std::vector<double> ordens;
    for (int i = 0; i < 5; ++i)
        ordens.push_back(comItens(ordemI()));
    grade();
    // Fresh logs on each call, so a count covers only the statements of that one click on TURNO3.
    const auto conta = [&](bool marcada) {
        StatementLog ordem("korva_pcp.tabela_pcp"), itens("korva_pcp.item_tabela_pcp"),
            materia("korva_pcp.ordem_producao");
        EXPECT_TRUE(clica("TURNO3", ordens[0], marcada));
        return std::vector<size_t>{ordem.statements().size(), itens.statements().size(), materia.statements().size()};
    };
    ASSERT_TRUE(clica("SELECIONADO", ordens[0], true));
    ASSERT_TRUE(clica("SELECIONADO", ordens[1], true));
    const auto duas = conta(true);
    tela->b_SelecionarTodos->click();
    // Two of the five already hold 1: back to 0 for all five.
    const auto cinco = conta(false);
    // Two selected orders cost one statement on each of the three tables. Comparing with the
    // five-order click shows the count does not grow with the selection.
    EXPECT_EQ(duas, (std::vector<size_t>{1, 1, 1}));
    EXPECT_EQ(duas, cinco);
    for (double o : ordens)
        EXPECT_EQ(turno("tabela_pcp", o, 3) + turno("item_tabela_pcp", o, 3) + turno("ordem_producao", o, 3), "000");
}

// The raw material's update failing rolls the orders and items back too;
// the failure reaches the error dialog and the grid shows the stored value.
// An order another planner changed meanwhile is refused the same way.
TEST_F(Industrializados, AFailedOrStaleShiftChangeLeavesOrdersItemsAndRawMaterialAsTheyWere)
{
    const double s1 = comItens(ordemI());
    const double s2 = comItens(ordemI());
    auto& t = grade();
    tela->b_SelecionarTodos->click();
    erroPeloDialogo();
    {
        // The failing update is scoped to this block, so the stale-version attempt below runs
        // without it. seen() confirms the update was actually reached once.
        FailingStatement falha("korva_pcp.ordem_producao", "update", 1);
        esperaErro();
        clica("TURNO1", s1, true);
        roteiro.verify();
        EXPECT_EQ(falha.seen(), 1);
    }
    // Exactly one dialog must have shown the failure. Checking the stored shifts and the grid
    // afterwards shows that the orders and items were rolled back along with the raw material.
    ASSERT_EQ(exibidos.size(), 1);
    for (double o : {s1, s2}) {
        EXPECT_EQ(turno("tabela_pcp", o, 1) + turno("item_tabela_pcp", o, 1) + turno("ordem_producao", o, 1), "000");
        EXPECT_EQ(mostrado("TURNO1", o), 0);
    }

    // Changes s2 outside the screen, so the next shift change meets a row newer than the one the
    // grid loaded.
    exec(admin.get(), "update korva_pcp.tabela_pcp set descricao = 'Outro planejador' where id_tabela_pcp = $1", {n(s2)});
    esperaErro();
    clica("TURNO1", s1, true);
    roteiro.verify();
    ASSERT_EQ(exibidos.size(), 2);
    // Asserting only on a word of the dialog text keeps the check independent of the rest of the
    // wording.
    EXPECT_TRUE(exibidos.back().contains(QStringLiteral("alterado"))) << exibidos.back().toStdString();
    for (double o : {s1, s2}) {
        EXPECT_EQ(turno("tabela_pcp", o, 1) + turno("item_tabela_pcp", o, 1) + turno("ordem_producao", o, 1), "000");
        EXPECT_EQ(mostrado("TURNO1", o), 0);
    }
    EXPECT_FALSE(t.MainTable.updatesPending());
}

// The grid's release acts only on the selected orders in the state its
// button names; a take-back needs "D" (or "A"), "L" is refused.
TEST_F(Industrializados, TheGridReleasesOnlyTheSelectedOrdersTheButtonNames)
{
    const double r1 = comItens(ordemI());
    const double r2 = comItens(ordemI("liberado = 1"));
    const double r3 = comItens(ordemI());
    const double fora = comItens(ordemI());
    permite("L");
    auto& t = grade();
    for (double o : {r1, r2, r3})
        ASSERT_TRUE(clica("SELECIONADO", o, true));
    // r2 is already released but r1 comes first, so the button offers the release.
    ASSERT_EQ(t.btnLiberarOP->text(), kLiberar);
    roteiro.expectMessage(QStringLiteral("Confirma a liberação da Programação de todas as Ordens de Produção "
                                         "selecionadas para iniciar os processos de produção?"),
                          MsgType::Confirmation, yesNo, korva::module::Yes);
    login();
    t.btnLiberarOP->click();
    roteiro.verify();
    // The concatenation "1110" means r1, r2 and r3 are released and fora is not. r2 was released
    // before, and historico's "1010" shows it got no new history row.
    EXPECT_EQ(liberado(r1) + liberado(r2) + liberado(r3) + liberado(fora), "1110");
    EXPECT_EQ(historico(r1) + historico(r2) + historico(r3) + historico(fora), "1010");
    // Summing the grid's flags for r1 and r3 checks that the screen shows both new releases
    // without a reload.
    EXPECT_EQ(mostrado("LIBERADO", r1) + mostrado("LIBERADO", r3), 2);
    nadaSelecionado();
    EXPECT_FALSE(t.MainTable.updatesPending());

    // Taking back with a release-only permission.
    ASSERT_TRUE(clica("SELECIONADO", r1, true));
    ASSERT_EQ(t.btnLiberarOP->text(), kDesfazer);
    roteiro.expectMessage(QStringLiteral("Confirma Desabilitar Programação de todas as Ordens de Produção selecionadas?"),
                          MsgType::Confirmation, yesNo, korva::module::Yes);
    login();
    roteiro.expectMessage(QStringLiteral("Usuário sem permissão para Desabilitar a Programação!"), MsgType::Warning,
                          korva::module::Ok, korva::module::Ok);
    t.btnLiberarOP->click();
    roteiro.verify();
    EXPECT_EQ(liberado(r1), "1");

    // No at the question ends it before the login.
    roteiro.expectMessage(QStringLiteral("Confirma Desabilitar Programação de todas as Ordens de Produção selecionadas?"),
                          korva::module::No);
    t.btnLiberarOP->click();
    roteiro.verify();

    // With "D" the take-back passes. "011" shows that only r1, the one selected order, returns to
    // unreleased.
    permite("D");
    roteiro.expectMessage(QStringLiteral("Confirma Desabilitar Programação de todas as Ordens de Produção selecionadas?"),
                          korva::module::Yes);
    login();
    t.btnLiberarOP->click();
    roteiro.verify();
    EXPECT_EQ(liberado(r1) + liberado(r2) + liberado(r3), "011");
    nadaSelecionado();
}

// A refusal inside the walk ends it there: orders before it are done,
// those after it untouched, and nothing stays selected.
TEST_F(Industrializados, ARefusedOrderEndsTheGridsReleaseWalk)
{
    const double o1 = comItens(ordemI("liberado = 1"));
    const double o2 = comItens(ordemI("liberado = 1"));
    const double o3 = comItens(ordemI("liberado = 1"));
    permite("A");
    auto& t = grade();
    t.b_SelecionarTodos->click();
    // o2 is closed only after the grid has loaded, so the refusal surfaces inside the walk rather
    // than when the screen is opened.
    exec(admin.get(), "update korva_pcp.tabela_pcp set data_fechamento = localtimestamp(0) where id_tabela_pcp = $1",
         {n(o2)});
    roteiro.expectMessage(QStringLiteral("Confirma Desabilitar Programação de todas as Ordens de Produção selecionadas?"),
                          korva::module::Yes);
    login();
    roteiro.expectMessage(QStringLiteral("Atenção! Operação não permitida a Ordem de Produção está Fechada"),
                          MsgType::Warning, korva::module::Ok, korva::module::Ok);
    t.btnLiberarOP->click();
    roteiro.verify();
    // "011" shows that o1 was taken back before the refusal, o2 was refused, and o3 after it was
    // left released.
    EXPECT_EQ(liberado(o1) + liberado(o2) + liberado(o3), "011");
    nadaSelecionado();
    EXPECT_EQ(t.MainTable.state(), korva::db::DatasetState::Browse);
}

// What stops the input consumption of an order, each with its text.
TEST_F(Industrializados, InputConsumptionRefusesMoreThanOneOrderAnOpenOneAndAClosedOne)
{
    // This second line is used only by the fourth case. The same unclosed order that is refused
    // with an Error on the fixture's line gets an Information text here.
    const double elaboracao = linha("I", "permite_fechar_op_elaboracao = 1");
    const struct {
        const char* nome;
        double linha;
        std::string ajustes;
        bool duas;
        const char* texto; // %1: the order; empty: no refusal
        MsgType tipo;
    } casos[] = {
        {"two selected", l, "data_encerramento = localtimestamp(0)", true,
         "Atenção! Somente é possível finalizar o Consumo de Insumos de uma O.P. por vez!", MsgType::Error},
        {"not closed", l, "", false, "Atenção! A Ordem de Produção >> %1 << ainda não foi Encerrada!", MsgType::Error},
        {"finished", l, "data_encerramento = localtimestamp(0), data_fechamento = localtimestamp(0)", false,
         "Operação não permitida! A Ordem de Produção >> %1 << está fechada.", MsgType::Information},
        {"no closing on a line closing in preparation", elaboracao, "", false,
         "Atenção! A Ordem de Produção >> %1 << ainda nao foi encerrada.", MsgType::Information},
        {"closed", l, "data_encerramento = localtimestamp(0)", false, "", MsgType::Information},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.nome);
        // Each case creates its own order and reopens the screen, so no case depends on what an
        // earlier one left behind.
        const double o = ordem(caso.linha, "origem = 'I'" + (caso.ajustes.empty() ? "" : ", " + caso.ajustes));
        // A second order on the line gives select-all two rows, which the "two selected" case
        // needs.
        if (caso.duas)
            ordem(caso.linha, "origem = 'I'");
        auto& t = abre(QDate(2024, 3, 15), caso.linha);
        if (caso.duas)
            t.b_SelecionarTodos->click();
        // Makes the order's own row, with TABELA_MAE 0, current before the button is pressed,
        // because the consumption acts on the current row.
        ASSERT_TRUE(t.MainTable.locate(QStringLiteral("ID_TABELA_PCP;TABELA_MAE"), {o, 0.0}));
        QString texto = QString::fromUtf8(caso.texto);
        // Fills %1 with the order's key as the tests write it, matching how the screen names the
        // order in its text.
        if (texto.contains(QLatin1String("%1")))
            texto = texto.arg(QString::fromStdString(n(o)));
        // An empty text marks the case where the consumption is allowed, so no message is scripted
        // for it.
        if (!texto.isEmpty())
            roteiro.expectMessage(texto, caso.tipo, korva::module::Ok, korva::module::Ok);
        t.B_Insumos->click();
        roteiro.verify();
        // Whether refused or not, the cursor stays on the order and nothing is left pending.
        EXPECT_EQ(t.MainTable.fieldByName(QStringLiteral("ID_TABELA_PCP")).asFloat(), o);
        EXPECT_FALSE(t.MainTable.updatesPending());
    }
}
