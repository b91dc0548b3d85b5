// Whether an item may be saved: every refusal shows its own text, of its
// own kind, and leaves the database as it was; the rules only the item
// editor asks are skipped by posts from the grid.
#include "db/transaction.h"
#include "editors/U_ProgramacaoOrdemProducaoDetalheItem.h"
#include "framework/dbcontrols.h"
#include "framework/dbgrid.h"
#include "framework/gridmodel.h"
#include "tests/detail/detalhe_fixture.h"

#include <QToolButton>

using namespace korva::test;
using korva::db::Dataset;
using korva::module::MsgType;

namespace {

using Muda = std::function<void(Dataset&)>;

// Test fixture for the item-save rules. It adds helpers that save an item either straight from the
// dataset, as a grid post does, or through the item editor's dialog. It also queues the expected
// message before each save and compares the order's stored items before and after a refusal.
class Regras : public DetalheTeste {
protected:
    // Each call draws the next value of the fixture's key sequence through the admin connection,
    // so every inserted row gets its own id; the value comes back as a double to match the
    // dataset's numeric fields.
    double novaChave() { return std::stod(*scalar(admin.get(), "select nextval('public.fixture_key')")); }
    // Reads the product from the stored row, not from the dataset, so it gives what is saved even
    // while the item is being edited.
    double produtoDoItem(double i)
    {
        return std::stod(valor("select sequencial_produto from korva_pcp.item_tabela_pcp where id_item_tabela_pcp = $1", i));
    }
    // The product's code as stored, used to build the exact text of messages that name a product.
    QString codigo(double produto)
    {
        return QString::fromStdString(valor("select codigo_produto from korva_ven.produto where sequencial_produto = $1",
                                            produto));
    }
    // The order's items as stored, to tell that a refusal wrote nothing.
    std::string itens(double o)
    {
        // Joins every item of the order into one string, ordered by id so the result is stable.
        // Each row carries the columns a save could touch plus xmin. PostgreSQL gives a row
        // version a new xmin on every update, even one that writes the same values, so an equal
        // string means no item row was rewritten.
        return valor("select string_agg(concat_ws('/', id_item_tabela_pcp, sequencial_produto, quantidade_produzir,"
                     " prioridade_producao, data_etiqueta, id_ordem_venda, id_processo, quantidade_produzida,"
                     " codigo_logistica, xmin), ';' order by id_item_tabela_pcp)"
                     " from korva_pcp.item_tabela_pcp where id_tabela_pcp = $1",
                     o);
    }
    // Creates a sales order with one line of the given product: 1000 units at 10 each. ajustes is
    // pasted verbatim into a SET clause, so it must be valid SQL column assignments. The sales
    // order's id is returned.
    double ordemVenda(double produto, const std::string& ajustes = "")
    {
        const double ov = novaChave();
        exec(admin.get(), "insert into korva_ven.ordem_venda (id_ordem_venda, descricao, codigo_empresa)"
                          " values ($1, 'Pedido', $2)",
             {n(ov), n(empresa)});
        // The line's id comes from the same sequence as novaChave, so it never collides with keys
        // the test draws itself.
        exec(admin.get(), "insert into korva_ven.ordem_venda_item (id_ordem_venda_item, id_ordem_venda,"
                          " sequencial_produto, quantidade, valor_unitario) values (nextval('public.fixture_key'), $1, $2,"
                          " 1000, 10)",
             {n(ov), n(produto)});
        // With no ajustes the order keeps the defaults from the insert above.
        if (!ajustes.empty())
            exec(admin.get(), "update korva_ven.ordem_venda set " + ajustes + " where id_ordem_venda = $1", {n(ov)});
        return ov;
    }
    // Saves the item as the grid does (no editor on screen): true when saved.
    bool salva(Detalhe& d, double i, const Muda& muda)
    {
        // Works on the detail's own item dataset, so the refusal runs through the same save path
        // the screen uses.
        auto& q = d.Q_ItemTabelaPCP;
        // EXPECT rather than ASSERT: a missing item is reported but the test goes on, and the edit
        // then lands on whatever record is current.
        EXPECT_TRUE(q.locate("ID_ITEM_TABELA_PCP", {i}));
        // The record must be in edit state before muda, so that the field assignments become a
        // pending change for saveRecord.
        q.edit();
        muda(q);
        bool salvou = false;
        // salvou is set only after saveRecord returns normally. A refusal that stops the save
        // leaves it false, and that is how the helper tells a refusal from a save.
        korva::module::guardSlot([&] {
            korva::db::saveRecord(q);
            salvou = true;
        });
        // Drops the refused edit so the record shows its stored values again. Without this the
        // next case would start from this case's changes, and its own rule might not be the one
        // reached.
        if (!salvou)
            q.cancel();
        return salvou;
    }
    // Saves the item through the item editor's "Grava": true when saved.
    bool salvaNoEditor(Detalhe& d, double i, const Muda& muda, const std::function<void()>& espera,
                       const std::function<void()>& depois = {})
    {
        // Same dataset as salva; the editor edits the current record of it.
        auto& q = d.Q_ItemTabelaPCP;
        EXPECT_TRUE(q.locate("ID_ITEM_TABELA_PCP", {i}));
        bool salvou = false;
        // The handler is registered before the click because the dialog runs modally: it is called
        // once the dialog is on screen and must end it, either by a successful Grava or by reject
        // below.
        roteiro.expectModal("F_ProgramacaoOrdemProducaoDetalheItem", [&](QDialog& f) {
            // static_cast assumes the dialog shown under that name is a TF_DetailGrid5; it is
            // needed to reach B_Grava.
            auto& e = static_cast<TF_DetailGrid5&>(f);
            // The changes go into the dataset while the editor is open, so the editor's save sees
            // them just as if they were typed.
            muda(q);
            // espera queues the expected message, and may move focus, before Grava is pressed. A
            // message shown by Grava with nothing queued would not match.
            espera();
            e.B_Grava->click();
            // A successful Grava closes the dialog, so a dialog still visible means the save was
            // refused.
            salvou = !f.isVisible();
            // depois runs with the dialog still open after a refusal, which lets a test answer the
            // refusal and press Grava again.
            if (depois)
                depois();
            // The pending change is cancelled and the dialog rejected so that the modal loop ends
            // and the click on b_modificaItem returns.
            if (f.isVisible()) {
                q.cancel();
                f.reject();
            }
        });
        d.b_modificaItem->click();
        // Fails the test if the dialog or any queued message never appeared.
        roteiro.verify();
        return salvou;
    }
    // expectMessage takes no title here, so the title is kept for confereCaixa to check after
    // verify.
    void esperaCaixa(const QString& texto, const QString& titulo)
    {
        roteiro.expectMessage(texto, korva::module::Ok);
        tituloEsperado = titulo;
    }
    // Checks the last box shown: its title must be the one esperaCaixa stored, and its icon a
    // warning. ASSERT_FALSE returns only from this helper when no box was recorded.
    void confereCaixa()
    {
        ASSERT_FALSE(roteiro.caixas.empty());
        EXPECT_EQ(roteiro.caixas.back().titulo, tituloEsperado);
        EXPECT_EQ(int(roteiro.caixas.back().icone), int(korva::module::BoxIcon::Warning));
    }
    // Shared by esperaCaixa and confereCaixa; each esperaCaixa overwrites it, so each pair must
    // run for one case before the next case starts.
    QString tituloEsperado;

