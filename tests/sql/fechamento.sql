-- Final closing and reopening of production orders in the database
-- (pkg_tabela_pcp.fechar_ordem_producao, reabrir_ordem_producao): the stock
-- exits of what the inputs consumed, the inputs short of stock, the
-- component stock-outs of weighed composed products, the stamps, the
-- refusals, and what the planner may do. Runs as superuser on a fresh
-- migrated database; the routines are called as the test planner.
\set ON_ERROR_STOP 1
set client_min_messages = warning;

------------------------------------------------------------------------------
-- Fixtures
------------------------------------------------------------------------------

insert into korva_fis.empresa (codigo_empresa, razao_social) values (1, 'FRIGORIFICO'), (2, 'OUTRO FRIGORIFICO');
insert into korva.usuario_empresa (usuario, codigo_empresa) values ('KORVA_PLANEJADOR_TESTE', 1);
insert into korva_pcp.linha_producao (id_linha_producao, codigo_empresa, descricao, ativa, tipo_processo)
values (10, 1, 'INDUSTRIALIZADOS', 1, 'I'), (20, 2, 'OUTRA', 1, 'I');

insert into korva_mat.unidade_medida (codigo_unidade_medida, descricao) values ('KG', 'QUILO'), ('UN', 'UNIDADE');
insert into korva_mat.material (codigo_material, nome, codigo_unidade_medida) values
    (11, 'FILME', 'KG'), (12, 'CAIXA', 'UN'), (13, 'SAL', 'KG');
insert into korva_mat.almoxarifado (codigo_almoxarifado, codigo_empresa, nome) values
    (70, 1, 'INSUMOS'), (71, 1, 'EMBALAGENS');

-- Stock received before the closings (other modules book entries).
insert into korva_mat.movimento_estoque (codigo_material, codigo_almoxarifado, operacao, quantidade) values
    (11, 70, 'E', 100), (12, 70, 'E', 50), (12, 71, 'E', 5), (13, 70, 'E', 12), (13, 70, 'S', 2);

-- 1 closes as a whole; 2 lacks stock; 3 still produces; 4 closes in
-- preparation (closings 41 'E', 42 'F', 43 not closed yet); 5 belongs to a
-- company the planner may not work in; 6 has a closing not closed yet; two
-- stations close 7 at once.
insert into korva_pcp.tabela_pcp (id_tabela_pcp, codigo_empresa, id_linha_producao, situacao, operacao,
                                  data_programacao, data_encerramento) values
    (1, 1, 10, 'C', 'P', '2026-03-10', '2026-03-10'),
    (2, 1, 10, 'C', 'P', '2026-03-10', '2026-03-10'),
    (3, 1, 10, 'A', 'P', '2026-03-10', null),
    (4, 1, 10, 'A', 'P', '2026-03-10', null),
    (5, 2, 20, 'C', 'P', '2026-03-10', '2026-03-10'),
    (6, 1, 10, 'A', 'P', '2026-03-10', null),
    (7, 1, 10, 'C', 'P', '2026-03-10', '2026-03-10');
insert into korva_pcp.tabela_pcp_encerramento (id_tabela_pcp_encerramento, id_tabela_pcp, data_encerramento,
                                               tipo_encerramento) values
    (41, 4, '2026-03-31', 'E'), (42, 4, '2026-04-10', 'F'), (43, 4, null, 'E'), (61, 6, null, 'F');

