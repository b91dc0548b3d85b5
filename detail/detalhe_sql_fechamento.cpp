// Statements of the closing tab, the external processing and the cut mixes.
#include "detail/detalhe_sql.h"

namespace korva::detail::sql {

// The produced quantity comes from the lateral subquery. Unit 'U' counts the production lots
// (producao = 1) of the same tab, product and item, and is shown as CX. Unit 'P' sums their
// weight, with 0 when none, and is shown as KG. Any other unit yields null, so the pending amount
// is null too and the produced > 0 test fails. Example: 100 programmed with 30 lots gives 70
// pending; overproduction gives a negative value. Items without a process sort first (sequence 0),
// and concat skips nulls, so their description is just ' - '.
QString fechamentoAutomatico()
{
    // Automatically booked products always; manually booked ones once
    // something of them was produced. External processing has no such rows.
    return QStringLiteral(R"(select /*PRG# 7174*/ x.*
  from (select pr.codigo_produto, pr.descricao as descricao_produto, i.id_item_tabela_pcp,
               i.quantidade_produzir as programado,
               cast(coalesce(i.data_producao, i.data_etiqueta) as date) as data_producao_etiqueta,
               case i.tipo_unidade_medida when 'U' then 'CX' when 'P' then 'KG' end as unidade_medida,
               q.quantidade_produzida,
               i.quantidade_produzir - q.quantidade_produzida as quantidade_produzir,
               concat(lpp.sequencia, ' - ', pc.descricao) as descricao_processo,
               coalesce(lpp.sequencia, 0) as sequencia_processo,
               pr.movimentacao_producao
          from korva_pcp.item_tabela_pcp i
          join korva_pcp.tabela_pcp t on t.id_tabela_pcp = i.id_tabela_pcp
          join korva_ven.produto pr on pr.sequencial_produto = i.sequencial_produto
          left join korva_pcp.processo pc on pc.id_processo = i.id_processo
          left join korva_pcp.linha_producao_processo lpp
            on lpp.id_linha_producao = t.id_linha_producao and lpp.id_processo = i.id_processo
         cross join lateral (
               select case i.tipo_unidade_medida
                        when 'U' then (select count(*) from korva_pcp.lote_entrada le
                                        where le.id_tabela_pcp = i.id_tabela_pcp and le.producao = 1
                                          and le.sequencial_produto = i.sequencial_produto
                                          and le.id_item_tabela_pcp = i.id_item_tabela_pcp)
                        when 'P' then coalesce((select sum(le.peso) from korva_pcp.lote_entrada le
                                                 where le.id_tabela_pcp = i.id_tabela_pcp and le.producao = 1
                                                   and le.sequencial_produto = i.sequencial_produto
                                                   and le.id_item_tabela_pcp = i.id_item_tabela_pcp), 0)
                      end as quantidade_produzida) q
         where i.id_tabela_pcp = cast(:id_tabela_pcp as numeric)
           and coalesce(t.origem, ' ') <> 'B') x
 where x.movimentacao_producao = 'A'
    or (x.movimentacao_producao = 'M' and x.quantidade_produzida > 0)
 order by x.sequencia_processo, x.codigo_produto)");
}

// Sums every weighed deboning weight of all production orders of the tab, per process and product.
// possui_processo is 1 when the order has a process. o.id_processo is in the group by, so two
// processes with the same sequence and description stay apart. A weighed product missing from the
// product table still yields a row, with a null code and description. Ascending order in
// PostgreSQL puts null sequences last.
QString mpConsumida()
{
    return QStringLiteral(R"(select /*PRG# 7174*/ concat(lpp.sequencia, ' - ', pc.descricao) as processo,
       case when o.id_processo is not null then 1 else 0 end as possui_processo,
       p.codigo_produto, p.descricao as descricao_produto, p.codigo_unidade_medida as unidade_medida,
       sum(pd.peso) as quantidade
  from korva_pec.pesagem_desossa pd
  join korva_pcp.ordem_producao o on o.id_ordem_producao = pd.id_ordem_producao
  join korva_pcp.tabela_pcp t on t.id_tabela_pcp = o.id_tabela_pcp
  left join korva_ven.produto p on p.sequencial_produto = pd.sequencial_produto
  left join korva_pcp.processo pc on pc.id_processo = o.id_processo
  left join korva_pcp.linha_producao_processo lpp
    on lpp.id_linha_producao = t.id_linha_producao and lpp.id_processo = o.id_processo
 where o.id_tabela_pcp = cast(:id_tabela_pcp as numeric)
 group by lpp.sequencia, pc.descricao, o.id_processo, p.codigo_produto, p.descricao, p.codigo_unidade_medida
 order by lpp.sequencia, p.codigo_produto)");
}

// grupos is distinct, so a product in several groups is not counted twice. A null
// apuracao_rendimento counts as 'P'. Own lots of yield parameters (origem 'P', rendimento = 1) add
// one box each, with or without sobra. A leftover lot from another tab, or from none (coalesce to
// -1), that this tab weighed as input is subtracted. Example: three own lots of 20 kg and one 15
// kg leftover taken in give 2 boxes and 45 kg. Manual items add pieces and weight but 0 boxes. The
// window sums repeat the family totals on every row: products at 10 kg and 15 kg both show
// peso_saida 25.
QString pesadaSaidaDesossa()
{
    // The order's output in the family's production groups: its production
    // lots, its own leftovers, less the leftovers of other orders it took in
    // as raw material, plus the manually booked items. Each lot is one box.
    return QStringLiteral(R"(with grupos as (
       select distinct g.sequencial_produto
         from korva_pcp.grupo g
         join korva_pcp.familia f on f.id_familia = g.id_familia
        where f.codigo_familia = :codigo_familia
          and coalesce(g.apuracao_rendimento, 'P') = 'P'),
     rendimento as (
       select pl.id_parametro_lote, coalesce(pl.sobra_producao, 0) as sobra
         from korva_pcp.parametro_lote pl
        where pl.origem = 'P' and pl.rendimento = 1),
     saidas as (
       select le.sequencial_produto, 1 as caixas, le.quantidade as pecas, le.peso
         from korva_pcp.lote_entrada le
         join rendimento r on r.id_parametro_lote = le.id_parametro_lote and r.sobra = 0
        where le.id_tabela_pcp = cast(:id_tabela_pcp as numeric)
       union all
       select le.sequencial_produto, 1, le.quantidade, le.peso
         from korva_pcp.lote_entrada le
         join rendimento r on r.id_parametro_lote = le.id_parametro_lote and r.sobra = 1
        where le.id_tabela_pcp = cast(:id_tabela_pcp as numeric)
       union all
       select le.sequencial_produto, -1, -le.quantidade, -le.peso
         from korva_pcp.lote_entrada le
         join rendimento r on r.id_parametro_lote = le.id_parametro_lote and r.sobra = 1
        where coalesce(le.id_tabela_pcp, -1) <> cast(:id_tabela_pcp as numeric)
          and le.id_lote_entrada in (select pd.id_lote_entrada
                                       from korva_pec.pesagem_desossa pd
                                       join korva_pcp.ordem_producao o on o.id_ordem_producao = pd.id_ordem_producao
                                      where o.id_tabela_pcp = cast(:id_tabela_pcp as numeric))
       union all
       select i.sequencial_produto, 0, i.pecas_produzidas, i.quantidade_produzida
         from korva_pcp.item_tabela_pcp i
         join korva_ven.produto p on p.sequencial_produto = i.sequencial_produto
         join rendimento r on r.id_parametro_lote = i.id_parametro_lote and r.sobra = 0
        where i.id_tabela_pcp = cast(:id_tabela_pcp as numeric)
          and p.movimentacao_producao = 'M'
          and i.quantidade_produzida > 0)
select /*PRG# 7174*/ s.sequencial_produto, sum(s.caixas) as caixas, sum(s.pecas) as pecas, sum(s.peso) as peso,
       sum(sum(s.peso)) over () as peso_saida, sum(sum(s.pecas)) over () as pecas_saida,
       sum(sum(s.caixas)) over () as caixas_saida
  from saidas s
  join grupos g on g.sequencial_produto = s.sequencial_produto
 group by s.sequencial_produto
 order by s.sequencial_produto)");
}

