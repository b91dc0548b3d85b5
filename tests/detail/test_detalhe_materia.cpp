// The raw material of an order: what a line may be saved with, what its
// slaughter date does to the order's items, the raw-material editor as it
// opens, and adding and deleting lines from the detail screen. Every
// refusal or failure leaves the database as it was.
#include "db/transaction.h"
#include "editors/U_ProgramacaoOrdemProducaoDetalheMateria.h"
#include "framework/numedit.h"
#include "lookups/C_PesquisaGlobal5.h"
#include "lookups/C_PesquisaMultiplaSelecao5.h"
#include "framework/dataaware.h"
#include "framework/dbgrid.h"
#include "framework/dbcontrols.h"
#include "tests/detail/detalhe_fixture.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QMap>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

#include <cstdlib>

using namespace korva::test;
using korva::db::Dataset;
using korva::module::MsgType;

namespace {

using Muda = std::function<void(Dataset&)>;
using Editor = TF_ProgramacaoOrdemProducaoDetalheMateria;

// Looks the field up by name and assigns it. The name goes through QLatin1String, so field names
// here stay plain ASCII. The value's type (a double, QString or QDateTime) is passed on as the
// caller built it.
void poe(Dataset& q, const char* campo, const QVariant& valor)
{
    q.fieldByName(QLatin1String(campo)).setValue(valor);
}

// Builds a slaughter day with an empty QTime() time part. The checks below read only the day back,
// through to_char with 'YYYY-MM-DD' or 'DD/MM/YYYY', or through the traceability code.
QDateTime dia(int ano, int mes, int d)
{
    return QDateTime(QDate(ano, mes, d), QTime());
}

// Adds these helpers to the detail-screen fixture. One group reads stored rows back as strings, so
// a test can compare before and after. Another saves or inserts a raw-material line straight
// through the screen's dataset. Others queue expected message boxes, seed slaughter lots, install
// a failing trigger and drive the search dialog and the raw-material editor.
class Materia : public DetalheTeste {
protected:
    // Draws the next value of the public.fixture_key sequence on the admin connection. Rows
    // inserted straight into the database here thus get ids distinct from one another.
    double novaChave() { return std::stod(*scalar(admin.get(), "select nextval('public.fixture_key')")); }
    // The order's raw-material lines as stored.
    std::string linhas(double o)
    {
        // Joins each line's columns with '/' and the lines with ';', ordered by id, and yields '-'
        // when the order has no line. It includes xmin, the PostgreSQL row version, so even a
        // rewrite that stores the same values changes the string. Equal strings before and after
        // therefore show that nothing was written at all.
        return valor("select coalesce(string_agg(concat_ws('/', id_ordem_producao, sequencial_produto, quantidade,"
                     " data_abate, sif, id_lote_abate, sobra, ignora_pesagem_conferencia, ignora_leitura_etiqueta, xmin),"
                     " ';' order by id_ordem_producao), '-') from korva_pcp.ordem_producao where id_tabela_pcp = $1",
                     o);
    }
    // The slaughter date, SIF and traceability code of the order's items.
    std::string itens(double o)
    {
        // Formats the dates as YYYY-MM-DD and orders the items by id. The two-item expectation can
        // thus be written as one fixed string.
        return valor("select string_agg(concat_ws('/', to_char(data_abate, 'YYYY-MM-DD'), sif, rastreabilidade), ';'"
                     " order by id_item_tabela_pcp) from korva_pcp.item_tabela_pcp where id_tabela_pcp = $1",
                     o);
    }
    // Joins the line to its product, so a test can type the code of a product the order already
    // has.
    std::string codigoProduto(double linha)
    {
        return valor("select p.codigo_produto from korva_pcp.ordem_producao o join korva_ven.produto p"
                     " on p.sequencial_produto = o.sequencial_produto where o.id_ordem_producao = $1",
                     linha);
    }
    // Saves the line as the editor's save does, without the editor: true when saved.
    bool salva(Detalhe& d, double linha, const Muda& muda)
    {
        // The locate is checked with EXPECT rather than ASSERT, so a missing line is reported and
        // the save is still tried.
        auto& q = d.Q_MateriaPrima;
        EXPECT_TRUE(q.locate("ID_ORDEM_PRODUCAO", {linha}));
        // Puts the record into edit before the changes, so grava can either post them or drop them
        // all with cancelUpdates.
        q.edit();
        muda(q);
        return grava(q);
    }
    // A new line of the order, defaults and all: true when saved.
    bool insere(Detalhe& d, const Muda& muda)
    {
        auto& q = d.Q_MateriaPrima;
        // A new record starts from the dataset's own defaults. The leftover-SIF test checks those
        // defaults, and the caller's changes go on top of them.
        q.append();
        muda(q);
        return grava(q);
    }
    bool grava(Dataset& q)
    {
        // Becomes true only when saveRecord returns normally inside the guarded slot. A refusal or
        // a database error leaves it false.
        bool salvou = false;
        korva::module::guardSlot([&] {
            korva::db::saveRecord(q);
            salvou = true;
        });
        // A refused save still holds the changes in the dataset. Cancelling them means the next
        // case starts again from the stored record instead of carrying this case's values along.
        if (!salvou)
            q.cancelUpdates();
        return salvou;
    }
    void esperaCaixa(const QString& texto, const QString& titulo, korva::module::BoxIcon icone)
    {
        // This expectMessage takes only the text and the answer. The title and icon are kept in
        // caixaEsperada and checked by confereCaixa after roteiro.verify().
        roteiro.expectMessage(texto, korva::module::Ok);
        caixaEsperada = {texto, titulo, icone};
    }
    void confereCaixa()
    {
        // ASSERT rather than EXPECT: back() on an empty list would be undefined, so the check
        // stops before it.
        ASSERT_FALSE(roteiro.caixas.empty());
        EXPECT_EQ(roteiro.caixas.back().titulo, caixaEsperada.titulo);
        // The BoxIcon values are compared as ints, so a mismatch prints as two numbers.
        EXPECT_EQ(int(roteiro.caixas.back().icone), int(caixaEsperada.icone));
    }
    // A slaughter lot of a number on a slaughter line and day.
    double loteAbate(double linhaAbate, int numero, const std::string& data)
    {
        // The lot refers to a cattle purchase order on the slaughter line, so that order is
        // inserted first. The slaughter line comes from the purchase, not from the lot row. The
        // date string is cast to timestamp and the lot number is sent as text.
        const double compra = novaChave();
        exec(admin.get(), "insert into korva_pec.ordem_compra_gado (id_ordem_compra_gado, id_linha_producao)"
                          " values ($1, $2)",
             {n(compra), n(linhaAbate)});
        const double lote = novaChave();
        exec(admin.get(), "insert into korva_pec.lote_abate (id_lote_abate, id_ordem_compra_gado, data, numero_lote)"
                          " values ($1, $2, $3::timestamp, $4)",
             {n(lote), n(compra), data, std::to_string(numero)});
        return lote;
    }
    void falhaNa(const std::string& tabela, const std::string& quando)
    {
        // The trigger function raises on every row it fires for, so any insert, update or delete
        // named in quando fails on that table. "create or replace" lets several tests reuse the
        // one function.
        exec(admin.get(), R"(create or replace function public.falha_materia() returns trigger language plpgsql as $$
begin
    raise exception 'linha bloqueada';
end $$)");
        // PostgreSQL allows one trigger of this name per table. Each falhaNa on a table therefore
        // needs a liberaFalha before the next. tabelaFalha keeps only the most recent table.
        exec(admin.get(), "create trigger falha_materia " + quando + " on " + tabela
                              + " for each row execute function public.falha_materia()");
        tabelaFalha = tabela;
    }
    // Drops only the trigger; the function stays for the next falhaNa.
    void liberaFalha() { exec(admin.get(), "drop trigger falha_materia on " + tabelaFalha); }
    // Reads a field from the dataset behind the editor's own data source. The tests use it to see
    // the line as the editor holds it, before anything is saved.
    korva::db::Field campo(Editor& e, const char* nome)
    {
        return e.DS_MateriaPrima->dataSet()->fieldByName(QLatin1String(nome));
    }
    // The search dialog keeps its column captions, rows and first row (by
    // caption), finds the row whose column equals the word and takes it.
    struct Lista {
        // Items of ComboBox1, that is the column captions the dialog offers to search by.
        QStringList colunas;
        // Rows the grid holds when the dialog opens, before the search narrows them.
        int linhas = 0;
        // The first grid row's cell texts, keyed by the horizontal header caption. It stays empty
        // when the grid has no rows.
        QMap<QString, QString> primeira;
    };
    // Only registers the handler. The dialog opens later, on the F3 key or the button that
    // follows, and roteiro.verify() confirms it did. coluna and palavra are captured by value
    // because the handler runs after this call returns. lista must live until that verify.
    void escolhe(const QString& coluna, const QString& palavra, Lista* lista = nullptr)
    {
        roteiro.expectModal(QStringLiteral("F_PesquisaGlobal5"), [coluna, palavra, lista](QDialog& f) {
            auto& p = static_cast<TF_PesquisaGlobal5&>(f);
            if (lista) {
                for (int i = 0; i < p.ComboBox1->count(); ++i)
                    lista->colunas << p.ComboBox1->itemText(i);
                const QAbstractItemModel* m = p.DBGrid1->model();
                lista->linhas = m->rowCount();
                // Stops at once on an empty grid, so index(0, c) is never read when no rows exist.
                for (int c = 0; c < m->columnCount() && m->rowCount() > 0; ++c)
                    lista->primeira[m->headerData(c, Qt::Horizontal).toString()] = m->index(0, c).data().toString();
            }
            // findText gives -1 for a caption the dialog does not offer, and that leaves the combo
            // with no current column.
            p.ComboBox1->setCurrentIndex(p.ComboBox1->findText(coluna));
            p.ComboBox2->setCurrentIndex(p.ComboBox2->findText(QStringLiteral("=")));
            p.Word_Search->setText(palavra);
            p.B_Localizar->click();
        });
    }
    // The line in the editor (a new one for 0, a leftover from the leftover
    // buttons); the body runs while it shows and must leave the database as
    // it found it; the line's changes are dropped afterwards.
    void editor(double o, double linha, bool sobra, const std::function<void(Detalhe&, Editor&)>& corpo)
    {
        // Takes antes inside altera but before the button is clicked. The comparison after the
        // body thus measures only what the body and the editor's field exits wrote.
        altera(o, [&](Detalhe& d) {
            const std::string antes = linhas(o);
            roteiro.expectModal("F_ProgramacaoOrdemProducaoDetalheMateria", [&](QDialog& f) {
                auto& e = static_cast<Editor&>(f);
                // Makes the editor the active window, so focus set by the body lands on its
                // controls.
                QApplication::setActiveWindow(&e);
                corpo(d, e);
                EXPECT_EQ(linhas(o), antes) << "leaving the fields wrote to the database";
                // The body may have closed the editor itself. Otherwise the pending line is
                // cancelled before the reject, so nothing of it remains in the screen's dataset.
                if (f.isVisible()) {
                    d.Q_MateriaPrima.cancel();
                    f.reject();
                }
            });
            // ASSERT inside the lambda returns only from the lambda, so the button below is then
            // never clicked.
            if (linha != 0) {
                ASSERT_TRUE(d.Q_MateriaPrima.locate("ID_ORDEM_PRODUCAO", {linha}));
            }
            (linha != 0 ? (sobra ? d.btnAlteraSobra : d.b_modificaMateria) : (sobra ? d.btnAdicionaSobra : d.b_addMateria))
                ->click();
            // The modal runs inside click(), so by this point the body has run and every queued
            // expectation can be checked.
            roteiro.verify();
        });
    }
    // The planner empties the field and leaves it.
    static void esvazia(Editor& e, QLineEdit* c, const char* nome)
    {
        // Sets the focus on the control first, since ExecutaOnExit acts on the field of the
        // focused control.
        QApplication::setActiveWindow(&e);
        c->setFocus();
        // Clears the field in the dataset rather than by typing, so only the exit logic runs on
        // the empty value.
        e.DS_MateriaPrima->dataSet()->fieldByName(QLatin1String(nome)).clear();
        // Runs the exit inside guardSlot, so a refusal raised there is handled like one from the
        // editor's own slot and does not end the test.
        korva::module::guardSlot([&] { e.ExecutaOnExit(); });
    }
    // Title and icon of the last box queued by esperaCaixa, read by confereCaixa.
    Roteiro::Caixa caixaEsperada;
    // The table of the last falhaNa, for liberaFalha to drop the trigger from.
    std::string tabelaFalha;
};

// Both ignore flags at 0 keep seeded lines clear of the rule that refuses a line with both flags
// set. The extra options of a test are appended to it after a comma.
const char* const semFlags = "ignora_pesagem_conferencia = 0, ignora_leitura_etiqueta = 0";

} // namespace

