// The statements of the production-order document. Each is one round trip
// for the whole order; the raw material is written once and shared by the
// raw-material list and the consolidated consumption.
#include "integration/ordem_producao.h"

namespace korva::integration::ordem_producao_sql {

namespace {

// The raw material of the order, from four sources, each only for the
// process types it belongs to ($2, the line's process type):
// - weighed input records (deboning weighings above 0), except offal lines;
// - offal lines: the slaughter of the programming day for production
//   orders born on the slaughter, plus the weighed input records of
//   reprocessing orders;
// - carcasses quartered for the order, on any line;
// - the items of the outgoing invoices of an external processing order.
// A species' head count is the pens of the lot filled from the receipts of
// the purchase order (the pens carry no species: each species bought under
// the purchase order shows the lot's heads). Entry lots and carcasses are
// taken once however many rows point at them.
const char* const kMateriaPrima = R"(
with ordem as (
       select t.id_tabela_pcp, t.id_linha_producao, t.codigo_empresa, t.operacao, t.origem, t.data_programacao
         from korva_pcp.tabela_pcp t
        where t.id_tabela_pcp = $1::numeric),
     pesada as (
       select p.codigo_material as codigo, count(*)::numeric as quantidade, sum(pd.peso) as peso,
              coalesce(max(le.codigo_almoxarifado), p.codigo_almoxarifado) as almoxarifado,
              lpp.sequencia::numeric as id_processo
         from ordem t
         join korva_pcp.ordem_producao op on op.id_tabela_pcp = t.id_tabela_pcp
         join korva_pec.pesagem_desossa pd on pd.id_ordem_producao = op.id_ordem_producao and pd.peso > 0
         join korva_ven.produto p on p.sequencial_produto = op.sequencial_produto
         left join korva_pcp.lote_entrada le on le.id_lote_entrada = pd.id_lote_entrada
         left join korva_pcp.linha_producao_processo lpp
           on lpp.id_linha_producao = t.id_linha_producao and lpp.id_processo = op.id_processo
        group by p.codigo_material, p.codigo_almoxarifado, op.id_processo, lpp.sequencia),
     abate as (
       select e.codigo_material_recebimento as codigo, sum(c.cabecas)::numeric as quantidade,
              null::numeric as peso, pe.codigo_almoxarifado as almoxarifado, null::numeric as id_processo
         from ordem t
         join korva_pec.lote_abate la
           on la.data >= date_trunc('day', t.data_programacao) and la.data < date_trunc('day', t.data_programacao) + interval '1 day'
         join korva_pec.ordem_compra_gado ocg
           on ocg.id_ordem_compra_gado = la.id_ordem_compra_gado and ocg.codigo_empresa = t.codigo_empresa
         join korva_pec.especie_gado e
           on exists (select 1 from korva_pec.item_ordem_compra_gado io
                       where io.id_ordem_compra_gado = ocg.id_ordem_compra_gado and io.id_especie_gado = e.id_especie_gado)
         join korva_ven.produto pe on pe.sequencial_produto = e.sequencial_produto
         join lateral (select sum(lac.quantidade) as cabecas
                         from korva_pec.lote_abate_curral lac
                         join korva_pec.item_recebimento_gado irg on irg.id_item_recebimento_gado = lac.id_item_recebimento_gado
                         join korva_pec.recebimento_gado rg on rg.id_recebimento_gado = irg.id_recebimento_gado
                        where lac.id_lote_abate = la.id_lote_abate
                          and rg.id_ordem_compra_gado = ocg.id_ordem_compra_gado) c on c.cabecas is not null
        where t.operacao = 'P' and t.origem = 'M'
          and exists (select 1 from korva_pcp.familia_materia_prima fm where fm.codigo_material = pe.codigo_material)
        group by e.codigo_material_recebimento, pe.codigo_almoxarifado),
     quarteio as (
       select p.codigo_produto::numeric as codigo, count(*)::numeric as quantidade,
              sum(coalesce(cp.peso1, 0) + coalesce(cp.peso2, 0)) as peso, cp.codigo_almoxarifado as almoxarifado,
              null::numeric as id_processo
         from korva_pec.carcaca_pesagem cp
         join korva_pec.especie_gado e on e.id_especie_gado = cp.id_especie_gado
         join korva_ven.produto p on p.sequencial_produto = e.sequencial_produto
        where cp.id_carcaca_pesagem in (
                select q.id_carcaca_pesagem
                  from korva_pcp.quarteio q
                 where q.data_estorno is null
                   and (q.id_tabela_pcp = $1::numeric
                        or (q.id_tabela_pcp is null
                            and q.id_lote_entrada in (select le.id_lote_entrada from korva_pcp.lote_entrada le
                                                       where le.id_tabela_pcp = $1::numeric))))
        group by p.codigo_produto, cp.codigo_almoxarifado),
     beneficiamento as (
       select i.codigo_material as codigo, count(*)::numeric as quantidade, sum(i.quantidade) as peso,
              m.codigo_almoxarifado as almoxarifado, null::numeric as id_processo
         from korva_nfe.nota n
         join korva_nfe.item_nota i on i.id_nota = n.id_nota
         left join korva_mat.material m on m.codigo_material = i.codigo_material
        where n.sequencial_nota_saida in (select ns.sequencial_nota_saida
                                            from korva_pcp.tabela_pcp_rem_beneficiamento r
                                            join korva_mat.nota_saida ns on ns.sequencial_nota_saida = r.sequencial_nota_saida
                                           where r.id_tabela_pcp = $1::numeric)
        group by i.codigo_material, m.codigo_almoxarifado),
     materia_prima as (
       select codigo, quantidade, peso, almoxarifado, id_processo
         from pesada
        where coalesce($2::text, '') <> 'M'
       union all
       select codigo, sum(quantidade), sum(peso), almoxarifado, id_processo
         from (select codigo, quantidade, peso, almoxarifado, id_processo from abate
               union all
               select codigo, quantidade, peso, almoxarifado, id_processo from pesada
                where (select operacao from ordem) = 'R') x
        where $2::text = 'M'
        group by codigo, almoxarifado, id_processo
       union all
       select codigo, quantidade, peso, almoxarifado, id_processo from quarteio
       union all
       select codigo, quantidade, peso, almoxarifado, id_processo
         from beneficiamento
        where $2::text = 'B'))";

} // namespace

