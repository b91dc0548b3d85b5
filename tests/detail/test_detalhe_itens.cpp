// The order's items as a dataset: how much of its sales order an item takes
// while it is edited, the slaughter destination's limit, and an item saved
// with its order, its inputs and the audit of its label registration in one
// transaction.
#include "db/transaction.h"
#include "editors/U_ProgramacaoOrdemProducaoDetalheTara.h"
#include "framework/numedit.h"
#include "lookups/C_PesquisaGlobal5.h"
#include "framework/dbgrid.h"
#include "tests/detail/detalhe_fixture.h"

#include <QCheckBox>
#include <QItemSelectionModel>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

#include <algorithm>

using namespace korva::test;
using korva::module::MsgType;

namespace {

// Fixture for the items tests: it builds on DetalheTeste and adds helpers that seed sales orders
// and read product data through the admin connection, so each test can tie an item to a sales
// order of the same product.
class Itens : public DetalheTeste {
protected:
    // Draws the next value of public.fixture_key, so every seeded row gets a fresh key; the value
    // comes back as a double to match the numeric keys the other helpers pass around.
    double novaChave() { return std::stod(*scalar(admin.get(), "select nextval('public.fixture_key')")); }
    // A sales order of the company asking `quantidade` of the item's product.
    double ordemVenda(double produto, double quantidade, const std::string& ajustes = "")
    {
        // The key is drawn before the inserts because both the order row and its item row need it.
        const double ov = novaChave();
        exec(admin.get(), "insert into korva_ven.ordem_venda (id_ordem_venda, descricao, codigo_empresa)"
                          " values ($1, 'Pedido', $2)",
             {n(ov), n(empresa)});
        // The item row takes its key straight from the sequence inside the SQL, because no test
        // refers to it afterwards.
        exec(admin.get(), "insert into korva_ven.ordem_venda_item (id_ordem_venda_item, id_ordem_venda,"
                          " sequencial_produto, quantidade) values (nextval('public.fixture_key'), $1, $2, $3)",
             {n(ov), n(produto), n(quantidade)});
        // `ajustes` is a raw SET clause spliced into the update, for example
        // "situacao_conclusao_expedicao = 1", which the sales-order-cell test uses to mark one
        // order as shipped; an empty string skips the update.
        if (!ajustes.empty())
            exec(admin.get(), "update korva_ven.ordem_venda set " + ajustes + " where id_ordem_venda = $1", {n(ov)});
        return ov;
    }
    double produtoDoItem(double i)
    {
        // Reads the product that the fixture's item() helper gave the item, so a sales order can
        // be built for the same product.
        return std::stod(valor("select sequencial_produto from korva_pcp.item_tabela_pcp where id_item_tabela_pcp = $1", i));
    }
    std::string codigoDoProduto(double produto)
    {
        // The code comes back as text because the dataset's CODIGO_PRODUTO field is filled with
        // the code, not with the key.
        return valor("select codigo_produto from korva_ven.produto where sequencial_produto = $1", produto);
    }
    // Reads from whatever record of the items dataset is current, so callers must locate, append
    // or edit before calling it.
    static double campo(Detalhe& d, const char* nome) { return d.Q_ItemTabelaPCP.fieldByName(nome).asFloat(); }
};

} // namespace