// Refusals of the line's own values, each with its text and kind, none of
// them leaving a trace in the database.
TEST_F(Materia, RefusesAnIncompleteLineWithItsOwnMessageAndWritesNothing)
{
    // obriga_ordem_recebimento_op = 1 on the production line makes the seeded line, which has no
    // reception, fail the last case. That case's change is empty, so only this parameter refuses
    // it.
    const double o = ordem(linha("D", "obriga_ordem_recebimento_op = 1"));
    const double m = materiaPrima(o, 0, semFlags);
    // With this company parameter an empty product code becomes a refusal. Without it, the product
    // case would save.
    exec(admin.get(), "update korva_pcp.parametros set exige_produto_materia_prima_op = 1 where codigo_empresa = $1",
         {n(empresa)});
    // One refusal: the text expected, how it is shown, and the change that provokes it.
    struct Caso {
        const char* texto;
        const char* titulo; // a message box's title; null for a message dialog
        // Checked only when titulo is set, that is for a message box.
        korva::module::BoxIcon icone;
        // Checked only for a message dialog, where titulo is null.
        MsgType tipo;
        Muda muda;
    };
    using korva::module::BoxIcon;
    // The cases run in order on the same stored line. Each starts from the stored values because
    // grava cancels the refused changes.
    const Caso casos[] = {
        {"Operação não realizada! Procedência não foi informada.", ".:: Informação ::.", BoxIcon::Information,
         MsgType::Information, [](Dataset& q) { q.fieldByName("ID_PROCEDENCIA").clear(); }},
        {"Atenção, informe a data do Abate!", nullptr, BoxIcon::None, MsgType::Warning,
         [](Dataset& q) { poe(q, "NUMERO_LOTE", 7.0); }},
        {"É Necessário Informar o Produto!", nullptr, BoxIcon::None, MsgType::Warning,
         [](Dataset& q) { q.fieldByName("CODIGO_PRODUTO").clear(); }},
        {"Operação não Permitida! É Necessário informar somente um dos campos \"Ignorar Pesagem Conferência\" ou "
         "\"Ignorar Leitura Etiqueta\"!",
         nullptr, BoxIcon::None, MsgType::Warning,
         [](Dataset& q) {
             poe(q, "IGNORA_PESAGEM_CONFERENCIA", 1.0);
             poe(q, "IGNORA_LEITURA_ETIQUETA", 1.0);
         }},
        {"Necessário informar o campo Ordem Recebimento!", nullptr, BoxIcon::None, MsgType::Error, [](Dataset&) {}},
    };
    // Taken once before the loop. Since no case may write, every case is compared with this same
    // snapshot.
    const std::string antes = linhas(o);
    altera(o, [&](Detalhe& d) {
        for (const Caso& caso : casos) {
            SCOPED_TRACE(caso.texto);
            // A title means a message box, checked afterwards by confereCaixa. No title means a
            // message dialog expected with its own kind.
            if (caso.titulo)
                esperaCaixa(QString::fromUtf8(caso.texto), QString::fromUtf8(caso.titulo), caso.icone);
            else
                roteiro.expectMessage(QString::fromUtf8(caso.texto), caso.tipo, korva::module::Ok, korva::module::Ok);
            EXPECT_FALSE(salva(d, m, [&](Dataset& q) {
                // The quantity of 55 gives every case a real change. It is the only change in the
                // last case, whose own lambda does nothing.
                poe(q, "QUANTIDADE", 55.0);
                caso.muda(q);
            }));
            roteiro.verify();
            if (caso.titulo)
                confereCaixa();
            EXPECT_EQ(linhas(o), antes);
        }
    });
    // erros holds what reached the error path during the test. An empty list means no refusal here
    // surfaced as an error.
    EXPECT_TRUE(erros.isEmpty()) << erros.join('\n').toStdString();
}

// SIF 123 and 5 March 2024 give every item 0123, 050324 and four Ø; a
// refusal after the items were rewritten takes the rewrite back.
TEST_F(Materia, TheSlaughterDateGoesToEveryItemOnlyWithASavedLine)
{
    // Two items show that the slaughter date reaches each of the order's items, not only the
    // current one.
    const double o = ordem(linha("D"));
    item(o);
    item(o);
    const double m = materiaPrima(o, 0, semFlags);
    // The items' state before any save, to prove that the refused save leaves them as they were.
    const std::string antes = itens(o);
    // Date and SIF are the only values the successful save below changes.
    const auto data = [](Dataset& q) {
        poe(q, "DATA_ABATE", dia(2024, 3, 5));
        poe(q, "SIF", 123.0);
    };
    altera(o, [&](Detalhe& d) {
        roteiro.expectMessage(QStringLiteral("Operação não Permitida! É Necessário informar somente um dos campos "
                                             "\"Ignorar Pesagem Conferência\" ou \"Ignorar Leitura Etiqueta\"!"),
                              korva::module::Ok);
        // The same date and SIF plus both ignore flags: the flag rule refuses the line after the
        // items were already rewritten. The equality that follows shows that the rewrite was taken
        // back.
        EXPECT_FALSE(salva(d, m, [&](Dataset& q) {
            data(q);
            poe(q, "IGNORA_PESAGEM_CONFERENCIA", 1.0);
            poe(q, "IGNORA_LEITURA_ETIQUETA", 1.0);
        }));
        roteiro.verify();
        EXPECT_EQ(itens(o), antes) << "the refusal took the items' rewrite back";

        // The same date and SIF without the flags, so this save succeeds.
        EXPECT_TRUE(salva(d, m, data));
        // Worked example: SIF 123 padded to four digits gives 0123, and 5 March 2024 as DDMMYY
        // gives 050324. The code then ends in four Ø, and both items get the same value.
        EXPECT_EQ(itens(o), "2024-03-05/123/0123050324ØØØØ;2024-03-05/123/0123050324ØØØØ");
        // The screen's item dataset already shows the new code, so the items are read again after
        // the line is saved.
        EXPECT_EQ(d.Q_ItemTabelaPCP.fieldByName("RASTREABILIDADE").asString(), QStringLiteral("0123050324ØØØØ"))
            << "the items' list shows it";
    });
    // Read after altera has closed the screen, so the line's own date and SIF are what was stored.
    EXPECT_EQ(valor("select to_char(data_abate, 'DD/MM/YYYY') || ' ' || sif from korva_pcp.ordem_producao"
                    " where id_ordem_producao = $1",
                    m),
              "05/03/2024 123");
    EXPECT_TRUE(erros.isEmpty()) << erros.join('\n').toStdString();
}

// A date the order's items already disagree on, or another than theirs, is
// refused in a box, once the current item has production.
TEST_F(Materia, TheItemsSlaughterDateMustBeTheLines)
{
    const double o = ordem(linha("D"));
    // The one item carries 1 March 2024, and the line will be given 2 March.
    const double i = item(o, "data_abate = '2024-03-01'");
    // A production entry (producao = 1, not cancelled) on the item gives it production, the
    // condition under which the date is compared.
    exec(admin.get(), "insert into korva_pcp.lote_entrada (id_lote_entrada, id_tabela_pcp, id_item_tabela_pcp, producao,"
                      " cancelado, peso) values (nextval('public.fixture_key'), $1, $2, 1, 0, 5)",
         {n(o), n(i)});
    const double m = materiaPrima(o, 0, semFlags);
    // Lines and items together, since the refusal must leave both unchanged.
    const std::string antes = linhas(o) + itens(o);
    altera(o, [&](Detalhe& d) {
        // The box gives the items' date in DD/MM/YYYY, and its two sentences are split by a
        // carriage return.
        esperaCaixa(QStringLiteral("A \"data de abate\" informada é diferente da cadastrada nos itens à serem "
                                   "produzidos.\rTodos os itens possuem data de abate \"01/03/2024\"!"),
                    QStringLiteral(".:: Advertência ::."), korva::module::BoxIcon::Error);
        // 2 March is not the items' 1 March, so the box shows and the save is refused.
        EXPECT_FALSE(salva(d, m, [](Dataset& q) { poe(q, "DATA_ABATE", dia(2024, 3, 2)); }));
        roteiro.verify();
        confereCaixa();
        EXPECT_EQ(linhas(o) + itens(o), antes);
    });
    EXPECT_TRUE(erros.isEmpty()) << erros.join('\n').toStdString();
}

// On a tendal order a slaughter date older than the line's window is
// refused when typed, and an unchanged old one still saves.
TEST_F(Materia, ATendalLineKeepsAnOldDateButRefusesANewOneOutsideTheWindow)
{
    // A tendal line ("T") whose slaughter date may be at most 2 days before today.
    const double l = linha("T", "dias_limite_data_abate = 2");
    const double o = ordem(l, "origem = 'T'");
    // The stored date of 1 January 2020 is far outside the window, yet it is already on the line.
    const double m = materiaPrima(o, 0, std::string(semFlags) + ", data_abate = '2020-01-01'");
    altera(o, [&](Detalhe& d) {
        // Changes only the quantity, leaving the old date untouched: this save must pass.
        EXPECT_TRUE(salva(d, m, [](Dataset& q) { poe(q, "QUANTIDADE", 12.0); }));
        // Taken after the first save, which did write, so only the refused save is measured.
        const std::string antes = linhas(o);
        // The limit is recomputed from today's date the way the message gives it. For example, run
        // on 10 March it reads 08/03/2024.
        const QString limite = QDate::currentDate().addDays(-2).toString(QStringLiteral("dd/MM/yyyy"));
        roteiro.expectMessage(QStringLiteral("OPERAÇÃO NÃO PERMITIDA! A Data do Abate tem que ser maior ou igual a ")
                                  + limite,
                              MsgType::Error, korva::module::Ok, korva::module::Ok);
        // 2 January 2020 is also outside the window, and as a typed change of the date it is
        // refused.
        EXPECT_FALSE(salva(d, m, [](Dataset& q) { poe(q, "DATA_ABATE", dia(2020, 1, 2)); }));
        roteiro.verify();
        EXPECT_EQ(linhas(o), antes);
    });
    // The quantity from the first save remains after the refusal, which shows that only the
    // refused change was dropped.
    EXPECT_EQ(valor("select quantidade from korva_pcp.ordem_producao where id_ordem_producao = $1", m), "12");
    EXPECT_TRUE(erros.isEmpty()) << erros.join('\n').toStdString();
}

// Where the front label prints the slaughter lot, a product may come twice
// with different lots, and without a lot only once.
TEST_F(Materia, AProductComesOncePerOrderOrOncePerSlaughterLot)
{
    const double l = linha("D");
    // A second production line used as the slaughter line ("M") that the lot belongs to.
    const double abate = linha("M");
    const double o = ordem(l);
    const double m = materiaPrima(o, 0, semFlags);
    // Lot 7 on 14 March 2024, the lot comLote points at through number, date and slaughter line.
    loteAbate(abate, 7, "2024-03-14");
    const QString codigo = QString::fromStdString(codigoProduto(m));
    const QString repetido = QStringLiteral("Produto Informado já Cadastrado para Esta O.P.");
    // Identifies lot 7 through its number, day and slaughter line, and repeats the existing line's
    // product.
    const auto comLote = [&](Dataset& q) {
        poe(q, "CODIGO_PRODUTO", codigo);
        poe(q, "NUMERO_LOTE", 7.0);
        poe(q, "DATA_ABATE", dia(2024, 3, 14));
        poe(q, "ID_LINHA_PRODUCAO_ABATE", abate);
    };
    // Repeats the existing line's origin, so only the product rule can refuse these inserts.
    const double procedencia = std::stod(valor("select id_procedencia from korva_pcp.ordem_producao"
                                               " where id_ordem_producao = $1",
                                               m));
    altera(o, [&](Detalhe& d) {
        // With the label parameter still off, the same product is refused even with a slaughter
        // lot.
        roteiro.expectMessage(repetido, MsgType::Warning, korva::module::Ok, korva::module::Ok);
        EXPECT_FALSE(insere(d, [&](Dataset& q) {
            comLote(q);
            poe(q, "ID_PROCEDENCIA", procedencia);
        })) << "the same product, one lot per order";
        roteiro.verify();
    });
    // From here the front label prints the slaughter lot, so the product may come once for each
    // distinct lot.
    exec(admin.get(), "update korva_pcp.parametros set imprime_lote_abate_testeira = 1 where codigo_empresa = $1",
         {n(empresa)});
    altera(o, [&](Detalhe& d) {
        roteiro.expectMessage(repetido, MsgType::Warning, korva::module::Ok, korva::module::Ok);
        // Without a lot the repeated product is still refused, because the existing line has none
        // either.
        EXPECT_FALSE(insere(d, [&](Dataset& q) {
            poe(q, "ID_PROCEDENCIA", procedencia);
            poe(q, "CODIGO_PRODUTO", codigo);
        })) << "no lot once only";
        roteiro.verify();
        EXPECT_TRUE(insere(d, [&](Dataset& q) {
            comLote(q);
            poe(q, "ID_PROCEDENCIA", procedencia);
        })) << "another slaughter lot";
        roteiro.expectMessage(repetido, MsgType::Warning, korva::module::Ok, korva::module::Ok);
        EXPECT_FALSE(insere(d, [&](Dataset& q) {
            comLote(q);
            poe(q, "ID_PROCEDENCIA", procedencia);
        })) << "that lot again";
        roteiro.verify();
    });
    // Two lines remain: the seeded one and the one saved with lot 7. The refused inserts left
    // nothing.
    EXPECT_EQ(valor("select count(*) from korva_pcp.ordem_producao where id_tabela_pcp = $1", o), "2");
    EXPECT_EQ(valor("select count(*) from korva_pcp.ordem_producao where id_tabela_pcp = $1"
                    " and id_lote_abate is not null",
                    o),
              "1");
    EXPECT_TRUE(erros.isEmpty()) << erros.join('\n').toStdString();
}