// The header needs the order to have a line, because the join is inner. Orders whose operacao or
// line type is null still pass, since `is distinct from` lets nulls through where `<>` would drop
// them. origem renames two line types and passes the others through unchanged: a line of type "M"
// gives "A", "T" gives "Q" and "D" stays "D". data_producao is the order's data_encerramento
// column.
const std::string& TDadosOrdemProducao()
{
    // The text is a function-local static, built once on the first call and thread-safe since
    // C++11. The returned reference therefore stays valid for the whole run; every statement below
    // follows the same pattern.
    static const std::string sql = R"(select t.codigo_empresa, lp.id_linha_producao, t.id_tabela_pcp as numero_op, t.data_programacao,
       t.data_encerramento as data_producao,
       (case lp.tipo_processo when 'M' then 'A' when 'T' then 'Q' else lp.tipo_processo end)::text as origem,
       t.operacao::text as operacao, lp.tipo_processo::text as tipo_processo
  from korva_pcp.tabela_pcp t
  join korva_pcp.linha_producao lp on lp.id_linha_producao = t.id_linha_producao
 where t.id_tabela_pcp = $1::numeric
   and t.operacao is distinct from 'C'
   and lp.tipo_processo is distinct from 'E')";
    return sql;
}

// Uses the same filter on the order and its operacao as the header, but requires the line type to
// equal "E". A null line type matches the header and not this statement. So for any order at most
// one of the two returns a row, and a reclassification order or an order without a line matches
// neither.
const std::string& TOrdemLinhaEmbutidos()
{
    // It selects a constant because only whether a row comes back matters.
    static const std::string sql = R"(select 1
  from korva_pcp.tabela_pcp t
  join korva_pcp.linha_producao lp on lp.id_linha_producao = t.id_linha_producao
 where t.id_tabela_pcp = $1::numeric
   and t.operacao is distinct from 'C'
   and lp.tipo_processo = 'E')";
    return sql;
}

