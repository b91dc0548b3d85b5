// Display formats, the dataset model and the grids over a real dataset:
// texts, editing through check boxes, colours, the current row in both
// directions, selection, keys, titles, grouping, bands and the footer.
#include "framework/dbgrid.h"
#include "module/errors.h"
#include "module/exportagrid.h"
#include "module/gridlocalizer.h"
#include "tests/support/qt_print.h"
#include "tests/support/testdb.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QImage>
#include <QLineEdit>
#include <QLocale>
#include <QPointer>
#include <QStyle>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>

#include <gtest/gtest.h>

#include <memory>
#include <ostream>

using namespace korva::framework;
using korva::db::Connection;
using korva::db::Dataset;
using korva::db::DatasetState;
using korva::test::TestDatabase;

namespace {

// Sets Brazilian Portuguese for the object's lifetime and the C locale on destruction, so an
// assertion that ends a test early cannot leave the locale changed.
struct LocaleBrasil {
    LocaleBrasil() { QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil)); }
    ~LocaleBrasil() { QLocale::setDefault(QLocale::c()); }
};

} // namespace

// ---- display formats -----------------------------------------------------------

TEST(DisplayFormat, NumbersInTheUsersLocale)
{
    // formatFloat reads "." in the format as the decimal point and "," as grouping, but writes the
    // current locale's separators: ",0.000" with 1234.5 gives "1.234,500".
    LocaleBrasil brasil;
    struct Case {
        const char* format;
        double value;
        const char* text;
    };
    // Sections split by ";" cover positive, negative and zero (0.001 rounds to zero, so "zero" is
    // used); text before the digits is kept; "#" drops unneeded zeros, even the leading one
    // (",5"); -0.4 shows "0" without a sign; 999.96 carries to "1000,0", ungrouped since "0.0" has
    // no grouping; an empty format prints the plain value.
    const std::vector<Case> cases = {
        {",0.000", 1234.5, "1.234,500"},
        {"#,0.000", -1234567.8915, "-1.234.567,892"},
        {"0.00", 2.675, "2,68"}, // the double is a hair below 2.675
        {"0.00", 1.005, "1,01"},
        {",0", 0.5, "1"},
        {",0", -0.4, "0"},
        {"#,0;-#,0", -1234, "-1.234"},
        {"#,0.00;(#,0.00)", -5, "(5,00)"},
        {"0.00;-0.00;\"zero\"", 0.001, "zero"},
        {"Total:,0", 20000, "Total:20.000"},
        {"0.##", 1.5, "1,5"},
        {"0.##", 2, "2"},
        {"#.##", 0.5, ",5"},
        {"##,###,##0.00000", 1234567.123456, "1.234.567,12346"},
        {"0.0", 999.96, "1000,0"},
        {"0", 1e20, "100000000000000000000"},
        {"0.000", 0, "0,000"},
        {"", 10.25, "10,25"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.format);
        EXPECT_EQ(formatFloat(c.format, c.value), c.text);
    }
}

TEST(DisplayFormat, SpreadsheetAndDateFormats)
{
    // excelNumberFormat turns the same formats into spreadsheet ones: a lone "," becomes "#,##0",
    // leading text is quoted, and in date formats "nn" minutes become "mm".
    const std::vector<std::pair<const char*, const char*>> excel = {
        {",0.000", "#,##0.000"}, {"0.00", "0.00"},         {"#,0;-#,0", "#,##0;-#,##0"},
        {",0", "#,##0"},         {"0.##", "0.##"},         {"Total:,0", "\"Total:\"#,##0"},
        {"dd/mm/yyyy", "dd/mm/yyyy"}, {"dd/mm/yyyy hh:nn", "dd/mm/yyyy hh:mm"}, {"", ""},
    };
    for (const auto& [format, expected] : excel)
        EXPECT_EQ(excelNumberFormat(format), expected) << format;
    // qtDateFormat maps to Qt patterns: months "mm" become "MM", minutes "nn" become "mm", and
    // "hh" becomes 24-hour "HH" unless "am/pm" is present, which becomes "AP" and keeps "hh".
    const std::vector<std::pair<const char*, const char*>> dates = {
        {"dd/mm/yyyy", "dd/MM/yyyy"},       {"dd/mm/yyyy hh:nn:ss", "dd/MM/yyyy HH:mm:ss"},
        {"hh:mm", "HH:mm"},                 {"d/m/yy", "d/M/yy"},
        {"dd 'de' mmmm", "dd 'de' MMMM"},   {"hh:mm am/pm", "hh:mm AP"},
    };
    for (const auto& [format, expected] : dates)
        EXPECT_EQ(qtDateFormat(format), expected) << format;
}

// ---- the model and the grids -----------------------------------------------------

