// The data-aware controls on a real dataset: what they show, how they follow
// the current record, when typed text reaches the field, and the exit
// handler the forms rely on.
#include "framework/dbcontrols.h"
#include "framework/forms_data.h"
#include "module/errors.h"
#include "tests/support/qt_print.h"
#include "tests/support/testdb.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QDateEdit>
#include <QFrame>
#include <QLocale>
#include <QRadioButton>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <memory>
#include <ostream>

using namespace korva::framework;
using korva::db::Connection;
using korva::db::Dataset;
using korva::db::DatasetState;
using korva::test::TestDatabase;

namespace {

class ControlsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Brazilian Portuguese makes the expected texts use comma decimals, dot grouping and
        // dd/MM/yyyy dates; TearDown puts the C locale back so later suites see the default again.
        QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
        raw = TestDatabase::instance().connect();
        // The adopted connection wraps the one held in raw; raw is declared before conn, so conn
        // is destroyed first.
        conn = Connection::adopt(raw.get());
        conn->exec("create table if not exists public.controle_teste ("
                   " id numeric primary key, nome varchar(40), qtd numeric, ativo numeric(1), flag varchar(1),"
                   " dia date, data timestamp(0), operacao varchar(1), linha numeric, obs text)");
        // The table is created only once, so truncating before the insert leaves exactly ids 1 to
        // 3 whatever an earlier test posted or left behind.
        conn->exec("truncate public.controle_teste");
        // Row 1 fills every column, row 2 has null dates and a null obs, row 3 is null except id,
        // dia and obs; the expected texts in the tests follow this row order.
        conn->exec("insert into public.controle_teste values"
                   " (1, 'Picanha', 1234.5, 1, 'S', '2026-12-16', '2026-12-16 07:30', 'P', 10, 'primeira'),"
                   " (2, 'Alcatra', 20, 0, 'N', null, null, 'R', 20, null),"
                   " (3, null, null, null, null, '2027-01-02', null, null, null, 'terceira')");
        conn->exec("create table if not exists public.linha_teste (id numeric primary key, descricao varchar(40))");
        conn->exec("truncate public.linha_teste");
        conn->exec("insert into public.linha_teste values (10, 'Desossa'), (20, 'Miúdos'), (30, 'Salsicharia')");
        ds.setConnection(conn.get());
        ds.setSql("select * from public.controle_teste order by id");
        // With cached updates and an update object that is never applied, posts stay in the
        // dataset's cache and nothing reaches the table.
        ds.setCachedUpdates(true);
        ds.setUpdateObject(&update);
        ds.open();
        linhas.setConnection(conn.get());
        linhas.setSql("select id, descricao from public.linha_teste order by id");
        linhas.open();
        // Errors the controls report are collected in errors so tests can assert on the exact
        // message; the previous handler is put back in TearDown.
        previousHandler = korva::module::setErrorHandler([this](const std::exception& e) { errors << e.what(); });
    }

    void TearDown() override
    {
        korva::module::setErrorHandler(previousHandler);
        QLocale::setDefault(QLocale::c());
    }

    // A window holding the control and a plain edit to move the focus to.
    void place(QWidget* control)
    {
        // The layout makes the control and the extra edit children of window, which then owns and
        // frees them, so callers pass controls created with new.
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(control);
        layout->addWidget(other = new QLineEdit(&window));
        window.show();
        QApplication::setActiveWindow(&window);
        // Focus events only arrive in an active window, so a test that relies on focus loss stops
        // here if activation fails.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    }

    void focus(QWidget* w)
    {
        w->setFocus(Qt::TabFocusReason);
        // A compound control may pass the focus to one of its children, so focus anywhere inside
        // it also counts.
        ASSERT_TRUE(w->hasFocus() || w->isAncestorOf(QApplication::focusWidget()));
    }

    // Moving the focus to the plain edit is the focus loss that writes pending text and runs
    // onExit.
    void leave() { other->setFocus(Qt::TabFocusReason); }

    // Reads the current record's value straight from the dataset, not from what any control shows.
    QVariant field(const char* name) { return ds.fieldByName(name).value(); }

    korva::test::PgConnPtr raw;
    std::unique_ptr<Connection> conn;
    korva::db::UpdateObject update; // the cache is never applied here
    // The datasets are declared before the sources that point at them, so each source is destroyed
    // before its dataset.
    Dataset ds{nullptr, "Q_Controle"};
    Dataset linhas{nullptr, "Q_Linha"};
    DataSource source{&ds};
    DataSource listSource{&linhas};
    // window is declared after the datasets and sources, so it and the controls it owns are
    // destroyed before them.
    QWidget window;
    QLineEdit* other = nullptr;
    QStringList errors;
    korva::module::ErrorHandler previousHandler;
};

} // namespace

