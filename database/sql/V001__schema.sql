-- Schemas, tables, sequences, keys and indexes of the production-order scheduling module,
-- together with the tables of the other modules it reads.
--
-- Conventions: dates are timestamp(0) (day and time to the second, no time zone); keys and
-- references are numeric(15); quantities and weights are numeric; 0/1 flags are numeric(1)
-- and a null flag means 0 unless a comment says otherwise; short codes are varchar(n).
-- Columns marked "chosen here" are links or descriptions the screens use without naming them.
--
-- korva.clausula_in, korva.config_korva, korva.korva_session, korva.log_korva and the view
-- korva.empresas_permitidas belong to the session setup and are created by its own migration,
-- as are all grants.

create schema korva;
create schema korva_cst;
create schema korva_fin;
create schema korva_fis;
create schema korva_ger;
create schema korva_mat;
create schema korva_nfe;
create schema korva_pcp;
create schema korva_pec;
create schema korva_rh;
create schema korva_ven;

-- ============================================================ korva_cst

-- Daily slaughter cost closings
create table korva_cst.abate (
    id_unidade numeric(15),            -- company (korva_fis.empresa.codigo_empresa)
    data timestamp(0),
    data_fechamento timestamp(0),      -- set when the day's slaughter cost is closed
    usuario_fechamento varchar(4000),
    constraint pk_abate primary key (id_unidade, data)
);

-- Cost base (cost calendar criterion)
create table korva_cst.base_custo (
    criterio_data_op varchar(1),   -- 'P' cost day is the order's data_programacao, otherwise its closing date
    id_unidade numeric(15),        -- company (korva_fis.empresa.codigo_empresa)
    id_unidade_abate numeric(15),  -- slaughter company (korva_fis.empresa.codigo_empresa)
    data_inicial timestamp(0),
    data_final timestamp(0)        -- null = still valid
);

-- Daily industrial cost closings
create table korva_cst.industrial (
    id_unidade numeric(15),            -- company (korva_fis.empresa.codigo_empresa)
    data timestamp(0),
    data_fechamento timestamp(0),      -- set when the day's industrial cost is closed
    usuario_fechamento varchar(4000),
    constraint pk_industrial primary key (id_unidade, data)
);

-- ============================================================ korva_fin

-- Customers
create table korva_fin.cliente (
    codigo_cliente numeric(15),
    razao_social varchar(4000),
    id_entidade numeric(15),     -- -> korva_ven.entidade
    constraint pk_cliente primary key (codigo_cliente)
);

-- Payment-order items linked to sales orders and export invoices
create table korva_fin.ordem_pagamento_item (
    id_ordem_venda numeric(15),      -- -> korva_ven.ordem_venda
    id_invoice numeric(15),          -- -> korva_ven.invoice
    id_ordem_pagamento numeric(15),  -- payment order header (kept in the finance module)
    tipo varchar(1),                 -- 'A' advance payment
    valor_vinculado numeric
);

-- ============================================================ korva_fis

-- Ledger accounts
create table korva_fis.conta_contabil (
    codigo_conta_contabil numeric(15),  -- key; not named by the screens; chosen here
    conta varchar(4000),                -- account number shown to users; also the code of korva_ger.empenho
    possui_centro_custo numeric(1),     -- 1 = a cost object is required; null means 0
    ativa numeric(1),
    visivel_financeiro numeric(1),      -- 0 = hidden from finance
    codigo_empresa numeric(15),         -- -> korva_fis.empresa; not named by the screens; chosen here
    constraint pk_conta_contabil primary key (codigo_conta_contabil)
);

-- Cost objects allowed per ledger account
create table korva_fis.conta_contabil_objeto_custo (
    codigo_conta_contabil numeric(15),  -- -> korva_fis.conta_contabil; not named by the screens; chosen here
    codigo_objeto_custo numeric(15),    -- -> korva_ger.objeto_custo; not named by the screens; chosen here
    constraint pk_conta_contabil_objeto_custo primary key (codigo_conta_contabil, codigo_objeto_custo)
);

-- Companies
create table korva_fis.empresa (
    codigo_empresa numeric(15),
    razao_social varchar(4000),
    logotipo bytea,
    uf varchar(4000),
    sif numeric,                 -- federal inspection number; default SIF of raw material and items
    constraint pk_empresa primary key (codigo_empresa)
);

-- Branches
create table korva_fis.filial (
    codigo_empresa numeric(15),         -- owning company
    codigo_empresa_filial numeric(15),  -- branch company
    constraint pk_filial primary key (codigo_empresa, codigo_empresa_filial)
);

-- Online-accounting inconsistencies, filled by korva_fis.pkg_inconsistencia_contabil.grava_inconsistencia
create table korva_fis.inconsistencia_contabilizacao (
    codigo_empresa numeric(15),
    data timestamp(0),
    chave varchar(4000),
    especie varchar(4000),
    documento varchar(4000),
    descricao_erro text          -- may exceed 250 characters
);

-- Fiscal document models
create table korva_fis.modelo_documento_efd (
    id_modelo_documento_efd numeric(15),  -- key; not named by the screens; chosen here
    codigo varchar(4000),                 -- fiscal document model code
    constraint pk_modelo_documento_efd primary key (id_modelo_documento_efd)
);

-- Countries
create table korva_fis.pais (
    codigo_pais numeric(15),  -- key; korva_ven.ordem_venda.pais_destino; not named by the screens; chosen here
    descricao varchar(4000),  -- not named by the screens; chosen here
    constraint pk_pais primary key (codigo_pais)
);

-- Fiscal item types
create table korva_fis.tipo_item_efd (
    id_tipo_item_efd numeric(15),  -- key; not named by the screens; chosen here
    descricao varchar(4000),       -- not named by the screens; chosen here
    constraint pk_tipo_item_efd primary key (id_tipo_item_efd)
);

-- ============================================================ korva_ger

-- Commitments
create table korva_ger.empenho (
    id_empenho numeric(15),        -- key; not named by the screens; chosen here
    codigo_empenho varchar(4000),  -- matches korva_fis.conta_contabil.conta; not named by the screens; chosen here
    descricao varchar(4000),       -- not named by the screens; chosen here
    constraint pk_empenho primary key (id_empenho)
);

-- Cost objects
create table korva_ger.objeto_custo (
    codigo_objeto_custo numeric(15),
    descricao varchar(4000),
    ativo numeric(1),                 -- 0 = inactive
    constraint pk_objeto_custo primary key (codigo_objeto_custo)
);

-- Cost objects allowed per employee
create table korva_ger.objeto_custo_funcionario (
    codigo_objeto_custo numeric(15),  -- -> korva_ger.objeto_custo; not named by the screens; chosen here
    id_funcionario numeric(15),       -- -> korva_rh.funcionario; not named by the screens; chosen here
    constraint pk_objeto_custo_funcionario primary key (codigo_objeto_custo, id_funcionario)
);

-- ============================================================ korva_mat

-- Warehouses
create table korva_mat.almoxarifado (
    codigo_almoxarifado numeric(15),
    codigo_empresa numeric(15),       -- -> korva_fis.empresa
    nome varchar(4000),               -- not named by the screens; chosen here
    constraint pk_almoxarifado primary key (codigo_almoxarifado)
);

-- Cold rooms (storage chambers)
create table korva_mat.camara (
    id_camara numeric(15),
    codigo_camara varchar(4000),  -- code typed by the user
    descricao varchar(4000),
    numero_camara numeric,
    ativo numeric(1),
    constraint pk_camara primary key (id_camara)
);

-- Warehouse addresses
create table korva_mat.endereco_almoxarifado (
    id_endereco_almoxarifado numeric(15),
    busca varchar(4000),                   -- address code typed by the user
    descricao varchar(4000),
    situacao varchar(1),                   -- 'B' blocked
    ativo numeric(1),
    id_camara numeric(15),
    codigo_almoxarifado numeric(15),
    constraint pk_endereco_almoxarifado primary key (id_endereco_almoxarifado)
);

-- Suppliers
create table korva_mat.fornecedor (
    codigo_fornecedor numeric(15),  -- key; not named by the screens; chosen here
    razao_social varchar(4000),
    sif numeric,
    orgao_sanitario varchar(4000),  -- sanitary body; empty with a SIF means 'SIF'
    id_entidade numeric(15),        -- -> korva_ven.entidade; not named by the screens; chosen here
    constraint pk_fornecedor primary key (codigo_fornecedor)
);

-- Address block history
create table korva_mat.historico_bloqueio_endereco (
    id_motivo_bloqueio_endereco numeric(15),
    tipo varchar(1),                          -- 'B' blocked
    data timestamp(0),
    observacao varchar(4000),
    id_endereco_almoxarifado numeric(15)      -- -> korva_mat.endereco_almoxarifado; not named by the screens; chosen here
);

-- Material block history
create table korva_mat.historico_bloqueio_material (
    id_historico_bloqueio_material numeric(15),  -- highest = latest entry
    data timestamp(0),
    tipo varchar(1),                             -- 'B' blocked
    codigo_material numeric(15),                 -- -> korva_mat.material; not named by the screens; chosen here
    constraint pk_historico_bloqueio_material primary key (id_historico_bloqueio_material)
);

-- Outside APIs (webhooks and outside ERP)
create table korva_mat.integracao_api (
    id_integracao_api numeric(15),
    nome varchar(4000),             -- matched case-insensitively ('PROTHEUS', 'TrevanoxWebhooks')
    url varchar(4000),              -- base URL; null disables the API
    usuario varchar(4000),
    senha varchar(4000),            -- HTTP basic-auth password; never shown or logged
    constraint pk_integracao_api primary key (id_integracao_api)
);

-- Integration log
create table korva_mat.integracao_log (
    id_integracao_log numeric(15),      -- value from korva_mat.sq_integracao_log
    id_integracao_recurso numeric(15),
    timestamp_log timestamp(0),         -- workstation clock, to the second
    identificador varchar(4000),        -- operation label ('INCLUSÃO', 'ALTERAÇÃO', 'CONSULTA', 'EXCLUSÃO', 'PATCH'), optionally prefixed
    chave varchar(4000),                -- business key (order or document number)
    situacao varchar(4000),
    json_envio text,
    json_retorno text,
    mensagem_retorno varchar(4000),
    resolve_integracao numeric(1),      -- 1 pending, 0 settled
    id_resolve_integracao numeric(15),  -- id_integracao_log of the entry that settled this one
    constraint pk_integracao_log primary key (id_integracao_log)
);

