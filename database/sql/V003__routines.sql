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
-- Month and day names in Portuguese when the server has that locale; a
-- server without it keeps its own names rather than refusing the login.
-- lc_numeric stays as the server has it: only a superuser may change it, and
-- the module formats numbers itself.
create procedure korva.set_nls_parameters()
    language plpgsql
    set search_path = pg_catalog, pg_temp
as $$
declare
    v_locale text;
begin
    perform set_config('DateStyle', 'ISO, DMY', false);
    perform set_config('IntervalStyle', 'postgres', false);
    foreach v_locale in array array['pt_BR.UTF-8', 'pt_BR.utf8'] loop
        begin
            perform set_config('lc_time', v_locale, false);
            exit;
        exception when invalid_parameter_value then
            null;
        end;
    end loop;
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
        || case when v_minutos < 600 then '0' else '' end || trunc(v_minutos / 60)::text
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

------------------------------------------------------------------------------
-- pkg_inconsistencia_contabil
------------------------------------------------------------------------------

-- The company the inconsistency list is about: the session's current
-- company, or every company when none (or 0, "<Todas>") is set.
create function pkg_inconsistencia_contabil.empresa_sessao()
    returns numeric
    language sql stable
    set search_path = pg_catalog, pg_temp
as $$
    select case when pkg_korva.get_empresa() > 0 then pkg_korva.get_empresa() end
$$;

-- Records what stops the online accounting of the session company's orders:
-- inputs of orders closed in production but not yet finally closed whose
-- ledger account is missing, unknown, inactive, not of the last level, or
-- needs a cost object the input lacks. The list replaces the company's
-- previous one, so calling it twice does not double the rows.
create procedure pkg_inconsistencia_contabil.grava_inconsistencia()
    language plpgsql
    security definer
    set search_path = pg_catalog, pg_temp
as $$
declare
    v_empresa numeric := pkg_inconsistencia_contabil.empresa_sessao();
begin
    delete from korva_fis.inconsistencia_contabilizacao i
     where v_empresa is null or i.codigo_empresa = v_empresa;

    insert into korva_fis.inconsistencia_contabilizacao
           (codigo_empresa, data, chave, especie, documento, descricao_erro)
    select t.codigo_empresa,
           t.data_encerramento,
           ins.id_item_tabela_pcp_insumo::text,
           'OP',
           t.id_tabela_pcp::text,
           'Ordem de Produção ' || t.id_tabela_pcp
               || ', insumo ' || coalesce(m.codigo_material::text || ' - ' || m.nome,
                                          ins.codigo_material::text, '(sem material)')
               || ': ' || problema.texto
      from korva_pcp.tabela_pcp t
      join korva_pcp.item_tabela_pcp_insumo ins on ins.id_tabela_pcp = t.id_tabela_pcp
      left join korva_mat.material m on m.codigo_material = ins.codigo_material
      left join korva_fis.conta_contabil c on c.codigo_conta_contabil = ins.codigo_conta_contabil
      cross join lateral (
          select case
                     when coalesce(ins.codigo_conta_contabil, 0) = 0
                         then 'conta contábil não informada.'
                     when c.codigo_conta_contabil is null
                         then 'conta contábil ' || ins.codigo_conta_contabil || ' não cadastrada.'
                     when coalesce(c.ativa, 0) <> 1
                         then 'conta contábil ' || coalesce(c.conta, c.codigo_conta_contabil::text) || ' inativa.'
                     when pkg_conta_contabil.possui_filhos(c.codigo_conta_contabil) > 0
                         then 'conta contábil ' || coalesce(c.conta, c.codigo_conta_contabil::text) || ' não é do último nível.'
                     when coalesce(c.possui_centro_custo, 0) = 1 and ins.codigo_objeto_custo is null
                         then 'conta contábil ' || coalesce(c.conta, c.codigo_conta_contabil::text) || ' exige objeto de custo.'
                 end as texto
      ) problema
     where t.data_encerramento is not null
       and t.data_fechamento is null
       and coalesce(t.situacao, 'A') <> 'X'
       and (v_empresa is null or t.codigo_empresa = v_empresa)
       and problema.texto is not null;
end
$$;

-- Clears the session company's list once it has been shown (all companies
-- when none is set).
create procedure pkg_inconsistencia_contabil.zera_inconsistencia()
    language plpgsql
    security definer
    set search_path = pg_catalog, pg_temp
as $$
declare
    v_empresa numeric := pkg_inconsistencia_contabil.empresa_sessao();
