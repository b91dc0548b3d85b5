// Opening an order in the detail: what its situation, its line and the
// stock-control version let the planner do, which tabs it shows, and
// pausing it.
#include "framework/dbcontrols.h"
#include "framework/dbgrid.h"
#include "tests/detail/detalhe_fixture.h"

#include <QApplication>
#include <QGroupBox>
#include <QTest>
#include <QLabel>
#include <QTabWidget>
#include <QToolButton>

#include <set>

using namespace korva::test;

namespace {

// Fixture for the display tests, adding nothing to DetalheTeste.
class Exibicao : public DetalheTeste {};

// The commands of every tab that change the order.
std::vector<QWidget*> comandos(TF_ProgramacaoOrdemProducaoDetalhe& d)
{
    // Each control here must be enabled exactly when the order may be edited. chkTurno1 counts
    // among them because unchecking it writes to items and raw material.
    return {d.B_Novo, d.B_Grava, d.b_addItem, d.b_excluiItem, d.btnAlterarTara, d.b_imprime_etiqueta, d.b_addMateria,
            d.b_modificaMateria, d.b_excluiMateria, d.b_adicionarInsumo, d.b_excluirInsumo, d.b_AtualizaInsumos,
            d.SpeedButton1, d.SpeedButton5, d.btnAdicionaSobra, d.btnExcluiSobra, d.chkTurno1, d.SpeedButton4};
}

} // namespace

// On one line that controls inputs, three orders are opened. A concluded one is fully read-only. A
// released one is read-only except for the manual-closing grid. An active one is editable
// throughout.
TEST_F(Exibicao, ConcludedOrReleasedOrdersOpenReadOnlyButAReleasedOneKeepsItsManualClosing)
{
    const struct {
        const char* ajustes;
        bool editavel, fechamentoManualEditavel;
    } casos[] = {
        {"situacao = 'C', data_encerramento = '2024-03-16 10:00'", false, false},
        {"liberado = 1", false, true},
        {"situacao = 'A'", true, true},
    };
    const double l = linha("D", "pesagem = 1, controlar_insumo = 1");
    std::vector<double> ordens;
    // All orders exist before abre, and ordens[i] matches casos[i].
    for (const auto& c : casos)
        ordens.push_back(ordem(l, c.ajustes));
    abre();
    for (size_t i = 0; i < ordens.size(); ++i) {
        SCOPED_TRACE(casos[i].ajustes);
        altera(ordens[i], [&](Detalhe& d) {
            EXPECT_EQ(d.PanelCabecalho->isEnabled(), casos[i].editavel);
            for (QWidget* w : comandos(d))
                EXPECT_EQ(w->isEnabled(), casos[i].editavel) << w->objectName().toStdString();
            EXPECT_EQ(d.cxGrid1DBBandedTableView1->isReadOnly(), !casos[i].editavel);
            EXPECT_EQ(d.cxGridDBTableView1->isReadOnly(), !casos[i].editavel);
            EXPECT_EQ(d.cxGridFechamentoAutomatico->isReadOnly(), !casos[i].editavel);
            EXPECT_EQ(d.cxTableViewFechamentoManual->isReadOnly(), !casos[i].fechamentoManualEditavel);
            // Pause and closing are checked only in the read-only cases.
            if (!casos[i].editavel) {
                EXPECT_FALSE(d.B_Pausar->isEnabled());
                EXPECT_FALSE(d.b_EncerrarFechamento->isEnabled());
            }
        });
    }
}

