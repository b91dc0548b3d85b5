/*
 * Reads the reclassification document of one kind and id on the caller's session and posts it to
 * the webhook resource through TConexao. The header statement runs first: if it returns no row
 * there is nothing to send, and if a header has no lines that is an error. Post_Reclassificacao
 * returns "OK" or the failure text, so a failure after the enablement check does not propagate as
 * an exception.
 */
#include "integration/reclassificacao.h"

#include "integration/linhas_json.h"

#include <QVariant>

#include <stdexcept>

namespace korva::integration {

namespace {

const char* const kRecurso = "Reclassificacao";

} // namespace

std::optional<nlohmann::ordered_json> documentoReclassificacao(korva::db::Connection& sessao,
                                                               const std::string& idText,
                                                               const std::string& operacaoPalavra,
                                                               const std::string& tipo)
{
    // One vector binds $1 (the id) and $2 (the kind) for both statements, in that order.
    const std::vector<QVariant> parametros{QVariant(idDoDocumento(idText)),
                                           QVariant(QString::fromStdString(tipo))};
    auto cabecalho = sessao.exec(sql::TReclassificacao, parametros);
    if (PQntuples(cabecalho.get()) == 0)
        return std::nullopt;
    auto itens = sessao.exec(sql::TItemReclassificacao, parametros);
    if (PQntuples(itens.get()) == 0)
        throw std::runtime_error("Não foi encontrado o item para a Reclassificacao informada: " + idText);

    nlohmann::ordered_json head = TConexao::RetornaHeadJson("Reclassificacao", operacaoPalavra, idText);
    // Only the first header row is sent. The statement orders rows by date and then by document
    // text byte by byte, so when a kind yields several rows, the earliest one wins.
    nlohmann::ordered_json dados = linhaJson(cabecalho.get(), 0);
    dados["itens"] = linhasJson(itens.get());
    head["dados"] = std::move(dados);
    return head;
}

TReclassificacao::TReclassificacao(korva::db::Connection& sessao, const ParametrosConexao& parametros)
    : sessao_(sessao), parametros_(parametros)
{
}

std::string TReclassificacao::Post_Reclassificacao(const std::string& AId_Reclassificacao,
                                                   const std::string& AOperacao, const std::string& AJsonRetorno,
                                                   const std::string& ATipoReclassificacao)
{
    // Failing to open the integration connection or to check the resource is
    // the caller's to raise; from here on a failure is the answer.
    TConexao conexao(sessao_, parametros_);
    // When the resource is switched off, "OK" is returned before anything is read.
    if (!conexao.RecursoHabilitado(kApiWebhooks, kRecurso))
        return "OK";
    try {
        const std::string operacao = TConexao::RetornaOperacao(AOperacao);
        auto head = documentoReclassificacao(sessao_, AId_Reclassificacao, operacao, ATipoReclassificacao);
        // A missing document of that kind and id is not a failure.
        if (!head)
            return "OK";
        const std::string servico = conexao.RetornaNomeServico(kApiWebhooks, kRecurso);
        int status = 0;
        return conexao.RequestJson(kApiWebhooks, "I", servico, AId_Reclassificacao, *head, status, AOperacao, AJsonRetorno);
    } catch (const std::exception& e) {
        // Any std::exception from mapping the operation, reading or sending becomes the returned
        // text, including the runtime_error for a document without lines.
        return mensagemDaFalha(e);
    }
}

} // namespace korva::integration