insert into korva_pcp.item_tabela_pcp_insumo (id_item_tabela_pcp_insumo, id_tabela_pcp, id_tabela_pcp_encerramento,
        codigo_material, codigo_almoxarifado, codigo_conta_contabil, codigo_objeto_custo, consumo_real,
        descartar, insumo_rastreado) values
    -- order 1: film on two products with the same account and cost object
    -- (one exit), and with another account; boxes from two warehouses, one
    -- of them tracked; a discarded input and one that consumed nothing
    (101, 1, null, 11, 70, 900, 5, 30, 0, 0),
    (102, 1, null, 11, 70, 900, 5, 10, null, null),
    (103, 1, null, 11, 70, 901, null, 7, 0, 0),
    (104, 1, null, 12, 71, 900, 0, 4, 0, 0),
    (105, 1, null, 12, 70, 900, 5, 999, 0, 1),
    (106, 1, null, 13, 70, 900, 5, 999, 1, 0),
    (107, 1, null, 13, 70, 900, 5, 0, 0, 0),
    -- order 2: salt beyond the stock, film without a warehouse, boxes in stock
    (201, 2, null, 13, 70, 900, 5, 15, 0, 0),
    (202, 2, null, 11, null, 900, 5, 2, 0, 0),
    (203, 2, null, 12, 70, 900, 5, 1, 0, 0),
    -- order 4: one input per closing and one of the order as a whole
    (401, 4, 41, 11, 70, 900, 5, 3, 0, 0),
    (402, 4, 42, 11, 70, 900, 5, 2, 0, 0),
    (403, 4, null, 11, 70, 900, 5, 50, 0, 0),
    (501, 5, null, 11, 70, 900, 5, 1, 0, 0),
    (701, 7, null, 12, 70, 900, 5, 1, 0, 0);
insert into korva_pcp.entrada_insumos_rastreados (id_item_tabela_pcp_insumos, quantidade) values (105, 2), (105, 3);

-- Composed product 500 is made of 501 (2 of it) and 502 (1); 600 is no
-- composition. Order 1 weighed 500 twice and 600 once; order 4 weighed 500
-- once in closing 41.
insert into korva_ven.produto (sequencial_produto, codigo_produto, descricao) values
    (500, '500', 'KIT'), (501, '501', 'PECA A'), (502, '502', 'PECA B'), (600, '600', 'AVULSO');
insert into korva_ven.composicao (sequencial_produto_pai, sequencial_produto_filho, quantidade) values
    (500, 501, 2), (500, 502, null);
insert into korva_pcp.ordem_producao (id_ordem_producao, id_tabela_pcp, codigo_empresa, sequencial_produto) values
    (1001, 1, 1, 500), (1002, 1, 1, 600), (4001, 4, 1, 500);
insert into korva_pec.pesagem_desossa (id_pesagem_desossa, id_ordem_producao, peso, id_tabela_pcp_encerramento) values
    (1, 1001, 30, null), (2, 1001, 60, null), (3, 1002, 25, null), (4, 4001, 9, 41), (5, 4001, 9, null);
-- The lowest type classified 'R' is the one used.
insert into korva_mat.tipo_movimentacao (codigo_tipo_movimentacao, classificacao) values (35, 'N'), (41, 'R'), (40, 'R');

-- Lists of inputs without stock left by earlier closings: this session's of
-- orders 2 and 3, and another session's of order 2.
insert into korva_pcp.temp_item_consumo_sem_estoque (id_sessao, id_tabela_pcp, codigo_material, descricao, qtde,
                                                     qtde_estoque, codigo_almoxarifado, codigo_unidade_medida) values
    (pg_backend_pid(), 2, 12, 'VELHA', 1, 0, 70, 'UN'),
    (pg_backend_pid(), 3, 12, 'DE OUTRA ORDEM', 1, 0, 70, 'UN'),
    (pg_backend_pid() + 100000, 2, 12, 'DE OUTRA SESSAO', 1, 0, 70, 'UN');

-- Helpers: the balances, the movements of an order, and a statement's
-- failure as "SQLSTATE: message" ('ok' when it runs).
create function pg_temp.saldos() returns text language sql as $$
    select string_agg(format('%s@%s=%s', x.m, x.a, korva_mat.estoque_atual(x.m, x.a)), ' ' order by x.m, x.a)
      from (values (11, 70), (12, 70), (12, 71), (13, 70)) x(m, a)