-- Resources of an API
create table korva_mat.integracao_recurso (
    id_integracao_recurso numeric(15),
    id_integracao_api numeric(15),
    nome_recurso varchar(4000),         -- e.g. 'OrdemProducao', 'Reclassificacao', 'DESOSSA'; matched case-insensitively
    stored_procedure varchar(4000),     -- outside-ERP procedure name, or webhook service path
    frequencia varchar(40),
    id_job varchar(40),
    resolve_automatico varchar(40),
    ponteiro_integracao timestamp(0),   -- last attempt that settled no earlier entry (workstation clock)
    ultima_mensagem varchar(4000),
    constraint pk_integracao_recurso primary key (id_integracao_recurso)
);

-- Entry items of an incoming invoice
create table korva_mat.item_entrada (
    id_item_entrada numeric(15),          -- key; not named by the screens; chosen here
    sequencial_nota_entrada numeric(15),  -- -> korva_mat.nota_entrada; not named by the screens; chosen here
    codigo_material numeric(15),          -- -> korva_mat.material; not named by the screens; chosen here
    constraint pk_item_entrada primary key (id_item_entrada)
);

-- Requisition items
create table korva_mat.item_requisicao (
    id_requisicao numeric(15),        -- -> korva_mat.requisicao; not named by the screens; chosen here
    codigo_material numeric(15),      -- -> korva_mat.material; not named by the screens; chosen here
    codigo_almoxarifado numeric(15),  -- -> korva_mat.almoxarifado; not named by the screens; chosen here
    quantidade_retirada numeric
);

-- Materials
create table korva_mat.material (
    codigo_material numeric(15),
    nome varchar(4000),
    codigo_unidade_medida varchar(4000),
    situacao varchar(10),
    tipo_material varchar(1),             -- 'P' finished product
    id_layout_exp numeric(15),            -- default front-label layout -> korva_ven.layout_exp
    id_tipo_item_efd numeric(15),         -- -> korva_fis.tipo_item_efd
    codigo_almoxarifado numeric(15),      -- default warehouse -> korva_mat.almoxarifado; not named by the screens; chosen here
    constraint pk_material primary key (codigo_material)
);

-- Address block motives
create table korva_mat.motivo_bloqueio_endereco (
    id_motivo_bloqueio_endereco numeric(15),
    descricao varchar(4000),
    constraint pk_motivo_bloqueio_endereco primary key (id_motivo_bloqueio_endereco)
);

-- Incoming invoices
create table korva_mat.nota_entrada (
    sequencial_nota_entrada numeric(15),
    especie varchar(4000),
    serie varchar(4000),
    nota_entrada numeric,                      -- invoice number
    situacao varchar(1),                       -- 'A' open, 'C' cancelled, 'R' denied, 'D' divergent, 'V' warning, 'F' closed
    sequencial_categoria_entrada numeric(15),
    codigo_fornecedor numeric(15),             -- -> korva_mat.fornecedor
    data_emissao timestamp(0),
    data_entrada timestamp(0),
    codigo_empresa numeric(15),                -- -> korva_fis.empresa; not named by the screens; chosen here
    constraint pk_nota_entrada primary key (sequencial_nota_entrada)
);

-- Outgoing invoices
create table korva_mat.nota_saida (
    sequencial_nota_saida numeric(15),
    especie varchar(4000),
    serie varchar(4000),
    nota_saida numeric,                       -- invoice number
    situacao varchar(1),                      -- 'G' generated, 'I' authorised, 'C' cancelled, 'R' denied
    sequencial_categoria_pedido numeric(15),  -- -> korva_ven.categoria_pedido
    codigo_cliente numeric(15),               -- -> korva_fin.cliente
    data_emissao timestamp(0),
    data_saida timestamp(0),
    codigo_empresa numeric(15),               -- -> korva_fis.empresa; not named by the screens; chosen here
    constraint pk_nota_saida primary key (sequencial_nota_saida)
);

-- Materials parameters, one row per company
create table korva_mat.parametro_materiais (
    codigo_empresa numeric(15),        -- key -> korva_fis.empresa; not named by the screens; chosen here
    utiliza_normativa_brc numeric(1),  -- null means 0; 1 shows the tracked-input column
    constraint pk_parametro_materiais primary key (codigo_empresa)
);

-- Requisitions
create table korva_mat.requisicao (
    id_requisicao numeric(15),   -- key; not named by the screens; chosen here
    tipo_requisicao varchar(1),  -- 'M' general inputs
    id_tabela_pcp numeric(15),
    constraint pk_requisicao primary key (id_requisicao)
);

-- Stock movement types
create table korva_mat.tipo_movimentacao (
    codigo_tipo_movimentacao numeric(15),
    contabilizar numeric(1),               -- 1 = ledger account mandatory
    classificacao varchar(1),              -- 'R' reclassification; not named by the screens; chosen here
    constraint pk_tipo_movimentacao primary key (codigo_tipo_movimentacao)
);

-- Units of measure
create table korva_mat.unidade_medida (
    codigo_unidade_medida varchar(4000),
    descricao varchar(4000),
    constraint pk_unidade_medida primary key (codigo_unidade_medida)
);

-- ============================================================ korva_nfe

-- Electronic-invoice items of shipment and return invoices
create table korva_nfe.item_nota (
    id_item_nota numeric(15),
    codigo_material numeric(15),
    quantidade numeric,
    unidade_medida varchar(4000),
    cfop varchar(40),                          -- fiscal operation code
    tipo_retorno_producao_externa varchar(2),  -- cost kind of a returned item: 'MP' raw material, 'SV' service, 'IS' inputs, 'EB' packaging
    id_nota numeric(15),                       -- -> korva_nfe.nota; not named by the screens; chosen here
    constraint pk_item_nota primary key (id_item_nota)
);

-- Electronic invoices (header of korva_nfe.item_nota); table chosen here, not named by the screens
create table korva_nfe.nota (
    id_nota numeric(15),                  -- key; not named by the screens; chosen here
    sequencial_nota_saida numeric(15),    -- -> korva_mat.nota_saida; not named by the screens; chosen here
    sequencial_nota_entrada numeric(15),  -- -> korva_mat.nota_entrada; not named by the screens; chosen here
    id_modelo_documento_efd numeric(15),  -- -> korva_fis.modelo_documento_efd; not named by the screens; chosen here
    forma_emissao varchar(1),             -- emission form code; described by korva_nfe.descricao_forma_emissao; not named by the screens; chosen here
    constraint pk_nota primary key (id_nota)
);

-- ============================================================ korva_pcp

-- Colours of technical sheets
create table korva_pcp.cor (
    id_cor numeric(15),
    descricao varchar(4000),
    constraint pk_cor primary key (id_cor)
);

-- Tracked-input entries
create table korva_pcp.entrada_insumos_rastreados (
    id_item_tabela_pcp_insumos numeric(15),  -- -> korva_pcp.item_tabela_pcp_insumo (plural name kept)
    quantidade numeric
);

-- Yield families
create table korva_pcp.familia (
    id_familia numeric(15),
    codigo_familia varchar(4000),  -- code typed by the user
    descricao varchar(4000),
    peso_medio numeric,            -- average weight of one unit, kg
    rendimento_total numeric,      -- total yield, %
    ativo numeric(1),              -- 0 = inactive
    tipo_processo varchar(1),      -- must equal the line's tipo_processo on 'D' and 'M' lines
    constraint pk_familia primary key (id_familia)
);

-- Lots allowed per family
create table korva_pcp.familia_lote (
    id_familia numeric(15),
    id_parametro_lote numeric(15),
    constraint pk_familia_lote primary key (id_familia, id_parametro_lote)
);

-- Raw materials of a family
create table korva_pcp.familia_materia_prima (
    id_familia numeric(15),
    codigo_material numeric(15),
    constraint pk_familia_materia_prima primary key (id_familia, codigo_material)
);

-- Technical sheets (bill of materials)
create table korva_pcp.ficha_tecnica (
    id_ficha_tecnica numeric(15),
    tipo varchar(1),                      -- 'P' finished product, 'C' component
    descricao varchar(4000),
    codigo_unidade_medida varchar(4000),
    fator numeric,
    id_cor numeric(15),
    constraint pk_ficha_tecnica primary key (id_ficha_tecnica)
);

-- Items of a technical sheet (hierarchical)
create table korva_pcp.ficha_tecnica_item (
    id_ficha_tecnica_item numeric(15),
    id_ficha_tecnica_item_pai numeric(15),    -- parent item; null = top item
    id_ficha_tecnica numeric(15),             -- owning sheet
    id_ficha_tecnica_componente numeric(15),  -- sheet of a component item
    tipo varchar(1),                          -- 'C' component, 'G' group, 'M' raw material
    codigo_material numeric(15),
    id_cor numeric(15),
    id_processo numeric(15),
    descricao varchar(4000),
    sequencia numeric,
    quantidade numeric,                       -- planned consumption
    consumo_real numeric,
    codigo_unidade_medida varchar(4000),
    constraint pk_ficha_tecnica_item primary key (id_ficha_tecnica_item)
);

-- Substitute materials of a sheet item
create table korva_pcp.ficha_tecnica_item_sub (
    id_ficha_tecnica_item numeric(15),  -- -> korva_pcp.ficha_tecnica_item; not named by the screens; chosen here
    codigo_material numeric(15),        -- substitute material
    constraint pk_ficha_tecnica_item_sub primary key (id_ficha_tecnica_item, codigo_material)
);

-- Processes of a sheet
create table korva_pcp.ficha_tecnica_processo (
    id_ficha_tecnica numeric(15),
    id_processo numeric(15),
    ordem numeric,
    constraint pk_ficha_tecnica_processo primary key (id_ficha_tecnica, id_processo)
);

-- Unit conversions of a sheet
create table korva_pcp.ficha_tecnica_unidade (
    id_ficha_tecnica numeric(15),
    codigo_unidade_medida varchar(4000),
    fator numeric,
    constraint pk_ficha_tecnica_unidade primary key (id_ficha_tecnica, codigo_unidade_medida)
);

-- Product groups / yield groups of a family
create table korva_pcp.grupo (
    id_grupo numeric(15),
    id_familia numeric(15),
    codigo_grupo varchar(4000),
    tipo_grupo varchar(40),
    sequencial_produto numeric(15),  -- the group's product
    apuracao_rendimento varchar(1),  -- 'P' production, 'R' standard yield, 'D' complementary; may be null
    rendimento_padrao numeric,       -- standard yield, %; null means 0
    constraint pk_grupo primary key (id_grupo)
);

-- Raw-material groups of products
create table korva_pcp.grupo_materia_prima (
    sequencial_produto numeric(15),
    id_grupo numeric(15),
    constraint pk_grupo_materia_prima primary key (sequencial_produto, id_grupo)
);

