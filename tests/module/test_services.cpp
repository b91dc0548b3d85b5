// The module's services that need no database: guarded slots and the error
// handler, the scripted dialogs themselves, the language of the standard
// dialogs, the grids' translation file and the connection string.
#include "module/database.h"
#include "module/dialogs.h"
#include "module/errors.h"
#include "module/gridlocalizer.h"
#include "module/langdispatcher.h"
#include "db/dberror.h"
#include "tests/support/dialogs_script.h"

#include <QFile>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <libpq-fe.h>

#include <stdexcept>

using namespace korva::module;
using korva::test::DialogScript;

namespace {

// Installs a handler that records what reaches it, for one test.
class RecordingHandler {
public:
    // Installs a lambda that appends each exception's UTF-8 `what()` text to `received`, and keeps
    // the handler that `setErrorHandler` hands back so the destructor can put it back.
    RecordingHandler()
        : previous_(setErrorHandler([this](const std::exception& e) { received << QString::fromUtf8(e.what()); }))
    {
    }
    // Restoring on destruction leaves the next test with the handler it had before; without it the
    // installed lambda would keep pointing at this destroyed object.
    ~RecordingHandler() { setErrorHandler(previous_); }
    // Declared before `previous_`, so the list is already constructed when the constructor
    // installs the lambda that appends to it.
    QStringList received;

private:
    ErrorHandler previous_;
};

} // namespace

// `abortSilently` does not return: `guardSlot` swallows it without passing anything to the handler
// or opening a dialog.
TEST(GuardSlot, SilentAbortEndsTheSlotWithoutAnyMessage)
{
    DialogScript dialogs; // expects nothing: any dialog fails the test
    RecordingHandler handler;
    bool afterAbort = false;
    guardSlot([&] {
        abortSilently();
        afterAbort = true;
    });
    // The assignment after `abortSilently` never ran, so the slot body ended right there.
    EXPECT_FALSE(afterAbort);
    EXPECT_TRUE(handler.received.isEmpty());
    EXPECT_TRUE(dialogs.shown().isEmpty());
}

TEST(GuardSlot, EveryOtherFailureReachesTheInstalledHandler)
{
    struct Case {
        const char* name;
        std::function<void()> body;
        QString received;
    };
    // For a database error the handler gets the third constructor argument, the full server text,
    // not the code or the short text; a thrown `int` arrives as the fixed text "Erro
    // desconhecido.".
    const Case cases[] = {
        {"runtime error", [] { throw std::runtime_error("Falhou a leitura."); }, "Falhou a leitura."},
        {"database error", [] { throw korva::db::DbError("23505", "duplicada", "ERROR:  chave duplicada"); },
         "ERROR:  chave duplicada"},
        {"not an exception", [] { throw 42; }, "Erro desconhecido."},
    };
    for (const Case& c : cases) {
        // Names the failing case in gtest's output, since all cases run in one loop.
        SCOPED_TRACE(c.name);
        // A fresh script per case fails the test if the installed handler was bypassed and a
        // dialog appeared.
        DialogScript dialogs;
        RecordingHandler handler;
        guardSlot(c.body);
        // Exactly one entry: each failure reaches the handler once.
        EXPECT_EQ(handler.received, QStringList{c.received});
    }
}

TEST(GuardSlot, WithoutAnInstalledHandlerTheFailureIsShownAsAnErrorDialog)
{
    DialogScript dialogs;
    // The fourth argument is the scripted answer, so `guardSlot` gets Ok back from a one-button
    // error dialog; the script fails the test if this message is never shown.
    dialogs.expectMessage("Falhou a gravação.", MsgType::Error, Ok, Ok);
    guardSlot([] { throw std::runtime_error("Falhou a gravação."); });
}

// When the handler itself throws, `guardSlot` catches that too and shows the handler's message,
// "handler broken", not the original "original".
TEST(GuardSlot, AFailingHandlerDoesNotEscapeTheSlotAndItsFailureIsShown)
{
    DialogScript dialogs;
    dialogs.expectMessage("handler broken", MsgType::Error, Ok, Ok);
    auto previous = setErrorHandler([](const std::exception&) { throw std::logic_error("handler broken"); });
    // `EXPECT_NO_THROW` is non-fatal, so the restore below still runs even if this check fails.
    EXPECT_NO_THROW(guardSlot([] { throw std::runtime_error("original"); }));
    setErrorHandler(previous);
}

