#pragma once

#include <QString>

#include <libpq-fe.h>

class QDialog;
class QWidget;
class TDataModule_Library;
class TF_Erro;

// The module's life as the host drives it through the three exports. Each
// function throws what its steps throw; the exports guard them.
namespace korva::module {

// The short date format of every date the module turns into text or back
// without a format of its own.
inline constexpr char ShortDateFormat[] = "dd/MM/yyyy";

inline constexpr char clockWarning[] = "Data/hora do servidor é muito diferente do computador local.";

// What loading the library does. Widgets need the host's application
// object, so it runs at the first call of the host instead; it does nothing
// while the module-wide objects exist.
void libraryLoad();
// DBSync: runs on the host's session, with its parameters and language.
void dbSync(PGconn* host);
// Ex_F_ProgramacaoOrdemProducao: a new scheduling screen, modal or not.
void openProgramacaoOrdemProducao(bool modal);
// LibExit: frees the module-wide objects; a later call loads them again.
void libExit();

// The search dialog (TF_PesquisaGlobal5) belongs to the lookups library,
// which is built on this one and so cannot be named here: the module's
// shared library hands over its builder when the host loads it (tests that
// want the dialog do the same), and library load calls it before anything
// else. Without a builder there is no search dialog.
using SearchDialogFactory = QWidget* (*)();
void setSearchDialogFactory(SearchDialogFactory factory);
// The search dialog, from library load to LibExit; null otherwise.
QWidget* searchDialog();

// The scheduling screen is built above the forms, like the search dialog:
// the shared library hands over its builder at load time. Without one the
// host gets the bare window frame, enough for the opening checks.
using ScheduleScreenFactory = QDialog* (*)(TDataModule_Library& dataModule);
void setScheduleScreenFactory(ScheduleScreenFactory factory);

// The session data module while the library is loaded; null otherwise.
TDataModule_Library* dataModuleLibrary();
// The error dialog, from library load to LibExit.
TF_Erro* errorDialog();

// The LANGUAGE parameter as a number; 1 when missing or not an integer.
int languageOf(const QString& value);

} // namespace korva::module
