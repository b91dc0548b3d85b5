// Manual weighings of an order's raw material: typed one after another in
// their dialog, Enter in the weight saving each one and starting the next
// with the same lot and product; each refusal with its own text and kind,
// writing nothing; each save and deletion leaving the database as the
// planner sees it.
#include "editors/U_ProgramacaoOrdemProducaoDetalheMateriaPrimaManual.h"
#include "framework/dbcontrols.h"
#include "framework/dbgrid.h"
#include "framework/numedit.h"
#include "lookups/C_PesquisaGlobal5.h"
#include "lookups/pesquisa_model.h"
#include "tests/detail/detalhe_fixture.h"
#include "tests/support/faults.h"

#include <QApplication>
#include <QTest>
#include <QToolButton>

#include <algorithm>

using namespace korva::test;
using korva::module::MsgType;
namespace btn = korva::module;

namespace {

using Editor = TF_ProgramacaoOrdemProducaoDetalheMateriaPrimaManual;

// Drives the manual raw-material weighing dialog of a production order through its real widgets,
// and checks each outcome against the korva_pec.pesagem_desossa rows read back through SQL. The
// MateriaManual fixture prepares a hand-weighed line with one order and one raw-material line.
// Each test opens the order's detail with altera, starts a weighing with inclui and runs its body
// while the modal dialog is shown. Expected messages and nested dialogs are queued on roteiro
// before the action that raises them, then checked with roteiro.verify. Expected rows are built by
// linhaPesada in the same slash-separated shape pesagens produces, so both sides compare as plain
// strings.
const QString dialogo = QStringLiteral("F_ProgramacaoOrdemProducaoDetalheMateriaPrimaManual");
const QString foraDaOrdem =
    QStringLiteral("Este Produto não está cadastrado como Matéria-Prima para esta Ordem de Produção! Verifique!");
// The two refusal texts differ only in the capital P of "Produto": the first comes when the code
// is typed, the second when the weighing is saved, and the message checks compare the whole text.
const QString foraDaOrdemAoGravar =
    QStringLiteral("Este produto não está cadastrado como Matéria-Prima para esta Ordem de Produção! Verifique!");
// Warning raised by both the add and the delete button once the order's production has a closing
// date.
const QString encerrada = QStringLiteral(
    "Operação não permitida! Esta Ordem de Produção já está com a Produção Encerrada. Por favor verifique.");

class MateriaManual : public DetalheTeste {
protected:
    void SetUp() override
    {
        DetalheTeste::SetUp();
        // The base setup runs first so the database helpers exist before the stock-control setting
        // is written; the yield-family test calls configura again with utiliza_rendimento added.
        configura("versao_controle_estoque = 2");
    }
    // A deboning line whose raw material is weighed by hand, an order on it
    // and one raw-material line of `pecas` pieces.
    void prepara(int pecas = 3)
    {
        // The line is created with pesagem = 1 and forma_entrada_padrao 'M', and the raw-material
        // line gets quantidade = pecas; the first test relies on that count to refuse the fourth
        // weighing.
        o = ordem(linha("D", "pesagem = 1, forma_entrada_padrao = 'M'"));
        mp = materiaPrima(o, 0, "quantidade = " + std::to_string(pecas));
        codigo = codigoDaLinha(mp);
        // lote keeps the key of lot number 10 in the test company, the id_parametro_lote that
        // every weighing typed with lot "10" is expected to store.
        lote = std::stod(valor("select id_parametro_lote from korva_pcp.parametro_lote where codigo_empresa = $1"
                               " and numero_lote = 10",
                               empresa));
    }
    QString codigoDaLinha(double linhaMp)
    {
        // Reads the codigo_produto of the product a raw-material line points at, which is the code
        // the planner types in the dialog to pick that line.
        return QString::fromStdString(valor("select p.codigo_produto from korva_pcp.ordem_producao o"
                                            " join korva_ven.produto p on p.sequencial_produto = o.sequencial_produto"
                                            " where o.id_ordem_producao = $1",
                                            linhaMp));
    }
    // The order's weighings as stored: line, number, weight, product, lot
    // parameter, entry form and user, in line and number order.
    std::string pesagens(double ordem)
    {
        // string_agg joins rows with ';' and concat_ws joins fields with '/', skipping NULL
        // fields, so a weighing with no user ends at its entry form; coalesce turns an order
        // without weighings into the empty string that the refusal tests compare against.
        return valor("select coalesce(string_agg(concat_ws('/', pd.id_ordem_producao, pd.numero, pd.peso,"
                     " pd.sequencial_produto, pd.id_parametro_lote, pd.forma_entrada, pd.usuario), ';'"
                     " order by pd.id_ordem_producao, pd.numero), '')"
                     " from korva_pec.pesagem_desossa pd"
                     " join korva_pcp.ordem_producao op on op.id_ordem_producao = pd.id_ordem_producao"
                     " where op.id_tabela_pcp = $1",
                     ordem);
    }
    // One weighing as pesagens() shows it.
    std::string linhaPesada(double linhaMp, int numero, const std::string& peso, double loteParametro = 0)
    {
        const std::string produto = valor("select sequencial_produto from korva_pcp.ordem_producao"
                                          " where id_ordem_producao = $1",
                                          linhaMp);
        // Each expected row repeats the line's own sequencial_produto, falls back to the lot 10
        // key when loteParametro is 0, always has form M, and ends with the planner's name.
        return n(linhaMp) + "/" + std::to_string(numero) + "/" + peso + "/" + produto + "/"
               + n(loteParametro != 0 ? loteParametro : lote) + "/M/" + planejador();
    }
    static std::string planejador()
    {
        // pesagens is expected to show the planner's login upper-cased, so it is converted with
        // QString::toUpper before comparing.
        return QString::fromStdString(TestDatabase::planner()).toUpper().toStdString();
    }
    // A weighing stored by hand for the raw-material line.
    double pesagemGravada(double linhaMp, int numero, const std::string& forma = "M")
    {
        // Inserts straight through the admin connection, bypassing the dialog: weight 30.5, lot
        // 10's key, no user, and the given number and entry form; the returning clause gives back
        // the new id_pesagem_desossa.
        return std::stod(*scalar(admin.get(),
                                 "insert into korva_pec.pesagem_desossa (id_pesagem_desossa, id_ordem_producao,"
                                 " sequencial_produto, numero, peso, forma_entrada, id_parametro_lote)"
                                 " select nextval('korva_pec.sq_pesagem_desossa'), o.id_ordem_producao,"
                                 " o.sequencial_produto, $2, 30.5, $3, $4 from korva_pcp.ordem_producao o"
                                 " where o.id_ordem_producao = $1 returning id_pesagem_desossa",
                                 {n(linhaMp), std::to_string(numero), forma, n(lote)}));
    }

