// Defaults of a new order and the checks before an order is written.
#include "scheduling/U_ProgramacaoOrdemProducao.h"

#include "db/connection.h"
#include "db/dberror.h"
#include "module/dialogs.h"
#include "module/errors.h"
#include "module/rotinas.h"
#include "scheduling/detalhe_programacao.h"
#include "scheduling/ordem_producao.h"

using korva::module::Dialogs;
using korva::module::MsgType;

namespace {

// Shared by the detail-visible check in MainTableBeforePost and the process-type check in
// conferirFamilia, so both refusals show the same text.
const char* const familiaObrigatoria = "ATENÇÃO: É necessário informar a família !";

// Shows the error, then aborts silently; being noreturn, any code after a call to it runs only
// when the check passed.
[[noreturn]] void recusa(const QString& texto)
{
    Dialogs::current().messageDlg(texto, MsgType::Error, korva::module::Ok);
    korva::module::abortSilently();
}

// Orders already on a day, other than the one being saved.
double ordensNoDia(korva::db::Connection& c, const QVariant& dia, const QVariant& excluida)
{
    korva::db::Dataset q(&c, QStringLiteral("Q_Resource"));
    // Counts the rows with exactly this programming timestamp; coalescing a null key to -1
    // excludes no row unless one has key -1, which is what a row not yet saved needs.
    q.setSql(QStringLiteral("select /*PRG# 7184*/ count(*) as qtde from korva_pcp.tabela_pcp t"
                            " where t.data_programacao = cast(:DATA_PROGRAMACAO as timestamp(0))"
                            " and t.id_tabela_pcp <> coalesce(cast(:ID_TABELA_PCP as numeric), -1)"));
    q.param(QStringLiteral("DATA_PROGRAMACAO")) = dia;
    q.param(QStringLiteral("ID_TABELA_PCP")) = excluida;
    q.open();
    return q.isEmpty() ? 0.0 : q.field(0).asFloat();
}

} // namespace