// A new leftover line takes the SIF of the order's first line that is no
// leftover when neither the item nor the company has one.
TEST_F(Materia, ALeftoverTakesTheFirstLinesSifWithoutOneOfTheCompany)
{
    // Removes the company's SIF, so the SIF can only come from the order's lines.
    exec(admin.get(), "update korva_fis.empresa set sif = null where codigo_empresa = $1", {n(empresaDoPlanejador())});
    const double o = ordem(linha("D"));
    // The second argument makes this a leftover line. Its SIF 99 must not be taken, although it
    // was seeded first.
    materiaPrima(o, 1, "sif = 99");
    materiaPrima(o, 0, "sif = 77");
    materiaPrima(o, 0, "sif = 88");
    altera(o, [&](Detalhe& d) {
        // vSobra chooses which kind of line the append creates. false gives a raw-material line,
        // whose SIF stays empty.
        d.editorMateria().vSobra = false;
        d.Q_MateriaPrima.append();
        EXPECT_TRUE(d.Q_MateriaPrima.fieldByName("SIF").isNull()) << "a raw-material line keeps none";
        EXPECT_EQ(d.Q_MateriaPrima.fieldByName("SITUACAO").asString(), QStringLiteral("P"));
        EXPECT_EQ(d.Q_MateriaPrima.fieldByName("ID_TABELA_PCP").asFloat(), o);
        d.Q_MateriaPrima.cancel();
        // A leftover takes 77, the first line that is no leftover. It skips the leftover's 99 and
        // the later 88.
        d.editorMateria().vSobra = true;
        d.Q_MateriaPrima.append();
        EXPECT_EQ(d.Q_MateriaPrima.fieldByName("SIF").asFloat(), 77);
        d.Q_MateriaPrima.cancel();
    });
    exec(admin.get(), "update korva_fis.empresa set sif = 1234 where codigo_empresa = $1", {n(empresa)});
    // Resets the screen before the next altera, so the company's new SIF is the one it finds.
    tela.reset();
    altera(o, [&](Detalhe& d) {
        d.editorMateria().vSobra = true;
        d.Q_MateriaPrima.append();
        // 1234 wins over the first line's 77 once the company has a SIF.
        EXPECT_EQ(d.Q_MateriaPrima.fieldByName("SIF").asFloat(), 1234) << "the company's first";
        d.Q_MateriaPrima.cancel();
    });
    EXPECT_TRUE(erros.isEmpty()) << erros.join('\n').toStdString();
}

// Opened from the leftover tab the line becomes a leftover ignoring the
// check weighing, even untouched; without terminals nor slaughter-lot tab
// the editor is 699 pixels high.
TEST_F(Materia, TheLeftoverEditorWritesItsFlagsEvenUntouched)
{
    const double o = ordem(linha("D"));
    // Stored flags are 0 for the check weighing and 1 for the label reading, the opposite of what
    // the leftover editor sets.
    const double m = materiaPrima(o, 0,
                                  "ignora_pesagem_conferencia = 0, ignora_leitura_etiqueta = 1,"
                                  " data_abate = '2024-03-14'");
    altera(o, [&](Detalhe& d) {
        roteiro.expectModal("F_ProgramacaoOrdemProducaoDetalheMateria", [&](QDialog& f) {
            auto& e = static_cast<Editor&>(f);
            // 699 is the height expected when both the terminal tab and the link tabs are absent.
            EXPECT_EQ(e.height(), 699);
            EXPECT_EQ(e.TabTerminal, nullptr) << "the terminal tab is gone";
            EXPECT_FALSE(e.PageControlVinculos->isVisible());
            // The leftover button makes the line a leftover (SOBRA 1), sets the weighing flag to 1
            // and the reading flag to 0 as it opens.
            EXPECT_EQ(campo(e, "SOBRA").asInteger(), 1);
            EXPECT_EQ(campo(e, "IGNORA_PESAGEM_CONFERENCIA").asInteger(), 1);
            EXPECT_EQ(campo(e, "IGNORA_LEITURA_ETIQUETA").asInteger(), 0);
            // In leftover mode the exception group is disabled, so the flags it shows cannot be
            // changed back by hand.
            EXPECT_FALSE(e.GroupExcecao->isEnabled());
            EXPECT_FALSE(e.pnlRecepcao->isVisible());
            EXPECT_FALSE(e.pnlLoteAbate->isVisible());
            // Saves without touching a field, and the stored row below must still carry the flags.
            e.B_Grava->click();
            EXPECT_FALSE(e.isVisible());
        });
        d.btnAlteraSobra->click();
        roteiro.verify();
    });
    // 1/1/0 means leftover, ignoring the check weighing, and reading the label, against the stored
    // 0 and 0/1.
    EXPECT_EQ(valor("select concat_ws('/', sobra, ignora_pesagem_conferencia, ignora_leitura_etiqueta)"
                    " from korva_pcp.ordem_producao where id_ordem_producao = $1",
                    m),
              "1/1/0");
    EXPECT_TRUE(erros.isEmpty()) << erros.join('\n').toStdString();
}

// A line weighed by the deboning opens with only its quantity to change.
TEST_F(Materia, ALineWithDeboningWeighingsOpensWithOnlyItsQuantityFree)
{
    const double o = ordem(linha("D"));
    const double m = materiaPrima(o, 0, semFlags);
    // One deboning weighing on the line is enough to lock its origin and product.
    exec(admin.get(), "insert into korva_pec.pesagem_desossa (id_pesagem_desossa, id_ordem_producao, numero, peso)"
                      " values (nextval('public.fixture_key'), $1, 1, 20)",
         {n(m)});
    altera(o, [&](Detalhe& d) {
        roteiro.expectModal("F_ProgramacaoOrdemProducaoDetalheMateria", [&](QDialog& f) {
            auto& e = static_cast<Editor&>(f);
            EXPECT_TRUE(e.edtProcedencia->isReadOnly());
            EXPECT_TRUE(e.edtProduto->isReadOnly());
            // Enabled and not read-only: the quantity alone can still be edited.
            EXPECT_TRUE(e.edtQuantidade->isEnabled());
            EXPECT_FALSE(e.edtQuantidade->isReadOnly());
            f.reject();
        });
        d.b_modificaMateria->click();
        roteiro.verify();
    });
    EXPECT_TRUE(erros.isEmpty()) << erros.join('\n').toStdString();
}

// "Inclui Matéria-Prima": the editor opens on a new line, the planner gives
// origin, slaughter date and SIF, and the line lands with the items'
// traceability code; a failing insert leaves both as they were.
TEST_F(Materia, AddingALineSavesItAndGivesTheItemsTheirTraceabilityCode)
{
    const double o = ordem(linha("D"));
    item(o);
    // A leftover is not listed on the raw-material tab, so the tab starts with no record. It gives
    // the origin to copy without adding a row to that tab.
    const double modelo = materiaPrima(o, 1, semFlags); // a leftover: not on the raw-material tab
    const double procedencia = std::stod(valor("select id_procedencia from korva_pcp.ordem_producao"
                                               " where id_ordem_producao = $1",
                                               modelo));
    // The '|' keeps the lines part apart from the items part in the snapshot.
    const std::string antes = linhas(o) + "|" + itens(o);
    // Every insert into the lines' table now fails, so the first save cannot succeed.
    falhaNa("korva_pcp.ordem_producao", "before insert");
    altera(o, [&](Detalhe& d) {
        roteiro.expectModal("F_ProgramacaoOrdemProducaoDetalheMateria", [&](QDialog& f) {
            auto& e = static_cast<Editor&>(f);
            // The button for raw material opens a line that is no leftover.
            EXPECT_EQ(campo(e, "SOBRA").asInteger(), 0);
            campo(e, "ID_PROCEDENCIA").setValue(procedencia);
            campo(e, "QUANTIDADE").setValue(30.0);
            campo(e, "DATA_ABATE").setValue(dia(2024, 3, 5));
            campo(e, "SIF").setValue(123.0);
            // The failure of the save is expected to reach the error dialog, rather than a message
            // box.
            erroPeloDialogo();
            esperaErro();
            e.B_Grava->click();
            roteiro.verify();
            // A failed save must leave the editor open with the planner's values, so the second
            // click can save them.
            EXPECT_TRUE(e.isVisible()) << "a failed save keeps the editor open";
            EXPECT_EQ(linhas(o) + "|" + itens(o), antes) << "nothing written, the items' rewrite neither";
            // With the trigger dropped, the same values save at the second click and the editor
            // closes.
            liberaFalha();
            e.B_Grava->click();
            EXPECT_FALSE(e.isVisible());
        });
        d.b_addMateria->click();
        roteiro.verify();
        // The new line is the only row on the raw-material tab, since the leftover is not listed
        // there.
        EXPECT_EQ(d.Q_MateriaPrima.recordCount(), 1);
        EXPECT_EQ(d.Q_MateriaPrima.fieldByName("QUANTIDADE").asFloat(), 30);
        // The same code as in the slaughter-date test: SIF 123 gives 0123, 5 March 2024 gives
        // 050324, then four Ø.
        EXPECT_EQ(d.Q_ItemTabelaPCP.fieldByName("RASTREABILIDADE").asString(), QStringLiteral("0123050324ØØØØ"));
    });
    // Filters out the leftover model, so only the new line is read. Its values are quantity 30,
    // situation P, no leftover, SIF 123 and the date.
    EXPECT_EQ(valor("select concat_ws('/', quantidade, situacao, sobra, sif, to_char(data_abate, 'DD/MM/YYYY'))"
                    " from korva_pcp.ordem_producao where id_tabela_pcp = $1 and coalesce(sobra, 0) = 0",
                    o),
              "30/P/0/123/05/03/2024");
    EXPECT_EQ(itens(o), "2024-03-05/123/0123050324ØØØØ");
    // exibidos holds one entry, the error from the failed first save.
    EXPECT_EQ(exibidos.size(), qsizetype(1));
}

// Deleting: an order with items only warns (for UE companies) and goes on;
// a line with slaughter lots linked is refused, the links looked up for
// that line even when the editor last showed another; the destination
// links go with the line; a failing delete leaves line and links.
TEST_F(Materia, DeletingALineWarnsOfItemsRefusesLinkedLotsAndTakesItsLinks)
{
    empresaDoPlanejador();
    // Enables UE for the company, which turns the items warning on before each delete.
    exec(admin.get(), "insert into korva_pec.parametros (codigo_empresa, habilitado_ue) values ($1, 1)", {n(empresa)});
    const double o = ordem(linha("D"));
    item(o);
    // Gets a slaughter-lot link, so its delete is refused.
    const double comLote = materiaPrima(o, 0, semFlags);
    // Gets a destination link (ordem_producao_procedencia), which must be deleted together with
    // the line.
    const double livre = materiaPrima(o, 0, semFlags);
    exec(admin.get(), "insert into korva_pcp.ordem_producao_lote (id_ordem_producao_lote, id_ordem_producao)"
                      " values (nextval('public.fixture_key'), $1)",
         {n(comLote)});
    exec(admin.get(), "insert into korva_pcp.ordem_producao_procedencia (id_ordem_producao_procedencia,"
                      " id_ordem_producao) values (nextval('public.fixture_key'), $1)",
         {n(livre)});
    const QString itens = QStringLiteral("Necessário excluir os Itens");
    altera(o, [&](Detalhe& d) {
        // The editor shows the free line last.
        ASSERT_TRUE(d.Q_MateriaPrima.locate("ID_ORDEM_PRODUCAO", {livre}));
        // Opens the editor on livre and closes it at once, so the editor's last line is not the
        // one deleted next.
        roteiro.expectModal("F_ProgramacaoOrdemProducaoDetalheMateria", [](QDialog& f) { f.reject(); });
        d.b_modificaMateria->click();
        roteiro.verify();

        ASSERT_TRUE(d.Q_MateriaPrima.locate("ID_ORDEM_PRODUCAO", {comLote}));
        // The items warning answered with Ok comes first. The lots refusal follows without any
        // question to confirm the delete.
        roteiro.expectMessage(itens, korva::module::Ok);
        roteiro.expectMessage(QStringLiteral("É Necessário excluir os Lotes Vinculados a Matéria-Prima"),
                              korva::module::Ok);
        d.b_excluiMateria->click();
        roteiro.verify();
        // The items warning is the box titled "Excluir!", and the lots refusal has no title.
        EXPECT_EQ(roteiro.caixas.front().titulo, QStringLiteral("Excluir!"));
        EXPECT_EQ(roteiro.caixas.back().titulo, QString());

        // Now the delete of the line itself fails in the database.
        falhaNa("korva_pcp.ordem_producao", "before delete");
        ASSERT_TRUE(d.Q_MateriaPrima.locate("ID_ORDEM_PRODUCAO", {livre}));
        erroPeloDialogo();
        roteiro.expectMessage(itens, korva::module::Ok);
        // This line has no slaughter lots, so after the items warning the delete is confirmed with
        // Yes.
        roteiro.expectMessage(QStringLiteral("Deseja excluir registro?"), korva::module::Yes);
        esperaErro();
        d.b_excluiMateria->click();
        roteiro.verify();
        // The failed delete kept the destination link as well as the line.
        EXPECT_EQ(valor("select count(*) from korva_pcp.ordem_producao_procedencia where id_ordem_producao = $1",
                        livre),
                  "1");
        liberaFalha();

        // Third attempt, without the trigger: the line and its link go.
        ASSERT_TRUE(d.Q_MateriaPrima.locate("ID_ORDEM_PRODUCAO", {livre}));
        roteiro.expectMessage(itens, korva::module::Ok);
        roteiro.expectMessage(QStringLiteral("Deseja excluir registro?"), korva::module::Yes);
        d.b_excluiMateria->click();
        roteiro.verify();
        EXPECT_FALSE(d.Q_MateriaPrima.locate("ID_ORDEM_PRODUCAO", {livre}));
    });
    // comLote is the only line left.
    EXPECT_EQ(valor("select count(*) from korva_pcp.ordem_producao where id_tabela_pcp = $1", o), "1");
    EXPECT_EQ(valor("select count(*) from korva_pcp.ordem_producao_procedencia where id_ordem_producao = $1", livre),
              "0");
    // The one entry is the error from the failed delete. The refusals did not add any.
    EXPECT_EQ(exibidos.size(), qsizetype(1));
}

