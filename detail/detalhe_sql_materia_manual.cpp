// Statements of the manual weighings' posting rules.
#include "detail/detalhe_sql.h"

namespace korva::detail::sql {

QString qtdePesada()
{
    return QStringLiteral(R"(select /*PRG# 7174*/ count(*)
  from korva_pec.pesagem_desossa pd
  join korva_pcp.ordem_producao op on op.id_ordem_producao = pd.id_ordem_producao
 where op.id_tabela_pcp = cast(:id_tabela_pcp as numeric)
   and pd.sequencial_produto = cast(:sequencial_produto as numeric)
   and pd.forma_entrada = 'M')");
}

QString loteDaPesagem()
{
    // Lot numbers repeat across companies: the order's company tells them apart.
    return QStringLiteral(R"(select /*PRG# 7174*/ l.id_parametro_lote
  from korva_pcp.parametro_lote l
 where l.numero_lote = cast(:numero_lote as numeric)
   and l.codigo_empresa = cast(:codigo_empresa as numeric)
 order by l.id_parametro_lote
 limit 1)");
}

} // namespace korva::detail::sql
