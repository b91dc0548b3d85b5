#pragma once

#include <QDate>
#include <QLineEdit>

class QCalendarWidget;
class QFrame;

namespace korva::framework {

// A date of a dialog's own, bound to no field: the caller presets it and
// reads it back. Like DBDateEdit it may be empty, is typed over a
// dd/mm/yyyy mask and offers a calendar (its button, F4 or Alt+Down).
class DateEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit DateEdit(QWidget* parent = nullptr);

    // The date in the text; null when empty or not a date.
    QDate date() const;
    // A null date empties the edit.
    void setDate(const QDate& date);
    // Nothing typed in the mask.
    bool isBlank() const;

    void showCalendar();
    QCalendarWidget* calendar() const { return calendar_; }
    QFrame* calendarPopup() const { return popup_; }

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void picked(const QDate& date);

    QFrame* popup_;
    QCalendarWidget* calendar_;
};

} // namespace korva::framework
