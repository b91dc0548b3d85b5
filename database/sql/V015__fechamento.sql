-- Final closing and reopening of a production order: the stock and cost
-- effects of what the order consumed.
--
--   korva_mat.movimento_estoque               stock movements of materials per warehouse
--   korva_mat.estoque_atual                   balance of a material in a warehouse
--   korva_pcp.tabela_pcp_conta_corrente       product stock-outs a closing booked, and their reversal
--   pkg_tabela_pcp.fechar_ordem_producao      final closing of an order or of one of its closings
--   pkg_tabela_pcp.reabrir_ordem_producao     its reopening
--
-- The scheduling and detail screens call the two procedures inside the
-- transaction of the closing, which goes on with the stock check, the
-- webhooks and the pre-label cleanup and only then commits: the procedures
-- commit nothing, so any later failure takes their bookings back as well.

------------------------------------------------------------------------------
-- Material stock
------------------------------------------------------------------------------

-- Every entry into and exit from a warehouse, one row each; the stock of a
-- material in a warehouse is the sum of its rows. Rows are never changed or
-- deleted: a booking is undone by a counter-movement that names it, so the
-- history shows what was booked, when and by whom. The planner reads them;
-- only the closing routines (running as the owner) write them.
create sequence korva_mat.sq_movimento_estoque;
create table korva_mat.movimento_estoque (
    id_movimento_estoque numeric(15) not null default nextval('korva_mat.sq_movimento_estoque'),
    codigo_material numeric(15) not null,           -- -> korva_mat.material
    codigo_almoxarifado numeric(15) not null,       -- -> korva_mat.almoxarifado
    data_movimento timestamp(0) not null default clock_timestamp()::timestamp(0),
    operacao varchar(1) not null,                   -- 'E' entry, 'S' exit
    quantidade numeric not null,                    -- in the material's unit; always above 0, operacao gives the sign
    id_tabela_pcp numeric(15),                      -- order whose closing booked it; null for other origins
    id_tabela_pcp_encerramento numeric(15),         -- the order's closing; null when booked for the order as a whole
    codigo_conta_contabil numeric(15),              -- ledger account the consumption is charged to
    codigo_objeto_custo numeric(15),                -- cost object; null when none
    id_movimento_estornado numeric(15),             -- the movement this one cancels; null on an original booking
    usuario varchar(4000) not null default korva.usuario(),
    constraint pk_movimento_estoque primary key (id_movimento_estoque),
    constraint ck_movimento_estoque_operacao check (operacao in ('E', 'S')),
    constraint ck_movimento_estoque_quantidade check (quantidade > 0),
    constraint fk_movimento_estoque_codigo_material
        foreign key (codigo_material) references korva_mat.material (codigo_material),
    constraint fk_movimento_estoque_codigo_almoxarifado
        foreign key (codigo_almoxarifado) references korva_mat.almoxarifado (codigo_almoxarifado),
    constraint fk_movimento_estoque_id_tabela_pcp
        foreign key (id_tabela_pcp) references korva_pcp.tabela_pcp (id_tabela_pcp),
    constraint fk_movimento_estoque_id_movimento_estornado
        foreign key (id_movimento_estornado) references korva_mat.movimento_estoque (id_movimento_estoque)
);
comment on table korva_mat.movimento_estoque is
    'Stock movements of materials per warehouse; the stock is the sum of the rows (korva_mat.estoque_atual). '
    'Never changed or deleted: a booking is undone by a counter-movement naming it in id_movimento_estornado';
