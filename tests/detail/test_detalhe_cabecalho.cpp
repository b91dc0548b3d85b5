// The order's header in the detail: line, family, operation, reception,
// shifts and the slaughter schedule, and every refusal with its text and kind.
#include "framework/dbcontrols.h"
#include "framework/dbgrid.h"
#include "lookups/C_PesquisaGlobal5.h"
#include "tests/detail/detalhe_fixture.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

using namespace korva::test;
using korva::module::BoxIcon;
using korva::module::MsgType;
namespace btn = korva::module;

namespace {

// Fixture for the header tests, adding to DetalheTeste a scripted answer for the global search
// dialog and a database read of an order's situation.
class Cabecalho : public DetalheTeste {
protected:
    // The search dialog finds the row with the word in the column and takes it.
    void escolhe(const QString& coluna, const QString& palavra)
    {
        // escolhe only queues the answer for the next modal of that name, so the caller must click
        // the button that opens the search afterwards. Column and word are captured by value
        // because the dialog runs after escolhe has returned.
        roteiro.expectModal(QStringLiteral("F_PesquisaGlobal5"), [coluna, palavra](QDialog& f) {
            // The cast takes for granted that the modal registered under this name is a
            // TF_PesquisaGlobal5.
            auto& p = static_cast<TF_PesquisaGlobal5&>(f);
            // findText gives -1 when no entry matches, and that leaves the combo with no column
            // chosen, so the column caption must match exactly.
            p.ComboBox1->setCurrentIndex(p.ComboBox1->findText(coluna));
            p.ComboBox2->setCurrentIndex(p.ComboBox2->findText(QStringLiteral("=")));
            p.Word_Search->setText(palavra);
            p.B_Localizar->click();
        });
    }
    // Reads the stored situation through valor, that is, what has reached the table rather than
    // the value in the record being edited.
    std::string situacaoGravada(double o)
    {
        return valor("select situacao from korva_pcp.tabela_pcp where id_tabela_pcp = $1", o);
    }
};

} // namespace

// Line l gets orders with priorities 7 and 5, and line vazia gets none. Choosing vazia gives
// priority 1. Choosing l again gives 8, which is one more than 7, the highest of its orders. The
// open order's own 5 therefore neither keeps its place nor lowers the result.
TEST_F(Cabecalho, LeavingTheLineAloneKeepsThePriorityAndALineWithoutOrdersGivesOne)
{
    const double l = linha("D", "pesagem = 1");
    // Same kind and weighing flag as l, so only the absence of orders tells the two lines apart.
    const double vazia = linha("D", "pesagem = 1");
    ordem(l, "prioridade = 7");
    // The order under edit starts at 5, so a search that kept the line as it was would leave 5 in
    // place.
    const double o = ordem(l, "prioridade = 5");
    altera(o, [&](Detalhe& d) {
        EXPECT_EQ(cabecalho("PRIORIDADE").asInteger(), 5);
        // The scheduling screen frees the line search when its list leaves edit mode.
        d.bloqueiaLinha(false);
        // The dialog answer is registered before the click on b_linha that opens the search,
        // because escolhe only scripts the modal and clicks nothing itself.
        escolhe(QStringLiteral("Código"), QString::fromStdString(n(vazia)));
        d.b_linha->click();
        EXPECT_EQ(cabecalho("ID_LINHA_PRODUCAO").asFloat(), vazia);
        EXPECT_EQ(cabecalho("PRIORIDADE").asInteger(), 1);
        // After the line changes, vid_linha_producao is expected to be zero rather than the new
        // line's key.
        EXPECT_EQ(d.vid_linha_producao, 0);
        // Back to the first line: one more than its highest.
        escolhe(QStringLiteral("Código"), QString::fromStdString(n(l)));
        d.b_linha->click();
        EXPECT_EQ(cabecalho("PRIORIDADE").asInteger(), 8);
    });
}