// A line the deboning already weighed is not deleted.
TEST_F(Materia, ALineWithDeboningWeighingsIsNotDeleted)
{
    const double o = ordem(linha("D"));
    const double m = materiaPrima(o, 0, semFlags);
    exec(admin.get(), "insert into korva_pec.pesagem_desossa (id_pesagem_desossa, id_ordem_producao, numero, peso)"
                      " values (nextval('public.fixture_key'), $1, 1, 20)",
         {n(m)});
    altera(o, [&](Detalhe& d) {
        // The question comes first. The weighing check refuses only after the planner confirmed.
        roteiro.expectMessage(QStringLiteral("Deseja excluir registro?"), korva::module::Yes);
        roteiro.expectMessage(
            QStringLiteral("Atenção! Pesagem Matéria-Prima não pode ser excluída, existe pesagem da Desossa!"),
            MsgType::Warning, korva::module::Ok, korva::module::Ok);
        d.b_excluiMateria->click();
        roteiro.verify();
    });
    // Confirmed, yet the line stays.
    EXPECT_EQ(valor("select count(*) from korva_pcp.ordem_producao where id_ordem_producao = $1", m), "1");
    EXPECT_TRUE(erros.isEmpty()) << erros.join('\n').toStdString();
}

// The editor's fields on a new line: an unknown product is cleared, an
// origin valued by the previous day's slaughter empties the date, a
// reception of another company is refused in a box and its id stays, the
// company's own fills in its supplier.
TEST_F(Materia, TheEditorsFieldsCheckWhatIsTyped)
{
    empresaDoPlanejador();
    // Relating receptions to the order shows the reception panel that the checks below need.
    exec(admin.get(), "update korva_pcp.parametros set relaciona_recepcao_com_op = 1, certificado_recepcao_etiqueta = 1"
                      " where codigo_empresa = $1",
         {n(empresa)});
    const double o = ordem(linha("D"));
    // An origin whose cost method is 'ANT', labelled "ABATE DO DIA ANTERIOR" by the editor.
    const double anterior = novaChave();
    exec(admin.get(), "insert into korva_pcp.procedencia (id_procedencia, descricao, metodo_custo_mp)"
                      " values ($1, 'Abate Anterior', 'ANT')",
         {n(anterior)});
    const double fornecedor = novaChave();
    exec(admin.get(), "insert into korva_ven.entidade (id_entidade, codigo_entidade, nome) values ($1, 55, 'Frigo Sul')",
         {n(fornecedor)});
    // A second company, so that one reception belongs to another company than the order's.
    const double outraEmpresa = fx.company();
    const double alheia = novaChave();
    const double propria = novaChave();
    // Both receptions share the one supplier, so only the company tells them apart.
    exec(admin.get(), "insert into korva_ven.recepcao_produto (id_recepcao_produto, codigo_empresa, id_entidade)"
                      " values ($1, $2, $3), ($4, $5, $3)",
         {n(alheia), n(outraEmpresa), n(fornecedor), n(propria), n(empresa)});
    altera(o, [&](Detalhe& d) {
        roteiro.expectModal("F_ProgramacaoOrdemProducaoDetalheMateria", [&](QDialog& f) {
            auto& e = static_cast<Editor&>(f);
            roteiro.expectMessage(QStringLiteral("Produto não cadastrado para a familia de rendimento! Verifique os "
                                                 "Parâmetros do Rendimento(Matéria-Prima)."),
                                  MsgType::Error, korva::module::Ok, korva::module::Ok);
            // 987654 is no product of the yield family, so the field is cleared after the message.
            digitaESai(e, e.edtProduto, QStringLiteral("987654"));
            roteiro.verify();
            EXPECT_TRUE(campo(e, "CODIGO_PRODUTO").isNull());

            ASSERT_TRUE(e.pnlRecepcao->isVisible());
            esperaCaixa(QStringLiteral("Recepção não cadastrada ou não pertence a Empresa da Ordem de Produção!"),
                        QStringLiteral("Atenção"), korva::module::BoxIcon::Warning);
            // The other company's reception: its id stays in the field but no supplier name is
            // filled.
            digitaESai(e, e.edtRecepcao, QString::number(alheia, 'f', 0));
            roteiro.verify();
            confereCaixa();
            EXPECT_EQ(campo(e, "ID_RECEPCAO_PRODUTO").asFloat(), alheia) << "the value stays";
            EXPECT_TRUE(campo(e, "NOME_FORNECEDOR").isNull());

            // The company's own reception fills in its supplier. The traced-product group stays
            // hidden because this reception has no traceability type.
            digitaESai(e, e.edtRecepcao, QString::number(propria, 'f', 0));
            EXPECT_EQ(campo(e, "NOME_FORNECEDOR").asString(), QStringLiteral("Frigo Sul"));
            EXPECT_FALSE(e.GroupProdutoRastreado->isVisible());

            // A date is set first, to show that choosing the previous-day origin empties it.
            campo(e, "DATA_ABATE").setValue(dia(2024, 3, 5));
            digitaESai(e, e.edtProcedencia, QString::number(anterior, 'f', 0));
            EXPECT_EQ(e.lblValorizacao->text(), QStringLiteral("ABATE DO DIA ANTERIOR"));
            EXPECT_TRUE(campo(e, "DATA_ABATE").isNull()) << "a new line without slaughter lot";
            EXPECT_EQ(campo(e, "DESCRICAO_PROCEDENCIA").asString(), QStringLiteral("Abate Anterior"));
            // The line has changes, so closing asks to save them. The answer No leaves the order
            // without lines, as the count below shows.
            roteiro.expectMessage(QStringLiteral("Dados alterados. Deseja gravar o registro?"), korva::module::No);
            f.reject();
        });
        d.b_addMateria->click();
        roteiro.verify();
    });
    EXPECT_EQ(valor("select count(*) from korva_pcp.ordem_producao where id_tabela_pcp = $1", o), "0");
    EXPECT_TRUE(erros.isEmpty()) << erros.join('\n').toStdString();
}

// A sales order whose slaughter destination demands a date refuses a line
// without one, and a leftover line, in a box.
TEST_F(Materia, AnItemsDestinationThatDemandsASlaughterDateRefusesALineWithoutOne)
{
    const double o = ordem(linha("D"));
    const double destino = novaChave();
    // data_abate = 1 on the destination is what demands a slaughter date.
    exec(admin.get(), "insert into korva_pec.destino_abate (id_destino_abate, sigla, data_abate) values ($1, 'UE', 1)",
         {n(destino)});
    const double ov = novaChave();
    // The demand reaches the order through a sales order with that destination, tied to one of its
    // items.
    exec(admin.get(), "insert into korva_ven.ordem_venda (id_ordem_venda, descricao, codigo_empresa, id_destino_abate)"
                      " values ($1, 'Pedido', $2, $3)",
         {n(ov), n(empresa), n(destino)});
    item(o, "id_ordem_venda = " + n(ov));
    const double m = materiaPrima(o, 0, semFlags);
    // A leftover that even has a date is refused in the same box, as the header says.
    const double sobra = materiaPrima(o, 1, std::string(semFlags) + ", data_abate = '2024-03-05'");
    const std::string antes = linhas(o) + itens(o);
    const QString texto = QStringLiteral("Operação não realizada! Data Abate não foi informada. Por favor Verifique!");
    altera(o, [&](Detalhe& d) {
        // The title has two spaces before "::.", which the expected string keeps.
        esperaCaixa(texto, QStringLiteral(".:: Advertência  ::."), korva::module::BoxIcon::Information);
        EXPECT_FALSE(salva(d, m, [](Dataset& q) { poe(q, "QUANTIDADE", 3.0); }));
        roteiro.verify();
        confereCaixa();
        // The dataset lists the line kind its SOBRA parameter selects. Reopening it with 1 lets
        // salva locate the leftover.
        d.Q_MateriaPrima.close();
        d.Q_MateriaPrima.param(QStringLiteral("SOBRA")) = 1.0;
        d.Q_MateriaPrima.open();
        esperaCaixa(texto, QStringLiteral(".:: Advertência  ::."), korva::module::BoxIcon::Information);
        EXPECT_FALSE(salva(d, sobra, [](Dataset& q) { poe(q, "QUANTIDADE", 3.0); })) << "a leftover too";
        roteiro.verify();
        EXPECT_EQ(linhas(o) + itens(o), antes);
    });
    EXPECT_TRUE(erros.isEmpty()) << erros.join('\n').toStdString();
}

// The traced reception item: it must still have weight to produce, be the
// one the order's lines already use, belong to the line's reception and be
// of the line's product.
TEST_F(Materia, ATracedItemNeedsABalanceTheOrdersReceptionAndTheLinesProduct)
{
    const double o = ordem(linha("D"));
    const double m = materiaPrima(o, 0, semFlags);
    // The product of the line, for the traced items that must match it.
    const double doLinha = std::stod(valor("select sequencial_produto from korva_pcp.ordem_producao"
                                           " where id_ordem_producao = $1",
                                           m));
    const double outroProduto = produto("Outro Produto");
    const double recepcao = novaChave();
    const double outraRecepcao = novaChave();
    exec(admin.get(), "insert into korva_ven.recepcao_produto (id_recepcao_produto, codigo_empresa) values ($1, $2),"
                      " ($3, $2)",
         {n(recepcao), n(empresa), n(outraRecepcao)});
    // Creates a traced item with two entries: one received with id_item_recepcao_produto set and
    // one consumed with id_tabela_pcp set. The balance to produce is received minus consumed, for
    // example 100 − 40 = 60, while 100 − 100 leaves 0.
    const auto rastreado = [&](double daRecepcao, double doProduto, double recebido, double consumido) {
        const double i = novaChave();
        exec(admin.get(), "insert into korva_pcp.recepcao_item_rastreado (id_recepcao_item_rastreado,"
                          " id_recepcao_produto, sequencial_produto, sif) values ($1, $2, $3, 321)",
             {n(i), n(daRecepcao), n(doProduto)});
        exec(admin.get(), "insert into korva_pcp.lote_entrada (id_lote_entrada, id_rastreio_origem,"
                          " id_item_recepcao_produto, peso) values (nextval('public.fixture_key'), $1, 1, $2)",
             {n(i), n(recebido)});
        exec(admin.get(), "insert into korva_pcp.lote_entrada (id_lote_entrada, id_rastreio_origem, id_tabela_pcp, peso)"
                          " values (nextval('public.fixture_key'), $1, 1, $2)",
             {n(i), n(consumido)});
        return i;
    };
    // Nothing left to produce: 100 received, 100 consumed.
    const double esgotado = rastreado(recepcao, doLinha, 100, 100);
    // It has a balance of 60 but belongs to the other reception, while usa always sets recepcao.
    const double deOutraRecepcao = rastreado(outraRecepcao, doLinha, 100, 40);
    // Right reception and balance, but another product than the line's.
    const double deOutroProduto = rastreado(recepcao, outroProduto, 100, 40);
    // It meets every condition and is the one saved.
    const double bom = rastreado(recepcao, doLinha, 100, 40);
    // Builds the change that sets the reception, always recepcao, and the traced item given. item
    // is captured by value because the returned lambda runs later, inside salva.
    const auto usa = [&](double item) {
        return [&, item](Dataset& q) {
            poe(q, "ID_RECEPCAO_PRODUTO", recepcao);
            poe(q, "ID_RECEPCAO_ITEM_RASTREADO", item);
        };
    };
    const std::string antes = linhas(o);
    altera(o, [&](Detalhe& d) {
        const std::pair<QString, double> casos[] = {
            {QStringLiteral("Atenção! O ID Rastreamento não possui saldo a produzir"), esgotado},
            {QStringLiteral("ID Rastreamento não cadastrado para a Ordem Recebimento Informado! Verifique."),
             deOutraRecepcao},
            {QStringLiteral("Produto informado no Rastreamento divergênte do produto da Matéria-Prima! Verifique."),
             deOutroProduto}};
        // The cases keep the order of the checks: balance, then reception, then product.
        for (const auto& [texto, item] : casos) {
            SCOPED_TRACE(texto.toStdString());
            roteiro.expectMessage(texto, MsgType::Error, korva::module::Ok, korva::module::Ok);
            EXPECT_FALSE(salva(d, m, usa(item)));
            roteiro.verify();
            EXPECT_EQ(linhas(o), antes);
        }
        // The first item saved becomes the one the order's lines use.
        EXPECT_TRUE(salva(d, m, usa(bom)));
    });
    // A second line, given the other product afterwards, so the product check would pass with
    // deOutroProduto.
    const double segunda = materiaPrima(o, 0, semFlags);
    exec(admin.get(), "update korva_pcp.ordem_producao set sequencial_produto = $1 where id_ordem_producao = $2",
         {n(outroProduto), n(segunda)});
    altera(o, [&](Detalhe& d) {
        // The order already uses bom, so another traced item is refused with bom's id in the
        // message, printed without decimals.
        roteiro.expectMessage(QStringLiteral("ID Rastreamento não pode ser diferente do Inserido Inicialmente ( ")
                                  + QString::number(bom, 'f', 0) + QStringLiteral(" ) ! Verifique."),
                              MsgType::Error, korva::module::Ok, korva::module::Ok);
        EXPECT_FALSE(salva(d, segunda, usa(deOutroProduto)));
        roteiro.verify();
    });
    // The first line still points at bom after the refused save on the second.
    EXPECT_EQ(valor("select id_recepcao_item_rastreado from korva_pcp.ordem_producao where id_ordem_producao = $1", m),
              n(bom));
    EXPECT_TRUE(erros.isEmpty()) << erros.join('\n').toStdString();
}

