// Switching the input and output sides of industrialised orders from the
// grid: what refuses a click, the stop's motive asked once, the follow-up
// and destination checks of an output, and what one failing order leaves.
#include "editors/U_ControleProducaoMotivo.h"
#include "framework/C_Login.h"
#include "framework/dbgrid.h"
#include "framework/gridmodel.h"
#include "tests/detail/detalhe_fixture.h"
#include "tests/support/faults.h"

#include <QComboBox>
#include <QLineEdit>
#include <QToolButton>

using namespace korva::test;
using korva::module::MsgType;

namespace {

const QDate dia(2024, 3, 15);

class Ativacao : public DetalheTeste {
protected:
    void SetUp() override
    {
        DetalheTeste::SetUp();
        l = linha("I");
    }

    double novaChave() { return std::stod(*scalar(admin.get(), "select nextval('public.fixture_key')")); }

    // A released industrialised order with an item; `historico` the letter
    // of a running period ("" none: programmed).
    double industrializada(const std::string& historico = "", const std::string& ajustes = "liberado = 1")
    {
        const double o = ordem(l, "origem = 'I', " + ajustes);
        item(o);
        if (!historico.empty()) {
            exec(admin.get(), "insert into korva_pcp.historico_horas_tabela_pcp (id_tabela_pcp, data_inicio, situacao)"
                              " values ($1, '2024-03-15 06:00', $2)",
                 {n(o), historico});
            exec(admin.get(), "update korva_pcp.tabela_pcp set ativa_entrada = $2, ativa_saida = $3 where id_tabela_pcp = $1",
                 {n(o), historico == "A" || historico == "E" ? "1" : "0", historico == "A" || historico == "S" ? "1" : "0"});
        }
        return o;
    }

    void lista()
    {
        abre(dia, l);
        ASSERT_EQ(tela->PageControl1->currentWidget(), tela->TabIndustrializados);
    }

    void posiciona(double o)
    {
        auto& m = tela->MainTable;
        if (m.state() != korva::db::DatasetState::Browse)
            m.cancel();
        ASSERT_TRUE(m.locate(QStringLiteral("ID_TABELA_PCP;TABELA_MAE"), {o, 0})) << "ordem " << o;
    }
    void seleciona(std::initializer_list<double> ordens)
    {
        for (double o : ordens) {
            posiciona(o);
            tela->MainTable.fieldByName(QStringLiteral("SELECIONADO")).setDerived(1);
        }
    }
    // The grid's click on a side box: the row shows the new value, then its handler runs.
    void clica(bool entrada, double o, int valor)
    {
        posiciona(o);
        tela->MainTable.fieldByName(QLatin1String(entrada ? "ATIVA_ENTRADA" : "ATIVA_SAIDA")).setDerived(valor);
        korva::module::guardSlot([&] {
            if (entrada)
                tela->cxGrid2DBBandedTableView1Column6PropertiesEditValueChanged();
            else
                tela->cxGrid2DBBandedTableView1Column7PropertiesEditValueChanged();
        });
        roteiro.verify();
    }
    void erro(const QString& texto) { roteiro.expectMessage(texto, MsgType::Error, korva::module::Ok, korva::module::Ok); }
    void motivo(const QString& escolha)
    {
        roteiro.expectModal(QStringLiteral("F_ControleProducaoMotivo"), [escolha](QDialog& f) {
            auto& d = static_cast<TF_ControleProducaoMotivo&>(f);
            if (escolha.isEmpty()) {
                d.B_Sair->click();
                return;
            }
            d.ComboBox1->setCurrentText(escolha);
            d.btnConfirmar->click();
        });
    }

    // The running period's letter and motive, "-" without one.
    std::string periodo(double o)
    {
        return valor("select coalesce((select situacao || coalesce('/' || motivo_parada, '')"
                     " from korva_pcp.historico_horas_tabela_pcp where id_tabela_pcp = $1 and data_fim is null"
                     " order by id_historico_horas_tabela_pcp desc limit 1), '-')",
                     o);
    }
    // What the list shows of the order's side after the reload.
    int mostrado(bool entrada, double o)
    {
        auto& m = tela->MainTable;
        const int linha = [&] {
            for (int r = 0; r < m.recordCount(); ++r)
                if (m.value(r, m.fieldIndex(QStringLiteral("ID_TABELA_PCP"))).toDouble() == o
                    && m.value(r, m.fieldIndex(QStringLiteral("TABELA_MAE"))).toInt() == 0)
                    return r;
            return -1;
        }();
        return linha < 0 ? -1 : m.value(linha, m.fieldIndex(QLatin1String(entrada ? "ATIVA_ENTRADA" : "ATIVA_SAIDA"))).toInt();
    }

    double l = 0;
};

} // namespace