// Block 0 lists the tab's items whose product is booked manually ('M'), or every item when the
// tab's origin is 'B'. xmin is the row version. Block 1 has one row per 'R' or 'D' group of the
// family. entrada's distinct on keeps the lowest id_grupo per product. soma_q sums q over all
// rows, 'D' ones included. Example: W 1000, :peso_saida 700, 'R' groups at 10% and 5% (q 100 and
// 50), two 'D' groups at 0%: each 'D' gets (1000 - 700 - 150) / 2 = 75. A null W makes every
// block-1 quantity null. nullif stops division by zero. Order is block, then 'R' before 'D', then
// product code.
QString fechamentoManual()
{
    // Yield rows: W is the weighed input of the family (each weighed
    // product once, under its first group of the family), given only when
    // some yield group of the family is also the group of a weighed product.
    // Standard rows take their share of W; the complementary rows share
    // what is left after the output and the standard yields.
    return QStringLiteral(R"(with familia as (
       select f.id_familia from korva_pcp.familia f where f.codigo_familia = :codigo_familia),
     pesadas as (
       select pd.sequencial_produto, sum(pd.peso) as peso
         from korva_pec.pesagem_desossa pd
         join korva_pcp.ordem_producao o on o.id_ordem_producao = pd.id_ordem_producao
        where o.id_tabela_pcp = cast(:id_tabela_pcp as numeric)
        group by pd.sequencial_produto),
     entrada as (
       select distinct on (p.sequencial_produto) p.sequencial_produto, g.id_grupo, p.peso
         from pesadas p
         join korva_pcp.grupo_materia_prima gm on gm.sequencial_produto = p.sequencial_produto
         join korva_pcp.grupo g on g.id_grupo = gm.id_grupo
         join familia f on f.id_familia = g.id_familia
        order by p.sequencial_produto, g.id_grupo),
     padrao as (
       select g.id_grupo, g.sequencial_produto, g.apuracao_rendimento as tipo,
              coalesce(g.rendimento_padrao, 0) as rendimento_padrao
         from korva_pcp.grupo g
         join familia f on f.id_familia = g.id_familia
        where g.apuracao_rendimento in ('R', 'D')),
     total as (
       select case when exists (select 1 from entrada e join padrao y on y.id_grupo = e.id_grupo)
                   then (select sum(e.peso) from entrada e) end as w),
     rendimentos as (
       select y.*, t.w, round(t.w * y.rendimento_padrao / 100, 4) as q
         from padrao y cross join total t),
     resumo as (
       select count(*) filter (where tipo = 'R') as padroes, count(*) filter (where tipo = 'D') as complementares,
              sum(q) as soma_q
         from rendimentos)
select /*PRG# 7174*/ x.codigo_produto, x.descricao_produto, x.unidade_medida, x.quantidade_produzida,
       x.id_item_tabela_pcp, x.pecas_produzidas, x.tipo, x.sequencial_produto, x.quantidade_produzida_padrao,
       x.descricao_processo, x.id_turno_producao, x.turno_producao, x.versao_registro
  from (select 0 as bloco, p.codigo_produto, p.descricao as descricao_produto,
               case i.tipo_unidade_medida when 'U' then 'CX' when 'P' then 'KG' end as unidade_medida,
               i.quantidade_produzida, i.id_item_tabela_pcp, i.pecas_produzidas, 'M' as tipo, i.sequencial_produto,
               cast(0 as numeric) as quantidade_produzida_padrao,
               concat(lpp.sequencia, ' - ', pc.descricao) as descricao_processo, i.id_turno_producao,
               case when tu.id_turno_producao is not null
                    then concat('(', tu.id_turno_producao, ') -', tu.descricao) end as turno_producao,
               cast(i.xmin as text) as versao_registro
          from korva_pcp.item_tabela_pcp i
          join korva_pcp.tabela_pcp t on t.id_tabela_pcp = i.id_tabela_pcp
          join korva_ven.produto p on p.sequencial_produto = i.sequencial_produto
          left join korva_pcp.processo pc on pc.id_processo = i.id_processo
          left join korva_pcp.linha_producao_processo lpp
            on lpp.id_linha_producao = t.id_linha_producao and lpp.id_processo = i.id_processo
          left join korva_pcp.turno_producao tu on tu.id_turno_producao = i.id_turno_producao
         where i.id_tabela_pcp = cast(:id_tabela_pcp as numeric)
           and (p.movimentacao_producao = 'M' or t.origem = 'B')
        union all
        select 1, p.codigo_produto, p.descricao, p.codigo_unidade_medida,
               case when r.tipo = 'R' then r.q
                    else (r.w - cast(:peso_saida as numeric)
                          - case when s.padroes > 0 then s.soma_q else 0 end) / nullif(s.complementares, 0)
               end,
               cast(0 as numeric), cast(0 as numeric), r.tipo, r.sequencial_produto, r.q,
               cast(null as text), cast(null as numeric), cast(null as text), cast(null as text)
          from rendimentos r
         cross join resumo s
          left join korva_ven.produto p on p.sequencial_produto = r.sequencial_produto) x
 order by x.bloco, x.tipo desc, x.codigo_produto)");
}

