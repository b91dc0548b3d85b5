-- What the planner role may do, tried as a planner typing SQL would: each
-- forbidden act refused, what the module does still allowed; the rows of
-- ended sessions removed while a live session's stay; bad input worded for
-- the user by its SQLSTATE.
-- Runs on an empty, fully migrated database; creates the rows it needs.

\set ON_ERROR_STOP 1
set client_min_messages = warning;

------------------------------------------------------------------------------
-- Data: the planner works in company 1 only; company 2 is someone else's
------------------------------------------------------------------------------

insert into korva_fis.empresa (codigo_empresa, razao_social) values
    (1, 'FRIGORIFICO DO PLANEJADOR'),
    (2, 'FRIGORIFICO DE OUTROS');
insert into korva.usuario_empresa (usuario, codigo_empresa) values ('KORVA_PLANEJADOR_TESTE', 1);

insert into korva_pcp.linha_producao (id_linha_producao, codigo_empresa, descricao, ativa, tipo_processo) values
    (10, 1, 'DESOSSA', 1, 'D'),
    (20, 2, 'DESOSSA DE OUTROS', 1, 'D');
insert into korva_pcp.tabela_pcp
       (id_tabela_pcp, codigo_empresa, situacao, origem, descricao, id_linha_producao, data_programacao,
        liberado, ativa_entrada, ativa_saida)
values (1001, 1, 'A', 'P', 'ORDEM PERMITIDA', 10, date '2024-03-05', 1, 0, 0),
       (1002, 2, 'A', 'P', 'ORDEM DE OUTRA EMPRESA', 20, date '2024-03-05', 1, 0, 0);
insert into korva_pcp.historico_horas_tabela_pcp (id_tabela_pcp, data_inicio, situacao)
values (1001, timestamp '2024-03-05 06:00:00', 'A');

insert into korva_ven.pedido (sequencial_pedido, situacao, situacao_producao, codigo_cliente, codigo_empresa)
values (1, 'A', 'PL', 7, 1);
insert into korva_nfe.item_nota (id_item_nota, codigo_material, quantidade, unidade_medida)
values (1, 5, 300, 'KG');
insert into korva_mat.integracao_api (id_integracao_api, nome, url, usuario, senha)
values (1, 'PROTHEUS', 'http://127.0.0.1:9/', 'integrador', 'segredo-do-webhook');
insert into korva_mat.integracao_recurso (id_integracao_recurso, id_integracao_api, nome_recurso, stored_procedure)
values (1, 1, 'DESOSSA', 'public.erp_envia');
insert into korva_mat.integracao_log (id_integracao_log, id_integracao_recurso, identificador, chave, json_envio,
                                      resolve_integracao)
values (1, 1, 'INCLUSÃO', '1001', '{}', 1);

-- Table for the verdicts: the planner writes, the checks below read.
create table public.veredito (ato text primary key, estado text, mensagem text);
grant insert on public.veredito to korva_user;

------------------------------------------------------------------------------
-- Forbidden acts, each refused
------------------------------------------------------------------------------

set session authorization korva_planejador_teste;

do $$
declare
    v_atos text[] := array[
        'atualiza o cliente do pedido',        'update korva_ven.pedido set codigo_cliente = 9',
        'atualiza a situação do pedido',       'update korva_ven.pedido set situacao = ''C''',
        'atualiza a quantidade da nota',       'update korva_nfe.item_nota set quantidade = 0',
        'lê a senha da API',                   'select senha from korva_mat.integracao_api',
        'lê a API inteira',                    'select * from korva_mat.integracao_api',
        'aponta o ERP para outro procedimento', 'update korva_mat.integracao_recurso set stored_procedure = ''public.outro''',
        'reescreve o documento enviado',       'update korva_mat.integracao_log set json_envio = ''{"x":1}''',
        'abre um período de produção',         'update korva_pcp.historico_horas_tabela_pcp set data_inicio = localtimestamp',
        'altera a auditoria',                  'update korva.log_korva set usuario = ''OUTRO''',
        'apaga a auditoria',                   'delete from korva.log_korva',
        'vira dono do esquema',                'set role korva_owner',
        'troca para empresa não permitida',    'call pkg_korva.set_empresa(2)',
        'ativa ordem de outra empresa',        'call pkg_historico_horas_tabela_pcp.ativa_desativa(1002, null, ''E'')'
    ];
    v_estado text;
    v_mensagem text;
