// The item editor's fields as the planner fills them: the product brings its
// sales order, front layout, limits and pieces; the sales order, customer
// order, lot, language, layouts, chamber and address each say what is wrong
// with their own text; F3 opens a field's own search. Leaving a field
// writes nothing to the database: only the save does.
#include "editors/U_ProgramacaoOrdemProducaoDetalheItem.h"
#include "framework/dbcontrols.h"
#include "lookups/C_PesquisaGlobal5.h"
#include "tests/detail/detalhe_fixture.h"

#include <QApplication>
#include <QComboBox>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

using namespace korva::test;
using korva::module::MsgType;
using Editor = TF_ProgramacaoOrdemProducaoDetalheItem;
namespace btn = korva::module;

namespace {

// Fixture for the item editor's fields: helpers insert rows through the admin connection with
// fresh keys, open the editor on the order's item tab, type into a field and trigger its exit, and
// register in roteiro the message boxes and search dialogs each step should raise.
class Campos : public DetalheTeste {
protected:
    // The suite's cases share one database: each starts without yield families.
    void SetUp() override
    {
        // The base setup runs before the configuration change. Yield families then stay off unless
        // a case turns them back on, as the deboning case does.
        DetalheTeste::SetUp();
        configura("utiliza_rendimento = 0");
    }
    // Each call takes the next value of public.fixture_key, so rows made by different cases never
    // share a key in the shared database. The text is parsed to a double, and the optional is
    // dereferenced on the assumption that the query returns a row.
    double novaChave() { return std::stod(*scalar(admin.get(), "select nextval('public.fixture_key')")); }
    // A finished product of a line of miudos, so that deboning orders take it.
    double produtoAcabado(const std::string& descricao, const std::string& ajustes = "")
    {
        // The product row comes first; the two updates that follow act on every matching row in
        // the tables, not only on this product's.
        const double p = produto(descricao);
        // Only lines with no origin become 'P'. A line given another origin, such as 'C', keeps
        // it.
        exec(admin.get(), "update korva_ven.linha set origem = 'P' where origem is null");
        // Materials of any product that still have no type become 'P'. This also reaches products
        // created by item() before this call.
        exec(admin.get(), "update korva_mat.material m set tipo_material = 'P' where m.tipo_material is null"
                          " and exists (select 1 from korva_ven.produto p where p.codigo_material = m.codigo_material)");
        // The settings are a raw SQL fragment placed into the SET clause, for example "peso_bruto
        // = 20, limite_peso_minimo = null". With no settings, the update is skipped.
        if (!ajustes.empty())
            exec(admin.get(), "update korva_ven.produto set " + ajustes + " where sequencial_produto = $1", {n(p)});
        return p;
    }
    QString codigo(double produto)
    {
        // Returns the product's code, the text the planner types into the product field, read by
        // its sequential key.
        return QString::fromStdString(valor("select codigo_produto from korva_ven.produto where sequencial_produto = $1",
                                            produto));
    }
    // A sales order of the company with one item of the product.
    double ordemVenda(double produto, const std::string& ajustes = "", const std::string& ajustesItem = "")
    {
        // The sales order belongs to the fixture's company and always has the description the
        // tests later expect to see in DESCRICAO_ORDEM_VENDA.
        const double ov = novaChave();
        exec(admin.get(), "insert into korva_ven.ordem_venda (id_ordem_venda, descricao, codigo_empresa)"
                          " values ($1, 'Pedido de exportação', $2)",
             {n(ov), n(empresa)});
        // The order's single item is inserted before the order settings are applied. The item
        // settings apply to that item only, for example its front layout.
        itemOrdemVenda(ov, produto, ajustesItem);
        // Order settings such as "situacao_conclusao_expedicao = 1" mark the order as shipped
        // after it has been created.
        if (!ajustes.empty())
            exec(admin.get(), "update korva_ven.ordem_venda set " + ajustes + " where id_ordem_venda = $1", {n(ov)});
        return ov;
    }
    void itemOrdemVenda(double ov, double produto, const std::string& ajustes = "")
    {
        // Each item gets its own key, so the same order can hold the same product twice. The first
        // case uses this to make an order that asks for a product twice.
        const double i = novaChave();
        exec(admin.get(), "insert into korva_ven.ordem_venda_item (id_ordem_venda_item, id_ordem_venda,"
                          " sequencial_produto, quantidade, valor_unitario) values ($1, $2, $3, 1000, 10)",
             {n(i), n(ov), n(produto)});
        if (!ajustes.empty())
            exec(admin.get(), "update korva_ven.ordem_venda_item set " + ajustes + " where id_ordem_venda_item = $1",
                 {n(i)});
    }
    // A layout is active by default. Passing 0 stores an inactive one, which the search, pallet
    // and front layout cases rely on.
    double layout(const std::string& descricao, int ativo = 1)
    {
        const double id = novaChave();
        exec(admin.get(), "insert into korva_ven.layout_exp (id_layout_exp, descricao, ativo, codigo_empresa)"
                          " values ($1, $2, $3, $4)",
             {n(id), descricao, std::to_string(ativo), n(empresa)});
        return id;
    }
    // Every item as stored, with its row version.
    std::string itens()
    {
        // Each item contributes id/xmin, ordered by id. Any insert, delete or update of a row
        // changes the text, because an update gives the row a new xmin. With no rows, the
        // aggregate is null and reads as "<nenhum>".
        return scalar(admin.get(), "select string_agg(concat_ws('/', id_item_tabela_pcp, xmin), ';'"
                                   " order by id_item_tabela_pcp) from korva_pcp.item_tabela_pcp")
            .value_or("<nenhum>");
    }
    // The item in the editor (a new one for 0); the body runs while it shows
    // and must leave the database as it found it; the item's changes are
    // dropped afterwards.
    void editor(Detalhe& d, double i, const std::function<void(Editor&)>& corpo)
    {
        // The item tab is brought forward before its add or modify button is pressed.
        d.PageControl1->setCurrentWidget(d.TabItensProduzir);
        // For an existing item, the dataset is positioned on it so that the modify button edits
        // that row. The ASSERT ends only this helper, not the calling case.
        if (i != 0) {
            ASSERT_TRUE(d.Q_ItemTabelaPCP.locate("ID_ITEM_TABELA_PCP", {i}));
        }
        // The snapshot is taken before the dialog opens and compared inside it, before any cancel,
        // so only what the fields did while the dialog was showing is checked.
        const std::string antes = itens();
        // The handler must be registered before the click at the end, because the click opens the
        // modal dialog and the handler runs inside that modal call.
        roteiro.expectModal("F_ProgramacaoOrdemProducaoDetalheItem", [&](QDialog& f) {
            auto& e = static_cast<Editor&>(f);
            // The editor becomes the active window so that focus and key events reach its fields.
            QApplication::setActiveWindow(&e);
            corpo(e);
            EXPECT_EQ(itens(), antes) << "leaving the fields wrote to the database";
            // If the body has already saved and closed the dialog, nothing remains to undo.
            // Otherwise the dataset edit is cancelled before the dialog is rejected, so the item's
            // changes are dropped.
            if (f.isVisible()) {
                d.Q_ItemTabelaPCP.cancel();
                f.reject();
            }
        });
        (i != 0 ? d.b_modificaItem : d.b_addItem)->click();
        // Checks that every modal dialog and message registered for this editor actually appeared.
        roteiro.verify();
    }
    // The planner enters the field, types (nothing: clears it) and leaves;
    // a refusal ends the exit as it ends it on screen.
    static void digita(Editor& e, QLineEdit* campo, const QString& texto)
    {
        // guardSlot wraps the whole exit. When the exit handler refuses, the remaining steps of
        // that handler stop as they would in a slot on screen, and the calling case carries on.
        korva::module::guardSlot([&] {
            QApplication::setActiveWindow(&e);
            campo->setFocus();
            // Selecting all first means typed text replaces the old value, and Delete on the
            // selection empties the field.
            campo->selectAll();
            if (texto.isEmpty())
                QTest::keyClick(campo, Qt::Key_Delete);
            else
                QTest::keyClicks(campo, texto);
            // The exit handler is called directly in place of moving the focus away, so the focus
            // stays on the field afterwards.
            e.ExecutaOnExit();
        });
    }
    static korva::db::Field campo(Editor& e, const char* nome)
    {
        // Reads the dataset field behind the editor's data source. This is the record being
        // edited, not the text shown in a widget.
        return e.DS_ItemTabelaPCP->dataSet()->fieldByName(QLatin1String(nome));
    }
    static QString texto(Editor& e, const char* nome) { return campo(e, nome).asString(); }
    void esperaMensagem(const QString& texto, MsgType tipo)
    {
        // The message must show this text with this type. Ok is both the only button offered and
        // the answer given.
        roteiro.expectMessage(texto, tipo, btn::Ok, btn::Ok);
    }
    // The search dialog finds the row whose column equals the word and takes it.
    void escolhe(const QString& coluna, const QString& palavra, QStringList* colunas = nullptr)
    {
        // The column and word are captured by value because the handler runs later, when the
        // search opens. The column list is written through the pointer, so the caller keeps it
        // alive until its verify.
        roteiro.expectModal(QStringLiteral("F_PesquisaGlobal5"), [coluna, palavra, colunas](QDialog& f) {
            auto& p = static_cast<TF_PesquisaGlobal5&>(f);
            // When asked, the offered column names are recorded before any choice, so a case can
            // check which columns the search exposes.
            if (colunas)
                for (int i = 0; i < p.ComboBox1->count(); ++i)
                    *colunas << p.ComboBox1->itemText(i);
            // If the column is not offered, findText returns -1 and the combo is left with no
            // selection.
            p.ComboBox1->setCurrentIndex(p.ComboBox1->findText(coluna));
            p.ComboBox2->setCurrentIndex(p.ComboBox2->findText(QStringLiteral("=")));
            p.Word_Search->setText(palavra);
            // Localizar runs the search; the row whose column equals the word is the one taken
            // back into the editor.
            p.B_Localizar->click();
        });
    }
};

} // namespace

