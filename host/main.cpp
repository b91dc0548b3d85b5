// korva-host: loads the scheduling module the way the enterprise system does.
//
//   korva-host [--db CONNINFO] [--company N] [--language N] [--non-modal]
//              [--module PATH] [--screenshot FILE] [--verbose]
//
// The connection string comes from --db, else KORVA_PCP_DB, else libpq's own
// environment (PGHOST, PGDATABASE, ...). The password never comes from the
// command line, which every local user may read: PGPASSWORD or a password
// file (PGPASSFILE, ~/.pgpass) give it, and --db with a password is refused.
//
// Qt's notes about the desktop it finds (no XDG_RUNTIME_DIR, a Wayland
// session it ignores, the platform plugin's remarks) are held back unless
// --verbose is given; they are printed after all should Qt then give up.
// Every other warning, ours above all, is printed as it comes.

#include "host/session.h"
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
#include <cstring>
#include <memory>
#include <mutex>
#include <string>

namespace {

struct ModuleApi {
    decltype(&DBSync) dbSync = nullptr;
    decltype(&Ex_F_ProgramacaoOrdemProducao) open = nullptr;
    decltype(&LibExit) libExit = nullptr;
};

QString findModule(const QString& given)
{
    if (!given.isEmpty())
        return given;
    const QString env = qEnvironmentVariable("KORVA_PCP_MODULE");
    if (!env.isEmpty())
        return env;
    return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("libkorva_pcp.so"));
}

// Qt's messages about the machine rather than about this program: the
// platform plugin's categories and a few uncategorised notes. Critical and
// fatal messages are never among them.
bool aboutTheDesktop(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (type == QtCriticalMsg || type == QtFatalMsg)
        return false;
    if (context.category && std::strncmp(context.category, "qt.qpa.", 7) == 0)
        return true;
    static const char* const notes[] = {
        "QStandardPaths: ",                   // XDG_RUNTIME_DIR unset, or not the user's
        "Warning: Ignoring XDG_SESSION_TYPE=", // a Wayland session Qt will not use
        "This plugin does not support ",      // what the offscreen platform cannot do
    };
    for (const char* note : notes)
        if (message.startsWith(QLatin1String(note)))
            return true;
    return false;
}

QtMessageHandler qtHandler = nullptr;
std::mutex heldMutex;
QStringList held;

void quietHandler(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (aboutTheDesktop(type, context, message)) {
        const std::lock_guard lock(heldMutex);
        if (held.size() < 100)
            held.append(qFormatLogMessage(type, context, message));
        return;
    }
    if (type == QtFatalMsg) {
        // Why Qt gives up (no display, no platform plugin) is in what was held.
        const std::lock_guard lock(heldMutex);
        for (const QString& line : std::as_const(held))
            std::fprintf(stderr, "%s\n", qPrintable(line));
        held.clear();
    }
    qtHandler(type, context, message);
}

} // namespace

int main(int argc, char** argv)
{
    // Before QApplication: most of these notes come while it starts.
    bool verbose = false;
    for (int i = 1; i < argc; ++i)
        verbose = verbose || std::strcmp(argv[i], "--verbose") == 0;
    if (!verbose)
        qtHandler = qInstallMessageHandler(quietHandler);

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
    QCommandLineOption verboseOpt(QStringLiteral("verbose"), QStringLiteral("Also print Qt's notes about the desktop environment."));
    parser.addOptions({dbOpt, companyOpt, languageOpt, nonModalOpt, moduleOpt, shotOpt, verboseOpt});
    parser.process(app);

    QString conninfo = parser.value(dbOpt);
    if (const std::string why = korva::host::conninfoRefusal(conninfo.toStdString()); !why.empty()) {
        std::fprintf(stderr, "korva-host: %s\n", why.c_str());
        return 2;
    }
    if (conninfo.isEmpty())
        conninfo = qEnvironmentVariable("KORVA_PCP_DB");

    std::unique_ptr<PGconn, decltype(&PQfinish)> conn(korva::host::connectHost(conninfo.toStdString()), &PQfinish);
    if (PQstatus(conn.get()) != CONNECTION_OK) {
        std::fprintf(stderr, "korva-host: cannot connect: %s", PQerrorMessage(conn.get()));
        return 1;
    }
    const QString company = parser.value(companyOpt);
    if (!korva::host::setCompany(conn.get(), company.toStdString()))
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

    // The module has shown its own error when DBSync failed; opening a
    // screen on a session it never took over would only fail again.
    int rc = 0;
    const QString shot = parser.value(shotOpt);
    if (!korva::host::handOver(conn.get(), company.toStdString(), parser.value(languageOpt).toStdString(),
                               [&] { api.dbSync(&app, conn.get(), nullptr); })) {
        std::fprintf(stderr, "korva-host: the module did not take over the session; its parameters were removed\n");
        rc = 1;
    } else if (!shot.isEmpty()) {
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
