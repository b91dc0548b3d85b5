-- Volume for benchmarks: :scale more production orders with their items,
-- raw material, inputs, closings, releases and history, on the demo's
-- active lines.
--
--   psql -v ON_ERROR_STOP=1 -v scale=N [-v por_dia=M] -f scale.sql
--
-- A plant keeps its past, not a busier calendar: each line gets :por_dia
-- orders a day (15 unless given), from a month ahead backwards, so more
-- orders reach further into the past while a month of the calendar holds
-- about the same orders at every volume. A second run continues where the
-- orders of the first end, so 10,000 then 90,000 more is the same plant as
-- 100,000 at once.
--
-- Runs after demo.sql and takes its lines, products, lots and inputs from
-- what the demo orders of each line use. Everything is generated inside the
-- server in a few set-based statements; keys come from the sequences.
-- Orders are marked by a description starting with "ESCALA ".

\if :{?scale}
\else
\set scale 1000
\endif
\if :{?por_dia}
\else
\set por_dia 15
\endif

set client_min_messages = warning;

begin;

-- What each active line makes, consumes and uses, as the demo orders show it.
create temp table escala_linha as
select l.id_linha_producao,
       row_number() over (order by l.id_linha_producao) - 1 as posicao,
       l.codigo_empresa,
       l.tipo_processo,
       l.descricao,
       l.utiliza_turno_producao,
       l.codigo_almoxarifado_insumo,
       l.codigo_objeto_custo,
       coalesce(l.codigo_conta_contabil_consumo, 3111) as codigo_conta_contabil,
       coalesce(l.producao_conjunta, 0) as producao_conjunta,
       e.sif,
       (select t.id_familia from korva_pcp.tabela_pcp t
         where t.id_linha_producao = l.id_linha_producao and t.id_familia is not null
         group by t.id_familia order by count(*) desc, t.id_familia limit 1) as id_familia,
       (select pl.id_parametro_lote from korva_pcp.parametro_lote pl
         where pl.codigo_empresa = l.codigo_empresa and pl.operacao = 'PR' and coalesce(pl.sobra_producao, 0) = 0
         order by pl.numero_lote limit 1) as id_parametro_lote,
       -- items leave at the last step of the group the raw material enters
       (select lp.id_processo from korva_pcp.linha_producao_processo lp
         where lp.id_linha_producao = l.id_linha_producao
           and lp.agrupar = (select lp0.agrupar from korva_pcp.linha_producao_processo lp0
                              where lp0.id_linha_producao = l.id_linha_producao order by lp0.sequencia limit 1)
         order by lp.sequencia desc limit 1) as id_processo_saida,
       (select lp.id_processo from korva_pcp.linha_producao_processo lp
         where lp.id_linha_producao = l.id_linha_producao order by lp.sequencia limit 1) as id_processo_entrada,
       array(select distinct i.sequencial_produto
               from korva_pcp.item_tabela_pcp i
               join korva_pcp.tabela_pcp t on t.id_tabela_pcp = i.id_tabela_pcp
              where t.id_linha_producao = l.id_linha_producao
              order by i.sequencial_produto) as produtos,
       array(select distinct op.sequencial_produto
               from korva_pcp.ordem_producao op
               join korva_pcp.tabela_pcp t on t.id_tabela_pcp = op.id_tabela_pcp
              where t.id_linha_producao = l.id_linha_producao
              order by op.sequencial_produto) as materias_primas,
       array(select distinct ins.codigo_material
               from korva_pcp.item_tabela_pcp_insumo ins
               join korva_pcp.tabela_pcp t on t.id_tabela_pcp = ins.id_tabela_pcp
              where t.id_linha_producao = l.id_linha_producao
              order by ins.codigo_material) as insumos
  from korva_pcp.linha_producao l
  join korva_fis.empresa e on e.codigo_empresa = l.codigo_empresa
 where l.ativa = 1;

