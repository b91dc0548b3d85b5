// The two statements of the reclassification document. Each union has one
// branch per kind of document, gated by the bound kind, so one statement
// serves every kind; every column is cast to the type the outside systems
// read (codes as text, warehouses and amounts as numbers, the date as a
// timestamp, the addresses as one blank).
#include "integration/reclassificacao.h"

namespace korva::integration::sql {

// The document's header: one row per reclassifying document of the kind and
// id, the first one being the one sent.
const char* const TReclassificacao = R"SQL(
select codigo_empresa, data, documento
  from (
        -- A reclassification order that consumed fiscal items and produced lots.
        select t.codigo_empresa::numeric as codigo_empresa,
               t.data_criacao::timestamp as data,
               ('OP' || t.id_tabela_pcp::text)::text as documento
          from korva_pcp.tabela_pcp t
         where $2::text = 'OP'
           and t.id_tabela_pcp = $1::numeric
           and t.operacao = 'C'
           and exists (select 1
                         from korva_pcp.ordem_producao op
                         join korva_ven.produto p on p.sequencial_produto = op.sequencial_produto
                         join korva_mat.material m on m.codigo_material = p.codigo_material
                         join korva_fis.tipo_item_efd e on e.id_tipo_item_efd = m.id_tipo_item_efd
                        where op.id_tabela_pcp = t.id_tabela_pcp)
           and exists (select 1
                         from korva_pcp.item_tabela_pcp i
                         join korva_pcp.lote_entrada l on l.id_item_tabela_pcp = i.id_item_tabela_pcp
                        where i.id_tabela_pcp = t.id_tabela_pcp)
        union all
        -- An incoming invoice of composed products received one by one.
        select n.codigo_empresa::numeric,
               n.data_entrada::timestamp,
               ('NE' || n.sequencial_nota_entrada::text)::text
          from korva_mat.nota_entrada n
         where $2::text = 'NF'
           and n.sequencial_nota_entrada = $1::numeric
           and exists (select 1
                         from korva_mat.fornecedor f
                         join korva_ven.recepcao_produto r on r.id_entidade = f.id_entidade
                         join korva_ven.item_recepcao_produto ir on ir.id_recepcao_produto = r.id_recepcao_produto
                         join korva_ven.composicao c
                           on ir.sequencial_produto in (c.sequencial_produto_pai, c.sequencial_produto_filho)
                         join korva_ven.produto pai on pai.sequencial_produto = c.sequencial_produto_pai
                         join korva_mat.item_entrada ie on ie.codigo_material = pai.codigo_material
                        where f.codigo_fornecedor = n.codigo_fornecedor
                          and r.numero_nota_entrada = n.nota_entrada
                          and r.serie_nota_entrada = n.serie
                          and ie.sequencial_nota_entrada = n.sequencial_nota_entrada)
        union all
        -- The sales orders of a shipment whose lots came in as fiscal items.
        select pe.codigo_empresa::numeric,
               pe.data_emissao::timestamp,
               ('ROM' || pe.sequencial_romaneio::text)::text
          from korva_ven.pedido pe
         where $2::text = 'FAT'
           and pe.sequencial_romaneio = $1::numeric
           and exists (select 1
                         from korva_ven.item_pedido ip
                         join korva_ven.item_pedido_lote ipl on ipl.sequencial_item_pedido = ip.sequencial_item_pedido
                         join korva_ven.conta_corrente_produto cc on cc.seq_conta_corrente = ipl.seq_conta_corrente_entrada
                         join korva_ven.produto p on p.sequencial_produto = cc.sequencial_produto
                         join korva_mat.material m on m.codigo_material = p.codigo_material
                         join korva_fis.tipo_item_efd e on e.id_tipo_item_efd = m.id_tipo_item_efd
                        where ip.sequencial_pedido = pe.sequencial_pedido)
        union all
        -- A production order that weighed composed products.
        select t.codigo_empresa::numeric,
               t.data_criacao::timestamp,
               ('EP' || t.id_tabela_pcp::text)::text
          from korva_pcp.tabela_pcp t
         where $2::text = 'EP'
           and t.id_tabela_pcp = $1::numeric
           and exists (select 1
                         from korva_pcp.ordem_producao op
                         join korva_pec.pesagem_desossa pd on pd.id_ordem_producao = op.id_ordem_producao
                         join korva_ven.composicao c on c.sequencial_produto_pai = op.sequencial_produto
                        where op.id_tabela_pcp = t.id_tabela_pcp)
       ) documentos
 order by data, documento collate "C"
)SQL";