namespace {

// Each test gets eight known rows read in id order through a cached-updates dataset whose update
// object is never applied, errors collected in errors, and the Brazilian locale held by brasil.
class GridTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        raw = TestDatabase::instance().connect();
        conn = Connection::adopt(raw.get());
        conn->exec("create table if not exists public.grade_teste ("
                   " id numeric primary key, op_mae numeric, processo varchar(20), descricao varchar(40),"
                   " qtd numeric, selecionado numeric, data date, liberado numeric)");
        // The table is created only once, so truncating before the insert gives the same eight
        // rows in every test.
        conn->exec("truncate public.grade_teste");
        // Ids 1, 2, 3 and 7 have OP_MAE 0 and ids 4, 5, 6 and 8 have 7; id 3 has a null DATA and
        // id 4 a null QTD, which the empty-cell and footer checks rely on.
        conn->exec("insert into public.grade_teste values"
                   " (1, 0, 'Desossa', 'Traseiro', 1234.5, 0, '2026-12-16', 1),"
                   " (2, 0, 'Desossa', 'Dianteiro', 20, 1, '2026-12-17', 1),"
                   " (3, 0, 'Abate', 'Meia carcaça', 0.125, 0, null, 0),"
                   " (4, 7, 'Desossa', 'Ponta de agulha', null, 0, '2026-12-18', 1),"
                   " (5, 7, 'Miúdos', 'Fígado', 310.75, 1, '2026-12-18', 0),"
                   " (6, 7, 'Desossa', 'Costela', 45, 0, '2026-12-19', 1),"
                   " (7, 0, 'Abate', 'Couro', 2, 0, '2026-12-20', 1),"
                   " (8, 7, 'Miúdos', 'Coração', 12.5, 0, '2026-12-20', 1)");
        ds.setConnection(conn.get());
        ds.setSql("select * from public.grade_teste order by id");
        ds.setCachedUpdates(true);
        ds.setUpdateObject(&update);
        ds.open();
        previousHandler = korva::module::setErrorHandler([this](const std::exception& e) { errors << e.what(); });
    }

    void TearDown() override { korva::module::setErrorHandler(previousHandler); }

    // Model columns in a different order from the table's: 0 SELECIONADO, a check box posted at
    // once; 1 OP_MAE and 3 PROCESSO, hidden and grouping at levels 0 and 1; 5 QTD and 6 DATA with
    // display formats; 7 LIBERADO, a check box left unposted. Columns 0, 2 and 4 are in band 0 and
    // 5 to 7 in band 1.
    static std::vector<GridColumn> columns()
    {
        std::vector<GridColumn> c(8);
        c[0] = {"SELECIONADO", "", 22};
        c[0].checkBox = true;
        c[0].postAtOnce = true;
        c[0].band = 0;
        c[1] = {"OP_MAE", "OP Mãe", 60};
        c[1].visible = false;
        c[1].groupIndex = 0;
        // The fourth value is true for ID, DESCRICAO and DATA; the tests expect column 4 to refuse
        // edits with it.
        c[2] = {"ID", "O. P.", 50, true};
        c[2].band = 0;
        c[3] = {"PROCESSO", "Processo", 90};
        c[3].visible = false;
        c[3].groupIndex = 1;
        c[4] = {"DESCRICAO", "Descrição", 130, true};
        c[4].band = 0;
        c[5] = {"QTD", "Quantidade", 90};
        c[5].displayFormat = ",0.000";
        c[5].band = 1;
        c[6] = {"DATA", "Programação", 85, true};
        c[6].displayFormat = "dd/mm/yyyy";
        c[6].band = 1;
        c[7] = {"LIBERADO", "Liberado", 60};
        c[7].checkBox = true;
        c[7].band = 1;
        return c;
    }

    void show(QWidget& w)
    {
        // A fixed size gives the clicked cells, the header and the band geometry a known visible
        // area.
        w.resize(560, 300);
        w.show();
        QApplication::setActiveWindow(&w);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    }

    korva::test::PgConnPtr raw;
    std::unique_ptr<Connection> conn;
    korva::db::UpdateObject update;
    Dataset ds{nullptr, "MainTable"};
    DataSource source{&ds};
    QStringList errors;
    korva::module::ErrorHandler previousHandler;
    // brasil is constructed with the fixture, before SetUp, and destroyed with it, so the locale
    // holds for the whole test.
    LocaleBrasil brasil;
};

} // namespace

TEST_F(GridTest, ModelTextsRawValuesAlignmentAndHeaderFormats)
{
    // Model columns follow columns(), hidden ones included, so index(r, 5) is QTD of dataset row
    // r.
    DatasetModel model(&source, columns());
    ASSERT_EQ(model.rowCount(), 8);
    ASSERT_EQ(model.columnCount(), 8);
    struct Case {
        int row, column;
        QVariant display, edit;
    };
    // Display is the formatted text and Edit the raw value; row 3's null QTD gives an empty text
    // and a null variant, and numeric ID 1 reads as the double 1.0.
    const std::vector<Case> cases = {
        {0, 5, "1.234,500", 1234.5},
        {2, 5, "0,125", 0.125},
        {3, 5, "", QVariant()},
        {0, 6, "16/12/2026", QDate(2026, 12, 16)},
        {4, 4, "Fígado", "Fígado"},
        {0, 2, "1", 1.0},
        {1, 0, QVariant(), 1.0}, // a check box shows no text
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.row << "," << c.column);
        EXPECT_EQ(model.index(c.row, c.column).data(Qt::DisplayRole), c.display);
        EXPECT_EQ(model.index(c.row, c.column).data(Qt::EditRole), c.edit);
    }
    // Row 1's SELECIONADO is 1 and row 0's is 0; a column that is no check box has no check state.
    EXPECT_EQ(model.index(1, 0).data(Qt::CheckStateRole), Qt::Checked);
    EXPECT_EQ(model.index(0, 0).data(Qt::CheckStateRole), Qt::Unchecked);
    EXPECT_FALSE(model.index(0, 5).data(Qt::CheckStateRole).isValid());
    // Numbers align right, text left, check boxes centred.
    EXPECT_EQ(model.index(0, 5).data(Qt::TextAlignmentRole).toInt(), int(Qt::AlignRight | Qt::AlignVCenter));
    EXPECT_EQ(model.index(0, 4).data(Qt::TextAlignmentRole).toInt(), int(Qt::AlignLeft | Qt::AlignVCenter));
    EXPECT_EQ(model.index(0, 0).data(Qt::TextAlignmentRole).toInt(), int(Qt::AlignCenter));
    EXPECT_EQ(model.headerData(5, Qt::Horizontal, Qt::DisplayRole), "Quantidade");
    // SpreadsheetFormatRole gives the column's format converted as excelNumberFormat does, and ""
    // for a column without format.
    EXPECT_EQ(model.headerData(5, Qt::Horizontal, korva::module::SpreadsheetFormatRole), "#,##0.000");
    EXPECT_EQ(model.headerData(6, Qt::Horizontal, korva::module::SpreadsheetFormatRole), "dd/mm/yyyy");
    EXPECT_EQ(model.headerData(4, Qt::Horizontal, korva::module::SpreadsheetFormatRole), "");
    EXPECT_EQ(model.headerData(5, Qt::Horizontal, FieldNameRole), "QTD");
}

