// Every tab of the detail lists the order's own records as the database
// holds them: items, raw material, inputs and their closings, the closing
// tab with its yields, external processing, cut mixes and the slaughter
// schedule with its forecast starts.
#include "framework/dbcontrols.h"
#include "framework/dbgrid.h"
#include "tests/detail/detalhe_fixture.h"

#include <QDateEdit>
#include <QRadioButton>
#include <QTabWidget>
#include <QToolButton>

using namespace korva::test;

namespace {

class Abas : public DetalheTeste {
protected:
    // Returns each row's value as displayText shows it for the field's type, so numbers and dates
    // compare as the screen prints them.
    static QStringList coluna(korva::db::Dataset& ds, const char* campo)
    {
        QStringList valores;
        const int c = ds.fieldIndex(QLatin1String(campo));
        for (int r = 0; r < ds.recordCount(); ++r)
            valores << korva::db::displayText(ds.value(r, c), ds.fieldType(c));
        return valores;
    }
    // The key comes straight from public.fixture_key, which is created by chave. So cadastro must
    // follow a builder that drew a key, such as linha. The key is the first column, and valores is
    // SQL text for the remaining columns.
    double cadastro(const std::string& tabela, const std::string& colunas, const std::string& valores)
    {
        const double id = std::stod(*scalar(admin.get(), "select nextval('public.fixture_key')"));
        exec(admin.get(), "insert into " + tabela + " (" + colunas + ") values ($1, " + valores + ")", {n(id)});
        return id;
    }
};

} // namespace