-- Lines without raw-material rows in the demo (slaughter, external
-- processing) consume the raw materials of their family.
update escala_linha el
   set materias_primas = array(select p.sequencial_produto
                                 from korva_ven.produto p
                                 join korva_pcp.familia_materia_prima fm on fm.codigo_material = p.codigo_material
                                where fm.id_familia = el.id_familia
                                order by p.sequencial_produto)
 where cardinality(el.materias_primas) = 0;

delete from escala_linha where cardinality(produtos) = 0;

-- Inputs fall back on the usual packaging when a line used none.
update escala_linha
   set insumos = array[3001, 3006, 3007, 3008]
 where cardinality(insumos) = 0;

alter table escala_linha add primary key (posicao);
analyze escala_linha;

-- The orders: line by turns, numbered on from the generated orders already
-- there, the newest a month ahead and each day :por_dia orders of every
-- line further back; state by date (old orders closed, recent ones closing,
-- future ones planned), with paused, awaiting and cancelled ones among them.
create temp table escala_op as
with ja as (
    select count(*) as n from korva_pcp.tabela_pcp where descricao like 'ESCALA %'
), linhas as (
    select count(*) as n from escala_linha
), base as (
    select g.n,
           30 - ((g.n - 1) / (linhas.n * greatest(:por_dia, 1)))::int as d,
           (g.n % linhas.n)::bigint as posicao
      from ja, linhas, generate_series(ja.n + 1, ja.n + :scale) g(n)
)
select b.n,
       nextval('korva_pcp.sq_tabela_pcp') as id,
       b.posicao,
       current_date + b.d as dia,
       b.d,
       s.situacao,
       (s.situacao = 'C' and b.d < -3 and b.n % 10 <> 0) as fechada,
       (s.situacao = 'C' and b.d < -5 and b.n % 10 <> 0) as consumo_finalizado,
       case when s.situacao = 'C' or (s.situacao in ('A', 'P') and b.d <= 1) then 1 else 0 end as liberado
  from base b
 cross join lateral (
       select case
                  when b.n % 53 = 0 then 'X'
                  when b.d > 0 and b.n % 11 = 0 then 'W'
                  when b.d > 0 and b.n % 13 = 0 then 'P'
                  when b.d > 0 then 'A'
                  when b.d >= -3 and b.n % 17 = 0 then 'P'
                  when b.d >= -3 and b.n % 4 <> 0 then 'A'
                  else 'C'
              end::char(1) as situacao) s
 order by b.n;

analyze escala_op;

insert into korva_pcp.tabela_pcp (
    id_tabela_pcp, codigo_empresa, situacao, prioridade, origem, descricao, operacao, justificativa_reprocesso,
    data_abertura, data_programacao, id_familia, quantidade, id_linha_producao, finaliza_ordem_automatico,
    data_encerramento, data_fechamento, usuario_fechamento, data_finalizacao_consumo, usuario_finalizacao_consumo,
    lote_abate_etiqueta, turno1, turno2, turno3, turno4, ativa_entrada, ativa_saida,
    liberado, data_liberado, usuario_liberado, id_entidade_terceira, id_recepcao_produto, id_ordem_venda,
    id_tabela_pcp_mae, producao_conjunta, data_criacao)