// Each line kind sets the order's origin and picks one of two tabs. Kind D gives origin P and the
// raw-material tab. Kind M gives origin M and the slaughter schedule. Kind E gives origin E. Every
// order is stored with origem 'X', so the origin seen comes from the line on opening.
TEST_F(Cabecalho, TheLineKindGivesTheOriginAndSlaughterLinesShowTheirSchedule)
{
    const struct {
        const char* tipo;
        const char* origem;
        bool escala;
        const char* aba; // empty: the tab the screen was on
    } casos[] = {{"D", "P", false, "TabMateriaPrima"}, {"M", "M", true, "TabEscalaAbate"}, {"E", "E", false, ""}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.tipo);
        // The kind is part of the description so that each pass creates a distinct line.
        const double l = linha(c.tipo, "pesagem = 1, descricao = 'A " + std::string(c.tipo) + "'");
        const double o = ordem(l, "origem = 'X', operacao = 'P'");
        altera(o, [&](Detalhe& d) {
            EXPECT_EQ(cabecalho("ORIGEM").asString(), c.origem);
            const QStringList abas = abasVisiveis(d);
            EXPECT_EQ(abas.contains("TabEscalaAbate"), c.escala);
            EXPECT_EQ(abas.contains("TabMateriaPrima"), !c.escala);
            // The test reads the first character, so the empty string of kind E skips the
            // current-tab check.
            if (*c.aba) {
                EXPECT_EQ(abaAtual(d), c.aba);
            }
            // The schedule query is open only for the slaughter kind.
            EXPECT_EQ(d.Q_EscalaAbate.active(), c.escala);
        });
    }
}

// With the workflow on, a new order switched to reprocess gets situation W and a justification
// memo that can be edited. Switching back to production hides the memo but keeps W, and W is what
// is saved.
TEST_F(Cabecalho, ANewReprocessOrderUnderTheWorkflowWaitsAndStaysWaitingBackOnProduction)
{
    // The workflow is configured before abre so that the screen sees it when it opens.
    configura("utiliza_wf_producao = 1");
    const double l = linha("D", "pesagem = 1");
    const double f = familia("D");
    abre();
    novo([&](Detalhe& d) {
        // The labels map to the operation codes P, R and C in button order, and button 2 is
        // reclassification.
        ASSERT_EQ(d.cxDBRadioGroup1->items(), QStringList({"Produção", "Reprocesso", "Reclassificação"}));
        EXPECT_TRUE(d.cxDBRadioGroup1->button(2)->isVisible());
        EXPECT_EQ(cabecalho("OPERACAO").asString(), "P");
        EXPECT_TRUE(d.cxDBRadioGroup1->isEnabled());
        QApplication::setActiveWindow(&d);
        // The window is activated and the button focused before the click, and ExecutaOnExit runs
        // after it, as when a user leaves the radio group. The operation is checked only after
        // that exit step.
        d.cxDBRadioGroup1->button(1)->setFocus();
        d.cxDBRadioGroup1->button(1)->click();
        d.ExecutaOnExit();
        EXPECT_EQ(cabecalho("OPERACAO").asString(), "R");
        EXPECT_EQ(cabecalho("SITUACAO").asString(), "W");
        EXPECT_FALSE(d.DBMemo1->isHidden());
        EXPECT_TRUE(d.DBMemo1->isEnabled());
        d.cxDBRadioGroup1->button(0)->setFocus();
        d.cxDBRadioGroup1->button(0)->click();
        d.ExecutaOnExit();
        EXPECT_EQ(cabecalho("OPERACAO").asString(), "P");
        EXPECT_EQ(cabecalho("SITUACAO").asString(), "W");
        EXPECT_TRUE(d.DBMemo1->isHidden());
        // A family is needed before saving, and a successful save closes the detail.
        digitaESai(d, d.DBEdit1, QString::fromStdString(n(f)));
        d.B_Grava->click();
        EXPECT_FALSE(d.isVisible());
    });
    // Read after the detail has closed, so it shows the W that was actually saved.
    EXPECT_EQ(*scalar(admin.get(), "select situacao from korva_pcp.tabela_pcp where id_linha_producao = $1", {n(l)}), "W");
}