-- Production periods (history) of an order, written by pkg_historico_horas_tabela_pcp
create sequence korva_pcp.sq_historico_horas_tabela_pcp;
create table korva_pcp.historico_horas_tabela_pcp (
    id_historico_horas_tabela_pcp numeric(15) default nextval('korva_pcp.sq_historico_horas_tabela_pcp'),  -- highest = latest period
    id_tabela_pcp numeric(15),
    data_inicio timestamp(0),
    data_fim timestamp(0),                      -- null while the period runs
    situacao varchar(1),                        -- 'A' both sides, 'E' input only, 'S' output only, 'P' deactivated
    usuario_fim varchar(4000),
    motivo_parada varchar(4000),                -- why production was stopped, when asked
    constraint pk_historico_horas_tabela_pcp primary key (id_historico_horas_tabela_pcp)
);

-- Label languages
create table korva_pcp.idioma (
    id_idioma numeric(15),
    descricao varchar(4000),
    constraint pk_idioma primary key (id_idioma)
);

-- Internal labels printed per item
create table korva_pcp.impressao_etiqueta_interna (
    id_item_tabela_pcp numeric(15)
);

-- Items to produce of an order
create table korva_pcp.item_tabela_pcp (
    id_item_tabela_pcp numeric(15),             -- value from korva_pcp.sq_item_tabela_pcp
    id_tabela_pcp numeric(15),
    codigo_empresa numeric(15),                 -- copied from the order
    id_parametro_lote numeric(15),
    id_idioma numeric(15),
    id_layout_exp numeric(15),                  -- standard front-label layout -> korva_ven.layout_exp
    sequencial_produto numeric(15),
    contra_marca varchar(4000),
    situacao varchar(1),                        -- 'A' active, 'C' concluded, 'P' paused
    data_producao timestamp(0),
    dias_congelamento numeric(10),
    dias_validade numeric(10),
    limite_minimo_peso numeric,
    limite_maximo_peso numeric,
    tara_embalagem numeric,                     -- primary tare
    percentual_variacao_embalagem numeric,
    tara_ordem_producao numeric,                -- box tare; null = cleared
    qtd_minima_pecas numeric(10),
    qtd_maxima_pecas numeric(10),
    quantidade_caixas_pa numeric,
    quantidade_produzir numeric,                -- 999999999 = unlimited
    tipo_unidade_medida varchar(1),             -- 'U' units (boxes), 'P' weight
    valor_unitario_dolar numeric,
    especificacao_produto varchar(4000),
    inicio_producao timestamp(0),
    tolerancia numeric,
    rastreabilidade varchar(4000),              -- traceability code; may hold non-ASCII characters ('Ø')
    data_etiqueta timestamp(0),
    imprime_validade numeric(1),
    formato_data_etiqueta varchar(4000),        -- 'DD/MM/YYYY', 'DD/MM/YY', 'MM/DD/YYYY', 'MM/YYYY', 'YYYY/MM' or 'YYYY/MM/DD'
    imprime_data_producao numeric(1),
    id_layout_exp_reprocesso numeric(15),       -- -> korva_ven.layout_exp
    data_abate timestamp(0),
    sexo varchar(1),                            -- 'M' / 'F'
    id_contrato numeric(15),                    -- contract (kept in the sales module)
    percentual_desossa numeric,
    observacao varchar(4000),
    imprime_rastreabilidade numeric(1),
    sif numeric,
    codigo_logistica numeric(10),               -- 0 to 9
    registro_rotulo varchar(4000),              -- label registration; changes are audited in korva.log_korva
    fator_rastreabilidade_desossa numeric,
    imprime_etiqueta_pallet numeric(1),
    quantidade_produzida_pallet numeric,
    unidade_produzida_pallet varchar(1),        -- 'C' boxes (null means 'C'), 'K' kilos
    imprimir_data_abate_reprocesso numeric(1),
    prioridade_producao numeric(10),            -- unique per order and product when not null
    id_layout_etq_interna numeric(15),          -- -> korva_ven.layout_exp
    id_layout_exp_secundario numeric(15),       -- -> korva_ven.layout_exp
    id_layout_etq_interna_sec numeric(15),      -- -> korva_ven.layout_exp
    id_layout_etiqueta_pallet numeric(15),      -- -> korva_ven.layout_exp
    enderecar_automaticamente numeric(1),
    id_endereco_almoxarifado numeric(15),       -- -> korva_mat.endereco_almoxarifado
    id_processo numeric(15),                    -- null on lines without production stages
    id_linha_producao_destino numeric(15),      -- line of the destination order
    id_processo_destino numeric(15),
    gera_consumo_auto_op_destino numeric(1),
    turno1 numeric(1),                          -- turno1..turno4 follow the order's shift flags
    turno2 numeric(1),
    turno3 numeric(1),
    turno4 numeric(1),
    pallet_distinto numeric(1),
    id_ov_contra_marca_item numeric(15),        -- -> korva_ven.ordem_venda_contra_marca_item
    sequencial_pedido numeric(15),              -- customer order of a made-to-order item -> korva_ven.pedido
    id_ordem_venda numeric(15),                 -- the item's own sales order -> korva_ven.ordem_venda
    quantidade_produzida numeric,               -- null = computed from the entry lots
    pecas_produzidas numeric(10),
    id_turno_producao numeric(15),
    id_ordem_producao_processo numeric(15),     -- raw-material line of the destination order -> korva_pcp.ordem_producao
    constraint pk_item_tabela_pcp primary key (id_item_tabela_pcp)
);

-- Inputs of an order (packaging, spices...), generated from the technical sheets or entered by hand
create table korva_pcp.item_tabela_pcp_insumo (
    id_item_tabela_pcp_insumo numeric(15),     -- value from korva_pcp.sq_item_tabela_pcp_insumo
    id_tabela_pcp numeric(15),
    id_tabela_pcp_encerramento numeric(15),    -- partial closing; null = the order as a whole
    sequencial_produto numeric(15),            -- null on joint production
    codigo_material numeric(15),
    codigo_unidade_medida varchar(4000),
    descartar numeric(1),                      -- 1 = discarded
    requisicao numeric(1),                     -- 1 = drawn by requisition
    consumo_previsto numeric,
    consumo_teorico numeric,
    consumo_real numeric,
    codigo_almoxarifado numeric(15),           -- -> korva_mat.almoxarifado
    codigo_conta_contabil numeric(15),         -- -> korva_fis.conta_contabil
    codigo_objeto_custo numeric(15),           -- -> korva_ger.objeto_custo; null when none
    usuario varchar(4000),
    data_criacao timestamp(0),
    origem varchar(1),                         -- 'M' manual, 'A' generated from the technical sheet
    especie varchar(1),                        -- 'E' packaging, 'I' input
    permite_alteracao numeric(1),
    codigo_almoxarifado_anterior numeric(15),
    codigo_objeto_custo_anterior numeric(15),
    insumo_rastreado numeric(1),               -- null means 0
    constraint pk_item_tabela_pcp_insumo primary key (id_item_tabela_pcp_insumo)
);

-- Cut mixes planned on an order
create table korva_pcp.item_tabela_pcp_mix (
    id_item_tabela_pcp_mix numeric(15),  -- value from korva_pcp.sq_item_tabela_pcp_mix
    id_tabela_pcp numeric(15),
    id_mix_corte numeric(15),
    id_procedencia numeric(15),
    id_parametro_lote numeric(15),
    data_abate timestamp(0),
    quantidade_programada numeric,
    constraint pk_item_tabela_pcp_mix primary key (id_item_tabela_pcp_mix)
);

-- Production lines and their settings
create table korva_pcp.linha_producao (
    id_linha_producao numeric(15),
    codigo_empresa numeric(15),
    descricao varchar(4000),
    ativa numeric(1),                           -- 1 = in use
    tipo_processo varchar(1),                   -- 'D' deboning, 'M' offal/slaughter, 'T' carcass hanging, 'E' sausages, 'I' industrialised, 'B' external processing
    codigo_almoxarifado_producao numeric(15),   -- -> korva_mat.almoxarifado
    codigo_almoxarifado_insumo numeric(15),     -- -> korva_mat.almoxarifado
    codigo_objeto_custo numeric(15),            -- -> korva_ger.objeto_custo
    codigo_conta_contabil_consumo numeric(15),  -- -> korva_fis.conta_contabil
    utiliza_turno_producao numeric(1),
    operacao_producao numeric(1),               -- 1 = orders of operation 'P' allowed
    operacao_reprocesso numeric(1),             -- 1 = orders of operation 'R' allowed
    operacao_reclassificacao numeric(1),        -- 1 = orders of operation 'C' allowed
    possui_etapas_producao numeric(1),
    dias_limite_data_abate numeric(10),         -- slaughter-date window in days ('T' lines)
    dias_futuro_data_etiqueta numeric(10),
    permite_fechar_op_elaboracao numeric(1),    -- 1 = partial closings allowed
    pre_etiqueta_id_tabela_pcp numeric(1),
    pesagem numeric(1),                         -- weighing mode, kept as a 0/1 flag: 1 shows the raw-material weighing tab
    gera_requisicao_automatica numeric(1),
    forma_entrada_padrao varchar(1),            -- default raw-material entry form; 'M' manual
    data_producao_igual_program numeric(1),
    valida_data_encerramento_op varchar(1),     -- a code, not a flag: 'M' not before the last production, 'I' equal to it, other = no check
    obriga_ordem_recebimento_op numeric(1),     -- line setting; the order header shows it from here (no copy on tabela_pcp)
    reabertura_producao numeric(10),            -- reopening window in days; null means 0
    lote_abate_etiqueta numeric(1),
    lote_abate_etiqueta_op numeric(1),
    lote_abate_etiqueta_op_default numeric(1),
    informar_qtde_pecas numeric(1),
    gera_materia_prima_produto numeric(1),
    utiliza_un_medida_insumo_cons numeric(1),
    utiliza_mix_corte numeric(1),
    editar_modificar_tara numeric(1),
    controlar_insumo numeric(1),
    producao_conjunta numeric(1),               -- default for new orders; each order keeps its own tabela_pcp.producao_conjunta
    permite_informar_dias_validade numeric(1),
    ativar_validacao_procedencia numeric(1),
    tipo_movimentacao_requisicao numeric(15),   -- -> korva_mat.tipo_movimentacao
    constraint pk_linha_producao primary key (id_linha_producao)
);

-- Processes of a line in order
create table korva_pcp.linha_producao_processo (
    id_linha_producao numeric(15),
    id_processo numeric(15),
    sequencia numeric(10),            -- order of the process on the line
    codigo_almoxarifado numeric(15),  -- -> korva_mat.almoxarifado
    agrupar numeric,                  -- process group; compared as a number
    constraint pk_linha_producao_processo primary key (id_linha_producao, id_processo)
);