$$;
create function pg_temp.movimentos(p_ordem numeric) returns text language sql as $$
    select string_agg(format('%s %s@%s %s c%s o%s e%s%s', m.operacao, m.codigo_material, m.codigo_almoxarifado,
                             m.quantidade, m.codigo_conta_contabil, coalesce(m.codigo_objeto_custo::text, '-'),
                             coalesce(m.id_tabela_pcp_encerramento::text, '-'),
                             case when m.id_movimento_estornado is not null then ' estorno' else '' end),
                      ', ' order by m.id_movimento_estoque)
      from korva_mat.movimento_estoque m
     where m.id_tabela_pcp = p_ordem
$$;
create function pg_temp.componentes(p_ordem numeric) returns text language sql as $$
    select string_agg(format('%s %s t%s %s/%s', c.operacao, c.sequencial_produto, c.codigo_tipo_movimentacao,
                             c.quantidade, c.quantidade2), ', ' order by c.seq_conta_corrente)
      from korva_ven.conta_corrente_produto c
     where c.documento = p_ordem
$$;
create function pg_temp.falha(p_sql text) returns text language plpgsql as $$
declare
    v_estado text;
    v_mensagem text;
begin
    execute p_sql;
    return 'ok';
exception when others then
    get stacked diagnostics v_estado = returned_sqlstate, v_mensagem = message_text;
    return v_estado || ': ' || v_mensagem;
end
$$;

------------------------------------------------------------------------------
-- Runs in the caller's transaction
------------------------------------------------------------------------------

-- Rolled back with the caller: nothing of it stays.
begin;
set local session authorization korva_planejador_teste;
call pkg_tabela_pcp.fechar_ordem_producao(1, 0);
rollback;
do $$
begin
    assert pg_temp.saldos() = '11@70=100 12@70=50 12@71=5 13@70=10', 'stock after rollback: ' || pg_temp.saldos();
    assert pg_temp.movimentos(1) is null, 'movements after rollback';
    assert pg_temp.componentes(1) is null, 'component stock-outs after rollback';
    assert (select data_fechamento from korva_pcp.tabela_pcp where id_tabela_pcp = 1) is null, 'stamp after rollback';
end
$$;

------------------------------------------------------------------------------
-- Closing an order as a whole
------------------------------------------------------------------------------

create temp table marco as select clock_timestamp()::timestamp(0) as antes;
set session authorization korva_planejador_teste;
call pkg_tabela_pcp.fechar_ordem_producao(1, 0);
reset session authorization;

do $$
declare
    v_ordem record;
begin
    -- One exit per material, warehouse, account and cost object; discarded
    -- and empty inputs book nothing, the tracked one what was recorded.
    assert pg_temp.movimentos(1) = 'S 11@70 40 c900 o5 e-, S 11@70 7 c901 o- e-, S 12@70 5 c900 o5 e-, '
                                   'S 12@71 4 c900 o- e-',
        'movements: ' || coalesce(pg_temp.movimentos(1), '<none>');
    assert pg_temp.saldos() = '11@70=53 12@70=45 12@71=1 13@70=10', 'stock: ' || pg_temp.saldos();
    assert (select count(distinct (m.data_movimento, m.usuario)) = 1
                   and min(m.usuario) = 'KORVA_PLANEJADOR_TESTE'
              from korva_mat.movimento_estoque m where m.id_tabela_pcp = 1), 'movement date and user';

    -- Components of the weighed kit: 501 twice per weighing with two thirds
    -- of the weight, 502 once with a third; the single product 600 none.
    assert pg_temp.componentes(1) = 'S 501 t40 4/60.00000, S 502 t40 2/30.00000',
        'component stock-outs: ' || coalesce(pg_temp.componentes(1), '<none>');
    assert (select count(*) from korva_pcp.tabela_pcp_conta_corrente l
             where l.id_tabela_pcp = 1 and l.id_tabela_pcp_encerramento is null
               and l.seq_conta_corrente_estorno is null) = 2, 'booked stock-outs not recorded';

    select t.data_fechamento, t.usuario_fechamento into v_ordem from korva_pcp.tabela_pcp t where t.id_tabela_pcp = 1;
    assert v_ordem.usuario_fechamento = 'KORVA_PLANEJADOR_TESTE', 'closing user: ' || coalesce(v_ordem.usuario_fechamento, '<none>');
    assert v_ordem.data_fechamento between (select antes from marco) and clock_timestamp()::timestamp(0),
        'closing date: ' || coalesce(v_ordem.data_fechamento::text, '<none>');
    assert v_ordem.data_fechamento = (select max(m.data_movimento) from korva_mat.movimento_estoque m
                                       where m.id_tabela_pcp = 1), 'closing and movements at different times';
