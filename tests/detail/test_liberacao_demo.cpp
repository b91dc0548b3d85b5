// The demo plant's made-to-order order released and taken back as a
// planner does it: the scheduling screen, "&Altera", "&Liberar OP", the
// supervisor's login; then "&Desfazer Liberação".
#include "editors/U_ProgramacaoOrdemProducaoDetalhePermissaoLiberacao.h"
#include "tests/detail/detalhe_fixture.h"

#include <QLineEdit>
#include <QToolButton>

using namespace korva::test;

namespace {

// Fixture over the loaded demo plant, adding a scripted supervisor login and a reader of a
// customer order's production state.
class LiberacaoDemo : public DetalheTeste {
protected:
    // Queues one answer to the release permission dialog, filled with the supervisor's name and
    // password and confirmed; each click on the release button asks for it once, so it is queued
    // again before each click.
    void login()
    {
        roteiro.expectModal(QStringLiteral("F_ProgramacaoOrdemProducaoDetalhePermissaoLiberacao"), [](QDialog& f) {
            auto& l = static_cast<TF_ProgramacaoOrdemProducaoDetalhePermissaoLiberacao&>(f);
            l.Edit1->setText(QStringLiteral("supervisor"));
            l.Edit2->setText(QString::fromStdString(TestDatabase::password("supervisor")));
            l.SpeedButton2->click();
        });
    }
    // Returns one customer order's situacao_producao; the test joins three of them so one string
    // comparison checks all three orders at once.
    std::string pedido(int sequencial)
    {
        return valor("select situacao_producao from korva_ven.pedido where sequencial_pedido = $1", sequencial);
    }
};

} // namespace

TEST_F(LiberacaoDemo, TheMadeToOrderOrderMovesItsCustomerOrdersBothWays)
{
    carregaDemo();
    // Takes the lowest unreleased order (liberado null or 0) holding an item of customer order 3,
    // so the release below has something to change.
    const double o = std::stod(valor("select min(t.id_tabela_pcp) from korva_pcp.tabela_pcp t"
                                     " join korva_pcp.item_tabela_pcp i on i.id_tabela_pcp = t.id_tabela_pcp"
                                     " where coalesce(t.liberado, 0) = 0 and i.sequencial_pedido = $1",
                                     3));
    const double l = std::stod(valor("select id_linha_producao from korva_pcp.tabela_pcp where id_tabela_pcp = $1", o));
    // Opens the list on that order's own programming day and line so the order is on screen; the
    // date travels as ISO text from the database.
    abre(QDate::fromString(QString::fromStdString(valor(
                               "select to_char(data_programacao, 'YYYY-MM-DD') from korva_pcp.tabela_pcp"
                               " where id_tabela_pcp = $1",
                               o)),
                           Qt::ISODate),
         l);
    // The demo may already hold release history for the order, so the count is taken here and
    // later compared as this count plus 2.
    const std::string historicoAntes =
        valor("select count(*) from korva_pcp.tabela_pcp_liberacao where id_tabela_pcp = $1", o);
    // Customer orders 4, 2 and 3 start as PL, PR and FI; releasing moves order 4 to PR, as checked
    // inside the editor.
    EXPECT_EQ(pedido(4) + pedido(2) + pedido(3), "PLPRFI");
    altera(o, [&](Detalhe& d) {
        EXPECT_EQ(d.B_LiberarProgramacao->text(), "&Liberar OP");
        EXPECT_TRUE(d.PanelCabecalho->isEnabled());
        roteiro.expectMessage(QStringLiteral("Confirma a liberação da Programação dessa Ordem Produção para iniciar os "
                                             "processos de produção?"),
                              korva::module::Yes);
        login();
        // The click first asks the queued confirmation, then the login; verify fails if either was
        // not consumed in that order.
        d.B_LiberarProgramacao->click();
        roteiro.verify();
        EXPECT_EQ(d.B_LiberarProgramacao->text(), "&Desfazer Liberação");
        // Once released, the header panel and the add-item button are disabled.
        EXPECT_FALSE(d.PanelCabecalho->isEnabled());
        EXPECT_FALSE(d.b_addItem->isEnabled());
        EXPECT_EQ(pedido(4) + pedido(2) + pedido(3), "PRPRFI");
        // Undoing asks its own question and needs the supervisor's login again.
        roteiro.expectMessage(QStringLiteral("Confirma Desabilitar Programação dessa Ordem Produção?"), korva::module::Yes);
        login();
        d.B_LiberarProgramacao->click();
        roteiro.verify();
        EXPECT_EQ(d.B_LiberarProgramacao->text(), "&Liberar OP");
        EXPECT_TRUE(d.PanelCabecalho->isEnabled());
    });
    // The entry lot of customer order 2 keeps it in production.
    EXPECT_EQ(pedido(4) + pedido(2) + pedido(3), "PLPRFI");
    // One history row for each change.
    EXPECT_EQ(std::stoi(valor("select count(*) from korva_pcp.tabela_pcp_liberacao where id_tabela_pcp = $1", o)),
              std::stoi(historicoAntes) + 2);
    // The two newest history rows, read back in id order, must be the release (1) followed by the
    // undo (0).
    EXPECT_EQ(valor("select string_agg(liberado::text, ',' order by id_tabela_pcp_liberacao) from (select * from"
                    " korva_pcp.tabela_pcp_liberacao where id_tabela_pcp = $1 order by id_tabela_pcp_liberacao desc"
                    " limit 2) h",
                    o),
              "1,0");
}