-- Production entry lots (labels produced), written by the weighing and labelling screens
create table korva_pcp.lote_entrada (
    id_lote_entrada numeric(15),
    id_tabela_pcp numeric(15),
    id_item_tabela_pcp numeric(15),
    sequencial_produto numeric(15),
    id_parametro_lote numeric(15),
    producao numeric(1),                   -- 1 = production entry
    cancelado numeric(1),
    especie_movimento varchar(3),          -- 'PRD' production
    data_producao timestamp(0),
    quantidade numeric,                    -- pieces
    peso numeric,
    sequencial_pedido numeric(15),         -- -> korva_ven.pedido
    id_rastreio_origem numeric(15),        -- -> korva_pcp.recepcao_item_rastreado
    id_item_recepcao_produto numeric(15),  -- -> korva_ven.item_recepcao_produto
    id_item_lote_devolucao numeric(15),    -- return lot (kept in the sales module)
    codigo_almoxarifado numeric(15),       -- -> korva_mat.almoxarifado; not named by the screens; chosen here
    constraint pk_lote_entrada primary key (id_lote_entrada)
);

-- Slaughter lots printed on entry lots
create table korva_pcp.lote_entrada_lote_abate (
    id_lote_entrada numeric(15),
    id_lote_abate numeric(15),
    constraint pk_lote_entrada_lote_abate primary key (id_lote_entrada, id_lote_abate)
);

-- Separation lots of pre-labels
create table korva_pcp.lote_separacao (
    id_lote_separacao numeric(15),
    peso_limite_lote numeric,       -- lot weight limit (sampling step)
    situacao varchar(1),            -- 'I' samples pending, 'F' finished, 'A' open
    constraint pk_lote_separacao primary key (id_lote_separacao)
);

-- Cut mixes
create table korva_pcp.mix_corte (
    id_mix_corte numeric(15),
    descricao varchar(4000),   -- not named by the screens; chosen here
    constraint pk_mix_corte primary key (id_mix_corte)
);

-- Gross requirements of order items
create table korva_pcp.necessidade_bruta (
    id_item_tabela_pcp numeric(15),
    processado numeric(1)            -- 1 = processed
);

-- Raw-material lines of an order (leftovers have sobra = 1)
create table korva_pcp.ordem_producao (
    id_ordem_producao numeric(15),           -- value from korva_pcp.sq_ordem_producao
    id_tabela_pcp numeric(15),
    codigo_empresa numeric(15),              -- copied from the order
    id_procedencia numeric(15),
    quantidade numeric,
    placa varchar(4000),                     -- vehicle plate, 'AAA-9A99' with the dash stored
    data timestamp(0),
    situacao varchar(1),                     -- 'P' at creation
    usuario varchar(4000),
    observacao varchar(4000),
    numero_certificado varchar(4000),
    data_abate timestamp(0),
    sif numeric,
    id_recepcao_produto numeric(15),         -- -> korva_ven.recepcao_produto
    id_lote_abate numeric(15),               -- -> korva_pec.lote_abate
    id_linha_producao_abate numeric(15),     -- slaughter line
    sequencial_produto numeric(15),
    sobra numeric(1),                        -- 1 = leftover; null means 0
    ignora_pesagem_conferencia numeric(1),   -- excludes ignora_leitura_etiqueta
    ignora_leitura_etiqueta numeric(1),
    id_parametro_lote numeric(15),
    id_processo numeric(15),
    codigo_unidade_medida varchar(4000),
    turno1 numeric(1),                       -- turno1..turno4 follow the order's shift flags
    turno2 numeric(1),
    turno3 numeric(1),
    turno4 numeric(1),
    id_recepcao_item_rastreado numeric(15),
    constraint pk_ordem_producao primary key (id_ordem_producao)
);

-- Slaughter lots linked to a raw-material line
create table korva_pcp.ordem_producao_lote (
    id_ordem_producao_lote numeric(15),   -- value from korva_pcp.sq_ordem_producao_lote
    id_ordem_producao numeric(15),
    id_linha_producao_abate numeric(15),  -- slaughter line
    id_lote_abate numeric(15),            -- -> korva_pec.lote_abate
    constraint pk_ordem_producao_lote primary key (id_ordem_producao_lote)
);

-- Allowed slaughter destinations of a raw-material line
create table korva_pcp.ordem_producao_procedencia (
    id_ordem_producao_procedencia numeric(15),  -- value from korva_pcp.sq_ordem_producao_procedencia
    id_ordem_producao numeric(15),
    id_destino_abate numeric(15),               -- -> korva_pec.destino_abate
    constraint pk_ordem_producao_procedencia primary key (id_ordem_producao_procedencia)
);

-- Weighing terminals allowed for a raw-material line
create table korva_pcp.ordem_producao_terminal (
    id_ordem_producao_terminal numeric(15),  -- value from korva_pcp.sq_ordem_producao_terminal
    id_ordem_producao numeric(15),
    id_parametro_balanca numeric(15),
    constraint pk_ordem_producao_terminal primary key (id_ordem_producao_terminal)
);

-- Weighing terminals (scales)
create table korva_pcp.parametro_balanca (
    id_parametro_balanca numeric(15),
    nome_alias varchar(4000),
    utiliza_terminal_desossa numeric(1),  -- 1 = deboning terminal
    constraint pk_parametro_balanca primary key (id_parametro_balanca)
);

-- Production lot parameters
create table korva_pcp.parametro_lote (
    id_parametro_lote numeric(15),
    numero_lote numeric,            -- lot number typed by the user; 0 or null = none
    descricao varchar(4000),
    codigo_empresa numeric(15),
    operacao varchar(2),            -- 'PR' production, 'RP' reprocessing, 'RC' reclassification
    sobra_producao numeric(1),      -- 1 = leftover lot; null means 0
    origem varchar(1),              -- 'P' counted in yield
    rendimento numeric(1),          -- 1 = counted in yield
    constraint pk_parametro_lote primary key (id_parametro_lote)
);

-- Lots released to users
create table korva_pcp.parametro_lote_usuario (
    id_parametro_lote numeric(15),
    usuario varchar(4000),          -- matched with LIKE against the user name
    constraint pk_parametro_lote_usuario primary key (id_parametro_lote, usuario)
);

-- Release permission per user
create table korva_pcp.parametro_usuario_liberacao (
    usuario varchar(4000),
    tipo_permissao varchar(1),  -- 'L' release, 'D' undo release, 'A' both
    constraint pk_parametro_usuario_liberacao primary key (usuario, tipo_permissao)
);

-- Production parameters, one row per company
create table korva_pcp.parametros (
    codigo_empresa numeric(15),
    finaliza_ordem_automatico numeric(1),
    usa_ordem_producao_generica numeric(1),     -- 1 = orders without a date allowed
    filtrar_ordem_venda_linha numeric(1),
    localiza_materia_prima_desossa numeric(1),
    dias_limite_prod_retroativa numeric(10),    -- retroactive production limit in days
    utiliza_producao_encomenda numeric(1),      -- 1 = made-to-order production; null means 0
    relaciona_recepcao_com_op numeric(1),
    exige_produto_materia_prima_op numeric(1),
    imprime_lote_abate_testeira numeric(1),
    controla_producao_terminal numeric(1),
    certificado_recepcao_etiqueta numeric(1),
    id_layout_exp numeric(15),                  -- company label layout -> korva_ven.layout_exp
    lote_producao varchar(40),
    percentual_variacao_peso numeric,           -- weight tolerance for new items, %
    informar_layout_reprocesso numeric(1),
    exibir_fator_ficha numeric(1),
    constraint pk_parametros primary key (codigo_empresa)
);

-- Pre-labels of the order's items (lot sampling)
create table korva_pcp.pre_etiqueta (
    id_pre_etiqueta numeric(15),
    peso_liquido numeric,
    amostra varchar(1),                    -- 'S' sample box
    amostra_automatica numeric(1),
    sequencia_etiqueta numeric(10),        -- label sequence in the separation lot
    data_coleta_amostra timestamp(0),      -- null = sample not collected
    data_separacao_amostra timestamp(0),
    user_separacao_amostra varchar(4000),
    ultima_etiqueta_lote numeric(10),
    amostra_setada_enc_op numeric(1),
    id_tabela_pcp numeric(15),             -- -> korva_pcp.tabela_pcp; not named by the screens; chosen here
    id_item_tabela_pcp numeric(15),        -- -> korva_pcp.item_tabela_pcp; not named by the screens; chosen here
    id_lote_separacao numeric(15),         -- -> korva_pcp.lote_separacao; not named by the screens; chosen here
    constraint pk_pre_etiqueta primary key (id_pre_etiqueta)
);

-- Origins of raw material
create table korva_pcp.procedencia (
    id_procedencia numeric(15),
    descricao varchar(4000),
    metodo_custo_mp varchar(3),  -- 'NF', 'AB', 'ANT', 'MAN' or 'CMP'
    constraint pk_procedencia primary key (id_procedencia)
);

-- Production processes (steps)
create table korva_pcp.processo (
    id_processo numeric(15),
    descricao varchar(4000),
    pesagem_entrada varchar(1),  -- 'A' automatic input weighing, other = manual; kept on the process (not per line)
    pesagem_saida varchar(1),    -- 'A' automatic output weighing, other = manual; kept on the process (not per line)
    constraint pk_processo primary key (id_processo)
);

-- Automatic production rows of pre-labels
create table korva_pcp.producao_automatica (
    id_lote_entrada numeric(15),  -- null until the entry lot is produced
    id_pre_etiqueta numeric(15),
    id_tabela_pcp numeric(15)     -- -> korva_pcp.tabela_pcp; not named by the screens; chosen here
);

-- Quartering of carcasses
create table korva_pcp.quarteio (
    id_quarteio numeric(15),         -- key; not named by the screens; chosen here
    id_tabela_pcp numeric(15),       -- -> korva_pcp.tabela_pcp; null = taken through id_lote_entrada; not named by the screens; chosen here
    id_lote_entrada numeric(15),     -- -> korva_pcp.lote_entrada; not named by the screens; chosen here
    id_carcaca_pesagem numeric(15),  -- -> korva_pec.carcaca_pesagem; not named by the screens; chosen here
    data_estorno timestamp(0),       -- null = not reversed
    constraint pk_quarteio primary key (id_quarteio)
);

-- Traced reception items
create table korva_pcp.recepcao_item_rastreado (
    id_recepcao_item_rastreado numeric(15),
    documento varchar(4000),                 -- null = the reception's certificate
    sif numeric,
    ignorar_recepcao numeric(1),             -- 1 = excluded
    id_recepcao_produto numeric(15),         -- -> korva_ven.recepcao_produto; not named by the screens; chosen here
    sequencial_produto numeric(15),          -- -> korva_ven.produto; not named by the screens; chosen here
    tipo_documento varchar(4000),            -- null = the reception's certificate type; not named by the screens; chosen here
    data_producao timestamp(0),              -- not named by the screens; chosen here
    data_validade timestamp(0),              -- not named by the screens; chosen here
    lote varchar(4000),                      -- not named by the screens; chosen here
    constraint pk_recepcao_item_rastreado primary key (id_recepcao_item_rastreado)
);