// An active reprocess order blocks adding and deleting items and raw material, tare changes and
// editing the justification while the workflow is on. Without the workflow, all of these are
// allowed. Modifying raw material is allowed in both cases.
TEST_F(Exibicao, AnActiveReprocessOrderUnderTheWorkflowCannotAddOrDeleteItemsOrRawMaterial)
{
    const double l = linha("D", "pesagem = 1");
    const double o = ordem(l, "operacao = 'R', justificativa_reprocesso = 'Embalagem violada'");
    // Each pass configures the workflow and then reopens the screen so that the setting is read
    // again.
    for (const int workflow : {1, 0}) {
        SCOPED_TRACE(workflow);
        configura("utiliza_wf_producao = " + std::to_string(workflow));
        abre();
        altera(o, [&](Detalhe& d) {
            const bool livre = workflow == 0;
            for (QToolButton* b : {d.b_addItem, d.b_excluiItem, d.btnAlterarTara, d.b_addMateria, d.b_excluiMateria})
                EXPECT_EQ(b->isEnabled(), livre) << b->objectName().toStdString();
            EXPECT_TRUE(d.b_modificaMateria->isEnabled());
            EXPECT_FALSE(d.DBMemo1->isHidden());
            EXPECT_EQ(d.DBMemo1->isEnabled(), livre);
            EXPECT_EQ(d.DBMemo1->toPlainText(), "Embalagem violada");
            EXPECT_EQ(cabecalho("SITUACAO").asString(), "A");
        });
    }
}

// A cut-mix line moves its tab to the front, ahead of raw material and items, and hides the
// leftovers tab. It blocks adding and deleting but still lets items be modified.
TEST_F(Exibicao, ACutMixLineOpensOnTheMixTabWithoutAddingOrDeletingItemsOrRawMaterial)
{
    const double l = linha("D", "pesagem = 1, utiliza_mix_corte = 1");
    const double o = ordem(l);
    altera(o, [&](Detalhe& d) {
        EXPECT_EQ(abaAtual(d), "TabMixCorte");
        EXPECT_EQ(d.PageControl1->indexOf(d.TabMixCorte), 0);
        EXPECT_EQ(d.PageControl1->indexOf(d.TabMateriaPrima), 1);
        EXPECT_EQ(d.PageControl1->indexOf(d.TabItensProduzir), 2);
        EXPECT_FALSE(abasVisiveis(d).contains("TabSobra"));
        for (QToolButton* b : {d.b_addItem, d.b_excluiItem, d.b_addMateria, d.b_excluiMateria})
            EXPECT_FALSE(b->isEnabled()) << b->objectName().toStdString();
        EXPECT_TRUE(d.b_modificaItem->isEnabled());
        EXPECT_TRUE(d.SpeedButton4->isEnabled());
    });
}

// On a carcass line, stock version 1 hides the tabs and shows the toolbar's close-production
// button, and version 2 does the reverse. Priority and DBEdit5 are hidden in both versions.
TEST_F(Exibicao, ACarcassLineOnStockVersionOneShowsNoTabsAndClosesFromTheToolbar)
{
    const double l = linha("T", "pesagem = 1");
    const double o = ordem(l, "origem = 'T', id_familia = " + n(familia("T")));
    for (const int versao : {1, 2}) {
        SCOPED_TRACE(versao);
        configura("versao_controle_estoque = " + std::to_string(versao));
        abre();
        altera(o, [&](Detalhe& d) {
            EXPECT_EQ(d.PageControl1->isHidden(), versao == 1);
            EXPECT_EQ(d.b_encerrarOpTendal->isHidden(), versao != 1);
            EXPECT_EQ(d.b_encerrarOpTendal->text(), "&Encerrar Produção");
            EXPECT_TRUE(d.DBEdit5->isHidden());
            EXPECT_TRUE(d.lblPrioridade->isHidden());
            // The header takes at most the layout's height, the tabs the rest.
            EXPECT_EQ(d.PanelCabecalho->maximumHeight(), versao == 1 ? 181 : 155);
            EXPECT_LE(d.PanelCabecalho->height(), d.PanelCabecalho->maximumHeight());
            // The family row moves up into the hidden priority's place.
            QApplication::processEvents();
            // The family row must sit less than two row heights below the description row.
            EXPECT_LT(d.DBEdit1->y() - d.DBEdit4->y(), 2 * d.DBEdit4->height());
            EXPECT_FALSE(abasVisiveis(d).contains("TabSobra"));
        });
    }
}