comment on column korva_mat.movimento_estoque.operacao is '''E'' entry, ''S'' exit';
comment on column korva_mat.movimento_estoque.quantidade is 'in the material''s unit; above 0, operacao gives the sign';
comment on column korva_mat.movimento_estoque.id_tabela_pcp is 'order whose final closing booked the movement';
comment on column korva_mat.movimento_estoque.id_tabela_pcp_encerramento is
    'closing of the order the movement belongs to; null when booked for the order as a whole';
comment on column korva_mat.movimento_estoque.codigo_conta_contabil is 'ledger account the consumption is charged to';
comment on column korva_mat.movimento_estoque.codigo_objeto_custo is 'cost object the consumption is charged to; null when none';
comment on column korva_mat.movimento_estoque.id_movimento_estornado is
    'the movement this one cancels (reopening of a closing); null on an original booking';

-- The balance is read per material and warehouse; a closing and its
-- reopening look up the movements of one order.
create index ix_movimento_estoque_material_almoxarifado
    on korva_mat.movimento_estoque (codigo_material, codigo_almoxarifado);
create index ix_movimento_estoque_id_tabela_pcp
    on korva_mat.movimento_estoque (id_tabela_pcp, id_tabela_pcp_encerramento);
-- A movement is cancelled at most once.
create unique index ux_movimento_estoque_id_movimento_estornado
    on korva_mat.movimento_estoque (id_movimento_estornado);

-- Stock of a material in a warehouse today: every movement booked so far.
-- A material or warehouse not given, or without movements, has none.
create function korva_mat.estoque_atual(p_codigo_material numeric, p_codigo_almoxarifado numeric)
    returns numeric
    language sql stable
    set search_path = pg_catalog, pg_temp
as $$
    select coalesce(sum(case m.operacao when 'E' then m.quantidade else -m.quantidade end), 0)
      from korva_mat.movimento_estoque m
     where m.codigo_material = p_codigo_material
       and m.codigo_almoxarifado = p_codigo_almoxarifado
$$;
comment on function korva_mat.estoque_atual(numeric, numeric) is
    'stock of a material in a warehouse: entries minus exits of korva_mat.movimento_estoque; 0 without movements';

------------------------------------------------------------------------------
-- Components taken out of product stock by a closing
------------------------------------------------------------------------------

-- Product stock movements have no sequence of their own in this schema; the
-- closing draws their keys from this one, past every key already used.
create sequence korva_ven.sq_conta_corrente_produto;
do $$
begin
    perform setval('korva_ven.sq_conta_corrente_produto',
                   (coalesce((select max(c.seq_conta_corrente) from korva_ven.conta_corrente_produto c), 0) + 1)::bigint,
                   false);
end
$$;

-- Which product stock-outs (korva_ven.conta_corrente_produto) the final
-- closing of an order booked for the components of its weighed composed
-- products, and the entry that cancelled each one when it was reopened.
-- The product stock rows carry only the order as their document, not the
-- closing, so this is how a reopening finds what its own closing booked.
create table korva_pcp.tabela_pcp_conta_corrente (
    seq_conta_corrente numeric(15) not null,     -- the stock-out -> korva_ven.conta_corrente_produto
    id_tabela_pcp numeric(15) not null,
    id_tabela_pcp_encerramento numeric(15),      -- null when booked for the order as a whole
    seq_conta_corrente_estorno numeric(15),      -- the entry that cancelled it; null while in force
    constraint pk_tabela_pcp_conta_corrente primary key (seq_conta_corrente),
    constraint fk_tabela_pcp_conta_corrente_id_tabela_pcp
        foreign key (id_tabela_pcp) references korva_pcp.tabela_pcp (id_tabela_pcp)
);
comment on table korva_pcp.tabela_pcp_conta_corrente is
    'Product stock-outs (korva_ven.conta_corrente_produto) a final closing booked for the components of the '
    'order''s weighed composed products, with the entry that cancelled each one on reopening';
comment on column korva_pcp.tabela_pcp_conta_corrente.id_tabela_pcp_encerramento is
    'closing of the order that booked the stock-out; null when booked for the order as a whole';
comment on column korva_pcp.tabela_pcp_conta_corrente.seq_conta_corrente_estorno is
    'the opposite entry booked when the closing was reopened; null while the stock-out is in force';
create index ix_tabela_pcp_conta_corrente_id_tabela_pcp
    on korva_pcp.tabela_pcp_conta_corrente (id_tabela_pcp, id_tabela_pcp_encerramento);

------------------------------------------------------------------------------
-- Inputs without stock: one session's list
------------------------------------------------------------------------------

-- The closing lists there the inputs it could not take out of stock, under
-- the session's process id, and the screen reads them right after, in the
-- same transaction. A planner sees only the rows of the own session, as
-- with the IN-clause lists; the closing routine writes as the owner.
alter table korva_pcp.temp_item_consumo_sem_estoque enable row level security;
create policy temp_item_consumo_sem_estoque_propria on korva_pcp.temp_item_consumo_sem_estoque
    for select to korva_user
    using (id_sessao = pg_catalog.pg_backend_pid());

------------------------------------------------------------------------------
-- What a closing books
------------------------------------------------------------------------------

-- What the inputs (korva_pcp.item_tabela_pcp_insumo) of an order consumed:
-- all of them for the order as a whole (p_id_encerramento null), those of
-- the closing otherwise. Each input counts its real consumption as the
-- consumption screen keeps it: a discarded input consumes nothing, a
-- tracked one what was recorded against it (korva_pcp.entrada_insumos_rastreados,
-- nothing when none), any other its CONSUMO_REAL (nothing when empty).
-- One row per material, warehouse, ledger account and cost object (0 is
-- none) the inputs carry, with what adds up to more than nothing.
create function pkg_tabela_pcp.consumo_fechamento(p_id_tabela_pcp numeric, p_id_encerramento numeric)
    returns table (
        codigo_material numeric,
        codigo_almoxarifado numeric,
        codigo_conta_contabil numeric,
        codigo_objeto_custo numeric,
        quantidade numeric)
    language sql stable
    set search_path = pg_catalog, pg_temp
as $$
    select c.codigo_material, c.codigo_almoxarifado, c.codigo_conta_contabil, c.codigo_objeto_custo, c.quantidade
      from (select ins.codigo_material,
                   ins.codigo_almoxarifado,
                   ins.codigo_conta_contabil,
                   nullif(ins.codigo_objeto_custo, 0) as codigo_objeto_custo,
                   sum(case
                           when coalesce(ins.descartar, 0) = 1 then 0
                           when coalesce(ins.insumo_rastreado, 0) = 1
                               then coalesce((select sum(r.quantidade)
                                                from korva_pcp.entrada_insumos_rastreados r
                                               where r.id_item_tabela_pcp_insumos = ins.id_item_tabela_pcp_insumo), 0)
                           else coalesce(ins.consumo_real, 0)
                       end) as quantidade
              from korva_pcp.item_tabela_pcp_insumo ins
             where ins.id_tabela_pcp = p_id_tabela_pcp
               and (p_id_encerramento is null or ins.id_tabela_pcp_encerramento = p_id_encerramento)
               and ins.codigo_material is not null
             group by 1, 2, 3, 4) c
     where c.quantidade > 0
$$;

-- The components taken out of product stock when an order is closed: for
-- every weighing (korva_pec.pesagem_desossa, of the closing when one is
-- given) of a raw-material line of the order whose product is a composed
-- product (parent in korva_ven.composicao), each component counts what the
-- composition takes of it (null or 0 as 1) and the weighing's weight shared
-- among the components in the same proportion. One row per component with
-- both sums above 0 (weights to 5 decimals).
create function pkg_tabela_pcp.componentes_fechamento(p_id_tabela_pcp numeric, p_id_encerramento numeric)
    returns table (
        sequencial_produto numeric,
        quantidade numeric,
        quantidade2 numeric)
    language sql stable
    set search_path = pg_catalog, pg_temp
as $$
    select s.sequencial_produto, s.quantidade, s.quantidade2
      from (select p.sequencial_produto_filho as sequencial_produto,
                   sum(p.por_unidade) as quantidade,
                   round(sum(coalesce(p.peso, 0) * p.por_unidade / p.total_unidades), 5) as quantidade2
              from (select c.sequencial_produto_filho,
                           pd.peso,
                           coalesce(nullif(c.quantidade, 0), 1) as por_unidade,
                           sum(coalesce(nullif(c.quantidade, 0), 1))
                               over (partition by pd.id_pesagem_desossa, c.sequencial_produto_pai) as total_unidades
                      from korva_pcp.ordem_producao op
                      join korva_pec.pesagem_desossa pd on pd.id_ordem_producao = op.id_ordem_producao
                      join korva_ven.composicao c on c.sequencial_produto_pai = op.sequencial_produto
                     where op.id_tabela_pcp = p_id_tabela_pcp
                       and (p_id_encerramento is null or pd.id_tabela_pcp_encerramento = p_id_encerramento)) p
             group by p.sequencial_produto_filho) s
     where s.quantidade > 0
       and s.quantidade2 > 0
$$;

------------------------------------------------------------------------------
-- Final closing
------------------------------------------------------------------------------

-- Books the final closing of an order (p_id_tabela_pcp_encerramento 0) or of
-- one of its closings (its key, on lines that close orders in preparation).
--
-- The order row is locked first: a second station closing the same order
-- waits here until the first one's transaction ends and then finds it
-- closed, so an order is never booked twice. Refused, with nothing written:
-- an unknown order or a closing of another order; an order (or closing)
-- already finally closed; production not closed yet (the order not 'C' with
-- a closing date, or the closing without a closing date).
--
-- What was consumed: the inputs (korva_pcp.item_tabela_pcp_insumo) of the
-- order, all of them for 0 and those of the closing otherwise, each with
-- its real consumption as the consumption screen keeps it: discarded inputs
-- consume nothing, tracked inputs what was recorded against them
-- (korva_pcp.entrada_insumos_rastreados). Per material and warehouse the
-- total must be in stock today. The session's list of inputs without stock
-- for the order is replaced by the materials and warehouses short of it
-- (an input without a warehouse has no stock to draw from); when there is
-- any, nothing is booked and the order stays as it was: the caller reads
-- the list and rolls back. Closings of different orders drawing on the
-- same stock at the same moment are not kept apart: each checks the stock
-- it sees. Holding the stock instead would make every closing of the plant
-- wait for the slowest one's webhooks, which run before its commit.
--
-- Otherwise, in one go:
--   - one exit per material, warehouse, ledger account and cost object the
--     inputs carry, with the order and the closing (the cost effect);
--   - for the order's raw-material lines whose product is a composed product
--     (korva_ven.composicao parent) and that were weighed
--     (korva_pec.pesagem_desossa; of the closing when one is given), one
--     product stock-out per component with the order as its document, of
--     the lowest movement type classified 'R' (reclassification):
--     quantity = the weighings times what the composition takes of the
--     component, second quantity = the weight, shared among the components
--     in proportion to what the composition takes of each. The
--     reclassification webhook sent in the same transaction lists exactly
--     the components with such a stock-out. Without any movement type
--     classified 'R' the closing is refused rather than booked half;
--   - the order (closing 0, or a closing of kind 'F') and the closing row
--     get DATA_FECHAMENTO and USUARIO_FECHAMENTO.
create procedure pkg_tabela_pcp.fechar_ordem_producao(
    p_id_tabela_pcp numeric,
    p_id_tabela_pcp_encerramento numeric)
    language plpgsql
    security definer
    set search_path = pg_catalog, pg_temp
as $$
declare
    v_id_encerramento numeric := nullif(p_id_tabela_pcp_encerramento, 0);
    v_situacao varchar;
    v_data_encerramento timestamp;
    v_data_fechamento timestamp;
    v_enc_data_encerramento timestamp;
    v_enc_data_fechamento timestamp;
    v_tipo_encerramento varchar;
    v_agora timestamp(0);
    v_usuario varchar := korva.usuario();
    v_tipo_movimentacao numeric;
begin
    perform pkg_korva.verifica_ordem_permitida(p_id_tabela_pcp);

    select t.situacao, t.data_encerramento, t.data_fechamento
      into v_situacao, v_data_encerramento, v_data_fechamento
      from korva_pcp.tabela_pcp t
     where t.id_tabela_pcp = p_id_tabela_pcp
       for update;
    if not found then
        raise exception 'Ordem de Produção % não cadastrada.', p_id_tabela_pcp
            using errcode = 'P0002';
    end if;
    if v_id_encerramento is not null then
        select e.data_encerramento, e.data_fechamento, e.tipo_encerramento
          into v_enc_data_encerramento, v_enc_data_fechamento, v_tipo_encerramento
          from korva_pcp.tabela_pcp_encerramento e
         where e.id_tabela_pcp_encerramento = v_id_encerramento
           and e.id_tabela_pcp = p_id_tabela_pcp
           for update;
        if not found then
            raise exception 'Encerramento % não pertence à Ordem de Produção %.', v_id_encerramento, p_id_tabela_pcp
                using errcode = 'P0002';
        end if;
    end if;

    if v_data_fechamento is not null then
        raise exception 'Operação não permitida! A Ordem de Produção >> % << ja está fechada. Por favor, verifique!',
            p_id_tabela_pcp
            using errcode = '55000';
    end if;
    if v_enc_data_fechamento is not null then
        raise exception 'Operação não permitida! O Encerramento % da Ordem de Produção >> % << já está fechado. Por favor, verifique!',
            v_id_encerramento, p_id_tabela_pcp
            using errcode = '55000';
    end if;
    if v_id_encerramento is null
       and (v_data_encerramento is null or v_situacao is distinct from 'C') then
        raise exception 'É Necessário Encerrar a Ordem de Produção! A produção da Ordem de Produção >> % << não está encerrada.',
            p_id_tabela_pcp
            using errcode = '55000';
    end if;
    if v_id_encerramento is not null and v_enc_data_encerramento is null then
        raise exception 'É Necessário Encerrar a Ordem de Produção! O Encerramento % da Ordem de Produção >> % << não está encerrado.',
            v_id_encerramento, p_id_tabela_pcp
            using errcode = '55000';
    end if;

    -- The session's list for this order is replaced; other orders' rows and
    -- other sessions' rows stay.
    delete from korva_pcp.temp_item_consumo_sem_estoque s
     where s.id_sessao = pg_backend_pid()
       and s.id_tabela_pcp = p_id_tabela_pcp;
    insert into korva_pcp.temp_item_consumo_sem_estoque
           (id_sessao, id_tabela_pcp, codigo_material, descricao, qtde, qtde_estoque,
            codigo_almoxarifado, codigo_unidade_medida)
    select pg_backend_pid(),
           p_id_tabela_pcp,
           c.codigo_material,
           m.nome,
           c.quantidade,
           e.estoque,
           c.codigo_almoxarifado,
           m.codigo_unidade_medida
      from (select f.codigo_material, f.codigo_almoxarifado, sum(f.quantidade) as quantidade
              from pkg_tabela_pcp.consumo_fechamento(p_id_tabela_pcp, v_id_encerramento) f
             group by f.codigo_material, f.codigo_almoxarifado) c
      left join korva_mat.material m on m.codigo_material = c.codigo_material
     cross join lateral (select korva_mat.estoque_atual(c.codigo_material, c.codigo_almoxarifado) as estoque) e
     where c.quantidade > e.estoque
     order by c.codigo_material, c.codigo_almoxarifado;
    if found then
        return;
    end if;

    if exists (select 1 from pkg_tabela_pcp.componentes_fechamento(p_id_tabela_pcp, v_id_encerramento)) then
        select t.codigo_tipo_movimentacao
          into v_tipo_movimentacao
          from korva_mat.tipo_movimentacao t
         where t.classificacao = 'R'
         order by t.codigo_tipo_movimentacao
         limit 1;
        if v_tipo_movimentacao is null then
            raise exception 'Não há Tipo de Movimentação de reclassificação (classificação "R") cadastrado para a baixa dos componentes da Ordem de Produção >> % <<. Por favor, verifique!',
                p_id_tabela_pcp
                using errcode = '55000';
        end if;
    end if;

    v_agora := clock_timestamp()::timestamp(0);

    insert into korva_mat.movimento_estoque
           (codigo_material, codigo_almoxarifado, data_movimento, operacao, quantidade,
            id_tabela_pcp, id_tabela_pcp_encerramento, codigo_conta_contabil, codigo_objeto_custo, usuario)
    select f.codigo_material, f.codigo_almoxarifado, v_agora, 'S', f.quantidade,
           p_id_tabela_pcp, v_id_encerramento, f.codigo_conta_contabil, f.codigo_objeto_custo, v_usuario
      from pkg_tabela_pcp.consumo_fechamento(p_id_tabela_pcp, v_id_encerramento) f
     order by f.codigo_material, f.codigo_almoxarifado, f.codigo_conta_contabil nulls first,
              f.codigo_objeto_custo nulls first;

    with novos as materialized (
        select nextval('korva_ven.sq_conta_corrente_produto') as seq_conta_corrente, c.*
          from (select f.*
                  from pkg_tabela_pcp.componentes_fechamento(p_id_tabela_pcp, v_id_encerramento) f
                 order by f.sequencial_produto) c
    ),
    saidas as (
        insert into korva_ven.conta_corrente_produto
               (seq_conta_corrente, sequencial_produto, codigo_tipo_movimentacao, documento, operacao,
                quantidade, quantidade2)
        select n.seq_conta_corrente, n.sequencial_produto, v_tipo_movimentacao, p_id_tabela_pcp, 'S',
               n.quantidade, n.quantidade2
          from novos n
        returning seq_conta_corrente
    )
    insert into korva_pcp.tabela_pcp_conta_corrente (seq_conta_corrente, id_tabela_pcp, id_tabela_pcp_encerramento)
    select s.seq_conta_corrente, p_id_tabela_pcp, v_id_encerramento
      from saidas s;

    if v_id_encerramento is null or v_tipo_encerramento = 'F' then
        update korva_pcp.tabela_pcp t
           set data_fechamento = v_agora,
               usuario_fechamento = v_usuario
         where t.id_tabela_pcp = p_id_tabela_pcp;
    end if;
    if v_id_encerramento is not null then
        update korva_pcp.tabela_pcp_encerramento e
           set data_fechamento = v_agora,
               usuario_fechamento = v_usuario
         where e.id_tabela_pcp_encerramento = v_id_encerramento;
    end if;
end
$$;

------------------------------------------------------------------------------
-- Reopening
------------------------------------------------------------------------------

-- Undoes the final closing of an order (p_id_tabela_pcp_encerramento 0) or
-- of one of its closings. Refused, with nothing written: an unknown order
-- or a closing of another order; an order (or closing) not finally closed;
-- a closing while a later closing of the order is still finally closed
-- (they are reopened newest first). The order row is locked first, as when
-- closing.
--
-- Nothing booked is deleted: every stock exit of the order (of the closing)
-- still in force gets its counter-movement, and every product stock-out of
-- the components an opposite entry ('E', same product, type, document and
-- quantities). The stock-outs stay, so the reclassification webhook sent
-- with the reopening lists the same lines as the one sent with the closing.
-- Then the stamps of the closing are cleared where the closing set them.
create procedure pkg_tabela_pcp.reabrir_ordem_producao(
    p_id_tabela_pcp numeric,
    p_id_tabela_pcp_encerramento numeric)
    language plpgsql
    security definer
    set search_path = pg_catalog, pg_temp
as $$
declare
    v_id_encerramento numeric := nullif(p_id_tabela_pcp_encerramento, 0);
    v_data_fechamento timestamp;
    v_enc_data_fechamento timestamp;
    v_tipo_encerramento varchar;
    v_posterior numeric;
    v_agora timestamp(0);
    v_usuario varchar := korva.usuario();
begin
    perform pkg_korva.verifica_ordem_permitida(p_id_tabela_pcp);

    select t.data_fechamento
      into v_data_fechamento
      from korva_pcp.tabela_pcp t
     where t.id_tabela_pcp = p_id_tabela_pcp
       for update;
    if not found then
        raise exception 'Ordem de Produção % não cadastrada.', p_id_tabela_pcp
            using errcode = 'P0002';
    end if;
    if v_id_encerramento is not null then
        select e.data_fechamento, e.tipo_encerramento
          into v_enc_data_fechamento, v_tipo_encerramento
          from korva_pcp.tabela_pcp_encerramento e
         where e.id_tabela_pcp_encerramento = v_id_encerramento
           and e.id_tabela_pcp = p_id_tabela_pcp
           for update;
        if not found then
            raise exception 'Encerramento % não pertence à Ordem de Produção %.', v_id_encerramento, p_id_tabela_pcp
                using errcode = 'P0002';
        end if;
    end if;

    if v_id_encerramento is null and v_data_fechamento is null then
        raise exception 'Operação não permitida! A Ordem de Produção >> % << não está fechada. Por favor, verifique!',
            p_id_tabela_pcp
            using errcode = '55000';
    end if;
    if v_id_encerramento is not null then
        if v_enc_data_fechamento is null then
            raise exception 'Operação não permitida! O Encerramento % da Ordem de Produção >> % << não está fechado. Por favor, verifique!',
                v_id_encerramento, p_id_tabela_pcp
                using errcode = '55000';
        end if;
        select e.id_tabela_pcp_encerramento
          into v_posterior
          from korva_pcp.tabela_pcp_encerramento e
         where e.id_tabela_pcp = p_id_tabela_pcp
           and e.id_tabela_pcp_encerramento > v_id_encerramento
           and e.data_fechamento is not null
         order by e.id_tabela_pcp_encerramento desc
         limit 1;
        if v_posterior is not null then
            raise exception 'Operação não permitida! O Encerramento % da Ordem de Produção >> % << está fechado; reabra-o antes do Encerramento %.',
                v_posterior, p_id_tabela_pcp, v_id_encerramento
                using errcode = '55000';
        end if;
    end if;

    v_agora := clock_timestamp()::timestamp(0);

    insert into korva_mat.movimento_estoque
           (codigo_material, codigo_almoxarifado, data_movimento, operacao, quantidade,
            id_tabela_pcp, id_tabela_pcp_encerramento, codigo_conta_contabil, codigo_objeto_custo,
            id_movimento_estornado, usuario)
    select m.codigo_material, m.codigo_almoxarifado, v_agora,
           case m.operacao when 'S' then 'E' else 'S' end, m.quantidade,
           m.id_tabela_pcp, m.id_tabela_pcp_encerramento, m.codigo_conta_contabil, m.codigo_objeto_custo,
           m.id_movimento_estoque, v_usuario
      from korva_mat.movimento_estoque m
     where m.id_tabela_pcp = p_id_tabela_pcp
       and m.id_tabela_pcp_encerramento is not distinct from v_id_encerramento
       and m.id_movimento_estornado is null
       and not exists (select 1
                         from korva_mat.movimento_estoque x
                        where x.id_movimento_estornado = m.id_movimento_estoque)
     order by m.id_movimento_estoque;

    with abertas as materialized (
        select nextval('korva_ven.sq_conta_corrente_produto') as seq_conta_corrente_estorno, a.seq_conta_corrente
          from (select l.seq_conta_corrente
                  from korva_pcp.tabela_pcp_conta_corrente l
                 where l.id_tabela_pcp = p_id_tabela_pcp
                   and l.id_tabela_pcp_encerramento is not distinct from v_id_encerramento
                   and l.seq_conta_corrente_estorno is null
                 order by l.seq_conta_corrente) a
    ),
    entradas as (
        insert into korva_ven.conta_corrente_produto
               (seq_conta_corrente, sequencial_produto, codigo_tipo_movimentacao, documento, operacao,
                quantidade, quantidade2)
        select a.seq_conta_corrente_estorno, c.sequencial_produto, c.codigo_tipo_movimentacao, c.documento, 'E',
               c.quantidade, c.quantidade2
          from abertas a
          join korva_ven.conta_corrente_produto c on c.seq_conta_corrente = a.seq_conta_corrente
    )
    update korva_pcp.tabela_pcp_conta_corrente l
       set seq_conta_corrente_estorno = a.seq_conta_corrente_estorno
      from abertas a
     where l.seq_conta_corrente = a.seq_conta_corrente;

    if v_id_encerramento is null or v_tipo_encerramento = 'F' then
        update korva_pcp.tabela_pcp t
           set data_fechamento = null,
               usuario_fechamento = null
         where t.id_tabela_pcp = p_id_tabela_pcp;
    end if;
    if v_id_encerramento is not null then
        update korva_pcp.tabela_pcp_encerramento e
           set data_fechamento = null,
               usuario_fechamento = null
         where e.id_tabela_pcp_encerramento = v_id_encerramento;
    end if;
end
$$;

------------------------------------------------------------------------------
-- Who may do what
------------------------------------------------------------------------------

-- The planner reads stock and what closings booked, and changes them only
-- through the two procedures, which run as the owner and check the order's
-- company themselves.
grant select on korva_mat.movimento_estoque, korva_pcp.tabela_pcp_conta_corrente to korva_user;
revoke execute on function korva_mat.estoque_atual(numeric, numeric) from public;
revoke execute on function pkg_tabela_pcp.consumo_fechamento(numeric, numeric) from public;
revoke execute on function pkg_tabela_pcp.componentes_fechamento(numeric, numeric) from public;
revoke execute on procedure pkg_tabela_pcp.fechar_ordem_producao(numeric, numeric) from public;
revoke execute on procedure pkg_tabela_pcp.reabrir_ordem_producao(numeric, numeric) from public;
grant execute on function korva_mat.estoque_atual(numeric, numeric) to korva_user;
grant execute on function pkg_tabela_pcp.consumo_fechamento(numeric, numeric) to korva_user;
grant execute on function pkg_tabela_pcp.componentes_fechamento(numeric, numeric) to korva_user;
grant execute on procedure pkg_tabela_pcp.fechar_ordem_producao(numeric, numeric) to korva_user;
grant execute on procedure pkg_tabela_pcp.reabrir_ordem_producao(numeric, numeric) to korva_user;