// Unchecking shift 1 on the header writes turno1 = 0 straight to every item and raw-material row,
// leaves turno2 alone, and leaves the header's stored turno1 at 1.
TEST_F(Cabecalho, UncheckingAShiftClearsItOnEveryItemAndRawMaterialAtOnceWithoutSavingTheHeader)
{
    turnos({1, 2, 3, 4});
    // Industrialised lists carry the order's own shift flags.
    const double l = linha("I", "pesagem = 1, utiliza_turno_producao = 1");
    const double o = ordem(l, "origem = 'I', turno1 = 1, turno2 = 1");
    const double i1 = item(o, "turno1 = 1, turno2 = 1");
    const double i2 = item(o, "turno1 = 1");
    // The second argument 0 places the row among raw material, as opposed to 1, which the display
    // tests use for leftovers.
    const double mp = materiaPrima(o, 0, "turno1 = 1");
    altera(o, [&](Detalhe& d) {
        EXPECT_FALSE(d.PanelTurno->isHidden());
        ASSERT_TRUE(d.chkTurno1->isChecked());
        d.chkTurno1->click();
        // The sum covers both i1 and i2, which is the only way i2 is checked here.
        EXPECT_EQ(valor("select sum(turno1) from korva_pcp.item_tabela_pcp where id_tabela_pcp = $1", o), "0");
        EXPECT_EQ(valor("select turno1 from korva_pcp.ordem_producao where id_ordem_producao = $1", mp), "0");
        EXPECT_EQ(valor("select turno2 from korva_pcp.item_tabela_pcp where id_item_tabela_pcp = $1", i1), "1");
        // The stored header still holds 1, so the clearing does not save the header.
        EXPECT_EQ(valor("select turno1 from korva_pcp.tabela_pcp where id_tabela_pcp = $1", o), "1");
        // The loaded item rows must agree with what was written: both are present and both show 0.
        EXPECT_EQ(d.Q_ItemTabelaPCP.recordCount(), 2);
        for (int r = 0; r < d.Q_ItemTabelaPCP.recordCount(); ++r)
            EXPECT_EQ(d.Q_ItemTabelaPCP.value(r, d.Q_ItemTabelaPCP.fieldIndex("TURNO1")).toDouble(), 0);
    });
    (void)i2;
}

// Shifts 1, 3 and 5 are configured, but only the boxes and columns for shifts 1 to 4 are checked.
// Among those, 1 and 3 are shown and 2 and 4 are hidden.
TEST_F(Cabecalho, ShiftsOneAndThreeShowOnlyTheirBoxesAndColumns)
{
    turnos({1, 3, 5});
    const double l = linha("D", "pesagem = 1, utiliza_turno_producao = 1");
    const double o = ordem(l);
    altera(o, [&](Detalhe& d) {
        EXPECT_FALSE(d.chkTurno1->isHidden());
        EXPECT_TRUE(d.chkTurno2->isHidden());
        EXPECT_FALSE(d.chkTurno3->isHidden());
        EXPECT_TRUE(d.chkTurno4->isHidden());
        EXPECT_EQ(d.chkTurno1->text(), "1o.");
        EXPECT_EQ(d.chkTurno3->text(), "3o.");
        auto* m = d.cxGrid1DBBandedTableView1->datasetModel();
        // Streaming t labels which shift column failed.
        for (int t = 1; t <= 4; ++t)
            EXPECT_EQ(m->column(m->columnOf(QStringLiteral("TURNO%1").arg(t))).visible, t == 1 || t == 3) << t;
    });
}

// The order allows shift 1 and not shift 2. Checking TURNO2 on an item is refused with an error
// box and changes neither the record nor the table. Checking TURNO1 is written to the table at
// once, while the item dataset stays in Edit.
TEST_F(Cabecalho, AShiftCellFollowsTheOrdersShiftsAndIsWrittenAtOnce)
{
    turnos({1, 2});
    const double l = linha("I", "pesagem = 1, utiliza_turno_producao = 1");
    const double o = ordem(l, "origem = 'I', turno1 = 1, turno2 = 0");
    const double i = item(o);
    altera(o, [&](Detalhe& d) {
        auto* m = d.cxGrid1DBBandedTableView1->datasetModel();
        // Registered before setData, the call that raises the box, and verify confirms that it was
        // shown.
        roteiro.expectMessage("Atenção! Somente é possivel alterar os Turnos informados na Ordem Produção.", MsgType::Error,
                              btn::Ok, btn::Ok);
        m->setData(m->index(0, m->columnOf("TURNO2")), Qt::Checked, Qt::CheckStateRole);
        roteiro.verify();
        EXPECT_EQ(d.Q_ItemTabelaPCP.fieldByName("TURNO2").asInteger(), 0);
        EXPECT_EQ(valor("select turno2 from korva_pcp.item_tabela_pcp where id_item_tabela_pcp = $1", i), "0");
        // Drops the refused pending edit before the next cell is changed.
        d.Q_ItemTabelaPCP.cancel();
        m->setData(m->index(0, m->columnOf("TURNO1")), Qt::Checked, Qt::CheckStateRole);
        EXPECT_EQ(valor("select turno1 from korva_pcp.item_tabela_pcp where id_item_tabela_pcp = $1", i), "1");
        // The value is already in the table, yet the record is still in Edit, so the cancel that
        // follows is needed to leave it.
        EXPECT_EQ(d.Q_ItemTabelaPCP.state(), korva::db::DatasetState::Edit);
        d.Q_ItemTabelaPCP.cancel();
    });
}