    // One refusal: its text, its kind (a message box's title, or none for a
    // message dialog), the SQL around it and the change the planner makes.
    struct Recusa {
        // The full text the refusal must show, compared exactly, including leading and trailing
        // spaces and line breaks.
        std::string texto;
        // Null means the refusal comes as a message dialog of type tipo; otherwise a box with this
        // title is expected and tipo is not used.
        const char* titulo;
        MsgType tipo;
        // prepara runs before the save to set up the condition that triggers the refusal, and
        // desfaz removes it afterwards so that it cannot trigger the refusals of later cases.
        std::vector<std::string> prepara, desfaz;
        // The change made to the item that should set off this refusal.
        Muda muda;
    };
    // Each change refused with its own text and kind, the order's items as
    // they were.
    void confereRecusas(Detalhe& d, double o, double i, const std::vector<Recusa>& casos)
    {
        // Taken once, before any case, so each case must leave the items exactly as the previous
        // one found them.
        const std::string antes = itens(o);
        for (const Recusa& caso : casos) {
            SCOPED_TRACE(caso.texto);
            // Setup statements run through the admin connection, outside the detail's dataset.
            for (const std::string& comando : caso.prepara)
                exec(admin.get(), comando);
            const QString texto = QString::fromStdString(caso.texto);
            // A titled case is checked as a box (title and icon via confereCaixa); an untitled one
            // as a message of the given type answered with Ok.
            if (caso.titulo)
                esperaCaixa(texto, QString::fromUtf8(caso.titulo));
            else
                roteiro.expectMessage(texto, caso.tipo, korva::module::Ok, korva::module::Ok);
            // salva also cancels the edit, so the next case starts from the stored record.
            EXPECT_FALSE(salva(d, i, caso.muda));
            roteiro.verify();
            if (caso.titulo)
                confereCaixa();
            // A refusal must not have written any item, not even a row rewritten with the same
            // values, because xmin is part of the string.
            EXPECT_EQ(itens(o), antes);
            // Undo runs even when an expectation above failed, since EXPECT does not stop the
            // loop; later cases still start from clean registers.
            for (const std::string& comando : caso.desfaz)
                exec(admin.get(), comando);
        }
    }
};

// Sets a field by name; QLatin1String assumes an ASCII field name, which every name used here is.
void poe(Dataset& q, const char* campo, const QVariant& valor)
{
    q.fieldByName(QLatin1String(campo)).setValue(valor);
}

} // namespace

// Refusals of the item's own values, each with its text and kind, none of
// them leaving a trace in the database.
TEST_F(Regras, RefusesAnIncompleteItemWithItsOwnMessageAndWritesNothing)
{
    // Uses fixture helpers: a line, an order on it and one item of that order, all stored before
    // the detail is opened.
    const double o = ordem(linha("D"));
    const double i = item(o);
    // A local case row: each case changes one thing so that exactly one rule refuses it.
    struct Caso {
        const char* texto;
        const char* titulo; // a message box's title; null for a message dialog
        MsgType tipo;
        Muda muda;
    };
    // Each entry sets a single field (or a pair) that makes its own rule fire. Cases with a title
    // expect a box, the others a message dialog.
    const Caso casos[] = {
        {"ATENÇÃO!  É necessário informar a Contra Marca. Por favor verifique.", nullptr, MsgType::Warning,
         [](Dataset& q) { poe(q, "EXIGE_CONTROLE_CONTRA_MARCA", 1.0); }},
        {"Atenção! Quantidade mínima peças não informada na Aba Parâmetros Adicionais", "Atenção", MsgType::Warning,
         [](Dataset& q) { poe(q, "QTD_MINIMA_PECAS", 0.0); }},
        {"Atenção! Limite Peso Máximo não informado na Aba Parâmetros Adicionais.", "Atenção", MsgType::Warning,
         [](Dataset& q) { poe(q, "LIMITE_MAXIMO_PESO", 0.0); }},
        {"Atenção! Data Etiqueta inválida! A Data deve ser igual ou maior que a Data de Abate.", "Atenção",
         MsgType::Warning,
         [](Dataset& q) {
             // The label date is one day before the slaughter date, so the label rule refuses it.
             poe(q, "DATA_ABATE", QDateTime(QDate(2024, 3, 10), QTime()));
             poe(q, "DATA_ETIQUETA", QDateTime(QDate(2024, 3, 9), QTime()));
         }},
        {"Atenção! Foi marcado para gerar Etiqueta Pallet porém não foi informado a quantidade de produção!", "Atenção",
         MsgType::Warning, [](Dataset& q) { poe(q, "IMPRIME_ETIQUETA_PALLET", 1.0); }},
        {"Atenção! Foi marcado para Endereçar Automaticamente porém não foi informado o Endereço!", "Atenção",
         MsgType::Warning, [](Dataset& q) { poe(q, "ENDERECAR_AUTOMATICAMENTE", 1.0); }},
        {"Atenção! Informe valor maior que zero no campo \"Quantidade a Produzir\"!", "Atenção", MsgType::Warning,
         [](Dataset& q) { poe(q, "QUANTIDADE_PRODUZIR", 0.0); }},
        {"Atenção! Informe o Idioma na aba \"Layout Etiquetas\"", nullptr, MsgType::Warning,
         [](Dataset& q) { q.fieldByName("ID_IDIOMA").clear(); }},
        {"Operação não permitida! É obrigatório informar a Linha Produção Destino. Por favor verifique.", nullptr,
         MsgType::Warning, [](Dataset& q) { poe(q, "GERA_CONSUMO_AUTO_OP_DESTINO", 1.0); }},
        {"Operação não permitida! É obrigatório informar o Processo Destino. Por favor verifique.", nullptr,
         MsgType::Warning,
         [](Dataset& q) {
             // With the destination line now set, the rule that asked for it passes and the next
             // one, the destination process, is the refusal reached.
             poe(q, "GERA_CONSUMO_AUTO_OP_DESTINO", 1.0);
             poe(q, "ID_LINHA_PRODUCAO_DESTINO", 1.0);
         }},
        {"Atenção! Quantidade máxima peças não informada na Aba Parâmetros Adicionais", "Atenção", MsgType::Warning,
         [](Dataset& q) { poe(q, "QTD_MAXIMA_PECAS", 0.0); }},
        {"Atenção! Limite Peso Mínimo não informado na Aba Parâmetros Adicionais.", "Atenção", MsgType::Warning,
         [](Dataset& q) { poe(q, "LIMITE_MINIMO_PESO", 0.0); }},
        {"Atenção! Data de Produção inválida! A Data deve ser igual ou maior que a Data de Abate.", "Atenção",
         MsgType::Warning,
         [](Dataset& q) {
             // Same day, but production is one hour before slaughter: the comparison takes the
             // time of day into account.
             poe(q, "DATA_ABATE", QDateTime(QDate(2024, 3, 10), QTime(6, 0)));
             poe(q, "DATA_PRODUCAO", QDateTime(QDate(2024, 3, 10), QTime(5, 0)));
         }},
        {"Atenção! Foi informado o Endereço porém não foi marcado para Endereçar Automaticamente!", "Atenção",
         MsgType::Warning, [](Dataset& q) { poe(q, "ID_ENDERECO_ALMOXARIFADO", 1.0); }},
    };
    // Snapshot of the stored items against which every case is compared.
    const std::string antes = itens(o);
    // All cases run within one opening of the detail for order o. Each case relies on salva to
    // cancel, so the dataset is clean for the next one.
    altera(o, [&](Detalhe& d) {
        for (const Caso& caso : casos) {
            SCOPED_TRACE(caso.texto);
            if (caso.titulo)
                esperaCaixa(QString::fromUtf8(caso.texto), QString::fromUtf8(caso.titulo));
            else
                roteiro.expectMessage(QString::fromUtf8(caso.texto), caso.tipo, korva::module::Ok, korva::module::Ok);
            // Each case first sets the quantity to 55 so that the zero-quantity rule does not fire
            // ahead of the case's own. The zero-quantity case then overwrites the 55 with 0 and is
            // refused for that.
            EXPECT_FALSE(salva(d, i, [&](Dataset& q) {
                poe(q, "QUANTIDADE_PRODUZIR", 55.0);
                caso.muda(q);
            }));
            roteiro.verify();
            if (caso.titulo)
                confereCaixa();
            EXPECT_EQ(itens(o), antes);
        }
    });
    // erros gathers failures the fixture records outside the expected messages; a passing test
    // leaves it empty.
    EXPECT_TRUE(erros.isEmpty()) << erros.join('\n').toStdString();
}