// The write-back object of the manual closing grid. It is keyed by ID_ITEM_TABELA_PCP and lists
// only the three columns block 0 lets the user change. Where the other update objects pass an
// insert, this one passes an empty QString.
korva::db::UpdateObject updFechamentoManual()
{
    return daTabela(QStringLiteral("korva_pcp.item_tabela_pcp"), QStringLiteral("ID_ITEM_TABELA_PCP"),
                    QStringLiteral("quantidade_produzida, pecas_produzidas, id_turno_producao"), QString(), false);
}

// --- external processing

QString remessa()
{
    // The model code is taken from the electronic invoice when there is one, and otherwise from
    // the sales category. Any situation code outside G, I, C and R shows as 'Divergente'. Only
    // notes of :codigo_empresa are returned. The emission mode is cut to 100 characters. xmin is
    // returned as the row version.
    return QStringLiteral(R"(select /*PRG# 7174*/ t.id_tabela_pcp_rem_benefi, t.id_tabela_pcp, t.sequencial_nota_saida,
       t.usuario, t.data_criacao, cast(t.xmin as text) as versao_registro,
       coalesce(mn.codigo, mc.codigo) as codigo, s.especie, s.serie, s.nota_saida, s.situacao,
       s.sequencial_categoria_pedido, s.codigo_cliente, c.razao_social, s.data_emissao, s.data_saida,
       case s.situacao when 'G' then 'Gerada' when 'I' then 'Autorizada' when 'C' then 'Cancelada'
                       when 'R' then 'Denegada' else 'Divergente' end as descricao_situacao,
       substr(korva_nfe.descricao_forma_emissao(n.forma_emissao), 1, 100) as modo,
       c.id_entidade as id_entidade_cliente
  from korva_pcp.tabela_pcp_rem_beneficiamento t
  join korva_mat.nota_saida s on s.sequencial_nota_saida = t.sequencial_nota_saida
  left join korva_nfe.nota n on n.sequencial_nota_saida = s.sequencial_nota_saida
  left join korva_fis.modelo_documento_efd mn on mn.id_modelo_documento_efd = n.id_modelo_documento_efd
  left join korva_ven.categoria_pedido cp on cp.sequencial_categoria_pedido = s.sequencial_categoria_pedido
  left join korva_fis.modelo_documento_efd mc on mc.id_modelo_documento_efd = cp.id_modelo_documento_efd
  left join korva_fin.cliente c on c.codigo_cliente = s.codigo_cliente
 where t.id_tabela_pcp = cast(:id_tabela_pcp as numeric)
   and s.codigo_empresa = cast(:codigo_empresa as numeric)
 order by t.sequencial_nota_saida)");
}

