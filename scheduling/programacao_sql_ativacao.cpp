// Statements of switching the input and output sides of industrialised
// orders from the grid. Positional values; tag 7994 as the history package's
// callers carry it.
#include "scheduling/programacao_sql.h"

namespace korva::scheduling::programacao {

// The state of production of several orders at once ($1 keys, $2 line):
// what each side does ("A" awaiting approval, "I" started, "F" finished),
// the order's last process on its line and whether an item feeds a
// destination order by itself. Orders cancelled, or without items unless
// they come from the hanging room, have no row.
std::string controleProducao()
{
    return R"(select /*PRG# 7994*/ t.id_tabela_pcp, t.origem, t.descricao,
       to_char(t.data_programacao, 'YYYY-MM-DD') as data_programacao,
       case when t.situacao = 'W' then 'A' when h.letra in ('A', 'E') then 'I' else 'F' end as situacao_entrada,
       case when t.situacao = 'W' then 'A' when h.letra in ('A', 'S') then 'I' else 'F' end as situacao_saida,
       (select max(i.gera_consumo_auto_op_destino)
          from korva_pcp.item_tabela_pcp i
         where i.id_tabela_pcp = t.id_tabela_pcp
           and i.id_linha_producao_destino is not null
           and i.id_processo_destino is not null) as gera_consumo_auto_op_destino,
       (select i.id_processo
          from korva_pcp.item_tabela_pcp i
          join korva_pcp.linha_producao_processo lp
            on lp.id_linha_producao = t.id_linha_producao and lp.id_processo = i.id_processo
         where i.id_tabela_pcp = t.id_tabela_pcp
         order by lp.sequencia desc, i.id_processo desc
         limit 1) as id_processo
  from korva_pcp.tabela_pcp t
  cross join lateral (select pkg_historico_horas_tabela_pcp.situacao_historico(t.id_tabela_pcp) as letra) h
 where t.id_tabela_pcp = any($1::numeric[])
   and t.id_linha_producao = $2
   and coalesce(t.situacao, 'A') <> 'X'
   and (t.origem = 'T' or exists (select 1 from korva_pcp.item_tabela_pcp i where i.id_tabela_pcp = t.id_tabela_pcp)))";
}

// Other running orders of the line sharing raw material with the order
// being switched on ($1 line, $2 order, $3 its day).
std::string verificaOpAtiva()
{
    return R"(select /*PRG# 7994*/ 'O.P: ' || x.id_tabela_pcp || ' - ' || concat(x.descricao, '') || ', Matéria-Prima: '
       || concat(p.descricao, '') as descricao
  from (select distinct t.id_tabela_pcp, t.descricao, t.data_programacao, op.sequencial_produto
          from korva_pcp.tabela_pcp t
          join korva_pcp.parametros pa
            on pa.codigo_empresa = t.codigo_empresa and pa.localiza_materia_prima_desossa = 1
          join korva_pcp.ordem_producao op on op.id_tabela_pcp = t.id_tabela_pcp
         where t.origem = 'P'
           and t.id_linha_producao = $1
           and t.id_tabela_pcp <> $2
           and cast(op.data as date) = cast($3 as date)
           and exists (select 1
                         from korva_pcp.historico_horas_tabela_pcp h
                        where h.id_tabela_pcp = t.id_tabela_pcp
                          and h.situacao in ('E', 'A')
                          and h.data_inicio is not null
                          and h.data_fim is null)
           and op.sequencial_produto in (select m.sequencial_produto
                                           from korva_pcp.ordem_producao m
                                          where m.id_tabela_pcp = $2)) x
  left join korva_ven.produto p on p.sequencial_produto = x.sequencial_produto
 order by x.data_programacao, x.id_tabela_pcp, x.sequencial_produto)";
}

// The process after $2 on line $1, with whether it weighs its input by itself.
std::string proximoProcesso()
{
    return R"(select /*PRG# 7994*/ lp2.id_processo, pr.descricao, pr.pesagem_entrada
  from korva_pcp.linha_producao_processo lp
  join korva_pcp.linha_producao_processo lp2
    on lp2.id_linha_producao = lp.id_linha_producao and lp2.sequencia > lp.sequencia
  join korva_pcp.processo pr on pr.id_processo = lp2.id_processo
 where lp.id_linha_producao = $1
   and lp.id_processo = $2
 order by lp2.sequencia, lp2.id_processo
 limit 1)";
}

// The running orders of process $2 on line $1 from day $3 on that take
// raw material in it: how many and which ("OP 12, OP 15", at most 100
// characters).
std::string materiaPrimaProcesso()
{
    return R"(select /*PRG# 7994*/ count(distinct t.id_tabela_pcp) as qtde_op,
       left(string_agg(distinct 'OP ' || t.id_tabela_pcp, ', '), 100) as descricao_ops
  from korva_pcp.tabela_pcp t
  join korva_pcp.ordem_producao op on op.id_tabela_pcp = t.id_tabela_pcp and op.id_processo = $2
 where t.id_linha_producao = $1
   and cast(t.data_programacao as date) >= cast($3 as date)
   and exists (select 1
                 from korva_pcp.historico_horas_tabela_pcp h
                where h.id_tabela_pcp = t.id_tabela_pcp
                  and h.situacao in ('A', 'E')
                  and h.data_fim is null))";
}

