-- What the planner role may do, down to the column: it changes the columns
-- the module's screens change and no other, it cannot write the audit trail
-- in someone else's name, it never reads the integration passwords, it
-- works only in the companies its user is permitted, and the rows of
-- sessions that ended do not stay behind. The database's own messages for
-- bad input are worded for the user here too.

------------------------------------------------------------------------------
-- Columns the module writes
------------------------------------------------------------------------------

-- Made-to-order production moves a customer order between "to program",
-- "in production" and "released"; the order itself is the sales system's.
revoke update on korva_ven.pedido from korva_user;
grant update (situacao_producao) on korva_ven.pedido to korva_user;

-- The detail screen sets the cost kind of items returned from external
-- processing; the invoice is the fiscal system's.
revoke update on korva_nfe.item_nota from korva_user;
grant update (tipo_retorno_producao_externa) on korva_nfe.item_nota to korva_user;

-- The integration connection records how far it got with a resource. The
-- procedure a resource names is run by the module's own session, so whoever
-- could re-point it would run any procedure under the planner's name.
revoke update on korva_mat.integracao_recurso from korva_user;
grant update (ponteiro_integracao, ultima_mensagem) on korva_mat.integracao_recurso to korva_user;

-- A log entry is written once; later only whether it was settled, and by
-- which entry, changes.
revoke update on korva_mat.integracao_log from korva_user;
grant update (resolve_integracao, id_resolve_integracao) on korva_mat.integracao_log to korva_user;

-- Closing an order ends its open production periods; periods are opened
-- only by the history package.
revoke update on korva_pcp.historico_horas_tabela_pcp from korva_user;
grant update (data_fim, usuario_fim, situacao) on korva_pcp.historico_horas_tabela_pcp to korva_user;

------------------------------------------------------------------------------
-- Integration passwords
------------------------------------------------------------------------------

-- The webhook password stays out of every query, grid, export and search
-- the planner runs: the other columns are granted one by one, so a column
-- added later is hidden until someone decides it may be shown.
revoke select on korva_mat.integracao_api from korva_user;
grant select (id_integracao_api, nome, url, usuario) on korva_mat.integracao_api to korva_user;

create schema if not exists pkg_integracao;
grant usage on schema pkg_integracao to korva_user;

-- The one way to an API's credentials, for the integration connection
-- that has to send them. Named by the API's key, so a caller gets one
-- API's credentials at a time, never the list.
create function pkg_integracao.credencial(p_id_integracao_api numeric)
    returns table (usuario varchar, senha varchar)
    language sql stable
    security definer
    set search_path = pg_catalog, pg_temp
as $$
    select a.usuario::varchar, a.senha::varchar
      from korva_mat.integracao_api a
     where a.id_integracao_api = p_id_integracao_api
$$;
revoke execute on function pkg_integracao.credencial(numeric) from public;
grant execute on function pkg_integracao.credencial(numeric) to korva_user;

------------------------------------------------------------------------------
-- The audit trail names who was connected
------------------------------------------------------------------------------

-- Whatever user and time an insert carries, the entry records the
-- connected user and the server's clock: an audit row anyone could date or
-- sign at will would prove nothing.
create function korva.log_korva_da_sessao()
    returns trigger
    language plpgsql
    set search_path = pg_catalog, pg_temp
as $$
begin
    new.usuario := korva.usuario();
    new.data := localtimestamp(0);
    return new;
end
$$;

create trigger log_korva_da_sessao
    before insert on korva.log_korva
    for each row execute function korva.log_korva_da_sessao();

------------------------------------------------------------------------------
-- Companies
------------------------------------------------------------------------------

-- Whether the connected user may work in the company. The schema's owner
-- and the administrators are never kept out: loading data and maintenance
-- run as them.
create function pkg_korva.empresa_permitida(p_empresa numeric)
    returns boolean
    language sql stable
    set search_path = pg_catalog, pg_temp
as $$
    select pg_has_role(session_user, 'korva_owner', 'usage')
        or exists (select 1 from korva.empresas_permitidas p where p.codigo_empresa = p_empresa)
$$;

-- The current company is a plain session setting that any session can
-- write with set_config, so this refusal is what the screens meet, not the
-- lock: routines that act for the planner check the company of what they
-- touch themselves. 0 or nothing is "every company" ("<Todas>"). A code
-- that names no company reaches no row, and the module's default company 1
-- must not stop a session on a database without a company 1.
create or replace procedure pkg_korva.set_empresa(p_empresa numeric)
    language plpgsql
    set search_path = pg_catalog, pg_temp
as $$
begin
    if p_empresa > 0
       and not pkg_korva.empresa_permitida(p_empresa)
       and exists (select 1 from korva_fis.empresa e where e.codigo_empresa = p_empresa) then
        raise exception 'Empresa não permitida para o usuário.'
            using errcode = '42501',
                  detail = format('Empresa %s, usuário %s.', p_empresa, korva.usuario());
    end if;
    perform set_config('korva.empresa', p_empresa::text, false);
