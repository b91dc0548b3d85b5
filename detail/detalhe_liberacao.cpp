// Releasing an order to the shop floor and taking it back. A permitted
// user other than the planner proves their login first (unless the
// scheduling screen's grid asked, which checked the user itself); the flag,
// its history row, the reception certificate and the customer orders of one
// direction are written in one transaction, and the header takes the new
// flag only once it committed.
#include "detail/U_ProgramacaoOrdemProducaoDetalhe.h"

#include "db/connection.h"
#include "detail/detalhe_regras.h"
#include "detail/detalhe_regras_comum.h"
#include "detail/detalhe_sql.h"
#include "editors/U_ProgramacaoOrdemProducaoDetalhePermissaoLiberacao.h"
#include "module/dialogs.h"
#include "module/errors.h"
#include "module/rotinas.h"
#include "scheduling/U_ProgramacaoOrdemProducao.h"

#include <QDateTime>
#include <QToolButton>

using korva::db::Dataset;
using korva::module::Dialogs;
using korva::module::MsgType;
namespace sql = korva::detail::sql;
namespace regras = korva::detail::regras;

namespace {

// Releases an order or takes the release back, picking the direction from the release button's
// caption. Each direction first reads the order and refuses through aviso, then asks for
// confirmation and permission unless the scheduling grid called, and ends in gravaLiberacao
// followed by VerificaSituacao. gravaLiberacao joins a transaction already open on the connection
// or opens its own. Only after that work commits does it copy the returned date, user and version
// into the header as derived values and call aplicaLiberacao.
const QString kLiberar = QStringLiteral("&Liberar OP");

void aviso(const QString& texto)
{
    regras::recusa(texto, MsgType::Warning);
}

// Runs a counting query whose single parameter is id_tabela_pcp and returns the first column of
// its first row as an integer; every caller compares it with zero.
int contagem(korva::db::Connection& c, const QString& texto, double idTabelaPcp)
{
    Dataset q(&c, QStringLiteral("Q_Contagem"));
    regras::abre(q, texto, {{"id_tabela_pcp", idTabelaPcp}});
    return q.field(0).asInteger();
}

} // namespace

// Only a sender whose object name is btnLiberarOP counts as the scheduling grid; a null Sender or
// any other name is taken as this screen's own button, which asks for confirmation and permission
// itself.
void TF_ProgramacaoOrdemProducaoDetalhe::B_LiberarProgramacaoClick(QObject* Sender)
{
    // The grid asked once for all its orders and checked the user itself.
    const bool agendamento = Sender && Sender->objectName() == QLatin1String("btnLiberarOP");
    // The caption is the state switch: only the exact text kLiberar, ampersand included, releases,
    // and any other caption takes the undo path.
    if (B_LiberarProgramacao->text() == kLiberar)
        liberaProgramacao(agendamento);
    else
        desfazLiberacao(agendamento);
}

void TF_ProgramacaoOrdemProducaoDetalhe::desfazLiberacao(bool agendamento)
{
    {
        // A closing date wins over situation C, so an order that is both is reported as Fechada;
        // an empty result lets the undo go on.
        Dataset q(&connection(), QStringLiteral("Q_SituacaoOrdem"));
        regras::abre(q, sql::situacaoParaDesfazer(), {{"id_tabela_pcp", idOrdem()}});
        QString estado;
        if (!q.isEmpty() && !q.fieldByName(QStringLiteral("DATA_FECHAMENTO")).isNull())
            estado = QStringLiteral("Fechada");
        else if (!q.isEmpty() && q.fieldByName(QStringLiteral("SITUACAO")).asString() == QLatin1String("C"))
            estado = QStringLiteral("Encerrada");
        if (!estado.isEmpty())
            aviso(QStringLiteral("Atenção! Operação não permitida a Ordem de Produção está ") + estado);
    }
    // From the grid no question is asked, no permission is checked and the header is not saved
    // first; only the write below runs.
    if (!agendamento) {
        // After No nothing changes, the customer orders neither.
        if (Dialogs::current().messageDlg(QStringLiteral("Confirma Desabilitar Programação dessa Ordem Produção?"),
                                          MsgType::Confirmation, korva::module::Yes | korva::module::No)
            != korva::module::Yes) {
            VerificaSituacao();
            return;
        }
        // Permission type D is the undo; a refused user ends the click inside confirmaPermissao,
        // before anything is written.
        confirmaPermissao(QStringLiteral("D"), QStringLiteral("Usuário sem permissão para Desabilitar a Programação!"));
        gravaCabecalhoAntes();
    }
    // An undo always writes as confirmed: the flag, its history row and, for order-to-customer
    // companies, the customer orders; the reception certificate is left alone.
    gravaLiberacao(false, true);
    VerificaSituacao();
}

