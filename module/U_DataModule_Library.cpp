#include "module/U_DataModule_Library.h"

#include "db/dataset.h"
#include "db/query.h"
#include "integration/conexao.h"
#include "module/janelas.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSettings>

using korva::db::Dataset;
using korva::db::Query;

TDataModule_Library::TDataModule_Library(QObject* owner)
    : QObject(owner), Main_StyleRepository(korva::module::windowsStandardStyles())
{
    setObjectName(QStringLiteral("DataModule_Library"));
    siLangDispatcher_Main.setParent(this);
    Database1.setParams(designTimeParameters());
    Database1.AfterConnect = [this](korva::module::Database&) { Database1AfterConnect(); };
    DataModuleCreate();
}

// Members go before the QObject base, each leaving its parent on the way.
TDataModule_Library::~TDataModule_Library() = default;

QStringList TDataModule_Library::designTimeParameters()
{
    // Server, user and password were the developers' own and are not kept.
    return {
        QStringLiteral("NET PROTOCOL=TNS"),
        QStringLiteral("OPEN MODE=READ/WRITE"),
        QStringLiteral("SCHEMA CACHE SIZE=8"),
        QStringLiteral("LANGDRIVER=BLLT1PT0"),
        QStringLiteral("SQLQRYMODE=SERVER"),
        QStringLiteral("SQLPASSTHRU MODE=SHARED AUTOCOMMIT"),
        QStringLiteral("SCHEMA CACHE TIME=-1"),
        QStringLiteral("MAX ROWS=-1"),
        QStringLiteral("BATCH COUNT=200"),
        QStringLiteral("ENABLE SCHEMA CACHE=FALSE"),
        QStringLiteral("SCHEMA CACHE DIR="),
        QStringLiteral("ENABLE BCD=FALSE"),
        QStringLiteral("ENABLE INTEGERS=FALSE"),
        QStringLiteral("LIST SYNONYMS=NONE"),
        QStringLiteral("ROWSET SIZE=20"),
        QStringLiteral("BLOBS TO CACHE=6144"),
        QStringLiteral("BLOB SIZE=8192"),
        QStringLiteral("DEFAULT COMPANY=1"),
        QStringLiteral("LOCK TIMEOUT=5"),
    };
}

void TDataModule_Library::DataModuleCreate()
{
    const QString file = QDir(QCoreApplication::applicationDirPath()).filePath(localizationFileName());
    // The file's second language is the one the plants use; no file, no localisation.
    if (QFileInfo::exists(file))
        cxLocalizer.loadFile(file, 1);
}

void TDataModule_Library::Database1AfterConnect()
{
    auto& connection = Database1.connection();
    // PostgreSQL's SET ROLE takes no password: being a member of korva_user
    // is the check, so the module keeps no role password at all.
    Query setRole(connection);
    setRole.sql() << QStringLiteral("set role korva_user");
    setRole.execSql();

    Query nls(connection);
    nls.sql() << QStringLiteral("call korva.set_nls_parameters()");
    nls.execSql();

    // The order list costs enough in the planner's eyes, once a plant has
    // years of orders, for the server to compile it to machine code first:
    // some 150 ms per load for a statement that runs in 40. Interactive
    // screens are better off without it.
    Query jit(connection);
    jit.sql() << QStringLiteral("set jit = off");
    jit.execSql();

    aplicaTempoBloqueio();

    SetEmpresa(empresaPadrao());
}

double TDataModule_Library::empresaPadrao() const
{
    bool isNumber = false;
    const double empresa = Database1.paramValue(QStringLiteral("DEFAULT COMPANY")).trimmed().toDouble(&isNumber);
    return isNumber ? empresa : 1;
}

void TDataModule_Library::aplicaTempoBloqueio()
{
    bool isNumber = false;
    const double segundos = Database1.paramValue(QStringLiteral("LOCK TIMEOUT")).trimmed().toDouble(&isNumber);
    Query q(Database1.connection());
    // Every session start passes here, the host's and the module's own: it
    // is when the rows ended sessions left behind go, in the same round trip.
    q.sql() << QStringLiteral("select set_config('lock_timeout', :valor, false), korva.limpa_sessoes_encerradas()");
    q.param(QStringLiteral("valor")) =
        QString::number(qRound64((isNumber && segundos > 0 ? segundos : 5.0) * 1000)) + QStringLiteral("ms");
    q.run();
}

void TDataModule_Library::SetEmpresa(double empresa)
{
    Query q(Database1.connection());
    q.sql() << QStringLiteral("call pkg_korva.set_empresa(:empresa)");
    q.param(QStringLiteral("empresa")) = empresa;
    q.execSql();
}

QString TDataModule_Library::readHostParameters()
{
    auto& connection = Database1.connection();
    Dataset session(&connection, QStringLiteral("Q_Session"));
    // "*" is no wildcard of LIKE; the pattern is the one the host has always matched.
    session.setSql(QStringLiteral("select * from korva.korva_session where name like '*BDE*%' order by n_value"));
    session.open();
    QStringList lines;
    for (session.first(); !session.eof(); session.next()) {
        QString name = session.fieldByName(QStringLiteral("NAME")).asString();
        lines << name.remove(QStringLiteral("*BDE*")) + QLatin1Char('=')
                     + session.fieldByName(QStringLiteral("C_VALUE")).asString();
    }
    session.close();

    Query consume(connection);
    consume.sql() << QStringLiteral("delete from korva.korva_session where name like '*BDE*%'");
    consume.execSql();
    return lines.join(QLatin1Char('\n'));
}

korva::integration::ParametrosConexao TDataModule_Library::ParametrosIntegracao() const
{
    korva::integration::ParametrosConexao p;
    p.conninfo = korva::module::connectionString(Database1);
    p.empresa = empresaPadrao();

    const QSettings ajustes = korva::module::ajustes();
    auto segundos = [&](const QString& chave, std::chrono::milliseconds padrao) {
        bool ok = false;
        const double s = ajustes.value(chave).toDouble(&ok);
        return ok && s > 0 ? std::chrono::milliseconds(qRound64(s * 1000)) : padrao;
    };
    p.limites.conexao = segundos(QStringLiteral("Webhooks/LimiteConexaoSegundos"), p.limites.conexao);
    p.limites.total = segundos(QStringLiteral("Webhooks/LimiteTotalSegundos"), p.limites.total);
    return p;
}
