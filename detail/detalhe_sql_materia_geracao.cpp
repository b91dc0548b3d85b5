// The statement that rebuilds an order's raw material from the technical
// sheets; which products lack a sheet is asked as the inputs ask it.
#include "detail/detalhe_sql.h"

namespace korva::detail::sql {

QString calcFichaTecnicaMatPrima()
{
    return QStringLiteral("call /*PRG# 7994*/ pkg_tabela_pcp.calc_ficha_tecnica_mat_prima("
                          "cast(:id_tabela_pcp as numeric))");
}

} // namespace korva::detail::sql