// "Programado" and "A Programar" of the item being edited: a new item and a
// changed product count in full; a changed quantity replaces the item's old
// one in what the sales order already holds; no sales order, nothing.
TEST_F(Itens, TheSalesOrdersShareFollowsTheItemBeingEdited)
{
    // One line carries two orders: the items of `outra` supply the 300 that the sales order holds
    // outside the order being edited.
    const double l = linha("D");
    const double outra = ordem(l);
    const double produto = produtoDoItem(item(outra, "quantidade_produzir = 300"));
    const double ov = ordemVenda(produto, 500);
    // Every item of `outra` is linked to the sales order, so 300 of the 500 are taken before `o`
    // exists.
    exec(admin.get(), "update korva_pcp.item_tabela_pcp set id_ordem_venda = $1 where id_tabela_pcp = $2", {n(ov), n(outra)});
    const double o = ordem(l);
    // The saved item of `o` adds 100, so the database side of the sales order holds 400 in all.
    const double salvo = item(o, "quantidade_produzir = 100, id_ordem_venda = " + n(ov));
    const double outroProduto = produto + 900000;
    exec(admin.get(), "insert into korva_ven.produto (sequencial_produto, codigo_produto, descricao)"
                      " values ($1::numeric, $1::text, 'Outro')",
         {n(outroProduto)});
    // The sales order asks 80 of the second product, which is where the -70 later on comes from:
    // 80 - 150.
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
        // Recomputes the share of the current record: 400 already taken plus the new 100 gives
        // 500, and the balance is 500 - 500 = 0.
        d.AtualizaValoresItem();
        EXPECT_EQ(campo(d, "TOTAL_ALOCADO"), 500);
        EXPECT_EQ(campo(d, "SALDO_CONTRATO"), 0);
        // The appended row is dropped here so that locate works on the saved records only.
        q.cancel();

        // The saved item from 100 to 150: 300 + 150.
        ASSERT_TRUE(q.locate("ID_ITEM_TABELA_PCP", {salvo}));
        q.edit();
        q.fieldByName("QUANTIDADE_PRODUZIR").setValue(150.0);
        d.AtualizaValoresItem();
        // The item's old 100 is replaced, not added: 300 + 150 = 450, and 500 - 450 = 50 are left.
        EXPECT_EQ(campo(d, "TOTAL_ALOCADO"), 450);
        EXPECT_EQ(campo(d, "SALDO_CONTRATO"), 50);

        // Another product: what the sales order holds of it plus the full quantity.
        q.fieldByName("CODIGO_PRODUTO").setValue(QString::number(outroProduto, 'f', 0));
        d.AtualizaValoresItem();
        // No other item holds the second product, so the total is the item's own 150 and the
        // balance is 80 - 150 = -70.
        EXPECT_EQ(campo(d, "TOTAL_ALOCADO"), 150);
        EXPECT_EQ(campo(d, "SALDO_CONTRATO"), -70);

        // Neither the item nor the order on a sales order.
        q.fieldByName("ID_ORDEM_VENDA").clear();
        d.AtualizaValoresItem();
        EXPECT_EQ(campo(d, "TOTAL_ALOCADO"), 0);
        EXPECT_EQ(campo(d, "SALDO_CONTRATO"), 0);
        // The edit is cancelled, so nothing of these probes reaches the database.
        q.cancel();
    });
    // Any entry in `erros` fails the test, and the entries are joined into the failure text.
    EXPECT_TRUE(erros.isEmpty()) << erros.join('\n').toStdString();
}

// The slaughter destination caps a lot at 800 kg; validaDestinoOP refuses an item that is not in
// kilos and any quantity above the cap, and lets exactly 800 through.
TEST_F(Itens, ASalesOrderWithALotLimitTakesKilosUpToItsLimit)
{
    const double l = linha("D");
    const double o = ordem(l);
    // The stored item has 900 in unit 'P'; each case overwrites both fields before validating.
    const double i = item(o, "quantidade_produzir = 900, tipo_unidade_medida = 'P'");
    const double ov = ordemVenda(produtoDoItem(i), 1000);
    const double destino = novaChave();
    // controle_lote_por_op = 1 together with qtde_maxima_kg_lote = 800 is what switches the limit
    // on for this destination.
    exec(admin.get(), "insert into korva_pec.destino_abate (id_destino_abate, qtde_maxima_kg_lote, controle_lote_por_op)"
                      " values ($1, 800, 1)",
         {n(destino)});
    exec(admin.get(), "update korva_ven.ordem_venda set id_destino_abate = $1 where id_ordem_venda = $2", {n(destino), n(ov)});
    exec(admin.get(), "update korva_pcp.item_tabela_pcp set id_ordem_venda = $1 where id_item_tabela_pcp = $2", {n(ov), n(i)});
    altera(o, [&](Detalhe& d) {
        // One case: the unit, the quantity, and the error text expected, or nullptr when
        // validation must pass.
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
            // Tags each failure with its quantity, since the three cases run in one loop.
            SCOPED_TRACE(caso.quantidade);
            d.Q_ItemTabelaPCP.edit();
            d.Q_ItemTabelaPCP.fieldByName("TIPO_UNIDADE_MEDIDA").setValue(QString::fromLatin1(caso.unidade));
            d.Q_ItemTabelaPCP.fieldByName("QUANTIDADE_PRODUZIR").setValue(caso.quantidade);
            // A message is scripted only for refused cases and is answered with Ok; verify() below
            // then fails if an unscripted message appeared or a scripted one did not.
            if (caso.texto)
                roteiro.expectMessage(QString::fromUtf8(caso.texto), MsgType::Error, korva::module::Ok, korva::module::Ok);
            // A refused case leaves validaDestinoOP before `passou` is set, and guardSlot keeps
            // that exit from ending the test, so `passou` tells pass from refusal.
            bool passou = false;
            korva::module::guardSlot([&] {
                d.validaDestinoOP(0);
                passou = true;
            });
            roteiro.verify();
            EXPECT_EQ(passou, caso.texto == nullptr);
            // Cancelling returns the record to its stored values, so no case inherits the previous
            // case's unit or quantity.
            d.Q_ItemTabelaPCP.cancel();
        }
    });
}