// A click is refused, and undone by reading the list again, when the order
// is not released, not selected, or selected with orders in another state.
TEST_F(Ativacao, AClickOnAnOrderThatCannotSwitchIsRefusedAndUndone)
{
    const double naoLiberada = industrializada("", "liberado = 0");
    const double programada = industrializada();
    const double outraProgramada = industrializada();
    const double ativa = industrializada("A");
    lista();
    const struct {
        const char* nome;
        bool entrada;
        double clicada;
        std::initializer_list<double> selecionadas;
        int valor;
        QString texto;
    } casos[] = {
        {"não liberada", true, naoLiberada, {naoLiberada}, 1,
         QStringLiteral("Atenção! Não foi possível ativar, essa Ordem de Produção ainda não foi liberada!")},
        {"não selecionada", true, programada, {}, 1,
         QStringLiteral("Atenção! Está OP não esta selecionada. Por favor, verifique!")},
        {"programada com ativa, entrada", true, programada, {programada, ativa}, 1,
         QStringLiteral("Atenção! Somente é possivel ativar a Entrada da Produção das OPs que estejam Programadas ou "
                        "Desativadas!")},
        {"ativa com programada, saída", false, ativa, {ativa, programada}, 0,
         QStringLiteral("Atenção! Somente é possivel desativar a Saída da Produção das OPs que estejam Ativas!")},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        // A fresh list: nothing selected.
        tela->B_Localiza->click();
        seleciona(c.selecionadas);
        erro(c.texto);
        clica(c.entrada, c.clicada, c.valor);
        EXPECT_EQ(mostrado(c.entrada, c.clicada), c.valor == 1 ? 0 : 1);
    }
    for (double o : {naoLiberada, programada, outraProgramada})
        EXPECT_EQ(periodo(o), "-");
    EXPECT_EQ(periodo(ativa), "A");
}

// Switching the inputs on starts every selected programmed order's input;
// orders awaiting approval are left out.
TEST_F(Ativacao, SwitchingInputsOnStartsEverySelectedOpenOrder)
{
    const double a = industrializada();
    const double b = industrializada();
    const double aguardando = industrializada("", "liberado = 1, situacao = 'W'");
    lista();
    seleciona({a, b, aguardando});
    clica(true, a, 1);
    EXPECT_EQ(periodo(a), "E");
    EXPECT_EQ(periodo(b), "E");
    EXPECT_EQ(periodo(aguardando), "-");
    EXPECT_EQ(mostrado(true, a), 1);
    EXPECT_EQ(mostrado(true, b), 1);
    EXPECT_EQ(valor("select ativa_entrada from korva_pcp.tabela_pcp where id_tabela_pcp = $1", b), "1");
}

// Stopping the inputs of orders whose outputs are off stops them: the
// motive is asked once and every stop carries it; leaving the motive
// dialog undoes the click on every order.
TEST_F(Ativacao, StoppingInputsAsksOneMotiveForAllOrLeavesThemRunning)
{
    const double a = industrializada("E"), b = industrializada("E"), c = industrializada("E");
    lista();
    seleciona({a, b, c});
    motivo({});
    clica(true, b, 0);
    for (double o : {a, b, c})
        EXPECT_EQ(periodo(o), "E");
    EXPECT_EQ(mostrado(true, b), 1);

    seleciona({a, b, c});
    motivo(QStringLiteral("Parada para Manutenção"));
    clica(true, b, 0);
    for (double o : {a, b, c})
        EXPECT_EQ(periodo(o), "P/Parada para Manutenção");
    EXPECT_EQ(mostrado(true, a), 0);
}

// Stopping the input while the output runs stops nothing: no motive asked.
TEST_F(Ativacao, StoppingTheInputOfARunningOrderAsksNoMotive)
{
    const double a = industrializada("A");
    lista();
    seleciona({a});
    clica(true, a, 0);
    EXPECT_EQ(periodo(a), "S");
}