    // "Inclui" of the manual group; the body runs while the dialog shows,
    // which is then left with its pending weighing dropped.
    void inclui(Detalhe& d, const std::function<void(Editor&)>& corpo)
    {
        // The expectation is queued before the click so the handler is ready when the dialog shows
        // from inside that click.
        roteiro.expectModal(dialogo, [&corpo](QDialog& f) {
            auto& e = static_cast<Editor&>(f);
            // The dialog is made the active window so focus checks and key clicks reach its
            // widgets.
            QApplication::setActiveWindow(&e);
            corpo(e);
            // A body may already have closed the dialog, as through B_Sair; otherwise any insert
            // or edit still open is cancelled before reject, so the pending weighing is discarded
            // rather than written.
            if (e.isVisible()) {
                if (e.MainTable->state() != korva::db::DatasetState::Browse)
                    e.MainTable->cancel();
                e.reject();
            }
        });
        d.btnAdicionaMateriaPrimaManual->click();
        roteiro.verify();
    }
    // The planner types the lot and the product and leaves each field.
    void loteEProduto(Editor& e, const QString& numeroLote, const QString& produto)
    {
        // Each field is left after typing so its exit handling runs: the lot fills DESCRICAO_LOTE,
        // and the product fills DESCRICAO_PRODUTO and NUMERO.
        digitaESai(e, e.edtNumeroLote, numeroLote);
        digitaESai(e, e.edtCodigoProduto, produto);
    }
    // Types the weight and presses Enter in it.
    static void pesa(Editor& e, const QString& texto)
    {
        e.edtPeso->setFocus();
        // selectAll before typing replaces any weight left in the field instead of appending to
        // it.
        e.edtPeso->selectAll();
        QTest::keyClicks(e.edtPeso, texto);
        QTest::keyClick(e.edtPeso, Qt::Key_Return);
    }
    // A weight as the planner types it, with the workstation's separator.
    static QString peso(Editor& e, int inteiro, int decimos)
    {
        // For 12 and 5 this types "12,5" or "12.5" depending on the edit's separator, while
        // pesagens shows the stored value as 12.5 either way.
        return QString::number(inteiro) + e.edtPeso->separadorDecimal() + QString::number(decimos);
    }
    static QVariant campo(Editor& e, const char* nome)
    {
        // Reads the dialog's current record as the editor holds it, which may differ from what is
        // stored.
        return e.MainTable->fieldByName(QLatin1String(nome)).value();
    }
    void esperaErroDaTela(const QString& texto)
    {
        // Queues an error message answered with Ok; callers then trigger the refusal and call
        // roteiro.verify.
        roteiro.expectMessage(texto, MsgType::Error, btn::Ok, btn::Ok);
    }

    // Set by prepara: the order key, its raw-material line and the lot 10 key; codigo is the
    // product code that picks that line.
    double o = 0, mp = 0, lote = 0;
    QString codigo;
};

} // namespace