-- Production orders ("OP")
create table korva_pcp.tabela_pcp (
    id_tabela_pcp numeric(15),                             -- value from korva_pcp.sq_tabela_pcp; shown as "O.P."
    codigo_empresa numeric(15),                            -- the line's company
    situacao varchar(1),                                   -- 'A' active, 'C' concluded, 'P' paused, 'W' awaiting approval, 'X' cancelled
    prioridade numeric(10),
    origem varchar(1),                                     -- the line's process type: 'P' (deboning), 'M', 'T', 'E', 'I', 'B'
    descricao varchar(4000),
    operacao varchar(1),                                   -- 'P' production, 'R' reprocessing, 'C' reclassification
    justificativa_reprocesso varchar(4000),
    data_abertura timestamp(0) default localtimestamp(0),  -- filled by the database on insert
    data_programacao timestamp(0),                         -- scheduled day; null = generic order
    id_familia numeric(15),
    quantidade numeric,                                    -- planned units of the family
    id_linha_producao numeric(15),
    finaliza_ordem_automatico numeric(1),
    data_encerramento timestamp(0),                        -- production closed; null while open
    data_fechamento timestamp(0),                          -- final closing
    usuario_fechamento varchar(4000),
    data_finalizacao_consumo timestamp(0),                 -- consumption finalised (day)
    usuario_finalizacao_consumo varchar(4000),
    lote_abate_etiqueta numeric(1),                        -- null means 0
    turno1 numeric(1),
    turno2 numeric(1),
    turno3 numeric(1),
    turno4 numeric(1),
    ativa_entrada numeric(1),                              -- input side active; maintained by pkg_historico_horas_tabela_pcp; null means 0
    ativa_saida numeric(1),                                -- output side active; maintained by pkg_historico_horas_tabela_pcp; null means 0
    liberado numeric(1),
    data_liberado timestamp(0),
    usuario_liberado varchar(4000),
    id_entidade_terceira numeric(15),                      -- third party -> korva_ven.entidade
    id_recepcao_produto numeric(15),                       -- -> korva_ven.recepcao_produto
    id_ordem_venda numeric(15),                            -- -> korva_ven.ordem_venda
    id_tabela_pcp_mae numeric(15),                         -- null when not grouped
    producao_conjunta numeric(1),                          -- the order's own joint-production flag, taken from the line and saved with the header
    data_criacao timestamp(0),                             -- date of the reclassification document; separate from data_abertura, no default
    constraint pk_tabela_pcp primary key (id_tabela_pcp)
);

-- Closings (total and partial) of an order
create table korva_pcp.tabela_pcp_encerramento (
    id_tabela_pcp_encerramento numeric(15),     -- value from korva_pcp.sq_tabela_pcp_encerramento; higher = later closing
    id_tabela_pcp numeric(15),
    data_encerramento timestamp(0),             -- closing day
    usuario_encerramento varchar(4000),
    data_fechamento timestamp(0),               -- final closing of this period
    usuario_fechamento varchar(4000),
    data_finalizacao_consumo timestamp(0),
    usuario_finalizacao_consumo varchar(4000),
    tipo_encerramento varchar(1),               -- 'E' in elaboration (month end), 'F' finished
    constraint pk_tabela_pcp_encerramento primary key (id_tabela_pcp_encerramento)
);

-- Release history of an order (insert only)
create table korva_pcp.tabela_pcp_liberacao (
    id_tabela_pcp_liberacao numeric(15),  -- value from korva_pcp.sq_tabela_pcp_liberacao
    id_tabela_pcp numeric(15),
    data timestamp(0),
    usuario varchar(4000),
    estacao_trabalho varchar(4000),       -- workstation name, upper case
    liberado numeric(1),                  -- the order's flag after the change
    constraint pk_tabela_pcp_liberacao primary key (id_tabela_pcp_liberacao)
);

-- Mother orders grouping orders of one line, date and family
create table korva_pcp.tabela_pcp_mae (
    id_tabela_pcp_mae numeric(15),  -- value from korva_pcp.sq_tabela_pcp_mae
    codigo_empresa numeric(15),
    descricao varchar(4000),
    id_linha_producao numeric(15),
    data_programacao timestamp(0),
    id_familia numeric(15),
    data_criacao timestamp(0),
    usuario_criacao varchar(4000),
    constraint pk_tabela_pcp_mae primary key (id_tabela_pcp_mae)
);

-- Shipment invoices of an external-processing order
create table korva_pcp.tabela_pcp_rem_beneficiamento (
    id_tabela_pcp_rem_benefi numeric(15),  -- value from korva_pcp.sq_tabela_pcp_rem_benef
    id_tabela_pcp numeric(15),
    sequencial_nota_saida numeric(15),     -- -> korva_mat.nota_saida
    usuario varchar(4000),
    data_criacao timestamp(0),             -- workstation date
    constraint pk_tabela_pcp_rem_beneficiamento primary key (id_tabela_pcp_rem_benefi)
);

-- Stored yields of a closed order
create table korva_pcp.tabela_pcp_rendimento (
    id_tabela_pcp_rendimento numeric(15),  -- value from korva_pcp.sq_tabela_pcp_rendimento
    sequencial_produto numeric(15),
    id_tabela_pcp numeric(15),
    quantidade numeric,                    -- pieces; 0 on yield rows
    peso numeric,
    constraint pk_tabela_pcp_rendimento primary key (id_tabela_pcp_rendimento)
);

-- Return invoices of an external-processing order
create table korva_pcp.tabela_pcp_ret_beneficiamento (
    id_tabela_pcp_ret_benefi numeric(15),  -- value from korva_pcp.sq_tabela_pcp_ret_benef
    id_tabela_pcp numeric(15),
    sequencial_nota_entrada numeric(15),   -- -> korva_mat.nota_entrada; at most one order per invoice
    tipo_retorno varchar(1),               -- 'A' applied, 'I' not applied
    usuario varchar(4000),
    data_criacao timestamp(0),             -- workstation date
    constraint pk_tabela_pcp_ret_beneficiamento primary key (id_tabela_pcp_ret_benefi)
);

-- Inputs without stock, filled by the closing routine; rows are found by session and order
create table korva_pcp.temp_item_consumo_sem_estoque (
    id_sessao numeric(10),               -- pg_backend_pid() of the session that ran the closing; not named by the screens; chosen here
    id_tabela_pcp numeric(15),           -- order being closed; not named by the screens; chosen here
    codigo_material numeric(15),
    descricao varchar(4000),
    qtde numeric,                        -- required quantity
    qtde_estoque numeric,                -- stock today
    codigo_almoxarifado numeric(15),
    codigo_unidade_medida varchar(4000)
);

-- Production shifts
create table korva_pcp.turno_producao (
    id_turno_producao numeric(15),  -- 1 to 4 map to turno1..turno4
    descricao varchar(4000),
    constraint pk_turno_producao primary key (id_turno_producao)
);

-- Database users allowed to plan on a line
create table korva_pcp.usuario_linha_producao (
    id_linha_producao numeric(15),
    usuario varchar(4000),          -- database user, compared trimmed
    constraint pk_usuario_linha_producao primary key (usuario, id_linha_producao)
);

-- ============================================================ korva_pec

-- Carcass weighings (quartering raw material)
create table korva_pec.carcaca_pesagem (
    id_carcaca_pesagem numeric(15),   -- key; not named by the screens; chosen here
    id_especie_gado numeric(15),      -- -> korva_pec.especie_gado; not named by the screens; chosen here
    codigo_almoxarifado numeric(15),  -- -> korva_mat.almoxarifado; not named by the screens; chosen here
    peso1 numeric,
    peso2 numeric,
    constraint pk_carcaca_pesagem primary key (id_carcaca_pesagem)
);

-- Slaughter destinations (sample collection, lot control, counter-mark)
create table korva_pec.destino_abate (
    id_destino_abate numeric(15),
    sigla varchar(4000),
    descricao varchar(4000),
    tipo_destino varchar(1),                 -- 'P' offered as allowed origin
    ativo numeric(1),
    prioridade numeric,
    data_abate numeric(1),                   -- a 0/1 flag despite its name: 1 = a slaughter date is required
    utiliza_coleta_lote numeric(1),          -- 1 = samples collected per lot
    coleta_primeira_caixa_lote numeric(1),
    coleta_aleatoria_caixa_lote numeric(1),
    coleta_ultima_caixa_lote numeric(1),
    qtde_caixa_coleta_lote numeric(10),
    exige_controle_contra_marca numeric(1),
    qtde_maxima_kg_lote numeric,
    controle_lote_por_op numeric(1),
    constraint pk_destino_abate primary key (id_destino_abate)
);

-- Cattle species
create table korva_pec.especie_gado (
    id_especie_gado numeric(15),              -- key; not named by the screens; chosen here
    descricao varchar(4000),                  -- not named by the screens; chosen here
    sequencial_produto numeric(15),           -- product of the species -> korva_ven.produto; not named by the screens; chosen here
    codigo_material_recebimento numeric(15),  -- material received for the species -> korva_mat.material
    constraint pk_especie_gado primary key (id_especie_gado)
);

-- Species items of a cattle purchase order
create table korva_pec.item_ordem_compra_gado (
    id_item_ordem_compra_gado numeric(15),  -- key; not named by the screens; chosen here
    id_ordem_compra_gado numeric(15),       -- -> korva_pec.ordem_compra_gado; not named by the screens; chosen here
    id_especie_gado numeric(15),            -- -> korva_pec.especie_gado; not named by the screens; chosen here
    constraint pk_item_ordem_compra_gado primary key (id_item_ordem_compra_gado)
);

-- Received cattle items
create table korva_pec.item_recebimento_gado (
    id_item_recebimento_gado numeric(15),  -- key; not named by the screens; chosen here
    id_recebimento_gado numeric(15),       -- -> korva_pec.recebimento_gado; not named by the screens; chosen here
    constraint pk_item_recebimento_gado primary key (id_item_recebimento_gado)
);

