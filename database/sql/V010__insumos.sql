-- Inputs of an order: what its items' technical sheets ask for besides the
-- raw material (packaging, casings, spices...), kept in
-- korva_pcp.item_tabela_pcp_insumo, and the ledger account they are booked on.
--
--   pkg_ficha_tecnica.ficha_item        the sheet an order item is made by
--   pkg_ficha_tecnica.explode_ficha     sheets flattened into what one unit takes of each material
--   pkg_tabela_pcp.conta_contabil_insumo  consumption account of a material
--   pkg_tabela_pcp.calc_ficha_tecnica_consumido   inputs of an order as a whole
--   pkg_tabela_pcp.calc_ficha_tecnica_consum_parc inputs of one partial closing of an order
--   pkg_ficha_tecnica.consumo_teorico   (rewritten) a day's theoretical consumption
--
-- The detail screen recomputes an order's inputs after every item it saves,
-- so the routines work set-wise: a fixed handful of statements per call,
-- whatever the size of the order or the depth of its sheets.

------------------------------------------------------------------------------
-- Tables and columns
------------------------------------------------------------------------------

-- Whether the plant may change an input of this sheet item during
-- production (discard it, book it as packaging or input). Null means 0.
alter table korva_pcp.ficha_tecnica_item add column permite_alteracao numeric(1);
comment on column korva_pcp.ficha_tecnica_item.permite_alteracao is
    '1 = the inputs generated from this item may be changed on the order (discarded, kind changed); null means 0';

-- Consumption account of the inputs of a company, by material or by kind of
-- material (korva_mat.material.tipo_material: 'E' packaging, 'I' input...).
-- It answers lines that have no consumption account of their own. A row of
-- the material wins over a row of its kind; a branch without rows of its
-- own uses those of the company it belongs to (korva_fis.filial).
create sequence korva_pcp.sq_conta_contabil_insumo;
create table korva_pcp.conta_contabil_insumo (
    id_conta_contabil_insumo numeric(15) not null default nextval('korva_pcp.sq_conta_contabil_insumo'),
    codigo_empresa numeric(15) not null,           -- -> korva_fis.empresa
    codigo_material numeric(15),                   -- -> korva_mat.material; null on a row of a kind
    tipo_material varchar(1),                      -- kind of material; null on a row of a material
    codigo_conta_contabil numeric(15) not null,    -- -> korva_fis.conta_contabil
    constraint pk_conta_contabil_insumo primary key (id_conta_contabil_insumo),
    constraint ck_conta_contabil_insumo_material_ou_tipo
        check ((codigo_material is null) <> (tipo_material is null)),
    constraint fk_conta_contabil_insumo_codigo_empresa
        foreign key (codigo_empresa) references korva_fis.empresa (codigo_empresa),
    constraint fk_conta_contabil_insumo_codigo_material
        foreign key (codigo_material) references korva_mat.material (codigo_material),
    constraint fk_conta_contabil_insumo_codigo_conta_contabil
        foreign key (codigo_conta_contabil) references korva_fis.conta_contabil (codigo_conta_contabil)
);
comment on table korva_pcp.conta_contabil_insumo is
    'Consumption account of inputs per company, by material or by kind of material (tipo_material); '
    'read by pkg_tabela_pcp.conta_contabil_insumo when the production line has no consumption account';
comment on column korva_pcp.conta_contabil_insumo.codigo_material is 'the material; null on a row of a kind of material';
comment on column korva_pcp.conta_contabil_insumo.tipo_material is
    'kind of material as korva_mat.material.tipo_material; null on a row of a material';
-- One account per material and per kind within a company.
create unique index ux_conta_contabil_insumo_material
    on korva_pcp.conta_contabil_insumo (codigo_empresa, codigo_material) where codigo_material is not null;
create unique index ux_conta_contabil_insumo_tipo
    on korva_pcp.conta_contabil_insumo (codigo_empresa, tipo_material) where tipo_material is not null;