TEST_F(Regras, RefusesADuplicatePriorityOfTheSameProductButNotOfAnother)
{
    // Items a and b share the fixture's default product.
    const double o = ordem(linha("D"));
    // Item a holds priority 1 for the default product; b has 2.
    const double a = item(o, "prioridade_producao = 1");
    const double b = item(o, "prioridade_producao = 2");
    const double outro = produto("Outro produto");
    // Item c has another product, so priority 2 is free for it.
    const double c = item(o, "prioridade_producao = 2, sequencial_produto = " + n(outro));
    const std::string antes = itens(o);
    altera(o, [&](Detalhe& d) {
        // The message names the product of the item already holding the priority (a), read from
        // the database, and the priority value 1.
        roteiro.expectMessage("ATENÇÃO! Já existe um produto \"" + codigo(produtoDoItem(a))
                                  + "\" com a prioridade \"1\" cadastrado para está ordem de produção. Por favor verifique.",
                              MsgType::Error, korva::module::Ok, korva::module::Ok);
        // Setting b to priority 1 clashes with a on the same product and is refused.
        EXPECT_FALSE(salva(d, b, [](Dataset& q) { poe(q, "PRIORIDADE_PRODUCAO", 1.0); }));
        roteiro.verify();
        EXPECT_EQ(itens(o), antes);
        // The same priority on another product is allowed: the rule compares priority only within
        // one product.
        EXPECT_TRUE(salva(d, c, [](Dataset& q) { poe(q, "PRIORIDADE_PRODUCAO", 1.0); }));
    });
    // Confirms c's new priority reached the database.
    EXPECT_EQ(valor("select prioridade_producao from korva_pcp.item_tabela_pcp where id_item_tabela_pcp = $1", c), "1");
    EXPECT_TRUE(erros.isEmpty()) << erros.join('\n').toStdString();
}

// With no days ahead allowed the label may carry the production day, not the next.
TEST_F(Regras, TheLabelDateMayNotPassTheDaysTheLineAllows)
{
    // A line that allows zero days between the production date and the label date.
    const double l = linha("D", "dias_futuro_data_etiqueta = 0");
    const double o = ordem(l);
    // Production at 08:00 of its day.
    const double i = item(o, "data_producao = '2024-03-15 08:00'");
    const std::string antes = itens(o);
    altera(o, [&](Detalhe& d) {
        // The 0 in the text comes from the line's dias_futuro_data_etiqueta.
        esperaCaixa("Data Etiqueta não pode ser maior que ( 0) dias da Data Produção, conforme parametrizado na Linha de "
                    "Produção. Verifique! ",
                    "Atenção");
        // The next day at 06:00 is only 22 hours after production but falls on a later day, so it
        // is refused: the rule counts calendar days, not hours.
        EXPECT_FALSE(salva(d, i, [](Dataset& q) { poe(q, "DATA_ETIQUETA", QDateTime(QDate(2024, 3, 16), QTime(6, 0))); }));
        roteiro.verify();
        confereCaixa();
        EXPECT_EQ(itens(o), antes);
        // 23:00 of the production day is still the same day and is saved.
        EXPECT_TRUE(salva(d, i, [](Dataset& q) { poe(q, "DATA_ETIQUETA", QDateTime(QDate(2024, 3, 15), QTime(23, 0))); }));
    });
    // Only the date part is compared, because the stored time is the 23:00 just saved.
    EXPECT_EQ(valor("select cast(data_etiqueta as date) from korva_pcp.item_tabela_pcp where id_item_tabela_pcp = $1", i),
              "2024-03-15");
    EXPECT_TRUE(erros.isEmpty()) << erros.join('\n').toStdString();
}

// Below what was produced: refused while changing the item, not on a new one.
TEST_F(Regras, AQuantityBelowProductionIsRefusedOnlyWhenChanging)
{
    const double o = ordem(linha("D"));
    const double i = item(o);
    // The item is put on a sales order of its own product before production is recorded against
    // it.
    const double ov = ordemVenda(produtoDoItem(i));
    exec(admin.get(), "update korva_pcp.item_tabela_pcp set id_ordem_venda = $1 where id_item_tabela_pcp = $2",
         {n(ov), n(i)});
    // One production lot of 50.0004 for this item; this stored lot is what makes the quantity
    // produced.
    exec(admin.get(), "insert into korva_pcp.lote_entrada (id_lote_entrada, id_tabela_pcp, id_item_tabela_pcp,"
                      " sequencial_produto, producao, peso) values (nextval('public.fixture_key'), $1, $2, $3, 1, 50.0004)",
         {n(o), n(i), n(produtoDoItem(i))});
    const std::string antes = itens(o);
    altera(o, [&](Detalhe& d) {
        roteiro.expectMessage(" Atenção: Quantidade à produzir menor que Quantidade produzida! ", MsgType::Information,
                              korva::module::Ok, korva::module::Ok);
        // 49.999 is below the 50 produced, so the change is refused, as Information.
        EXPECT_FALSE(salva(d, i, [](Dataset& q) { poe(q, "QUANTIDADE_PRODUZIR", 49.999); }));
        roteiro.verify();
        EXPECT_EQ(itens(o), antes);
        // At three decimals 50.0004 is 50.000: no more than the quantity.
        EXPECT_TRUE(salva(d, i, [](Dataset& q) { poe(q, "QUANTIDADE_PRODUZIR", 50.0); }));

        // A new item carrying a production above its quantity is saved.
        auto& q = d.Q_ItemTabelaPCP;
        // sender_insert marks the insert as coming from the add button while append runs. It is
        // cleared at once so later inserts are not taken as the same.
        d.sender_insert = QStringLiteral("b_addItem");
        q.append();
        d.sender_insert.clear();
        // A new item needs these four values above zero; the first test shows each zero value
        // refused.
        for (const char* c : {"QTD_MINIMA_PECAS", "QTD_MAXIMA_PECAS", "LIMITE_MINIMO_PESO", "LIMITE_MAXIMO_PESO"})
            poe(q, c, 1.0);
        poe(q, "ID_ORDEM_VENDA", ov);
        // Production of 80 against a quantity of 20 would be refused on a change. On a new item it
        // is not checked, so the save must go through.
        poe(q, "QUANTIDADE_PRODUZIDA", 80.0);
        poe(q, "QUANTIDADE_PRODUZIR", 20.0);
        bool salvou = false;
        // Same save-and-detect pattern as in salva, used directly because salva locates an
        // existing item.
        korva::module::guardSlot([&] {
            korva::db::saveRecord(q);
            salvou = true;
        });
        EXPECT_TRUE(salvou);
    });
    // The changed item keeps 50 and the new item, with the higher id, stores 20, in id order.
    EXPECT_EQ(valor("select string_agg(quantidade_produzir::text, ',' order by id_item_tabela_pcp)"
                    " from korva_pcp.item_tabela_pcp where id_tabela_pcp = $1",
                    o),
              "50,20");
    EXPECT_TRUE(erros.isEmpty()) << erros.join('\n').toStdString();
}

// Items of one order share one process group; the message names the group in use.
TEST_F(Regras, AProcessOfAnotherGroupIsRefusedNamingTheGroupInUse)
{
    // A line with production steps, where items are tied to processes and groups.
    const double l = linha("D", "possui_etapas_producao = 1");
    const double o = ordem(l);
    const double p1 = novaChave(), p2 = novaChave();
    // Two processes on the line: p1 in group 1 at step 1 and p2 in group 2 at step 2.
    for (const auto& [p, grupo, seq] : {std::tuple{p1, 1, 1}, std::tuple{p2, 2, 2}}) {
        exec(admin.get(), "insert into korva_pcp.processo (id_processo, descricao, pesagem_entrada, pesagem_saida)"
                          " values ($1, 'Etapa', 'M', 'M')",
             {n(p)});
        exec(admin.get(), "insert into korva_pcp.linha_producao_processo (id_linha_producao, id_processo, sequencia,"
                          " agrupar) values ($1, $2, $3, $4)",
             {n(l), n(p), std::to_string(seq), std::to_string(grupo)});
    }
    // A first item on p1 puts group 1 in use for this order.
    item(o, "id_processo = " + n(p1));
    // The item under test, also on p1.
    const double i = item(o, "id_processo = " + n(p1));
    const std::string antes = itens(o);
    altera(o, [&](Detalhe& d) {
        roteiro.expectMessage("OPERAÇÃO NÃO PERMITIDA! Já foi(ram) incluído(s) iten(s) a produzir para o Grupo de "
                              "Processo \"1\", somente é permitido incluír processos pertencentes a este grupo. Por favor "
                              "verifique.",
                              MsgType::Error, korva::module::Ok, korva::module::Ok);
        // Moving it to p2, of group 2, is refused, and the message names group 1, the group
        // already in use.
        EXPECT_FALSE(salva(d, i, [&](Dataset& q) { poe(q, "ID_PROCESSO", p2); }));
        roteiro.verify();
        EXPECT_EQ(itens(o), antes);
    });
    EXPECT_TRUE(erros.isEmpty()) << erros.join('\n').toStdString();
}