// The lot-on-label box can be toggled while the line allows the choice and the order has produced
// nothing. Production on one order does not lock the next. A line that imposes the flag shows it
// checked on a disabled panel, even for an order stored with 0.
TEST_F(Exibicao, TheLotOnLabelBoxCanChangeUntilTheOrderProduces)
{
    const double l = linha("D", "pesagem = 1, lote_abate_etiqueta = 1, lote_abate_etiqueta_op = 1");
    const double o = ordem(l, "lote_abate_etiqueta = 1, descricao = 'DESOSSA'");
    altera(o, [&](Detalhe& d) {
        EXPECT_FALSE(d.PanelLoteAbate->isHidden());
        EXPECT_TRUE(d.DBCheckBoxObrigatorioLoteAbate->isEnabled());
        EXPECT_TRUE(d.DBCheckBoxObrigatorioLoteAbate->isChecked());
        d.DBCheckBoxObrigatorioLoteAbate->click();
        EXPECT_EQ(cabecalho("LOTE_ABATE_ETIQUETA").asInteger(), 0);
    });
    // An entry lot with producao = 1 counts as the order having produced, which disables the box.
    exec(admin.get(), "insert into korva_pcp.lote_entrada (id_lote_entrada, id_tabela_pcp, producao, peso)"
                      " values (nextval('public.fixture_key'), $1, 1, 20)",
         {n(o)});
    altera(o, [&](Detalhe& d) {
        EXPECT_FALSE(d.PanelLoteAbate->isHidden());
        EXPECT_FALSE(d.DBCheckBoxObrigatorioLoteAbate->isEnabled());
    });
    // The next order of the line may choose again.
    const double outra = ordem(l, "lote_abate_etiqueta = 1, descricao = 'DESOSSA'");
    altera(outra, [&](Detalhe& d) { EXPECT_TRUE(d.DBCheckBoxObrigatorioLoteAbate->isEnabled()); });
    // A line that imposes the flag checks it and takes the choice away.
    exec(admin.get(), "update korva_pcp.linha_producao set lote_abate_etiqueta_op = 0 where id_linha_producao = $1", {n(l)});
    // The order is stored with the flag off, so the checked box comes from the line.
    const double imposta = ordem(l, "lote_abate_etiqueta = 0, descricao = 'DESOSSA'");
    altera(imposta, [&](Detalhe& d) {
        EXPECT_TRUE(d.DBCheckBoxObrigatorioLoteAbate->isChecked());
        EXPECT_FALSE(d.PanelLoteAbate->isEnabled());
    });
}

// Raw material and leftovers share Q_MateriaPrima, and switching tabs changes which rows it holds:
// the raw-material tab holds mp1 and mp2, and the leftovers tab holds sobra.
TEST_F(Exibicao, RawMaterialAndLeftoversTabsShowOnlyTheirOwnLinesFromOneDataset)
{
    const double l = linha("D", "pesagem = 1");
    const double o = ordem(l);
    const double mp1 = materiaPrima(o, 0);
    const double mp2 = materiaPrima(o, 0);
    const double sobra = materiaPrima(o, 1);
    // Collects ID_ORDEM_PRODUCAO from every loaded record into a set, so row order does not
    // matter.
    const auto linhas = [](Detalhe& d) {
        std::set<double> chaves;
        for (int r = 0; r < d.Q_MateriaPrima.recordCount(); ++r)
            chaves.insert(d.Q_MateriaPrima.value(r, d.Q_MateriaPrima.fieldIndex("ID_ORDEM_PRODUCAO")).toDouble());
        return chaves;
    };
    altera(o, [&](Detalhe& d) {
        EXPECT_EQ(abaAtual(d), "TabMateriaPrima");
        EXPECT_EQ(linhas(d), (std::set<double>{mp1, mp2}));
        d.PageControl1->setCurrentWidget(d.TabSobra);
        EXPECT_EQ(linhas(d), (std::set<double>{sobra}));
        EXPECT_EQ(d.cxGridSobra->datasetModel()->rowCount(), 1);
        d.PageControl1->setCurrentWidget(d.TabMateriaPrima);
        EXPECT_EQ(linhas(d), (std::set<double>{mp1, mp2}));
        EXPECT_EQ(d.cxGridMateriaPrima->datasetModel()->rowCount(), 2);
    });
}

