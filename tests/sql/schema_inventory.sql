-- Every table and sequence the module uses exists after all migrations, and a new
-- production order gets its opening time from the database.
-- Run as superuser with psql -v ON_ERROR_STOP=1; leaves no rows behind.
\set ON_ERROR_STOP on

do $$
declare
    v_tables constant text[] := array[
        'korva.clausula_in', 'korva.config_korva', 'korva.korva_session',
        'korva.log_korva', 'korva_cst.abate', 'korva_cst.base_custo',
        'korva_cst.industrial', 'korva_fin.cliente', 'korva_fin.ordem_pagamento_item',
        'korva_fis.conta_contabil', 'korva_fis.conta_contabil_objeto_custo', 'korva_fis.empresa',
        'korva_fis.filial', 'korva_fis.inconsistencia_contabilizacao', 'korva_fis.modelo_documento_efd',
        'korva_fis.pais', 'korva_fis.tipo_item_efd', 'korva_ger.empenho',
        'korva_ger.objeto_custo', 'korva_ger.objeto_custo_funcionario', 'korva_mat.almoxarifado',
        'korva_mat.camara', 'korva_mat.endereco_almoxarifado', 'korva_mat.fornecedor',
        'korva_mat.historico_bloqueio_endereco', 'korva_mat.historico_bloqueio_material', 'korva_mat.integracao_api',
        'korva_mat.integracao_log', 'korva_mat.integracao_recurso', 'korva_mat.item_entrada',
        'korva_mat.item_requisicao', 'korva_mat.material', 'korva_mat.motivo_bloqueio_endereco',
        'korva_mat.nota_entrada', 'korva_mat.nota_saida', 'korva_mat.parametro_materiais',
        'korva_mat.requisicao', 'korva_mat.tipo_movimentacao', 'korva_mat.unidade_medida',
        'korva_nfe.item_nota', 'korva_pcp.cor', 'korva_pcp.entrada_insumos_rastreados',
        'korva_pcp.familia', 'korva_pcp.familia_lote', 'korva_pcp.familia_materia_prima',
        'korva_pcp.ficha_tecnica', 'korva_pcp.ficha_tecnica_item', 'korva_pcp.ficha_tecnica_item_sub',
        'korva_pcp.ficha_tecnica_processo', 'korva_pcp.ficha_tecnica_unidade', 'korva_pcp.grupo',
        'korva_pcp.grupo_materia_prima', 'korva_pcp.historico_horas_tabela_pcp', 'korva_pcp.idioma',
        'korva_pcp.impressao_etiqueta_interna', 'korva_pcp.item_tabela_pcp', 'korva_pcp.item_tabela_pcp_insumo',
        'korva_pcp.item_tabela_pcp_mix', 'korva_pcp.linha_producao', 'korva_pcp.linha_producao_processo',
        'korva_pcp.lote_entrada', 'korva_pcp.lote_entrada_lote_abate', 'korva_pcp.lote_separacao',
        'korva_pcp.mix_corte', 'korva_pcp.necessidade_bruta', 'korva_pcp.ordem_producao',
        'korva_pcp.ordem_producao_lote', 'korva_pcp.ordem_producao_procedencia', 'korva_pcp.ordem_producao_terminal',
        'korva_pcp.parametro_balanca', 'korva_pcp.parametro_lote', 'korva_pcp.parametro_lote_usuario',
        'korva_pcp.parametro_usuario_liberacao', 'korva_pcp.parametros', 'korva_pcp.pre_etiqueta',
        'korva_pcp.procedencia', 'korva_pcp.processo', 'korva_pcp.producao_automatica',
        'korva_pcp.quarteio', 'korva_pcp.recepcao_item_rastreado', 'korva_pcp.tabela_pcp',
        'korva_pcp.tabela_pcp_encerramento', 'korva_pcp.tabela_pcp_liberacao', 'korva_pcp.tabela_pcp_mae',
        'korva_pcp.tabela_pcp_rem_beneficiamento', 'korva_pcp.tabela_pcp_rendimento', 'korva_pcp.tabela_pcp_ret_beneficiamento',
        'korva_pcp.temp_item_consumo_sem_estoque', 'korva_pcp.turno_producao', 'korva_pcp.usuario_linha_producao',
        'korva_pec.carcaca_pesagem', 'korva_pec.destino_abate', 'korva_pec.especie_gado',
        'korva_pec.item_ordem_compra_gado', 'korva_pec.item_recebimento_gado', 'korva_pec.lote_abate',
        'korva_pec.lote_abate_curral', 'korva_pec.ordem_compra_gado', 'korva_pec.parametros',
        'korva_pec.pecuarista', 'korva_pec.pesagem_desossa', 'korva_pec.propriedade_rural',
        'korva_pec.recebimento_gado', 'korva_rh.funcionario', 'korva_ven.categoria_pedido',
        'korva_ven.composicao', 'korva_ven.conta_corrente_produto', 'korva_ven.embalagem',
        'korva_ven.entidade', 'korva_ven.forma_pagamento_exportacao', 'korva_ven.invoice',
        'korva_ven.item_distribuicao_producao', 'korva_ven.item_pedido', 'korva_ven.item_pedido_lote',
        'korva_ven.layout_exp', 'korva_ven.layout_exp_campo', 'korva_ven.layout_exp_registro',
        'korva_ven.linha', 'korva_ven.ordem_venda', 'korva_ven.ordem_venda_contra_marca',
        'korva_ven.ordem_venda_contra_marca_item', 'korva_ven.ordem_venda_item', 'korva_ven.parametro_exportacao',
        'korva_ven.pedido', 'korva_ven.produto', 'korva_ven.produto_pcp',
        'korva_ven.produto_registro_rotulo', 'korva_ven.recepcao_produto',
        'korva_mat.movimento_estoque', 'korva_pcp.tabela_pcp_conta_corrente'
    ];
    v_sequences constant text[] := array[
        'korva_pcp.sq_tabela_pcp', 'korva_pcp.sq_tabela_pcp_mae',
        'korva_pcp.sq_item_tabela_pcp', 'korva_pcp.sq_ordem_producao',
        'korva_pcp.sq_item_tabela_pcp_insumo', 'korva_pcp.sq_tabela_pcp_encerramento',
        'korva_pcp.sq_tabela_pcp_rendimento', 'korva_pcp.sq_tabela_pcp_liberacao',
        'korva_pcp.sq_tabela_pcp_rem_benef', 'korva_pcp.sq_tabela_pcp_ret_benef',
        'korva_pcp.sq_item_tabela_pcp_mix', 'korva_pcp.sq_ordem_producao_lote',
        'korva_pcp.sq_ordem_producao_terminal', 'korva_pcp.sq_ordem_producao_procedencia',
        'korva_pec.sq_pesagem_desossa', 'korva_mat.sq_integracao_log',
        'korva_mat.sq_movimento_estoque', 'korva_ven.sq_conta_corrente_produto'
    ];
    v_name text;
    v_missing text[] := '{}';
    v_empresa numeric;
    v_linha numeric;
    v_ordem numeric;
    v_abertura timestamp;