// Only a product with exactly one open sales order, asking it once, gets it.
TEST_F(Campos, AProductInOneOpenSalesOrderBringsItAndTwoOrdersOrOneAskingTwiceBringNothing)
{
    // An order of a "D" line. Its detail form is opened once and serves all three cases.
    const double o = ordem(linha("D"));
    const double unica = produtoAcabado("Picanha");
    const double ovUnica = ordemVenda(unica);
    // A second, shipped order of the same product does not count, so the product still has exactly
    // one open order.
    ordemVenda(unica, "situacao_conclusao_expedicao = 1"); // shipped: not counted
    const double duas = produtoAcabado("Maminha");
    // Two open orders of the same product: the editor must pick neither.
    ordemVenda(duas);
    ordemVenda(duas);
    const double duasVezes = produtoAcabado("Fraldinha");
    // One order holding the product in two items. This also brings nothing.
    itemOrdemVenda(ordemVenda(duasVezes), duasVezes);
    struct Caso {
        const char* nome;
        double produto;
        QVariant ordemVenda;
    };
    const Caso casos[] = {{"one open sales order", unica, ovUnica},
                          {"two open sales orders", duas, QVariant()},
                          {"one sales order asking it twice", duasVezes, QVariant()}};
    // altera opens the order's detail form; every case adds a new item in that same form.
    altera(o, [&](Detalhe& d) {
        for (const Caso& caso : casos) {
            SCOPED_TRACE(caso.nome);
            editor(d, 0, [&](Editor& e) {
                // Typing the product code and leaving the field is what fills the sales order.
                digita(e, e.edtProduto, codigo(caso.produto));
                EXPECT_EQ(campo(e, "SEQUENCIAL_PRODUTO").asFloat(), caso.produto);
                EXPECT_EQ(campo(e, "ID_ORDEM_VENDA").value().toDouble(), caso.ordemVenda.toDouble());
                EXPECT_EQ(texto(e, "DESCRICAO_ORDEM_VENDA"),
                          caso.ordemVenda.isNull() ? QString() : QStringLiteral("Pedido de exportação"));
            });
        }
    });
    // Anything gathered in erros while the form ran fails the case, with every entry listed.
    EXPECT_TRUE(erros.isEmpty()) << erros.join('\n').toStdString();
}

