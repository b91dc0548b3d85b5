// A planner's order from start to end through the screens: "&Novo" on the
// scheduling screen, the header filled in the detail, saved, seen on the
// planner at its date, changed and deleted. And the detail as a picture.
#include "framework/dbcontrols.h"
#include "framework/dbgrid.h"
#include "framework/gridmodel.h"
#include "scheduling/planner/weekplanner.h"
#include "tests/detail/detalhe_fixture.h"

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

#include <cstdlib>

using namespace korva::test;
using korva::module::MsgType;
namespace btn = korva::module;

namespace {

// Runs whole flows of the production-order scheduling screen and its detail dialog against the
// database, using the DetalheTeste helpers to build lines, orders and families and to open the
// screen. Each test drives the real widgets and queues expected messages or dialogs on roteiro
// before the action that raises them. Results are checked both through SQL reads and through what
// the screen shows. Ponta adds one helper that reads the week planner's items back by order key,
// so saving, changing and deleting an order can be followed onto the planner.
class Ponta : public DetalheTeste {
protected:
    // The planner's items of an order, as (day, text) pairs.
    QList<QDate> diasNoPlanejador(double chave)
    {
        QList<QDate> dias;
        // Items are matched on the order's key; an order shown on several days gives one date per
        // item, and an order not shown gives an empty list.
        for (const auto& item : tela->DBPlanner2->items())
            if (item.key.toDouble() == chave)
                dias << item.date;
        return dias;
    }
};

} // namespace

TEST_F(Ponta, ANewOrderIsSavedSeenOnThePlannerChangedAndDeleted)
{
    const double l = linha("D", "pesagem = 1, descricao = 'A Desossa'");
    // An existing order at priority 3 on the same line; the new one is expected to start at 4.
    ordem(l, "prioridade = 3");
    const double f = familia("D");
    // The screen opens on one day while the order is typed for another, and the planner must show
    // the typed programming date.
    abre(QDate(2024, 3, 15));
    double chave = 0;
    novo([&](Detalhe& d) {
        // The screen's MainTable is in Insert while the detail is open, and the header key is
        // already assigned, so it is kept for the later checks.
        EXPECT_EQ(tela->MainTable.state(), korva::db::DatasetState::Insert);
        EXPECT_EQ(d.windowTitle(), "Detalhes Programação de Produção");
        EXPECT_EQ(cabecalho("PRIORIDADE").asInteger(), 4);
        EXPECT_EQ(cabecalho("ORIGEM").asString(), "P");
        chave = cabecalho("ID_TABELA_PCP").asFloat();
        // Fields are typed and left so each exit handler runs; the family code fills
        // DESCRICAO_FAMILIA.
        digitaESai(d, d.DBEdit4, QStringLiteral("desossa do dia"));
        digitaESai(d, d.DBEdit1, QString::fromStdString(n(f)));
        digitaESai(d, d.edtDataProgramacao, QStringLiteral("20/03/2024"));
        EXPECT_EQ(cabecalho("DESCRICAO_FAMILIA").asString(), "Família de Teste");
        d.B_Grava->click();
        EXPECT_FALSE(d.isVisible());
    });
    ASSERT_NE(chave, 0);
    // The description typed in lower case is stored upper-cased.
    EXPECT_EQ(valor("select descricao from korva_pcp.tabela_pcp where id_tabela_pcp = $1", chave), "DESOSSA DO DIA");
    EXPECT_EQ(valor("select to_char(data_programacao, 'DD/MM/YYYY') from korva_pcp.tabela_pcp where id_tabela_pcp = $1",
                    chave),
              "20/03/2024");
    EXPECT_EQ(valor("select id_familia from korva_pcp.tabela_pcp where id_tabela_pcp = $1", chave), n(f));
    EXPECT_EQ(valor("select prioridade from korva_pcp.tabela_pcp where id_tabela_pcp = $1", chave), "4");
    EXPECT_EQ(diasNoPlanejador(chave), QList<QDate>{QDate(2024, 3, 20)});

    altera(chave, [&](Detalhe& d) {
        EXPECT_FALSE(d.DBEdit1->isEnabled()); // the family of a saved order stays
        EXPECT_EQ(d.DBEdit4->text(), "DESOSSA DO DIA");
        digitaESai(d, d.DBEdit4, QStringLiteral("desossa alterada"));
        d.B_Grava->click();
        EXPECT_FALSE(d.isVisible());
    });
    EXPECT_EQ(valor("select descricao from korva_pcp.tabela_pcp where id_tabela_pcp = $1", chave), "DESOSSA ALTERADA");
    EXPECT_EQ(diasNoPlanejador(chave), QList<QDate>{QDate(2024, 3, 20)});

    // The delete button acts on the current row, so the new order is located first.
    ASSERT_TRUE(tela->MainTable.locate("ID_TABELA_PCP", {chave}));
    roteiro.expectMessage("Deseja excluir registro?", MsgType::Confirmation, btn::Yes | btn::No, btn::Yes);
    tela->B_Exclui->click();
    EXPECT_EQ(valor("select count(*) from korva_pcp.tabela_pcp where id_tabela_pcp = $1", chave), "0");
    // The planner is checked after B_Localiza reloads the screen.
    tela->B_Localiza->click();
    EXPECT_TRUE(diasNoPlanejador(chave).isEmpty());
}