TEST_F(GridTest, CheckBoxesEditTheRowAndReadOnlyColumnsRefuse)
{
    DatasetModel model(&source, columns());
    std::vector<std::pair<int, int>> edited;
    QObject::connect(&model, &DatasetModel::cellEdited, [&](int r, int c) { edited.emplace_back(r, c); });

    // "Liberado" is written into the edit buffer; the screen posts.
    EXPECT_TRUE(model.setData(model.index(2, 7), Qt::Checked, Qt::CheckStateRole));
    // Toggling model row 2 moves the dataset to recNo 3 and leaves the row in edit, since LIBERADO
    // is not posted at once.
    EXPECT_EQ(ds.recNo(), 3) << "the dataset moved to the toggled row";
    EXPECT_EQ(ds.state(), DatasetState::Edit);
    EXPECT_EQ(ds.fieldByName("LIBERADO").value(), 1.0);
    EXPECT_EQ(model.index(2, 7).data(Qt::CheckStateRole), Qt::Checked);
    // The selection box posts at once; moving first posts the edited row.
    EXPECT_TRUE(model.setData(model.index(0, 0), Qt::Checked, Qt::CheckStateRole));
    // Moving to row 0 first posts the edited row, then the immediately posted box posts its own
    // change, leaving the dataset browsing with updates pending in the cache.
    EXPECT_EQ(ds.state(), DatasetState::Browse);
    EXPECT_EQ(ds.recNo(), 1);
    EXPECT_EQ(ds.fieldByName("SELECIONADO").value(), 1.0);
    EXPECT_TRUE(ds.updatesPending());
    // cellEdited is emitted once per written cell, in the order of the writes.
    EXPECT_EQ(edited, (std::vector<std::pair<int, int>>{{2, 7}, {0, 0}}));

    // Text cells take the user's notation.
    EXPECT_TRUE(model.setData(model.index(1, 5), "1.500,25", Qt::EditRole));
    // "1.500,25" in Brazilian notation is 1500.25.
    EXPECT_EQ(ds.fieldByName("QTD").value(), 1500.25);
    // cancel drops that edit so the read-only checks start from a browsing dataset.
    ds.cancel();

    EXPECT_FALSE(model.flags(model.index(0, 4)) & Qt::ItemIsEditable);
    EXPECT_FALSE(model.setData(model.index(0, 4), "outra", Qt::EditRole));
    EXPECT_TRUE(model.flags(model.index(0, 7)) & Qt::ItemIsUserCheckable);
    // A read-only model removes checkability from the check box column and refuses setData without
    // starting an edit.
    model.setReadOnly(true);
    EXPECT_FALSE(model.flags(model.index(0, 7)) & Qt::ItemIsUserCheckable);
    EXPECT_FALSE(model.setData(model.index(0, 7), Qt::Checked, Qt::CheckStateRole));
    EXPECT_EQ(ds.state(), DatasetState::Browse);
    EXPECT_TRUE(errors.isEmpty());
}

// A writer the screen installs takes the cells it wants: the dataset is
// left to it (no edit, no post, no cellEdited); the cells it declines, and
// a writer that failed, are not written by the model either way round.
TEST_F(GridTest, ACellWriterTakesOverTheWritesItAccepts)
{
    // The writer throws for checking model row 3 of column 0, accepts the rest of column 0 and
    // declines every other column.
    DatasetModel model(&source, columns());
    std::vector<std::pair<int, int>> edited, written;
    QObject::connect(&model, &DatasetModel::cellEdited, [&](int r, int c) { edited.emplace_back(r, c); });
    model.setCellWriter([&](int row, int column, const QVariant& value) {
        if (column == 0 && value == 1.0 && row == 3)
            throw std::runtime_error("Linha recusada");
        if (column != 0)
            return false;
        written.emplace_back(row, column);
        return true;
    });
    EXPECT_TRUE(model.setData(model.index(0, 0), Qt::Checked, Qt::CheckStateRole));
    EXPECT_EQ(ds.state(), DatasetState::Browse);
    // The writer recorded the call but left SELECIONADO at 0, and the model neither edited nor
    // posted nor emitted cellEdited.
    EXPECT_EQ(ds.value(0, ds.fieldIndex("SELECIONADO")), 0.0) << "the writer chose not to change the row";
    EXPECT_FALSE(ds.updatesPending());
    EXPECT_TRUE(edited.empty());
    EXPECT_EQ(written, (std::vector<std::pair<int, int>>{{0, 0}}));

    // The writer's exception reaches the error handler, setData returns false and the dataset
    // stays browsing.
    EXPECT_FALSE(model.setData(model.index(3, 0), Qt::Checked, Qt::CheckStateRole));
    EXPECT_EQ(errors, QStringList{"Linha recusada"});
    EXPECT_EQ(ds.state(), DatasetState::Browse);

    // Declined: the model writes the cell as without a writer.
    EXPECT_TRUE(model.setData(model.index(2, 7), Qt::Checked, Qt::CheckStateRole));
    // For the declined column 7 the model edits as it would without a writer and emits cellEdited.
    EXPECT_EQ(ds.state(), DatasetState::Edit);
    EXPECT_EQ(edited, (std::vector<std::pair<int, int>>{{2, 7}}));
    ds.cancel();
}