// ---- showing and following ---------------------------------------------------

TEST_F(ControlsTest, EachControlShowsTheCurrentRecordAndFollowsTheDataset)
{
    // Field names are given in mixed case ("NOME", "qtd") and all are expected to resolve, so the
    // lookup by name does not depend on case.
    DBEdit nome(&source, "NOME");
    DBEdit qtd(&source, "qtd");
    DBMemo obs(&source, "OBS");
    DBCheckBox ativo("Ativo", &source, "ATIVO");
    DBDateEdit dia(&source, "DIA");
    DBDateEdit data(&source, "DATA");
    DBRadioGroup operacao("Operação", &source, "OPERACAO");
    // Values pair with captions by position: "P" is item 0, "R" item 1, and a value with no match
    // gives index -1.
    operacao.setItems({"Produção", "Reprocesso"}, {"P", "R"});
    // The lookup stores LINHA, finds it in ID of linhas and shows that row's DESCRICAO, so LINHA
    // 10 shows "Desossa".
    DBLookupComboBox linha;
    linha.setDataSource(&source);
    linha.setDataField("LINHA");
    linha.setListSource(&listSource);
    linha.setKeyField("ID");
    linha.setListField("DESCRICAO");

    // One string per control in declaration order, the check box as "x" or "-" and the radio group
    // as its index, so a whole record compares in one assertion.
    auto shown = [&] {
        return QStringList{nome.text(), qtd.text(), obs.toPlainText(), ativo.isChecked() ? "x" : "-",
                           dia.text(), data.text(), QString::number(operacao.itemIndex()), linha.currentText()};
    };
    // A null date shows as "//", the separators of the empty dd/MM/yyyy mask; row 1's timestamp of
    // 07:30 shows only its date, "16/12/2026".
    const std::vector<QStringList> expected = {
        {"Picanha", "1234,5", "primeira", "x", "16/12/2026", "16/12/2026", "0", "Desossa"},
        {"Alcatra", "20", "", "-", "//", "//", "1", "Miúdos"},
        {"", "", "terceira", "-", "02/01/2027", "//", "-1", ""},
    };
    // Each row is checked and then next() is called, so the controls must follow every move of the
    // dataset.
    for (size_t row = 0; row < expected.size(); ++row) {
        SCOPED_TRACE(row);
        EXPECT_EQ(shown(), expected[row]);
        ds.next();
    }
    ds.first();
    EXPECT_EQ(shown(), expected[0]);
    // Closing must empty every control instead of leaving the last record's texts on screen.
    ds.close();
    EXPECT_EQ(shown(), (QStringList{"", "", "", "-", "//", "//", "-1", ""})) << "a closed dataset shows nothing";
    // After reopening, the controls must follow the dataset again, here checked on the last row.
    ds.open();
    ds.last();
    EXPECT_EQ(shown(), expected[2]) << "reopened";
}

TEST_F(ControlsTest, AChangeOfTheFieldByCodeShowsAtOnce)
{
    // Values set by code during an edit show at once, and cancel brings the controls back to the
    // record's original values.
    DBEdit nome(&source, "NOME");
    DBCheckBox ativo("Ativo", &source, "ATIVO");
    ds.edit();
    ds.fieldByName("NOME").setValue("Maminha");
    // 0.0 is what the check box reads as unchecked for this numeric field.
    ds.fieldByName("ATIVO").setValue(0.0);
    EXPECT_EQ(nome.text(), "Maminha");
    EXPECT_FALSE(ativo.isChecked());
    ds.cancel();
    EXPECT_EQ(nome.text(), "Picanha");
    EXPECT_TRUE(ativo.isChecked());
}

// ---- typed text ----------------------------------------------------------------