-- Slaughter lots
create table korva_pec.lote_abate (
    id_lote_abate numeric(15),
    id_ordem_compra_gado numeric(15),
    data timestamp(0),
    numero_lote numeric,               -- lot number
    sequencia numeric(10),             -- slaughter schedule order
    situacao_lote varchar(10),         -- lot situation code
    data_inicio timestamp(0),
    data_fim timestamp(0),
    rastreado numeric(1),
    usuario_fechamento varchar(4000),
    id_destino_abate numeric(15),
    observacao varchar(4000),          -- not named by the screens; chosen here
    data_fechamento timestamp(0),      -- not named by the screens; chosen here
    constraint pk_lote_abate primary key (id_lote_abate)
);

-- Pens of a slaughter lot
create table korva_pec.lote_abate_curral (
    id_lote_abate numeric(15),             -- -> korva_pec.lote_abate; not named by the screens; chosen here
    id_item_recebimento_gado numeric(15),  -- -> korva_pec.item_recebimento_gado; not named by the screens; chosen here
    quantidade numeric(10),                -- heads placed in the pen
    curral varchar(40),                    -- pen name
    observacao varchar(4000)               -- pen note
);

-- Cattle purchase orders
create table korva_pec.ordem_compra_gado (
    id_ordem_compra_gado numeric(15),
    id_linha_producao numeric(15),         -- slaughter line -> korva_pcp.linha_producao
    data_abate timestamp(0),
    id_entidade_acessor numeric(15),       -- broker -> korva_ven.entidade
    id_entidade_proprietario numeric(15),  -- owner -> korva_ven.entidade
    codigo_empresa numeric(15),            -- -> korva_fis.empresa; not named by the screens; chosen here
    id_propriedade_rural numeric(15),      -- -> korva_pec.propriedade_rural; not named by the screens; chosen here
    observacao_recebimento varchar(4000),  -- not named by the screens; chosen here
    constraint pk_ordem_compra_gado primary key (id_ordem_compra_gado)
);

-- Livestock parameters, one row per company
create table korva_pec.parametros (
    codigo_empresa numeric(15),             -- key -> korva_fis.empresa; not named by the screens; chosen here
    habilitado_ue numeric(1),               -- 1 = export to the EU enabled
    hora_inicio_abate varchar(8),           -- slaughter start time, 'HH:MI'
    limite_horas_inicio_abate varchar(40),
    quantidade_cabeca_abate_hora numeric,   -- heads per hour; null means 1
    constraint pk_parametros primary key (codigo_empresa)
);

-- Cattle breeders (ranchers)
create table korva_pec.pecuarista (
    id_pecuarista numeric(15),  -- key; not named by the screens; chosen here
    id_entidade numeric(15),    -- -> korva_ven.entidade; not named by the screens; chosen here
    constraint pk_pecuarista primary key (id_pecuarista)
);

-- Deboning weighings of raw-material lines (manual ones have forma_entrada = 'M')
create table korva_pec.pesagem_desossa (
    id_pesagem_desossa numeric(15),          -- value from korva_pec.sq_pesagem_desossa
    id_tipificacao_gado numeric(15),
    id_especie_gado numeric(15),
    id_qualidade_carcaca numeric(15),
    id_ordem_producao numeric(15),           -- raw-material line -> korva_pcp.ordem_producao
    numero numeric(10),                      -- sequence within the raw-material line
    peso numeric,
    usuario varchar(4000),
    sequencial_produto numeric(15),          -- -> korva_ven.produto
    id_parametro_lote numeric(15),           -- -> korva_pcp.parametro_lote
    data_movimento timestamp(0),
    id_local_producao numeric(15),
    forma_entrada varchar(1),                -- 'M' manual
    id_endereco_almoxarifado numeric(15),    -- -> korva_mat.endereco_almoxarifado
    id_lote_entrada numeric(15),             -- -> korva_pcp.lote_entrada
    id_registro_abate numeric(15),
    etiqueta_rastreabilidade varchar(4000),
    banda varchar(40),                       -- carcass side
    tara_gancheira numeric,
    tara_carretilha numeric,
    tara_gancheira_produto numeric,
    tara_carretilha_produto numeric,
    id_tabela_pcp_encerramento numeric(15),  -- closing that took the weighing; null until then
    constraint pk_pesagem_desossa primary key (id_pesagem_desossa)
);

-- Farms
create table korva_pec.propriedade_rural (
    id_propriedade_rural numeric(15),  -- key; not named by the screens; chosen here
    descricao varchar(4000),           -- not named by the screens; chosen here
    constraint pk_propriedade_rural primary key (id_propriedade_rural)
);

-- Cattle receptions
create table korva_pec.recebimento_gado (
    id_recebimento_gado numeric(15),   -- key; not named by the screens; chosen here
    id_ordem_compra_gado numeric(15),  -- -> korva_pec.ordem_compra_gado; not named by the screens; chosen here
    constraint pk_recebimento_gado primary key (id_recebimento_gado)
);

-- ============================================================ korva_rh

-- Employees
create table korva_rh.funcionario (
    id_funcionario numeric(15),          -- key; not named by the screens; chosen here
    username varchar(4000),              -- database user name
    encerrar_ordem_producao numeric(1),  -- 1 = may close production orders
    constraint pk_funcionario primary key (id_funcionario)
);

-- ============================================================ korva_ven

-- Customer-order categories
create table korva_ven.categoria_pedido (
    sequencial_categoria_pedido numeric(15),  -- key; not named by the screens; chosen here
    beneficiamento_externo numeric(1),        -- 1 = external-processing shipments
    id_modelo_documento_efd numeric(15),      -- -> korva_fis.modelo_documento_efd; not named by the screens; chosen here
    constraint pk_categoria_pedido primary key (sequencial_categoria_pedido)
);

-- Product compositions (parent/child)
create table korva_ven.composicao (
    sequencial_produto_pai numeric(15),    -- parent product -> korva_ven.produto; not named by the screens; chosen here
    sequencial_produto_filho numeric(15),  -- child product -> korva_ven.produto; not named by the screens; chosen here
    quantidade numeric,
    constraint pk_composicao primary key (sequencial_produto_pai, sequencial_produto_filho)
);

-- Product stock movements
create table korva_ven.conta_corrente_produto (
    seq_conta_corrente numeric(15),        -- key; not named by the screens; chosen here
    sequencial_produto numeric(15),        -- -> korva_ven.produto; not named by the screens; chosen here
    codigo_tipo_movimentacao numeric(15),  -- -> korva_mat.tipo_movimentacao; not named by the screens; chosen here
    documento numeric,                     -- source document number (the order id for production)
    operacao varchar(1),                   -- 'S' stock out
    quantidade numeric,
    quantidade2 numeric,
    constraint pk_conta_corrente_produto primary key (seq_conta_corrente)
);

-- Packaging
create table korva_ven.embalagem (
    id_embalagem numeric(15),
    peso numeric,
    constraint pk_embalagem primary key (id_embalagem)
);

-- Entities (suppliers, customers, third parties, breeders)
create table korva_ven.entidade (
    id_entidade numeric(15),
    codigo_entidade numeric,  -- code typed by the user
    nome varchar(4000),
    ativa numeric(1),
    constraint pk_entidade primary key (id_entidade)
);

-- Export payment conditions
create table korva_ven.forma_pagamento_exportacao (
    id_forma_pagamento_exportacao numeric(15),  -- key; not named by the screens; chosen here
    percentual_adiantamento numeric,            -- advance payment, %
    constraint pk_forma_pagamento_exportacao primary key (id_forma_pagamento_exportacao)
);

-- Export invoices of a sales order
create table korva_ven.invoice (
    id_invoice numeric(15),
    id_ordem_venda numeric(15),  -- -> korva_ven.ordem_venda; not named by the screens; chosen here
    constraint pk_invoice primary key (id_invoice)
);

-- Production distribution of a sales order per company and product
create table korva_ven.item_distribuicao_producao (
    id_ordem_venda numeric(15),      -- -> korva_ven.ordem_venda; not named by the screens; chosen here
    codigo_empresa numeric(15),      -- -> korva_fis.empresa; not named by the screens; chosen here
    sequencial_produto numeric(15),  -- -> korva_ven.produto; not named by the screens; chosen here
    quantidade numeric,
    constraint pk_item_distribuicao_producao primary key (id_ordem_venda, codigo_empresa, sequencial_produto)
);

-- Customer-order items
create table korva_ven.item_pedido (
    sequencial_pedido numeric(15),
    sequencial_item_pedido numeric(15),
    sequencial_produto numeric(15),
    produto_encomenda numeric(1),        -- 1 = made-to-order item; null means 0
    quantidade numeric,
    tipo_unidade_medida varchar(1),      -- 'U' units, other = weight
    constraint pk_item_pedido primary key (sequencial_item_pedido)
);

-- Lots of customer-order items
create table korva_ven.item_pedido_lote (
    seq_conta_corrente_entrada numeric(15),  -- stock entry of the lot -> korva_ven.conta_corrente_produto
    sequencial_item_pedido numeric(15),      -- -> korva_ven.item_pedido; not named by the screens; chosen here
    peso numeric,                            -- not named by the screens; chosen here
    codigo_almoxarifado numeric(15)          -- -> korva_mat.almoxarifado; not named by the screens; chosen here
);

-- Items of a product reception; table chosen here, not named by the screens
create table korva_ven.item_recepcao_produto (
    id_item_recepcao_produto numeric(15),  -- key; not named by the screens; chosen here
    id_recepcao_produto numeric(15),       -- -> korva_ven.recepcao_produto; not named by the screens; chosen here
    sequencial_produto numeric(15),        -- -> korva_ven.produto; not named by the screens; chosen here
    quantidade numeric,                    -- not named by the screens; chosen here
    peso numeric,                          -- not named by the screens; chosen here
    codigo_almoxarifado numeric(15),       -- -> korva_mat.almoxarifado; not named by the screens; chosen here
    constraint pk_item_recepcao_produto primary key (id_item_recepcao_produto)
);

-- Label/export layouts
create table korva_ven.layout_exp (
    id_layout_exp numeric(15),
    descricao varchar(4000),
    ativo numeric(1),            -- 1 = active
    prefixo varchar(4000),
    extensao varchar(4000),
    tipo varchar(10),
    sql text,                    -- label data query; takes :codigo_produto
    codigo_empresa numeric(15),  -- -> korva_fis.empresa
    constraint pk_layout_exp primary key (id_layout_exp)
);

-- Fields of a layout record
create table korva_ven.layout_exp_campo (
    id_layout_exp_campo numeric(15),
    id_layout_exp_registro numeric(15),
    ordem numeric(10),
    tipo varchar(1),                     -- 'V' column of the data query, other = constant
    formato varchar(4000),               -- number/date format mask
    tamanho numeric(10),                 -- width in characters
    conteudo varchar(4000),              -- constant text or column name
    nome varchar(4000),
    constraint pk_layout_exp_campo primary key (id_layout_exp_campo)
);

