#pragma once

#include <QDate>
#include <QLineEdit>

class QCalendarWidget;
class QFrame;

namespace korva::framework {

// A date that may be empty, typed over a dd/mm/yyyy mask, with a calendar
// (its button, F4 or Alt+Down). On its own it is a dialog's date, bound to
// no field: the caller presets it and reads it back; DBDateEdit binds it
// to a field.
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

    // Opens the calendar under the edit, on the date shown (today without one).
    void showCalendar();
    QCalendarWidget* calendar() const { return calendar_; }
    QFrame* calendarPopup() const { return popup_; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    // Whether the calendar may open now.
    virtual bool calendarAvailable() const;
    // A day picked on the calendar: shown in the edit.
    virtual void picked(const QDate& date);

private:
    QFrame* popup_;
    QCalendarWidget* calendar_;
};

} // namespace korva::framework
