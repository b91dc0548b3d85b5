-- Demo data: two meat plants planning their production around today.
--
-- Loaded once, after all migrations, by the database tool as superuser
-- (psql -v ON_ERROR_STOP=1 --single-transaction). Every date is relative to
-- current_date, so the plant always looks current; apart from dates the
-- result is the same on every load. Reference tables take small fixed codes;
-- production orders and their records take their keys from their sequences.
--
-- Companies: 1 Frigorífico Campos do Sul (RS, full beef cycle plus sausages
-- and industrialised products), 2 Carnes Araguaia (GO, deboning, offal and
-- jerked beef; works with generic orders).
-- Users: PLANEJADOR (company 1, its lines) and SUPERVISOR (both companies,
-- every line); both are login roles in korva_user.

set client_min_messages = warning;

------------------------------------------------------------------------------
-- Login roles of the planners
------------------------------------------------------------------------------

do $$
begin
    if not exists (select 1 from pg_roles where rolname = 'planejador') then
        create role planejador login in role korva_user;
    end if;
    if not exists (select 1 from pg_roles where rolname = 'supervisor') then
        create role supervisor login in role korva_user;
    end if;
end
$$;
-- Both close orders, so both may send the webhooks when they are switched on.
grant korva_integracao to planejador, supervisor;

------------------------------------------------------------------------------
-- Companies, branches, countries, fiscal codes
------------------------------------------------------------------------------

insert into korva_fis.empresa (codigo_empresa, razao_social, logotipo, uf, sif) values
    (1, 'Frigorífico Campos do Sul Ltda',
     decode('iVBORw0KGgoAAAANSUhEUgAAAEAAAABAAQMAAACQp+OdAAAABlBMVEV6FiD69eumDIJ6AAAAqklEQVR42qVRuQ3DMBA7QYVKbZBsEq+VwkAymkbRCFemMMKIJ5hGgFTOwYYI6XgPaXY2rq95JuAZoAB9vgDz7dHLOwDiG7mb2cLs7Ga1kdTnb3VcJyebieTfCNYA1QOstmxxfTfALsxjdzI8A62yBMcYxVKvgJcvwMEGyI0gNxscxv9gL6gWP7rvg2nUY3itowW1skSQLBJK0klMySvBDwtkimyScbLyRHwA+7+qxevoawYAAAAASUVORK5CYII=', 'base64'),
     'RS', 2541),
    (2, 'Carnes Araguaia Indústria e Comércio S.A.',
     decode('iVBORw0KGgoAAAANSUhEUgAAAEAAAABAAQMAAACQp+OdAAAABlBMVEUUUC3mtChPGC4+AAAAmElEQVR42q3Suw3FIAwFUCwKl4zAKIwGozGKR6CkQPAcy7p5UpQuNByJn32TcHyEJyTY4C9BzRG7g8WRhiNPR1mOuh1alYF2bYa4SjfwzGJIQy+6kIWnofS4DLXRNhxq5wLt2GtTxMVSuoJnGnowiE7Kf2AJm3EcF95P4FGUgcJQKopHO2jwbhkhIBYEhegQJuL99sO9/yQ/07OuZ2NFyBwAAAAASUVORK5CYII=', 'base64'),
     'GO', 4312);

-- Araguaia belongs to the same group: it books on the accounts of Campos do Sul.
insert into korva_fis.filial (codigo_empresa, codigo_empresa_filial) values (1, 2);

insert into korva_fis.pais (codigo_pais, descricao) values
    (1058, 'Brasil'),
    (1600, 'China'),
    (3514, 'Hong Kong'),
    (2445, 'Emirados Árabes Unidos'),
    (531, 'Arábia Saudita'),
    (5738, 'Países Baixos (Holanda)'),
    (230, 'Alemanha'),
    (1589, 'Chile');

insert into korva_fis.tipo_item_efd (id_tipo_item_efd, descricao) values
    (1, '00 - Mercadoria para revenda'),
    (2, '01 - Matéria-prima'),
    (3, '02 - Embalagem'),
    (4, '04 - Produto acabado'),
    (5, '10 - Outros insumos');

insert into korva_fis.modelo_documento_efd (id_modelo_documento_efd, codigo) values
    (1, '55'),
    (2, '01');

------------------------------------------------------------------------------
-- Units, warehouses, cold rooms and addresses
------------------------------------------------------------------------------

insert into korva_mat.unidade_medida (codigo_unidade_medida, descricao) values
    ('KG', 'Quilograma'),
    ('G', 'Grama'),
    ('UN', 'Unidade'),
    ('CX', 'Caixa'),
    ('PC', 'Peça'),
    ('CB', 'Cabeça'),
    ('RL', 'Rolo'),
    ('MT', 'Metro'),
    ('L', 'Litro'),
    ('FD', 'Fardo');

insert into korva_mat.almoxarifado (codigo_almoxarifado, codigo_empresa, nome) values
    (101, 1, 'Produção - Campos do Sul'),
    (102, 1, 'Insumos e Embalagens - Campos do Sul'),
    (103, 1, 'Estocagem de Congelados - Campos do Sul'),
    (104, 1, 'Matéria-Prima - Campos do Sul'),
    (105, 1, 'Expedição - Campos do Sul'),
    (201, 2, 'Produção - Araguaia'),
    (202, 2, 'Insumos e Embalagens - Araguaia'),
    (203, 2, 'Estocagem de Congelados - Araguaia'),
    (204, 2, 'Matéria-Prima - Araguaia');

insert into korva_mat.camara (id_camara, codigo_camara, descricao, numero_camara, ativo) values
    (1, 'CF01', 'Câmara Fria 01 - Resfriados (0 a 4 °C)', 1, 1),
    (2, 'CF02', 'Câmara Fria 02 - Resfriados Exportação', 2, 1),
    (3, 'TC01', 'Túnel de Congelamento 01 (-35 °C)', 3, 1),
    (4, 'CE01', 'Câmara de Estocagem 01 - Congelados (-18 °C)', 4, 1),
    (5, 'CM01', 'Câmara de Miúdos', 5, 1),
    (6, 'CF03', 'Câmara Fria 03 - Desativada para reforma', 6, 0),
    (7, 'GO01', 'Câmara Fria Araguaia 01 - Resfriados', 1, 1),
    (8, 'GO02', 'Câmara de Estocagem Araguaia - Congelados', 2, 1);

insert into korva_mat.endereco_almoxarifado
    (id_endereco_almoxarifado, busca, descricao, situacao, ativo, id_camara, codigo_almoxarifado) values
    (1, 'CF01-A01', 'Câmara Fria 01 - Rua A - Posição 01', 'L', 1, 1, 101),
    (2, 'CF01-A02', 'Câmara Fria 01 - Rua A - Posição 02', 'L', 1, 1, 101),
    (3, 'CF02-B01', 'Câmara Fria 02 - Rua B - Posição 01', 'L', 1, 2, 101),
    (4, 'TC01-T01', 'Túnel 01 - Carrinho 01', 'L', 1, 3, 103),
    (5, 'CE01-C01', 'Estocagem 01 - Rua C - Posição 01', 'L', 1, 4, 103),
    (6, 'CE01-C02', 'Estocagem 01 - Rua C - Posição 02', 'B', 1, 4, 103),
    (7, 'CM01-M01', 'Câmara de Miúdos - Posição 01', 'L', 1, 5, 101),
    (8, 'GO01-A01', 'Araguaia Resfriados - Rua A - Posição 01', 'L', 1, 7, 201),
    (9, 'GO02-C01', 'Araguaia Congelados - Rua C - Posição 01', 'L', 1, 8, 203);

insert into korva_mat.motivo_bloqueio_endereco (id_motivo_bloqueio_endereco, descricao) values
    (1, 'Manutenção da estrutura porta-pallet'),
    (2, 'Inventário em andamento');

insert into korva_mat.historico_bloqueio_endereco
    (id_motivo_bloqueio_endereco, tipo, data, observacao, id_endereco_almoxarifado) values
    (1, 'B', current_date - 3 + time '14:20', 'Longarina danificada pela empilhadeira; aguardando troca.', 6);

------------------------------------------------------------------------------
-- Costs and accounting
------------------------------------------------------------------------------

insert into korva_ger.objeto_custo (codigo_objeto_custo, descricao, ativo) values
    (10, 'Abate e Miúdos Bovinos', 1),
    (11, 'Tendal e Quarteamento', 1),
    (12, 'Desossa Bovina', 1),
    (13, 'Embutidos', 1),
    (14, 'Industrializados', 1),
    (15, 'Beneficiamento Externo', 1),
    (16, 'Manutenção Industrial', 1),
    (17, 'Desossa Suína (encerrado)', 0),
    (20, 'Desossa Araguaia', 1),
    (21, 'Miúdos e Tendal Araguaia', 1),
    (22, 'Charqueada Araguaia', 1);

-- The account plan keeps its hierarchy in the account number: 3 > 3.1 >
-- 3.1.01 > 3.1.01.001. Inputs are booked only on last-level accounts.
insert into korva_fis.conta_contabil
    (codigo_conta_contabil, conta, possui_centro_custo, ativa, visivel_financeiro, codigo_empresa) values
    (3000, '3', 0, 1, 1, 1),
    (3100, '3.1', 0, 1, 1, 1),
    (3110, '3.1.01', 0, 1, 1, 1),
    (3111, '3.1.01.001', 1, 1, 1, 1),   -- consumo de embalagens
    (3112, '3.1.01.002', 1, 1, 1, 1),   -- consumo de condimentos e aditivos
    (3113, '3.1.01.003', 1, 1, 1, 1),   -- consumo de envoltórios
    (3114, '3.1.01.004', 0, 1, 0, 1),   -- consumo interno (fora do financeiro)
    (3120, '3.1.02', 0, 1, 1, 1),
    (3121, '3.1.02.001', 1, 1, 1, 1),   -- matéria-prima consumida
    (3199, '3.1.09.999', 0, 0, 1, 1);   -- conta encerrada

insert into korva_fis.conta_contabil_objeto_custo (codigo_conta_contabil, codigo_objeto_custo) values
    (3111, 12), (3111, 13), (3111, 14), (3111, 20), (3111, 22),
    (3112, 13), (3112, 14), (3112, 22),
    (3113, 13),
    (3121, 12), (3121, 13), (3121, 14), (3121, 20);

insert into korva_ger.empenho (id_empenho, codigo_empenho, descricao) values
    (1, '3.1.01.001', 'Consumo de embalagens'),
    (2, '3.1.01.002', 'Consumo de condimentos e aditivos'),
    (3, '3.1.01.003', 'Consumo de envoltórios'),
    (4, '3.1.02.001', 'Matéria-prima consumida');

insert into korva_mat.tipo_movimentacao (codigo_tipo_movimentacao, contabilizar, classificacao) values
    (1, 1, 'S'),   -- requisição de insumos para a produção
    (2, 0, 'T'),   -- transferência entre almoxarifados
    (3, 1, 'R'),   -- reclassificação de produtos
    (4, 1, 'E');   -- entrada de produção

-- Cost calendar: costs are taken by programming date and the days before
-- the last closing are closed.
insert into korva_cst.base_custo (criterio_data_op, id_unidade, id_unidade_abate, data_inicial, data_final) values
    ('P', 1, 1, date_trunc('year', current_date - 1100)::date, null),
    ('P', 2, 2, date_trunc('year', current_date - 1100)::date, null);

insert into korva_cst.industrial (id_unidade, data, data_fechamento, usuario_fechamento)
select e.codigo_empresa, current_date - d, current_date - 15 + time '18:30', 'CONTROLADORIA'
  from korva_fis.empresa e cross join generate_series(16, 45) d;

insert into korva_cst.abate (id_unidade, data, data_fechamento, usuario_fechamento)
select e.codigo_empresa, current_date - d, current_date - 15 + time '18:10', 'CONTROLADORIA'
  from korva_fis.empresa e cross join generate_series(16, 45) d;

------------------------------------------------------------------------------
-- Labels: layouts, languages, colours, packaging
------------------------------------------------------------------------------

insert into korva_ven.layout_exp (id_layout_exp, descricao, ativo, prefixo, extensao, tipo, sql, codigo_empresa) values
    (1, 'Etiqueta testeira padrão 100x150 (ZPL)', 1, 'ETQ', '.prn', 'T',
     'select p.codigo_produto, p.descricao, p.peso_liquido, p.dias_validade, p.registro_rotulo' || chr(10) ||
     '  from korva_ven.produto p' || chr(10) ||
     ' where p.codigo_produto = :codigo_produto', 1),
    (2, 'Etiqueta interna 60x40 (ZPL)', 1, 'INT', '.prn', 'I',
     'select p.codigo_produto, p.descricao, p.dias_validade' || chr(10) ||
     '  from korva_ven.produto p' || chr(10) ||
     ' where p.codigo_produto = :codigo_produto', 1),
    (3, 'Etiqueta de pallet 150x100 (ZPL)', 1, 'PAL', '.prn', 'P',
     'select p.codigo_produto, p.descricao, p.quantidade_caixa_pallet' || chr(10) ||
     '  from korva_ven.produto p' || chr(10) ||
     ' where p.codigo_produto = :codigo_produto', 1),
    (4, 'Etiqueta testeira exportação - inglês', 1, 'EXP', '.prn', 'T',
     'select p.codigo_produto, p.descricao, p.peso_liquido' || chr(10) ||
     '  from korva_ven.produto p' || chr(10) ||
     ' where p.codigo_produto = :codigo_produto', 1),
    (5, 'Etiqueta de reprocesso', 1, 'REP', '.prn', 'R',
     'select p.codigo_produto, p.descricao' || chr(10) ||
     '  from korva_ven.produto p' || chr(10) ||
     ' where p.codigo_produto = :codigo_produto', 1),
    (6, 'Etiqueta testeira Araguaia 100x150 (ZPL)', 1, 'ETQ', '.prn', 'T',
     'select p.codigo_produto, p.descricao, p.peso_liquido, p.dias_validade' || chr(10) ||
     '  from korva_ven.produto p' || chr(10) ||
     ' where p.codigo_produto = :codigo_produto', 2),
    (7, 'Etiqueta testeira antiga (substituída)', 0, 'ETQ', '.prn', 'T',
     'select p.codigo_produto, p.descricao from korva_ven.produto p where p.codigo_produto = :codigo_produto', 1);

insert into korva_ven.layout_exp_registro (id_layout_exp_registro, id_layout_exp, ordem) values
    (1, 1, 1), (2, 1, 2), (3, 1, 3), (4, 1, 4), (5, 1, 5),
    (6, 6, 1), (7, 6, 2), (8, 6, 3), (9, 6, 4);

insert into korva_ven.layout_exp_campo
    (id_layout_exp_campo, id_layout_exp_registro, ordem, tipo, formato, tamanho, conteudo, nome) values
    (1, 1, 1, 'C', null, 3, '^XA', 'Início da etiqueta'),
    (2, 2, 1, 'C', null, 22, '^FO40,40^A0N,40,40^FD', 'Posição do produto'),
    (3, 2, 2, 'V', null, 50, 'DESCRICAO', 'Descrição do produto'),
    (4, 2, 3, 'C', null, 3, '^FS', 'Fim do campo'),
    (5, 3, 1, 'C', null, 26, '^FO40,100^A0N,30,30^FDCód.', 'Posição do código'),
    (6, 3, 2, 'V', null, 10, 'CODIGO_PRODUTO', 'Código do produto'),
    (7, 3, 3, 'C', null, 3, '^FS', 'Fim do campo'),
    (8, 4, 1, 'C', null, 31, '^FO40,150^A0N,30,30^FDPeso Líq.', 'Posição do peso'),
    (9, 4, 2, 'V', 'FM9990D000', 10, 'PESO_LIQUIDO', 'Peso líquido'),
    (10, 4, 3, 'C', null, 6, ' kg^FS', 'Unidade e fim do campo'),
    (11, 5, 1, 'C', null, 3, '^XZ', 'Fim da etiqueta'),
    (12, 6, 1, 'C', null, 3, '^XA', 'Início da etiqueta'),
    (13, 7, 1, 'C', null, 22, '^FO40,40^A0N,40,40^FD', 'Posição do produto'),
    (14, 7, 2, 'V', null, 50, 'DESCRICAO', 'Descrição do produto'),
    (15, 7, 3, 'C', null, 3, '^FS', 'Fim do campo'),
    (16, 8, 1, 'C', null, 30, '^FO40,100^A0N,30,30^FDValidade', 'Posição da validade'),
    (17, 8, 2, 'V', 'FM990', 4, 'DIAS_VALIDADE', 'Dias de validade'),
    (18, 8, 3, 'C', null, 9, ' dias^FS', 'Fim do campo'),
    (19, 9, 1, 'C', null, 3, '^XZ', 'Fim da etiqueta');

insert into korva_pcp.idioma (id_idioma, descricao) values
    (1, 'Português'),
    (2, 'Inglês'),
    (3, 'Espanhol'),
    (4, 'Chinês (mandarim)'),
    (5, 'Árabe');

insert into korva_pcp.cor (id_cor, descricao) values
    (1, 'Natural'),
    (2, 'Vermelho intenso'),
    (3, 'Rosado'),
    (4, 'Dourado (defumado)');

insert into korva_ven.embalagem (id_embalagem, peso) values
    (1, 0.850),   -- caixa de papelão 20 kg
    (2, 0.450),   -- caixa de papelão 10 kg
    (3, 0.300),   -- caixa de papelão 5 kg
    (4, 1.150),   -- caixa exportação 25 kg com fundo reforçado
    (5, 0.000);   -- sem embalagem (carcaças e quartos no gancho)

------------------------------------------------------------------------------
-- Product lines, materials and products
------------------------------------------------------------------------------

insert into korva_ven.linha (sequencial_linha, codigo_linha, descricao, produto_exportacao, origem) values
    (1, '01', 'Cortes Bovinos Resfriados', 0, 'P'),
    (2, '02', 'Cortes Bovinos Congelados - Exportação', 1, 'P'),
    (3, '03', 'Miúdos Bovinos', 0, 'M'),
    (4, '04', 'Carcaças e Quartos Bovinos', 0, 'T'),
    (5, '05', 'Embutidos', 0, 'E'),
    (6, '06', 'Industrializados', 0, 'I'),
    (7, '07', 'Matéria-Prima Recebida', 0, 'R');

-- Inputs, packaging and raw materials bought from suppliers.
insert into korva_mat.material
    (codigo_material, nome, codigo_unidade_medida, situacao, tipo_material, id_layout_exp, id_tipo_item_efd, codigo_almoxarifado) values
    (2001, 'Bovino macho para abate (boi gordo)', 'CB', 'A', 'M', null, 2, 104),
    (2002, 'Bovino fêmea para abate (vaca gorda)', 'CB', 'A', 'M', null, 2, 104),
    (2101, 'Pernil suíno resfriado sem osso', 'KG', 'A', 'M', null, 2, 104),
    (2102, 'Toucinho suíno resfriado', 'KG', 'A', 'M', null, 2, 104),
    (3001, 'Caixa de papelão ondulado 20 kg', 'UN', 'A', 'E', null, 3, 102),
    (3002, 'Caixa de papelão ondulado 10 kg', 'UN', 'A', 'E', null, 3, 102),
    (3003, 'Caixa de papelão 5 kg para embutidos', 'UN', 'A', 'E', null, 3, 102),
    (3004, 'Caixa exportação 25 kg fundo reforçado', 'UN', 'A', 'E', null, 3, 102),
    (3005, 'Saco termoencolhível a vácuo 25x40 cm', 'UN', 'A', 'E', null, 3, 102),
    (3006, 'Saco plástico liner 60x90 cm', 'UN', 'A', 'E', null, 3, 102),
    (3007, 'Etiqueta térmica 100x150 mm', 'UN', 'A', 'E', null, 3, 102),
    (3008, 'Fita adesiva transparente 48 mm x 100 m', 'RL', 'A', 'E', null, 3, 102),
    (3009, 'Filme stretch para paletização', 'KG', 'A', 'E', null, 3, 102),
    (3010, 'Bandeja de isopor B2 para hambúrguer', 'UN', 'A', 'E', null, 3, 102),
    (3011, 'Filme flow-pack impresso para carne moída', 'KG', 'A', 'E', null, 3, 102),
    (3012, 'Saco de ráfia 50 kg para carcaça', 'UN', 'A', 'E', null, 3, 102),
    (3101, 'Tripa natural suína 32/34 mm', 'MT', 'A', 'I', null, 5, 102),
    (3102, 'Tripa celulósica 22 mm para salsicha', 'MT', 'A', 'I', null, 5, 102),
    (3103, 'Tripa de colágeno 26 mm', 'MT', 'A', 'I', null, 5, 102),
    (3111, 'Sal refinado iodado', 'KG', 'A', 'I', null, 5, 102),
    (3112, 'Sal marinho moído', 'KG', 'A', 'I', null, 5, 102),
    (3113, 'Condimento preparado para linguiça toscana', 'KG', 'A', 'I', null, 5, 102),
    (3114, 'Condimento preparado para salsicha', 'KG', 'A', 'I', null, 5, 102),
    (3115, 'Alho desidratado granulado', 'KG', 'A', 'I', null, 5, 102),
    (3116, 'Pimenta-do-reino preta moída', 'KG', 'A', 'I', null, 5, 102),
    (3117, 'Sal de cura (nitrito de sódio 6%)', 'KG', 'A', 'I', null, 5, 102),
    (3118, 'Proteína texturizada de soja', 'KG', 'A', 'I', null, 5, 102),
    (3119, 'Fécula de mandioca', 'KG', 'A', 'I', null, 5, 102),
    (3120, 'Corante natural de urucum', 'KG', 'A', 'I', null, 5, 102),
    (3121, 'Fumaça líquida', 'L', 'A', 'I', null, 5, 102),
    (3122, 'Gelo em escamas', 'KG', 'A', 'I', null, 5, 102),
    (3123, 'Sal grosso para charque', 'KG', 'A', 'I', null, 5, 102),
    (3199, 'Realçador de sabor (descontinuado)', 'KG', 'I', 'I', null, 5, 102);