-- Lookups the routines below make for every item of an order: the products
-- made of a material (a material some product is made of is raw material,
-- not an input), the companies a branch belongs to.
create index ix_produto_codigo_material on korva_ven.produto (codigo_material);
create index ix_filial_codigo_empresa_filial on korva_fis.filial (codigo_empresa_filial);

grant select on korva_pcp.conta_contabil_insumo to korva_user;

------------------------------------------------------------------------------
-- Technical sheets
------------------------------------------------------------------------------

-- The sheet an order item is made by: the one its sales order names for the
-- product (the first item of the sales order with that product), else the
-- product's own. The same rule tells the detail screen which products lack
-- a sheet. Left without settings so that the planner can fold it into the
-- statements that call it.
create function pkg_ficha_tecnica.ficha_item(p_id_ordem_venda numeric, p_sequencial_produto numeric)
    returns numeric
    language sql stable
as $$
    select coalesce((select ovi.id_ficha_tecnica
                       from korva_ven.ordem_venda_item ovi
                      where ovi.id_ordem_venda = p_id_ordem_venda
                        and ovi.sequencial_produto = p_sequencial_produto
                      order by ovi.id_ordem_venda_item
                      limit 1),
                    (select p.id_ficha_tecnica
                       from korva_ven.produto p
                      where p.sequencial_produto = p_sequencial_produto))
$$;

-- The materials the given sheets ask for, per unit of the sheet's product.
-- A sheet lists its items for FATOR units of product (null or 0 read as 1);
-- groups ('G') only gather items; a component ('C') brings the items of its
-- own sheet, scaled by what the component item asks of it over that sheet's
-- factor, to any depth. The walk starts at the top items (no parent), so an
-- item whose parent is not on the sheet is left out, as the sheet tab shows
-- it; a component that would contain itself again is not expanded twice.
--
-- One row per material item reached (kind 'M' with a material); a material
-- reached by two paths gives two rows, to be summed by the caller:
--   id_ficha_tecnica         the sheet asked for
--   id_ficha_tecnica_item    the material item
--   id_ficha_tecnica_origem  the sheet that item is on (the one asked for or a component's)
--   nivel                    depth of the item, 1 = top item of the sheet asked for
--   codigo_material          the material
--   codigo_unidade_medida    the item's unit
--   quantidade               what ONE unit of the sheet's product takes of the material
--   fator_caixa              units of the sheet's product in a box ('CX' conversion of the
--                            sheet asked for); null when the sheet has none
--   permite_alteracao        the item's flag, null as 0
--   material_produto         1 when some product is made of the material (raw material),
--                            0 for inputs (packaging, casings, spices...)
create function pkg_ficha_tecnica.explode_ficha(p_fichas numeric[])
    returns table (
        id_ficha_tecnica numeric,
        id_ficha_tecnica_item numeric,
        id_ficha_tecnica_origem numeric,
        nivel integer,
        codigo_material numeric,
        codigo_unidade_medida varchar,
        quantidade numeric,
        fator_caixa numeric,
        permite_alteracao numeric,
        material_produto numeric)
    language sql stable
    set search_path = pg_catalog, pg_temp
