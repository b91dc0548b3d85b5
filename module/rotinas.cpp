/*
 * Helpers for the module's screens: they read single values from the session (server time, user,
 * company, configuration, a record by key), fill KORVA.CLAUSULA_IN under a key, call a Protheus
 * integration procedure, write audit entries and tell whether a dataset's record has changed.
 * Nearly every query goes through firstValue, which opens a dataset and returns the first column
 * of the first row, or a null QVariant when no row comes back. The overloads without a connection
 * use the session of the library's data module, so they work only between library load and
 * LibExit. Audit entries also wait for RegistraTelaLista, which sets a flag shared by the whole
 * process.
 */
#include "module/rotinas.h"

#include "module/U_DataModule_Library.h"
#include "module/dialogs.h"
#include "module/library.h"

#include "integration/conexao.h"

#include <QMetaType>
#include <QRegularExpression>
#include <QSysInfo>

#include <stdexcept>

namespace korva::module {

namespace {

// First column of the first row of a statement, typed as the dataset reads it.
QVariant firstValue(db::Connection& c, const QString& sql, const std::vector<std::pair<QString, QVariant>>& params = {})
{
    db::Dataset ds(&c);
    ds.setSql(sql);
    for (const auto& [name, value] : params)
        ds.param(name) = value;
    ds.open();
    return ds.isEmpty() ? QVariant() : ds.field(0).value();
}

// Table, columns, key and condition are spliced in as text; only the key's value is a parameter.
// For example, "produto", "nome", "codigo", "a = 1 or b = 2" gives "SELECT nome FROM produto WHERE
// codigo = :1\nAND (a = 1 or b = 2)". The parentheses keep an OR in the condition from escaping
// the key test.
QString selectWhere(const QString& tabela, const QString& colunas, const QString& chave, const QString& condicao)
{
    QString sql = QStringLiteral("SELECT ") + colunas + QStringLiteral(" FROM ") + tabela + QStringLiteral(" WHERE ")
                  + chave + QStringLiteral(" = :1");
    if (!condicao.isEmpty())
        sql += QStringLiteral("\nAND (") + condicao + QLatin1Char(')');
    return sql;
}

QString asText(const QVariant& v)
{
    if (v.isNull())
        return {};
    // Doubles are written through the dataset's Float display form; any other type uses QVariant's
    // own text, and null gives an empty string.
    if (v.metaType().id() == QMetaType::Double)
        return db::displayText(v, db::FieldType::Float);
    return v.toString();
}

} // namespace

QDateTime DataHoraServidor(db::Connection& c)
{
    return firstValue(c, QStringLiteral("SELECT localtimestamp(0) \"Data\"")).toDateTime();
}

QString RetornaUsuario(db::Connection& c)
{
    return firstValue(c, QStringLiteral("select korva.usuario() \"USER\"")).toString();
}

double RetornaCodigoUsuario(db::Connection& c)
{
    return firstValue(c, QStringLiteral("select korva.codigo_usuario() \"CODIGO_USER\"")).toDouble();
}

int RetornaEmpresa(db::Connection& c)
{
    // The company is read as a double and truncated to int.
    return int(firstValue(c, QStringLiteral("select pkg_korva.get_empresa() EMPRESA")).toDouble());
}

QString RetornaNomeEmpresa(db::Connection& c, double codigoEmpresa)
{
    // A code of zero or below means all companies and needs no query. An unknown code gives an
    // empty string.
    if (codigoEmpresa <= 0)
        return QStringLiteral("<Todas>");
    return firstValue(c, QStringLiteral("select razao_social from korva_fis.empresa where codigo_empresa = :codigo"),
                      {{QStringLiteral("codigo"), codigoEmpresa}})
        .toString()
        .toUpper();
}

QByteArray RetornaLogotipoEmpresa(db::Connection& c)
{
    QByteArray logo;
    try {
        // Any failure of the query is swallowed, so both a failed query and a missing row give an
        // empty array.
        c.guarded([&] {
            logo = firstValue(c, QStringLiteral("select logotipo from korva_fis.empresa"
                                                " where codigo_empresa = pkg_korva.get_empresa()"))
                       .toByteArray();
        });
    } catch (...) {
        // A screen without the company's logo is still a screen.
    }
    return logo;
}

QVariant LeConfiguracao(db::Connection& c, const QString& coluna)
{
    // The column name is spliced into the statement, and only the first row of the configuration
    // table is read.
    return firstValue(c, QStringLiteral("SELECT ") + coluna + QStringLiteral(" FROM KORVA.CONFIG_KORVA"));
}

QVariant BuscaValor(db::Connection& c, const QString& tabela, const QString& resultado, const QString& chave,
                    const QVariant& valor, const QString& condicao)
{
    // Here the key's value is bound as text through asText, while BuscaRegistro binds the QVariant
    // as it comes.
    return firstValue(c, selectWhere(tabela, resultado, chave, condicao), {{QStringLiteral("1"), asText(valor)}});
}

std::optional<std::vector<CampoRegistro>> BuscaRegistro(db::Connection& c, const QString& tabela,
                                                          const QString& colunas, const QString& chave,
                                                          const QVariant& valor, const QString& condicao)
{
    db::Dataset ds(&c);
    ds.setSql(selectWhere(tabela, colunas, chave, condicao));
    ds.param(QStringLiteral("1")) = valor;
    ds.open();
    // No row gives nullopt; otherwise each column comes back with its name, type and text form, in
    // the dataset's order.
    if (ds.isEmpty())
        return std::nullopt;
    std::vector<CampoRegistro> campos;
    for (int i = 0; i < ds.fieldCount(); ++i)
        campos.push_back({ds.fieldName(i), ds.fieldType(i), ds.field(i).asString()});
    return campos;
}

double ProximoValorSequencia(db::Connection& c, const QString& sequencia)
{
    const QString nome = sequencia.trimmed();
    double valor = 0;
    try {
        c.guarded([&] {
            // The trimmed name is cast to regclass on the server. Any failure, an unknown name
            // included, becomes a runtime_error naming the sequence, and the server's own message
            // is dropped.
            valor = firstValue(c, QStringLiteral("select nextval(cast(:nome as regclass)) SEQUENCIAL"),
                               {{QStringLiteral("nome"), nome}})
                        .toDouble();
        });
    } catch (...) {
        throw std::runtime_error(("Sequence " + nome + " não existe!").toStdString());
    }
    return valor;
}

void LimpaClausulaIn(db::Connection& c, int chave)
{
    db::Query q(c);
    q.setSql(QStringLiteral("DELETE FROM KORVA.CLAUSULA_IN WHERE CHAVE = :Chave"));
    q.param(QStringLiteral("Chave")) = double(chave);
    q.execSql();
}

void InsereClausulaIn(db::Connection& c, int chave, const QVariant& dados)
{
    QString coluna;
    // Integer and floating types go to NUMERO, dates to DATA and strings to CARACTER. Any other
    // type, a QVariant without a type included, throws before any statement runs.
    switch (dados.metaType().id()) {
    case QMetaType::Short: case QMetaType::UShort: case QMetaType::Int: case QMetaType::UInt:
    case QMetaType::LongLong: case QMetaType::ULongLong: case QMetaType::Float: case QMetaType::Double:
    case QMetaType::UChar: case QMetaType::SChar:
        coluna = QStringLiteral("NUMERO");
        break;
    case QMetaType::QDate: case QMetaType::QDateTime:
        coluna = QStringLiteral("DATA");
        break;
    case QMetaType::QString:
        coluna = QStringLiteral("CARACTER");
        break;
    default:
        throw std::runtime_error("Tipo de dado inválido!");
    }
    db::Query q(c);
    q.setSql(QStringLiteral("insert into KORVA.CLAUSULA_IN (CHAVE, ") + coluna + QStringLiteral(") values (:CHAVE, :DADOS)"));
    q.param(QStringLiteral("CHAVE")) = double(chave);
    q.param(QStringLiteral("DADOS")) = dados;
    q.execSql();
}

void InsereNumerosClausulaIn(db::Connection& c, int chave, const QList<double>& numeros)
{
    // An empty list runs no statement.
    if (numeros.isEmpty())
        return;
    QStringList texto;
    // Seventeen significant digits keep each double's value through the text: 0.1 goes as
    // "0.10000000000000001". The server splits the joined text on commas and casts each piece to
    // numeric, so the whole list takes one insert.
    for (double n : numeros)
        texto << QString::number(n, 'g', 17);
    db::Query q(c);
    q.setSql(QStringLiteral("insert into KORVA.CLAUSULA_IN (CHAVE, NUMERO)"
                            " select :CHAVE, unnest(string_to_array(:NUMEROS, ','))::numeric"));
    q.param(QStringLiteral("CHAVE")) = double(chave);
    q.param(QStringLiteral("NUMEROS")) = texto.join(QLatin1Char(','));
    q.execSql();
}

int LayoutAtivo(db::Connection& c, double idLayoutExp)
{
    const QVariant ativo = firstValue(c, QStringLiteral("SELECT ativo FROM korva_ven.layout_exp"
                                                        " WHERE id_layout_exp = :id_layout_exp"),
                                      {{QStringLiteral("id_layout_exp"), idLayoutExp}});
    // A missing layout or a null flag gives 0; otherwise the value is truncated to int.
    return ativo.isNull() ? 0 : int(ativo.toDouble());
}

bool IntegracaoProtheusAtiva(db::Connection& c)
{
    // True as soon as one API whose name contains PROTHEUS, in any case, has a URL.
    return !firstValue(c, QStringLiteral("select 1 from korva_mat.integracao_api"
                                         " where upper(nome) like '%PROTHEUS%' and url is not null limit 1"))
                .isNull();
}

bool RecursoApiHabilitado(db::Connection& c, const QString& api, const QString& recurso)
{
    return korva::integration::recursoHabilitado(c, api.toStdString(), recurso.toStdString());
}

namespace {

// The procedure a resource names, as the catalogue spells it, quoted; empty
// when no procedure of that name exists. "schema.name" or a bare name.
QString procedimentoCatalogado(db::Connection& c, const QString& nome)
{
    const QStringList partes = nome.trimmed().split(QLatin1Char('.'));
    // More than two parts or an empty part ("", ".x", "a..b") finds nothing without a query.
    if (partes.size() > 2 || partes.contains(QString()))
        return {};
    const QString esquema = partes.size() == 2 ? partes[0] : QString();
    const QString rotina = partes.last();
    return firstValue(c, QStringLiteral(
                             "select format('%I.%I', n.nspname, p.proname) from pg_catalog.pg_proc p"
                             " join pg_catalog.pg_namespace n on n.oid = p.pronamespace"
                             " where p.prokind = 'p' and lower(p.proname) = lower(:rotina)"
                             " and (lower(n.nspname) = lower(:esquema)"
                             "      or (cast(:esquema as text) is null and n.nspname = any (current_schemas(false))))"
                             " order by array_position(current_schemas(false), n.nspname) limit 1"),
                      {{QStringLiteral("rotina"), rotina}, {QStringLiteral("esquema"), esquema}})
        .toString();
}

} // namespace

int ExecutaIntegracaoProtheus(db::Connection& c, const QString& tipoRecurso, const QString& documento,
                              int operacao, const QString& extra,
                              const std::function<void(const QString&)>& informar)
{
    // The first two characters are dropped: "riRECLASSIFICACAO" is looked up as "RECLASSIFICACAO".
    const QString recurso = tipoRecurso.mid(2);
    const QString procedimento =
        firstValue(c, QStringLiteral("select r.stored_procedure from korva_mat.integracao_recurso r"
                                     " join korva_mat.integracao_api a on a.id_integracao_api = r.id_integracao_api"
                                     " where upper(a.nome) like '%PROTHEUS%' and a.url is not null"
                                     " and r.nome_recurso = :recurso limit 1"),
                   {{QStringLiteral("recurso"), recurso}})
            .toString();
    // With no procedure registered, the user is told and nothing is called.
    if (procedimento.trimmed().isEmpty()) {
        informar(QStringLiteral("Recurso (") + recurso
                 + QStringLiteral(") não lozalizado no Console de Integração. Por favor verifique."));
        return 0;
    }
    const QString letra = operacao == 0 ? QStringLiteral("I") : operacao == 1 ? QStringLiteral("U") : QStringLiteral("D");
    // Only a reclassification passes the third argument, extra.
    const bool reclassificacao = tipoRecurso.compare(QLatin1String("riRECLASSIFICACAO"), Qt::CaseInsensitive) == 0;
    try {
        c.guarded([&] {
            const QString nome = procedimentoCatalogado(c, procedimento);
            if (nome.isEmpty())
                throw std::runtime_error(("Procedimento " + procedimento.trimmed()
                                          + " não encontrado no banco de dados.").toStdString());
            std::vector<QVariant> args{documento, letra};
            if (reclassificacao)
                args.push_back(extra);
            // Only the quoted name from the catalogue is spliced into the statement; document,
            // letter and extra go as text parameters.
            std::string sql = "call " + nome.toStdString() + "($1::text, $2::text";
            sql += reclassificacao ? ", $3::text)" : ")";
            c.exec(sql, args);
        });
    } catch (const db::DbError& e) {
        informar(QString::fromStdString(e.primary()));
        return 0;
    } catch (const std::exception& e) {
        informar(QString::fromUtf8(e.what()));
        return 0;
    }
    return 1;
}

void GravaLogAuditoria(const Auditoria& a, const QString& log, const QString& acao, const QString& tela)
{
    try {
        db::Connection& sessao = *a.sessao;
        const QVariant ativa = LeConfiguracao(sessao, QStringLiteral("ativa_log_auditoria"));
        // An entry is written only when ativa_log_auditoria holds exactly zero; a null or any
        // other value returns at once.
        if (ativa.isNull() || ativa.toDouble() != 0)
            return;
        const QString usuario = RetornaUsuario(sessao);
        // The users KORVA and KORVA_OWNER are never audited, and nothing is written until a list
        // screen has registered.
        if (usuario == QLatin1String("KORVA") || usuario == QLatin1String("KORVA_OWNER") || !a.telaListaCriada)
            return;
        // Outside a transaction the session commits the entry at once; inside
        // one, only a connection of its own can commit it without the caller.
        db::Connection* destino = sessao.inTransaction() ? (a.autonoma ? a.autonoma() : nullptr) : &sessao;
        // Inside a transaction with no builder for an autonomous connection, the entry is skipped.
        if (!destino)
            return;
        db::Query q(*destino);
        q.setSql(QStringLiteral("insert into korva.log_korva (usuario, data, form, action, observacao)"
                                " values (korva.usuario(), localtimestamp(0), :form, :action, :log)"));
        // Screen and action are cut to 50 characters and the text to 2000.
        q.param(QStringLiteral("form")) = tela.left(50);
        q.param(QStringLiteral("action")) = acao.left(50);
        q.param(QStringLiteral("log")) = log.left(2000);
        q.execSql();
    } catch (...) {
        // The audit trail never makes the audited operation fail.
    }
}

namespace {
// Set by RegistraTelaLista and never cleared in this file.
bool telaListaCriada = false;
} // namespace

void RegistraTelaLista()
{
    telaListaCriada = true;
}

void GravaLogAuditoria(const QString& log, const QString& acao, const QString& tela)
{
    TDataModule_Library* dm = dataModuleLibrary();
    if (!dm)
        return;
    Database& database = dm->Database1;
    // The autonomous connection is asked for only when GravaLogAuditoria needs one. The lambda
    // holds the database by reference, which lasts for this call.
    GravaLogAuditoria({&database.connection(), [&database] { return database.autonomousConnection(); }, telaListaCriada},
                      log, acao, tela);
}

int ExecutaIntegracaoProtheus(const QString& tipoRecurso, const QString& documento, int operacao, const QString& extra)
{
    return ExecutaIntegracaoProtheus(dataModuleLibrary()->Database1.connection(), tipoRecurso, documento, operacao,
                                     extra, [](const QString& texto) {
                                         // Every message the integration reports is shown as an
                                         // information dialog.
                                         Dialogs::current().messageDlg(texto, MsgType::Information, Ok);
                                     });
}

bool RegistroAlterado(db::Dataset* ds)
{
    // A null, closed or empty dataset counts as unchanged, and so does one in any state other than
    // insert or edit.
    if (!ds || !ds->active() || ds->isEmpty())
        return false;
    const bool inserindo = ds->state() == db::DatasetState::Insert;
    const bool editando = ds->state() == db::DatasetState::Edit;
    for (int i = 0; i < ds->fieldCount(); ++i) {
        const db::Field f = ds->field(i);
        // While editing, a blob changes when its value differs from the old one; while inserting,
        // any non-null field is a change.
        if (f.dataType() == db::FieldType::Blob) {
            if ((editando && f.value() != f.oldValue()) || (inserindo && !f.isNull()))
                return true;
        } else if (editando && f.asString() != db::displayText(f.oldValue(), f.dataType())) {
            return true;
        } else if (inserindo && !f.isNull()) {
            return true;
        }
    }
    return false;
}

QString NomeEstacao(const QString& clientName, const QString& nomeComputador)
{
    const QString cliente = clientName.trimmed();
    // The computer name is used when ClientName is empty, "Console", "MS Sans Serif", shorter than
    // 4 characters, or holds '?' or U+00FF. ClientName "abc" with host "workstation-floor-2" gives
    // "WORKSTATION-FLOO": the host name is cut to 16 characters and upper-cased.
    const bool usarComputador = cliente.isEmpty() || cliente == QLatin1String("Console")
                                || cliente == QLatin1String("MS Sans Serif") || cliente.size() < 4
                                || cliente.contains(QLatin1Char('?')) || cliente.contains(QChar(0x00FF));
    return (usarComputador ? nomeComputador.left(16) : cliente).toUpper();
}

QString NomeEstacao()
{
    // The station's name comes from the ClientName environment variable, and the host name is the
    // fallback.
    return NomeEstacao(qEnvironmentVariable("ClientName"), QSysInfo::machineHostName());
}

} // namespace korva::module
