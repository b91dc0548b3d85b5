// Statements of the order's items besides their list: the sales order's
// allocation, its slaughter destination and the audit of a label
// registration.
#include "detail/detalhe_sql.h"

namespace korva::detail::sql {

QString alocacaoItem()
{
    // total_alocado is 0 when the package function yields null. When
    // :distribui_producao_encomendada is 1, total_alocar sums the production distribution rows of
    // the order, company and product. Otherwise it sums the sales order item quantities. Either
    // falls back to 0. An unknown product code returns no row.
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
    // distribui_producao_encomendada is 0 when the order's company has no export parameter row.
    return QStringLiteral(R"(select /*PRG# 7174*/ ov.codigo_empresa,
       coalesce((select pe.distribui_producao_encomendada from korva_ven.parametro_exportacao pe
                  where pe.codigo_empresa = ov.codigo_empresa), 0) as distribui_producao_encomendada
  from korva_ven.ordem_venda ov
 where ov.id_ordem_venda = cast(:id_ordem_venda as numeric))");
}

QString destinoAbateLote()
{
    // Returns the kg limit per lot only when the order's slaughter destination has
    // controle_lote_por_op = 1; otherwise there is no row.
    return QStringLiteral(R"(select /*PRG# 7174*/ da.qtde_maxima_kg_lote
  from korva_ven.ordem_venda ov
  join korva_pec.destino_abate da on da.id_destino_abate = ov.id_destino_abate
 where ov.id_ordem_venda = cast(:id_ordem_venda as numeric)
   and da.controle_lote_por_op = 1)");
}

QString destinoAbateLotes()
{
    // Batch form of destinoAbateLote over a numeric array :ids. Orders whose destination lacks the
    // control are simply absent.
    return QStringLiteral(R"(select /*PRG# 7174*/ ov.id_ordem_venda, da.qtde_maxima_kg_lote
  from korva_ven.ordem_venda ov
  join korva_pec.destino_abate da on da.id_destino_abate = ov.id_destino_abate
 where ov.id_ordem_venda = any(cast(:ids as numeric[]))
   and da.controle_lote_por_op = 1)");
}

QString auditaRegistroRotulo()
{
    // Logs the current user with the time truncated to seconds. The observation is cut to 2000
    // characters, and the field is fixed as REGISTRO_ROTULO.
    return QStringLiteral(R"(insert /*PRG# 7174*/ into korva.log_korva
       (usuario, data, form, action, observacao, campo, valor_anterior, valor_atual)
values (korva.usuario(), localtimestamp(0), 'F_ProgramacaoOrdemProducaoDetalhe', 'UPDATE',
        substr(cast(:observacao as varchar), 1, 2000), 'REGISTRO_ROTULO', :valor_anterior, :valor_atual))");
}

// Returns the tab's highest-id item. The lot parameter, language and product are inner joins, so
// an item missing one of them is passed over for the next lower id. No row comes back when the tab
// has none.
QString verificaItem()
{
    // Items without process or standard layout are copied as well.
    return QStringLiteral(R"(select /*PRG# 7174*/ pl.numero_lote, i.id_parametro_lote, i.id_idioma, i.id_layout_exp,
       p.codigo_produto, i.sequencial_produto, i.id_processo, pc.descricao as descricao_processo,
       pl.descricao as descricao_lote, id.descricao as descricao_idioma, p.descricao as nome_produto,
       le.descricao as descricao_layout, p.fator_rastreabilidade_desossa, i.id_layout_etq_interna,
       i.id_layout_exp_secundario, i.id_layout_etiqueta_pallet
  from korva_pcp.item_tabela_pcp i
  join korva_pcp.parametro_lote pl on pl.id_parametro_lote = i.id_parametro_lote
  join korva_pcp.idioma id on id.id_idioma = i.id_idioma
  join korva_ven.produto p on p.sequencial_produto = i.sequencial_produto
  left join korva_pcp.processo pc on pc.id_processo = i.id_processo
  left join korva_ven.layout_exp le on le.id_layout_exp = i.id_layout_exp
 where i.id_tabela_pcp = cast(:id_tabela_pcp as numeric)
 order by i.id_item_tabela_pcp desc
 limit 1)");
}

QString prioridadeProducao()
{
    // Returns the next priority after the highest one used by other items of the same product; the
    // item being edited is excluded. A null item id becomes -1, which excludes nothing. Example:
    // priorities 1 and 3 give 4. With none, max is null and the result is 1.
    return QStringLiteral(R"(select /*PRG# 7174*/ coalesce(max(i.prioridade_producao), 0) + 1
  from korva_pcp.item_tabela_pcp i
 where i.id_tabela_pcp = cast(:id_tabela_pcp as numeric)
   and i.sequencial_produto = cast(:sequencial_produto as numeric)
   and i.id_item_tabela_pcp <> coalesce(cast(:id_item_tabela_pcp as numeric), -1)
   and i.prioridade_producao is not null)");
}

QString loteAbateDaOrdem()
{
    // Counts the slaughter-lot links across all production orders of the tab.
    return QStringLiteral(R"(select /*PRG# 7174*/ count(*)
  from korva_pcp.ordem_producao_lote ol
  join korva_pcp.ordem_producao o on o.id_ordem_producao = ol.id_ordem_producao
 where o.id_tabela_pcp = cast(:id_tabela_pcp as numeric))");
}

QString linhasSemLoteAbate()
{
    // Lists the tab's production orders with no slaughter-lot link at all.
    return QStringLiteral(R"(select /*PRG# 7174*/ o.id_ordem_producao
  from korva_pcp.ordem_producao o
 where o.id_tabela_pcp = cast(:id_tabela_pcp as numeric)
   and not exists (select 1 from korva_pcp.ordem_producao_lote ol
                    where ol.id_ordem_producao = o.id_ordem_producao))");
}

QString etiquetaInternaImpressa()
{
    // The item ids are read from korva.clausula_in under key 99, so those rows must be in place
    // before the query runs.
    return QStringLiteral(R"(select /*PRG# 7174*/ count(*)
  from korva_pcp.impressao_etiqueta_interna e
 where e.id_item_tabela_pcp in (select numero from korva.clausula_in where chave = 99))");
}

// The delete in the CTE and the outer delete see the same snapshot. Inside not exists, the items
// table still shows the rows being deleted, which is why their ids are excluded explicitly. Only
// inputs with origem 'M' are removed. Example: product P has items 10 and 11. Deleting 10 keeps
// P's inputs; deleting both removes them.
QString excluiItens()
{
    // One statement: the manual inputs of the products that leave the order
    // with these items, then the items. A product another item still makes
    // keeps its inputs.
    return QStringLiteral(R"(with itens as (
    delete /*PRG# 7174*/ from korva_pcp.item_tabela_pcp i
     where i.id_item_tabela_pcp in (select numero from korva.clausula_in where chave = 99)
 returning i.id_tabela_pcp, i.sequencial_produto, i.id_item_tabela_pcp)
delete from korva_pcp.item_tabela_pcp_insumo x
 using (select distinct id_tabela_pcp, sequencial_produto from itens) s
 where x.id_tabela_pcp = s.id_tabela_pcp
   and x.sequencial_produto = s.sequencial_produto
   and x.origem = 'M'
   and not exists (select 1 from korva_pcp.item_tabela_pcp k
                    where k.id_tabela_pcp = s.id_tabela_pcp
                      and k.sequencial_produto = s.sequencial_produto
                      and k.id_item_tabela_pcp not in (select id_item_tabela_pcp from itens)))");
}

QString pesquisaOrdemVendaItem()
{
    // Lookup of open sales orders that contain the product. A null expedition situation counts as
    // open. The quoted aliases serve as the column headings.
    return QStringLiteral(R"(select c.id_ordem_venda "Código", c.descricao "Descrição"
  from korva_ven.ordem_venda c
 where coalesce(c.situacao_conclusao_expedicao, 0) = 0
   and exists (select 1 from korva_ven.ordem_venda_item i
                where i.id_ordem_venda = c.id_ordem_venda
                  and i.sequencial_produto = cast(:sequencial_produto as numeric)))");
}

QString alteraTara()
{
    // Sets the tare of one item by its id, with no version check.
    return QStringLiteral("update /*PRG# 7174*/ korva_pcp.item_tabela_pcp set tara_ordem_producao = :TARA_ORDEM_PRODUCAO"
                          " where id_item_tabela_pcp = :ID_ITEM_TABELA_PCP");
}

} // namespace korva::detail::sql
