-- How much of a sales order's product is already programmed
-- (pkg_ordem_venda.total_alocado): the indexed form gives, case by case,
-- what the single-condition form gave. That form is kept below, word for
-- word, as pg_temp.total_alocado_anterior, and both run over the same rows.
-- Runs on an empty, fully migrated database; creates the rows it needs.

\set ON_ERROR_STOP 1
set client_min_messages = warning;

create function pg_temp.total_alocado_anterior(
    p_id_ordem_venda numeric,
    p_sequencial_produto numeric,
    p_codigo_empresa numeric)
    returns numeric
    language sql stable
    set search_path = pg_catalog, pg_temp
as $$
    select sum(i.quantidade_produzir)
      from korva_pcp.item_tabela_pcp i
      join korva_pcp.tabela_pcp t on t.id_tabela_pcp = i.id_tabela_pcp
     where coalesce(nullif(t.id_ordem_venda, 0), i.id_ordem_venda) = p_id_ordem_venda
       and i.sequencial_produto = p_sequencial_produto
       and coalesce(t.situacao, 'A') <> 'X'
       and (coalesce(p_codigo_empresa, 0) = 0 or t.codigo_empresa = p_codigo_empresa)
$$;

-- Every pair of answers that differ, over sales orders, products and
-- companies that do and do not occur in the rows.
create function pg_temp.divergencias()
    returns table (ordem_venda numeric, produto numeric, empresa numeric, antes numeric, agora numeric)
    language sql
as $$
    select ov, pr, em, pg_temp.total_alocado_anterior(ov, pr, em), pkg_ordem_venda.total_alocado(ov, pr, em)
      from unnest(array[null, 0, 500, 501, 502]::numeric[]) ov
     cross join unnest(array[null, 100, 200, 300, 400]::numeric[]) pr
     cross join unnest(array[null, 0, 1, 2, 3]::numeric[]) em
     where pg_temp.total_alocado_anterior(ov, pr, em) is distinct from pkg_ordem_venda.total_alocado(ov, pr, em)
$$;

------------------------------------------------------------------------------
-- Each way an item can belong, or not, to a sales order
------------------------------------------------------------------------------

insert into korva_fis.empresa (codigo_empresa, razao_social) values
    (1, 'FRIGORIFICO TESTE'),
    (2, 'OUTRA EMPRESA');

insert into korva_pcp.linha_producao (id_linha_producao, codigo_empresa, descricao, ativa, tipo_processo) values
    (10, 1, 'DESOSSA', 1, 'D'),
    (20, 2, 'DESOSSA', 1, 'D');

insert into korva_ven.produto (sequencial_produto, codigo_produto, descricao) values
    (100, '100', 'CONTRAFILE'),
    (200, '200', 'PICANHA'),
    (300, '300', 'ALCATRA');

-- Quantities are powers of two, so that a total names the items it counts.
insert into korva_pcp.tabela_pcp (id_tabela_pcp, codigo_empresa, situacao, descricao, id_linha_producao, id_ordem_venda) values
    (2001, 1, 'A', 'SALES ORDER 500', 10, 500),
    (2002, 1, 'A', 'SALES ORDER 0', 10, 0),
    (2003, 1, 'A', 'NO SALES ORDER', 10, null),
    (2004, 1, 'X', 'CANCELLED, SALES ORDER 500', 10, 500),
    (2005, 2, null, 'OTHER COMPANY, NO SITUATION, SALES ORDER 500', 20, 500),
    (2006, 1, 'C', 'CLOSED, SALES ORDER 501', 10, 501),
    (2007, 1, 'X', 'CANCELLED, NO SALES ORDER', 10, null),
    (2008, 2, 'C', 'OTHER COMPANY, CLOSED, NO SALES ORDER', 20, null);

insert into korva_pcp.item_tabela_pcp
       (id_item_tabela_pcp, id_tabela_pcp, codigo_empresa, sequencial_produto, quantidade_produzir, id_ordem_venda)
values (1, 2001, 1, 100, 1, null),       -- the order's sales order
       (2, 2001, 1, 100, 2, 501),        -- the order's wins over the item's
       (3, 2001, 1, 100, 4, 0),
       (4, 2002, 1, 100, 8, 500),        -- order's 0: the item's own
       (5, 2002, 1, 100, 16, null),      -- nothing on either
       (6, 2002, 1, 100, 32, 0),         -- 0 on both
       (7, 2003, 1, 100, 64, 500),       -- order's null: the item's own
       (8, 2003, 1, 100, 128, 0),
       (9, 2004, 1, 100, 256, null),     -- cancelled
       (10, 2005, 1, 100, 512, null),    -- the order's company counts, not the item's
       (11, 2006, 1, 100, 1024, 500),    -- counts for 501, the order's
       (12, 2007, 1, 100, 2048, 500),    -- cancelled
       (13, 2008, 2, 100, 4096, 500),
       (14, 2001, 1, 200, 8192, null),
       (15, 2003, 1, 200, null, 500),    -- no quantity
       (16, 2002, 1, 300, null, 500);    -- nothing but an item without quantity