begin
    if cardinality(v_tables) <> 130 or cardinality(v_sequences) <> 18 then
        raise exception 'expected 130 tables and 18 sequences in the lists, found % and %',
            cardinality(v_tables), cardinality(v_sequences);
    end if;

    foreach v_name in array v_tables loop
        if not exists (select 1
                         from pg_class c
                         join pg_namespace n on n.oid = c.relnamespace
                        where n.nspname = split_part(v_name, '.', 1)
                          and c.relname = split_part(v_name, '.', 2)
                          and c.relkind in ('r', 'p')) then
            v_missing := v_missing || v_name;
        end if;
    end loop;
    foreach v_name in array v_sequences loop
        if not exists (select 1
                         from pg_class c
                         join pg_namespace n on n.oid = c.relnamespace
                        where n.nspname = split_part(v_name, '.', 1)
                          and c.relname = split_part(v_name, '.', 2)
                          and c.relkind = 'S') then
            v_missing := v_missing || v_name;
        end if;
    end loop;
    if to_regclass('korva_mat.v_almoxarifado') is null then
        v_missing := v_missing || 'korva_mat.v_almoxarifado'::text;
    end if;
    if cardinality(v_missing) > 0 then
        raise exception 'missing tables, sequences or views: %', array_to_string(v_missing, ', ');
    end if;

    -- A minimal order on a throwaway company and line; ids past the highest in use.
    select coalesce(max(codigo_empresa), 0) + 1 into v_empresa from korva_fis.empresa;
    select coalesce(max(id_linha_producao), 0) + 1 into v_linha from korva_pcp.linha_producao;
    select coalesce(max(id_tabela_pcp), 0) + 1 into v_ordem from korva_pcp.tabela_pcp;

    insert into korva_fis.empresa (codigo_empresa, razao_social, uf, sif)
    values (v_empresa, 'EMPRESA TESTE ESQUEMA', 'SP', 1);
    insert into korva_pcp.linha_producao (id_linha_producao, codigo_empresa, descricao, ativa, tipo_processo)
    values (v_linha, v_empresa, 'LINHA TESTE ESQUEMA', 1, 'D');
    insert into korva_pcp.tabela_pcp (id_tabela_pcp, codigo_empresa, id_linha_producao, situacao, prioridade,
                                      origem, descricao, operacao, data_programacao, quantidade,
                                      finaliza_ordem_automatico, lote_abate_etiqueta,
                                      turno1, turno2, turno3, turno4,
                                      ativa_entrada, ativa_saida, liberado, producao_conjunta)
    values (v_ordem, v_empresa, v_linha, 'A', 1,
            'P', 'OP TESTE ESQUEMA', 'P', localtimestamp(0), 0,
            0, 0,
            0, 0, 0, 0,
            0, 0, 0, 0);

    select data_abertura into v_abertura from korva_pcp.tabela_pcp where id_tabela_pcp = v_ordem;
    if v_abertura is null then
        raise exception 'korva_pcp.tabela_pcp.data_abertura was not filled on insert';
    end if;
    if abs(extract(epoch from (v_abertura - localtimestamp))) > 5 then
        raise exception 'korva_pcp.tabela_pcp.data_abertura is % but now is %', v_abertura, localtimestamp;
    end if;

    delete from korva_pcp.tabela_pcp where id_tabela_pcp = v_ordem;
    delete from korva_pcp.linha_producao where id_linha_producao = v_linha;
    delete from korva_fis.empresa where codigo_empresa = v_empresa;
end
$$;