TEST_F(Abas, EveryTabListsTheOrdersOwnRecords)
{
    // The line weighs, controls inputs and allows closing an order in elaboration.
    const double l = linha("D", "pesagem = 1, controlar_insumo = 1, permite_fechar_op_elaboracao = 1");
    const double o = ordem(l);
    // This item is counted in units, with 10 to produce. The second item is cancelled ('C').
    const double caixas = item(o, "tipo_unidade_medida = 'U', quantidade_produzir = 10");
    item(o, "situacao = 'C'");
    // generate_series(1, 3) adds three entries of production 1 and weight 25, so the first item
    // shows 3 produced.
    exec(admin.get(), "insert into korva_pcp.lote_entrada (id_lote_entrada, id_tabela_pcp, id_item_tabela_pcp,"
                      " sequencial_produto, producao, peso)"
                      " select nextval('public.fixture_key'), i.id_tabela_pcp, i.id_item_tabela_pcp, i.sequencial_produto,"
                      " 1, 25 from korva_pcp.item_tabela_pcp i, generate_series(1, 3) where i.id_item_tabela_pcp = $1",
         {n(caixas)});
    // Of these two raw-material rows, sobra 0 and sobra 1, the tab is expected to list one.
    materiaPrima(o, 0);
    materiaPrima(o, 1);
    insumo(o);
    insumo(o, "origem = 'M', descartar = 1, especie = 'I'");
    const auto encerramento = [&](const char* data, const char* tipo) {
        return cadastro("korva_pcp.tabela_pcp_encerramento",
                        "id_tabela_pcp_encerramento, id_tabela_pcp, data_encerramento, tipo_encerramento",
                        n(o) + ", '" + data + "', '" + tipo + "'");
    };
    // Two inputs stay open and two hang on closings, one in elaboration (E) on 31/03 and one
    // finished (F) on 10/04. That gives 4 rows: 2 open and 2 merged under key 0.
    insumo(o, "id_tabela_pcp_encerramento = " + n(encerramento("2024-03-31", "E")));
    insumo(o, "especie = 'I', id_tabela_pcp_encerramento = " + n(encerramento("2024-04-10", "F")));
    const double mix = cadastro("korva_pcp.mix_corte", "id_mix_corte, descricao", "'Dianteiro'");
    cadastro("korva_pcp.item_tabela_pcp_mix", "id_item_tabela_pcp_mix, id_tabela_pcp, id_mix_corte, quantidade_programada",
             n(o) + ", " + n(mix) + ", 40");
    // For external processing, a shipping note in state 'I' goes to a client with one 300 KG item
    // under CFOP 5901. A return note in state 'F' brings one 280 'SV' item and is linked with type
    // 'A'.
    const double cliente = cadastro("korva_fin.cliente", "codigo_cliente, razao_social", "'Cozinha Industrial'");
    const double saida = cadastro("korva_mat.nota_saida", "sequencial_nota_saida, nota_saida, situacao, codigo_cliente,"
                                  " codigo_empresa", "555, 'I', " + n(cliente) + ", " + n(empresa));
    const double nota = cadastro("korva_nfe.nota", "id_nota, sequencial_nota_saida", n(saida));
    cadastro("korva_nfe.item_nota", "id_item_nota, id_nota, quantidade, unidade_medida, cfop", n(nota) + ", 300, 'KG', '5901'");
    cadastro("korva_pcp.tabela_pcp_rem_beneficiamento", "id_tabela_pcp_rem_benefi, id_tabela_pcp, sequencial_nota_saida",
             n(o) + ", " + n(saida));
    const double entrada = cadastro("korva_mat.nota_entrada", "sequencial_nota_entrada, nota_entrada, situacao,"
                                    " codigo_empresa", "777, 'F', " + n(empresa));
    const double notaEntrada = cadastro("korva_nfe.nota", "id_nota, sequencial_nota_entrada", n(entrada));
    cadastro("korva_nfe.item_nota", "id_item_nota, id_nota, quantidade, tipo_retorno_producao_externa",
             n(notaEntrada) + ", 280, 'SV'");
    cadastro("korva_pcp.tabela_pcp_ret_beneficiamento",
             "id_tabela_pcp_ret_benefi, id_tabela_pcp, sequencial_nota_entrada, tipo_retorno", n(o) + ", " + n(entrada) + ", 'A'");

    altera(o, [&](Detalhe& d) {
        EXPECT_EQ(d.Q_ItemTabelaPCP.recordCount(), 2);
        // A failed ASSERT returns only from the body. altera then cancels the detail.
        ASSERT_TRUE(d.Q_ItemTabelaPCP.locate("ID_ITEM_TABELA_PCP", {caixas}));
        EXPECT_EQ(d.Q_ItemTabelaPCP.fieldByName("UNIDADE_MEDIDA").asString(), "CX");
        EXPECT_EQ(d.Q_ItemTabelaPCP.fieldByName("QUANTIDADE_PRODUZIDA").asFloat(), 3);
        EXPECT_EQ(d.Q_ItemTabelaPCP.fieldByName("DESCRICAO_SITUACAO").asString(), "Ativo");
        // Active items in blue with "A Programar" in red.
        auto* itens = d.cxGrid1DBBandedTableView1->datasetModel();
        // The current row indexes the grid model, so the item's colours can be read.
        const int linha = d.Q_ItemTabelaPCP.currentRow();
        EXPECT_EQ(itens->data(itens->index(linha, itens->columnOf("NOME_PRODUTO")), Qt::ForegroundRole).value<QBrush>().color(),
                  QColor(Qt::blue));
        EXPECT_EQ(itens->data(itens->index(linha, itens->columnOf("SALDO_CONTRATO")), Qt::ForegroundRole).value<QBrush>().color(),
                  QColor(Qt::red));

        EXPECT_EQ(coluna(d.Q_MateriaPrima, "DESCRICAO_PROCEDENCIA"), QStringList{"Abate Próprio"});
        // Open inputs one by one; those of the closings merged under key 0.
        EXPECT_EQ(d.Q_Insumos.recordCount(), 4);
        EXPECT_EQ(coluna(d.Q_Insumos, "DESCRICAO_ESPECIE").count("Embalagem"), 2);
        EXPECT_EQ(coluna(d.Q_Insumos, "ID_ITEM_TABELA_PCP_INSUMO").count("0"), 2);

        EXPECT_TRUE(abasVisiveis(d).contains("tbFechamento"));
        EXPECT_EQ(d.Q_FechamentoAutomatico.recordCount(), 2);
        // The order of the two rows is not fixed, so they are sorted before comparing. The 3 comes
        // from the three entries of the first item.
        QStringList produzidas = coluna(d.Q_FechamentoAutomatico, "QUANTIDADE_PRODUZIDA");
        produzidas.sort();
        EXPECT_EQ(produzidas, QStringList({"0", "3"}));
        EXPECT_EQ(coluna(d.Q_MixCorte, "DESCRICAO"), QStringList{"Dianteiro"});
        EXPECT_EQ(coluna(d.Q_Remessa, "DESCRICAO_SITUACAO"), QStringList{"Autorizada"});
        EXPECT_EQ(coluna(d.Q_Remessa, "RAZAO_SOCIAL"), QStringList{"Cozinha Industrial"});
        EXPECT_EQ(coluna(d.Q_RemessaItens, "CFOP"), QStringList{"5901"});
        EXPECT_EQ(coluna(d.Q_Retorno, "DESCRICAO_SITUACAO"), QStringList{"Fechada"});
        EXPECT_EQ(coluna(d.Q_Retorno, "DESCRICAO_TIPO_RETORNO"), QStringList{"Aplicado"});
        EXPECT_EQ(coluna(d.Q_RetornoItens, "DESCRICAO_TIPO_CUSTO"), QStringList{"Serviço"});

        // The closing filter of the inputs: every closing merged, or one.
        d.PageControl1->setCurrentWidget(d.tbInsumos);
        EXPECT_EQ(coluna(d.Q_TabelaPcpEncerramento, "DESCRICAO"),
                  QStringList({"<Todos>", "31/03/2024 - Produção em Elaboração", "10/04/2024 - Produção Finalizada"}));
        EXPECT_EQ(d.cmbSituacaoParcial->currentText(), "<Todos>");
        d.cmbSituacaoParcial->setCurrentIndex(1);
        // setCurrentIndex does not emit activated, so the test emits it to run the screen's
        // filter.
        emit d.cmbSituacaoParcial->activated(1);
        // The first closing leaves 3 rows: the two open inputs and that closing's merged row.
        EXPECT_EQ(d.Q_Insumos.recordCount(), 3);
        EXPECT_EQ(coluna(d.Q_Insumos, "ID_ITEM_TABELA_PCP_INSUMO").count("0"), 1);
    });
}