TEST_F(Regras, APrePaymentNotPaidRefusesTheItemNamingWhatWasPaid)
{
    const double o = ordem(linha("D"));
    // A quantity of 9500 on the item.
    const double i = item(o, "quantidade_produzir = 9500");
    // A payment form asking for a full, 100%, advance.
    const double forma = novaChave();
    exec(admin.get(), "insert into korva_ven.forma_pagamento_exportacao (id_forma_pagamento_exportacao,"
                      " percentual_adiantamento) values ($1, 100)",
         {n(forma)});
    // The sales order is set up for pre-payment with that payment form; no advance payment is
    // recorded, hence the paid value of R$0 in the message.
    const double ov = ordemVenda(produtoDoItem(i), "pre_pagamento = 'F', id_forma_pagamento_exportacao = " + n(forma));
    exec(admin.get(), "update korva_pcp.item_tabela_pcp set id_ordem_venda = $1 where id_item_tabela_pcp = $2",
         {n(ov), n(i)});
    const std::string antes = itens(o);
    altera(o, [&](Detalhe& d) {
        esperaCaixa("Ordem Venda de Destino, esta utilizando o Pré-Pagamento como \"Produção\" e o valor referente ao "
                    "Adiantamento pago não corresponde aos 100% conforme condição de pagamento! Valor Adiantamento "
                    "Calculado R$95.000,00 Valor Adiantamento Pago R$0",
                    ".:: Advertência ::.");
        // Changing the quantity is enough to run the pre-payment check.
        EXPECT_FALSE(salva(d, i, [](Dataset& q) { poe(q, "QUANTIDADE_PRODUZIR", 9000.0); }));
        roteiro.verify();
        confereCaixa();
        EXPECT_EQ(itens(o), antes);
    });
    EXPECT_TRUE(erros.isEmpty()) << erros.join('\n').toStdString();
}

TEST_F(Regras, MovingAnItemToAShippedSalesOrderIsRefusedAndItsChangeDropped)
{
    const double o = ordem(linha("D"));
    const double i = item(o);
    // Two sales orders of the item's product: one open, and one marked as shipped through
    // situacao_conclusao_expedicao.
    const double aberta = ordemVenda(produtoDoItem(i));
    const double expedida = ordemVenda(produtoDoItem(i), "situacao_conclusao_expedicao = 1");
    exec(admin.get(), "update korva_pcp.item_tabela_pcp set id_ordem_venda = $1 where id_item_tabela_pcp = $2",
         {n(aberta), n(i)});
    const std::string antes = itens(o);
    altera(o, [&](Detalhe& d) {
        // The text includes a CR LF between its two sentences.
        roteiro.expectMessage("Operação não Permitida!\r\nOrdem de Venda Expedida.", MsgType::Warning, korva::module::Ok,
                              korva::module::Ok);
        // Moving the item to the shipped order is refused.
        EXPECT_FALSE(salva(d, i, [&](Dataset& q) { poe(q, "ID_ORDEM_VENDA", expedida); }));
        roteiro.verify();
        EXPECT_EQ(itens(o), antes);
        // After the refusal and salva's cancel, the current record points at the open order again,
        // not the shipped one.
        EXPECT_EQ(d.Q_ItemTabelaPCP.fieldByName("ID_ORDEM_VENDA").asFloat(), aberta) << "the change is dropped";
    });
    EXPECT_TRUE(erros.isEmpty()) << erros.join('\n').toStdString();
}

// The shift cell posts the item from the grid: what only the editor asks
// (priority, logistics code) does not stop it; the editor refuses.
TEST_F(Regras, AShiftCellPostSkipsTheRulesOnlyTheEditorAsks)
{
    // Fixture helper giving the company shifts 1 and 2.
    turnos({1, 2});
    // A weighing line that uses production shifts, with an order whose first shift is on; the
    // shift column is needed for the grid post below.
    const double o = ordem(linha("I", "pesagem = 1, utiliza_turno_producao = 1"), "origem = 'I', turno1 = 1");
    // A logistics code of 12, outside the 0 to 9 the editor accepts.
    const double i = item(o, "codigo_logistica = 12");
    const std::string antes = itens(o);
    altera(o, [&](Detalhe& d) {
        struct Caso {
            const char* texto;
            MsgType tipo;
            Muda muda;
        };
        // Through the editor: with no priority it asks for one. With priority 1 that rule passes,
        // and the stored logistics code of 12 is refused next.
        const Caso casos[] = {
            {"ATENÇÃO!  É necessário informar a prioridade de produção. Por favor verifique.", MsgType::Warning,
             [](Dataset& q) { q.fieldByName("PRIORIDADE_PRODUCAO").clear(); }},
            {"O valor do Campo Código Logística só pode assumir os valores de 0 à 9! ", MsgType::Information,
             [](Dataset& q) { poe(q, "PRIORIDADE_PRODUCAO", 1.0); }},
        };
        for (const Caso& caso : casos) {
            SCOPED_TRACE(caso.texto);
            // salvaNoEditor moves focus to the quantity field before queueing the message, so that
            // the priority stays as the case set it.
            EXPECT_FALSE(salvaNoEditor(d, i, caso.muda, [&] {
                // Leaving the product field would propose a priority again.
                d.editorItem().edtQuantidadeProduzir->setFocus();
                roteiro.expectMessage(QString::fromUtf8(caso.texto), caso.tipo, korva::module::Ok, korva::module::Ok);
            }));
            // Neither editor refusal wrote anything.
            EXPECT_EQ(itens(o), antes);
        }
        // Checking the TURNO1 cell of the grid's first row posts the item from the grid, with no
        // editor on screen.
        auto* m = d.cxGrid1DBBandedTableView1->datasetModel();
        m->setData(m->index(0, m->columnOf("TURNO1")), Qt::Checked, Qt::CheckStateRole);
        // Drops anything left in edit state after the grid post.
        d.Q_ItemTabelaPCP.cancel();
    });
    // The grid post stored shift 1 while the logistics code stayed 12 and the priority stayed
    // empty, shown as 0: the editor's rules did not stop it.
    EXPECT_EQ(valor("select concat(turno1, '/', codigo_logistica, '/', coalesce(prioridade_producao, 0))"
                    " from korva_pcp.item_tabela_pcp where id_item_tabela_pcp = $1",
                    i),
              "1/12/0");
    EXPECT_TRUE(erros.isEmpty()) << erros.join('\n').toStdString();
}