// kMateriaPrima ends with the closing parenthesis of its last CTE, so the final select is appended
// straight after the with list. $2 decides which branches contribute. For "D": the weighed records
// and the quartered carcasses. For "M": the slaughter heads, plus the weighed records only on
// reprocessing orders ("R"), summed per code, warehouse and process. For "B": the weighed records,
// carcasses and invoice items. A null $2 keeps only the weighed records (through the coalesce) and
// the carcasses.
const std::string& TMateriaPrima()
{
    // kMateriaPrima is a constant-initialised pointer to a literal, so it is ready before this
    // static is first built.
    static const std::string sql = std::string(kMateriaPrima) + R"(
select codigo, quantidade, peso, almoxarifado, 'M'::text as tipo, id_processo
  from materia_prima
 order by codigo, almoxarifado, id_processo)";
    // The sort gives a fixed row sequence: by code, then warehouse, then process, with nulls last
    // in each column as PostgreSQL does by default for ascending order.
    return sql;
}

// Returns materials drawn by requisitions of type "M" tied to the order, one row per material and
// warehouse. For example, two requisitions of material 10 from warehouse 1, for 5 and 3, give a
// single row of 8. Unlike the raw material, these rows carry no weight column and a null process.
// An order without such requisitions gives no rows.
const std::string& TInsumosGerais()
{
    static const std::string sql = R"(select ir.codigo_material as codigo, sum(ir.quantidade_retirada) as quantidade, ir.codigo_almoxarifado as almoxarifado,
       'I'::text as tipo, null::numeric as id_processo
  from korva_mat.requisicao r
  join korva_mat.item_requisicao ir on ir.id_requisicao = r.id_requisicao
 where r.id_tabela_pcp = $1::numeric
   and r.tipo_requisicao = 'M'
 group by ir.codigo_material, ir.codigo_almoxarifado
 order by ir.codigo_material, ir.codigo_almoxarifado)";
    return sql;
}

