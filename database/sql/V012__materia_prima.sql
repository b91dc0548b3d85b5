-- Raw material of an order rebuilt from its items' technical sheets
-- ("Atualizar Matéria-Prima" on the detail screen).
--
--   pkg_tabela_pcp.calc_ficha_tecnica_mat_prima   the order's raw-material lines from the sheets
--
-- The sheets are walked by pkg_ficha_tecnica.explode_ficha, the same walk
-- that gives the order's inputs: what a sheet asks of a material that some
-- product is made of is raw material, everything else is an input. One
-- call is a fixed handful of statements whatever the size of the order.

------------------------------------------------------------------------------
-- Raw material of an order
------------------------------------------------------------------------------

-- Each item counts its quantity to produce ("unlimited" items, 999999999,
-- count nothing); items in boxes (TIPO_UNIDADE_MEDIDA 'U') count the
-- product's net weight per box, else the sheet's box conversion, as the
-- inputs do. Through its sheet (the sales order's, else the product's, as
-- pkg_ficha_tecnica.ficha_item says), components and factors included, an
-- item asks for materials; a material asked for is raw material when a
-- product is made of it, and then that product (the lowest key when there
-- are several). Per product -- and per the item's process on lines with
-- production steps -- the quantities are summed and rounded to 3 decimals.
--
-- Only non-leftover lines (SOBRA 0 or null) are touched:
--   - a product asked for with exactly one line: its quantity becomes the new one;
--   - a product asked for without a line: a new line, with the defaults the
--     screen gives a new line and the origin (ID_PROCEDENCIA) of the order's
--     first line, else the lowest origin (the lines' list joins the origin,
--     so a line never goes without one);
--   - a line no longer asked for goes, unless it was weighed in deboning
--     or is linked to slaughter lots, terminals or allowed origins;
--   - a product with several lines is left as the planner arranged it.
--
-- A sheet that contains itself through its components stops the call with
-- a message naming the sheets of the loop; nothing is written then. A
-- finally closed or cancelled order is left as it is. Runs in the caller's
-- transaction with the caller's rights and commits nothing.
create procedure pkg_tabela_pcp.calc_ficha_tecnica_mat_prima(p_id_tabela_pcp numeric)
    language plpgsql
    set search_path = pg_catalog, pg_temp
as $$
declare
    v_data_fechamento timestamp;
    v_situacao varchar;
    v_ciclo numeric[];