TEST_F(MateriaManual, EnterInTheWeightSavesEachWeighingAndALineOfThreePiecesTakesThree)
{
    prepara(3);
    altera(o, [&](Detalhe& d) {
        // The manual group must be visible for a hand-weighed line before its Inclui button can be
        // used.
        ASSERT_FALSE(d.GroupMateriaPrimaManual->isHidden());
        inclui(d, [&](Editor& e) {
            EXPECT_EQ(e.windowTitle(), "Matéria-Prima");
            // A new weighing starts in the lot field, since nothing has been carried yet in this
            // showing.
            EXPECT_EQ(QApplication::focusWidget(), e.edtNumeroLote);
            loteEProduto(e, "10", codigo);
            EXPECT_EQ(campo(e, "DESCRICAO_LOTE").toString(), "Lote Produção");
            EXPECT_EQ(campo(e, "DESCRICAO_PRODUTO").toString(), "Produto de Teste");
            EXPECT_EQ(campo(e, "NUMERO").toInt(), 1);
            // numero_carcaca follows the piece number NUMERO shows, starting at 1.
            EXPECT_EQ(e.numero_carcaca, 1);
            std::vector<std::string> esperadas;
            // Weights typed as 12, 13 and 14 with tenths 5 are read back as these strings,
            // whatever the workstation's separator.
            const std::string pesos[] = {"12.5", "13.5", "14.5"};
            for (int i = 0; i < 3; ++i) {
                SCOPED_TRACE(i + 1);
                pesa(e, peso(e, 12 + i, 5));
                esperadas.push_back(linhaPesada(mp, i + 1, pesos[i]));
                std::string juntas;
                // Rebuilds the ';'-joined string pesagens returns, one row longer each pass: after
                // the second pass it reads row1;row2.
                for (const auto& p : esperadas)
                    juntas += (juntas.empty() ? "" : ";") + p;
                EXPECT_EQ(pesagens(o), juntas);
                // The next one comes with the lot, the product and its number, ready for the weight.
                ASSERT_TRUE(e.isVisible());
                // After each save the dialog stays open in Insert with lot and product carried and
                // NUMERO one past the saved piece, so saving piece 2 leaves it at 3.
                EXPECT_EQ(e.MainTable->state(), korva::db::DatasetState::Insert);
                EXPECT_EQ(campo(e, "NUMERO_LOTE").toDouble(), 10);
                EXPECT_EQ(campo(e, "CODIGO_PRODUTO").toString(), codigo);
                EXPECT_EQ(campo(e, "NUMERO").toInt(), i + 2);
                EXPECT_TRUE(e.edtPeso->text().isEmpty());
                EXPECT_EQ(QApplication::focusWidget(), e.edtPeso);
            }
            // The fourth piece of a line of three is refused and writes nothing.
            const std::string tres = pesagens(o);
            // The text keeps the double space after "ATENÇÃO!" and ends with the product code and
            // a period; it must match exactly.
            esperaErroDaTela(QStringLiteral("ATENÇÃO!  Já foi informado a quantidade total de peças para a Matéria-Prima ")
                             + codigo + ".");
            // With three weighings already on a line of three pieces, the fourth Enter is refused:
            // the rows stay at three and the dialog stays open.
            pesa(e, peso(e, 15, 5));
            roteiro.verify();
            EXPECT_EQ(pesagens(o), tres);
            EXPECT_TRUE(e.isVisible());
            // Leaving asks about the weighing typed and keeps nothing of it.
            roteiro.expectMessage(QStringLiteral("Dados alterados. Deseja gravar o registro?"), MsgType::Confirmation,
                                  btn::Yes | btn::No | btn::Cancel, btn::No);
            e.B_Sair->click();
            EXPECT_FALSE(e.isVisible());
            EXPECT_EQ(pesagens(o), tres);
        });
        // Back in the detail, the weighings' dataset shows the three saved rows.
        EXPECT_EQ(d.Q_MateriaPrimaManual.recordCount(), 3);
    });
    // Any entries in erros are printed one per line to explain a failure.
    EXPECT_TRUE(erros.isEmpty()) << erros.join('\n').toStdString();
}

