-- What the demo data promises, checked on a database loaded with
-- database/demo/demo.sql and then database/demo/scale.sql (scale=200).
-- Run as superuser with ON_ERROR_STOP; every failed promise raises.

\set ON_ERROR_STOP 1
set client_min_messages = warning;

-- Two companies, each with a logo that is a real PNG.
do $$
declare
    v_empresas int;
    v_com_logo int;
begin
    select count(*),
           count(*) filter (where e.logotipo is not null
                              and substring(e.logotipo from 1 for 8) = '\x89504e470d0a1a0a'::bytea
                              and length(e.logotipo) < 4096)
      into v_empresas, v_com_logo
      from korva_fis.empresa e;
    if v_empresas <> 2 or v_com_logo <> 2 then
        raise exception 'expected 2 companies with a PNG logo, found % companies, % with logo', v_empresas, v_com_logo;
    end if;
    if exists (select 1 from korva_fis.empresa e where e.uf is null or e.sif is null or e.razao_social is null) then
        raise exception 'a company lacks its name, state or SIF';
    end if;
end
$$;

-- Planned items can still be changed: each sales order asks at least what
-- the plants planned of it, and each plant's share at least what it planned.
do $$
declare
    v_acima text;
begin
    select string_agg(x.texto, '; ')
      into v_acima
      from (select 'sales order ' || i.id_ordem_venda || ' product ' || i.sequencial_produto as texto
              from korva_ven.ordem_venda_item i
             where pkg_ordem_venda.total_alocado(i.id_ordem_venda, i.sequencial_produto, 0) > i.quantidade
            union all
            select 'share of company ' || d.codigo_empresa || ' in sales order ' || d.id_ordem_venda || ' product '
                   || d.sequencial_produto
              from korva_ven.item_distribuicao_producao d
             where pkg_ordem_venda.total_alocado(d.id_ordem_venda, d.sequencial_produto, d.codigo_empresa)
                   > d.quantidade) x
     where x.texto is not null;
    if v_acima is not null then
        raise exception 'planned above what is asked: %', v_acima;
    end if;
end
$$;

-- Active lines of every process kind, and one inactive line.
do $$
declare
    v_faltam text;
begin
    select string_agg(k.tipo, ', ' order by k.tipo)
      into v_faltam
      from (values ('D'), ('M'), ('T'), ('E'), ('I'), ('B')) k(tipo)
     where not exists (select 1 from korva_pcp.linha_producao l
                        where l.tipo_processo = k.tipo and l.ativa = 1);
    if v_faltam is not null then
        raise exception 'no active production line of process kind %', v_faltam;
    end if;
    if not exists (select 1 from korva_pcp.linha_producao l where l.ativa = 0) then
        raise exception 'no inactive production line';
    end if;
    if not exists (select 1 from korva_pcp.linha_producao l
                     join korva_pcp.linha_producao_processo lp on lp.id_linha_producao = l.id_linha_producao
                    where l.possui_etapas_producao = 1) then
        raise exception 'no line with production stages and its processes';
    end if;
    if not exists (select 1 from korva_pcp.linha_producao l where l.utiliza_turno_producao = 1) then
        raise exception 'no line planned by shift';
    end if;
end
$$;

-- Shifts 1 to 4.
do $$
begin
    if (select count(*) from korva_pcp.turno_producao t where t.id_turno_producao in (1, 2, 3, 4)) <> 4 then
        raise exception 'production shifts 1 to 4 are not all there';
    end if;
end
$$;

-- Orders in every situation; released and not; closed and finally closed.
do $$
declare
    v_faltam text;
begin
    select string_agg(k.situacao, ', ' order by k.situacao)
      into v_faltam
      from (values ('A'), ('C'), ('P'), ('W'), ('X')) k(situacao)
     where not exists (select 1 from korva_pcp.tabela_pcp t
                        where t.situacao = k.situacao and t.descricao not like 'ESCALA %');
    if v_faltam is not null then
        raise exception 'no demo order in situation %', v_faltam;
    end if;
    if not exists (select 1 from korva_pcp.tabela_pcp t
                    where t.liberado = 1 and t.data_liberado is not null and t.usuario_liberado is not null) then
        raise exception 'no released order';
    end if;
    if not exists (select 1 from korva_pcp.tabela_pcp t where coalesce(t.liberado, 0) = 0) then
        raise exception 'no unreleased order';
    end if;
    if not exists (select 1 from korva_pcp.tabela_pcp t
                    where t.situacao = 'C' and t.data_encerramento is not null and t.data_fechamento is null) then
        raise exception 'no order with production closed and awaiting its final closing';
    end if;
    if not exists (select 1 from korva_pcp.tabela_pcp t
                    where t.data_fechamento is not null and t.usuario_fechamento is not null
                      and t.data_finalizacao_consumo is not null and t.usuario_finalizacao_consumo is not null) then
        raise exception 'no finally closed order with its consumption finalised';
    end if;
    if exists (select 1 from korva_pcp.tabela_pcp t
                where t.situacao = 'C'
                  and not exists (select 1 from korva_pcp.tabela_pcp_encerramento e
                                   where e.id_tabela_pcp = t.id_tabela_pcp)) then
        raise exception 'a closed order has no closing row';
    end if;
    if not exists (select 1 from korva_pcp.tabela_pcp t
                     join korva_pcp.parametros p on p.codigo_empresa = t.codigo_empresa
                    where t.data_programacao is null and p.usa_ordem_producao_generica = 1) then
        raise exception 'no generic order of a company that uses generic orders';
    end if;