// Three sources: the entry lots of the order's products (the process is the
// highest of the product's items, taken before the lots are counted so that
// two items of one product do not count each lot twice); the items of an
// external processing order; and, on deboning lines, the yield groups of the
// order's family. A standard group ("R") weighs its yield over the weighed
// raw material P; the complementary groups ("D") share what is left of P
// after the production already recorded W and the standard productions S,
// the latter counted once whatever the number of standard groups. Without
// recorded production W is null and so are the complementary weights, which
// leaves those groups out.
const std::string& TProdutos()
{
    // $2 gates the sources: lotes serves every type but "B" (null included), beneficiados serves
    // only "B", and the yield groups serve only "D" because grupos and pesados are gated on it. W
    // adds the order's production lots and its moved items, and subtracts lots produced elsewhere
    // but weighed as input here. Example, with complementary groups whose rendimento_padrao is
    // empty: P=1000 and standard groups at 30% and 20% give 300 and 200, so S=500. With W=250 and
    // two complementary groups, each gets (1000-250-500)/2 = 125.
    static const std::string sql = R"(with ordem as (
       select t.id_tabela_pcp, t.id_linha_producao, t.id_familia
         from korva_pcp.tabela_pcp t
        where t.id_tabela_pcp = $1::numeric),
     itens as (
       select i.sequencial_produto, max(lpp.sequencia)::numeric as id_processo
         from ordem t
         join korva_pcp.item_tabela_pcp i on i.id_tabela_pcp = t.id_tabela_pcp
         left join korva_pcp.linha_producao_processo lpp
           on lpp.id_linha_producao = t.id_linha_producao and lpp.id_processo = i.id_processo
        group by i.sequencial_produto),
     lotes as (
       select p.codigo_produto::numeric as produto, count(*)::numeric as quantidade, sum(le.peso) as peso,
              le.codigo_almoxarifado as almoxarifado, it.id_processo, le.sequencial_produto
         from korva_pcp.lote_entrada le
         join itens it on it.sequencial_produto = le.sequencial_produto
         join korva_ven.produto p on p.sequencial_produto = le.sequencial_produto
        where le.id_tabela_pcp = $1::numeric
          and coalesce($2::text, '') <> 'B'
        group by p.codigo_produto, le.sequencial_produto, le.codigo_almoxarifado, it.id_processo),
     beneficiados as (
       select p.codigo_produto::numeric as produto, count(*)::numeric as quantidade, i.quantidade_produzida as peso,
              p.codigo_almoxarifado as almoxarifado, lpp.sequencia::numeric as id_processo, i.sequencial_produto
         from ordem t
         join korva_pcp.item_tabela_pcp i on i.id_tabela_pcp = t.id_tabela_pcp
         join korva_ven.produto p on p.sequencial_produto = i.sequencial_produto
         left join korva_pcp.linha_producao_processo lpp
           on lpp.id_linha_producao = t.id_linha_producao and lpp.id_processo = i.id_processo
        where $2::text = 'B'
        group by p.codigo_produto, i.sequencial_produto, i.quantidade_produzida, lpp.sequencia, p.codigo_almoxarifado),
     grupos as (
       select g.id_grupo, g.sequencial_produto, g.apuracao_rendimento as apuracao,
              coalesce(g.rendimento_padrao, 0) as rendimento
         from ordem t
         join korva_pcp.grupo g on g.id_familia = t.id_familia
        where g.apuracao_rendimento in ('R', 'D')
          and $2::text = 'D'),
     pesados as (
       select pd.sequencial_produto, count(distinct pd.id_pesagem_desossa) as pesagens, sum(pd.peso) as peso
         from korva_pcp.ordem_producao op
         join korva_pec.pesagem_desossa pd on pd.id_ordem_producao = op.id_ordem_producao
        where op.id_tabela_pcp = $1::numeric
          and $2::text = 'D'
        group by pd.sequencial_produto),
     entradas as (
       select e.sequencial_produto, g.id_familia, gm.id_grupo, e.pesagens, e.peso
         from pesados e
         join korva_pcp.grupo_materia_prima gm on gm.sequencial_produto = e.sequencial_produto
         join korva_pcp.grupo g on g.id_grupo = gm.id_grupo),
     total as (
       select sum(x.peso) as p, sum(x.pesagens) as pesagens
         from (select distinct e.sequencial_produto, e.pesagens, e.peso
                 from entradas e
                where e.id_familia = (select id_familia from ordem)) x),
     rendimentos as (
       select g.id_grupo, g.sequencial_produto, g.apuracao,
              count(e.sequencial_produto) as entradas,
              round((tt.p * g.rendimento / 100)::numeric, 4) as padrao
         from grupos g
        cross join total tt
         left join entradas e on e.id_grupo = g.id_grupo
        group by g.id_grupo, g.sequencial_produto, g.apuracao, g.rendimento, tt.p),
     resumo as (
       select case when count(*) filter (where apuracao = 'R') > 0 then sum(padrao) else 0 end as s,
              count(*) filter (where apuracao = 'D') as n
         from rendimentos),
     producao as (
       select sum(x.peso) as w
         from (select le.peso
                 from korva_pcp.lote_entrada le
                 join korva_pcp.parametro_lote pl on pl.id_parametro_lote = le.id_parametro_lote
                 join korva_ven.produto p on p.sequencial_produto = le.sequencial_produto
                 left join korva_pcp.grupo g on g.id_grupo = p.id_grupo
                where le.id_tabela_pcp = $1::numeric
                  and pl.origem = 'P' and pl.rendimento = 1 and coalesce(pl.sobra_producao, 0) in (0, 1)
                  and coalesce(g.apuracao_rendimento, 'P') = 'P'
               union all
               select -le.peso
                 from korva_pcp.lote_entrada le
                 join korva_pcp.parametro_lote pl on pl.id_parametro_lote = le.id_parametro_lote
                 join korva_ven.produto p on p.sequencial_produto = le.sequencial_produto
                 left join korva_pcp.grupo g on g.id_grupo = p.id_grupo
                where coalesce(le.id_tabela_pcp, -1) <> $1::numeric
                  and le.id_lote_entrada in (select pd.id_lote_entrada
                                               from korva_pcp.ordem_producao op
                                               join korva_pec.pesagem_desossa pd on pd.id_ordem_producao = op.id_ordem_producao
                                              where op.id_tabela_pcp = $1::numeric)
                  and pl.origem = 'P' and pl.rendimento = 1 and pl.sobra_producao = 1
                  and coalesce(g.apuracao_rendimento, 'P') = 'P'
               union all
               select i.quantidade_produzida
                 from korva_pcp.item_tabela_pcp i
                 join korva_pcp.parametro_lote pl on pl.id_parametro_lote = i.id_parametro_lote
                 join korva_ven.produto p on p.sequencial_produto = i.sequencial_produto
                 left join korva_pcp.grupo g on g.id_grupo = p.id_grupo
                where i.id_tabela_pcp = $1::numeric
                  and p.movimentacao_producao = 'M' and i.quantidade_produzida > 0
                  and pl.origem = 'P' and pl.rendimento = 1 and coalesce(pl.sobra_producao, 0) = 0
                  -- items: the group's value is compared with the lower-case "p", as the
                  -- enterprise system's closing does, so only groups without one count
                  and coalesce(g.apuracao_rendimento, 'p') = 'p') x),
     rendimento as (
       select p.codigo_produto::numeric as produto, greatest(r.entradas, 1)::numeric as quantidade,
              case when r.apuracao = 'R' then r.padrao else (tt.p - w.w - s.s) / s.n end as peso,
              p.codigo_almoxarifado as almoxarifado, null::numeric as id_processo, r.sequencial_produto
         from rendimentos r
        cross join total tt
        cross join resumo s
        cross join producao w
         join korva_ven.produto p on p.sequencial_produto = r.sequencial_produto
        where tt.p is not null),
     produtos as (
       select produto, quantidade, peso, almoxarifado, id_processo, sequencial_produto from lotes
       union
       select produto, quantidade, peso, almoxarifado, id_processo, sequencial_produto from beneficiados
       union
       select produto, quantidade, peso, almoxarifado, id_processo, sequencial_produto from rendimento
        where peso > 0)
