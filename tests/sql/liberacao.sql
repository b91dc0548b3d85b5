-- Reception certificate of an order's raw material refreshed on release
-- (pkg_tabela_pcp.atualizar_certificado_recepcao). Run as superuser on a
-- fresh migrated database; the routine is called as the test planner, a
-- login role in korva_user.
\set ON_ERROR_STOP 1
\getenv planejador KORVA_TEST_PLANNER
set client_min_messages = warning;

------------------------------------------------------------------------------
-- Fixtures
------------------------------------------------------------------------------

insert into korva_fis.empresa (codigo_empresa, razao_social, sif) values (1, 'FRIGORIFICO', 555);

-- 300 certifies the whole reception; 301 is traced per item ('P'); 302
-- has no certificate type; 303 an empty one.
insert into korva_ven.recepcao_produto (id_recepcao_produto, codigo_empresa, certificado_sanitario,
        tipo_certificado, tipo_rastreabilidade) values
    (300, 1, 'CERT-300', 'CSN', null),
    (301, 1, 'CERT-301', 'GTA', 'P'),
    (302, 1, 'CERT-302', null, 'N'),
    (303, 1, 'CERT-303', '', 'N');

insert into korva_pcp.recepcao_item_rastreado (id_recepcao_item_rastreado, id_recepcao_produto, documento) values
    (500, 301, 'DOC-500'),
    (501, 301, null),
    (502, null, null);

insert into korva_pcp.tabela_pcp (id_tabela_pcp, codigo_empresa, situacao, data_programacao, liberado) values
    (1, 1, 'A', '2026-03-10', 0),
    (2, 1, 'A', '2026-03-10', 0);

-- One raw-material line per case: reception, traced item, certificate
-- typed by the planner, and what the release leaves on it.
create temp table casos (
    id_ordem_producao numeric primary key,
    id_tabela_pcp numeric,
    id_recepcao_produto numeric,
    id_recepcao_item_rastreado numeric,
    numero_certificado text,
    esperado text,
    caso text
);
insert into casos values
    (1001, 1, 301, 500,  'TYPED',    'DOC-500',  'traced item with a document: the document'),
    (1002, 1, 301, 501,  null,       'CERT-301', 'traced item without a document: its reception''s certificate'),
    (1003, 1, 300, null, 'TYPED',    'CERT-300', 'certificate type, tracking not P: the reception''s certificate'),
    (1004, 1, 301, null, 'TYPED',    'TYPED',    'tracking P without a traced item: untouched'),
    (1005, 1, 302, null, 'TYPED',    'TYPED',    'no certificate type: untouched'),
    (1006, 1, null, null, 'TYPED',   'TYPED',    'no reception: untouched'),
    (1007, 1, 300, 0,    null,       'CERT-300', 'traced item 0 is none'),
    (1008, 1, 300, null, 'CERT-300', 'CERT-300', 'already right: not written'),
    (1009, 1, 300, 999,  'TYPED',    'TYPED',    'traced item that no longer exists: untouched'),
    (1010, 1, 999, null, 'TYPED',    'TYPED',    'reception that no longer exists: untouched'),
    (1011, 1, 303, null, 'TYPED',    'TYPED',    'empty certificate type: untouched'),
    (1012, 1, 302, 502,  'TYPED',    'CERT-302', 'traced item naming no reception: the line''s reception'),
    (1013, 1, 300, null, null,       'CERT-300', 'no certificate yet: the reception''s'),
    (2001, 2, 300, null, 'TYPED',    'TYPED',    'another order''s line: untouched');

insert into korva_pcp.ordem_producao (id_ordem_producao, id_tabela_pcp, codigo_empresa, id_recepcao_produto,
        id_recepcao_item_rastreado, numero_certificado, quantidade, situacao, sobra)
select c.id_ordem_producao, c.id_tabela_pcp, 1, c.id_recepcao_produto, c.id_recepcao_item_rastreado,
       c.numero_certificado, 100, 'P', 0
  from casos c;

create function pg_temp.versoes()
    returns table (id_ordem_producao numeric, versao text)
    language sql as $$
    select o.id_ordem_producao, o.xmin::text from korva_pcp.ordem_producao o
$$;

create temp table antes as select * from pg_temp.versoes();
grant select on casos, antes to korva_user;

------------------------------------------------------------------------------
-- Runs in the caller's transaction
------------------------------------------------------------------------------

-- Rolled back with the caller: nothing of it stays.
begin;
set local role :"planejador";
call pkg_tabela_pcp.atualizar_certificado_recepcao(1);
rollback;
do $$
begin
    assert not exists (select 1 from pg_temp.versoes() v join antes a using (id_ordem_producao)
                        where v.versao <> a.versao), 'the routine committed on its own';
end
$$;

------------------------------------------------------------------------------
-- The cases, called by the planner
------------------------------------------------------------------------------

set role :"planejador";
call pkg_tabela_pcp.atualizar_certificado_recepcao(1);
reset role;

do $$
declare
    c record;
    v_atual text;
    v_escritas text;
begin
    for c in select * from casos order by id_ordem_producao loop
        select o.numero_certificado into v_atual
          from korva_pcp.ordem_producao o where o.id_ordem_producao = c.id_ordem_producao;
        if v_atual is distinct from c.esperado then
            raise exception '%: expected %, found %', c.caso, coalesce(c.esperado, '<null>'),
                coalesce(v_atual, '<null>');
        end if;
    end loop;
    -- Only the lines whose certificate changed were written.
    select string_agg(v.id_ordem_producao::text, ',' order by v.id_ordem_producao) into v_escritas
      from pg_temp.versoes() v join antes a using (id_ordem_producao)
     where v.versao <> a.versao;
    assert v_escritas = '1001,1002,1003,1007,1012,1013', 'lines written: ' || coalesce(v_escritas, '<none>');
end
$$;

-- A second call writes nothing.
truncate antes;
insert into antes select * from pg_temp.versoes();
set role :"planejador";
call pkg_tabela_pcp.atualizar_certificado_recepcao(1);
reset role;
do $$
begin
    assert not exists (select 1 from pg_temp.versoes() v join antes a using (id_ordem_producao)
                        where v.versao <> a.versao), 'a second call wrote';
end
$$;

-- A reception corrected after the first release is followed on the next;
-- an order without lines, or unknown, passes.
update korva_ven.recepcao_produto set certificado_sanitario = 'CERT-300B' where id_recepcao_produto = 300;
update korva_pcp.recepcao_item_rastreado set documento = 'DOC-500B' where id_recepcao_item_rastreado = 500;
set role :"planejador";
call pkg_tabela_pcp.atualizar_certificado_recepcao(1);
call pkg_tabela_pcp.atualizar_certificado_recepcao(99);
reset role;
do $$
begin
    assert (select string_agg(concat(o.id_ordem_producao, '=', o.numero_certificado), ',' order by o.id_ordem_producao)
              from korva_pcp.ordem_producao o where o.id_ordem_producao in (1001, 1003, 1008, 2001))
         = '1001=DOC-500B,1003=CERT-300B,1008=CERT-300B,2001=TYPED', 'corrected reception not followed';
end
$$;

------------------------------------------------------------------------------
-- Who may run it
------------------------------------------------------------------------------

do $$
begin
    assert not has_function_privilege('public', 'pkg_tabela_pcp.atualizar_certificado_recepcao(numeric)', 'execute'),
        'public may run it';
    assert has_function_privilege('korva_user', 'pkg_tabela_pcp.atualizar_certificado_recepcao(numeric)', 'execute'),
        'the planner may not run it';
end
$$;