// Each product order $1 makes in process $2, with the running orders of
// process $4 on line $3 from day $5 on that take it as raw material.
std::string itensProduzir()
{
    return R"(select /*PRG# 7994*/ concat(pr.codigo_produto, ' - ', pr.descricao) as produto,
       count(distinct t.id_tabela_pcp) as qtde_op,
       left(string_agg(distinct 'OP ' || t.id_tabela_pcp, ', '), 100) as descricao_ops
  from (select distinct i.sequencial_produto
          from korva_pcp.item_tabela_pcp i
         where i.id_tabela_pcp = $1
           and i.id_processo = $2) i
  left join korva_ven.produto pr on pr.sequencial_produto = i.sequencial_produto
  left join (korva_pcp.ordem_producao op
             join korva_pcp.tabela_pcp t
               on t.id_tabela_pcp = op.id_tabela_pcp
              and t.id_linha_producao = $3
              and cast(t.data_programacao as date) >= cast($5 as date)
              and exists (select 1
                            from korva_pcp.historico_horas_tabela_pcp h
                           where h.id_tabela_pcp = t.id_tabela_pcp
                             and h.situacao in ('A', 'E')
                             and h.data_fim is null))
         on op.sequencial_produto = i.sequencial_produto and op.id_processo = $4
 group by i.sequencial_produto, pr.codigo_produto, pr.descricao
 order by pr.codigo_produto, i.sequencial_produto)";
}

// The destination orders that may take order $2's output (company $1): on
// the destination line and process of its items, active, paused or
// awaiting, each with its input side and, per day, how many of them have
// their input running.
std::string verificaOpDestino()
{
    return R"(with destino as (
    select max(i.id_linha_producao_destino) as id_linha_producao, max(i.id_processo_destino) as id_processo
      from korva_pcp.item_tabela_pcp i
     where i.id_tabela_pcp = $2
       and i.id_linha_producao_destino is not null
       and i.id_processo_destino is not null
), candidatas as (
    select t.id_tabela_pcp, to_char(t.data_programacao, 'YYYY-MM-DD') as data_programacao,
           case when t.situacao = 'W' then 'A'
                when pkg_historico_horas_tabela_pcp.situacao_historico(t.id_tabela_pcp) in ('A', 'E') then 'I'
                else 'F' end as situacao_entrada
      from korva_pcp.tabela_pcp t
      join destino d on d.id_linha_producao = t.id_linha_producao
     where t.codigo_empresa = $1
       and t.situacao in ('W', 'A', 'P')
       and exists (select 1
                     from korva_pcp.ordem_producao op
                    where op.id_tabela_pcp = t.id_tabela_pcp
                      and op.id_processo = d.id_processo)
)
select /*PRG# 7994*/ c.id_tabela_pcp, c.data_programacao, c.situacao_entrada,
       count(*) filter (where c.situacao_entrada = 'I') over (partition by c.data_programacao) as qtde_op_ativa,
       l.descricao as descricao_linha, p.descricao as descricao_processo
  from destino d
  left join candidatas c on true
  left join korva_pcp.linha_producao l on l.id_linha_producao = d.id_linha_producao
  left join korva_pcp.processo p on p.id_processo = d.id_processo
 order by c.data_programacao, c.situacao_entrada desc, c.id_tabela_pcp)";
}

// The first product order $1 makes for its destination by itself that is
// no raw material of the destination order $2.
std::string materiaPrimaOpDestino()
{
    return R"(select /*PRG# 7994*/ concat(pr.codigo_produto, ' - ', pr.descricao) as produto
  from korva_pcp.item_tabela_pcp i
  left join korva_ven.produto pr on pr.sequencial_produto = i.sequencial_produto
 where i.id_tabela_pcp = $1
   and i.gera_consumo_auto_op_destino = 1
   and not exists (select 1
                     from korva_pcp.ordem_producao op
                    where op.id_tabela_pcp = $2
                      and op.sequencial_produto = i.sequencial_produto)
 order by pr.codigo_produto, i.id_item_tabela_pcp
 limit 1)";
}

// Order $1's items point at the raw-material line of destination order $2
// that takes their product (the latest line when it has several); only
// items whose link changes are written.
std::string vinculaOpDestino()
{
    return R"(update /*PRG# 7994*/ korva_pcp.item_tabela_pcp i
   set id_ordem_producao_processo = op.id_ordem_producao
  from (select distinct on (m.sequencial_produto) m.sequencial_produto, m.id_ordem_producao
          from korva_pcp.ordem_producao m
         where m.id_tabela_pcp = $2
         order by m.sequencial_produto, m.id_ordem_producao desc) op
 where i.id_tabela_pcp = $1
   and i.sequencial_produto = op.sequencial_produto
   and i.id_ordem_producao_processo is distinct from op.id_ordem_producao)";
}

// Whether the order is closed: concluded or with its closing date. A
// missing order is not.
std::string ordemEncerrada()
{
    return R"(select /*PRG# 7994*/ count(*) as encerrada
  from korva_pcp.tabela_pcp t
 where t.id_tabela_pcp = $1
   and (t.situacao = 'C' or t.data_encerramento is not null))";
}

std::string ativaDesativa()
{
    return "call /*PRG# 7994*/ pkg_historico_horas_tabela_pcp.ativa_desativa($1, $2, $3)";
}

std::string opAbertas()
{
    return "select /*PRG# 7994*/ pkg_tabela_pcp.op_abertas($1, $2) as retorno";
}

// The side's flag as stored ($1 order; "ativa_entrada" or "ativa_saida" from
// the program, never from input).
std::string flagArmazenado(bool entrada)
{
    return entrada ? "select /*PRG# 7994*/ coalesce(ativa_entrada, 0) as flag from korva_pcp.tabela_pcp where id_tabela_pcp = $1"
                   : "select /*PRG# 7994*/ coalesce(ativa_saida, 0) as flag from korva_pcp.tabela_pcp where id_tabela_pcp = $1";
}

} // namespace korva::scheduling::programacao