as $$
    with recursive arvore as (
        -- escala: what one unit of the root's product takes of one unit of
        -- the item's quantity
        select f.id_ficha_tecnica as raiz,
               fi.id_ficha_tecnica_item, fi.id_ficha_tecnica, fi.id_ficha_tecnica_componente, fi.tipo,
               fi.codigo_material, fi.codigo_unidade_medida, fi.permite_alteracao, fi.quantidade,
               (1 / coalesce(nullif(f.fator, 0), 1))::numeric as escala,
               1 as nivel,
               array[f.id_ficha_tecnica]::numeric[] as caminho
          from (select distinct r.id from unnest(p_fichas) r(id) where r.id is not null) r
          join korva_pcp.ficha_tecnica f on f.id_ficha_tecnica = r.id
          join korva_pcp.ficha_tecnica_item fi
            on fi.id_ficha_tecnica = f.id_ficha_tecnica
           and fi.id_ficha_tecnica_item_pai is null
        union all
        select a.raiz,
               filho.id_ficha_tecnica_item, filho.id_ficha_tecnica, filho.id_ficha_tecnica_componente, filho.tipo,
               filho.codigo_material, filho.codigo_unidade_medida, filho.permite_alteracao, filho.quantidade,
               filho.escala,
               a.nivel + 1,
               filho.caminho
          from arvore a
         cross join lateral (
                -- under a group: its items on the same sheet, same scale
                select fi.id_ficha_tecnica_item, fi.id_ficha_tecnica, fi.id_ficha_tecnica_componente, fi.tipo,
                       fi.codigo_material, fi.codigo_unidade_medida, fi.permite_alteracao, fi.quantidade,
                       a.escala, a.caminho
                  from korva_pcp.ficha_tecnica_item fi
                 where a.tipo is distinct from 'C'
                   and fi.id_ficha_tecnica_item_pai = a.id_ficha_tecnica_item
                   and fi.id_ficha_tecnica = a.id_ficha_tecnica
                union all
                -- a component: the top items of its sheet, per what the
                -- component item asks of it
                select fi.id_ficha_tecnica_item, fi.id_ficha_tecnica, fi.id_ficha_tecnica_componente, fi.tipo,
                       fi.codigo_material, fi.codigo_unidade_medida, fi.permite_alteracao, fi.quantidade,
                       a.escala * coalesce(a.quantidade, 0) / coalesce(nullif(fc.fator, 0), 1),
                       a.caminho || fc.id_ficha_tecnica::numeric
                  from korva_pcp.ficha_tecnica fc
                  join korva_pcp.ficha_tecnica_item fi
                    on fi.id_ficha_tecnica = fc.id_ficha_tecnica
                   and fi.id_ficha_tecnica_item_pai is null
                 where a.tipo = 'C'
                   and fc.id_ficha_tecnica = a.id_ficha_tecnica_componente
                   and fc.id_ficha_tecnica <> all (a.caminho)
              ) filho
    )
    select a.raiz,
           a.id_ficha_tecnica_item,
           a.id_ficha_tecnica,
           a.nivel,
           a.codigo_material,
           a.codigo_unidade_medida::varchar,
           a.escala * coalesce(a.quantidade, 0),
           (select nullif(u.fator, 0)
              from korva_pcp.ficha_tecnica_unidade u
             where u.id_ficha_tecnica = a.raiz
               and upper(u.codigo_unidade_medida) = 'CX'),
           coalesce(a.permite_alteracao, 0),
           case when exists (select 1 from korva_ven.produto p where p.codigo_material = a.codigo_material)
                then 1 else 0 end
      from arvore a
     where a.tipo = 'M'
       and a.codigo_material is not null
$$;

------------------------------------------------------------------------------
-- Consumption account of an input
------------------------------------------------------------------------------

-- The account korva_pcp.conta_contabil_insumo gives a material in a company,
-- for a line whose own consumption account is empty. An account counts only
-- when it is active and belongs to the company or to a company the company
-- is a branch of; given a cost object (0 is none), an account bound to cost
-- objects counts only when that one is among them. Among the accounts that
-- count, the material's row wins over its kind's, and the company's own rows
-- over those of the company it belongs to. NULL when none counts.
create function pkg_tabela_pcp.conta_contabil_insumo(
    p_codigo_material numeric,
    p_codigo_objeto_custo numeric,
    p_codigo_empresa numeric)
    returns numeric
    language sql stable
    set search_path = pg_catalog, pg_temp
