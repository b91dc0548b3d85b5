/*
 * A line edit for dd/MM/yyyy dates with a popup calendar. The input mask shapes the text, and
 * date() parses it back. A trailing arrow action, F4 or Alt+Down opens the calendar, whose click
 * or activation writes the picked date and returns the focus to the edit. The calendar opens only
 * when the edit is enabled and not read-only.
 */
#include "framework/dateedit.h"

#include "framework/forms_readonly.h"

#include <QAction>
#include <QCalendarWidget>
#include <QFrame>
#include <QKeyEvent>
#include <QPainter>
#include <QVBoxLayout>

namespace korva::framework {

namespace {

// Used by setDate; its digit positions match the mask 99/99/9999.
const QString formato = QStringLiteral("dd/MM/yyyy");

// The same small arrow the data-aware date edit shows.
QIcon seta(const QColor& cor)
{
    // A transparent 12×12 pixmap with a downward triangle whose corners are (2,4), (10,4) and
    // (6,9).
    QPixmap pixmap(12, 12);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(cor);
    p.drawPolygon(QPolygonF({QPointF(2, 4), QPointF(10, 4), QPointF(6, 9)}));
    return QIcon(pixmap);
}

} // namespace

DateEdit::DateEdit(QWidget* parent) : QLineEdit(parent)
{
    aparenciaDeDados(this);
    setInputMask(QStringLiteral("99/99/9999"));
    // The arrow's colour is read from the palette once, at construction.
    QAction* botao = addAction(seta(palette().color(QPalette::WindowText)), QLineEdit::TrailingPosition);
    // As a Qt::Popup the frame closes itself when the user clicks outside it.
    popup_ = new QFrame(this, Qt::Popup);
    popup_->setFrameShape(QFrame::Box);
    calendar_ = new QCalendarWidget(popup_);
    calendar_->setGridVisible(true);
    auto* layout = new QVBoxLayout(popup_);
    layout->setContentsMargins(1, 1, 1, 1);
    layout->addWidget(calendar_);
    connect(botao, &QAction::triggered, this, &DateEdit::showCalendar);
    connect(calendar_, &QCalendarWidget::clicked, this, &DateEdit::picked);
    connect(calendar_, &QCalendarWidget::activated, this, &DateEdit::picked);
}

QDate DateEdit::date() const
{
    const QStringList parts = displayText().split(QLatin1Char('/'));
    if (parts.size() != 3)
        return {};
    bool okDay = false, okMonth = false, okYear = false;
    // Blank mask positions trim to an empty string, which fails toInt and gives a null date.
    const int day = parts[0].trimmed().toInt(&okDay);
    const int month = parts[1].trimmed().toInt(&okMonth);
    const int year = parts[2].trimmed().toInt(&okYear);
    if (!okDay || !okMonth || !okYear)
        return {};
    // Out-of-range parts, such as day 31 with month 02, give an invalid QDate rather than an
    // error, so callers must check isValid.
    return QDate(year, month, day);
}

void DateEdit::setDate(const QDate& date)
{
    // An invalid or null date clears the text, which leaves only the mask showing.
    setText(date.isValid() ? date.toString(formato) : QString());
}

bool DateEdit::isBlank() const
{
    // Removing the slashes and spaces makes an untouched mask count as blank, while a partly typed
    // date does not.
    return displayText().remove(QLatin1Char('/')).trimmed().isEmpty();
}

bool DateEdit::calendarAvailable() const
{
    return !isReadOnly() && isEnabled();
}

void DateEdit::showCalendar()
{
    if (!calendarAvailable())
        return;
    const QDate atual = date();
    // Falls back to today when the text holds no valid date.
    calendar_->setSelectedDate(atual.isValid() ? atual : QDate::currentDate());
    popup_->adjustSize();
    // Opens just below the edit's bottom-left corner, in global coordinates, because the popup is
    // a top-level window.
    popup_->move(mapToGlobal(rect().bottomLeft()));
    popup_->show();
    calendar_->setFocus(Qt::PopupFocusReason);
}

void DateEdit::picked(const QDate& date)
{
    popup_->hide();
    setDate(date);
    setFocus(Qt::PopupFocusReason);
}

void DateEdit::keyPressEvent(QKeyEvent* event)
{
    // Any other key goes to QLineEdit, which keeps the mask's editing behaviour.
    if (event->key() == Qt::Key_F4 || (event->key() == Qt::Key_Down && (event->modifiers() & Qt::AltModifier))) {
        showCalendar();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

} // namespace korva::framework