// The document's lines; a line whose origin and destination codes are equal
// moves nothing and is left out. Codes compare byte by byte whatever the
// database's collation; the warehouse only settles the order between lines
// of the same two codes.
const char* const TItemReclassificacao = R"SQL(
select codigo_produto_origem, codigo_almoxarifado_origem, id_endereco_origem,
       codigo_produto_destino, codigo_almoxarifado_destino, id_endereco_destino,
       quantidade, peso
  from (
        -- Inputs of a reclassification order turned into its products: each
        -- lot once per input product, however many input records name it.
        select po.codigo_produto::text as codigo_produto_origem,
               l.codigo_almoxarifado::numeric as codigo_almoxarifado_origem,
               ' '::text as id_endereco_origem,
               pd.codigo_produto::text as codigo_produto_destino,
               l.codigo_almoxarifado::numeric as codigo_almoxarifado_destino,
               ' '::text as id_endereco_destino,
               count(*)::numeric as quantidade,
               sum(l.peso)::numeric as peso
          from korva_pcp.tabela_pcp t
          join korva_ven.produto po
            on po.sequencial_produto in (select op.sequencial_produto
                                           from korva_pcp.ordem_producao op
                                          where op.id_tabela_pcp = t.id_tabela_pcp)
          join korva_mat.material m on m.codigo_material = po.codigo_material
          join korva_fis.tipo_item_efd e on e.id_tipo_item_efd = m.id_tipo_item_efd
          join korva_pcp.item_tabela_pcp i on i.id_tabela_pcp = t.id_tabela_pcp
          join korva_pcp.lote_entrada l on l.id_item_tabela_pcp = i.id_item_tabela_pcp
          join korva_ven.produto pd on pd.sequencial_produto = i.sequencial_produto
         where $2::text = 'OP'
           and t.id_tabela_pcp = $1::numeric
           and t.operacao = 'C'
         group by po.codigo_produto, pd.codigo_produto, l.codigo_almoxarifado
        union all
        -- Received products of an invoice that bought their composed parent.
        select o.codigo_material::text,
               ir.codigo_almoxarifado::numeric,
               ' '::text,
               p.codigo_material::text,
               ir.codigo_almoxarifado::numeric,
               ' '::text,
               sum(case when p.romaneio_composicao = 1 then ct.total
                        when coalesce(p.apuracao_quantidade_expedida, 0) = 0 then 1
                        else coalesce(nullif(ir.quantidade, 0), 1)
                   end)::numeric,
               sum(ir.peso)::numeric
          from korva_mat.nota_entrada n
          join korva_mat.fornecedor f on f.codigo_fornecedor = n.codigo_fornecedor
          join korva_ven.recepcao_produto r
            on r.id_entidade = f.id_entidade
           and r.numero_nota_entrada = n.nota_entrada
           and r.serie_nota_entrada = n.serie
          join korva_ven.item_recepcao_produto ir on ir.id_recepcao_produto = r.id_recepcao_produto
          join korva_ven.produto p on p.sequencial_produto = ir.sequencial_produto
          cross join lateral (
                select max(pai.codigo_material) as codigo_material
                  from korva_ven.composicao c
                  join korva_ven.produto pai on pai.sequencial_produto = c.sequencial_produto_pai
                 where ir.sequencial_produto in (c.sequencial_produto_pai, c.sequencial_produto_filho)
                   and exists (select 1
                                 from korva_mat.item_entrada ie
                                where ie.sequencial_nota_entrada = n.sequencial_nota_entrada
                                  and ie.codigo_material = pai.codigo_material)) o
          left join lateral (
                select sum(c.quantidade) as total
                  from korva_ven.composicao c
                 where c.sequencial_produto_pai = p.sequencial_produto) ct on true
         where $2::text = 'NF'
           and n.sequencial_nota_entrada = $1::numeric
           and o.codigo_material is not null
         group by o.codigo_material, p.codigo_material, ir.codigo_almoxarifado
        union all
        -- Lots shipped under another product than the one they came in as.
        select pl.codigo_produto::text,
               ipl.codigo_almoxarifado::numeric,
               ' '::text,
               pc.codigo_produto::text,
               ipl.codigo_almoxarifado::numeric,
               ' '::text,
               count(*)::numeric,
               sum(ipl.peso)::numeric
          from korva_ven.pedido pe
          join korva_ven.item_pedido ip on ip.sequencial_pedido = pe.sequencial_pedido
          join korva_ven.item_pedido_lote ipl on ipl.sequencial_item_pedido = ip.sequencial_item_pedido
          join korva_ven.produto pl on pl.sequencial_produto = ip.sequencial_produto
          join korva_ven.conta_corrente_produto cc on cc.seq_conta_corrente = ipl.seq_conta_corrente_entrada
          join korva_ven.produto pc on pc.sequencial_produto = cc.sequencial_produto
         where $2::text = 'FAT'
           and pe.sequencial_romaneio = $1::numeric
         group by pl.codigo_produto, pc.codigo_produto, ipl.codigo_almoxarifado
        union all
        -- Components taken out of stock to make up the composed product the
        -- order weighed: counted per weighing, provided the order moved the
        -- component at least once (not once per movement).
        select pf.codigo_material::text,
               coalesce(l.codigo_almoxarifado, pi.codigo_almoxarifado)::numeric,
               ' '::text,
               pi.codigo_produto::text,
               coalesce(l.codigo_almoxarifado, pi.codigo_almoxarifado)::numeric,
               ' '::text,
               count(*)::numeric,
               sum(pd.peso)::numeric
          from korva_pcp.tabela_pcp t
          join korva_pcp.ordem_producao op on op.id_tabela_pcp = t.id_tabela_pcp
          join korva_ven.produto pi on pi.sequencial_produto = op.sequencial_produto
          join korva_ven.composicao c on c.sequencial_produto_pai = op.sequencial_produto
          join korva_ven.produto pf on pf.sequencial_produto = c.sequencial_produto_filho
          join korva_pec.pesagem_desossa pd on pd.id_ordem_producao = op.id_ordem_producao
          left join korva_pcp.lote_entrada l on l.id_lote_entrada = pd.id_lote_entrada
         where $2::text = 'EP'
           and t.id_tabela_pcp = $1::numeric
           and exists (select 1
                         from korva_ven.conta_corrente_produto cc
                         join korva_mat.tipo_movimentacao tm
                           on tm.codigo_tipo_movimentacao = cc.codigo_tipo_movimentacao
                        where cc.documento = t.id_tabela_pcp
                          and cc.operacao = 'S'
                          and cc.quantidade > 0
                          and cc.quantidade2 > 0
                          and cc.sequencial_produto = c.sequencial_produto_filho
                          and tm.classificacao = 'R')
         group by pf.codigo_material, pi.codigo_produto, coalesce(l.codigo_almoxarifado, pi.codigo_almoxarifado)
       ) itens
 where codigo_produto_origem <> codigo_produto_destino
 order by codigo_produto_origem collate "C", codigo_produto_destino collate "C", codigo_almoxarifado_origem
)SQL";

} // namespace korva::integration::sql
