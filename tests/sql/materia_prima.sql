-- Raw material of an order rebuilt from the technical sheets of its items
-- (pkg_tabela_pcp.calc_ficha_tecnica_mat_prima). Run as superuser on a fresh
-- migrated database; the routine is called as the planner role.
\set ON_ERROR_STOP 1
set client_min_messages = warning;

------------------------------------------------------------------------------
-- Fixtures
------------------------------------------------------------------------------

insert into korva_fis.empresa (codigo_empresa, razao_social, sif) values (1, 'FRIGORIFICO', 555);

insert into korva_mat.material (codigo_material, nome, codigo_unidade_medida, tipo_material) values
    (903, 'SAL', 'KG', 'I'),
    (910, 'RETALHO BOVINO', 'KG', 'P'),
    (911, 'TOUCINHO', 'KG', 'P'),
    (920, 'CARNE SUINA', 'KG', 'P');

-- Line 10 keeps units on its raw material; line 20 works in steps and
-- keeps none.
insert into korva_pcp.linha_producao (id_linha_producao, codigo_empresa, descricao, ativa, tipo_processo,
        possui_etapas_producao, utiliza_un_medida_insumo_cons) values
    (10, 1, 'HAMBURGUER', 1, 'I', 0, 1),
    (20, 1, 'EMBUTIDOS ETAPAS', 1, 'E', 1, 0);

insert into korva_pcp.procedencia (id_procedencia, descricao, metodo_custo_mp) values
    (1, 'ABATE PROPRIO', 'AB'),
    (2, 'TERCEIROS', 'NF');

-- Hambúrguer (1) is written for 2 kg: 2 kg of beef trimmings, salt, and a
-- component (2) of fat written for 4 kg. Sausage (4) per kilo. Sheets 5
-- and 6 hold each other.
insert into korva_pcp.ficha_tecnica (id_ficha_tecnica, tipo, descricao, fator) values
    (1, 'P', 'HAMBURGUER', 2),
    (2, 'C', 'MASSA', 4),
    (4, 'P', 'LINGUICA', 0),
    (5, 'P', 'CICLO A', 1),
    (6, 'C', 'CICLO B', 1);
insert into korva_pcp.ficha_tecnica_item (id_ficha_tecnica_item, id_ficha_tecnica_item_pai, id_ficha_tecnica,
        id_ficha_tecnica_componente, tipo, codigo_material, quantidade, codigo_unidade_medida) values
    (11, null, 1, 2, 'C', null, 1, 'KG'),
    (12, null, 1, null, 'M', 903, 0.5, 'KG'),
    (13, null, 1, null, 'M', 910, 2, 'KG'),
    (21, null, 2, null, 'M', 911, 2, 'KG'),
    (22, null, 2, null, 'M', 903, 0.2, 'KG'),
    (41, null, 4, null, 'M', 920, 0.7, 'KG'),
    (42, null, 4, null, 'M', 911, 0.3333, 'KG'),
    (51, null, 5, 6, 'C', null, 1, 'KG'),
    (52, null, 5, null, 'M', 910, 1, 'KG'),
    (61, null, 6, 5, 'C', null, 1, 'KG');

-- Beef trimmings are the material of two products: the lower key is the
-- raw material.
insert into korva_ven.produto (sequencial_produto, codigo_produto, descricao, peso_liquido, codigo_material,
        id_ficha_tecnica, codigo_unidade_medida) values
    (101, '101', 'HAMBURGUER CAIXA 2 KG', 2, null, 1, 'CX'),
    (103, '103', 'LINGUICA', 5, null, 4, 'KG'),
    (104, '104', 'RETALHO BOVINO', 20, 910, null, 'KG'),
    (106, '106', 'RETALHO BOVINO 2', 20, 910, null, 'KG'),
    (107, '107', 'TOUCINHO', null, 911, null, 'KG'),
    (108, '108', 'CARNE SUINA', null, 920, null, 'KG'),
    (109, '109', 'PRODUTO EM CICLO', null, null, 5, 'KG'),
    (110, '110', 'PALETA', null, null, null, 'KG'),
    (111, '111', 'PERNIL', null, null, null, 'KG'),
    (112, '112', 'COSTELA', null, null, null, 'KG');