// 40 % of the deboning of 1000 kg at a yield of 80 %: 320 kg, whatever was
// typed; the distribution of the sales order is checked against the 320.
TEST_F(Regras, ADeboningItemMakesItsShareOfTheOrderAndIsCheckedAsSuch)
{
    const double o = ordem(linha("D"));
    // Item i takes 40% of the deboning.
    const double i = item(o, "percentual_desossa = 40");
    // The product's standard yield is set to 80%.
    exec(admin.get(), "update korva_ven.produto set rendimento_padrao = 80 where sequencial_produto = $1",
         {n(produtoDoItem(i))});
    // A second item, of the same default product, whose quantity is checked against the
    // distribution.
    const double distribuida = item(o);
    const double ov = ordemVenda(produtoDoItem(i));
    // Turns on made-to-order distribution for the company, so sales-order quantities are checked
    // against the distribution.
    exec(admin.get(), "insert into korva_ven.parametro_exportacao (codigo_empresa, distribui_producao_encomendada)"
                      " values ($1, 1)",
         {n(empresa)});
    // 300 of the product distributed on the sales order.
    exec(admin.get(), "insert into korva_ven.item_distribuicao_producao (id_ordem_venda, codigo_empresa,"
                      " sequencial_produto, quantidade) values ($1, $2, $3, 300)",
         {n(ov), n(empresa), n(produtoDoItem(i))});
    // The second item goes on that sales order with 40% as well, so its quantity is also derived:
    // 1000 × 80% × 40% = 320.
    exec(admin.get(), "update korva_pcp.item_tabela_pcp set id_ordem_venda = $1, percentual_desossa = 40"
                      " where id_item_tabela_pcp = $2",
         {n(ov), n(distribuida)});
    const std::string antes = itens(o);
    altera(o, [&](Detalhe& d) {
        // Header total weight of 1000 kg, the base of the deboning share.
        cabecalho("PESO_TOTAL").setDerived(1000.0);
        // The typed 5 is replaced: 1000 × 0.80 × 0.40 = 320, which is what gets stored.
        EXPECT_TRUE(salva(d, i, [](Dataset& q) { poe(q, "QUANTIDADE_PRODUZIR", 5.0); }));
        // The second item's 200 is replaced by its own 320, which exceeds the 300 distributed, so
        // it is refused.
        esperaCaixa("A quantidade distribuida na Ordem de Venda (300) é menor do que a quantidade a produzir "
                    "informada(320)",
                    ".:: Advertência ::.");
        // State after i's save; the refused save must not move it.
        const std::string meio = itens(o);
        EXPECT_FALSE(salva(d, distribuida, [](Dataset& q) { poe(q, "QUANTIDADE_PRODUZIR", 200.0); }));
        roteiro.verify();
        confereCaixa();
        EXPECT_EQ(itens(o), meio);
    });
    // Differs from the start because i was saved with 320.
    EXPECT_NE(itens(o), antes);
    EXPECT_EQ(valor("select quantidade_produzir from korva_pcp.item_tabela_pcp where id_item_tabela_pcp = $1", i), "320");
    // The refused item keeps its stored 100.
    EXPECT_EQ(valor("select quantidade_produzir from korva_pcp.item_tabela_pcp where id_item_tabela_pcp = $1", distribuida),
              "100");
    EXPECT_TRUE(erros.isEmpty()) << erros.join('\n').toStdString();
}

// A product changed on a produced item clears the stored production in the
// save's own transaction: a later refusal keeps it, and the next save,
// once the refusal is answered, clears it with the change.
TEST_F(Regras, ARefusalAfterTheProductionClearingChangesNothing)
{
    const double o = ordem(linha("D"));
    // An item with 7 already produced and priority 1.
    const double i = item(o, "quantidade_produzida = 7, prioridade_producao = 1");
    const double outro = produto("Outro produto");
    const std::string antes = itens(o);
    altera(o, [&](Detalhe& d) {
        bool salvouDepois = false;
        EXPECT_FALSE(salvaNoEditor(
            d, i,
            [&](Dataset& q) {
                // Changing the product together with its code; this change is what clears the
                // stored production during the save.
                poe(q, "SEQUENCIAL_PRODUTO", outro);
                poe(q, "CODIGO_PRODUTO", codigo(outro));
                // These movement settings lead to a refusal for the missing label layout, raised
                // after the clearing has run.
                poe(q, "FORMA_MOVIMENTACAO", QStringLiteral("C"));
                poe(q, "MOVIMENTACAO_PRODUCAO", QStringLiteral("A"));
            },
            [&] {
                // Queued before Grava, so the refusal is answered with Ok.
                roteiro.expectMessage("Atenção! Layout Etiqueta Testeita Padrão não informado! ", MsgType::Error,
                                      korva::module::Ok, korva::module::Ok);
            },
            [&] {
                // Checked while the editor is still open: the refused save left every item row,
                // including quantidade_produzida, as it was.
                EXPECT_EQ(itens(o), antes) << "the clearing went with the refusal";
                auto& q = d.Q_ItemTabelaPCP;
                // With the movement form changed, the layout refusal no longer applies and the
                // same dialog saves.
                poe(q, "FORMA_MOVIMENTACAO", QStringLiteral("M"));
                d.editorItem().B_Grava->click();
                // The editor closes only when this second Grava saves.
                salvouDepois = !d.editorItem().isVisible();
            }));
        EXPECT_TRUE(salvouDepois);
    });
    // The new product is stored and quantidade_produzida is null, shown as -1 by coalesce: the
    // clearing went in with the save that succeeded.
    EXPECT_EQ(valor("select concat(sequencial_produto, '/', coalesce(quantidade_produzida, -1))"
                    " from korva_pcp.item_tabela_pcp where id_item_tabela_pcp = $1",
                    i),
              n(outro) + "/-1");
    EXPECT_TRUE(erros.isEmpty()) << erros.join('\n').toStdString();
}