// The link tabs: with terminals and slaughter lots by label the editor is
// 830 pixels high; allowed destinations are linked, inverted, all ticked
// and all unticked; a slaughter lot on labels of this order stays linked,
// one on labels of another order and a terminal are removed.
TEST_F(Materia, TheLinkTabsWriteEachLinkAtOnce)
{
    empresaDoPlanejador();
    exec(admin.get(), "update korva_pcp.parametros set controla_producao_terminal = 1 where codigo_empresa = $1",
         {n(empresa)});
    // Validating the origin shows the allowed-destinations tab, and the slaughter lot by label
    // shows the slaughter-lot tab.
    const double o = ordem(linha("D", "ativar_validacao_procedencia = 1, lote_abate_etiqueta = 1,"
                                      " lote_abate_etiqueta_op = 0, pesagem = 1"),
                           "lote_abate_etiqueta = 1");
    const double outra = ordem(linha("D"));
    const double m = materiaPrima(o, 0, std::string(semFlags) + ", data_abate = '2024-03-14'");
    // a and b are active and offered. inativo is not, which the count of 2 below confirms.
    const double a = novaChave(), b = novaChave(), inativo = novaChave();
    exec(admin.get(), "insert into korva_pec.destino_abate (id_destino_abate, sigla, descricao, tipo_destino, ativo,"
                      " prioridade) values ($1, 'A', 'Destino A', 'P', 1, 1), ($2, 'B', 'Destino B', 'P', 1, 2),"
                      " ($3, 'C', 'Inativo', 'P', 0, 3)",
         {n(a), n(b), n(inativo)});
    // A is linked before the editor opens, so "invert" can be seen turning it off.
    exec(admin.get(), "insert into korva_pcp.ordem_producao_procedencia (id_ordem_producao_procedencia,"
                      " id_ordem_producao, id_destino_abate) values (nextval('public.fixture_key'), $1, $2)",
         {n(m), n(a)});
    const double abate = linha("M");
    const double nestaOrdem = loteAbate(abate, 1, "2024-03-14");
    const double naOutra = loteAbate(abate, 2, "2024-03-14");
    // Links both lots to the line. Each gets a production entry tied to the lot through
    // lote_entrada_lote_abate: nestaOrdem's entry is on this order and naOutra's on the other.
    for (const auto& [lote, daOrdem] : {std::pair{nestaOrdem, o}, {naOutra, outra}}) {
        exec(admin.get(), "insert into korva_pcp.ordem_producao_lote (id_ordem_producao_lote, id_ordem_producao,"
                          " id_linha_producao_abate, id_lote_abate) values (nextval('public.fixture_key'), $1, $2, $3)",
             {n(m), n(abate), n(lote)});
        const double entrada = novaChave();
        exec(admin.get(), "insert into korva_pcp.lote_entrada (id_lote_entrada, id_tabela_pcp, producao, cancelado)"
                          " values ($1, $2, 1, 0)",
             {n(entrada), n(daOrdem)});
        exec(admin.get(), "insert into korva_pcp.lote_entrada_lote_abate (id_lote_entrada, id_lote_abate)"
                          " values ($1, $2)",
             {n(entrada), n(lote)});
    }
    // A terminal link for the terminal tab's delete.
    exec(admin.get(), "insert into korva_pcp.ordem_producao_terminal (id_ordem_producao_terminal, id_ordem_producao)"
                      " values (nextval('public.fixture_key'), $1)",
         {n(m)});
    // Reads the linked siglas from the database, sorted, or '-' when none. Each check inside the
    // editor therefore sees what was written at once.
    const auto ligados = [&] {
        return valor("select coalesce(string_agg(d.sigla, ',' order by d.sigla), '-')"
                     " from korva_pcp.ordem_producao_procedencia p join korva_pec.destino_abate d"
                     " on d.id_destino_abate = p.id_destino_abate where p.id_ordem_producao = $1",
                     m);
    };
    altera(o, [&](Detalhe& d) {
        roteiro.expectModal("F_ProgramacaoOrdemProducaoDetalheMateria", [&](QDialog& f) {
            auto& e = static_cast<Editor&>(f);
            // 830 is the height expected with both the terminal tab and the slaughter-lot tab
            // shown.
            EXPECT_EQ(e.height(), 830);
            EXPECT_TRUE(e.PageControlVinculos->isVisible());
            EXPECT_NE(e.TabTerminal, nullptr);
            EXPECT_EQ(e.PageControlVinculos->currentWidget(), e.TabLoteAbate);
            EXPECT_FALSE(e.pnlLoteAbate->isVisible());
            EXPECT_TRUE(e.PageControlExcecao->isTabVisible(e.PageControlExcecao->indexOf(e.TabProcedencias)));
            ASSERT_EQ(e.Q_Procedencias.recordCount(), 2) << "the inactive destination is not offered";

            // With A linked, inverting gives B, ticking all gives A,B and unticking all gives
            // none. The editor writes each step before the next.
            e.btnInverterSelecao->click();
            EXPECT_EQ(ligados(), "B");
            e.btnSelecionarTodos->click();
            EXPECT_EQ(ligados(), "A,B");
            e.btnDesmarcarTodos->click();
            EXPECT_EQ(ligados(), "-");
            // Row 0 ticked links A, and unticking the same row unlinks it.
            e.marcaProcedencia(0, true);
            EXPECT_EQ(ligados(), "A");
            e.marcaProcedencia(0, false);
            EXPECT_EQ(ligados(), "-");

            ASSERT_EQ(e.Q_LoteAbate.recordCount(), 2);
            // Labels of this order were made with this lot, so after the Yes the delete is
            // refused.
            ASSERT_TRUE(e.Q_LoteAbate.locate("ID_LOTE_ABATE", {nestaOrdem}));
            roteiro.expectMessage(QStringLiteral("Deseja excluir o(s) registro(s) selecionado(s)?"), korva::module::Yes);
            roteiro.expectMessage(QStringLiteral("Operação não permitida! Exitem etiquetas produzidas com este Lote "
                                                 "Abate nesta Ordem de Produção!"),
                                  MsgType::Warning, korva::module::Ok, korva::module::Ok);
            e.btnExcluiLoteAbate->click();
            roteiro.verify();
            // This lot's labels belong to the other order, so its delete goes through and one lot
            // remains.
            ASSERT_TRUE(e.Q_LoteAbate.locate("ID_LOTE_ABATE", {naOutra}));
            roteiro.expectMessage(QStringLiteral("Deseja excluir o(s) registro(s) selecionado(s)?"), korva::module::Yes);
            e.btnExcluiLoteAbate->click();
            roteiro.verify();
            EXPECT_EQ(e.Q_LoteAbate.recordCount(), 1);

            roteiro.expectMessage(QStringLiteral("Deseja excluir o(s) registro(s) selecionado(s)?"), korva::module::Yes);
            e.btnExcluiTerminal->click();
            roteiro.verify();
            EXPECT_EQ(e.Q_Terminal.recordCount(), 0);
            // Closes with reject, yet the links written above stay, as the checks after altera
            // show.
            f.reject();
        });
        d.b_modificaMateria->click();
        roteiro.verify();
    });
    // Only the lot with labels in this order remains linked.
    EXPECT_EQ(valor("select string_agg(cast(id_lote_abate as text), ',') from korva_pcp.ordem_producao_lote"
                    " where id_ordem_producao = $1",
                    m),
              n(nestaOrdem));
    EXPECT_EQ(valor("select count(*) from korva_pcp.ordem_producao_terminal where id_ordem_producao = $1", m), "0");
    EXPECT_TRUE(erros.isEmpty()) << erros.join('\n').toStdString();
}

// Adding slaughter lots asks for the slaughter line first, then offers the
// lots of that line on the line's slaughter date and links each one chosen;
// terminals likewise, the deboning terminals.
TEST_F(Materia, AddingSlaughterLotsAndTerminalsLinksEachOneChosenOnce)
{
    empresaDoPlanejador();
    exec(admin.get(), "update korva_pcp.parametros set controla_producao_terminal = 1 where codigo_empresa = $1",
         {n(empresa)});
    const double o = ordem(linha("D", "lote_abate_etiqueta = 1, lote_abate_etiqueta_op = 0, pesagem = 1"),
                           "lote_abate_etiqueta = 1");
    const double m = materiaPrima(o, 0, std::string(semFlags) + ", data_abate = '2024-03-14'");
    const double abate = linha("M");
    const double l1 = loteAbate(abate, 1, "2024-03-14");
    const double l2 = loteAbate(abate, 2, "2024-03-14");
    // A lot of 13 March, a day before the line's date, so it is not offered.
    loteAbate(abate, 3, "2024-03-13");
    // Two scales used as deboning terminals and one that is not. Only the first two are offered.
    exec(admin.get(), "insert into korva_pcp.parametro_balanca (id_parametro_balanca, nome_alias, utiliza_terminal_desossa)"
                      " values (nextval('public.fixture_key'), 'Balança 1', 1), (nextval('public.fixture_key'),"
                      " 'Balança 2', 1), (nextval('public.fixture_key'), 'Expedição', 0)");
    // Ticks every row offered and confirms.
    const auto tudo = [](QDialog& f) {
        auto& d = static_cast<TF_PesquisaMultiplaSelecao5&>(f);
        d.B_SelecionarTudo->click();
        d.B_OK->click();
    };
    altera(o, [&](Detalhe& d) {
        roteiro.expectModal("F_ProgramacaoOrdemProducaoDetalheMateria", [&](QDialog& f) {
            auto& e = static_cast<Editor&>(f);
            // The editor starts with no slaughter line for the lots (0), so adding lots first asks
            // for one.
            EXPECT_EQ(e.edtLinhaAbateLotes->Value(), 0);
            roteiro.expectMessage(QStringLiteral("É Necessário Informar a Linha de Abate para Selecionar os Lotes"),
                                  MsgType::Warning, korva::module::Ok, korva::module::Ok);
            e.btnAdicionaLoteAbate->click();
            roteiro.verify();

            // Calls the field's exit directly after setting the value, which fills the line's
            // description label.
            e.edtLinhaAbateLotes->setValue(abate);
            e.edtLinhaAbateLotesExit();
            EXPECT_EQ(e.lblLinhaAbateLotes->text().toStdString(),
                      valor("select descricao from korva_pcp.linha_producao where id_linha_producao = $1", abate));
            // Chosen twice, each is linked once.
            for (int vez = 0; vez < 2; ++vez) {
                roteiro.expectModal("F_PesquisaMultiplaSelecao5", tudo);
                e.btnAdicionaLoteAbate->click();
                roteiro.verify();
                // Chosen a second time, the count stays at 2 lots and 2 terminals, because a link
                // already there is not added again.
                EXPECT_EQ(e.Q_LoteAbate.recordCount(), 2);

                roteiro.expectModal("F_PesquisaMultiplaSelecao5", tudo);
                e.btnAdicionaTerminal->click();
                roteiro.verify();
                EXPECT_EQ(e.Q_Terminal.recordCount(), 2);
            }
            f.reject();
        });
        d.b_modificaMateria->click();
        roteiro.verify();
    });
    // Both lots are linked once, each with the slaughter line the planner gave.
    EXPECT_EQ(valor("select string_agg(concat(id_lote_abate, '@', id_linha_producao_abate), ',' order by id_lote_abate)"
                    " from korva_pcp.ordem_producao_lote where id_ordem_producao = $1",
                    m),
              n(l1) + "@" + n(abate) + "," + n(l2) + "@" + n(abate));
    // "Expedição" is no deboning terminal, so only the two scales are linked.
    EXPECT_EQ(valor("select string_agg(b.nome_alias, ',' order by b.nome_alias) from korva_pcp.ordem_producao_terminal t"
                    " join korva_pcp.parametro_balanca b on b.id_parametro_balanca = t.id_parametro_balanca"
                    " where t.id_ordem_producao = $1",
                    m),
              "Balança 1,Balança 2");
    EXPECT_TRUE(erros.isEmpty()) << erros.join('\n').toStdString();
}