-- Records (output lines) of a layout
create table korva_ven.layout_exp_registro (
    id_layout_exp_registro numeric(15),
    id_layout_exp numeric(15),
    ordem numeric(10),
    constraint pk_layout_exp_registro primary key (id_layout_exp_registro)
);

-- Product lines
create table korva_ven.linha (
    sequencial_linha numeric(15),
    codigo_linha varchar(4000),     -- code typed by the user
    descricao varchar(4000),
    produto_exportacao numeric(1),  -- 1 = export line
    origem varchar(1),              -- 'P', 'M', 'E', 'I' or 'T'
    constraint pk_linha primary key (sequencial_linha)
);

-- Sales orders
create table korva_ven.ordem_venda (
    id_ordem_venda numeric(15),
    descricao varchar(4000),
    codigo_empresa numeric(15),                 -- -> korva_fis.empresa
    situacao_conclusao_expedicao numeric(1),    -- 1 = shipped; null = open
    id_destino_abate numeric(15),               -- -> korva_pec.destino_abate
    pais_destino numeric(15),                   -- -> korva_fis.pais
    pre_pagamento varchar(1),                   -- 'P' production (null means 'P'), 'F' invoicing; kept on the sales order
    referencia_cliente varchar(4000),           -- customer's reference; not named by the screens; chosen here
    referencia_planta varchar(4000),            -- plant's reference; not named by the screens; chosen here
    id_forma_pagamento_exportacao numeric(15),  -- -> korva_ven.forma_pagamento_exportacao; not named by the screens; chosen here
    constraint pk_ordem_venda primary key (id_ordem_venda)
);

-- Counter-marks of a sales order
create table korva_ven.ordem_venda_contra_marca (
    id_ordem_venda_contra_marca numeric(15),
    id_ordem_venda numeric(15),
    contra_marca varchar(4000),
    constraint pk_ordem_venda_contra_marca primary key (id_ordem_venda_contra_marca)
);

-- Counter-mark items
create table korva_ven.ordem_venda_contra_marca_item (
    id_ov_contra_marca_item numeric(15),
    id_ordem_venda_contra_marca numeric(15),
    quantidade numeric,
    id_ordem_venda_item numeric(15),          -- -> korva_ven.ordem_venda_item; not named by the screens; chosen here
    constraint pk_ordem_venda_contra_marca_item primary key (id_ov_contra_marca_item)
);

-- Sales-order items
create table korva_ven.ordem_venda_item (
    id_ordem_venda_item numeric(15),  -- key; not named by the screens; chosen here
    id_ordem_venda numeric(15),
    sequencial_produto numeric(15),
    quantidade numeric,
    valor_unitario numeric,
    id_ficha_tecnica numeric(15),     -- -> korva_pcp.ficha_tecnica
    layout_testeira numeric(15),      -- front-label layout -> korva_ven.layout_exp
    layout_interna numeric(15),       -- internal-label layout -> korva_ven.layout_exp
    tipo_unidade varchar(1),          -- 'U' units, 'P' weight
    constraint pk_ordem_venda_item primary key (id_ordem_venda_item)
);

-- Export parameters, one row per company
create table korva_ven.parametro_exportacao (
    codigo_empresa numeric(15),                 -- key -> korva_fis.empresa; not named by the screens; chosen here
    distribui_producao_encomendada numeric(1),  -- null means 0
    constraint pk_parametro_exportacao primary key (codigo_empresa)
);

-- Customer orders (made-to-order production; shipments)
create table korva_ven.pedido (
    sequencial_pedido numeric(15),
    situacao varchar(1),              -- 'A' open
    situacao_producao varchar(2),     -- 'PL' to program, 'PR' in production, 'FI' released for shipment
    codigo_cliente numeric(15),       -- -> korva_fin.cliente
    data_emissao timestamp(0),
    data_entrega timestamp(0),
    sequencial_romaneio numeric(15),  -- shipment number
    codigo_empresa numeric(15),       -- -> korva_fis.empresa; not named by the screens; chosen here
    constraint pk_pedido primary key (sequencial_pedido)
);

-- Products
create table korva_ven.produto (
    sequencial_produto numeric(15),
    codigo_produto varchar(20),               -- digits; the code users see
    descricao varchar(4000),
    utiliza_pre_pesagem numeric(1),
    id_grupo numeric(15),                     -- -> korva_pcp.grupo
    sequencial_linha numeric(15),
    dias_validade numeric(10),
    peso_liquido numeric,                     -- net weight per box
    peso_bruto numeric,
    codigo_material numeric(15),              -- -> korva_mat.material
    codigo_unidade_medida varchar(4000),      -- -> korva_mat.unidade_medida
    id_ficha_tecnica numeric(15),             -- -> korva_pcp.ficha_tecnica
    id_idioma_etiqueta numeric(15),           -- -> korva_pcp.idioma
    forma_movimentacao varchar(1),            -- 'L' grouped by lot, 'C'
    movimentacao_producao varchar(1),         -- 'A' automatic, 'M' manual
    fator_rastreabilidade_desossa numeric,
    rendimento_padrao numeric,                -- standard yield, %; null means 0
    embalagem_individual numeric,
    quantidade_embalagem numeric,
    embalagem_coletiva numeric,
    tara_gancheira numeric,
    tara_carretilha numeric,
    tara_vara numeric,
    id_embalagem numeric(15),
    calcula_validade_sobre varchar(1),        -- 'A' from the slaughter date, other = from the label date; null means 'E'
    permite_producao_encomenda numeric(1),    -- null means 0
    quantidade_caixa_pallet numeric,
    limite_peso_minimo numeric,
    limite_peso_maximo numeric,
    quantidade_minima_pecas numeric(10),
    quantidade_maxima_pecas numeric(10),
    enderecar_automaticamente numeric(1),
    formato_padrao_data varchar(4000),        -- default label date format
    id_layout_test_padrao numeric(15),
    id_layout_test_secundario numeric(15),
    id_layout_etq_interna numeric(15),
    id_layout_etq_interna_sec numeric(15),
    id_layout_etq_pallet numeric(15),
    id_camara numeric(15),                    -- -> korva_mat.camara
    id_endereco_almoxarifado numeric(15),     -- -> korva_mat.endereco_almoxarifado
    registro_rotulo varchar(4000),            -- overridden per company by korva_ven.produto_registro_rotulo
    pertence_varias_familias numeric(1),
    apuracao_quantidade_expedida numeric(1),  -- kept as a 0/1 flag
    romaneio_composicao numeric(1),
    codigo_almoxarifado numeric(15),          -- own warehouse -> korva_mat.almoxarifado; not named by the screens; chosen here
    constraint pk_produto primary key (sequencial_produto)
);

-- Languages allowed per product
create table korva_ven.produto_pcp (
    sequencial_produto numeric(15),  -- -> korva_ven.produto; not named by the screens; chosen here
    id_idioma numeric(15),           -- -> korva_pcp.idioma
    constraint pk_produto_pcp primary key (sequencial_produto, id_idioma)
);

-- Label registration per product and company
create table korva_ven.produto_registro_rotulo (
    sequencial_produto numeric(15),  -- -> korva_ven.produto; not named by the screens; chosen here
    codigo_empresa numeric(15),      -- -> korva_fis.empresa; not named by the screens; chosen here
    registro_rotulo varchar(4000),
    constraint pk_produto_registro_rotulo primary key (sequencial_produto, codigo_empresa)
);

-- Product receptions (receiving orders)
create table korva_ven.recepcao_produto (
    id_recepcao_produto numeric(15),
    codigo_empresa numeric(15),
    id_entidade numeric(15),                   -- supplier -> korva_ven.entidade
    certificado_sanitario varchar(4000),
    data_recepcao timestamp(0),
    numero_nota_entrada numeric,
    tipo_certificado varchar(4000),
    tipo_rastreabilidade varchar(1),           -- 'P' finished-product traceability
    utiliza_rastreabilidade_abate numeric(1),
    id_pecuarista numeric(15),                 -- rancher -> korva_pec.pecuarista; not named by the screens; chosen here
    serie_nota_entrada varchar(4000),          -- series of numero_nota_entrada; not named by the screens; chosen here
    constraint pk_recepcao_produto primary key (id_recepcao_produto)
);

-- ============================================================ sequences
-- The module reads nextval before each insert; no column takes its value from a sequence by default.
create sequence korva_pcp.sq_tabela_pcp;
create sequence korva_pcp.sq_tabela_pcp_mae;
create sequence korva_pcp.sq_item_tabela_pcp;
create sequence korva_pcp.sq_ordem_producao;
create sequence korva_pcp.sq_item_tabela_pcp_insumo;
create sequence korva_pcp.sq_tabela_pcp_encerramento;
create sequence korva_pcp.sq_tabela_pcp_rendimento;
create sequence korva_pcp.sq_tabela_pcp_liberacao;
create sequence korva_pcp.sq_tabela_pcp_rem_benef;
create sequence korva_pcp.sq_tabela_pcp_ret_benef;
create sequence korva_pcp.sq_item_tabela_pcp_mix;
create sequence korva_pcp.sq_ordem_producao_lote;
create sequence korva_pcp.sq_ordem_producao_terminal;
create sequence korva_pcp.sq_ordem_producao_procedencia;
create sequence korva_pec.sq_pesagem_desossa;
create sequence korva_mat.sq_integracao_log;

-- ============================================================ views
-- Warehouses as the input-consumption screen searches them.
create view korva_mat.v_almoxarifado as
    select a.codigo_almoxarifado,
           a.nome,
           a.codigo_empresa
      from korva_mat.almoxarifado a;