TEST_F(ControlsTest, TypedTextReachesTheFieldOnlyOnLeavingOrOnCommit)
{
    // Each case gives a factory for the control, the field it is bound to, the keys typed over its
    // selected text and the value the field must hold afterwards.
    struct Case {
        const char* name;
        std::function<QWidget*()> make;
        const char* field;
        QString keys;
        QVariant written;
    };
    // "1.234,567" is read in the Brazilian locale as 1234.567; "01022027" typed into the date mask
    // fills it as 01/02/2027, and the timestamp field stores that day at midnight.
    const std::vector<Case> cases = {
        {"edit", [&] { return new DBEdit(&source, "NOME"); }, "NOME", "Fraldinha", "Fraldinha"},
        {"number", [&] { return new DBEdit(&source, "QTD"); }, "QTD", "1.234,567", 1234.567},
        {"memo", [&] { return new DBMemo(&source, "OBS"); }, "OBS", "linha nova", "linha nova"},
        {"date", [&] { return new DBDateEdit(&source, "DIA"); }, "DIA", "01022027", QDate(2027, 2, 1)},
        {"date-time field", [&] { return new DBDateEdit(&source, "DATA"); }, "DATA", "03042027",
         QDateTime(QDate(2027, 4, 3), QTime(0, 0))},
    };
    for (const Case& c : cases) {
        // Each case runs twice: committed by the focus leaving, and by commitPending while the
        // focus is still inside the control.
        for (const bool byCommit : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (byCommit ? " by commit" : " by leaving"));
            // cancelUpdates and first undo the previous pass, so before is always row 1's original
            // value.
            ds.cancelUpdates();
            ds.first();
            // holder is local to the pass, so the control and the plain edit it owns are destroyed
            // at the end of each iteration.
            QWidget holder;
            auto* layout = new QVBoxLayout(&holder);
            QWidget* control = c.make();
            auto* plain = new QLineEdit;
            layout->addWidget(control);
            layout->addWidget(plain);
            holder.show();
            QApplication::setActiveWindow(&holder);
            ASSERT_TRUE(QTest::qWaitForWindowActive(&holder));
            control->setFocus(Qt::TabFocusReason);
            // The line-edit controls and the memo select their text through different classes;
            // anything that is not a QLineEdit is cast to QPlainTextEdit, which here is only the
            // memo.
            if (auto* line = qobject_cast<QLineEdit*>(control))
                line->selectAll();
            else
                static_cast<QPlainTextEdit*>(control)->selectAll();
            const QVariant before = field(c.field);
            QTest::keyClicks(control, c.keys);
            // The first key already puts the dataset in edit mode, yet the field keeps its old
            // value until the text is committed.
            EXPECT_EQ(ds.state(), DatasetState::Edit) << "the first key puts the record into edit mode";
            EXPECT_EQ(field(c.field), before) << "not written while typing";
            // asDataAwareEdit gives the commit interface of the control, here the control itself.
            if (byCommit)
                asDataAwareEdit(control)->commitPending();
            else
                plain->setFocus(Qt::TabFocusReason);
            EXPECT_EQ(field(c.field), c.written);
            // A successful commit reports nothing; otherwise the collected messages show in the
            // failure output.
            EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
        }
    }
}

TEST_F(ControlsTest, TypedTextStaysWhileAnotherFieldChangesAndGoesWithCancel)
{
    DBEdit nome(&source, "NOME");
    // The control has no window or focus here; keyClicks appends to the current text, giving
    // "Picanha Nobre".
    QTest::keyClicks(&nome, " Nobre");
    // Another field changing refreshes the controls, and the pending text must survive that
    // refresh instead of being replaced by the record's value.
    ds.fieldByName("QTD").setValue(5.0);
    EXPECT_EQ(nome.text(), "Picanha Nobre");
    EXPECT_TRUE(nome.isPending());
    // cancel drops the pending text together with the record's changes.
    ds.cancel();
    EXPECT_EQ(nome.text(), "Picanha");
    EXPECT_FALSE(nome.isPending());
    // With nothing pending, commitPending must not put the dataset into edit mode.
    nome.commitPending();
    EXPECT_EQ(ds.state(), DatasetState::Browse) << "nothing pending, nothing written";
}