// Each link is written by itself: a link the database refuses halfway
// through an addition reaches the error dialog, and those before it stay.
TEST_F(Materia, ALinkRefusedHalfwayKeepsTheLinksWrittenBeforeIt)
{
    empresaDoPlanejador();
    const double o = ordem(linha("D", "lote_abate_etiqueta = 1, lote_abate_etiqueta_op = 0, pesagem = 1"),
                           "lote_abate_etiqueta = 1");
    const double m = materiaPrima(o, 0, std::string(semFlags) + ", data_abate = '2024-03-14'");
    const double abate = linha("M");
    const double l1 = loteAbate(abate, 1, "2024-03-14");
    const double l2 = loteAbate(abate, 2, "2024-03-14");
    // Raises only for l2, so l1's link, written before it, can be seen to stay.
    exec(admin.get(), R"(create or replace function public.falha_materia() returns trigger language plpgsql as $$
begin
    if new.id_lote_abate = )" + n(l2) + R"( then
        raise exception 'lote bloqueado';
    end if;
    return new;
end $$)");
    exec(admin.get(), "create trigger falha_materia before insert on korva_pcp.ordem_producao_lote"
                      " for each row execute function public.falha_materia()");
    altera(o, [&](Detalhe& d) {
        roteiro.expectModal("F_ProgramacaoOrdemProducaoDetalheMateria", [&](QDialog& f) {
            auto& e = static_cast<Editor&>(f);
            // Sets the slaughter line without calling its exit, which is enough for the lot search
            // to open.
            e.edtLinhaAbateLotes->setValue(abate);
            roteiro.expectModal("F_PesquisaMultiplaSelecao5", [](QDialog& p) {
                auto& s = static_cast<TF_PesquisaMultiplaSelecao5&>(p);
                s.B_SelecionarTudo->click();
                s.B_OK->click();
            });
            // The refusal of l2 is expected to reach the error dialog.
            erroPeloDialogo();
            esperaErro();
            e.btnAdicionaLoteAbate->click();
            roteiro.verify();
            f.reject();
        });
        d.b_modificaMateria->click();
        roteiro.verify();
    });
    // Dropped before reading, although the checks only read.
    exec(admin.get(), "drop trigger falha_materia on korva_pcp.ordem_producao_lote");
    // l1 was written before l2 failed and stays on its own.
    EXPECT_EQ(valor("select string_agg(cast(id_lote_abate as text), ',') from korva_pcp.ordem_producao_lote"
                    " where id_ordem_producao = $1",
                    m),
              n(l1));
    // One error, and it carries the trigger's text.
    ASSERT_EQ(exibidos.size(), qsizetype(1));
    EXPECT_TRUE(exibidos.front().contains(QStringLiteral("lote bloqueado"))) << exibidos.front().toStdString();
}

// An order that demands its reception takes one reception for all its
// lines, a traced one only with its traced item; an order running on the
// shop floor takes no new product where the deboning locates raw material.
TEST_F(Materia, TheOrdersReceptionAndTheShopFloorRefuseALine)
{
    empresaDoPlanejador();
    const double o = ordem(linha("D", "obriga_ordem_recebimento_op = 1"));
    const double r1 = novaChave(), r2 = novaChave();
    // r1 uses finished-product traceability ('P'); r2 uses none.
    exec(admin.get(), "insert into korva_ven.recepcao_produto (id_recepcao_produto, codigo_empresa,"
                      " utiliza_rastreabilidade_abate, tipo_rastreabilidade) values ($1, $3, 1, 'P'), ($2, $3, 0, null)",
         {n(r1), n(r2), n(empresa)});
    materiaPrima(o, 0, std::string(semFlags) + ", id_recepcao_produto = " + n(r1));
    // Both lines use r1, so the order already has one reception.
    const double m = materiaPrima(o, 0, std::string(semFlags) + ", id_recepcao_produto = " + n(r1));
    const std::string antes = linhas(o);
    altera(o, [&](Detalhe& d) {
        roteiro.expectMessage(QStringLiteral("Operação não Permitida! Esta O.P já possui uma Matéria-Prima com a Ordem "
                                             "de Recebimento ( ")
                                  + QString::number(r1, 'f', 0) + QStringLiteral(" ), divergente da que esta inserindo!"),
                              MsgType::Warning, korva::module::Ok, korva::module::Ok);
        // Moving m to r2 is refused with r1, the reception the order already uses, in the message.
        EXPECT_FALSE(salva(d, m, [&](Dataset& q) { poe(q, "ID_RECEPCAO_PRODUTO", r2); }));
        roteiro.verify();
        roteiro.expectMessage(QStringLiteral("Atenção é Obrigatório informar o ID Rastreamento para Ordens de Recebimento "
                                             "com Rastreabilidade Produto Acabado! Verifique."),
                              MsgType::Error, korva::module::Ok, korva::module::Ok);
        // m keeps r1 but has no traced item, which a 'P' reception requires.
        EXPECT_FALSE(salva(d, m, [](Dataset& q) { poe(q, "QUANTIDADE", 4.0); }));
        roteiro.verify();
        EXPECT_EQ(linhas(o), antes);
    });

    // A second order for the shop-floor rule.
    const double p = ordem(linha("D"));
    const double daOrdem = materiaPrima(p, 0, semFlags);
    exec(admin.get(), "update korva_pcp.parametros set localiza_materia_prima_desossa = 1 where codigo_empresa = $1",
         {n(empresa)});
    // A production-hours row with situation 'A' from now marks the order as running on the shop
    // floor.
    exec(admin.get(), "insert into korva_pcp.historico_horas_tabela_pcp (id_tabela_pcp, data_inicio, situacao)"
                      " values ($1, localtimestamp(0), 'A')",
         {n(p)});
    const QString outro = QString::fromStdString(
        valor("select codigo_produto from korva_ven.produto where sequencial_produto = $1", produto("Outro Produto")));
    const std::string antesP = linhas(p);
    altera(p, [&](Detalhe& d) {
        roteiro.expectMessage(QStringLiteral("Operação não Permitida! Esta O.P. esta Ativa no Controle de Produção."),
                              MsgType::Error, korva::module::Ok, korva::module::Ok);
        // While running, a new product is refused.
        EXPECT_FALSE(salva(d, daOrdem, [&](Dataset& q) { poe(q, "CODIGO_PRODUTO", outro); }));
        roteiro.verify();
        // A change that keeps the product saves.
        EXPECT_TRUE(salva(d, daOrdem, [](Dataset& q) { poe(q, "QUANTIDADE", 4.0); })) << "the same product saves";
    });
    // The successful save did write, so the order's lines no longer match the snapshot.
    EXPECT_NE(linhas(p), antesP);
    EXPECT_TRUE(erros.isEmpty()) << erros.join('\n').toStdString();
}

// Adding an item to an order whose labels need slaughter lots offers to
// open the raw-material line that still has none in the raw-material editor.
TEST_F(Materia, AnItemWithoutSlaughterLotOnARawMaterialLineOpensThatLine)
{
    const double o = ordem(linha("D", "lote_abate_etiqueta = 1, lote_abate_etiqueta_op = 0, pesagem = 1"),
                           "lote_abate_etiqueta = 1");
    const double comLote = materiaPrima(o, 0, std::string(semFlags) + ", data_abate = '2024-03-14'");
    const double semLote = materiaPrima(o, 0, std::string(semFlags) + ", data_abate = '2024-03-14'");
    // comLote has a slaughter-lot link and semLote has none, so the question names semLote.
    exec(admin.get(), "insert into korva_pcp.ordem_producao_lote (id_ordem_producao_lote, id_ordem_producao)"
                      " values (nextval('public.fixture_key'), $1)",
         {n(comLote)});
    const std::string codigo = codigoProduto(semLote);
    altera(o, [&](Detalhe& d) {
        // The question names the line's product code and description, split by a carriage return.
        // The answer Yes opens the editor.
        roteiro.expectMessage(QStringLiteral("Atenção! Para esta OP é obrigatório informar Lote Abate na Aba \"Matéria "
                                             "Prima\"\rDeseja informar Lote Abate para a Matéria-Prima ")
                                  + QString::fromStdString(codigo) + QStringLiteral("-Produto de Teste ?"),
                              korva::module::Yes);
        double aberta = 0;
        roteiro.expectModal("F_ProgramacaoOrdemProducaoDetalheMateria", [&](QDialog& f) {
            // Records which line the editor opened on, to compare with semLote after the click.
            aberta = campo(static_cast<Editor&>(f), "ID_ORDEM_PRODUCAO").asFloat();
            f.reject();
        });
        d.b_addItem->click();
        roteiro.verify();
        EXPECT_EQ(aberta, semLote);
    });
    EXPECT_TRUE(erros.isEmpty()) << erros.join('\n').toStdString();
}

// Each field's search lists its own columns over the line's values, and the
// row chosen goes into the field and through its exit: F3 in the field
// presses its button; the traced items show their balance with two decimals.
TEST_F(Materia, EachFieldsSearchShowsItsColumnsAndTheChosenRowFillsTheField)
{
    empresaDoPlanejador();
    // Without yield families the product search is not bound to a family.
    configura("utiliza_rendimento = 0");
    exec(admin.get(), "update korva_pcp.parametros set relaciona_recepcao_com_op = 1, certificado_recepcao_etiqueta = 1"
                      " where codigo_empresa = $1",
         {n(empresa)});
    // An order line with production steps, so the process field is shown.
    const double l = linha("D", "possui_etapas_producao = 1");
    const double o = ordem(l);
    const double m = materiaPrima(o, 0, semFlags);
    // The product the product search must find and put in the field.
    const double acabado = produto("Picanha");
    // Gives lines and materials that have no origin or type the value 'P'.
    exec(admin.get(), "update korva_ven.linha set origem = 'P' where origem is null");
    exec(admin.get(), "update korva_mat.material m set tipo_material = 'P' where m.tipo_material is null"
                      " and exists (select 1 from korva_ven.produto p where p.codigo_material = m.codigo_material)");
    const QString codigo = QString::fromStdString(
        valor("select codigo_produto from korva_ven.produto where sequencial_produto = $1", acabado));
    // An origin with cost method 'NF', which the editor labels "NOTA FISCAL DE COMPRA".
    const double nota = novaChave();
    exec(admin.get(), "insert into korva_pcp.procedencia (id_procedencia, descricao, metodo_custo_mp)"
                      " values ($1, 'Nota Fiscal', 'NF')",
         {n(nota)});
    const double fornecedor = novaChave();
    exec(admin.get(), "insert into korva_ven.entidade (id_entidade, codigo_entidade, nome) values ($1, 55, 'Frigo Sul')",
         {n(fornecedor)});
    const double recepcao = novaChave();
    exec(admin.get(), "insert into korva_ven.recepcao_produto (id_recepcao_produto, codigo_empresa, id_entidade,"
                      " tipo_rastreabilidade) values ($1, $2, $3, 'P')",
         {n(recepcao), n(empresa), n(fornecedor)});
    // A traced item of the Picanha product, SIF 321 and lot L-9 on the reception of type 'P'.
    const double rastreado = novaChave();
    exec(admin.get(), "insert into korva_pcp.recepcao_item_rastreado (id_recepcao_item_rastreado, id_recepcao_produto,"
                      " sequencial_produto, sif, lote) values ($1, $2, $3, 321, 'L-9')",
         {n(rastreado), n(recepcao), n(acabado)});
    // 100.5 received and 40 consumed below: the tracking search shows 100.5 − 40 = 60.50.
    exec(admin.get(), "insert into korva_pcp.lote_entrada (id_lote_entrada, id_rastreio_origem, id_item_recepcao_produto,"
                      " peso) values (nextval('public.fixture_key'), $1, 1, 100.5)",
         {n(rastreado)});
    exec(admin.get(), "insert into korva_pcp.lote_entrada (id_lote_entrada, id_rastreio_origem, id_tabela_pcp, peso)"
                      " values (nextval('public.fixture_key'), $1, 1, 40)",
         {n(rastreado)});
    const double abate = linha("M");
    const std::string descricaoAbate =
        valor("select descricao from korva_pcp.linha_producao where id_linha_producao = $1", abate);
    const double loteDoDia = loteAbate(abate, 7, "2024-03-14");
    // This lot is on 13 March, the slaughter-lot field holds 14 March, so the lot is not offered.
    loteAbate(abate, 8, "2024-03-13"); // another day: not offered
    // The supplier becomes the owner of lot 7's cattle purchase, so the lot's description names
    // "55-Frigo Sul".
    exec(admin.get(), "update korva_pec.ordem_compra_gado set id_entidade_proprietario = $1 where id_ordem_compra_gado ="
                      " (select id_ordem_compra_gado from korva_pec.lote_abate where id_lote_abate = $2)",
         {n(fornecedor), n(loteDoDia)});
    const double processo = novaChave();
    exec(admin.get(), "insert into korva_pcp.processo (id_processo, descricao) values ($1, 'Desossa')", {n(processo)});
    // The process on the order's line with sequence 1, which the editor shows as "1 - Desossa".
    exec(admin.get(), "insert into korva_pcp.linha_producao_processo (id_linha_producao, id_processo, sequencia, agrupar)"
                      " values ($1, $2, 1, 1)",
         {n(l), n(processo)});

    // One field's search: the captions expected, the row to choose, and the fields that the row
    // and then its exit fill in.
    struct Caso {
        const char* nome;
        QStringList colunas;
        QString coluna, palavra;
        const char* preenchido; // the field the chosen row fills
        QVariant valor;
        const char* texto; // what its exit writes beside it
        QString esperado;
        // false for product, origin and slaughter line, whose searches also list rows unrelated to
        // the line's values.
        bool soDaLinha = true; // only the rows of the line's values are offered
    };
    // Ids as integers without decimals, the way the search grid and fields compare them.
    const auto id = [](double v) { return QString::number(v, 'f', 0); };
    const Caso casos[] = {
        {"product", {"Código", "Descrição"}, "Código", codigo, "CODIGO_PRODUTO", codigo, "DESCRICAO_PRODUTO",
         "Picanha", false},
        {"origin", {"Código", "Descrição"}, "Código", id(nota), "ID_PROCEDENCIA", nota,
         "DESCRICAO_PROCEDENCIA", "Nota Fiscal", false},
        {"reception",
         {"Recepção Produto", "Fornecedor", "Razão Social", "Data Recepção", "Nota Entrada", "Código Pecuarista",
          "Pecuarista", "Orgão Sanitário", "Certificado"},
         "Recepção Produto",
         id(recepcao),
         "ID_RECEPCAO_PRODUTO",
         recepcao,
         "NOME_FORNECEDOR",
         "Frigo Sul"},
        {"tracking",
         {"ID Rastreamento", "Produto", "Descrição", "SIF", "Tipo Doc", "Documento", "Data Produção", "Data Validade",
          "Lote", "Saldo"},
         "ID Rastreamento",
         id(rastreado),
         "ID_RECEPCAO_ITEM_RASTREADO",
         rastreado,
         "LOTE_RASTREADO",
         "L-9"},
        {"lot", {"Número do Lote", "Descrição", "Origem", "Operação"}, "Número do Lote", "10",
         "NUMERO_LOTE_PRODUCAO", 10.0, "DESCRICAO_LOTE", "Lote Produção"},
        {"slaughter line", {"Código", "Descrição"}, "Código", id(abate), "ID_LINHA_PRODUCAO_ABATE", abate,
         "DESCRICAO_LINHA_PRODUCAO_ABATE", QString::fromStdString(descricaoAbate), false},
        {"slaughter lot", {"Nr Lote", "Fornecedor", "Procedência"}, "Nr Lote", "7", "NUMERO_LOTE", 7.0,
         "DESCRICAO_LOTE_ABATE", " Fornecedor: 55-Frigo Sul"},
        {"process", {"Código", "Descrição", "Grupo"}, "Código", id(processo), "ID_PROCESSO", processo,
         "DESCRICAO_PROCESSO", "1 - Desossa"},
    };
    editor(o, m, false, [&](Detalhe&, Editor& e) {
        // The same order as casos, so i walks both lists together.
        QLineEdit* const campos[] = {e.edtProduto,     e.edtProcedencia, e.edtRecepcao,  e.edtRastreamento,
                                     e.edtLote,        e.edtLinhaAbate,  e.edtLoteAbate, e.edtProcesso};
        int i = 0;
        for (const Caso& caso : casos) {
            SCOPED_TRACE(caso.nome);
            QLineEdit* c = campos[i++];
            // The slaughter-lot search lists the lots of that day, so the date is set before it
            // opens.
            if (QString::fromUtf8(caso.nome) == QLatin1String("slaughter lot"))
                campo(e, "DATA_ABATE").setValue(dia(2024, 3, 14));
            Lista lista;
            // Registered before F3, which opens the dialog during keyClick.
            escolhe(caso.coluna, caso.palavra, &lista);
            ASSERT_TRUE(c->isVisible() && c->isEnabled());
            c->setFocus();
            QTest::keyClick(c, Qt::Key_F3);
            roteiro.verify();
            EXPECT_EQ(lista.colunas, caso.colunas);
            // Checked only where the search is bound to the line's values, for example the one
            // reception or the one lot of the day.
            if (caso.soDaLinha)
                EXPECT_EQ(lista.linhas, 1) << "only the rows of the line's values";
            // String values are compared as text and numbers as doubles, since the field stores
            // ids and lot numbers as numbers.
            if (caso.valor.typeId() == QMetaType::QString)
                EXPECT_EQ(campo(e, caso.preenchido).asString(), caso.valor.toString());
            else
                EXPECT_EQ(campo(e, caso.preenchido).asFloat(), caso.valor.toDouble());
            EXPECT_EQ(campo(e, caso.texto).asString(), caso.esperado);
            // Only the tracking search has a "Saldo" column, so this check runs once.
            if (lista.colunas.contains(QStringLiteral("Saldo")))
                EXPECT_EQ(lista.primeira.value(QStringLiteral("Saldo")), QStringLiteral("60.50"));
        }
        // The origin chosen was the 'NF' one, and the label follows it.
        EXPECT_EQ(e.lblValorizacao->text(), QStringLiteral("NOTA FISCAL DE COMPRA"));
        // Choosing the traced item also took its SIF into the line.
        EXPECT_EQ(campo(e, "SIF").asInteger(), 321) << "the traced item's SIF";

        // The origin and lot buttons, disabled, open nothing.
        for (auto [c, b] : {std::pair{static_cast<QLineEdit*>(e.edtProcedencia), e.btnProcedencia},
                            {static_cast<QLineEdit*>(e.edtLote), e.btnLote}}) {
            b->setEnabled(false);
            c->setFocus();
            QTest::keyClick(c, Qt::Key_F3);
            roteiro.verify();
            b->setEnabled(true);
        }
    });
    EXPECT_TRUE(erros.isEmpty()) << erros.join('\n').toStdString();
}