// Switching an output on where the next process of the line weighs its
// input by itself needs a running order there taking each product.
TEST_F(Ativacao, AnOutputFeedingAnAutomaticNextProcessNeedsItsRunningOrder)
{
    const double p1 = novaChave(), p2 = novaChave();
    exec(admin.get(), "insert into korva_pcp.processo (id_processo, descricao, pesagem_entrada) values"
                      " ($1, 'Moagem', 'M'), ($2, 'Embalagem', 'A')",
         {n(p1), n(p2)});
    exec(admin.get(), "insert into korva_pcp.linha_producao_processo (id_linha_producao, id_processo, sequencia) values"
                      " ($1, $2, 1), ($1, $3, 2)",
         {n(l), n(p1), n(p2)});
    const double o = industrializada("E");
    exec(admin.get(), "update korva_pcp.item_tabela_pcp set id_processo = $2 where id_tabela_pcp = $1", {n(o), n(p1)});
    lista();
    seleciona({o});
    erro(QStringLiteral("Atenção!  Não possui uma O.P ativa de entrada da produção com o processo: Embalagem com a "
                        "data de Programação maior ou igual: 15/03/2024!"));
    clica(false, o, 1);
    EXPECT_EQ(periodo(o), "E");
    EXPECT_EQ(mostrado(false, o), 0);

    // A running packing order of the day, but for another product.
    const double embalagem = industrializada("E");
    const double outroProduto = produto("Outro produto");
    exec(admin.get(), "insert into korva_pcp.ordem_producao (id_ordem_producao, id_tabela_pcp, codigo_empresa, data,"
                      " sequencial_produto, id_processo, situacao, sobra) select nextval('korva_pcp.sq_ordem_producao'),"
                      " $1, codigo_empresa, data_programacao, $2, $3, 'P', 0 from korva_pcp.tabela_pcp where id_tabela_pcp = $1",
         {n(embalagem), n(outroProduto), n(p2)});
    const std::string produtoDaOrdem =
        valor("select p.codigo_produto || ' - ' || p.descricao from korva_ven.produto p join korva_pcp.item_tabela_pcp i"
              " on i.sequencial_produto = p.sequencial_produto where i.id_tabela_pcp = $1",
              o);
    tela->B_Localiza->click();
    seleciona({o});
    erro(QStringLiteral("Atenção! A Produção de %1 gera consumo automático no processo de Embalagem, não foi localizado "
                        "este produto cadastrado como Matéria-Prima!")
             .arg(QString::fromStdString(produtoDaOrdem)));
    clica(false, o, 1);
    EXPECT_EQ(periodo(o), "E");

    // With the product as its raw material the output goes on.
    exec(admin.get(), "update korva_pcp.ordem_producao set sequencial_produto = (select sequencial_produto from"
                      " korva_pcp.item_tabela_pcp where id_tabela_pcp = $2) where id_tabela_pcp = $1",
         {n(embalagem), n(o)});
    tela->B_Localiza->click();
    seleciona({o});
    clica(false, o, 1);
    EXPECT_EQ(periodo(o), "A");
}

// Another order of the line with its output running keeps this one's off.
TEST_F(Ativacao, AnotherRunningOutputKeepsTheOutputOff)
{
    const double rodando = industrializada("A");
    const double o = industrializada("E");
    lista();
    seleciona({o});
    erro(QStringLiteral("Não é possível ativar a OP pois existem OPs não finalizadas: OP %1.")
             .arg(QString::number(rodando, 'f', 0)));
    clica(false, o, 1);
    EXPECT_EQ(periodo(o), "E");
    EXPECT_EQ(mostrado(false, o), 0);
}

// An output feeding a destination order by itself needs that order running
// on the day and taking the product; the items are then linked to its raw
// material.
TEST_F(Ativacao, AnOutputFeedingADestinationOrderIsLinkedToIt)
{
    const double destino = linha("I");
    const double processo = novaChave();
    exec(admin.get(), "insert into korva_pcp.processo (id_processo, descricao, pesagem_entrada) values ($1, 'Cozimento', 'M')",
         {n(processo)});
    const double o = industrializada("E");
    exec(admin.get(), "update korva_pcp.item_tabela_pcp set id_linha_producao_destino = $2, id_processo_destino = $3,"
                      " gera_consumo_auto_op_destino = 1 where id_tabela_pcp = $1",
         {n(o), n(destino), n(processo)});
    lista();
    seleciona({o});
    erro(QStringLiteral("Atenção! É preciso existir OP com Entrada ativada para a Linha de Produção: %1 e Processo: "
                        "Cozimento na Data de Programação: 15/03/2024!")
             .arg(QString::fromStdString(valor("select descricao from korva_pcp.linha_producao where id_linha_producao = $1",
                                               destino))));
    clica(false, o, 1);
    EXPECT_EQ(periodo(o), "E");

    const double candidata = ordem(destino, "origem = 'I', liberado = 1");
    exec(admin.get(), "insert into korva_pcp.historico_horas_tabela_pcp (id_tabela_pcp, data_inicio, situacao)"
                      " values ($1, '2024-03-15 06:00', 'E')",
         {n(candidata)});
    const double materia = std::stod(*scalar(
        admin.get(),
        "insert into korva_pcp.ordem_producao (id_ordem_producao, id_tabela_pcp, codigo_empresa, data, sequencial_produto,"
        " id_processo, situacao, sobra) select nextval('korva_pcp.sq_ordem_producao'), $1, codigo_empresa,"
        " data_programacao, (select sequencial_produto from korva_pcp.item_tabela_pcp where id_tabela_pcp = $2), $3, 'P', 0"
        " from korva_pcp.tabela_pcp where id_tabela_pcp = $1 returning id_ordem_producao",
        {n(candidata), n(o), n(processo)}));
    tela->B_Localiza->click();
    seleciona({o});
    clica(false, o, 1);
    EXPECT_EQ(periodo(o), "A");
    EXPECT_EQ(valor("select id_ordem_producao_processo from korva_pcp.item_tabela_pcp where id_tabela_pcp = $1", o),
              n(materia));
}