// The product's own front layout wins over the one its sales order names;
// a product without one leaves the field empty for the planner.
TEST_F(Campos, AChangedProductTakesItsOwnFrontLayoutOverTheSalesOrdersAndNoneLeavesItOpen)
{
    const double o = ordem(linha("D"));
    // Two distinct layouts, so the test can tell whether the product's layout or the sales order's
    // layout was taken.
    const double doPedido = layout("Testeira do pedido");
    const double doProduto = layout("Testeira do produto");
    const double comPadrao = produtoAcabado("Contrafilé", "id_layout_test_padrao = " + n(doProduto));
    // The order item names the other layout; the product's default must still win.
    ordemVenda(comPadrao, "", "layout_testeira = " + n(doPedido));
    const double semPadrao = produtoAcabado("Cupim");
    // This product has no default but its order names a layout. The field still stays empty, so
    // the order's layout is never copied.
    ordemVenda(semPadrao, "", "layout_testeira = " + n(doPedido));
    altera(o, [&](Detalhe& d) {
        editor(d, 0, [&](Editor& e) {
            digita(e, e.edtProduto, codigo(comPadrao));
            EXPECT_EQ(campo(e, "ID_LAYOUT_EXP").asFloat(), doProduto);
            EXPECT_EQ(texto(e, "DESCRICAO_LAYOUT"), "Testeira do produto");
            // When the product supplies the front layout, both the field and its search button are
            // locked.
            EXPECT_FALSE(e.edtLayoutExp->isEnabled());
            EXPECT_FALSE(e.btnLayoutExp->isEnabled());
        });
        editor(d, 0, [&](Editor& e) {
            digita(e, e.edtProduto, codigo(semPadrao));
            EXPECT_FALSE(campo(e, "ID_ORDEM_VENDA").isNull()) << "its sales order came with it";
            EXPECT_TRUE(campo(e, "ID_LAYOUT_EXP").isNull());
            EXPECT_TRUE(campo(e, "DESCRICAO_LAYOUT").isNull());
            EXPECT_TRUE(e.edtLayoutExp->isEnabled());
            EXPECT_TRUE(e.btnLayoutExp->isEnabled());
        });
    });
    EXPECT_TRUE(erros.isEmpty()) << erros.join('\n').toStdString();
}

// Weight limits from the register, or the gross weight within the company's
// tolerance; pieces as the line counts them.
TEST_F(Campos, ANewItemTakesItsLimitsFromTheGrossWeightAndItsPiecesAsTheLineCountsThem)
{
    // Sets up the planner's company before its parameters are written. The 5 % below is the
    // tolerance around the gross weight.
    empresaDoPlanejador();
    exec(admin.get(), "update korva_pcp.parametros set percentual_variacao_peso = 5 where codigo_empresa = $1",
         {n(empresa)});
    struct Caso {
        const char* nome;
        std::string linha;
        std::string produto;
        double minimo, maximo, pecasMinimo, pecasMaximo;
    };
    // First case: 20 × 0.95 = 19 and 20 × 1.05 = 21, with pieces 1/1 because the line does not
    // count pieces. Second case: the registered limits 18/23 win over the gross weight, and the
    // line counts pieces, so 2/8 comes from the product.
    const Caso casos[] = {
        {"gross weight 20 within 5 %, pieces not counted", "informar_qtde_pecas = 0",
         "peso_bruto = 20, limite_peso_minimo = null, limite_peso_maximo = null", 19, 21, 1, 1},
        {"limits of the register, pieces counted", "informar_qtde_pecas = 1",
         "peso_bruto = 20, limite_peso_minimo = 18, limite_peso_maximo = 23, quantidade_minima_pecas = 2,"
         " quantidade_maxima_pecas = 8",
         18, 23, 2, 8},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nome);
        // Counting pieces is a setting of the line, so each case needs its own line and order.
        const double o = ordem(linha("D", caso.linha));
        const double p = produtoAcabado("Alcatra", caso.produto);
        altera(o, [&](Detalhe& d) {
            editor(d, 0, [&](Editor& e) {
                digita(e, e.edtProduto, codigo(p));
                // The company's tolerance is copied onto the item as well as used for the limits.
                EXPECT_EQ(campo(e, "PERCENTUAL_VARIACAO_EMBALAGEM").asFloat(), 5);
                EXPECT_DOUBLE_EQ(campo(e, "LIMITE_MINIMO_PESO").asFloat(), caso.minimo);
                EXPECT_DOUBLE_EQ(campo(e, "LIMITE_MAXIMO_PESO").asFloat(), caso.maximo);
                EXPECT_EQ(campo(e, "QTD_MINIMA_PECAS").asFloat(), caso.pecasMinimo);
                EXPECT_EQ(campo(e, "QTD_MAXIMA_PECAS").asFloat(), caso.pecasMaximo);
                EXPECT_EQ(texto(e, "NOME_PRODUTO"), "Alcatra");
                EXPECT_EQ(campo(e, "PRIORIDADE_PRODUCAO").asFloat(), 1) << "the first item of the product";
            });
        });
    }
    EXPECT_TRUE(erros.isEmpty()) << erros.join('\n').toStdString();
}

