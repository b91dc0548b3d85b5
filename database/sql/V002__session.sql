-- Session context of the module: who is connected, which company is current,
-- what the user may do, and the per-session scratch tables (session
-- parameters handed over by the host, IN-clause lists) plus the system
-- tables (configuration, audit log).

-- The connected user as the enterprise system names it: stored user names
-- (line assignments, release permissions, closings) are upper case.
-- session_user, not current_user: a session that switched to the planner
-- role is still the same person.
create function korva.usuario() returns varchar
    language sql stable
    as $$ select upper(session_user::text)::varchar $$;

-- Numeric user code; roles have no other stable number than their oid.
create function korva.codigo_usuario() returns numeric
    language sql stable
    as $$ select oid::int8::numeric from pg_catalog.pg_roles where rolname = session_user $$;

-- One database session, told apart from any later session that reuses the
-- same backend process id. Policies call it through a sub-select so that it
-- runs once per statement, not once per row.
create function korva.sessao_atual() returns text
    language sql stable
    as $$ select pg_catalog.pg_backend_pid()::text || '@' ||
                 extract(epoch from pg_catalog.pg_postmaster_start_time())::text || '@' ||
                 (select extract(epoch from a.backend_start)::text
                    from pg_catalog.pg_stat_activity a where a.pid = pg_catalog.pg_backend_pid()) $$;

-- Global configuration: a single row, one column per setting.
create table korva.config_korva (
    ativa_log_auditoria numeric(1),          -- audit rows are written when it is 0
    utiliza_rendimento numeric(1),
    estoque_on_line numeric(1),
    gerar_consumo_teorico numeric(1),
    versao_controle_estoque numeric(10),
    utiliza_wf_producao numeric(1),
    pcp_centralizado numeric(1),
    ativa_cad_produto_suprimento numeric(1),
    permite_data_abate_impres_etq numeric(1)
);
create unique index config_korva_uma_linha on korva.config_korva ((true));

-- Audit log; written by the module through its own autocommit path.
create table korva.log_korva (
    usuario varchar(30) not null,
    data timestamp(0) not null,
    form varchar(50),
    action varchar(50),
    observacao varchar(2000),
    campo varchar(50),
    valor_anterior varchar(4000),
    valor_atual varchar(4000)
);
create index log_korva_data on korva.log_korva (data);

-- Parameters the host hands over before it passes its connection to the
-- module. Rows belong to the session that wrote them: the list can carry
-- the connection password, so no other session may ever see it.
create table korva.korva_session (
    name varchar(100) not null,
    c_value varchar(4000),
    n_value numeric,
    sessao text not null default korva.sessao_atual()
);
create index korva_session_sessao on korva.korva_session (sessao, n_value);
alter table korva.korva_session enable row level security;
alter table korva.korva_session force row level security;
create policy korva_session_propria on korva.korva_session
    using (sessao = (select korva.sessao_atual()))
    with check (sessao = (select korva.sessao_atual()));

-- IN-clause lists handed between screens and statements under a numeric
-- key. Private to each session: two planners building a list under the same
-- key must never see each other's values.
create table korva.clausula_in (
    chave numeric(10) not null,
    numero numeric,
    data timestamp(0),
    caracter varchar(4000),
    sessao text not null default korva.sessao_atual()
);
create index clausula_in_sessao_chave on korva.clausula_in (sessao, chave);
alter table korva.clausula_in enable row level security;
alter table korva.clausula_in force row level security;
create policy clausula_in_propria on korva.clausula_in
    using (sessao = (select korva.sessao_atual()))
    with check (sessao = (select korva.sessao_atual()));

-- Companies each user may work in.
create table korva.usuario_empresa (
    usuario varchar(30) not null,
    codigo_empresa numeric(15) not null references korva_fis.empresa (codigo_empresa),
    primary key (usuario, codigo_empresa)
);
create index usuario_empresa_empresa on korva.usuario_empresa (codigo_empresa);

create view korva.empresas_permitidas as
    select ue.codigo_empresa
      from korva.usuario_empresa ue
     where ue.usuario = korva.usuario();

-- Operations a user may not do in the module's screens; no row means
-- everything is allowed.
create table korva.permissao_usuario (
    usuario varchar(30) primary key,
    no_insert numeric(1),
    no_update numeric(1),
    no_delete numeric(1)
);

create schema pkg_korva;

-- The current company lives in the session, as the package state did.
create procedure pkg_korva.set_empresa(p_empresa numeric)
    language sql
    as $$ select pg_catalog.set_config('korva.empresa', p_empresa::text, false) $$;

create function pkg_korva.get_empresa() returns numeric
    language sql stable
    as $$ select nullif(pg_catalog.current_setting('korva.empresa', true), '')::numeric $$;

create function pkg_korva.get_no_insert() returns numeric
    language sql stable
    as $$ select p.no_insert from korva.permissao_usuario p where p.usuario = korva.usuario() $$;

create function pkg_korva.get_no_update() returns numeric
    language sql stable
    as $$ select p.no_update from korva.permissao_usuario p where p.usuario = korva.usuario() $$;

create function pkg_korva.get_no_delete() returns numeric
    language sql stable
    as $$ select p.no_delete from korva.permissao_usuario p where p.usuario = korva.usuario() $$;
