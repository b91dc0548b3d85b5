// korva-host: loads the scheduling module the way the enterprise system does.
//
//   korva-host [--db CONNINFO] [--company N] [--language N] [--non-modal]
//              [--module PATH] [--screenshot FILE]
//
// The connection string comes from --db, else KORVA_PCP_DB, else libpq's own
// environment (PGHOST, PGDATABASE, ...).

#include "module/exports.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <dlfcn.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

struct ModuleApi {
    decltype(&DBSync) dbSync = nullptr;
    decltype(&Ex_F_ProgramacaoOrdemProducao) open = nullptr;
    decltype(&LibExit) libExit = nullptr;
};

bool execParams(PGconn* conn, const char* sql, const std::vector<std::string>& values)
{
    std::vector<const char*> params;
    for (const auto& v : values)
        params.push_back(v.c_str());
    PGresult* res = PQexecParams(conn, sql, int(params.size()), nullptr, params.data(), nullptr, nullptr, 0);
    const auto status = PQresultStatus(res);
    const bool ok = status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK;
    if (!ok)
        std::fprintf(stderr, "korva-host: %s", PQerrorMessage(conn));
    PQclear(res);
    return ok;
}

// The enterprise system fills the session table with its connection
// parameters before handing its connection over; the module consumes them
// (the integration connection opens a second session with the same server,
// user and password). The table keeps each session's rows to that session.
bool writeSessionParameters(PGconn* conn, const QString& company, const QString& language)
{
    std::string server = std::string("host='") + PQhost(conn) + "' port=" + PQport(conn) + " dbname='" + PQdb(conn) + "'";
    std::vector<std::pair<std::string, std::string>> rows = {
        {"*BDE*SERVER NAME", server},
        {"*BDE*USER NAME", PQuser(conn)},
        {"*BDE*SQLPASSTHRU MODE", "SHARED AUTOCOMMIT"},
        {"*BDE*ENABLE BCD", "FALSE"},
        {"*BDE*ENABLE INTEGERS", "FALSE"},
        {"*BDE*DEFAULT COMPANY", company.toStdString()},
        {"*BDE*LANGUAGE", language.toStdString()},
    };
    if (const char* password = PQpass(conn); password && *password)
        rows.emplace_back("*BDE*PASSWORD", password);
    int order = 0;
    for (const auto& [name, value] : rows) {
        if (!execParams(conn, "insert into korva.korva_session (name, c_value, n_value) values ($1, $2, $3)",
                        {name, value, std::to_string(++order)}))
            return false;
    }
    return true;
}

QString findModule(const QString& given)
{
    if (!given.isEmpty())
        return given;
    const QString env = qEnvironmentVariable("KORVA_PCP_MODULE");
    if (!env.isEmpty())
        return env;
    return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("libkorva_pcp.so"));
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("korva-host"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Opens the production scheduling module."));
    parser.addHelpOption();
    QCommandLineOption dbOpt(QStringLiteral("db"), QStringLiteral("libpq connection string."), QStringLiteral("conninfo"));
    QCommandLineOption companyOpt(QStringLiteral("company"), QStringLiteral("Current company."), QStringLiteral("code"), QStringLiteral("1"));
    QCommandLineOption languageOpt(QStringLiteral("language"), QStringLiteral("1 Portuguese, 2 Spanish, 3 English."), QStringLiteral("n"), QStringLiteral("1"));
    QCommandLineOption nonModalOpt(QStringLiteral("non-modal"), QStringLiteral("Open the screen non-modally."));
    QCommandLineOption moduleOpt(QStringLiteral("module"), QStringLiteral("Path of the module library."), QStringLiteral("path"));
    QCommandLineOption shotOpt(QStringLiteral("screenshot"), QStringLiteral("Render the screen to a PNG file and exit."), QStringLiteral("file"));
    parser.addOptions({dbOpt, companyOpt, languageOpt, nonModalOpt, moduleOpt, shotOpt});
    parser.process(app);

    QString conninfo = parser.value(dbOpt);
    if (conninfo.isEmpty())
        conninfo = qEnvironmentVariable("KORVA_PCP_DB");

    std::unique_ptr<PGconn, decltype(&PQfinish)> conn(PQconnectdb(conninfo.toUtf8().constData()), &PQfinish);
    if (PQstatus(conn.get()) != CONNECTION_OK) {
        std::fprintf(stderr, "korva-host: cannot connect: %s", PQerrorMessage(conn.get()));
        return 1;
    }
    const QString company = parser.value(companyOpt);
    if (!execParams(conn.get(), "call pkg_korva.set_empresa($1)", {company.toStdString()})
        || !writeSessionParameters(conn.get(), company, parser.value(languageOpt)))
        return 1;

    const QString modulePath = findModule(parser.value(moduleOpt));
    void* lib = dlopen(QFile::encodeName(modulePath).constData(), RTLD_NOW | RTLD_LOCAL);
    if (!lib) {
        std::fprintf(stderr, "korva-host: cannot load %s: %s\n", qPrintable(modulePath), dlerror());
        return 1;
    }
    ModuleApi api;
    api.dbSync = reinterpret_cast<decltype(api.dbSync)>(dlsym(lib, "DBSync"));
    api.open = reinterpret_cast<decltype(api.open)>(dlsym(lib, "Ex_F_ProgramacaoOrdemProducao"));
    api.libExit = reinterpret_cast<decltype(api.libExit)>(dlsym(lib, "LibExit"));
    if (!api.dbSync || !api.open || !api.libExit) {
        std::fprintf(stderr, "korva-host: %s lacks the module exports\n", qPrintable(modulePath));
        return 1;
    }

    api.dbSync(&app, conn.get(), nullptr);

    int rc = 0;
    const QString shot = parser.value(shotOpt);
    if (!shot.isEmpty()) {
        api.open(&app, 0);
        QWidget* screen = nullptr;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == QLatin1String("F_ProgramacaoOrdemProducao") && w->isVisible())
                screen = w;
        if (!screen) {
            std::fprintf(stderr, "korva-host: the module opened no screen\n");
            rc = 1;
        } else {
            QCoreApplication::processEvents();
            if (!screen->grab().save(shot)) {
                std::fprintf(stderr, "korva-host: cannot write %s\n", qPrintable(shot));
                rc = 1;
            }
        }
    } else if (parser.isSet(nonModalOpt)) {
        api.open(&app, 0);
        rc = app.exec();
    } else {
        api.open(&app, 1);
    }

    api.libExit();
    // Windows of the module must be gone before its code is unmapped.
    // Deleting one window may take others (its child dialogs) with it.
    QList<QPointer<QWidget>> janelas;
    for (QWidget* w : QApplication::topLevelWidgets())
        janelas.append(w);
    for (const auto& w : janelas)
        delete w.data();
    dlclose(lib);
    return rc;
}