end
$$;

-- What the reclassification document "EP" of the order lists: the
-- components with a qualifying stock-out.
create function pg_temp.componentes_ep(p_ordem numeric) returns text language sql as $$
    select string_agg(distinct c.sequencial_produto_filho::text, ',')
      from korva_pcp.ordem_producao op
      join korva_ven.composicao c on c.sequencial_produto_pai = op.sequencial_produto
      join korva_pec.pesagem_desossa pd on pd.id_ordem_producao = op.id_ordem_producao
     where op.id_tabela_pcp = p_ordem
       and exists (select 1
                     from korva_ven.conta_corrente_produto cc
                     join korva_mat.tipo_movimentacao tm on tm.codigo_tipo_movimentacao = cc.codigo_tipo_movimentacao
                    where cc.documento = op.id_tabela_pcp
                      and cc.operacao = 'S'
                      and cc.quantidade > 0
                      and cc.quantidade2 > 0
                      and cc.sequencial_produto = c.sequencial_produto_filho
                      and tm.classificacao = 'R')
$$;
do $$
begin
    assert pg_temp.componentes_ep(1) = '501,502', 'EP components: ' || coalesce(pg_temp.componentes_ep(1), '<none>');
end
$$;

------------------------------------------------------------------------------
-- Inputs short of stock
------------------------------------------------------------------------------

set session authorization korva_planejador_teste;
call pkg_tabela_pcp.fechar_ordem_producao(2, 0);
do $$
begin
    -- The planner sees the list of the own session only: the short salt and
    -- the film without a warehouse, replacing the earlier list of the order.
    assert (select string_agg(format('%s %s %s@%s %s/%s %s', t.id_tabela_pcp, t.descricao, t.codigo_material,
                                     coalesce(t.codigo_almoxarifado::text, '-'), t.qtde, t.qtde_estoque,
                                     t.codigo_unidade_medida), ', ' order by t.id_tabela_pcp, t.codigo_material)
              from korva_pcp.temp_item_consumo_sem_estoque t)
         = '2 FILME 11@- 2/0 KG, 2 SAL 13@70 15/10 KG, 3 DE OUTRA ORDEM 12@70 1/0 UN',
        'short inputs as the planner sees them';
end
$$;
reset session authorization;

do $$
begin
    assert (select count(*) from korva_pcp.temp_item_consumo_sem_estoque
             where id_sessao = pg_backend_pid() + 100000 and descricao = 'DE OUTRA SESSAO') = 1,
        'another session''s list was touched';
    assert pg_temp.movimentos(2) is null, 'an order short of stock booked: ' || pg_temp.movimentos(2);
    assert pg_temp.saldos() = '11@70=53 12@70=45 12@71=1 13@70=10', 'stock: ' || pg_temp.saldos();
    assert (select data_fechamento is null and usuario_fechamento is null
              from korva_pcp.tabela_pcp where id_tabela_pcp = 2), 'an order short of stock was stamped';
end
$$;

------------------------------------------------------------------------------
-- Closings of an order closed in preparation
------------------------------------------------------------------------------