-- Products: key, code, description, product line, net weight per box,
-- validity, packaging, how it is made (R resfriado, C congelado, M miúdo,
-- Q carcaça/quarto, E embutido, I industrializado, A animal, S suíno recebido).
create temp table demo_produto (
    sequencial_produto numeric primary key,
    codigo_produto varchar,
    descricao varchar,
    sequencial_linha numeric,
    peso_liquido numeric,
    dias_validade numeric,
    id_embalagem numeric,
    tipo char(1),
    codigo_material numeric,
    unidade varchar,
    id_ficha_tecnica numeric
);

insert into demo_produto values
    (1, '10001', 'Bovino macho para abate', 7, null, null, 5, 'A', 2001, 'CB', null),
    (2, '10002', 'Bovino fêmea para abate', 7, null, null, 5, 'A', 2002, 'CB', null),
    (3, '20101', 'Coração bovino congelado', 3, 20, 365, 1, 'M', null, 'KG', null),
    (4, '20102', 'Fígado bovino congelado', 3, 20, 365, 1, 'M', null, 'KG', null),
    (5, '20103', 'Língua bovina congelada', 3, 20, 365, 1, 'M', null, 'KG', null),
    (6, '20104', 'Rabo bovino congelado', 3, 20, 365, 1, 'M', null, 'KG', null),
    (7, '20105', 'Bucho bovino cozido congelado', 3, 18, 365, 1, 'M', null, 'KG', null),
    (8, '20201', 'Meia carcaça bovina resfriada', 4, 140, 10, 5, 'Q', null, 'KG', null),
    (9, '20202', 'Dianteiro bovino com 5 costelas', 4, 62, 10, 5, 'Q', null, 'KG', null),
    (10, '20203', 'Traseiro bovino serrote', 4, 68, 10, 5, 'Q', null, 'KG', null),
    (11, '20204', 'Ponta de agulha bovina', 4, 18, 10, 5, 'Q', null, 'KG', null),
    (12, '20301', 'Picanha bovina resfriada', 1, 18, 60, 1, 'R', null, 'KG', 5),
    (13, '20302', 'Alcatra bovina resfriada', 1, 20, 60, 1, 'R', null, 'KG', 6),
    (14, '20303', 'Contrafilé bovino resfriado', 1, 20, 60, 1, 'R', null, 'KG', 6),
    (15, '20304', 'Fraldinha bovina resfriada', 1, 18, 60, 1, 'R', null, 'KG', 6),
    (16, '20305', 'Costela bovina em tiras congelada', 2, 25, 540, 4, 'C', null, 'KG', null),
    (17, '20306', 'Coxão mole bovino resfriado', 1, 20, 60, 1, 'R', null, 'KG', 6),
    (18, '20307', 'Coxão duro bovino congelado', 2, 25, 540, 4, 'C', null, 'KG', null),
    (19, '20308', 'Patinho bovino congelado', 2, 25, 540, 4, 'C', null, 'KG', null),
    (20, '20309', 'Filé mignon bovino resfriado', 1, 15, 60, 2, 'R', null, 'KG', 5),
    (21, '20310', 'Cupim bovino congelado', 2, 25, 540, 4, 'C', null, 'KG', null),
    (22, '20311', 'Acém bovino congelado', 2, 25, 540, 4, 'C', null, 'KG', null),
    (23, '20312', 'Paleta bovina congelada', 2, 25, 540, 4, 'C', null, 'KG', null),
    (24, '20313', 'Músculo bovino congelado', 2, 25, 540, 4, 'C', null, 'KG', null),
    (25, '20314', 'Peito bovino congelado', 2, 25, 540, 4, 'C', null, 'KG', null),
    (26, '20315', 'Retalho bovino industrial 80 VL', 2, 25, 360, 4, 'C', null, 'KG', null),
    (27, '20401', 'Linguiça toscana resfriada 5 kg', 5, 5, 45, 3, 'E', null, 'KG', 1),
    (28, '20402', 'Salsicha hot dog congelada 3 kg', 5, 3, 90, 3, 'E', null, 'KG', 2),
    (29, '20403', 'Linguiça calabresa defumada 2,5 kg', 5, 2.5, 90, 3, 'E', null, 'KG', 1),
    (30, '20501', 'Hambúrguer bovino 56 g (caixa 36 un.)', 6, 2.016, 365, 3, 'I', null, 'KG', 3),
    (31, '20502', 'Carne moída bovina congelada 1 kg', 6, 10, 365, 2, 'I', null, 'KG', 7),
    (32, '20503', 'Charque bovino traseiro 500 g', 6, 10, 180, 2, 'I', null, 'KG', 8),
    (33, '20504', 'Almôndega bovina congelada 1 kg', 6, 10, 365, 2, 'I', null, 'KG', 7),
    (34, '20601', 'Carne bovina cozida congelada em cubos', 6, 10, 365, 2, 'I', null, 'KG', null),
    (35, '20602', 'Carne bovina desfiada cozida 2 kg', 6, 10, 365, 2, 'I', null, 'KG', null),
    (36, '30101', 'Pernil suíno resfriado sem osso', 7, null, 10, 5, 'S', 2101, 'KG', null),
    (37, '30102', 'Toucinho suíno resfriado', 7, null, 10, 5, 'S', 2102, 'KG', null);

-- Finished products have their own material (10000 + key), of type "P".
update demo_produto set codigo_material = 10000 + sequencial_produto where codigo_material is null;

insert into korva_mat.material
    (codigo_material, nome, codigo_unidade_medida, situacao, tipo_material, id_layout_exp, id_tipo_item_efd, codigo_almoxarifado)
select p.codigo_material, p.descricao, 'KG', 'A', 'P',
       case when p.sequencial_linha = 2 then 4 else 1 end, 4,
       case when p.tipo in ('C', 'M', 'I') then 103 else 101 end
  from demo_produto p
 where p.codigo_material >= 10000;

-- Material block history: the cellulose casing was blocked and released
-- again; the soy protein is blocked now.
insert into korva_mat.historico_bloqueio_material (id_historico_bloqueio_material, data, tipo, codigo_material) values
    (1, current_date - 12 + time '09:10', 'B', 3102),
    (2, current_date - 8 + time '16:45', 'L', 3102),
    (3, current_date - 2 + time '11:05', 'B', 3118);

------------------------------------------------------------------------------
-- Processes, families, yield groups, technical sheets, products
------------------------------------------------------------------------------

insert into korva_pcp.processo (id_processo, descricao, pesagem_entrada, pesagem_saida) values
    (1, 'Recepção de quartos', 'A', 'M'),
    (2, 'Desossa', 'M', 'M'),
    (3, 'Refile e toalete', 'M', 'M'),
    (4, 'Embalagem primária a vácuo', 'M', 'A'),
    (5, 'Embalagem secundária e paletização', 'M', 'A'),
    (6, 'Moagem', 'A', 'M'),
    (7, 'Mistura e condimentação', 'M', 'M'),
    (8, 'Embutimento', 'M', 'M'),
    (9, 'Cozimento e defumação', 'M', 'M'),
    (10, 'Formatação de hambúrguer', 'M', 'M'),
    (11, 'Congelamento IQF', 'M', 'A'),
    (12, 'Embalagem de industrializados', 'M', 'A'),
    (13, 'Salga úmida', 'A', 'M'),
    (14, 'Secagem e prensagem', 'M', 'A');

insert into korva_pcp.familia (id_familia, codigo_familia, descricao, peso_medio, rendimento_total, ativo, tipo_processo) values
    (1, 'TRA', 'Traseiro bovino', 68.000, 76.5, 1, 'D'),
    (2, 'DIA', 'Dianteiro bovino', 62.000, 78.0, 1, 'D'),
    (3, 'BOI', 'Bovinos machos (abate)', 540.000, 54.5, 1, 'M'),
    (4, 'VAC', 'Bovinos fêmeas (abate)', 430.000, 51.0, 1, 'M'),
    (5, 'CAR', 'Meia carcaça bovina', 140.000, 98.8, 1, 'T'),
    (6, 'EMB', 'Embutidos suínos', 1.000, 96.0, 1, 'E'),
    (7, 'IND', 'Industrializados bovinos', 1.000, 93.0, 1, 'I'),
    (8, 'BEN', 'Cozidos - beneficiamento externo', 1.000, 62.0, 1, 'B'),
    (9, 'SUI', 'Desossa suína (descontinuada)', 95.000, 70.0, 0, 'D');

insert into korva_pcp.ficha_tecnica (id_ficha_tecnica, tipo, descricao, codigo_unidade_medida, fator, id_cor) values
    (1, 'P', 'Linguiça toscana e calabresa', 'KG', 1.0000, 3),
    (2, 'P', 'Salsicha hot dog', 'KG', 1.0000, 3),
    (3, 'P', 'Hambúrguer bovino 56 g', 'KG', 1.0000, 2),
    (4, 'C', 'Massa base de carne bovina moída', 'KG', 1.0000, 2),
    (5, 'P', 'Cortes nobres a vácuo (picanha, filé mignon)', 'KG', 1.0000, 2),
    (6, 'P', 'Cortes resfriados a vácuo em caixa 20 kg', 'KG', 1.0000, 2),
    (7, 'P', 'Carne moída e almôndega congeladas', 'KG', 1.0000, 2),
    (8, 'P', 'Charque bovino', 'KG', 1.0000, 1),
    (9, 'C', 'Tempero para hambúrguer', 'KG', 1.0000, null);

insert into korva_pcp.ficha_tecnica_item
    (id_ficha_tecnica_item, id_ficha_tecnica_item_pai, id_ficha_tecnica, id_ficha_tecnica_componente, tipo,
     codigo_material, id_cor, id_processo, descricao, sequencia, quantidade, consumo_real, codigo_unidade_medida) values
    (101, null, 1, null, 'G', null, null, null, 'Matéria-prima cárnea', 1, null, null, null),
    (102, 101, 1, null, 'M', 2101, 3, 6, 'Pernil suíno sem osso', 1, 0.780, 0.785, 'KG'),
    (103, 101, 1, null, 'M', 2102, 1, 6, 'Toucinho suíno', 2, 0.200, 0.198, 'KG'),
    (104, null, 1, null, 'G', null, null, null, 'Condimentos e aditivos', 2, null, null, null),
    (105, 104, 1, null, 'M', 3111, null, 7, 'Sal refinado', 1, 0.015, 0.015, 'KG'),
    (106, 104, 1, null, 'M', 3113, null, 7, 'Condimento para toscana', 2, 0.010, 0.010, 'KG'),
    (107, 104, 1, null, 'M', 3115, null, 7, 'Alho desidratado', 3, 0.002, 0.002, 'KG'),
    (108, null, 1, null, 'G', null, null, null, 'Envoltórios e embalagens', 3, null, null, null),
    (109, 108, 1, null, 'M', 3101, null, 8, 'Tripa natural suína', 1, 3.000, 3.050, 'MT'),
    (110, 108, 1, null, 'M', 3003, null, 12, 'Caixa 5 kg', 2, 0.200, 0.200, 'UN'),
    (111, 108, 1, null, 'M', 3007, null, 12, 'Etiqueta da caixa', 3, 0.200, 0.202, 'UN'),
    (201, null, 2, null, 'G', null, null, null, 'Matéria-prima cárnea', 1, null, null, null),
    (202, 201, 2, null, 'M', 2101, 3, 6, 'Pernil suíno sem osso', 1, 0.550, 0.552, 'KG'),
    (203, 201, 2, null, 'M', 10026, 2, 6, 'Retalho bovino industrial', 2, 0.250, 0.248, 'KG'),
    (204, 201, 2, null, 'M', 2102, 1, 6, 'Toucinho suíno', 3, 0.100, 0.100, 'KG'),
    (205, null, 2, null, 'G', null, null, null, 'Condimentos e aditivos', 2, null, null, null),
    (206, 205, 2, null, 'M', 3114, null, 7, 'Condimento para salsicha', 1, 0.012, 0.012, 'KG'),
    (207, 205, 2, null, 'M', 3117, null, 7, 'Sal de cura', 2, 0.0025, 0.0025, 'KG'),
    (208, 205, 2, null, 'M', 3119, null, 7, 'Fécula de mandioca', 3, 0.040, 0.041, 'KG'),
    (209, 205, 2, null, 'M', 3120, null, 7, 'Corante de urucum', 4, 0.001, 0.001, 'KG'),
    (210, 205, 2, null, 'M', 3122, null, 7, 'Gelo em escamas', 5, 0.100, 0.100, 'KG'),
    (211, null, 2, null, 'G', null, null, null, 'Envoltórios e embalagens', 3, null, null, null),
    (212, 211, 2, null, 'M', 3102, null, 8, 'Tripa celulósica', 1, 12.000, 12.200, 'MT'),
    (213, 211, 2, null, 'M', 3003, null, 12, 'Caixa 5 kg', 2, 0.333, 0.333, 'UN'),
    (214, 211, 2, null, 'M', 3007, null, 12, 'Etiqueta da caixa', 3, 0.333, 0.335, 'UN'),
    (301, null, 3, 4, 'C', null, 2, 10, 'Massa base de carne bovina', 1, 1.020, 1.025, 'KG'),
    (302, null, 3, null, 'G', null, null, null, 'Embalagens', 2, null, null, null),
    (303, 302, 3, null, 'M', 3010, null, 12, 'Bandeja de isopor', 1, 4.500, 4.520, 'UN'),
    (304, 302, 3, null, 'M', 3003, null, 12, 'Caixa 5 kg', 2, 0.496, 0.496, 'UN'),
    (305, 302, 3, null, 'M', 3007, null, 12, 'Etiqueta da caixa', 3, 0.496, 0.500, 'UN'),
    (401, null, 4, null, 'M', 10026, 2, 6, 'Retalho bovino industrial', 1, 0.600, 0.600, 'KG'),
    (402, null, 4, null, 'M', 10022, 2, 6, 'Acém bovino', 2, 0.360, 0.362, 'KG'),
    (403, null, 4, null, 'M', 3111, null, 7, 'Sal refinado', 3, 0.012, 0.012, 'KG'),
    (404, null, 4, null, 'M', 3116, null, 7, 'Pimenta-do-reino', 4, 0.002, 0.002, 'KG'),
    (405, null, 4, null, 'M', 3118, null, 7, 'Proteína texturizada de soja', 5, 0.020, 0.020, 'KG'),
    -- The meat dough takes a seasoning mix of its own: the hamburger's sheet
    -- nests two levels down.
    (406, null, 4, 9, 'C', null, null, 7, 'Tempero para hambúrguer', 6, 0.010, 0.010, 'KG'),
    (901, null, 9, null, 'M', 3115, null, 7, 'Alho desidratado', 1, 0.300, 0.300, 'KG'),
    (902, null, 9, null, 'M', 3116, null, 7, 'Pimenta-do-reino', 2, 0.200, 0.205, 'KG'),
    (903, null, 9, null, 'M', 3112, null, 7, 'Sal marinho', 3, 0.500, 0.495, 'KG'),
    (501, null, 5, null, 'M', 3005, null, 4, 'Saco a vácuo', 1, 0.900, 0.910, 'UN'),
    (502, null, 5, null, 'M', 3001, null, 5, 'Caixa 20 kg', 2, 0.055, 0.055, 'UN'),
    (503, null, 5, null, 'M', 3007, null, 5, 'Etiqueta da caixa', 3, 0.055, 0.056, 'UN'),
    (504, null, 5, null, 'M', 3008, null, 5, 'Fita adesiva', 4, 0.0005, 0.0005, 'RL'),
    (601, null, 6, null, 'M', 3005, null, 4, 'Saco a vácuo', 1, 0.350, 0.352, 'UN'),
    (602, null, 6, null, 'M', 3001, null, 5, 'Caixa 20 kg', 2, 0.050, 0.050, 'UN'),
    (603, null, 6, null, 'M', 3007, null, 5, 'Etiqueta da caixa', 3, 0.050, 0.051, 'UN'),
    (604, null, 6, null, 'M', 3006, null, 5, 'Saco liner', 4, 0.050, 0.050, 'UN'),
    (701, null, 7, null, 'M', 10026, 2, 6, 'Retalho bovino industrial', 1, 0.700, 0.702, 'KG'),
    (702, null, 7, null, 'M', 10022, 2, 6, 'Acém bovino', 2, 0.300, 0.300, 'KG'),
    (703, null, 7, null, 'M', 3011, null, 12, 'Filme flow-pack', 3, 0.012, 0.012, 'KG'),
    (704, null, 7, null, 'M', 3002, null, 12, 'Caixa 10 kg', 4, 0.100, 0.100, 'UN'),
    (705, null, 7, null, 'M', 3007, null, 12, 'Etiqueta da caixa', 5, 0.100, 0.101, 'UN'),
    (801, null, 8, null, 'M', 10018, 1, 13, 'Coxão duro bovino', 1, 1.800, 1.820, 'KG'),
    (802, null, 8, null, 'M', 3123, null, 13, 'Sal grosso', 2, 0.350, 0.360, 'KG'),
    (803, null, 8, null, 'M', 3006, null, 12, 'Saco liner', 3, 0.100, 0.100, 'UN'),
    (804, null, 8, null, 'M', 3002, null, 12, 'Caixa 10 kg', 4, 0.100, 0.100, 'UN'),
    (805, null, 8, null, 'M', 3007, null, 12, 'Etiqueta da caixa', 5, 0.100, 0.100, 'UN');

-- Items the floor may change on an order (discard them, book them as
-- packaging or input): those with a substitute, and the hamburger tray.
update korva_pcp.ficha_tecnica_item set permite_alteracao = 1 where id_ficha_tecnica_item in (105, 212, 303, 405);

insert into korva_pcp.ficha_tecnica_item_sub (id_ficha_tecnica_item, codigo_material) values
    (105, 3112),
    (212, 3103),
    (405, 3119);

insert into korva_pcp.ficha_tecnica_processo (id_ficha_tecnica, id_processo, ordem) values
    (1, 6, 1), (1, 7, 2), (1, 8, 3), (1, 9, 4), (1, 12, 5),
    (2, 6, 1), (2, 7, 2), (2, 8, 3), (2, 9, 4), (2, 12, 5),
    (3, 10, 1), (3, 11, 2), (3, 12, 3),
    (4, 6, 1), (4, 7, 2),
    (9, 7, 1),
    (5, 2, 1), (5, 3, 2), (5, 4, 3), (5, 5, 4),
    (6, 2, 1), (6, 3, 2), (6, 4, 3), (6, 5, 4),
    (7, 6, 1), (7, 11, 2), (7, 12, 3),
    (8, 13, 1), (8, 14, 2), (8, 12, 3);

insert into korva_pcp.ficha_tecnica_unidade (id_ficha_tecnica, codigo_unidade_medida, fator) values
    (1, 'KG', 1.0000), (1, 'CX', 5.0000),
    (2, 'KG', 1.0000), (2, 'CX', 3.0000),
    (3, 'KG', 1.0000), (3, 'CX', 2.0160), (3, 'UN', 0.0560),
    (5, 'KG', 1.0000), (5, 'CX', 18.0000),
    (6, 'KG', 1.0000), (6, 'CX', 20.0000),
    (7, 'KG', 1.0000), (7, 'CX', 10.0000),
    (8, 'KG', 1.0000), (8, 'CX', 10.0000), (8, 'PC', 0.5000);

-- Yield groups: one per product of a family (the group key is the product
-- key), plus the products that belong to two families.
create temp table demo_grupo (
    sequencial_produto numeric primary key,
    id_familia numeric,
    apuracao char(1),
    rendimento numeric
);

insert into demo_grupo values
    (3, 3, 'R', 0.40), (4, 3, 'R', 1.30), (5, 3, 'R', 0.35), (6, 3, 'R', 0.30), (7, 3, 'R', 1.10),
    (8, 3, 'P', 54.50),
    (9, 5, 'P', 44.00), (10, 5, 'P', 47.50), (11, 5, 'P', 7.30),
    (12, 1, 'P', 2.80), (13, 1, 'P', 7.50), (14, 1, 'P', 10.50), (15, 1, 'P', 2.40),
    (17, 1, 'P', 13.00), (18, 1, 'P', 9.50), (19, 1, 'P', 8.00), (20, 1, 'P', 3.20),
    (26, 1, 'D', 8.00),
    (16, 2, 'P', 18.00), (21, 2, 'P', 3.50), (22, 2, 'P', 16.00), (23, 2, 'P', 14.00),
    (24, 2, 'P', 8.00), (25, 2, 'P', 9.00),
    (27, 6, 'P', 96.00), (28, 6, 'P', 98.00), (29, 6, 'P', 88.00),
    (30, 7, 'P', 95.00), (31, 7, 'P', 98.00), (32, 7, 'P', 55.00), (33, 7, 'P', 97.00),
    (34, 8, 'P', 62.00), (35, 8, 'P', 58.00);

insert into korva_ven.produto (
    sequencial_produto, codigo_produto, descricao, utiliza_pre_pesagem, id_grupo, sequencial_linha,
    dias_validade, peso_liquido, peso_bruto, codigo_material, codigo_unidade_medida, id_ficha_tecnica,
    id_idioma_etiqueta, forma_movimentacao, movimentacao_producao, fator_rastreabilidade_desossa,
    rendimento_padrao, embalagem_individual, quantidade_embalagem, embalagem_coletiva,
    tara_gancheira, tara_carretilha, tara_vara, id_embalagem, calcula_validade_sobre,
    permite_producao_encomenda, quantidade_caixa_pallet, limite_peso_minimo, limite_peso_maximo,
    quantidade_minima_pecas, quantidade_maxima_pecas, enderecar_automaticamente, formato_padrao_data,
    id_layout_test_padrao, id_layout_test_secundario, id_layout_etq_interna, id_layout_etq_interna_sec,
    id_layout_etq_pallet, id_camara, id_endereco_almoxarifado, registro_rotulo, pertence_varias_familias,
    apuracao_quantidade_expedida, romaneio_composicao, codigo_almoxarifado)
