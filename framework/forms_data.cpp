#include "framework/forms_data.h"

#include <QCalendarWidget>
#include <QDateEdit>
#include <QEvent>

#include <memory>

namespace korva::framework {

namespace {

// Keeps the date the edit had when the user came to it: what a
// confirmation is compared with. Dates the screen sets by itself are no
// confirmation.
class DataAntes : public QObject {
public:
    DataAntes(QDateEdit* edit) : QObject(edit), edit_(edit), data_(edit->date()) { edit->installEventFilter(this); }
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::FocusIn)
            data_ = edit_->date();
        return false;
    }
    // True when the date differs from the one before; the new one becomes it.
    bool mudou()
    {
        if (edit_->date() == data_)
            return false;
        data_ = edit_->date();
        return true;
    }

private:
    QDateEdit* edit_;
    QDate data_;
};

} // namespace

void aoConfirmarData(QDateEdit* edit, std::function<void()> confirmada)
{
    auto* antes = new DataAntes(edit);
    const auto confirma = [antes, confirmada = std::move(confirmada)] {
        if (antes->mudou())
            confirmada();
    };
    QObject::connect(edit, &QDateEdit::editingFinished, edit, confirma);
    if (QCalendarWidget* calendario = edit->calendarWidget())
        QObject::connect(calendario, &QCalendarWidget::clicked, edit, confirma);
}

} // namespace korva::framework