insert into korva_ven.recepcao_produto (id_recepcao_produto, codigo_empresa, certificado_sanitario) values
    (300, 1, 'CERT-9');

-- Order 1: reprocessing of kind T on line 10, shifts 1 and 3, a reception;
-- order 2 on the line with steps; order 3 makes a product whose sheet loops.
insert into korva_pcp.tabela_pcp (id_tabela_pcp, codigo_empresa, situacao, id_linha_producao, data_programacao,
        origem, operacao, turno1, turno2, turno3, turno4, id_recepcao_produto, quantidade) values
    (1, 1, 'A', 10, '2026-03-10', 'T', 'R', 1, 0, 1, null, 300, 0),
    (2, 1, 'A', 20, '2026-03-11', 'P', 'P', 0, 0, 0, 0, null, 0),
    (3, 1, 'A', 10, '2026-03-12', 'P', 'P', 0, 0, 0, 0, null, 0);

insert into korva_pcp.item_tabela_pcp (id_item_tabela_pcp, id_tabela_pcp, codigo_empresa, sequencial_produto,
        tipo_unidade_medida, quantidade_produzir, sif, id_processo) values
    -- order 1: 10 boxes of 2 kg and 100 kg of hambúrguer; sausage unlimited and 7 kg
    (11, 1, 1, 101, 'U', 10, null, null),
    (12, 1, 1, 101, 'P', 100, 77, null),
    (13, 1, 1, 103, 'P', 999999999, null, null),
    (14, 1, 1, 103, 'P', 7, null, null),
    -- order 2: hambúrguer in steps 7 and 8, boxes among them
    (21, 2, 1, 101, 'P', 10, null, 7),
    (22, 2, 1, 101, 'P', 30, null, 8),
    (23, 2, 1, 101, 'U', 5, null, 8),
    -- order 3
    (31, 3, 1, 109, 'P', 10, null, null);

-- Order 1's lines as the planner left them: pork with an old quantity; a
-- shoulder no sheet asks for; a leg weighed in deboning; a rib linked to a
-- slaughter lot; fat on two lines; trimmings as leftover.
insert into korva_pcp.ordem_producao (id_ordem_producao, id_tabela_pcp, codigo_empresa, id_procedencia,
        sequencial_produto, quantidade, sobra, situacao) values
    (1001, 1, 1, 2, 108, 1, 0, 'P'),
    (1002, 1, 1, 1, 110, 4, null, 'P'),
    (1003, 1, 1, 1, 111, 5, 0, 'P'),
    (1004, 1, 1, 1, 112, 6, 0, 'P'),
    (1005, 1, 1, 1, 107, 5, 0, 'P'),
    (1006, 1, 1, 1, 107, 6, 0, 'P'),
    (1007, 1, 1, 1, 104, 3, 1, 'P'),
    (3001, 3, 1, 1, 104, 9, 0, 'P');
insert into korva_pec.pesagem_desossa (id_pesagem_desossa, id_ordem_producao, numero, peso, sequencial_produto,
        forma_entrada) values (1, 1003, 1, 50, 111, 'M');
insert into korva_pcp.ordem_producao_lote (id_ordem_producao_lote, id_ordem_producao) values (1, 1004);

-- Lines of one order, one a line: product/process, quantity and what a
-- new line takes.
create function pg_temp.linhas(p_ordem numeric)
    returns text language sql as $$
    select coalesce(string_agg(
               format('%s/%s qtd=%s sobra=%s proc=%s sit=%s ign=%s/%s turnos=%s%s%s%s sif=%s cert=%s rec=%s und=%s data=%s',
                      o.sequencial_produto, coalesce(o.id_processo::text, '-'), o.quantidade::float8,
                      coalesce(o.sobra::text, '-'), o.id_procedencia, o.situacao,
                      coalesce(o.ignora_pesagem_conferencia::text, '-'), coalesce(o.ignora_leitura_etiqueta::text, '-'),
                      coalesce(o.turno1::text, '-'), coalesce(o.turno2::text, '-'), coalesce(o.turno3::text, '-'),
                      coalesce(o.turno4::text, '-'), coalesce(o.sif::text, '-'),
                      coalesce(o.numero_certificado, '-'), coalesce(o.id_recepcao_produto::text, '-'),
                      coalesce(o.codigo_unidade_medida, '-'), coalesce(to_char(o.data, 'YYYY-MM-DD'), '-')),
               E'\n' order by o.sequencial_produto, o.id_processo nulls first, o.id_ordem_producao), '')
      from korva_pcp.ordem_producao o
     where o.id_tabela_pcp = p_ordem