korva::db::UpdateObject updRemessa()
{
    // Links an outgoing note to the tab. The insert binds uppercase parameters named after the key
    // and the listed columns. The id is bound as :ID_TABELA_PCP_REM_BENEFI, so the row must carry
    // it before the insert.
    return daTabela(QStringLiteral("korva_pcp.tabela_pcp_rem_beneficiamento"), QStringLiteral("ID_TABELA_PCP_REM_BENEFI"),
                    QStringLiteral("id_tabela_pcp, sequencial_nota_saida, usuario, data_criacao"),
                    QStringLiteral("insert /*PRG# 7174*/ into korva_pcp.tabela_pcp_rem_beneficiamento (id_tabela_pcp_rem_benefi,"
                           " id_tabela_pcp, sequencial_nota_saida, usuario, data_criacao) values (:ID_TABELA_PCP_REM_BENEFI,"
                           " :ID_TABELA_PCP, :SEQUENCIAL_NOTA_SAIDA, :USUARIO, :DATA_CRIACAO)"));
}

QString remessaItens()
{
    // The note and item joins are inner joins, so only shipments with an electronic note that has
    // items are listed. There is no company filter here. The parameter is the uppercase
    // :ID_TABELA_PCP.
    return QStringLiteral(R"(select /*PRG# 7174*/ t.sequencial_nota_saida, s.nota_saida, it.codigo_material, m.nome,
       it.quantidade, it.unidade_medida, it.cfop, it.id_item_nota
  from korva_pcp.tabela_pcp_rem_beneficiamento t
  join korva_mat.nota_saida s on s.sequencial_nota_saida = t.sequencial_nota_saida
  join korva_nfe.nota n on n.sequencial_nota_saida = t.sequencial_nota_saida
  join korva_nfe.item_nota it on it.id_nota = n.id_nota
  left join korva_mat.material m on m.codigo_material = it.codigo_material
 where t.id_tabela_pcp = cast(:ID_TABELA_PCP as numeric)
 order by t.sequencial_nota_saida, it.id_item_nota)");
}