as $$
    with empresas as (
        select p_codigo_empresa as codigo_empresa, 0 as grupo
        union
        select f.codigo_empresa, 1
          from korva_fis.filial f
         where f.codigo_empresa_filial = p_codigo_empresa
           and f.codigo_empresa <> p_codigo_empresa
    )
    select c.codigo_conta_contabil
      from korva_mat.material m
      join korva_pcp.conta_contabil_insumo r
        on r.codigo_material = m.codigo_material
        or (r.codigo_material is null and r.tipo_material = m.tipo_material)
      join empresas er on er.codigo_empresa = r.codigo_empresa
      join korva_fis.conta_contabil c on c.codigo_conta_contabil = r.codigo_conta_contabil
     where m.codigo_material = p_codigo_material
       and c.ativa = 1
       and c.codigo_empresa in (select e.codigo_empresa from empresas e)
       and (nullif(p_codigo_objeto_custo, 0) is null
            or not exists (select 1 from korva_fis.conta_contabil_objeto_custo o
                            where o.codigo_conta_contabil = c.codigo_conta_contabil)
            or exists (select 1 from korva_fis.conta_contabil_objeto_custo o
                        where o.codigo_conta_contabil = c.codigo_conta_contabil
                          and o.codigo_objeto_custo = p_codigo_objeto_custo))
     order by (r.codigo_material is null), er.grupo, c.codigo_conta_contabil
     limit 1
$$;

------------------------------------------------------------------------------
-- Inputs of an order
------------------------------------------------------------------------------