set session authorization korva_planejador_teste;
call pkg_tabela_pcp.fechar_ordem_producao(4, 41);
reset session authorization;
do $$
begin
    -- Only the closing's inputs and weighings; the order stays open.
    assert pg_temp.movimentos(4) = 'S 11@70 3 c900 o5 e41', 'movements of closing 41: ' || pg_temp.movimentos(4);
    assert pg_temp.componentes(4) = 'S 501 t40 2/6.00000, S 502 t40 1/3.00000',
        'component stock-outs of closing 41: ' || coalesce(pg_temp.componentes(4), '<none>');
    assert (select data_fechamento is not null and usuario_fechamento = 'KORVA_PLANEJADOR_TESTE'
              from korva_pcp.tabela_pcp_encerramento where id_tabela_pcp_encerramento = 41), 'closing 41 not stamped';
    assert (select data_fechamento is null from korva_pcp.tabela_pcp where id_tabela_pcp = 4),
        'a closing in preparation stamped the order';
end
$$;

set session authorization korva_planejador_teste;
call pkg_tabela_pcp.fechar_ordem_producao(4, 42);
reset session authorization;
do $$
begin
    assert pg_temp.movimentos(4) = 'S 11@70 3 c900 o5 e41, S 11@70 2 c900 o5 e42',
        'movements of closing 42: ' || pg_temp.movimentos(4);
    -- The finishing closing stamps the order too.
    assert (select t.data_fechamento = e.data_fechamento and t.usuario_fechamento = e.usuario_fechamento
              from korva_pcp.tabela_pcp t
              join korva_pcp.tabela_pcp_encerramento e on e.id_tabela_pcp = t.id_tabela_pcp
             where t.id_tabela_pcp = 4 and e.id_tabela_pcp_encerramento = 42), 'closing 42 stamps';
end
$$;

------------------------------------------------------------------------------
-- Refusals, nothing written
------------------------------------------------------------------------------

create temp table recusas (chamada text, esperado text);
insert into recusas values
    ('call pkg_tabela_pcp.fechar_ordem_producao(1, 0)',
     '55000: Operação não permitida! A Ordem de Produção >> 1 << ja está fechada. Por favor, verifique!'),
    ('call pkg_tabela_pcp.fechar_ordem_producao(3, 0)',
     '55000: É Necessário Encerrar a Ordem de Produção! A produção da Ordem de Produção >> 3 << não está encerrada.'),
    ('call pkg_tabela_pcp.fechar_ordem_producao(6, 61)',
     '55000: É Necessário Encerrar a Ordem de Produção! O Encerramento 61 da Ordem de Produção >> 6 << não está encerrado.'),
    ('call pkg_tabela_pcp.fechar_ordem_producao(4, 41)',
     '55000: Operação não permitida! A Ordem de Produção >> 4 << ja está fechada. Por favor, verifique!'),
    ('call pkg_tabela_pcp.fechar_ordem_producao(999, 0)',
     'P0002: Ordem de Produção 999 não cadastrada.'),
    ('call pkg_tabela_pcp.fechar_ordem_producao(1, 42)',
     'P0002: Encerramento 42 não pertence à Ordem de Produção 1.'),
    ('call pkg_tabela_pcp.fechar_ordem_producao(5, 0)',
     '42501: Ordem de Produção 5 pertence a uma empresa não permitida para o usuário.'),
    ('call pkg_tabela_pcp.reabrir_ordem_producao(2, 0)',
     '55000: Operação não permitida! A Ordem de Produção >> 2 << não está fechada. Por favor, verifique!'),
    ('call pkg_tabela_pcp.reabrir_ordem_producao(4, 43)',
     '55000: Operação não permitida! O Encerramento 43 da Ordem de Produção >> 4 << não está fechado. Por favor, verifique!'),
    ('call pkg_tabela_pcp.reabrir_ordem_producao(4, 41)',
     '55000: Operação não permitida! O Encerramento 42 da Ordem de Produção >> 4 << está fechado; reabra-o antes do Encerramento 41.'),
    ('call pkg_tabela_pcp.reabrir_ordem_producao(999, 0)',
     'P0002: Ordem de Produção 999 não cadastrada.'),
    -- The planner writes stock only through the closing.
    ('insert into korva_mat.movimento_estoque (codigo_material, codigo_almoxarifado, operacao, quantidade) values (11, 70, ''E'', 1)',
     '42501: permission denied for table movimento_estoque'),
    ('update korva_mat.movimento_estoque set quantidade = 1',
     '42501: permission denied for table movimento_estoque'),
    ('delete from korva_mat.movimento_estoque',
     '42501: permission denied for table movimento_estoque'),
    ('insert into korva_ven.conta_corrente_produto (seq_conta_corrente) values (1)',
     '42501: permission denied for table conta_corrente_produto'),
    ('delete from korva_pcp.tabela_pcp_conta_corrente',
     '42501: permission denied for table tabela_pcp_conta_corrente'),
    ('insert into korva_pcp.temp_item_consumo_sem_estoque (id_sessao) values (pg_backend_pid())',
     '42501: permission denied for table temp_item_consumo_sem_estoque');
