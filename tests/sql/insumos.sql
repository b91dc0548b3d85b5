-- Inputs of an order computed from the technical sheets of its items, and the
-- consumption account of an input. Run as superuser on a fresh migrated
-- database; the routines are called as the planner role.
\set ON_ERROR_STOP 1
set client_min_messages = warning;

------------------------------------------------------------------------------
-- Fixtures
------------------------------------------------------------------------------

-- Company 2 is a branch of company 1; company 3 stands alone.
insert into korva_fis.empresa (codigo_empresa, razao_social) values (1, 'MATRIZ'), (2, 'FILIAL'), (3, 'OUTRA');
insert into korva_fis.filial (codigo_empresa, codigo_empresa_filial) values (1, 2);
insert into korva_ger.objeto_custo (codigo_objeto_custo, descricao, ativo) values (10, 'INDUSTRIA', 1), (11, 'EMBUTIDOS', 1);

insert into korva_fis.conta_contabil (codigo_conta_contabil, conta, ativa, codigo_empresa) values
    (501, '3.1.01.001', 1, 1),   -- packaging
    (502, '3.1.01.002', 1, 1),   -- inputs
    (503, '3.1.09.999', 0, 1),   -- inactive
    (504, '3.9.01.001', 1, 3),   -- another company's
    (505, '3.1.01.005', 1, 1),   -- bound to cost object 11
    (506, '3.2.01.001', 1, 2),   -- the branch's own
    (507, '3.1.01.007', 1, 1);   -- salt
insert into korva_fis.conta_contabil_objeto_custo (codigo_conta_contabil, codigo_objeto_custo) values (505, 11);

insert into korva_mat.material (codigo_material, nome, codigo_unidade_medida, tipo_material) values
    (901, 'CAIXA', 'UN', 'E'),
    (902, 'ETIQUETA', 'UN', 'E'),
    (903, 'SAL', 'KG', 'I'),
    (904, 'TRIPA', 'MT', 'I'),
    (905, 'PIMENTA', 'KG', 'I'),
    (906, 'CORANTE', 'KG', 'I'),
    (907, 'FUMACA', 'L', 'X'),
    (908, 'FILME', 'KG', 'E'),
    (909, 'GELO', 'KG', 'I'),
    (910, 'RETALHO BOVINO', 'KG', 'P'),
    (911, 'HAMBURGUER', 'KG', 'P'),
    (912, 'ALHO', 'KG', 'I'),
    (913, 'CEBOLA', 'KG', 'I');

-- Accounts by material or kind: company 1 books packaging on 501 and inputs
-- on 502, salt on 507; the rows on 503, 504 and 505 lose to the kind's row
-- when their account does not count.
insert into korva_pcp.conta_contabil_insumo (codigo_empresa, codigo_material, tipo_material, codigo_conta_contabil) values
    (1, null, 'E', 501),
    (1, null, 'I', 502),
    (1, 903, null, 507),
    (1, 905, null, 503),
    (1, 904, null, 505),
    (1, 902, null, 504),
    (1, 907, null, 503),
    (2, 901, null, 506),
    (3, null, 'I', 504);

insert into korva_pcp.linha_producao (id_linha_producao, codigo_empresa, descricao, ativa, tipo_processo,
        codigo_almoxarifado_insumo, codigo_objeto_custo, codigo_conta_contabil_consumo, gera_requisicao_automatica,
        permite_fechar_op_elaboracao) values
    (10, 1, 'INDUSTRIALIZADOS SEM CONTA', 1, 'I', 102, 10, null, 1, 0),
    (20, 1, 'EMBUTIDOS PRODUCAO CONJUNTA', 1, 'E', 202, 11, 502, 0, 0),
    (30, 1, 'HAMBURGUER ENCERRAMENTO PARCIAL', 1, 'I', 302, 10, 501, 1, 1);

-- Sheets. Hambúrguer (1) is written for 2 kg: a component of meat dough,
-- a group of packaging, the meat itself (raw material, not an input) and
-- an item whose parent is not on the sheet. The dough (2) is written for
-- 4 kg and takes the seasoning (3), which would take the dough again.
insert into korva_pcp.ficha_tecnica (id_ficha_tecnica, tipo, descricao, fator) values
    (1, 'P', 'HAMBURGUER', 2),
    (2, 'C', 'MASSA', 4),
    (3, 'C', 'TEMPERO', null),
    (4, 'P', 'LINGUICA', 1);
