#pragma once

#include <QPointer>
#include <QString>
#include <QStringList>

#include <vector>

class QObject;
class QWidget;

namespace korva::framework {

// One thing read-only mode changed and how it was: a speed button's or menu
// item's enabled state, a data grid's read-only state.
struct ObjetoSalvo {
    QPointer<QObject> component;
    QString className;
    bool state = false;
};

// Disables every speed button and menu item of the form and makes every
// data grid read-only, except the components named in excecoes; returns
// what it changed, in the order met.
std::vector<ObjetoSalvo> desativaParaLeitura(QWidget* form, const QStringList& excecoes);

// Puts back what desativaParaLeitura changed; components gone meanwhile are skipped.
void restauraSalvos(const std::vector<ObjetoSalvo>& salvos);

// A data field stays readable when it takes no input: disabled or
// read-only, it shows its text in the normal colour on the window's neutral
// background, and a read-only field without a frame of its own when it
// cannot be tabbed to, so it does not look like an input. Editable, it keeps
// the background the screen gives it.
void aparenciaDeDados(QWidget* campo);

} // namespace korva::framework
