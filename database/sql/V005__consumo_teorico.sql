-- Theoretical consumption of the inputs of a company's orders of one day,
-- from the technical sheets of the products they make.
--
-- For every input row of the day's orders (cancelled and finally closed
-- orders left alone) the theoretical consumption becomes the quantity of the
-- order's items of that product -- all items when the input belongs to no
-- product -- times what the product's sheet asks of that material per unit
-- (the sheet item's quantity over the sheet's factor). An item counts with
-- what it produced when that is recorded, else with what it was to produce;
-- "unlimited" items (999999999) count nothing. Materials no sheet asks for
-- get 0. Input rows are only updated: which inputs an order has stays the
-- business of the input screens.

create schema if not exists pkg_ficha_tecnica;

create procedure pkg_ficha_tecnica.consumo_teorico(p_codigo_empresa numeric, p_data_base timestamp)
    language sql
as $$
    with ordens as (
        select t.id_tabela_pcp
          from korva_pcp.tabela_pcp t
         where t.codigo_empresa = p_codigo_empresa
           and t.data_programacao >= date_trunc('day', p_data_base)
           and t.data_programacao < date_trunc('day', p_data_base) + interval '1 day'
           and coalesce(t.situacao, 'A') <> 'X'
           and t.data_fechamento is null),
    por_material as (
        select it.id_tabela_pcp,
               it.sequencial_produto,
               fi.codigo_material,
               sum(case when it.quantidade_produzida is not null then it.quantidade_produzida
                        when it.quantidade_produzir >= 999999999 then 0
                        else coalesce(it.quantidade_produzir, 0) end
                   * coalesce(fi.quantidade, 0) / coalesce(nullif(f.fator, 0), 1)) as consumo
          from ordens o
          join korva_pcp.item_tabela_pcp it on it.id_tabela_pcp = o.id_tabela_pcp
          join korva_ven.produto p on p.sequencial_produto = it.sequencial_produto
          join korva_pcp.ficha_tecnica f on f.id_ficha_tecnica = p.id_ficha_tecnica
          join korva_pcp.ficha_tecnica_item fi on fi.id_ficha_tecnica = f.id_ficha_tecnica
         where fi.codigo_material is not null
         group by it.id_tabela_pcp, it.sequencial_produto, fi.codigo_material)
    update korva_pcp.item_tabela_pcp_insumo ins
       set consumo_teorico = round(coalesce(
               (select sum(pm.consumo)
                  from por_material pm
                 where pm.id_tabela_pcp = ins.id_tabela_pcp
                   and pm.codigo_material = ins.codigo_material
                   and (ins.sequencial_produto is null or pm.sequencial_produto = ins.sequencial_produto)), 0), 6)
      from ordens o
     where ins.id_tabela_pcp = o.id_tabela_pcp
$$;

grant usage on schema pkg_ficha_tecnica to korva_user;
revoke execute on procedure pkg_ficha_tecnica.consumo_teorico(numeric, timestamp) from public;
grant execute on procedure pkg_ficha_tecnica.consumo_teorico(numeric, timestamp) to korva_user;