// A failure while switching the second order keeps the first switched and
// leaves the second as it was; the list shows what the database holds.
TEST_F(Ativacao, AFailureOnTheSecondOrderKeepsTheFirstSwitched)
{
    const double a = industrializada(), b = industrializada();
    lista();
    erroPeloDialogo();
    seleciona({a, b});
    {
        FailingStatement falha("korva_pcp.historico_horas_tabela_pcp", "insert", 2);
        esperaErro();
        clica(true, a, 1);
    }
    EXPECT_EQ(exibidos.size(), 1);
    EXPECT_EQ(periodo(a), "E");
    EXPECT_EQ(periodo(b), "-");
    EXPECT_EQ(valor("select coalesce(ativa_entrada, 0) from korva_pcp.tabela_pcp where id_tabela_pcp = $1", b), "0");
    EXPECT_EQ(mostrado(true, a), 1);
    EXPECT_EQ(mostrado(true, b), 0);
}

// A planner's morning on the grid, through its boxes and buttons: everything
// selected, the second shift ticked, one order left out, the inputs stopped
// with a motive, then the order left out released by the supervisor.
TEST_F(Ativacao, APlannersRoundOnTheGrid)
{
    const double a = industrializada("E"), b = industrializada("E");
    const double nova = industrializada("", "liberado = 0");
    exec(admin.get(), "insert into korva_pcp.parametro_usuario_liberacao (usuario, tipo_permissao) values ('SUPERVISOR', 'A')"
                      " on conflict do nothing");
    lista();
    auto* modelo = tela->cxGrid2DBBandedTableView1->datasetModel();
    const auto caixa = [&](double o, const char* campo, bool marcada) {
        auto& m = tela->MainTable;
        for (int r = 0; r < m.recordCount(); ++r)
            if (m.value(r, m.fieldIndex(QStringLiteral("ID_TABELA_PCP"))).toDouble() == o
                && m.value(r, m.fieldIndex(QStringLiteral("TABELA_MAE"))).toInt() == 0) {
                EXPECT_TRUE(modelo->setData(modelo->index(r, modelo->columnOf(QLatin1String(campo))),
                                            marcada ? Qt::Checked : Qt::Unchecked, Qt::CheckStateRole))
                    << campo << " " << o;
                roteiro.verify();
                return;
            }
        ADD_FAILURE() << "ordem " << o << " fora da lista";
    };
    const auto turno2 = [&](double o) {
        return valor("select turno2 from korva_pcp.tabela_pcp where id_tabela_pcp = $1", o)
               + valor("select string_agg(distinct turno2::text, ',') from korva_pcp.item_tabela_pcp where id_tabela_pcp = $1", o);
    };
    tela->b_SelecionarTodos->click();
    caixa(a, "TURNO2", true);
    for (double o : {a, b, nova})
        EXPECT_EQ(turno2(o), "11") << o;
    caixa(nova, "SELECIONADO", false);
    motivo(QStringLiteral("Parada para Intervalo (Almoço)"));
    caixa(b, "ATIVA_ENTRADA", false);
    for (double o : {a, b})
        EXPECT_EQ(periodo(o), "P/Parada para Intervalo (Almoço)");
    EXPECT_EQ(periodo(nova), "-");

    caixa(nova, "SELECIONADO", true);
    EXPECT_EQ(tela->btnLiberarOP->text(), "&Liberar OP");
    roteiro.expectMessage(QStringLiteral("Confirma a liberação da Programação de todas as Ordens de Produção "
                                         "selecionadas para iniciar os processos de produção?"),
                          korva::module::Yes);
    roteiro.expectModal(QStringLiteral("F_ProgramacaoOrdemProducaoDetalhePermissaoLiberacao"), [](QDialog& f) {
        auto& login = static_cast<TCF_Login&>(f);
        login.Edit1->setText(QStringLiteral("SUPERVISOR"));
        login.Edit2->setText(QString::fromStdString(TestDatabase::password("supervisor")));
        login.SpeedButton2->click();
    });
    tela->btnLiberarOP->click();
    roteiro.verify();
    EXPECT_EQ(valor("select liberado from korva_pcp.tabela_pcp where id_tabela_pcp = $1", nova), "1");
    EXPECT_EQ(valor("select count(*) from korva_pcp.tabela_pcp_liberacao where id_tabela_pcp = $1", nova), "1");
}
