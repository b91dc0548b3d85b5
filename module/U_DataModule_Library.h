#pragma once

#include "module/database.h"
#include "module/gridlocalizer.h"
#include "module/langdispatcher.h"
#include "module/stylerepository.h"

#include <QObject>

// The session data module: the one connection every screen runs on, the
// language the forms follow, the grids' texts and styles. One instance lives
// from the first call of the host to LibExit.
namespace korva::integration {
struct ParametrosConexao;
}

class TDataModule_Library : public QObject {
    Q_OBJECT
public:
    explicit TDataModule_Library(QObject* owner = nullptr);
    ~TDataModule_Library() override;

    korva::module::Database Database1;
    korva::module::LangDispatcher siLangDispatcher_Main;
    korva::module::GridLocalizer cxLocalizer;
    korva::module::StyleRepository Main_StyleRepository;

    // Loads the grids' translation file when the host ships one.
    void DataModuleCreate();
    // Prepares a session Database1 opened itself: planner role, national
    // settings, the default company.
    void Database1AfterConnect();
    // Makes the company the session's current company.
    void SetEmpresa(double empresa);
    // "DEFAULT COMPANY" of the parameter list; 1 when missing or not a number.
    double empresaPadrao() const;
    // How long a statement waits for a row another session holds: the
    // parameter "LOCK TIMEOUT" in seconds, 5 when missing or not a number.
    // A save past it fails instead of freezing the screen. Also removes the
    // session rows of sessions that no longer exist.
    void aplicaTempoBloqueio();

    // Consumes the parameters the host left in the session table: one
    // "NAME=VALUE" line per row in their order; the rows are deleted.
    QString readHostParameters();

    // What a webhook's integration connection opens with: Database1's
    // server, user and password, and its "DEFAULT COMPANY"; the HTTP time
    // limits are workstation settings (Webhooks/LimiteConexaoSegundos, 10,
    // and Webhooks/LimiteTotalSegundos, 60; never unlimited).
    korva::integration::ParametrosConexao ParametrosIntegracao() const;

    // The parameter list Database1 starts with, until the host's replaces it.
    static QStringList designTimeParameters();
    static QString localizationFileName() { return QStringLiteral("traducaodevexpress.ini"); }
};
