-- Indexes for the statements of the scheduling screen that otherwise read
-- every order of a line, or every order of the plant, however old: with
-- years of orders they must cost what the day or the window costs.

-- The industrialised list compares the scheduled day without its time; a
-- range on the plain column would read the whole line.
create index ix_tabela_pcp_id_linha_producao_dia_programacao
    on korva_pcp.tabela_pcp (id_linha_producao, cast(data_programacao as date));

-- The orders already on a day (the planner's position of a new or moved
-- order) are counted over every line. A hash index serves that equality
-- and nothing else: a tree on the day alone would tempt the planner into
-- reading every line's orders of the calendar's window, ten times the rows
-- of the line it lists.
create index ix_tabela_pcp_data_programacao on korva_pcp.tabela_pcp using hash (data_programacao);

-- A new order's priority follows the line's highest one.
create index ix_tabela_pcp_id_linha_producao_prioridade on korva_pcp.tabela_pcp (id_linha_producao, prioridade);

-- The search dialog over every order finds an order by a word of its
-- description ("Contendo", capitals by default: upper(...) LIKE '%WORD%');
-- without trigrams that reads every order ever made. The extension goes to
-- a schema of its own unless the database already has it somewhere.
create schema if not exists korva_ext;
create extension if not exists pg_trgm with schema korva_ext;
do $$
begin
    execute format('create index ix_tabela_pcp_descricao_trgm on korva_pcp.tabela_pcp'
                   ' using gin (upper(descricao) %I.gin_trgm_ops)',
                   (select n.nspname from pg_extension e join pg_namespace n on n.oid = e.extnamespace
                     where e.extname = 'pg_trgm'));
end $$;