// A deboning order takes products of the lines of its cuts only, and of its
// yield family unless the product belongs to several.
TEST_F(Campos, ADeboningOrderRefusesAProductOfAnotherLineOrYieldFamilyAndClearsIt)
{
    // This case needs yield families, which the fixture setup turns off.
    configura("utiliza_rendimento = 1");
    const double familiaDaOrdem = familia("D");
    const double outraFamilia = familia("D");
    // The group belongs to the other family. Products placed in it are outside the order's family.
    const double grupo = novaChave();
    exec(admin.get(), "insert into korva_pcp.grupo (id_grupo, id_familia, codigo_grupo) values ($1, $2, 'G')",
         {n(grupo), n(outraFamilia)});
    // The order takes its yield family from this update, together with origin 'P'.
    const double o = ordem(linha("D"), "origem = 'P', id_familia = " + n(familiaDaOrdem));
    const double outraLinha = novaChave();
    // A line of origin 'C'. produtoAcabado does not touch it because its origin is not null.
    exec(admin.get(), "insert into korva_ven.linha (sequencial_linha, codigo_linha, descricao, origem)"
                      " values ($1, 'X1', 'Couros', 'C')",
         {n(outraLinha)});
    const double couro = produtoAcabado("Couro salgado", "id_grupo = " + n(grupo) + ", sequencial_linha = " + n(outraLinha));
    const double deOutraFamilia = produtoAcabado("Acém", "id_grupo = " + n(grupo));
    // Same group of another family, but flagged as belonging to several families. This flag lets
    // the product through.
    const double deVarias = produtoAcabado("Músculo", "id_grupo = " + n(grupo) + ", pertence_varias_familias = 1");
    altera(o, [&](Detalhe& d) {
        editor(d, 0, [&](Editor& e) {
            // Only Ok is given, so the type is checked below through the recorded box's title and
            // icon instead.
            roteiro.expectMessage("Operação não permitida! \rA linha informada no cadastro do produto não é de origem "
                                  "Miúdos, Tendal, Embutidos e Industrializados.",
                                  btn::Ok);
            digita(e, e.edtProduto, codigo(couro));
            roteiro.verify();
            ASSERT_FALSE(roteiro.caixas.empty());
            EXPECT_EQ(roteiro.caixas.back().titulo, "Programação de Produção");
            EXPECT_EQ(int(roteiro.caixas.back().icone), int(btn::BoxIcon::Error));
            // A refused product clears both its code and its name, leaving the field ready to be
            // typed again.
            EXPECT_TRUE(campo(e, "CODIGO_PRODUTO").isNull());
            EXPECT_TRUE(campo(e, "NOME_PRODUTO").isNull());

            esperaMensagem("Produto não cadastrado para a familia de rendimento! Verifique o cadastro de produto ou "
                           "linha.",
                           MsgType::Error);
            digita(e, e.edtProduto, codigo(deOutraFamilia));
            roteiro.verify();
            EXPECT_TRUE(campo(e, "CODIGO_PRODUTO").isNull());
            EXPECT_TRUE(campo(e, "NOME_PRODUTO").isNull());

            digita(e, e.edtProduto, codigo(deVarias));
            EXPECT_EQ(texto(e, "NOME_PRODUTO"), "Músculo");
        });
    });
    EXPECT_TRUE(erros.isEmpty()) << erros.join('\n').toStdString();
}

// An item already on a shipped sales order keeps it; choosing one is refused.
TEST_F(Campos, AShippedSalesOrderStaysOnAnItemAlreadyOnItButIsRefusedWhenChosen)
{
    const double o = ordem(linha("D"));
    const double i = item(o);
    // Reads the product item() gave the item, so the sales orders below carry that same product.
    const double produto =
        std::stod(valor("select sequencial_produto from korva_pcp.item_tabela_pcp where id_item_tabela_pcp = $1", i));
    // Besides adding a product, the call gives null line origins and material types the value 'P'
    // across all rows, which also reaches the item's product.
    produtoAcabado("Outro");
    const double expedida = ordemVenda(produto, "situacao_conclusao_expedicao = 1");
    const double outraExpedida = ordemVenda(produto, "situacao_conclusao_expedicao = 1");
    // The item is placed on the first shipped order directly in the database, as if it had been
    // chosen before the order shipped.
    exec(admin.get(), "update korva_pcp.item_tabela_pcp set id_ordem_venda = $1 where id_item_tabela_pcp = $2",
         {n(expedida), n(i)});
    const QString expedidaTexto = QStringLiteral("Operação não Permitida!\r\nOrdem de Venda Expedida.");
    altera(o, [&](Detalhe& d) {
        editor(d, i, [&](Editor& e) {
            // Leaving the field with the value already stored keeps the shipped order and fills in
            // its description without a message.
            korva::module::guardSlot([&] { e.edtOrdemVendaExit(); });
            EXPECT_EQ(campo(e, "ID_ORDEM_VENDA").asFloat(), expedida);
            EXPECT_EQ(texto(e, "DESCRICAO_ORDEM_VENDA"), "Pedido de exportação");

            esperaMensagem(expedidaTexto, MsgType::Warning);
            // A different shipped order placed in the field counts as a new choice and is refused
            // with a warning.
            campo(e, "ID_ORDEM_VENDA").setValue(outraExpedida);
            korva::module::guardSlot([&] { e.edtOrdemVendaExit(); });
            roteiro.verify();
        });
        editor(d, 0, [&](Editor& e) {
            // A new item starts from the order's newest item, so its product is the one with the
            // shipped orders.
            ASSERT_EQ(campo(e, "SEQUENCIAL_PRODUTO").asFloat(), produto) << "copied from the order's newest item";
            esperaMensagem(expedidaTexto, MsgType::Warning);
            digita(e, e.edtOrdemVenda, QString::number(expedida, 'f', 0));
            roteiro.verify();
            // Typing a shipped order is refused and no description is filled.
            EXPECT_TRUE(campo(e, "DESCRICAO_ORDEM_VENDA").isNull());
        });
    });
    EXPECT_TRUE(erros.isEmpty()) << erros.join('\n').toStdString();
}