// Fills the defaults of a row just inserted: a fresh key from korva_pcp.sq_tabela_pcp, the
// selected company and line, the next priority on that line, situation A, operation and origin P,
// and zero for quantity, release and the four shifts. The server's clock, not the workstation's,
// gives both dates.
void TF_ProgramacaoOrdemProducao::MainTableAfterInsert()
{
    auto f = [this](const char* nome) { return MainTable.fieldByName(QLatin1String(nome)); };
    auto& c = connection();
    f("ID_TABELA_PCP").setValue(korva::module::ProximoValorSequencia(c, QStringLiteral("korva_pcp.sq_tabela_pcp")));
    f("CODIGO_EMPRESA").setValue(empresaSelecionada());
    f("SITUACAO").setValue(QStringLiteral("A"));
    f("ID_LINHA_PRODUCAO").setValue(linhaSelecionada());
    const QDateTime agora = korva::module::DataHoraServidor(c);
    // The time of day is cleared; ordensNoDia compares this value by equality, so it counts only
    // orders set to the same midnight.
    f("DATA_PROGRAMACAO").setValue(QDateTime(agora.date(), QTime(0, 0)));
    f("OPERACAO").setValue(QStringLiteral("P"));
    f("LIBERADO").setValue(0.0);
    f("PRIORIDADE").setValue(korva::scheduling::proximaPrioridade(c, linhaSelecionada()));
    f("ORIGEM").setValue(QStringLiteral("P"));
    // Without an open, non-empty parameter query the field keeps whatever the new row started
    // with.
    if (Q_Parametros.active() && !Q_Parametros.isEmpty())
        f("FINALIZA_ORDEM_AUTOMATICO").setValue(Q_Parametros.fieldByName(QStringLiteral("FINALIZA_ORDEM_AUTOMATICO")).value());
    f("QUANTIDADE").setValue(0.0);
    // Stored as text in day/month/year order with the server time kept, unlike DATA_PROGRAMACAO.
    f("DATA_ABERTURA").setValue(agora.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")));
    for (const char* t : {"TURNO1", "TURNO2", "TURNO3", "TURNO4"})
        f(t).setValue(0.0);
    // An empty key excludes nothing, since the new row is not in the table yet;
    // MainTableBeforePost recounts before the row is written.
    f("CAMPO_RESOURCE").setValue(ordensNoDia(c, f("DATA_PROGRAMACAO").value(), QVariant()));
    // Opens the detail's operation for the new row; MainTableAfterPost closes it again.
    if (detalheVisivel())
        F_ProgramacaoOrdemProducaoDetalhe->habilitaOperacao(true);
}

// The checks run in a fixed order and any refusal stops the rest. conferirFamilia reads
// TIPO_PROCESSO before conferirLinha refreshes it from the line, while the recount and
// NUMERO_DESCRICAO_OP come afterwards and so use the line's process type and the checked date.
void TF_ProgramacaoOrdemProducao::MainTableBeforePost()
{
    // A mother order is no order: its row only carries the grid's selection,
    // which no statement writes.
    if (linhaMae())
        return;
    if (detalheVisivel()) {
        auto familia = MainTable.fieldByName(QStringLiteral("CODIGO_FAMILIA"));
        const bool inserindo = MainTable.state() == korva::db::DatasetState::Insert;
        // On insert an empty family is always refused; on edit only when the family was changed,
        // so an untouched empty family passes here and meets only the process-type check in
        // conferirFamilia.
        if (familia.asString().isEmpty() && (inserindo || familia.value() != familia.oldValue()))
            recusa(QString::fromUtf8(familiaObrigatoria));
    }
    conferirFamilia();
    conferirLinha();
    conferirData();
    auto f = [this](const char* nome) { return MainTable.fieldByName(QLatin1String(nome)); };
    // Excludes the row's own key, so an edited order is not counted on its own day.
    f("CAMPO_RESOURCE").setValue(ordensNoDia(connection(), f("DATA_PROGRAMACAO").value(), f("ID_TABELA_PCP").value()));
    f("NUMERO_DESCRICAO_OP").setValue(korva::scheduling::numeroDescricaoOp(
        f("ID_TABELA_PCP").asFloat(), f("TIPO_PROCESSO").asString(), f("DESCRICAO").asString()));
    conferirLoteAbate();
    // Filled once, on edit and only while still null; inserted rows are left as they are.
    if (f("SITUACAO_TABELA_PCP").isNull() && MainTable.state() == korva::db::DatasetState::Edit)
        f("SITUACAO_TABELA_PCP").setValue(korva::scheduling::situacaoTabelaPcp(connection(), f("ID_TABELA_PCP").asFloat()));
    conferirRecepcao();
}

// An unknown family code sets ID_FAMILIA to null instead of refusing; only a process type of T
// with an empty code is refused. The detail, whenever it exists, even hidden, receives the current
// situation before that check.
void TF_ProgramacaoOrdemProducao::conferirFamilia()
{
    auto codigo = MainTable.fieldByName(QStringLiteral("CODIGO_FAMILIA"));
    korva::db::Dataset q(&connection(), QStringLiteral("Q_Familia"));
    q.setSql(QStringLiteral("select /*PRG# 7173*/ id_familia from korva_pcp.familia where codigo_familia = :CODIGO_FAMILIA"));
    q.param(QStringLiteral("CODIGO_FAMILIA")) = codigo.asString();
    q.open();
    MainTable.fieldByName(QStringLiteral("ID_FAMILIA")).setValue(q.isEmpty() ? QVariant() : q.field(0).value());
    if (F_ProgramacaoOrdemProducaoDetalhe)
        F_ProgramacaoOrdemProducaoDetalhe->defineSituacaoAtual(MainTable.fieldByName(QStringLiteral("SITUACAO")).asString());
    if (MainTable.fieldByName(QStringLiteral("TIPO_PROCESSO")).asString() == QLatin1String("T") && codigo.asString().isEmpty())
        recusa(QString::fromUtf8(familiaObrigatoria));
}

// A missing line is refused like an inactive one. The order's company is overwritten with the
// line's, in both company fields, so conferirRecepcao later filters the reception by the line's
// company.
void TF_ProgramacaoOrdemProducao::conferirLinha()
{
    korva::db::Dataset q(&connection(), QStringLiteral("Q_Linha"));
    q.setSql(QStringLiteral("select /*PRG# 7173*/ descricao, tipo_processo, codigo_empresa, ativa"
                            " from korva_pcp.linha_producao where id_linha_producao = :ID_LINHA_PRODUCAO"));
    q.param(QStringLiteral("ID_LINHA_PRODUCAO")) = MainTable.fieldByName(QStringLiteral("ID_LINHA_PRODUCAO")).value();
    q.open();
    if (q.isEmpty() || q.fieldByName(QStringLiteral("ATIVA")).asInteger() == 0)
        recusa(QStringLiteral("ATENÇÃO: A linha de produção informada está desativada !"));
    const QString tipo = q.fieldByName(QStringLiteral("TIPO_PROCESSO")).asString();
    MainTable.fieldByName(QStringLiteral("TIPO_PROCESSO")).setValue(tipo);
    MainTable.fieldByName(QStringLiteral("CODIGO_EMPRESA")).setValue(q.fieldByName(QStringLiteral("CODIGO_EMPRESA")).value());
    MainTable.fieldByName(QStringLiteral("CODIGO_EMPRESA_LINHA")).setValue(q.fieldByName(QStringLiteral("CODIGO_EMPRESA")).value());
    // With no process type on the line, origin and the two labels keep their previous values.
    if (tipo.isEmpty())
        return;
    // Type D maps to origin P; any other type is copied, e.g. T gives origin T.
    MainTable.fieldByName(QStringLiteral("ORIGEM")).setValue(tipo == QLatin1String("D") ? QStringLiteral("P") : tipo);
    MainTable.fieldByName(QStringLiteral("DESC_TIPO_PROCESSO")).setValue(korva::scheduling::tipoProcessoLabel(tipo));
    MainTable.fieldByName(QStringLiteral("DESCRICAO_SITUACAO"))
        .setValue(korva::scheduling::situacaoLabelGravada(MainTable.fieldByName(QStringLiteral("SITUACAO")).asString()));
}

// Generic orders may be saved without a programming date.
void TF_ProgramacaoOrdemProducao::conferirData()
{
    if (!usaOrdemGenerica() && MainTable.fieldByName(QStringLiteral("DATA_PROGRAMACAO")).isNull())
        recusa(QStringLiteral("ATENÇÃO: É necessário informar a data de programação !"));
}

void TF_ProgramacaoOrdemProducao::conferirLoteAbate()
{
    auto lote = MainTable.fieldByName(QStringLiteral("LOTE_ABATE_ETIQUETA"));
    // Acts only on an edit that turns the flag from 1 to 0; inserts and every other change pass.
    if (MainTable.state() != korva::db::DatasetState::Edit || lote.oldValue().toInt() != 1 || lote.asInteger() != 0)
        return;
    korva::db::Dataset q(&connection(), QStringLiteral("Q_Lotes"));
    q.setSql(QStringLiteral("select /*PRG# 7173*/ count(*) from korva_pcp.ordem_producao o"
                            " join korva_pcp.ordem_producao_lote l on l.id_ordem_producao = o.id_ordem_producao"
                            " where o.id_tabela_pcp = :ID_TABELA_PCP"));
    q.param(QStringLiteral("ID_TABELA_PCP")) = MainTable.fieldByName(QStringLiteral("ID_TABELA_PCP")).value();
    q.open();
    // No lots are recorded under the order's production orders, so the flag may be cleared.
    if (q.field(0).asInteger() == 0)
        return;
    Dialogs::current().messageDlg(
        QStringLiteral("Não é permitido alterar o parâmetro \"Obrigatório Lote Abate nas Etiquetas produzidas\", "
                       "existem Lotes de Abate informados na aba \"Pesagem Matéria-Prima\""),
        MsgType::Warning, korva::module::Ok);
    // The flag is set back before aborting, so the row keeps showing it required.
    lote.setValue(1.0);
    korva::module::abortSilently();
}

// A zero third-party code leaves ID_ENTIDADE_TERCEIRA untouched, while an unknown nonzero code
// clears it.
void TF_ProgramacaoOrdemProducao::conferirRecepcao()
{
    auto f = [this](const char* nome) { return MainTable.fieldByName(QLatin1String(nome)); };
    if (f("CODIGO_ENTIDADE_TERC").asFloat() != 0) {
        korva::db::Dataset q(&connection(), QStringLiteral("Q_Terceiro"));
        q.setSql(QStringLiteral("select id_entidade from korva_ven.entidade where codigo_entidade = :CODIGO_ENTIDADE"));
        q.param(QStringLiteral("CODIGO_ENTIDADE")) = f("CODIGO_ENTIDADE_TERC").value();
        q.open();
        f("ID_ENTIDADE_TERCEIRA").setValue(q.isEmpty() ? QVariant() : q.field(0).value());
    }
    // Without a reception the supplier name and sanitary certificate are emptied rather than left
    // from an earlier reception.
    if (f("ID_RECEPCAO_PRODUTO").isNull()) {
        f("NOME_FORNECEDOR").clear();
        f("CERTIFICADO_SANITARIO").clear();
        return;
    }
    korva::db::Dataset q(&connection(), QStringLiteral("Q_Recepcao"));
    // The left join keeps a reception with no matching entity; the supplier name is then null.
    q.setSql(QStringLiteral("select /*PRG# 7179*/ e.nome, r.certificado_sanitario from korva_ven.recepcao_produto r"
                            " left join korva_ven.entidade e on e.id_entidade = r.id_entidade"
                            " where r.codigo_empresa = :codigo_empresa and r.id_recepcao_produto = :id_recepcao_produto"));
    q.param(QStringLiteral("codigo_empresa")) = f("CODIGO_EMPRESA").value();
    q.param(QStringLiteral("id_recepcao_produto")) = f("ID_RECEPCAO_PRODUTO").value();
    q.open();
    if (q.isEmpty()) {
        Dialogs::current().messageBox(QStringLiteral("Recepção não cadastrada ou não pertence a Empresa da Ordem de Produção!"),
                                      QStringLiteral("Atenção"), korva::module::BoxIcon::Warning, korva::module::Ok);
        korva::module::abortSilently();
    }
    f("NOME_FORNECEDOR").setValue(q.field(0).value());
    f("CERTIFICADO_SANITARIO").setValue(q.field(1).value());
}

void TF_ProgramacaoOrdemProducao::MainTableAfterPost()
{
    if (detalheVisivel())
        F_ProgramacaoOrdemProducaoDetalhe->habilitaOperacao(false);
    // The detail is disabled before the write, so it stays disabled even if the write throws.
    postaEGrava(MainTable);
}

// Commits the dataset's cache only after applyUpdates succeeded; a stale-record failure is always
// rethrown after any cleanup.
void TF_ProgramacaoOrdemProducao::postaEGrava(korva::db::Dataset& dataset)
{
    // Each post is written at once; nothing waits for a later save. Inside
    // a save sequence the data layer counts it written at that COMMIT.
    try {
        dataset.applyUpdates();
    } catch (const korva::db::StaleRecord&) {
        // Another user changed or removed the row: show what the database
        // holds now. A sequence that opened a transaction rolls back first
        // and reloads through its own screen.
        if (!connection().inTransaction()) {
            // Outside a transaction the pending change is dropped and, for the main table only,
            // B_LocalizaClick reloads it; any other dataset is only cancelled.
            dataset.cancelUpdates();
            if (&dataset == &MainTable)
                B_LocalizaClick();
        }
        throw;
    }
    dataset.commitUpdates();
}

// False for an inactive or empty table, so callers may test it with no current row.
bool TF_ProgramacaoOrdemProducao::linhaMae()
{
    return MainTable.active() && !MainTable.isEmpty()
           && MainTable.fieldByName(QStringLiteral("TABELA_MAE")).asInteger() != 0;
}