select p.sequencial_produto, p.codigo_produto, p.descricao,
       case when p.tipo in ('R', 'C') then 1 else 0 end,
       g.sequencial_produto,
       p.sequencial_linha,
       p.dias_validade,
       p.peso_liquido,
       p.peso_liquido + e.peso,
       p.codigo_material,
       p.unidade,
       p.id_ficha_tecnica,
       case when p.sequencial_linha = 2 then 2 else 1 end,
       case when p.tipo = 'C' then 'L' else 'C' end,
       case when p.tipo in ('E', 'I') then 'M' else 'A' end,
       case when p.tipo in ('R', 'C') then 1 else 0 end,
       g.rendimento,
       case when p.tipo = 'R' then 0.020 when p.tipo = 'E' then 0.008 else 0 end,
       case when p.tipo = 'R' then 10 when p.tipo = 'E' then 1 else 0 end,
       e.peso,
       case when p.tipo = 'Q' then 1.800 else 0 end,
       case when p.tipo = 'Q' then 0.950 else 0 end,
       0,
       p.id_embalagem,
       case when p.tipo in ('R', 'Q', 'M') then 'A' else 'E' end,
       case when p.tipo in ('R', 'E') then 1 else 0 end,
       case p.id_embalagem when 1 then 48 when 2 then 80 when 3 then 120 when 4 then 40 else 0 end,
       case p.tipo when 'R' then 14 when 'C' then 23 when 'M' then 18 when 'Q' then 15
                   when 'E' then round(p.peso_liquido * 0.97, 3) when 'I' then round(p.peso_liquido * 0.98, 3) end,
       case p.tipo when 'R' then 24 when 'C' then 27 when 'M' then 22 when 'Q' then 200
                   when 'E' then round(p.peso_liquido * 1.03, 3) when 'I' then round(p.peso_liquido * 1.02, 3) end,
       1,
       case when p.tipo = 'R' then 40 when p.tipo = 'Q' then 1 else 999999999 end,
       case when p.tipo = 'C' then 1 else 0 end,
       'DD/MM/YYYY',
       case when p.sequencial_linha = 2 then 4 when p.tipo in ('A', 'S') then null else 1 end,
       case when p.sequencial_linha = 2 then 1 end,
       case when p.tipo in ('A', 'S') then null else 2 end,
       null,
       case when p.tipo in ('A', 'S', 'Q') then null else 3 end,
       case p.tipo when 'R' then 1 when 'C' then 4 when 'M' then 5 when 'Q' then 1 when 'E' then 1 when 'I' then 4 end,
       case p.tipo when 'R' then 1 when 'C' then 5 when 'M' then 7 when 'Q' then 2 when 'E' then 2 when 'I' then 4 end,
       case when p.tipo in ('A', 'S') then null else lpad(p.sequencial_produto::text, 4, '0') || '/2541' end,
       case when p.sequencial_produto between 3 and 8 or p.sequencial_produto = 26 then 1 else 0 end,
       0,
       0,
       case when p.tipo in ('C', 'M', 'I') then 103 when p.tipo in ('A', 'S') then 104 else 101 end
  from demo_produto p
  join korva_ven.embalagem e on e.id_embalagem = p.id_embalagem
  left join demo_grupo g on g.sequencial_produto = p.sequencial_produto;

-- The frozen ribs for export carry a default for every label layout, the
-- second internal label included, so their items come with all six.
update korva_ven.produto set id_layout_etq_interna_sec = 2 where sequencial_produto = 16;

insert into korva_pcp.grupo
    (id_grupo, id_familia, codigo_grupo, tipo_grupo, sequencial_produto, apuracao_rendimento, rendimento_padrao)
select g.sequencial_produto, g.id_familia,
       lpad(g.id_familia::text, 2, '0') || lpad(row_number() over (partition by g.id_familia order by g.sequencial_produto)::text, 2, '0'),
       case when g.apuracao = 'P' then 'PRINCIPAL' else 'SUBPRODUTO' end,
       g.sequencial_produto, g.apuracao, g.rendimento
  from demo_grupo g;

-- Offal and carcass come from bulls and cows alike; trimmings from both quarters.
insert into korva_pcp.grupo
    (id_grupo, id_familia, codigo_grupo, tipo_grupo, sequencial_produto, apuracao_rendimento, rendimento_padrao) values
    (103, 4, '0401', 'SUBPRODUTO', 3, 'R', 0.38),
    (104, 4, '0402', 'SUBPRODUTO', 4, 'R', 1.25),
    (105, 4, '0403', 'SUBPRODUTO', 5, 'R', 0.33),
    (106, 4, '0404', 'SUBPRODUTO', 6, 'R', 0.28),
    (107, 4, '0405', 'SUBPRODUTO', 7, 'R', 1.05),
    (108, 4, '0406', 'PRINCIPAL', 8, 'P', 51.00),
    (126, 2, '0207', 'SUBPRODUTO', 26, 'D', 6.50);

-- Which raw material feeds which yield groups.
insert into korva_pcp.grupo_materia_prima (sequencial_produto, id_grupo)
select 10, g.id_grupo from korva_pcp.grupo g where g.id_familia = 1
union all
select 9, g.id_grupo from korva_pcp.grupo g where g.id_familia = 2
union all
select 11, g.id_grupo from korva_pcp.grupo g where g.id_familia = 2 and g.sequencial_produto in (16, 25, 26)
union all
select 8, g.id_grupo from korva_pcp.grupo g where g.id_familia = 5
union all
select 1, g.id_grupo from korva_pcp.grupo g where g.id_familia = 3
union all
select 2, g.id_grupo from korva_pcp.grupo g where g.id_familia = 4
union all
select s.p, g.id_grupo from korva_pcp.grupo g cross join (values (36), (37)) s(p) where g.id_familia = 6
union all
select s.p, g.id_grupo from korva_pcp.grupo g cross join (values (22), (26)) s(p) where g.id_familia = 7
union all
select 18, g.id_grupo from korva_pcp.grupo g where g.id_familia = 8;

-- Raw materials of each family (by material).
insert into korva_pcp.familia_materia_prima (id_familia, codigo_material) values
    (1, 10010),
    (2, 10009), (2, 10011),
    (3, 2001),
    (4, 2002),
    (5, 10008),
    (6, 2101), (6, 2102),
    (7, 10022), (7, 10026), (7, 10018),
    (8, 10018), (8, 10022);

-- Label registration of the products at Araguaia's inspection service.
insert into korva_ven.produto_registro_rotulo (sequencial_produto, codigo_empresa, registro_rotulo)
select p.sequencial_produto, 2, lpad(p.sequencial_produto::text, 4, '0') || '/4312'
  from korva_ven.produto p
 where p.sequencial_linha in (1, 2, 3, 4, 6);

-- Label languages allowed per product.
insert into korva_ven.produto_pcp (sequencial_produto, id_idioma)
select p.sequencial_produto, i.id_idioma
  from korva_ven.produto p
  join korva_pcp.idioma i
    on i.id_idioma = 1
    or (p.sequencial_linha = 2 and i.id_idioma in (2, 4, 5))
    or (p.sequencial_linha = 1 and i.id_idioma in (2, 3))
 where p.sequencial_linha <> 7;

------------------------------------------------------------------------------
-- Production lines, their processes and who plans on them
------------------------------------------------------------------------------

insert into korva_pcp.linha_producao (
    id_linha_producao, codigo_empresa, descricao, ativa, tipo_processo,
    codigo_almoxarifado_producao, codigo_almoxarifado_insumo, codigo_objeto_custo, codigo_conta_contabil_consumo,
    utiliza_turno_producao, operacao_producao, operacao_reprocesso, operacao_reclassificacao, possui_etapas_producao,
    dias_limite_data_abate, dias_futuro_data_etiqueta, permite_fechar_op_elaboracao, pre_etiqueta_id_tabela_pcp,
    pesagem, gera_requisicao_automatica, forma_entrada_padrao, data_producao_igual_program,
    valida_data_encerramento_op, obriga_ordem_recebimento_op, reabertura_producao,
    lote_abate_etiqueta, lote_abate_etiqueta_op, lote_abate_etiqueta_op_default, informar_qtde_pecas,
    gera_materia_prima_produto, utiliza_un_medida_insumo_cons, utiliza_mix_corte, editar_modificar_tara,
    controlar_insumo, producao_conjunta, permite_informar_dias_validade, ativar_validacao_procedencia,
    tipo_movimentacao_requisicao) values
    (1, 1, 'Abate e Miúdos Bovinos', 1, 'M',
     101, 102, 10, 3111,
     0, 1, 0, 0, 0,
     3, 2, 0, 0,
     0, 0, 'A', 1,
     'N', 0, 2,
     1, 0, 0, 0,
     0, 0, 0, 0,
     1, 0, 0, 0,
     1),
    (2, 1, 'Tendal - Quarteamento', 1, 'T',
     101, 102, 11, 3111,
     0, 1, 0, 0, 0,
     5, 2, 0, 0,
     1, 0, 'A', 1,
     'M', 0, 2,
     1, 1, 1, 1,
     1, 0, 0, 1,
     0, 0, 0, 1,
     1),
    (3, 1, 'Desossa Bovina - Traseiro', 1, 'D',
     101, 102, 12, 3111,
     1, 1, 1, 1, 1,
     7, 3, 1, 1,
     1, 1, 'A', 1,
     'M', 0, 3,
     1, 1, 1, 1,
     1, 0, 0, 1,
     1, 0, 1, 1,
     1),
    (4, 1, 'Desossa Bovina - Dianteiro', 1, 'D',
     101, 102, 12, 3111,
     1, 1, 1, 0, 0,
     7, 3, 0, 0,
     1, 1, 'A', 1,
     'I', 0, 3,
     1, 1, 0, 1,
     1, 0, 1, 0,
     1, 0, 0, 1,
     1),
    (5, 1, 'Embutidos - Linguiças e Salsichas', 1, 'E',
     101, 102, 13, 3112,
     0, 1, 1, 0, 1,
     null, 5, 0, 0,
     0, 1, 'M', 1,
     'N', 1, 2,
     0, 0, 0, 0,
     1, 1, 0, 0,
     1, 0, 1, 0,
     1),
    (6, 1, 'Industrializados - Hambúrguer e Moídos', 1, 'I',
     101, 102, 14, 3111,
     1, 1, 1, 1, 1,
     null, 5, 1, 0,
     0, 1, 'M', 1,
     'M', 0, 5,
     0, 0, 0, 0,
     1, 1, 0, 0,
     1, 0, 1, 0,
     1),
    (7, 1, 'Beneficiamento Externo - Cozidos', 1, 'B',
     101, 102, 15, 3111,
     0, 1, 0, 0, 0,
     null, 10, 0, 0,
     0, 0, 'M', 0,
     'N', 0, 10,
     0, 0, 0, 0,
     0, 0, 0, 0,
     0, 0, 0, 0,
     1),
    (8, 1, 'Desossa Suína', 0, 'D',
     101, 102, 17, 3111,
     0, 1, 0, 0, 0,
     7, 3, 0, 0,
     1, 0, 'A', 1,
     'N', 0, 0,
     0, 0, 0, 0,
     0, 0, 0, 0,
     0, 0, 0, 0,
     1),
    (9, 2, 'Desossa Bovina Araguaia', 1, 'D',
     201, 202, 20, 3111,
     1, 1, 1, 1, 1,
     7, 3, 1, 0,
     1, 1, 'A', 1,
     'M', 0, 3,
     1, 1, 1, 1,
     1, 0, 0, 1,
     1, 0, 1, 1,
     1),
    (10, 2, 'Abate e Miúdos Araguaia', 1, 'M',
     201, 202, 21, 3111,
     0, 1, 0, 0, 0,
     3, 2, 0, 0,
     0, 0, 'A', 1,
     'N', 0, 2,
     1, 0, 0, 0,
     0, 0, 0, 0,
     1, 0, 0, 0,
     1),
    (11, 2, 'Charqueada Araguaia', 1, 'I',
     201, 202, 22, null,
     1, 1, 1, 0, 1,
     null, 10, 0, 0,
     0, 1, 'M', 0,
     'N', 0, 5,
     0, 0, 0, 0,
     1, 1, 0, 0,
     1, 1, 1, 0,
     1),
    (12, 2, 'Tendal Araguaia', 1, 'T',
     201, 202, 21, 3111,
     0, 1, 0, 0, 0,
     5, 2, 0, 0,
     1, 0, 'A', 1,
     'M', 0, 2,
     1, 1, 1, 1,
     1, 0, 0, 1,
     0, 0, 0, 1,
     1);

-- Consumption accounts of inputs for lines without one of their own (the
-- Araguaia jerky line): packaging and inputs by kind, casings on their own
-- account. Araguaia books on the accounts of Campos do Sul, its head office.
insert into korva_pcp.conta_contabil_insumo (codigo_empresa, codigo_material, tipo_material, codigo_conta_contabil) values
    (1, null, 'E', 3111),
    (1, null, 'I', 3112),
    (1, 3101, null, 3113),
    (1, 3102, null, 3113),
    (1, 3103, null, 3113),
    (2, null, 'E', 3111),
    (2, null, 'I', 3112);

insert into korva_pcp.linha_producao_processo (id_linha_producao, id_processo, sequencia, codigo_almoxarifado, agrupar) values
    (3, 1, 1, 104, 1), (3, 2, 2, 101, 1), (3, 3, 3, 101, 1), (3, 4, 4, 101, 2), (3, 5, 5, 101, 3),
    (5, 6, 1, 101, 1), (5, 7, 2, 101, 1), (5, 8, 3, 101, 2), (5, 9, 4, 101, 2), (5, 12, 5, 101, 3),
    (6, 6, 1, 101, 1), (6, 10, 2, 101, 1), (6, 11, 3, 103, 2), (6, 12, 4, 103, 3),
    (9, 1, 1, 204, 1), (9, 2, 2, 201, 1), (9, 3, 3, 201, 1), (9, 4, 4, 201, 2), (9, 5, 5, 201, 3),
    (11, 13, 1, 201, 1), (11, 14, 2, 201, 1), (11, 12, 3, 203, 2);

insert into korva_pcp.usuario_linha_producao (id_linha_producao, usuario)
select l.id_linha_producao, 'PLANEJADOR' from korva_pcp.linha_producao l where l.codigo_empresa = 1
union all
select l.id_linha_producao, 'SUPERVISOR' from korva_pcp.linha_producao l;

insert into korva_pcp.turno_producao (id_turno_producao, descricao) values
    (1, '1º Turno (05:00 às 13:20)'),
    (2, '2º Turno (13:20 às 21:40)'),
    (3, '3º Turno (21:40 às 05:00)'),
    (4, 'Turno Administrativo (08:00 às 17:48)');

insert into korva_pcp.procedencia (id_procedencia, descricao, metodo_custo_mp) values
    (1, 'Abate próprio', 'AB'),
    (2, 'Compra de terceiros (nota fiscal)', 'NF'),
    (3, 'Sobra de produção anterior', 'ANT'),
    (4, 'Lançamento manual', 'MAN'),
    (5, 'Transferência entre unidades', 'CMP');

insert into korva_pcp.parametro_lote
    (id_parametro_lote, numero_lote, descricao, codigo_empresa, operacao, sobra_producao, origem, rendimento) values
    (1, 1, 'Produção - mercado interno', 1, 'PR', 0, 'P', 1),
    (2, 2, 'Produção - exportação União Europeia', 1, 'PR', 0, 'P', 1),
    (3, 3, 'Produção - exportação China e Hong Kong', 1, 'PR', 0, 'P', 1),
    (4, 4, 'Produção - Halal', 1, 'PR', 0, 'P', 1),
    (5, 90, 'Reprocesso', 1, 'RP', 0, 'R', 0),
    (6, 95, 'Reclassificação', 1, 'RC', 0, 'C', 0),
    (7, 99, 'Sobra de produção', 1, 'PR', 1, 'S', 0),
    (11, 1, 'Produção - mercado interno', 2, 'PR', 0, 'P', 1),
    (12, 4, 'Produção - Halal', 2, 'PR', 0, 'P', 1),
    (15, 90, 'Reprocesso', 2, 'RP', 0, 'R', 0),
    (16, 95, 'Reclassificação', 2, 'RC', 0, 'C', 0),
    (17, 99, 'Sobra de produção', 2, 'PR', 1, 'S', 0);

insert into korva_pcp.familia_lote (id_familia, id_parametro_lote)
select f.id_familia, l.id_parametro_lote
  from korva_pcp.familia f
  join korva_pcp.parametro_lote l
    on (l.codigo_empresa = 1 and f.id_familia in (1, 2, 3, 4, 5, 6, 7, 8))
    or (l.codigo_empresa = 2 and f.id_familia in (1, 2, 3, 4, 5, 7))
 where not (f.id_familia in (6, 8) and l.numero_lote in (2, 3, 4));

insert into korva_pcp.parametro_lote_usuario (id_parametro_lote, usuario)
select l.id_parametro_lote, u.usuario
  from korva_pcp.parametro_lote l
  cross join (values ('PLANEJADOR'), ('SUPERVISOR')) u(usuario)
 where l.codigo_empresa = 1 or u.usuario = 'SUPERVISOR';

insert into korva_pcp.parametro_balanca (id_parametro_balanca, nome_alias, utiliza_terminal_desossa) values
    (1, 'DESOSSA-TRASEIRO-01', 1),
    (2, 'DESOSSA-TRASEIRO-02', 1),
    (3, 'DESOSSA-DIANTEIRO-01', 1),
    (4, 'MIUDOS-01', 1),
    (5, 'EXPEDICAO-01', 0),
    (6, 'ARAGUAIA-DESOSSA-01', 1);

insert into korva_pcp.parametro_usuario_liberacao (usuario, tipo_permissao) values
    ('SUPERVISOR', 'A'),
    ('PLANEJADOR', 'L');

insert into korva_pcp.mix_corte (id_mix_corte, descricao) values
    (1, 'Mix churrasco (costela, acém e peito)'),
    (2, 'Mix exportação dianteiro (paleta, acém e músculo)'),
    (3, 'Mix industrial (retalho e acém)');

------------------------------------------------------------------------------
-- Configuration and company parameters
------------------------------------------------------------------------------

insert into korva.config_korva (
    ativa_log_auditoria, utiliza_rendimento, estoque_on_line, gerar_consumo_teorico, versao_controle_estoque,
    utiliza_wf_producao, pcp_centralizado, ativa_cad_produto_suprimento, permite_data_abate_impres_etq)
values (0, 1, 0, 0, 2, 0, 0, 0, 1);

insert into korva_pcp.parametros (
    codigo_empresa, finaliza_ordem_automatico, usa_ordem_producao_generica, filtrar_ordem_venda_linha,
    localiza_materia_prima_desossa, dias_limite_prod_retroativa, utiliza_producao_encomenda,
    relaciona_recepcao_com_op, exige_produto_materia_prima_op, imprime_lote_abate_testeira,
    controla_producao_terminal, certificado_recepcao_etiqueta, id_layout_exp, lote_producao,
    percentual_variacao_peso, informar_layout_reprocesso, exibir_fator_ficha) values
    (1, 0, 0, 1, 1, 5, 1, 1, 1, 1, 1, 1, 1, 'DIARIO', 2.0, 1, 1),
    (2, 0, 1, 1, 0, 3, 0, 0, 0, 0, 0, 0, 6, 'DIARIO', 3.0, 0, 0);

insert into korva_pec.parametros (codigo_empresa, habilitado_ue, hora_inicio_abate, limite_horas_inicio_abate, quantidade_cabeca_abate_hora) values
    (1, 1, '05:30', '02:00', 110),
    (2, 0, '06:00', '02:00', 80);

insert into korva_mat.parametro_materiais (codigo_empresa, utiliza_normativa_brc) values
    (1, 1),
    (2, 0);

insert into korva_ven.parametro_exportacao (codigo_empresa, distribui_producao_encomendada) values
    (1, 1),
    (2, 0);

------------------------------------------------------------------------------
-- Users: companies, permissions, employees
------------------------------------------------------------------------------

insert into korva.usuario_empresa (usuario, codigo_empresa) values
    ('PLANEJADOR', 1),
    ('SUPERVISOR', 1),
    ('SUPERVISOR', 2);

insert into korva.permissao_usuario (usuario, no_insert, no_update, no_delete) values
    ('PLANEJADOR', 0, 0, 0),
    ('SUPERVISOR', 0, 0, 0);

insert into korva_rh.funcionario (id_funcionario, username, encerrar_ordem_producao) values
    (1, 'PLANEJADOR', 1),
    (2, 'SUPERVISOR', 1),
    (3, 'APONTADOR', 0);

insert into korva_ger.objeto_custo_funcionario (codigo_objeto_custo, id_funcionario)
select o.codigo_objeto_custo, f.id_funcionario
  from korva_ger.objeto_custo o
  cross join korva_rh.funcionario f
 where o.ativo = 1
   and (f.username = 'SUPERVISOR' or (f.username = 'PLANEJADOR' and o.codigo_objeto_custo < 20));

------------------------------------------------------------------------------
-- Integration with the outside systems
------------------------------------------------------------------------------

-- The webhook receiver runs beside the demo on 127.0.0.1:8089. Its resources
-- are registered under names the module does not look for ("… (desligado)"),
-- so a demo run sends nothing; renaming a resource to "OrdemProducao" or
-- "Reclassificacao" switches that webhook on. The receiver asks for no
-- password. The outside ERP has no URL, so it is off as well.
insert into korva_mat.integracao_api (id_integracao_api, nome, url, usuario, senha) values
    (1, 'TrevanoxWebhooks', 'http://127.0.0.1:8089/webhooks', 'demo', null),
    (2, 'PROTHEUS', null, null, null);