select o.id, el.codigo_empresa, o.situacao,
       1000 + o.n,
       case when el.tipo_processo = 'D' then 'P' else el.tipo_processo end,
       'ESCALA ' || upper(el.descricao) || ' #' || o.n,
       case when o.situacao = 'W' then 'R' else 'P' end,
       case when o.situacao = 'W' then 'Reprocesso gerado para teste de volume.' end,
       o.dia - 2 + time '14:00' + (o.n % 240) * interval '1 minute',
       o.dia,
       el.id_familia,
       100 + o.n % 400,
       el.id_linha_producao,
       0,
       case when o.situacao = 'C' then o.dia + time '16:40' + (o.n % 90) * interval '1 minute' end,
       case when o.fechada then o.dia + 1 + time '10:15' end,
       case when o.fechada then 'SUPERVISOR' end,
       case when o.consumo_finalizado then o.dia + 1 end,
       case when o.consumo_finalizado then 'PLANEJADOR' end,
       0,
       el.utiliza_turno_producao, case when el.utiliza_turno_producao = 1 and o.n % 2 = 0 then 1 else 0 end, 0, 0,
       case when o.situacao = 'A' and o.liberado = 1 and o.d = 0 then 1 else 0 end,
       case when o.situacao = 'A' and o.liberado = 1 and o.d = 0 then 1 else 0 end,
       o.liberado,
       case when o.liberado = 1 then o.dia - 1 + time '17:30' end,
       case when o.liberado = 1 then 'SUPERVISOR' end,
       null, null, null, null,
       el.producao_conjunta,
       null
  from escala_op o
  join escala_linha el on el.posicao = o.posicao
 order by o.id;

-- Five items per order, cycling through the products of the line.
insert into korva_pcp.item_tabela_pcp (
    id_item_tabela_pcp, id_tabela_pcp, codigo_empresa, id_parametro_lote, id_idioma, id_layout_exp,
    sequencial_produto, situacao, data_producao, dias_congelamento, dias_validade,
    limite_minimo_peso, limite_maximo_peso, tara_embalagem, percentual_variacao_embalagem, tara_ordem_producao,
    qtd_minima_pecas, qtd_maxima_pecas, quantidade_produzir, tipo_unidade_medida, inicio_producao, tolerancia,
    rastreabilidade, data_etiqueta, imprime_validade, formato_data_etiqueta, imprime_data_producao, data_abate,
    percentual_desossa, imprime_rastreabilidade, sif, codigo_logistica, registro_rotulo, fator_rastreabilidade_desossa,
    imprime_etiqueta_pallet, quantidade_produzida_pallet, unidade_produzida_pallet, imprimir_data_abate_reprocesso,
    prioridade_producao, id_layout_etq_interna, id_layout_etiqueta_pallet, enderecar_automaticamente,
    id_endereco_almoxarifado, id_processo, gera_consumo_auto_op_destino, turno1, turno2, turno3, turno4,
    pallet_distinto, quantidade_produzida)
select nextval('korva_pcp.sq_item_tabela_pcp'),
       o.id, el.codigo_empresa, el.id_parametro_lote, 1, 1,
       p.sequencial_produto,
       case when o.situacao in ('C', 'P') then o.situacao else 'A' end,
       o.dia,
       0,
       p.dias_validade,
       coalesce(nullif(p.limite_peso_minimo, 0), 1), coalesce(nullif(p.limite_peso_maximo, 0), 999),
       coalesce(p.embalagem_coletiva, 0),
       2,
       coalesce(p.embalagem_coletiva, 0),
       1, coalesce(nullif(p.quantidade_maxima_pecas, 0), 999999999),
       case when p.movimentacao_producao = 'M' then 50 + (o.n + k.k) % 400 else 500 + ((o.n * k.k) % 40) * 100 end,
       case when p.movimentacao_producao = 'M' then 'U' else 'P' end,
       o.dia + time '05:30',
       case when p.movimentacao_producao = 'M' then 0 else 2 end,
       case when p.movimentacao_producao = 'A' then lpad(el.sif::text, 4, '0') || to_char(o.dia - 1, 'DDMMYY') || 'ØØØØ' end,
       o.dia,
       1, 'DD/MM/YYYY', 1,
       case when p.movimentacao_producao = 'A' then o.dia - 1 end,
       0, 1, el.sif, k.k, p.registro_rotulo, coalesce(p.fator_rastreabilidade_desossa, 0),
       case when p.forma_movimentacao = 'L' then 1 else 0 end,
       case when p.forma_movimentacao = 'L' then p.quantidade_caixa_pallet end,
       'C', 0,
       k.k, 2,
       case when p.forma_movimentacao = 'L' then 3 end,
       -- an item stored at an address is addressed automatically there
       case when p.id_endereco_almoxarifado is not null then 1 else 0 end,
       p.id_endereco_almoxarifado,
       el.id_processo_saida,
       0,
       el.utiliza_turno_producao, case when el.utiliza_turno_producao = 1 and o.n % 2 = 0 then 1 else 0 end, 0, 0,
       0,
       case when o.situacao = 'C' and p.movimentacao_producao = 'M' then 45 + (o.n + k.k) % 400 end
  from escala_op o
  join escala_linha el on el.posicao = o.posicao
 cross join generate_series(1, 5) k(k)
  join korva_ven.produto p
    on p.sequencial_produto = el.produtos[1 + (o.n + k.k) % cardinality(el.produtos)]
 order by o.id, k.k;