// Made to order: a customer order brings what the other items leave of it,
// the first time it is entered only; the planner's quantity stays after.
TEST_F(Campos, ACustomerOrderBringsWhatIsLeftOfItOnlyTheFirstTimeItIsEntered)
{
    empresaDoPlanejador();
    // Made-to-order production must be on for the customer order panel to show.
    exec(admin.get(), "update korva_pcp.parametros set utiliza_producao_encomenda = 1 where codigo_empresa = $1",
         {n(empresa)});
    const double l = linha("D");
    const double p = produtoAcabado("Costela", "permite_producao_encomenda = 1");
    const double cliente = novaChave();
    exec(admin.get(), "insert into korva_fin.cliente (codigo_cliente, razao_social) values ($1, 'Açougue Boa Carne')",
         {n(cliente)});
    // Each customer order is open ('A'), for one client, and has one made-to-order item of the
    // product in units 'U'.
    const auto pedido = [&](double quantidade) {
        const double id = novaChave();
        exec(admin.get(), "insert into korva_ven.pedido (sequencial_pedido, situacao, codigo_cliente) values ($1, 'A', $2)",
             {n(id), n(cliente)});
        exec(admin.get(), "insert into korva_ven.item_pedido (sequencial_item_pedido, sequencial_pedido,"
                          " sequencial_produto, produto_encomenda, quantidade, tipo_unidade_medida)"
                          " values (nextval('public.fixture_key'), $1, $2, 1, $3, 'U')",
             {n(id), n(p), n(quantidade)});
        return id;
    };
    const double cem = pedido(100);
    const double sessenta = pedido(60);
    const double outra = ordem(l);
    // The other order already takes 35 + 25 = 60 of the 100, leaving 40. It also takes 60 of the
    // 60, leaving nothing.
    for (const auto& [pedidoDe, quantidade] : {std::pair{cem, 35}, std::pair{cem, 25}, std::pair{sessenta, 60}})
        item(outra, "sequencial_produto = " + n(p) + ", sequencial_pedido = " + n(pedidoDe)
                        + ", quantidade_produzir = " + std::to_string(quantidade));
    const double o = ordem(l);
    // The edited item starts with 500 in unit 'P', so the values below can only come from the
    // customer order.
    const double i = item(o, "sequencial_produto = " + n(p) + ", quantidade_produzir = 500, tipo_unidade_medida = 'P'");
    altera(o, [&](Detalhe& d) {
        editor(d, i, [&](Editor& e) {
            ASSERT_TRUE(e.pnlPedido->isVisible());
            digita(e, e.edtPedido, QString::number(cem, 'f', 0));
            // What is left of the 100-unit order is 100 − 35 − 25 = 40.
            EXPECT_EQ(campo(e, "QUANTIDADE_PRODUZIR").asFloat(), 40);
            EXPECT_EQ(texto(e, "TIPO_UNIDADE_MEDIDA"), "U");
            EXPECT_EQ(texto(e, "RAZAO_SOCIAL_CLIENTE"), "Açougue Boa Carne");
            // The unit comes from the customer order, so its choice is locked.
            EXPECT_FALSE(e.rgUnidade->isEnabled());

            // The planner's own quantity, set in the field directly.
            campo(e, "QUANTIDADE_PRODUZIR").setValue(30.0);
            // Entering the same customer order again does not recompute the quantity.
            digita(e, e.edtPedido, QString::number(cem, 'f', 0));
            EXPECT_EQ(campo(e, "QUANTIDADE_PRODUZIR").asFloat(), 30) << "the same order again";

            esperaMensagem("ATENÇÃO! Pedido não possue mais quantidade a ser produzida para este produto. Por favor "
                           "verifique.",
                           MsgType::Warning);
            // The 60-unit order has nothing left (60 − 60 = 0). The client is cleared, but the
            // typed number and the quantity of 30 stay.
            digita(e, e.edtPedido, QString::number(sessenta, 'f', 0));
            roteiro.verify();
            EXPECT_TRUE(campo(e, "RAZAO_SOCIAL_CLIENTE").isNull());
            EXPECT_EQ(campo(e, "SEQUENCIAL_PEDIDO").asFloat(), sessenta) << "the number typed stays";
            EXPECT_EQ(campo(e, "QUANTIDADE_PRODUZIR").asFloat(), 30);

            esperaMensagem("ATENÇÃO! Pedido não localizado. Por favor verifique.", MsgType::Warning);
            // An order that does not exist gives another warning and unlocks the unit again.
            digita(e, e.edtPedido, QStringLiteral("987654321"));
            roteiro.verify();
            EXPECT_TRUE(campo(e, "RAZAO_SOCIAL_CLIENTE").isNull());
            EXPECT_TRUE(e.rgUnidade->isEnabled());
        });
    });
    EXPECT_TRUE(erros.isEmpty()) << erros.join('\n').toStdString();
}

// The save tells an unknown lot; leaving the field only finds none.
TEST_F(Campos, AnUnknownLotLeavesNoDescriptionAndLotZeroWithoutAMessage)
{
    const double o = ordem(linha("D"));
    const double i = item(o);
    produtoAcabado("Outro");
    // The key of lot 10 among the company's lot parameters, which the found lot must carry.
    const double lote = std::stod(valor(
        "select id_parametro_lote from korva_pcp.parametro_lote where numero_lote = 10 and codigo_empresa = $1", empresa));
    altera(o, [&](Detalhe& d) {
        editor(d, i, [&](Editor& e) {
            // An unknown lot is expected to raise no message here. Its description stays null and
            // its key becomes 0 rather than null.
            digita(e, e.edtLote, QStringLiteral("999"));
            EXPECT_TRUE(campo(e, "DESCRICAO_LOTE").isNull());
            EXPECT_EQ(campo(e, "ID_PARAMETRO_LOTE").value().toDouble(), 0);
            EXPECT_FALSE(campo(e, "ID_PARAMETRO_LOTE").isNull());

            // A known lot number fills both its description and its parameter key.
            digita(e, e.edtLote, QStringLiteral("10"));
            EXPECT_EQ(texto(e, "DESCRICAO_LOTE"), "Lote Produção");
            EXPECT_EQ(campo(e, "ID_PARAMETRO_LOTE").asFloat(), lote);
        });
    });
    EXPECT_TRUE(erros.isEmpty()) << erros.join('\n').toStdString();
}