begin
    for i in 1 .. array_length(v_atos, 1) / 2 loop
        v_estado := 'executou';
        v_mensagem := null;
        begin
            execute v_atos[2 * i];
        exception when others then
            get stacked diagnostics v_estado = returned_sqlstate, v_mensagem = message_text;
        end;
        insert into public.veredito values (v_atos[2 * i - 1], v_estado, v_mensagem);
    end loop;
end
$$;

reset session authorization;

do $$
declare
    r record;
begin
    for r in select * from public.veredito loop
        assert r.estado = '42501', format('%s: %s %s', r.ato, r.estado, r.mensagem);
    end loop;
    assert (select mensagem from public.veredito where ato = 'troca para empresa não permitida')
           = 'Empresa não permitida para o usuário.';
    assert (select mensagem from public.veredito where ato = 'ativa ordem de outra empresa')
           = 'Ordem de Produção 1002 pertence a uma empresa não permitida para o usuário.';
    -- Nothing of them stayed.
    assert (select codigo_cliente from korva_ven.pedido where sequencial_pedido = 1) = 7;
    assert (select stored_procedure from korva_mat.integracao_recurso where id_integracao_recurso = 1)
           = 'public.erp_envia';
    assert (select ativa_entrada from korva_pcp.tabela_pcp where id_tabela_pcp = 1002) = 0;
    assert not exists (select 1 from korva_pcp.historico_horas_tabela_pcp where id_tabela_pcp = 1002);
end
$$;

------------------------------------------------------------------------------
-- What the module does still works
------------------------------------------------------------------------------

set session authorization korva_planejador_teste;

update korva_ven.pedido set situacao_producao = 'PR' where sequencial_pedido = 1 and situacao_producao = 'PL';
update korva_nfe.item_nota set tipo_retorno_producao_externa = 'MP' where id_item_nota = 1;
update korva_mat.integracao_recurso
   set ponteiro_integracao = timestamp '2024-03-05 07:00:00', ultima_mensagem = 'ok'
 where id_integracao_recurso = 1;
update korva_mat.integracao_log set resolve_integracao = 0, id_resolve_integracao = 1 where id_integracao_log = 1;
update korva_pcp.historico_horas_tabela_pcp
   set data_fim = timestamp '2024-03-05 18:00:00', usuario_fim = 'KORVA_PLANEJADOR_TESTE', situacao = 'P'
 where id_tabela_pcp = 1001 and data_fim is null;

do $$
declare
begin
    -- The routines' reading of the integration console, without the password.
    assert exists (select 1 from korva_mat.integracao_api
                    where upper(nome) like '%PROTHEUS%' and url is not null);
    assert (select r.stored_procedure
              from korva_mat.integracao_recurso r
              join korva_mat.integracao_api a on a.id_integracao_api = r.id_integracao_api
             where upper(a.nome) like '%PROTHEUS%' and a.url is not null and r.nome_recurso = 'DESOSSA')
           = 'public.erp_envia';
    assert (select concat(id_integracao_api, '|', nome, '|', url, '|', usuario) from korva_mat.integracao_api)
           = '1|PROTHEUS|http://127.0.0.1:9/|integrador';

    -- Its own company, every company, and a code of no company.
    call pkg_korva.set_empresa(1);
    assert pkg_korva.get_empresa() = 1;
    call pkg_korva.set_empresa(0);
    assert pkg_korva.get_empresa() = 0;
    call pkg_korva.set_empresa(999);
    assert pkg_korva.get_empresa() = 999;

    call pkg_historico_horas_tabela_pcp.ativa_desativa(1001, null, 'E');
    assert (select ativa_entrada from korva_pcp.tabela_pcp where id_tabela_pcp = 1001) = 1;

    -- Signed and dated by someone else: the entry keeps who and when it really was.
    insert into korva.log_korva (usuario, data, form, action, observacao)
    values ('SUPERVISOR', timestamp '2000-01-01 00:00:00', 'ACESSO', 'UPDATE', 'forjada');
end
$$;

reset session authorization;

do $$
begin
    assert (select situacao_producao from korva_ven.pedido where sequencial_pedido = 1) = 'PR';
    assert (select tipo_retorno_producao_externa from korva_nfe.item_nota where id_item_nota = 1) = 'MP';
    assert (select ultima_mensagem from korva_mat.integracao_recurso where id_integracao_recurso = 1) = 'ok';
    assert (select resolve_integracao from korva_mat.integracao_log where id_integracao_log = 1) = 0;
    assert (select usuario from korva.log_korva where form = 'ACESSO') = 'KORVA_PLANEJADOR_TESTE';
    assert (select abs(extract(epoch from data - localtimestamp(0))) < 60 from korva.log_korva where form = 'ACESSO');
end
$$;