// The item, its order and its inputs in one transaction: a recompute that
// fails leaves none of them written and the item pending; once the fault
// is gone the same save writes the item once.
TEST_F(Itens, AnItemSavedWithItsOrderAndInputsLandsWholeOrNotAtAll)
{
    // controlar_insumo = 1 on the line makes saving an item recompute the order's inputs, which is
    // what the failing trigger hits.
    const double l = linha("D", "controlar_insumo = 1");
    const double o = ordem(l);
    const double i = item(o, "quantidade_produzir = 100, registro_rotulo = 'SIF 1'");
    // Material 990001 goes into the product's technical sheet at 0.5 per unit, so the recompute
    // has an input row to insert.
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
    // The audit setting is off, yet a REGISTRO_ROTULO log row is still expected below, so that
    // entry is written with the setting at 0.
    configura("ativa_log_auditoria = 0");
    // The trigger fails every insert of an input row, which turns the recompute into an exception
    // in the middle of the save.
    exec(admin.get(), R"(create or replace function public.falha_insumo() returns trigger language plpgsql as $$
begin
    raise exception 'insumos bloqueados';
end $$)");
    exec(admin.get(), "create trigger falha_insumo before insert on korva_pcp.item_tabela_pcp_insumo"
                      " for each row execute function public.falha_insumo()");
    // Reads quantity/registration/input rows of the order/REGISTRO_ROTULO log rows as one string,
    // for example "100/SIF 1/0/0", so one comparison checks all four writes at once.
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
        // The item update, the inputs and the audit go through one transaction, so the trigger's
        // exception aborts all of them.
        EXPECT_THROW(korva::db::saveRecord(q), std::exception);
        EXPECT_EQ(estado(), antes) << "nothing of the save stays";
        // The failed save leaves the dataset in Edit with the planner's values, so the same record
        // can be saved again unchanged.
        EXPECT_EQ(q.state(), korva::db::DatasetState::Edit);
        EXPECT_EQ(q.fieldByName("QUANTIDADE_PRODUZIR").asFloat(), 150) << "the planner's values stay";

        // The fault is removed while the edit is still pending; no value is typed again before the
        // retry.
        exec(admin.get(), "drop trigger falha_insumo on korva_pcp.item_tabela_pcp_insumo");
        korva::db::saveRecord(q);
        // One input row and one log row after the retry, so the failed attempt left no duplicates
        // behind.
        EXPECT_EQ(estado(), "150/SIF 2/1/1");
        EXPECT_EQ(tela->MainTable.state(), korva::db::DatasetState::Edit) << "the order stays in edit";
    });
    // The log row's observacao starts with "Ordem de Produção: " followed by the order key, which
    // finds the entry even though it is matched by field name.
    EXPECT_EQ(valor("select concat(valor_anterior, '>', valor_atual) from korva.log_korva where campo = 'REGISTRO_ROTULO'"
                    " and observacao like 'Ordem de Produção: ' || $1 || '%'",
                    o),
              "SIF 1>SIF 2");
}

namespace {

// Every item row of the items grid selected, as a click with Shift would.
void selecionaItens(TF_ProgramacaoOrdemProducaoDetalhe& d, const std::vector<double>& chaves)
{
    // The grid groups rows, so the model is a tree: group nodes have children and item rows are
    // the leaves.
    auto* grade = d.cxGrid1DBBandedTableView1;
    grade->expandAll();
    // Clearing first makes each call replace the selection instead of adding to what an earlier
    // call chose.
    grade->clearSelection();
    QItemSelection escolhidas;
    const int chave = d.Q_ItemTabelaPCP.fieldIndex("ID_ITEM_TABELA_PCP");
    // The lambda takes itself as `self` because a lambda cannot name itself; group nodes are
    // descended and leaves are matched by key.
    const auto percorre = [&](const QModelIndex& pai, auto&& self) -> void {
        for (int r = 0; r < grade->model()->rowCount(pai); ++r) {
            const QModelIndex i = grade->model()->index(r, 0, pai);
            // Maps the grid row back to its dataset row, since grouping puts the rows in a
            // different order.
            const int linha = i.data(korva::framework::DatasetRowRole).toInt();
            if (grade->model()->hasChildren(i))
                self(i, self);
            else if (std::count(chaves.begin(), chaves.end(), d.Q_ItemTabelaPCP.value(linha, chave).toDouble()))
                escolhidas.select(i, i);
        }
    };
    percorre(QModelIndex(), percorre);
    // Rows selects whole rows, which is what a Shift click over the items gives.
    grade->selectionModel()->select(escolhidas, QItemSelectionModel::Select | QItemSelectionModel::Rows);
}

} // namespace

