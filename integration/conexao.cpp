/*
 * Wraps one integration send around two connections. The module's shared session, held by
 * reference, serves the resource and sequence look-ups. A connection of its own, opened by the
 * constructor under the integration role, reads the API credentials and takes the log writes.
 * RequestJson reads the API row, then hands the exchange to the free RequestJson with a callback
 * that resolves the resource name and log id on the session and logs on the own connection.
 */
#include "integration/conexao.h"

#include "integration/gravalog.h"

#include <QString>
#include <QVariant>

namespace korva::integration {

namespace {

QVariant texto(const std::string& s) { return QString::fromStdString(s); }

// Reads column `coluna` of row 0 only, so the result must hold at least one row; a NULL reads as
// an empty string, as libpq returns it.
std::string valor(const korva::db::Result& r, int coluna = 0)
{
    return PQgetvalue(r.get(), 0, coluna);
}

// An API matches when its name contains the one asked for and its address
// is filled in; a blank address counts as none.
constexpr const char* kRecursoDaApi =
    " from korva_mat.integracao_recurso r"
    " join korva_mat.integracao_api a on a.id_integracao_api = r.id_integracao_api"
    " where strpos(upper(a.nome), upper($1)) > 0 and nullif(trim(a.url), '') is not null";

} // namespace

double idDoDocumento(const std::string& idText)
{
    bool numero = false;
    const double id = QString::fromStdString(idText).trimmed().toDouble(&numero);
    return numero ? id : 0;
}

// A DbError whose primary text is empty falls back to what(), like any other exception.
std::string mensagemDaFalha(const std::exception& falha)
{
    if (auto* db = dynamic_cast<const korva::db::DbError*>(&falha); db && !db->primary().empty())
        return db->primary();
    return falha.what();
}

TConexao::TConexao(korva::db::Connection& sessao, const ParametrosConexao& parametros)
    : sessao_(sessao), limites_(parametros.limites)
{
    // Order matters: the role is set before anything can read credentials, then the NLS parameters
    // and the company. Any failing step throws out of the constructor, and the already built
    // unique_ptr member is destroyed with it.
    conexao_ = korva::db::Connection::open(parametros.conninfo);
    // The credentials of the outside APIs are the integration role's alone;
    // it holds the planner's rights besides.
    conexao_->exec("set role korva_integracao");
    conexao_->exec("call korva.set_nls_parameters()");
    conexao_->exec("call pkg_korva.set_empresa($1)", {parametros.empresa});
}

TConexao::~TConexao() = default;

bool recursoHabilitado(korva::db::Connection& sessao, const std::string& api, const std::string& recurso)
{
    bool habilitado = false;
    sessao.guarded([&] {
        auto r = sessao.exec(std::string("select 1") + kRecursoDaApi + " and upper(r.nome_recurso) = upper($2) limit 1",
                             {texto(api), texto(recurso)});
        habilitado = PQntuples(r.get()) > 0;
    });
    return habilitado;
}

bool TConexao::RecursoHabilitado(const std::string& ANomeApi, const std::string& ANomeRecurso)
{
    return recursoHabilitado(sessao_, ANomeApi, ANomeRecurso);
}

std::string TConexao::RetornaNomeServico(const std::string& ANomeApi, const std::string& ANomeRecurso)
{
    // Falls back to the resource name itself; when several resources match, the lowest
    // id_integracao_recurso wins.
    std::string servico = ANomeRecurso;
    sessao_.guarded([&] {
        auto r = sessao_.exec(std::string("select r.stored_procedure") + kRecursoDaApi
                                  + " and upper(r.nome_recurso) = upper($2) order by r.id_integracao_recurso limit 1",
                              {texto(ANomeApi), texto(ANomeRecurso)});
        if (PQntuples(r.get()) > 0)
            servico = valor(r);
    });
    return servico;
}

// The inverse of RetornaNomeServico: the resource whose service path equals AServico
// case-insensitively, or AServico itself when none does. The log callback uses it to turn an
// attempt's service back into a resource name.
std::string TConexao::RetornaNomeRecurso(const std::string& ANomeApi, const std::string& AServico)
{
    std::string recurso = AServico;
    sessao_.guarded([&] {
        auto r = sessao_.exec(std::string("select r.nome_recurso") + kRecursoDaApi
                                  + " and upper(r.stored_procedure) = upper($2) order by r.id_integracao_recurso limit 1",
                              {texto(ANomeApi), texto(AServico)});
        if (PQntuples(r.get()) > 0)
            recurso = valor(r);
    });
    return recurso;
}

std::string TConexao::RetornaSequencia(const std::string& nome)
{
    // The trimmed name is both what gets bound and what the error names. Any exception from the
    // look-up, whatever its cause, is re-raised as ErroIntegracao with that name.
    std::string aparado = QString::fromStdString(nome).trimmed().toStdString();
    try {
        std::string proximo;
        // The name is a constant of the module; it still travels bound.
        sessao_.guarded([&] { proximo = valor(sessao_.exec("select nextval($1::regclass)", {texto(aparado)})); });
        return proximo;
    } catch (const std::exception&) {
        throw ErroIntegracao("Sequence " + aparado + " não existe!");
    }
}

std::string TConexao::RetornaOperacao(const std::string& AOperacao)
{
    return korva::integration::RetornaOperacao(AOperacao);
}

nlohmann::ordered_json TConexao::RetornaHeadJson(const std::string& ADocumento, const std::string& AOperacao,
                                                 const std::string& Aid_integracao)
{
    return korva::integration::RetornaHeadJson(ADocumento, AOperacao, Aid_integracao);
}

std::optional<DadosApi> TConexao::TDadosAPI(const std::string& nomeApiMaiusculo)
{
    // Runs on the integration connection, whose role alone reads the credentials. The name must
    // match exactly after upper-casing, unlike the contains-match of the resource look-ups. An API
    // without a credential row still matches, with an empty password. A URL ending "/api/" comes
    // back ending "/api".
    auto r = conexao_->exec(
        "select a.id_integracao_api, a.nome,"
        "       case when right(a.url, 1) = '/' then left(a.url, -1) else a.url end as url,"
        "       trim(a.usuario) as usuario, trim(c.senha) as senha"
        "  from korva_mat.integracao_api a"
        "  left join lateral pkg_integracao.credencial(a.id_integracao_api) c on true"
        " where upper(a.nome) = $1 order by a.id_integracao_api limit 1",
        {texto(nomeApiMaiusculo)});
    // A NULL URL counts as no API; a URL of blanks only is refused just below.
    if (PQntuples(r.get()) == 0 || PQgetisnull(r.get(), 0, 2))
        return std::nullopt;
    DadosApi api{valor(r, 2), valor(r, 3), valor(r, 4)};
    if (QString::fromStdString(api.url).trimmed().isEmpty())
        return std::nullopt;
    return api;
}

std::string TConexao::RequestJson(const std::string& ANomeApi, const std::string& AOperacao,
                                  const std::string& AServico, const std::string& Aid_integracao,
                                  const nlohmann::ordered_json& AJson, int& AStatusCode,
                                  const std::string& AMetodoLog, const std::string& AJsonRetorno)
{
    // Called once per attempt by the exchange; it captures this call's arguments by reference, so
    // it is meant for use only while this call runs.
    const GravaLog grava = [&](const TentativaLog& tentativa) {
        GravaLogIntegracao(conexao_->handle(), tentativa, RetornaNomeRecurso(ANomeApi, tentativa.servico), {},
                           [this] { return RetornaSequencia("korva_mat.sq_integracao_log"); });
    };

    std::optional<DadosApi> api;
    try {
        api = TDadosAPI(QString::fromStdString(ANomeApi).toUpper().toStdString());
    } catch (const std::exception& falha) {
        // The address could not be read: an attempt that failed like any
        // other, logged and raised.
        const std::string mensagem = mensagemDaFalha(falha);
        // 404 stands for the unread address, both in the log row and in the status handed back.
        AStatusCode = 404;
        grava(TentativaLog{AServico, RetornaCodigoOperacao(AMetodoLog), AStatusCode, Aid_integracao, AJson.dump(),
                           RetornaJsonErro(mensagem), std::nullopt});
        throw ErroIntegracao(mensagem);
    }
    return korva::integration::RequestJson(api, AOperacao, AServico, Aid_integracao, AJson, AStatusCode, AMetodoLog,
                                           AJsonRetorno, grava, limites_);
}

} // namespace korva::integration