-- ============================================================ indexes
create index ix_tabela_pcp_id_linha_producao_data_programacao on korva_pcp.tabela_pcp (id_linha_producao, data_programacao);
create index ix_tabela_pcp_codigo_empresa_data_programacao on korva_pcp.tabela_pcp (codigo_empresa, data_programacao);
create index ix_tabela_pcp_id_tabela_pcp_mae on korva_pcp.tabela_pcp (id_tabela_pcp_mae);
create index ix_tabela_pcp_id_familia on korva_pcp.tabela_pcp (id_familia);
create index ix_tabela_pcp_mae_id_linha_producao_data_programacao on korva_pcp.tabela_pcp_mae (id_linha_producao, data_programacao);
create index ix_item_tabela_pcp_id_tabela_pcp on korva_pcp.item_tabela_pcp (id_tabela_pcp);
create index ix_item_tabela_pcp_sequencial_produto on korva_pcp.item_tabela_pcp (sequencial_produto);
create index ix_item_tabela_pcp_id_ordem_venda on korva_pcp.item_tabela_pcp (id_ordem_venda);
create index ix_ordem_producao_id_tabela_pcp on korva_pcp.ordem_producao (id_tabela_pcp);
create index ix_item_tabela_pcp_insumo_id_tabela_pcp on korva_pcp.item_tabela_pcp_insumo (id_tabela_pcp);
create index ix_item_tabela_pcp_insumo_codigo_material on korva_pcp.item_tabela_pcp_insumo (codigo_material);
create index ix_tabela_pcp_encerramento_id_tabela_pcp on korva_pcp.tabela_pcp_encerramento (id_tabela_pcp);
create index ix_historico_horas_tabela_pcp_id_tabela_pcp_data_inicio on korva_pcp.historico_horas_tabela_pcp (id_tabela_pcp, data_inicio);
create index ix_tabela_pcp_liberacao_id_tabela_pcp on korva_pcp.tabela_pcp_liberacao (id_tabela_pcp);
create index ix_tabela_pcp_rendimento_id_tabela_pcp on korva_pcp.tabela_pcp_rendimento (id_tabela_pcp);
create index ix_item_tabela_pcp_mix_id_tabela_pcp on korva_pcp.item_tabela_pcp_mix (id_tabela_pcp);
create index ix_tabela_pcp_rem_beneficiamento_id_tabela_pcp on korva_pcp.tabela_pcp_rem_beneficiamento (id_tabela_pcp);
create index ix_tabela_pcp_ret_beneficiamento_id_tabela_pcp on korva_pcp.tabela_pcp_ret_beneficiamento (id_tabela_pcp);
create index ix_ordem_producao_lote_id_ordem_producao on korva_pcp.ordem_producao_lote (id_ordem_producao);
create index ix_ordem_producao_terminal_id_ordem_producao on korva_pcp.ordem_producao_terminal (id_ordem_producao);
create index ix_ordem_producao_procedencia_id_ordem_producao on korva_pcp.ordem_producao_procedencia (id_ordem_producao);
create index ix_linha_producao_codigo_empresa on korva_pcp.linha_producao (codigo_empresa);
create index ix_linha_producao_processo_id_processo on korva_pcp.linha_producao_processo (id_processo);
create index ix_usuario_linha_producao_id_linha_producao on korva_pcp.usuario_linha_producao (id_linha_producao);
create index ix_lote_entrada_id_tabela_pcp on korva_pcp.lote_entrada (id_tabela_pcp);
create index ix_lote_entrada_id_item_tabela_pcp on korva_pcp.lote_entrada (id_item_tabela_pcp);
create index ix_pre_etiqueta_id_tabela_pcp on korva_pcp.pre_etiqueta (id_tabela_pcp);
create index ix_producao_automatica_id_tabela_pcp on korva_pcp.producao_automatica (id_tabela_pcp);
create index ix_necessidade_bruta_id_item_tabela_pcp on korva_pcp.necessidade_bruta (id_item_tabela_pcp);
create index ix_impressao_etiqueta_interna_id_item_tabela_pcp on korva_pcp.impressao_etiqueta_interna (id_item_tabela_pcp);
create index ix_entrada_insumos_rastreados_id_item_tabela_pcp_insumos on korva_pcp.entrada_insumos_rastreados (id_item_tabela_pcp_insumos);
create index ix_quarteio_id_tabela_pcp on korva_pcp.quarteio (id_tabela_pcp);
create index ix_quarteio_id_lote_entrada on korva_pcp.quarteio (id_lote_entrada);
create index ix_ficha_tecnica_item_id_ficha_tecnica on korva_pcp.ficha_tecnica_item (id_ficha_tecnica);
create index ix_ficha_tecnica_item_id_ficha_tecnica_item_pai on korva_pcp.ficha_tecnica_item (id_ficha_tecnica_item_pai);
create index ix_grupo_id_familia on korva_pcp.grupo (id_familia);
create index ix_recepcao_item_rastreado_id_recepcao_produto on korva_pcp.recepcao_item_rastreado (id_recepcao_produto);
create index ix_temp_item_consumo_sem_estoque_id_sessao_id_tabela_pcp on korva_pcp.temp_item_consumo_sem_estoque (id_sessao, id_tabela_pcp);
create index ix_pesagem_desossa_id_ordem_producao on korva_pec.pesagem_desossa (id_ordem_producao);
create index ix_pesagem_desossa_id_lote_entrada on korva_pec.pesagem_desossa (id_lote_entrada);
create index ix_lote_abate_id_ordem_compra_gado on korva_pec.lote_abate (id_ordem_compra_gado);
create index ix_lote_abate_data on korva_pec.lote_abate (data);
create index ix_integracao_log_id_integracao_recurso_timestamp_log on korva_mat.integracao_log (id_integracao_recurso, timestamp_log);
create index ix_requisicao_id_tabela_pcp on korva_mat.requisicao (id_tabela_pcp);
create index ix_item_requisicao_id_requisicao on korva_mat.item_requisicao (id_requisicao);
create index ix_item_nota_id_nota on korva_nfe.item_nota (id_nota);
create index ix_nota_sequencial_nota_saida on korva_nfe.nota (sequencial_nota_saida);
create index ix_nota_sequencial_nota_entrada on korva_nfe.nota (sequencial_nota_entrada);
create index ix_produto_codigo_produto on korva_ven.produto (codigo_produto);
create index ix_produto_id_ficha_tecnica on korva_ven.produto (id_ficha_tecnica);
create index ix_item_pedido_sequencial_pedido on korva_ven.item_pedido (sequencial_pedido);
create index ix_ordem_venda_item_id_ordem_venda on korva_ven.ordem_venda_item (id_ordem_venda);
create index ix_item_recepcao_produto_id_recepcao_produto on korva_ven.item_recepcao_produto (id_recepcao_produto);

-- ============================================================ foreign keys
-- Only the core links that are always filled (or null). Children of an order block its deletion;
-- the link rows of a raw-material line go with it, as deleting the line is the way to remove them.
alter table korva_pcp.item_tabela_pcp add constraint fk_item_tabela_pcp_id_tabela_pcp
    foreign key (id_tabela_pcp) references korva_pcp.tabela_pcp (id_tabela_pcp);
alter table korva_pcp.ordem_producao add constraint fk_ordem_producao_id_tabela_pcp
    foreign key (id_tabela_pcp) references korva_pcp.tabela_pcp (id_tabela_pcp);
alter table korva_pcp.item_tabela_pcp_insumo add constraint fk_item_tabela_pcp_insumo_id_tabela_pcp
    foreign key (id_tabela_pcp) references korva_pcp.tabela_pcp (id_tabela_pcp);
alter table korva_pcp.tabela_pcp_encerramento add constraint fk_tabela_pcp_encerramento_id_tabela_pcp
    foreign key (id_tabela_pcp) references korva_pcp.tabela_pcp (id_tabela_pcp);
alter table korva_pcp.historico_horas_tabela_pcp add constraint fk_historico_horas_tabela_pcp_id_tabela_pcp
    foreign key (id_tabela_pcp) references korva_pcp.tabela_pcp (id_tabela_pcp);
alter table korva_pcp.tabela_pcp_liberacao add constraint fk_tabela_pcp_liberacao_id_tabela_pcp
    foreign key (id_tabela_pcp) references korva_pcp.tabela_pcp (id_tabela_pcp);
alter table korva_pcp.tabela_pcp_rendimento add constraint fk_tabela_pcp_rendimento_id_tabela_pcp
    foreign key (id_tabela_pcp) references korva_pcp.tabela_pcp (id_tabela_pcp);
alter table korva_pcp.tabela_pcp_rem_beneficiamento add constraint fk_tabela_pcp_rem_beneficiamento_id_tabela_pcp
    foreign key (id_tabela_pcp) references korva_pcp.tabela_pcp (id_tabela_pcp);
alter table korva_pcp.tabela_pcp_ret_beneficiamento add constraint fk_tabela_pcp_ret_beneficiamento_id_tabela_pcp
    foreign key (id_tabela_pcp) references korva_pcp.tabela_pcp (id_tabela_pcp);
alter table korva_pcp.item_tabela_pcp_mix add constraint fk_item_tabela_pcp_mix_id_tabela_pcp
    foreign key (id_tabela_pcp) references korva_pcp.tabela_pcp (id_tabela_pcp);
alter table korva_pcp.tabela_pcp add constraint fk_tabela_pcp_id_linha_producao
    foreign key (id_linha_producao) references korva_pcp.linha_producao (id_linha_producao);
alter table korva_pcp.tabela_pcp add constraint fk_tabela_pcp_codigo_empresa
    foreign key (codigo_empresa) references korva_fis.empresa (codigo_empresa);
alter table korva_pcp.tabela_pcp add constraint fk_tabela_pcp_id_familia
    foreign key (id_familia) references korva_pcp.familia (id_familia);
alter table korva_pcp.tabela_pcp add constraint fk_tabela_pcp_id_tabela_pcp_mae
    foreign key (id_tabela_pcp_mae) references korva_pcp.tabela_pcp_mae (id_tabela_pcp_mae);
alter table korva_pcp.linha_producao add constraint fk_linha_producao_codigo_empresa
    foreign key (codigo_empresa) references korva_fis.empresa (codigo_empresa);
alter table korva_pcp.item_tabela_pcp add constraint fk_item_tabela_pcp_sequencial_produto
    foreign key (sequencial_produto) references korva_ven.produto (sequencial_produto);
alter table korva_pcp.item_tabela_pcp_insumo add constraint fk_item_tabela_pcp_insumo_codigo_material
    foreign key (codigo_material) references korva_mat.material (codigo_material);
alter table korva_pcp.ordem_producao_lote add constraint fk_ordem_producao_lote_id_ordem_producao
    foreign key (id_ordem_producao) references korva_pcp.ordem_producao (id_ordem_producao) on delete cascade;
alter table korva_pcp.ordem_producao_terminal add constraint fk_ordem_producao_terminal_id_ordem_producao
    foreign key (id_ordem_producao) references korva_pcp.ordem_producao (id_ordem_producao) on delete cascade;
alter table korva_pcp.ordem_producao_procedencia add constraint fk_ordem_producao_procedencia_id_ordem_producao
    foreign key (id_ordem_producao) references korva_pcp.ordem_producao (id_ordem_producao) on delete cascade;
alter table korva_pcp.usuario_linha_producao add constraint fk_usuario_linha_producao_id_linha_producao
    foreign key (id_linha_producao) references korva_pcp.linha_producao (id_linha_producao);
alter table korva_pcp.linha_producao_processo add constraint fk_linha_producao_processo_id_linha_producao
    foreign key (id_linha_producao) references korva_pcp.linha_producao (id_linha_producao);
alter table korva_pcp.linha_producao_processo add constraint fk_linha_producao_processo_id_processo
    foreign key (id_processo) references korva_pcp.processo (id_processo);