// F3 presses the field's own search button: the internal labels offer
// inactive layouts too; a disabled button opens nothing.
TEST_F(Campos, F3OpensTheSearchOfItsOwnLayoutFieldWhileItsButtonIsEnabled)
{
    const double o = ordem(linha("D"));
    const double i = item(o);
    produtoAcabado("Outro");
    const double inativo = layout("Interna antiga", 0);
    const double ativo = layout("Testeira secundária");
    altera(o, [&](Detalhe& d) {
        editor(d, i, [&](Editor& e) {
            // The layout fields are on their own tab, which is shown before they take focus.
            e.PageControl1->setCurrentWidget(e.TabLayout);
            QStringList colunas;
            // The search is registered before F3 is pressed, because the key opens it modally.
            // Searching by the inactive layout's code shows that this search offers inactive
            // layouts.
            escolhe(QStringLiteral("Código"), QString::number(inativo, 'f', 0), &colunas);
            e.edtLayoutEtqInternaSec->setFocus();
            QTest::keyClick(e.edtLayoutEtqInternaSec, Qt::Key_F3);
            roteiro.verify();
            // The internal label search offers exactly these three columns.
            EXPECT_EQ(colunas, (QStringList{"Código", "Descrição", "Empresa"}));
            EXPECT_EQ(campo(e, "ID_LAYOUT_ETQ_INTERNA_SEC").asFloat(), inativo);
            EXPECT_EQ(texto(e, "DESC_LAYOUT_ETQ_INTERNA_SEC"), "Interna antiga");

            // F3 on this field opens a search only because its button is enabled, so that is
            // checked first.
            ASSERT_TRUE(e.btnLayoutExpSecundario->isEnabled());
            escolhe(QStringLiteral("Código"), QString::number(ativo, 'f', 0));
            e.edtLayoutExpSecundario->setFocus();
            QTest::keyClick(e.edtLayoutExpSecundario, Qt::Key_F3);
            roteiro.verify();
            EXPECT_EQ(campo(e, "ID_LAYOUT_EXP_SECUNDARIO").asFloat(), ativo);
            EXPECT_EQ(texto(e, "DESCRICAO_LAYOUT_SECUNDARIO"), "Testeira secundária");

            // With the button disabled, no search is registered, and F3 must open nothing.
            e.btnLayoutExpSecundario->setEnabled(false);
            QTest::keyClick(e.edtLayoutExpSecundario, Qt::Key_F3); // nothing expected: no search
        });
    });
    EXPECT_TRUE(erros.isEmpty()) << erros.join('\n').toStdString();
}

TEST_F(Campos, ALanguageTheProductIsNotLabelledInIsClearedWithItsMessage)
{
    const double o = ordem(linha("D"));
    const double i = item(o);
    produtoAcabado("Outro");
    const double ingles = novaChave();
    // A language that no product is labelled in, so choosing it on this item is refused.
    exec(admin.get(), "insert into korva_pcp.idioma (id_idioma, descricao) values ($1, 'Inglês')", {n(ingles)});
    // The item's own language key, as text ready to type back into the field.
    const std::string proprio =
        valor("select id_idioma from korva_pcp.item_tabela_pcp where id_item_tabela_pcp = $1", i);
    altera(o, [&](Detalhe& d) {
        editor(d, i, [&](Editor& e) {
            e.PageControl1->setCurrentWidget(e.TabLayout);
            esperaMensagem("Idioma não cadastrado para este Produto! Verifique o Cadastro de Produtos.", MsgType::Warning);
            digita(e, e.edtIdioma, QString::number(ingles, 'f', 0));
            roteiro.verify();
            // The refused language is cleared together with its description.
            EXPECT_TRUE(campo(e, "ID_IDIOMA").isNull());
            EXPECT_TRUE(campo(e, "DESCRICAO_IDIOMA").isNull());

            digita(e, e.edtIdioma, QString::fromStdString(proprio));
            // Typing the item's own language back is accepted and brings its description.
            EXPECT_EQ(texto(e, "DESCRICAO_IDIOMA"), "Português");
        });
    });
    EXPECT_TRUE(erros.isEmpty()) << erros.join('\n').toStdString();
}

// The chamber is one of the planner's companies with an active address; the
// address one of that chamber in the line's production warehouse.
TEST_F(Campos, TheChamberAndTheAddressSayWhatIsMissingOrUnknown)
{
    empresaDoPlanejador();
    const double almoxarifado = novaChave();
    // The production warehouse of the company. Addresses are accepted only from this warehouse.
    exec(admin.get(), "insert into korva_mat.almoxarifado (codigo_almoxarifado, codigo_empresa, nome)"
                      " values ($1, $2, 'Produção')",
         {n(almoxarifado), n(empresa)});
    // The line names the warehouse, and the address message quotes its code.
    const double o = ordem(linha("D", "codigo_almoxarifado_producao = " + n(almoxarifado)));
    const double i = item(o);
    produtoAcabado("Outro");
    // Makes an active chamber with an active address in the line's warehouse. The address search
    // text is "E" followed by the chamber code, and a null description is stored when none is
    // given.
    const auto camara = [&](const std::string& codigo, const char* descricao) {
        const double id = novaChave();
        exec(admin.get(), "insert into korva_mat.camara (id_camara, codigo_camara, descricao, ativo) values ($1, $2, $3, 1)",
             {n(id), codigo, descricao ? Value(std::string(descricao)) : Value()});
        const double endereco = novaChave();
        exec(admin.get(), "insert into korva_mat.endereco_almoxarifado (id_endereco_almoxarifado, busca, descricao, ativo,"
                          " id_camara, codigo_almoxarifado) values ($1, $2, 'Rua 1', 1, $3, $4)",
             {n(endereco), "E" + codigo, n(id), n(almoxarifado)});
        return endereco;
    };
    // Chamber codes get fresh keys so they stay unique in the shared database.
    const std::string semNome = "CS" + n(novaChave());
    const std::string fria = "CF" + n(novaChave());
    camara(semNome, nullptr);
    const double endereco = camara(fria, "Câmara Fria");
    altera(o, [&](Detalhe& d) {
        editor(d, i, [&](Editor& e) {
            e.PageControl1->setCurrentWidget(e.TabParametros);
            esperaMensagem("Atenção! Câmara não encontrada ou não pertence a Empresa conectada. Por favor, verifique!",
                           MsgType::Error);
            // A code that matches no chamber gives the "not found or not of the company" message.
            digita(e, e.edtCamara, QStringLiteral("NENHUMA"));
            roteiro.verify();
            EXPECT_TRUE(campo(e, "DESCRICAO_CAMARA").isNull());

            esperaMensagem("Código de Câmara não cadastrado no sistema!", MsgType::Error);
            // A chamber that exists but has no description gives the "not registered" message
            // instead.
            digita(e, e.edtCamara, QString::fromStdString(semNome));
            roteiro.verify();

            digita(e, e.edtCamara, QString::fromStdString(fria));
            EXPECT_EQ(texto(e, "DESCRICAO_CAMARA"), "Câmara Fria");

            esperaMensagem("Endereço não cadastrado no sistema ou não pertence ao almoxarifado de produção: "
                               + QString::number(almoxarifado, 'f', 0)
                               + " configurado na linha de produção ou não está ativo! Verifique!",
                           MsgType::Error);
            // This address belongs to the chamber without a description, not to the chosen one. It
            // is refused with the warehouse code in the text, and its code is cleared.
            digita(e, e.edtEndereco, QStringLiteral("E") + QString::fromStdString(semNome));
            roteiro.verify();
            EXPECT_TRUE(campo(e, "CODIGO_ENDERECO").isNull());

            digita(e, e.edtEndereco, QStringLiteral("E") + QString::fromStdString(fria));
            EXPECT_EQ(campo(e, "ID_ENDERECO_ALMOXARIFADO").asFloat(), endereco);
            EXPECT_EQ(texto(e, "DESCRICAO_ENDERECO"), "Rua 1");

            // Emptying the chamber also clears the address that depended on it.
            digita(e, e.edtCamara, QString());
            for (const char* limpo : {"DESCRICAO_CAMARA", "ID_ENDERECO_ALMOXARIFADO", "CODIGO_ENDERECO", "DESCRICAO_ENDERECO"})
                EXPECT_TRUE(campo(e, limpo).isNull()) << limpo;

            esperaMensagem("Atenção! É necessário informar a Câmara!", MsgType::Error);
            // With no chamber, typing an address asks for the chamber first.
            digita(e, e.edtEndereco, QStringLiteral("E") + QString::fromStdString(fria));
            roteiro.verify();

            esperaMensagem("Atenção! Informe uma Câmara!", MsgType::Error);
            // The address search button gives its own, shorter message when no chamber is set.
            e.btnEndereco->click();
            roteiro.verify();
        });
    });
    EXPECT_TRUE(erros.isEmpty()) << erros.join('\n').toStdString();
}