// Pausing writes P to the table at once, relabels the button to reactivate and disables closing,
// while the header stays in Edit. Reactivating writes A back and restores both. Afterwards the
// item that was paused is active too.
TEST_F(Exibicao, PausingSavesTheOrderAndReactivatingBringsItsPausedItemsBack)
{
    const double l = linha("D", "pesagem = 1");
    const double o = ordem(l, "id_familia = " + n(familia("D")));
    const double pausado = item(o, "situacao = 'P'");
    const double ativo = item(o);
    altera(o, [&](Detalhe& d) {
        EXPECT_EQ(d.B_Pausar->text(), "&Pausar");
        EXPECT_TRUE(d.B_Pausar->isEnabled());
        // Hidden by design: nothing happens until it is shown.
        d.B_Pausar->click();
        // The hidden button's click changed nothing, so the order is still A.
        EXPECT_EQ(valor("select situacao from korva_pcp.tabela_pcp where id_tabela_pcp = $1", o), "A");
        d.B_Pausar->show();
        d.B_Pausar->click();
        EXPECT_EQ(valor("select situacao from korva_pcp.tabela_pcp where id_tabela_pcp = $1", o), "P");
        EXPECT_EQ(d.B_Pausar->text(), "&Reativar Produção");
        EXPECT_FALSE(d.b_EncerrarFechamento->isEnabled());
        EXPECT_EQ(tela->MainTable.state(), korva::db::DatasetState::Edit);
        d.B_Pausar->click();
        EXPECT_EQ(valor("select situacao from korva_pcp.tabela_pcp where id_tabela_pcp = $1", o), "A");
        EXPECT_EQ(d.B_Pausar->text(), "&Pausar");
        EXPECT_TRUE(d.b_EncerrarFechamento->isEnabled());
        // Hidden again so that the detail closes with the button as it started.
        d.B_Pausar->hide();
    });
    EXPECT_EQ(valor("select situacao from korva_pcp.item_tabela_pcp where id_item_tabela_pcp = $1", pausado), "A");
    EXPECT_EQ(valor("select situacao from korva_pcp.item_tabela_pcp where id_item_tabela_pcp = $1", ativo), "A");
}

// A paused order opens with the reactivate label, and Sair closes it without a question and leaves
// P stored.
TEST_F(Exibicao, ThePausedOrdersSituationSurvivesOpeningAndClosing)
{
    const double l = linha("D", "pesagem = 1");
    const double o = ordem(l, "situacao = 'P', id_familia = " + n(familia("D")));
    altera(o, [&](Detalhe& d) {
        EXPECT_EQ(cabecalho("SITUACAO").asString(), "P");
        EXPECT_EQ(d.B_Pausar->text(), "&Reativar Produção");
        d.B_Sair->click();
        EXPECT_FALSE(d.isVisible());
    });
    EXPECT_EQ(valor("select situacao from korva_pcp.tabela_pcp where id_tabela_pcp = $1", o), "P");
}

// Turning the workflow off does not free adding or deleting on reprocess orders that are released
// or concluded.
TEST_F(Exibicao, AClosedOrReleasedReprocessOrderGetsNoCommandsBackWithTheWorkflowOff)
{
    configura("utiliza_wf_producao = 0");
    const double l = linha("D", "pesagem = 1");
    const double liberada = ordem(l, "operacao = 'R', liberado = 1");
    const double concluida = ordem(l, "operacao = 'R', situacao = 'C', data_encerramento = '2024-03-16 08:00'");
    for (const double o : {liberada, concluida}) {
        altera(o, [&](Detalhe& d) {
            for (QToolButton* b : {d.b_addItem, d.b_excluiItem, d.btnAlterarTara, d.b_addMateria, d.b_excluiMateria})
                EXPECT_FALSE(b->isEnabled()) << b->objectName().toStdString() << " " << o;
        });
    }
}

