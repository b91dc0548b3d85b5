-- The quantity of a sales order's product already programmed is computed
-- once per listed item. Written as one condition on
-- coalesce(nullif(t.id_ordem_venda, 0), i.id_ordem_venda) it could use no
-- index and read every item of the product ever programmed: hundreds of
-- thousands of rows per listed item on a plant with years of orders.
--
-- An item belongs to a sales order in one of two ways, never both: through
-- its order's sales order when the order has one (not null and not 0), or,
-- when the order has none, through its own. Each way is found from its own
-- index, so the cost follows the sales order's items, not the product's.

-- Orders of a sales order.
create index if not exists ix_tabela_pcp_id_ordem_venda
    on korva_pcp.tabela_pcp (id_ordem_venda);

-- Items that name a sales order themselves, by product. It serves every
-- lookup by sales order alone as well, so the index on the sales order
-- alone goes.
create index if not exists ix_item_tabela_pcp_id_ordem_venda_sequencial_produto
    on korva_pcp.item_tabela_pcp (id_ordem_venda, sequencial_produto);
drop index if exists korva_pcp.ix_item_tabela_pcp_id_ordem_venda;

-- Same contract as before: items of the product whose order serves the
-- sales order (the order's sales order first, else the item's own),
-- cancelled orders left out; company 0 or NULL counts every company; NULL
-- when nothing is programmed, which the screens read as 0. A sales order 0
-- matches, as it always did, the items marked 0 on orders without one.
create or replace function pkg_ordem_venda.total_alocado(
    p_id_ordem_venda numeric,
    p_sequencial_produto numeric,
    p_codigo_empresa numeric)
    returns numeric
    language sql stable
    set search_path = pg_catalog, pg_temp
as $$
    select sum(a.quantidade_produzir)
      from (-- the order's own sales order decides
            select i.quantidade_produzir
              from korva_pcp.tabela_pcp t
              join korva_pcp.item_tabela_pcp i on i.id_tabela_pcp = t.id_tabela_pcp
             where t.id_ordem_venda = p_id_ordem_venda
               and t.id_ordem_venda <> 0
               and i.sequencial_produto = p_sequencial_produto
               and coalesce(t.situacao, 'A') <> 'X'
               and (coalesce(p_codigo_empresa, 0) = 0 or t.codigo_empresa = p_codigo_empresa)
            union all
            -- orders without one: the item's own
            select i.quantidade_produzir
              from korva_pcp.item_tabela_pcp i
              join korva_pcp.tabela_pcp t on t.id_tabela_pcp = i.id_tabela_pcp
             where i.id_ordem_venda = p_id_ordem_venda
               and i.sequencial_produto = p_sequencial_produto
               and coalesce(t.id_ordem_venda, 0) = 0
               and coalesce(t.situacao, 'A') <> 'X'
               and (coalesce(p_codigo_empresa, 0) = 0 or t.codigo_empresa = p_codigo_empresa)) a
$$;