// In each case the line is changed behind the opened screen, by deactivating it or by removing the
// user's access to it. Opening the order then blanks the line's key and description and shows
// exactly one Atenção warning with that case's text.
TEST_F(Cabecalho, ALineTakenAwayOrDeactivatedMeanwhileIsRefusedInAnAtencaoBox)
{
    const struct {
        const char* mudanca;
        const char* texto;
    } casos[] = {
        {"update korva_pcp.linha_producao set ativa = 0 where id_linha_producao = $1", "Linha desativada!"},
        {"delete from korva_pcp.usuario_linha_producao where id_linha_producao = $1", "Linha não Cadastrada no  Sistema!"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.texto);
        const double l = linha("D", "pesagem = 1, descricao = 'A'");
        const double o = ordem(l);
        // The screen is opened on this line before the change, so the refusal comes when the order
        // is opened.
        abre(QDate(2024, 3, 15), l);
        exec(admin.get(), c.mudanca, {n(l)});
        // Cleared so that the size check below counts only the boxes raised while opening the
        // order.
        roteiro.caixas.clear();
        altera(
            o,
            [&](Detalhe&) {
                EXPECT_TRUE(cabecalho("ID_LINHA_PRODUCAO").isNull());
                EXPECT_TRUE(cabecalho("DESCRICAO_LINHA").isNull());
            },
            [&] { roteiro.expectMessage(QString::fromUtf8(c.texto), btn::Ok); });
        ASSERT_EQ(roteiro.caixas.size(), 1u);
        EXPECT_EQ(roteiro.caixas[0].titulo, "Atenção");
        EXPECT_EQ(roteiro.caixas[0].icone, BoxIcon::Warning);
        // The order is removed so the next case starts with only its own order.
        exec(admin.get(), "delete from korva_pcp.tabela_pcp where id_tabela_pcp = $1", {n(o)});
    }
}

// The family must be active and of the line's kind. A slaughter-kind family on a D line is refused
// and blanks every family field. An inactive one is refused as well. A valid one fills the
// description, the key and the weights computed for quantity 10.
TEST_F(Cabecalho, AFamilyOfTheLinesKindFillsTheWeightsAndOthersAreRefused)
{
    const double l = linha("D", "pesagem = 1");
    const double o = ordem(l, "quantidade = 10");
    const double desossa = familia("D");
    const double miudos = familia("M");
    const double inativa = familia("D");
    exec(admin.get(), "update korva_pcp.familia set ativo = 0 where id_familia = $1", {n(inativa)});
    altera(o, [&](Detalhe& d) {
        ASSERT_TRUE(d.DBEdit1->isEnabled());
        roteiro.expectMessage("Atenção! Família de rendimento não cadastrada no Sistema, ou não pertence ao tipo de "
                              "processo da linha de produção!",
                              MsgType::Warning, btn::Ok, btn::Ok);
        digitaESai(d, d.DBEdit1, QString::fromStdString(n(miudos)));
        roteiro.verify();
        for (const char* c : {"CODIGO_FAMILIA", "DESCRICAO_FAMILIA", "PESO_MEDIO", "ID_FAMILIA"})
            EXPECT_TRUE(cabecalho(c).isNull()) << c;
        roteiro.expectMessage("Atenção! Família Rendimento Inativa no sistema!", MsgType::Warning, btn::Ok, btn::Ok);
        digitaESai(d, d.DBEdit1, QString::fromStdString(n(inativa)));
        roteiro.verify();
        // After the inactive refusal, only the code is checked to confirm that nothing was taken.
        EXPECT_TRUE(cabecalho("CODIGO_FAMILIA").isNull());
        digitaESai(d, d.DBEdit1, QString::fromStdString(n(desossa)));
        EXPECT_EQ(cabecalho("DESCRICAO_FAMILIA").asString(), "Família de Teste");
        EXPECT_EQ(cabecalho("ID_FAMILIA").asFloat(), desossa);
        EXPECT_DOUBLE_EQ(cabecalho("PESO_TOTAL").asFloat(), 1205);
        EXPECT_DOUBLE_EQ(cabecalho("PESO_LIQUIDO").asFloat(), 843.5);
    });
}

