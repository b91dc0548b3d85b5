-- Release of an order to the production floor.
--
--   pkg_tabela_pcp.atualizar_certificado_recepcao   the reception certificate of the order's raw material
--
-- The detail screen and the scheduling screen's grid release call it after
-- every release attempt, inside their own transaction, and rely on nothing
-- it returns.

------------------------------------------------------------------------------
-- Reception certificate of an order's raw material
------------------------------------------------------------------------------

-- A raw-material line keeps the certificate it had when the planner typed
-- it; the reception's data may have been corrected since (a certificate
-- typed late, a traced item's document found). On release the floor must
-- see what the reception says now, by the raw-material editor's own rule:
--   - a line naming a traced reception item (ID_RECEPCAO_ITEM_RASTREADO,
--     0 counts as none, as on the editor) takes the item's DOCUMENTO, else
--     the certificate of the item's reception (of the line's reception when
--     the item names none), as the editor's tracking lookup does;
--   - a line without a traced item takes the reception's
--     CERTIFICADO_SANITARIO when the reception has a TIPO_CERTIFICADO and is
--     not of tracking type 'P' (those certify per traced item);
--   - every other line, a line without a reception, a traced item that no
--     longer exists and a reception that no longer exists are left alone:
--     what the planner typed there has nothing to be refreshed from.
-- One statement writes only the lines whose value changes, so a second
-- call writes nothing and a release does not touch rows the floor may be
-- weighing against. An unknown order has no lines and passes. Runs in the
-- caller's transaction with the caller's rights and commits nothing.
create procedure pkg_tabela_pcp.atualizar_certificado_recepcao(p_id_tabela_pcp numeric)
    language plpgsql
    set search_path = pg_catalog, pg_temp
as $$
begin
    perform pkg_korva.verifica_ordem_permitida(p_id_tabela_pcp);

    update korva_pcp.ordem_producao o
       set numero_certificado = n.certificado
      from (select o2.id_ordem_producao,
                   case when nullif(o2.id_recepcao_item_rastreado, 0) is not null
                        then coalesce(i.documento, coalesce(ri.certificado_sanitario, r.certificado_sanitario))
                        else r.certificado_sanitario
                   end as certificado
              from korva_pcp.ordem_producao o2
              join korva_ven.recepcao_produto r on r.id_recepcao_produto = o2.id_recepcao_produto
              left join korva_pcp.recepcao_item_rastreado i
                on i.id_recepcao_item_rastreado = nullif(o2.id_recepcao_item_rastreado, 0)
              left join korva_ven.recepcao_produto ri on ri.id_recepcao_produto = i.id_recepcao_produto
             where o2.id_tabela_pcp = p_id_tabela_pcp
               and case when nullif(o2.id_recepcao_item_rastreado, 0) is not null
                        then i.id_recepcao_item_rastreado is not null
                        else nullif(r.tipo_certificado, '') is not null
                             and r.tipo_rastreabilidade is distinct from 'P'
                   end) n
     where o.id_ordem_producao = n.id_ordem_producao
       and o.numero_certificado is distinct from n.certificado;
end
$$;

------------------------------------------------------------------------------
-- Who may run it
------------------------------------------------------------------------------

-- With the caller's rights (the planner writes raw-material lines anyway),
-- so only the planner role executes it.
revoke execute on procedure pkg_tabela_pcp.atualizar_certificado_recepcao(numeric) from public;
grant execute on procedure pkg_tabela_pcp.atualizar_certificado_recepcao(numeric) to korva_user;
