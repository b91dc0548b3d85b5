/*
 * Writes one integration attempt into the log, in a transaction of its own on the integration
 * connection. GravaLogIntegracao finds the resource, draws the new id, settles older pending rows
 * by pointing them at it, inserts the new row, and moves the resource's pointer only when nothing
 * was settled. executa turns any failed statement into ErroIntegracao. Transacao rolls back every
 * path that misses the commit, including the early false return.
 */
#include "integration/gravalog.h"

#include <algorithm>
#include <cctype>
#include <ctime>
#include <memory>
#include <optional>
#include <vector>

namespace korva::integration {

namespace {

struct ResultFree {
    void operator()(PGresult* r) const { PQclear(r); }
};
using Resultado = std::unique_ptr<PGresult, ResultFree>;

// A nullopt parameter is bound as a null pointer, which libpq sends as SQL NULL. Trailing
// whitespace, such as the newline libpq ends its messages with, is cut from the server's text
// before it is raised.
Resultado executa(PGconn* c, const char* sql, const std::vector<std::optional<std::string>>& params = {})
{
    std::vector<const char*> valores;
    for (const auto& p : params)
        valores.push_back(p ? p->c_str() : nullptr);
    Resultado r(PQexecParams(c, sql, static_cast<int>(valores.size()), nullptr, valores.data(), nullptr, nullptr, 0));
    auto estado = PQresultStatus(r.get());
    if (estado != PGRES_COMMAND_OK && estado != PGRES_TUPLES_OK) {
        std::string msg = PQresultErrorMessage(r.get());
        while (!msg.empty() && std::isspace(static_cast<unsigned char>(msg.back())))
            msg.pop_back();
        throw ErroIntegracao(msg);
    }
    return r;
}

// The workstation's clock, to the second, as the log has always kept it.
std::string agora()
{
    std::time_t t = std::time(nullptr);
    std::tm local{};
    localtime_r(&t, &local);
    char texto[32];
    std::strftime(texto, sizeof texto, "%Y-%m-%d %H:%M:%S", &local);
    return texto;
}

// Undoes the attempt's transaction unless it reached its commit.
class Transacao {
public:
    // A failing begin throws from the constructor, so no destructor runs and no rollback is sent.
    explicit Transacao(PGconn* c) : c_(c) { executa(c_, "begin"); }
    ~Transacao()
    {
        if (!fim_)
            PQclear(PQexec(c_, "rollback"));
    }
    // fim_ is set only after the commit succeeds; a commit that throws still leaves the rollback
    // to the destructor.
    void commit()
    {
        executa(c_, "commit");
        fim_ = true;
    }

private:
    PGconn* c_;
    bool fim_ = false;
};

} // namespace

Desfecho desfechoDoStatus(int status)
{
    // 201 gives the concluded texts with pendente 0, and 404 falls in 300..414 as a client
    // pending. Statuses 415 to 499 and above 511 fall to the unknown error. Every outcome but 2xx
    // stays pending.
    if (status >= 200 && status <= 299)
        return {"Integração Concluida", "Integração OK", 0};
    if (status >= 300 && status <= 414)
        return {"Integração Pendente (Cliente)", "Integração com pendências", 1};
    if (status >= 500 && status <= 511)
        return {"Integração Pendente (Servidor)", "Integração com pendências", 1};
    if (status == 10061)
        return {"Conexão Recusada (Servidor não está online)", "Não Houve Integração", 1};
    return {"ERRO DESCONHECIDO", "Integração com pendências", 1};
}

std::string rotuloOperacao(int codigo, const std::string& prefixo)
{
    static const char* const rotulos[] = {"INCLUSÃO", "ALTERAÇÃO", "CONSULTA", "EXCLUSÃO", "PATCH"};
    // Out-of-range codes are clamped: -1 reads as INCLUSÃO and 7 as PATCH; prefix "X" with code 2
    // gives "X CONSULTA".
    std::string rotulo = rotulos[std::clamp(codigo, 0, 4)];
    return prefixo.empty() ? rotulo : prefixo + " " + rotulo;
}

bool GravaLogIntegracao(PGconn* conexao, const TentativaLog& t, const std::string& nomeRecurso,
                        const std::string& prefixo, const std::function<std::string()>& proximoId)
{
    const std::string rotulo = rotuloOperacao(t.codigoMetodoLog, prefixo);
    const Desfecho desfecho = desfechoDoStatus(t.status);
    const std::string quando = agora();

    Transacao transacao(conexao);
    auto recurso = executa(conexao,
                           "select id_integracao_recurso from korva_mat.integracao_recurso"
                           " where upper(nome_recurso) = upper($1)"
                           "   and strpos(upper(stored_procedure), upper($2)) > 0"
                           " order by id_integracao_recurso limit 1",
                           {nomeRecurso, t.servico});
    // Returning here leaves the open transaction to the destructor's rollback, so nothing is
    // written.
    if (PQntuples(recurso.get()) == 0)
        return false;
    const std::string idRecurso = PQgetvalue(recurso.get(), 0, 0);

    std::string novoId;
    // A callback's failures propagate as thrown, unlike the fallback below, which reports any
    // failure as a missing sequence.
    if (proximoId) {
        novoId = proximoId();
    } else {
        try {
            novoId = PQgetvalue(executa(conexao, "select nextval($1::regclass)", {"korva_mat.sq_integracao_log"}).get(), 0, 0);
        } catch (const ErroIntegracao&) {
            throw ErroIntegracao("Sequence korva_mat.sq_integracao_log não existe!");
        }
    }

    auto acertados = executa(conexao,
                             "update korva_mat.integracao_log"
                             "   set id_resolve_integracao = $2, resolve_integracao = 0"
                             " where id_integracao_recurso = $1 and id_integracao_log < $2"
                             "   and identificador = $3 and resolve_integracao = 1 and chave = $4",
                             {idRecurso, novoId, rotulo, t.chave});
    // Settling does not depend on this attempt's status: the older pending rows point at the new
    // row, which carries the pending state from desfecho.
    const bool acertou = std::string(PQcmdTuples(acertados.get())) != "0";

    // Empty texts are bound as NULL, as the enterprise system's database keeps them.
    auto texto = [](const std::string& s) { return s.empty() ? std::nullopt : std::optional<std::string>(s); };
    executa(conexao,
            "insert into korva_mat.integracao_log (id_integracao_log, id_integracao_recurso, timestamp_log,"
            " identificador, chave, situacao, json_envio, json_retorno, mensagem_retorno, resolve_integracao)"
            " values ($1, $2, $3::timestamp, $4, $5, $6, $7, $8, $9, $10)",
            {novoId, idRecurso, quando, rotulo, texto(t.chave), desfecho.situacao, texto(t.documento),
             texto(t.resposta), texto(t.mensagem ? *t.mensagem : t.resposta), std::to_string(desfecho.pendente)});

    if (!acertou)
        executa(conexao,
                "update korva_mat.integracao_recurso set ponteiro_integracao = $2::timestamp, ultima_mensagem = $3"
                " where id_integracao_recurso = $1",
                {idRecurso, quando, desfecho.ultimaMensagem});
    transacao.commit();
    return true;
}

} // namespace korva::integration