grant select on recusas to korva_user;
create temp table antes as
    select (select count(*) from korva_mat.movimento_estoque) as movimentos,
           (select count(*) from korva_ven.conta_corrente_produto) as componentes,
           (select count(*) from korva_pcp.temp_item_consumo_sem_estoque) as sem_estoque,
           (select string_agg(concat_ws(':', t.id_tabela_pcp, t.data_fechamento), ',' order by t.id_tabela_pcp)
              from korva_pcp.tabela_pcp t) as carimbos;

set session authorization korva_planejador_teste;
create temp table veredito as select r.chamada, r.esperado, pg_temp.falha(r.chamada) as obtido from recusas r;
reset session authorization;

do $$
declare
    r record;
begin
    for r in select * from veredito loop
        assert r.obtido = r.esperado, format('%s: %s', r.chamada, r.obtido);
    end loop;
    assert (select (select count(*) from korva_mat.movimento_estoque) = a.movimentos
               and (select count(*) from korva_ven.conta_corrente_produto) = a.componentes
               and (select count(*) from korva_pcp.temp_item_consumo_sem_estoque) = a.sem_estoque
               and (select string_agg(concat_ws(':', t.id_tabela_pcp, t.data_fechamento), ',' order by t.id_tabela_pcp)
                      from korva_pcp.tabela_pcp t) = a.carimbos
              from antes a), 'a refusal wrote';
end
$$;

------------------------------------------------------------------------------
-- Two stations close the same order
------------------------------------------------------------------------------

-- Station A closes order 7 and has not committed yet; station B, closing it
-- too, waits for A and then finds it closed: the order is booked once.
create extension if not exists dblink;
do $$
declare
    v_conexao text := format('host=%s port=%s user=postgres dbname=%s',
                             split_part(current_setting('unix_socket_directories'), ',', 1),
                             current_setting('port'), current_database());
    v_pid_a integer;
    v_pid_b integer;
    v_espera integer := 0;
    v_erro text;
begin
    perform dblink_connect('estacao_a', v_conexao);
    perform dblink_connect('estacao_b', v_conexao);
    select pid into v_pid_a from dblink('estacao_a', 'select pg_backend_pid()') as t(pid integer);
    select pid into v_pid_b from dblink('estacao_b', 'select pg_backend_pid()') as t(pid integer);
    perform dblink_exec('estacao_a', 'set session authorization korva_planejador_teste');
    perform dblink_exec('estacao_b', 'set session authorization korva_planejador_teste');

    perform dblink_exec('estacao_a', 'begin');
    perform dblink_exec('estacao_a', 'call pkg_tabela_pcp.fechar_ordem_producao(7, 0)');
    perform dblink_send_query('estacao_b', 'call pkg_tabela_pcp.fechar_ordem_producao(7, 0)');
    -- B is blocked by A (bounded wait for the server to show it).
    while not (v_pid_a = any (pg_blocking_pids(v_pid_b))) loop
        v_espera := v_espera + 1;
        if v_espera > 600 then
            raise exception 'station B never waited for station A';
        end if;
        perform pg_sleep(0.05);
    end loop;
    perform dblink_exec('estacao_a', 'commit');

    perform * from dblink_get_result('estacao_b', false) as t(resultado text);
    v_erro := dblink_error_message('estacao_b');
    perform dblink_disconnect('estacao_a');
    perform dblink_disconnect('estacao_b');

    assert v_erro like '%Operação não permitida! A Ordem de Produção >> 7 << ja está fechada. Por favor, verifique!%',
        'station B: ' || coalesce(v_erro, '<no error>');
    assert pg_temp.movimentos(7) = 'S 12@70 1 c900 o5 e-', 'order 7 booked: ' || coalesce(pg_temp.movimentos(7), '<none>');