TEST_F(MateriaManual, EnterWithAZeroOrUnreadableWeightMovesTheFocusOnAndSavesNothing)
{
    prepara();
    altera(o, [&](Detalhe& d) {
        inclui(d, [&](Editor& e) {
            loteEProduto(e, "10", codigo);
            // A zero weight and letters are both taken as no weight: Enter only moves the focus
            // on, and no row is written.
            for (const QString& texto : {QStringLiteral("0"), QStringLiteral("abc")}) {
                SCOPED_TRACE(texto.toStdString());
                pesa(e, texto);
                EXPECT_NE(QApplication::focusWidget(), e.edtPeso);
                EXPECT_TRUE(e.isVisible());
                EXPECT_EQ(pesagens(o), "");
            }
            // Text the number edit would not take from the keyboard reads as no weight either.
            e.edtPeso->setFocus();
            e.edtPeso->setText(QStringLiteral("abc"));
            QTest::keyClick(e.edtPeso, Qt::Key_Return);
            EXPECT_NE(QApplication::focusWidget(), e.edtPeso);
            EXPECT_EQ(pesagens(o), "");
            // Without a lot the entry is not complete, whatever it weighs.
            e.edtNumeroLote->setFocus();
            e.edtNumeroLote->selectAll();
            QTest::keyClick(e.edtNumeroLote, Qt::Key_Delete);
            // Deleting the text does not leave the field, so the exit handling is called directly
            // to make NUMERO_LOTE null before the weight of 20 is typed.
            e.ExecutaOnExit();
            EXPECT_TRUE(campo(e, "NUMERO_LOTE").isNull());
            // A readable, non-zero weight is still not saved without a lot; only the focus moves.
            pesa(e, peso(e, 20, 0));
            EXPECT_NE(QApplication::focusWidget(), e.edtPeso);
            EXPECT_EQ(pesagens(o), "");
        });
    });
    EXPECT_TRUE(erros.isEmpty()) << erros.join('\n').toStdString();
}

TEST_F(MateriaManual, WeighingsAreNumberedWithinTheirRawMaterialLineFromOne)
{
    prepara();
    const double outroProduto = produto("Dianteiro");
    // A second raw-material line for another product, with five pieces, already holds weighing
    // number 4 entered with form A.
    const double outra = materiaPrima(o, 0, "quantidade = 5, sequencial_produto = " + n(outroProduto));
    pesagemGravada(outra, 4, "A");
    altera(o, [&](Detalhe& d) {
        inclui(d, [&](Editor& e) {
            loteEProduto(e, "10", codigoDaLinha(outra));
            // Numbering follows the chosen line: its stored weighing has number 4, so the next is
            // 5, and Q_MateriaPrima moves onto that line.
            EXPECT_EQ(campo(e, "NUMERO").toInt(), 5);
            EXPECT_EQ(d.Q_MateriaPrima.fieldByName("ID_ORDEM_PRODUCAO").asFloat(), outra);
            // Another product moves to its own line, where nothing was weighed yet.
            digitaESai(e, e.edtCodigoProduto, codigo);
            EXPECT_EQ(campo(e, "NUMERO").toInt(), 1);
            EXPECT_EQ(d.Q_MateriaPrima.fieldByName("ID_ORDEM_PRODUCAO").asFloat(), mp);
            pesa(e, peso(e, 9, 5));
            // Rows sort by line key, then number, so mp's new weighing comes first when mp's key
            // is below outra's; the stored one ends at form A because concat_ws drops its NULL
            // user.
            EXPECT_EQ(pesagens(o), linhaPesada(mp, 1, "9.5") + ";" + n(outra) + "/4/30.5/" + n(outroProduto) + "/"
                                       + n(lote) + "/A");
        });
    });
    EXPECT_TRUE(erros.isEmpty()) << erros.join('\n').toStdString();
}

TEST_F(MateriaManual, AProductOutsideTheOrdersRawMaterialIsRefusedWhenTypedAndWhenSaved)
{
    prepara();
    const double estranho = produto("Costela");
    // Another product of the line's material passes the dialog but is no line of the order.
    const double irmao = produto("Traseiro");
    // irmao gets the codigo_material of mp's product, so the dialog accepts its code and shows its
    // description, while no raw-material line of the order uses it.
    exec(admin.get(), "update korva_ven.produto set codigo_material = (select p.codigo_material from korva_ven.produto p"
                      " join korva_pcp.ordem_producao o on o.sequencial_produto = p.sequencial_produto"
                      " where o.id_ordem_producao = $2) where sequencial_produto = $1",
         {n(irmao), n(mp)});
    altera(o, [&](Detalhe& d) {
        inclui(d, [&](Editor& e) {
            digitaESai(e, e.edtNumeroLote, "10");
            // The code 0 is no product at all: nothing is asked.
            digitaESai(e, e.edtCodigoProduto, "0");
            digitaESai(e, e.edtCodigoProduto, codigo);
            EXPECT_EQ(campo(e, "NUMERO").toInt(), 1);
            esperaErroDaTela(foraDaOrdem);
            e.edtCodigoProduto->setFocus();
            e.edtCodigoProduto->selectAll();
            QTest::keyClicks(e.edtCodigoProduto, QString::fromStdString(n(estranho)));
            // Tab leaves the field, so the refusal comes from its exit handling within the same
            // key handling.
            QTest::keyClick(e.edtCodigoProduto, Qt::Key_Tab);
            roteiro.verify();
            // The refused code stays in the field, but description and number are cleared and
            // focus returns to the product field.
            EXPECT_EQ(campo(e, "CODIGO_PRODUTO").toString(), QString::fromStdString(n(estranho)));
            EXPECT_TRUE(campo(e, "DESCRICAO_PRODUTO").isNull());
            EXPECT_TRUE(campo(e, "NUMERO").isNull());
            EXPECT_EQ(QApplication::focusWidget(), e.edtCodigoProduto);

            digitaESai(e, e.edtCodigoProduto, QString::fromStdString(n(irmao)));
            EXPECT_EQ(campo(e, "DESCRICAO_PRODUTO").toString(), "Traseiro");
            // irmao is caught only on save, with the lower-case text; the refusal writes nothing
            // and keeps the dialog open.
            esperaErroDaTela(foraDaOrdemAoGravar);
            pesa(e, peso(e, 11, 0));
            roteiro.verify();
            EXPECT_EQ(pesagens(o), "");
            EXPECT_TRUE(e.isVisible());
        });
    });
    EXPECT_TRUE(erros.isEmpty()) << erros.join('\n').toStdString();
}

