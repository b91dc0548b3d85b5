-- The API credentials belong to the integration connection alone. A planner
-- could call the credentials function from any query tool, so the planner
-- role may not: the integration connection sets the role korva_integracao,
-- which an administrator grants to the login it runs as.

-- Roles are the cluster's, made by the superuser the migration runs as.
reset role;
do $$
begin
    if not exists (select 1 from pg_roles where rolname = 'korva_integracao') then
        create role korva_integracao nologin;
    end if;
end
$$;
set role korva_owner;

grant usage on schema pkg_integracao to korva_integracao;
revoke execute on function pkg_integracao.credencial(numeric) from korva_user;
grant execute on function pkg_integracao.credencial(numeric) to korva_integracao;