-- Recomputes the generated inputs (ORIGEM other than 'M') of an order as a
-- whole (p_id_encerramento null: the rows without closing) or of one of its
-- partial closings (the rows of that closing). The two public procedures
-- below are this one with their own reading of the arguments.
--
-- Per product of the order's items (per material alone when the order
-- produces jointly) and input material of their sheets:
--   CONSUMO_PREVISTO = quantity to produce x what one unit takes;
--   CONSUMO_TEORICO  = quantity produced x what one unit takes, where the
--     quantity produced is the item's QUANTIDADE_PRODUZIDA (order as a
--     whole only: it is not dated) or else the weight of its production
--     lots (not cancelled; of the closing's period for a closing). An item
--     that produced nothing counts its quantity to produce while production
--     goes on (p_encerrando 0) and nothing when it is being closed (1).
-- "Unlimited" items (999999999 to produce) plan nothing. Items counted in
-- boxes (TIPO_UNIDADE_MEDIDA 'U') take the product's net weight per box, else
-- the sheet's box conversion, per box. Both values are rounded to 5 decimals.
--
-- Rows already there keep their key, flags, real consumption, warehouse,
-- account and cost object: only the two consumptions change. New rows take
-- the line's input warehouse, cost object and requisition setting, the
-- line's consumption account or else conta_contabil_insumo, kind 'E' for
-- packaging material (tipo_material 'E') and 'I' otherwise, and the sheet's
-- permission to change them. Generated rows no longer asked for go, unless
-- they carry real consumption or tracked entries: those stay with both
-- planned consumptions at 0. Manual rows are never touched.
--
-- A finally closed order (DATA_FECHAMENTO), a cancelled one, or a finally
-- closed closing is left as it is. Runs in the caller's transaction and
-- with the caller's rights: it writes only what the planner may write.
create procedure pkg_tabela_pcp.grava_insumos_ficha(
    p_id_tabela_pcp numeric,
    p_encerrando numeric,
    p_id_encerramento numeric)
    language plpgsql
    set search_path = pg_catalog, pg_temp
as $$
declare
    v_encerrando numeric := coalesce(p_encerrando, 0);
    v_data_fechamento timestamp;
    v_situacao varchar;
    v_encerramento record;
    v_inicio timestamp;
    v_fim timestamp;
begin
    perform pkg_korva.verifica_ordem_permitida(p_id_tabela_pcp);

    -- One recomputation of an order at a time: two saves of its items at
    -- once would otherwise both add the same new inputs.
    select t.data_fechamento, t.situacao
      into v_data_fechamento, v_situacao
      from korva_pcp.tabela_pcp t
     where t.id_tabela_pcp = p_id_tabela_pcp
       for no key update;
    if not found then
        raise exception 'Ordem de Produção % não cadastrada.', p_id_tabela_pcp
            using errcode = 'P0002';
    end if;
    if v_data_fechamento is not null or coalesce(v_situacao, 'A') = 'X' then
        return;
    end if;

    if p_id_encerramento is not null then
        select e.data_encerramento,
               e.data_fechamento,
               (select a.data_encerramento
                  from korva_pcp.tabela_pcp_encerramento a
                 where a.id_tabela_pcp = e.id_tabela_pcp
                   and a.id_tabela_pcp_encerramento < e.id_tabela_pcp_encerramento
                 order by a.id_tabela_pcp_encerramento desc
                 limit 1) as anterior
          into v_encerramento
          from korva_pcp.tabela_pcp_encerramento e
         where e.id_tabela_pcp_encerramento = p_id_encerramento
           and e.id_tabela_pcp = p_id_tabela_pcp;
        if not found then
            raise exception 'Encerramento % não pertence à Ordem de Produção %.', p_id_encerramento, p_id_tabela_pcp
                using errcode = 'P0002';
        end if;
        if v_encerramento.data_fechamento is not null then
            return;
        end if;
        -- The closing's period: the days after the previous closing's day
        -- up to the end of its own day.
        v_inicio := date_trunc('day', v_encerramento.anterior) + interval '1 day';
        v_fim := date_trunc('day', v_encerramento.data_encerramento) + interval '1 day';
    end if;

    with linha as (
        select t.id_tabela_pcp,
               coalesce(t.producao_conjunta, 0) as producao_conjunta,
               coalesce(l.codigo_empresa, t.codigo_empresa) as codigo_empresa,
               l.codigo_almoxarifado_insumo,
               nullif(l.codigo_objeto_custo, 0) as codigo_objeto_custo,
               l.codigo_conta_contabil_consumo,
               coalesce(l.gera_requisicao_automatica, 0) as gera_requisicao
          from korva_pcp.tabela_pcp t
          left join korva_pcp.linha_producao l on l.id_linha_producao = t.id_linha_producao
         where t.id_tabela_pcp = p_id_tabela_pcp
    ),
    itens as (
        select i.id_item_tabela_pcp,
               i.sequencial_produto,
               pkg_ficha_tecnica.ficha_item(i.id_ordem_venda, i.sequencial_produto) as id_ficha_tecnica,
               coalesce(i.tipo_unidade_medida = 'U', false) as em_caixas,
               nullif(p.peso_liquido, 0) as peso_caixa,
               case when i.quantidade_produzir >= 999999999 then 0
                    else coalesce(i.quantidade_produzir, 0) end as a_produzir,
               case when p_id_encerramento is null then nullif(i.quantidade_produzida, 0) end as produzida
          from korva_pcp.item_tabela_pcp i
          join korva_ven.produto p on p.sequencial_produto = i.sequencial_produto
         where i.id_tabela_pcp = p_id_tabela_pcp
    ),
    pesado as (
        select le.id_item_tabela_pcp, sum(le.peso) as peso
          from korva_pcp.lote_entrada le
         where le.id_tabela_pcp = p_id_tabela_pcp
           and coalesce(le.cancelado, 0) = 0
           and coalesce(le.producao, 1) = 1
           and (v_inicio is null or le.data_producao >= v_inicio)
           and (v_fim is null or le.data_producao < v_fim)
         group by le.id_item_tabela_pcp
    ),
    explosao as (
        select e.*
          from pkg_ficha_tecnica.explode_ficha(array(select distinct i.id_ficha_tecnica from itens i)) e
         where e.material_produto = 0
    ),
    por_item as (
        select i.sequencial_produto,
               e.codigo_material,
               e.codigo_unidade_medida,
               e.permite_alteracao,
               e.quantidade * i.a_produzir * c.unidade as previsto,
               e.quantidade * coalesce(i.produzida * c.unidade,
                                       nullif(pe.peso, 0),
                                       case when v_encerrando = 0 then i.a_produzir * c.unidade else 0 end) as teorico
          from itens i
          join explosao e on e.id_ficha_tecnica = i.id_ficha_tecnica
          left join pesado pe on pe.id_item_tabela_pcp = i.id_item_tabela_pcp
         cross join lateral (
                select case when i.em_caixas then coalesce(i.peso_caixa, e.fator_caixa, 1) else 1 end as unidade
              ) c
    ),
    pedidos as (
        select case when li.producao_conjunta = 1 then null else pi.sequencial_produto end as sequencial_produto,
               pi.codigo_material,
               round(sum(pi.previsto), 5) as consumo_previsto,
               round(sum(pi.teorico), 5) as consumo_teorico,
               max(pi.permite_alteracao) as permite_alteracao,
               min(pi.codigo_unidade_medida) as codigo_unidade_medida
          from por_item pi
         cross join linha li
         group by 1, 2
    ),
    existentes as (
        select ins.id_item_tabela_pcp_insumo,
               ins.sequencial_produto,
               ins.codigo_material,
               ins.consumo_real,
               ins.insumo_rastreado,
               row_number() over (partition by coalesce(ins.sequencial_produto, 0), ins.codigo_material
                                  order by ins.id_item_tabela_pcp_insumo) as n
          from korva_pcp.item_tabela_pcp_insumo ins
         where ins.id_tabela_pcp = p_id_tabela_pcp
           and ins.id_tabela_pcp_encerramento is not distinct from p_id_encerramento
           and coalesce(ins.origem, 'A') <> 'M'
    ),
    -- A product and material twice (rows of an older computation) keeps its
    -- first row; the others count as no longer asked for.
    casados as (
        select x.id_item_tabela_pcp_insumo, w.consumo_previsto, w.consumo_teorico
          from pedidos w
          join existentes x
            on coalesce(x.sequencial_produto, 0) = coalesce(w.sequencial_produto, 0)
           and x.codigo_material = w.codigo_material
           and x.n = 1
    ),
    atualizados as (
        update korva_pcp.item_tabela_pcp_insumo ins
           set consumo_previsto = c.consumo_previsto,
               consumo_teorico = c.consumo_teorico
          from casados c
         where ins.id_item_tabela_pcp_insumo = c.id_item_tabela_pcp_insumo
           and (ins.consumo_previsto, ins.consumo_teorico) is distinct from (c.consumo_previsto, c.consumo_teorico)
    ),
    inseridos as (
        insert into korva_pcp.item_tabela_pcp_insumo (
            id_item_tabela_pcp_insumo, id_tabela_pcp, id_tabela_pcp_encerramento, sequencial_produto, codigo_material,
            codigo_unidade_medida, descartar, requisicao, consumo_previsto, consumo_teorico, consumo_real,
            codigo_almoxarifado, codigo_conta_contabil, codigo_objeto_custo, usuario, data_criacao, origem, especie,
            permite_alteracao, insumo_rastreado)
        select nextval('korva_pcp.sq_item_tabela_pcp_insumo'), n.*
          from (select li.id_tabela_pcp,
                       p_id_encerramento,
                       w.sequencial_produto,
                       w.codigo_material,
                       coalesce(m.codigo_unidade_medida, w.codigo_unidade_medida),
                       0,
                       case when k.especie = 'I' then li.gera_requisicao else 0 end,
                       w.consumo_previsto,
                       w.consumo_teorico,
                       0,
                       li.codigo_almoxarifado_insumo,
                       coalesce(li.codigo_conta_contabil_consumo,
                                pkg_tabela_pcp.conta_contabil_insumo(w.codigo_material, li.codigo_objeto_custo,
                                                                     li.codigo_empresa)),
                       li.codigo_objeto_custo,
                       korva.usuario(),
                       localtimestamp(0),
                       'A',
                       k.especie,
                       w.permite_alteracao,
                       0
                  from pedidos w
                 cross join linha li
                  join korva_mat.material m on m.codigo_material = w.codigo_material
                 cross join lateral (select case when m.tipo_material = 'E' then 'E' else 'I' end as especie) k
                 where not exists (select 1
                                     from existentes x
                                    where coalesce(x.sequencial_produto, 0) = coalesce(w.sequencial_produto, 0)
                                      and x.codigo_material = w.codigo_material)
                 order by w.sequencial_produto nulls first, w.codigo_material) n
    ),
    sobras as (
        select x.id_item_tabela_pcp_insumo,
               coalesce(x.consumo_real, 0) <> 0
                   or coalesce(x.insumo_rastreado, 0) = 1
                   or exists (select 1 from korva_pcp.entrada_insumos_rastreados r
                               where r.id_item_tabela_pcp_insumos = x.id_item_tabela_pcp_insumo) as guardar
          from existentes x
         where not exists (select 1 from casados c where c.id_item_tabela_pcp_insumo = x.id_item_tabela_pcp_insumo)
    ),
    zerados as (
        update korva_pcp.item_tabela_pcp_insumo ins
           set consumo_previsto = 0,
               consumo_teorico = 0
          from sobras s
         where ins.id_item_tabela_pcp_insumo = s.id_item_tabela_pcp_insumo
           and s.guardar
           and (ins.consumo_previsto, ins.consumo_teorico) is distinct from (0, 0)
    )
    delete from korva_pcp.item_tabela_pcp_insumo ins
     using sobras s
     where ins.id_item_tabela_pcp_insumo = s.id_item_tabela_pcp_insumo
       and not s.guardar;
end
$$;

-- The inputs of an order as a whole. Called with the order alone when a
-- reclassification order's production is closed, and with the order and
-- whether it is being closed (0 or 1) after every change of its items.
create procedure pkg_tabela_pcp.calc_ficha_tecnica_consumido(
    p_id_tabela_pcp numeric,
    p_encerrando numeric default 0)
    language plpgsql
    set search_path = pg_catalog, pg_temp
as $$
begin
    call pkg_tabela_pcp.grava_insumos_ficha(p_id_tabela_pcp, p_encerrando, null);
end
$$;

-- The inputs of one partial closing of an order, on lines that close orders
-- while still in preparation.
create procedure pkg_tabela_pcp.calc_ficha_tecnica_consum_parc(
    p_id_tabela_pcp numeric,
    p_encerrando numeric,
    p_id_encerramento numeric)
    language plpgsql
    set search_path = pg_catalog, pg_temp
as $$
begin
    if p_id_encerramento is null then
        raise exception 'Encerramento não informado para a Ordem de Produção %.', p_id_tabela_pcp
            using errcode = '22004';
    end if;
    call pkg_tabela_pcp.grava_insumos_ficha(p_id_tabela_pcp, p_encerrando, p_id_encerramento);
end
$$;

------------------------------------------------------------------------------
-- Theoretical consumption of a day's orders, on the same sheet walk
------------------------------------------------------------------------------

-- For every input row of the day's orders (cancelled and finally closed
-- orders left alone) the theoretical consumption becomes the quantity of the
-- order's items of that product -- all items when the input belongs to no
-- product -- times what the item's sheet asks of that material per unit,
-- components included. An item counts with what it produced when that is
-- recorded, else with what it was to produce; "unlimited" items
-- (999999999) count nothing; items in boxes count their weight. Materials no
-- sheet asks for get 0. Input rows are only updated: which inputs an order
-- has stays the business of the input screens.
create or replace procedure pkg_ficha_tecnica.consumo_teorico(p_codigo_empresa numeric, p_data_base timestamp)
    language sql
    set search_path = pg_catalog, pg_temp