TEST_F(ControlsTest, TypingIntoAnEmptyDatasetInsertsARecordAndKeepsTheText)
{
    // A condition no id meets reopens the dataset with no records.
    ds.close();
    ds.setSql("select * from public.controle_teste where id < 0");
    ds.open();
    DBEdit nome(&source, "NOME");
    QTest::keyClicks(&nome, "Cupim");
    // Typing with no record inserts one, and the typed text must survive the refresh that the
    // insert causes.
    EXPECT_EQ(ds.state(), DatasetState::Insert);
    EXPECT_EQ(nome.text(), "Cupim");
    nome.commitPending();
    EXPECT_EQ(field("NOME"), "Cupim");
}

TEST_F(ControlsTest, UpperCaseEditAndMaximumLength)
{
    DBEdit nome(&source, "NOME");
    // Upper case is applied to the typed keys and the limit of 10 cuts "costela minga" (13
    // characters) to "COSTELA MI".
    nome.setCharCase(CharCase::Upper);
    nome.setMaxLength(10);
    // The text is cleared first so the limit counts only the typed characters.
    nome.clear();
    QTest::keyClicks(&nome, "costela minga");
    EXPECT_EQ(nome.text(), "COSTELA MI");
    nome.commitPending();
    EXPECT_EQ(field("NOME"), "COSTELA MI");
}

TEST_F(ControlsTest, ReadOnlyControlsTakeNoInput)
{
    // A typed key, a click on the box and a click on a radio button must all leave the dataset
    // browsing and the displays unchanged.
    DBEdit nome(&source, "NOME");
    nome.setReadOnly(true);
    QTest::keyClicks(&nome, "x");
    DBCheckBox ativo("Ativo", &source, "ATIVO");
    ativo.setReadOnly(true);
    ativo.click();
    DBRadioGroup operacao("Operação", &source, "OPERACAO");
    operacao.setItems({"Produção", "Reprocesso"}, {"P", "R"});
    operacao.setReadOnly(true);
    // button(1) is "Reprocesso"; the index must stay 0, from row 1's "P".
    operacao.button(1)->click();
    EXPECT_EQ(ds.state(), DatasetState::Browse);
    EXPECT_EQ(nome.text(), "Picanha");
    EXPECT_TRUE(ativo.isChecked());
    EXPECT_EQ(operacao.itemIndex(), 0);
}

// ---- exit handler ----------------------------------------------------------------

TEST_F(ControlsTest, OnExitRunsOncePerFocusLossWithTheControlAsSender)
{
    // Created with new because place hands it to the window's layout.
    auto* nome = new DBEdit(&source, "NOME");
    place(nome);
    int runs = 0;
    QWidget* sender = nullptr;
    QVariant seen;
    // onExit receives the control that lost the focus.
    nome->onExit = [&](QWidget* w) {
        ++runs;
        sender = w;
        seen = field("NOME"); // the handler sees the typed text in the field
    };
    focus(nome);
    leave();
    // A focus loss counts even when nothing was typed.
    EXPECT_EQ(runs, 1) << "also without a change";
    focus(nome);
    nome->selectAll();
    QTest::keyClicks(nome, "Acem");
    leave();
    EXPECT_EQ(runs, 2);
    EXPECT_EQ(sender, nome);
    EXPECT_EQ(seen, "Acem");
    // other already has the focus, so this call causes no focus loss.
    leave();
    EXPECT_EQ(runs, 2) << "no focus, no exit";
}

TEST_F(ControlsTest, MovingBetweenTheButtonsOfARadioGroupIsNoExit)
{
    auto* operacao = new DBRadioGroup("Operação", &source, "OPERACAO");
    // Three items so the focus can move from button 0 to button 2 inside the group.
    operacao->setItems({"Produção", "Reprocesso", "Reclassificação"}, {"P", "R", "C"});
    place(operacao);
    int runs = 0;
    operacao->onExit = [&](QWidget*) { ++runs; };
    operacao->button(0)->setFocus(Qt::TabFocusReason);
    // Focus passing between buttons of one group stays inside the control, so onExit must not run.
    operacao->button(2)->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(runs, 0);
    // A button resolves to its group's interface, so committing through a button commits the
    // group.
    EXPECT_EQ(asDataAwareEdit(operacao->button(2)), operacao) << "a button stands for its group";
    leave();
    EXPECT_EQ(runs, 1);
}

