/*
 * Tells the outside systems about a closed or reopened order by sending its reclassification and
 * order documents, each behind its own feature flag. EnviaWebhooks chooses the documents from the
 * order's operation, checks each answer with confere and wraps any failure in one ErroIntegracao.
 */
#include "integration/webhooks.h"

#include "integration/ordem_producao.h"
#include "integration/reclassificacao.h"

#include <QVariant>

namespace korva::integration {

namespace {

// Anything but "OK" becomes an exception with that text, including an error object returned for a
// rejected status.
void confere(const std::string& resultado)
{
    if (resultado != "OK")
        throw ErroIntegracao(resultado);
}

} // namespace

// True when at least one weighing of the table's orders used a product that is parent or child in
// a composition; limit 1 stops at the first match.
bool pesouProdutosDeComposicao(korva::db::Connection& sessao, const std::string& idTabelaPcp)
{
    auto r = sessao.exec("select 1 from korva_pcp.ordem_producao op"
                         "  join korva_pec.pesagem_desossa pd on pd.id_ordem_producao = op.id_ordem_producao"
                         " where op.id_tabela_pcp = $1"
                         "   and exists (select 1 from korva_ven.composicao c"
                         "                where pd.sequencial_produto in (c.sequencial_produto_pai,"
                         "                                                c.sequencial_produto_filho))"
                         " limit 1",
                         {idDoDocumento(idTabelaPcp)});
    return PQntuples(r.get()) > 0;
}

void EnviaWebhooks(korva::db::Connection& sessao, const ParametrosConexao& parametros, const std::string& idTabelaPcp,
                   const std::string& AOperacao, const std::string& operacaoOrdem)
{
    try {
        if (operacaoOrdem != "C") {
            // The reclassification goes first: the outside system books the
            // composed products before the order that consumed them.
            if (recursoHabilitado(sessao, kApiWebhooks, "Reclassificacao")
                && pesouProdutosDeComposicao(sessao, idTabelaPcp))
                confere(TReclassificacao(sessao, parametros).Post_Reclassificacao(idTabelaPcp, AOperacao, "N", "EP"));
            if (recursoHabilitado(sessao, kApiWebhooks, "OrdemProducao"))
                confere(TOrdem_Producao(sessao, parametros).Post_Ordem_Producao(idTabelaPcp, AOperacao, "N"));
        } else if (recursoHabilitado(sessao, kApiWebhooks, "OrdemProducao")) {
            // A reclassification order is told as the reclassification it is.
            confere(TReclassificacao(sessao, parametros).Post_Reclassificacao(idTabelaPcp, AOperacao, "N", "OP"));
        }
    } catch (const std::exception& falha) {
        // Every std::exception, whether a database error or a sender's own ErroIntegracao, reaches
        // the caller with this single prefix.
        throw ErroIntegracao("Erro ao comunicar com o WebHooks \r" + mensagemDaFalha(falha));
    }
}

} // namespace korva::integration