end
$$;

-- Refuses an order of a company the connected user is not permitted.
-- Definer routines run as the schema's owner, who may touch every order;
-- this is where they give back the planner's limits. An unknown order
-- passes: the caller says so in its own words.
create function pkg_korva.verifica_ordem_permitida(p_id_tabela_pcp numeric)
    returns void
    language plpgsql stable
    set search_path = pg_catalog, pg_temp
as $$
declare
    v_empresa numeric;
begin
    select t.codigo_empresa into v_empresa
      from korva_pcp.tabela_pcp t
     where t.id_tabela_pcp = p_id_tabela_pcp;
    if found and not pkg_korva.empresa_permitida(v_empresa) then
        raise exception 'Ordem de Produção % pertence a uma empresa não permitida para o usuário.', p_id_tabela_pcp
            using errcode = '42501';
    end if;
end
$$;

-- Switching sides of an order: as before, after the company check.
create or replace procedure pkg_historico_horas_tabela_pcp.ativa_desativa(
    p_id_tabela_pcp numeric,
    p_motivo_parada text,
    p_lado text)
    language plpgsql
    security definer
    set search_path = pg_catalog, pg_temp
as $$
declare
    v_lado varchar(1) := upper(nullif(btrim(p_lado), ''));
    v_motivo text := nullif(btrim(p_motivo_parada), '');
    v_agora timestamp(0) := clock_timestamp()::timestamp(0);
    v_usuario varchar := upper(session_user::text);
    v_atual varchar(1);
    v_entrada boolean;
    v_saida boolean;
    v_nova varchar(1);
begin
    if v_lado is null or v_lado not in ('E', 'S', 'A', 'P') then
        raise exception 'Lado inválido para ativar/desativar a Ordem de Produção %: "%".',
            p_id_tabela_pcp, p_lado
            using errcode = '22023';
    end if;

    perform pkg_korva.verifica_ordem_permitida(p_id_tabela_pcp);

    -- One switch at a time per order: two planners clicking the same order
    -- must not both read the same running period.
    perform 1
       from korva_pcp.tabela_pcp t
      where t.id_tabela_pcp = p_id_tabela_pcp
        for update;
    if not found then
        raise exception 'Ordem de Produção % não cadastrada.', p_id_tabela_pcp
            using errcode = 'P0002';
    end if;

    select h.situacao
      into v_atual
      from korva_pcp.historico_horas_tabela_pcp h
     where h.id_tabela_pcp = p_id_tabela_pcp
       and h.data_fim is null
     order by h.id_historico_horas_tabela_pcp desc
     limit 1;
    v_atual := coalesce(upper(v_atual), 'P');

    v_entrada := v_atual in ('A', 'E');
    v_saida := v_atual in ('A', 'S');
    case v_lado
        when 'E' then v_entrada := not v_entrada;
        when 'S' then v_saida := not v_saida;
        else
            v_entrada := v_lado = 'A';
            v_saida := v_lado = 'A';
    end case;
    v_nova := case
                  when v_entrada and v_saida then 'A'
                  when v_entrada then 'E'
                  when v_saida then 'S'
                  else 'P'
              end;

    if v_nova <> v_atual then
        update korva_pcp.historico_horas_tabela_pcp h
           set data_fim = v_agora,
               usuario_fim = v_usuario
         where h.id_tabela_pcp = p_id_tabela_pcp
           and h.data_fim is null;

        insert into korva_pcp.historico_horas_tabela_pcp
               (id_tabela_pcp, data_inicio, data_fim, situacao, usuario_fim, motivo_parada)
        values (p_id_tabela_pcp, v_agora, null, v_nova, null, v_motivo);
    end if;

    update korva_pcp.tabela_pcp t
       set ativa_entrada = case when v_entrada then 1 else 0 end,
           ativa_saida = case when v_saida then 1 else 0 end
     where t.id_tabela_pcp = p_id_tabela_pcp;
end
$$;

------------------------------------------------------------------------------
-- Rows of ended sessions
------------------------------------------------------------------------------

-- Telling a live session from an ended one takes every session's start
-- time, which the server shows only to the session's own user or to
-- pg_read_all_stats; the cleaning routine runs as the owner. Granting a
-- predefined role takes the administrator who runs the migration.
reset role;
grant pg_read_all_stats to korva_owner;
set role korva_owner;

-- The sessions alive now, each as korva.sessao_atual() names it; one whose
-- start this session may not see ends in "*", standing for any start.
create function korva.sessoes_vivas()
    returns text[]
    language sql stable
    set search_path = pg_catalog, pg_temp
as $$
    select array_agg(a.pid::text || '@' || extract(epoch from pg_postmaster_start_time())::text || '@'
                     || coalesce(extract(epoch from a.backend_start)::text, '*'))
      from pg_stat_activity a
$$;

-- Whether the session that wrote a row is gone. A process id that came
-- back for a later session, or one from before a server restart, is gone
-- too; when in doubt (a start not visible) the session counts as alive.
create function korva.sessao_encerrada(p_sessao text, p_vivas text[])
    returns boolean
    language sql immutable
    set search_path = pg_catalog, pg_temp
