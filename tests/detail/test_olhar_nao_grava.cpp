// Looking writes nothing: a planner who goes through every line of the demo
// plant, opens every order in the detail, visits every tab and leaves, and
// clicks through the industrialised grids, changes no row and is asked
// nothing.
#include "framework/C_DetailGrid5.h"
#include "module/library.h"
#include "tests/detail/detalhe_fixture.h"
#include "tests/support/faults.h"

#include <QComboBox>
#include <QDateEdit>
#include <QRadioButton>
#include <QTabWidget>
#include <QToolButton>

using namespace korva::test;

namespace {

class OlharNaoGrava : public DetalheTeste {
protected:
    // Every row of the order's tables, with the version of each row: a row
    // written again with the same values shows too.
    std::string banco()
    {
        std::string s;
        for (const char* consulta :
             {"select xmin, id_tabela_pcp from korva_pcp.tabela_pcp order by 2",
              "select xmin, id_item_tabela_pcp from korva_pcp.item_tabela_pcp order by 2",
              "select xmin, id_ordem_producao from korva_pcp.ordem_producao order by 2",
              "select xmin, id_item_tabela_pcp_insumo from korva_pcp.item_tabela_pcp_insumo order by 2",
              "select xmin, id_tabela_pcp_mae from korva_pcp.tabela_pcp_mae order by 2",
              "select count(*) from korva.clausula_in"})
            s += snapshot(admin.get(), consulta) + "--\n";
        return s;
    }
    // Opens the order under the list's cursor in the detail, shows each
    // visible tab and leaves with Esc.
    void olhaOrdemAtual(int& ordens)
    {
        roteiro.expectModal(QStringLiteral("F_ProgramacaoOrdemProducaoDetalhe"), [](QDialog& f) {
            auto& d = static_cast<Detalhe&>(f);
            for (int i = 0; i < d.PageControl1->count(); ++i)
                if (d.PageControl1->isTabVisible(i))
                    d.PageControl1->setCurrentIndex(i);
            d.B_Sair->click();
            EXPECT_FALSE(d.isVisible()) << "leaving asked something";
        });
        tela->B_Altera->click();
        roteiro.verify();
        ++ordens;
    }
};

} // namespace

TEST_F(OlharNaoGrava, EveryDemoOrderOfEveryLineOpensOnEveryTabAndLeavesWithoutAWriteOrAQuestion)
{
    carregaDemo();
    const std::string antes = banco();
    tela = std::make_unique<TF_ProgramacaoOrdemProducao>(*korva::module::dataModuleLibrary());
    tela->show();
    // The industrialised grid over two months around today.
    tela->edtDataInicio->setDate(tela->cxDatePeriodo->date().addDays(-31));
    tela->edtDataFinal->setDate(tela->cxDatePeriodo->date().addDays(31));
    auto& m = tela->MainTable;
    int linhas = 0, ordens = 0;
    for (int l = 0; l < tela->Q_Empresa.recordCount(); ++l) {
        tela->Q_Empresa.setRecNo(l + 1);
        SCOPED_TRACE(tela->Q_Empresa.fieldByName(QStringLiteral("DESCRICAO")).asString().toStdString());
        ++linhas;
        const bool generica = tela->PageControl1->isTabVisible(tela->PageControl1->indexOf(tela->TabGenerica));
        std::vector<QRadioButton*> situacoes{nullptr};
        if (generica)
            situacoes = {tela->rbAtiva, tela->rbConcluida, tela->rbPausa};
        for (QRadioButton* situacao : situacoes) {
            if (situacao) {
                tela->PageControl1->setCurrentWidget(tela->TabGenerica);
                situacao->click();
            }
            tela->B_Localiza->click();
            for (int r = 0; r < m.recordCount(); ++r) {
                const QVariantList linha{m.value(r, m.fieldIndex(QStringLiteral("ID_TABELA_PCP"))),
                                         m.value(r, m.fieldIndex(QStringLiteral("TABELA_MAE")))};
                // Moving to the row as a click in the grid does.
                ASSERT_TRUE(m.locate(QStringLiteral("ID_TABELA_PCP;TABELA_MAE"), linha));
                if (linha[1].toInt() == 0 && tela->B_Altera->isEnabled())
                    olhaOrdemAtual(ordens);
            }
        }
    }
    tela->B_Sair->click();
    EXPECT_GE(linhas, 5);
    EXPECT_GE(ordens, 20);
    EXPECT_EQ(banco(), antes);
    EXPECT_TRUE(erros.isEmpty());
}