TEST_F(GridTest, ARowThatCannotPostKeepsTheDatasetWhereItIs)
{
    DatasetModel model(&source, columns());
    // Every post now throws, so moving away from an edited row fails.
    ds.events.beforePost = [](Dataset&) { throw std::runtime_error("Quantidade inválida"); };
    model.setData(model.index(0, 7), Qt::Checked, Qt::CheckStateRole);
    // Toggling another row needs the edited row posted first; that fails, the error is reported
    // and the dataset stays on recNo 1.
    EXPECT_FALSE(model.setData(model.index(3, 7), Qt::Checked, Qt::CheckStateRole));
    EXPECT_EQ(errors, QStringList{"Quantidade inválida"});
    EXPECT_EQ(ds.recNo(), 1);
    ds.events.beforePost = nullptr;
    ds.cancel();
}

TEST_F(GridTest, ColourCallbackGivesBackgroundTextAndBold)
{
    DatasetModel model(&source, columns());
    // Rows with LIBERADO 0 get grey text and no background; in other rows QTD gets a fixed
    // background with red bold text; nullopt leaves the defaults.
    model.setCellColours([&](int row, int column) -> std::optional<CellColours> {
        if (model.value(row, 7) == 0.0)
            return CellColours{QColor(), Qt::gray, false};
        if (column == 5)
            return CellColours{QColor(0xFF, 0x8F, 0x20), Qt::red, true};
        return std::nullopt;
    });
    // Model row 2 has LIBERADO 0, so its text is grey and its background role is invalid, as the
    // invalid QColor gives no background.
    EXPECT_EQ(model.index(2, 4).data(Qt::ForegroundRole).value<QBrush>().color(), QColor(Qt::gray));
    EXPECT_FALSE(model.index(2, 4).data(Qt::BackgroundRole).isValid());
    EXPECT_EQ(model.index(0, 5).data(Qt::BackgroundRole).value<QBrush>().color(), QColor(0xFF, 0x8F, 0x20));
    EXPECT_TRUE(model.index(0, 5).data(Qt::FontRole).value<QFont>().bold());
    // A released row outside QTD keeps the default, an invalid role value.
    EXPECT_FALSE(model.index(0, 4).data(Qt::ForegroundRole).isValid());
}

TEST_F(GridTest, TheCurrentRowFollowsTheDatasetAndTheDatasetTheGrid)
{
    DatasetModel model(&source, columns());
    DBGrid grid;
    grid.setDatasetModel(&model);
    show(grid);
    // The grid starts on the dataset's current record, model row 0.
    EXPECT_EQ(grid.currentIndex().row(), 0);
    // recNo counts from 1 and model rows from 0, so recNo 5 is row 4.
    ds.setRecNo(5);
    EXPECT_EQ(grid.currentIndex().row(), 4);
    EXPECT_EQ(grid.selectedRows(), std::vector<int>{4});
    // Setting the grid's index moves the dataset: row 2 is recNo 3, and the Down key moves it on
    // to 4.
    grid.setCurrentIndex(model.index(2, 4));
    EXPECT_EQ(ds.recNo(), 3);
    QTest::keyClick(&grid, Qt::Key_Down);
    EXPECT_EQ(ds.recNo(), 4);
    ds.close();
    ds.open();
    // Reopening puts the grid back on row 0 with the dataset's first record.
    EXPECT_EQ(grid.currentIndex().row(), 0) << "reopened at the first row";
}

TEST_F(GridTest, MultiRowSelectionGivesDatasetRows)
{
    DatasetModel model(&source, columns());
    DBGrid grid;
    grid.setDatasetModel(&model);
    grid.setMultiSelect(true);
    show(grid);
    auto click = [&](int row, Qt::KeyboardModifiers modifiers) {
        // Clicks the centre of the row's DESCRICAO cell, with the given modifiers to extend the
        // selection.
        QTest::mouseClick(grid.viewport(), Qt::LeftButton, modifiers, grid.visualRect(model.index(row, 4)).center());
    };
    click(1, Qt::NoModifier);
    click(3, Qt::ControlModifier);
    click(4, Qt::ControlModifier);
    EXPECT_EQ(grid.selectedRows(), (std::vector<int>{1, 3, 4}));
    // The dataset follows the last clicked row, row 4 as recNo 5.
    EXPECT_EQ(ds.recNo(), 5);
    ds.setRecNo(4);
    // Moving the dataset to a row already selected (recNo 4 is row 3) keeps the selection.
    EXPECT_EQ(grid.selectedRows(), (std::vector<int>{1, 3, 4})) << "moving within the selection keeps it";
    grid.selectAll();
    EXPECT_EQ(grid.selectedRows().size(), 8u);
    grid.setMultiSelect(false);
    ds.setRecNo(2);
    // With single selection only the current row is selected: recNo 2 gives row 1.
    EXPECT_EQ(grid.selectedRows(), std::vector<int>{1});
}

