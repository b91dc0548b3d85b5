/*
 * Decides, with one query per call, whether an order may be finally closed or reopened, and
 * returns the first refusal found. The query gives six columns for the order's row: the reopening
 * window in days, whether the closing falls outside it, whether the order is already closed,
 * whether production is still open, the cost day as text, and whether that day's industrial or
 * slaughter costs are closed. conferenciaFechamento reads these columns in a fixed order and turns
 * the first one that is true into a message with its dialog type.
 */
#include "scheduling/fechamento_conferencia.h"

#include <QVariant>

namespace korva::scheduling {

namespace {

// Everything the checks need in one read. The cost base is the company's
// own, else the slaughter company's in force today, the latest start first;
// its reference day is the programming day under criterion "P", else the
// closing day (of the latest partial closing on lines that close in
// preparation). A day counts as closed only with its date and user set.
constexpr const char* kConferencia = R"(
with o as (
    select t.id_tabela_pcp, t.codigo_empresa, t.situacao, t.data_programacao, t.data_encerramento,
           t.data_fechamento, nullif(trim(t.usuario_fechamento), '') as usuario_fechamento,
           coalesce(l.reabertura_producao, 0) as reabertura, coalesce(l.permite_fechar_op_elaboracao, 0) = 1 as parcial,
           (select e.data_encerramento from korva_pcp.tabela_pcp_encerramento e
             where e.id_tabela_pcp = t.id_tabela_pcp
             order by e.id_tabela_pcp_encerramento desc limit 1) as encerramento_parcial,
           exists (select 1 from korva_pcp.tabela_pcp_encerramento e
                    where e.id_tabela_pcp = t.id_tabela_pcp) as tem_encerramento,
           (select b.criterio_data_op from korva_cst.base_custo b
             where b.id_unidade = t.codigo_empresa
                or (b.id_unidade_abate = t.codigo_empresa
                    and current_date between b.data_inicial::date and coalesce(b.data_final::date, current_date))
             order by (b.id_unidade = t.codigo_empresa) desc nulls last, b.data_inicial desc nulls last
             limit 1) as criterio
      from korva_pcp.tabela_pcp t
      left join korva_pcp.linha_producao l on l.id_linha_producao = t.id_linha_producao
     where t.id_tabela_pcp = $1::numeric),
d as (
    select o.*,
           (case when o.criterio = 'P' then o.data_programacao
                 when o.parcial then o.encerramento_parcial
                 else o.data_encerramento end)::date as dia_custo
      from o)
select d.reabertura,
       d.data_fechamento is not null and d.data_fechamento < current_date - d.reabertura * interval '1 day' as fora_da_janela,
       d.data_fechamento is not null and d.usuario_fechamento is not null as fechada,
       (d.situacao is distinct from 'C' and not d.parcial) or (d.parcial and not d.tem_encerramento) as producao_aberta,
       to_char(d.dia_custo, 'DD/MM/YYYY') as dia_custo,
       d.dia_custo is not null and exists (
           select 1 from korva_cst.industrial i
            where i.id_unidade = d.codigo_empresa and i.data >= d.dia_custo and i.data < d.dia_custo + 1
              and i.data_fechamento is not null and nullif(trim(i.usuario_fechamento), '') is not null
           union all
           select 1 from korva_cst.abate a
            where a.id_unidade = d.codigo_empresa and a.data >= d.dia_custo and a.data < d.dia_custo + 1
              and a.data_fechamento is not null and nullif(trim(a.usuario_fechamento), '') is not null) as custo_fechado
  from d)";

// A boolean column comes back as text, with "t" for true. A null comes back as an empty value, so
// it counts as false.
bool verdade(const korva::db::Result& r, int coluna)
{
    return QByteArray(PQgetvalue(r.get(), 0, coluna)) == "t";
}

} // namespace

std::optional<RecusaFechamento> conferenciaFechamento(korva::db::Connection& c, double idTabelaPcp,
                                                      const QString& operacao)
{
    using korva::module::MsgType;
    auto r = c.exec(kConferencia, {idTabelaPcp});
    // An order id with no row gives nullopt, the same answer as an order that passes every check.
    if (PQntuples(r.get()) == 0)
        return std::nullopt;
    // The id without decimals, so 1234.0 shows as "1234".
    const QString chave = QString::number(idTabelaPcp, 'f', 0);
    // Column 1 compares the closing date with today minus the window. With a window of 3 days, an
    // order closed 5 days ago is refused and one closed 2 days ago passes. This check runs first,
    // for either operation.
    if (verdade(r, 1))
        return RecusaFechamento{QStringLiteral("Não é possível Reativar a Produção, pois só é permitido reativar "
                                               "produções encerradas a menos de ")
                                    + QString::fromUtf8(PQgetvalue(r.get(), 0, 0))
                                    + QStringLiteral(" dias! Verifique no cadastro de Linha de Produção!"),
                                MsgType::Error};
    // Only closing is refused for an order that is already closed. jaFechada tells the caller to
    // show reopening, and the dialog is informational.
    if (operacao == QLatin1String("F") && verdade(r, 2))
        return RecusaFechamento{QStringLiteral("Operação não permitida! A Ordem de Produção >> ") + chave
                                    + QStringLiteral(" << ja está fechada. Por favor, verifique!"),
                                MsgType::Information, true};
    // Production counts as open when an order on a non-partial line is not in situation "C", or
    // when an order on a partial line has no partial closing recorded.
    if (verdade(r, 3))
        return RecusaFechamento{QStringLiteral("É Necessário Encerrar a Ordem de Produção!"), MsgType::Warning};
    // The cost day is the programming day under criterion "P", else the latest partial closing on
    // partial lines, else the closing day. The verb is "reaberta" for "R" and "finalizada" for
    // anything else, and column 4 gives the day as DD/MM/YYYY.
    if (verdade(r, 5))
        return RecusaFechamento{QStringLiteral("A Ordem de Produção não pode ser %1 pois o custo do dia %2 foi "
                                               "fechado. Entre em contato com a área de custos!")
                                    .arg(operacao == QLatin1String("R") ? QStringLiteral("reaberta")
                                                                         : QStringLiteral("finalizada"),
                                         QString::fromUtf8(PQgetvalue(r.get(), 0, 4))),
                                MsgType::Error};
    return std::nullopt;
}

} // namespace korva::scheduling