begin
    delete from korva_fis.inconsistencia_contabilizacao i
     where v_empresa is null or i.codigo_empresa = v_empresa;
end
$$;

------------------------------------------------------------------------------
-- pkg_historico_horas_tabela_pcp: production periods of an order
------------------------------------------------------------------------------
-- Each switch of a side closes the running period and opens one with the
-- new state: 'A' input and output on, 'E' input only, 'S' output only,
-- 'P' both off (a stop, carrying its motive). Closing an order's production
-- ends the running period without opening another one.

-- Letter of the order's latest period; NULL while it has none.
create function pkg_historico_horas_tabela_pcp.situacao_historico(p_id_tabela_pcp numeric)
    returns varchar
    language sql stable
    set search_path = pg_catalog, pg_temp
as $$
    select left(upper(h.situacao), 1)::varchar
      from korva_pcp.historico_horas_tabela_pcp h
     where h.id_tabela_pcp = p_id_tabela_pcp
     order by h.id_historico_horas_tabela_pcp desc
     limit 1
$$;

-- Production situation of the order: 'Programada' before any period,
-- 'Iniciada' while a period with a side on is running, 'Finalizada' once
-- production stopped (switched off or closed). The screens build
-- "Ativa"/"Desativada"/"Programada" from this text and the letter above.
create function pkg_historico_horas_tabela_pcp.situacao_tabela_pcp(p_id_tabela_pcp numeric)
    returns varchar
    language sql stable
    set search_path = pg_catalog, pg_temp
as $$
    select case
               when not exists (select 1 from korva_pcp.tabela_pcp t
                                 where t.id_tabela_pcp = p_id_tabela_pcp)
                   then null
               when exists (select 1 from korva_pcp.historico_horas_tabela_pcp h
                             where h.id_tabela_pcp = p_id_tabela_pcp
                               and h.data_fim is null
                               and h.situacao in ('A', 'E', 'S'))
                   then 'Iniciada'
               when exists (select 1 from korva_pcp.historico_horas_tabela_pcp h
                             where h.id_tabela_pcp = p_id_tabela_pcp)
                   then 'Finalizada'
               else 'Programada'
           end::varchar(30)
$$;

-- When production of the order ended: NULL before any period and while a
-- side is running; otherwise the end of the last period (a stop still open
-- counts from its start, which is when the last period ended).
create function pkg_historico_horas_tabela_pcp.termino_producao(p_id_tabela_pcp numeric)
    returns timestamp(0)
    language sql stable
    set search_path = pg_catalog, pg_temp
as $$
    select case
               when bool_or(h.data_fim is null and h.situacao in ('A', 'E', 'S')) then null
               else max(coalesce(h.data_fim, h.data_inicio))
           end
      from korva_pcp.historico_horas_tabela_pcp h
     where h.id_tabela_pcp = p_id_tabela_pcp
$$;

