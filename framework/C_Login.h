#pragma once

#include "framework/C_Filter5.h"

class QLabel;
class QLineEdit;

namespace korva::db {
class Connection;
}

// Asks for a user name and password and proves them by opening a session of
// that user on the module's server and database (Database_Login). The
// caller shows it modally and reads Conectou and the name in Edit1; the
// password leaves the dialog only towards the server.
class TCF_Login : public TFilter5 {
    Q_OBJECT
public:
    explicit TCF_Login(QWidget* parent = nullptr);

    // The session whose server is asked and whose user fills the name; the
    // module's session when none is given.
    void setConnection(korva::db::Connection* connection) { connection_ = connection; }
    korva::db::Connection& connection() const;

    QLabel* Label1;
    QLabel* Label2;
    QLabel* Label3;
    QLineEdit* Edit1; // user name
    QLineEdit* Edit2; // password

    bool Conectou = false;
    // The module's own user, once the typed credentials were accepted.
    QString Current_User;
    int Codigo_User = 0;

public slots:
    void SpeedButton2Click() override;
    void SpeedButton1Click() override;
    void Edit1Exit();
    void Edit2Exit();

protected:
    virtual void FormShow();
    // Whether the typed name and password open a session.
    bool Database_Login();

    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void done(int result) override;

private:
    void criaControles();

    korva::db::Connection* connection_ = nullptr;
    // While OK or Cancela run, focus moving away from a field is their
    // doing, not the user's leaving it.
    bool ocupado_ = false;
};