// Leaving the lot, the traced item, the slaughter lot and line and the
// process: each says what is wrong with its own text and kind and clears
// what follows from it; a lot outside the order's family is refused when
// the line is saved; none of them writes to the database.
TEST_F(Materia, TheFieldsExitsSayWhatIsWrongAndClearWhatFollows)
{
    empresaDoPlanejador();
    exec(admin.get(), "update korva_pcp.parametros set relaciona_recepcao_com_op = 1, certificado_recepcao_etiqueta = 1"
                      " where codigo_empresa = $1",
         {n(empresa)});
    const double l = linha("D", "possui_etapas_producao = 1");
    const double o = ordem(l);
    const double m = materiaPrima(o, 0, semFlags);
    const QString codigo = QString::fromStdString(codigoProduto(m));
    // Lot 20 is a production leftover lot (sobra_producao = 1), which this line does not accept.
    exec(admin.get(), "insert into korva_pcp.parametro_lote (id_parametro_lote, numero_lote, descricao, codigo_empresa,"
                      " operacao, origem, sobra_producao) values (nextval('public.fixture_key'), 20, 'Lote Sobra', $1,"
                      " 'PR', 'P', 1)",
         {n(empresa)});
    const double recepcao = novaChave();
    // A reception with traceability type 'P', which enables the tracking field.
    exec(admin.get(), "insert into korva_ven.recepcao_produto (id_recepcao_produto, codigo_empresa,"
                      " tipo_rastreabilidade) values ($1, $2, 'P')",
         {n(recepcao), n(empresa)});
    const double rastreado = novaChave();
    // The traced item takes the line's own product, so it passes the product check.
    exec(admin.get(), "insert into korva_pcp.recepcao_item_rastreado (id_recepcao_item_rastreado, id_recepcao_produto,"
                      " sequencial_produto, sif, lote) select $1, $2, sequencial_produto, 321, 'L-9'"
                      " from korva_pcp.ordem_producao where id_ordem_producao = $3",
         {n(rastreado), n(recepcao), n(m)});
    const double abate = linha("M");
    const QString descricaoAbate = QString::fromStdString(
        valor("select descricao from korva_pcp.linha_producao where id_linha_producao = $1", abate));
    const double fornecedor = novaChave();
    exec(admin.get(), "insert into korva_ven.entidade (id_entidade, codigo_entidade, nome) values ($1, 55, 'Frigo Sul')",
         {n(fornecedor)});
    const double lote = loteAbate(abate, 7, "2024-03-14");
    exec(admin.get(), "update korva_pec.ordem_compra_gado set id_entidade_proprietario = $1 where id_ordem_compra_gado ="
                      " (select id_ordem_compra_gado from korva_pec.lote_abate where id_lote_abate = $2)",
         {n(fornecedor), n(lote)});
    // deOutraLinha is a process of the slaughter line only, not of the order's line.
    const double processo = novaChave(), deOutraLinha = novaChave();
    exec(admin.get(), "insert into korva_pcp.processo (id_processo, descricao) values ($1, 'Desossa'), ($2, 'Abate')",
         {n(processo), n(deOutraLinha)});
    exec(admin.get(), "insert into korva_pcp.linha_producao_processo (id_linha_producao, id_processo, sequencia, agrupar)"
                      " values ($1, $2, 1, 1), ($3, $4, 2, 1)",
         {n(l), n(processo), n(abate), n(deOutraLinha)});
    const auto id = [](double v) { return QString::number(v, 'f', 0); };
    // Every exit refusal here is a message dialog answered with Ok.
    const auto espera = [&](const char* texto, MsgType tipo) {
        roteiro.expectMessage(QString::fromUtf8(texto), tipo, korva::module::Ok, korva::module::Ok);
    };
    editor(o, m, false, [&](Detalhe&, Editor& e) {
        // The production lot: of the company and the order's operation, no leftover lot here.
        for (const char* numero : {"999", "20"}) {
            SCOPED_TRACE(numero);
            espera("Lote não Cadastrado!", MsgType::Warning);
            digitaESai(e, e.edtLote, QString::fromUtf8(numero));
            roteiro.verify();
            for (const char* c : {"NUMERO_LOTE_PRODUCAO", "DESCRICAO_LOTE", "ID_PARAMETRO_LOTE"})
                EXPECT_TRUE(campo(e, c).isNull()) << c;
        }
        // Lot 10 exists for the company and the order's operation and fills its description and
        // id.
        digitaESai(e, e.edtLote, QStringLiteral("10"));
        EXPECT_EQ(campo(e, "DESCRICAO_LOTE").asString(), QStringLiteral("Lote Produção"));
        EXPECT_FALSE(campo(e, "ID_PARAMETRO_LOTE").isNull());
        EXPECT_TRUE(e.edtDescricaoLote->isReadOnly()) << "a description takes no typing";
        // Emptying the number also clears the description and the lot id that came with it.
        esvazia(e, e.edtLote, "NUMERO_LOTE_PRODUCAO");
        EXPECT_TRUE(campo(e, "DESCRICAO_LOTE").isNull());
        EXPECT_TRUE(campo(e, "ID_PARAMETRO_LOTE").isNull());

        // The traced item: of the reception and the line's product.
        digitaESai(e, e.edtRecepcao, id(recepcao));
        ASSERT_TRUE(e.edtRastreamento->isEnabled()) << "a traced reception";
        espera("ID Rastreamento não encontrado no Sistema para essa Recepção e Produto informado! Verifique.",
               MsgType::Error);
        // An unknown id: the message shows, the id stays, and none of the traced item's fields is
        // filled.
        digitaESai(e, e.edtRastreamento, QStringLiteral("987654321"));
        roteiro.verify();
        EXPECT_EQ(campo(e, "ID_RECEPCAO_ITEM_RASTREADO").asFloat(), 987654321) << "the value stays";
        for (const char* c : {"CODIGO_PRODUTO_RASTREADO", "LOTE_RASTREADO", "SIF_RASTREADO", "NUMERO_CERTIFICADO"})
            EXPECT_TRUE(campo(e, c).isNull()) << c;
        digitaESai(e, e.edtRastreamento, id(rastreado));
        EXPECT_EQ(campo(e, "LOTE_RASTREADO").asString(), QStringLiteral("L-9"));
        EXPECT_EQ(campo(e, "CODIGO_PRODUTO_RASTREADO").asString(), codigo);
        EXPECT_EQ(campo(e, "SIF").asInteger(), 321);
        // Empties the product, so the next tracking exit has no product to match.
        esvazia(e, e.edtProduto, "CODIGO_PRODUTO");
        espera("Atenção! Informe o produto.", MsgType::Warning);
        // Without a product the exit only warns and leaves the earlier values, so L-9 remains.
        digitaESai(e, e.edtRastreamento, id(rastreado));
        roteiro.verify();
        EXPECT_EQ(campo(e, "LOTE_RASTREADO").asString(), QStringLiteral("L-9")) << "abandoned";
        espera("Atenção! Informe o produto!", MsgType::Warning);
        e.btnRastreamento->click(); // no search without a product
        roteiro.verify();
        // Emptying the tracking id clears every field the traced item had filled.
        esvazia(e, e.edtRastreamento, "ID_RECEPCAO_ITEM_RASTREADO");
        for (const char* c : {"CODIGO_PRODUTO_RASTREADO", "DESCRICAO_PRODUTO_RASTREADO", "LOTE_RASTREADO",
                              "DATA_PRODUCAO_RASTREADO", "DATA_VALIDADE_RASTREADO", "NUMERO_CERTIFICADO"})
            EXPECT_TRUE(campo(e, c).isNull()) << c;

        // The single slaughter lot needs the date, then the slaughter line.
        ASSERT_TRUE(e.pnlLoteAbate->isVisible());
        espera("Atenção, informe a data do Abate!", MsgType::Warning);
        // Without a slaughter date the lot is not looked up at all.
        digitaESai(e, e.edtLoteAbate, QStringLiteral("7"));
        roteiro.verify();
        campo(e, "DATA_ABATE").setValue(dia(2024, 3, 14));
        espera("Atenção, informe a Linha Produção Abate!", MsgType::Warning);
        // With the date but without a slaughter line, the lot is still refused and no description
        // is filled.
        digitaESai(e, e.edtLoteAbate, QStringLiteral("7"));
        roteiro.verify();
        EXPECT_TRUE(campo(e, "DESCRICAO_LOTE_ABATE").isNull());
        esvazia(e, e.edtLoteAbate, "NUMERO_LOTE");
        // The order's own line is no slaughter line, so no description comes.
        digitaESai(e, e.edtLinhaAbate, id(l));
        EXPECT_TRUE(campo(e, "DESCRICAO_LINHA_PRODUCAO_ABATE").isNull()) << "no slaughter line";
        digitaESai(e, e.edtLinhaAbate, id(abate));
        EXPECT_EQ(campo(e, "DESCRICAO_LINHA_PRODUCAO_ABATE").asString(), descricaoAbate);
        // Again the order's own line: the earlier description stays rather than being cleared.
        digitaESai(e, e.edtLinhaAbate, id(l));
        EXPECT_EQ(campo(e, "DESCRICAO_LINHA_PRODUCAO_ABATE").asString(), descricaoAbate) << "left as it was";
        digitaESai(e, e.edtLinhaAbate, id(abate));
        // With date, slaughter line and lot 7, the description names the owner of the lot's
        // cattle.
        digitaESai(e, e.edtLoteAbate, QStringLiteral("7"));
        EXPECT_EQ(campo(e, "DESCRICAO_LOTE_ABATE").asString(), QStringLiteral(" Fornecedor: 55-Frigo Sul"));
        // No lot 99 on that line and day, so the description is emptied with no message.
        digitaESai(e, e.edtLoteAbate, QStringLiteral("99"));
        EXPECT_TRUE(campo(e, "DESCRICAO_LOTE_ABATE").isNull()) << "no such lot";
        esvazia(e, e.edtLinhaAbate, "ID_LINHA_PRODUCAO_ABATE");
        EXPECT_TRUE(campo(e, "DESCRICAO_LINHA_PRODUCAO_ABATE").isNull());

        // The process: one of the order's line.
        ASSERT_TRUE(e.pnlProcesso->isVisible());
        // An unknown id and a process of another line get the same message. The id typed stays in
        // the field.
        for (const double outro : {987654321.0, deOutraLinha}) {
            espera("ATENÇÃO! Processo não localizado. Por favor verifique.", MsgType::Warning);
            digitaESai(e, e.edtProcesso, id(outro));
            roteiro.verify();
            EXPECT_TRUE(campo(e, "DESCRICAO_PROCESSO").isNull());
            EXPECT_EQ(campo(e, "ID_PROCESSO").asFloat(), outro) << "the value stays";
        }
        // The order line's process fills "1 - Desossa" from its sequence and description.
        digitaESai(e, e.edtProcesso, id(processo));
        EXPECT_EQ(campo(e, "DESCRICAO_PROCESSO").asString(), QStringLiteral("1 - Desossa"));
        esvazia(e, e.edtProcesso, "ID_PROCESSO");
        EXPECT_TRUE(campo(e, "DESCRICAO_PROCESSO").isNull());
    });

    // Where yield families count, the line's lot must be one of the order's family.
    const double f = familia();
    // An order of a yield family, whose lines must use a lot of that family.
    const double comFamilia = ordem(l, "id_familia = " + n(f));
    const double daFamilia = materiaPrima(comFamilia, 0, std::string(semFlags) + ", data_abate = '2024-03-14'");
    const QString familiaDescricao =
        QString::fromStdString(valor("select descricao from korva_pcp.familia where id_familia = $1", f));
    // Yield families count from here on, so lot 10, which is not in the family, is refused at the
    // save.
    configura("utiliza_rendimento = 1");
    // The suite's other cases run without yield families, whatever happens here.
    struct Volta {
        std::function<void()> volta;
        // The destructor also runs when an ASSERT returns early from the test, so the setting is
        // always put back.
        ~Volta() { volta(); }
    } volta{[this] { configura("utiliza_rendimento = 0"); }};
    const std::string antes = linhas(comFamilia);
    altera(comFamilia, [&](Detalhe& d) {
        roteiro.expectMessage(QStringLiteral("Este Lote não pertence à Família ") + familiaDescricao
                                  + QStringLiteral("!"),
                              MsgType::Error, korva::module::Ok, korva::module::Ok);
        // Lot 10 passed the exit above but is not in this family, so the save refuses it.
        EXPECT_FALSE(salva(d, daFamilia, [](Dataset& q) { poe(q, "NUMERO_LOTE_PRODUCAO", 10.0); }));
        roteiro.verify();
        EXPECT_EQ(linhas(comFamilia), antes);
    });
    EXPECT_TRUE(erros.isEmpty()) << erros.join('\n').toStdString();
}

