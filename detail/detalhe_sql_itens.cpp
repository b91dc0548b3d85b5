// Statements of the order's items besides their list: the sales order's
// allocation, its slaughter destination and the audit of a label
// registration.
#include "detail/detalhe_sql.h"

namespace korva::detail::sql {

QString alocacaoItem()
{
    return QStringLiteral(R"(select /*PRG# 7174*/
       coalesce(pkg_ordem_venda.total_alocado(cast(:id_ordem_venda as numeric), p.sequencial_produto,
                                              cast(:codigo_empresa as numeric)), 0) as total_alocado,
       coalesce(case when cast(:distribui_producao_encomendada as numeric) = 1
                     then (select sum(d.quantidade) from korva_ven.item_distribuicao_producao d
                            where d.id_ordem_venda = cast(:id_ordem_venda as numeric)
                              and d.codigo_empresa = cast(:codigo_empresa as numeric)
                              and d.sequencial_produto = p.sequencial_produto)
                     else (select sum(ovi.quantidade) from korva_ven.ordem_venda_item ovi
                            where ovi.id_ordem_venda = cast(:id_ordem_venda as numeric)
                              and ovi.sequencial_produto = p.sequencial_produto)
                end, 0) as total_alocar
  from korva_ven.produto p
 where p.codigo_produto = cast(:codigo_produto as varchar))");
}

QString empresaOrdemVenda()
{
    return QStringLiteral(R"(select /*PRG# 7174*/ ov.codigo_empresa,
       coalesce((select pe.distribui_producao_encomendada from korva_ven.parametro_exportacao pe
                  where pe.codigo_empresa = ov.codigo_empresa), 0) as distribui_producao_encomendada
  from korva_ven.ordem_venda ov
 where ov.id_ordem_venda = cast(:id_ordem_venda as numeric))");
}

QString destinoAbateLote()
{
    return QStringLiteral(R"(select /*PRG# 7174*/ da.qtde_maxima_kg_lote
  from korva_ven.ordem_venda ov
  join korva_pec.destino_abate da on da.id_destino_abate = ov.id_destino_abate
 where ov.id_ordem_venda = cast(:id_ordem_venda as numeric)
   and da.controle_lote_por_op = 1)");
}

QString auditaRegistroRotulo()
{
    return QStringLiteral(R"(insert /*PRG# 7174*/ into korva.log_korva
       (usuario, data, form, action, observacao, campo, valor_anterior, valor_atual)
values (korva.usuario(), localtimestamp(0), 'F_ProgramacaoOrdemProducaoDetalhe', 'UPDATE',
        substr(cast(:observacao as varchar), 1, 2000), 'REGISTRO_ROTULO', :valor_anterior, :valor_atual))");
}

} // namespace korva::detail::sql
