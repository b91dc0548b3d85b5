-- Stored routines the module calls: what the screens rely on.
-- Runs on an empty, fully migrated database; creates the rows it needs.

\set ON_ERROR_STOP 1
set client_min_messages = warning;

------------------------------------------------------------------------------
-- Data
------------------------------------------------------------------------------

insert into korva_fis.empresa (codigo_empresa, razao_social, sif) values
    (1, 'FRIGORIFICO TESTE', 123),
    (2, 'OUTRA EMPRESA', null);

insert into korva_pcp.linha_producao (id_linha_producao, codigo_empresa, descricao, ativa, tipo_processo) values
    (10, 1, 'INDUSTRIALIZADOS', 1, 'I'),
    (20, 2, 'DESOSSA', 1, 'D');

insert into korva_pcp.processo (id_processo, descricao) values
    (1, 'COZIMENTO'),
    (2, 'EMBALAGEM');

insert into korva_ven.produto (sequencial_produto, codigo_produto, descricao) values
    (100, '100', 'LINGUICA'),
    (200, '200', 'SALSICHA');

insert into korva_pcp.tabela_pcp
       (id_tabela_pcp, codigo_empresa, situacao, origem, descricao, id_linha_producao,
        data_programacao, liberado, ativa_entrada, ativa_saida, id_ordem_venda)
values (1001, 1, 'A', 'I', 'ORDEM DAS TROCAS DE LADO', 10, date '2024-03-05', 1, 0, 0, null),
       (1002, 1, 'A', 'I', 'ORDEM A ATIVAR', 10, date '2024-03-05', 1, 0, 0, 500),
       (1003, 1, 'A', 'I', 'ORDEM MESMO PROCESSO', 10, date '2024-03-04', 1, 0, 0, null),
       (1004, 1, 'A', 'I', 'ORDEM OUTRO PROCESSO', 10, date '2024-03-04', 1, 0, 0, 500),
       (1005, 1, 'C', 'I', 'ORDEM ENCERRADA', 10, date '2024-03-01', 1, 0, 0, null),
       (1006, 2, 'A', 'P', 'ORDEM OUTRA LINHA', 20, date '2024-03-05', 1, 0, 0, 500),
       (1007, 1, 'X', 'I', 'ORDEM CANCELADA', 10, date '2024-03-05', 1, 0, 0, 500);

update korva_pcp.tabela_pcp set data_encerramento = timestamp '2024-03-02 18:00:00'
 where id_tabela_pcp = 1005;

insert into korva_pcp.item_tabela_pcp
       (id_item_tabela_pcp, id_tabela_pcp, codigo_empresa, sequencial_produto, id_processo,
        quantidade_produzir, id_ordem_venda, situacao)
values (1, 1002, 1, 100, 1, 300, null, 'A'),   -- sales order of the header
       (2, 1003, 1, 100, 1, 100, 500, 'A'),    -- its own sales order
       (3, 1004, 1, 200, 2, 50, null, 'A'),
       (4, 1005, 1, 100, 1, 10, 500, 'C'),
       (5, 1006, 2, 100, null, 40, null, 'A'),
       (6, 1007, 1, 100, 1, 999, null, 'A');  -- cancelled order

------------------------------------------------------------------------------
-- Session settings
------------------------------------------------------------------------------

call korva.set_nls_parameters();
call korva.set_nls_parameters();
do $$
begin
    assert current_setting('DateStyle') = 'ISO, DMY', current_setting('DateStyle');
    assert '05/03/2024'::date = date '2024-03-05', 'day first';
end
$$;

------------------------------------------------------------------------------
-- Production history: no history yet
------------------------------------------------------------------------------

do $$
begin
    assert pkg_historico_horas_tabela_pcp.situacao_historico(1001) is null;
    assert pkg_historico_horas_tabela_pcp.situacao_tabela_pcp(1001) = 'Programada';
    assert pkg_historico_horas_tabela_pcp.termino_producao(1001) is null;
    assert pkg_historico_horas_tabela_pcp.situacao_tabela_pcp(999999) is null, 'unknown order';
end
$$;

------------------------------------------------------------------------------
-- Production history: switching sides E -> A -> S -> P and back
------------------------------------------------------------------------------

