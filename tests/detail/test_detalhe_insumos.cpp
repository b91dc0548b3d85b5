// The inputs of an order on the detail: recomputed from the technical
// sheets, added by hand through the inputs editor with their checks, their
// flags in the grid, deleted by hand, and the inputs a closing found short.
#include "detail/U_ProgramacaoOrdemProducaoInsumosSemEstoque.h"
#include "editors/U_ProgramacaoOrdemProducaoDetalheInsumos.h"
#include "framework/dbcontrols.h"
#include "framework/dbgrid.h"
#include "tests/detail/detalhe_fixture.h"
#include "tests/spreadsheet/readers.h"

#include <QItemSelectionModel>
#include <QLabel>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QToolButton>

#include <set>

using namespace korva::test;
using korva::module::MsgType;

namespace {

// Fixture for the inputs tab. Its helpers build lines, materials, technical sheets and inputs
// directly through the admin session; the tests then drive the detail and read the resulting rows
// back.
class Insumos : public DetalheTeste {
protected:
    // Keys come from one shared sequence, so materials, sheets, products and closings made in one
    // test never collide.
    double novaChave() { return std::stod(*scalar(admin.get(), "select nextval('public.fixture_key')")); }

    // A line that keeps inputs, with its input warehouse and consumption
    // account (`ajustes` adds to them).
    double linhaDeInsumos(const std::string& ajustes = "")
    {
        // The warehouse and account written below belong to the planner's company, so that company
        // must be known first.
        if (empresa == 0)
            empresaDoPlanejador();
        // The upsert keeps warehouse 77 and account 3001 fixed across calls while moving them to
        // the current company. A second line in the same test reuses them.
        exec(admin.get(), "insert into korva_mat.almoxarifado (codigo_almoxarifado, codigo_empresa, nome)"
                          " values (77, $1, 'Insumos')"
                          " on conflict (codigo_almoxarifado) do update set codigo_empresa = excluded.codigo_empresa",
             {n(empresa)});
        exec(admin.get(), "insert into korva_fis.conta_contabil (codigo_conta_contabil, conta, ativa, codigo_empresa)"
                          " values (3001, '3.1.01.001', 1, $1)"
                          " on conflict (codigo_conta_contabil) do update set codigo_empresa = excluded.codigo_empresa",
             {n(empresa)});
        // Every such line controls inputs, takes them from warehouse 77 and charges account 3001.
        // Extra settings are appended as further assignments of the same update.
        std::string s = "controlar_insumo = 1, codigo_almoxarifado_insumo = 77, codigo_conta_contabil_consumo = 3001";
        if (!ajustes.empty())
            s += ", " + ajustes;
        return linha("D", s);
    }
    // Materials are measured in KG and default to type "I". The packaging case passes "E".
    double material(const std::string& nome, const std::string& tipo = "I")
    {
        const double m = novaChave();
        exec(admin.get(), "insert into korva_mat.material (codigo_material, nome, codigo_unidade_medida, tipo_material)"
                          " values ($1, $2, 'KG', $3)",
             {n(m), nome, tipo});
        return m;
    }
    // The item's product gets a sheet asking `quantidade` of the material
    // per unit; returns the sheet.
    double ficha(double item, double mat, double quantidade, int permite = 1)
    {
        // A type 'P' sheet with factor 1. An item of 100 units on a 0.5 sheet line should
        // therefore recompute to 50.
        const double f = novaChave();
        exec(admin.get(), "insert into korva_pcp.ficha_tecnica (id_ficha_tecnica, tipo, descricao, fator)"
                          " values ($1, 'P', 'Ficha', 1)",
             {n(f)});
        naFicha(f, mat, quantidade, permite);
        // The sheet is set on the product of the given item, so recomputing the order finds it
        // through that item.
        exec(admin.get(), "update korva_ven.produto set id_ficha_tecnica = $2 where sequencial_produto ="
                          " (select sequencial_produto from korva_pcp.item_tabela_pcp where id_item_tabela_pcp = $1)",
             {n(item), n(f)});
        return f;
    }
    // permite is stored as permite_alteracao; 0 gives a sheet input that may not be altered.
    void naFicha(double f, double mat, double quantidade, int permite = 1)
    {
        exec(admin.get(), "insert into korva_pcp.ficha_tecnica_item (id_ficha_tecnica_item, id_ficha_tecnica, tipo,"
                          " codigo_material, quantidade, codigo_unidade_medida, permite_alteracao)"
                          " values (nextval('public.fixture_key'), $1, 'M', $2, $3, 'KG', $4)",
             {n(f), n(mat), n(quantidade), std::to_string(permite)});
    }
    std::string codigoProduto(double item)
    {
        return valor("select p.codigo_produto from korva_ven.produto p join korva_pcp.item_tabela_pcp i"
                     " on i.sequencial_produto = p.sequencial_produto where i.id_item_tabela_pcp = $1",
                     item);
    }
    std::string linhasDaOrdem(double o)
    {
        // One string per order, sorted by material and then origin. coalesce turns no rows into
        // "", so "no inputs" compares as an empty string.
        return valor("select coalesce(string_agg(concat(codigo_material, '/', origem, '/', descartar, '/',"
                     " consumo_previsto), ',' order by codigo_material, origem), '')"
                     " from korva_pcp.item_tabela_pcp_insumo where id_tabela_pcp = $1",
                     o);
    }
    static void naAbaDeInsumos(Detalhe& d) { d.PageControl1->setCurrentWidget(d.tbInsumos); }
    // Answers the confirmation Yes before the recompute. The failing-recompute test scripts the
    // same question itself, because it also needs esperaErro before the click.
    void atualiza(Detalhe& d)
    {
        roteiro.expectMessage("Deseja Atualizar os Insumos?", MsgType::Confirmation,
                              korva::module::Yes | korva::module::No, korva::module::Yes);
        d.b_AtualizaInsumos->click();
    }
    // A new input of the material for the item's product, posted.
    static void posta(Detalhe& d, const QVariant& produto, const QVariant& codigoProduto, const QVariant& mat)
    {
        // Sets the fields the grid would and posts. Callers then check only the message shown and
        // whether the dataset is still in Insert.
        d.Q_Insumos.append();
        d.Q_Insumos.fieldByName("SEQUENCIAL_PRODUTO").setValue(produto);
        d.Q_Insumos.fieldByName("CODIGO_PRODUTO").setValue(codigoProduto);
        d.Q_Insumos.fieldByName("PRODUTO").setValue(QStringLiteral("Produto de Teste"));
        d.Q_Insumos.fieldByName("CODIGO_MATERIAL").setValue(mat);
        korva::module::guardSlot([&] { d.Q_Insumos.post(); });
    }
    // Every input row of the grid selected, as a click with Shift would.
    static void selecionaTodas(Detalhe& d)
    {
        // Expands the tree and selects only leaf rows: group rows are headings, not inputs.
        auto* grade = d.cxGridDBTableView1;
        grade->expandAll();
        QItemSelection todas;
        // The recursive lambda receives itself as a parameter, because a lambda cannot refer to
        // itself by name.
        const auto percorre = [&](const QModelIndex& pai, auto&& self) -> void {
            for (int r = 0; r < grade->model()->rowCount(pai); ++r) {
                const QModelIndex i = grade->model()->index(r, 0, pai);
                if (grade->model()->hasChildren(i))
                    self(i, self);
                else
                    todas.select(i, i);
            }
        };
        percorre(QModelIndex(), percorre);
        grade->selectionModel()->select(todas, QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
    double produtoDoItem(double item)
    {
        return std::stod(valor("select sequencial_produto from korva_pcp.item_tabela_pcp where id_item_tabela_pcp = $1", item));
    }
};

} // namespace

TEST_F(Insumos, RecomputingFollowsTheSheetsKeepsManualInputsAndAReclassificationComputesNothing)
{
    const double l = linhaDeInsumos();
    const double o = ordem(l);
    const double i = item(o, "quantidade_produzir = 100");
    const double sal = material("SAL");
    ficha(i, sal, 0.5);
    // A manual input of another material that exists before the recompute.
    const double manual = insumo(o, "origem = 'M', codigo_material = " + n(material("PIMENTA")));
    altera(o, [&](Detalhe& d) {
        naAbaDeInsumos(d);
        atualiza(d);
        // Two rows: the computed salt and the manual pepper, which the recompute keeps.
        EXPECT_EQ(d.Q_Insumos.recordCount(), 2);
        ASSERT_TRUE(d.Q_Insumos.locate("CODIGO_MATERIAL", {sal}));
        // 100 units to produce times 0.5 per unit gives 50, marked origin 'A' as computed.
        EXPECT_EQ(d.Q_Insumos.fieldByName("CONSUMO_PREVISTO").asFloat(), 50);
        EXPECT_EQ(d.Q_Insumos.fieldByName("ORIGEM").asString(), "A");
        EXPECT_FALSE(d.lblMensagemInsumos->isVisible());
    });
    // The manual row still has its key, so it was kept, not deleted and inserted again.
    EXPECT_EQ(valor("select count(*) from korva_pcp.item_tabela_pcp_insumo where id_item_tabela_pcp_insumo = $1", manual),
              "1");

    // A reclassification consumes nothing: the sheets are not asked.
    const double c = ordem(l, "operacao = 'C'");
    ficha(item(c, "quantidade_produzir = 10"), material("TRIPA"), 1);
    altera(c, [&](Detalhe& d) {
        naAbaDeInsumos(d);
        atualiza(d);
        EXPECT_EQ(d.Q_Insumos.recordCount(), 0);
    });
    EXPECT_EQ(linhasDaOrdem(c), "");
    // No error was collected over either opening.
    EXPECT_TRUE(erros.isEmpty()) << erros.join('\n').toStdString();
}

TEST_F(Insumos, AProductWithoutSheetHidesTheListAndNamesTheProduct)
{
    const double o = ordem(linhaDeInsumos());
    const double i = item(o);
    const std::string codigo = codigoProduto(i);
    altera(o, [&](Detalhe& d) {
        naAbaDeInsumos(d);
        atualiza(d);
        EXPECT_FALSE(d.cxGridDBTableView1->isVisible());
        EXPECT_FALSE(d.PanelInsumos->isVisible());
        EXPECT_TRUE(d.lblMensagemInsumos->isVisible());
        // The product's code sits between "\r" separators inside the message.
        EXPECT_EQ(d.lblMensagemInsumos->text(),
                  QString::fromStdString("Não foi Possível gerar os Insumos pois o(s) Produto(s) \r" + codigo
                                         + "\r não possuem Ficha Técnica."));
    });
    // A missing sheet writes nothing.
    EXPECT_EQ(linhasDaOrdem(o), "");
}

// Each check of a new input, in order: its text and kind, and whether the
// typed input stays for correction or is dropped.
TEST_F(Insumos, ANewInputIsCheckedInOrderAndTheLaterChecksDropIt)
{
    const double l = linhaDeInsumos();
    const double o = ordem(l);
    const double i = item(o);
    const double produto = produtoDoItem(i);
    const QString codigo = QString::fromStdString(codigoProduto(i));
    const double sal = material("SAL");
    const double usado = material("TRIPA");
    // TRIPA is already an input of the order, for the duplicate case.
    insumo(o, "origem = 'M', codigo_material = " + n(usado));
    // CARNE is the material of a product that has a non-cancelled weighed entry lot on this order,
    // for the already-weighed case.
    const double pesado = material("CARNE");
    const double feito = novaChave();
    exec(admin.get(), "insert into korva_ven.produto (sequencial_produto, codigo_produto, descricao, codigo_material)"
                      " values ($1::numeric, $1::text, 'Carne moída', $2)",
         {n(feito), n(pesado)});
    exec(admin.get(), "insert into korva_pcp.lote_entrada (id_lote_entrada, id_tabela_pcp, sequencial_produto, producao,"
                      " peso, cancelado) values (nextval('public.fixture_key'), $1, $2, 1, 10, 0)",
         {n(o), n(feito)});
    const double semConta = material("CORANTE");
    // The line loses its consumption account. A company-wide account exists only for type 'I', so
    // a material without a type finds none.
    exec(admin.get(), "update korva_pcp.linha_producao set codigo_conta_contabil_consumo = null where id_linha_producao = $1",
         {n(l)});
    exec(admin.get(), "insert into korva_pcp.conta_contabil_insumo (codigo_empresa, codigo_material, tipo_material,"
                      " codigo_conta_contabil) values ($1, null, 'I', 3001)",
         {n(empresa)});
    // Material 999001 has no type, so neither the line nor the type 'I' row gives it an account.
    exec(admin.get(), "insert into korva_mat.material (codigo_material, nome, codigo_unidade_medida, tipo_material)"
                      " values (999001, 'SEM TIPO', 'KG', null)");

    struct Caso {
        const char* nome;
        QVariant produto, codigoProduto, material;
        QString texto;
        MsgType tipo;
        bool fica; // the typed input stays for correction
    };
    // A product key that no item of the order carries, with a code made from it.
    const QString outroProduto = QString::number(produto + 100000, 'f', 0);
    // Each case passes every check before its own. The first four keep the typed input in Insert
    // for correction; the last two drop it back to Browse.
    const Caso casos[] = {
        {"no product", {}, {}, sal, "ATENÇÃO! É necessário informar um produto.", MsgType::Information, true},
        {"no material", produto, codigo, {}, "ATENÇÃO! É necessário informar um material.", MsgType::Information, true},
        {"product not made", produto + 100000, outroProduto, sal,
         "ATENÇÃO! Este produto não está relacionado na lista de \"Produtos a Produzir\".", MsgType::Information, true},
        {"material already there", produto, codigo, usado,
         "ATENÇÃO! Material já relacionado como insumo para o produto " + codigo + "-Produto de Teste",
         MsgType::Information, true},
        {"no account", produto, codigo, 999001.0,
         "Conta Contábil não Cadastrada! Verifique o Cadastro de Linha de Produção.", MsgType::Warning, false},
        {"already weighed", produto, codigo, pesado,
         "\"Operação não permitida! Já existe pesagem registrada para este produto nesta Ordem de Produção!",
         MsgType::Warning, false},
    };
    (void)semConta;
    altera(o, [&](Detalhe& d) {
        naAbaDeInsumos(d);
        for (const Caso& caso : casos) {
            SCOPED_TRACE(caso.nome);
            roteiro.expectMessage(caso.texto, caso.tipo, korva::module::Ok, korva::module::Ok);
            posta(d, caso.produto, caso.codigoProduto, caso.material);
            roteiro.verify();
            // The dataset is in Insert exactly when the case says the input stays. A leftover
            // insert is cancelled so the next case starts from Browse.
            EXPECT_EQ(d.Q_Insumos.state() == korva::db::DatasetState::Insert, caso.fica);
            if (d.Q_Insumos.state() == korva::db::DatasetState::Insert)
                d.Q_Insumos.cancel();
        }
    });
    // Nothing of the refused inputs reached the order.
    EXPECT_EQ(valor("select count(*) from korva_pcp.item_tabela_pcp_insumo where id_tabela_pcp = $1", o), "1");

    // Without an input warehouse on the line, after every other check.
    const double linhaSemAlmoxarifado = linhaDeInsumos();
    // Only this second line loses its warehouse. Its product and material are valid, so the post
    // reaches the warehouse check after all the others.
    exec(admin.get(), "update korva_pcp.linha_producao set codigo_almoxarifado_insumo = null where id_linha_producao = $1",
         {n(linhaSemAlmoxarifado)});
    const double semAlmoxarifado = ordem(linhaSemAlmoxarifado);
    const double i2 = item(semAlmoxarifado);
    altera(semAlmoxarifado, [&](Detalhe& d) {
        naAbaDeInsumos(d);
        // The warning names the line's id and description, both read from the database.
        roteiro.expectMessage(QString::fromStdString("Almoxarifado de Insumos não preenchido na Linha Produção: "
                                                     + valor("select id_linha_producao from korva_pcp.tabela_pcp"
                                                             " where id_tabela_pcp = $1", semAlmoxarifado)
                                                     + " - " + valor("select l.descricao from korva_pcp.tabela_pcp t"
                                                                     " join korva_pcp.linha_producao l using"
                                                                     " (id_linha_producao) where t.id_tabela_pcp = $1",
                                                                     semAlmoxarifado)
                                                     + ". Por favor Verifique!"),
                              MsgType::Warning, korva::module::Ok, korva::module::Ok);
        posta(d, produtoDoItem(i2), QString::fromStdString(codigoProduto(i2)), sal);
        // Refused and dropped: the dataset is back in Browse.
        EXPECT_EQ(d.Q_Insumos.state(), korva::db::DatasetState::Browse);
    });
    EXPECT_TRUE(erros.isEmpty()) << erros.join('\n').toStdString();
}

TEST_F(Insumos, APartialClosingLineAddsToTheOpenClosingAndWithoutOneAddsAndComputesNothing)
{
    // The line allows closing during elaboration, so inputs attach to an open closing.
    const double l = linhaDeInsumos("permite_fechar_op_elaboracao = 1");
    const double o = ordem(l);
    const double i = item(o, "quantidade_produzir = 10");
    ficha(i, material("SAL"), 1);
    altera(o, [&](Detalhe& d) {
        naAbaDeInsumos(d);
        atualiza(d);
        // Without an open closing the recompute computes nothing, and a manual append is refused.
        EXPECT_EQ(d.Q_Insumos.recordCount(), 0) << "no open closing, nothing computed";
        roteiro.expectMessage("Operação não permitida! Informe o Encerramento!", MsgType::Warning, korva::module::Ok,
                              korva::module::Ok);
        korva::module::guardSlot([&] { d.Q_Insumos.append(); });
        EXPECT_EQ(d.Q_Insumos.state(), korva::db::DatasetState::Browse);
    });
    const double encerramento = novaChave();
    // An open closing of type 'E'. A new input then defaults to that closing, the line's warehouse
    // 77 and manual origin 'M'.
    exec(admin.get(), "insert into korva_pcp.tabela_pcp_encerramento (id_tabela_pcp_encerramento, id_tabela_pcp,"
                      " data_encerramento, tipo_encerramento) values ($1, $2, '2024-03-16', 'E')",
         {n(encerramento), n(o)});
    altera(o, [&](Detalhe& d) {
        naAbaDeInsumos(d);
        d.Q_Insumos.append();
        EXPECT_EQ(d.Q_Insumos.fieldByName("ID_TABELA_PCP_ENCERRAMENTO").asFloat(), encerramento);
        EXPECT_EQ(d.Q_Insumos.fieldByName("CODIGO_ALMOXARIFADO").asFloat(), 77);
        EXPECT_EQ(d.Q_Insumos.fieldByName("ORIGEM").asString(), "M");
        d.Q_Insumos.cancel();
    });
    EXPECT_TRUE(erros.isEmpty()) << erros.join('\n').toStdString();
}

TEST_F(Insumos, AFixedInputsFlagFlipsBackAndAMergedLineWritesExactlyItsRows)
{
    const double l = linhaDeInsumos("permite_fechar_op_elaboracao = 1");
    const double o = ordem(l);
    item(o);
    // fixo may not be altered; embalagem is of packaging kind.
    const double fixo = insumo(o, "permite_alteracao = 0, especie = 'I'");
    const double embalagem = insumo(o, "especie = 'E', codigo_material = " + n(material("FILME", "E")));
    // Each call makes a closing on the given day. Salt is split over two closings and garlic sits
    // on a third.
    const auto encerramento = [&](const char* dia) {
        const double e = novaChave();
        exec(admin.get(), "insert into korva_pcp.tabela_pcp_encerramento (id_tabela_pcp_encerramento, id_tabela_pcp,"
                          " data_encerramento, tipo_encerramento) values ($1, $2, $3, 'E')",
             {n(e), n(o), dia});
        return e;
    };
    const double sal = material("SAL");
    const double a = insumo(o, "permite_alteracao = 1, especie = 'I', codigo_almoxarifado = 77, codigo_material = "
                                   + n(sal) + ", id_tabela_pcp_encerramento = " + n(encerramento("2024-03-16")));
    const double b = insumo(o, "permite_alteracao = 1, especie = 'I', codigo_almoxarifado = 77, codigo_material = "
                                   + n(sal) + ", id_tabela_pcp_encerramento = " + n(encerramento("2024-03-17")));
    const double outro = insumo(o, "permite_alteracao = 1, especie = 'I', codigo_material = " + n(material("ALHO"))
                                       + ", id_tabela_pcp_encerramento = " + n(encerramento("2024-03-18")));
    altera(o, [&](Detalhe& d) {
        naAbaDeInsumos(d);
        auto* modelo = d.cxGridDBTableView1->datasetModel();
        // Key 0 selects the merged salt line by material; any other key finds that row by its own
        // key.
        const auto celula = [&](double chave, const char* campo) {
            EXPECT_TRUE(d.Q_Insumos.locate(chave == 0 ? "CODIGO_MATERIAL" : "ID_ITEM_TABELA_PCP_INSUMO",
                                           {chave == 0 ? sal : chave}));
            return modelo->index(d.Q_Insumos.currentRow(), modelo->columnOf(QLatin1String(campo)));
        };
        roteiro.expectMessage("Operação não permitida! Este item não possui permissão para sofrer alteração na "
                              "produção no seu cadastro da ficha técnica.",
                              MsgType::Warning, korva::module::Ok, korva::module::Ok);
        // Checking discard on the fixed input is refused with the warning, and the field returns
        // to 0.
        modelo->setData(celula(fixo, "DESCARTAR"), Qt::Checked, Qt::CheckStateRole);
        EXPECT_EQ(d.Q_Insumos.fieldByName("DESCARTAR").asFloat(), 0) << "back to what it was";
        // Packaging is never drawn by requisition; an input may be.
        EXPECT_TRUE(modelo->flags(celula(fixo, "REQUISICAO")) & Qt::ItemIsUserCheckable);
        EXPECT_FALSE(modelo->flags(celula(embalagem, "REQUISICAO")) & Qt::ItemIsUserCheckable);

        // "<Todos>" merges the two closings' salt into one line.
        modelo->setData(celula(0, "DESCARTAR"), Qt::Checked, Qt::CheckStateRole);
        roteiro.verify();
    });
    for (double k : {a, b})
        EXPECT_EQ(valor("select descartar from korva_pcp.item_tabela_pcp_insumo where id_item_tabela_pcp_insumo = $1", k),
                  "1");
    EXPECT_EQ(valor("select descartar from korva_pcp.item_tabela_pcp_insumo where id_item_tabela_pcp_insumo = $1", outro),
              "0");
    EXPECT_EQ(valor("select descartar from korva_pcp.item_tabela_pcp_insumo where id_item_tabela_pcp_insumo = $1", fixo),
              "0");
    EXPECT_TRUE(erros.isEmpty()) << erros.join('\n').toStdString();
}

TEST_F(Insumos, AMergedLineChangedMeanwhileIsRefusedAndWritesNothing)
{
    const double l = linhaDeInsumos("permite_fechar_op_elaboracao = 1");
    const double o = ordem(l);
    item(o);
    const double sal = material("SAL");
    // Two salt rows on two closings, so the grid shows them as one merged line.
    std::vector<double> linhas;
    for (const char* dia : {"2024-03-16", "2024-03-17"}) {
        const double e = novaChave();
        exec(admin.get(), "insert into korva_pcp.tabela_pcp_encerramento (id_tabela_pcp_encerramento, id_tabela_pcp,"
                          " data_encerramento, tipo_encerramento) values ($1, $2, $3, 'E')",
             {n(e), n(o), dia});
        linhas.push_back(insumo(o, "permite_alteracao = 1, especie = 'I', codigo_almoxarifado = 77, codigo_material = " + n(sal)
                                       + ", id_tabela_pcp_encerramento = " + n(e)));
    }
    erroPeloDialogo();
    altera(o, [&](Detalhe& d) {
        naAbaDeInsumos(d);
        // Another planner changes one of the rows after the list was read.
        exec(admin.get(), "update korva_pcp.item_tabela_pcp_insumo set requisicao = 1 where id_item_tabela_pcp_insumo = $1",
             {n(linhas[1])});
        auto* modelo = d.cxGridDBTableView1->datasetModel();
        ASSERT_TRUE(d.Q_Insumos.locate("CODIGO_MATERIAL", {sal}));
        esperaErro();
        // Discard on the merged line would write both rows. Because one changed after reading,
        // neither may get 1, including the unchanged one.
        modelo->setData(modelo->index(d.Q_Insumos.currentRow(), modelo->columnOf("DESCARTAR")), Qt::Checked,
                        Qt::CheckStateRole);
        roteiro.verify();
    });
    for (double k : linhas)
        EXPECT_EQ(valor("select descartar from korva_pcp.item_tabela_pcp_insumo where id_item_tabela_pcp_insumo = $1", k),
                  "0");
    // One message for the refusal.
    EXPECT_EQ(exibidos.size(), 1);
}

TEST_F(Insumos, DeletingRefusesSheetInputsAndRemovesOnlyTheCurrentManualOne)
{
    const double o = ordem(linhaDeInsumos());
    item(o);
    const double gerado = insumo(o, "codigo_material = " + n(material("SAL")));
    const double m1 = insumo(o, "origem = 'M', codigo_material = " + n(material("ALHO")));
    const double m2 = insumo(o, "origem = 'M', codigo_material = " + n(material("CEBOLA")));
    altera(o, [&](Detalhe& d) {
        naAbaDeInsumos(d);
        roteiro.expectMessage("É necessário selecionar o(s) insumo(s) a ser(em) excluído(s)!", MsgType::Information,
                              korva::module::Ok, korva::module::Ok);
        // With nothing selected, delete asks for a selection and removes nothing.
        d.cxGridDBTableView1->clearSelection();
        d.b_excluirInsumo->click();

        d.cxGridDBTableView1->expandAll();
        selecionaTodas(d);
        // Everything is selected but the current row is the sheet input, so the confirmation is
        // followed by the refusal and nothing is removed.
        ASSERT_TRUE(d.Q_Insumos.locate("ID_ITEM_TABELA_PCP_INSUMO", {gerado}));
        roteiro.expectMessage("Deseja excluir o(s) registro(s) selecionado(s)?", korva::module::Yes);
        roteiro.expectMessage("Não é permitido excluir um insumo inserido pela Ficha Técnica!", MsgType::Warning,
                              korva::module::Ok, korva::module::Ok);
        d.b_excluirInsumo->click();

        selecionaTodas(d);
        // Now the current row is m1. Although m2 is selected too, only m1 goes, and the count
        // drops from 3 to 2.
        ASSERT_TRUE(d.Q_Insumos.locate("ID_ITEM_TABELA_PCP_INSUMO", {m1}));
        roteiro.expectMessage("Deseja excluir o(s) registro(s) selecionado(s)?", korva::module::Yes);
        d.b_excluirInsumo->click();
        roteiro.verify();
        EXPECT_EQ(d.Q_Insumos.recordCount(), 2);
    });
    const auto existe = [&](double k) {
        return valor("select count(*) from korva_pcp.item_tabela_pcp_insumo where id_item_tabela_pcp_insumo = $1", k);
    };
    EXPECT_EQ(existe(gerado), "1");
    EXPECT_EQ(existe(m1), "0");
    EXPECT_EQ(existe(m2), "1");
    EXPECT_TRUE(erros.isEmpty()) << erros.join('\n').toStdString();
}

TEST_F(Insumos, AnInputAddedThroughTheEditorIsStoredWithItsAccountAndShownInBlue)
{
    const double o = ordem(linhaDeInsumos());
    const double i = item(o);
    const QString codigo = QString::fromStdString(codigoProduto(i));
    const double sal = material("SAL");
    altera(o, [&](Detalhe& d) {
        naAbaDeInsumos(d);
        // The editor opens as a modal dialog. Typing the product code fills its name, typing the
        // material code fills its name, and Grava stores the input.
        roteiro.expectModal("F_ProgramacaoOrdemProducaoDetalheInsumos", [&](QDialog& f) {
            auto& e = static_cast<TF_ProgramacaoOrdemProducaoDetalheInsumos&>(f);
            EXPECT_TRUE(e.DBEditCodigoProduto->isEnabled());
            digitaESai(e, e.DBEditCodigoProduto, codigo);
            EXPECT_EQ(e.DBEditProduto->text(), "Produto de Teste");
            digitaESai(e, e.DBEditCodigoMaterial, QString::number(sal, 'f', 0));
            EXPECT_EQ(e.DBEditMaterial->text(), "SAL");
            e.B_Grava->click();
        });
        d.b_adicionarInsumo->click();
        roteiro.verify();
        ASSERT_TRUE(d.Q_Insumos.locate("CODIGO_MATERIAL", {sal}));
        auto* modelo = d.cxGridDBTableView1->datasetModel();
        // The new manual input's material name is painted blue.
        EXPECT_EQ(modelo->data(modelo->index(d.Q_Insumos.currentRow(), modelo->columnOf("DESCRICAO_MATERIAL")),
                               Qt::ForegroundRole)
                      .value<QBrush>()
                      .color(),
                  QColor(Qt::blue));
    });
    // Stored as manual, with the line's account 3001, warehouse 77 and the material's unit KG.
    EXPECT_EQ(valor("select concat(origem, '/', codigo_conta_contabil, '/', codigo_almoxarifado, '/', codigo_unidade_medida)"
                    " from korva_pcp.item_tabela_pcp_insumo where id_tabela_pcp = $1",
                    o),
              "M/3001/77/KG");
    EXPECT_TRUE(erros.isEmpty()) << erros.join('\n').toStdString();
}

TEST_F(Insumos, TheMaterialSearchOffersNeitherBlockedMaterialsNorOnesTheProductAlreadyUses)
{
    const double o = ordem(linhaDeInsumos());
    const double a = produtoDoItem(item(o));
    const double livre = material("LIVRE");
    const double bloqueado = material("BLOQUEADO");
    const double desbloqueado = material("DESBLOQUEADO");
    const double usado = material("USADO");
    // bloqueado has only a block row. desbloqueado has a 'D' row after its block and must still be
    // offered.
    exec(admin.get(), "insert into korva_mat.historico_bloqueio_material (id_historico_bloqueio_material, data, tipo,"
                      " codigo_material) values (1, now(), 'B', $1), (2, now(), 'B', $2), (3, now(), 'D', $2)",
         {n(bloqueado), n(desbloqueado)});
    insumo(o, "origem = 'M', codigo_material = " + n(usado));
    const auto oferecidos = [&](const QVariant& produto) {
        // Runs the editor's search SQL on the screen's connection with the order and product, and
        // collects the first column as codes.
        korva::db::Dataset q(&tela->connection(), "Q_Pesquisa");
        q.setSql(TF_ProgramacaoOrdemProducaoDetalheInsumos::sqlPesquisaMaterial());
        q.param("id_tabela_pcp") = o;
        q.param("sequencial_produto") = produto;
        q.open();
        std::set<double> codigos;
        for (q.first(); !q.eof(); q.next())
            codigos.insert(q.field(0).asFloat());
        return codigos;
    };
    // Opens the screen so its connection exists for the search.
    abre();
    const std::set<double> paraA = oferecidos(a);
    EXPECT_TRUE(paraA.count(livre));
    EXPECT_TRUE(paraA.count(desbloqueado));
    EXPECT_FALSE(paraA.count(bloqueado));
    EXPECT_FALSE(paraA.count(usado));
    // The used material is excluded only for the product that already uses it.
    EXPECT_TRUE(oferecidos(a + 1).count(usado)) << "another product may still take it";
}

TEST_F(Insumos, AFailingRecomputeShowsTheDatabasesMessageAndLeavesTheInputsAsTheyWere)
{
    const double o = ordem(linhaDeInsumos());
    const double i = item(o, "quantidade_produzir = 100");
    // The second input of the sheet fails: the first is written by then.
    naFicha(ficha(i, material("SAL"), 0.5), material("ALHO"), 0.1);
    const double antigo = insumo(o, "consumo_previsto = 7");
    // At 100 units, salt gives 50 and garlic 10. The trigger rejects computed rows of exactly 10,
    // so garlic fails after salt was written.
    exec(admin.get(), R"(create or replace function public.falha_insumo() returns trigger language plpgsql as $$
begin
    if new.origem = 'A' and new.consumo_previsto = 10 then
        raise exception 'estoque bloqueado para inventário';
    end if;
    return new;
end $$)");
    exec(admin.get(), "create trigger falha_insumo before insert or update on korva_pcp.item_tabela_pcp_insumo"
                      " for each row execute function public.falha_insumo()");
    const std::string antes = linhasDaOrdem(o);
    erroPeloDialogo();
    altera(o, [&](Detalhe& d) {
        naAbaDeInsumos(d);
        const int linhas = d.Q_Insumos.recordCount();
        // Scripted directly instead of through atualiza, so esperaErro can come between the
        // question and the click.
        roteiro.expectMessage("Deseja Atualizar os Insumos?", korva::module::Yes);
        esperaErro();
        d.b_AtualizaInsumos->click();
        roteiro.verify();
        // The grid keeps the row count it had before the failure.
        EXPECT_EQ(d.Q_Insumos.recordCount(), linhas);
    });
    exec(admin.get(), "drop trigger falha_insumo on korva_pcp.item_tabela_pcp_insumo");
    // Salt's row is gone again and the old input is still at 7, so the partial write was undone.
    EXPECT_EQ(linhasDaOrdem(o), antes);
    (void)antigo;
    ASSERT_EQ(exibidos.size(), 1);
    // The database's own exception text reaches the planner.
    EXPECT_TRUE(exibidos[0].contains("estoque bloqueado para inventário")) << exibidos[0].toStdString();
}

TEST_F(Insumos, ShortInputsListOnlyWhatThisSessionsClosingRecorded)
{
    const double o = ordem(linhaDeInsumos());
    abre();
    korva::db::Connection& c = tela->connection();
    // The screen's server process id, read through its own connection, is the session key of the
    // short-inputs table.
    korva::db::Dataset pid(&c, "Q_Pid");
    pid.setSql("select pg_backend_pid()");
    pid.open();
    const double sessao = pid.field(0).asFloat();
    // Two rows for the order, one under this session and one under another session id; only the
    // first may be listed.
    exec(admin.get(), "insert into korva_pcp.temp_item_consumo_sem_estoque (id_sessao, id_tabela_pcp, codigo_material,"
                      " descricao, qtde, qtde_estoque, codigo_almoxarifado, codigo_unidade_medida)"
                      " values ($1, $2, 1, 'SAL', 10, 4, 77, 'KG'), ($1 + 100000, $2, 2, 'ALHO', 5, 1, 77, 'KG')",
         {n(sessao), n(o)});
    TF_ProgramacaoOrdemProducaoInsumosSemEstoque semEstoque(c);
    EXPECT_TRUE(semEstoque.VerificaInsumosSemEstoque(o));
    EXPECT_EQ(semEstoque.Q_InsumosSemEstoque.recordCount(), 1);
    // 10 needed less 4 in stock gives 6.
    EXPECT_EQ(semEstoque.Q_InsumosSemEstoque.fieldByName("DIFERENCA").asFloat(), 6);
    auto* modelo = semEstoque.cxGridInsumos->datasetModel();
    // The quantity is displayed with a comma and five decimals.
    EXPECT_EQ(modelo->data(modelo->index(0, modelo->columnOf("QTDE")), Qt::DisplayRole).toString(), "10,00000");

    // The list goes to a spreadsheet as shown.
    QTemporaryDir pasta;
    const QString arquivo = pasta.filePath("sem_estoque.xlsx");
    // The save dialog is answered with a file in a temporary folder, which is removed when pasta
    // goes out of scope.
    roteiro.expectSaveFile("Exportar dados do grid", arquivo);
    roteiro.expectMessage("Exportação do grid concluída.", korva::module::Ok);
    semEstoque.btnExportarExcel->click();
    roteiro.verify();
    const auto planilha = readBack(arquivo);
    // A header row plus one data row: the header in column 4, SAL in column 1 and the difference 6
    // in column 6.
    ASSERT_EQ(planilha.rows.size(), 2u);
    EXPECT_EQ(planilha.at(0, 4).value.toString(), "Requisitado");
    EXPECT_EQ(planilha.at(1, 1).value.toString(), "SAL");
    EXPECT_DOUBLE_EQ(planilha.at(1, 6).value.toDouble(), 6);

    // Another order has no rows for this session, so the check returns false.
    EXPECT_FALSE(semEstoque.VerificaInsumosSemEstoque(o + 1));
}

TEST_F(Insumos, UnderJointProductionTheEditorLocksTheProductAndSavesWithout)
{
    // Both the line and the order use joint production.
    const double o = ordem(linhaDeInsumos("producao_conjunta = 1"), "producao_conjunta = 1");
    item(o);
    const double sal = material("SAL");
    altera(o, [&](Detalhe& d) {
        // The joint-production tab has its own add button, used below.
        d.PageControl1->setCurrentWidget(d.tbOutrosInsumosConjunto);
        roteiro.expectModal("F_ProgramacaoOrdemProducaoDetalheInsumos", [&](QDialog& f) {
            auto& e = static_cast<TF_ProgramacaoOrdemProducaoDetalheInsumos&>(f);
            // The product fields are disabled, so the input is saved with no product.
            EXPECT_FALSE(e.DBEditCodigoProduto->isEnabled());
            EXPECT_FALSE(e.btnProduto->isEnabled());
            digitaESai(e, e.DBEditCodigoMaterial, QString::number(sal, 'f', 0));
            e.B_Grava->click();
        });
        d.b_adicionarInsumoConjunto->click();
        roteiro.verify();
    });
    // concat gives origin M, 0 from coalesce for the missing product, then the material.
    EXPECT_EQ(valor("select concat(origem, '/', coalesce(sequencial_produto, 0), '/', codigo_material)"
                    " from korva_pcp.item_tabela_pcp_insumo where id_tabela_pcp = $1",
                    o),
              "M/0/" + n(sal));
    EXPECT_TRUE(erros.isEmpty()) << erros.join('\n').toStdString();
}

TEST_F(Insumos, TheKindIsChosenFromItsListAndShownByName)
{
    const double o = ordem(linhaDeInsumos());
    item(o);
    const double livre = insumo(o, "permite_alteracao = 1, especie = 'I', codigo_almoxarifado = 77");
    altera(o, [&](Detalhe& d) {
        naAbaDeInsumos(d);
        auto* modelo = d.cxGridDBTableView1->datasetModel();
        ASSERT_TRUE(d.Q_Insumos.locate("ID_ITEM_TABELA_PCP_INSUMO", {livre}));
        const QModelIndex especie = modelo->index(d.Q_Insumos.currentRow(), modelo->columnOf("ESPECIE"));
        EXPECT_EQ(modelo->data(especie, Qt::DisplayRole).toString(), "Insumo");
        // Each choice is a list whose second element is the name shown; the first choice is
        // "Embalagem".
        const QVariantList escolhas = modelo->data(especie, korva::framework::ChoicesRole).toList();
        ASSERT_EQ(escolhas.size(), 2);
        EXPECT_EQ(escolhas[0].toList().value(1).toString(), "Embalagem");
        // The kind is set by its code through the edit role; the grid then shows its name and the
        // database stores 'E'.
        EXPECT_TRUE(modelo->setData(especie, QStringLiteral("E"), Qt::EditRole));
        ASSERT_TRUE(d.Q_Insumos.locate("ID_ITEM_TABELA_PCP_INSUMO", {livre}));
        EXPECT_EQ(modelo->data(modelo->index(d.Q_Insumos.currentRow(), modelo->columnOf("ESPECIE")), Qt::DisplayRole)
                      .toString(),
                  "Embalagem");
    });
    EXPECT_EQ(valor("select especie from korva_pcp.item_tabela_pcp_insumo where id_item_tabela_pcp_insumo = $1", livre),
              "E");
    EXPECT_TRUE(erros.isEmpty()) << erros.join('\n').toStdString();
}

// Two items of one product in one process are one line of inputs, counted once.
TEST_F(Insumos, TwoItemsOfOneProductInOneProcessDoNotCountItsInputsTwice)
{
    const double l = linhaDeInsumos();
    // A process at sequence 3 on the line, which the grid shows as "3 - Embalagem".
    const double processo = novaChave();
    exec(admin.get(), "insert into korva_pcp.processo (id_processo, descricao) values ($1, 'Embalagem')", {n(processo)});
    exec(admin.get(), "insert into korva_pcp.linha_producao_processo (id_linha_producao, id_processo, sequencia)"
                      " values ($1, $2, 3)",
         {n(l), n(processo)});
    const double o = ordem(l);
    item(o, "id_processo = " + n(processo));
    item(o, "id_processo = " + n(processo));
    insumo(o, "consumo_previsto = 5, consumo_teorico = 4, consumo_real = 3");
    altera(o, [&](Detalhe& d) {
        naAbaDeInsumos(d);
        // One row with its stored values, 5 and 3, rather than 10 and 6 from counting both items.
        ASSERT_EQ(d.Q_Insumos.recordCount(), 1);
        EXPECT_EQ(d.Q_Insumos.fieldByName("CONSUMO_PREVISTO").asFloat(), 5);
        EXPECT_EQ(d.Q_Insumos.fieldByName("CONSUMO_REAL").asFloat(), 3);
        EXPECT_EQ(d.Q_Insumos.fieldByName("PROCESSO").asString(), "3 - Embalagem");
    });
}