void TF_ProgramacaoOrdemProducaoDetalhe::liberaProgramacao(bool agendamento)
{
    // From the grid the release counts as confirmed without asking. Answering No does not end the
    // click: the checks below still run, and gravaLiberacao with confirmou false only updates the
    // reception certificate, leaving the flag and the header as they were.
    const bool confirmou =
        agendamento
        || Dialogs::current().messageDlg(QStringLiteral("Confirma a liberação da Programação dessa Ordem Produção "
                                                        "para iniciar os processos de produção?"),
                                         MsgType::Confirmation, korva::module::Yes | korva::module::No)
               == korva::module::Yes;
    // The items checked are the released order's, also when the screen
    // showed another order last.
    abreItensDaOrdem();
    validaDestinoOP(0);
    // This check runs whether or not the planner confirmed: with OBRIGA_ORDEM_RECEBIMENTO_OP at 1,
    // a count of 0 from recepcaoNaMateriaPrima refuses the release.
    if (cab("OBRIGA_ORDEM_RECEBIMENTO_OP").asInteger() == 1
        && contagem(connection(), sql::recepcaoNaMateriaPrima(), idOrdem()) == 0)
        aviso(QStringLiteral("Operação não Permitida! É Necessário informar o campo Ordem de Recebimento para a "
                             "Matéria-Prima!"));
    if (confirmou) {
        if (!agendamento)
            confirmaPermissao(QStringLiteral("L"),
                              QStringLiteral("Usuário sem permissão para realizar a Liberação da Programação!"));
        // Refused when the order requires a slaughter date and at least one row is counted by
        // materiaSemDataAbate.
        if (ExigeDataAbate(idOrdem()) && ValidaDataAbateMaterial(idOrdem()))
            aviso(QStringLiteral("Operação não realizada! Data Abate não foi informada na Matéria Prima. Por favor "
                                 "Verifique!"));
        if (!agendamento)
            gravaCabecalhoAntes();
        ValidaOrdemVendaExportacao(idOrdem());
    }
    gravaLiberacao(true, confirmou);
    VerificaSituacao();
}

// Asks for permission of type tipo, with recusa as the refusal text; a refusal ends the command
// through abortSilently, and callers rely on that to stop before writing.
void TF_ProgramacaoOrdemProducaoDetalhe::confirmaPermissao(const QString& tipo, const QString& recusa)
{
    if (!korva::editors::permiteLiberacao(this, connection(), tipo, recusa))
        korva::module::abortSilently();
}

void TF_ProgramacaoOrdemProducaoDetalhe::gravaCabecalhoAntes()
{
    // Nothing to save when the header is not being edited; the header is put back into edit after
    // Grava so the screen can go on changing it.
    if (!cabecalhoEditando())
        return;
    Grava();
    cabecalho().edit();
}

bool TF_ProgramacaoOrdemProducaoDetalhe::ValidaDataAbateMaterial(double idTabelaPcp)
{
    return contagem(connection(), sql::materiaSemDataAbate(), idTabelaPcp) > 0;
}