// A new item through "Inclui Item": it copies the order's newest item,
// takes the next priority of its product and the pieces the line asks for,
// and lands with its inputs; an insert by any other way is dropped.
TEST_F(Itens, ANewItemCopiesTheNewestOneTakesTheNextPriorityAndIsSaved)
{
    // With informar_qtde_pecas = 0 the new item's piece limits are expected to come out as 1 and
    // 1.
    const double l = linha("D", "informar_qtde_pecas = 0");
    const double o = ordem(l);
    materiaPrima(o);
    item(o, "prioridade_producao = 1");
    // This item has the highest priority and is the newest, so the new item copies its product and
    // takes priority 2 + 1 = 3.
    const double ultimo = item(o, "prioridade_producao = 2, quantidade_produzir = 40");
    altera(o, [&](Detalhe& d) {
        // A direct append is refused; guardSlot absorbs the refusal and the dataset stays in
        // Browse.
        korva::module::guardSlot([&] { d.Q_ItemTabelaPCP.append(); });
        EXPECT_EQ(d.Q_ItemTabelaPCP.state(), korva::db::DatasetState::Browse) << "only the add button inserts";

        // The handler runs when the add button opens the item editor, while the new record is
        // current in Q_ItemTabelaPCP.
        roteiro.expectModal("F_ProgramacaoOrdemProducaoDetalheItem", [&](QDialog& f) {
            auto& e = static_cast<TF_DetailGrid5&>(f);
            auto& q = d.Q_ItemTabelaPCP;
            EXPECT_EQ(q.fieldByName("SEQUENCIAL_PRODUTO").asFloat(), produtoDoItem(ultimo));
            EXPECT_EQ(q.fieldByName("PRIORIDADE_PRODUCAO").asInteger(), 3);
            EXPECT_EQ(q.fieldByName("QTD_MINIMA_PECAS").asInteger(), 1);
            EXPECT_EQ(q.fieldByName("QTD_MAXIMA_PECAS").asInteger(), 1);
            EXPECT_EQ(q.fieldByName("SITUACAO").asString(), "A");
            EXPECT_EQ(q.fieldByName("TIPO_UNIDADE_MEDIDA").asString(), "P");
            q.fieldByName("QUANTIDADE_PRODUZIR").setValue(25.0);
            // A new item starts without weight limits; saving asks for them.
            q.fieldByName("LIMITE_MINIMO_PESO").setValue(1.0);
            q.fieldByName("LIMITE_MAXIMO_PESO").setValue(50.0);
            // Saving from the editor writes the item; the expected rows below show it stored with
            // priority 3 and quantity 25.
            e.B_Grava->click();
        });
        d.b_addItem->click();
        roteiro.verify();
        EXPECT_EQ(d.Q_ItemTabelaPCP.recordCount(), 3);
    });
    // The first item's 100 comes from the item() helper's default; the string lists
    // priority:quantity in priority order.
    EXPECT_EQ(valor("select string_agg(concat(prioridade_producao, ':', quantidade_produzir), ',' order by"
                    " prioridade_producao) from korva_pcp.item_tabela_pcp where id_tabela_pcp = $1",
                    o),
              "1:100,2:40,3:25");
    EXPECT_TRUE(erros.isEmpty()) << erros.join('\n').toStdString();
}

TEST_F(Itens, TheFirstItemOfAnOrderStartsEmptyAndALineCountingPiecesLeavesThemOpen)
{
    // With informar_qtde_pecas = 1 the piece limits are left open: 0 up to 999999999.
    const double o = ordem(linha("D", "informar_qtde_pecas = 1"));
    materiaPrima(o);
    altera(o, [&](Detalhe& d) {
        roteiro.expectModal("F_ProgramacaoOrdemProducaoDetalheItem", [&](QDialog& f) {
            auto& q = d.Q_ItemTabelaPCP;
            // The order has no item to copy from, so product and lot parameter start null.
            EXPECT_TRUE(q.fieldByName("SEQUENCIAL_PRODUTO").isNull());
            EXPECT_TRUE(q.fieldByName("ID_PARAMETRO_LOTE").isNull());
            EXPECT_EQ(q.fieldByName("QTD_MINIMA_PECAS").asInteger(), 0);
            EXPECT_EQ(q.fieldByName("QTD_MAXIMA_PECAS").asFloat(), 999999999);
            // Rejecting a dialog whose record has changed asks whether to save; answering No
            // discards the new item.
            roteiro.expectMessage("Dados alterados. Deseja gravar o registro?", korva::module::No);
            f.reject();
        });
        d.b_addItem->click();
        roteiro.verify();
    });
    // The count confirms that the discarded item never reached the database.
    EXPECT_EQ(valor("select count(*) from korva_pcp.item_tabela_pcp where id_tabela_pcp = $1", o), "0");
}