// Refusals of what the registers around the item do not allow: the
// product's languages, a blocked product, layouts, an export line, the
// customer order, the shop floor and the destination order.
TEST_F(Regras, RefusesWhatTheRegistersDoNotAllowAndWritesNothing)
{
    const double l = linha("D");
    const double o = ordem(l);
    const double i = item(o);
    const double produto = produtoDoItem(i);
    // Qualified because the local produto shadows the fixture's helper of the same name.
    const double outro = DetalheTeste::produto("Outro produto");
    const double ov = ordemVenda(produto);
    // Keys for a language the product lacks, an active layout, a process without automatic entry
    // and a material.
    const double ingles = novaChave(), layout = novaChave(), processo = novaChave(), material = novaChave();
    exec(admin.get(), "insert into korva_pcp.idioma (id_idioma, descricao) values ($1, 'Inglês')", {n(ingles)});
    exec(admin.get(), "insert into korva_ven.layout_exp (id_layout_exp, descricao, ativo) values ($1, 'Caixa', 1)",
         {n(layout)});
    // A process on the line, used as a destination process that is not set for automatic entry.
    exec(admin.get(), "insert into korva_pcp.processo (id_processo, descricao, pesagem_entrada, pesagem_saida)"
                      " values ($1, 'Recebimento', 'M', 'M')",
         {n(processo)});
    exec(admin.get(), "insert into korva_pcp.linha_producao_processo (id_linha_producao, id_processo, sequencia)"
                      " values ($1, $2, 1)",
         {n(l), n(processo)});
    exec(admin.get(), "insert into korva_mat.material (codigo_material, nome, codigo_unidade_medida) values ($1, 'Boi', 'KG')",
         {n(material)});
    const double inativo = novaChave(), endereco = novaChave(), motivo = novaChave();
    // An inactive layout.
    exec(admin.get(), "insert into korva_ven.layout_exp (id_layout_exp, descricao, ativo) values ($1, 'Antiga', 0)",
         {n(inativo)});
    // A storage address whose situation is 'B', with a block reason and a history row naming that
    // reason; the refusal quotes the reason's description.
    exec(admin.get(), "insert into korva_mat.endereco_almoxarifado (id_endereco_almoxarifado, busca, situacao, ativo)"
                      " values ($1, 'A-01', 'B', 1)",
         {n(endereco)});
    exec(admin.get(), "insert into korva_mat.motivo_bloqueio_endereco (id_motivo_bloqueio_endereco, descricao)"
                      " values ($1, 'Manutenção da câmara')",
         {n(motivo)});
    exec(admin.get(), "insert into korva_mat.historico_bloqueio_endereco (id_motivo_bloqueio_endereco, tipo, data,"
                      " observacao, id_endereco_almoxarifado) values ($1, 'B', '2024-02-01', 'Degelo', $2)",
         {n(motivo), n(endereco)});
    // A customer's made-to-order line of 100, 60 of them planned on another order.
    const double pedido = novaChave(), cliente = novaChave();
    // A customer and an open customer order.
    exec(admin.get(), "insert into korva_fin.cliente (codigo_cliente, razao_social) values ($1, 'Frigorífico Cliente')",
         {n(cliente)});
    exec(admin.get(), "insert into korva_ven.pedido (sequencial_pedido, situacao, codigo_cliente, codigo_empresa)"
                      " values ($1, 'A', $2, $3)",
         {n(pedido), n(cliente), n(empresa)});
    // A made-to-order line of 100 of the product on that customer order.
    exec(admin.get(), "insert into korva_ven.item_pedido (sequencial_pedido, sequencial_item_pedido, sequencial_produto,"
                      " produto_encomenda, quantidade, tipo_unidade_medida) values ($1, nextval('public.fixture_key'), $2,"
                      " 1, 100, 'P')",
         {n(pedido), n(produto)});
    // Another order plans 60 of it, which leaves 40 for this item: 40.5 is refused and the message
    // shows 40,000.
    item(ordem(l), "quantidade_produzir = 60, sequencial_pedido = " + n(pedido));
    // The product's line, whose export flag one case turns on and then off again.
    const std::string linhaDoProduto =
        valor("select sequencial_linha from korva_ven.produto where sequencial_produto = $1", produto);
    // Each case either sets up a register through prepara or changes the item, and each is undone
    // before the next.
    const std::vector<Recusa> casos = {
        {" Operação não permitida!\rÉ necessário cadastrar o idioma " + n(ingles) + " no cadastro de produtos.",
         ".:: Advertência ::.", MsgType::Warning, {}, {}, [&](Dataset& q) { poe(q, "ID_IDIOMA", ingles); }},
        {"Operação não permitida. Este produto esta bloqueado: \r\nVerifique o cadastro de produtos.", nullptr,
         MsgType::Error,
         {"update korva_ven.produto set codigo_material = " + n(material) + " where sequencial_produto = " + n(produto),
          "insert into korva_mat.historico_bloqueio_material (id_historico_bloqueio_material, data, tipo,"
          " codigo_material) values (1, '2024-01-01', 'D', " + n(material) + "), (2, '2024-02-01', 'B', "
              + n(material) + ")"},
         {"delete from korva_mat.historico_bloqueio_material"},
         [&](Dataset& q) { poe(q, "ID_ORDEM_VENDA", ov); }},
        {"Não é permitido informar o Layout Testeira Secundário sem informar o Layout Testeira Padrão! Por favor, "
         "verifique! ",
         nullptr, MsgType::Error, {}, {}, [&](Dataset& q) { poe(q, "ID_LAYOUT_EXP_SECUNDARIO", layout); }},
        {"Operação não permitida! O Processo Destino informado não está configurado como Entrada Automática. Por favor "
         "verifique.",
         nullptr, MsgType::Warning, {}, {},
         [&](Dataset& q) {
             // Automatic consumption with a destination line and a process that is not set for
             // automatic entry.
             poe(q, "GERA_CONSUMO_AUTO_OP_DESTINO", 1.0);
             poe(q, "ID_LINHA_PRODUCAO_DESTINO", l);
             poe(q, "ID_PROCESSO_DESTINO", processo);
         }},
        {"Operação não Permitida! Esta O.P. esta Ativa no Controle de Produção.", nullptr, MsgType::Error,
         {"insert into korva_pcp.historico_horas_tabela_pcp (id_tabela_pcp, data_inicio, situacao) values (" + n(o)
          + ", '2024-03-15 06:00', 'A')"},
         {"delete from korva_pcp.historico_horas_tabela_pcp"},
         [&](Dataset& q) {
             // Changing the product while prepara marks the order as active in production control.
             poe(q, "SEQUENCIAL_PRODUTO", outro);
             poe(q, "CODIGO_PRODUTO", codigo(outro));
         }},
        {"O Produto " + codigo(produto).toStdString()
             + " pertence a uma linha de exportação, sendo obrigatório informar a Ordem de Venda para produção!",
         nullptr, MsgType::Warning, {"update korva_ven.linha set produto_exportacao = 1 where sequencial_linha = " + linhaDoProduto},
         {"update korva_ven.linha set produto_exportacao = 0 where sequencial_linha = " + linhaDoProduto},
         [](Dataset&) {}},
        {"ATENÇÃO! Pedido não localizado. Por favor verifique.", nullptr, MsgType::Warning, {}, {},
         [](Dataset& q) { poe(q, "SEQUENCIAL_PEDIDO", 999.0); }},
        {"ATENÇÃO! A quantidade a produzir não pode ser maior que a quantidade encomenda do pedido (40,000). Por favor "
         "verifique.",
         nullptr, MsgType::Warning, {}, {},
         [&](Dataset& q) {
             // 40.5 on the customer order exceeds the 40 still open (100 less the 60 planned
             // elsewhere).
             poe(q, "SEQUENCIAL_PEDIDO", pedido);
             poe(q, "QUANTIDADE_PRODUZIR", 40.5);
         }},
        {"ATENÇÃO!  Endereço não pode ser utilizado porque ele está bloqueado pelo Motivo: \"Manutenção da câmara\" !",
         nullptr, MsgType::Warning, {}, {},
         [&](Dataset& q) {
             // Automatic addressing to the blocked address.
             poe(q, "ENDERECAR_AUTOMATICAMENTE", 1.0);
             poe(q, "ID_ENDERECO_ALMOXARIFADO", endereco);
         }},
        {"O Layout (" + n(inativo) + ") encontra-se inativo! Por favor, verifique! ", nullptr, MsgType::Error, {}, {},
         [&](Dataset& q) {
             // An active primary layout with an inactive secondary one.
             poe(q, "ID_LAYOUT_EXP", layout);
             poe(q, "ID_LAYOUT_EXP_SECUNDARIO", inativo);
         }},
        {"Não é permitido informar o Layout Testeira Secundário igual ao Layout Testeira Padrão! Por favor, verifique! ",
         nullptr, MsgType::Error, {}, {},
         [&](Dataset& q) {
             // The same layout as both primary and secondary.
             poe(q, "ID_LAYOUT_EXP", layout);
             poe(q, "ID_LAYOUT_EXP_SECUNDARIO", layout);
         }},
        {"Produto não cadastrado. Informe um produto para inclusão da ordem de produção.", nullptr, MsgType::Error, {}, {},
         [&](Dataset& q) {
             // A product code that matches no registered product.
             poe(q, "ID_ORDEM_VENDA", ov);
             poe(q, "CODIGO_PRODUTO", QStringLiteral("SEM-CADASTRO"));
         }},
    };
    // Runs every case within one opening of the detail.
    altera(o, [&](Detalhe& d) { confereRecusas(d, o, i, casos); });
    EXPECT_TRUE(erros.isEmpty()) << erros.join('\n').toStdString();
}