// Once the order has an item, the family search is refused in an error box titled Advertência.
TEST_F(Cabecalho, AnOrderWithItemsCannotSearchAnotherFamily)
{
    const double l = linha("D", "pesagem = 1");
    const double o = ordem(l, "id_familia = " + n(familia("D")));
    item(o);
    altera(o, [&](Detalhe& d) {
        roteiro.caixas.clear();
        roteiro.expectMessage("Operação não valida ! Exclua os dados dos Itens a produzir para localizar uma Famíla",
                              btn::Ok);
        // Enabled explicitly so that the click reaches the handler's own item check, whatever
        // state the screen left the button in.
        d.b_familia->setEnabled(true);
        d.b_familia->click();
        ASSERT_EQ(roteiro.caixas.size(), 1u);
        EXPECT_EQ(roteiro.caixas[0].titulo, ".:: Advertência ::.");
        EXPECT_EQ(roteiro.caixas[0].icone, BoxIcon::Error);
    });
}

// With reception labels on, the reception panel shows. Reception 8001 belongs to the order's
// company and brings its supplier's name. Reception 8002 belongs to another company: it is warned
// about and leaves the name blank, but its key stays in the field.
TEST_F(Cabecalho, TheReceptionNamesItsSupplierOrIsReportedAsNotTheCompanys)
{
    const double l = linha("D", "pesagem = 1");
    exec(admin.get(), "update korva_pcp.parametros set certificado_recepcao_etiqueta = 1 where codigo_empresa = $1",
         {n(empresa)});
    const double o = ordem(l);
    const double outra = fx.company("Outra");
    // The entity uses a fixed key, and on conflict do nothing lets it already exist.
    exec(admin.get(), "insert into korva_ven.entidade (id_entidade, codigo_entidade, nome, ativa) values (7001, 7001,"
                      " 'Frigorífico Fornecedor', 1) on conflict do nothing");
    exec(admin.get(), "insert into korva_ven.recepcao_produto (id_recepcao_produto, codigo_empresa, id_entidade)"
                      " values (8001, $1, 7001), (8002, $2, 7001)",
         {n(empresa), n(outra)});
    altera(o, [&](Detalhe& d) {
        ASSERT_FALSE(d.PanelRecepcao->isHidden());
        digitaESai(d, d.DBEditRecepcaoProdiuto, QStringLiteral("8001"));
        EXPECT_EQ(cabecalho("NOME_FORNECEDOR").asString(), "Frigorífico Fornecedor");
        roteiro.caixas.clear();
        roteiro.expectMessage("Ordem de Recebimento não cadastrada ou não pertence a Empresa da Ordem de Produção!",
                              btn::Ok);
        digitaESai(d, d.DBEditRecepcaoProdiuto, QStringLiteral("8002"));
        EXPECT_TRUE(cabecalho("NOME_FORNECEDOR").isNull());
        EXPECT_EQ(cabecalho("ID_RECEPCAO_PRODUTO").asFloat(), 8002);
        ASSERT_EQ(roteiro.caixas.size(), 1u);
        EXPECT_EQ(roteiro.caixas[0].titulo, "Atenção");
        EXPECT_EQ(roteiro.caixas[0].icone, BoxIcon::Warning);
    });
}