insert into korva_pcp.ficha_tecnica_item (id_ficha_tecnica_item, id_ficha_tecnica_item_pai, id_ficha_tecnica,
        id_ficha_tecnica_componente, tipo, codigo_material, quantidade, codigo_unidade_medida, permite_alteracao) values
    (11, null, 1, 2, 'C', null, 1, 'KG', null),
    (12, null, 1, null, 'G', null, null, null, null),
    (13, 12, 1, null, 'M', 901, 0.4, 'UN', 1),
    (14, 12, 1, null, 'M', 902, 0.4, 'UN', null),
    (15, null, 1, null, 'M', 910, 2, 'KG', null),
    (16, 999, 1, null, 'M', 903, 5, 'KG', 1),
    (21, null, 2, null, 'M', 903, 0.2, 'KG', 0),
    (22, null, 2, 3, 'C', null, 2, 'KG', null),
    (31, null, 3, null, 'M', 905, 0.1, 'KG', null),
    (32, null, 3, 2, 'C', null, 1, 'KG', null),
    (41, null, 4, null, 'M', 904, 3, 'MT', null),
    (42, null, 4, null, 'M', 903, 0.02, 'KG', null),
    (43, null, 4, null, 'M', 901, 0.2, 'UN', null),
    (44, null, 4, null, 'M', 906, 0.000123457, 'KG', null);
-- A box of hambúrguer holds 5 kg when the product does not say.
insert into korva_pcp.ficha_tecnica_unidade (id_ficha_tecnica, codigo_unidade_medida, fator) values (1, 'CX', 5), (1, 'KG', 1);

insert into korva_ven.produto (sequencial_produto, codigo_produto, descricao, peso_liquido, codigo_material, id_ficha_tecnica) values
    (101, '101', 'HAMBURGUER CAIXA 2 KG', 2, 911, 1),
    (102, '102', 'HAMBURGUER SEM PESO', null, null, 1),
    (103, '103', 'LINGUICA', 5, null, 4),
    (104, '104', 'RETALHO BOVINO', 20, 910, null),
    (105, '105', 'LINGUICA ENCOMENDA', 5, null, null);
-- Product 105 has no sheet of its own: its sales order names the sausage's.
insert into korva_ven.ordem_venda (id_ordem_venda, descricao, codigo_empresa) values (700, 'PEDIDO', 1);
insert into korva_ven.ordem_venda_item (id_ordem_venda_item, id_ordem_venda, sequencial_produto, quantidade, id_ficha_tecnica)
values (7001, 700, 105, 10, 4);

-- Orders: 1 on a line without account, 2 jointly produced on a line with its
-- account, 3 finally closed, 4 with hand-made and stale rows, 5 and 6 with
-- partial closings, 7 cancelled.
insert into korva_pcp.tabela_pcp (id_tabela_pcp, codigo_empresa, situacao, id_linha_producao, producao_conjunta,
        data_programacao, data_fechamento) values
    (1, 1, 'A', 10, 0, '2026-03-10', null),
    (2, 1, 'A', 20, 1, '2026-03-10', null),
    (3, 1, 'C', 10, 0, '2026-03-01', '2026-03-02 10:00'),
    (4, 1, 'A', 10, 0, '2026-03-10', null),
    (5, 1, 'A', 30, 0, '2026-03-01', null),
    (6, 1, 'A', 30, 0, '2026-03-01', null),
    (7, 1, 'X', 10, 0, '2026-03-10', null);