as $$
    select not (p_sessao = any (p_vivas) or regexp_replace(p_sessao, '[^@]*$', '*') = any (p_vivas))
$$;

-- The owner sees and removes only what ended sessions left; a live
-- session's rows stay its own, as before.
create policy korva_session_encerrada_leitura on korva.korva_session
    for select to korva_owner
    using (korva.sessao_encerrada(sessao, (select korva.sessoes_vivas())));
create policy korva_session_encerrada_remocao on korva.korva_session
    for delete to korva_owner
    using (korva.sessao_encerrada(sessao, (select korva.sessoes_vivas())));
create policy clausula_in_encerrada_leitura on korva.clausula_in
    for select to korva_owner
    using (korva.sessao_encerrada(sessao, (select korva.sessoes_vivas())));
create policy clausula_in_encerrada_remocao on korva.clausula_in
    for delete to korva_owner
    using (korva.sessao_encerrada(sessao, (select korva.sessoes_vivas())));

-- Called when a session starts. A session that ends without the module
-- (a host that crashed, a lost network) leaves its parameters, possibly a
-- password among them, and its IN-clause lists; nobody else can see them,
-- so nobody but this routine can remove them. Two sessions starting at the
-- same moment may meet on the same rows; the one that waits too long
-- leaves them to the next start instead of failing its own.
create function korva.limpa_sessoes_encerradas()
    returns void
    language plpgsql
    security definer
    set search_path = pg_catalog, pg_temp
as $$
declare
    v_vivas text[] := korva.sessoes_vivas();
begin
    delete from korva.korva_session s where korva.sessao_encerrada(s.sessao, v_vivas);
    delete from korva.clausula_in c where korva.sessao_encerrada(c.sessao, v_vivas);
exception when lock_not_available or deadlock_detected then
    null;
end
$$;
revoke execute on function korva.limpa_sessoes_encerradas() from public;
grant execute on function korva.limpa_sessoes_encerradas() to korva_user;

------------------------------------------------------------------------------
-- Messages for bad input
------------------------------------------------------------------------------

-- The cleaning of the server's text keeps its body under a name of its own;
-- mensagem_erro now also reads what kind of error it was.
alter function pkg_erro.mensagem_erro(text) rename to texto_erro;

-- The user's message for a database error: by its SQLSTATE when it is one
-- of the errors bad input causes, whose server wording (English, naming a
-- type, not the field) says nothing to a planner; otherwise the message as
-- raised. Without a SQLSTATE the one a verbose text carries is used.
create function pkg_erro.mensagem_erro(p_mensagem text, p_sqlstate text)
    returns text
    language plpgsql immutable
    set search_path = pg_catalog, pg_temp
as $$
declare
    v_texto text := pkg_erro.texto_erro(p_mensagem);
    v_estado text := upper(nullif(btrim(p_sqlstate), ''));
    v_numeros text[];
    v_digitos int;
begin
    if p_mensagem is null then
        return null;
    end if;
    if v_estado is null then
        v_estado := (regexp_match(p_mensagem,
            '^[[:space:]]*(?:ERROR|ERRO|FATAL)[ \t]*:[[:space:]]*([0-9A-Z]{5}):'))[1];
    end if;

    case
        when v_estado = '22001' then
            -- "value too long for type character varying(40)"
            v_numeros := regexp_match(v_texto, '\(([0-9]+)\)');
            if v_numeros is null then
                return 'Texto maior que o permitido para o campo.';
            end if;
            return format('Texto maior que o permitido para o campo (%s caracteres).', v_numeros[1]);

        when v_estado = '22003' then
            -- DETAIL: "A field with precision 10, scale 2 must round to an
            -- absolute value less than 10^8." (or the server's Portuguese)
            v_numeros := regexp_match(p_mensagem, '(?:precision|precisão) ([0-9]+), (?:scale|escala) (-?[0-9]+)');
            if v_numeros is not null then
                v_digitos := v_numeros[1]::int - v_numeros[2]::int;
                if v_digitos = 1 then
                    return 'Número fora do limite permitido para o campo (até 1 dígito antes da vírgula).';
                elsif v_digitos > 1 then
                    return format('Número fora do limite permitido para o campo (até %s dígitos antes da vírgula).',
                                  v_digitos);
                end if;
            end if;
            return 'Número fora do limite permitido para o campo.';

        when v_estado in ('22021', '22P05')
             or (v_estado = '54000' and p_mensagem ~* '(null character|caractere nulo)') then
            return 'Texto com caractere inválido (caractere nulo ou fora da codificação UTF-8).';

        else
            return v_texto;
    end case;
end
$$;

create function pkg_erro.mensagem_erro(p_mensagem text)
    returns text
    language sql immutable
    set search_path = pg_catalog, pg_temp
as $$
    select pkg_erro.mensagem_erro(p_mensagem, null)
$$;