// Lot 10 exists in another company too, under a lower key: the weighing
// takes the one of the order's company.
TEST_F(MateriaManual, TheWeighingTakesTheLotOfItsNumberInTheOrdersCompany)
{
    prepara();
    const double outraEmpresa = fx.company("Outro Frigorífico");
    // Another company gets its own lot numbered 10 under a fixed key, so a lookup by number alone
    // could pick that row instead.
    exec(admin.get(), "insert into korva_pcp.parametro_lote (id_parametro_lote, numero_lote, descricao, codigo_empresa,"
                      " operacao, origem, rendimento, sobra_producao) values (7, 10, 'Lote Alheio', $1, 'PR', 'P', 1, 0)",
         {n(outraEmpresa)});
    altera(o, [&](Detalhe& d) {
        inclui(d, [&](Editor& e) {
            loteEProduto(e, "10", codigo);
            // The description shown belongs to lot 10 of the order's company, not to the other
            // company's lot.
            EXPECT_EQ(campo(e, "DESCRICAO_LOTE").toString(), "Lote Produção");
            pesa(e, peso(e, 10, 5));
        });
    });
    // Checked after the detail closes: the stored lot is the order company's key held in lote.
    EXPECT_EQ(pesagens(o), linhaPesada(mp, 1, "10.5"));
    EXPECT_TRUE(erros.isEmpty()) << erros.join('\n').toStdString();
}

TEST_F(MateriaManual, TheLotSearchShowsOnlyTheLotsReleasedToThePlannersOwnName)
{
    prepara();
    // Creates a lot with the given number in a company and releases it to one user name through
    // parametro_lote_usuario, with its id taken from public.fixture_key.
    const auto loteNovo = [&](int numero, double empresaDoLote, const std::string& usuario) {
        const double id = std::stod(*scalar(admin.get(), "select nextval('public.fixture_key')"));
        exec(admin.get(), "insert into korva_pcp.parametro_lote (id_parametro_lote, numero_lote, descricao, codigo_empresa,"
                          " operacao, origem) values ($1, $2, 'Lote', $3, 'PR', 'P')",
             {n(id), std::to_string(numero), n(empresaDoLote)});
        exec(admin.get(), "insert into korva_pcp.parametro_lote_usuario (id_parametro_lote, usuario) values ($1, $2)",
             {n(id), usuario});
    };
    // parecido is the planner's name with each underscore replaced by X; an underscore matches any
    // single character in a SQL LIKE pattern, so a lot released to this name would show if users
    // were matched with LIKE. The assertion stops the test when the name has no underscore, since
    // the check would then prove nothing.
    std::string parecido = planejador();
    std::replace(parecido.begin(), parecido.end(), '_', 'X');
    ASSERT_NE(parecido, planejador());
    // Three lots: 21 released to the planner, 22 to the look-alike name, 23 to the planner but in
    // another company; only 21 may be listed.
    loteNovo(21, empresa, planejador());
    loteNovo(22, empresa, parecido);
    loteNovo(23, fx.company("Outro Frigorífico"), planejador());
    altera(o, [&](Detalhe& d) {
        inclui(d, [&](Editor& e) {
            QStringList lotes;
            roteiro.expectModal(QStringLiteral("F_PesquisaGlobal5"), [&lotes](QDialog& f) {
                auto& p = static_cast<TF_PesquisaGlobal5&>(f);
                // Rows are read as the search opens, before any filter, so the list is exactly
                // what the search offers; lot 10 from prepara is not in it either.
                for (int r = 0; r < p.DataSource1->rowCount(); ++r)
                    lotes << p.DataSource1->index(r, 0).data().toString();
                p.ComboBox1->setCurrentIndex(p.ComboBox1->findText(QStringLiteral("Número Lote")));
                p.ComboBox2->setCurrentIndex(p.ComboBox2->findText(QStringLiteral("=")));
                p.Word_Search->setText(QStringLiteral("21"));
                // Searching Número Lote = 21 and confirming brings that lot back into the dialog.
                p.B_Localizar->click();
            });
            e.btnPesquisaLote->click();
            roteiro.verify();
            EXPECT_EQ(lotes, QStringList({"21"}));
            EXPECT_EQ(campo(e, "NUMERO_LOTE").toDouble(), 21);
            EXPECT_EQ(campo(e, "DESCRICAO_LOTE").toString(), "Lote");
            // The chosen lot also becomes vLoteAnterior.
            EXPECT_EQ(e.vLoteAnterior.toDouble(), 21);
        });
    });
    EXPECT_TRUE(erros.isEmpty()) << erros.join('\n').toStdString();
}