// Both searches go through the scripted dialog. Family is searched by code and reception by its
// Ordem Recebimento column, and each choice passes the same checks as typing does.
TEST_F(Cabecalho, TheFamilyAndReceptionSearchesFillTheirFieldsThroughTheirChecks)
{
    const double l = linha("D", "pesagem = 1");
    exec(admin.get(), "update korva_pcp.parametros set certificado_recepcao_etiqueta = 1 where codigo_empresa = $1",
         {n(empresa)});
    const double o = ordem(l, "quantidade = 2");
    const double f = familia("D");
    familia("M"); // another kind: not offered
    exec(admin.get(), "insert into korva_ven.entidade (id_entidade, codigo_entidade, nome, ativa) values (7101, 7101,"
                      " 'Fazenda Boa Vista', 1) on conflict do nothing");
    exec(admin.get(), "insert into korva_ven.recepcao_produto (id_recepcao_produto, codigo_empresa, id_entidade)"
                      " values (8101, $1, 7101)",
         {n(empresa)});
    altera(o, [&](Detalhe& d) {
        escolhe(QStringLiteral("Código"), QString::fromStdString(n(f)));
        d.b_familia->click();
        EXPECT_EQ(cabecalho("CODIGO_FAMILIA").asString().toStdString(), n(f));
        EXPECT_EQ(cabecalho("ID_FAMILIA").asFloat(), f);
        EXPECT_DOUBLE_EQ(cabecalho("PESO_TOTAL").asFloat(), 241);
        escolhe(QStringLiteral("Ordem Recebimento"), QStringLiteral("8101"));
        d.b_pesquisarecepcao->click();
        EXPECT_EQ(cabecalho("ID_RECEPCAO_PRODUTO").asFloat(), 8101);
        EXPECT_EQ(cabecalho("NOME_FORNECEDOR").asString(), "Fazenda Boa Vista");
    });
}

// On a slaughter line, the new order opens on the schedule. Once a family and a programming date
// are typed, the schedule query is reopened with that date, family and company.
TEST_F(Cabecalho, AProgrammingDateOnASlaughterLineReadsThatDaysSchedule)
{
    const double l = linha("M", "pesagem = 1");
    const double f = familia("M");
    abre(QDate(2024, 3, 15), l);
    novo([&](Detalhe& d) {
        EXPECT_EQ(abaAtual(d), "TabEscalaAbate");
        digitaESai(d, d.DBEdit1, QString::fromStdString(n(f)));
        // Typed as day/month/year. It differs from the screen's own date of 15 March, so the
        // parameter shows that the typed date is the one used.
        digitaESai(d, d.edtDataProgramacao, QStringLiteral("18/03/2024"));
        ASSERT_TRUE(d.Q_EscalaAbate.active());
        EXPECT_EQ(d.Q_EscalaAbate.param("DATA_ABATE").toDate(), QDate(2024, 3, 18));
        EXPECT_EQ(d.Q_EscalaAbate.param("ID_FAMILIA").toDouble(), f);
        EXPECT_EQ(d.Q_EscalaAbate.param("CODIGO_EMPRESA").toDouble(), empresa);
    });
}

// Novo saves the current order and starts an insert: the detail stays open, the description is
// blank, pause is off and the operation can be chosen again.
TEST_F(Cabecalho, NovoInTheDetailSavesTheOrderAndStartsTheNextOne)
{
    const double l = linha("D", "pesagem = 1");
    const double f = familia("D");
    abre(QDate(2024, 3, 15), l);
    novo([&](Detalhe& d) {
        digitaESai(d, d.DBEdit1, QString::fromStdString(n(f)));
        digitaESai(d, d.DBEdit4, QStringLiteral("primeira"));
        d.B_Novo->click();
        EXPECT_TRUE(d.isVisible());
        EXPECT_EQ(tela->MainTable.state(), korva::db::DatasetState::Insert);
        EXPECT_TRUE(cabecalho("DESCRICAO").isNull());
        EXPECT_FALSE(d.B_Pausar->isEnabled());
        EXPECT_TRUE(d.cxDBRadioGroup1->isEnabled());
    });
    // The description typed as primeira is stored upper-cased, and a count of exactly one shows
    // the order was saved once.
    EXPECT_EQ(*scalar(admin.get(), "select count(*) from korva_pcp.tabela_pcp where id_linha_producao = $1"
                                   " and descricao = 'PRIMEIRA'",
                      {n(l)}),
              "1");
}