-- Switches one side of an order: p_lado 'E' flips the input side, 'S' the
-- output side; the letters 'A' and 'P' (reopening, stopping) set both sides.
-- The running period ends now and a new one starts with the resulting
-- letter and the motive; ativa_entrada/ativa_saida of the order follow.
-- Asking for the state the order is already in changes nothing. No commit:
-- the caller's transaction decides, as reactivation rolls it back on error.
create procedure pkg_historico_horas_tabela_pcp.ativa_desativa(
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
-- pkg_tabela_pcp
------------------------------------------------------------------------------

-- Orders that keep this order's output from being switched on: other orders
-- of the line, not closed nor cancelled, whose output side is running in a
-- process this order also produces in (any process when the order's items
-- have none). Two outputs on at once would leave the shop floor's labels
-- without a single order to book to. "OP 12, OP 15", or NULL when none.
create function pkg_tabela_pcp.op_abertas(p_id_tabela_pcp numeric, p_id_linha_producao numeric)
    returns text
    language sql stable
    set search_path = pg_catalog, pg_temp
as $$
    with ordem as (
        select coalesce(p_id_linha_producao, t.id_linha_producao) as id_linha_producao
          from korva_pcp.tabela_pcp t
         where t.id_tabela_pcp = p_id_tabela_pcp
        union all
        select p_id_linha_producao
         where not exists (select 1 from korva_pcp.tabela_pcp t
                            where t.id_tabela_pcp = p_id_tabela_pcp)
    ),
    processos as (
        select distinct i.id_processo
          from korva_pcp.item_tabela_pcp i
         where i.id_tabela_pcp = p_id_tabela_pcp
           and i.id_processo is not null
    )
    select string_agg('OP ' || o.id_tabela_pcp, ', ' order by o.id_tabela_pcp)
      from korva_pcp.tabela_pcp o
      join ordem on o.id_linha_producao = ordem.id_linha_producao
     where o.id_tabela_pcp <> p_id_tabela_pcp
       and coalesce(o.situacao, 'A') not in ('C', 'X')
       and o.data_encerramento is null
       and exists (select 1
                     from korva_pcp.historico_horas_tabela_pcp h
                    where h.id_tabela_pcp = o.id_tabela_pcp
                      and h.data_fim is null
                      and h.situacao in ('A', 'S'))
       and (not exists (select 1 from processos)
            or exists (select 1
                         from korva_pcp.item_tabela_pcp i
                         join processos p on p.id_processo = i.id_processo
                        where i.id_tabela_pcp = o.id_tabela_pcp))
$$;

------------------------------------------------------------------------------
-- pkg_parametros
------------------------------------------------------------------------------

-- Traceability code printed on labels: SIF in four digits, slaughter date
-- as DDMMYY, then a four-character lot field: the lot number in two
-- characters (left-padded with "0", cut when longer) and "Ø" filling the
-- rest; "ØØØØ" without a lot, the same code the raw-material screen writes.
-- The company's SIF stands in when the item has none. No slaughter date or
-- no SIF at all: no code.
create function pkg_parametros.formata_cod_rastreabilidade(
    p_codigo_empresa numeric,
    p_sif numeric,
    p_data_abate timestamp,
    p_numero_lote text)
    returns text
    language plpgsql stable
    set search_path = pg_catalog, pg_temp
as $$
declare
    v_sif numeric := p_sif;
    v_lote text := nullif(btrim(p_numero_lote), '');
begin
    if p_data_abate is null then
        return null;
    end if;
    if v_sif is null then
        select e.sif into v_sif
          from korva_fis.empresa e
         where e.codigo_empresa = p_codigo_empresa;
    end if;
    if v_sif is null then
        return null;
    end if;
    v_sif := trunc(abs(v_sif));
    if v_lote is not null then
        v_lote := lpad(v_lote, 2, '0');
    end if;
    return case when v_sif <= 9999 then to_char(v_sif, 'FM0000') else v_sif::text end
        || to_char(p_data_abate, 'DDMMYY')
        || rpad(coalesce(v_lote, ''), 4, 'Ø');
end
$$;

------------------------------------------------------------------------------
-- pkg_ordem_venda
------------------------------------------------------------------------------

-- Quantity of a sales order's product already programmed in production
-- orders: items of the product whose order serves the sales order (the
-- header's sales order first, else the item's own), cancelled orders left
-- out. Company 0 or NULL counts every company. NULL when nothing is
-- programmed; the screens read that as 0.
create function pkg_ordem_venda.total_alocado(
    p_id_ordem_venda numeric,
    p_sequencial_produto numeric,
    p_codigo_empresa numeric)
    returns numeric
    language sql stable
    set search_path = pg_catalog, pg_temp
as $$
    select sum(i.quantidade_produzir)
      from korva_pcp.item_tabela_pcp i
      join korva_pcp.tabela_pcp t on t.id_tabela_pcp = i.id_tabela_pcp
     where coalesce(nullif(t.id_ordem_venda, 0), i.id_ordem_venda) = p_id_ordem_venda
       and i.sequencial_produto = p_sequencial_produto
       and coalesce(t.situacao, 'A') <> 'X'
       and (coalesce(p_codigo_empresa, 0) = 0 or t.codigo_empresa = p_codigo_empresa)
$$;

-- 1 when the sales order's export payment terms ask for an advance
-- (percentage above zero), so billing waits for the pre-payment; else 0.
create function pkg_ordem_venda.valida_pre_pagto_faturamento(p_id_ordem_venda numeric)
    returns numeric
    language sql stable
    set search_path = pg_catalog, pg_temp
as $$
    select case when p_id_ordem_venda is null then null
                when exists (select 1
                               from korva_ven.ordem_venda ov
                               join korva_ven.forma_pagamento_exportacao f
                                 on f.id_forma_pagamento_exportacao = ov.id_forma_pagamento_exportacao
                              where ov.id_ordem_venda = p_id_ordem_venda
                                and coalesce(f.percentual_adiantamento, 0) > 0)
                    then 1
                else 0
           end::numeric
$$;

------------------------------------------------------------------------------
-- korva_nfe
------------------------------------------------------------------------------

-- Emission form of an electronic invoice (tpEmis of the NF-e layout).
-- Unknown codes have no description.
create function korva_nfe.descricao_forma_emissao(p_forma_emissao text)
    returns varchar
    language sql immutable
    set search_path = pg_catalog, pg_temp
as $$
    select (case btrim(p_forma_emissao)
                when '1' then 'Normal'
                when '2' then 'Contingência FS-IA'
                when '3' then 'Contingência SCAN'
                when '4' then 'Contingência EPEC'
                when '5' then 'Contingência FS-DA'
                when '6' then 'Contingência SVC-AN'
                when '7' then 'Contingência SVC-RS'
                when '9' then 'Contingência Off-line NFC-e'
            end)::varchar
$$;

-- Same, for callers holding the code as a number.
create function korva_nfe.descricao_forma_emissao(p_forma_emissao numeric)
    returns varchar
    language sql immutable
    set search_path = pg_catalog, pg_temp
as $$
    select korva_nfe.descricao_forma_emissao(trim_scale(p_forma_emissao)::text)
$$;

------------------------------------------------------------------------------
-- pkg_lote_abate: texts of the slaughter schedule
------------------------------------------------------------------------------
-- A lot's own texts come from its pens (lote_abate_curral): the cattle
-- placed there were received (item_recebimento_gado, recebimento_gado)
-- under one or more purchase orders. The purchase-order variants read the
-- purchase order alone. NULL when there is nothing, so the schedule can
-- fall back from one to the other.

-- Pens of the lot, "3, 4, 12" (shorter names first, so numbers sort).
create function pkg_lote_abate.currais(p_id_lote_abate numeric)
    returns text
    language sql stable
    set search_path = pg_catalog, pg_temp
as $$
    select string_agg(c.curral, ', ' order by length(c.curral), c.curral)
      from (select distinct btrim(lc.curral) as curral
              from korva_pec.lote_abate_curral lc
             where lc.id_lote_abate = p_id_lote_abate
               and nullif(btrim(lc.curral), '') is not null) c
$$;

-- Notes written on the lot's pens, "; " between them.
create function pkg_lote_abate.observacao_currais(p_id_lote_abate numeric)
    returns text
    language sql stable
    set search_path = pg_catalog, pg_temp
as $$
    select string_agg(o.observacao, '; ' order by o.observacao)
      from (select distinct btrim(lc.observacao) as observacao
              from korva_pec.lote_abate_curral lc
             where lc.id_lote_abate = p_id_lote_abate
               and nullif(btrim(lc.observacao), '') is not null) o
$$;

-- Purchase orders whose received cattle stand in the lot's pens.
create function pkg_lote_abate.compras_lote(p_id_lote_abate numeric)
    returns setof numeric
    language sql stable
    set search_path = pg_catalog, pg_temp
as $$
    select distinct r.id_ordem_compra_gado
      from korva_pec.lote_abate_curral lc
      join korva_pec.item_recebimento_gado ir on ir.id_item_recebimento_gado = lc.id_item_recebimento_gado
      join korva_pec.recebimento_gado r on r.id_recebimento_gado = ir.id_recebimento_gado
     where lc.id_lote_abate = p_id_lote_abate
       and r.id_ordem_compra_gado is not null
$$;

-- Farm the cattle of the purchase order came from.
create function pkg_lote_abate.propriedade_rural(p_id_ordem_compra_gado numeric)
    returns text
    language sql stable
    set search_path = pg_catalog, pg_temp
as $$
    select nullif(btrim(pr.descricao), '')
      from korva_pec.ordem_compra_gado o
      join korva_pec.propriedade_rural pr on pr.id_propriedade_rural = o.id_propriedade_rural
     where o.id_ordem_compra_gado = p_id_ordem_compra_gado
$$;

-- Farms of the cattle in the lot's pens, ", " between them.
create function pkg_lote_abate.propriedade_rural_lote(p_id_lote_abate numeric)
    returns text
    language sql stable
    set search_path = pg_catalog, pg_temp
as $$
    select string_agg(f.descricao, ', ' order by f.descricao)
      from (select distinct btrim(pr.descricao) as descricao
              from pkg_lote_abate.compras_lote(p_id_lote_abate) c(id_ordem_compra_gado)
              join korva_pec.ordem_compra_gado o on o.id_ordem_compra_gado = c.id_ordem_compra_gado
              join korva_pec.propriedade_rural pr on pr.id_propriedade_rural = o.id_propriedade_rural
             where nullif(btrim(pr.descricao), '') is not null) f
$$;

-- Breeder of the purchase order: its owner entity. Without an owner the
-- schedule shows the broker instead, so this stays NULL then.
create function pkg_lote_abate.nome_pecuarista(p_id_ordem_compra_gado numeric)
    returns text
    language sql stable
    set search_path = pg_catalog, pg_temp
as $$
    select nullif(btrim(e.nome), '')
      from korva_pec.ordem_compra_gado o
      join korva_ven.entidade e on e.id_entidade = o.id_entidade_proprietario
     where o.id_ordem_compra_gado = p_id_ordem_compra_gado
$$;

-- Breeders of the cattle in the lot's pens, ", " between them.
create function pkg_lote_abate.nome_pecuarista_lote(p_id_lote_abate numeric)
    returns text
    language sql stable
    set search_path = pg_catalog, pg_temp
as $$
    select string_agg(n.nome, ', ' order by n.nome)
      from (select distinct btrim(e.nome) as nome
              from pkg_lote_abate.compras_lote(p_id_lote_abate) c(id_ordem_compra_gado)
              join korva_pec.ordem_compra_gado o on o.id_ordem_compra_gado = c.id_ordem_compra_gado
              join korva_ven.entidade e on e.id_entidade = o.id_entidade_proprietario
             where nullif(btrim(e.nome), '') is not null) n
$$;

------------------------------------------------------------------------------
-- pkg_especie_gado
------------------------------------------------------------------------------

-- Species bought in a purchase order (the lot's own purchase order when none
-- is given; one purchase item when given) that supply raw material of the
-- family: the species' product material, or the material received for it,
-- is among the family's raw materials. Without a family every species of
-- the purchase counts. ", " between them; NULL when none.
create function pkg_especie_gado.especie_gado_familia(
    p_id_ordem_compra_gado numeric,
    p_id_item_ordem_compra_gado numeric,
    p_id_lote_abate numeric,
    p_id_familia numeric)
    returns text
    language sql stable
    set search_path = pg_catalog, pg_temp
as $$
    select string_agg(s.descricao, ', ' order by s.descricao)
      from (select distinct btrim(e.descricao) as descricao
              from korva_pec.item_ordem_compra_gado ic
              join korva_pec.especie_gado e on e.id_especie_gado = ic.id_especie_gado
              left join korva_ven.produto p on p.sequencial_produto = e.sequencial_produto
             where ic.id_ordem_compra_gado = coalesce(
                       p_id_ordem_compra_gado,
                       (select l.id_ordem_compra_gado
                          from korva_pec.lote_abate l
                         where l.id_lote_abate = p_id_lote_abate))
               and (p_id_item_ordem_compra_gado is null
                    or ic.id_item_ordem_compra_gado = p_id_item_ordem_compra_gado)
               and (p_id_familia is null
                    or exists (select 1
                                 from korva_pcp.familia_materia_prima fm
                                where fm.id_familia = p_id_familia
                                  and fm.codigo_material in (p.codigo_material,
                                                             e.codigo_material_recebimento)))
               and nullif(btrim(e.descricao), '') is not null) s
$$;

------------------------------------------------------------------------------
-- pkg_conta_contabil
------------------------------------------------------------------------------

-- Accounts nest by their number: "1.01" is the parent of "1.01.001", within
-- the same company. 0 means a last-level account (one that can be booked);
-- otherwise the number of accounts directly below it. NULL for an unknown
-- account.
create function pkg_conta_contabil.possui_filhos(p_codigo_conta_contabil numeric)
    returns numeric
    language sql stable
    set search_path = pg_catalog, pg_temp
as $$
    select (select count(*)
              from korva_fis.conta_contabil f
             where f.codigo_empresa is not distinct from c.codigo_empresa
               and f.codigo_conta_contabil <> c.codigo_conta_contabil
               and left(btrim(f.conta), length(btrim(c.conta)) + 1) = btrim(c.conta) || '.'
               and strpos(substr(btrim(f.conta), length(btrim(c.conta)) + 2), '.') = 0
               and length(btrim(f.conta)) > length(btrim(c.conta)) + 1)::numeric
      from korva_fis.conta_contabil c
     where c.codigo_conta_contabil = p_codigo_conta_contabil
       and nullif(btrim(c.conta), '') is not null
$$;
