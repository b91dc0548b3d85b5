// Statements the posting rules of an item read: duplicates, blocks, the
// sales order's pre-payment and counter-marks, the lot kind, the process
// group and what runs on the shop floor.
#include "detail/detalhe_sql.h"

namespace korva::detail::sql {

QString prioridadeDuplicada()
{
    // Returns the first other item of the same product in the tab with the requested priority; the
    // item being edited is excluded, as in prioridadeProducao. No row means the priority is free.
    return QStringLiteral(R"(select /*PRG# 7174*/ p.codigo_produto, i.prioridade_producao
  from korva_pcp.item_tabela_pcp i
  join korva_ven.produto p on p.sequencial_produto = i.sequencial_produto
 where i.id_tabela_pcp = cast(:id_tabela_pcp as numeric)
   and i.sequencial_produto = cast(:sequencial_produto as numeric)
   and i.prioridade_producao = cast(:prioridade_producao as numeric)
   and i.id_item_tabela_pcp <> coalesce(cast(:id_item_tabela_pcp as numeric), -1)
 limit 1)");
}

QString bloqueioEndereco()
{
    // Returns the latest block record only while the address itself is still in situation 'B'.
    // Once it is released, no row comes back, whatever the history holds.
    return QStringLiteral(R"(select /*PRG# 7174*/ mb.descricao, h.observacao, h.data, h.tipo
  from korva_mat.endereco_almoxarifado e
  join korva_mat.historico_bloqueio_endereco h on h.id_endereco_almoxarifado = e.id_endereco_almoxarifado
  join korva_mat.motivo_bloqueio_endereco mb on mb.id_motivo_bloqueio_endereco = h.id_motivo_bloqueio_endereco
 where e.id_endereco_almoxarifado = cast(:id_endereco_almoxarifado as numeric)
   and h.tipo = 'B'
   and e.situacao = 'B'
 order by h.data desc
 limit 1)");
}

QString idiomaDoProduto()
{
    // Counts a match among the product's pcp languages and its label language; each must also
    // exist in idioma. The count is 2 when both match.
    return QStringLiteral(R"(select /*PRG# 7174*/ count(*)
  from (select pp.id_idioma
          from korva_ven.produto_pcp pp
          join korva_pcp.idioma i on i.id_idioma = pp.id_idioma
         where pp.sequencial_produto = cast(:sequencial_produto as numeric)
           and pp.id_idioma = cast(:id_idioma as numeric)
        union all
        select p.id_idioma_etiqueta
          from korva_ven.produto p
          join korva_pcp.idioma i on i.id_idioma = p.id_idioma_etiqueta
         where p.sequencial_produto = cast(:sequencial_produto as numeric)
           and p.id_idioma_etiqueta = cast(:id_idioma as numeric)) x)");
}

QString distribuicaoProducao()
{
    // No row means the company distributes no quantity of that product for the order.
    return QStringLiteral(R"(select /*PRG# 7174*/ d.quantidade
  from korva_ven.item_distribuicao_producao d
 where d.id_ordem_venda = cast(:id_ordem_venda as numeric)
   and d.codigo_empresa = cast(:codigo_empresa as numeric)
   and d.sequencial_produto = cast(:sequencial_produto as numeric))");
}

QString validaFormaPgtoOvDestino()
{
    // Payment items are gathered both directly from the order and through its invoices; union
    // drops repeated rows. A null pre_pagamento counts as 'P'. A row passes when the validation
    // returns 0, when pre_pagamento is 'F', or when it returns 1 with 'P' and an advance ('A')
    // payment item. An empty result means no row passed.
    return QStringLiteral(R"(select /*PRG# 7174*/ distinct x.*
  from (select coalesce(ov.pre_pagamento, 'P') as pre_pagamento, opi.id_ordem_pagamento, opi.tipo,
               pkg_ordem_venda.valida_pre_pagto_faturamento(ov.id_ordem_venda) as valida
          from korva_ven.ordem_venda ov
          left join korva_fin.ordem_pagamento_item opi on opi.id_ordem_venda = ov.id_ordem_venda
         where ov.id_ordem_venda = cast(:ID_ORDEM_VENDA as numeric)
        union
        select coalesce(ov.pre_pagamento, 'P'), opi.id_ordem_pagamento, opi.tipo,
               pkg_ordem_venda.valida_pre_pagto_faturamento(ov.id_ordem_venda)
          from korva_ven.ordem_venda ov
          join korva_ven.invoice inv on inv.id_ordem_venda = ov.id_ordem_venda
          left join korva_fin.ordem_pagamento_item opi on opi.id_invoice = inv.id_invoice
         where ov.id_ordem_venda = cast(:ID_ORDEM_VENDA as numeric)) x
 where (x.valida = 1 and x.pre_pagamento = 'P' and x.id_ordem_pagamento is not null and x.tipo = 'A')
    or x.valida = 0 or x.pre_pagamento = 'F')");
}

// Amounts as the plant reads them ("95.000,00"), whatever the server's
// numeric locale says.
static QString mascara(const QString& valor)
{
    // In to_char, ',' and '.' are literal marks, not locale ones, and translate swaps them. ltrim
    // drops the space kept for the sign. Example: 95000 becomes '9,999,990.00' → '95,000.00' →
    // '95.000,00'. The mask has room for seven integer digits.
    return QStringLiteral("ltrim(translate(to_char(%1, '9,999,990.00'), ',.', '.,'))").arg(valor);
}

// Each product's value is quantity times unit price, summed over its tab items. The quantity is
// the produced one when the item's situacao is 'f', and the planned one otherwise. The percentage
// comes from the order's payment form, or 0 without one. The product filter sits outside the
// window, so total_adiantamento still covers every product. Example: A 1000 and B 3000 at 30% give
// A's item 300 and a total of 1200.
QString validaValorAdiantamento()
{
    return QStringLiteral(R"(select /*PRG# 7313*/ v.*, %1 as total_mascara, %2 as total_item_masc
  from (select a.*,
               round(a.valor_total * a.percentual_adiantamento / 100, 2) as total_item_adiantamento,
               round(sum(a.valor_total) over () * a.percentual_adiantamento / 100, 2) as total_adiantamento
          from (select p.sequencial_produto, p.codigo_produto,
                       sum(case when i.situacao = 'f' then coalesce(i.quantidade_produzida, 0)
                                else coalesce(i.quantidade_produzir, 0) end
                           * coalesce(ovi.valor_unitario, 0)) as valor_total,
                       coalesce(max(f.percentual_adiantamento), 0) as percentual_adiantamento
                  from korva_ven.ordem_venda ov
                  join korva_ven.ordem_venda_item ovi on ovi.id_ordem_venda = ov.id_ordem_venda
                  join korva_ven.produto p on p.sequencial_produto = ovi.sequencial_produto
                  join korva_pcp.item_tabela_pcp i
                    on i.id_ordem_venda = ov.id_ordem_venda and i.sequencial_produto = ovi.sequencial_produto
                  left join korva_ven.forma_pagamento_exportacao f
                    on f.id_forma_pagamento_exportacao = ov.id_forma_pagamento_exportacao
                 where ov.id_ordem_venda = cast(:id_ordem_venda as numeric)
                 group by p.sequencial_produto, p.codigo_produto) a) v
 where v.sequencial_produto = cast(:sequencial_produto as numeric)
 order by v.codigo_produto)")
        .arg(mascara(QStringLiteral("v.total_adiantamento")), mascara(QStringLiteral("v.total_item_adiantamento")));
}

// Sums the values linked by advance ('A') payment items to the order. With none, the sum and its
// mask are null.
QString validaValorAdPago()
{
    return QStringLiteral(R"(select /*PRG# 7174*/ sum(opi.valor_vinculado) as total_valor_vinculado, %1 as total_mascara
  from korva_fin.ordem_pagamento_item opi
 where opi.id_ordem_venda = cast(:id_ordem_venda as numeric)
   and opi.tipo = 'A')")
        .arg(mascara(QStringLiteral("sum(opi.valor_vinculado)")));
}

QString contraMarcaItem()
{
    // Returns the counter-mark quantity and the planned quantity already tied to it by other
    // items; the item being edited is excluded. The caller can weigh the new quantity against the
    // rest.
    return QStringLiteral(R"(select /*PRG# 7174*/ cmi.quantidade, ovi.id_ordem_venda, p.codigo_produto,
       coalesce((select sum(i.quantidade_produzir) from korva_pcp.item_tabela_pcp i
                  where i.id_ov_contra_marca_item = cmi.id_ov_contra_marca_item
                    and i.id_item_tabela_pcp <> coalesce(cast(:id_item_tabela_pcp as numeric), -1)), 0)
         as total_item_produzido
  from korva_ven.ordem_venda_contra_marca_item cmi
  join korva_ven.ordem_venda_contra_marca cm on cm.id_ordem_venda_contra_marca = cmi.id_ordem_venda_contra_marca
  join korva_ven.ordem_venda_item ovi on ovi.id_ordem_venda_item = cmi.id_ordem_venda_item
  join korva_ven.produto p on p.sequencial_produto = ovi.sequencial_produto
 where cmi.id_ov_contra_marca_item = cast(:id_ov_contra_marca_item as numeric))");
}

QString bloqueioMaterial()
{
    // Returns the type of the material's most recent block event, with the history id breaking
    // ties on the same date. No row comes back when the material has no history.
    return QStringLiteral(R"(select /*PRG# 7174*/ h.tipo
  from korva_ven.produto p
  join korva_mat.material m on m.codigo_material = p.codigo_material
  join korva_mat.historico_bloqueio_material h on h.codigo_material = m.codigo_material
 where p.sequencial_produto = cast(:sequencial_produto as numeric)
 order by h.data desc, h.id_historico_bloqueio_material desc
 limit 1)");
}

QString expedicaoOrdemVenda()
{
    // The item join only checks that the order contains the product; limit 1 drops the repeats
    // when several lines do.
    return QStringLiteral(R"(select /*PRG# 7174*/ ov.situacao_conclusao_expedicao
  from korva_ven.ordem_venda ov
  join korva_ven.ordem_venda_item ovi on ovi.id_ordem_venda = ov.id_ordem_venda
 where ov.id_ordem_venda = cast(:id_ordem_venda as numeric)
   and ovi.sequencial_produto = cast(:sequencial_produto as numeric)
 limit 1)");
}

QString loteAbateRastreabilidade()
{
    // Returns the slaughter lot of the tab's lowest-id production order that has one.
    return QStringLiteral(R"(select /*PRG# 7174*/ la.numero_lote
  from korva_pcp.ordem_producao o
  join korva_pec.lote_abate la on la.id_lote_abate = o.id_lote_abate
 where o.id_tabela_pcp = cast(:id_tabela_pcp as numeric)
 order by o.id_ordem_producao
 limit 1)");
}

QString loteDaOperacao()
{
    // A null sobra_producao counts as 0, so :sobra 0 also finds lots with no flag set.
    return QStringLiteral(R"(select /*PRG# 7180*/ pl.id_parametro_lote, pl.operacao
  from korva_pcp.parametro_lote pl
 where pl.numero_lote = cast(:numero_lote as numeric)
   and pl.codigo_empresa = cast(:codigo_empresa as numeric)
   and pl.operacao = cast(:operacao as varchar)
   and coalesce(pl.sobra_producao, 0) = cast(:sobra as numeric))");
}

QString limpaQuantidadeProduzida()
{
    // Clears the quantity only while the row version is unchanged, and returns the new xmin so the
    // caller can keep editing. No row means someone else changed it first.
    return QStringLiteral(R"(update /*PRG# 7174*/ korva_pcp.item_tabela_pcp
   set quantidade_produzida = null
 where id_item_tabela_pcp = cast(:ID_ITEM_TABELA_PCP as numeric)
   and xmin = cast(cast(:VERSAO_REGISTRO as text) as xid)
returning cast(xmin as text))");
}

QString grupoProcesso()
{
    // Returns agrupar of the process on this line, plus the lowest agrupar already used by the
    // tab's production orders and by its other items. Each min is null when there is nothing to
    // compare.
    return QStringLiteral(R"(select /*PRG# 7174*/ lpp.agrupar,
       (select min(l2.agrupar) from korva_pcp.ordem_producao o
          join korva_pcp.linha_producao_processo l2
            on l2.id_processo = o.id_processo and l2.id_linha_producao = lpp.id_linha_producao
         where o.id_tabela_pcp = cast(:id_tabela_pcp as numeric)) as agrupar_op,
       (select min(l3.agrupar) from korva_pcp.item_tabela_pcp i
          join korva_pcp.linha_producao_processo l3
            on l3.id_processo = i.id_processo and l3.id_linha_producao = lpp.id_linha_producao
         where i.id_tabela_pcp = cast(:id_tabela_pcp as numeric)
           and i.id_item_tabela_pcp <> coalesce(cast(:id_item_tabela_pcp as numeric), -1)) as agrupar_item
  from korva_pcp.processo p
  join korva_pcp.linha_producao_processo lpp on lpp.id_processo = p.id_processo
 where p.id_processo = cast(:id_processo as numeric)
   and lpp.id_linha_producao = cast(:id_linha_producao as numeric))");
}

QString etapaAnteriorAutomatica()
{
    // Counts earlier steps in the same agrupar group on this line whose process has pesagem_saida
    // 'A'.
    return QStringLiteral(R"(select /*PRG# 7174*/ count(*)
  from korva_pcp.linha_producao_processo atual
  join korva_pcp.linha_producao_processo antes
    on antes.id_linha_producao = atual.id_linha_producao
   and antes.agrupar = atual.agrupar
   and antes.sequencia < atual.sequencia
  join korva_pcp.processo p on p.id_processo = antes.id_processo
 where atual.id_processo = cast(:id_processo as numeric)
   and atual.id_linha_producao = cast(:id_linha_producao as numeric)
   and p.pesagem_saida = 'A')");
}

QString materiasPrimasDaFicha()
{
    // Counts the type 'M' entries of the product's technical sheet; the count is 0 when the
    // product has no sheet.
    return QStringLiteral(R"(select /*PRG# 7174*/ count(*)
  from korva_ven.produto p
  join korva_pcp.ficha_tecnica_item f on f.id_ficha_tecnica = p.id_ficha_tecnica
 where p.sequencial_produto = cast(:sequencial_produto as numeric)
   and f.tipo = 'M')");
}

QString controleProducaoAtivo()
{
    // Counts the tab's hour records in situation 'A' that have started but not ended. Through the
    // parametros join, only a line whose company has a parameters row is counted.
    return QStringLiteral(R"(select /*PRG# 7174*/ count(*)
  from korva_pcp.historico_horas_tabela_pcp h
  join korva_pcp.tabela_pcp t on t.id_tabela_pcp = h.id_tabela_pcp
  join korva_pcp.linha_producao l on l.id_linha_producao = t.id_linha_producao
  join korva_pcp.parametros pa on pa.codigo_empresa = l.codigo_empresa
 where h.id_tabela_pcp = cast(:id_tabela_pcp as numeric)
   and h.situacao = 'A'
   and h.data_inicio is not null
   and h.data_fim is null)");
}

QString pedidoEncomenda()
{
    // Returns customer, quantity and unit of an open ('A') order's item that is flagged as made to
    // order for the product. The result is one row at most.
    return QStringLiteral(R"(select /*PRG# 7174*/ c.razao_social as razao_social_cliente, i.quantidade, i.tipo_unidade_medida
  from korva_ven.pedido p
  join korva_ven.item_pedido i on i.sequencial_pedido = p.sequencial_pedido
  join korva_ven.produto pr on pr.sequencial_produto = i.sequencial_produto
  join korva_fin.cliente c on c.codigo_cliente = p.codigo_cliente
 where p.situacao = 'A'
   and p.sequencial_pedido = cast(:sequencial_pedido as numeric)
   and coalesce(i.produto_encomenda, 0) = 1
   and pr.sequencial_produto = cast(:sequencial_produto as numeric)
 limit 1)");
}

} // namespace korva::detail::sql