// Expectations are answered in the order they were queued: a message, then a modal form, then
// another message.
TEST(DialogScript, AnswersExpectedMessagesAndModalFormsInOrder)
{
    DialogScript dialogs;
    dialogs.expectMessage("Confirma?", MsgType::Confirmation, Yes | No, No)
        .expectModal("F_Teste", [](QDialog& form) {
            EXPECT_TRUE(form.isVisible());
            form.accept();
        })
        .expectMessage("Gravado.", Ok);
    // The scripted answer No comes back instead of any button a user would press.
    EXPECT_EQ(Dialogs::current().messageDlg("Confirma?", MsgType::Confirmation, Yes | No), No);
    QDialog form;
    form.setObjectName("F_Teste");
    EXPECT_EQ(Dialogs::current().execModal(form), QDialog::Accepted);
    EXPECT_FALSE(form.isVisible());
    // A `messageBox` call with its own title and icon is matched against the third expectation by
    // its text.
    EXPECT_EQ(Dialogs::current().messageBox("Gravado.", ".:: Informação ::.", BoxIcon::Information, Ok), Ok);
}

TEST(DialogScript, AnotherTextFailsTheTestNamingBothTexts)
{
    // `EXPECT_NONFATAL_FAILURE` demands exactly one non-fatal failure containing the text, so the
    // mismatched message must also use up the expectation; a second "never shown" report would
    // break the check. The two texts differ only in one accent.
    EXPECT_NONFATAL_FAILURE(
        {
            DialogScript dialogs;
            dialogs.expectMessage("Data inválida.", Ok);
            Dialogs::current().messageDlg("Data invalida.", MsgType::Warning, Ok);
        },
        "expected message \"Data inválida.\"\n     shown message \"Data invalida.\"");
}

TEST(DialogScript, ExpectationsLeftUnansweredFailTheTest)
{
    // The braces make the script go out of scope inside the macro, where its destructor reports
    // the expectation that was never met.
    EXPECT_NONFATAL_FAILURE(
        {
            DialogScript dialogs;
            dialogs.expectMessage("Nunca mostrada.", Ok);
        },
        "expected, never shown: message \"Nunca mostrada.\"");
}

TEST(DialogScript, AModalFormNobodyExpectedFailsInsteadOfBlocking)
{
    // Declared outside the checked block so its visibility can still be checked after the script
    // is gone.
    QDialog form;
    form.setObjectName("F_Surpresa");
    EXPECT_NONFATAL_FAILURE(
        {
            DialogScript dialogs;
            Dialogs::current().execModal(form);
        },
        "unexpected modal form \"F_Surpresa\"");
    EXPECT_FALSE(form.isVisible());
}

TEST(LanguageDispatcher, StandardDialogsFollowTheActiveLanguage)
{
    struct Case {
        int language;
        int active;
        QString yes, no, warningTitle, errorTitle;
    };
    // Language 7 is unknown and falls back to 1, so it gets the same texts as the Portuguese case.
    const Case cases[] = {
        {2, 2, "&Sí", "&No", "Advertencia", "Error"},
        {1, 1, "&Sim", "&Não", "Aviso", "Erro"},
        {3, 3, "&Yes", "&No", "Warning", "Error"},
        {7, 1, "&Sim", "&Não", "Aviso", "Erro"},
    };
    LangDispatcher dispatcher;
    // Records every `languageChanged` emission with the active language as its first argument.
    QSignalSpy changed(&dispatcher, &LangDispatcher::languageChanged);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language);
        dispatcher.setActiveLanguage(c.language);
        EXPECT_EQ(dispatcher.activeLanguage(), c.active);
        // `build` returns the box without running it, so its button texts and title can be read
        // directly.
        auto box = QtDialogs::build("Texto", MsgType::Warning, Yes | No);
        EXPECT_EQ(box->button(QMessageBox::Yes)->text(), c.yes);
        EXPECT_EQ(box->button(QMessageBox::No)->text(), c.no);
        EXPECT_EQ(box->windowTitle(), c.warningTitle);
        EXPECT_EQ(QtDialogs::title(MsgType::Error), c.errorTitle);
        ASSERT_FALSE(changed.isEmpty());
        // `takeLast` removes the newest emission, so each case checks its own signal: the request
        // for 7 must report 1.
        EXPECT_EQ(changed.takeLast().at(0).toInt(), c.active);
    }
}

TEST(LanguageDispatcher, WithoutCataloguesTheTitlesAreTheirPortugueseTexts)
{
    // With no translation loaded, the titles come back as the Portuguese source texts.
    EXPECT_EQ(QtDialogs::title(MsgType::Information), "Informação");
    EXPECT_EQ(QtDialogs::title(MsgType::Confirmation), "Confirmação");
}