// With joint production, the ordinary inputs tab is replaced by the joint inputs tab in that exact
// tab order. An input with no product sequence still loads and shows in the joint grid.
TEST_F(Exibicao, JointProductionInputsTakeThePlaceOfTheOtherInputs)
{
    const double l = linha("D", "pesagem = 1, controlar_insumo = 1, producao_conjunta = 1");
    const double o = ordem(l, "producao_conjunta = 1");
    insumo(o, "sequencial_produto = null");
    altera(o, [&](Detalhe& d) {
        const QStringList abas = abasVisiveis(d);
        EXPECT_FALSE(abas.contains("tbInsumos"));
        EXPECT_EQ(abas, QStringList({"TabMateriaPrima", "TabSobra", "TabItensProduzir", "tbOutrosInsumosConjunto",
                                     "tbFechamento"}));
        EXPECT_EQ(d.Q_Insumos.recordCount(), 1);
        EXPECT_EQ(d.cxGridInsumosConjunto->datasetModel()->rowCount(), 1);
    });
}

// After an edit, Sair asks whether to save. Cancel keeps the detail open with nothing saved, and
// No closes it still without saving.
TEST_F(Exibicao, CancellingTheClosingQuestionKeepsTheOrderOpenAndUnsaved)
{
    const double l = linha("D", "pesagem = 1");
    const double o = ordem(l, "descricao = 'ANTES', id_familia = " + n(familia("D")));
    altera(o, [&](Detalhe& d) {
        // The window is activated and the field focused so that keyClicks arrive as typing and
        // mark the record as changed.
        QApplication::setActiveWindow(&d);
        d.DBEdit4->setFocus();
        d.DBEdit4->selectAll();
        QTest::keyClicks(d.DBEdit4, "depois");
        roteiro.expectMessage("Dados alterados. Deseja gravar o registro?", korva::module::MsgType::Confirmation,
                              korva::module::Yes | korva::module::No | korva::module::Cancel, korva::module::Cancel);
        d.B_Sair->click();
        EXPECT_TRUE(d.isVisible());
        EXPECT_EQ(valor("select descricao from korva_pcp.tabela_pcp where id_tabela_pcp = $1", o), "ANTES");
        // The second answer is No, so the detail closes and the stored description stays ANTES.
        roteiro.expectMessage("Dados alterados. Deseja gravar o registro?", korva::module::No);
        d.B_Sair->click();
        EXPECT_FALSE(d.isVisible());
    });
    EXPECT_EQ(valor("select descricao from korva_pcp.tabela_pcp where id_tabela_pcp = $1", o), "ANTES");
}