TEST_F(MateriaManual, TheProductSearchOffersTheOrdersRawMaterialAndTheChosenOneIsNumberedReadyForTheWeight)
{
    prepara();
    produto("Costela"); // no raw material of the order
    altera(o, [&](Detalhe& d) {
        inclui(d, [&](Editor& e) {
            // Enter outside the weight only moves on, from the lot to the product.
            e.edtNumeroLote->setFocus();
            QTest::keyClicks(e.edtNumeroLote, "10");
            QTest::keyClick(e.edtNumeroLote, Qt::Key_Return);
            EXPECT_EQ(QApplication::focusWidget(), e.edtCodigoProduto);
            EXPECT_EQ(campo(e, "DESCRICAO_LOTE").toString(), "Lote Produção");
            QStringList produtos;
            roteiro.expectModal(QStringLiteral("F_PesquisaGlobal5"), [&](QDialog& f) {
                auto& p = static_cast<TF_PesquisaGlobal5&>(f);
                for (int r = 0; r < p.DataSource1->rowCount(); ++r)
                    produtos << p.DataSource1->index(r, 0).data().toString();
                p.ComboBox1->setCurrentIndex(p.ComboBox1->findText(QStringLiteral("Código")));
                p.ComboBox2->setCurrentIndex(p.ComboBox2->findText(QStringLiteral("=")));
                p.Word_Search->setText(codigo);
                p.B_Localizar->click();
            });
            e.btnPesquisaProduto->click();
            roteiro.verify();
            // Only the order's raw-material product is offered; the product created above is
            // absent.
            EXPECT_EQ(produtos, QStringList({codigo}));
            EXPECT_EQ(campo(e, "CODIGO_PRODUTO").toString(), codigo);
            EXPECT_EQ(campo(e, "DESCRICAO_PRODUTO").toString(), "Produto de Teste");
            EXPECT_EQ(campo(e, "NUMERO").toInt(), 1);
            // Choosing from the search fills the product just as typing it does and moves focus to
            // the weight, with NUMERO 1 since nothing is weighed yet.
            EXPECT_EQ(QApplication::focusWidget(), e.edtPeso);
        });
    });
    EXPECT_TRUE(erros.isEmpty()) << erros.join('\n').toStdString();
}

TEST_F(MateriaManual, WithYieldFamiliesALotOutsideTheOrdersFamilyIsRefused)
{
    // Writes the setting again with yield families on, before prepara, so the dialog reads it; the
    // editor shows it as utiliza_rendimento.
    configura("versao_controle_estoque = 2, utiliza_rendimento = 1");
    prepara();
    const double f = familia("D");
    // The order is tied to a family of type D, and that family's description is read for the
    // expected message.
    exec(admin.get(), "update korva_pcp.tabela_pcp set id_familia = $2 where id_tabela_pcp = $1", {n(o), n(f)});
    const std::string descricao = valor("select descricao from korva_pcp.familia where id_familia = $1", f);
    altera(o, [&](Detalhe& d) {
        inclui(d, [&](Editor& e) {
            EXPECT_EQ(e.utiliza_rendimento, 1);
            // Lot 10 is not yet linked to the family in familia_lote, so typing it must be
            // refused.
            esperaErroDaTela(QStringLiteral("Este Lote não pertence à Família ") + QString::fromStdString(descricao)
                             + "!");
            digitaESai(e, e.edtNumeroLote, "10");
            roteiro.verify();
            // The refused lot leaves no description and does not become vLoteAnterior.
            EXPECT_TRUE(campo(e, "DESCRICAO_LOTE").isNull());
            EXPECT_TRUE(e.vLoteAnterior.isNull());
            // Linking the lot while the dialog is open and typing it again is accepted, so the
            // check reads familia_lote on each exit, not once when the dialog opens.
            exec(admin.get(), "insert into korva_pcp.familia_lote (id_familia, id_parametro_lote) values ($1, $2)",
                 {n(f), n(lote)});
            digitaESai(e, e.edtNumeroLote, "10");
            EXPECT_EQ(campo(e, "DESCRICAO_LOTE").toString(), "Lote Produção");
        });
    });
    EXPECT_TRUE(erros.isEmpty()) << erros.join('\n').toStdString();
}