void TF_ProgramacaoOrdemProducaoDetalhe::ValidaOrdemVendaExportacao(double idTabelaPcp)
{
    Dataset q(&connection(), QStringLiteral("Q_ValidaOV_OP"));
    regras::abre(q, sql::validaOvOp(), {{"ID_TABELA_PCP", idTabelaPcp}});
    // Each returned product whose ID_ORDEM_VENDA reads as 0 is reported by its code.
    for (q.first(); !q.eof(); q.next())
        if (q.fieldByName(QStringLiteral("ID_ORDEM_VENDA")).asFloat() == 0)
            aviso(QStringLiteral("O Produto ") + q.fieldByName(QStringLiteral("CODIGO_PRODUTO")).asString()
                  + QStringLiteral(" pertence a uma linha de exportação, sendo obrigatório informar a Ordem de Venda "
                                   "para produção!"));
}

void TF_ProgramacaoOrdemProducaoDetalhe::gravaLiberacao(bool liberando, bool confirmou)
{
    auto& c = connection();
    // Customer orders are touched only when the company query is open, has a row and
    // UTILIZA_PRODUCAO_ENCOMENDA is 1; a closed or empty company query means no.
    const bool encomenda =
        programacao_.Q_Empresa.active() && !programacao_.Q_Empresa.isEmpty()
        && programacao_.Q_Empresa.fieldByName(QStringLiteral("UTILIZA_PRODUCAO_ENCOMENDA")).asInteger() == 1;
    const QVariant ordem = idOrdem();
    // A transaction that is already open is joined: it is neither committed nor rolled back here,
    // and a failure is only rethrown to whoever opened it.
    const bool propria = !c.inTransaction();
    if (propria)
        c.startTransaction();
    QVariant data, usuario, versao;
    try {
        if (confirmou) {
            // The flag statement carries the header's VERSAO_REGISTRO. Any result other than
            // exactly one row is treated as a stale record, and everything written so far is
            // rolled back.
            const auto flag = c.exec(liberando ? sql::liberaOrdem() : sql::desfazLiberacaoOrdem(),
                                     {ordem, cab("VERSAO_REGISTRO").value()});
            if (PQntuples(flag.get()) != 1)
                throw korva::db::StaleRecord();
            // Reads a column of the single returned row as text and keeps SQL null as a null
            // QVariant; columns 0, 1 and 2 are stored as the date, user and version.
            const auto texto = [&flag](int coluna) {
                return PQgetisnull(flag.get(), 0, coluna) ? QVariant()
                                                          : QVariant(QString::fromUtf8(PQgetvalue(flag.get(), 0, coluna)));
            };
            data = texto(0);
            usuario = texto(1);
            versao = texto(2);
            // The history row is passed the sequence name, the order, this station's name, and 1
            // for a release or 0 for an undo.
            c.exec(sql::historicoLiberacao(), {QStringLiteral("korva_pcp.sq_tabela_pcp_liberacao"), ordem,
                                               korva::module::NomeEstacao(), liberando ? 1 : 0});
        }
        // The certificate is updated on every release call, confirmed or not, and never on an
        // undo.
        if (liberando)
            c.exec(sql::atualizaCertificadoRecepcao(), {ordem});
        if (confirmou && encomenda)
            c.exec(liberando ? sql::pedidosEmProducao() : sql::pedidosAProgramar(), {ordem});
        if (propria)
            c.commit();
    } catch (...) {
        // Rolls back only its own transaction and only while it is still open; the exception
        // reaches the caller either way.
        if (propria && c.inTransaction())
            c.rollback();
        throw;
    }
    // Without confirmation the header keeps its values and aplicaLiberacao is not called.
    if (!confirmou)
        return;
    // What the database now holds, taken as read: the header neither writes
    // it again nor finds its own order changed by another.
    const auto poe = [this](const char* campo, const QVariant& valor) {
        if (auto f = cabecalho().findField(QLatin1String(campo)))
            f->setDerived(valor);
    };
    poe("LIBERADO", liberando ? 1 : 0);
    // The date arrives as text in yyyy-MM-dd HH:mm:ss; text in any other format gives an invalid
    // QDateTime rather than a null.
    poe("DATA_LIBERADO", data.isNull() ? QVariant() : QVariant(QDateTime::fromString(data.toString(), QStringLiteral("yyyy-MM-dd HH:mm:ss"))));
    poe("USUARIO_LIBERADO", usuario);
    poe("VERSAO_REGISTRO", versao);
    aplicaLiberacao();
}