end
$$;
drop extension dblink;

------------------------------------------------------------------------------
-- Reopening
------------------------------------------------------------------------------

set session authorization korva_planejador_teste;
call pkg_tabela_pcp.reabrir_ordem_producao(1, 0);
reset session authorization;

do $$
begin
    -- Every exit is cancelled by an entry naming it; nothing is deleted.
    assert pg_temp.movimentos(1) = 'S 11@70 40 c900 o5 e-, S 11@70 7 c901 o- e-, S 12@70 5 c900 o5 e-, '
                                   'S 12@71 4 c900 o- e-, '
                                   'E 11@70 40 c900 o5 e- estorno, E 11@70 7 c901 o- e- estorno, '
                                   'E 12@70 5 c900 o5 e- estorno, E 12@71 4 c900 o- e- estorno',
        'movements after reopening: ' || pg_temp.movimentos(1);
    assert not exists (select 1 from korva_mat.movimento_estoque e
                         join korva_mat.movimento_estoque s on s.id_movimento_estoque = e.id_movimento_estornado
                        where e.id_tabela_pcp = 1
                          and (s.codigo_material, s.codigo_almoxarifado, s.quantidade, s.operacao)
                              is distinct from (e.codigo_material, e.codigo_almoxarifado, e.quantidade, 'S')),
        'a counter-movement differs from what it cancels';
    -- Stock back to what it was before order 1 was closed (orders 4 and 7 still booked).
    assert pg_temp.saldos() = '11@70=95 12@70=49 12@71=5 13@70=10', 'stock after reopening: ' || pg_temp.saldos();
    -- The stock-outs stay, with an opposite entry each: the "EP" document of
    -- the reopening lists the same components.
    assert pg_temp.componentes(1) = 'S 501 t40 4/60.00000, S 502 t40 2/30.00000, '
                                    'E 501 t40 4/60.00000, E 502 t40 2/30.00000',
        'component stock-outs after reopening: ' || coalesce(pg_temp.componentes(1), '<none>');
    assert pg_temp.componentes_ep(1) = '501,502', 'EP components after reopening: ' || coalesce(pg_temp.componentes_ep(1), '<none>');
    assert not exists (select 1 from korva_pcp.tabela_pcp_conta_corrente l
                        where l.id_tabela_pcp = 1 and l.seq_conta_corrente_estorno is null), 'a stock-out not cancelled';
    assert (select data_fechamento is null and usuario_fechamento is null
              from korva_pcp.tabela_pcp where id_tabela_pcp = 1), 'stamps not cleared';
end
$$;

-- Closed again and reopened again: the new bookings are cancelled, the old
-- ones not twice.
set session authorization korva_planejador_teste;
call pkg_tabela_pcp.fechar_ordem_producao(1, 0);
call pkg_tabela_pcp.reabrir_ordem_producao(1, 0);
reset session authorization;
do $$
begin
    assert (select count(*) filter (where id_movimento_estornado is null) = 8
               and count(*) filter (where id_movimento_estornado is not null) = 8
              from korva_mat.movimento_estoque where id_tabela_pcp = 1), 'second round: ' || pg_temp.movimentos(1);
    assert pg_temp.saldos() = '11@70=95 12@70=49 12@71=5 13@70=10', 'stock after the second round: ' || pg_temp.saldos();
    assert (select count(*) from korva_ven.conta_corrente_produto where documento = 1) = 8, 'component rows';
