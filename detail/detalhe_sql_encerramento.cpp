// Statements of the order's closings.
#include "detail/detalhe_sql.h"

namespace korva::detail::sql {

QString encerramentos()
{
    // CASE sends 'E' to 'Em Elaboração' and every other value, null included, to 'Finalizada'.
    return QStringLiteral(R"(select /*PRG# 7174*/ e.id_tabela_pcp_encerramento, e.id_tabela_pcp, e.data_encerramento,
       e.usuario_encerramento, e.data_fechamento, e.usuario_fechamento, e.data_finalizacao_consumo,
       e.usuario_finalizacao_consumo, e.tipo_encerramento,
       case e.tipo_encerramento when 'E' then 'Em Elaboração' else 'Finalizada' end as situacao
  from korva_pcp.tabela_pcp_encerramento e
 where e.id_tabela_pcp = cast(:id_tabela_pcp as numeric)
 order by e.id_tabela_pcp_encerramento desc)");
}

korva::db::UpdateObject updEncerramento()
{
    korva::db::UpdateObject u;
    // The key is bound from the row, not generated here, so the cached row must already carry
    // ID_TABELA_PCP_ENCERRAMENTO before it is posted.
    u.insertSql = QStringLiteral(R"(insert /*PRG# 7174*/ into korva_pcp.tabela_pcp_encerramento
       (id_tabela_pcp_encerramento, id_tabela_pcp, data_encerramento, usuario_encerramento, data_fechamento,
        usuario_fechamento, data_finalizacao_consumo, usuario_finalizacao_consumo, tipo_encerramento)
values (:ID_TABELA_PCP_ENCERRAMENTO, :ID_TABELA_PCP, :DATA_ENCERRAMENTO, :USUARIO_ENCERRAMENTO, :DATA_FECHAMENTO,
        :USUARIO_FECHAMENTO, :DATA_FINALIZACAO_CONSUMO, :USUARIO_FINALIZACAO_CONSUMO, :TIPO_ENCERRAMENTO))");
    // The delete matches the key's OLD_ value, the one as read, so it reaches the stored row that
    // the cached row stands for.
    u.deleteSql = QStringLiteral(R"(delete /*PRG# 7174*/ from korva_pcp.tabela_pcp_encerramento
 where id_tabela_pcp_encerramento = :OLD_ID_TABELA_PCP_ENCERRAMENTO)");
    return u;
}

} // namespace korva::detail::sql