-- Three raw-material rows per order.
insert into korva_pcp.ordem_producao (
    id_ordem_producao, id_tabela_pcp, codigo_empresa, id_procedencia, quantidade, data, situacao, usuario,
    data_abate, sif, sequencial_produto, sobra, ignora_pesagem_conferencia, ignora_leitura_etiqueta,
    id_parametro_lote, id_processo, codigo_unidade_medida, turno1, turno2, turno3, turno4)
select nextval('korva_pcp.sq_ordem_producao'),
       o.id, el.codigo_empresa,
       case when p.sequencial_linha = 7 then 2 else 1 end,
       20 + (o.n * k.k) % 300,
       o.dia, 'P', 'PLANEJADOR',
       o.dia - 1, el.sif,
       p.sequencial_produto,
       0, 0, 0,
       el.id_parametro_lote,
       el.id_processo_entrada,
       p.codigo_unidade_medida,
       el.utiliza_turno_producao, case when el.utiliza_turno_producao = 1 and o.n % 2 = 0 then 1 else 0 end, 0, 0
  from escala_op o
  join escala_linha el on el.posicao = o.posicao
 cross join generate_series(1, 3) k(k)
  join korva_ven.produto p
    on p.sequencial_produto = el.materias_primas[1 + (o.n + k.k) % cardinality(el.materias_primas)]
 order by o.id, k.k;

-- Four inputs per order, each on the product of one of its items.
insert into korva_pcp.item_tabela_pcp_insumo (
    id_item_tabela_pcp_insumo, id_tabela_pcp, sequencial_produto, codigo_material, codigo_unidade_medida,
    descartar, requisicao, consumo_previsto, consumo_teorico, consumo_real, codigo_almoxarifado,
    codigo_conta_contabil, codigo_objeto_custo, usuario, data_criacao, origem, especie, permite_alteracao,
    codigo_almoxarifado_anterior, codigo_objeto_custo_anterior, insumo_rastreado)
select nextval('korva_pcp.sq_item_tabela_pcp_insumo'),
       o.id,
       case when el.producao_conjunta = 1 then null
            else el.produtos[1 + (o.n + k.k) % cardinality(el.produtos)] end,
       m.codigo_material, m.codigo_unidade_medida,
       0, 0,
       10 + (o.n * k.k) % 200,
       case when o.d <= 0 and o.liberado = 1 then 10 + (o.n * k.k) % 200 else 0 end,
       case when o.situacao = 'C' then 10 + (o.n * k.k) % 200 + (o.n % 5) else 0 end,
       el.codigo_almoxarifado_insumo,
       el.codigo_conta_contabil,
       el.codigo_objeto_custo,
       'PLANEJADOR',
       o.dia - 2 + time '14:10',
       'A',
       case when m.tipo_material = 'E' then 'E' else 'I' end,
       0,
       case when o.consumo_finalizado then el.codigo_almoxarifado_insumo end,
       case when o.consumo_finalizado then el.codigo_objeto_custo end,
       0
  from escala_op o
  join escala_linha el on el.posicao = o.posicao
 cross join generate_series(1, 4) k(k)
  join korva_mat.material m
    on m.codigo_material = el.insumos[1 + (o.n + k.k) % cardinality(el.insumos)]
 order by o.id, k.k;

