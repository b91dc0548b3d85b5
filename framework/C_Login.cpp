/*
 * Builds a login dialog on top of TFilter5 and checks the typed name and password against the
 * server. Each non-spontaneous show clears the password, fills the name from the session's user
 * and puts focus on the password. Leaving a filled password field, or clicking OK, runs
 * SpeedButton2Click. It upper-cases the name and tests the credentials; on success it stores the
 * user and code and accepts, and done clears the password on any close. The ocupado_ flag keeps
 * focus changes caused by OK or Cancela from re-running these handlers.
 */
#include "framework/C_Login.h"

#include "framework/forms_session.h"
#include "framework/login.h"
#include "module/dialogs.h"
#include "module/errors.h"
#include "module/rotinas.h"

#include <QFocusEvent>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QScopeGuard>
#include <QShowEvent>
#include <QToolButton>

#include <cmath>

using korva::module::Dialogs;
using korva::module::guardSlot;
using korva::module::MsgType;

TCF_Login::TCF_Login(QWidget* parent) : TFilter5(parent)
{
    setObjectName(QStringLiteral("CF_Login"));
    setWindowTitle(QStringLiteral("Login"));
    resize(300, 150);
    criaControles();
}

void TCF_Login::criaControles()
{
    Label1 = new QLabel(QStringLiteral("Digite o nome e a Senha do Usuário"), clientArea());
    Label1->setObjectName(QStringLiteral("Label1"));
    QFont negrito = Label1->font();
    negrito.setBold(true);
    Label1->setFont(negrito);
    Label2 = new QLabel(QStringLiteral("Usuário"), clientArea());
    Label2->setObjectName(QStringLiteral("Label2"));
    Edit1 = new QLineEdit(clientArea());
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Label2->setBuddy(Edit1);
    Label3 = new QLabel(QStringLiteral("Senha"), clientArea());
    Label3->setObjectName(QStringLiteral("Label3"));
    Edit2 = new QLineEdit(clientArea());
    Edit2->setObjectName(QStringLiteral("Edit2"));
    Edit2->setEchoMode(QLineEdit::Password);
    // Masked with "*", as the planners know the field.
    Edit2->setStyleSheet(QStringLiteral("QLineEdit { lineedit-password-character: 42; }"));
    // Nothing typed here may linger in the clipboard or an input method.
    Edit2->setInputMethodHints(Qt::ImhHiddenText | Qt::ImhSensitiveData | Qt::ImhNoPredictiveText);
    Label3->setBuddy(Edit2);
    // Both fields report their focus loss through eventFilter, which turns it into Edit1Exit or
    // Edit2Exit.
    for (QLineEdit* campo : {Edit1, Edit2}) {
        campo->setFixedWidth(180);
        campo->installEventFilter(this);
    }

    auto* grade = new QGridLayout(clientArea());
    grade->setContentsMargins(16, 10, 16, 12);
    grade->setHorizontalSpacing(10);
    grade->setVerticalSpacing(6);
    grade->addWidget(Label1, 0, 0, 1, 2);
    grade->addWidget(Label2, 1, 0, Qt::AlignRight);
    grade->addWidget(Edit1, 1, 1, Qt::AlignLeft);
    grade->addWidget(Label3, 2, 0, Qt::AlignRight);
    grade->addWidget(Edit2, 2, 1, Qt::AlignLeft);
    grade->setColumnStretch(1, 1);
    // The empty fourth row takes any spare height, which keeps the fields at the top.
    grade->setRowStretch(3, 1);
}

korva::db::Connection& TCF_Login::connection() const
{
    return korva::framework::conexaoDoFormulario(connection_);
}

void TCF_Login::showEvent(QShowEvent* event)
{
    TFilter5::showEvent(event);
    // Coming back from minimised is no new opening.
    if (!event->spontaneous())
        guardSlot([this] { FormShow(); });
}

void TCF_Login::FormShow()
{
    // Conectou is reset on each opening, so a failed or cancelled later attempt does not report an
    // earlier success.
    Conectou = false;
    Edit2->clear();
    Edit1->setText(korva::module::RetornaUsuario(connection()));
    Edit2->setFocus(Qt::OtherFocusReason);
}

bool TCF_Login::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusOut && !ocupado_) {
        // A popup or another window taking the focus is not leaving the field.
        const Qt::FocusReason motivo = static_cast<QFocusEvent*>(event)->reason();
        if (motivo != Qt::PopupFocusReason && motivo != Qt::ActiveWindowFocusReason) {
            if (watched == Edit1)
                guardSlot([this] { Edit1Exit(); });
            else if (watched == Edit2)
                guardSlot([this] { Edit2Exit(); });
        }
    }
    return TFilter5::eventFilter(watched, event);
}

void TCF_Login::Edit1Exit()
{
    Edit1->setText(Edit1->text().toUpper());
}

void TCF_Login::Edit2Exit()
{
    // An empty password does nothing. A typed one submits, so tabbing out of the password acts as
    // OK.
    if (!Edit2->text().isEmpty())
        SpeedButton2->click();
}

bool TCF_Login::Database_Login()
{
    return korva::framework::provaCredenciais(connection(), Edit1->text(), Edit2->text());
}

void TCF_Login::SpeedButton2Click()
{
    // While a check runs, a second click is ignored, and so is the focus loss caused by the error
    // box.
    if (ocupado_)
        return;
    ocupado_ = true;
    const auto livre = qScopeGuard([this] { ocupado_ = false; });
    // The caller looks the name up as the application writes it, also
    // when OK was clicked straight from the name.
    Edit1Exit();
    Conectou = Database_Login();
    if (Conectou) {
        Current_User = korva::module::RetornaUsuario(connection());
        // The module's user code is rounded to the nearest integer; for example, 7.6 gives 8.
        Codigo_User = int(std::lround(korva::module::RetornaCodigoUsuario(connection())));
        done(QDialog::Accepted);
        return;
    }
    // A failed attempt leaves Current_User empty and Codigo_User as it was.
    Current_User.clear();
    Dialogs::current().messageDlg(QStringLiteral("Senha e usuário não combinam !"), MsgType::Error,
                                  korva::module::Ok);
    Edit2->setFocus(Qt::OtherFocusReason);
}

void TCF_Login::SpeedButton1Click()
{
    // Cancela raises ocupado_ so that the focus leaving the password while the dialog closes does
    // not submit it.
    ocupado_ = true;
    const auto livre = qScopeGuard([this] { ocupado_ = false; });
    TFilter5::SpeedButton1Click();
    close();
}

void TCF_Login::done(int result)
{
    // The password is of no use once the dialog is gone.
    Edit2->clear();
    TFilter5::done(result);
}