// tipo_retorno 'A' and 'I' get labels; any other value gives a null description. Any note
// situation outside A, C, R, D and V reads 'Fechada'. Only notes of :codigo_empresa are returned.
QString retorno()
{
    // Incoming invoices have no entry category of their own here: the
    // model comes from the electronic invoice.
    return QStringLiteral(R"(select /*PRG# 7174*/ t.id_tabela_pcp_ret_benefi, t.id_tabela_pcp, t.sequencial_nota_entrada,
       t.tipo_retorno, t.usuario, t.data_criacao, cast(t.xmin as text) as versao_registro,
       case t.tipo_retorno when 'A' then 'Aplicado' when 'I' then 'Não Aplicado' end as descricao_tipo_retorno,
       mn.codigo, e.especie, e.serie, e.nota_entrada, e.situacao, e.sequencial_categoria_entrada,
       e.codigo_fornecedor, f.razao_social, e.data_emissao, e.data_entrada,
       case e.situacao when 'A' then 'Aberta' when 'C' then 'Cancelada' when 'R' then 'Denegada'
                       when 'D' then 'Divergente' when 'V' then 'Advertencia' else 'Fechada' end as descricao_situacao,
       substr(korva_nfe.descricao_forma_emissao(n.forma_emissao), 1, 100) as modo
  from korva_pcp.tabela_pcp_ret_beneficiamento t
  join korva_mat.nota_entrada e on e.sequencial_nota_entrada = t.sequencial_nota_entrada
  left join korva_nfe.nota n on n.sequencial_nota_entrada = e.sequencial_nota_entrada
  left join korva_fis.modelo_documento_efd mn on mn.id_modelo_documento_efd = n.id_modelo_documento_efd
  left join korva_mat.fornecedor f on f.codigo_fornecedor = e.codigo_fornecedor
 where t.id_tabela_pcp = cast(:id_tabela_pcp as numeric)
   and e.codigo_empresa = cast(:codigo_empresa as numeric)
 order by t.sequencial_nota_entrada)");
}

korva::db::UpdateObject updRetorno()
{
    // Links an incoming note to the tab together with its return kind. The column list and insert
    // mirror updRemessa, plus tipo_retorno.
    return daTabela(QStringLiteral("korva_pcp.tabela_pcp_ret_beneficiamento"), QStringLiteral("ID_TABELA_PCP_RET_BENEFI"),
                    QStringLiteral("id_tabela_pcp, sequencial_nota_entrada, tipo_retorno, usuario, data_criacao"),
                    QStringLiteral("insert /*PRG# 7174*/ into korva_pcp.tabela_pcp_ret_beneficiamento (id_tabela_pcp_ret_benefi,"
                           " id_tabela_pcp, sequencial_nota_entrada, tipo_retorno, usuario, data_criacao) values"
                           " (:ID_TABELA_PCP_RET_BENEFI, :ID_TABELA_PCP, :SEQUENCIAL_NOTA_ENTRADA, :TIPO_RETORNO, :USUARIO,"
                           " :DATA_CRIACAO)"));
}

