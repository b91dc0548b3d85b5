#pragma once

#include "db/dataset.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QVariant>

#include <functional>
#include <optional>
#include <vector>

// The small routines every screen shares. Each runs its own short statement
// on the session's connection and lets database errors through unless it
// says otherwise.
namespace korva::module {

QDateTime DataHoraServidor(db::Connection& c);
QString RetornaUsuario(db::Connection& c);
double RetornaCodigoUsuario(db::Connection& c);
int RetornaEmpresa(db::Connection& c);
// "<Todas>" for 0 or less, without asking the database.
QString RetornaNomeEmpresa(db::Connection& c, double codigoEmpresa);
// The current company's logo as stored; empty when there is none or anything fails.
QByteArray RetornaLogotipoEmpresa(db::Connection& c);

// A setting of the configuration row; the column is program text and may be
// an expression such as "nvl(utiliza_rendimento,0)". Null without a row.
QVariant LeConfiguracao(db::Connection& c, const QString& coluna);
// First column of "select <resultado> from <tabela> where <chave> = :1 [and (<condicao>)]",
// the key sent as text; null without a row. Table, columns and condition are program text.
QVariant BuscaValor(db::Connection& c, const QString& tabela, const QString& resultado, const QString& chave,
                    const QVariant& valor, const QString& condicao = {});

// One column of a row found by BuscaRegistro: its name, type and value as text (empty for null).
struct CampoRegistro {
    QString nome;
    db::FieldType tipo;
    QString texto;
};
// As BuscaValor, the key bound with its own type; nullopt without a row.
std::optional<std::vector<CampoRegistro>> BuscaRegistro(db::Connection& c, const QString& tabela,
                                                          const QString& colunas, const QString& chave,
                                                          const QVariant& valor, const QString& condicao = {});

// Next value of a sequence; fails with "Sequence <name> não existe!".
double ProximoValorSequencia(db::Connection& c, const QString& sequencia);

// Lists of values under a key of korva.clausula_in, private to this session.
void LimpaClausulaIn(db::Connection& c, int chave);
// Numbers go to NUMERO, dates to DATA, texts to CARACTER; anything else
// fails with "Tipo de dado inválido!".
void InsereClausulaIn(db::Connection& c, int chave, const QVariant& dados);
// Several numbers under the key in one statement; nothing for an empty list.
void InsereNumerosClausulaIn(db::Connection& c, int chave, const QList<double>& numeros);

// 1 when the layout is active, 0 when it is not or does not exist.
int LayoutAtivo(db::Connection& c, double idLayoutExp);

bool IntegracaoProtheusAtiva(db::Connection& c);
bool RecursoApiHabilitado(db::Connection& c, const QString& api, const QString& recurso);

// Hands an event to the outside ERP through the procedure its resource
// names. 1 when the ERP took it; otherwise the reason goes to informar and
// the result is 0. The procedure name is data: it must name an existing
// procedure, and it is called as a quoted name with every value bound.
int ExecutaIntegracaoProtheus(db::Connection& c, const QString& tipoRecurso, const QString& documento,
                              int operacao, const QString& extra,
                              const std::function<void(const QString&)>& informar);
// The same on the module's session, the reason shown as an information dialog.
int ExecutaIntegracaoProtheus(const QString& tipoRecurso, const QString& documento, int operacao,
                              const QString& extra = {});

// The audit entry: written only when the configuration asks for it
// (ativa_log_auditoria = 0), the user is not the schema owner and a list
// screen exists. It commits on its own and never fails the caller: inside
// the caller's transaction it goes through the autonomous connection, so
// that nothing of the caller is committed or rolled back with it.
struct Auditoria {
    db::Connection* sessao = nullptr;
    // A second connection of the same user, in autocommit; may be null
    // when none can be opened (the entry is then lost, never the operation).
    std::function<db::Connection*()> autonoma;
    bool telaListaCriada = false;
};
void GravaLogAuditoria(const Auditoria& auditoria, const QString& log, const QString& acao, const QString& tela);
// The same on the module's session; list screens register themselves first.
void GravaLogAuditoria(const QString& log, const QString& acao, const QString& tela);
void RegistraTelaLista();

// Whether the current record differs from what was read.
bool RegistroAlterado(db::Dataset* dataset);

// Workstation name: the client of a terminal session, else the computer.
QString NomeEstacao(const QString& clientName, const QString& nomeComputador);
// The same for this workstation: the "ClientName" variable and the host name.
QString NomeEstacao();

} // namespace korva::module