// Deleting the selected items: produced ones stay, the others go with the
// manual inputs of the products that leave the order; a printed internal
// label refuses all.
TEST_F(Itens, DeletingKeepsProducedItemsAndTheInputsOfProductsStillMade)
{
    const double o = ordem(linha("D"));
    const double produzido = item(o);
    const double a = item(o);
    const double b = item(o);
    // A lote_entrada row with producao = 1 is what marks `produzido` as produced.
    exec(admin.get(), "insert into korva_pcp.lote_entrada (id_lote_entrada, id_tabela_pcp, id_item_tabela_pcp,"
                      " sequencial_produto, producao, peso) values (nextval('public.fixture_key'), $1, $2, $3, 1, 12)",
         {n(o), n(produzido), n(produtoDoItem(produzido))});
    // One input with origem 'M' (manual) and one inserted by the helper without it, so both kinds
    // can be traced through the deletes.
    const double manual = insumo(o, "origem = 'M'");
    const double gerado = insumo(o);
    // Counts the rows of `tabela` whose `chave` equals `k`, returned as text: "1" or "0".
    const auto existe = [&](const char* tabela, const char* chave, double k) {
        return valor(std::string("select count(*) from ") + tabela + " where " + chave + " = $1", k);
    };
    altera(o, [&](Detalhe& d) {
        selecionaItens(d, {produzido, a, b});
        // One confirmation covers the whole selection; the notice that follows reports that the
        // produced item was skipped.
        roteiro.expectMessage("Deseja excluir o(s) registro(s) selecionado(s)?", korva::module::Yes);
        roteiro.expectMessage(" Algum(ns) item(ns) não foram excluído(s), pois já estão produzidos.!",
                              MsgType::Information, korva::module::Ok, korva::module::Ok);
        d.b_excluiItem->click();
        roteiro.verify();
        // Only the produced item is left in the dataset.
        EXPECT_EQ(d.Q_ItemTabelaPCP.recordCount(), 1);

        // With only the produced item selected, the delete is refused outright with a different
        // message.
        selecionaItens(d, {produzido});
        roteiro.expectMessage("Deseja excluir o(s) registro(s) selecionado(s)?", korva::module::Yes);
        roteiro.expectMessage(" Exclusão não permitida, item já produzido!", MsgType::Information, korva::module::Ok,
                              korva::module::Ok);
        d.b_excluiItem->click();
        roteiro.verify();
    });
    EXPECT_EQ(existe("korva_pcp.item_tabela_pcp", "id_item_tabela_pcp", produzido), "1");
    EXPECT_EQ(existe("korva_pcp.item_tabela_pcp", "id_item_tabela_pcp", a), "0");
    EXPECT_EQ(existe("korva_pcp.item_tabela_pcp", "id_item_tabela_pcp", b), "0");
    // The product is still made by the produced item: its manual input stays.
    EXPECT_EQ(existe("korva_pcp.item_tabela_pcp_insumo", "id_item_tabela_pcp_insumo", manual), "1");
    EXPECT_EQ(existe("korva_pcp.item_tabela_pcp_insumo", "id_item_tabela_pcp_insumo", gerado), "1");

    // Once the product leaves the order its manual inputs go, the generated stay.
    const double o2 = ordem(linha("D"));
    const double unico = item(o2);
    const double manual2 = insumo(o2, "origem = 'M'");
    const double gerado2 = insumo(o2);
    // The labelled item sits on its own order, so the refusal for printed internal labels is
    // checked apart from the produced-item rule.
    const double rotulado = item(ordem(linha("D")));
    exec(admin.get(), "insert into korva_pcp.impressao_etiqueta_interna (id_item_tabela_pcp) values ($1)", {n(rotulado)});
    altera(o2, [&](Detalhe& d) {
        selecionaItens(d, {unico});
        roteiro.expectMessage("Deseja excluir o(s) registro(s) selecionado(s)?", korva::module::Yes);
        d.b_excluiItem->click();
        roteiro.verify();
    });
    EXPECT_EQ(existe("korva_pcp.item_tabela_pcp_insumo", "id_item_tabela_pcp_insumo", manual2), "0");
    EXPECT_EQ(existe("korva_pcp.item_tabela_pcp_insumo", "id_item_tabela_pcp_insumo", gerado2), "1");
    // The order is looked up from the item, because item() was called on an order whose key was
    // never kept.
    altera(std::stod(valor("select id_tabela_pcp from korva_pcp.item_tabela_pcp where id_item_tabela_pcp = $1", rotulado)),
           [&](Detalhe& d) {
               selecionaItens(d, {rotulado});
               roteiro.expectMessage("Deseja excluir o(s) registro(s) selecionado(s)?", korva::module::Yes);
               roteiro.expectMessage(" Exclusão não permitida, existem etiquetas internas impressas!",
                                     MsgType::Information, korva::module::Ok, korva::module::Ok);
               d.b_excluiItem->click();
               roteiro.verify();
           });
    // The refusal leaves the labelled item in the database.
    EXPECT_EQ(existe("korva_pcp.item_tabela_pcp", "id_item_tabela_pcp", rotulado), "1");
    EXPECT_TRUE(erros.isEmpty()) << erros.join('\n').toStdString();
}

