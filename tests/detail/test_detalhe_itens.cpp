// The order's items as a dataset: how much of its sales order an item takes
// while it is edited, the slaughter destination's limit, and an item saved
// with its order, its inputs and the audit of its label registration in one
// transaction.
#include "db/transaction.h"
#include "framework/dbgrid.h"
#include "tests/detail/detalhe_fixture.h"

#include <QTabWidget>

using namespace korva::test;
using korva::module::MsgType;

namespace {

class Itens : public DetalheTeste {
protected:
    double novaChave() { return std::stod(*scalar(admin.get(), "select nextval('public.fixture_key')")); }
    // A sales order of the company asking `quantidade` of the item's product.
    double ordemVenda(double produto, double quantidade, const std::string& ajustes = "")
    {
        const double ov = novaChave();
        exec(admin.get(), "insert into korva_ven.ordem_venda (id_ordem_venda, descricao, codigo_empresa)"
                          " values ($1, 'Pedido', $2)",
             {n(ov), n(empresa)});
        exec(admin.get(), "insert into korva_ven.ordem_venda_item (id_ordem_venda_item, id_ordem_venda,"
                          " sequencial_produto, quantidade) values (nextval('public.fixture_key'), $1, $2, $3)",
             {n(ov), n(produto), n(quantidade)});
        if (!ajustes.empty())
            exec(admin.get(), "update korva_ven.ordem_venda set " + ajustes + " where id_ordem_venda = $1", {n(ov)});
        return ov;
    }
    double produtoDoItem(double i)
    {
        return std::stod(valor("select sequencial_produto from korva_pcp.item_tabela_pcp where id_item_tabela_pcp = $1", i));
    }
    std::string codigoDoProduto(double produto)
    {
        return valor("select codigo_produto from korva_ven.produto where sequencial_produto = $1", produto);
    }
    static double campo(Detalhe& d, const char* nome) { return d.Q_ItemTabelaPCP.fieldByName(nome).asFloat(); }
};

} // namespace

// "Programado" and "A Programar" of the item being edited: a new item and a
// changed product count in full; a changed quantity replaces the item's old
// one in what the sales order already holds; no sales order, nothing.
TEST_F(Itens, TheSalesOrdersShareFollowsTheItemBeingEdited)
{
    const double l = linha("D");
    const double outra = ordem(l);
    const double produto = produtoDoItem(item(outra, "quantidade_produzir = 300"));
    const double ov = ordemVenda(produto, 500);
    exec(admin.get(), "update korva_pcp.item_tabela_pcp set id_ordem_venda = $1 where id_tabela_pcp = $2", {n(ov), n(outra)});
    const double o = ordem(l);
    const double salvo = item(o, "quantidade_produzir = 100, id_ordem_venda = " + n(ov));
    const double outroProduto = produto + 900000;
    exec(admin.get(), "insert into korva_ven.produto (sequencial_produto, codigo_produto, descricao)"
                      " values ($1::numeric, $1::text, 'Outro')",
         {n(outroProduto)});
    exec(admin.get(), "insert into korva_ven.ordem_venda_item (id_ordem_venda_item, id_ordem_venda, sequencial_produto,"
                      " quantidade) values (nextval('public.fixture_key'), $1, $2, 80)",
         {n(ov), n(outroProduto)});
    const QString codigo = QString::fromStdString(codigoDoProduto(produto));

    altera(o, [&](Detalhe& d) {
        auto& q = d.Q_ItemTabelaPCP;
        // A new item of 100 where 400 are taken already (300 elsewhere, 100 here).
        q.append();
        q.fieldByName("CODIGO_PRODUTO").setValue(codigo);
        q.fieldByName("ID_ORDEM_VENDA").setValue(ov);
        q.fieldByName("QUANTIDADE_PRODUZIR").setValue(100.0);
        d.AtualizaValoresItem();
        EXPECT_EQ(campo(d, "TOTAL_ALOCADO"), 500);
        EXPECT_EQ(campo(d, "SALDO_CONTRATO"), 0);
        q.cancel();

        // The saved item from 100 to 150: 300 + 150.
        ASSERT_TRUE(q.locate("ID_ITEM_TABELA_PCP", {salvo}));
        q.edit();
        q.fieldByName("QUANTIDADE_PRODUZIR").setValue(150.0);
        d.AtualizaValoresItem();
        EXPECT_EQ(campo(d, "TOTAL_ALOCADO"), 450);
        EXPECT_EQ(campo(d, "SALDO_CONTRATO"), 50);

        // Another product: what the sales order holds of it plus the full quantity.
        q.fieldByName("CODIGO_PRODUTO").setValue(QString::number(outroProduto, 'f', 0));
        d.AtualizaValoresItem();
        EXPECT_EQ(campo(d, "TOTAL_ALOCADO"), 150);
        EXPECT_EQ(campo(d, "SALDO_CONTRATO"), -70);

        // Neither the item nor the order on a sales order.
        q.fieldByName("ID_ORDEM_VENDA").clear();
        d.AtualizaValoresItem();
        EXPECT_EQ(campo(d, "TOTAL_ALOCADO"), 0);
        EXPECT_EQ(campo(d, "SALDO_CONTRATO"), 0);
        q.cancel();
    });
    EXPECT_TRUE(erros.isEmpty()) << erros.join('\n').toStdString();
}

