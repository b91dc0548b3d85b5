#include "module/errors.h"

#include "module/dialogs.h"

#include "db/dberror.h"

#include <QCoreApplication>
#include <QString>

#include <cstdio>
#include <stdexcept>
#include <utility>

namespace korva::module {

namespace {

ErrorHandler& installed()
{
    static ErrorHandler handler = showErrorMessage;
    return handler;
}

} // namespace

const char* SilentAbort::what() const noexcept
{
    return "Operação cancelada.";
}

void abortSilently()
{
    throw SilentAbort();
}

ErrorHandler setErrorHandler(ErrorHandler handler)
{
    if (!handler)
        handler = showErrorMessage;
    return std::exchange(installed(), std::move(handler));
}

QString ownWording(const std::exception& error)
{
    if (dynamic_cast<const korva::db::StaleRecord*>(&error))
        return QString::fromUtf8(korva::db::StaleRecord::message());
    if (dynamic_cast<const korva::db::InvalidValue*>(&error))
        return QString::fromUtf8(error.what());
    if (dynamic_cast<const korva::db::ConnectionLost*>(&error))
        return QStringLiteral("A conexão com o banco de dados foi perdida. Nada foi gravado; feche a tela e entre "
                              "novamente no sistema.");
    if (const auto* db = dynamic_cast<const korva::db::DbError*>(&error); db && db->sqlstate() == "55P03")
        return QStringLiteral("Registro em uso por outro usuário. Tente novamente em instantes.");
    return {};
}

// The application's standard handling: the exception's own text. It serves
// before the error dialog exists and when the error dialog itself fails.
void showErrorMessage(const std::exception& error)
{
    // Without an application object there is nowhere to show a dialog.
    if (!QCoreApplication::instance()) {
        std::fprintf(stderr, "korva_pcp: %s\n", error.what());
        return;
    }
    const QString own = ownWording(error);
    Dialogs::current().messageDlg(own.isEmpty() ? QString::fromUtf8(error.what()) : own, MsgType::Error, Ok);
}

void reportError(const std::exception& error) noexcept
{
    try {
        installed()(error);
    } catch (const SilentAbort&) {
    } catch (const std::exception& failure) {
        // The error dialog could not word it (the database may be gone): the
        // standard handling shows why, and the log keeps both.
        std::fprintf(stderr, "korva_pcp: %s (while reporting: %s)\n", failure.what(), error.what());
        try {
            showErrorMessage(failure);
        } catch (...) {
        }
    } catch (...) {
        std::fprintf(stderr, "korva_pcp: failure while reporting: %s\n", error.what());
    }
}

void guardSlot(const std::function<void()>& body) noexcept
{
    try {
        body();
    } catch (const SilentAbort&) {
    } catch (const std::exception& error) {
        reportError(error);
    } catch (...) {
        reportError(std::runtime_error("Erro desconhecido."));
    }
}

} // namespace korva::module
