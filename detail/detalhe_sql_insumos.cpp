// Statements of the order's inputs besides their list: recomputing them,
// the checks of a new input, and the writes that go by stored rows.
#include "detail/detalhe_sql.h"

namespace korva::detail::sql {

// Runs the stored procedure that recomputes consumption from the technical sheets. Both parameters
// are cast to numeric, so :encerrando must be a number.
QString calcFichaTecnicaConsumido()
{
    return QStringLiteral("call /*PRG# 7994*/ pkg_tabela_pcp.calc_ficha_tecnica_consumido("
                          "cast(:id_tabela_pcp as numeric), cast(:encerrando as numeric))");
}

// Same as calcFichaTecnicaConsumido, but also takes :id_encerramento.
QString calcFichaTecnicaConsumParc()
{
    return QStringLiteral("call /*PRG# 7994*/ pkg_tabela_pcp.calc_ficha_tecnica_consum_parc("
                          "cast(:id_tabela_pcp as numeric), cast(:encerrando as numeric), "
                          "cast(:id_encerramento as numeric))");
}

QString verificaFichaTecnica()
{
    // A sheet is taken from the lowest-id sales order item of the same order and product, and
    // otherwise from the product itself. The query returns each product code for which neither
    // gives a sheet. An empty result means every item has one.
    return QStringLiteral(R"(select /*PRG# 7174*/ distinct p.codigo_produto
  from korva_pcp.item_tabela_pcp i
  join korva_ven.produto p on p.sequencial_produto = i.sequencial_produto
 where i.id_tabela_pcp = cast(:id_tabela_pcp as numeric)
   and coalesce((select ovi.id_ficha_tecnica
                   from korva_ven.ordem_venda_item ovi
                  where ovi.id_ordem_venda = i.id_ordem_venda
                    and ovi.sequencial_produto = i.sequencial_produto
                  order by ovi.id_ordem_venda_item
                  limit 1), p.id_ficha_tecnica) is null
 order by 1)");
}

QString produtoNaOrdem()
{
    // A count above 0 means the product is already an item of the tab.
    return QStringLiteral(R"(select /*PRG# 7174*/ count(*)
  from korva_pcp.item_tabela_pcp i
 where i.id_tabela_pcp = cast(:id_tabela_pcp as numeric)
   and i.sequencial_produto = cast(:sequencial_produto as numeric))");
}

QString materialNaOrdem()
{
    // A null :sequencial_produto matches only inputs with no product, because both sides fall back
    // to 0.
    return QStringLiteral(R"(select /*PRG# 7174*/ count(*)
  from korva_pcp.item_tabela_pcp_insumo it
 where it.id_tabela_pcp = cast(:id_tabela_pcp as numeric)
   and it.codigo_material = cast(:codigo_material as numeric)
   and coalesce(it.sequencial_produto, 0) = coalesce(cast(:sequencial_produto as numeric), 0))");
}

QString contaConsumoInsumo()
{
    // The production line's own consumption account wins. Otherwise the package function derives
    // the account from the material, the line's cost object and its company. An unknown line
    // returns no row.
    return QStringLiteral(R"(select /*PRG# 7174*/ coalesce(lp.codigo_conta_contabil_consumo,
                pkg_tabela_pcp.conta_contabil_insumo(cast(:P_CODIGO_MATERIAL as numeric), lp.codigo_objeto_custo,
                                                     lp.codigo_empresa)) as codigo_conta_contabil
  from korva_pcp.linha_producao lp
 where lp.id_linha_producao = cast(:id_linha_producao as numeric))");
}

QString pesagemDoMaterial()
{
    // Counts the tab's non-cancelled lots whose product is tied to the material.
    return QStringLiteral(R"(select /*PRG# 7174*/ count(*)
  from korva_pcp.lote_entrada le
  join korva_ven.produto p on p.sequencial_produto = le.sequencial_produto
 where p.codigo_material = cast(:codigo_material as numeric)
   and le.id_tabela_pcp = cast(:id_tabela_pcp as numeric)
   and le.cancelado = 0)");
}

namespace {

// The "id:version" pairs of a grid line as rows to join.
const char* const linhasLidas = R"(with lidas as (
    select cast(split_part(par, ':', 1) as numeric) as id, split_part(par, ':', 2) as versao
      from unnest(string_to_array(cast(:LINHAS as text), ',')) as par))";

} // namespace

QString excluiInsumos()
{
    // :LINHAS has the form '15:812,16:813'. A row is deleted only while its current xmin still
    // equals the version that was read, so a row changed in the meantime is left in place.
    return QLatin1String(linhasLidas) + QStringLiteral(R"(
delete /*PRG# 7174*/ from korva_pcp.item_tabela_pcp_insumo t
 using lidas
 where t.id_item_tabela_pcp_insumo = lidas.id
   and cast(t.xmin as text) = lidas.versao)");
}

// One set of flag values applies to every listed line. The xmin check of excluiInsumos also
// applies here.
QString alteraFlagsInsumos()
{
    // Each flag is written only when the line changed it (null: left as is).
    return QLatin1String(linhasLidas) + QStringLiteral(R"(
update /*PRG# 7174*/ korva_pcp.item_tabela_pcp_insumo t
   set descartar = coalesce(cast(:DESCARTAR as numeric), t.descartar),
       especie = coalesce(cast(:ESPECIE as varchar), t.especie),
       requisicao = coalesce(cast(:REQUISICAO as numeric), t.requisicao)
  from lidas
 where t.id_item_tabela_pcp_insumo = lidas.id
   and cast(t.xmin as text) = lidas.versao)");
}

QString insumosSemEstoque()
{
    // Rows are filtered by pg_backend_pid(), so only what this same database connection wrote to
    // the temp table is seen. A null :ID_TABELA_PCP returns all of them. diferenca is the absolute
    // gap between need and stock.
    return QStringLiteral(R"(select /*PRG# 7174*/ t.codigo_material, t.descricao, t.qtde, t.qtde_estoque,
       t.codigo_almoxarifado, t.codigo_unidade_medida, abs(t.qtde - t.qtde_estoque) as diferenca
  from korva_pcp.temp_item_consumo_sem_estoque t
 where t.id_sessao = pg_backend_pid()
   and (cast(:ID_TABELA_PCP as numeric) is null or t.id_tabela_pcp = cast(:ID_TABELA_PCP as numeric))
 order by t.codigo_material)");
}

} // namespace korva::detail::sql