create temporary table estado_esperado (
    passo int primary key,
    lado text,
    motivo text,
    letra text,
    entrada numeric,
    saida numeric,
    situacao text
);
insert into estado_esperado values
    (1, 'E', '',                        'E', 1, 0, 'Iniciada'),
    (2, 'S', null,                      'A', 1, 1, 'Iniciada'),
    (3, 'e', null,                      'S', 0, 1, 'Iniciada'),
    (4, 'S', 'Parada para Manutenção',  'P', 0, 0, 'Finalizada'),
    (5, 'E', null,                      'E', 1, 0, 'Iniciada'),
    (6, 'A', null,                      'A', 1, 1, 'Iniciada'),
    (7, 'P', 'Produção Finalizada',     'P', 0, 0, 'Finalizada');

do $$
declare
    e record;
    t record;
    h record;
    anterior record;
    n_periodos int;
begin
    for e in select * from estado_esperado order by passo loop
        call pkg_historico_horas_tabela_pcp.ativa_desativa(1001, e.motivo, e.lado);

        assert pkg_historico_horas_tabela_pcp.situacao_historico(1001) = e.letra,
            format('step %s: letter %s', e.passo, pkg_historico_horas_tabela_pcp.situacao_historico(1001));
        assert pkg_historico_horas_tabela_pcp.situacao_tabela_pcp(1001) = e.situacao,
            format('step %s: situation %s', e.passo, pkg_historico_horas_tabela_pcp.situacao_tabela_pcp(1001));

        select ativa_entrada, ativa_saida into t from korva_pcp.tabela_pcp where id_tabela_pcp = 1001;
        assert t.ativa_entrada = e.entrada and t.ativa_saida = e.saida,
            format('step %s: flags %s/%s', e.passo, t.ativa_entrada, t.ativa_saida);

        select count(*) into n_periodos from korva_pcp.historico_horas_tabela_pcp where id_tabela_pcp = 1001;
        assert n_periodos = e.passo, format('step %s: %s periods', e.passo, n_periodos);
        assert (select count(*) from korva_pcp.historico_horas_tabela_pcp
                 where id_tabela_pcp = 1001 and data_fim is null) = 1,
            format('step %s: exactly one running period', e.passo);

        select * into h from korva_pcp.historico_horas_tabela_pcp
         where id_tabela_pcp = 1001 order by id_historico_horas_tabela_pcp desc limit 1;
        assert h.situacao = e.letra and h.data_inicio is not null and h.data_fim is null;
        assert h.motivo_parada is not distinct from nullif(e.motivo, ''),
            format('step %s: motive %s', e.passo, h.motivo_parada);

        if e.passo > 1 then
            select * into anterior from korva_pcp.historico_horas_tabela_pcp
             where id_tabela_pcp = 1001 and id_historico_horas_tabela_pcp < h.id_historico_horas_tabela_pcp
             order by id_historico_horas_tabela_pcp desc limit 1;
            assert anterior.data_fim is not null, format('step %s: previous period closed', e.passo);
            assert anterior.data_fim = h.data_inicio, format('step %s: periods are contiguous', e.passo);
            assert anterior.usuario_fim = upper(session_user::text), anterior.usuario_fim;
        end if;

        if e.situacao = 'Finalizada' then
            assert pkg_historico_horas_tabela_pcp.termino_producao(1001) = h.data_inicio,
                format('step %s: end of production', e.passo);
        else
            assert pkg_historico_horas_tabela_pcp.termino_producao(1001) is null,
                format('step %s: still producing', e.passo);
        end if;
    end loop;
end
$$;

-- Asking for the state the order is already in opens no new period.
do $$
declare
    antes int;
begin
    select count(*) into antes from korva_pcp.historico_horas_tabela_pcp where id_tabela_pcp = 1001;
    call pkg_historico_horas_tabela_pcp.ativa_desativa(1001, null, 'P');
    assert (select count(*) from korva_pcp.historico_horas_tabela_pcp where id_tabela_pcp = 1001) = antes;
    assert pkg_historico_horas_tabela_pcp.situacao_historico(1001) = 'P';
end
$$;

