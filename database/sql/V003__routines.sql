-- Stored routines the module calls: one schema per package of the old
-- system (korva_pcp.pkg_tabela_pcp.op_abertas -> pkg_tabela_pcp.op_abertas),
-- stand-alone routines in the schema that owned them (korva.horas).
-- Numbers travel as numeric, dates as timestamp(0), texts as text/varchar;
-- "nothing" is NULL, never '', because callers test results with NVL-style
-- fallbacks written for a database where the empty string was NULL.

create schema if not exists pkg_erro;
create schema if not exists pkg_inconsistencia_contabil;
create schema if not exists pkg_historico_horas_tabela_pcp;
create schema if not exists pkg_tabela_pcp;
create schema if not exists pkg_parametros;
create schema if not exists pkg_ordem_venda;
create schema if not exists pkg_lote_abate;
create schema if not exists pkg_especie_gado;
create schema if not exists pkg_conta_contabil;

------------------------------------------------------------------------------
-- korva: session settings and hour arithmetic
------------------------------------------------------------------------------

-- Runs right after the module opens its own connection. Day-first dates so
-- that date texts typed the Brazilian way convert the same as they always
-- did; session-wide (not local) so it survives the surrounding transaction.
-- lc_numeric stays as the server has it: only a superuser may change it, and
-- the module formats numbers itself.
create procedure korva.set_nls_parameters()
    language plpgsql
    set search_path = pg_catalog, pg_temp
as $$
begin
    perform set_config('DateStyle', 'ISO, DMY', false);
    perform set_config('IntervalStyle', 'postgres', false);
    perform set_config('extra_float_digits', '1', false);
end
$$;

-- Hours between two date-times, with fractions (1h30 = 1.5). Either end
-- missing gives NULL: there is no difference to speak of.
create function korva.diferenca_data_hora(p_data_inicial timestamp, p_data_final timestamp)
    returns numeric
    language sql immutable
    set search_path = pg_catalog, pg_temp
as $$
    select trim_scale(round(extract(epoch from (p_data_final - p_data_inicial)) / 3600, 6))
$$;

-- Worked hours of one production period. A period still running (no end)
-- counts up to now, which is what the production control wants to show
-- while an order is active.
create function korva.horas(p_data_inicio timestamp, p_data_fim timestamp)
    returns numeric
    language sql stable
    set search_path = pg_catalog, pg_temp
as $$
    select case
               when p_data_inicio is null then null
               else korva.diferenca_data_hora(p_data_inicio,
                                              coalesce(p_data_fim, localtimestamp(0)))
           end
$$;

-- Hours as a number to "HH:MI" (7.5 -> '07:30'); sums of slaughter hours can
-- pass 24, so the hour part grows instead of wrapping. Minutes are rounded.
create function korva.transforma_numero_hora(p_horas numeric)
    returns varchar
    language plpgsql immutable
    set search_path = pg_catalog, pg_temp
as $$
declare
    v_minutos numeric;
begin
    if p_horas is null then
        return null;
    end if;
    v_minutos := round(abs(p_horas) * 60);
    return (case when p_horas < 0 and v_minutos > 0 then '-' else '' end)
        || lpad(trunc(v_minutos / 60)::text, 2, '0')
        || ':'
        || lpad(mod(v_minutos, 60)::text, 2, '0');
end
$$;

-- Splits an hour text "H:MI" or "H:MI:SS" (hours may pass 24, a leading
-- "-" is allowed) into signed seconds; anything else is not an hour.
create function korva.hora_em_segundos(p_hora varchar)
    returns numeric
    language plpgsql immutable
    set search_path = pg_catalog, pg_temp
as $$
declare
    v_partes text[];
    v_segundos numeric;
begin
    v_partes := regexp_match(btrim(p_hora), '^(-?)([0-9]+):([0-5]?[0-9])(?::([0-5]?[0-9]))?$');
    if v_partes is null then
        return null;
    end if;
    v_segundos := v_partes[2]::numeric * 3600
                + v_partes[3]::numeric * 60
                + coalesce(v_partes[4], '0')::numeric;
    return case when v_partes[1] = '-' then -v_segundos else v_segundos end;
end
$$;

-- Hour text to seconds ('07:30' -> 27000); NULL when the text is no hour,
-- so a badly typed parameter blanks the forecast instead of the whole list.
create function korva.transforma_hora_segundos(p_hora varchar)
    returns numeric
    language sql immutable
    set search_path = pg_catalog, pg_temp
as $$
    select korva.hora_em_segundos(p_hora)
$$;

-- Hour text to minutes ('07:30' -> 450; seconds become a fraction).
create function korva.transforma_hora_minuto(p_hora varchar)
    returns numeric
    language sql immutable
    set search_path = pg_catalog, pg_temp
as $$
    select trim_scale(round(korva.hora_em_segundos(p_hora) / 60, 6))
$$;

------------------------------------------------------------------------------
-- pkg_erro
------------------------------------------------------------------------------

-- The part of a database error the user should read. The module hands over
-- the driver's whole text: severity ("ERROR:  ", "ERRO:  "), SQLSTATE
-- ("P0001: ") when verbose, the message, then CONTEXT/DETAIL/HINT lines and
-- the driver's own note. Messages raised by our routines come back as they
-- were raised; old "ORA-20001: " texts kept in data are cleaned the same way.
create function pkg_erro.mensagem_erro(p_mensagem text)
    returns text
    language plpgsql immutable
    set search_path = pg_catalog, pg_temp
as $$
declare
    v_texto text;
    v_antes text;
begin
    if p_mensagem is null then
        return null;
    end if;
    v_texto := replace(p_mensagem, E'\r\n', E'\n');

    -- Everything from the first technical line on: context, detail, hint,
    -- statement position, the driver's note, the PL/SQL call stack.
    v_texto := regexp_replace(v_texto,
        '\n[ \t]*(CONTEXT|DETAIL|HINT|LOCATION|STATEMENT|QUERY|CONTEXTO|DETALHE|DICA|LOCAL|COMANDO|CONSULTA|LINE [0-9]+|LINHA [0-9]+|ORA-[0-9]{5}|QPSQL)[ \t]*:.*$',
        '');
    v_texto := regexp_replace(v_texto, '[[:space:]]*(\([0-9A-Z]{5}\))?[ \t]*QPSQL:.*$', '');

    -- Leading severity, SQLSTATE and Oracle error numbers, in any order.
    loop
        v_antes := v_texto;
        v_texto := regexp_replace(v_texto,
            '^[[:space:]]*(ERROR|ERRO|FATAL|PANIC|PÂNICO|WARNING|AVISO)[ \t]*:[[:space:]]*', '');
        v_texto := regexp_replace(v_texto,
            '^[[:space:]]*(?=[A-Z]*[0-9])[0-9A-Z]{5}:[[:space:]]+', '');
        v_texto := regexp_replace(v_texto, '^[[:space:]]*ORA-[0-9]{5}:[[:space:]]*', '');
        exit when v_texto = v_antes;
    end loop;

    v_texto := btrim(v_texto, E' \t\n');
    if v_texto = '' then
        -- Nothing but prefixes: better the raw text than an empty dialog.
        return nullif(btrim(p_mensagem, E' \t\r\n'), '');
    end if;
    return v_texto;
end
$$;
