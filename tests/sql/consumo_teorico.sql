-- Theoretical consumption of a day's orders from the technical sheets.
\set ON_ERROR_STOP 1
set client_min_messages = warning;

insert into korva_fis.empresa (codigo_empresa, razao_social) values (1, 'FRIGORIFICO'), (2, 'OUTRA');
insert into korva_pcp.linha_producao (id_linha_producao, codigo_empresa, descricao, ativa, tipo_processo)
values (10, 1, 'EMBUTIDOS', 1, 'E'), (20, 2, 'EMBUTIDOS 2', 1, 'E');
insert into korva_mat.material (codigo_material, nome) values (501, 'TRIPA'), (502, 'SAL'), (503, 'CAIXA');
insert into korva_pcp.ficha_tecnica (id_ficha_tecnica, tipo, descricao, fator) values (1, 'P', 'LINGUICA', 10), (2, 'P', 'SALSICHA', null);
insert into korva_pcp.ficha_tecnica_item (id_ficha_tecnica_item, id_ficha_tecnica, tipo, codigo_material, quantidade)
values (1, 1, 'M', 501, 5), (2, 1, 'M', 502, 2), (3, 2, 'M', 502, 0.5);
insert into korva_ven.produto (sequencial_produto, codigo_produto, descricao, id_ficha_tecnica)
values (100, '100', 'LINGUICA', 1), (200, '200', 'SALSICHA', 2), (300, '300', 'SEM FICHA', null);

insert into korva_pcp.tabela_pcp (id_tabela_pcp, codigo_empresa, situacao, id_linha_producao, data_programacao, data_fechamento)
values (1, 1, 'A', 10, '2026-12-16', null),   -- the day's order
       (2, 1, 'A', 10, '2026-12-17', null),   -- another day
       (3, 1, 'X', 10, '2026-12-16', null),   -- cancelled
       (4, 2, 'A', 20, '2026-12-16', null),   -- another company
       (5, 1, 'C', 10, '2026-12-16', '2026-12-16 18:00');  -- finally closed

insert into korva_pcp.item_tabela_pcp (id_item_tabela_pcp, id_tabela_pcp, codigo_empresa, sequencial_produto, quantidade_produzir, quantidade_produzida)
values (1, 1, 1, 100, 100, null),          -- counts 100
       (2, 1, 1, 100, 999999999, 40),      -- counts what it produced: 40
       (3, 1, 1, 200, 999999999, null),    -- unlimited: 0
       (4, 1, 1, 200, 30, null),
       (5, 1, 1, 300, 10, null);
insert into korva_pcp.item_tabela_pcp (id_item_tabela_pcp, id_tabela_pcp, codigo_empresa, sequencial_produto, quantidade_produzir)
select 10 + t.id_tabela_pcp, t.id_tabela_pcp, t.codigo_empresa, 100, 100 from korva_pcp.tabela_pcp t where t.id_tabela_pcp in (2, 3, 4, 5);

insert into korva_pcp.item_tabela_pcp_insumo (id_item_tabela_pcp_insumo, id_tabela_pcp, sequencial_produto, codigo_material, consumo_teorico)
values (1, 1, 100, 501, 0),    -- 140 * 5 / 10 = 70
       (2, 1, 100, 502, 0),    -- 140 * 2 / 10 = 28
       (3, 1, null, 502, 0),   -- every product: 28 + 30 * 0.5 = 43
       (4, 1, 100, 503, 9),    -- no sheet asks for it: 0
       (5, 2, 100, 501, -1), (6, 3, 100, 501, -1), (7, 4, 100, 501, -1), (8, 5, 100, 501, -1);

set role korva_user;
call pkg_ficha_tecnica.consumo_teorico(1, '2026-12-16 14:30');
reset role;

do $$
declare
    v text;
begin
    select string_agg(id_item_tabela_pcp_insumo || '=' || consumo_teorico::float8, ',' order by id_item_tabela_pcp_insumo)
      into v from korva_pcp.item_tabela_pcp_insumo;
    assert v = '1=70,2=28,3=43,4=0,5=-1,6=-1,7=-1,8=-1', v;
end $$;