TEST(GridLocalizer, TakesTheSecondSectionOfTheFileInFileOrder)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("traducaodevexpress.ini");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // In name order "Espanol" would come second; the file's order counts.
    file.write("; grade\n"
               "[Portugues]\n"
               "Sort Ascending=Classificar em ordem crescente\n"
               "[Ingles]\n"
               "Sort Ascending=Sort Ascending (en)\n"
               "[Espanol]\n"
               "Sort Ascending=Orden ascendente\n");
    file.close();
    // The second section, written in the ANSI code page as Windows tools do.
    QFile secondFile(dir.filePath("latin1.ini"));
    ASSERT_TRUE(secondFile.open(QIODevice::WriteOnly));
    // Written with `toLatin1`, so "ê" and "ç" are single bytes; the loader must still return
    // "Português" and the accented values.
    secondFile.write(QString("[A]\nx=y\n[Português]\n"
                             "Drag a column header here to group by that column=Arraste um cabeçalho de coluna aqui\n"
                             "<No data to display>=<Sem dados para exibir>\n")
                         .toLatin1());
    secondFile.close();

    GridLocalizer localizer;
    // Before any load, `text` returns its argument unchanged.
    EXPECT_FALSE(localizer.active());
    EXPECT_EQ(localizer.text("Sort Ascending"), "Sort Ascending");
    // Index 1 is the second section counted from 0 in the order of the file; the leading ";" line
    // is not a section.
    ASSERT_TRUE(localizer.loadFile(path, 1));
    EXPECT_TRUE(localizer.active());
    EXPECT_EQ(localizer.languages(), QStringList({"Portugues", "Ingles", "Espanol"}));
    EXPECT_EQ(localizer.text("Sort Ascending"), "Sort Ascending (en)");
    // A key absent from the chosen section falls back to the key itself.
    EXPECT_EQ(localizer.text("Group By This Field"), "Group By This Field");

    GridLocalizer windowsFile;
    ASSERT_TRUE(windowsFile.loadFile(dir.filePath("latin1.ini"), 1));
    EXPECT_EQ(windowsFile.language(), "Português");
    EXPECT_EQ(windowsFile.text("Drag a column header here to group by that column"), "Arraste um cabeçalho de coluna aqui");
    EXPECT_EQ(windowsFile.text("<No data to display>"), "<Sem dados para exibir>");

    GridLocalizer missing;
    // A missing file fails, and so does index 3 when the file has only sections 0 to 2; neither
    // failure leaves the localizer active.
    EXPECT_FALSE(missing.loadFile(dir.filePath("nao-existe.ini"), 1));
    EXPECT_FALSE(missing.loadFile(path, 3));
    EXPECT_FALSE(missing.active());
}

TEST(Database1, PasswordAndUserReachLibpqIntactWhateverTheirCharacters)
{
    struct Case {
        QString value;
        std::string quoted;
    };
    // `conninfoValue` wraps a value in single quotes and puts a backslash before each quote and
    // backslash. For example, "d'água" becomes 'd\'água'. The last case would otherwise end the
    // quote and add a host keyword.
    const Case cases[] = {
        {"segredo", "'segredo'"},
        {"com espaço", "'com espaço'"},
        {"d'água", "'d\\'água'"},
        {"barra\\invertida", "'barra\\\\invertida'"},
        {"' host=outro", "'\\' host=outro'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value.toStdString());
        EXPECT_EQ(conninfoValue(c.value), c.quoted);

        Database database;
        // Only the user name and password go through quoting; SERVER NAME carries ready conninfo
        // text that is passed on as written.
        database.setParams({"SERVER NAME=host='/tmp/sock' port=5432 dbname='korva'", "USER NAME=" + c.value,
                            "PASSWORD=" + c.value});
        char* error = nullptr;
        // `PQconninfoParse` reads the string as a connection would, without connecting, so the
        // values libpq would use can be compared.
        PQconninfoOption* options = PQconninfoParse(connectionString(database).c_str(), &error);
        // On a parse failure the result is null and `error` holds libpq's message.
        ASSERT_NE(options, nullptr) << error;
        QMap<QString, QString> parsed;
        // The option array ends at an entry with a null keyword; keywords without a value are
        // skipped.
        for (PQconninfoOption* o = options; o->keyword; ++o)
            if (o->val)
                parsed[o->keyword] = QString::fromUtf8(o->val);
        // The parsed options are released before any of the checks below.
        PQconninfoFree(options);
        EXPECT_EQ(parsed.value("user"), c.value);
        EXPECT_EQ(parsed.value("password"), c.value);
        EXPECT_EQ(parsed.value("host"), "/tmp/sock");
        EXPECT_EQ(parsed.value("dbname"), "korva");
    }
}

TEST(Database1, ParameterValuesAreFoundByNameInAnyCase)
{
    Database database;
    EXPECT_EQ(database.databaseName(), "Data_Base");
    // Lines may end in CRLF or LF, and the empty line between them is dropped.
    database.setParamsText("SERVER NAME=host=x\r\nLANGUAGE=3\n\ndefault company=7");
    EXPECT_EQ(database.params(), QStringList({"SERVER NAME=host=x", "LANGUAGE=3", "default company=7"}));
    EXPECT_EQ(database.paramValue("language"), "3");
    EXPECT_EQ(database.paramValue("DEFAULT COMPANY"), "7");
    // The split is at the first "=" only, so the value keeps the "=" that follows "host".
    EXPECT_EQ(database.paramValue("SERVER NAME"), "host=x");
    // An absent name gives an empty value, not a failure.
    EXPECT_EQ(database.paramValue("PASSWORD"), "");
}
