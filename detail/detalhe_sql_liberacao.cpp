// Statements of releasing an order to the shop floor and taking it back.
#include "detail/detalhe_sql.h"

namespace korva::detail::sql {

QString situacaoParaDesfazer()
{
    return QStringLiteral(R"(select /*PRG# 7174*/ t.situacao, t.data_fechamento
  from korva_pcp.tabela_pcp t
 where t.id_tabela_pcp = cast(:id_tabela_pcp as numeric))");
}

QString recepcaoNaMateriaPrima()
{
    return QStringLiteral(R"(select /*PRG# 7174*/ count(*)
  from korva_pcp.ordem_producao op
 where op.id_tabela_pcp = cast(:id_tabela_pcp as numeric)
   and op.id_recepcao_produto is not null)");
}

QString materiaSemDataAbate()
{
    return QStringLiteral(R"(select /*PRG# 7174*/ count(*)
  from korva_pcp.ordem_producao op
 where op.id_tabela_pcp = cast(:id_tabela_pcp as numeric)
   and op.data_abate is null)");
}

QString validaOvOp()
{
    return QStringLiteral(R"(select /*PRG# 7174*/ pr.codigo_produto,
       coalesce(itp.id_ordem_venda, tp.id_ordem_venda, 0) as id_ordem_venda,
       l.descricao, l.produto_exportacao
  from korva_pcp.tabela_pcp tp
  join korva_pcp.item_tabela_pcp itp on itp.id_tabela_pcp = tp.id_tabela_pcp
  join korva_ven.produto pr on pr.sequencial_produto = itp.sequencial_produto
  join korva_ven.linha l on l.sequencial_linha = pr.sequencial_linha
 where tp.id_tabela_pcp = cast(:ID_TABELA_PCP as numeric)
   and l.produto_exportacao = 1)");
}

// The flag is written only over the order as the screen read it ($2, its
// row version): an order another session changed meanwhile is refused, and a
// row that is no order (no version) never matches. The date and the user are
// the server's, as the history reads them.
std::string liberaOrdem()
{
    return R"(update /*PRG# 7174*/ korva_pcp.tabela_pcp
   set liberado = 1, data_liberado = localtimestamp(0), usuario_liberado = korva.usuario()
 where id_tabela_pcp = $1 and xmin = cast($2 as xid)
returning data_liberado, usuario_liberado, cast(xmin as text))";
}

std::string desfazLiberacaoOrdem()
{
    return R"(update /*PRG# 7174*/ korva_pcp.tabela_pcp
   set liberado = 0, data_liberado = null, usuario_liberado = null
 where id_tabela_pcp = $1 and xmin = cast($2 as xid)
returning data_liberado, usuario_liberado, cast(xmin as text))";
}

// The time is read again: inside the release's transaction the server's
// localtimestamp stays where the transaction began.
std::string historicoLiberacao()
{
    return R"(insert /*PRG# 7174*/ into korva_pcp.tabela_pcp_liberacao
       (id_tabela_pcp_liberacao, id_tabela_pcp, data, usuario, estacao_trabalho, liberado)
values (nextval($1::regclass), $2, cast(clock_timestamp() as timestamp(0)), korva.usuario(), $3, $4))";
}

std::string atualizaCertificadoRecepcao()
{
    return "call /*PRG# 7174*/ pkg_tabela_pcp.atualizar_certificado_recepcao($1)";
}

std::string pedidosEmProducao()
{
    return R"(update /*PRG# 7174*/ korva_ven.pedido p
   set situacao_producao = 'PR'
 where p.sequencial_pedido in (select itp.sequencial_pedido
                                 from korva_pcp.item_tabela_pcp itp
                                where itp.id_tabela_pcp = $1
                                  and itp.sequencial_pedido > 0)
   and p.situacao_producao not in ('PR', 'FI'))";
}

// A customer order whose production already has an entry lot stays as it is.
std::string pedidosAProgramar()
{
    return R"(update /*PRG# 7174*/ korva_ven.pedido p
   set situacao_producao = 'PL'
 where p.sequencial_pedido in (select itp.sequencial_pedido
                                 from korva_pcp.item_tabela_pcp itp
                                where itp.id_tabela_pcp = $1
                                  and not exists (select 1
                                                    from korva_pcp.lote_entrada le
                                                   where le.sequencial_pedido = itp.sequencial_pedido))
   and p.situacao_producao not in ('PL', 'FI'))";
}

} // namespace korva::detail::sql