-- A planner whose login was not given the integration role reaches no API
-- credentials. (Logins that close orders with the webhooks on are given it:
-- their workstation sends the credentials, so it may read them.)
set session authorization korva_planejador_teste2;
do $$
begin
    perform * from pkg_integracao.credencial(1);
    assert false, 'credentials read without the integration role';
exception when insufficient_privilege then
    null;
end
$$;

-- A user with no permitted company is refused its first one.
do $$
begin
    call pkg_korva.set_empresa(1);
    assert false, 'company set for a user without companies';
exception when insufficient_privilege then
    null;
end
$$;
reset session authorization;

-- The administrator is not kept out.
call pkg_korva.set_empresa(2);
call pkg_historico_horas_tabela_pcp.ativa_desativa(1002, null, 'E');
do $$
begin
    assert pkg_korva.get_empresa() = 2;
    assert (select ativa_entrada from korva_pcp.tabela_pcp where id_tabela_pcp = 1002) = 1;
end
$$;

------------------------------------------------------------------------------
-- Rows of ended sessions go; a live session's stay
------------------------------------------------------------------------------

-- This session's rows, those of another live backend, and those of sessions
-- that are gone: a process that no longer exists, this process id reused by
-- a later session, and this very id and start from before a server restart.
create temporary table sessoes (caso text, sessao text, viva boolean);
insert into sessoes
select 'esta sessão', korva.sessao_atual(), true
union all
select 'outro processo vivo',
       a.pid::text || '@' || extract(epoch from pg_postmaster_start_time())::text || '@'
           || extract(epoch from a.backend_start)::text,
       true
  from (select * from pg_stat_activity
         where pid <> pg_backend_pid() and backend_start is not null order by pid limit 1) a
union all
select 'processo inexistente',
       '0@' || extract(epoch from pg_postmaster_start_time())::text || '@1700000000.5', false
union all
select 'mesmo processo, sessão anterior',
       pg_backend_pid()::text || '@' || extract(epoch from pg_postmaster_start_time())::text || '@1700000000.5', false
union all
select 'antes de reiniciar o servidor',
       pg_backend_pid()::text || '@1600000000.25@'
           || (select extract(epoch from backend_start)::text from pg_stat_activity where pid = pg_backend_pid()),
       false;

do $$
begin
    assert (select count(*) from sessoes where viva and sessao is not null) = 2, 'two live sessions to keep';
end
$$;

insert into korva.korva_session (name, c_value, n_value, sessao)
select '*BDE*PASSWORD', 'segredo de ' || caso, 1, sessao from sessoes;
insert into korva.clausula_in (chave, numero, sessao)
select 11, g, s.sessao from sessoes s cross join generate_series(1, 3) g;

-- Called by a planner's session as it starts, as the module does.
set session authorization korva_planejador_teste;
do $$ begin perform korva.limpa_sessoes_encerradas(); end $$;
reset session authorization;

do $$
declare
    r record;
    v_parametros int;
    v_listas int;
begin
    for r in select * from sessoes loop
        select count(*) into v_parametros from korva.korva_session where sessao = r.sessao;
        select count(*) into v_listas from korva.clausula_in where sessao = r.sessao;
        if r.viva then
            assert v_parametros = 1 and v_listas = 3, format('%s lost its rows', r.caso);
        else
            assert v_parametros = 0 and v_listas = 0, format('%s kept its rows', r.caso);
        end if;
    end loop;
end
$$;

-- Nobody but the routine removes them: a planner sees none of them.
set session authorization korva_planejador_teste;
do $$
begin
    assert (select count(*) from korva.korva_session) = 0;
    assert (select count(*) from korva.clausula_in) = 0;
end
$$;
reset session authorization;

------------------------------------------------------------------------------
-- Bad input, worded by its SQLSTATE
------------------------------------------------------------------------------