select produto, quantidade, coalesce(peso, 0) as peso, almoxarifado, id_processo, sequencial_produto
  from produtos
 where coalesce(quantidade, 0) + coalesce(peso, 0) > 0
 order by almoxarifado, produto, id_processo)";
    // total takes only products in groups of the order's family, and counts each weighed product
    // once even when it belongs to several of those groups. A group's quantity is the number of
    // weighed products mapped to it, raised to 1 when there are none. Rows from different sources
    // that are identical in every column collapse into one through `union`. A null weight is sent
    // as 0, and rows whose quantity and weight add up to 0 or less are dropped.
    return sql;
}

const std::string& TItemProdutoInsumo()
{
    static const std::string sql = R"(select ins.sequencial_produto, ins.codigo_material as codigo, sum(coalesce(ins.consumo_real, 0)) as quantidade,
       ins.codigo_almoxarifado as almoxarifado, ins.especie::text as tipo
  from korva_pcp.item_tabela_pcp_insumo ins
 where ins.id_tabela_pcp = $1::numeric
   and ins.sequencial_produto is not null
   and ins.especie is distinct from 'M'
   and coalesce(ins.descartar, 0) <> 1
 group by ins.sequencial_produto, ins.codigo_material, ins.codigo_almoxarifado, ins.especie
having sum(coalesce(ins.consumo_real, 0)) > 0
 order by ins.sequencial_produto, ins.codigo_material, ins.codigo_almoxarifado, ins.especie)";
    return sql;
}

// Extends the raw-material with list by a further CTE, so this statement still needs $2. It adds
// each input of the order with positive consumption under its own especie, and each "M"
// requisition as "I", then sums per code, warehouse, process and type. For example, a requisition
// of material 10 for 4 and an input of type "I" of the same material and warehouse for 1.5 become
// one row of 5.5 with a null weight. Sorting by type in descending order puts "M" rows before "I"
// rows.
const std::string& TConsumoConsolidado()
{
    // The leading comma continues the with list that kMateriaPrima leaves open after
    // materia_prima, whereas the raw-material statement appends its select directly.
    static const std::string sql = std::string(kMateriaPrima) + R"(,
     consumo as (
       select codigo, quantidade, peso, almoxarifado, 'M'::text as tipo, id_processo from materia_prima
       union all
       select ins.codigo_material, ins.consumo_real, null::numeric, ins.codigo_almoxarifado, ins.especie::text,
              null::numeric
         from korva_pcp.item_tabela_pcp_insumo ins
        where ins.id_tabela_pcp = $1::numeric
          and ins.especie is distinct from 'M'
          and ins.consumo_real > 0
       union all
       select ir.codigo_material, ir.quantidade_retirada, null::numeric, ir.codigo_almoxarifado, 'I'::text,
              null::numeric
         from korva_mat.requisicao r
         join korva_mat.item_requisicao ir on ir.id_requisicao = r.id_requisicao
        where r.id_tabela_pcp = $1::numeric
          and r.tipo_requisicao = 'M')
select codigo, sum(quantidade) as quantidade, sum(peso) as peso, almoxarifado, tipo, id_processo
  from consumo
 group by codigo, almoxarifado, id_processo, tipo
 order by tipo desc, codigo, almoxarifado, id_processo)";
    return sql;
}

} // namespace korva::integration::ordem_producao_sql
