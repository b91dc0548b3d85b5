#include "module/exports.h"

#include "scheduling/U_ProgramacaoOrdemProducao.h"

#include <QApplication>
#include <QPointer>

namespace {

// The host owns the connection; the module only borrows it until LibExit.
PGconn* hostConnection = nullptr;
QPointer<TF_ProgramacaoOrdemProducao> F_ProgramacaoOrdemProducao;

} // namespace

extern "C" void DBSync(void*, PGconn* connection, void*)
{
    hostConnection = connection;
}

extern "C" void Ex_F_ProgramacaoOrdemProducao(void*, unsigned char Modal)
{
    auto* form = new TF_ProgramacaoOrdemProducao(hostConnection);
    F_ProgramacaoOrdemProducao = form;
    if (!Modal) {
        // Closing a non-modal screen only hides it; it lives with the application.
        form->setParent(nullptr);
        QObject::connect(qApp, &QCoreApplication::aboutToQuit, form, &QObject::deleteLater);
        form->show();
        return;
    }
    form->setWindowModality(Qt::ApplicationModal);
    form->exec();
    delete form;
}

extern "C" void LibExit()
{
    hostConnection = nullptr;
}
