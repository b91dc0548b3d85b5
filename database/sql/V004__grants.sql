-- What the planner role (korva_user) may do. The module runs as a login role
-- that is a member of korva_user: it reads the business data, writes only the
-- tables its screens write, and runs the stored routines. Everything else
-- (reference data, settings, other systems' tables) is read only to it; the
-- schema itself belongs to korva_owner.

do $$
declare
    s record;
begin
    for s in select nspname from pg_namespace where nspname like 'korva%' or nspname like 'pkg\_%' loop
        execute format('grant usage on schema %I to korva_user', s.nspname);
        execute format('grant select on all tables in schema %I to korva_user', s.nspname);
        execute format('grant usage, select on all sequences in schema %I to korva_user', s.nspname);
        execute format('revoke execute on all functions in schema %I from public', s.nspname);
        execute format('revoke execute on all procedures in schema %I from public', s.nspname);
        execute format('grant execute on all functions in schema %I to korva_user', s.nspname);
        execute format('grant execute on all procedures in schema %I to korva_user', s.nspname);
    end loop;
end $$;

-- Objects of later versions get the same reading and execution rights;
-- their writes are granted one by one, as below.
alter default privileges for role korva_owner grant usage on schemas to korva_user;
alter default privileges for role korva_owner grant select on tables to korva_user;
alter default privileges for role korva_owner grant usage, select on sequences to korva_user;
alter default privileges for role korva_owner revoke execute on functions from public;
alter default privileges for role korva_owner grant execute on functions to korva_user;

-- Session scratch tables: rows are private to the session that wrote them.
grant insert, delete on korva.korva_session to korva_user;
grant insert, update, delete on korva.clausula_in to korva_user;
-- The audit log is written, never read or changed, by the module.
revoke select on korva.log_korva from korva_user;
grant insert on korva.log_korva to korva_user;

grant delete on korva_fis.inconsistencia_contabilizacao to korva_user;
grant insert, update on korva_mat.integracao_log to korva_user;
grant update on korva_mat.integracao_recurso to korva_user;
grant update on korva_nfe.item_nota to korva_user;
grant update on korva_ven.pedido to korva_user;
grant insert, update, delete on korva_pec.pesagem_desossa to korva_user;

-- Production orders and everything the planner keeps under them.
grant insert, update, delete on
    korva_pcp.tabela_pcp,
    korva_pcp.tabela_pcp_mae,
    korva_pcp.item_tabela_pcp,
    korva_pcp.item_tabela_pcp_insumo,
    korva_pcp.item_tabela_pcp_mix,
    korva_pcp.ordem_producao,
    korva_pcp.ordem_producao_lote,
    korva_pcp.ordem_producao_procedencia,
    korva_pcp.ordem_producao_terminal,
    korva_pcp.tabela_pcp_encerramento,
    korva_pcp.tabela_pcp_liberacao,
    korva_pcp.tabela_pcp_rendimento,
    korva_pcp.tabela_pcp_rem_beneficiamento,
    korva_pcp.tabela_pcp_ret_beneficiamento,
    korva_pcp.lote_separacao,
    korva_pcp.pre_etiqueta
    to korva_user;
-- Closing an order ends its open production periods; new periods come only
-- from the history package.
grant update on korva_pcp.historico_horas_tabela_pcp to korva_user;
grant delete on korva_pcp.producao_automatica to korva_user;