TEST_F(ControlsTest, AFailedCommitOnExitIsReportedKeepsTheTextAndSkipsOnExit)
{
    auto* dia = new DBDateEdit(&source, "DIA");
    place(dia);
    int runs = 0;
    dia->onExit = [&](QWidget*) { ++runs; };
    focus(dia);
    dia->selectAll();
    // The digits fill the mask as 31/02/2027, which is no valid date, so the commit on leaving
    // fails.
    QTest::keyClicks(dia, "31022027");
    leave();
    // The failure is reported through the error handler, onExit does not run, the text stays for
    // correction and the field keeps row 1's date.
    EXPECT_EQ(errors, QStringList{"'31/02/2027' não é uma data válida"});
    EXPECT_EQ(runs, 0);
    EXPECT_EQ(dia->text(), "31/02/2027");
    EXPECT_EQ(field("DIA"), QDate(2026, 12, 16));
}

// ---- values ------------------------------------------------------------------------

TEST_F(ControlsTest, CheckBoxValues)
{
    // checked and unchecked configure the box, stored is put into the field first, and shows says
    // whether the box must then appear checked.
    struct Case {
        const char* field;
        QVariant checked, unchecked;
        QVariant stored;
        bool shows;
    };
    // An int or string setting still matches the double 1.0 of a numeric field, a lower-case "s"
    // counts as "S", and null or the unknown "X" read as unchecked.
    const std::vector<Case> cases = {
        {"ATIVO", 1.0, 0.0, 1.0, true},
        {"ATIVO", 1.0, 0.0, 0.0, false},
        {"ATIVO", 1, 0, QVariant(), false},
        {"ATIVO", "1", "0", 1.0, true},
        {"FLAG", "S", "N", "S", true},
        {"FLAG", "S", "N", "s", true},
        {"FLAG", "S", "N", "N", false},
        {"FLAG", "S", "N", QVariant(), false},
        {"FLAG", "S", "N", "X", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.field) + " " + c.stored.toString().toStdString());
        // cancel then edit starts every case on row 1 in edit mode, so setValue can write.
        ds.cancel();
        ds.edit();
        ds.fieldByName(c.field).setValue(c.stored);
        // The box is created after the field is set, so its first display reads the stored value.
        DBCheckBox box("Caixa", &source, c.field);
        box.setValueChecked(c.checked);
        box.setValueUnchecked(c.unchecked);
        EXPECT_EQ(box.isChecked(), c.shows);
        // A click flips the box and writes the opposite configured value at once.
        box.click();
        EXPECT_EQ(box.isChecked(), !c.shows);
        const QVariant written = ds.fieldByName(c.field).value();
        // The configured value may be an int, a string or a double, so the written value is
        // compared with sameFieldValue instead of exact equality.
        EXPECT_TRUE(sameFieldValue(written, c.shows ? c.unchecked : c.checked)) << written.toString().toStdString();
        // Whatever the type of the configured value, the written one takes the field's type: a
        // double for a Float field, a string otherwise.
        EXPECT_EQ(written.typeId(), ds.fieldByName(c.field).dataType() == korva::db::FieldType::Float
                                        ? QMetaType::Double
                                        : QMetaType::QString)
            << "stored as the field's type";
    }
}

TEST_F(ControlsTest, ACheckBoxClickEditsABrowsingDatasetAndWritesAtOnce)
{
    // Row 2 has ATIVO 0; one click must put the browsing dataset into edit and write 1.0 without a
    // post.
    DBCheckBox ativo("Ativo", &source, "ATIVO");
    ds.next();
    ativo.click();
    EXPECT_EQ(ds.state(), DatasetState::Edit);
    EXPECT_EQ(field("ATIVO"), 1.0);
}

