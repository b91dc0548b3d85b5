#pragma once

#include "module/dialogs.h"
#include "tests/support/qt_print.h"

#include <QDialog>
#include <QString>
#include <QStringList>

#include <deque>
#include <ostream>
#include <functional>
#include <optional>

namespace korva::test {

// Answers the module's dialogs in a test, in the order the test expects
// them: every message must be the next expected text, word for word, and
// every modal form the next expected form, which gets the test's callback
// instead of a blocking exec(). Installed while it lives; on destruction
// (or verify()) expectations left unanswered fail the test.
class DialogScript : public korva::module::Dialogs {
public:
    using Buttons = korva::module::Buttons;
    using MsgType = korva::module::MsgType;
    using FormCallback = std::function<void(QDialog&)>;

    DialogScript();
    ~DialogScript() override;
    DialogScript(const DialogScript&) = delete;
    DialogScript& operator=(const DialogScript&) = delete;

    // A message dialog or box with this text, answered with the button.
    DialogScript& expectMessage(const QString& text, int answer);
    // The same, also checking the dialog's kind and buttons.
    DialogScript& expectMessage(const QString& text, MsgType type, Buttons buttons, int answer);
    // A modal form with this object name; the form is shown, the callback
    // runs against it (it closes it with accept(), reject() or done()), and
    // the form's result is the answer.
    DialogScript& expectModal(const QString& objectName, FormCallback callback);
    // A save-file question with this title, answered with the path (empty: cancelled).
    DialogScript& expectSaveFile(const QString& title, const QString& path);

    // Fails the test for every expectation still waiting, and forgets them.
    void verify();
    // Every dialog shown so far, as "kind: text".
    const QStringList& shown() const { return shown_; }

    int messageDlg(const QString& text, MsgType type, Buttons buttons) override;
    int messageBox(const QString& text, const QString& title, korva::module::BoxIcon icon, Buttons buttons) override;
    int execModal(QDialog& form) override;
    QString saveFileName(const QString& title, const QString& filter) override;

private:
    struct Expectation {
        bool modal = false;
        QString text; // the message, or the form's object name
        int answer = 0;
        std::optional<MsgType> type;
        std::optional<Buttons> buttons;
        FormCallback callback;
        QString path;
    };
    // The next expectation when it matches; fails the test otherwise.
    std::optional<Expectation> next(bool modal, const QString& text);
    static QString describe(bool modal, const QString& text);

    std::deque<Expectation> expected_;
    QStringList shown_;
    korva::module::Dialogs* previous_;
};

} // namespace korva::test