TEST_F(MateriaManual, DeletingAWeighingAsksFirstAndRemovesOnlyThatOne)
{
    prepara();
    // Two stored weighings, numbers 1 and 2; only the second is to be deleted.
    const double primeira = pesagemGravada(mp, 1);
    const double segunda = pesagemGravada(mp, 2);
    const auto existe = [&](double id) {
        return valor("select count(*) from korva_pec.pesagem_desossa where id_pesagem_desossa = $1", id) == "1";
    };
    altera(o, [&](Detalhe& d) {
        ASSERT_EQ(d.Q_MateriaPrimaManual.recordCount(), 2);
        // The delete command acts on the selected row, so the second weighing is located first.
        ASSERT_TRUE(d.Q_MateriaPrimaManual.locate("ID_PESAGEM_DESOSSA", {segunda}));
        roteiro.expectMessage(QStringLiteral("Deseja excluir registro?"), MsgType::Confirmation, btn::Yes | btn::No,
                              btn::No);
        // Answered No, so the row stays.
        d.btnExcluiMateriaPrimaManual->click();
        roteiro.verify();
        EXPECT_TRUE(existe(segunda));
        // Ctrl+Delete in the weighings' grid is the same command.
        roteiro.expectMessage(QStringLiteral("Deseja excluir registro?"), MsgType::Confirmation, btn::Yes | btn::No,
                              btn::Yes);
        // The detail is made active and the grid focused so the key combination reaches the grid.
        QApplication::setActiveWindow(&d);
        d.cxGridMateriaPrimaManual->setFocus();
        QTest::keyClick(d.cxGridMateriaPrimaManual, Qt::Key_Delete, Qt::ControlModifier);
        roteiro.verify();
        EXPECT_FALSE(existe(segunda));
        EXPECT_TRUE(existe(primeira));
        EXPECT_EQ(d.Q_MateriaPrimaManual.recordCount(), 1);
        // No pending updates means the deletion reached the database, as existe confirms, and not
        // only the dataset's cache.
        EXPECT_FALSE(d.Q_MateriaPrimaManual.updatesPending());
    });
    EXPECT_TRUE(erros.isEmpty()) << erros.join('\n').toStdString();
}

TEST_F(MateriaManual, AClosedProductionTakesNoWeighingsAndLosesNone)
{
    prepara();
    pesagemGravada(mp, 1);
    // A closing date on the order marks its production as closed.
    exec(admin.get(), "update korva_pcp.tabela_pcp set data_fechamento = timestamp '2024-03-16 10:00'"
                      " where id_tabela_pcp = $1",
         {n(o)});
    const std::string antes = pesagens(o);
    altera(o, [&](Detalhe& d) {
        // Both buttons stay enabled; the check happens on click, and each click raises the same
        // warning and nothing else.
        for (QToolButton* botao : {d.btnAdicionaMateriaPrimaManual, d.btnExcluiMateriaPrimaManual}) {
            ASSERT_TRUE(botao->isEnabled()) << botao->objectName().toStdString();
            roteiro.expectMessage(encerrada, MsgType::Warning, btn::Ok, btn::Ok);
            botao->click();
            roteiro.verify();
        }
    });
    // The weighing stored before closing is still there after both attempts.
    EXPECT_EQ(pesagens(o), antes);
    EXPECT_TRUE(erros.isEmpty()) << erros.join('\n').toStdString();
}

TEST_F(MateriaManual, AnExistingWeighingOpensWithLotProductAndNumberLockedAndChangesOnlyItsWeight)
{
    prepara();
    const double id = pesagemGravada(mp, 1);
    altera(o, [&](Detalhe& d) {
        ASSERT_TRUE(d.Q_MateriaPrimaManual.locate("ID_PESAGEM_DESOSSA", {id}));
        // Editing a stored weighing opens the same dialog, reached here through the detail's
        // editor instead of a button.
        roteiro.expectModal(dialogo, [&](QDialog& f) {
            auto& e = static_cast<Editor&>(f);
            QApplication::setActiveWindow(&e);
            // Lot, product and number cannot be changed, their search buttons are off, and focus
            // starts in the weight.
            for (auto* campo : {e.edtNumeroLote, e.edtCodigoProduto, e.edtNumero})
                EXPECT_TRUE(campo->isReadOnly()) << campo->objectName().toStdString();
            EXPECT_FALSE(e.btnPesquisaLote->isEnabled());
            EXPECT_FALSE(e.btnPesquisaProduto->isEnabled());
            EXPECT_FALSE(e.edtPeso->isReadOnly());
            EXPECT_EQ(QApplication::focusWidget(), e.edtPeso);
            e.edtPeso->selectAll();
            QTest::keyClicks(e.edtPeso, peso(e, 31, 5));
            // B_Grava saves and closes the dialog, unlike Enter on a new weighing, which keeps it
            // open for the next.
            e.B_Grava->click();
            EXPECT_FALSE(e.isVisible());
        });
        d.editorMateriaPrimaManual().AlteraRegistro(d.Q_MateriaPrimaManual);
        roteiro.verify();
    });
    // The row keeps number 1, its product and its lot and gets the new weight 31.5; it ends at
    // form M with no user, because pesagemGravada stored none and concat_ws drops NULL fields.
    EXPECT_EQ(pesagens(o), n(mp) + "/1/31.5/" + valor("select sequencial_produto from korva_pcp.ordem_producao"
                                                      " where id_ordem_producao = $1",
                                                      mp)
                               + "/" + n(lote) + "/M");
    EXPECT_TRUE(erros.isEmpty()) << erros.join('\n').toStdString();
}