-- Reactivation after closing: closing ended every period; the side that ran
-- last comes back on.
do $$
begin
    update korva_pcp.historico_horas_tabela_pcp
       set data_fim = localtimestamp(0), usuario_fim = 'FECHAMENTO', situacao = 'P'
     where id_tabela_pcp = 1001 and data_fim is null;
    update korva_pcp.tabela_pcp set ativa_entrada = 0, ativa_saida = 0 where id_tabela_pcp = 1001;

    call pkg_historico_horas_tabela_pcp.ativa_desativa(1001, null, 'S');
    assert pkg_historico_horas_tabela_pcp.situacao_historico(1001) = 'S';
    assert (select ativa_saida from korva_pcp.tabela_pcp where id_tabela_pcp = 1001) = 1;
    assert (select ativa_entrada from korva_pcp.tabela_pcp where id_tabela_pcp = 1001) = 0;
    assert pkg_historico_horas_tabela_pcp.situacao_tabela_pcp(1001) = 'Iniciada';
end
$$;

-- The switch belongs to the caller's transaction.
begin;
call pkg_historico_horas_tabela_pcp.ativa_desativa(1001, null, 'E');
rollback;
do $$
begin
    assert pkg_historico_horas_tabela_pcp.situacao_historico(1001) = 'S', 'rolled back with the caller';
    assert (select ativa_entrada from korva_pcp.tabela_pcp where id_tabela_pcp = 1001) = 0;
end
$$;

-- Refusals.
do $$
declare
    estado text;
begin
    begin
        call pkg_historico_horas_tabela_pcp.ativa_desativa(1001, null, 'X');
        assert false, 'side X accepted';
    exception when invalid_parameter_value then null;
    end;
    begin
        call pkg_historico_horas_tabela_pcp.ativa_desativa(1001, null, null);
        assert false, 'no side accepted';
    exception when invalid_parameter_value then null;
    end;
    begin
        call pkg_historico_horas_tabela_pcp.ativa_desativa(999999, null, 'E');
        assert false, 'unknown order accepted';
    exception when no_data_found then
        get stacked diagnostics estado = message_text;
        assert estado like '%999999%', estado;
    end;
end
$$;

-- Through the planner's role, when the grants are in place.
select exists (select 1 from pg_roles where rolname = 'korva_user') as tem_korva_user \gset
\if :tem_korva_user
begin;
set local role korva_user;
call pkg_historico_horas_tabela_pcp.ativa_desativa(1002, null, 'E');
do $$
begin
    assert pkg_historico_horas_tabela_pcp.situacao_historico(1002) = 'E';
    assert (select ativa_entrada from korva_pcp.tabela_pcp where id_tabela_pcp = 1002) = 1;
end
$$;
rollback;
\endif

------------------------------------------------------------------------------
-- Orders that block activating an output
------------------------------------------------------------------------------

do $$
begin
    assert pkg_tabela_pcp.op_abertas(1002, 10) is null, 'nothing running';

    -- Output running on an order of another process of the line: no conflict.
    call pkg_historico_horas_tabela_pcp.ativa_desativa(1004, null, 'S');
    assert pkg_tabela_pcp.op_abertas(1002, 10) is null, 'other process';

    -- Input only on an order of the same process: its output is off.
    call pkg_historico_horas_tabela_pcp.ativa_desativa(1003, null, 'E');
    assert pkg_tabela_pcp.op_abertas(1002, 10) is null, 'input only';

    -- Output on as well: it blocks.
    call pkg_historico_horas_tabela_pcp.ativa_desativa(1003, null, 'S');
    assert pkg_tabela_pcp.op_abertas(1002, 10) = 'OP 1003', pkg_tabela_pcp.op_abertas(1002, 10);
    assert pkg_tabela_pcp.op_abertas(1002, null) = 'OP 1003', 'line taken from the order';

    -- Closed orders do not block, even with a period left running.
    call pkg_historico_horas_tabela_pcp.ativa_desativa(1005, null, 'A');
    assert pkg_tabela_pcp.op_abertas(1002, 10) = 'OP 1003', pkg_tabela_pcp.op_abertas(1002, 10);

    -- The order never blocks itself.
    assert pkg_tabela_pcp.op_abertas(1003, 10) is null, 'itself';

    -- Switched off again: nothing blocks.
    call pkg_historico_horas_tabela_pcp.ativa_desativa(1003, 'Parada de Controle', 'P');
    assert pkg_tabela_pcp.op_abertas(1002, 10) is null, 'switched off';
end
$$;

------------------------------------------------------------------------------
-- Error messages
------------------------------------------------------------------------------

