// Releasing an order to the shop floor and taking it back: what stops
// either direction, whose login counts, the customer orders of made-to-order
// lines, the history, and what the database holds when a write fails.
#include "editors/U_ProgramacaoOrdemProducaoDetalhePermissaoLiberacao.h"
#include "tests/detail/detalhe_fixture.h"
#include "tests/support/faults.h"

#include <QLineEdit>
#include <QToolButton>

#include <cctype>
#include <functional>
#include <tuple>

using namespace korva::test;
using korva::module::MsgType;

namespace {

// Matched word for word against the confirmation the editor shows before a release, so any change
// to the editor's wording breaks every test that expects it.
const QString confirmaLiberar =
    QStringLiteral("Confirma a liberação da Programação dessa Ordem Produção para iniciar os processos de produção?");
const QString confirmaDesfazer = QStringLiteral("Confirma Desabilitar Programação dessa Ordem Produção?");
const QString semLogin = QStringLiteral("ATENÇÃO! Informe usuário e senha corretamente!");
const QString semPermissaoLiberar = QStringLiteral("Usuário sem permissão para realizar a Liberação da Programação!");
const QString semPermissaoDesfazer = QStringLiteral("Usuário sem permissão para Desabilitar a Programação!");
const QString semRecepcao = QStringLiteral(
    "Operação não Permitida! É Necessário informar o campo Ordem de Recebimento para a Matéria-Prima!");
const QString semDataAbate =
    QStringLiteral("Operação não realizada! Data Abate não foi informada na Matéria Prima. Por favor Verifique!");
const QString acimaDoDestino =
    QStringLiteral("Atenção! A Quantidade a Produzir não pode ser maior que a quantidade do Destino da Ordem de Venda!");
// Passed as the buttons argument of the four-argument expectMessage form, with the answer given
// separately.
const auto yesNo = korva::module::Yes | korva::module::No;

// Uppercases byte by byte, so the session's role name can be compared with the user columns, which
// hold it in capitals. The cast to unsigned char keeps std::toupper defined for bytes above 127,
// and in the default C locale only ASCII letters change.
std::string upper(std::string s)
{
    for (char& c : s)
        c = char(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

// Each test starts with SUPERVISOR holding type "A", so login() with its defaults passes the
// permission check unless a test removes that row, as the permission test does.
class Liberacao : public DetalheTeste {
protected:
    void SetUp() override
    {
        DetalheTeste::SetUp();
        permite("SUPERVISOR", "A");
    }

    // Draws a key from the fixture's sequence on the admin connection. The result of scalar is
    // dereferenced unchecked, so a query that returns nothing cannot be handled here.
    double novaChave() { return std::stod(*scalar(admin.get(), "select nextval('public.fixture_key')")); }
    void permite(const std::string& usuario, const std::string& tipo)
    {
        // The on conflict clause makes granting the same user and type twice harmless, for example
        // SetUp's grant followed by a test's own.
        exec(admin.get(), "insert into korva_pcp.parametro_usuario_liberacao (usuario, tipo_permissao) values ($1, $2)"
                          " on conflict do nothing",
             {usuario, tipo});
    }

    // The login dialog answered with a user and a password; a refused one is
    // then cancelled.
    void login(const QString& usuario = QStringLiteral("SUPERVISOR"), std::string senha = {})
    {
        // An empty password stands for the user's real one, looked up under the lowercased name,
        // so a test cannot use an empty string as its wrong password.
        if (senha.empty())
            senha = TestDatabase::password(usuario.toLower().toStdString());
        roteiro.expectModal(QStringLiteral("F_ProgramacaoOrdemProducaoDetalhePermissaoLiberacao"),
                            [usuario, senha](QDialog& f) {
                                // The cast relies on the modal registered under that name being
                                // the permission form.
                                auto& l = static_cast<TF_ProgramacaoOrdemProducaoDetalhePermissaoLiberacao&>(f);
                                l.Edit1->setText(usuario);
                                l.Edit2->setText(QString::fromStdString(senha));
                                l.SpeedButton2->click();
                                // A refused login leaves the form open, so visibility is what
                                // tells refusal apart. Without the second click the scripted
                                // dialog would stay open.
                                if (l.isVisible())
                                    l.SpeedButton1->click();
                            });
    }
    // A warning that offers only OK and is answered with OK.
    void aviso(const QString& texto) { roteiro.expectMessage(texto, MsgType::Warning, korva::module::Ok, korva::module::Ok); }

    // The coalesce makes a null flag read as "0", the same as an order never released.
    std::string liberado(double o) { return valor("select coalesce(liberado, 0) from korva_pcp.tabela_pcp where id_tabela_pcp = $1", o); }
    std::string historico(double o)
    {
        // Gives the flags of the order's history rows in key order, joined by commas, and "" when
        // there are none. A release then an undo reads "1,0".
        return valor("select coalesce(string_agg(liberado::text, ',' order by id_tabela_pcp_liberacao), '')"
                     " from korva_pcp.tabela_pcp_liberacao where id_tabela_pcp = $1",
                     o);
    }
    // A sales order of the company, with a slaughter destination made from
    // the assignments given ("data_abate = 1").
    double ordemVenda(const std::string& destino = "")
    {
        const double ov = novaChave();
        // The text "null" is spliced into the insert, so without assignments the sales order has
        // no destination.
        std::string idDestino = "null";
        if (!destino.empty()) {
            idDestino = n(novaChave());
            // The destination is inserted bare and then updated with the caller's text spliced in
            // as the SET list. That text must be valid SQL, such as "controle_lote_por_op = 1,
            // qtde_maxima_kg_lote = 50".
            exec(admin.get(), "insert into korva_pec.destino_abate (id_destino_abate, sigla) values (" + idDestino
                                  + ", 'UE')");
            exec(admin.get(), "update korva_pec.destino_abate set " + destino + " where id_destino_abate = " + idDestino);
        }
        exec(admin.get(),
             "insert into korva_ven.ordem_venda (id_ordem_venda, descricao, codigo_empresa, id_destino_abate)"
             " values ($1, 'Pedido', $2, " + idDestino + ")",
             {n(ov), n(empresa)});
        return ov;
    }
    void linhaDeExportacao(double itemDaOrdem)
    {
        // Marks as an export line the sales line of the product of the given item, reached through
        // korva_ven.produto.
        exec(admin.get(), "update korva_ven.linha set produto_exportacao = 1 where sequencial_linha ="
                          " (select p.sequencial_linha from korva_ven.produto p join korva_pcp.item_tabela_pcp i"
                          " on i.sequencial_produto = p.sequencial_produto where i.id_item_tabela_pcp = $1)",
             {n(itemDaOrdem)});
    }
    std::string codigoDoProduto(double itemDaOrdem)
    {
        return valor("select p.codigo_produto from korva_ven.produto p join korva_pcp.item_tabela_pcp i"
                     " on i.sequencial_produto = p.sequencial_produto where i.id_item_tabela_pcp = $1",
                     itemDaOrdem);
    }
    void clica(Detalhe& d)
    {
        // verify comes right after the click, so every dialog scripted before the call must have
        // appeared during that click.
        d.B_LiberarProgramacao->click();
        roteiro.verify();
    }
};

} // namespace

// Each check stops the release with its warning; the order, its history
// and its customer orders stay as they were. A No still lets the
// destination and reception checks refuse.
TEST_F(Liberacao, EveryCheckOfTheReleaseStopsItAndChangesNothing)
{
    struct Caso {
        const char* nome;
        // Builds a fresh order for the case and returns its key.
        std::function<double()> prepara;            // the order
        std::function<void(double)> espera;         // the dialogs, after the confirmation
        // The answer given to the release confirmation.
        bool sim;
    };
    // The second line demands a reception order for its raw material. The first demands nothing.
    const double l = linha("D");
    const double lRecepcao = linha("D", "obriga_ordem_recebimento_op = 1");
    const Caso casos[] = {
        {"quantidade acima do destino",
         [&] {
             const double o = ordem(l);
             // The destination caps a lot at 50 while the item asks for 100. Since 100 > 50 the
             // release is refused, and the case answers No, so the refusal must come even without
             // a Yes.
             item(o, "quantidade_produzir = 100, id_ordem_venda = "
                         + n(ordemVenda("controle_lote_por_op = 1, qtde_maxima_kg_lote = 50")));
             return o;
         },
         [&](double) { roteiro.expectMessage(acimaDoDestino, korva::module::Ok); }, false},
        {"recepção exigida, sem matéria-prima",
         [&] { return ordem(lRecepcao); }, [&](double) { aviso(semRecepcao); }, false},
        {"recepção exigida, linha sem recepção",
         [&] {
             const double o = ordem(lRecepcao);
             // Adds a raw material line with no reception order set, so the refusal follows a Yes
             // but comes before any login is asked.
             materiaPrima(o);
             return o;
         },
         [&](double) { aviso(semRecepcao); }, true},
        {"data de abate exigida",
         [&] {
             const double o = ordem(l);
             // The destination demands a slaughter date. One raw material line has one and the
             // other does not, and the line without it refuses after the login.
             item(o, "id_ordem_venda = " + n(ordemVenda("data_abate = 1")));
             materiaPrima(o, 0, "data_abate = '2024-03-10'");
             materiaPrima(o);
             return o;
         },
         [&](double) {
             login();
             aviso(semDataAbate);
         },
         true},
        {"exportação sem ordem de venda",
         [&] {
             const double o = ordem(l);
             // The item's product is on an export line, and neither the item nor the order carries
             // a sales order.
             linhaDeExportacao(item(o));
             return o;
         },
         [&](double o) {
             login();
             // The code is read through the order rather than the item. With a single item this
             // yields one row.
             const std::string codigo = valor("select p.codigo_produto from korva_ven.produto p join"
                                              " korva_pcp.item_tabela_pcp i on i.sequencial_produto = p.sequencial_produto"
                                              " where i.id_tabela_pcp = $1",
                                              o);
             aviso(QStringLiteral("O Produto %1 pertence a uma linha de exportação, sendo obrigatório informar a Ordem "
                                  "de Venda para produção!")
                       .arg(QString::fromStdString(codigo)));
         },
         true},
    };
    // Each case gets its own order on the shared lines, so one case's refusal cannot leak into the
    // next.
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        const double o = c.prepara();
        altera(o, [&](Detalhe& d) {
            EXPECT_EQ(d.B_LiberarProgramacao->text(), "&Liberar OP");
            EXPECT_TRUE(d.B_LiberarProgramacao->isEnabled());
            roteiro.expectMessage(confirmaLiberar, MsgType::Confirmation, yesNo,
                                  c.sim ? korva::module::Yes : korva::module::No);
            c.espera(o);
            clica(d);
            EXPECT_EQ(d.B_LiberarProgramacao->text(), "&Liberar OP");
            // The screen's header record still holds 0 as well, not only the button caption.
            EXPECT_EQ(cabecalho("LIBERADO").asInteger(), 0);
        });
        // Read from the database after the editor has closed, so these show what was written, not
        // what the screen showed.
        EXPECT_EQ(liberado(o), "0");
        EXPECT_EQ(historico(o), "");
    }
}

// What lets a release through: no demand for a slaughter date even with
// lines lacking one, an export item covered by the order's sales order.
TEST_F(Liberacao, AReleaseThatPassesItsChecksIsWrittenWithItsHistoryAndLocksTheOrder)
{
    const double l = linha("D");
    const double semExigencia = ordem(l);
    // The destination here does not demand a slaughter date, so the raw material line without one
    // does not stop the release.
    item(semExigencia, "id_ordem_venda = " + n(ordemVenda("data_abate = 0")));
    materiaPrima(semExigencia);
    // The sales order sits on the order header, not the item, and it still covers the export item.
    const double exportacao = ordem(l, "id_ordem_venda = " + n(ordemVenda()));
    linhaDeExportacao(item(exportacao));
    for (const double o : {semExigencia, exportacao}) {
        altera(o, [&](Detalhe& d) {
            // The two-argument form scripts the confirmation by its text and answer only.
            roteiro.expectMessage(confirmaLiberar, korva::module::Yes);
            login();
            clica(d);
            EXPECT_EQ(d.B_LiberarProgramacao->text(), "&Desfazer Liberação");
            EXPECT_EQ(d.B_LiberarProgramacao->toolTip(), "Voltar OP para Digitação");
            EXPECT_EQ(cabecalho("LIBERADO").asInteger(), 1);
            // Read-only from now on, but the release can still be undone.
            EXPECT_FALSE(d.PanelCabecalho->isEnabled());
            EXPECT_FALSE(d.b_addItem->isEnabled());
            EXPECT_TRUE(d.B_LiberarProgramacao->isEnabled());
            // The header took the flag as the database holds it: nothing pending.
            EXPECT_EQ(tela->MainTable.updateStatus(), korva::db::UpdateStatus::Unmodified);
        });
        EXPECT_EQ(liberado(o), "1");
        EXPECT_EQ(historico(o), "1");
        // The database user of the session, not the one who proved the login.
        EXPECT_EQ(valor("select usuario_liberado || '|' || (data_liberado is not null)::text from korva_pcp.tabela_pcp"
                        " where id_tabela_pcp = $1",
                        o),
                  upper(TestDatabase::planner()) + "|true");
        // The history row records the session user, a non-empty workstation and a date.
        EXPECT_EQ(valor("select usuario || '|' || (estacao_trabalho <> '')::text || '|' || (data is not null)::text"
                        " from korva_pcp.tabela_pcp_liberacao where id_tabela_pcp = $1",
                        o),
                  upper(TestDatabase::planner()) + "|true|true");
    }
}

// Taking a release back is refused for a closed or concluded order, as the
// database holds it at the click, not as the screen read it.
TEST_F(Liberacao, AClosedOrConcludedOrderCannotBeTakenBack)
{
    // A closing date makes the order "Fechada" whether its situacao is 'C' or 'A'. A 'C' without a
    // date makes it "Encerrada".
    const struct {
        const char* ajustes;
        const char* estado;
    } casos[] = {
        {"situacao = 'C', data_fechamento = '2024-03-20'", "Fechada"},
        {"situacao = 'A', data_fechamento = '2024-03-20'", "Fechada"},
        {"situacao = 'C'", "Encerrada"},
    };
    const double l = linha("D");
    for (const auto& c : casos) {
        SCOPED_TRACE(c.ajustes);
        const double o = ordem(l, "liberado = 1");
        altera(o, [&](Detalhe& d) {
            EXPECT_EQ(d.B_LiberarProgramacao->text(), "&Desfazer Liberação");
            // Changed through the admin connection after the screen has loaded the order, so the
            // screen's copy is stale and the refusal shows the check reads the database.
            exec(admin.get(), std::string("update korva_pcp.tabela_pcp set ") + c.ajustes + " where id_tabela_pcp = $1",
                 {n(o)});
            aviso(QStringLiteral("Atenção! Operação não permitida a Ordem de Produção está ") + c.estado);
            clica(d);
            EXPECT_EQ(d.B_LiberarProgramacao->text(), "&Desfazer Liberação");
        });
        EXPECT_EQ(liberado(o), "1");
        // A refused undo leaves no history row.
        EXPECT_EQ(historico(o), "");
    }
}

// "A" may do both, "L" only release, "D" only take back; the user judged is
// the one who proved the login, not the session's.
TEST_F(Liberacao, ThePermissionOfTheUserWhoLoggedInDecides)
{
    // Clears every grant, SUPERVISOR's from SetUp included.
    exec(admin.get(), "delete from korva_pcp.parametro_usuario_liberacao");
    const std::string planejador = upper(TestDatabase::planner());
    // The session user gets full rights. If the session user were judged, every case would pass,
    // so the refused cases prove the login's user is the one checked.
    permite(planejador, "A");
    const struct {
        const char* tipo;
        bool liberando, permitido;
    } casos[] = {
        {"A", true, true}, {"A", false, true}, {"L", true, true},
        {"L", false, false}, {"D", true, false}, {"D", false, true},
    };
    const double l = linha("D");
    for (const auto& c : casos) {
        SCOPED_TRACE(std::string(c.tipo) + (c.liberando ? " liberar" : " desfazer"));
        // Removes the previous case's grant before adding this one, so SUPERVISOR holds exactly
        // one type per case.
        exec(admin.get(), "delete from korva_pcp.parametro_usuario_liberacao where usuario = 'SUPERVISOR'");
        permite("SUPERVISOR", c.tipo);
        const double o = ordem(l, c.liberando ? "liberado = 0" : "liberado = 1");
        altera(o, [&](Detalhe& d) {
            roteiro.expectMessage(c.liberando ? confirmaLiberar : confirmaDesfazer, korva::module::Yes);
            login();
            if (!c.permitido)
                aviso(c.liberando ? semPermissaoLiberar : semPermissaoDesfazer);
            clica(d);
        });
        const bool mudou = c.permitido;
        // Releasing and permitted gives "1". Undoing and permitted gives "0". A refused release
        // stays "0", and a refused undo stays "1". Each of these is the case where c.liberando
        // equals mudou or not.
        EXPECT_EQ(liberado(o), (c.liberando == mudou) ? "1" : "0");
        // Only a permitted change writes a history row, and it holds the new flag.
        EXPECT_EQ(historico(o), mudou ? (c.liberando ? "1" : "0") : "");
    }
}

// A wrong password keeps the dialog asking; cancelled, the operation stops
// with its warning and nothing changes. No answer asks for no login.
TEST_F(Liberacao, AFailedOrCancelledLoginOrANoChangesNothing)
{
    const double l = linha("D");
    const double o = ordem(l);
    const double liberada = ordem(l, "liberado = 1");
    altera(o, [&](Detalhe& d) {
        roteiro.expectMessage(confirmaLiberar, korva::module::Yes);
        // A wrong password brings the error, the form stays open and is cancelled, and only then
        // does the warning about the missing login come.
        login(QStringLiteral("SUPERVISOR"), "senha-errada");
        roteiro.expectMessage(QStringLiteral("Senha e usuário não combinam !"), MsgType::Error, korva::module::Ok,
                              korva::module::Ok);
        aviso(semLogin);
        clica(d);
        // Another role's password does not prove this one.
        roteiro.expectMessage(confirmaLiberar, korva::module::Yes);
        // The planner role's real password offered for SUPERVISOR is refused the same way.
        login(QStringLiteral("SUPERVISOR"), TestDatabase::password(TestDatabase::planner()));
        roteiro.expectMessage(QStringLiteral("Senha e usuário não combinam !"), korva::module::Ok);
        aviso(semLogin);
        clica(d);
        EXPECT_EQ(d.B_LiberarProgramacao->text(), "&Liberar OP");
    });
    altera(liberada, [&](Detalhe& d) {
        // Answering No to the undo asks for no login, so none is scripted.
        roteiro.expectMessage(confirmaDesfazer, korva::module::No);
        clica(d);
        EXPECT_EQ(d.B_LiberarProgramacao->text(), "&Desfazer Liberação");
    });
    EXPECT_EQ(liberado(o), "0");
    EXPECT_EQ(liberado(liberada), "1");
    EXPECT_EQ(historico(o) + historico(liberada), "");
}

// On a made-to-order line the customer orders of the items follow the
// order: to production on release, back to planning when it is taken back,
// except those already shipped or whose production has an entry lot. A No
// moves none of them.
TEST_F(Liberacao, CustomerOrdersFollowTheReleaseOnMadeToOrderLines)
{
    const double l = linha("D");
    // Switches on the company parameter for made-to-order production, which the customer-order
    // moves below are tested under.
    exec(admin.get(), "update korva_pcp.parametros set utiliza_producao_encomenda = 1 where codigo_empresa = $1",
         {n(empresa)});
    const double o = ordem(l);
    struct Pedido {
        const char* inicial;
        bool loteEntrada;
        const char *aposNao, *aposLiberar, *aposDesfazer;
        // Filled in the loop with the customer order's key.
        double chave = 0;
    } pedidos[] = {
        {"PL", false, "PL", "PR", "PL"},
        {"FI", false, "FI", "FI", "FI"},
        {"PL", true, "PL", "PR", "PR"},
    };
    for (auto& p : pedidos) {
        p.chave = novaChave();
        exec(admin.get(), "insert into korva_ven.pedido (sequencial_pedido, situacao, situacao_producao) values ($1, 'A', $2)",
             {n(p.chave), p.inicial});
        item(o, "sequencial_pedido = " + n(p.chave));
        // The entry lot ties this customer order to this order. That is what keeps it in "PR" when
        // the release is taken back.
        if (p.loteEntrada)
            exec(admin.get(), "insert into korva_pcp.lote_entrada (id_lote_entrada, id_tabela_pcp, sequencial_pedido)"
                              " values (nextval('public.fixture_key'), $1, $2)",
                 {n(o), n(p.chave)});
    }
    // A customer order of another order stays out of it.
    const double alheio = novaChave();
    exec(admin.get(), "insert into korva_ven.pedido (sequencial_pedido, situacao, situacao_producao) values ($1, 'A', 'PL')",
         {n(alheio)});
    // The item sits on a second order, so the release of o must leave this customer order alone.
    item(ordem(l), "sequencial_pedido = " + n(alheio));
    // The pointer to member picks which expected column to check, so one lambda serves every step.
    const auto situacoes = [&](const char* Pedido::*coluna) {
        for (const auto& p : pedidos)
            EXPECT_EQ(valor("select situacao_producao from korva_ven.pedido where sequencial_pedido = $1", p.chave),
                      p.*coluna)
                << p.inicial << (p.loteEntrada ? " com lote" : "");
        EXPECT_EQ(valor("select situacao_producao from korva_ven.pedido where sequencial_pedido = $1", alheio), "PL");
    };
    altera(o, [&](Detalhe& d) {
        roteiro.expectMessage(confirmaLiberar, korva::module::No);
        clica(d);
        situacoes(&Pedido::aposNao);
        roteiro.expectMessage(confirmaLiberar, korva::module::Yes);
        login();
        clica(d);
        situacoes(&Pedido::aposLiberar);
        roteiro.expectMessage(confirmaDesfazer, korva::module::No);
        clica(d);
        // A No on the undo leaves every customer order where the release put it.
        situacoes(&Pedido::aposLiberar);
        roteiro.expectMessage(confirmaDesfazer, korva::module::Yes);
        login();
        clica(d);
        situacoes(&Pedido::aposDesfazer);
    });
    // Only the two answered Yes wrote history: the release, then the undo.
    EXPECT_EQ(historico(o), "1,0");
}

// The scheduling grid's call asks nothing and proves no login, but the
// order's checks still apply, on the order released: not on the items the
// record screen showed last.
TEST_F(Liberacao, TheGridsCallSkipsQuestionAndLoginButNotTheChecks)
{
    const double l = linha("D");
    // The record screen loads this order's items. The other two orders are released from the grid,
    // so their own checks must be the ones applied.
    const double mostrada = ordem(l);
    item(mostrada);
    const double acima = ordem(l);
    // The cap is 50 a lot and the item asks for 100, so this order is refused.
    item(acima, "quantidade_produzir = 100, id_ordem_venda = "
                    + n(ordemVenda("controle_lote_por_op = 1, qtde_maxima_kg_lote = 50")));
    const double livre = ordem(l);
    altera(mostrada, [](Detalhe&) {});
    auto& d = detalhe();
    const auto libera = [&](double o) {
        ASSERT_TRUE(tela->MainTable.locate(QStringLiteral("ID_TABELA_PCP"), {o}));
        tela->MainTable.edit();
        d.aplicaLiberacao();
        // The sender is the grid's button, the path that goes without the confirmation and the
        // login.
        korva::module::guardSlot([&] { d.B_LiberarProgramacaoClick(tela->btnLiberarOP); });
        roteiro.verify();
        tela->MainTable.cancel();
    };
    // Only the refused order is expected to show anything. The free one must pass with no dialog
    // at all.
    roteiro.expectMessage(acimaDoDestino, korva::module::Ok);
    libera(acima);
    libera(livre);
    EXPECT_EQ(liberado(acima), "0");
    EXPECT_EQ(liberado(livre), "1");
    EXPECT_EQ(historico(livre), "1");
    // And back, still without a question.
    libera(livre);
    EXPECT_EQ(liberado(livre), "0");
    EXPECT_EQ(historico(livre), "1,0");
}

// A failure of any write of the release, or of its COMMIT, leaves the order,
// its history and its customer orders as they were, the button too; the
// error reaches its dialog and the next try goes through.
TEST_F(Liberacao, AFailedWriteOrCommitLeavesTheOrderAsItWas)
{
    const double l = linha("D");
    exec(admin.get(), "update korva_pcp.parametros set utiliza_producao_encomenda = 1 where codigo_empresa = $1",
         {n(empresa)});
    // From here on errors go through the dialog the fixture captures in exibidos, which the checks
    // below count.
    erroPeloDialogo();
    const struct {
        const char* nome;
        std::function<std::unique_ptr<Fault>()> falha;
    } casos[] = {
        {"histórico", [] { return std::make_unique<FailingStatement>("korva_pcp.tabela_pcp_liberacao", "insert", 1); }},
        {"pedidos", [] { return std::make_unique<FailingStatement>("korva_ven.pedido", "update", 1); }},
        {"commit", [] { return std::make_unique<FailingCommit>("korva_pcp.tabela_pcp_liberacao"); }},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        const double o = ordem(l);
        const double pedido = novaChave();
        exec(admin.get(), "insert into korva_ven.pedido (sequencial_pedido, situacao, situacao_producao) values ($1, 'A', 'PL')",
             {n(pedido)});
        item(o, "sequencial_pedido = " + n(pedido));
        altera(o, [&](Detalhe& d) {
            {
                // The fault lives only inside this block, so the retry below runs without it.
                const auto falha = c.falha();
                roteiro.expectMessage(confirmaLiberar, korva::module::Yes);
                login();
                esperaErro();
                clica(d);
            }
            // Exactly one error reached the dialog for the failed attempt.
            EXPECT_EQ(exibidos.size(), 1);
            EXPECT_EQ(liberado(o), "0");
            EXPECT_EQ(historico(o), "");
            EXPECT_EQ(valor("select situacao_producao from korva_ven.pedido where sequencial_pedido = $1", pedido), "PL");
            EXPECT_EQ(d.B_LiberarProgramacao->text(), "&Liberar OP");
            EXPECT_EQ(cabecalho("LIBERADO").asInteger(), 0);
            // The header stays editable, as for an order never released.
            EXPECT_TRUE(d.PanelCabecalho->isEnabled());
            roteiro.expectMessage(confirmaLiberar, korva::module::Yes);
            login();
            clica(d);
        });
        // Emptied so the next case's count starts from zero.
        exibidos.clear();
        EXPECT_EQ(liberado(o), "1");
        EXPECT_EQ(historico(o), "1");
        EXPECT_EQ(valor("select situacao_producao from korva_ven.pedido where sequencial_pedido = $1", pedido), "PR");
    }
}

// The header's pending edit is saved before the release, and leaving the
// released order afterwards writes nothing more.
TEST_F(Liberacao, APendingHeaderEditIsSavedFirstAndLeavingWritesNothingMore)
{
    const double o = ordem(linha("D"));
    // Records the statements on korva_pcp.tabela_pcp from this point on, the editor's session
    // included.
    StatementLog escritas("korva_pcp.tabela_pcp");
    altera(o, [&](Detalhe& d) {
        cabecalho("DESCRICAO").setValue(QStringLiteral("Nova descrição"));
        roteiro.expectMessage(confirmaLiberar, korva::module::Yes);
        login();
        clica(d);
        d.B_Sair->click();
    });
    EXPECT_EQ(valor("select descricao || '|' || liberado from korva_pcp.tabela_pcp where id_tabela_pcp = $1", o),
              "Nova descrição|1");
    // Two writes: the pending description saved first, then the release. Leaving adds none.
    EXPECT_EQ(escritas.statements().size(), 2u);
}

// Every release attempt that passes the order's first checks refreshes the
// certificate of the raw material's reception, a No included.
TEST_F(Liberacao, AReleaseAttemptRefreshesTheReceptionCertificate)
{
    const double l = linha("D", "obriga_ordem_recebimento_op = 1");
    const double recepcao = novaChave();
    exec(admin.get(), "insert into korva_ven.recepcao_produto (id_recepcao_produto, codigo_empresa, certificado_sanitario,"
                      " tipo_certificado) values ($1, $2, 'CSI 77/2024', 'CSI')",
         {n(recepcao), n(empresa)});
    const double o = ordem(l);
    // The returned key of the raw material line is what the certificate query looks up as
    // id_ordem_producao.
    const double m = materiaPrima(o, 0, "id_recepcao_produto = " + n(recepcao));
    // Refused by its sales order's destination before the refresh.
    const double recusada = ordem(l);
    item(recusada, "quantidade_produzir = 100, id_ordem_venda = "
                       + n(ordemVenda("controle_lote_por_op = 1, qtde_maxima_kg_lote = 50")));
    const double daRecusada = materiaPrima(recusada, 0, "id_recepcao_produto = " + n(recepcao));
    const auto certificado = [&](double linhaMateria) {
        return valor("select coalesce(numero_certificado, '-') from korva_pcp.ordem_producao where id_ordem_producao = $1",
                     linhaMateria);
    };
    altera(recusada, [&](Detalhe& d) {
        roteiro.expectMessage(confirmaLiberar, korva::module::No);
        // The destination's refusal follows the No, and the certificate stays empty, which reads
        // as "-".
        roteiro.expectMessage(acimaDoDestino, korva::module::Ok);
        clica(d);
    });
    EXPECT_EQ(certificado(daRecusada), "-");
    altera(o, [&](Detalhe& d) {
        roteiro.expectMessage(confirmaLiberar, korva::module::No);
        clica(d);
    });
    // A No on a order that passes still copied the reception's certificate number onto its raw
    // material line.
    EXPECT_EQ(certificado(m), "CSI 77/2024");
    EXPECT_EQ(liberado(o), "0");
}

// The closings dialog lists the order's closings, newest first, worded by
// their type, and refreshes the list when asked.
TEST_F(Liberacao, TheClosingsDialogListsTheOrdersClosingsNewestFirst)
{
    const double o = ordem(linha("D"));
    const double outra = ordem(linha("D"));
    // Two closings of o of different types and one of another order. Only o's two must be listed.
    for (const auto& [ordemDoEncerramento, data, tipo] :
         {std::tuple{o, "2024-02-29", "E"}, std::tuple{o, "2024-03-31", "F"}, std::tuple{outra, "2024-03-31", "F"}})
        exec(admin.get(), "insert into korva_pcp.tabela_pcp_encerramento (id_tabela_pcp_encerramento, id_tabela_pcp,"
                          " data_encerramento, usuario_encerramento, tipo_encerramento)"
                          " values (nextval('korva_pcp.sq_tabela_pcp_encerramento'), $1, $2, 'PLANEJADOR', $3)",
             {n(ordemDoEncerramento), data, tipo});
    altera(o, [&](Detalhe& d) {
        roteiro.expectModal(QStringLiteral("F_ProgramacaoOrdemProducaoDetalheEncerrar"), [&](QDialog& f) {
            auto& q = d.Q_Encerramento;
            // The later closing, of type "F", is first and worded "Finalizada". The earlier one,
            // of type "E", is worded "Em Elaboração".
            ASSERT_EQ(q.recordCount(), 2);
            EXPECT_EQ(q.value(0, q.fieldIndex(QStringLiteral("SITUACAO"))).toString(), "Finalizada");
            EXPECT_EQ(q.value(1, q.fieldIndex(QStringLiteral("SITUACAO"))).toString(), "Em Elaboração");
            f.reject();
        });
        // Opens the closings dialog, which the scripted modal above inspects and then rejects.
        d.mostraEncerramentos();
        roteiro.verify();
    });
}