insert into korva_mat.integracao_recurso (
    id_integracao_recurso, id_integracao_api, nome_recurso, stored_procedure, frequencia, id_job,
    resolve_automatico, ponteiro_integracao, ultima_mensagem) values
    (1, 1, 'OrdemProducao (desligado)', 'ordem-producao', null, null, 'N', null, null),
    (2, 1, 'Reclassificacao (desligado)', 'reclassificacao', null, null, 'N', null, null),
    (3, 2, 'DESOSSA', 'KORVA_PCP.PRC_INTEGRA_PROTHEUS_OP', null, null, 'N', null, null);

------------------------------------------------------------------------------
-- Customers, suppliers, breeders and third parties
------------------------------------------------------------------------------

insert into korva_ven.entidade (id_entidade, codigo_entidade, nome, ativa) values
    (1, 1001, 'Supermercados Bom Preço Ltda', 1),
    (2, 1002, 'Distribuidora de Carnes Pampa Ltda', 1),
    (3, 1003, 'Hong Kong Meat Trading Co. Ltd.', 1),
    (4, 1004, 'Al Noor Foods LLC', 1),
    (5, 1005, 'Fleischhandel Rotterdam B.V.', 1),
    (6, 2001, 'Frigorífico Suinocultura Oeste Ltda', 1),
    (7, 2002, 'Cooperativa Agroindustrial Alto Uruguai', 1),
    (8, 2003, 'Embalagens Serrana Ltda', 1),
    (9, 3001, 'João Carlos Bortolini', 1),
    (10, 3002, 'Agropecuária Santa Rita Ltda', 1),
    (11, 3003, 'Maria Helena Fagundes', 1),
    (12, 3004, 'Lúcio Antunes de Moraes', 1),
    (13, 3005, 'Agropecuária Vale do Araguaia Ltda', 1),
    (14, 4001, 'Campos Gerais Assessoria Pecuária Ltda', 1),
    (15, 5001, 'Cozinha Industrial Sabor do Campo Ltda', 1),
    (16, 5002, 'Charqueada Santa Fé Ltda', 1),
    (17, 1099, 'Açougue Central de Bagé (inativo)', 0);

insert into korva_fin.cliente (codigo_cliente, razao_social, id_entidade) values
    (1, 'Supermercados Bom Preço Ltda', 1),
    (2, 'Distribuidora de Carnes Pampa Ltda', 2),
    (3, 'Hong Kong Meat Trading Co. Ltd.', 3),
    (4, 'Al Noor Foods LLC', 4),
    (5, 'Fleischhandel Rotterdam B.V.', 5),
    (6, 'Cozinha Industrial Sabor do Campo Ltda', 15),
    (7, 'Charqueada Santa Fé Ltda', 16);

insert into korva_mat.fornecedor (codigo_fornecedor, razao_social, sif, orgao_sanitario, id_entidade) values
    (1, 'Frigorífico Suinocultura Oeste Ltda', 1523, 'SIF', 6),
    (2, 'Cooperativa Agroindustrial Alto Uruguai', 2201, null, 7),
    (3, 'Embalagens Serrana Ltda', null, null, 8),
    (4, 'Cozinha Industrial Sabor do Campo Ltda', 3841, 'SIF', 15),
    (5, 'Charqueada Santa Fé Ltda', 615, 'SISBI', 16),
    (6, 'Agropecuária Vale do Araguaia Ltda', null, null, 13);

insert into korva_pec.pecuarista (id_pecuarista, id_entidade) values
    (1, 9), (2, 10), (3, 11), (4, 12), (5, 13);

insert into korva_pec.propriedade_rural (id_propriedade_rural, descricao) values
    (1, 'Fazenda São Jorge - Bagé/RS'),
    (2, 'Estância Santa Rita - Dom Pedrito/RS'),
    (3, 'Fazenda Capão Bonito - Alegrete/RS'),
    (4, 'Fazenda Boa Vista - Rio Verde/GO'),
    (5, 'Fazenda Três Barras - Jataí/GO');

insert into korva_ven.categoria_pedido (sequencial_categoria_pedido, beneficiamento_externo, id_modelo_documento_efd) values
    (1, 0, 1),
    (2, 1, 1);

------------------------------------------------------------------------------
-- Slaughter: destinations, species, cattle purchase orders and lots
------------------------------------------------------------------------------

insert into korva_pec.destino_abate (
    id_destino_abate, sigla, descricao, tipo_destino, ativo, prioridade, data_abate, utiliza_coleta_lote,
    coleta_primeira_caixa_lote, coleta_aleatoria_caixa_lote, coleta_ultima_caixa_lote, qtde_caixa_coleta_lote,
    exige_controle_contra_marca, qtde_maxima_kg_lote, controle_lote_por_op) values
    (1, 'UE', 'União Europeia (Cota Hilton)', 'P', 1, 1, 1, 1, 1, 1, 0, 2, 0, 24000, 1),
    (2, 'CN', 'China e Hong Kong', 'P', 1, 2, 1, 1, 1, 0, 1, 2, 1, 27000, 1),
    (3, 'MI', 'Mercado interno', 'P', 1, 4, 0, 0, 0, 0, 0, 0, 0, null, 0),
    (4, 'HL', 'Halal (países árabes)', 'P', 1, 3, 1, 0, 0, 0, 0, 0, 1, 25000, 0),
    (5, 'CL', 'Chile', 'P', 1, 5, 1, 1, 0, 1, 0, 1, 0, 24000, 0),
    (6, 'US', 'Estados Unidos (aguardando habilitação)', 'P', 0, 9, 1, 1, 1, 1, 1, 3, 0, 20000, 1);

insert into korva_pec.especie_gado (id_especie_gado, descricao, sequencial_produto, codigo_material_recebimento) values
    (1, 'Bovino macho', 1, 2001),
    (2, 'Bovino fêmea', 2, 2002);

-- Campos do Sul slaughters two lots a day (bulls for the Hilton quota, cows
-- for the home market), Araguaia one lot of bulls. Cattle arrive the day
-- before slaughter; lots of the coming days are scheduled but not received.
create temp table demo_oc as
select row_number() over (order by d, s.empresa, s.slot) as id, d, s.empresa, s.slot
  from generate_series(-11, 10) d
 cross join (values (1, 1), (1, 2), (2, 1)) s(empresa, slot);

insert into korva_pec.ordem_compra_gado (
    id_ordem_compra_gado, id_linha_producao, data_abate, id_entidade_acessor, id_entidade_proprietario,
    codigo_empresa, id_propriedade_rural, observacao_recebimento)
select o.id,
       case o.empresa when 1 then 1 else 10 end,
       current_date + o.d + time '05:30',
       case when o.empresa = 1 and o.slot = 1 then 14 end,
       case when o.empresa = 2 then 12 + (o.id % 2) else 9 + ((o.id + o.slot) % 3) end,
       o.empresa,
       case when o.empresa = 2 then 4 + (o.id % 2) else 1 + ((o.id + o.slot) % 3) end,
       case when o.id % 5 = 0 then 'Dois animais em observação no curral de sequestro.' end
  from demo_oc o;

insert into korva_pec.item_ordem_compra_gado (id_item_ordem_compra_gado, id_ordem_compra_gado, id_especie_gado)
select o.id, o.id, case when o.empresa = 1 and o.slot = 2 then 2 else 1 end
  from demo_oc o;

insert into korva_pec.recebimento_gado (id_recebimento_gado, id_ordem_compra_gado)
select o.id, o.id from demo_oc o where o.d <= 1;

insert into korva_pec.item_recebimento_gado (id_item_recebimento_gado, id_recebimento_gado)
select o.id, o.id from demo_oc o where o.d <= 1;

insert into korva_pec.lote_abate (
    id_lote_abate, id_ordem_compra_gado, data, numero_lote, sequencia, situacao_lote, data_inicio, data_fim,
    rastreado, usuario_fechamento, id_destino_abate, observacao, data_fechamento)
select o.id, o.id, current_date + o.d, o.slot, o.slot,
       case when o.d < 0 then 'F' when o.d = 0 and o.slot = 1 then 'A' else 'P' end,
       case when o.d < 0 or (o.d = 0 and o.slot = 1)
            then current_date + o.d + time '05:30' + (o.slot - 1) * interval '3 hours 20 minutes' end,
       case when o.d < 0 then current_date + o.d + time '08:50' + (o.slot - 1) * interval '3 hours 20 minutes' end,
       case when o.empresa = 1 and o.slot = 1 then 1 else 0 end,
       case when o.d < 0 then 'SUPERVISOR' end,
       case when o.empresa = 1 and o.slot = 1 then 1 when o.empresa = 1 then 3 else 4 end,
       case when o.empresa = 1 and o.slot = 1 then 'Animais rastreados SISBOV para a Cota Hilton.'
            when o.empresa = 2 then 'Abate Halal sob supervisão da certificadora.' end,
       case when o.d < 0 then current_date + o.d + time '09:20' + (o.slot - 1) * interval '3 hours 20 minutes' end
  from demo_oc o;

-- Heads per pen: two pens per received lot.
insert into korva_pec.lote_abate_curral (id_lote_abate, id_item_recebimento_gado, quantidade)
select o.id, o.id, p.qtd
  from demo_oc o
 cross join lateral (values (34 + (o.id * 7) % 11), (28 + (o.id * 5) % 13)) p(qtd)
 where o.d <= 1;

------------------------------------------------------------------------------
-- Sales orders, customer orders, export invoices
------------------------------------------------------------------------------

insert into korva_ven.forma_pagamento_exportacao (id_forma_pagamento_exportacao, percentual_adiantamento) values
    (1, 30), (2, 100), (3, 0);

insert into korva_ven.ordem_venda (
    id_ordem_venda, descricao, codigo_empresa, situacao_conclusao_expedicao, id_destino_abate, pais_destino,
    pre_pagamento, referencia_cliente, referencia_planta, id_forma_pagamento_exportacao) values
    (1, 'CT 0001 - Supermercados Bom Preço - cortes resfriados', 1, null, 3, 1058, 'P', 'PED-88451', 'CS-0001', null),
    (2, 'CT 0002 - Hong Kong Meat Trading - dianteiro congelado', 1, null, 2, 3514, 'F', 'HKMT-118', 'CS-0002', 1),
    (3, 'CT 0003 - Al Noor Foods - cortes Halal', 1, null, 4, 2445, 'P', 'ANF-PO-7731', 'CS-0003', 2),
    (4, 'CT 0004 - Distribuidora Pampa - embutidos', 1, null, 3, 1058, 'P', 'DP-2291', 'CS-0004', null),
    (5, 'CT 0005 - Fleischhandel Rotterdam - Cota Hilton', 1, null, 1, 5738, 'P', 'FR-HQ-0415', 'CS-0005', 3),
    (6, 'CT 0101 - Supermercados Bom Preço - charque e cortes Halal', 2, null, 4, 1058, 'P', 'PED-88502', 'CA-0101', null),
    (7, 'CT 0090 - Hong Kong Meat Trading - costela (embarcado)', 1, 1, 2, 3514, 'F', 'HKMT-097', 'CS-0090', 1);

insert into korva_ven.ordem_venda_item (
    id_ordem_venda_item, id_ordem_venda, sequencial_produto, quantidade, valor_unitario, id_ficha_tecnica,
    layout_testeira, layout_interna, tipo_unidade) values
    (1, 1, 12, 4000, 69.90, 5, 1, 2, 'P'),
    (2, 1, 13, 6000, 42.50, 6, 1, 2, 'P'),
    (3, 1, 14, 8000, 49.90, 6, 1, 2, 'P'),
    (4, 1, 15, 3000, 38.90, 6, 1, 2, 'P'),
    (5, 1, 17, 6000, 36.50, 6, 1, 2, 'P'),
    (6, 2, 16, 48000, 5.10, null, 4, 2, 'P'),
    (7, 2, 22, 24000, 4.60, null, 4, 2, 'P'),
    (8, 2, 23, 24000, 4.75, null, 4, 2, 'P'),
    (9, 2, 24, 12000, 4.20, null, 4, 2, 'P'),
    (10, 2, 21, 4000, 5.60, null, 4, 2, 'P'),
    (11, 3, 14, 10000, 8.90, 6, 4, 2, 'P'),
    (12, 3, 13, 10000, 7.80, 6, 4, 2, 'P'),
    (13, 3, 19, 15000, 6.10, null, 4, 2, 'P'),
    (14, 3, 18, 15000, 5.95, null, 4, 2, 'P'),
    (15, 4, 27, 1200, 98.50, 1, 1, 2, 'U'),
    (16, 4, 28, 3000, 41.90, 2, 1, 2, 'U'),
    (17, 4, 29, 1600, 62.00, 1, 1, 2, 'U'),
    (18, 5, 20, 5000, 18.50, 5, 4, 2, 'P'),
    (19, 5, 14, 12000, 11.20, 6, 4, 2, 'P'),
    (20, 5, 12, 4000, 12.40, 5, 4, 2, 'P'),
    (21, 5, 13, 8000, 9.80, 6, 4, 2, 'P'),
    (22, 6, 32, 2400, 54.00, 8, 6, null, 'U'),
    (23, 6, 14, 9000, 48.90, 6, 6, null, 'P'),
    (24, 6, 13, 6000, 41.90, 6, 6, null, 'P'),
    (25, 7, 16, 24000, 4.90, null, 4, 2, 'P');

insert into korva_ven.ordem_venda_contra_marca (id_ordem_venda_contra_marca, id_ordem_venda, contra_marca) values
    (1, 2, 'HKMT-118-A'),
    (2, 2, 'HKMT-118-B'),
    (3, 3, 'ALNOOR-HALAL-07');

insert into korva_ven.ordem_venda_contra_marca_item (id_ov_contra_marca_item, id_ordem_venda_contra_marca, quantidade, id_ordem_venda_item) values
    (1, 1, 30000, 6),
    (2, 2, 18000, 6),
    (3, 1, 24000, 7),
    (4, 3, 10000, 11);

insert into korva_ven.item_distribuicao_producao (id_ordem_venda, codigo_empresa, sequencial_produto, quantidade) values
    (2, 1, 16, 48000),
    (2, 1, 22, 24000),
    (5, 1, 20, 5000),
    (5, 1, 14, 12000),
    (6, 2, 14, 9000);

insert into korva_ven.invoice (id_invoice, id_ordem_venda) values
    (1, 2),
    (2, 3),
    (3, 7);

insert into korva_fin.ordem_pagamento_item (id_ordem_venda, id_invoice, id_ordem_pagamento, tipo, valor_vinculado) values
    (2, 1, 5001, 'A', 95000.00),
    (3, 2, 5002, 'A', 210000.00),
    (7, 3, 4980, 'A', 36720.00);

-- Customer orders produced to order (Campos do Sul works with them).
insert into korva_ven.pedido (
    sequencial_pedido, situacao, situacao_producao, codigo_cliente, data_emissao, data_entrega,
    sequencial_romaneio, codigo_empresa) values
    (1, 'A', 'PL', 1, current_date - 3, current_date + 4, null, 1),
    (2, 'A', 'PR', 2, current_date - 5, current_date + 2, null, 1),
    (3, 'A', 'FI', 1, current_date - 9, current_date - 1, 7001, 1),
    (4, 'A', 'PL', 2, current_date - 1, current_date + 6, null, 1),
    (5, 'C', 'PL', 2, current_date - 20, current_date - 12, null, 1);

insert into korva_ven.item_pedido (
    sequencial_pedido, sequencial_item_pedido, sequencial_produto, produto_encomenda, quantidade, tipo_unidade_medida) values
    (1, 11, 12, 1, 600, 'P'),
    (1, 12, 20, 1, 300, 'P'),
    (2, 21, 27, 1, 200, 'U'),
    (2, 22, 14, 0, 1000, 'P'),
    (3, 31, 13, 1, 800, 'P'),
    (4, 41, 28, 1, 150, 'U'),
    (4, 42, 12, 1, 400, 'P'),
    (5, 51, 17, 1, 500, 'P');

------------------------------------------------------------------------------
-- Product receptions: pork for the sausages, carcasses bought by Araguaia
------------------------------------------------------------------------------

insert into korva_ven.recepcao_produto (
    id_recepcao_produto, codigo_empresa, id_entidade, certificado_sanitario, data_recepcao, numero_nota_entrada,
    tipo_certificado, tipo_rastreabilidade, utiliza_rastreabilidade_abate, id_pecuarista, serie_nota_entrada)
select 12 + d, 1, case when d % 2 = 0 then 6 else 7 end,
       'CSN ' || lpad((4810 + 12 + d)::text, 6, '0') || '/' || case when d % 2 = 0 then '1523' else '2201' end,
       current_date + d + time '07:40', 48100 + 12 + d, 'CSN', 'P', 0, null, '1'
  from generate_series(-11, 0) d;

insert into korva_ven.recepcao_produto (
    id_recepcao_produto, codigo_empresa, id_entidade, certificado_sanitario, data_recepcao, numero_nota_entrada,
    tipo_certificado, tipo_rastreabilidade, utiliza_rastreabilidade_abate, id_pecuarista, serie_nota_entrada) values
    (13, 2, 13, 'GTA 552.118 / CSN 000871', current_date - 2 + time '10:15', 912, 'GTA', 'P', 1, 5, '2');

insert into korva_ven.item_recepcao_produto (
    id_item_recepcao_produto, id_recepcao_produto, sequencial_produto, quantidade, peso, codigo_almoxarifado)
select r.id_recepcao_produto * 10 + i.n, r.id_recepcao_produto, i.produto, i.qtd, i.peso, 104
  from korva_ven.recepcao_produto r
 cross join lateral (values (1, 36, 240, 4800 + r.id_recepcao_produto * 15),
                            (2, 37, 60, 1200 + r.id_recepcao_produto * 5)) i(n, produto, qtd, peso)
 where r.codigo_empresa = 1;

insert into korva_ven.item_recepcao_produto (
    id_item_recepcao_produto, id_recepcao_produto, sequencial_produto, quantidade, peso, codigo_almoxarifado) values
    (131, 13, 10, 40, 2736.5, 204);

insert into korva_pcp.recepcao_item_rastreado (
    id_recepcao_item_rastreado, documento, sif, ignorar_recepcao, id_recepcao_produto, sequencial_produto,
    tipo_documento, data_producao, data_validade, lote)
select r.id_recepcao_produto * 10 + i.n,
       case when i.n = 1 then null else 'NF ' || r.numero_nota_entrada || '-' || i.n end,
       case when r.id_entidade = 6 then 1523 else 2201 end,
       case when i.n = 3 then 1 else 0 end,
       r.id_recepcao_produto, i.produto,
       case when i.n = 1 then null else 'NF' end,
       r.data_recepcao::date - 1, r.data_recepcao::date + 9,
       'L' || to_char(r.data_recepcao, 'YYMMDD') || '-' || i.n
  from korva_ven.recepcao_produto r
 cross join (values (1, 36), (2, 37), (3, 36)) i(n, produto)
 where r.codigo_empresa = 1 and r.data_recepcao >= current_date - 3;

insert into korva_pcp.recepcao_item_rastreado (
    id_recepcao_item_rastreado, documento, sif, ignorar_recepcao, id_recepcao_produto, sequencial_produto,
    tipo_documento, data_producao, data_validade, lote) values
    (131, 'GTA 552.118', null, 0, 13, 10, 'GTA', current_date - 3, current_date + 7, 'VA-' || to_char(current_date - 3, 'DDMMYY'));

------------------------------------------------------------------------------
-- Production orders from ten days ago to ten days ahead
------------------------------------------------------------------------------
-- Each line runs its usual orders every day (external processing every
-- third day, cows and sausages every other day). The state of an order
-- follows its date: finally closed a few days back, production closed in
-- the last days, running today, released for tomorrow, planned afterwards,
-- with the exceptions a real plant has (an order still running from
-- yesterday, a paused line, an order switched off, reprocessing awaiting
-- approval, a cancelled order, generic orders of Araguaia).

create temp table demo_plano (
    id_linha numeric,
    slot int,
    id_familia numeric,
    quantidade numeric,
    descricao varchar,
    numero_lote numeric,
    id_ordem_venda numeric,
    id_idioma numeric,
    cada_dias int,
    id_entidade_terceira numeric,
    lote_abate_slot int,
    primary key (id_linha, slot)
);

insert into demo_plano values
    (1, 1, 3, 360, 'ABATE DE BOVINOS MACHOS', 1, null, 1, 1, null, null),
    (1, 2, 4, 120, 'ABATE DE BOVINOS FÊMEAS', 1, null, 1, 2, null, null),
    (2, 1, 5, 700, 'QUARTEAMENTO DE MEIAS CARCAÇAS', 1, null, 1, 1, null, 1),
    (3, 1, 1, 160, 'DESOSSA TRASEIRO - COTA HILTON UNIÃO EUROPEIA', 2, 5, 2, 1, null, 1),
    (3, 2, 1, 220, 'DESOSSA TRASEIRO - MERCADO INTERNO', 1, 1, 1, 1, null, 2),
    (4, 1, 2, 260, 'DESOSSA DIANTEIRO - EXPORTAÇÃO HONG KONG', 3, 2, 2, 1, null, 2),
    (5, 1, 6, 6000, 'LINGUIÇA TOSCANA E CALABRESA', 1, 4, 1, 1, null, null),
    (5, 2, 6, 4500, 'SALSICHA HOT DOG', 1, 4, 1, 2, null, null),
    (6, 1, 7, 5000, 'HAMBÚRGUER BOVINO 56 G', 1, null, 1, 1, null, null),
    (6, 2, 7, 4000, 'CARNE MOÍDA E ALMÔNDEGAS CONGELADAS', 1, null, 1, 1, null, null),
    (7, 1, 8, 3000, 'CARNE COZIDA EM CUBOS - SABOR DO CAMPO', 1, null, 1, 3, 15, null),
    (9, 1, 1, 140, 'DESOSSA TRASEIRO ARAGUAIA - HALAL', 4, 6, 5, 1, null, 1),
    (9, 2, 2, 150, 'DESOSSA DIANTEIRO ARAGUAIA', 1, null, 1, 1, null, 1),
    (10, 1, 3, 280, 'ABATE E MIÚDOS ARAGUAIA', 1, null, 1, 1, null, null),
    (11, 1, 7, 3000, 'CHARQUE BOVINO TRASEIRO', 1, 6, 1, 1, null, null),
    (12, 1, 5, 500, 'QUARTEAMENTO ARAGUAIA', 1, null, 1, 1, null, 1);