// The box tare of the selected items: set, or cleared; an item the database
// refuses is reported and the others still change.
TEST_F(Itens, TheBoxTareGoesToEverySelectedItemAndOneFailureStopsNoOther)
{
    const double o = ordem(linha("D"));
    // All three items start with a tare of 1, so each later change shows up in the string.
    const double a = item(o, "tara_ordem_producao = 1");
    const double b = item(o, "tara_ordem_producao = 1");
    const double c = item(o, "tara_ordem_producao = 1");
    // Lists the tares in key order, which the expectations read as a, b, c, with '-' standing for
    // null.
    const auto taras = [&] {
        return valor("select string_agg(coalesce(tara_ordem_producao::text, '-'), ',' order by id_item_tabela_pcp)"
                     " from korva_pcp.item_tabela_pcp where id_tabela_pcp = $1",
                     o);
    };
    // Scripts the tare dialog with a value and the clear box, then the completion notice, and
    // presses the button.
    const auto pedeTara = [&](Detalhe& d, double tara, bool limpa) {
        roteiro.expectModal("F_ProgramacaoOrdemProducaoDetalheTara", [tara, limpa](QDialog& f) {
            auto& t = static_cast<TF_ProgramacaoOrdemProducaoDetalheTara&>(f);
            t.edtTara->setValue(tara);
            t.ckbLimparConteudo->setChecked(limpa);
            t.accept();
        });
        roteiro.expectMessage("Processo de alteração da Tara Caixa Concluído!", MsgType::Information, korva::module::Ok,
                              korva::module::Ok);
        d.btnAlterarTara->click();
        roteiro.verify();
    };
    altera(o, [&](Detalhe& d) {
        selecionaItens(d, {a, b});
        pedeTara(d, 2.5, false);
        EXPECT_EQ(taras(), "2.5,2.5,1");
        selecionaItens(d, {b, c});
        // With the clear box checked the tare of b and c becomes null, whatever value is typed.
        pedeTara(d, 0, true);
        EXPECT_EQ(taras(), "2.5,-,-");

        // The database refuses the middle item; the others change.
        exec(admin.get(), R"(create or replace function public.falha_tara() returns trigger language plpgsql as $$
begin
    raise exception 'item travado';
end $$)");
        // The WHEN clause limits the failure to item b, so a and c still update.
        exec(admin.get(), "create trigger falha_tara before update on korva_pcp.item_tabela_pcp for each row"
                          " when (new.id_item_tabela_pcp = " + n(b) + ") execute function public.falha_tara()");
        selecionaItens(d, {a, b, c});
        roteiro.expectModal("F_ProgramacaoOrdemProducaoDetalheTara", [](QDialog& f) {
            static_cast<TF_ProgramacaoOrdemProducaoDetalheTara&>(f).edtTara->setValue(4);
            f.accept();
        });
        QStringList avisos;
        // Replaces the scripted dialogs with one that records every message in order and answers
        // Ok, while modal forms still go to the script so the tare dialog above runs.
        struct Avisos : korva::module::Dialogs {
            Dialogs& fora;
            QStringList& vistos;
            Avisos(Dialogs& f, QStringList& v) : fora(f), vistos(v) {}
            int messageDlg(const QString& t, MsgType, korva::module::Buttons) override
            {
                vistos << t;
                return korva::module::Ok;
            }
            int messageBox(const QString& t, const QString&, korva::module::BoxIcon, korva::module::Buttons) override
            {
                vistos << t;
                return korva::module::Ok;
            }
            int execModal(QDialog& form) override { return fora.execModal(form); }
            QString saveFileName(const QString&, const QString&) override { return {}; }
        } avisa(roteiro, avisos);
        // install returns the handler in place before, which is put back right after the click so
        // later dialogs use the script again.
        korva::module::Dialogs* antes = korva::module::Dialogs::install(&avisa);
        d.btnAlterarTara->click();
        korva::module::Dialogs::install(antes);
        roteiro.verify();
        // Two messages: the failure for b, carrying the database error text, and then the
        // completion notice, so one failure does not stop the run.
        ASSERT_EQ(avisos.size(), 2);
        EXPECT_TRUE(avisos[0].startsWith("Falha ao atualizar a tara dos itens selecionados. Erro: "));
        EXPECT_TRUE(avisos[0].contains("item travado"));
        EXPECT_EQ(avisos[1], "Processo de alteração da Tara Caixa Concluído!");
        // b keeps the null from the earlier clear; a and c take 4.
        EXPECT_EQ(taras(), "4,-,4");
    });
    // The trigger is dropped after the form is closed, so it cannot affect other tests that share
    // the database.
    exec(admin.get(), "drop trigger falha_tara on korva_pcp.item_tabela_pcp");
    EXPECT_TRUE(erros.isEmpty()) << erros.join('\n').toStdString();
}