TEST_F(Abas, OneStandardAndTwoComplementaryYieldsShareWhatTheOutputLeaves)
{
    const double f = familia("D");
    const double l = linha("D", "pesagem = 1");
    const double o = ordem(l, "id_familia = " + n(f));
    // Traseiro is the weighed input (1000). Picanha yields a standard 50%. Retalho and Osso are
    // complementary, and Contra-filé is the output.
    const double quarto = produto("Traseiro");
    const double padrao = produto("Picanha");
    const double comp1 = produto("Retalho");
    const double comp2 = produto("Osso");
    const double saidaProduto = produto("Contra-filé");
    const auto grupo = [&](double p, const char* apuracao, const char* rendimento) {
        return cadastro("korva_pcp.grupo", "id_grupo, id_familia, sequencial_produto, apuracao_rendimento, rendimento_padrao",
                        n(f) + ", " + n(p) + ", '" + apuracao + "', " + rendimento);
    };
    const double grupoPadrao = grupo(padrao, "R", "50");
    grupo(comp1, "D", "null");
    grupo(comp2, "D", "null");
    grupo(saidaProduto, "P", "null");
    exec(admin.get(), "insert into korva_pcp.grupo_materia_prima (sequencial_produto, id_grupo) values ($1, $2)",
         {n(quarto), n(grupoPadrao)});
    const double mp = materiaPrima(o, 0);
    cadastro("korva_pec.pesagem_desossa", "id_pesagem_desossa, id_ordem_producao, sequencial_produto, peso",
             n(mp) + ", " + n(quarto) + ", 1000");
    const double loteProducao = cadastro("korva_pcp.parametro_lote", "id_parametro_lote, origem, rendimento, sobra_producao",
                                         "'P', 1, 0");
    // The output entry weighs 100, which is what PESO_SAIDA shows below.
    cadastro("korva_pcp.lote_entrada", "id_lote_entrada, id_tabela_pcp, sequencial_produto, id_parametro_lote, producao,"
             " quantidade, peso", n(o) + ", " + n(saidaProduto) + ", " + n(loteProducao) + ", 1, 4, 100");
    altera(o, [&](Detalhe& d) {
        EXPECT_EQ(d.Q_PesadaSaidaDesossa.fieldByName("PESO_SAIDA").asFloat(), 100);
        EXPECT_EQ(coluna(d.Q_FechamentoManual, "TIPO"), QStringList({"R", "D", "D"}));
        // The standard yield gives 1000 × 50% = 500. The output takes 100, and the 400 left is
        // split between the two complementary yields as 200 each.
        EXPECT_EQ(coluna(d.Q_FechamentoManual, "QUANTIDADE_PRODUZIDA"), QStringList({"500", "200", "200"}));
        EXPECT_FALSE(d.GroupManual->isHidden());
    });
}