TEST_F(ControlsTest, RadioGroupValues)
{
    DBRadioGroup operacao("Operação", &source, "OPERACAO");
    int clicked = -1;
    // itemClicked reports the index of a clicked button; it is connected before setItems builds
    // the buttons.
    QObject::connect(&operacao, &DBRadioGroup::itemClicked, [&](int i) { clicked = i; });
    operacao.setItems({"Produção", "Reprocesso", "Reclassificação"}, {"P", "R", "C"});
    // Null and "Z" match no item value and give index -1.
    const std::vector<std::pair<QVariant, int>> shown = {{"P", 0}, {"R", 1}, {"C", 2}, {QVariant(), -1}, {"Z", -1}};
    for (const auto& [value, index] : shown) {
        SCOPED_TRACE(value.toString().toStdString());
        ds.edit();
        ds.fieldByName("OPERACAO").setValue(value);
        EXPECT_EQ(operacao.itemIndex(), index);
    }
    // Clicking a button writes its value and emits itemClicked with its index.
    operacao.button(2)->click();
    EXPECT_EQ(field("OPERACAO"), "C");
    EXPECT_EQ(clicked, 2);

    DBRadioGroup captions("Nome", &source, "NOME");
    // Without a values list each caption is the value compared and written; row 1's NOME "Picanha"
    // selects item 0.
    captions.setItems({"Picanha", "Alcatra"});
    ds.cancel();
    EXPECT_EQ(captions.itemIndex(), 0) << "without values the captions are the values";
    captions.button(1)->click();
    EXPECT_EQ(field("NOME"), "Alcatra");
}

TEST_F(ControlsTest, DateEditEmptyIsNullAndTheCalendarTypesTheDay)
{
    // Clearing a date makes the field null on leaving, and a day picked in the calendar waits,
    // like typed text, until leaving.
    auto* dia = new DBDateEdit(&source, "DIA");
    place(dia);
    focus(dia);
    dia->selectAll();
    // Delete over the whole selection empties the mask, which already counts as a pending change.
    QTest::keyClick(dia, Qt::Key_Delete);
    EXPECT_TRUE(dia->isPending());
    leave();
    EXPECT_TRUE(field("DIA").isNull());
    // A null date shows the bare "//" and gives an invalid QDate.
    EXPECT_EQ(dia->text(), "//");
    EXPECT_FALSE(dia->date().isValid());

    focus(dia);
    dia->showCalendar();
    ASSERT_TRUE(dia->calendarPopup()->isVisible());
    // Emitting clicked stands for a day picked with the mouse; the popup closes and the text
    // changes.
    emit dia->calendar()->clicked(QDate(2027, 3, 9));
    EXPECT_FALSE(dia->calendarPopup()->isVisible());
    EXPECT_EQ(dia->text(), "09/03/2027");
    EXPECT_TRUE(field("DIA").isNull()) << "picked like typed: written on leaving";
    leave();
    EXPECT_EQ(field("DIA"), QDate(2027, 3, 9));
}

// A whole date typed over the selected text is that date, in both kinds of
// date field, however the user writes it and wherever the cursor was.
TEST_F(ControlsTest, AWholeDateTypedOverTheSelectionIsThatDate)
{
    struct Caso {
        const char* digitado;
        QDate esperada;
    };
    // Padded, short and bare-digit forms must all read as day/month/year, e.g. "4/5/2027" is 4
    // May.
    const Caso casos[] = {
        {"01/03/2027", QDate(2027, 3, 1)},  {"1/3/2027", QDate(2027, 3, 1)},   {"4/5/2027", QDate(2027, 5, 4)},
        {"31/12/2027", QDate(2027, 12, 31)}, {"01032027", QDate(2027, 3, 1)},
    };
    auto* campos = new QWidget;
    // novaData gives the unbound date edit checked beside DBDateEdit, both placed in the same
    // window.
    auto* edit = novaData(campos);
    auto* dia = new DBDateEdit(&source, "DIA", campos);
    auto* layout = new QVBoxLayout(campos);
    layout->addWidget(edit);
    layout->addWidget(dia);
    place(campos);
    for (const Caso& caso : casos) {
        // The unbound edit is tried from each of its three sections, since the cursor's section
        // must not change the result.
        for (int secao : {0, 1, 2}) {
            SCOPED_TRACE(std::string(caso.digitado) + " from section " + std::to_string(secao));
            // Resetting to a known date before each try keeps a failed parse from passing on the
            // previous value.
            edit->setDate(QDate(2026, 12, 16));
            focus(edit);
            edit->setCurrentSectionIndex(secao);
            edit->selectAll();
            QTest::keyClicks(edit, QLatin1String(caso.digitado));
            // Return ends the typing in the unbound edit before its date is read.
            QTest::keyClick(edit, Qt::Key_Return);
            EXPECT_EQ(edit->date(), caso.esperada);
        }
        SCOPED_TRACE(std::string(caso.digitado) + " in the data field");
        focus(dia);
        dia->selectAll();
        QTest::keyClicks(dia, QLatin1String(caso.digitado));
        // The data-aware edit is committed by leaving, then the field itself is checked.
        leave();
        EXPECT_EQ(field("DIA"), QVariant(caso.esperada));
    }
}