// The item's sales order in its cell: the button (or F3) searches the sales
// orders still to ship that ask for the product, a typed one is taken as
// typed, an empty one leaves the item without; each recomputes the share.
TEST_F(Itens, TheSalesOrderCellSearchesTakesATypedOrderAndClearsAnEmptyOne)
{
    const double o = ordem(linha("D"));
    const double i = item(o, "quantidade_produzir = 30");
    const double produto = produtoDoItem(i);
    // Two sales orders ask for the same product; the second is marked shipped through `ajustes`,
    // so the search must leave it out.
    const double aberta = ordemVenda(produto, 100);
    ordemVenda(produto, 100, "situacao_conclusao_expedicao = 1");
    altera(o, [&](Detalhe& d) {
        auto* grade = d.cxGrid1DBBandedTableView1;
        auto* modelo = grade->datasetModel();
        ASSERT_TRUE(d.Q_ItemTabelaPCP.locate("ID_ITEM_TABELA_PCP", {i}));
        // Column of ID_ORDEM_VENDA in the dataset model; the grid's grouped model uses its own
        // columns, mapped below.
        const int coluna = modelo->columnOf("ID_ORDEM_VENDA");
        roteiro.expectModal(QStringLiteral("F_PesquisaGlobal5"), [&](QDialog& f) {
            auto& p = static_cast<TF_PesquisaGlobal5&>(f);
            EXPECT_EQ(p.DBGrid1->model()->rowCount(), 1) << "shipped sales orders are not offered";
            p.B_OK->click();
        });
        grade->setFocus();
        // The source row and column are mapped into the grouped model, so that F3 lands on the
        // sales-order cell of this item.
        grade->setCurrentIndex(grade->groupedModel()->indexOfRow(d.Q_ItemTabelaPCP.currentRow(),
                                                                 grade->groupedModel()->columnFromSource(coluna)));
        QTest::keyClick(grade, Qt::Key_F3);
        roteiro.verify();
        EXPECT_EQ(campo(d, "ID_ORDEM_VENDA"), aberta);
        // Picking the order recomputes the share: the item's 30 of the 100 asked, leaving 70.
        EXPECT_EQ(campo(d, "TOTAL_ALOCADO"), 30);
        EXPECT_EQ(campo(d, "SALDO_CONTRATO"), 70);

        const QModelIndex celula = modelo->index(d.Q_ItemTabelaPCP.currentRow(), coluna);
        // An empty string written to the cell clears the field to null instead of being rejected.
        EXPECT_TRUE(modelo->setData(celula, QString(), Qt::EditRole));
        EXPECT_TRUE(d.Q_ItemTabelaPCP.fieldByName("ID_ORDEM_VENDA").isNull());
        // A key typed as text is taken as is, and the share is recomputed back to a balance of 70.
        EXPECT_TRUE(modelo->setData(celula, QString::number(aberta, 'f', 0), Qt::EditRole));
        EXPECT_EQ(campo(d, "ID_ORDEM_VENDA"), aberta);
        EXPECT_EQ(campo(d, "SALDO_CONTRATO"), 70);
        // Cancelled so the changed item is never saved.
        d.Q_ItemTabelaPCP.cancel();
    });
    EXPECT_TRUE(erros.isEmpty()) << erros.join('\n').toStdString();
}