TEST_F(MateriaManual, ShowingTheOrderAgainForgetsTheLotAndProductCarriedFromItsLastWeighing)
{
    prepara();
    altera(o, [&](Detalhe& d) {
        inclui(d, [&](Editor& e) {
            loteEProduto(e, "10", codigo);
            pesa(e, peso(e, 10, 5));
        });
        // Within the same showing the next "Inclui" starts where the last weighing left.
        inclui(d, [&](Editor& e) {
            EXPECT_EQ(campo(e, "NUMERO_LOTE").toDouble(), 10);
            EXPECT_EQ(campo(e, "CODIGO_PRODUTO").toString(), codigo);
            EXPECT_EQ(campo(e, "NUMERO").toInt(), 2);
            EXPECT_EQ(QApplication::focusWidget(), e.edtPeso);
        });
    });
    // A new showing of the same order starts empty again, with focus back in the lot.
    altera(o, [&](Detalhe& d) {
        inclui(d, [&](Editor& e) {
            EXPECT_TRUE(campo(e, "NUMERO_LOTE").isNull());
            EXPECT_TRUE(campo(e, "CODIGO_PRODUTO").isNull());
            EXPECT_EQ(QApplication::focusWidget(), e.edtNumeroLote);
            e.grab().save(QStringLiteral("/tmp/materia_prima_manual_vazia.png"));
        });
    });
    // Only the first weighing was saved; the second Inclui just checked what was carried and then
    // dropped its entry.
    EXPECT_EQ(pesagens(o), linhaPesada(mp, 1, "10.5"));
    EXPECT_TRUE(erros.isEmpty()) << erros.join('\n').toStdString();
}

// The database fails the second weighing's insert: the first stays saved,
// nothing of the second is written, and the dialog keeps it for another try,
// which then saves it under the same number.
TEST_F(MateriaManual, AFailedSecondInsertKeepsTheFirstWeighingAndTheSecondForAnotherTry)
{
    prepara();
    erroPeloDialogo();
    // Fails the second insert into pesagem_desossa counted from here; seen() then reports both
    // inserts as attempted.
    FailingStatement falha("korva_pec.pesagem_desossa", "insert", 2);
    altera(o, [&](Detalhe& d) {
        inclui(d, [&](Editor& e) {
            loteEProduto(e, "10", codigo);
            pesa(e, peso(e, 10, 5));
            EXPECT_EQ(pesagens(o), linhaPesada(mp, 1, "10.5"));
            // Queued before the second Enter so that the failed insert's error is expected.
            esperaErro();
            pesa(e, peso(e, 11, 5));
            roteiro.verify();
            EXPECT_EQ(exibidos.size(), 1);
            EXPECT_EQ(falha.seen(), 2);
            // Nothing of the failed 11.5 is written, and the first row is unchanged.
            EXPECT_EQ(pesagens(o), linhaPesada(mp, 1, "10.5"));
            ASSERT_TRUE(e.isVisible());
            // The dialog keeps the failed weighing with number 2 and its weight, so Enter in the
            // weight tries again without retyping.
            EXPECT_EQ(campo(e, "NUMERO").toInt(), 2);
            EXPECT_EQ(campo(e, "PESO").toDouble(), 11.5);
            e.grab().save(QStringLiteral("/tmp/materia_prima_manual.png"));
            QTest::keyClick(e.edtPeso, Qt::Key_Return);
            // The retry is the third insert, past the failing one, so it is saved as number 2 and
            // the dialog moves on to 3.
            EXPECT_EQ(pesagens(o), linhaPesada(mp, 1, "10.5") + ";" + linhaPesada(mp, 2, "11.5"));
            EXPECT_EQ(campo(e, "NUMERO").toInt(), 3);
        });
    });
}