create temporary table caso_mensagem (entrada text, esperado text);
insert into caso_mensagem values
    (null, null),
    ('Texto sem prefixo', 'Texto sem prefixo'),
    (E'ERROR:  Ordem de Produção já encerrada!', 'Ordem de Produção já encerrada!'),
    (E'ERRO:  Ordem de Produção já encerrada!\n', 'Ordem de Produção já encerrada!'),
    (E'ERROR:  P0001: Conta contábil não informada', 'Conta contábil não informada'),
    (E'ERROR:  Atenção!\nCONTEXT:  PL/pgSQL function pkg_x.y(numeric) line 5 at RAISE\n', 'Atenção!'),
    (E'ERROR:  Valor inválido\nDETAIL:  Key (id)=(1) already exists.\nHINT:  Verifique.', 'Valor inválido'),
    (E'ERRO:  Linha 1\nLinha 2\nCONTEXTO:  função PL/pgSQL', E'Linha 1\nLinha 2'),
    (E'ORA-20001: Saldo insuficiente\nORA-06512: at "KORVA_PCP.PKG_TABELA_PCP", line 12', 'Saldo insuficiente'),
    (E'ERROR:  Falhou\n(P0001) QPSQL: Unable to create query', 'Falhou'),
    (E'ERROR:  Falhou\r\nQPSQL: Unable to execute statement', 'Falhou'),
    ('FATAL:  password authentication failed for user "X"', 'password authentication failed for user "X"'),
    ('ATENÇÃO: Conta contábil: verifique', 'ATENÇÃO: Conta contábil: verifique'),
    ('ERROR:  ', 'ERROR:');

do $$
declare
    c record;
    obtido text;
begin
    for c in select * from caso_mensagem loop
        obtido := pkg_erro.mensagem_erro(c.entrada);
        assert obtido is not distinct from c.esperado,
            format('%L gave %L, expected %L', c.entrada, obtido, c.esperado);
    end loop;
end
$$;

-- A message raised by a routine comes back as it was raised.
do $$
declare
    texto text;
begin
    begin
        call pkg_historico_horas_tabela_pcp.ativa_desativa(999999, null, 'E');
    exception when others then
        get stacked diagnostics texto = message_text;
    end;
    assert pkg_erro.mensagem_erro('ERROR:  ' || texto || E'\nCONTEXT:  PL/pgSQL function') = texto;
end
$$;

------------------------------------------------------------------------------
-- Hours
------------------------------------------------------------------------------

do $$
declare
    h numeric;
begin
    assert korva.transforma_numero_hora(7.5) = '07:30';
    assert korva.transforma_numero_hora(0) = '00:00';
    assert korva.transforma_numero_hora(26.25) = '26:15', 'hours past a day keep growing';
    assert korva.transforma_numero_hora(1.999) = '02:00', 'minutes rounded';
    assert korva.transforma_numero_hora(null) is null;

    assert korva.transforma_hora_segundos('07:30') = 27000;
    assert korva.transforma_hora_segundos('07:30:15') = 27015;
    assert korva.transforma_hora_segundos('sete horas') is null;
    assert korva.transforma_hora_segundos(null) is null;
    assert korva.transforma_hora_minuto('07:30') = 450;
    assert korva.transforma_hora_minuto('05:00') = 300;
    assert korva.transforma_hora_minuto('') is null;

    foreach h in array array[0, 0.25, 1, 7.5, 12.75, 23.5, 26.25, 100]::numeric[] loop
        assert korva.transforma_hora_segundos(korva.transforma_numero_hora(h)) = h * 3600,
            format('round trip of %s hours', h);
        assert korva.transforma_hora_minuto(korva.transforma_numero_hora(h)) = h * 60,
            format('minutes of %s hours', h);
    end loop;

    assert korva.diferenca_data_hora(timestamp '2024-03-05 08:00', timestamp '2024-03-05 09:30') = 1.5;
    assert korva.diferenca_data_hora(timestamp '2024-03-05 22:00', timestamp '2024-03-06 02:15') = 4.25;
    assert korva.diferenca_data_hora(null, timestamp '2024-03-05 09:30') is null;
    assert korva.horas(timestamp '2024-03-05 08:00', timestamp '2024-03-05 08:45') = 0.75;
    assert korva.horas(localtimestamp(0) - interval '2 hours', null) between 2 and 2.1, 'running period';
    assert korva.horas(null, null) is null;
end
$$;

-- The slaughter forecast: purchase date + hours of the lots before + start hour.
do $$
declare
    previsao timestamp;