-- Final closing of every order whose production is closed.
insert into korva_pcp.tabela_pcp_encerramento (
    id_tabela_pcp_encerramento, id_tabela_pcp, data_encerramento, usuario_encerramento, data_fechamento,
    usuario_fechamento, data_finalizacao_consumo, usuario_finalizacao_consumo, tipo_encerramento)
select nextval('korva_pcp.sq_tabela_pcp_encerramento'),
       o.id, o.dia, 'PLANEJADOR',
       case when o.fechada then o.dia + 1 + time '10:15' end,
       case when o.fechada then 'SUPERVISOR' end,
       case when o.consumo_finalizado then o.dia + 1 end,
       case when o.consumo_finalizado then 'PLANEJADOR' end,
       'F'
  from escala_op o
 where o.situacao = 'C'
 order by o.id;

insert into korva_pcp.tabela_pcp_liberacao (id_tabela_pcp_liberacao, id_tabela_pcp, data, usuario, estacao_trabalho, liberado)
select nextval('korva_pcp.sq_tabela_pcp_liberacao'), o.id, o.dia - 1 + time '17:30', 'SUPERVISOR', 'SUP-NOTEBOOK02', 1
  from escala_op o
 where o.liberado = 1
 order by o.id;

-- Gross requirements of the released orders' items, processed once their
-- day came; the order list reads them for every order it shows.
insert into korva_pcp.necessidade_bruta (id_item_tabela_pcp, processado)
select i.id_item_tabela_pcp, case when o.d <= 0 then 1 else 0 end
  from escala_op o
  join korva_pcp.item_tabela_pcp i on i.id_tabela_pcp = o.id
 where o.liberado = 1;

-- History: closed orders ran and were stopped at the closing; today's
-- released orders are running; industrialised ones started by their input side.
insert into korva_pcp.historico_horas_tabela_pcp (id_tabela_pcp, data_inicio, data_fim, situacao, usuario_fim)
select o.id,
       o.dia + h.inicio * interval '1 minute',
       case when h.fim is null then null
            when h.fim = -1 then o.dia + time '16:40' + (o.n % 90) * interval '1 minute'
            else o.dia + h.fim * interval '1 minute' end,
       h.situacao,
       case when h.fim is not null then 'PLANEJADOR' end
  from escala_op o
  join escala_linha el on el.posicao = o.posicao
  join (values ('C', false, 1, 'A', 330, 600),
               ('C', false, 2, 'P', 600, -1),
               ('C', true, 1, 'E', 310, 360),
               ('C', true, 2, 'A', 360, 820),
               ('C', true, 3, 'P', 820, -1),
               ('A', false, 1, 'A', 330, null),
               ('A', true, 1, 'E', 310, 360),
               ('A', true, 2, 'A', 360, null)) h(situacao_op, industrializado, ordem, situacao, inicio, fim)
    on h.situacao_op = o.situacao
   and h.industrializado = (el.tipo_processo = 'I')
 where o.liberado = 1
   and (o.situacao = 'C' or o.d = 0)
 order by o.id, h.ordem;

commit;

analyze korva_pcp.tabela_pcp;
analyze korva_pcp.item_tabela_pcp;
analyze korva_pcp.ordem_producao;
analyze korva_pcp.item_tabela_pcp_insumo;
analyze korva_pcp.tabela_pcp_encerramento;
analyze korva_pcp.tabela_pcp_liberacao;
analyze korva_pcp.historico_horas_tabela_pcp;
analyze korva_pcp.necessidade_bruta;

drop table escala_op, escala_linha;