insert into korva_pcp.item_tabela_pcp (id_item_tabela_pcp, id_tabela_pcp, codigo_empresa, sequencial_produto,
        tipo_unidade_medida, quantidade_produzir, quantidade_produzida, id_ordem_venda) values
    -- order 1
    (11, 1, 1, 101, 'P', 100, null, null),         -- 100 kg; lots weigh 60
    (12, 1, 1, 101, 'U', 10, 5, null),              -- 10 boxes of 2 kg; produced 5 boxes
    (13, 1, 1, 102, 'U', 4, null, null),            -- 4 boxes of 5 kg (the sheet's box)
    (14, 1, 1, 103, 'P', 999999999, null, null),    -- unlimited, nothing produced
    (15, 1, 1, 103, 'P', 50, null, null),
    (16, 1, 1, 105, 'P', 10, null, 700),            -- the sales order's sheet
    (17, 1, 1, 104, 'P', 30, null, null),           -- no sheet: no inputs
    -- order 2: joint production
    (21, 2, 1, 101, 'P', 10, null, null),
    (22, 2, 1, 103, 'P', 10, null, null),
    -- order 3: finally closed
    (31, 3, 1, 103, 'P', 50, null, null),
    -- order 4
    (41, 4, 1, 103, 'P', 50, null, null),
    -- order 5: the closing's period counts its lots; the item's produced
    -- quantity is not dated and does not
    (51, 5, 1, 101, 'P', 100, 999, null),
    (52, 5, 1, 103, 'P', 50, null, null),
    -- order 6: a first closing counts from the start
    (61, 6, 1, 101, 'P', 100, null, null),
    -- order 7: cancelled
    (71, 7, 1, 103, 'P', 50, null, null);

insert into korva_pcp.lote_entrada (id_lote_entrada, id_tabela_pcp, id_item_tabela_pcp, sequencial_produto, producao,
        cancelado, data_producao, peso) values
    (1, 1, 11, 101, 1, 0, '2026-03-10 08:00', 40),
    (2, 1, 11, 101, 1, null, '2026-03-10 09:00', 20),
    (3, 1, 11, 101, 1, 1, '2026-03-10 10:00', 15),           -- cancelled
    (4, 1, 11, 101, 0, 0, '2026-03-10 11:00', 1000),         -- not a production entry
    (51, 5, 51, 101, 1, 0, '2026-03-10 23:59', 1000),        -- the previous closing's day
    (52, 5, 51, 101, 1, 0, '2026-03-11 00:00', 10),          -- first moment of the period
    (53, 5, 51, 101, 1, 0, '2026-03-15 23:59', 20),          -- last minute of the closing's day
    (54, 5, 51, 101, 1, 0, '2026-03-16 00:00', 4000),        -- the next day
    (55, 5, 51, 101, 1, 1, '2026-03-13 12:00', 500),         -- cancelled
    (61, 6, 61, 101, 1, 0, '2026-01-05 07:00', 30),
    (62, 6, 61, 101, 1, 0, '2026-03-16 00:00', 4000);

insert into korva_pcp.tabela_pcp_encerramento (id_tabela_pcp_encerramento, id_tabela_pcp, data_encerramento,
        data_fechamento, tipo_encerramento) values
    (50, 5, '2026-03-10 17:00', '2026-03-10 18:00', 'E'),   -- finally closed
    (51, 5, '2026-03-15 14:00', null, 'E'),
    (60, 6, '2026-03-15 09:00', null, 'E');

-- Rows of one order, one line each, by product, material and key.
create function pg_temp.insumos(p_ordem numeric, p_encerramento numeric default null)
    returns text language sql as $$
    select coalesce(string_agg(
               format('%s/%s %s prev=%s teo=%s real=%s esp=%s req=%s desc=%s alt=%s alm=%s cta=%s obj=%s und=%s',
                      coalesce(i.sequencial_produto::text, '-'), i.codigo_material, i.origem,
                      i.consumo_previsto::float8, i.consumo_teorico::float8, coalesce(i.consumo_real, 0)::float8,
                      i.especie, i.requisicao, i.descartar, i.permite_alteracao, i.codigo_almoxarifado,
                      i.codigo_conta_contabil, i.codigo_objeto_custo, i.codigo_unidade_medida),
               E'\n' order by i.sequencial_produto nulls first, i.codigo_material, i.id_item_tabela_pcp_insumo), '')
      from korva_pcp.item_tabela_pcp_insumo i
     where i.id_tabela_pcp = p_ordem
       and i.id_tabela_pcp_encerramento is not distinct from p_encerramento
$$;

create function pg_temp.confere(p_caso text, p_atual text, p_esperado text)
    returns void language plpgsql as $$
begin
    if p_atual is distinct from p_esperado then
        raise exception E'%\n--- expected:\n%\n--- found:\n%', p_caso, p_esperado, p_atual;
    end if;
end
$$;

-- Everything of the table, to compare before and after.
create function pg_temp.foto()
    returns text language sql as $$
    select md5(coalesce(string_agg(i::text, ',' order by i.id_item_tabela_pcp_insumo), ''))
      from korva_pcp.item_tabela_pcp_insumo i
$$;

------------------------------------------------------------------------------
-- The sheet walk
------------------------------------------------------------------------------

-- Per kilo of hambúrguer (sheet for 2 kg): packaging 0.4 / 2; the dough is
-- 1 / 2 per kilo, its salt 0.2 / 4 of that, its seasoning 2 / 4 of that and
-- the pepper 0.1 of the seasoning. The meat is a product's material; the
-- orphan item and the seasoning's way back into the dough are left out.
do $$
declare
    v text;
begin
    select string_agg(format('%s:%s item=%s origem=%s nivel=%s cx=%s alt=%s prod=%s',
                             e.codigo_material, e.quantidade::float8, e.id_ficha_tecnica_item,
                             e.id_ficha_tecnica_origem, e.nivel, e.fator_caixa::float8, e.permite_alteracao,
                             e.material_produto), E'\n' order by e.codigo_material, e.id_ficha_tecnica_item)
      into v
      from pkg_ficha_tecnica.explode_ficha(array[1, 1, null]) e
     where e.id_ficha_tecnica = 1;
    perform pg_temp.confere('explosion of the hambúrguer sheet', v, concat_ws(E'\n',
        '901:0.2 item=13 origem=1 nivel=2 cx=5 alt=1 prod=0',
        '902:0.2 item=14 origem=1 nivel=2 cx=5 alt=0 prod=0',
        '903:0.025 item=21 origem=2 nivel=2 cx=5 alt=0 prod=0',
        '905:0.025 item=31 origem=3 nivel=3 cx=5 alt=0 prod=0',
        '910:1 item=15 origem=1 nivel=1 cx=5 alt=0 prod=1'));

    -- Asking for several sheets answers each (the seasoning takes the
    -- dough once, the dough not again); a sheet without box
    -- conversion has no box factor; nothing asked, nothing answered.
    select string_agg(format('%s:%s:%s', e.id_ficha_tecnica, e.codigo_material, coalesce(e.fator_caixa::text, '-')),
                      ',' order by e.id_ficha_tecnica, e.codigo_material)
      into v
      from pkg_ficha_tecnica.explode_ficha(array[4, 3]) e;
    perform pg_temp.confere('two sheets', v, '3:903:-,3:905:-,4:901:-,4:903:-,4:904:-,4:906:-');
    assert not exists (select 1 from pkg_ficha_tecnica.explode_ficha('{}'::numeric[])), 'empty list';
    assert not exists (select 1 from pkg_ficha_tecnica.explode_ficha(array[999])), 'unknown sheet';

    -- The sheet of an item: the sales order's for its product, else the product's.
    assert pkg_ficha_tecnica.ficha_item(700, 105) = 4, 'sales order sheet';
    assert pkg_ficha_tecnica.ficha_item(null, 101) = 1, 'product sheet';
    assert pkg_ficha_tecnica.ficha_item(700, 101) = 1, 'sales order without the product';
    assert pkg_ficha_tecnica.ficha_item(null, 105) is null, 'no sheet';
end
$$;

------------------------------------------------------------------------------
-- Consumption account
------------------------------------------------------------------------------

set role korva_user;
do $$
declare
    c record;
    v numeric;
begin
    for c in
        select * from (values
            ('material row over the kind row',             903, 10, 1, 507),
            ('kind row',                                   901, 10, 1, 501),
            ('inactive account: the kind row',             905, 10, 1, 502),
            ('cost object linked to the account',          904, 11, 1, 505),
            ('cost object not linked: the kind row',       904, 10, 1, 502),
            ('no cost object: any account',                904, null, 1, 505),
            ('cost object 0 is none',                      904, 0, 1, 505),
            ('another company''s account: the kind row',   902, 10, 1, 501),
            ('branch: rows and accounts of the head',      903, 10, 2, 507),
            ('branch: its own row first',                  901, 10, 2, 506),
            ('company with its own rows',                  905, 10, 3, 504),
            ('no row for the kind',                        901, 10, 3, null),
            ('only an inactive account',                   907, 10, 1, null),
            ('unknown material',                           999, 10, 1, null),
            ('company without rows',                       903, null, 9, null),
            ('no material',                                null, 10, 1, null)
        ) t(caso, material, objeto, empresa, esperado)
    loop
        v := pkg_tabela_pcp.conta_contabil_insumo(c.material, c.objeto, c.empresa);
        if v is distinct from c.esperado then
            raise exception 'account, %: expected %, found %', c.caso, c.esperado, v;
        end if;
    end loop;
end
$$;
reset role;

------------------------------------------------------------------------------
-- An order as a whole
------------------------------------------------------------------------------

-- Order 1, production going on. Per kilo of hambúrguer (101): 100 kg plus
-- 10 boxes of 2 kg planned, 60 kg of lots plus 5 boxes produced; 102: 4
-- boxes of the sheet's 5 kg, nothing produced, so the plan counts; sausage
-- (103): the unlimited item plans nothing; 105 by the sales order's sheet.
-- The line has no account: packaging on 501, salt on 507, the rest on 502
-- (cost object 10 is not among those of 505).
set role korva_user;
call pkg_tabela_pcp.calc_ficha_tecnica_consumido(1, 0);
reset role;
do $$
begin
    perform pg_temp.confere('order 1, production going on', pg_temp.insumos(1), concat_ws(E'\n',
        '101/901 A prev=24 teo=14 real=0 esp=E req=0 desc=0 alt=1 alm=102 cta=501 obj=10 und=UN',
        '101/902 A prev=24 teo=14 real=0 esp=E req=0 desc=0 alt=0 alm=102 cta=501 obj=10 und=UN',
        '101/903 A prev=3 teo=1.75 real=0 esp=I req=1 desc=0 alt=0 alm=102 cta=507 obj=10 und=KG',
        '101/905 A prev=3 teo=1.75 real=0 esp=I req=1 desc=0 alt=0 alm=102 cta=502 obj=10 und=KG',
        '102/901 A prev=4 teo=4 real=0 esp=E req=0 desc=0 alt=1 alm=102 cta=501 obj=10 und=UN',
        '102/902 A prev=4 teo=4 real=0 esp=E req=0 desc=0 alt=0 alm=102 cta=501 obj=10 und=UN',
        '102/903 A prev=0.5 teo=0.5 real=0 esp=I req=1 desc=0 alt=0 alm=102 cta=507 obj=10 und=KG',
        '102/905 A prev=0.5 teo=0.5 real=0 esp=I req=1 desc=0 alt=0 alm=102 cta=502 obj=10 und=KG',
        '103/901 A prev=10 teo=10 real=0 esp=E req=0 desc=0 alt=0 alm=102 cta=501 obj=10 und=UN',
        '103/903 A prev=1 teo=1 real=0 esp=I req=1 desc=0 alt=0 alm=102 cta=507 obj=10 und=KG',
        '103/904 A prev=150 teo=150 real=0 esp=I req=1 desc=0 alt=0 alm=102 cta=502 obj=10 und=MT',
        '103/906 A prev=0.00617 teo=0.00617 real=0 esp=I req=1 desc=0 alt=0 alm=102 cta=502 obj=10 und=KG',
        '105/901 A prev=2 teo=2 real=0 esp=E req=0 desc=0 alt=0 alm=102 cta=501 obj=10 und=UN',
        '105/903 A prev=0.2 teo=0.2 real=0 esp=I req=1 desc=0 alt=0 alm=102 cta=507 obj=10 und=KG',
        '105/904 A prev=30 teo=30 real=0 esp=I req=1 desc=0 alt=0 alm=102 cta=502 obj=10 und=MT',
        '105/906 A prev=0.00123 teo=0.00123 real=0 esp=I req=1 desc=0 alt=0 alm=102 cta=502 obj=10 und=KG'));
end
$$;

-- Keys come from the inputs' sequence; a second run changes nothing.
do $$
declare
    v_antes text := pg_temp.foto();
begin
    assert (select max(i.id_item_tabela_pcp_insumo) from korva_pcp.item_tabela_pcp_insumo i)
         = (select s.last_value from korva_pcp.sq_item_tabela_pcp_insumo s), 'keys from the sequence';
    call pkg_tabela_pcp.calc_ficha_tecnica_consumido(1, 0);
    assert pg_temp.foto() = v_antes, 'a second run changed the inputs';
end
$$;

-- Being closed (1): what produced nothing counts nothing. The one-argument
-- call is the order going on (0).
set role korva_user;
call pkg_tabela_pcp.calc_ficha_tecnica_consumido(1, 1);
reset role;
do $$
declare
    v text;
begin
    select string_agg(format('%s/%s=%s/%s', i.sequencial_produto, i.codigo_material, i.consumo_previsto::float8,
                             i.consumo_teorico::float8), ',' order by i.sequencial_produto, i.codigo_material)
      into v from korva_pcp.item_tabela_pcp_insumo i where i.id_tabela_pcp = 1;
    perform pg_temp.confere('order 1 being closed', v,
        '101/901=24/14,101/902=24/14,101/903=3/1.75,101/905=3/1.75,'
        '102/901=4/0,102/902=4/0,102/903=0.5/0,102/905=0.5/0,'
        '103/901=10/0,103/903=1/0,103/904=150/0,103/906=0.00617/0,'
        '105/901=2/0,105/903=0.2/0,105/904=30/0,105/906=0.00123/0');
end
$$;
set role korva_user;
call pkg_tabela_pcp.calc_ficha_tecnica_consumido(1);
reset role;
do $$
begin
    assert (select i.consumo_teorico from korva_pcp.item_tabela_pcp_insumo i
             where i.id_tabela_pcp = 1 and i.sequencial_produto = 103 and i.codigo_material = 904) = 150,
        'the one-argument call counts the plan of what produced nothing';
end
$$;

-- Order 2 produces jointly: one row per material, on the line's own account,
-- without requisition (the line does not make them).
set role korva_user;
call pkg_tabela_pcp.calc_ficha_tecnica_consumido(2, 0);
reset role;
do $$
begin
    perform pg_temp.confere('order 2, joint production', pg_temp.insumos(2), concat_ws(E'\n',
        '-/901 A prev=4 teo=4 real=0 esp=E req=0 desc=0 alt=1 alm=202 cta=502 obj=11 und=UN',
        '-/902 A prev=2 teo=2 real=0 esp=E req=0 desc=0 alt=0 alm=202 cta=502 obj=11 und=UN',
        '-/903 A prev=0.45 teo=0.45 real=0 esp=I req=0 desc=0 alt=0 alm=202 cta=502 obj=11 und=KG',
        '-/904 A prev=30 teo=30 real=0 esp=I req=0 desc=0 alt=0 alm=202 cta=502 obj=11 und=MT',
        '-/905 A prev=0.25 teo=0.25 real=0 esp=I req=0 desc=0 alt=0 alm=202 cta=502 obj=11 und=KG',
        '-/906 A prev=0.00123 teo=0.00123 real=0 esp=I req=0 desc=0 alt=0 alm=202 cta=502 obj=11 und=KG'));
end
$$;

-- Finally closed and cancelled orders are left as they are.
insert into korva_pcp.item_tabela_pcp_insumo (id_item_tabela_pcp_insumo, id_tabela_pcp, sequencial_produto, codigo_material,
        consumo_previsto, consumo_teorico, consumo_real, origem) values
    (9001, 3, 103, 908, 5, 5, 0, 'A'),
    (9002, 7, 103, 908, 5, 5, 0, 'A');
do $$
declare
    v_antes text := pg_temp.foto();
begin
    call pkg_tabela_pcp.calc_ficha_tecnica_consumido(3, 1);
    call pkg_tabela_pcp.calc_ficha_tecnica_consumido(7, 0);
    assert pg_temp.foto() = v_antes, 'a closed or cancelled order changed';
end
$$;

-- Order 4: what was already there. The sausage asks for 901, 903, 904 and
-- 906. A generated row keeps its key, flags, real consumption, warehouse,
-- account and cost object; a hand-made row is not touched; rows no longer
-- asked for go, unless consumed or tracked, which stay at 0; of two rows
-- of one product and material the first stays; a closing's row is another
-- computation's.
insert into korva_pcp.item_tabela_pcp_insumo (id_item_tabela_pcp_insumo, id_tabela_pcp, id_tabela_pcp_encerramento,
        sequencial_produto, codigo_material, codigo_unidade_medida, descartar, requisicao, consumo_previsto,
        consumo_teorico, consumo_real, codigo_almoxarifado, codigo_conta_contabil, codigo_objeto_custo, origem,
        especie, permite_alteracao, insumo_rastreado) values
    (4001, 4, null, 103, 901, 'CX', 1, 1, 1, 1, 7, 555, 777, 11, 'A', 'I', 1, 0),     -- flags changed on the floor
    (4002, 4, null, 103, 904, 'MT', 0, 0, 99, 99, 0, 102, 502, 10, 'M', 'I', 1, 0),   -- hand-made
    (4003, 4, null, 103, 908, 'KG', 0, 0, 5, 5, 0, 102, 501, 10, 'A', 'E', 0, 0),      -- not asked: goes
    (4004, 4, null, 103, 909, 'KG', 0, 0, 5, 5, 3, 102, 502, 10, 'A', 'I', 0, 0),      -- consumed: stays at 0
    (4005, 4, null, 103, 912, 'KG', 0, 0, 5, 5, 0, 102, 502, 10, 'A', 'I', 0, 1),      -- tracked: stays at 0
    (4006, 4, null, 103, 913, 'KG', 0, 0, 5, 5, 0, 102, 502, 10, 'A', 'I', 0, null),   -- tracked entries: stays at 0
    (4007, 4, null, 101, 901, 'UN', 0, 0, 5, 5, 0, 102, 501, 10, 'A', 'E', 0, 0),      -- product gone: goes
    (4008, 4, null, 103, 903, 'KG', 0, 1, 8, 8, 0, 102, 507, 10, 'A', 'I', 0, 0),      -- first of two: updated
    (4009, 4, null, 103, 903, 'KG', 0, 1, 8, 8, 0, 102, 507, 10, 'A', 'I', 0, 0),      -- second of two: goes
    (4010, 4, 99, 103, 901, 'UN', 0, 0, 5, 5, 0, 102, 501, 10, 'A', 'E', 0, 0),        -- a closing's row
    (4011, 4, null, 103, 906, 'KG', 0, 0, 5, 5, 0, 102, 502, 10, 'X', 'I', 0, 0);      -- any origin but 'M' is generated
insert into korva_pcp.entrada_insumos_rastreados (id_item_tabela_pcp_insumos, quantidade) values (4006, 1.5);

set role korva_user;
call pkg_tabela_pcp.calc_ficha_tecnica_consumido(4);
reset role;
do $$
declare
    v text;
begin
    select string_agg(format('%s %s/%s %s prev=%s teo=%s real=%s esp=%s req=%s desc=%s alt=%s alm=%s cta=%s obj=%s und=%s',
                             case when i.id_item_tabela_pcp_insumo >= 4000 then i.id_item_tabela_pcp_insumo::text
                                  else 'nova' end,
                             i.sequencial_produto, i.codigo_material, i.origem,
                             i.consumo_previsto::float8, i.consumo_teorico::float8, i.consumo_real::float8, i.especie,
                             i.requisicao, i.descartar, i.permite_alteracao, i.codigo_almoxarifado,
                             i.codigo_conta_contabil, i.codigo_objeto_custo, i.codigo_unidade_medida),
                      E'\n' order by i.sequencial_produto, i.codigo_material, i.origem, i.id_item_tabela_pcp_insumo)
      into v
      from korva_pcp.item_tabela_pcp_insumo i
     where i.id_tabela_pcp = 4;
    perform pg_temp.confere('order 4, rows already there', v, concat_ws(E'\n',
        '4001 103/901 A prev=10 teo=10 real=7 esp=I req=1 desc=1 alt=1 alm=555 cta=777 obj=11 und=CX',
        '4010 103/901 A prev=5 teo=5 real=0 esp=E req=0 desc=0 alt=0 alm=102 cta=501 obj=10 und=UN',
        '4008 103/903 A prev=1 teo=1 real=0 esp=I req=1 desc=0 alt=0 alm=102 cta=507 obj=10 und=KG',
        -- the sheet's 904 is new beside the hand-made one
        'nova 103/904 A prev=150 teo=150 real=0 esp=I req=1 desc=0 alt=0 alm=102 cta=502 obj=10 und=MT',
        '4002 103/904 M prev=99 teo=99 real=0 esp=I req=0 desc=0 alt=1 alm=102 cta=502 obj=10 und=MT',
        '4011 103/906 X prev=0.00617 teo=0.00617 real=0 esp=I req=0 desc=0 alt=0 alm=102 cta=502 obj=10 und=KG',
        '4004 103/909 A prev=0 teo=0 real=3 esp=I req=0 desc=0 alt=0 alm=102 cta=502 obj=10 und=KG',
        '4005 103/912 A prev=0 teo=0 real=0 esp=I req=0 desc=0 alt=0 alm=102 cta=502 obj=10 und=KG',
        '4006 103/913 A prev=0 teo=0 real=0 esp=I req=0 desc=0 alt=0 alm=102 cta=502 obj=10 und=KG'));
end
$$;

-- The item that asked for them is gone: the hand-made row, and the rows of
-- real consumption or tracked entries, stay.
delete from korva_pcp.item_tabela_pcp where id_item_tabela_pcp = 41;
set role korva_user;
call pkg_tabela_pcp.calc_ficha_tecnica_consumido(4, 0);
reset role;
do $$
begin
    perform pg_temp.confere('order 4 without items',
        (select string_agg(format('%s=%s/%s', i.id_item_tabela_pcp_insumo, i.consumo_previsto::float8,
                                  i.consumo_teorico::float8), ',' order by i.id_item_tabela_pcp_insumo)
           from korva_pcp.item_tabela_pcp_insumo i where i.id_tabela_pcp = 4),
        '4001=0/0,4002=99/99,4004=0/0,4005=0/0,4006=0/0,4010=5/5');
end
$$;

------------------------------------------------------------------------------
-- Partial closings
------------------------------------------------------------------------------

-- Closing 51 of order 5 covers the 11th to the end of the 15th: of the
-- lots, 10 kg at 00:00 of the 11th and 20 kg at 23:59 of the 15th; the
-- produced quantity of the item is not dated and does not count. The
-- sausage produced nothing in the period and counts its plan (going on).
insert into korva_pcp.item_tabela_pcp_insumo (id_item_tabela_pcp_insumo, id_tabela_pcp, id_tabela_pcp_encerramento,
        sequencial_produto, codigo_material, consumo_previsto, consumo_teorico, consumo_real, origem) values
    (5001, 5, null, 101, 901, 7, 7, 0, 'A'),    -- the order's own rows are another computation's
    (5002, 5, 50, 101, 901, 7, 7, 0, 'A'),      -- the finally closed closing's
    (5003, 5, 51, 101, 908, 7, 7, 0, 'A'),      -- no longer asked for
    (5004, 5, 51, 101, 909, 7, 7, 0, 'M');      -- hand-made
do $$
declare
    v_outros text;
begin
    select md5(string_agg(i::text, ',' order by i.id_item_tabela_pcp_insumo)) into v_outros
      from korva_pcp.item_tabela_pcp_insumo i
     where i.id_tabela_pcp = 5 and i.id_tabela_pcp_encerramento is distinct from 51;
    set local role korva_user;
    call pkg_tabela_pcp.calc_ficha_tecnica_consum_parc(5, 0, 51);
    reset role;
    perform pg_temp.confere('closing 51 of order 5', pg_temp.insumos(5, 51), concat_ws(E'\n',
        '101/901 A prev=20 teo=6 real=0 esp=E req=0 desc=0 alt=1 alm=302 cta=501 obj=10 und=UN',
        '101/902 A prev=20 teo=6 real=0 esp=E req=0 desc=0 alt=0 alm=302 cta=501 obj=10 und=UN',
        '101/903 A prev=2.5 teo=0.75 real=0 esp=I req=1 desc=0 alt=0 alm=302 cta=501 obj=10 und=KG',
        '101/905 A prev=2.5 teo=0.75 real=0 esp=I req=1 desc=0 alt=0 alm=302 cta=501 obj=10 und=KG',
        '101/909 M prev=7 teo=7 real=0 esp= req= desc= alt= alm= cta= obj= und=',
        '103/901 A prev=10 teo=10 real=0 esp=E req=0 desc=0 alt=0 alm=302 cta=501 obj=10 und=UN',
        '103/903 A prev=1 teo=1 real=0 esp=I req=1 desc=0 alt=0 alm=302 cta=501 obj=10 und=KG',
        '103/904 A prev=150 teo=150 real=0 esp=I req=1 desc=0 alt=0 alm=302 cta=501 obj=10 und=MT',
        '103/906 A prev=0.00617 teo=0.00617 real=0 esp=I req=1 desc=0 alt=0 alm=302 cta=501 obj=10 und=KG'));
    assert (select md5(string_agg(i::text, ',' order by i.id_item_tabela_pcp_insumo))
              from korva_pcp.item_tabela_pcp_insumo i
             where i.id_tabela_pcp = 5 and i.id_tabela_pcp_encerramento is distinct from 51) = v_outros,
        'rows outside the closing changed';

    -- Being closed: the sausage produced nothing in the period.
    call pkg_tabela_pcp.calc_ficha_tecnica_consum_parc(5, 1, 51);
    perform pg_temp.confere('closing 51 being closed',
        (select string_agg(format('%s/%s=%s', i.sequencial_produto, i.codigo_material, i.consumo_teorico::float8),
                           ',' order by i.sequencial_produto, i.codigo_material)
           from korva_pcp.item_tabela_pcp_insumo i
          where i.id_tabela_pcp = 5 and i.id_tabela_pcp_encerramento = 51 and i.origem = 'A'),
        '101/901=6,101/902=6,101/903=0.75,101/905=0.75,103/901=0,103/903=0,103/904=0,103/906=0');
end
$$;

-- A finally closed closing is left as it is; the first closing of an order
-- counts from its start up to the end of its day.
do $$
declare
    v_antes text := pg_temp.foto();
begin
    call pkg_tabela_pcp.calc_ficha_tecnica_consum_parc(5, 0, 50);
    assert pg_temp.foto() = v_antes, 'a finally closed closing changed';

    call pkg_tabela_pcp.calc_ficha_tecnica_consum_parc(6, 1, 60);
    perform pg_temp.confere('first closing of order 6',
        (select string_agg(format('%s/%s=%s', i.sequencial_produto, i.codigo_material, i.consumo_teorico::float8),
                           ',' order by i.codigo_material)
           from korva_pcp.item_tabela_pcp_insumo i
          where i.id_tabela_pcp = 6 and i.id_tabela_pcp_encerramento = 60),
        '101/901=6,101/902=6,101/903=0.75,101/905=0.75');
    assert not exists (select 1 from korva_pcp.item_tabela_pcp_insumo i
                        where i.id_tabela_pcp = 6 and i.id_tabela_pcp_encerramento is null),
        'a closing wrote rows of the order as a whole';
end
$$;

------------------------------------------------------------------------------
-- Refusals and failures
------------------------------------------------------------------------------

do $$
begin
    begin
        call pkg_tabela_pcp.calc_ficha_tecnica_consumido(999999, 0);
        raise exception 'an unknown order was accepted';
    exception when no_data_found then
        null;
    end;
    begin
        call pkg_tabela_pcp.calc_ficha_tecnica_consum_parc(6, 0, 51);
        raise exception 'another order''s closing was accepted';
    exception when no_data_found then
        null;
    end;
end
$$;

-- A failure halfway leaves every input as it was: order 1's items and the
-- sausage's sheet change, so the run would update, add and delete rows; the
-- second row it adds fails.
create sequence pg_temp.gravacoes;
create function pg_temp.falha_na_segunda()
    returns trigger language plpgsql as $$
begin
    if nextval('pg_temp.gravacoes') = 2 then
        raise exception 'falha de teste' using errcode = 'P0099';
    end if;
    return new;
end
$$;
create trigger falha_na_segunda before insert on korva_pcp.item_tabela_pcp_insumo
    for each row execute function pg_temp.falha_na_segunda();
update korva_pcp.item_tabela_pcp set quantidade_produzir = 200 where id_item_tabela_pcp = 11;
delete from korva_pcp.item_tabela_pcp where id_item_tabela_pcp = 16;
insert into korva_pcp.item_tabela_pcp (id_item_tabela_pcp, id_tabela_pcp, codigo_empresa, sequencial_produto,
        tipo_unidade_medida, quantidade_produzir) values (18, 1, 1, 101, 'P', 5), (19, 1, 1, 103, 'P', 5);
update korva_pcp.ficha_tecnica_item set codigo_material = 912 where id_ficha_tecnica_item = 44;
update korva_pcp.ficha_tecnica_item set codigo_material = 913 where id_ficha_tecnica_item = 42;
do $$
declare
    v_antes text := pg_temp.foto();
    v_chave bigint := (select s.last_value from korva_pcp.sq_item_tabela_pcp_insumo s);
begin
    begin
        call pkg_tabela_pcp.calc_ficha_tecnica_consumido(1, 0);
        raise exception 'the failing run went through';
    exception when sqlstate 'P0099' then
        null;
    end;
    assert pg_temp.foto() = v_antes, 'a failed run left changes behind';
    assert (select s.last_value from korva_pcp.sq_item_tabela_pcp_insumo s) > v_chave, 'the run did start adding';
end
$$;
drop trigger falha_na_segunda on korva_pcp.item_tabela_pcp_insumo;

-- Without the failure the same run goes through.
call pkg_tabela_pcp.calc_ficha_tecnica_consumido(1, 0);
do $$
begin
    perform pg_temp.confere('order 1 after the changes',
        (select string_agg(format('%s/%s=%s/%s', i.sequencial_produto, i.codigo_material, i.consumo_previsto::float8,
                                  i.consumo_teorico::float8), ',' order by i.sequencial_produto, i.codigo_material)
           from korva_pcp.item_tabela_pcp_insumo i where i.id_tabela_pcp = 1),
        '101/901=45/15,101/902=45/15,101/903=5.625/1.875,101/905=5.625/1.875,'
        || '102/901=4/4,102/902=4/4,102/903=0.5/0.5,102/905=0.5/0.5,'
        || '103/901=11/11,103/904=165/165,103/912=0.00679/0.00679,103/913=1.1/1.1');
end
$$;