begin
    previsao := timestamp '2024-03-05 00:00'
        + korva.transforma_hora_segundos(korva.transforma_numero_hora(120 / 40.0)) / 86400 * interval '1 day'
        + korva.transforma_hora_minuto('06:30') / 1440 * interval '1 day';
    assert previsao = timestamp '2024-03-05 09:30', previsao::text;
end
$$;

------------------------------------------------------------------------------
-- Traceability code
------------------------------------------------------------------------------

do $$
begin
    assert pkg_parametros.formata_cod_rastreabilidade(1, 123, timestamp '2024-03-05 10:20', null)
        = '0123050324ØØØØ';
    assert pkg_parametros.formata_cod_rastreabilidade(1, 123, timestamp '2024-03-05', '')
        = '0123050324ØØØØ';
    assert pkg_parametros.formata_cod_rastreabilidade(1, 123, timestamp '2024-03-05', '7')
        = '012305032407ØØ';
    assert pkg_parametros.formata_cod_rastreabilidade(1, 4567, timestamp '2024-12-31', '123')
        = '456731122412ØØ', 'lot cut to two characters';
    assert pkg_parametros.formata_cod_rastreabilidade(1, null, timestamp '2024-03-05', '07')
        = '012305032407ØØ', 'SIF of the company';
    assert pkg_parametros.formata_cod_rastreabilidade(2, null, timestamp '2024-03-05', '07') is null,
        'no SIF anywhere';
    assert pkg_parametros.formata_cod_rastreabilidade(1, 123, null, '07') is null, 'no slaughter date';
end
$$;

------------------------------------------------------------------------------
-- Sales orders
------------------------------------------------------------------------------

insert into korva_ven.forma_pagamento_exportacao (id_forma_pagamento_exportacao, percentual_adiantamento) values
    (1, 30),
    (2, 0);
insert into korva_ven.ordem_venda (id_ordem_venda, descricao, codigo_empresa, pre_pagamento, id_forma_pagamento_exportacao) values
    (500, 'OV COM ADIANTAMENTO', 1, 'P', 1),
    (501, 'OV SEM ADIANTAMENTO', 1, 'F', 2),
    (502, 'OV SEM CONDICAO', 1, null, null);

do $$
begin
    -- Header 1002 (sales order 500) 300 + item of 1003 (own sales order 500)
    -- 100 + closed 1005 10; other line's 1006 (company 2) 40; cancelled 1007 out.
    assert pkg_ordem_venda.total_alocado(500, 100, 0) = 450, pkg_ordem_venda.total_alocado(500, 100, 0)::text;
    assert pkg_ordem_venda.total_alocado(500, 100, null) = 450;
    assert pkg_ordem_venda.total_alocado(500, 100, 1) = 410, pkg_ordem_venda.total_alocado(500, 100, 1)::text;
    assert pkg_ordem_venda.total_alocado(500, 100, 2) = 40;
    assert pkg_ordem_venda.total_alocado(500, 200, 0) = 50, 'item without its own sales order';
    assert pkg_ordem_venda.total_alocado(501, 100, 0) is null, 'nothing programmed';
    assert pkg_ordem_venda.total_alocado(500, 999, 0) is null, 'product not programmed';

    assert pkg_ordem_venda.valida_pre_pagto_faturamento(500) = 1;
    assert pkg_ordem_venda.valida_pre_pagto_faturamento(501) = 0;
    assert pkg_ordem_venda.valida_pre_pagto_faturamento(502) = 0;
    assert pkg_ordem_venda.valida_pre_pagto_faturamento(999) = 0;
end
$$;

------------------------------------------------------------------------------
-- Ledger accounts
------------------------------------------------------------------------------

insert into korva_fis.conta_contabil (codigo_conta_contabil, conta, ativa, visivel_financeiro, possui_centro_custo, codigo_empresa) values
    (1, '3',          1, 1, 0, 1),
    (2, '3.01',       1, 1, 0, 1),
    (3, '3.01.001',   1, 1, 0, 1),
    (4, '3.01.002',   1, 1, 1, 1),
    (5, '3.02',       1, 1, 0, 1),
    (6, '3.01.003',   1, 1, 0, 2),   -- another company's plan
    (7, '3.011',      0, 1, 0, 1);

do $$
begin
    assert pkg_conta_contabil.possui_filhos(3) = 0, 'last level';
    assert pkg_conta_contabil.possui_filhos(4) = 0, 'last level';
    assert pkg_conta_contabil.possui_filhos(2) = 2, pkg_conta_contabil.possui_filhos(2)::text;
    assert pkg_conta_contabil.possui_filhos(1) = 3, 'children 3.01, 3.02 and 3.011';
    assert pkg_conta_contabil.possui_filhos(6) = 0;
    assert pkg_conta_contabil.possui_filhos(999) is null, 'unknown account';