TEST_F(GridTest, EnterMovesToTheNextVisibleColumnAndWrapsToTheFirst)
{
    DatasetModel model(&source, columns());
    DBGrid grid;
    grid.setDatasetModel(&model);
    show(grid);
    grid.setFocus();
    // Starting on column 0, each Return goes to the next visible column and from 7 wraps to 0,
    // staying on row 2.
    grid.setCurrentIndex(model.index(2, 0));
    std::vector<int> visited;
    for (int i = 0; i < 6; ++i) {
        QTest::keyClick(&grid, Qt::Key_Return);
        visited.push_back(grid.currentIndex().column());
    }
    EXPECT_EQ(visited, (std::vector<int>{2, 4, 5, 6, 7, 0})) << "hidden columns 1 and 3 are skipped";
    EXPECT_EQ(grid.currentIndex().row(), 2);
    EXPECT_EQ(ds.recNo(), 3);
}

TEST_F(GridTest, ClickingATitleReportsColumnAndField)
{
    DatasetModel model(&source, columns());
    DBGrid grid;
    grid.setDatasetModel(&model);
    show(grid);
    std::vector<std::pair<int, QString>> clicks;
    // titleClicked carries the model column and its field name.
    QObject::connect(&grid, &DBGrid::titleClicked, [&](int c, const QString& f) { clicks.emplace_back(c, f); });
    QHeaderView* header = grid.horizontalHeader();
    // The click falls 10 pixels inside section 5, near the header's bottom edge.
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                      QPoint(header->sectionViewportPosition(5) + 10, header->height() - 5));
    EXPECT_EQ(clicks, (std::vector<std::pair<int, QString>>{{5, "QTD"}}));
}

TEST_F(GridTest, ACheckBoxCellTogglesWithTheMouseAndTheSpaceBar)
{
    DatasetModel model(&source, columns());
    DBGrid grid;
    grid.setDatasetModel(&model);
    show(grid);
    // One click on a check box cell both moves the dataset to its row (row 3, recNo 4) and toggles
    // it, posted at once since SELECIONADO is.
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, grid.visualRect(model.index(3, 0)).center());
    EXPECT_EQ(ds.recNo(), 4);
    EXPECT_EQ(ds.fieldByName("SELECIONADO").value(), 1.0);
    grid.setFocus();
    // Space toggles the current check box cell back to 0.
    QTest::keyClick(&grid, Qt::Key_Space);
    EXPECT_EQ(ds.fieldByName("SELECIONADO").value(), 0.0);
    // After setReadOnly the readOnly property is true and a click leaves the value unchanged.
    grid.setReadOnly(true);
    EXPECT_TRUE(grid.property("readOnly").toBool());
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, grid.visualRect(model.index(3, 0)).center());
    EXPECT_EQ(ds.fieldByName("SELECIONADO").value(), 0.0);
}

TEST_F(GridTest, ACellBeingEditedIsWrittenWhenAFormCommits)
{
    DatasetModel model(&source, columns());
    DBGrid grid;
    grid.setDatasetModel(&model);
    show(grid);
    grid.setFocus();
    grid.setCurrentIndex(model.index(1, 5));
    // Opening the editor gives it the focus, which is how it is found; the QPointer turns null if
    // the editor is deleted.
    grid.edit(model.index(1, 5));
    QPointer<QLineEdit> editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_TRUE(editor);
    EXPECT_EQ(editor->text(), "20") << "edited in the user's notation, without grouping";
    // Text set in the open editor is not written yet: the field stays 20 until commitPending.
    editor->setText("1.234,5");
    DataAwareEdit* edit = asDataAwareEdit(editor);
    // The cell editor resolves to the grid itself, which commits whatever editor it has open.
    ASSERT_EQ(edit, static_cast<DataAwareEdit*>(&grid)) << "the grid stands for its cell editor";
    EXPECT_EQ(ds.fieldByName("QTD").value(), 20.0);
    edit->commitPending();
    // The commit writes into the edit buffer without posting, so the dataset stays in Edit.
    EXPECT_EQ(ds.state(), DatasetState::Edit);
    EXPECT_EQ(ds.fieldByName("QTD").value(), 1234.5);
    // The QPointer lets the check accept the editor being either deleted or hidden.
    EXPECT_TRUE(!editor || !editor->isVisible()) << "the editor closed";
}

TEST_F(GridTest, FooterSumsAndCounts)
{
    DatasetModel model(&source, columns());
    DBGrid grid;
    grid.setDatasetModel(&model);
    // Each summary names a model column, a kind and a display format: a count of rows under ID and
    // a sum of QTD.
    grid.setFooterSummaries({{2, SummaryKind::Count, "Total:,0"}, {5, SummaryKind::Sum, ",0.000"}});
    show(grid);
    EXPECT_TRUE(grid.footerVisible());
    EXPECT_EQ(grid.footerText(2), "Total:8");
    // 1234.5 + 20 + 0.125 + 310.75 + 45 + 2 + 12.5 = 1624.875, row 4's null QTD adding nothing;
    // the count under ID is all 8 rows.
    EXPECT_EQ(grid.footerText(5), "1.624,875");
    EXPECT_EQ(grid.footerText(4), "");
    // Raising recNo 2's QTD from 20 to 1020 and posting adds 1000, and the footer recomputes.
    ds.setRecNo(2);
    ds.edit();
    ds.fieldByName("QTD").setValue(1020.0);
    ds.post();
    EXPECT_EQ(grid.footerText(5), "2.624,875");
    // The viewport ends more than 20 pixels above the grid's bottom, leaving a strip for the
    // footer.
    EXPECT_LT(grid.viewport()->geometry().bottom(), grid.height() - 20) << "the footer has its own strip";
}