$$;

create function pg_temp.confere(p_caso text, p_atual text, p_esperado text)
    returns void language plpgsql as $$
begin
    if p_atual is distinct from p_esperado then
        raise exception E'%\n--- expected:\n%\n--- found:\n%', p_caso, p_esperado, p_atual;
    end if;
end
$$;

create function pg_temp.foto()
    returns text language sql as $$
    select md5(coalesce(string_agg(o::text || o.xmin::text, ',' order by o.id_ordem_producao), ''))
      from korva_pcp.ordem_producao o
$$;

------------------------------------------------------------------------------
-- An order on a line without steps
------------------------------------------------------------------------------

-- Per kilo of hambúrguer: 2 / 2 of trimmings, 1 / 2 of the fat component
-- whose 4 kg take 2 kg of fat: 0.25. 10 boxes of 2 kg and 100 kg make
-- 120 kg: 120 kg of trimmings (product 104, not 106) and 30 kg of fat; the
-- sausage's unlimited item counts nothing and its 7 kg take 4.9 kg of pork
-- and 2.3331 kg of fat (its sheet's factor 0 reads as 1). Salt is an input.
-- Pork's line keeps its key and origin; fat on two lines stays as it was;
-- the shoulder goes, the weighed leg and the linked rib stay; the
-- leftover trimmings are no line of the order's raw material, so the
-- trimmings get a new line with the origin of the order's first line.
set role korva_user;
call pkg_tabela_pcp.calc_ficha_tecnica_mat_prima(1);
reset role;
do $$
begin
    perform pg_temp.confere('order 1', pg_temp.linhas(1), concat_ws(E'\n',
        '104/- qtd=120 sobra=0 proc=2 sit=P ign=0/1 turnos=1010 sif=77 cert=CERT-9 rec=300 und=KG data=2026-03-10',
        '104/- qtd=3 sobra=1 proc=1 sit=P ign=-/- turnos=---- sif=- cert=- rec=- und=- data=-',
        '107/- qtd=5 sobra=0 proc=1 sit=P ign=-/- turnos=---- sif=- cert=- rec=- und=- data=-',
        '107/- qtd=6 sobra=0 proc=1 sit=P ign=-/- turnos=---- sif=- cert=- rec=- und=- data=-',
        '108/- qtd=4.9 sobra=0 proc=2 sit=P ign=-/- turnos=---- sif=- cert=- rec=- und=- data=-',
        '111/- qtd=5 sobra=0 proc=1 sit=P ign=-/- turnos=---- sif=- cert=- rec=- und=- data=-',
        '112/- qtd=6 sobra=0 proc=1 sit=P ign=-/- turnos=---- sif=- cert=- rec=- und=- data=-'));
    assert exists (select 1 from korva_pcp.ordem_producao o where o.id_ordem_producao = 1001), 'pork keeps its key';
    assert (select o.usuario from korva_pcp.ordem_producao o where o.id_tabela_pcp = 1 and o.sequencial_produto = 104
               and o.sobra = 0) = 'POSTGRES', 'the new line names who generated it';
    assert (select o.id_ordem_producao from korva_pcp.ordem_producao o
             where o.id_tabela_pcp = 1 and o.sequencial_produto = 104 and o.sobra = 0)
         = (select s.last_value from korva_pcp.sq_ordem_producao s), 'keys from the sequence';
end
$$;

-- Once fat is down to one line it is replaced, rounded to 3 decimals.
delete from korva_pcp.ordem_producao where id_ordem_producao = 1006;
set role korva_user;
call pkg_tabela_pcp.calc_ficha_tecnica_mat_prima(1);
reset role;
do $$
begin
    assert (select o.quantidade from korva_pcp.ordem_producao o where o.id_ordem_producao = 1005) = 32.333,
        'fat replaced with 3 decimals';
end
$$;

-- A second run writes nothing at all.
do $$
declare
    v_antes text := pg_temp.foto();
begin
    call pkg_tabela_pcp.calc_ficha_tecnica_mat_prima(1);
    assert pg_temp.foto() = v_antes, 'a second run changed the raw material';
end
$$;

------------------------------------------------------------------------------
-- A line with steps
------------------------------------------------------------------------------

-- Per product and step: step 7 makes 10 kg, step 8 30 kg and 5 boxes of
-- 2 kg. No line yet: the lowest origin; no unit on this line; the SIF of
-- the line's company.
set role korva_user;
call pkg_tabela_pcp.calc_ficha_tecnica_mat_prima(2);
reset role;
do $$
begin
    perform pg_temp.confere('order 2', pg_temp.linhas(2), concat_ws(E'\n',
        '104/7 qtd=10 sobra=0 proc=1 sit=P ign=0/0 turnos=0000 sif=555 cert=- rec=- und=- data=2026-03-11',
        '104/8 qtd=40 sobra=0 proc=1 sit=P ign=0/0 turnos=0000 sif=555 cert=- rec=- und=- data=2026-03-11',
        '107/7 qtd=2.5 sobra=0 proc=1 sit=P ign=0/0 turnos=0000 sif=555 cert=- rec=- und=- data=2026-03-11',
        '107/8 qtd=10 sobra=0 proc=1 sit=P ign=0/0 turnos=0000 sif=555 cert=- rec=- und=- data=2026-03-11'));
end
$$;

-- Step 7 no longer asked for: its lines go; step 8's are replaced.
update korva_pcp.item_tabela_pcp set id_processo = 8 where id_item_tabela_pcp = 21;
set role korva_user;
call pkg_tabela_pcp.calc_ficha_tecnica_mat_prima(2);
reset role;
do $$
begin
    perform pg_temp.confere('order 2 moved to step 8', pg_temp.linhas(2), concat_ws(E'\n',
        '104/8 qtd=50 sobra=0 proc=1 sit=P ign=0/0 turnos=0000 sif=555 cert=- rec=- und=- data=2026-03-11',
        '107/8 qtd=12.5 sobra=0 proc=1 sit=P ign=0/0 turnos=0000 sif=555 cert=- rec=- und=- data=2026-03-11'));
end
$$;

------------------------------------------------------------------------------
-- Refusals
------------------------------------------------------------------------------

-- A sheet that holds itself: the message names the loop, nothing is written.
do $$
declare
    v_antes text := pg_temp.foto();
    v_mensagem text;
begin
    begin
        call pkg_tabela_pcp.calc_ficha_tecnica_mat_prima(3);
        raise exception 'a loop of sheets was accepted';
    exception when check_violation then
        get stacked diagnostics v_mensagem = message_text;
    end;
    perform pg_temp.confere('loop message', v_mensagem,
        'Não foi possível gerar as Matérias-Primas: a Ficha Técnica 5 contém a si mesma pelos componentes (5 > 6 > 5). '
        'Verifique as Fichas Técnicas.');
    assert pg_temp.foto() = v_antes, 'a refused call wrote';
end
$$;

-- An unknown order says so; a closed one is left as it is.
do $$
declare
    v_antes text;
begin
    begin
        call pkg_tabela_pcp.calc_ficha_tecnica_mat_prima(99);
        raise exception 'an unknown order was accepted';
    exception when no_data_found then
        null;
    end;
    update korva_pcp.tabela_pcp set data_fechamento = '2026-03-12 10:00' where id_tabela_pcp = 2;
    update korva_pcp.item_tabela_pcp set quantidade_produzir = 1 where id_tabela_pcp = 2;
    v_antes := pg_temp.foto();
    call pkg_tabela_pcp.calc_ficha_tecnica_mat_prima(2);
    assert pg_temp.foto() = v_antes, 'a closed order changed';
end
$$;

-- Only the planner role runs it.
do $$
begin
    assert not has_function_privilege('public', 'pkg_tabela_pcp.calc_ficha_tecnica_mat_prima(numeric)', 'execute'),
        'public may run it';
    assert has_function_privilege('korva_user', 'pkg_tabela_pcp.calc_ficha_tecnica_mat_prima(numeric)', 'execute'),
        'the planner may not run it';
end
$$;