// A tick in the allowed destinations' grid links the destination at once
// and an untick unlinks it; "Novo" saves the line and starts the next one
// with the focus on the quantity.
TEST_F(Materia, ATickInTheDestinationsGridLinksAtOnceAndNewStartsTheNextLine)
{
    empresaDoPlanejador();
    // Validating the origin shows the allowed-destinations tab.
    const double o = ordem(linha("D", "ativar_validacao_procedencia = 1"));
    const double m = materiaPrima(o, 0, std::string(semFlags) + ", data_abate = '2024-03-14'");
    const double a = novaChave(), b = novaChave();
    // Two destinations, QA and QB, both active.
    exec(admin.get(), "insert into korva_pec.destino_abate (id_destino_abate, sigla, descricao, tipo_destino, ativo,"
                      " prioridade) values ($1, 'QA', 'Destino QA', 'P', 1, -2), ($2, 'QB', 'Destino QB', 'P', 1, -1)",
         {n(a), n(b)});
    const auto ligados = [&] {
        return valor("select coalesce(string_agg(d.sigla, ',' order by d.sigla), '-')"
                     " from korva_pcp.ordem_producao_procedencia p join korva_pec.destino_abate d"
                     " on d.id_destino_abate = p.id_destino_abate where p.id_ordem_producao = $1",
                     m);
    };
    altera(o, [&](Detalhe& d) {
        roteiro.expectModal("F_ProgramacaoOrdemProducaoDetalheMateria", [&](QDialog& f) {
            auto& e = static_cast<Editor&>(f);
            e.PageControlExcecao->setCurrentWidget(e.TabProcedencias);
            QAbstractItemModel* modelo = e.cxGridProcedencias->model();
            int linhaB = -1;
            // Finds QB by its siglum in column 1, whatever order the grid shows them in.
            for (int i = 0; i < modelo->rowCount(); ++i)
                if (modelo->index(i, 1).data().toString() == QLatin1String("QB"))
                    linhaB = i;
            ASSERT_GE(linhaB, 0);
            const QModelIndex caixa = modelo->index(linhaB, 0);
            EXPECT_EQ(caixa.data(Qt::CheckStateRole).toInt(), int(Qt::Unchecked));
            // Lets the grid lay out before visualRect is read, so the click lands on the check
            // box.
            QApplication::processEvents();
            e.cxGridProcedencias->scrollTo(caixa);
            // A real click on the check box cell, not a setData, to show that the grid itself
            // writes the link.
            QTest::mouseClick(e.cxGridProcedencias->viewport(), Qt::LeftButton, {},
                              e.cxGridProcedencias->visualRect(caixa).center());
            EXPECT_EQ(ligados(), "QB") << "the click linked it";
            EXPECT_EQ(modelo->index(linhaB, 0).data(Qt::CheckStateRole).toInt(), int(Qt::Checked));
            // Ticking an already ticked row again keeps a single link row.
            EXPECT_TRUE(modelo->setData(modelo->index(linhaB, 0), Qt::Checked, Qt::CheckStateRole));
            EXPECT_EQ(valor("select count(*) from korva_pcp.ordem_producao_procedencia where id_ordem_producao = $1", m),
                      "1")
                << "ticked once";
            // The untick removes the link from the database at once.
            EXPECT_TRUE(modelo->setData(modelo->index(linhaB, 0), Qt::Unchecked, Qt::CheckStateRole));
            EXPECT_EQ(ligados(), "-");
            f.reject();
        });
        d.b_modificaMateria->click();
        roteiro.verify();
    });

    const double nova = ordem(linha("D"));
    // Copies m's origin for the new order's line.
    const double procedencia =
        std::stod(valor("select id_procedencia from korva_pcp.ordem_producao where id_ordem_producao = $1", m));
    altera(nova, [&](Detalhe& d) {
        roteiro.expectModal("F_ProgramacaoOrdemProducaoDetalheMateria", [&](QDialog& f) {
            auto& e = static_cast<Editor&>(f);
            QApplication::setActiveWindow(&e);
            campo(e, "ID_PROCEDENCIA").setValue(procedencia);
            campo(e, "QUANTIDADE").setValue(30.0);
            campo(e, "DATA_ABATE").setValue(dia(2024, 3, 5));
            campo(e, "SIF").setValue(123.0);
            ASSERT_TRUE(e.B_Novo->isEnabled());
            // Novo saves the line and starts the next one, with no quantity, no leftover flag and
            // the focus on the quantity.
            e.B_Novo->click();
            EXPECT_TRUE(e.isVisible());
            EXPECT_EQ(d.Q_MateriaPrima.state(), korva::db::DatasetState::Insert) << "the next line";
            EXPECT_TRUE(campo(e, "QUANTIDADE").isNull());
            EXPECT_EQ(campo(e, "SOBRA").asInteger(), 0);
            EXPECT_EQ(e.focusWidget(), e.edtQuantidade);
            // Drops the next line, so only the saved 30/0 remains.
            d.Q_MateriaPrima.cancel();
            f.reject();
        });
        d.b_addMateria->click();
        roteiro.verify();
    });
    EXPECT_EQ(valor("select string_agg(concat_ws('/', quantidade, sobra), ';') from korva_pcp.ordem_producao"
                    " where id_tabela_pcp = $1",
                    nova),
              "30/0");
    EXPECT_TRUE(erros.isEmpty()) << erros.join('\n').toStdString();
}

// In leftover mode the process, reception and slaughter-lot rows are hidden
// and take no room: the details follow the slaughter date at once.
// KORVA_EDITORS_PNG set to a folder, a picture of the editor goes there.
TEST_F(Materia, TheLeftoverEditorLeavesNoGapWhereRowsAreHidden)
{
    empresaDoPlanejador();
    exec(admin.get(), "update korva_pcp.parametros set relaciona_recepcao_com_op = 1 where codigo_empresa = $1",
         {n(empresa)});
    // Production steps would show the process row outside leftover mode. The reception relation
    // would show the reception row.
    const double o = ordem(linha("D", "possui_etapas_producao = 1"));
    const double m = materiaPrima(o, 0, semFlags);
    editor(o, m, true, [&](Detalhe&, Editor& e) {
        EXPECT_FALSE(e.pnlProcesso->isVisible());
        EXPECT_FALSE(e.pnlRecepcao->isVisible());
        EXPECT_FALSE(e.pnlLoteAbate->isVisible());
        // Saves a picture only when the variable names a folder. Otherwise the check below runs
        // alone.
        if (const char* pasta = std::getenv("KORVA_EDITORS_PNG"))
            e.grab().save(QDir(QString::fromLocal8Bit(pasta)).filePath("materia_sobra.png"));
        // Gives the vertical gap, in editor coordinates, between the bottom of acima and the top
        // of abaixo.
        const auto entre = [&e](QWidget* acima, QWidget* abaixo) {
            return abaixo->mapTo(&e, QPoint(0, 0)).y() - acima->mapTo(&e, QPoint(0, acima->height())).y();
        };
        // The gap from quantity to lot is the normal row spacing. Where hidden rows sit between
        // two rows, the gap may exceed it by at most 4 pixels.
        EXPECT_LE(entre(e.edtDataAbate, e.edtPlaca), entre(e.edtQuantidade, e.edtLote) + 4)
            << "the slaughter date and the plate are neighbours";
        EXPECT_LE(entre(e.edtRastreamento, e.PageControlExcecao), entre(e.edtQuantidade, e.edtLote) + 4)
            << "the tracking and the exceptions are neighbours";
    });
    EXPECT_TRUE(erros.isEmpty()) << erros.join('\n').toStdString();
}

// The truck's plate is typed as letters and digits; the dash of the mask is
// stored with them, and a plate nobody typed stays empty.
TEST_F(Materia, APlateTypedKeepsItsDashAndOneNotTypedStaysEmpty)
{
    const double o = ordem(linha("D"));
    item(o);
    const double modelo = materiaPrima(o, 1, semFlags);
    const double procedencia = std::stod(valor("select id_procedencia from korva_pcp.ordem_producao"
                                               " where id_ordem_producao = $1",
                                               modelo));
    // Two runs on the same order: a typed plate and one not typed.
    for (const QString& placa : {QStringLiteral("abc1d23"), QString()}) {
        SCOPED_TRACE(placa.toStdString());
        altera(o, [&](Detalhe& d) {
            roteiro.expectModal("F_ProgramacaoOrdemProducaoDetalheMateria", [&](QDialog& f) {
                auto& e = static_cast<Editor&>(f);
                QApplication::setActiveWindow(&e);
                campo(e, "ID_PROCEDENCIA").setValue(procedencia);
                // The quantity tells the two saved lines apart in the final read: 10 with a plate
                // and 20 without.
                campo(e, "QUANTIDADE").setValue(placa.isEmpty() ? 20.0 : 10.0);
                campo(e, "DATA_ABATE").setValue(dia(2024, 3, 5));
                e.edtPlaca->setFocus();
                // Starts typing at the mask's first position, so the letters and digits fill it
                // from the start.
                e.edtPlaca->setCursorPosition(0);
                if (!placa.isEmpty())
                    QTest::keyClicks(e.edtPlaca, placa);
                e.B_Grava->click();
                EXPECT_FALSE(e.isVisible());
            });
            d.b_addMateria->click();
            roteiro.verify();
        });
    }
    // Ordered by quantity: the typed plate is stored uppercase with the mask's dash, and the
    // untyped one stays null.
    EXPECT_EQ(valor("select string_agg(concat(quantidade, ':', coalesce(placa, '<null>')), ',' order by quantidade)"
                    " from korva_pcp.ordem_producao where id_tabela_pcp = $1 and coalesce(sobra, 0) = 0",
                    o),
              "10:ABC-1D23,20:<null>");
    EXPECT_TRUE(erros.isEmpty()) << erros.join('\n').toStdString();
}
