#pragma once

#include <QFlags>
#include <QString>

#include <memory>

class QDialog;
class QMessageBox;

namespace korva::module {

// The four kinds of message dialog the screens show; each has its own title
// and icon.
enum class MsgType { Warning, Error, Information, Confirmation };

// Icons of a message box, which carries its own title.
enum class BoxIcon { None, Warning, Error, Information, Question };

// Buttons offered by a dialog; the answer is the one pressed, or 0 when the
// dialog was dismissed without a button.
enum Button : int { Ok = 0x1, Yes = 0x2, No = 0x4, Cancel = 0x8 };
Q_DECLARE_FLAGS(Buttons, Button)
Q_DECLARE_OPERATORS_FOR_FLAGS(Buttons)

// The one way message dialogs, message boxes and modal forms reach the user.
// The screens ask the current service, so tests can answer in their place.
// The frame of every dialog and message box: a title and a close button, no
// minimise or maximise (a modal question has nothing to minimise to).
Qt::WindowFlags dialogWindowFlags();

class Dialogs {
public:
    virtual ~Dialogs() = default;

    virtual int messageDlg(const QString& text, MsgType type, Buttons buttons) = 0;
    virtual int messageBox(const QString& text, const QString& title, BoxIcon icon, Buttons buttons) = 0;
    // Runs the form modally and returns its result.
    virtual int execModal(QDialog& form) = 0;
    // Asks where to save a file; empty when the user cancels. The screens ask
    // their own overwrite question, so this one asks none.
    virtual QString saveFileName(const QString& title, const QString& filter) = 0;

    // The process-wide service; the Qt dialogs unless another is installed.
    static Dialogs& current();
    // Makes service current (nullptr: back to the Qt dialogs); returns the
    // one it replaces, for restoring it later.
    static Dialogs* install(Dialogs* service);
};

// The production service: Qt's message boxes and QDialog::exec.
class QtDialogs : public Dialogs {
public:
    int messageDlg(const QString& text, MsgType type, Buttons buttons) override;
    int messageBox(const QString& text, const QString& title, BoxIcon icon, Buttons buttons) override;
    int execModal(QDialog& form) override;
    QString saveFileName(const QString& title, const QString& filter) override;

    // The box a message dialog shows, built but not run: the title of its
    // kind in the user's language and the standard buttons.
    static std::unique_ptr<QMessageBox> build(const QString& text, MsgType type, Buttons buttons);
    static QString title(MsgType type);
};

} // namespace korva::module
