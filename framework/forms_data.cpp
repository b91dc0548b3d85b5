#include "framework/forms_data.h"

#include <QCalendarWidget>
#include <QDateEdit>
#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>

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

class DigitacaoDeData : public QObject {
public:
    DigitacaoDeData(QDateEdit* edit) : QObject(edit), edit_(edit) { edit->installEventFilter(this); }
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::FocusIn)
            secaoDoDigito_ = -1;
        if (event->type() != QEvent::KeyPress)
            return false;
        const QString texto = static_cast<QKeyEvent*>(event)->text();
        const bool saiuDaSecao = secaoDoDigito_ >= 0 && edit_->currentSectionIndex() != secaoDoDigito_;
        secaoDoDigito_ = -1;
        if (texto.size() != 1)
            return false;
        if (texto[0].isDigit()) {
            auto* linha = edit_->findChild<QLineEdit*>();
            if (linha && linha->selectedText().size() > edit_->sectionText(edit_->currentSection()).size())
                edit_->setSelectedSection(edit_->currentSection());
            secaoDoDigito_ = edit_->currentSectionIndex();
            return false;
        }
        // The digit before completed its section and Qt moved on: this
        // separator closes the section already left.
        return saiuDaSecao && !texto[0].isLetterOrNumber() && !texto[0].isSpace();
    }

private:
    QDateEdit* edit_;
    int secaoDoDigito_ = -1;
};

} // namespace

QDateEdit* novaData(QWidget* pai)
{
    auto* edit = new QDateEdit(pai);
    edit->setCalendarPopup(true);
    edit->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    new DigitacaoDeData(edit);
    return edit;
}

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
