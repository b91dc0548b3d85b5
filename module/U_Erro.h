#pragma once

#include <QDialog>

#include <exception>
#include <functional>

class QLabel;
class QMenu;
class QPlainTextEdit;
class QToolButton;

namespace korva::db {
class Connection;
}

// The error dialog: every failure that no screen handled ends here. The user
// sees the database's wording of the failure; support can copy the technical
// text with the pop-up menu. Failures of the online accounting instead list
// the inconsistencies the database recorded.
class TF_Erro : public QDialog {
    Q_OBJECT
public:
    // The connection the wording is asked of, looked up at each failure.
    explicit TF_Erro(std::function<korva::db::Connection&()> connection, QWidget* parent = nullptr);

    // The application's error handler.
    void Translate(const std::exception& error);

    // What the last failure showed, and its untranslated text.
    QString mensagemExibida() const;
    QString sMensagemTecnica;

    // Shows the recorded accounting inconsistencies, if any; set by the
    // screen that can list them. Without it they are recorded and cleared.
    std::function<void(korva::db::Connection&)> mostraInconsistencias;

    QLabel* Image1;
    QLabel* Image2;
    QPlainTextEdit* Memo1;
    QToolButton* SpeedButton1;
    QMenu* PopupMenu1;
    QAction* Copiarinformaestcnicas1;
    QAction* Fechar1;

public slots:
    void SpeedButton1Click();
    void Copiarinformaestcnicas1Click();

private:
    void translateAccounting(korva::db::Connection& connection);
    std::function<korva::db::Connection&()> connection_;
};