end
$$;

-- A closing is reopened alone: the finishing one clears the order's stamps,
-- the one in preparation only its own.
set session authorization korva_planejador_teste;
call pkg_tabela_pcp.reabrir_ordem_producao(4, 42);
do $$
begin
    assert (select data_fechamento is null and usuario_fechamento is null from korva_pcp.tabela_pcp
             where id_tabela_pcp = 4), 'order 4 stamps after reopening closing 42';
    assert (select data_fechamento is null from korva_pcp.tabela_pcp_encerramento
             where id_tabela_pcp_encerramento = 42), 'closing 42 stamp';
    assert (select data_fechamento is not null from korva_pcp.tabela_pcp_encerramento
             where id_tabela_pcp_encerramento = 41), 'closing 41 lost its stamp';
end
$$;
call pkg_tabela_pcp.reabrir_ordem_producao(4, 41);
reset session authorization;
do $$
begin
    assert pg_temp.movimentos(4) = 'S 11@70 3 c900 o5 e41, S 11@70 2 c900 o5 e42, '
                                   'E 11@70 2 c900 o5 e42 estorno, E 11@70 3 c900 o5 e41 estorno',
        'movements of order 4: ' || pg_temp.movimentos(4);
    assert pg_temp.componentes(4) = 'S 501 t40 2/6.00000, S 502 t40 1/3.00000, E 501 t40 2/6.00000, E 502 t40 1/3.00000',
        'component rows of order 4: ' || coalesce(pg_temp.componentes(4), '<none>');
    assert pg_temp.saldos() = '11@70=100 12@70=49 12@71=5 13@70=10', 'stock at the end: ' || pg_temp.saldos();
end
$$;

------------------------------------------------------------------------------
-- Components without a reclassification movement type
------------------------------------------------------------------------------

delete from korva_mat.tipo_movimentacao where classificacao = 'R';
set session authorization korva_planejador_teste;
do $$
begin
    assert pg_temp.falha('call pkg_tabela_pcp.fechar_ordem_producao(1, 0)')
         = '55000: Não há Tipo de Movimentação de reclassificação (classificação "R") cadastrado para a baixa dos '
           'componentes da Ordem de Produção >> 1 <<. Por favor, verifique!', 'no type R';
end
$$;
reset session authorization;

------------------------------------------------------------------------------
-- The inputs routine the screen calls with the order alone
------------------------------------------------------------------------------

set session authorization korva_planejador_teste;
call pkg_tabela_pcp.calc_ficha_tecnica_consumido(3);
reset session authorization;

do $$
begin
    assert not has_function_privilege('public', 'pkg_tabela_pcp.fechar_ordem_producao(numeric, numeric)', 'execute'),
        'public may close orders';
    assert not has_function_privilege('public', 'pkg_tabela_pcp.reabrir_ordem_producao(numeric, numeric)', 'execute'),
        'public may reopen orders';
    assert has_function_privilege('korva_user', 'pkg_tabela_pcp.fechar_ordem_producao(numeric, numeric)', 'execute'),
        'the planner may not close orders';
    assert has_function_privilege('korva_user', 'pkg_tabela_pcp.reabrir_ordem_producao(numeric, numeric)', 'execute'),
        'the planner may not reopen orders';
    assert has_table_privilege('korva_user', 'korva_mat.movimento_estoque', 'select'), 'the planner may not read stock';
    assert to_regprocedure('pkg_tabela_pcp.calc_ficha_tecnica_consumido(numeric)') is null
        and exists (select 1 from pg_proc p
                     where p.oid = to_regprocedure('pkg_tabela_pcp.calc_ficha_tecnica_consumido(numeric, numeric)')
                       and p.pronargdefaults = 1), 'one-argument form of calc_ficha_tecnica_consumido';
end
$$;