end
$$;

-- The plant looks current: orders around today, running ones among them.
do $$
begin
    if (select count(*) from korva_pcp.tabela_pcp t
         where t.data_programacao between current_date - 3 and current_date + 3) < 10 then
        raise exception 'fewer than 10 orders within three days of today';
    end if;
    if not exists (select 1 from korva_pcp.tabela_pcp t
                    where t.data_programacao = current_date and t.liberado = 1
                      and exists (select 1 from korva_pcp.historico_horas_tabela_pcp h
                                   where h.id_tabela_pcp = t.id_tabela_pcp and h.data_fim is null)) then
        raise exception 'no order running today';
    end if;
    if not exists (select 1 from korva_pcp.tabela_pcp t
                     join korva_pcp.linha_producao l on l.id_linha_producao = t.id_linha_producao
                    where l.tipo_processo = 'I' and t.ativa_entrada = 1) then
        raise exception 'no industrialised order with its input side on';
    end if;
    if exists (select 1 from korva_pcp.tabela_pcp t
                where (coalesce(t.ativa_entrada, 0) = 1 or coalesce(t.ativa_saida, 0) = 1)
                  and not exists (select 1 from korva_pcp.historico_horas_tabela_pcp h
                                   where h.id_tabela_pcp = t.id_tabela_pcp and h.data_fim is null
                                     and h.situacao in ('A', 'E', 'S'))) then
        raise exception 'an order has a side on without a running period in its history';
    end if;
end
$$;

-- Every order of the last month has items; the demo orders have their
-- raw material and inputs.
do $$
declare
    v_sem_itens int;
begin
    select count(*)
      into v_sem_itens
      from korva_pcp.tabela_pcp t
     where t.data_programacao >= current_date - interval '1 month'
       and not exists (select 1 from korva_pcp.item_tabela_pcp i where i.id_tabela_pcp = t.id_tabela_pcp);
    if v_sem_itens > 0 then
        raise exception '% orders of the last month have no items', v_sem_itens;
    end if;
    if exists (select 1 from korva_pcp.item_tabela_pcp i
                where i.id_idioma is null or i.id_parametro_lote is null or i.sequencial_produto is null
                   or i.quantidade_produzir is null or i.tipo_unidade_medida is null
                   or coalesce(i.limite_minimo_peso, 0) = 0 or coalesce(i.limite_maximo_peso, 0) = 0
                   or coalesce(i.qtd_minima_pecas, 0) = 0 or coalesce(i.qtd_maxima_pecas, 0) = 0) then
        raise exception 'an order item lacks a value the item editor requires';
    end if;
    if not exists (select 1 from korva_pcp.ordem_producao) then
        raise exception 'no raw material on any order';
    end if;
    if not exists (select 1 from korva_pcp.item_tabela_pcp_insumo) then
        raise exception 'no inputs on any order';
    end if;
end
$$;