TEST_F(Ponta, ADemoShapedOrderRendersWithItsHeaderAndTabs)
{
    const double l = linha("D", "pesagem = 1, controlar_insumo = 1, descricao = 'A Desossa Bovinos'");
    const double o = ordem(l, "descricao = 'DESOSSA TRASEIRO', quantidade = 120, id_familia = " + n(familia("D")));
    item(o, "quantidade_produzir = 480");
    item(o, "tipo_unidade_medida = 'U', quantidade_produzir = 60");
    materiaPrima(o, 0);
    insumo(o);
    altera(o, [&](Detalhe& d) {
        // A fixed size gives the picture stable dimensions.
        d.resize(1016, 681);
        // Panels hidden by the showing leave their room at the next layout pass.
        QApplication::processEvents();
        const QPixmap imagem = d.grab();
        EXPECT_FALSE(imagem.isNull());
        EXPECT_EQ(imagem.width(), d.width());
        // lblCor shows the header's SITUACAO_TABELA_PCP text.
        EXPECT_EQ(d.lblCor->text(), cabecalho("SITUACAO_TABELA_PCP").asString());
        EXPECT_EQ(d.DBEdit4->text(), "DESOSSA TRASEIRO");
        // The pictures are written only when KORVA_DETAIL_PNG names a file: the shown tab there,
        // and the items tab beside it with "-itens" before ".png".
        if (const char* destino = std::getenv("KORVA_DETAIL_PNG")) {
            EXPECT_TRUE(imagem.save(QString::fromLocal8Bit(destino)));
            d.PageControl1->setCurrentWidget(d.TabItensProduzir);
            QApplication::processEvents();
            EXPECT_TRUE(d.grab().save(QString::fromLocal8Bit(destino).replace(".png", "-itens.png")));
        }
    });
}

TEST_F(Ponta, ADoubleClickOnAnOrderOfTheGridsOpensItAndOnAGroupHeaderNothing)
{
    const double l = linha("D", "pesagem = 1");
    exec(admin.get(), "update korva_pcp.parametros set usa_ordem_producao_generica = 1 where codigo_empresa = $1",
         {n(empresa)});
    // With generic orders on for the company, this order is expected on the generic tab when the
    // screen opens for its line.
    const double generica = ordem(l, "", "");
    abre(QDate(2024, 3, 15), l);
    ASSERT_EQ(tela->PageControl1->currentWidget(), tela->TabGenerica);
    ASSERT_TRUE(tela->MainTable.locate(QStringLiteral("ID_TABELA_PCP"), {generica}));
    double aberta = 0;
    // The detail is closed with Cancela and reject, so nothing of it is saved.
    roteiro.expectModal(QStringLiteral("F_ProgramacaoOrdemProducaoDetalhe"), [&](QDialog& f) {
        aberta = cabecalho("ID_TABELA_PCP").asFloat();
        static_cast<Detalhe&>(f).Cancela();
        f.reject();
    });
    auto* grade = tela->cxGrid1DBTableView1;
    // The signal is emitted for column 1 of the current row, the row located above.
    emit grade->doubleClicked(grade->model()->index(tela->MainTable.currentRow(), 1));
    roteiro.verify();
    EXPECT_EQ(aberta, generica);

    // Generic orders are turned off again so the industrial line's order shows in the grouped
    // grid.
    exec(admin.get(), "update korva_pcp.parametros set usa_ordem_producao_generica = 0 where codigo_empresa = $1",
         {n(empresa)});
    const double industrial = linha("I");
    const double o = ordem(industrial, "origem = 'I'");
    abre(QDate(2024, 3, 15), industrial);
    auto* agrupada = tela->cxGrid2DBBandedTableView1;
    const QModelIndex grupo = agrupada->model()->index(0, 0);
    // Row 0, column 0 of the grouped grid must be a group header for this step to mean anything.
    ASSERT_TRUE(agrupada->groupedModel()->isGroup(grupo));
    emit agrupada->doubleClicked(grupo);
    roteiro.verify(); // nothing opened
    roteiro.expectModal(QStringLiteral("F_ProgramacaoOrdemProducaoDetalhe"), [&](QDialog& f) {
        aberta = cabecalho("ID_TABELA_PCP").asFloat();
        static_cast<Detalhe&>(f).Cancela();
        f.reject();
    });
    // A double click on the order's own row, found through indexOfRow, opens its detail.
    emit agrupada->doubleClicked(agrupada->groupedModel()->indexOfRow(tela->MainTable.currentRow(), 2));
    roteiro.verify();
    EXPECT_EQ(aberta, o);
}