as $$
    with ordens as (
        select t.id_tabela_pcp
          from korva_pcp.tabela_pcp t
         where t.codigo_empresa = p_codigo_empresa
           and t.data_programacao >= date_trunc('day', p_data_base)
           and t.data_programacao < date_trunc('day', p_data_base) + interval '1 day'
           and coalesce(t.situacao, 'A') <> 'X'
           and t.data_fechamento is null),
    itens as (
        select it.id_tabela_pcp,
               it.sequencial_produto,
               pkg_ficha_tecnica.ficha_item(it.id_ordem_venda, it.sequencial_produto) as id_ficha_tecnica,
               coalesce(it.tipo_unidade_medida = 'U', false) as em_caixas,
               nullif(p.peso_liquido, 0) as peso_caixa,
               case when it.quantidade_produzida is not null then it.quantidade_produzida
                    when it.quantidade_produzir >= 999999999 then 0
                    else coalesce(it.quantidade_produzir, 0) end as quantidade
          from ordens o
          join korva_pcp.item_tabela_pcp it on it.id_tabela_pcp = o.id_tabela_pcp
          join korva_ven.produto p on p.sequencial_produto = it.sequencial_produto),
    por_material as (
        select i.id_tabela_pcp,
               i.sequencial_produto,
               e.codigo_material,
               sum(i.quantidade * e.quantidade
                   * case when i.em_caixas then coalesce(i.peso_caixa, e.fator_caixa, 1) else 1 end) as consumo
          from itens i
          join pkg_ficha_tecnica.explode_ficha(array(select distinct x.id_ficha_tecnica from itens x)) e
            on e.id_ficha_tecnica = i.id_ficha_tecnica
         group by i.id_tabela_pcp, i.sequencial_produto, e.codigo_material)
    update korva_pcp.item_tabela_pcp_insumo ins
       set consumo_teorico = round(coalesce(
               (select sum(pm.consumo)
                  from por_material pm
                 where pm.id_tabela_pcp = ins.id_tabela_pcp
                   and pm.codigo_material = ins.codigo_material
                   and (ins.sequencial_produto is null or pm.sequencial_produto = ins.sequencial_produto)), 0), 5)
      from ordens o
     where ins.id_tabela_pcp = o.id_tabela_pcp