create temporary table mensagem_caso (entrada text, estado text, esperada text);
insert into mensagem_caso values
    (E'ERROR:  value too long for type character varying(40)\nCONTEXT:  PL/pgSQL assignment', '22001',
     'Texto maior que o permitido para o campo (40 caracteres).'),
    ('ERROR:  valor é muito longo para tipo character varying(4000)', '22001',
     'Texto maior que o permitido para o campo (4000 caracteres).'),
    ('ERROR:  value too long', '22001', 'Texto maior que o permitido para o campo.'),
    (E'ERROR:  numeric field overflow\nDETAIL:  A field with precision 10, scale 2 must round to an absolute value less than 10^8.',
     '22003', 'Número fora do limite permitido para o campo (até 8 dígitos antes da vírgula).'),
    (E'ERROR:  numeric field overflow\nDETAIL:  A field with precision 1, scale 0 must round to an absolute value less than 10^1.',
     '22003', 'Número fora do limite permitido para o campo (até 1 dígito antes da vírgula).'),
    (E'ERROR:  numeric field overflow\nDETAIL:  A field with precision 3, scale 3 must round to an absolute value less than 1.',
     '22003', 'Número fora do limite permitido para o campo.'),
    ('ERROR:  integer out of range', '22003', 'Número fora do limite permitido para o campo.'),
    ('ERROR:  invalid byte sequence for encoding "UTF8": 0x00', '22021',
     'Texto com caractere inválido (caractere nulo ou fora da codificação UTF-8).'),
    ('ERROR:  null character not permitted', '54000',
     'Texto com caractere inválido (caractere nulo ou fora da codificação UTF-8).'),
    (E'ERROR:  unsupported Unicode escape sequence\nDETAIL:  \\u0000 cannot be converted to text.', '22P05',
     'Texto com caractere inválido (caractere nulo ou fora da codificação UTF-8).'),
    -- other limits and other errors keep their own words
    ('ERROR:  index row size 3000 exceeds maximum 2712 for index "x"', '54000',
     'index row size 3000 exceeds maximum 2712 for index "x"'),
    ('ERROR:  Ordem de Produção 12 já encerrada!', 'P0001', 'Ordem de Produção 12 já encerrada!'),
    ('ERROR:  Ordem de Produção 12 já encerrada!', null, 'Ordem de Produção 12 já encerrada!'),
    ('ERROR:  Ordem de Produção 12 já encerrada!', '', 'Ordem de Produção 12 já encerrada!'),
    (null, '22001', null);

do $$
declare
    c record;
    v_obtida text;
begin
    for c in select * from mensagem_caso loop
        v_obtida := pkg_erro.mensagem_erro(c.entrada, c.estado);
        assert v_obtida is not distinct from c.esperada,
            format('%s / %s: got %s', c.entrada, c.estado, v_obtida);
    end loop;
    -- A verbose text carries its SQLSTATE itself.
    assert pkg_erro.mensagem_erro('ERROR:  22001: value too long for type character varying(3)')
           = 'Texto maior que o permitido para o campo (3 caracteres).';
    assert pkg_erro.mensagem_erro('ERROR:  22001: value too long for type character varying(3)', null)
           = 'Texto maior que o permitido para o campo (3 caracteres).';
end
$$;

-- The server's own refusals, as they reach the error dialog: the message,
-- its detail, and the SQLSTATE beside them.
set session authorization korva_planejador_teste;
do $$
declare
    v_atos text[] := array[
        'update korva_ven.pedido set situacao_producao = ''PLANEJADO'' where sequencial_pedido = 1',
        'Texto maior que o permitido para o campo (2 caracteres).',
        'select (12345.678)::numeric(5,2)',
        'Número fora do limite permitido para o campo (até 3 dígitos antes da vírgula).',
        'select chr(0)',
        'Texto com caractere inválido (caractere nulo ou fora da codificação UTF-8).',
        'select convert_from(''\x610062''::bytea, ''UTF8'')',
        'Texto com caractere inválido (caractere nulo ou fora da codificação UTF-8).'
    ];
    v_estado text;
    v_texto text;
    v_detalhe text;
begin
    for i in 1 .. array_length(v_atos, 1) / 2 loop
        begin
            execute v_atos[2 * i - 1];
            assert false, v_atos[2 * i - 1] || ' was accepted';
        exception when others then
            get stacked diagnostics v_estado = returned_sqlstate, v_texto = message_text, v_detalhe = pg_exception_detail;
        end;
        v_texto := 'ERROR:  ' || v_texto || case when v_detalhe <> '' then E'\nDETAIL:  ' || v_detalhe else '' end;
        assert pkg_erro.mensagem_erro(v_texto, v_estado) = v_atos[2 * i],
            format('%s (%s): %s', v_atos[2 * i - 1], v_estado, pkg_erro.mensagem_erro(v_texto, v_estado));
    end loop;
end
$$;
reset session authorization;

------------------------------------------------------------------------------
-- The integration connection's role, and only it, reaches the credentials
------------------------------------------------------------------------------

set role korva_integracao;
do $$
declare
    v_credencial record;
begin
    select * into v_credencial from pkg_integracao.credencial(1);
    assert v_credencial.usuario = 'integrador' and v_credencial.senha = 'segredo-do-webhook';
    assert not exists (select 1 from pkg_integracao.credencial(99));
end
$$;
reset role;