end
$$;

------------------------------------------------------------------------------
-- Online-accounting inconsistencies
------------------------------------------------------------------------------

insert into korva_mat.material (codigo_material, nome) values (900, 'CAIXA PAPELAO'), (901, 'TRIPA');
update korva_pcp.tabela_pcp set codigo_empresa = 1 where id_tabela_pcp = 1005;
insert into korva_pcp.item_tabela_pcp_insumo
       (id_item_tabela_pcp_insumo, id_tabela_pcp, codigo_material, codigo_conta_contabil, codigo_objeto_custo, requisicao)
values (1, 1005, 900, null, null, 1),   -- no account
       (2, 1005, 901, 2, null, 1),      -- not of the last level
       (3, 1005, 901, 4, null, 1),      -- needs a cost object
       (4, 1005, 900, 3, null, 1),      -- fine
       (5, 1002, 900, null, null, 1);   -- order still open: not yet booked

insert into korva_fis.inconsistencia_contabilizacao (codigo_empresa, data, chave, especie, documento, descricao_erro)
values (2, localtimestamp(0), 'X', 'NF', '1', 'de outra empresa');

do $$ begin perform set_config('korva.empresa', '1', false); end $$;
call pkg_inconsistencia_contabil.grava_inconsistencia();
call pkg_inconsistencia_contabil.grava_inconsistencia();
do $$
begin
    assert (select count(*) from korva_fis.inconsistencia_contabilizacao where codigo_empresa = 1) = 3,
        (select string_agg(descricao_erro, ' | ') from korva_fis.inconsistencia_contabilizacao);
    assert (select count(*) from korva_fis.inconsistencia_contabilizacao
             where codigo_empresa = 1 and documento = '1005' and especie = 'OP'
               and data = timestamp '2024-03-02 18:00:00') = 3;
    assert exists (select 1 from korva_fis.inconsistencia_contabilizacao
                    where chave = '1' and descricao_erro like '%900 - CAIXA PAPELAO%não informada%');
    assert exists (select 1 from korva_fis.inconsistencia_contabilizacao
                    where chave = '2' and descricao_erro like '%3.01%último nível%');
    assert exists (select 1 from korva_fis.inconsistencia_contabilizacao
                    where chave = '3' and descricao_erro like '%objeto de custo%');
end
$$;
call pkg_inconsistencia_contabil.zera_inconsistencia();
do $$
begin
    assert not exists (select 1 from korva_fis.inconsistencia_contabilizacao where codigo_empresa = 1);
    assert exists (select 1 from korva_fis.inconsistencia_contabilizacao where codigo_empresa = 2),
        'other companies keep their list';
end
$$;
do $$ begin perform set_config('korva.empresa', '', false); end $$;

------------------------------------------------------------------------------
-- Electronic invoices
------------------------------------------------------------------------------

do $$
begin
    assert korva_nfe.descricao_forma_emissao('1') = 'Normal';
    assert korva_nfe.descricao_forma_emissao('2') = 'Contingência FS-IA';
    assert korva_nfe.descricao_forma_emissao('5') = 'Contingência FS-DA';
    assert korva_nfe.descricao_forma_emissao('9') = 'Contingência Off-line NFC-e';
    assert korva_nfe.descricao_forma_emissao(6::numeric) = 'Contingência SVC-AN';
    assert korva_nfe.descricao_forma_emissao('8') is null;
    assert korva_nfe.descricao_forma_emissao(null::text) is null;
    assert korva_nfe.descricao_forma_emissao('1'::varchar(1)) = 'Normal';
end
$$;

------------------------------------------------------------------------------
-- Slaughter schedule texts
------------------------------------------------------------------------------

insert into korva_ven.entidade (id_entidade, codigo_entidade, nome) values
    (1, 1, 'JOAO PECUARISTA'),
    (2, 2, 'MARIA CRIADORA'),
    (3, 3, 'CORRETOR');
insert into korva_pec.propriedade_rural (id_propriedade_rural, descricao) values
    (1, 'FAZENDA BOA VISTA'),
    (2, 'SITIO SAO JOSE');