do $$
begin
    assert pkg_ordem_venda.total_alocado(500, 100, 0) = 1 + 2 + 4 + 8 + 64 + 512 + 4096,
           pkg_ordem_venda.total_alocado(500, 100, 0)::text;
    assert pkg_ordem_venda.total_alocado(500, 100, null) = 4687, 'null company counts every company';
    assert pkg_ordem_venda.total_alocado(500, 100, 1) = 1 + 2 + 4 + 8 + 64,
           pkg_ordem_venda.total_alocado(500, 100, 1)::text;
    assert pkg_ordem_venda.total_alocado(500, 100, 2) = 512 + 4096,
           pkg_ordem_venda.total_alocado(500, 100, 2)::text;
    assert pkg_ordem_venda.total_alocado(500, 100, 3) is null, 'company without orders';
    assert pkg_ordem_venda.total_alocado(501, 100, 0) = 1024, pkg_ordem_venda.total_alocado(501, 100, 0)::text;
    assert pkg_ordem_venda.total_alocado(501, 100, 1) = 1024, 'a closed order counts';
    assert pkg_ordem_venda.total_alocado(0, 100, 0) = 32 + 128, pkg_ordem_venda.total_alocado(0, 100, 0)::text;
    assert pkg_ordem_venda.total_alocado(null, 100, 0) is null, 'no sales order';
    assert pkg_ordem_venda.total_alocado(500, 200, 0) = 8192, 'an item without quantity adds nothing';
    assert pkg_ordem_venda.total_alocado(500, 300, 0) is null, 'only items without quantity';
    assert pkg_ordem_venda.total_alocado(502, 100, 0) is null, 'nothing programmed';
    assert pkg_ordem_venda.total_alocado(500, null, 0) is null, 'no product';
    assert pkg_ordem_venda.total_alocado(500, 400, 0) is null, 'product not programmed';
end
$$;

do $$
declare
    d record;
begin
    for d in select * from pg_temp.divergencias() loop
        raise exception 'sales order %, product %, company %: % before, % now',
            d.ordem_venda, d.produto, d.empresa, d.antes, d.agora;
    end loop;
end
$$;

------------------------------------------------------------------------------
-- Every combination of the order's sales order, situation and company with
-- the item's sales order and product
------------------------------------------------------------------------------

insert into korva_pcp.tabela_pcp (id_tabela_pcp, codigo_empresa, situacao, descricao, id_linha_producao, id_ordem_venda)
select 3000 + row_number() over (order by ov.n, s.n, e.e),
       e.e, s.situacao, 'COMBINATION', 10 * e.e, ov.ov
  from unnest(array[null, 0, 500, 501]::numeric[]) with ordinality ov(ov, n)
 cross join unnest(array[null, 'A', 'C', 'P', 'X']::varchar[]) with ordinality s(situacao, n)
 cross join unnest(array[1, 2]::numeric[]) e(e);

insert into korva_pcp.item_tabela_pcp
       (id_item_tabela_pcp, id_tabela_pcp, codigo_empresa, sequencial_produto, quantidade_produzir, id_ordem_venda)
select 100 + row_number() over (order by t.id_tabela_pcp, ov.n, p.p),
       t.id_tabela_pcp, t.codigo_empresa, p.p,
       -- null now and then; otherwise a quantity with decimals
       case when (t.id_tabela_pcp + ov.n + p.p) % 7 = 0 then null
            else (t.id_tabela_pcp % 97) * 10.125 + ov.n * 3 + p.p / 100 end,
       ov.ov
  from korva_pcp.tabela_pcp t
 cross join unnest(array[null, 0, 500, 501]::numeric[]) with ordinality ov(ov, n)
 cross join unnest(array[100, 200]::numeric[]) p(p)
 where t.descricao = 'COMBINATION';

do $$
declare
    d record;
    v_com_valor int;
begin
    for d in select * from pg_temp.divergencias() loop
        raise exception 'sales order %, product %, company %: % before, % now',
            d.ordem_venda, d.produto, d.empresa, d.antes, d.agora;
    end loop;
    -- the comparison is worth something only where there is something to find
    select count(*) into v_com_valor
      from unnest(array[0, 500, 501]::numeric[]) ov
     cross join unnest(array[100, 200]::numeric[]) pr
     cross join unnest(array[0, 1, 2]::numeric[]) em
     where pkg_ordem_venda.total_alocado(ov, pr, em) > 0;
    assert v_com_valor = 18, v_com_valor::text;
end
$$;

------------------------------------------------------------------------------
-- What the faster form stands on
------------------------------------------------------------------------------

do $$
begin
    assert exists (select 1 from pg_indexes
                    where schemaname = 'korva_pcp' and tablename = 'tabela_pcp'
                      and indexdef like '%(id_ordem_venda)'), 'index of the orders by sales order';
    assert exists (select 1 from pg_indexes
                    where schemaname = 'korva_pcp' and tablename = 'item_tabela_pcp'
                      and indexdef like '%(id_ordem_venda, sequencial_produto)'), 'index of the items by sales order and product';
    -- the screens call it in their queries: still stable, still callable by the planners
    assert (select p.provolatile from pg_proc p
             where p.oid = 'pkg_ordem_venda.total_alocado(numeric, numeric, numeric)'::regprocedure) = 's';
    assert has_function_privilege('korva_user', 'pkg_ordem_venda.total_alocado(numeric, numeric, numeric)', 'execute');
end
$$;

\echo total_alocado: all checks passed
