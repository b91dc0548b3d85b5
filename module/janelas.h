#pragma once

#include <QList>
#include <QSize>
#include <QString>

class QSettings;
class QWidget;

namespace korva::module {

// The user's settings on this workstation (window places, the webhooks'
// time limits).
QSettings ajustes();

// Room a window manager's frame takes around a window (borders and title
// bar); the screen's free area must hold the window with it.
inline constexpr QSize MargemMoldura{8, 38};

// The largest size of `tamanho` that fits, with its frame, in the free
// area of the screen the window is on.
QSize cabeNaTela(const QWidget* janela, QSize tamanho);

// The window opens where and as large as the user left it the last time
// (size, position, maximised), kept per window name in the user's settings;
// the first time, at its own size cut to the screen. What is restored is
// kept on the screen the window opens on.
void lembraJanela(QWidget* janela);

// The order Tab takes through the window's fields: as the eye reads them,
// row by row from the top and left to right within a row, one container
// (a panel, a group, a tab page) at a time. lembraJanela applies it at each
// showing, once the screen has laid itself out.
QList<QWidget*> ordemVisual(QWidget* janela);
void ordenaTabulacao(QWidget* janela);

// Every list box and grid of the window shows when it has the keyboard
// focus: a ring in the highlight colour, which the platform style leaves
// out (an empty grid has no current cell to show it), drawn by a thin layer
// over the application's style for these controls only. lembraJanela
// applies it at each showing, to the controls the window has by then.
void focoVisivel(QWidget* janela);

} // namespace korva::module