// An internal label must exist; a front or pallet layout typed inactive is
// said so and kept for the planner to correct.
TEST_F(Campos, AMissingInternalLayoutIsClearedAndAnInactiveOneTypedIsKeptWithItsMessage)
{
    const double o = ordem(linha("D"));
    const double i = item(o);
    produtoAcabado("Outro");
    // An inactive layout. The pallet and front fields accept it, but each says it is inactive.
    const double inativo = layout("Testeira antiga", 0);
    const QString id = QString::number(inativo, 'f', 0);
    altera(o, [&](Detalhe& d) {
        editor(d, i, [&](Editor& e) {
            e.PageControl1->setCurrentWidget(e.TabLayout);
            esperaMensagem("Layout de etiqueta Inválido!", MsgType::Warning);
            // An internal label key that does not exist is refused with a warning and cleared.
            digita(e, e.edtLayoutEtqInterna, QStringLiteral("987654321"));
            roteiro.verify();
            EXPECT_TRUE(campo(e, "ID_LAYOUT_ETQ_INTERNA").isNull());
            EXPECT_TRUE(campo(e, "DESCRICAO_LAYOUT_INTERNA").isNull());

            // The expected text ends with a space, and the message must match it exactly.
            const QString palletInativo = "O Layout Etiqueta Pallet (" + id + ") encontra-se inativo! Por favor, verifique! ";
            esperaMensagem(palletInativo, MsgType::Error);
            digita(e, e.edtLayoutEtiquetaPallet, id);
            roteiro.verify();
            // The inactive pallet layout is kept, and its description is shown.
            EXPECT_EQ(campo(e, "ID_LAYOUT_ETIQUETA_PALLET").asFloat(), inativo);
            EXPECT_EQ(texto(e, "DESC_LAYOUT_ETQ_PALLET"), "Testeira antiga");

            // The focus stays there: the planner corrects the field before leaving it.
            EXPECT_TRUE(e.edtLayoutEtiquetaPallet->hasFocus());
            // Emptying the pallet field clears its description before the front layout is tried.
            digita(e, e.edtLayoutEtiquetaPallet, QString());
            EXPECT_TRUE(campo(e, "DESC_LAYOUT_ETQ_PALLET").isNull());
            esperaMensagem("O Layout (" + id + ") encontra-se inativo! Por favor, verifique! ", MsgType::Error);
            // The front layout keeps the inactive key too, with the message naming it as "O
            // Layout".
            digita(e, e.edtLayoutExp, id);
            roteiro.verify();
            EXPECT_EQ(campo(e, "ID_LAYOUT_EXP").asFloat(), inativo);
            EXPECT_TRUE(campo(e, "DESCRICAO_LAYOUT").isNull()) << "inactive layouts show no description here";
        });
    });
    EXPECT_TRUE(erros.isEmpty()) << erros.join('\n').toStdString();
}