// What the item's sales order asks: a distribution for the plant, an
// advance-payment order when it is paid ahead, counter-marks of its own
// product and order within their quantity, and no more than it holds; and
// once something was produced for it, the item stays on it.
TEST_F(Regras, TheSalesOrderRefusesWhatItCannotTake)
{
    const double l = linha("D");
    const double o = ordem(l);
    const double i = item(o);
    const double produto = produtoDoItem(i);
    const double ov = ordemVenda(produto);
    const double outraOv = ordemVenda(produto);
    const double ovOutroProduto = ordemVenda(DetalheTeste::produto("Outro produto"));
    // Creates a counter-mark on the given sales order with one item of the given quantity, linked
    // to the lowest line id of that order, and returns the counter-mark item's id.
    const auto contraMarca = [&](double venda, double quantidade) {
        const double cm = novaChave(), cmi = novaChave();
        exec(admin.get(), "insert into korva_ven.ordem_venda_contra_marca (id_ordem_venda_contra_marca, id_ordem_venda,"
                          " contra_marca) values ($1, $2, 'CM')",
             {n(cm), n(venda)});
        exec(admin.get(), "insert into korva_ven.ordem_venda_contra_marca_item (id_ov_contra_marca_item,"
                          " id_ordem_venda_contra_marca, quantidade, id_ordem_venda_item)"
                          " select $1, $2, $3, min(id_ordem_venda_item) from korva_ven.ordem_venda_item"
                          " where id_ordem_venda = $4",
             {n(cmi), n(cm), n(quantidade), n(venda)});
        return cmi;
    };
    // The counter-mark of 150 on this item's sales order.
    const double marca = contraMarca(ov, 150);
    // Counter-marks on another product's order and on another order of the same product, for the
    // mismatch cases.
    const double marcaDeOutroProduto = contraMarca(ovOutroProduto, 1000);
    const double marcaDeOutraOv = contraMarca(outraOv, 1000);
    // 100 of the counter-mark and of the sales order taken by another order.
    item(ordem(l), "quantidade_produzir = 100, id_ordem_venda = " + n(ov) + ", id_ov_contra_marca_item = " + n(marca));
    // The item under test joins ov, which both the 1000 and the 100 taken elsewhere refer to.
    exec(admin.get(), "update korva_pcp.item_tabela_pcp set id_ordem_venda = $1 where id_item_tabela_pcp = $2",
         {n(ov), n(i)});
    const double forma = novaChave();
    // A payment form with a 30% advance.
    exec(admin.get(), "insert into korva_ven.forma_pagamento_exportacao (id_forma_pagamento_exportacao,"
                      " percentual_adiantamento) values ($1, 30)",
         {n(forma)});
    // Turns on made-to-order distribution; with no distribution rows this alone triggers the first
    // refusal.
    const std::string distribui =
        "insert into korva_ven.parametro_exportacao (codigo_empresa, distribui_producao_encomendada) values (" + n(empresa)
        + ", 1)";
    const std::vector<Recusa> casos = {
        {"Não existe Distribuição de Produção cadastrada para a empresa (" + n(empresa)
             + ")\rAcesse os cadastros de \"Ordem de Venda\" e \"Distribuição de Produção de Venda\" para poder continuar.",
         ".:: Advertência ::.", MsgType::Warning, {distribui}, {"delete from korva_ven.parametro_exportacao"},
         [](Dataset& q) { poe(q, "QUANTIDADE_PRODUZIR", 55.0); }},
        {"Ordem Venda (" + n(ov)
             + ") está utilizando o Pré-Pagamento como \"Produção\" e a mesma não possui uma ordem de pagamento de "
               "adiantamento vinculada!",
         ".:: Advertência ::.", MsgType::Warning,
         {"update korva_ven.ordem_venda set id_forma_pagamento_exportacao = " + n(forma) + " where id_ordem_venda = "
          + n(ov)},
         {"update korva_ven.ordem_venda set id_forma_pagamento_exportacao = null"},
         [](Dataset& q) { poe(q, "QUANTIDADE_PRODUZIR", 55.0); }},
        {"Atenção! A Soma dos Itens a Produzir 155,00 Kg, não pode ser maior que 150,00 Kg Informado na contra marca! ",
         nullptr, MsgType::Error, {}, {},
         [&](Dataset& q) {
             // 55 here plus the 100 already on the counter-mark is 155, above its 150.
             poe(q, "ID_OV_CONTRA_MARCA_ITEM", marca);
             poe(q, "QUANTIDADE_PRODUZIR", 55.0);
         }},
        {"Atenção! Produto informado no item é diferente do produto da contra marca! ", nullptr, MsgType::Error, {}, {},
         [&](Dataset& q) { poe(q, "ID_OV_CONTRA_MARCA_ITEM", marcaDeOutroProduto); }},
        {"Atenção! Ordem de Venda informada no item é diferente do produto da contra marca! ", nullptr, MsgType::Error,
         {}, {}, [&](Dataset& q) { poe(q, "ID_OV_CONTRA_MARCA_ITEM", marcaDeOutraOv); }},
        // 100 elsewhere and 950 here of the 1000 the sales order holds.
        {"A quantidade a produzir ultrapassou a quantidade programada para esta Ordem de Venda!\rProgramado: 1050 A "
         "Programar: 900",
         nullptr, MsgType::Information,
         {distribui, "insert into korva_ven.item_distribuicao_producao (id_ordem_venda, codigo_empresa,"
                     " sequencial_produto, quantidade) values (" + n(ov) + ", " + n(empresa) + ", " + n(produto)
                         + ", 1000)"},
         {"delete from korva_ven.parametro_exportacao", "delete from korva_ven.item_distribuicao_producao"},
         [](Dataset& q) { poe(q, "QUANTIDADE_PRODUZIR", 950.0); }},
    };
    const std::string antes = itens(o);
    altera(o, [&](Detalhe& d) {
        confereRecusas(d, o, i, casos);

        // Produced for this sales order: moving the item to another is an error.
        exec(admin.get(), "insert into korva_pcp.lote_entrada (id_lote_entrada, id_tabela_pcp, id_item_tabela_pcp,"
                          " sequencial_produto, producao, peso) values (nextval('public.fixture_key'), $1, $2, $3, 1, 5)",
             {n(o), n(i), n(produto)});
        // The dataset is reread so it carries the new production lot.
        d.Q_ItemTabelaPCP.close();
        d.Q_ItemTabelaPCP.open();
        // This refusal is expected as an error through fixture helpers and is checked through
        // exibidos. The test ends without the erros check that the other tests make.
        erroPeloDialogo();
        esperaErro();
        // With production recorded, moving the item to another sales order is refused.
        EXPECT_FALSE(salva(d, i, [&](Dataset& q) { poe(q, "ID_ORDEM_VENDA", outraOv); }));
        roteiro.verify();
        // The error's text must be the only one displayed.
        EXPECT_EQ(exibidos, QStringList{QStringLiteral("Não é possível alterar a \"Ordem de Venda\", pois já existem itens "
                                                       "Produzidos !!!")});
        EXPECT_EQ(itens(o), antes);
    });
}

// What only the item editor asks: a lot of the order's kind, the reprocess
// flag kept once pieces were produced, no production date before the days
// the company allows, active layouts, and pallet labels for products moved
// by lot.
TEST_F(Regras, TheEditorRefusesAnotherLotKindALateFlagAnOldDateAndInactiveLayouts)
{
    const double l = linha("D");
    // Fixture helper setting a company parameter.
    configura("estoque_on_line = 1");
    // Production may go back at most two days before the item's date.
    exec(admin.get(), "update korva_pcp.parametros set dias_limite_prod_retroativa = 2 where codigo_empresa = $1",
         {n(empresa)});
    const double o = ordem(l);
    const double i = item(o, "prioridade_producao = 1, data_producao = '2024-03-15'");
    const double produto = produtoDoItem(i);
    // A production lot of 5 for the item, which the reprocess-flag refusal reports as 5 pieces.
    exec(admin.get(), "insert into korva_pcp.lote_entrada (id_lote_entrada, id_tabela_pcp, id_item_tabela_pcp,"
                      " sequencial_produto, producao, peso) values (nextval('public.fixture_key'), $1, $2, $3, 1, 5)",
         {n(o), n(i), n(produto)});
    const double reprocesso = novaChave(), inativo = novaChave();
    // A lot parameter whose operation is 'RP', which the editor refuses because it asks for
    // production lots.
    exec(admin.get(), "insert into korva_pcp.parametro_lote (id_parametro_lote, numero_lote, descricao, codigo_empresa,"
                      " operacao, sobra_producao) values ($1, 20, 'Lote Reprocesso', $2, 'RP', 0)",
         {n(reprocesso), n(empresa)});
    exec(admin.get(), "insert into korva_ven.layout_exp (id_layout_exp, descricao, ativo) values ($1, 'Antiga', 0)",
         {n(inativo)});
    // On a sales order, so that the product is read again as the save runs.
    exec(admin.get(), "update korva_pcp.item_tabela_pcp set id_ordem_venda = $1 where id_item_tabela_pcp = $2",
         {n(ordemVenda(produto)), n(i)});
    struct Caso {
        std::string texto;
        MsgType tipo;
        std::string prepara, desfaz;
        Muda muda;
    };
    const std::string layoutInativo = "O Layout (" + n(inativo) + ") encontra-se inativo! Por favor, verifique! ";
    const Caso casos[] = {
        {"Lote não permitido! Utilize lotes que sejam do tipo \"Produção\".", MsgType::Warning, "", "",
         [&](Dataset& q) {
             // Lot number 20 matches the parameter's numero_lote.
             poe(q, "ID_PARAMETRO_LOTE", reprocesso);
             poe(q, "NUMERO_LOTE", 20.0);
         }},
        {"Não é permitido alterar o parâmetro \"Imprime data abate na saída da produção para ordens de reprocesso\" , "
         "pois existem  5 peças produzidas.",
         MsgType::Warning, "", "", [](Dataset& q) { poe(q, "IMPRIMIR_DATA_ABATE_REPROCESSO", 1.0); }},
        {"Operação não permitida!\r\nInforme uma data de produção maior ou igual a 13/03/2024 (data de programação "
         "menos 2 dias)",
         MsgType::Warning, "", "",
         [](Dataset& q) { poe(q, "DATA_PRODUCAO", QDateTime(QDate(2024, 3, 12), QTime(23, 0))); }},
        {layoutInativo, MsgType::Error, "", "", [&](Dataset& q) { poe(q, "ID_LAYOUT_EXP", inativo); }},
        {layoutInativo, MsgType::Error, "", "", [&](Dataset& q) { poe(q, "ID_LAYOUT_EXP_REPROCESSO", inativo); }},
        {"O Layout Etiqueta Pallet (" + n(inativo) + ") encontra-se inativo! Por favor, verifique! ", MsgType::Error, "",
         "", [&](Dataset& q) { poe(q, "ID_LAYOUT_ETIQUETA_PALLET", inativo); }},
        {"Atenção! Este produto está configurado para gerar movimentação \"Agrupada por Lote\". Obrigatório marcar para "
         "gerar etiqueta pallet nos parametros adicionais. Verifique!",
         MsgType::Warning,
         "update korva_ven.produto set forma_movimentacao = 'L' where sequencial_produto = " + n(produto),
         "update korva_ven.produto set forma_movimentacao = null where sequencial_produto = " + n(produto),
         [](Dataset&) {}},
    };
    // Snapshot every editor refusal is compared against.
    const std::string antes = itens(o);
    altera(o, [&](Detalhe& d) {
        for (const Caso& caso : casos) {
            SCOPED_TRACE(caso.texto);
            if (!caso.prepara.empty())
                exec(admin.get(), caso.prepara);
            // espera only queues the message, since each case fires at Grava.
            EXPECT_FALSE(salvaNoEditor(d, i, caso.muda, [&] {
                roteiro.expectMessage(QString::fromStdString(caso.texto), caso.tipo, korva::module::Ok,
                                      korva::module::Ok);
            }));
            EXPECT_EQ(itens(o), antes);
            if (!caso.desfaz.empty())
                exec(admin.get(), caso.desfaz);
        }
        // Two days back is as far as the company allows.
        EXPECT_TRUE(salvaNoEditor(
            d, i, [](Dataset& q) { poe(q, "DATA_PRODUCAO", QDateTime(QDate(2024, 3, 13), QTime(0, 0))); }, [] {}));
    });
    // Confirms the editor stored the earliest allowed date.
    EXPECT_EQ(valor("select cast(data_producao as date) from korva_pcp.item_tabela_pcp where id_item_tabela_pcp = $1", i),
              "2024-03-13");
    EXPECT_TRUE(erros.isEmpty()) << erros.join('\n').toStdString();
}