-- Items the item rules have something to say about: one of an order still
-- running, on a sales order, with production booked that its production
-- lots account for; one whose internal labels were printed; one of a
-- planned deboning order whose quantity is its share of what the order's
-- quarters yield of the product.
do $$
begin
    if not exists (select 1
                     from korva_pcp.item_tabela_pcp i
                     join korva_pcp.tabela_pcp t on t.id_tabela_pcp = i.id_tabela_pcp
                    where t.situacao = 'A' and t.descricao not like 'ESCALA %'
                      and coalesce(nullif(t.id_ordem_venda, 0), i.id_ordem_venda) is not null
                      and i.quantidade_produzida > 0 and i.quantidade_produzida < i.quantidade_produzir
                      and (i.quantidade_produzida, i.pecas_produzidas)
                          = (select sum(le.peso), sum(le.quantidade)
                               from korva_pcp.lote_entrada le
                              where le.id_item_tabela_pcp = i.id_item_tabela_pcp
                                and le.producao = 1 and le.cancelado = 0)
                      and (select count(*) from korva_pcp.lote_entrada le
                            where le.id_item_tabela_pcp = i.id_item_tabela_pcp and le.producao = 1) >= 2) then
        raise exception 'no item of a running order on a sales order with its production booked from its lots';
    end if;
    if not exists (select 1
                     from korva_pcp.impressao_etiqueta_interna e
                     join korva_pcp.item_tabela_pcp i on i.id_item_tabela_pcp = e.id_item_tabela_pcp
                     join korva_pcp.tabela_pcp t on t.id_tabela_pcp = i.id_tabela_pcp
                    where t.situacao = 'A' and i.id_layout_etq_interna is not null) then
        raise exception 'no item of an open order with a printed internal label';
    end if;
    if exists (select 1 from korva_pcp.impressao_etiqueta_interna e
                where not exists (select 1 from korva_pcp.item_tabela_pcp i
                                   where i.id_item_tabela_pcp = e.id_item_tabela_pcp)) then
        raise exception 'a printed internal label of no item';
    end if;
    if not exists (select 1
                     from korva_pcp.item_tabela_pcp i
                     join korva_pcp.tabela_pcp t on t.id_tabela_pcp = i.id_tabela_pcp
                     join korva_pcp.linha_producao l on l.id_linha_producao = t.id_linha_producao
                     join korva_pcp.familia f on f.id_familia = t.id_familia
                     join korva_ven.produto p on p.sequencial_produto = i.sequencial_produto
                    where l.tipo_processo = 'D' and t.situacao = 'A' and coalesce(t.liberado, 0) = 0
                      and t.data_programacao > current_date
                      and i.percentual_desossa > 0 and p.rendimento_padrao > 0
                      and i.quantidade_produzir
                          = round(i.percentual_desossa / 100 * (t.quantidade * f.peso_medio * p.rendimento_padrao / 100), 3)
                      and exists (select 1 from korva_pcp.item_tabela_pcp_insumo ins
                                   where ins.id_tabela_pcp = t.id_tabela_pcp
                                     and ins.sequencial_produto = i.sequencial_produto)) then
        raise exception 'no item of a planned deboning order programmed by its share of the deboning';
    end if;
end
$$;

-- A mother order groups orders of its line, date and family.
do $$
begin
    if not exists (select 1
                     from korva_pcp.tabela_pcp_mae m
                    where (select count(*) from korva_pcp.tabela_pcp t
                            where t.id_tabela_pcp_mae = m.id_tabela_pcp_mae
                              and t.id_linha_producao = m.id_linha_producao
                              and t.data_programacao = m.data_programacao
                              and t.id_familia = m.id_familia) >= 2) then
        raise exception 'no mother order with two or more member orders';
    end if;
end
$$;

-- Configuration row and company parameters.
do $$
begin
    if (select count(*) from korva.config_korva) <> 1 then
        raise exception 'korva.config_korva must have exactly one row';
    end if;
    if exists (select 1 from korva_fis.empresa e
                where not exists (select 1 from korva_pcp.parametros p where p.codigo_empresa = e.codigo_empresa)) then
        raise exception 'a company has no production parameters';
    end if;
end
$$;

-- The webhooks point at the local receiver but send nothing until switched on.
do $$
begin
    if not exists (select 1 from korva_mat.integracao_api a where a.url = 'http://127.0.0.1:8089/webhooks') then
        raise exception 'no integration API pointing at the local webhook receiver';
    end if;
    if exists (select 1
                 from korva_mat.integracao_recurso r
                 join korva_mat.integracao_api a on a.id_integracao_api = r.id_integracao_api
                where a.url is not null
                  and upper(a.nome) like '%TREVANOXWEBHOOKS%'
                  and upper(r.nome_recurso) in ('ORDEMPRODUCAO', 'RECLASSIFICACAO')) then
        raise exception 'a webhook resource is switched on in the demo';
    end if;
end
$$;

-- Scale: the extra orders are there, with their records.
do $$
declare
    v_escala int;