TEST_F(ControlsTest, LookupStoresTheKeyAndListsTheSecondSource)
{
    DBLookupComboBox linha;
    linha.setDataSource(&source);
    linha.setDataField("LINHA");
    linha.setListSource(&listSource);
    linha.setKeyField("ID");
    linha.setListField("DESCRICAO");
    // The list holds every row of linhas in id order, so index 2 is id 30, "Salsicharia", and row
    // 1's LINHA 10 is the initial key.
    ASSERT_EQ(linha.count(), 3);
    EXPECT_EQ(linha.itemText(2), "Salsicharia");
    EXPECT_EQ(linha.keyValue(), 10.0);
    // activated stands for a choice by the user; the key of list row 2, 30, is written and the
    // dataset enters edit mode.
    emit linha.activated(2);
    EXPECT_EQ(ds.state(), DatasetState::Edit);
    EXPECT_EQ(field("LINHA"), 30.0);
    EXPECT_EQ(linha.currentText(), "Salsicharia");
    // recNo counts from 1, so 1 is the first row, where linhas stood before the choice.
    EXPECT_EQ(linhas.recNo(), 1) << "a bound lookup leaves its list where it is";
}

TEST_F(ControlsTest, UnboundLookupMovesItsListDataset)
{
    // Without a data source the combo moves linhas to the chosen row, and follows linhas when it
    // is moved.
    DBLookupComboBox linha;
    linha.setListSource(&listSource);
    linha.setKeyField("ID");
    linha.setListField("DESCRICAO");
    EXPECT_EQ(linha.currentText(), "Desossa");
    emit linha.activated(1);
    EXPECT_EQ(linhas.fieldByName("ID").value(), 20.0);
    linhas.last();
    EXPECT_EQ(linha.currentText(), "Salsicharia");
}

// ---- the data source ---------------------------------------------------------------

TEST_F(ControlsTest, ADataSourceMovedToAnotherDatasetOrLosingItsDatasetShowsThat)
{
    // A source created without a dataset leaves its controls empty.
    DataSource own;
    DBEdit descricao(&own, "DESCRICAO");
    EXPECT_EQ(descricao.text(), "");
    int resets = 0;
    QObject::connect(&own, &DataSource::dataReset, [&] { ++resets; });
    // setDataSet emits dataReset once and the edit shows the new dataset's current row.
    own.setDataSet(&linhas);
    EXPECT_EQ(resets, 1);
    EXPECT_EQ(descricao.text(), "Desossa");
    {
        // This dataset is destroyed at the end of the block while still bound to own.
        Dataset passing(conn.get(), "Q_Passageiro");
        passing.setSql("select 'Charque' descricao");
        passing.open();
        own.setDataSet(&passing);
        EXPECT_EQ(descricao.text(), "Charque");
    }
    // Destroying the bound dataset clears the source's pointer and empties the control.
    EXPECT_EQ(own.dataSet(), nullptr) << "a freed dataset leaves its source";
    EXPECT_EQ(descricao.text(), "");
    // Moving linhas no longer reaches the control, since own was rebound away from it.
    linhas.next();
    EXPECT_EQ(descricao.text(), "") << "the old dataset is no longer followed";
}

TEST_F(ControlsTest, ANumberThatIsNoNumberUnderTheUsersLocaleIsRefusedNamingTheField)
{
    auto* qtd = new DBEdit(&source, "QTD");
    place(qtd);
    focus(qtd);
    qtd->selectAll();
    // In the Brazilian locale the dot groups thousands and "1.50" does not fit that grouping, so
    // the text is refused instead of read one way or the other.
    QTest::keyClicks(qtd, "1.50");
    leave();
    EXPECT_EQ(errors, QStringList{"\"1.50\" não é um número válido para o campo QTD."});
    EXPECT_EQ(qtd->text(), "1.50") << "the text stays for the user to mend";
    EXPECT_EQ(field("QTD"), 1234.5);
}