TEST_F(GridTest, AnEmptyGridSaysSoInTheLocalisersWords)
{
    ds.close();
    // A condition no id meets gives an empty grid, which shows the empty text.
    ds.setSql("select * from public.grade_teste where id < 0");
    ds.open();
    DatasetModel model(&source, columns());
    DBGrid grid;
    grid.setDatasetModel(&model);
    // Without the plant's file the module's own words, in Portuguese.
    EXPECT_EQ(grid.emptyText(), "<Nenhum registro para exibir>");
    QTemporaryDir dir;
    QFile file(dir.filePath("traducaodevexpress.ini"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The [Portugues] section maps the default English empty text to a shorter one; loadFile is
    // called with 1 and the expected text comes from that section.
    file.write("[English]\nx=y\n[Portugues]\n<No data to display>=<Nenhum registro>\n");
    file.close();
    korva::module::GridLocalizer localizer;
    ASSERT_TRUE(localizer.loadFile(file.fileName(), 1));
    grid.setLocalizer(&localizer);
    EXPECT_EQ(grid.emptyText(), "<Nenhum registro>");
    show(grid);
    // Painting the empty grid with its text must still give an image.
    EXPECT_FALSE(grid.grab().isNull());
}

// ---- grouping and bands ------------------------------------------------------------

namespace {

// Group rows as "text|count" and leaves as their dataset rows, in tree order.
QStringList outline(const GroupedDatasetModel& model, const QModelIndex& parent = {})
{
    // Walks depth first, so each group line is followed by its children and leaves show their
    // 0-based dataset row, indented.
    QStringList lines;
    for (int r = 0; r < model.rowCount(parent); ++r) {
        const QModelIndex i = model.index(r, 0, parent);
        if (model.isGroup(i)) {
            lines << i.data().toString();
            lines << outline(model, i);
        } else {
            lines << QString("  %1").arg(model.datasetRow(i));
        }
    }
    return lines;
}

} // namespace

TEST_F(GridTest, GroupingByOneLevel)
{
    auto cols = columns();
    // Only PROCESSO groups here, giving one level.
    cols[1].groupIndex = -1;
    DatasetModel model(&source, cols);
    GroupedDatasetModel grouped(&model);
    // Groups come in value order, each captioned "caption : value (count)", and leaves keep
    // dataset order within their group.
    EXPECT_EQ(outline(grouped), (QStringList{"Processo : Abate (2)", "  2", "  6", "Processo : Desossa (4)", "  0", "  1",
                                             "  3", "  5", "Processo : Miúdos (2)", "  4", "  7"}));
    // The grouping column leaves and a group column is added first, so 8 stays 8: grouped column 4
    // is source column 4 and source column 3 has none.
    EXPECT_EQ(grouped.columnCount(), 8) << "the group column, and the grouping column is no longer one";
    EXPECT_EQ(grouped.headerData(4, Qt::Horizontal, Qt::DisplayRole), "Descrição");
    EXPECT_EQ(grouped.sourceColumn(4), 4);
    EXPECT_EQ(grouped.columnFromSource(3), -1);
    EXPECT_EQ(grouped.index(1, 0).data(GroupCountRole), 4);
    // Dataset row 3's leaf at grouped column 4 is "Ponta de agulha", under the Desossa group at
    // index 1.
    const QModelIndex leaf = grouped.indexOfRow(3, 4);
    EXPECT_EQ(leaf.data().toString(), "Ponta de agulha");
    EXPECT_EQ(leaf.parent(), grouped.index(1, 0));

    // A sorting column orders the rows inside each group, not the groups.
    auto ordenadas = cols;
    // sortOrder on DESCRICAO orders the leaves inside each group, checked against a locale-aware
    // sort of the same texts, while the Desossa group stays at index 1.
    ordenadas[4].sortOrder = 1;
    DatasetModel porDescricao(&source, ordenadas);
    GroupedDatasetModel agrupado(&porDescricao);
    for (int g = 0; g < agrupado.rowCount(); ++g) {
        const QModelIndex grupo = agrupado.index(g, 0);
        QStringList descricoes;
        for (int r = 0; r < agrupado.rowCount(grupo); ++r)
            descricoes << porDescricao.value(agrupado.datasetRow(agrupado.index(r, 0, grupo)), 4).toString();
        QStringList esperadas = descricoes;
        std::sort(esperadas.begin(), esperadas.end(),
                  [](const QString& a, const QString& b) { return QString::localeAwareCompare(a, b) < 0; });
        EXPECT_EQ(descricoes, esperadas) << agrupado.index(g, 0).data().toString().toStdString();
    }
    EXPECT_EQ(agrupado.index(1, 0).data().toString(), "Processo : Desossa (4)");
}

TEST_F(GridTest, RowsHoldACheckBoxAndHeadersShowTheirCaptionWholeOrAsTooltip)
{
    DatasetModel model(&source, columns());
    DBGrid grid;
    grid.setDatasetModel(&model);
    show(grid);
    // PM_IndicatorHeight is the style's check box height; rows must be at least 6 pixels taller so
    // the box fits.
    const int caixa = grid.style()->pixelMetric(QStyle::PM_IndicatorHeight, nullptr, &grid);
    EXPECT_GE(grid.verticalHeader()->defaultSectionSize(), caixa + 6);
    DBGroupedGrid agrupada;
    agrupada.setDatasetModel(&model);
    show(agrupada);
    agrupada.expandAll();
    const QModelIndex linha = agrupada.groupedModel()->indexOfRow(0, 1);
    EXPECT_GE(agrupada.visualRect(linha).height(), caixa + 6);
    for (int c = 0; c < model.columnCount(); ++c) {
        const QString legenda = model.headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
        if (legenda.isEmpty() || grid.isColumnHidden(c))
            continue;
        EXPECT_EQ(model.headerData(c, Qt::Horizontal, Qt::ToolTipRole).toString(), legenda);
        // Every visible titled column carries its caption as tooltip and is at least as wide as
        // the caption plus 12 pixels, capped at 150.
        EXPECT_GE(grid.columnWidth(c), std::min(grid.fontMetrics().horizontalAdvance(legenda) + 12, 150))
            << legenda.toStdString();
    }
}

TEST_F(GridTest, GroupingByTwoLevelsWithCountsExpandAndCollapse)
{
    DatasetModel model(&source, columns());
    DBGroupedGrid grid;
    grid.setDatasetModel(&model);
    show(grid);
    const GroupedDatasetModel& grouped = *grid.groupedModel();
    // Two levels, OP_MAE then PROCESSO; a top group's count is all rows under it.
    EXPECT_EQ(outline(grouped),
              (QStringList{"OP Mãe : 0 (4)", "Processo : Abate (2)", "  2", "  6", "Processo : Desossa (2)", "  0", "  1",
                           "OP Mãe : 7 (4)", "Processo : Desossa (2)", "  3", "  5", "Processo : Miúdos (2)", "  4",
                           "  7"}));
    const QModelIndex mae7 = grouped.index(1, 0);
    // Groups start collapsed; expandAll opens nested groups too.
    EXPECT_FALSE(grid.isExpanded(mae7));
    grid.expandAll();
    EXPECT_TRUE(grid.isExpanded(grouped.index(1, 0, mae7)));
    grid.collapse(mae7);
    EXPECT_FALSE(grid.isExpanded(mae7));
    // Group rows span the first column across the tree.
    EXPECT_TRUE(grid.isFirstColumnSpanned(0, {}));

    // Both ways between tree and dataset.
    grid.expandAll();
    // recNo 5 is dataset row 4, which becomes the tree's current leaf.
    ds.setRecNo(5);
    EXPECT_EQ(grouped.datasetRow(grid.currentIndex()), 4);
    grid.setCurrentIndex(grouped.indexOfRow(6, 1));
    EXPECT_EQ(ds.recNo(), 7);
    // A group row has no dataset row, so the dataset stays on recNo 7.
    grid.setCurrentIndex(mae7);
    EXPECT_EQ(ds.recNo(), 7) << "a group row does not move the dataset";

    // A row that changes group moves, and the expanded groups stay so.
    grid.collapse(grouped.index(0, 0));
    // Posting dataset row 0 with PROCESSO Miúdos moves it out of OP_MAE 0's Desossa group, whose
    // count drops to 1, and the expanded and collapsed groups keep their state over the rebuild.
    ds.setRecNo(1);
    ds.edit();
    ds.fieldByName("PROCESSO").setValue("Miúdos");
    ds.post();
    EXPECT_EQ(outline(grouped)[4], "Processo : Desossa (1)");
    EXPECT_TRUE(grid.isExpanded(grouped.index(1, 0)));
    EXPECT_FALSE(grid.isExpanded(grouped.index(0, 0)));

    grid.setMultiSelect(true);
    grid.expandAll();
    grid.selectionModel()->select(grouped.indexOfRow(3, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    grid.selectionModel()->select(grouped.index(0, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    // selectedRows gives only dataset rows, in order; the selected group row adds none.
    EXPECT_EQ(grid.selectedRows(), (std::vector<int>{0, 3})) << "group rows are not dataset rows";
}

TEST_F(GridTest, CheckBoxesOfTheGroupedGridEditTheDataset)
{
    DatasetModel model(&source, columns());
    DBGroupedGrid grid;
    grid.setDatasetModel(&model);
    show(grid);
    grid.expandAll();
    // Grouped column 1 is SELECIONADO, just after the group column, for dataset row 5.
    const QModelIndex box = grid.groupedModel()->indexOfRow(5, 1);
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, grid.visualRect(box).center());
    EXPECT_EQ(ds.recNo(), 6);
    EXPECT_EQ(ds.fieldByName("SELECIONADO").value(), 1.0);
    EXPECT_EQ(box.data(Qt::CheckStateRole), Qt::Checked);
}

TEST_F(GridTest, BandCaptionsSpanTheirVisibleColumns)
{
    DatasetModel model(&source, columns());
    DBGrid grid;
    grid.setDatasetModel(&model);
    const int plain = grid.horizontalHeader()->sizeHint().height();
    // Band 0 has no caption and band 1, "Produção", covers columns 5 to 7.
    grid.setBands({"", "Produção"});
    show(grid);
    const GridHeaderView* header = grid.gridHeader();
    // More than one and a half plain header heights, since the bands add a row.
    EXPECT_GT(header->height(), plain + plain / 2) << "a second row for the bands";
    EXPECT_EQ(header->bandOf(5), 1);
    const QRect band = header->bandRect(1);
    EXPECT_EQ(band.left(), header->sectionViewportPosition(5));
    EXPECT_EQ(band.right(), header->sectionViewportPosition(7) + header->sectionSize(7) - 1);
    EXPECT_EQ(band.height(), header->bandRowHeight());
    // Hiding column 7 ends the band at column 6's right edge.
    grid.setColumnHidden(7, true);
    EXPECT_EQ(header->bandRect(1).right(), header->sectionViewportPosition(6) + header->sectionSize(6) - 1);
}

TEST_F(GridTest, AGroupedBandedGridAsPictureAndAsSheet)
{
    DatasetModel model(&source, columns());
    model.setCellColours([&](int row, int) -> std::optional<CellColours> {
        if (model.value(row, 7) == 0.0)
            return CellColours{QColor(), Qt::gray, false};
        return std::nullopt;
    });
    DBGroupedGrid grid;
    grid.setObjectName("cxGrid2DBBandedTableView1");
    grid.setDatasetModel(&model);
    grid.setBands({"", "Produção"});
    grid.setMultiSelect(true);
    show(grid);
    grid.resize(600, 330);
    grid.expandAll();
    ds.setRecNo(4);
    grid.selectionModel()->select(grid.groupedModel()->indexOfRow(5, 0),
                                  QItemSelectionModel::Select | QItemSelectionModel::Rows);
    const QImage image = grid.grab().toImage();
    ASSERT_FALSE(image.isNull());
    // Kept only where the run asks for pictures; otherwise in a folder of this run.
    QTemporaryDir temporaria;
    // KORVA_SCREENSHOT_DIR keeps the picture; without it the file goes into temporaria, which is
    // removed at the end of the test.
    const QString pasta = qEnvironmentVariable("KORVA_SCREENSHOT_DIR", temporaria.path());
    const QString path = QDir(pasta).filePath("korva_grade_agrupada.png");
    EXPECT_TRUE(image.save(path));
    std::cout << "picture: " << path.toStdString() << '\n';

    const korva::core::Sheet sheet = korva::module::sheetFromView(grid);
    // The group column plus the 8 model columns less the two grouping ones gives 7, QTD being
    // sheet column 4.
    ASSERT_EQ(sheet.columns.size(), 7u) << "the group column and the rest but hidden and grouping columns";
    EXPECT_EQ(sheet.columns[4].numberFormat, "#,##0.000");
    // 2 top groups, 4 subgroups and 8 rows; sheet row 2 is dataset row 2, under "OP Mãe : 0" and
    // Abate, with QTD 0.125.
    EXPECT_EQ(sheet.rows.size(), 14u) << "group rows and rows";
    EXPECT_EQ(sheet.rows[0][0].value.toString(), "OP Mãe : 0 (4)");
    EXPECT_EQ(sheet.rows[2][4].value, 0.125);
}

TEST_F(GridTest, TwentyThousandRowsLoadAndGroup)
{
    // Ids 1 to 20000 with grupo id mod 10 and qtd id × 1.5, so the last row shows "30.000,00"; the
    // table is created once and kept between runs.
    conn->exec("create table if not exists public.grade_grande as"
               " select g id, g % 10 grupo, 'Item ' || g descricao, g * 1.5 qtd from generate_series(1, 20000) g");
    Dataset big(conn.get(), "Q_Grande");
    big.setSql("select * from public.grade_grande order by id");
    big.open();
    DataSource bigSource(&big);
    std::vector<GridColumn> cols(4);
    cols[0] = {"ID", "Id"};
    cols[1] = {"GRUPO", "Grupo"};
    cols[1].groupIndex = 0;
    cols[2] = {"DESCRICAO", "Descrição"};
    cols[3] = {"QTD", "Quantidade"};
    cols[3].displayFormat = ",0.00";
    DatasetModel model(&bigSource, cols);
    DBGrid grid;
    grid.setDatasetModel(&model);
    show(grid);
    EXPECT_EQ(model.rowCount(), 20000);
    EXPECT_EQ(model.index(19999, 3).data().toString(), "30.000,00");
    big.last();
    EXPECT_EQ(grid.currentIndex().row(), 19999);
    EXPECT_FALSE(grid.grab().isNull());

    GroupedDatasetModel grouped(&model);
    // Ten grupo values of 2000 rows each; indexOfRow maps dataset row 12344 to its leaf and back.
    EXPECT_EQ(grouped.rowCount(), 10);
    EXPECT_EQ(grouped.index(3, 0).data(GroupCountRole), 2000);
    EXPECT_EQ(grouped.datasetRow(grouped.indexOfRow(12344)), 12344);
}

TEST_F(GridTest, ACellRefusesANumberItWouldHaveToGuessNamingTheField)
{
    DatasetModel model(&source, columns());
    const QVariant antes = ds.fieldByName("QTD").value();
    // The model refuses the same ambiguous text as the edit controls, returning false and leaving
    // the field unchanged.
    EXPECT_FALSE(model.setData(model.index(0, 5), "1.50", Qt::EditRole));
    EXPECT_EQ(errors, QStringList{"\"1.50\" não é um número válido para o campo QTD."});
    EXPECT_EQ(ds.fieldByName("QTD").value(), antes);
    ds.cancel();
}