insert into korva_pec.ordem_compra_gado
       (id_ordem_compra_gado, codigo_empresa, data_abate, id_entidade_proprietario, id_entidade_acessor, id_propriedade_rural)
values (70, 1, timestamp '2024-03-05 00:00', 1, 3, 1),
       (71, 1, timestamp '2024-03-05 00:00', 2, null, 2),
       (72, 1, timestamp '2024-03-05 00:00', null, 3, null);
insert into korva_pec.recebimento_gado (id_recebimento_gado, id_ordem_compra_gado) values (80, 70), (81, 71);
insert into korva_pec.item_recebimento_gado (id_item_recebimento_gado, id_recebimento_gado) values (90, 80), (91, 81);
insert into korva_pec.lote_abate (id_lote_abate, id_ordem_compra_gado, data, numero_lote, sequencia) values
    (60, 70, timestamp '2024-03-05', 1, 1),
    (61, 72, timestamp '2024-03-05', 2, 2);
insert into korva_pec.lote_abate_curral (id_lote_abate, id_item_recebimento_gado, quantidade, curral, observacao) values
    (60, 90, 20, '12', 'GADO AGITADO'),
    (60, 91, 15, '3', null),
    (60, 90, 5, '3', '');

insert into korva_pcp.familia (id_familia, codigo_familia, descricao) values (1, '1', 'BOVINOS'), (2, '2', 'SUINOS');
insert into korva_mat.material (codigo_material, nome) values (800, 'BOI GORDO'), (801, 'VACA'), (802, 'SUINO');
insert into korva_ven.produto (sequencial_produto, codigo_produto, descricao, codigo_material) values
    (300, '300', 'BOI EM PE', 800);
insert into korva_pec.especie_gado (id_especie_gado, descricao, sequencial_produto, codigo_material_recebimento) values
    (1, 'BOI', 300, null),
    (2, 'VACA', null, 801),
    (3, 'SUINO', null, 802);
insert into korva_pcp.familia_materia_prima (id_familia, codigo_material) values (1, 800), (1, 801), (2, 802);
insert into korva_pec.item_ordem_compra_gado (id_item_ordem_compra_gado, id_ordem_compra_gado, id_especie_gado) values
    (1, 70, 1),
    (2, 70, 2),
    (3, 70, 3),
    (4, 72, 3);

do $$
begin
    assert pkg_lote_abate.currais(60) = '3, 12', pkg_lote_abate.currais(60);
    assert pkg_lote_abate.currais(61) is null, 'lot without pens';
    assert pkg_lote_abate.observacao_currais(60) = 'GADO AGITADO';
    assert pkg_lote_abate.observacao_currais(61) is null;

    assert pkg_lote_abate.propriedade_rural(70) = 'FAZENDA BOA VISTA';
    assert pkg_lote_abate.propriedade_rural(72) is null, 'purchase without farm';
    assert pkg_lote_abate.propriedade_rural_lote(60) = 'FAZENDA BOA VISTA, SITIO SAO JOSE';
    assert pkg_lote_abate.propriedade_rural_lote(61) is null;

    assert pkg_lote_abate.nome_pecuarista(70) = 'JOAO PECUARISTA';
    assert pkg_lote_abate.nome_pecuarista(72) is null, 'no owner: the schedule shows the broker';
    assert pkg_lote_abate.nome_pecuarista_lote(60) = 'JOAO PECUARISTA, MARIA CRIADORA';
    assert pkg_lote_abate.nome_pecuarista_lote(61) is null;
    assert coalesce(pkg_lote_abate.nome_pecuarista_lote(61), pkg_lote_abate.nome_pecuarista(72)) is null;

    assert pkg_especie_gado.especie_gado_familia(70, null, 60, 1) = 'BOI, VACA',
        pkg_especie_gado.especie_gado_familia(70, null, 60, 1);
    assert pkg_especie_gado.especie_gado_familia(70, null, 60, 2) = 'SUINO';
    assert pkg_especie_gado.especie_gado_familia(null, null, 60, 1) = 'BOI, VACA', 'purchase of the lot';
    assert pkg_especie_gado.especie_gado_familia(70, 2, 60, 1) = 'VACA', 'one purchase item';
    assert pkg_especie_gado.especie_gado_familia(70, null, 60, null) = 'BOI, SUINO, VACA';
    assert pkg_especie_gado.especie_gado_familia(72, null, 61, 1) is null;
end
$$;

\echo routines: all checks passed