// From the scheduling screen: "Inclui Item" on an order's detail, the item
// for a sales order saved with "&Grava", its share of the sales order and
// the inputs of its product there; then "Exclui Item" takes it away again.
TEST_F(Itens, AnItemAddedForASalesOrderShowsItsShareAndInputsAndCanBeDeleted)
{
    const double l = linha("D", "controlar_insumo = 1");
    const double o = ordem(l);
    materiaPrima(o);
    // The first item's 10 of the same product adds to the new item's quantity when the inputs are
    // computed.
    const double primeiro = item(o, "quantidade_produzir = 10");
    const double produto = produtoDoItem(primeiro);
    const double ov = ordemVenda(produto, 500);
    // Material 990002 enters the product's sheet at 0.1 per unit, which produces the input checked
    // below.
    exec(admin.get(), "insert into korva_mat.material (codigo_material, nome, codigo_unidade_medida, tipo_material)"
                      " values (990002, 'FILME', 'KG', 'E')");
    const double f = novaChave();
    exec(admin.get(), "insert into korva_pcp.ficha_tecnica (id_ficha_tecnica, tipo, descricao, fator) values ($1, 'P', 'F', 1)",
         {n(f)});
    exec(admin.get(), "insert into korva_pcp.ficha_tecnica_item (id_ficha_tecnica_item, id_ficha_tecnica, tipo,"
                      " codigo_material, quantidade) values (nextval('public.fixture_key'), $1, 'M', 990002, 0.1)",
         {n(f)});
    exec(admin.get(), "update korva_ven.produto set id_ficha_tecnica = $1 where sequencial_produto = $2", {n(f), n(produto)});
    double novo = 0;
    altera(o, [&](Detalhe& d) {
        d.PageControl1->setCurrentWidget(d.TabItensProduzir);
        roteiro.expectModal("F_ProgramacaoOrdemProducaoDetalheItem", [&](QDialog& dialogo) {
            auto& e = static_cast<TF_DetailGrid5&>(dialogo);
            auto& q = d.Q_ItemTabelaPCP;
            // The new record already carries its key while the editor is open, which is how the
            // test finds it again after the save.
            novo = q.fieldByName("ID_ITEM_TABELA_PCP").asFloat();
            q.fieldByName("ID_ORDEM_VENDA").setValue(ov);
            q.fieldByName("QUANTIDADE_PRODUZIR").setValue(100.0);
            q.fieldByName("LIMITE_MINIMO_PESO").setValue(1.0);
            q.fieldByName("LIMITE_MAXIMO_PESO").setValue(50.0);
            e.B_Grava->click();
        });
        d.b_addItem->click();
        roteiro.verify();
        ASSERT_TRUE(d.Q_ItemTabelaPCP.locate("ID_ITEM_TABELA_PCP", {novo}));
        EXPECT_EQ(campo(d, "TOTAL_ALOCADO"), 100);
        // 100 of the sales order's 500 are taken, leaving 400.
        EXPECT_EQ(campo(d, "SALDO_CONTRATO"), 400);
        // Both items share one product, so they give a single input row for the material.
        EXPECT_EQ(valor("select string_agg(concat(codigo_material, ':', consumo_previsto), ',')"
                        " from korva_pcp.item_tabela_pcp_insumo where id_tabela_pcp = $1",
                        o),
                  "990002:11.00000") << "both items of the product, 110 x 0.1";

        selecionaItens(d, {novo});
        roteiro.expectMessage("Deseja excluir o(s) registro(s) selecionado(s)?", korva::module::Yes);
        d.b_excluiItem->click();
        roteiro.verify();
        // After deleting, the new item is gone from the dataset as well as from the database,
        // checked below.
        EXPECT_FALSE(d.Q_ItemTabelaPCP.locate("ID_ITEM_TABELA_PCP", {novo}));
    });
    EXPECT_EQ(valor("select count(*) from korva_pcp.item_tabela_pcp where id_item_tabela_pcp = $1", novo), "0");
    // Only the first item remains on the order.
    EXPECT_EQ(valor("select count(*) from korva_pcp.item_tabela_pcp where id_tabela_pcp = $1", o), "1");
    EXPECT_TRUE(erros.isEmpty()) << erros.join('\n').toStdString();
}
