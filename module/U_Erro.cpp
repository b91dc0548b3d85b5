/*
 * Builds the frameless, fixed-size error dialog and decides its message. Translate tries three
 * sources in turn: the text ownWording returns, when not empty; the accounting path, when the
 * error's text starts with the accounting tag; otherwise the wording that pkg_erro.mensagem_erro
 * computes from the message and SQLSTATE. The first and last show the dialog modally through
 * Dialogs::current(). The accounting path neither fills Memo1 nor shows this dialog. The pop-up
 * menu's copy action puts the shown text and sMensagemTecnica on the clipboard.
 */
#include "module/U_Erro.h"

#include "db/dberror.h"
#include "db/query.h"
#include "module/dialogs.h"
#include "module/errors.h"

#include <cstdio>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QStyle>
#include <QToolButton>

TF_Erro::TF_Erro(std::function<korva::db::Connection&()> connection, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint), connection_(std::move(connection))
{
    setObjectName(QStringLiteral("F_Erro"));
    setWindowTitle(QStringLiteral("Mensagem"));
    setFixedSize(479, 208);
    // The window has no frame, so the style sheet draws the only border.
    setStyleSheet(QStringLiteral("TF_Erro { background: white; border: 1px solid #7a7a7a; }"));

    // Created first and covering the whole dialog, this label stays under the widgets created
    // after it and serves as the gradient background.
    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setGeometry(0, 0, 479, 208);
    Image1->setStyleSheet(QStringLiteral("background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #ffffff, stop:1 #e8edf5);"));

    Image2 = new QLabel(this);
    Image2->setObjectName(QStringLiteral("Image2"));
    Image2->setGeometry(24, 28, 53, 57);
    Image2->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxCritical).pixmap(48, 48));

    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setGeometry(96, 28, 305, 90);
    Memo1->setReadOnly(true);
    Memo1->setFrameShape(QFrame::NoFrame);
    Memo1->setStyleSheet(QStringLiteral("background: transparent;"));
    // With the custom policy, a right click emits customContextMenuRequested, and the lambda below
    // opens PopupMenu1 at that point.
    Memo1->setContextMenuPolicy(Qt::CustomContextMenu);

    SpeedButton1 = new QToolButton(this);
    SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
    SpeedButton1->setText(QStringLiteral("&OK"));
    SpeedButton1->setAutoRaise(true);
    SpeedButton1->setCursor(Qt::PointingHandCursor);
    SpeedButton1->setGeometry(379, 160, 75, 28);

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    Copiarinformaestcnicas1 = PopupMenu1->addAction(QStringLiteral("Copiar informações técnicas"));
    Copiarinformaestcnicas1->setObjectName(QStringLiteral("Copiarinformaestcnicas1"));
    Fechar1 = PopupMenu1->addAction(QStringLiteral("Fechar"));
    Fechar1->setObjectName(QStringLiteral("Fechar1"));
    // A shortcut only fires when its action belongs to a visible widget, so adding Fechar1 to the
    // dialog lets Return close it even while the menu is shut.
    Fechar1->setShortcut(Qt::Key_Return);
    addAction(Fechar1);

    connect(SpeedButton1, &QToolButton::clicked, this, &TF_Erro::SpeedButton1Click);
    connect(Fechar1, &QAction::triggered, this, &TF_Erro::SpeedButton1Click);
    connect(Copiarinformaestcnicas1, &QAction::triggered, this, &TF_Erro::Copiarinformaestcnicas1Click);
    connect(Memo1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { PopupMenu1->popup(Memo1->mapToGlobal(at)); });
}

QString TF_Erro::mensagemExibida() const
{
    return Memo1->toPlainText();
}

namespace {

// The accounting routine raises its errors with a message that starts with
// its tag; the word anywhere else (a value the user typed and the server
// quotes back) is no accounting error.
bool erroContabil(const std::exception& error)
{
    // A DbError is tested on its primary text, so extra detail in what() cannot move the tag away
    // from the start.
    const auto* db = dynamic_cast<const korva::db::DbError*>(&error);
    QString texto = QString::fromUtf8(db ? db->primary().c_str() : error.what()).trimmed();
    // Example: "ERROR:  CTB_ONLINE saldo" loses "ERROR:  ", leaves "CTB_ONLINE saldo" and counts
    // as an accounting error.
    static const QRegularExpression severidade(QStringLiteral("^(ERROR|ERRO|FATAL)\\s*:\\s*"));
    texto.remove(severidade);
    return texto.startsWith(QLatin1String("CTB_ONLINE"));
}

} // namespace

void TF_Erro::Translate(const std::exception& error)
{
    if (const QString propria = korva::module::ownWording(error); !propria.isEmpty()) {
        // The log keeps what the server or the client library said.
        std::fprintf(stderr, "korva_pcp: %s\n", error.what());
        sMensagemTecnica = QString::fromUtf8(error.what());
        Memo1->setPlainText(propria);
        korva::module::Dialogs::current().execModal(*this);
        return;
    }
    const QString mensagem = QString::fromUtf8(error.what());
    // The connection is looked up at each failure, before the accounting test, and serves both
    // later paths.
    korva::db::Connection& connection = connection_();
    if (erroContabil(error)) {
        translateAccounting(connection);
        return;
    }
    sMensagemTecnica = mensagem;
    // The SQLSTATE says what kind of failure it was (a text too long, a
    // number out of range) when the text does not: the database words those.
    const auto* falha = dynamic_cast<const korva::db::DbError*>(&error);
    korva::db::Query q(connection);
    q.setSql(QStringLiteral("select pkg_erro.mensagem_erro(:1, :2) mensagem"));
    q.param(QStringLiteral("1")) = mensagem;
    q.param(QStringLiteral("2")) = falha ? QString::fromStdString(falha->sqlstate()) : QString();
    const auto res = q.run();
    // The function's one row and column is the wording; a null result shows an empty message.
    Memo1->setPlainText(PQgetisnull(res.get(), 0, 0) ? QString() : QString::fromUtf8(PQgetvalue(res.get(), 0, 0)));
    korva::module::Dialogs::current().execModal(*this);
}

void TF_Erro::translateAccounting(korva::db::Connection& connection)
{
    // The inconsistencies are recorded before they are shown, so mostraInconsistencias reads them
    // from the database.
    connection.exec("call pkg_inconsistencia_contabil.grava_inconsistencia()");
    // Whatever happens while they are shown, the recorded rows go, so the
    // next failure starts from an empty list.
    auto clear = [&connection] {
        connection.exec("call pkg_inconsistencia_contabil.zera_inconsistencia()");
        connection.exec("delete from korva_fis.inconsistencia_contabilizacao");
    };
    try {
        if (mostraInconsistencias)
            mostraInconsistencias(connection);
    } catch (...) {
        try {
            clear();
        } catch (...) {
        }
        throw;
    }
    clear();
}

void TF_Erro::SpeedButton1Click()
{
    // Accepted ends the modal loop that execModal started.
    done(QDialog::Accepted);
}

void TF_Erro::Copiarinformaestcnicas1Click()
{
    // CRLF line endings keep the copied text's lines apart on Windows.
    const QString crlf = QStringLiteral("\r\n");
    QApplication::clipboard()->setText(QStringLiteral("****** Mensagem Exibida ******") + crlf + Memo1->toPlainText() + crlf
                                       + crlf + QStringLiteral("****** Mensagem Técnica ******") + crlf
                                       + sMensagemTecnica);
}