// A slaughter destination that asks for counter-marks has them chosen from
// the sales order's own; the process must be one of the order's line.
TEST_F(Campos, ACounterMarkIsChosenFromTheSalesOrdersAndAProcessOffTheLineIsSaidSo)
{
    const double o = ordem(linha("D"));
    const double i = item(o);
    const double produto =
        std::stod(valor("select sequencial_produto from korva_pcp.item_tabela_pcp where id_item_tabela_pcp = $1", i));
    produtoAcabado("Outro");
    // A slaughter destination that requires counter-mark control.
    const double destino = novaChave();
    exec(admin.get(), "insert into korva_pec.destino_abate (id_destino_abate, descricao, exige_controle_contra_marca)"
                      " values ($1, 'China', 1)",
         {n(destino)});
    // The sales order carries the destination, so choosing it requires counter-marks.
    const double ov = ordemVenda(produto, "id_destino_abate = " + n(destino));
    const double marca = novaChave();
    const double marcaItem = novaChave();
    exec(admin.get(), "insert into korva_ven.ordem_venda_contra_marca (id_ordem_venda_contra_marca, id_ordem_venda,"
                      " contra_marca) values ($1, $2, 'CM-77')",
         {n(marca), n(ov)});
    // The counter-mark item is linked to every item of the sales order; ordemVenda makes exactly
    // one.
    exec(admin.get(), "insert into korva_ven.ordem_venda_contra_marca_item (id_ov_contra_marca_item,"
                      " id_ordem_venda_contra_marca, quantidade, id_ordem_venda_item)"
                      " select $1, $2, 10, i.id_ordem_venda_item from korva_ven.ordem_venda_item i where i.id_ordem_venda = $3",
         {n(marcaItem), n(marca), n(ov)});
    altera(o, [&](Detalhe& d) {
        editor(d, i, [&](Editor& e) {
            // Before a sales order is chosen, the counter-mark button is off and its field is
            // still editable.
            EXPECT_FALSE(e.btnContraMarca->isEnabled()) << "no sales order yet";
            EXPECT_FALSE(e.edtContraMarca->isReadOnly());
            // Choosing the order copies its destination's requirement onto the item, makes the
            // field read-only and enables the button.
            digita(e, e.edtOrdemVenda, QString::number(ov, 'f', 0));
            EXPECT_EQ(campo(e, "EXIGE_CONTROLE_CONTRA_MARCA").asFloat(), 1);
            EXPECT_TRUE(e.edtContraMarca->isReadOnly());
            ASSERT_TRUE(e.btnContraMarca->isEnabled());
            QStringList colunas;
            // The search is registered before the button click that opens it; the counter-mark
            // item is picked by its Id.
            escolhe(QStringLiteral("Id"), QString::number(marcaItem, 'f', 0), &colunas);
            e.btnContraMarca->click();
            roteiro.verify();
            EXPECT_EQ(colunas, (QStringList{"Id", "Contra Marca", "Produto"}));
            EXPECT_EQ(campo(e, "ID_OV_CONTRA_MARCA_ITEM").asFloat(), marcaItem);
            EXPECT_EQ(texto(e, "CONTRA_MARCA"), "CM-77");

            esperaMensagem("ATENÇÃO! Processo não localizado. Por favor verifique.", MsgType::Warning);
            // A process key that does not exist is put straight into the field, and its exit is
            // then run.
            campo(e, "ID_PROCESSO").setValue(987654321.0);
            korva::module::guardSlot([&] { e.edtProcessoExit(); });
            roteiro.verify();
            EXPECT_TRUE(campo(e, "DESCRICAO_PROCESSO").isNull());
            // The refused process keeps the typed key; only its description stays empty.
            EXPECT_EQ(campo(e, "ID_PROCESSO").asFloat(), 987654321) << "the value stays";
        });
    });
    EXPECT_TRUE(erros.isEmpty()) << erros.join('\n').toStdString();
}

// From "Inclui Item" to the stored row: the planner picks the lot, types the
// product, picks the language, gives the quantity and saves; the item keeps
// the product's layouts, the limits the company's tolerance gives, the
// language, the next priority and the order's traceability code.
TEST_F(Campos, AnItemEnteredByThePlannerIsStoredAsTheRegistersFillIt)
{
    const double l = linha("D");
    // A 5 % tolerance; with the gross weight of 20 below, this gives 19 and 21.
    exec(admin.get(), "update korva_pcp.parametros set percentual_variacao_peso = 5 where codigo_empresa = $1",
         {n(empresa)});
    const double o = ordem(l);
    // Three distinct layouts, so each stored column can be traced back to the product setting it
    // came from.
    const double padrao = layout("Testeira padrão"), secundario = layout("Testeira secundária"),
                 pallet = layout("Pallet");
    const double produto = produtoAcabado(
        "Contrafilé", "peso_bruto = 20, limite_peso_minimo = null, limite_peso_maximo = null, id_layout_test_padrao = "
                          + n(padrao) + ", id_layout_test_secundario = " + n(secundario)
                          + ", id_layout_etq_pallet = " + n(pallet));
    const double lote = novaChave();
    // A slaughter lot numbered 7, attached to the order's raw material together with its slaughter
    // day.
    exec(admin.get(), "insert into korva_pec.lote_abate (id_lote_abate, numero_lote) values ($1, 7)", {n(lote)});
    materiaPrima(o, 0, "id_lote_abate = " + n(lote) + ", data_abate = '2024-03-14'");
    // The product's label language. The item must store it after Português is picked.
    const std::string idioma =
        valor("select id_idioma_etiqueta from korva_ven.produto where sequencial_produto = $1", produto);
    altera(o, [&](Detalhe& d) {
        d.PageControl1->setCurrentWidget(d.TabItensProduzir);
        // The editor helper cannot serve here because the body saves; the handler is registered
        // directly before the add click.
        roteiro.expectModal("F_ProgramacaoOrdemProducaoDetalheItem", [&](QDialog& f) {
            auto& e = static_cast<Editor&>(f);
            QApplication::setActiveWindow(&e);
            // Each search is registered before the button click that opens it: first the lot
            // search, then the language search.
            escolhe(QStringLiteral("Número do Lote"), QStringLiteral("10"));
            e.btnLote->click();
            digita(e, e.edtProduto, codigo(produto));
            escolhe(QStringLiteral("Descrição"), QStringLiteral("Português"));
            e.btnIdioma->click();
            digita(e, e.edtQuantidadeProduzir, QStringLiteral("100"));
            // The save is the only step of this case that writes the item.
            e.B_Grava->click();
            EXPECT_FALSE(f.isVisible()) << "saved and closed";
            // If the save left the dialog open, the edit is dropped so that the modal call
            // returns.
            if (f.isVisible()) {
                d.Q_ItemTabelaPCP.cancel();
                f.reject();
            }
        });
        d.b_addItem->click();
        roteiro.verify();
    });
    // One row per field, joined with '/'. Priority 1 shows this is the first item of the product,
    // and the traceability code is compared as fixed text.
    EXPECT_EQ(valor("select concat_ws('/', sequencial_produto, quantidade_produzir, id_layout_exp,"
                    " id_layout_exp_secundario, id_layout_etiqueta_pallet, limite_minimo_peso, limite_maximo_peso,"
                    " qtd_minima_pecas, qtd_maxima_pecas, id_idioma, prioridade_producao, rastreabilidade)"
                    " from korva_pcp.item_tabela_pcp where id_tabela_pcp = $1",
                    o),
              n(produto) + "/100/" + n(padrao) + "/" + n(secundario) + "/" + n(pallet) + "/19/21/1/1/" + idioma
                  + "/1/1234140324" + "07ØØ");
    // The stored row and an empty erros together make the case pass.
    EXPECT_TRUE(erros.isEmpty()) << erros.join('\n').toStdString();
}