-- What each order produces: product, quantity (kg for "P", boxes for "U").
create temp table demo_item_plano (
    id_linha numeric,
    slot int,
    ordem int,
    sequencial_produto numeric,
    quantidade numeric,
    tipo_unidade char(1)
);

insert into demo_item_plano values
    (1, 1, 1, 8, 100800, 'P'), (1, 1, 2, 3, 680, 'P'), (1, 1, 3, 4, 1980, 'P'), (1, 1, 4, 5, 560, 'P'), (1, 1, 5, 6, 450, 'P'),
    (1, 2, 1, 8, 27600, 'P'), (1, 2, 2, 4, 550, 'P'), (1, 2, 3, 7, 1200, 'P'),
    (2, 1, 1, 9, 43400, 'P'), (2, 1, 2, 10, 47600, 'P'), (2, 1, 3, 11, 12600, 'P'),
    (3, 1, 1, 20, 800, 'P'), (3, 1, 2, 14, 2600, 'P'), (3, 1, 3, 12, 700, 'P'), (3, 1, 4, 13, 1500, 'P'), (3, 1, 5, 26, 900, 'P'),
    (3, 2, 1, 12, 900, 'P'), (3, 2, 2, 13, 2200, 'P'), (3, 2, 3, 14, 3000, 'P'), (3, 2, 4, 15, 700, 'P'), (3, 2, 5, 17, 3600, 'P'),
    (4, 1, 1, 16, 4800, 'P'), (4, 1, 2, 22, 4000, 'P'), (4, 1, 3, 23, 3500, 'P'), (4, 1, 4, 24, 1800, 'P'), (4, 1, 5, 21, 600, 'P'),
    (5, 1, 1, 27, 800, 'U'), (5, 1, 2, 29, 800, 'U'),
    (5, 2, 1, 28, 1500, 'U'),
    (6, 1, 1, 30, 2480, 'U'),
    (6, 2, 1, 31, 250, 'U'), (6, 2, 2, 33, 150, 'U'),
    (7, 1, 1, 34, 1900, 'P'), (7, 1, 2, 35, 1100, 'P'),
    (9, 1, 1, 14, 2200, 'P'), (9, 1, 2, 13, 1100, 'P'), (9, 1, 3, 17, 1800, 'P'), (9, 1, 4, 18, 1300, 'P'), (9, 1, 5, 19, 1100, 'P'),
    (9, 2, 1, 22, 2500, 'P'), (9, 2, 2, 23, 2000, 'P'), (9, 2, 3, 16, 2400, 'P'), (9, 2, 4, 25, 1100, 'P'),
    (10, 1, 1, 8, 78400, 'P'), (10, 1, 2, 3, 530, 'P'), (10, 1, 3, 4, 1540, 'P'), (10, 1, 4, 5, 430, 'P'),
    (11, 1, 1, 32, 300, 'U'),
    (12, 1, 1, 9, 31000, 'P'), (12, 1, 2, 10, 34000, 'P'), (12, 1, 3, 11, 9000, 'P');