// On a line made of steps an item needs a process; after an automatic
// weighing step its product's sheet must name exactly one raw material; and
// the raw material already in a group keeps the item in it.
TEST_F(Regras, OnALineOfStepsTheItemNeedsAProcessOfItsGroupAndOneRawMaterialInItsSheet)
{
    const double l = linha("D", "possui_etapas_producao = 1");
    const double o = ordem(l);
    const double p1 = novaChave(), p2 = novaChave(), p3 = novaChave();
    // Three processes: p1 and p2 in group 1, at steps 1 and 2, and p3 in group 3. p1's output
    // weighing differs from the other two.
    for (const auto& [p, grupo, seq, saida] :
         {std::tuple{p1, 1, 1, "A"}, std::tuple{p2, 1, 2, "M"}, std::tuple{p3, 3, 3, "M"}}) {
        exec(admin.get(), "insert into korva_pcp.processo (id_processo, descricao, pesagem_entrada, pesagem_saida)"
                          " values ($1, 'Etapa', 'M', $2)",
             {n(p), saida});
        exec(admin.get(), "insert into korva_pcp.linha_producao_processo (id_linha_producao, id_processo, sequencia,"
                          " agrupar) values ($1, $2, $3, $4)",
             {n(l), n(p), std::to_string(seq), std::to_string(grupo)});
    }
    // The item sits on p2, the step right after p1.
    const double i = item(o, "id_processo = " + n(p2));
    const double produto = produtoDoItem(i);
    const double ficha = novaChave();
    // The product gets a technical sheet id with no rows yet, so the sheet has no raw material.
    exec(admin.get(), "update korva_ven.produto set id_ficha_tecnica = $1 where sequencial_produto = $2",
         {n(ficha), n(produto)});
    // A raw material on p1 puts group 1 in use for the order.
    const double materia = materiaPrima(o, 0, "id_processo = " + n(p1));
    // The message names the product as code, then " - ", then description.
    const std::string nome = codigo(produto).toStdString() + " - "
                             + valor("select descricao from korva_ven.produto where sequencial_produto = $1", produto);
    // Builds an insert of the given number of type 'M' rows into the sheet, one per
    // generate_series value.
    const auto materiaDaFicha = [&](int quantas) {
        std::string s = "insert into korva_pcp.ficha_tecnica_item (id_ficha_tecnica_item, id_ficha_tecnica, tipo)"
                        " select nextval('public.fixture_key'), " + n(ficha) + ", 'M' from generate_series(1, "
                        + std::to_string(quantas) + ")";
        return s;
    };
    struct Caso {
        std::string texto;
        MsgType tipo;
        std::string prepara, desfaz;
        Muda muda;
    };
    // Cases in order: no process; the raw material moved to p3 so group 3 is in use; a sheet with
    // no raw material; a sheet with two.
    const Caso casos[] = {
        {"Operação não permitida! É obrigatório informar o Processo. Por favor verifique.", MsgType::Warning, "", "",
         [](Dataset& q) { q.fieldByName("ID_PROCESSO").clear(); }},
        {"OPERAÇÃO NÃO PERMITIDA! Já foi(ram) incluído(s) matéria(s)-prima(s) para o Grupo de Processo \"3\", somente é "
         "permitido incluír processos pertencentes a este grupo. Por favor verifique.",
         MsgType::Error,
         "update korva_pcp.ordem_producao set id_processo = " + n(p3) + " where id_ordem_producao = " + n(materia),
         "update korva_pcp.ordem_producao set id_processo = " + n(p1) + " where id_ordem_producao = " + n(materia),
         [](Dataset& q) { poe(q, "QUANTIDADE_PRODUZIR", 55.0); }},
        {"OPERAÇÃO NÃO PERMITIDA! O Produto " + nome
             + " não possui nenhum item configurado como \"Matéria-Prima\" dentro da Ficha Técnica. Por favor verifique.",
         MsgType::Error, "", "", [](Dataset& q) { poe(q, "QUANTIDADE_PRODUZIR", 55.0); }},
        {"OPERAÇÃO NÃO PERMITIDA! O Produto " + nome
             + " possui mais de um item configurado como \"Matéria-Prima\" dentro da Ficha Técnica. Por favor verifique.",
         MsgType::Error, materiaDaFicha(2), "delete from korva_pcp.ficha_tecnica_item",
         [](Dataset& q) { poe(q, "QUANTIDADE_PRODUZIR", 55.0); }},
    };
    const std::string antes = itens(o);
    altera(o, [&](Detalhe& d) {
        for (const Caso& caso : casos) {
            SCOPED_TRACE(caso.texto);
            // prepara and desfaz are single statements here; empty means nothing to run.
            if (!caso.prepara.empty())
                exec(admin.get(), caso.prepara);
            roteiro.expectMessage(QString::fromStdString(caso.texto), caso.tipo, korva::module::Ok, korva::module::Ok);
            EXPECT_FALSE(salva(d, i, caso.muda));
            roteiro.verify();
            EXPECT_EQ(itens(o), antes);
            if (!caso.desfaz.empty())
                exec(admin.get(), caso.desfaz);
        }
        // With exactly one raw material in the sheet the same change saves.
        exec(admin.get(), materiaDaFicha(1));
        EXPECT_TRUE(salva(d, i, [](Dataset& q) { poe(q, "QUANTIDADE_PRODUZIR", 55.0); }));
    });
    // The quantity of 55 reached the database.
    EXPECT_EQ(valor("select quantidade_produzir from korva_pcp.item_tabela_pcp where id_item_tabela_pcp = $1", i), "55");
    EXPECT_TRUE(erros.isEmpty()) << erros.join('\n').toStdString();
}