TEST_F(Itens, ASalesOrderWithALotLimitTakesKilosUpToItsLimit)
{
    const double l = linha("D");
    const double o = ordem(l);
    const double i = item(o, "quantidade_produzir = 900, tipo_unidade_medida = 'P'");
    const double ov = ordemVenda(produtoDoItem(i), 1000);
    const double destino = novaChave();
    exec(admin.get(), "insert into korva_pec.destino_abate (id_destino_abate, qtde_maxima_kg_lote, controle_lote_por_op)"
                      " values ($1, 800, 1)",
         {n(destino)});
    exec(admin.get(), "update korva_ven.ordem_venda set id_destino_abate = $1 where id_ordem_venda = $2", {n(destino), n(ov)});
    exec(admin.get(), "update korva_pcp.item_tabela_pcp set id_ordem_venda = $1 where id_item_tabela_pcp = $2", {n(ov), n(i)});
    altera(o, [&](Detalhe& d) {
        struct Caso {
            const char* unidade;
            double quantidade;
            const char* texto;
        };
        const Caso casos[] = {
            {"U", 10, "Para esse Destino da Ordem de Venda, é necessário informar a quantidade a produzir por KG"},
            {"P", 900, "Atenção! A Quantidade a Produzir não pode ser maior que a quantidade do Destino da Ordem de Venda!"},
            {"P", 800, nullptr},
        };
        for (const Caso& caso : casos) {
            SCOPED_TRACE(caso.quantidade);
            d.Q_ItemTabelaPCP.edit();
            d.Q_ItemTabelaPCP.fieldByName("TIPO_UNIDADE_MEDIDA").setValue(QString::fromLatin1(caso.unidade));
            d.Q_ItemTabelaPCP.fieldByName("QUANTIDADE_PRODUZIR").setValue(caso.quantidade);
            if (caso.texto)
                roteiro.expectMessage(QString::fromUtf8(caso.texto), MsgType::Error, korva::module::Ok, korva::module::Ok);
            bool passou = false;
            korva::module::guardSlot([&] {
                d.validaDestinoOP(0);
                passou = true;
            });
            roteiro.verify();
            EXPECT_EQ(passou, caso.texto == nullptr);
            d.Q_ItemTabelaPCP.cancel();
        }
    });
}

// The item, its order and its inputs in one transaction: a recompute that
// fails leaves none of them written and the item pending; once the fault
// is gone the same save writes the item once.
TEST_F(Itens, AnItemSavedWithItsOrderAndInputsLandsWholeOrNotAtAll)
{
    const double l = linha("D", "controlar_insumo = 1");
    const double o = ordem(l);
    const double i = item(o, "quantidade_produzir = 100, registro_rotulo = 'SIF 1'");
    exec(admin.get(), "insert into korva_mat.material (codigo_material, nome, codigo_unidade_medida, tipo_material)"
                      " values (990001, 'SAL', 'KG', 'I')");
    const double f = novaChave();
    exec(admin.get(), "insert into korva_pcp.ficha_tecnica (id_ficha_tecnica, tipo, descricao, fator) values ($1, 'P', 'F', 1)",
         {n(f)});
    exec(admin.get(), "insert into korva_pcp.ficha_tecnica_item (id_ficha_tecnica_item, id_ficha_tecnica, tipo,"
                      " codigo_material, quantidade) values (nextval('public.fixture_key'), $1, 'M', 990001, 0.5)",
         {n(f)});
    exec(admin.get(), "update korva_ven.produto set id_ficha_tecnica = $1 where sequencial_produto = $2",
         {n(f), n(produtoDoItem(i))});
    configura("ativa_log_auditoria = 0");
    exec(admin.get(), R"(create or replace function public.falha_insumo() returns trigger language plpgsql as $$
begin
    raise exception 'insumos bloqueados';
end $$)");
    exec(admin.get(), "create trigger falha_insumo before insert on korva_pcp.item_tabela_pcp_insumo"
                      " for each row execute function public.falha_insumo()");
    const auto estado = [&] {
        return valor("select concat(i.quantidade_produzir, '/', i.registro_rotulo, '/',"
                     " (select count(*) from korva_pcp.item_tabela_pcp_insumo x where x.id_tabela_pcp = i.id_tabela_pcp),"
                     " '/', (select count(*) from korva.log_korva g where g.campo = 'REGISTRO_ROTULO'))"
                     " from korva_pcp.item_tabela_pcp i where i.id_item_tabela_pcp = $1",
                     i);
    };
    const std::string antes = estado();
    EXPECT_EQ(antes, "100/SIF 1/0/0");
    altera(o, [&](Detalhe& d) {
        auto& q = d.Q_ItemTabelaPCP;
        ASSERT_TRUE(q.locate("ID_ITEM_TABELA_PCP", {i}));
        q.edit();
        q.fieldByName("QUANTIDADE_PRODUZIR").setValue(150.0);
        q.fieldByName("REGISTRO_ROTULO").setValue(QStringLiteral("SIF 2"));
        EXPECT_THROW(korva::db::saveRecord(q), std::exception);
        EXPECT_EQ(estado(), antes) << "nothing of the save stays";
        EXPECT_EQ(q.state(), korva::db::DatasetState::Edit);
        EXPECT_EQ(q.fieldByName("QUANTIDADE_PRODUZIR").asFloat(), 150) << "the planner's values stay";

        exec(admin.get(), "drop trigger falha_insumo on korva_pcp.item_tabela_pcp_insumo");
        korva::db::saveRecord(q);
        EXPECT_EQ(estado(), "150/SIF 2/1/1");
        EXPECT_EQ(tela->MainTable.state(), korva::db::DatasetState::Edit) << "the order stays in edit";
    });
    EXPECT_EQ(valor("select concat(valor_anterior, '>', valor_atual) from korva.log_korva where campo = 'REGISTRO_ROTULO'"
                    " and observacao like 'Ordem de Produção: ' || $1 || '%'",
                    o),
              "SIF 1>SIF 2");
}