begin
    perform pkg_korva.verifica_ordem_permitida(p_id_tabela_pcp);

    -- One rebuild of an order at a time: two at once would both add the
    -- same new lines.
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

    -- The sheet walk leaves a loop of components unexpanded; quantities
    -- would silently lack what the loop holds, so the loop is refused here.
    with recursive caminhos as (
        select f.id_ficha_tecnica as ficha,
               array[f.id_ficha_tecnica]::numeric[] as caminho,
               false as ciclo
          from korva_pcp.ficha_tecnica f
         where f.id_ficha_tecnica in (
                select pkg_ficha_tecnica.ficha_item(i.id_ordem_venda, i.sequencial_produto)
                  from korva_pcp.item_tabela_pcp i
                 where i.id_tabela_pcp = p_id_tabela_pcp)
        union all
        select fi.id_ficha_tecnica_componente,
               c.caminho || fi.id_ficha_tecnica_componente,
               fi.id_ficha_tecnica_componente = any (c.caminho)
          from caminhos c
          join korva_pcp.ficha_tecnica_item fi
            on fi.id_ficha_tecnica = c.ficha
           and fi.tipo = 'C'
           and fi.id_ficha_tecnica_componente is not null
         where not c.ciclo
    )
    select c.caminho into v_ciclo
      from caminhos c
     where c.ciclo
     order by array_length(c.caminho, 1), c.caminho
     limit 1;
    if v_ciclo is not null then
        raise exception 'Não foi possível gerar as Matérias-Primas: a Ficha Técnica % contém a si mesma pelos componentes (%). Verifique as Fichas Técnicas.',
            v_ciclo[array_length(v_ciclo, 1)], array_to_string(v_ciclo, ' > ')
            using errcode = '23514';
    end if;

    with ordem as (
        select t.id_tabela_pcp,
               t.codigo_empresa,
               t.data_programacao,
               t.id_recepcao_produto,
               r.certificado_sanitario,
               case when t.origem = 'T' and t.operacao = 'R' then 1 else 0 end as ignora_leitura_etiqueta,
               case when t.turno1 = 1 then 1 else 0 end as turno1,
               case when t.turno2 = 1 then 1 else 0 end as turno2,
               case when t.turno3 = 1 then 1 else 0 end as turno3,
               case when t.turno4 = 1 then 1 else 0 end as turno4,
               coalesce(l.possui_etapas_producao, 0) = 1 as por_processo,
               coalesce(l.utiliza_un_medida_insumo_cons, 0) = 1 as com_unidade,
               coalesce((select nullif(i.sif, 0)
                           from korva_pcp.item_tabela_pcp i
                          where i.id_tabela_pcp = t.id_tabela_pcp
                            and nullif(i.sif, 0) is not null
                          order by i.id_item_tabela_pcp
                          limit 1),
                        e.sif) as sif,
               coalesce((select o.id_procedencia
                           from korva_pcp.ordem_producao o
                          where o.id_tabela_pcp = t.id_tabela_pcp
                            and o.id_procedencia is not null
                          order by o.id_ordem_producao
                          limit 1),
                        (select min(pc.id_procedencia) from korva_pcp.procedencia pc)) as id_procedencia
          from korva_pcp.tabela_pcp t
          left join korva_pcp.linha_producao l on l.id_linha_producao = t.id_linha_producao
          left join korva_fis.empresa e on e.codigo_empresa = l.codigo_empresa
          left join korva_ven.recepcao_produto r on r.id_recepcao_produto = t.id_recepcao_produto
         where t.id_tabela_pcp = p_id_tabela_pcp
    ),
    itens as (
        select case when od.por_processo then i.id_processo end as id_processo,
               pkg_ficha_tecnica.ficha_item(i.id_ordem_venda, i.sequencial_produto) as id_ficha_tecnica,
               coalesce(i.tipo_unidade_medida = 'U', false) as em_caixas,
               nullif(p.peso_liquido, 0) as peso_caixa,
               case when i.quantidade_produzir >= 999999999 then 0
                    else coalesce(i.quantidade_produzir, 0) end as a_produzir
          from korva_pcp.item_tabela_pcp i
          join korva_ven.produto p on p.sequencial_produto = i.sequencial_produto
         cross join ordem od
         where i.id_tabela_pcp = p_id_tabela_pcp
    ),
    explosao as (
        select e.*
          from pkg_ficha_tecnica.explode_ficha(array(select distinct i.id_ficha_tecnica from itens i)) e
         where e.material_produto = 1
    ),
    pedidos as (
        select pm.sequencial_produto,
               i.id_processo,
               round(sum(e.quantidade * i.a_produzir
                         * case when i.em_caixas then coalesce(i.peso_caixa, e.fator_caixa, 1) else 1 end), 3)
                   as quantidade
          from itens i
          join explosao e on e.id_ficha_tecnica = i.id_ficha_tecnica
         cross join lateral (select min(p.sequencial_produto) as sequencial_produto
                               from korva_ven.produto p
                              where p.codigo_material = e.codigo_material) pm
         group by pm.sequencial_produto, i.id_processo
    ),
    existentes as (
        select o.id_ordem_producao,
               o.sequencial_produto,
               case when od.por_processo then o.id_processo end as id_processo,
               o.quantidade,
               count(*) over (partition by o.sequencial_produto,
                                           case when od.por_processo then o.id_processo end) as linhas
          from korva_pcp.ordem_producao o
         cross join ordem od
         where o.id_tabela_pcp = p_id_tabela_pcp
           and coalesce(o.sobra, 0) = 0
    ),
    casados as (
        select x.id_ordem_producao, w.quantidade
          from pedidos w
          join existentes x
            on x.sequencial_produto = w.sequencial_produto
           and x.id_processo is not distinct from w.id_processo
           and x.linhas = 1
    ),
    atualizados as (
        update korva_pcp.ordem_producao o
           set quantidade = c.quantidade
          from casados c
         where o.id_ordem_producao = c.id_ordem_producao
           and o.quantidade is distinct from c.quantidade
    ),
    inseridos as (
        insert into korva_pcp.ordem_producao (
            id_ordem_producao, id_tabela_pcp, codigo_empresa, id_procedencia, quantidade, data, situacao, usuario,
            numero_certificado, sif, id_recepcao_produto, sequencial_produto, sobra, ignora_pesagem_conferencia,
            ignora_leitura_etiqueta, id_processo, codigo_unidade_medida, turno1, turno2, turno3, turno4)
        select nextval('korva_pcp.sq_ordem_producao'), n.*
          from (select od.id_tabela_pcp, od.codigo_empresa, od.id_procedencia, w.quantidade, od.data_programacao,
                       'P', korva.usuario(), od.certificado_sanitario, od.sif, od.id_recepcao_produto,
                       w.sequencial_produto, 0, 0, od.ignora_leitura_etiqueta, w.id_processo,
                       case when od.com_unidade then p.codigo_unidade_medida end,
                       od.turno1, od.turno2, od.turno3, od.turno4
                  from pedidos w
                 cross join ordem od
                  join korva_ven.produto p on p.sequencial_produto = w.sequencial_produto
                 where not exists (select 1
                                     from existentes x
                                    where x.sequencial_produto = w.sequencial_produto
                                      and x.id_processo is not distinct from w.id_processo)
                 order by w.sequencial_produto, w.id_processo nulls first) n
    )
    delete from korva_pcp.ordem_producao o
     using existentes x
     where o.id_ordem_producao = x.id_ordem_producao
       and (x.linhas = 1 or x.sequencial_produto is null)
       and not exists (select 1 from pedidos w
                        where w.sequencial_produto = x.sequencial_produto
                          and w.id_processo is not distinct from x.id_processo)
       and not exists (select 1 from korva_pec.pesagem_desossa pd where pd.id_ordem_producao = x.id_ordem_producao)
       and not exists (select 1 from korva_pcp.ordem_producao_lote l where l.id_ordem_producao = x.id_ordem_producao)
       and not exists (select 1 from korva_pcp.ordem_producao_terminal t
                        where t.id_ordem_producao = x.id_ordem_producao)
       and not exists (select 1 from korva_pcp.ordem_producao_procedencia pr
                        where pr.id_ordem_producao = x.id_ordem_producao);
end
$$;

------------------------------------------------------------------------------
-- Who may run it
------------------------------------------------------------------------------

-- With the caller's rights (the planner writes raw-material lines anyway),
-- so only the planner role executes it.
revoke execute on procedure pkg_tabela_pcp.calc_ficha_tecnica_mat_prima(numeric) from public;
grant execute on procedure pkg_tabela_pcp.calc_ficha_tecnica_mat_prima(numeric) to korva_user;