TEST_F(Abas, TheSlaughterScheduleForecastsEachLotAfterTheHeadsBeforeIt)
{
    const double f = familia("M");
    const double l = linha("M", "pesagem = 1");
    const double o = ordem(l, "operacao = 'P', id_familia = " + n(f));
    const double boi = produto("Boi gordo");
    // Material 9901 ties the family to Boi gordo, whose species is Bovino.
    exec(admin.get(), "update korva_ven.produto set codigo_material = 9901 where sequencial_produto = $1", {n(boi)});
    exec(admin.get(), "insert into korva_pcp.familia_materia_prima (id_familia, codigo_material) values ($1, 9901)", {n(f)});
    const double especie = cadastro("korva_pec.especie_gado", "id_especie_gado, descricao, sequencial_produto",
                                    "'Bovino', " + n(boi));
    exec(admin.get(), "insert into korva_pec.parametros (codigo_empresa, hora_inicio_abate, quantidade_cabeca_abate_hora)"
                      " values ($1, '07:00', 100)",
         {n(empresa)});
    // The purchase slaughters on the order's own date, 2024-03-15.
    const double compra = cadastro("korva_pec.ordem_compra_gado", "id_ordem_compra_gado, codigo_empresa, data_abate",
                                   n(empresa) + ", '2024-03-15'");
    cadastro("korva_pec.item_ordem_compra_gado", "id_item_ordem_compra_gado, id_ordem_compra_gado, id_especie_gado",
             n(compra) + ", " + n(especie));
    const double recebimento = cadastro("korva_pec.recebimento_gado", "id_recebimento_gado, id_ordem_compra_gado", n(compra));
    const double recebido = cadastro("korva_pec.item_recebimento_gado", "id_item_recebimento_gado, id_recebimento_gado",
                                     n(recebimento));
    // Out of order on purpose: the schedule sorts them.
    for (const auto& [sequencia, cabecas] : {std::pair{2, 50}, std::pair{1, 150}, std::pair{3, 20}}) {
        // Lot numbers are sequence × 10, so the lots appear as 10, 20 and 30 once sorted by
        // sequence.
        const double lote = cadastro("korva_pec.lote_abate", "id_lote_abate, id_ordem_compra_gado, data, numero_lote, sequencia",
                                     n(compra) + ", '2024-03-15', " + std::to_string(sequencia * 10) + ", "
                                         + std::to_string(sequencia));
        exec(admin.get(), "insert into korva_pec.lote_abate_curral (id_lote_abate, id_item_recebimento_gado, quantidade,"
                          " curral) values ($1, $2, $3, 'C1')",
             {n(lote), n(recebido), std::to_string(cabecas)});
    }
    altera(o, [&](Detalhe& d) {
        // An order with operation 'P' opens on the slaughter schedule tab.
        EXPECT_EQ(abaAtual(d), "TabEscalaAbate");
        EXPECT_EQ(coluna(d.Q_EscalaAbate, "NUMERO_LOTE"), QStringList({"10", "20", "30"}));
        EXPECT_EQ(coluna(d.Q_EscalaAbate, "QUANTIDADE"), QStringList({"150", "50", "20"}));
        // At 100 heads an hour from 07:00, lot 10's 150 heads end at 08:30. Lot 20's 50 heads then
        // end at 09:00.
        EXPECT_EQ(coluna(d.Q_EscalaAbate, "PREVISAO_INICIO"),
                  QStringList({"15/03/2024 07:00:00", "15/03/2024 08:30:00", "15/03/2024 09:00:00"}));
        EXPECT_EQ(coluna(d.Q_EscalaAbate, "ESPECIE"), QStringList({"Bovino", "Bovino", "Bovino"}));
        // Column 7's footer sums the heads: 150 + 50 + 20 = 220.
        EXPECT_EQ(d.cxGridEscalaAbate->footerText(7), "220,00");
    });
    // A rate of zero counts as one head an hour instead of failing the list.
    exec(admin.get(), "update korva_pec.parametros set quantidade_cabeca_abate_hora = 0 where codigo_empresa = $1",
         {n(empresa)});
    altera(o, [&](Detalhe& d) {
        // At one head an hour, 07:00 plus 150 h gives 21/03 13:00, and 50 h more gives 23/03
        // 15:00.
        EXPECT_EQ(coluna(d.Q_EscalaAbate, "PREVISAO_INICIO"),
                  QStringList({"15/03/2024 07:00:00", "21/03/2024 13:00:00", "23/03/2024 15:00:00"}));
    });
}

TEST_F(Abas, ASlaughterOrderWithoutAProgrammingDateShowsAnEmptySchedule)
{
    // The company is made here so its parameters row exists for the update. linha then reuses it.
    empresaDoPlanejador();
    exec(admin.get(), "update korva_pcp.parametros set usa_ordem_producao_generica = 1 where codigo_empresa = $1",
         {n(empresa)});
    const double l = linha("M", "pesagem = 1");
    const double o = ordem(l, "operacao = 'P', data_programacao = null");
    abre();
    // The ASSERT stops the test if an order without a date is left out of the list.
    ASSERT_TRUE(tela->MainTable.locate("ID_TABELA_PCP", {o}));
    altera(o, [&](Detalhe& d) {
        EXPECT_TRUE(abasVisiveis(d).contains("TabEscalaAbate"));
        // The tab shows, but its dataset stays closed and the grid has no rows.
        EXPECT_FALSE(d.Q_EscalaAbate.active());
        EXPECT_EQ(d.cxGridEscalaAbate->datasetModel()->rowCount(), 0);
    });
}
