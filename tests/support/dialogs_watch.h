#pragma once

#include <QObject>
#include <QStringList>

namespace korva::test {

// For code whose dialogs a DialogScript cannot reach (a library loaded with
// dlopen has its own copy of the service): every message box that opens
// while the watch lives fails the test with its text and is closed again
// as soon as its event loop runs, so the test never waits on it.
class DialogWatch : public QObject {
public:
    DialogWatch();
    ~DialogWatch() override;

    const QStringList& seen() const { return seen_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QStringList seen_;
};

} // namespace korva::test