$$;

------------------------------------------------------------------------------
-- Who may run them
------------------------------------------------------------------------------

-- They run with the caller's rights (the planner writes inputs anyway), so
-- only the planner role executes them.
revoke execute on function pkg_ficha_tecnica.ficha_item(numeric, numeric) from public;
revoke execute on function pkg_ficha_tecnica.explode_ficha(numeric[]) from public;
revoke execute on function pkg_tabela_pcp.conta_contabil_insumo(numeric, numeric, numeric) from public;
revoke execute on procedure pkg_tabela_pcp.grava_insumos_ficha(numeric, numeric, numeric) from public;
revoke execute on procedure pkg_tabela_pcp.calc_ficha_tecnica_consumido(numeric, numeric) from public;
revoke execute on procedure pkg_tabela_pcp.calc_ficha_tecnica_consum_parc(numeric, numeric, numeric) from public;
grant execute on function pkg_ficha_tecnica.ficha_item(numeric, numeric) to korva_user;
grant execute on function pkg_ficha_tecnica.explode_ficha(numeric[]) to korva_user;
grant execute on function pkg_tabela_pcp.conta_contabil_insumo(numeric, numeric, numeric) to korva_user;
grant execute on procedure pkg_tabela_pcp.grava_insumos_ficha(numeric, numeric, numeric) to korva_user;
grant execute on procedure pkg_tabela_pcp.calc_ficha_tecnica_consumido(numeric, numeric) to korva_user;
grant execute on procedure pkg_tabela_pcp.calc_ficha_tecnica_consum_parc(numeric, numeric, numeric) to korva_user;