begin
    select count(*) into v_escala from korva_pcp.tabela_pcp t where t.descricao like 'ESCALA %';
    if v_escala < 200 then
        raise exception 'expected at least 200 scale orders, found %', v_escala;
    end if;
    if exists (select 1 from korva_pcp.tabela_pcp t
                where t.descricao like 'ESCALA %'
                  and not exists (select 1 from korva_pcp.item_tabela_pcp i where i.id_tabela_pcp = t.id_tabela_pcp)) then
        raise exception 'a scale order has no items';
    end if;
    if exists (select 1 from korva_pcp.tabela_pcp t
                where t.id_tabela_pcp > (select last_value from korva_pcp.sq_tabela_pcp)) then
        raise exception 'an order key lies beyond its sequence';
    end if;
    if exists (select 1 from korva_pcp.item_tabela_pcp i
                where i.id_item_tabela_pcp > (select last_value from korva_pcp.sq_item_tabela_pcp)) then
        raise exception 'an item key lies beyond its sequence';
    end if;
end
$$;

-- The planner, connected as itself, sees its company and plans on its lines.
set session authorization planejador;

do $$
declare
    v_linhas int;
begin
    if korva.usuario() <> 'PLANEJADOR' then
        raise exception 'session user is %, not PLANEJADOR', korva.usuario();
    end if;
    if not exists (select 1 from korva.empresas_permitidas) then
        raise exception 'PLANEJADOR has no permitted company';
    end if;
    select count(*)
      into v_linhas
      from korva_pcp.linha_producao l
      join korva_fis.empresa e on e.codigo_empresa = l.codigo_empresa
      join korva_pcp.usuario_linha_producao u
        on u.id_linha_producao = l.id_linha_producao and u.usuario = trim(korva.usuario())
     where l.ativa = 1
       and l.codigo_empresa in (select ep.codigo_empresa from korva.empresas_permitidas ep);
    if v_linhas < 5 then
        raise exception 'PLANEJADOR sees % active lines, expected at least 5', v_linhas;
    end if;
    if not exists (select 1 from korva_rh.funcionario f where f.username = korva.usuario()) then
        raise exception 'PLANEJADOR is not an employee';
    end if;
    if not exists (select 1 from korva_pcp.parametro_usuario_liberacao p where p.usuario = korva.usuario()) then
        raise exception 'PLANEJADOR has no release permission';
    end if;
end
$$;

reset session authorization;

set session authorization supervisor;

do $$
begin
    if (select count(*) from korva.empresas_permitidas) <> 2 then
        raise exception 'SUPERVISOR does not see both companies';
    end if;
end
$$;

reset session authorization;

-- Inputs: a line without a consumption account of its own finds one for
-- every kind of input in the account table; some sheet items may be changed
-- on the floor; on the hamburger line an open order has an open partial
-- closing whose inputs were computed, and another open order has none.
do $$
begin
    if not exists (select 1
                     from korva_pcp.linha_producao l
                    where l.ativa = 1 and l.codigo_conta_contabil_consumo is null
                      and pkg_tabela_pcp.conta_contabil_insumo(3003, l.codigo_objeto_custo, l.codigo_empresa) is not null
                      and pkg_tabela_pcp.conta_contabil_insumo(3111, l.codigo_objeto_custo, l.codigo_empresa) is not null) then
        raise exception 'no active line without consumption account that the account table serves';
    end if;
    if not exists (select 1 from korva_pcp.ficha_tecnica_item fi where fi.permite_alteracao = 1)
       or not exists (select 1 from korva_pcp.item_tabela_pcp_insumo i
                       where i.origem = 'A' and i.permite_alteracao = 1) then
        raise exception 'no sheet item, or no generated input, that may be changed on the floor';
    end if;
    if not exists (select 1
                     from korva_pcp.tabela_pcp t
                     join korva_pcp.linha_producao l on l.id_linha_producao = t.id_linha_producao
                     join korva_pcp.tabela_pcp_encerramento e on e.id_tabela_pcp = t.id_tabela_pcp
                    where l.permite_fechar_op_elaboracao = 1 and t.situacao = 'A'
                      and e.tipo_encerramento = 'E' and e.data_fechamento is null
                      and exists (select 1 from korva_pcp.item_tabela_pcp_insumo i
                                   where i.id_tabela_pcp_encerramento = e.id_tabela_pcp_encerramento
                                     and i.origem = 'A' and i.consumo_previsto > 0)) then
        raise exception 'no open order with an open partial closing and its inputs';
    end if;
    if not exists (select 1
                     from korva_pcp.tabela_pcp t
                     join korva_pcp.linha_producao l on l.id_linha_producao = t.id_linha_producao
                    where l.permite_fechar_op_elaboracao = 1 and t.situacao = 'A'
                      and t.data_programacao = current_date
                      and not exists (select 1 from korva_pcp.tabela_pcp_encerramento e
                                       where e.id_tabela_pcp = t.id_tabela_pcp)) then
        raise exception 'no open order of today without closing on a line that closes partially';
    end if;
end
$$;
