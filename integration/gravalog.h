// The integration log: every attempt becomes one row of
// KORVA_MAT.INTEGRACAO_LOG, settling the older pending rows of the same
// resource, label and key.
#pragma once

#include "integration/requestjson.h"

#include <libpq-fe.h>

#include <functional>
#include <string>

namespace korva::integration {

struct Desfecho {
    std::string situacao;       // SITUACAO of the log row
    std::string ultimaMensagem; // ULTIMA_MENSAGEM of the resource
    int pendente = 1;           // RESOLVE_INTEGRACAO
};

// The outcome texts by status: an HTTP status, 10061 for a refused connection.
Desfecho desfechoDoStatus(int status);
// "INCLUSÃO", "ALTERAÇÃO", "CONSULTA", "EXCLUSÃO", "PATCH" by operation code,
// after the prefix and one blank when a prefix is given.
std::string rotuloOperacao(int codigo, const std::string& prefixo = {});

// Writes the attempt on the integration connection (autocommit, role already
// set) in one transaction of its own: the settles, the new row and the
// resource's pointer stay or go together, whatever the caller's session does.
// The resource is the one named nomeRecurso whose service path contains the
// attempt's service; without one nothing is written and false is returned.
// The new row's id comes from proximoId when given (the module's session),
// else from the sequence on the integration connection itself.
// Database failures are raised as ErroIntegracao with the server's message.
bool GravaLogIntegracao(PGconn* conexao, const TentativaLog& tentativa, const std::string& nomeRecurso,
                        const std::string& prefixo = {},
                        const std::function<std::string()>& proximoId = {});

} // namespace korva::integration
