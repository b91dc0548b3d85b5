#include "module/library.h"

#include "db/dataset.h"
#include "module/U_DataModule_Library.h"
#include "module/U_Erro.h"
#include "module/clock.h"
#include "module/dialogs.h"
#include "module/errors.h"

#include <QApplication>
#include <QDialog>
#include <QLocale>
#include <QPointer>

#include <memory>
#include <stdexcept>
#include <utility>
#include <vector>

namespace korva::module {

namespace {

// The non-modal screens belonged to the module's own application object and
// went with it; here they go when the library is unloaded, before their code.
struct OpenScreens {
    std::vector<QPointer<QWidget>> forms;
    ~OpenScreens()
    {
        if (QCoreApplication::instance())
            for (const auto& form : forms)
                delete form.data();
    }
};

SearchDialogFactory searchDialogFactory = nullptr;
ScheduleScreenFactory scheduleScreenFactory = nullptr;

// Module-level references, in the order of creation.
QPointer<QWidget> F_PesquisaGlobal5;
QPointer<TF_Erro> F_Erro;
TDataModule_Library* DataModule_Library = nullptr;
QPointer<QDialog> F_ProgramacaoOrdemProducao;
OpenScreens openScreens;

// Each reference is cleared before its object goes, so nothing reaches a
// half-destroyed one.
template <class T>
void release(QPointer<T>& reference)
{
    T* object = reference.data();
    reference = nullptr;
    delete object;
}

template <class T>
void release(T*& reference)
{
    delete std::exchange(reference, nullptr);
}

QDateTime serverNow(Database& database)
{
    korva::db::Dataset q(&database.connection(), QStringLiteral("Q_Data"));
    q.setSql(QStringLiteral("select localtimestamp(0) \"Data\""));
    q.open();
    return q.fieldByName(QStringLiteral("Data")).asDateTime();
}

// The window frame the host opens when no screen builder was handed over.
QDialog* bareScreen()
{
    auto* form = new QDialog;
    form->setObjectName(QStringLiteral("F_ProgramacaoOrdemProducao"));
    form->setWindowTitle(QStringLiteral("Programação de Produção"));
    return form;
}

} // namespace

void setScheduleScreenFactory(ScheduleScreenFactory factory)
{
    scheduleScreenFactory = factory;
}

void libraryLoad()
{
    if (DataModule_Library)
        return;
    if (!QCoreApplication::instance())
        throw std::logic_error("korva_pcp: the host has no application object");
    // The search dialog first, then the error dialog, then the data module;
    // LibExit frees them in the same order.
    if (searchDialogFactory && !F_PesquisaGlobal5)
        F_PesquisaGlobal5 = searchDialogFactory();
    F_Erro = new TF_Erro([]() -> korva::db::Connection& { return DataModule_Library->Database1.connection(); });
    DataModule_Library = new TDataModule_Library(qApp);
    // Portuguese (Brazil) writes short dates as ShortDateFormat.
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
}

void setSearchDialogFactory(SearchDialogFactory factory)
{
    searchDialogFactory = factory;
}

QWidget* searchDialog()
{
    return F_PesquisaGlobal5.data();
}

TF_Erro* errorDialog()
{
    return F_Erro.data();
}

TDataModule_Library* dataModuleLibrary()
{
    return DataModule_Library;
}

int languageOf(const QString& value)
{
    bool isInteger = false;
    const int language = value.trimmed().toInt(&isInteger);
    return isInteger ? language : 1;
}

void dbSync(PGconn* host)
{
    libraryLoad();
    setErrorHandler([](const std::exception& error) {
        if (F_Erro)
            F_Erro->Translate(error);
        else
            showErrorMessage(error);
    });
    Database& database = DataModule_Library->Database1;
    database.close();
    database.connectWith(host);
    database.setParamsText(DataModule_Library->readHostParameters());
    DataModule_Library->aplicaTempoBloqueio();
    DataModule_Library->siLangDispatcher_Main.setActiveLanguage(languageOf(database.paramValue(QStringLiteral("LANGUAGE"))));
}

void openProgramacaoOrdemProducao(bool modal)
{
    libraryLoad();
    auto form = std::unique_ptr<QDialog>(scheduleScreenFactory ? scheduleScreenFactory(*DataModule_Library)
                                                               : bareScreen());
    F_ProgramacaoOrdemProducao = form.get();
    if (!modal) {
        // Closing a non-modal screen only hides it; it lives with the application.
        QObject::connect(qApp, &QCoreApplication::aboutToQuit, form.get(), &QObject::deleteLater);
        std::erase_if(openScreens.forms, [](const QPointer<QWidget>& f) { return f.isNull(); });
        openScreens.forms.emplace_back(form.get());
        form.release()->show();
        return;
    }
    const QDateTime server = serverNow(DataModule_Library->Database1);
    if (!clocksAgree(server, localNow())) {
        Dialogs::current().messageDlg(QString::fromUtf8(clockWarning), MsgType::Warning, Ok);
        return;
    }
    Dialogs::current().execModal(*form);
}

void libExit()
{
    release(F_PesquisaGlobal5);
    release(F_Erro);
    release(DataModule_Library);
}

} // namespace korva::module
