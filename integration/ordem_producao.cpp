#include "integration/ordem_producao.h"

#include "integration/linhas_json.h"
#include "integration/requestjson.h"

#include <QString>
#include <QVariant>

#include <map>

namespace korva::integration {

namespace {

const char* const kRecurso = "OrdemProducao";

QVariant texto(const std::string& s)
{
    return QString::fromStdString(s);
}

// The rows as objects; an empty result leaves the member out.
void acrescentaLista(nlohmann::ordered_json& dados, const char* membro, const PGresult* resultado)
{
    if (PQntuples(resultado) > 0)
        dados[membro] = linhasJson(resultado);
}

} // namespace

std::string mensagemOrdemNaoLocalizada(const std::string& idText)
{
    return "Não foi localizado a Ordem de Produção " + idText;
}

std::optional<nlohmann::ordered_json> documentoOrdemProducao(korva::db::Connection& conexao,
                                                             const std::string& idText,
                                                             const std::string& operacaoPalavra)
{
    namespace sql = ordem_producao_sql;
    const QVariant id = idDoDocumento(idText);

    auto cabecalho = conexao.exec(sql::TDadosOrdemProducao(), {id});
    if (PQntuples(cabecalho.get()) == 0) {
        // Sausage orders are closed and reopened like any other, but no
        // outside system takes their document: nothing to send is no failure.
        if (PQntuples(conexao.exec(sql::TOrdemLinhaEmbutidos(), {id}).get()) > 0)
            return std::nullopt;
        throw ErroIntegracao(mensagemOrdemNaoLocalizada(idText));
    }
    nlohmann::ordered_json dados = linhaJson(cabecalho.get(), 0);
    const int colunaTipo = PQfnumber(cabecalho.get(), "tipo_processo");
    const QVariant tipoProcesso = PQgetisnull(cabecalho.get(), 0, colunaTipo)
        ? QVariant()
        : texto(PQgetvalue(cabecalho.get(), 0, colunaTipo));
    dados.erase("tipo_processo");

    acrescentaLista(dados, "materia_prima", conexao.exec(sql::TMateriaPrima(), {id, tipoProcesso}).get());
    acrescentaLista(dados, "insumos_gerais", conexao.exec(sql::TInsumosGerais(), {id}).get());

    // The inputs of every product come in one statement and are handed to
    // their products here, so the statements per order do not grow with
    // the products.
    auto produtos = conexao.exec(sql::TProdutos(), {id, tipoProcesso});
    if (PQntuples(produtos.get()) > 0) {
        auto insumos = conexao.exec(sql::TItemProdutoInsumo(), {id});
        std::map<std::string, nlohmann::ordered_json> insumosDoProduto;
        for (int r = 0; r < PQntuples(insumos.get()); ++r) {
            auto insumo = linhaJson(insumos.get(), r);
            insumo.erase("sequencial_produto");
            insumosDoProduto[PQgetvalue(insumos.get(), r, 0)].push_back(std::move(insumo));
        }
        const int colunaProduto = PQfnumber(produtos.get(), "sequencial_produto");
        nlohmann::ordered_json lista = nlohmann::ordered_json::array();
        for (int r = 0; r < PQntuples(produtos.get()); ++r) {
            auto produto = linhaJson(produtos.get(), r);
            produto.erase("sequencial_produto");
            if (!PQgetisnull(produtos.get(), r, colunaProduto)) {
                auto achado = insumosDoProduto.find(PQgetvalue(produtos.get(), r, colunaProduto));
                if (achado != insumosDoProduto.end())
                    produto["insumos_produto"] = achado->second;
            }
            lista.push_back(std::move(produto));
        }
        dados["produtos"] = std::move(lista);
    }

    acrescentaLista(dados, "consumo_consolidado",
                    conexao.exec(sql::TConsumoConsolidado(), {id, tipoProcesso}).get());

    auto documento = TConexao::RetornaHeadJson("OP", operacaoPalavra, idText);
    documento["dados"] = std::move(dados);
    return documento;
}

TOrdem_Producao::TOrdem_Producao(korva::db::Connection& sessao, const ParametrosConexao& parametros)
    : sessao_(sessao), parametros_(parametros)
{
}

std::string TOrdem_Producao::Post_Ordem_Producao(const std::string& AId_tabela_pcp, const std::string& AOperacao,
                                                 const std::string& AJsonRetorno)
{
    // Opening the connection and the enablement check raise: the closing
    // must not go on as if the document had been accepted.
    TConexao conexao(sessao_, parametros_);
    if (!conexao.RecursoHabilitado(kApiWebhooks, kRecurso))
        return "OK";
    try {
        const std::string operacao = TConexao::RetornaOperacao(AOperacao);
        const std::string servico = conexao.RetornaNomeServico(kApiWebhooks, kRecurso);
        auto documento = documentoOrdemProducao(conexao.Conexao(), AId_tabela_pcp, operacao);
        if (!documento)
            return "OK";
        int status = 0;
        // Always a POST; the event letter only names the log label.
        return conexao.RequestJson(kApiWebhooks, "I", servico, AId_tabela_pcp, *documento, status, AOperacao, AJsonRetorno);
    } catch (const std::exception& e) {
        return mensagemDaFalha(e);
    }
}

} // namespace korva::integration
