// Statements of the raw material of an order: its commands, the defaults of
// a new line and the rules of its post and delete.
#include "detail/detalhe_sql.h"

namespace korva::detail::sql {

// Counts the raw-material rows stored under the order. An order with none gives 0, not an empty
// result, because count without group by always returns one row.
QString linhasMateriaPrima()
{
    return QStringLiteral("select /*PRG# 7174*/ count(*) from korva_pcp.ordem_producao o"
                          " where o.id_tabela_pcp = cast(:id_tabela_pcp as numeric)");
}

// Reads the SIF of the raw-material row with the lowest id that is not a leftover; a null sobra
// counts as 0. An order with only leftovers gives no row, and a first row without a SIF gives a
// null.
QString sifPrimeiraMateriaPrima()
{
    return QStringLiteral(R"(select /*PRG# 7174*/ o.sif
  from korva_pcp.ordem_producao o
 where o.id_tabela_pcp = cast(:id_tabela_pcp as numeric)
   and coalesce(o.sobra, 0) = 0
 order by o.id_ordem_producao
 limit 1)");
}

// Counts the deboning weighings tied to one raw-material row; the answer is 0 when there are none.
QString pesagemDesossaDaMateria()
{
    return QStringLiteral("select /*PRG# 7174*/ count(*) from korva_pec.pesagem_desossa pd"
                          " where pd.id_ordem_producao = cast(:id_ordem_producao as numeric)");
}

// Counts the slaughter-lot links of one raw-material row, again 0 when there are none.
QString lotesAbateDaMateria()
{
    return QStringLiteral("select /*PRG# 7174*/ count(*) from korva_pcp.ordem_producao_lote ol"
                          " where ol.id_ordem_producao = cast(:id_ordem_producao as numeric)");
}

// Counts the order's items whose sales order points at a slaughter destination with the data_abate
// flag at 1; a null flag is read as 0. The inner joins drop items without a sales order or a
// destination, so those items never raise the count.
QString exigeDataAbate()
{
    return QStringLiteral(R"(select /*PRG# 7174*/ count(*)
  from korva_pcp.item_tabela_pcp i
  join korva_ven.ordem_venda ov on ov.id_ordem_venda = i.id_ordem_venda
  join korva_pec.destino_abate da on da.id_destino_abate = ov.id_destino_abate
 where i.id_tabela_pcp = cast(:id_tabela_pcp as numeric)
   and coalesce(da.data_abate, 0) = 1)");
}

// Returns one row per distinct slaughter date among the order's items, with how many items carry
// that date. The window count runs after the grouping, so each row also carries the number of
// dates. With dates D1, D1, D2 the rows are (D1, 2, 2) and (D2, 1, 2). Items without a date are
// left out, and no row comes back when every item lacks one.
QString dataAbateItem()
{
    return QStringLiteral(R"(select /*PRG# 7174*/ i.data_abate, count(*) as quantidade_itens,
       count(*) over () as quantidade_datas
  from korva_pcp.item_tabela_pcp i
 where i.id_tabela_pcp = cast(:id_tabela_pcp as numeric)
   and i.data_abate is not null
 group by i.data_abate)");
}

// Writes the same slaughter date, SIF and traceability text on every item of the order. The text
// is the SIF as four digits, the date as DDMMYY and a fixed suffix; trim removes the space that
// to_char leaves in front of the number.
QString dataAbateParaItens()
{
    // concat() as the old database's || did: a missing SIF leaves its part out.
    return QStringLiteral(R"(update /*PRG# 7174*/ korva_pcp.item_tabela_pcp
   set data_abate = cast(:data_abate as timestamp(0)),
       sif = cast(:sif as numeric),
       rastreabilidade = trim(concat(to_char(cast(:sif as numeric), '0000'),
                                     to_char(cast(:data_abate as timestamp(0)), 'DDMMYY'), 'ØØØØ'))
 where id_tabela_pcp = cast(:id_tabela_pcp as numeric))");
}

// Finds a slaughter lot by the production line of its cattle purchase order, its date and its
// number. A lot without a purchase order never matches, and when several match the highest id is
// taken.
QString loteAbateDoNumero()
{
    return QStringLiteral(R"(select /*PRG# 7174*/ la.id_lote_abate
  from korva_pec.lote_abate la
  left join korva_pec.destino_abate da on da.id_destino_abate = la.id_destino_abate
  join korva_pec.ordem_compra_gado oc on oc.id_ordem_compra_gado = la.id_ordem_compra_gado
 where oc.id_linha_producao = cast(:id_linha_producao_abate as numeric)
   and la.data = cast(:data_abate as timestamp(0))
   and la.numero_lote = cast(:numero_lote as numeric)
 order by la.data desc, la.id_lote_abate desc
 limit 1)");
}

// Reads the product id and unit of measure for a product code, as at most one row.
QString produtoDaMateria()
{
    return QStringLiteral(R"(select /*PRG# 7174*/ p.sequencial_produto, p.codigo_unidade_medida
  from korva_ven.produto p
 where p.codigo_produto = cast(:codigo_produto as varchar)
 limit 1)");
}

// Counts the order's other raw-material rows with the same product; the row being posted is
// excluded by its id. With por_lote_abate 0, any such row counts. Otherwise only rows of the same
// slaughter lot count, and null and 0 are one value. With lot 15 posted, a row without a lot is
// not counted.
QString produtoRepetidoNaOrdem()
{
    return QStringLiteral(R"(select /*PRG# 7174*/ count(*)
  from korva_pcp.ordem_producao o
 where o.id_tabela_pcp = cast(:id_tabela_pcp as numeric)
   and o.sequencial_produto = cast(:sequencial_produto as numeric)
   and o.id_ordem_producao <> cast(:id_ordem_producao as numeric)
   and (cast(:por_lote_abate as numeric) = 0
        or coalesce(o.id_lote_abate, 0) = coalesce(cast(:id_lote_abate as numeric), 0)))");
}

// Counts the lot parameters with the given number and company that are linked to the family; 0
// means none is.
QString loteDaFamilia()
{
    return QStringLiteral(R"(select /*PRG# 5107*/ count(*)
  from korva_pcp.familia_lote fl
  join korva_pcp.parametro_lote pl on pl.id_parametro_lote = fl.id_parametro_lote
 where fl.id_familia = cast(:id_familia as numeric)
   and pl.codigo_empresa = cast(:codigo_empresa as numeric)
   and pl.numero_lote = cast(:numero_lote as numeric))");
}

// Returns the agrupar of the chosen process on the line, with the smallest agrupar of the
// processes of the order's other raw-material rows and of its items on that line. Each min is null
// when nothing qualifies, and no row comes back when the process is not on the line.
QString grupoProcessoMateria()
{
    return QStringLiteral(R"(select /*PRG# 7174*/ lpp.agrupar,
       (select min(l2.agrupar) from korva_pcp.ordem_producao o
          join korva_pcp.linha_producao_processo l2
            on l2.id_processo = o.id_processo and l2.id_linha_producao = lpp.id_linha_producao
         where o.id_tabela_pcp = cast(:id_tabela_pcp as numeric)
           and o.id_ordem_producao <> cast(:id_ordem_producao as numeric)) as agrupar_op,
       (select min(l3.agrupar) from korva_pcp.item_tabela_pcp i
          join korva_pcp.linha_producao_processo l3
            on l3.id_processo = i.id_processo and l3.id_linha_producao = lpp.id_linha_producao
         where i.id_tabela_pcp = cast(:id_tabela_pcp as numeric)) as agrupar_item
  from korva_pcp.processo p
  join korva_pcp.linha_producao_processo lpp on lpp.id_processo = p.id_processo
 where p.id_processo = cast(:id_processo as numeric)
   and lpp.id_linha_producao = cast(:id_linha_producao as numeric))");
}

// Gives midnight of today minus :dias days; a null :dias is read as 0, which gives today itself.
QString limiteDataAbate()
{
    return QStringLiteral("select /*PRG# 7174*/ cast(current_date - cast(coalesce(cast(:dias as numeric), 0) as integer)"
                          " as timestamp(0))");
}

// Returns the reception of the lowest-id other raw-material row whose reception differs from the
// given one. No row means the other rows have none or the same. A null :id_recepcao_produto makes
// the comparison null, so no row comes back then either.
QString outraRecepcaoNaOrdem()
{
    return QStringLiteral(R"(select /*PRG# 7174*/ o.id_recepcao_produto
  from korva_pcp.ordem_producao o
 where o.id_tabela_pcp = cast(:id_tabela_pcp as numeric)
   and o.id_ordem_producao <> cast(:id_ordem_producao as numeric)
   and o.id_recepcao_produto is not null
   and o.id_recepcao_produto <> cast(:id_recepcao_produto as numeric)
 order by o.id_ordem_producao
 limit 1)");
}

// Reads the two traceability settings of one reception.
QString rastreabilidadeRecepcao()
{
    return QStringLiteral(R"(select /*PRG# 7174*/ r.utiliza_rastreabilidade_abate, r.tipo_rastreabilidade
  from korva_ven.recepcao_produto r
 where r.id_recepcao_produto = cast(:id_recepcao_produto as numeric))");
}

// Balance of a traced reception item: the weight its lots brought in, minus the weight taken by
// orders and not returned. 1000 in and 300 taken gives 700. With no lots, or with ignorar_recepcao
// set, the aggregate still returns one row with 0.
QString saldoRastreado()
{
    return QStringLiteral(R"(select /*PRG# 7174*/
       coalesce(sum(case when l.id_item_recepcao_produto is not null then l.peso end), 0)
     - coalesce(sum(case when l.id_item_recepcao_produto is null and l.id_tabela_pcp is not null
                          and l.id_item_lote_devolucao is null then l.peso end), 0) as saldo
  from korva_pcp.recepcao_item_rastreado i
  join korva_pcp.lote_entrada l on l.id_rastreio_origem = i.id_recepcao_item_rastreado
 where i.id_recepcao_item_rastreado = cast(:id_recepcao_item_rastreado as numeric)
   and coalesce(i.ignorar_recepcao, 0) = 0)");
}

// Returns the traced item of the lowest-id other raw-material row that has one; an id of 0 counts
// as none.
QString outroRastreadoNaOrdem()
{
    return QStringLiteral(R"(select /*PRG# 7174*/ o.id_recepcao_item_rastreado
  from korva_pcp.ordem_producao o
 where o.id_tabela_pcp = cast(:id_tabela_pcp as numeric)
   and o.id_ordem_producao <> cast(:id_ordem_producao as numeric)
   and coalesce(o.id_recepcao_item_rastreado, 0) <> 0
 order by o.id_ordem_producao
 limit 1)");
}

// Returns the product code of the traced item only when that item belongs to the given reception,
// so any other reception gives no row. A traced item without a product gives a row with a null
// code.
QString rastreadoDaRecepcao()
{
    return QStringLiteral(R"(select /*PRG# 7174*/ p.codigo_produto
  from korva_pcp.recepcao_item_rastreado i
  join korva_ven.recepcao_produto r on r.id_recepcao_produto = i.id_recepcao_produto
  left join korva_ven.produto p on p.sequencial_produto = i.sequencial_produto
 where i.id_recepcao_item_rastreado = cast(:id_recepcao_item_rastreado as numeric)
   and r.id_recepcao_produto = cast(:id_recepcao_produto as numeric))");
}

} // namespace korva::detail::sql