-- Raw material of each order: product, quantity (pieces or kg), unit,
-- origin and where it comes from (ABATE = yesterday's slaughter lot,
-- RECEPCAO = the day's pork reception, SOBRA = leftovers of an earlier order).
create temp table demo_mp_plano (
    id_linha numeric,
    slot int,
    ordem int,
    sequencial_produto numeric,
    quantidade numeric,
    unidade varchar,
    id_procedencia numeric,
    fonte varchar
);

insert into demo_mp_plano values
    (2, 1, 1, 8, 700, 'PC', 1, 'ABATE'),
    (3, 1, 1, 10, 160, 'PC', 1, 'ABATE'),
    (3, 2, 1, 10, 220, 'PC', 1, 'ABATE'),
    (3, 2, 2, 26, 12, 'CX', 3, 'SOBRA'),
    (4, 1, 1, 9, 260, 'PC', 1, 'ABATE'),
    (4, 1, 2, 11, 260, 'PC', 1, 'ABATE'),
    (5, 1, 1, 36, 4800, 'KG', 2, 'RECEPCAO'),
    (5, 1, 2, 37, 1200, 'KG', 2, 'RECEPCAO'),
    (5, 2, 1, 36, 2500, 'KG', 2, 'RECEPCAO'),
    (5, 2, 2, 37, 450, 'KG', 2, 'RECEPCAO'),
    (5, 2, 3, 26, 1100, 'KG', 5, 'INTERNO'),
    (6, 1, 1, 26, 3100, 'KG', 1, 'INTERNO'),
    (6, 1, 2, 22, 1900, 'KG', 1, 'INTERNO'),
    (6, 2, 1, 26, 2800, 'KG', 1, 'INTERNO'),
    (6, 2, 2, 22, 1200, 'KG', 1, 'INTERNO'),
    (9, 1, 1, 10, 140, 'PC', 1, 'ABATE'),
    (9, 2, 1, 9, 150, 'PC', 1, 'ABATE'),
    (9, 2, 2, 11, 150, 'PC', 1, 'ABATE'),
    (11, 1, 1, 18, 5400, 'KG', 5, 'INTERNO'),
    (12, 1, 1, 8, 500, 'PC', 1, 'ABATE');

create temp table demo_op (
    id numeric primary key,
    id_linha numeric,
    slot int,
    d int,                      -- days from today; null for generic orders
    estado varchar,             -- FECHADA, ENCERRADA, RODANDO, DESATIVADA, PAUSADA, PROGRAMADA, CANCELADA, AGUARDANDO
    operacao char(1),
    descricao varchar,
    justificativa varchar,
    id_familia numeric,
    quantidade numeric,
    numero_lote numeric,
    id_ordem_venda numeric,
    id_idioma numeric,
    id_entidade_terceira numeric,
    lote_abate_slot int,
    liberado int,
    fator numeric               -- this day's share of the line's usual quantities
);

insert into demo_op (id, id_linha, slot, d, estado, operacao, descricao, justificativa, id_familia, quantidade,
                     numero_lote, id_ordem_venda, id_idioma, id_entidade_terceira, lote_abate_slot, liberado, fator)
select nextval('korva_pcp.sq_tabela_pcp'), o.*
  from (
    select p.id_linha, p.slot, g.d,
           case
               when g.d <= -4 then 'FECHADA'
               when g.d = -1 and p.id_linha = 5 and p.slot = 1 then 'RODANDO'
               when g.d = -1 and p.id_linha = 6 and p.slot = 2 then 'DESATIVADA'
               when g.d < 0 then 'ENCERRADA'
               when g.d = 0 and p.id_linha = 4 then 'PAUSADA'
               when g.d = 0 then 'RODANDO'
               when g.d = 3 and p.id_linha = 9 and p.slot = 2 then 'PAUSADA'
               else 'PROGRAMADA'
           end,
           'P',
           p.descricao,
           null::varchar,
           p.id_familia,
           round(p.quantidade * (0.9 + ((g.d + 20) % 5) * 0.05)),
           p.numero_lote, p.id_ordem_venda, p.id_idioma, p.id_entidade_terceira, p.lote_abate_slot,
           case when g.d <= 0 then 1
                when g.d = 1 and l.tipo_processo in ('D', 'M', 'T') then 1
                else 0 end,
           0.9 + ((g.d + 20) % 5) * 0.05
      from demo_plano p
      join korva_pcp.linha_producao l on l.id_linha_producao = p.id_linha
     cross join generate_series(-10, 10) g(d)
     where (g.d + 30) % p.cada_dias = 0
     order by g.d, p.id_linha, p.slot
  ) o;

-- Orders outside the daily routine.
insert into demo_op (id, id_linha, slot, d, estado, operacao, descricao, justificativa, id_familia, quantidade,
                     numero_lote, id_ordem_venda, id_idioma, id_entidade_terceira, lote_abate_slot, liberado, fator)
select nextval('korva_pcp.sq_tabela_pcp'), o.*
  from (values
    (3, 3, -2, 'FECHADA', 'C', 'RECLASSIFICAÇÃO DE FRALDINHA PARA RETALHO INDUSTRIAL', null::varchar, 1, 0, 95, null::int, 1, null::int, 2, 1, 1.0),
    (3, 4, 2, 'AGUARDANDO', 'R', 'REPROCESSO DE CONTRAFILÉ COM EMBALAGEM VIOLADA',
     'Caixas com perda de vácuo identificadas na expedição; reembalar e reetiquetar.', 1, 0, 90, 1, 1, null, 2, 0, 1.0),
    (6, 3, 3, 'AGUARDANDO', 'R', 'REPROCESSO DE HAMBÚRGUER FORA DO PADRÃO DE PESO',
     'Lote com hambúrgueres abaixo de 54 g na checagem de peso; remoer e reformar.', 7, 400, 90, null, 1, null, null, 0, 1.0),
    (5, 3, 4, 'CANCELADA', 'P', 'SALSICHA HOT DOG - CANCELADA POR FALTA DE TRIPA CELULÓSICA', null, 6, 4500, 1, 4, 1, null, null, 0, 1.0),
    (9, 3, null, 'PROGRAMADA', 'P', 'DESOSSA TRASEIRO - PROGRAMAÇÃO GENÉRICA DA SEMANA', null, 1, 600, 1, null, 1, null, 1, 0, 3.0),
    (11, 3, null, 'PROGRAMADA', 'P', 'CHARQUE - PEDIDOS EM CARTEIRA', null, 7, 6000, 1, 6, 1, 16, null, 0, 2.0),
    (10, 3, null, 'PAUSADA', 'P', 'MIÚDOS - ESTOQUE REGULADOR', null, 3, 200, 1, null, 1, null, null, 0, 0.7),
    (9, 4, null, 'ENCERRADA', 'P', 'DESOSSA DIANTEIRO - PROGRAMAÇÃO GENÉRICA ENCERRADA', null, 2, 300, 1, null, 1, null, 1, 1, 1.5)
  ) o(id_linha, slot, d, estado, operacao, descricao, justificativa, id_familia, quantidade,
      numero_lote, id_ordem_venda, id_idioma, id_entidade_terceira, lote_abate_slot, liberado, fator);

-- Items and raw material of the orders outside the daily routine.
insert into demo_item_plano values
    (3, 3, 1, 26, 650, 'P'),
    (3, 4, 1, 14, 480, 'P'),
    (6, 3, 1, 30, 200, 'U'),
    (5, 3, 1, 28, 1500, 'U'),
    (9, 3, 1, 14, 2200, 'P'), (9, 3, 2, 13, 1100, 'P'), (9, 3, 3, 17, 1800, 'P'),
    (11, 3, 1, 32, 600, 'U'),
    (10, 3, 1, 4, 1500, 'P'), (10, 3, 2, 3, 500, 'P'),
    (9, 4, 1, 22, 2500, 'P'), (9, 4, 2, 23, 2000, 'P');

insert into demo_mp_plano values
    (3, 3, 1, 15, 680, 'KG', 4, 'INTERNO'),
    (3, 4, 1, 14, 480, 'KG', 3, 'SOBRA'),
    (6, 3, 1, 30, 400, 'KG', 3, 'SOBRA'),
    (9, 3, 1, 10, 420, 'PC', 1, 'ABATE'),
    (9, 4, 1, 9, 300, 'PC', 1, 'ABATE');

-- Derived values of every order: company, dates, closing and release.
create temp table demo_op_dados as
select o.id,
       l.codigo_empresa,
       l.tipo_processo,
       current_date + o.d as dia,
       case when o.estado in ('FECHADA', 'ENCERRADA') then 'C'
            when o.estado = 'PAUSADA' then 'P'
            when o.estado = 'CANCELADA' then 'X'
            when o.estado = 'AGUARDANDO' then 'W'
            else 'A' end as situacao,
       -- created two days ahead; future orders were all created by now
       case when o.d is null then current_date - 6 + time '09:40'
            when o.d <= 1 then current_date + o.d - 2 + time '14:05'
            else current_date - 1 + time '14:05' end
           + (o.slot * 7 + o.id_linha::int * 3) * interval '1 minute' as data_abertura,
       case when o.estado in ('FECHADA', 'ENCERRADA')
            then coalesce(current_date + o.d, current_date - 2) + time '16:40' + o.slot * interval '25 minutes' end as data_encerramento,
       case when o.estado = 'FECHADA'
            then coalesce(current_date + o.d, current_date - 2) + 1 + time '10:15' + o.id_linha::int * interval '4 minutes' end as data_fechamento,
       case when o.estado = 'FECHADA' and coalesce(o.d, -10) <= -5
            then coalesce(current_date + o.d, current_date - 2) + 1 end as data_finalizacao_consumo,
       case when o.liberado = 1
            then least(coalesce(current_date + o.d, current_date), current_date) - 1 + time '17:30'
                 + o.id_linha::int * interval '2 minutes' end as data_liberado,
       (select pl.id_parametro_lote from korva_pcp.parametro_lote pl
         where pl.codigo_empresa = l.codigo_empresa and pl.numero_lote = o.numero_lote) as id_parametro_lote,
       case when l.utiliza_turno_producao = 1 then 1 else 0 end as turno1,
       case when l.utiliza_turno_producao = 1 and (o.slot = 1 or l.tipo_processo = 'I') then 1 else 0 end as turno2,
       case when l.utiliza_turno_producao = 1 and l.tipo_processo = 'I' and o.slot = 1 and coalesce(o.d, 0) % 2 = 0 then 1 else 0 end as turno3,
       0 as turno4
  from demo_op o
  join korva_pcp.linha_producao l on l.id_linha_producao = o.id_linha;

alter table demo_op_dados add primary key (id);

-- Mother orders: today's industrialised orders, tomorrow's hindquarter deboning.
create temp table demo_mae as
select nextval('korva_pcp.sq_tabela_pcp_mae') as id_tabela_pcp_mae, m.*
  from (values
    (6, 0, 7, 'INDUSTRIALIZADOS DO DIA - HAMBÚRGUER E MOÍDOS', 'SUPERVISOR'),
    (3, 1, 1, 'DESOSSA DE TRASEIROS - CARREGAMENTO DE SEXTA', 'PLANEJADOR')
  ) m(id_linha, d, id_familia, descricao, usuario);

insert into korva_pcp.tabela_pcp_mae (
    id_tabela_pcp_mae, codigo_empresa, descricao, id_linha_producao, data_programacao, id_familia,
    data_criacao, usuario_criacao)
select m.id_tabela_pcp_mae, l.codigo_empresa, m.descricao, m.id_linha, current_date + m.d, m.id_familia,
       current_date + m.d - 2 + time '15:20', m.usuario
  from demo_mae m
  join korva_pcp.linha_producao l on l.id_linha_producao = m.id_linha;

insert into korva_pcp.tabela_pcp (
    id_tabela_pcp, codigo_empresa, situacao, prioridade, origem, descricao, operacao, justificativa_reprocesso,
    data_abertura, data_programacao, id_familia, quantidade, id_linha_producao, finaliza_ordem_automatico,
    data_encerramento, data_fechamento, usuario_fechamento, data_finalizacao_consumo, usuario_finalizacao_consumo,
    lote_abate_etiqueta, turno1, turno2, turno3, turno4, ativa_entrada, ativa_saida,
    liberado, data_liberado, usuario_liberado, id_entidade_terceira, id_recepcao_produto, id_ordem_venda,
    id_tabela_pcp_mae, producao_conjunta, data_criacao)
select o.id, x.codigo_empresa, x.situacao,
       row_number() over (partition by o.id_linha order by x.dia nulls first, o.slot, o.id),
       case when x.tipo_processo = 'D' then 'P' else x.tipo_processo end,
       o.descricao, o.operacao, o.justificativa,
       x.data_abertura, x.dia, o.id_familia, o.quantidade, o.id_linha, p.finaliza_ordem_automatico,
       x.data_encerramento, x.data_fechamento, case when x.data_fechamento is not null then 'SUPERVISOR' end,
       x.data_finalizacao_consumo, case when x.data_finalizacao_consumo is not null then 'PLANEJADOR' end,
       coalesce(l.lote_abate_etiqueta_op_default, 0), x.turno1, x.turno2, x.turno3, x.turno4, 0, 0,
       o.liberado, x.data_liberado,
       case when o.liberado = 1 then case when x.codigo_empresa = 2 or o.id_linha in (3, 4) then 'SUPERVISOR' else 'PLANEJADOR' end end,
       o.id_entidade_terceira,
       case when o.id_linha = 5 then 12 + least(coalesce(o.d, 0), 0) end,
       o.id_ordem_venda,
       m.id_tabela_pcp_mae,
       coalesce(l.producao_conjunta, 0),
       case when o.operacao = 'C' then x.data_abertura end
  from demo_op o
  join demo_op_dados x on x.id = o.id
  join korva_pcp.linha_producao l on l.id_linha_producao = o.id_linha
  join korva_pcp.parametros p on p.codigo_empresa = x.codigo_empresa
  left join demo_mae m on m.id_linha = o.id_linha and m.d = o.d and m.id_familia = o.id_familia and o.slot <= 2;

-- Items of every order.
insert into korva_pcp.item_tabela_pcp (
    id_item_tabela_pcp, id_tabela_pcp, codigo_empresa, id_parametro_lote, id_idioma, id_layout_exp,
    sequencial_produto, contra_marca, situacao, data_producao, dias_congelamento, dias_validade,
    limite_minimo_peso, limite_maximo_peso, tara_embalagem, percentual_variacao_embalagem, tara_ordem_producao,
    qtd_minima_pecas, qtd_maxima_pecas, quantidade_caixas_pa, quantidade_produzir, tipo_unidade_medida,
    valor_unitario_dolar, especificacao_produto, inicio_producao, tolerancia, rastreabilidade, data_etiqueta,
    imprime_validade, formato_data_etiqueta, imprime_data_producao, id_layout_exp_reprocesso, data_abate, sexo,
    id_contrato, percentual_desossa, observacao, imprime_rastreabilidade, sif, codigo_logistica, registro_rotulo,
    fator_rastreabilidade_desossa, imprime_etiqueta_pallet, quantidade_produzida_pallet, unidade_produzida_pallet,
    imprimir_data_abate_reprocesso, prioridade_producao, id_layout_etq_interna, id_layout_exp_secundario,
    id_layout_etq_interna_sec, id_layout_etiqueta_pallet, enderecar_automaticamente, id_endereco_almoxarifado,
    id_processo, id_linha_producao_destino, id_processo_destino, gera_consumo_auto_op_destino,
    turno1, turno2, turno3, turno4, pallet_distinto, id_ov_contra_marca_item, sequencial_pedido, id_ordem_venda,
    quantidade_produzida, pecas_produzidas, id_turno_producao, id_ordem_producao_processo)
select nextval('korva_pcp.sq_item_tabela_pcp'), s.*
  from (
    select o.id,
           x.codigo_empresa,
           x.id_parametro_lote,
           o.id_idioma,
           case when x.codigo_empresa = 2 then 6 when o.id_idioma = 2 then 4 else 1 end,
           ip.sequencial_produto,
           case when o.id_linha = 4 and ip.sequencial_produto in (16, 22) then 'HKMT-118-A' end,
           case when x.situacao in ('C', 'P') then x.situacao else 'A' end,
           x.dia,
           case when dp.tipo in ('C', 'M') then 2 else 0 end,
           p.dias_validade,
           p.limite_peso_minimo, p.limite_peso_maximo,
           coalesce(p.embalagem_individual, 0) * coalesce(p.quantidade_embalagem, 0) + coalesce(p.embalagem_coletiva, 0),
           pr.percentual_variacao_peso,
           e.peso,
           p.quantidade_minima_pecas, p.quantidade_maxima_pecas,
           null::numeric,
           case when ip.tipo_unidade = 'U' then round(ip.quantidade * o.fator) else round(ip.quantidade * o.fator, -1) end,
           ip.tipo_unidade,
           ovi.valor_unitario_usd,
           case dp.tipo when 'R' then 'Embalado a vácuo, resfriado de 0 a 4 °C'
                        when 'C' then 'Congelado a -18 °C ou inferior'
                        when 'M' then 'Miúdo congelado em bloco'
                        when 'E' then 'Manter refrigerado de 0 a 4 °C' end,
           x.dia + time '05:30',
           case when ip.tipo_unidade = 'U' then 0 else 2 end,
           case when dp.tipo in ('R', 'C', 'M', 'Q')
                then lpad(e2.sif::text, 4, '0')
                     || to_char(coalesce(x.dia, current_date) - case when x.tipo_processo = 'M' then 0 else 1 end, 'DDMMYY')
                     || 'ØØØØ' end,
           x.dia,
           1,
           case when o.id_linha = 4 then 'YYYY/MM/DD' else 'DD/MM/YYYY' end,
           1,
           case when o.operacao = 'R' then 5 end,
           case when x.tipo_processo = 'M' then x.dia when dp.tipo in ('R', 'C', 'Q') then x.dia - 1 end,
           case when dp.tipo in ('R', 'C', 'M', 'Q') then case when o.id_familia = 4 then 'F' else 'M' end end,
           null::numeric,
           0,
           case when o.id_linha = 3 and ip.sequencial_produto = 20 then 'Separar peças acima de 2 kg para a Cota Hilton.'
                when o.id_linha = 5 and ip.sequencial_produto = 29 then 'Defumação em lenha de eucalipto certificado.' end,
           case when dp.tipo in ('R', 'C', 'M', 'Q') then 1 else 0 end,
           e2.sif,
           ip.ordem % 10,
           coalesce(rr.registro_rotulo, p.registro_rotulo),
           p.fator_rastreabilidade_desossa,
           case when p.forma_movimentacao = 'L' then 1 else 0 end,
           case when p.forma_movimentacao = 'L' then p.quantidade_caixa_pallet end,
           'C',
           0,
           ip.ordem,
           2,
           p.id_layout_test_secundario,
           null::numeric,
           case when p.forma_movimentacao = 'L' then 3 end,
           -- an item stored at an address is addressed automatically there
           case when x.codigo_empresa = 2 or p.id_endereco_almoxarifado is not null then 1 else 0 end,
           case when x.codigo_empresa = 2 then case when dp.tipo in ('C', 'I') then 9 else 8 end
                else p.id_endereco_almoxarifado end,
           -- the last step of the group the raw material enters
           (select lp.id_processo from korva_pcp.linha_producao_processo lp
             where lp.id_linha_producao = o.id_linha
               and lp.agrupar = (select lp0.agrupar from korva_pcp.linha_producao_processo lp0
                                  where lp0.id_linha_producao = o.id_linha order by lp0.sequencia limit 1)
             order by lp.sequencia desc limit 1),
           case when o.id_linha = 3 and ip.sequencial_produto = 26 then 6 end,
           case when o.id_linha = 3 and ip.sequencial_produto = 26 then 6 end,
           case when o.id_linha = 3 and ip.sequencial_produto = 26 then 1 else 0 end,
           x.turno1, x.turno2, x.turno3, x.turno4,
           0,
           case when o.id_linha = 4 and ip.sequencial_produto = 16 then 1
                when o.id_linha = 4 and ip.sequencial_produto = 22 then 3 end,
           case when o.id_linha = 5 and o.slot = 1 and o.d in (0, 1) and ip.sequencial_produto = 27 then 2
                when o.id_linha = 3 and o.slot = 2 and o.d = -2 and ip.sequencial_produto = 13 then 3
                when o.id_linha = 3 and o.slot = 2 and o.d = 3 and ip.sequencial_produto = 12 then 1 end,
           ovi.id_ordem_venda,
           case when x.situacao = 'C' and p.movimentacao_producao = 'M'
                then case when ip.tipo_unidade = 'U' then round(ip.quantidade * o.fator * 0.97)
                          else round(ip.quantidade * o.fator * 0.97, 1) end end,
           case when x.situacao = 'C' and p.movimentacao_producao = 'M'
                then round(ip.quantidade * o.fator * 0.97 * case when ip.tipo_unidade = 'U' then 1 else 1 / p.peso_liquido end) end,
           case when x.situacao = 'C' and p.movimentacao_producao = 'M' then 1 end,
           null::numeric
      from demo_op o
      join demo_op_dados x on x.id = o.id
      join demo_item_plano ip on ip.id_linha = o.id_linha and ip.slot = o.slot
      join korva_ven.produto p on p.sequencial_produto = ip.sequencial_produto
      join demo_produto dp on dp.sequencial_produto = p.sequencial_produto
      join korva_ven.embalagem e on e.id_embalagem = p.id_embalagem
      join korva_fis.empresa e2 on e2.codigo_empresa = x.codigo_empresa
      join korva_pcp.parametros pr on pr.codigo_empresa = x.codigo_empresa
      left join korva_ven.produto_registro_rotulo rr
        on rr.sequencial_produto = p.sequencial_produto and rr.codigo_empresa = x.codigo_empresa
      left join lateral (
            select i.id_ordem_venda,
                   case when i.id_ordem_venda in (2, 3, 5) then i.valor_unitario end as valor_unitario_usd
              from korva_ven.ordem_venda_item i
             where i.id_ordem_venda = o.id_ordem_venda and i.sequencial_produto = ip.sequencial_produto
             limit 1) ovi on true
     order by o.id, ip.ordem
  ) s;

-- A sales order asks at least what the plants planned of it, rounded up to
-- the thousand, so its items can still be changed.
update korva_ven.ordem_venda_item ovi
   set quantidade = a.planejado
  from (select ovi2.id_ordem_venda_item,
               ceil(pkg_ordem_venda.total_alocado(ovi2.id_ordem_venda, ovi2.sequencial_produto, 0) / 1000) * 1000
                 as planejado
          from korva_ven.ordem_venda_item ovi2) a
 where a.id_ordem_venda_item = ovi.id_ordem_venda_item
   and a.planejado > ovi.quantidade;

-- Every plant that plans a sales order's product has its share of it
-- distributed (the sales order's quantity, where no share was set above).
insert into korva_ven.item_distribuicao_producao (id_ordem_venda, codigo_empresa, sequencial_produto, quantidade)
select ovi.id_ordem_venda, l.codigo_empresa, ovi.sequencial_produto, max(ovi.quantidade)
  from korva_pcp.item_tabela_pcp i
  join korva_pcp.tabela_pcp t on t.id_tabela_pcp = i.id_tabela_pcp
  join korva_pcp.linha_producao l on l.id_linha_producao = t.id_linha_producao
  join korva_ven.ordem_venda_item ovi
    on ovi.id_ordem_venda = coalesce(nullif(t.id_ordem_venda, 0), i.id_ordem_venda)
   and ovi.sequencial_produto = i.sequencial_produto
 where not exists (select 1 from korva_ven.item_distribuicao_producao d
                    where d.id_ordem_venda = ovi.id_ordem_venda and d.codigo_empresa = l.codigo_empresa
                      and d.sequencial_produto = ovi.sequencial_produto)
 group by ovi.id_ordem_venda, l.codigo_empresa, ovi.sequencial_produto;

-- Araguaia plans the chuck of the forequarter deboning in two days by the
-- share of the deboned meat it takes: 80 % of what the order's quarters
-- yield of it (quarters × average weight of the family × yield of the
-- product), the quantity the item editor computes from that share.
update korva_pcp.item_tabela_pcp i
   set percentual_desossa = 80,
       quantidade_produzir = round(80 / 100.0 * (t.quantidade * f.peso_medio * p.rendimento_padrao / 100), 3)
  from demo_op o, korva_pcp.tabela_pcp t, korva_pcp.familia f, korva_ven.produto p
 where o.id_linha = 9 and o.slot = 2 and o.d = 2
   and t.id_tabela_pcp = o.id
   and f.id_familia = t.id_familia
   and i.id_tabela_pcp = t.id_tabela_pcp
   and p.sequencial_produto = i.sequencial_produto
   and p.sequencial_produto = 22;

-- Raw material of every order that consumes it.
insert into korva_pcp.ordem_producao (
    id_ordem_producao, id_tabela_pcp, codigo_empresa, id_procedencia, quantidade, placa, data, situacao, usuario,
    observacao, numero_certificado, data_abate, sif, id_recepcao_produto, id_lote_abate, id_linha_producao_abate,
    sequencial_produto, sobra, ignora_pesagem_conferencia, ignora_leitura_etiqueta, id_parametro_lote, id_processo,
    codigo_unidade_medida, turno1, turno2, turno3, turno4, id_recepcao_item_rastreado)
select nextval('korva_pcp.sq_ordem_producao'), s.*
  from (
    select o.id,
           x.codigo_empresa,
           mp.id_procedencia,
           round(mp.quantidade * o.fator),
           case when mp.fonte = 'RECEPCAO' then case when r.id_entidade = 6 then 'IWE-4B21' else 'JBX-7C30' end end,
           coalesce(x.dia, current_date),
           'P',
           case when x.codigo_empresa = 2 then 'SUPERVISOR' else 'PLANEJADOR' end,
           case when mp.fonte = 'SOBRA' then 'Sobra da produção anterior, reaproveitada conforme procedimento de reprocesso.'
                when mp.fonte = 'RECEPCAO' then 'Temperatura na recepção: 3,5 °C.' end,
           case when mp.fonte = 'RECEPCAO' then r.certificado_sanitario end,
           case when mp.fonte = 'ABATE' then la.data
                when mp.fonte = 'RECEPCAO' then r.data_recepcao::date - 1 end,
           case when mp.fonte = 'RECEPCAO' then case when r.id_entidade = 6 then 1523 else 2201 end else e.sif end,
           case when mp.fonte = 'RECEPCAO' then r.id_recepcao_produto end,
           la.id_lote_abate,
           case when mp.fonte = 'ABATE' then case when x.codigo_empresa = 1 then 1 else 10 end end,
           mp.sequencial_produto,
           case when mp.fonte = 'SOBRA' then 1 else 0 end,
           0,
           case when mp.fonte = 'INTERNO' then 1 else 0 end,
           x.id_parametro_lote,
           (select lp.id_processo from korva_pcp.linha_producao_processo lp
             where lp.id_linha_producao = o.id_linha
             order by lp.sequencia limit 1),
           mp.unidade,
           x.turno1, x.turno2, x.turno3, x.turno4,
           case when mp.fonte = 'RECEPCAO' then
               (select ri.id_recepcao_item_rastreado from korva_pcp.recepcao_item_rastreado ri
                 where ri.id_recepcao_produto = r.id_recepcao_produto
                   and ri.sequencial_produto = mp.sequencial_produto
                   and ri.ignorar_recepcao = 0
                 order by ri.id_recepcao_item_rastreado limit 1) end
      from demo_op o
      join demo_op_dados x on x.id = o.id
      join demo_mp_plano mp on mp.id_linha = o.id_linha and mp.slot = o.slot
      join korva_fis.empresa e on e.codigo_empresa = x.codigo_empresa
      left join korva_ven.recepcao_produto r
        on mp.fonte = 'RECEPCAO' and r.id_recepcao_produto = 12 + least(coalesce(o.d, 0), 0)
      left join lateral (
            select l.id_lote_abate, l.data
              from korva_pec.lote_abate l
              join korva_pec.ordem_compra_gado oc on oc.id_ordem_compra_gado = l.id_ordem_compra_gado
             where mp.fonte = 'ABATE'
               and oc.codigo_empresa = x.codigo_empresa
               and l.data = coalesce(x.dia, current_date) - 1
               and l.numero_lote = coalesce(o.lote_abate_slot, 1)
             limit 1) la on true
     order by o.id, mp.ordem
  ) s;

-- Slaughter lots, terminals and allowed destinations of the deboning raw material.
insert into korva_pcp.ordem_producao_lote (id_ordem_producao_lote, id_ordem_producao, id_linha_producao_abate, id_lote_abate)
select nextval('korva_pcp.sq_ordem_producao_lote'), s.*
  from (select op.id_ordem_producao, op.id_linha_producao_abate, op.id_lote_abate
          from korva_pcp.ordem_producao op
         where op.id_lote_abate is not null
         order by op.id_ordem_producao) s;

insert into korva_pcp.ordem_producao_terminal (id_ordem_producao_terminal, id_ordem_producao, id_parametro_balanca)
select nextval('korva_pcp.sq_ordem_producao_terminal'), s.*
  from (select op.id_ordem_producao, b.id_parametro_balanca
          from korva_pcp.ordem_producao op
          join korva_pcp.tabela_pcp t on t.id_tabela_pcp = op.id_tabela_pcp
          join korva_pcp.parametro_balanca b
            on (t.id_linha_producao = 3 and b.id_parametro_balanca in (1, 2))
            or (t.id_linha_producao = 4 and b.id_parametro_balanca = 3)
            or (t.id_linha_producao = 9 and b.id_parametro_balanca = 6)
         where op.id_lote_abate is not null
         order by op.id_ordem_producao, b.id_parametro_balanca) s;

insert into korva_pcp.ordem_producao_procedencia (id_ordem_producao_procedencia, id_ordem_producao, id_destino_abate)
select nextval('korva_pcp.sq_ordem_producao_procedencia'), s.*
  from (select op.id_ordem_producao, d.id_destino_abate
          from korva_pcp.ordem_producao op
          join korva_pcp.tabela_pcp t on t.id_tabela_pcp = op.id_tabela_pcp
          join korva_pec.destino_abate d
            on (t.id_ordem_venda = 5 and d.id_destino_abate = 1)
            or (t.id_ordem_venda = 2 and d.id_destino_abate in (1, 2))
            or (t.id_ordem_venda = 6 and d.id_destino_abate = 4)
         where op.id_lote_abate is not null
         order by op.id_ordem_producao, d.id_destino_abate) s;

-- Inputs: what the technical sheet asks per kilo of product (components
-- expanded), or the usual packaging of products without a sheet.
create temp table demo_insumo_produto as
with recursive arvore as (
    select p.sequencial_produto, fi.tipo, fi.codigo_material, fi.id_ficha_tecnica_componente,
           fi.quantidade::numeric as fator, fi.permite_alteracao
      from korva_ven.produto p
      join korva_pcp.ficha_tecnica_item fi on fi.id_ficha_tecnica = p.id_ficha_tecnica
    union all
    select a.sequencial_produto, fi.tipo, fi.codigo_material, fi.id_ficha_tecnica_componente,
           a.fator * fi.quantidade, fi.permite_alteracao
      from arvore a
      join korva_pcp.ficha_tecnica_item fi on fi.id_ficha_tecnica = a.id_ficha_tecnica_componente
     where a.tipo = 'C'
)
select a.sequencial_produto, a.codigo_material, sum(a.fator) as fator,
       max(coalesce(a.permite_alteracao, 0)) as permite_alteracao
  from arvore a
  join korva_mat.material m on m.codigo_material = a.codigo_material
 where a.tipo = 'M' and m.tipo_material in ('E', 'I')
 group by a.sequencial_produto, a.codigo_material
union all
select p.sequencial_produto, k.codigo_material, k.fator, 0
  from demo_produto p
  join (values ('M', 3001, 0.05), ('M', 3006, 0.05), ('M', 3007, 0.05),
               ('Q', 3007, 0.0154),
               ('C', 3004, 0.04), ('C', 3006, 0.04), ('C', 3007, 0.04), ('C', 3009, 0.0012),
               ('B', 3002, 0.1), ('B', 3006, 0.1), ('B', 3007, 0.1)) k(tipo, codigo_material, fator)
    on k.tipo = case when p.sequencial_produto in (34, 35) then 'B' else p.tipo end
 where p.id_ficha_tecnica is null;

insert into korva_pcp.item_tabela_pcp_insumo (
    id_item_tabela_pcp_insumo, id_tabela_pcp, id_tabela_pcp_encerramento, sequencial_produto, codigo_material,
    codigo_unidade_medida, descartar, requisicao, consumo_previsto, consumo_teorico, consumo_real,
    codigo_almoxarifado, codigo_conta_contabil, codigo_objeto_custo, usuario, data_criacao, origem, especie,
    permite_alteracao, codigo_almoxarifado_anterior, codigo_objeto_custo_anterior, insumo_rastreado)
select nextval('korva_pcp.sq_item_tabela_pcp_insumo'), s.*
  from (
    select t.id_tabela_pcp,
           null::numeric,
           case when l.producao_conjunta = 1 then null else i.sequencial_produto end,
           m.codigo_material,
           m.codigo_unidade_medida,
           0,
           case when l.id_linha_producao = 5 and m.tipo_material = 'I' and m.codigo_material not between 3101 and 3103 then 1 else 0 end,
           c.previsto,
           case when t.liberado = 1 and t.data_programacao <= current_date then c.previsto else 0 end,
           case when t.situacao = 'C'
                then round(c.previsto * (1 + ((i.id_item_tabela_pcp + m.codigo_material) % 9 - 4) / 200.0), 3)
                else 0 end,
           l.codigo_almoxarifado_insumo,
           case when m.tipo_material = 'E' then 3111
                when m.codigo_material between 3101 and 3103 then 3113
                else 3112 end,
           l.codigo_objeto_custo,
           case when t.codigo_empresa = 2 then 'SUPERVISOR' else 'PLANEJADOR' end,
           t.data_abertura + interval '3 minutes',
           'A',
           case when m.tipo_material = 'E' then 'E' else 'I' end,
           ip.permite_alteracao,
           case when t.data_finalizacao_consumo is not null then l.codigo_almoxarifado_insumo end,
           case when t.data_finalizacao_consumo is not null then l.codigo_objeto_custo end,
           case when m.codigo_material = 3101 and pm.utiliza_normativa_brc = 1 then 1 else 0 end
      from korva_pcp.tabela_pcp t
      join korva_pcp.linha_producao l on l.id_linha_producao = t.id_linha_producao
      join korva_mat.parametro_materiais pm on pm.codigo_empresa = t.codigo_empresa
      join korva_pcp.item_tabela_pcp i on i.id_tabela_pcp = t.id_tabela_pcp
      join korva_ven.produto p on p.sequencial_produto = i.sequencial_produto
      join demo_insumo_produto ip on ip.sequencial_produto = i.sequencial_produto
      join korva_mat.material m on m.codigo_material = ip.codigo_material
     cross join lateral (
            select case when m.codigo_unidade_medida = 'UN'
                        then ceil(ip.fator * i.quantidade_produzir * case when i.tipo_unidade_medida = 'U' then p.peso_liquido else 1 end)
                        else round(ip.fator * i.quantidade_produzir * case when i.tipo_unidade_medida = 'U' then p.peso_liquido else 1 end, 3)
                   end as previsto) c
     order by t.id_tabela_pcp, i.id_item_tabela_pcp, m.codigo_material
  ) s;

-- Inputs the planners added by hand: liquid smoke for the calabresa, stretch
-- film for the deboning pallets.
insert into korva_pcp.item_tabela_pcp_insumo (
    id_item_tabela_pcp_insumo, id_tabela_pcp, id_tabela_pcp_encerramento, sequencial_produto, codigo_material,
    codigo_unidade_medida, descartar, requisicao, consumo_previsto, consumo_teorico, consumo_real,
    codigo_almoxarifado, codigo_conta_contabil, codigo_objeto_custo, usuario, data_criacao, origem, especie,
    permite_alteracao, codigo_almoxarifado_anterior, codigo_objeto_custo_anterior, insumo_rastreado)
select nextval('korva_pcp.sq_item_tabela_pcp_insumo'), s.*
  from (
    select t.id_tabela_pcp, null::numeric, i.sequencial_produto, m.codigo_material, m.codigo_unidade_medida,
           0, 0,
           c.previsto,
           case when t.liberado = 1 and t.data_programacao <= current_date then c.previsto else 0 end,
           case when t.situacao = 'C' then round(c.previsto * 1.04, 3) else 0 end,
           l.codigo_almoxarifado_insumo,
           case when m.tipo_material = 'E' then 3111 else 3112 end,
           l.codigo_objeto_custo,
           'PLANEJADOR',
           t.data_abertura + interval '25 minutes',
           'M',
           case when m.tipo_material = 'E' then 'E' else 'I' end,
           1,
           case when t.data_finalizacao_consumo is not null then l.codigo_almoxarifado_insumo end,
           case when t.data_finalizacao_consumo is not null then l.codigo_objeto_custo end,
           0
      from korva_pcp.tabela_pcp t
      join korva_pcp.linha_producao l on l.id_linha_producao = t.id_linha_producao
      join korva_pcp.item_tabela_pcp i on i.id_tabela_pcp = t.id_tabela_pcp
      join korva_mat.material m
        on (t.id_linha_producao = 5 and i.sequencial_produto = 29 and m.codigo_material = 3121)
        or (t.id_linha_producao = 3 and i.prioridade_producao = 1 and m.codigo_material = 3009)
     cross join lateral (
            select case when m.codigo_material = 3121 then round(i.quantidade_produzir * 2.5 * 0.002, 3)
                        else round(t.quantidade * 0.02, 3) end as previsto) c
     where t.situacao <> 'X'
     order by t.id_tabela_pcp, m.codigo_material
  ) s;

-- Closings: one final closing per closed order; the hamburger line closes
-- part of its production while still preparing (month end), so some of its
-- orders also have a partial closing before the final one.
insert into korva_pcp.tabela_pcp_encerramento (
    id_tabela_pcp_encerramento, id_tabela_pcp, data_encerramento, usuario_encerramento, data_fechamento,
    usuario_fechamento, data_finalizacao_consumo, usuario_finalizacao_consumo, tipo_encerramento)
select nextval('korva_pcp.sq_tabela_pcp_encerramento'), s.*
  from (
    select t.id_tabela_pcp,
           case when e.tipo = 'E' then t.data_programacao else date_trunc('day', t.data_encerramento) end,
           case when t.codigo_empresa = 2 then 'SUPERVISOR' else 'PLANEJADOR' end,
           case when e.tipo = 'E' then t.data_programacao + time '18:00' else t.data_fechamento end,
           case when e.tipo = 'E' or t.data_fechamento is not null then 'SUPERVISOR' end,
           case when e.tipo = 'E' then t.data_programacao else t.data_finalizacao_consumo end,
           case when e.tipo = 'E' or t.data_finalizacao_consumo is not null then 'PLANEJADOR' end,
           e.tipo
      from korva_pcp.tabela_pcp t
      join (values ('E', 1), ('F', 2)) e(tipo, ordem)
        on e.tipo = 'F'
        or (t.id_linha_producao = 6 and t.data_programacao between current_date - 6 and current_date - 5)
     where t.situacao = 'C'
     order by t.id_tabela_pcp, e.ordem
  ) s;

-- Production history. Periods are minutes from midnight of the programming
-- day; an end of -1 is the moment production was closed, no end a period
-- still running. Closing production ends the running period as a stop ("P").
create temp table demo_hist_padrao (padrao varchar, n int, situacao char(1), inicio int, fim int, motivo varchar);

insert into demo_hist_padrao values
    ('FECHADO', 1, 'A', 330, 600, null),
    ('FECHADO', 2, 'P', 600, 640, 'Parada para higienização da linha'),
    ('FECHADO', 3, 'P', 640, -1, null),
    ('FECHADO_I', 1, 'E', 310, 360, null),
    ('FECHADO_I', 2, 'A', 360, 820, null),
    ('FECHADO_I', 3, 'S', 820, 910, null),
    ('FECHADO_I', 4, 'P', 910, -1, null),
    ('RODANDO', 1, 'A', 330, null, null),
    ('ATRASADO', 1, 'A', 330, 780, null),
    ('ATRASADO', 2, 'P', 780, 840, 'Falta de tripa natural no almoxarifado'),
    ('ATRASADO', 3, 'A', 840, null, null),
    ('RODANDO_I_A', 1, 'E', 310, 360, null),
    ('RODANDO_I_A', 2, 'A', 360, null, null),
    ('RODANDO_I_E', 1, 'E', 390, null, null),
    ('RODANDO_I_S', 1, 'E', 300, 340, null),
    ('RODANDO_I_S', 2, 'A', 340, 660, null),
    ('RODANDO_I_S', 3, 'S', 660, null, null),
    ('DESATIVADO', 1, 'E', 390, 430, null),
    ('DESATIVADO', 2, 'A', 430, 840, null),
    ('DESATIVADO', 3, 'S', 840, 930, null),
    ('DESATIVADO', 4, 'P', 930, null, 'Aguardando liberação do laboratório (análise microbiológica)'),
    ('PAUSADO', 1, 'A', 330, 490, null),
    ('PAUSADO', 2, 'P', 490, null, 'Quebra da serra de fita; aguardando a manutenção');

create temp table demo_op_historico as
select o.id,
       case when o.estado in ('FECHADA', 'ENCERRADA') and x.tipo_processo = 'I' then 'FECHADO_I'
            when o.estado in ('FECHADA', 'ENCERRADA') then 'FECHADO'
            when o.estado = 'RODANDO' and o.d < 0 then 'ATRASADO'
            when o.estado = 'RODANDO' and x.tipo_processo = 'I' and o.id_linha = 11 then 'RODANDO_I_S'
            when o.estado = 'RODANDO' and x.tipo_processo = 'I' and o.slot = 1 then 'RODANDO_I_A'
            when o.estado = 'RODANDO' and x.tipo_processo = 'I' then 'RODANDO_I_E'
            when o.estado = 'RODANDO' then 'RODANDO'
            when o.estado = 'DESATIVADA' then 'DESATIVADO'
            when o.estado = 'PAUSADA' and o.liberado = 1 then 'PAUSADO'
       end as padrao,
       -- today's industrialised orders are switched on through the history
       -- package itself when the database has it
       (o.estado = 'RODANDO' and o.d = 0 and x.tipo_processo = 'I') as pela_rotina
  from demo_op o
  join demo_op_dados x on x.id = o.id;

delete from demo_op_historico where padrao is null;

update demo_op_historico
   set pela_rotina = false
 where to_regproc('pkg_historico_horas_tabela_pcp.ativa_desativa') is null;

insert into korva_pcp.historico_horas_tabela_pcp (id_tabela_pcp, data_inicio, data_fim, situacao, usuario_fim, motivo_parada)
select t.id_tabela_pcp,
       coalesce(t.data_programacao, t.data_encerramento::date) + hp.inicio * interval '1 minute',
       case when hp.fim = -1 then t.data_encerramento
            when hp.fim is not null then coalesce(t.data_programacao, t.data_encerramento::date) + hp.fim * interval '1 minute' end,
       hp.situacao,
       case when hp.fim is not null then case when t.codigo_empresa = 2 then 'SUPERVISOR' else 'PLANEJADOR' end end,
       hp.motivo
  from demo_op_historico oh
  join korva_pcp.tabela_pcp t on t.id_tabela_pcp = oh.id
  join demo_hist_padrao hp on hp.padrao = oh.padrao
 where not oh.pela_rotina
 order by t.id_tabela_pcp, hp.n;

-- Today's industrialised orders are switched on by the supervisor through
-- the package: input then output for the first hamburger order, input only
-- for the second, and the jerked-beef order already draining its output.
do $$
declare
    v_ordens numeric[];
    v_lados text[];
    v_procedimento boolean;
begin
    select p.prokind = 'p' into v_procedimento
      from pg_proc p
     where p.oid = to_regproc('pkg_historico_horas_tabela_pcp.ativa_desativa');
    if v_procedimento is null then
        return;
    end if;
    -- one switch per element, in order
    select array_agg(oh.id order by oh.id, l.n), array_agg(l.lado order by oh.id, l.n)
      into v_ordens, v_lados
      from demo_op_historico oh
     cross join lateral unnest(case oh.padrao
                                   when 'RODANDO_I_A' then array['E', 'S']
                                   when 'RODANDO_I_E' then array['E']
                                   else array['E', 'S', 'E'] end) with ordinality l(lado, n)
     where oh.pela_rotina;
    -- switched as the supervisor would, when the supervisor may run it
    if has_function_privilege('supervisor', to_regproc('pkg_historico_horas_tabela_pcp.ativa_desativa'), 'execute') then
        execute 'set session authorization supervisor';
    end if;
    for i in 1 .. coalesce(array_length(v_ordens, 1), 0) loop
        if v_procedimento then
            execute 'call pkg_historico_horas_tabela_pcp.ativa_desativa($1, null, $2)' using v_ordens[i], v_lados[i];
        else
            execute 'select pkg_historico_horas_tabela_pcp.ativa_desativa($1, null, $2)' using v_ordens[i], v_lados[i];
        end if;
    end loop;
    execute 'reset session authorization';
end
$$;

-- The sides of an order follow its running period.
update korva_pcp.tabela_pcp t
   set ativa_entrada = case when h.situacao in ('A', 'E') then 1 else 0 end,
       ativa_saida = case when h.situacao in ('A', 'S') then 1 else 0 end
  from korva_pcp.historico_horas_tabela_pcp h
 where h.id_tabela_pcp = t.id_tabela_pcp
   and h.data_fim is null
   and h.id_historico_horas_tabela_pcp = (select max(h2.id_historico_horas_tabela_pcp)
                                            from korva_pcp.historico_horas_tabela_pcp h2
                                           where h2.id_tabela_pcp = t.id_tabela_pcp);

-- Release history: every released order was released once; tomorrow's
-- Hilton order was released yesterday and taken back this morning.
insert into korva_pcp.tabela_pcp_liberacao (id_tabela_pcp_liberacao, id_tabela_pcp, data, usuario, estacao_trabalho, liberado)
select nextval('korva_pcp.sq_tabela_pcp_liberacao'), s.*
  from (
    select t.id_tabela_pcp, t.data_liberado, t.usuario_liberado,
           case when t.usuario_liberado = 'SUPERVISOR' then 'SUP-NOTEBOOK02' else 'PCP-PLANEJAMENTO01' end,
           1
      from korva_pcp.tabela_pcp t
     where t.liberado = 1
    union all
    select t.id_tabela_pcp, current_date - 1 + v.hora, v.usuario, v.estacao, v.liberado
      from korva_pcp.tabela_pcp t
      join demo_op o on o.id = t.id_tabela_pcp
     cross join (values (time '16:05', 'PLANEJADOR', 'PCP-PLANEJAMENTO01', 1),
                        (time '18:10', 'SUPERVISOR', 'SUP-NOTEBOOK02', 0)) v(hora, usuario, estacao, liberado)
     where o.id_linha = 3 and o.slot = 1 and o.d = 2
     order by 1, 2
  ) s;

-- Production entry lots (pallets labelled on the floor) of the products
-- booked automatically: all of a closed order, part of a running one.
create temp table demo_lote as
select i.id_item_tabela_pcp, i.id_tabela_pcp, i.sequencial_produto, i.id_parametro_lote,
       t.data_programacao, t.codigo_empresa, l.codigo_almoxarifado_producao, p.peso_liquido,
       k.n, c.total / c.lotes as peso
  from korva_pcp.item_tabela_pcp i
  join korva_pcp.tabela_pcp t on t.id_tabela_pcp = i.id_tabela_pcp
  join korva_pcp.linha_producao l on l.id_linha_producao = t.id_linha_producao
  join korva_ven.produto p on p.sequencial_produto = i.sequencial_produto
  join demo_op_historico oh on oh.id = t.id_tabela_pcp
 cross join lateral (
        select i.quantidade_produzir
               * case when oh.padrao like 'FECHADO%' then 0.96 + (i.id_item_tabela_pcp % 7) / 100.0
                      when oh.padrao in ('PAUSADO') then 0.20
                      when oh.padrao in ('DESATIVADO', 'ATRASADO') then 0.85
                      else 0.40 end as total,
               least(8, greatest(1, ceil(i.quantidade_produzir / 1500.0)))::int as lotes) c
 cross join generate_series(1, c.lotes) k(n)
 where p.movimentacao_producao = 'A'
   and t.data_programacao is not null;

insert into korva_pcp.lote_entrada (
    id_lote_entrada, id_tabela_pcp, id_item_tabela_pcp, sequencial_produto, id_parametro_lote, producao, cancelado,
    especie_movimento, data_producao, quantidade, peso, sequencial_pedido, id_rastreio_origem, id_item_recepcao_produto,
    id_item_lote_devolucao, codigo_almoxarifado)
select coalesce((select max(le.id_lote_entrada) from korva_pcp.lote_entrada le), 0)
           + row_number() over (order by d.id_item_tabela_pcp, d.n),
       d.id_tabela_pcp, d.id_item_tabela_pcp, d.sequencial_produto, d.id_parametro_lote, 1,
       case when d.n = 1 and d.id_item_tabela_pcp % 11 = 0 then 1 else 0 end,
       'PRD',
       d.data_programacao + time '07:00' + d.n * interval '47 minutes',
       greatest(1, round(d.peso / d.peso_liquido)),
       round(d.peso, 2),
       null, null, null, null,
       d.codigo_almoxarifado_producao
  from demo_lote d;

-- Slaughter lots printed on the deboning pallets.
insert into korva_pcp.lote_entrada_lote_abate (id_lote_entrada, id_lote_abate)
select distinct le.id_lote_entrada, op.id_lote_abate
  from korva_pcp.lote_entrada le
  join korva_pcp.ordem_producao op on op.id_tabela_pcp = le.id_tabela_pcp
 where op.id_lote_abate is not null;

-- Today's Hilton deboning: the floor has booked what its pallets of
-- striploin hold so far on the item, and has printed the internal labels
-- of the tenderloin packs, which keep that item on the order.
update korva_pcp.item_tabela_pcp i
   set (quantidade_produzida, pecas_produzidas) =
       (select sum(le.peso), sum(le.quantidade)
          from korva_pcp.lote_entrada le
         where le.id_item_tabela_pcp = i.id_item_tabela_pcp
           and le.producao = 1 and le.cancelado = 0)
  from demo_op o
 where o.id_linha = 3 and o.slot = 1 and o.d = 0
   and i.id_tabela_pcp = o.id
   and i.sequencial_produto = 14;

insert into korva_pcp.impressao_etiqueta_interna (id_item_tabela_pcp)
select i.id_item_tabela_pcp
  from demo_op o
  join korva_pcp.item_tabela_pcp i on i.id_tabela_pcp = o.id and i.sequencial_produto = 20
 cross join generate_series(1, 3)
 where o.id_linha = 3 and o.slot = 1 and o.d = 0;

-- Deboning weighings of the quarters that entered the running and closed orders.
insert into korva_pec.pesagem_desossa (
    id_pesagem_desossa, id_tipificacao_gado, id_especie_gado, id_qualidade_carcaca, id_ordem_producao, numero, peso,
    usuario, sequencial_produto, id_parametro_lote, data_movimento, id_local_producao, forma_entrada,
    id_endereco_almoxarifado, id_lote_entrada, id_registro_abate, etiqueta_rastreabilidade, banda,
    tara_gancheira, tara_carretilha, tara_gancheira_produto, tara_carretilha_produto, id_tabela_pcp_encerramento)
select nextval('korva_pec.sq_pesagem_desossa'), s.*
  from (
    select null::numeric, ioc.id_especie_gado, null::numeric, op.id_ordem_producao, k.n,
           round(p.peso_liquido * (0.94 + ((op.id_ordem_producao + k.n * 3) % 13) / 100.0) + 2.75, 3),
           'APONTADOR', op.sequencial_produto, op.id_parametro_lote,
           t.data_programacao + time '05:40' + k.n * interval '3 minutes',
           null::numeric,
           case when t.id_linha_producao = 9 and k.n = 6 then 'M' else 'A' end,
           null::numeric, null::numeric, null::numeric,
           lpad(e.sif::text, 4, '0') || to_char(op.data_abate, 'DDMMYY') || lpad(la.numero_lote::text, 2, '0')
               || lpad((op.id_ordem_producao * 10 + k.n)::text, 6, '0'),
           case when k.n % 2 = 0 then '2' else '1' end,
           1.800, 0.950, 1.800, 0.950,
           (select max(en.id_tabela_pcp_encerramento) from korva_pcp.tabela_pcp_encerramento en
             where en.id_tabela_pcp = t.id_tabela_pcp and en.tipo_encerramento = 'F')
      from korva_pcp.ordem_producao op
      join korva_pcp.tabela_pcp t on t.id_tabela_pcp = op.id_tabela_pcp
      join demo_op_historico oh on oh.id = t.id_tabela_pcp
      join korva_fis.empresa e on e.codigo_empresa = t.codigo_empresa
      join korva_ven.produto p on p.sequencial_produto = op.sequencial_produto
      join korva_pec.lote_abate la on la.id_lote_abate = op.id_lote_abate
      join korva_pec.item_ordem_compra_gado ioc on ioc.id_ordem_compra_gado = la.id_ordem_compra_gado
     cross join generate_series(1, 6) k(n)
     where t.id_linha_producao in (3, 4, 9)
     order by op.id_ordem_producao, k.n
  ) s;

-- Stored yields of the finally closed deboning orders.
insert into korva_pcp.tabela_pcp_rendimento (id_tabela_pcp_rendimento, sequencial_produto, id_tabela_pcp, quantidade, peso)
select nextval('korva_pcp.sq_tabela_pcp_rendimento'), s.*
  from (
    select le.sequencial_produto, le.id_tabela_pcp, 0, sum(le.peso)
      from korva_pcp.lote_entrada le
      join korva_pcp.tabela_pcp t on t.id_tabela_pcp = le.id_tabela_pcp
     where t.data_fechamento is not null
       and t.origem = 'P'
       and le.cancelado = 0
     group by le.id_tabela_pcp, le.sequencial_produto
     order by le.id_tabela_pcp, le.sequencial_produto
  ) s;

-- Gross requirements of the last days and the coming ones.
insert into korva_pcp.necessidade_bruta (id_item_tabela_pcp, processado)
select i.id_item_tabela_pcp, case when t.data_programacao <= current_date then 1 else 0 end
  from korva_pcp.item_tabela_pcp i
  join korva_pcp.tabela_pcp t on t.id_tabela_pcp = i.id_tabela_pcp
 where t.data_programacao >= current_date - 3;

-- The forequarter line plans by cut mixes.
insert into korva_pcp.item_tabela_pcp_mix (
    id_item_tabela_pcp_mix, id_tabela_pcp, id_mix_corte, id_procedencia, id_parametro_lote, data_abate, quantidade_programada)
select nextval('korva_pcp.sq_item_tabela_pcp_mix'), s.*
  from (
    select t.id_tabela_pcp, m.id_mix_corte, 1, x.id_parametro_lote, t.data_programacao::date - 1, m.qtd
      from korva_pcp.tabela_pcp t
      join demo_op_dados x on x.id = t.id_tabela_pcp
     cross join (values (1, 9600), (2, 6300)) m(id_mix_corte, qtd)
     where t.id_linha_producao = 4
       and t.data_programacao >= current_date
     order by t.id_tabela_pcp, m.id_mix_corte
  ) s;

-- External processing: meat shipped to the cook-house with an outgoing
-- invoice, cooked goods, service and inputs back with an incoming one.
insert into korva_mat.material
    (codigo_material, nome, codigo_unidade_medida, situacao, tipo_material, id_layout_exp, id_tipo_item_efd, codigo_almoxarifado) values
    (3301, 'Serviço de cozimento industrial (beneficiamento)', 'KG', 'A', 'S', null, 5, 102),
    (3302, 'Condimento para carne cozida', 'KG', 'A', 'I', null, 5, 102);

create temp table demo_benef as
select row_number() over (order by t.id_tabela_pcp) as n, t.id_tabela_pcp, t.data_programacao::date as data_programacao, t.situacao, t.quantidade
  from korva_pcp.tabela_pcp t
 where t.id_linha_producao = 7
   and t.data_programacao <= current_date;

insert into korva_mat.nota_saida (
    sequencial_nota_saida, especie, serie, nota_saida, situacao, sequencial_categoria_pedido, codigo_cliente,
    data_emissao, data_saida, codigo_empresa)
select 1000 + b.n, 'NF-e', '1', 71200 + b.n, 'I', 2, 6, b.data_programacao - 1 + time '15:30', b.data_programacao - 1 + time '16:10', 1
  from demo_benef b;

insert into korva_nfe.nota (id_nota, sequencial_nota_saida, sequencial_nota_entrada, id_modelo_documento_efd, forma_emissao)
select 1000 + b.n, 1000 + b.n, null, 1, '1' from demo_benef b;

insert into korva_nfe.item_nota (id_item_nota, codigo_material, quantidade, unidade_medida, cfop, tipo_retorno_producao_externa, id_nota)
select 10000 + b.n * 10 + k.n, k.material, round(b.quantidade * k.fator, 1), 'KG', '5901', null, 1000 + b.n
  from demo_benef b
 cross join (values (1, 10018, 1.05), (2, 10022, 0.55)) k(n, material, fator);

insert into korva_pcp.tabela_pcp_rem_beneficiamento (id_tabela_pcp_rem_benefi, id_tabela_pcp, sequencial_nota_saida, usuario, data_criacao)
select nextval('korva_pcp.sq_tabela_pcp_rem_benef'), s.*
  from (select b.id_tabela_pcp, 1000 + b.n, 'PLANEJADOR', b.data_programacao - 1
          from demo_benef b order by b.n) s;

insert into korva_mat.nota_entrada (
    sequencial_nota_entrada, especie, serie, nota_entrada, situacao, sequencial_categoria_entrada, codigo_fornecedor,
    data_emissao, data_entrada, codigo_empresa)
select 2000 + b.n, 'NF-e', '1', 3300 + b.n, 'F', 1, 4, b.data_programacao + 1 + time '11:00', b.data_programacao + 1 + time '14:30', 1
  from demo_benef b
 where b.situacao = 'C';

insert into korva_nfe.nota (id_nota, sequencial_nota_saida, sequencial_nota_entrada, id_modelo_documento_efd, forma_emissao)
select 2000 + b.n, null, 2000 + b.n, 1, '1' from demo_benef b where b.situacao = 'C';

insert into korva_nfe.item_nota (id_item_nota, codigo_material, quantidade, unidade_medida, cfop, tipo_retorno_producao_externa, id_nota)
select 20000 + b.n * 10 + k.n, k.material, round(b.quantidade * k.fator, 1), k.unidade, k.cfop, k.tipo, 2000 + b.n
  from demo_benef b
 cross join (values (1, 10034, 0.62, 'KG', '5902', 'MP'),
                    (2, 10035, 0.36, 'KG', '5902', 'MP'),
                    (3, 3301, 1.00, 'KG', '5124', 'SV'),
                    (4, 3302, 0.01, 'KG', '5124', 'IS'),
                    (5, 3002, 0.10, 'UN', '5124', 'EB')) k(n, material, fator, unidade, cfop, tipo)
 where b.situacao = 'C';

insert into korva_pcp.tabela_pcp_ret_beneficiamento (
    id_tabela_pcp_ret_benefi, id_tabela_pcp, sequencial_nota_entrada, tipo_retorno, usuario, data_criacao)
select nextval('korva_pcp.sq_tabela_pcp_ret_benef'), s.*
  from (select b.id_tabela_pcp, 2000 + b.n, 'A', 'PLANEJADOR', b.data_programacao + 1
          from demo_benef b where b.situacao = 'C' order by b.n) s;

-- Requisitions of the sausage condiments, and the tracked casings they used.
insert into korva_mat.requisicao (id_requisicao, tipo_requisicao, id_tabela_pcp)
select row_number() over (order by t.id_tabela_pcp), 'M', t.id_tabela_pcp
  from korva_pcp.tabela_pcp t
 where t.id_linha_producao = 5 and t.situacao = 'C';

insert into korva_mat.item_requisicao (id_requisicao, codigo_material, codigo_almoxarifado, quantidade_retirada)
select r.id_requisicao, ins.codigo_material, ins.codigo_almoxarifado, sum(ins.consumo_real)
  from korva_mat.requisicao r
  join korva_pcp.item_tabela_pcp_insumo ins on ins.id_tabela_pcp = r.id_tabela_pcp
 where ins.requisicao = 1
 group by r.id_requisicao, ins.codigo_material, ins.codigo_almoxarifado;

insert into korva_pcp.entrada_insumos_rastreados (id_item_tabela_pcp_insumos, quantidade)
select ins.id_item_tabela_pcp_insumo, round(ins.consumo_real * k.parte, 3)
  from korva_pcp.item_tabela_pcp_insumo ins
 cross join (values (0.6), (0.4)) k(parte)
 where ins.insumo_rastreado = 1 and ins.consumo_real > 0;

-- The hamburger line closes its orders while they are still being made:
-- today's first order has a partial closing still open, whose inputs the
-- database computed; today's second order has none yet.
insert into korva_pcp.tabela_pcp_encerramento (
    id_tabela_pcp_encerramento, id_tabela_pcp, data_encerramento, usuario_encerramento, tipo_encerramento)
select nextval('korva_pcp.sq_tabela_pcp_encerramento'), o.id, current_date, 'PLANEJADOR', 'E'
  from demo_op o
 where o.id_linha = 6 and o.d = 0 and o.slot = 1;

do $$
declare
    e record;
begin
    for e in select en.id_tabela_pcp, en.id_tabela_pcp_encerramento
               from korva_pcp.tabela_pcp_encerramento en
               join korva_pcp.tabela_pcp t on t.id_tabela_pcp = en.id_tabela_pcp
              where t.id_linha_producao = 6 and t.situacao = 'A'
    loop
        call pkg_tabela_pcp.calc_ficha_tecnica_consum_parc(e.id_tabela_pcp, 0, e.id_tabela_pcp_encerramento);
        update korva_pcp.item_tabela_pcp_insumo i
           set usuario = 'PLANEJADOR'
         where i.id_tabela_pcp_encerramento = e.id_tabela_pcp_encerramento;
    end loop;
end
$$;

-- Raw material to generate from the technical sheets ("Atualizar
-- Matéria-Prima"): on the sausage line and on the hamburger line, a copy
-- of the line's last planned order whose items all have a sheet, with the
-- same items and no raw material yet.
create temp table demo_mp_ficha as
select m.id_tabela_pcp as modelo, nextval('korva_pcp.sq_tabela_pcp') as id
  from (select distinct on (t.id_linha_producao) t.id_tabela_pcp
          from korva_pcp.tabela_pcp t
         where t.id_linha_producao in (5, 6) and t.situacao = 'A' and coalesce(t.liberado, 0) = 0
           and t.data_fechamento is null and t.data_programacao > current_date
           and exists (select 1 from korva_pcp.item_tabela_pcp i where i.id_tabela_pcp = t.id_tabela_pcp)
           and not exists (select 1 from korva_pcp.item_tabela_pcp i
                            where i.id_tabela_pcp = t.id_tabela_pcp
                              and pkg_ficha_tecnica.ficha_item(i.id_ordem_venda, i.sequencial_produto) is null)
         order by t.id_linha_producao, t.data_programacao desc, t.id_tabela_pcp desc) m
 order by m.id_tabela_pcp;
insert into korva_pcp.tabela_pcp
select (jsonb_populate_record(null::korva_pcp.tabela_pcp,
            to_jsonb(t) || jsonb_build_object('id_tabela_pcp', d.id, 'id_tabela_pcp_mae', null,
                                              'descricao', t.descricao || ' - MATÉRIA-PRIMA PELA FICHA TÉCNICA'))).*
  from demo_mp_ficha d
  join korva_pcp.tabela_pcp t on t.id_tabela_pcp = d.modelo
 order by d.id;
insert into korva_pcp.item_tabela_pcp
select (jsonb_populate_record(null::korva_pcp.item_tabela_pcp,
            to_jsonb(i) || jsonb_build_object('id_item_tabela_pcp', nextval('korva_pcp.sq_item_tabela_pcp'),
                                              'id_tabela_pcp', d.id, 'quantidade_produzida', null,
                                              'pecas_produzidas', null))).*
  from demo_mp_ficha d
  join korva_pcp.item_tabela_pcp i on i.id_tabela_pcp = d.modelo
 order by d.id, i.id_item_tabela_pcp;
drop table demo_mp_ficha;

drop table demo_produto, demo_grupo, demo_oc, demo_plano, demo_item_plano, demo_mp_plano, demo_op, demo_op_dados,
           demo_mae, demo_insumo_produto, demo_hist_padrao, demo_op_historico, demo_lote, demo_benef;

------------------------------------------------------------------------------
-- Orders that show what a release checks
------------------------------------------------------------------------------
-- Copies of the day-after-tomorrow's orders, each with what stops or moves
-- its release ("&Liberar OP"); all in typing (LIBERADO 0) on the regular
-- lines of Campos do Sul, which produces to order. On a fresh load they
-- are, in this order:
--   313 hindquarters for the Hilton quota with 25,000 kg of striploin: the
--       EU destination takes at most 24,000 kg per order, the release is
--       refused by the slaughter destination;
--   314 sausages whose pork has no reception typed yet: the sausage line
--       demands a reception order on the raw material, refused;
--   315 forequarters for Hong Kong whose quarters have no slaughter date
--       yet: the China destination demands one, refused;
--   316 forequarters planned for export stock without any sales order: the
--       ribs and chuck are export products, refused naming the product;
--   317 hindquarters for the home market cut for customer orders 4 ("PL"),
--       2 ("PR") and 3 ("FI"): it releases cleanly and moves order 4 to
--       "PR"; it was released yesterday, the floor labelled a pallet of
--       order 2, and taken back this morning, so a take-back leaves order 2
--       in "PR" and order 4 back in "PL"; order 3 is never touched.
-- Orders that release cleanly as they are: the hamburger and minced-meat
-- orders of tomorrow on (166, 167, 181...) and tomorrow's sausages (165),
-- whose bacon line then takes the document of its traced reception item
-- in place of the reception's certificate typed on it; released orders
-- that take back cleanly: tomorrow's slaughter, quartering and deboning
-- (160 to 164).
create temp table demo_liberacao as
select m.caso, m.modelo, nextval('korva_pcp.sq_tabela_pcp') as id, m.sufixo
  from (select c.caso, c.sufixo,
               (select t.id_tabela_pcp from korva_pcp.tabela_pcp t
                 where t.id_linha_producao = c.id_linha and t.descricao = c.descricao
                   and t.data_programacao = current_date + 2 and coalesce(t.liberado, 0) = 0
                 order by t.id_tabela_pcp limit 1) as modelo
          from (values
            (1, 'DESTINO', 3, 'DESOSSA TRASEIRO - COTA HILTON UNIÃO EUROPEIA', ' - LOTE ACIMA DO LIMITE DO DESTINO'),
            (2, 'RECEPCAO', 5, 'LINGUIÇA TOSCANA E CALABRESA', ' - RECEPÇÃO DO PERNIL A LANÇAR'),
            (3, 'DATA_ABATE', 4, 'DESOSSA DIANTEIRO - EXPORTAÇÃO HONG KONG', ' - DATA DE ABATE A INFORMAR'),
            (4, 'EXPORTACAO', 4, 'DESOSSA DIANTEIRO - EXPORTAÇÃO HONG KONG', ' - ESTOQUE SEM ORDEM DE VENDA'),
            (5, 'ENCOMENDA', 3, 'DESOSSA TRASEIRO - MERCADO INTERNO', ' - PEDIDOS DE CLIENTES')
          ) c(n, caso, id_linha, descricao, sufixo)
         order by c.n) m;

insert into korva_pcp.tabela_pcp
select (jsonb_populate_record(null::korva_pcp.tabela_pcp,
            to_jsonb(t) || jsonb_build_object(
                'id_tabela_pcp', d.id, 'id_tabela_pcp_mae', null, 'descricao', t.descricao || d.sufixo,
                'liberado', 0, 'data_liberado', null, 'usuario_liberado', null,
                'id_recepcao_produto', case when d.caso = 'RECEPCAO' then null else t.id_recepcao_produto end,
                'id_ordem_venda', case when d.caso = 'EXPORTACAO' then null else t.id_ordem_venda end))).*
  from demo_liberacao d
  join korva_pcp.tabela_pcp t on t.id_tabela_pcp = d.modelo
 order by d.id;

-- The stock order names no sales order anywhere; the Hilton order asks more
-- striploin than its destination allows; the home-market cuts name the
-- customer orders their products were sold on.
insert into korva_pcp.item_tabela_pcp
select (jsonb_populate_record(null::korva_pcp.item_tabela_pcp,
            to_jsonb(i) || jsonb_build_object(
                'id_item_tabela_pcp', nextval('korva_pcp.sq_item_tabela_pcp'), 'id_tabela_pcp', d.id,
                'quantidade_produzida', null, 'pecas_produzidas', null,
                'quantidade_produzir',
                    case when d.caso = 'DESTINO' and i.sequencial_produto = 14 then 25000 else i.quantidade_produzir end,
                'sequencial_pedido',
                    case when d.caso = 'ENCOMENDA' then
                        case i.sequencial_produto when 12 then 4 when 14 then 2 when 13 then 3 end
                    else i.sequencial_pedido end)
            || case when d.caso = 'EXPORTACAO'
                    then jsonb_build_object('id_ordem_venda', null, 'contra_marca', null,
                                            'id_ov_contra_marca_item', null, 'valor_unitario_dolar', null)
                    else '{}'::jsonb end)).*
  from demo_liberacao d
  join korva_pcp.item_tabela_pcp i on i.id_tabela_pcp = d.modelo
 order by d.id, i.id_item_tabela_pcp;

-- The sausage pork arrived without its reception typed; the forequarters
-- wait for the slaughter lot they will come from.
insert into korva_pcp.ordem_producao
select (jsonb_populate_record(null::korva_pcp.ordem_producao,
            to_jsonb(o) || jsonb_build_object('id_ordem_producao', nextval('korva_pcp.sq_ordem_producao'),
                                              'id_tabela_pcp', d.id)
            || case d.caso
                   when 'RECEPCAO' then jsonb_build_object(
                       'id_recepcao_produto', null, 'id_recepcao_item_rastreado', null, 'numero_certificado', null,
                       'placa', null, 'observacao', 'Recepção ainda não lançada pelo recebimento.')
                   when 'DATA_ABATE' then jsonb_build_object(
                       'data_abate', null, 'id_lote_abate', null, 'observacao', 'Aguardando o lote de abate.')
                   else '{}'::jsonb end)).*
  from demo_liberacao d
  join korva_pcp.ordem_producao o on o.id_tabela_pcp = d.modelo
 order by d.id, o.id_ordem_producao;

-- Their inputs as the planner left them on the orders they were copied from.
insert into korva_pcp.item_tabela_pcp_insumo
select (jsonb_populate_record(null::korva_pcp.item_tabela_pcp_insumo,
            to_jsonb(n) || jsonb_build_object(
                'id_item_tabela_pcp_insumo', nextval('korva_pcp.sq_item_tabela_pcp_insumo'), 'id_tabela_pcp', d.id))).*
  from demo_liberacao d
  join korva_pcp.item_tabela_pcp_insumo n on n.id_tabela_pcp = d.modelo
 where n.id_tabela_pcp_encerramento is null
 order by d.id, n.id_item_tabela_pcp_insumo;

-- The customer-order cuts: released yesterday, a pallet of order 2
-- labelled, taken back this morning.
insert into korva_pcp.tabela_pcp_liberacao (id_tabela_pcp_liberacao, id_tabela_pcp, data, usuario, estacao_trabalho, liberado)
select nextval('korva_pcp.sq_tabela_pcp_liberacao'), d.id, v.data, v.usuario, v.estacao, v.liberado
  from demo_liberacao d
 cross join (values (current_date - 1 + time '15:20', 'PLANEJADOR', 'PCP-PLANEJAMENTO01', 1),
                    (current_date + time '07:45', 'PLANEJADOR', 'PCP-PLANEJAMENTO01', 0)) v(data, usuario, estacao, liberado)
 where d.caso = 'ENCOMENDA'
 order by v.data;

insert into korva_pcp.lote_entrada (
    id_lote_entrada, id_tabela_pcp, id_item_tabela_pcp, sequencial_produto, id_parametro_lote, producao, cancelado,
    especie_movimento, data_producao, quantidade, peso, sequencial_pedido, codigo_almoxarifado)
select (select max(le.id_lote_entrada) from korva_pcp.lote_entrada le) + 1,
       d.id, i.id_item_tabela_pcp, i.sequencial_produto, i.id_parametro_lote, 1, 0,
       'PRD', current_date - 1 + time '18:30', 48, 960, i.sequencial_pedido, l.codigo_almoxarifado_producao
  from demo_liberacao d
  join korva_pcp.item_tabela_pcp i on i.id_tabela_pcp = d.id and i.sequencial_pedido = 2
  join korva_pcp.tabela_pcp t on t.id_tabela_pcp = d.id
  join korva_pcp.linha_producao l on l.id_linha_producao = t.id_linha_producao;

-- The sales orders still ask at least what the plants planned of them.
update korva_ven.ordem_venda_item ovi
   set quantidade = a.planejado
  from (select ovi2.id_ordem_venda_item,
               ceil(pkg_ordem_venda.total_alocado(ovi2.id_ordem_venda, ovi2.sequencial_produto, 0) / 1000) * 1000
                 as planejado
          from korva_ven.ordem_venda_item ovi2) a
 where a.id_ordem_venda_item = ovi.id_ordem_venda_item
   and a.planejado > ovi.quantidade;
-- And each plant's share covers what that plant planned of it.
update korva_ven.item_distribuicao_producao d
   set quantidade = ceil(pkg_ordem_venda.total_alocado(d.id_ordem_venda, d.sequencial_produto, d.codigo_empresa) / 1000)
                    * 1000
 where pkg_ordem_venda.total_alocado(d.id_ordem_venda, d.sequencial_produto, d.codigo_empresa) > d.quantidade;

drop table demo_liberacao;

------------------------------------------------------------------------------
-- Industrialised orders in every state the grid switches
------------------------------------------------------------------------------
-- The hamburger line ends in a cold store whose entry weighs the boxes by
-- itself: what the packaging produces is consumed there automatically, so
-- switching on a packaging order's output needs the cold-store order that
-- takes it. On a fresh load the line shows, in the "Industrializados" grid:
--   programmed, released, never started: 318 (today), 322 (tomorrow);
--   active, input and output on: 152;  input only: 153, 320, 321;
--   output only: 319 (the night shift still labelling what it made);
--   deactivated, stopped with a motive: 138 (yesterday);
--   closed ("Encerrada"): 108, 109, 124, 125, 137;
--   finally closed ("Fechada", with DATA_FECHAMENTO): 9 to 96;
--   awaiting approval (SITUACAO "W", input and output "A"): 305;
--   not released: 166, 167 and the later days.
-- Switching on the output of:
--   321 (packaging, feeding the cold store automatically): the cold store
--       weighs automatically, 320 is the one cold-store order running from
--       today on with the hamburger boxes as raw material, and it is the one
--       destination order of the line and cold store with its input on
--       today, so the output is switched on and its items are linked to
--       320's raw material;
--   322 (the same packaging tomorrow): no cold-store order runs from
--       tomorrow on, refused.
insert into korva_pcp.processo (id_processo, descricao, pesagem_entrada, pesagem_saida) values
    (15, 'Paletização e câmara de congelados', 'A', 'M');

insert into korva_pcp.linha_producao_processo (id_linha_producao, id_processo, sequencia, codigo_almoxarifado, agrupar) values
    (6, 15, 5, 103, 4);

create temp table demo_ativacao as
select m.caso, m.modelo, nextval('korva_pcp.sq_tabela_pcp') as id, m.sufixo, m.n
  from (select c.n, c.caso, c.sufixo,
               (select t.id_tabela_pcp from korva_pcp.tabela_pcp t
                 where t.id_linha_producao = 6 and t.descricao = c.descricao
                   and t.data_programacao = current_date + c.d
                 order by t.id_tabela_pcp limit 1) as modelo
          from (values
            (1, 'PROGRAMADA', 0, 'CARNE MOÍDA E ALMÔNDEGAS CONGELADAS', ' - 3º TURNO'),
            (2, 'SAIDA', 0, 'HAMBÚRGUER BOVINO 56 G', ' - ETIQUETAGEM DO 3º TURNO'),
            (3, 'CAMARA', 0, 'HAMBÚRGUER BOVINO 56 G', ' - PALETIZAÇÃO NA CÂMARA'),
            (4, 'EMBALAGEM', 0, 'HAMBÚRGUER BOVINO 56 G', ' - EMBALAGEM PARA A CÂMARA'),
            (5, 'SEM_CAMARA', 1, 'HAMBÚRGUER BOVINO 56 G', ' - EMBALAGEM PARA A CÂMARA')
          ) c(n, caso, d, descricao, sufixo)
         order by c.n) m;

-- All released yesterday evening with the day's orders; each comes last
-- in the line's priorities.
insert into korva_pcp.tabela_pcp
select r.*
  from demo_ativacao d
  join korva_pcp.tabela_pcp t on t.id_tabela_pcp = d.modelo
 cross join lateral jsonb_populate_record(null::korva_pcp.tabela_pcp,
            to_jsonb(t) || jsonb_build_object(
                'id_tabela_pcp', d.id, 'descricao', t.descricao || d.sufixo,
                'prioridade', (select max(t2.prioridade) from korva_pcp.tabela_pcp t2
                                where t2.id_linha_producao = t.id_linha_producao) + d.n,
                'liberado', 1,
                'data_liberado', current_date - 1 + time '17:42',
                'usuario_liberado', 'PLANEJADOR',
                'ativa_entrada', 0, 'ativa_saida', 0)) r
 order by d.id;

-- The cold store makes the boxes into pallets; packaging hands its boxes
-- to the cold store's order of the same day. Keys are drawn in the order
-- of the rows copied, so the copies list as their models do.
insert into korva_pcp.item_tabela_pcp
select r.*
  from (select nextval('korva_pcp.sq_item_tabela_pcp') as novo, s.j
          from (select to_jsonb(i) || jsonb_build_object(
                           'id_tabela_pcp', d.id, 'quantidade_produzida', null, 'pecas_produzidas', null,
                           'id_ordem_producao_processo', null)
                       || case d.caso
                              when 'CAMARA' then jsonb_build_object('id_processo', 15)
                              when 'EMBALAGEM' then jsonb_build_object(
                                  'id_processo', 12, 'id_linha_producao_destino', 6, 'id_processo_destino', 15,
                                  'gera_consumo_auto_op_destino', 1)
                              when 'SEM_CAMARA' then jsonb_build_object(
                                  'id_processo', 12, 'id_linha_producao_destino', 6, 'id_processo_destino', 15,
                                  'gera_consumo_auto_op_destino', 1)
                              else '{}'::jsonb end as j
                  from demo_ativacao d
                  join korva_pcp.item_tabela_pcp i on i.id_tabela_pcp = d.modelo
                 order by d.id, i.id_item_tabela_pcp) s) n
 cross join lateral jsonb_populate_record(null::korva_pcp.item_tabela_pcp,
                                          n.j || jsonb_build_object('id_item_tabela_pcp', n.novo)) r
 order by n.novo;

-- Raw material as on the orders copied; the cold store takes the boxes
-- of hamburger, weighed in kilos at its entry.
insert into korva_pcp.ordem_producao
select r.*
  from (select nextval('korva_pcp.sq_ordem_producao') as novo, s.j
          from (select d.id, o.id_ordem_producao, to_jsonb(o) || jsonb_build_object('id_tabela_pcp', d.id) as j
                  from demo_ativacao d
                  join korva_pcp.ordem_producao o on o.id_tabela_pcp = d.modelo
                 where d.caso <> 'CAMARA'
                 union all
                select d.id, i.id_item_tabela_pcp, to_jsonb(o) || jsonb_build_object(
                           'id_tabela_pcp', d.id, 'sequencial_produto', i.sequencial_produto, 'id_processo', 15,
                           'quantidade', round(i.quantidade_produzir * p.peso_liquido), 'codigo_unidade_medida', 'KG',
                           'observacao', 'Caixas da embalagem, pesadas na entrada da câmara.')
                  from demo_ativacao d
                  join korva_pcp.item_tabela_pcp i on i.id_tabela_pcp = d.id
                  join korva_ven.produto p on p.sequencial_produto = i.sequencial_produto
                  join lateral (select o1.* from korva_pcp.ordem_producao o1
                                 where o1.id_tabela_pcp = d.modelo
                                 order by o1.id_ordem_producao limit 1) o on true
                 where d.caso = 'CAMARA'
                 order by 1, 2) s) n
 cross join lateral jsonb_populate_record(null::korva_pcp.ordem_producao,
                                          n.j || jsonb_build_object('id_ordem_producao', n.novo)) r
 order by n.novo;

-- Their release, as every released order has one.
insert into korva_pcp.tabela_pcp_liberacao (id_tabela_pcp_liberacao, id_tabela_pcp, data, usuario, estacao_trabalho, liberado)
select nextval('korva_pcp.sq_tabela_pcp_liberacao'), d.id, current_date - 1 + time '17:42', 'PLANEJADOR',
       'PCP-PLANEJAMENTO01', 1
  from demo_ativacao d
 order by d.id;

-- Periods of the day, in minutes from midnight: the night shift's order
-- closed its input at 11:00 and still labels; the cold store and the
-- packaging have their input on since the morning.
insert into korva_pcp.historico_horas_tabela_pcp (id_tabela_pcp, data_inicio, data_fim, situacao, usuario_fim, motivo_parada)
select d.id,
       current_date + h.inicio * interval '1 minute',
       current_date + h.fim * interval '1 minute',
       h.situacao,
       case when h.fim is not null then 'PLANEJADOR' end,
       null
  from demo_ativacao d
  join (values ('SAIDA', 1, 'E', 300, 340), ('SAIDA', 2, 'A', 340, 660), ('SAIDA', 3, 'S', 660, null),
               ('CAMARA', 1, 'E', 320, null),
               ('EMBALAGEM', 1, 'E', 350, null)) h(caso, n, situacao, inicio, fim)
    on h.caso = d.caso
 order by d.id, h.n;

update korva_pcp.tabela_pcp t
   set ativa_entrada = case when h.situacao in ('A', 'E') then 1 else 0 end,
       ativa_saida = case when h.situacao in ('A', 'S') then 1 else 0 end
  from demo_ativacao d, korva_pcp.historico_horas_tabela_pcp h
 where t.id_tabela_pcp = d.id
   and h.id_tabela_pcp = d.id
   and h.data_fim is null;

drop table demo_ativacao;

-- Orders carry the date they were created, as those the module creates do.
update korva_pcp.tabela_pcp
   set data_criacao = coalesce(data_abertura, localtimestamp(0))
 where data_criacao is null;

-- Opening stock of every input the demo's orders consume, enough for all of
-- them, so that finally closing an order books its consumption.
insert into korva_mat.movimento_estoque (codigo_material, codigo_almoxarifado, operacao, quantidade, usuario)
select i.codigo_material, i.codigo_almoxarifado, 'E', greatest(10 * sum(coalesce(i.consumo_real, 0)), 1000), 'DEMO'
  from korva_pcp.item_tabela_pcp_insumo i
  join korva_mat.material m on m.codigo_material = i.codigo_material
  join korva_mat.almoxarifado a on a.codigo_almoxarifado = i.codigo_almoxarifado
 group by i.codigo_material, i.codigo_almoxarifado
 order by 1, 2;