QString retornoItens()
{
    // Each item's xmin is returned as versao_registro for updRetornoItens. The cost label is null
    // while tipo_retorno_producao_externa is unset or holds a code outside MP, SV, IS and EB.
    return QStringLiteral(R"(select /*PRG# 7174*/ t.sequencial_nota_entrada, e.nota_entrada, it.codigo_material, m.nome,
       it.quantidade, it.unidade_medida, it.cfop, it.id_item_nota, it.tipo_retorno_producao_externa,
       cast(it.xmin as text) as versao_registro,
       case it.tipo_retorno_producao_externa when 'MP' then 'Matéria-Prima' when 'SV' then 'Serviço'
            when 'IS' then 'Insumos' when 'EB' then 'Embalagem' end as descricao_tipo_custo
  from korva_pcp.tabela_pcp_ret_beneficiamento t
  join korva_mat.nota_entrada e on e.sequencial_nota_entrada = t.sequencial_nota_entrada
  join korva_nfe.nota n on n.sequencial_nota_entrada = t.sequencial_nota_entrada
  join korva_nfe.item_nota it on it.id_nota = n.id_nota
  left join korva_mat.material m on m.codigo_material = it.codigo_material
 where t.id_tabela_pcp = cast(:ID_TABELA_PCP as numeric)
 order by t.sequencial_nota_entrada, it.id_item_nota)");
}

korva::db::UpdateObject updRetornoItens()
{
    // Writes only tipo_retorno_producao_externa into the electronic invoice items, keyed by
    // ID_ITEM_NOTA. No insert statement is given.
    return daTabela(QStringLiteral("korva_nfe.item_nota"), QStringLiteral("ID_ITEM_NOTA"),
                    QStringLiteral("tipo_retorno_producao_externa"), QString(), false);
}

// --- cut mixes

QString mixCorte()
{
    // All lookups are left joins, so a mix line whose mix, origin or lot is missing still shows,
    // with null descriptions. Lines come in id order.
    return QStringLiteral(R"(select /*PRG# 7174*/ m.id_item_tabela_pcp_mix, m.id_tabela_pcp, m.id_mix_corte, m.id_procedencia,
       m.id_parametro_lote, m.data_abate, m.quantidade_programada, cast(m.xmin as text) as versao_registro,
       mc.descricao, pc.descricao as descricao_procedencia, pl.numero_lote, pl.descricao as descricao_lote
  from korva_pcp.item_tabela_pcp_mix m
  left join korva_pcp.mix_corte mc on mc.id_mix_corte = m.id_mix_corte
  left join korva_pcp.procedencia pc on pc.id_procedencia = m.id_procedencia
  left join korva_pcp.parametro_lote pl on pl.id_parametro_lote = m.id_parametro_lote
 where m.id_tabela_pcp = cast(:id_tabela_pcp as numeric)
 order by m.id_item_tabela_pcp_mix)");
}

korva::db::UpdateObject updMixCorte()
{
    // id_tabela_pcp is bound in the insert but is not among the listed columns.
    return daTabela(QStringLiteral("korva_pcp.item_tabela_pcp_mix"), QStringLiteral("ID_ITEM_TABELA_PCP_MIX"),
                    QStringLiteral("id_mix_corte, id_procedencia, id_parametro_lote, data_abate, quantidade_programada"),
                    QStringLiteral("insert /*PRG# 7174*/ into korva_pcp.item_tabela_pcp_mix (id_item_tabela_pcp_mix, id_tabela_pcp,"
                           " id_mix_corte, id_procedencia, id_parametro_lote, data_abate, quantidade_programada) values"
                           " (:ID_ITEM_TABELA_PCP_MIX, :ID_TABELA_PCP, :ID_MIX_CORTE, :ID_PROCEDENCIA, :ID_PARAMETRO_LOTE,"
                           " :DATA_ABATE, :QUANTIDADE_PROGRAMADA)"));
}

} // namespace korva::detail::sql
