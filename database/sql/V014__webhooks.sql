-- The integration connection works as korva_integracao: the planner's rights
-- (the orders it describes, the log it writes) plus the APIs' credentials,
-- which no planner query reaches. A login that closes orders with the
-- webhooks switched on needs that role granted besides korva_user.
reset role;
grant korva_user to korva_integracao;
set role korva_owner;

-- Reclassification documents carry the date their order was created; the
-- orders this module creates got none, so every such document went out
-- without a date. The database fills it like the opening date.
alter table korva_pcp.tabela_pcp alter column data_criacao set default localtimestamp(0);
comment on column korva_pcp.tabela_pcp.data_criacao is 'date the order was created; filled by the database on insert';

-- The production-order document reads a slaughter's pens and the cattle
-- received and bought under it by their parents' keys.
create index ix_lote_abate_curral_id_lote_abate on korva_pec.lote_abate_curral (id_lote_abate);
create index ix_item_recebimento_gado_id_recebimento_gado on korva_pec.item_recebimento_gado (id_recebimento_gado);
create index ix_item_ordem_compra_gado_id_ordem_compra_gado on korva_pec.item_ordem_compra_gado (id_ordem_compra_gado);