// Each line flag controls one thing. Production stages group the item and raw-material grids by
// process. Input units show the unit column. Generating raw material shows the update panel.
// Manual default entry shows the manual-weighing group with its rows.
TEST_F(Exibicao, TheLineDecidesGroupingUnitsTheRawMaterialUpdateAndManualWeighings)
{
    configura("versao_controle_estoque = 2");
    exec(admin.get(), "insert into korva_pcp.processo (id_processo, descricao) values (9101, 'Desossa')"
                      " on conflict do nothing");
    const struct {
        const char* ajustes;
        bool agrupa, unidade, atualiza, manual;
    } casos[] = {
        {"possui_etapas_producao = 1, utiliza_un_medida_insumo_cons = 1, gera_materia_prima_produto = 1,"
         " forma_entrada_padrao = 'M'",
         true, true, true, true},
        {"possui_etapas_producao = 0, utiliza_un_medida_insumo_cons = 0, gera_materia_prima_produto = 0,"
         " forma_entrada_padrao = 'A'",
         false, false, false, false},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.ajustes);
        const double l = linha("D", std::string("pesagem = 1, ") + c.ajustes);
        exec(admin.get(), "insert into korva_pcp.linha_producao_processo (id_linha_producao, id_processo, sequencia)"
                          " values ($1, 9101, 1)",
             {n(l)});
        const double o = ordem(l);
        item(o, "id_processo = 9101");
        const double mp = materiaPrima(o, 0, "id_processo = 9101");
        // A manual weighing for mp's product, which the manual group should list only when the
        // line defaults to manual entry.
        exec(admin.get(), "insert into korva_pec.pesagem_desossa (id_pesagem_desossa, id_ordem_producao, sequencial_produto,"
                          " numero, peso, forma_entrada) select nextval('public.fixture_key'), $1, o.sequencial_produto, 1,"
                          " 32.5, 'M' from korva_pcp.ordem_producao o where o.id_ordem_producao = $1",
             {n(mp)});
        altera(o, [&](Detalhe& d) {
            EXPECT_EQ(d.cxGrid1DBBandedTableView1->groupedModel()->groupLevels(), c.agrupa ? 1 : 0);
            EXPECT_EQ(d.cxGridMateriaPrima->groupedModel()->groupLevels(), c.agrupa ? 1 : 0);
            if (c.agrupa) {
                // The group caption joins the process sequence 1 and its description.
                EXPECT_EQ(d.Q_ItemTabelaPCP.fieldByName("DESCRICAO_PROCESSO").asString(), "1 - Desossa");
            }
            auto* mpModelo = d.cxGridMateriaPrima->datasetModel();
            EXPECT_EQ(mpModelo->column(mpModelo->columnOf("CODIGO_UNIDADE_MEDIDA")).visible, c.unidade);
            EXPECT_EQ(d.PanelAtualizaMateriaPrima->isHidden(), !c.atualiza);
            EXPECT_EQ(d.GroupMateriaPrimaManual->isHidden(), !c.manual);
            // The manual query may stay closed when its group is hidden, in which case it counts
            // as zero rows.
            EXPECT_EQ(d.Q_MateriaPrimaManual.active() ? d.Q_MateriaPrimaManual.recordCount() : 0, c.manual ? 1 : 0);
        });
    }
}

// A reclassification order captions the raw-material and items tabs Origem and Destino, while
// production keeps the captions with accelerators.
TEST_F(Exibicao, AReclassificationOrderNamesItsRawMaterialOriginAndItsItemsDestination)
{
    const double l = linha("D", "pesagem = 1");
    const double reclassificacao = ordem(l, "operacao = 'C'");
    const double producao = ordem(l, "operacao = 'P'");
    const auto legendas = [](Detalhe& d) {
        return QStringList{d.PageControl1->tabText(d.PageControl1->indexOf(d.TabMateriaPrima)),
                           d.PageControl1->tabText(d.PageControl1->indexOf(d.TabItensProduzir))};
    };
    altera(reclassificacao, [&](Detalhe& d) { EXPECT_EQ(legendas(d), QStringList({"Origem", "Destino"})); });
    altera(producao, [&](Detalhe& d) {
        EXPECT_EQ(legendas(d), QStringList({"&Matéria-Prima", "I&tens a Produzir"}));
    });
}

// Select-all marks rows 0 to 2 and clear empties the selection. Inverting a selection of row 1
// leaves rows 0 and 2.
TEST_F(Exibicao, TheSelectionButtonsMarkClearAndInvertTheItems)
{
    const double l = linha("D", "pesagem = 1");
    const double o = ordem(l);
    for (int i = 0; i < 3; ++i)
        item(o);
    altera(o, [&](Detalhe& d) {
        auto* grade = d.cxGrid1DBBandedTableView1;
        d.btnSelecionarTodos->click();
        EXPECT_EQ(grade->selectedRows(), (std::vector<int>{0, 1, 2}));
        d.btnDesmarcarTodos->click();
        EXPECT_TRUE(grade->selectedRows().empty());
        // indexOfRow maps dataset row 1 to its index in the grouped model, which is the model the
        // selection refers to.
        grade->selectionModel()->select(grade->groupedModel()->indexOfRow(1),
                                        QItemSelectionModel::Select | QItemSelectionModel::Rows);
        d.btnInverterSelecao->click();
        EXPECT_EQ(grade->selectedRows(), (std::vector<int>{0, 2}));
    });
}
