/*
 * Writes the sheet as .xlsx through libxlsxwriter. writeXlsx checks the limits, switches the
 * thread to C numeric formatting and creates the workbook with one worksheet. It then sets the
 * column widths, freezes the header row and writes every visited cell with a format that Formats
 * creates once for each distinct style. The first cell error is kept, and the workbook is always
 * closed, which writes the file. Any error then goes to failWrite.
 */
#include "core/spreadsheet.h"
#include "core/spreadsheet_cells.h"

#include <QFile>

#include <xlsxwriter.h>

#include <locale.h>
#include <map>
#include <memory>

namespace korva::core {

using namespace sheetcells;

namespace {

// libxlsxwriter prints numbers with printf, and the application runs under
// the user's locale: under pt_BR 1234.5 would reach the file as "1234,5".
// The C numeric locale is set for this thread only while the book is built.
class CNumericLocale {
public:
    // The current locale is duplicated as the base so that only LC_NUMERIC changes. previous_ is
    // set from c_, which works because c_ is declared first; if newlocale fails, c_ is null and
    // the thread's locale is left alone.
    CNumericLocale()
        : c_(newlocale(LC_NUMERIC_MASK, "C", duplocale(uselocale(nullptr))))
        , previous_(c_ ? uselocale(c_) : nullptr)
    {
    }
    // Puts the earlier locale back before freeing the C one, which must not be freed while still
    // in use.
    ~CNumericLocale()
    {
        if (c_) {
            uselocale(previous_);
            freelocale(c_);
        }
    }
    CNumericLocale(const CNumericLocale&) = delete;
    CNumericLocale& operator=(const CNumericLocale&) = delete;

private:
    locale_t c_;
    locale_t previous_;
};

lxw_color_t lxwColor(Rgb c)
{
    // Packs the colour as 0xRRGGBB; pure black packs to 0, so it is replaced by the library's
    // black constant.
    const lxw_color_t rgb = (lxw_color_t(c.r) << 16) | (lxw_color_t(c.g) << 8) | c.b;
    // Zero means "no colour" to libxlsxwriter.
    return rgb == 0 ? lxw_color_t(LXW_COLOR_BLACK) : rgb;
}

uint8_t lxwHorizontal(HAlign a)
{
    switch (a) {
    case HAlign::Left: return LXW_ALIGN_LEFT;
    case HAlign::Center: return LXW_ALIGN_CENTER;
    case HAlign::Right: return LXW_ALIGN_RIGHT;
    case HAlign::Justify: return LXW_ALIGN_JUSTIFY;
    case HAlign::General: break;
    }
    return LXW_ALIGN_NONE;
}

uint8_t lxwVertical(VAlign a)
{
    switch (a) {
    case VAlign::Top: return LXW_ALIGN_VERTICAL_TOP;
    case VAlign::Center: return LXW_ALIGN_VERTICAL_CENTER;
    case VAlign::Bottom: break;
    }
    return LXW_ALIGN_NONE;
}

// One libxlsxwriter format per distinct style; the workbook owns them.
class Formats {
public:
    explicit Formats(lxw_workbook* book) : book_(book) {}

    // Styles are compared by value, so equal styles share one format however many cells use them.
    lxw_format* get(const CellStyle& style)
    {
        auto it = formats_.find(style);
        if (it == formats_.end())
            it = formats_.emplace(style, create(style)).first;
        return it->second;
    }

private:
    lxw_format* create(const CellStyle& s)
    {
        lxw_format* f = workbook_add_format(book_);
        if (!s.numberFormat.isEmpty())
            format_set_num_format(f, s.numberFormat.toUtf8().constData());
        if (s.horizontal != HAlign::General)
            format_set_align(f, lxwHorizontal(s.horizontal));
        // The horizontal and vertical alignment go through the same call and are set one after the
        // other; defaults are skipped.
        if (s.vertical != VAlign::Bottom)
            format_set_align(f, lxwVertical(s.vertical));
        if (s.bold)
            format_set_bold(f);
        if (s.background) {
            format_set_pattern(f, LXW_PATTERN_SOLID);
            format_set_bg_color(f, lxwColor(*s.background));
        }
        if (s.foreground)
            format_set_font_color(f, lxwColor(*s.foreground));
        return f;
    }

    lxw_workbook* book_;
    std::map<CellStyle, lxw_format*> formats_;
};

// Empty content still gets a blank cell with its format, so a fill on an empty cell appears.
lxw_error writeCell(lxw_worksheet* ws, int row, int col, const CellContent& content, lxw_format* format)
{
    switch (content.kind) {
    case CellContent::Kind::Number:
        return worksheet_write_number(ws, row, col, content.number, format);
    case CellContent::Kind::Text:
        // The UTF-8 buffer is temporary and lives only for the call.
        return worksheet_write_string(ws, row, col, content.text.toUtf8().constData(), format);
    case CellContent::Kind::Empty:
        break;
    }
    return worksheet_write_blank(ws, row, col, format);
}

struct WorkbookFree {
    void operator()(lxw_workbook* book) const { lxw_workbook_free(book); }
};

} // namespace

void writeXlsx(const Sheet& sheet, const QString& path)
{
    checkLimits(sheet, LXW_ROW_MAX, LXW_COL_MAX, path);
    CNumericLocale cLocale;
    // QFile::encodeName turns the path into the file system's 8-bit encoding.
    std::unique_ptr<lxw_workbook, WorkbookFree> book(workbook_new(QFile::encodeName(path).constData()));
    if (!book)
        failWrite(path, QStringLiteral("memória insuficiente."));
    lxw_worksheet* ws = workbook_add_worksheet(book.get(), sheetTitle(sheet.name).toUtf8().constData());
    if (!ws)
        failWrite(path, QStringLiteral("nome de planilha inválido."));
    for (size_t c = 0; c < sheet.columns.size(); ++c) {
        const double width = sheet.columns[c].widthChars;
        // The width in characters goes to the library unconverted; a column without a width gets
        // the library's default width.
        worksheet_set_column(ws, lxw_col_t(c), lxw_col_t(c), width > 0 ? width : LXW_DEF_COL_WIDTH, nullptr);
    }
    // Freezes the panes below row 0, the header, with no columns frozen.
    worksheet_freeze_panes(ws, 1, 0);

    Formats formats(book.get());
    lxw_error error = LXW_NO_ERROR;
    forEachCell(sheet, [&](int row, int col, const CellContent& content, const CellStyle& style) {
        const lxw_error e = writeCell(ws, row, col, content, formats.get(style));
        // Only the first error is kept; later cells are still written.
        if (error == LXW_NO_ERROR)
            error = e;
    });
    // workbook_close writes the file and frees the book whatever happens.
    const lxw_error closed = workbook_close(book.release());
    // A close error is reported only when no cell failed earlier.
    if (error == LXW_NO_ERROR)
        error = closed;
    if (error != LXW_NO_ERROR)
        failWrite(path, QString::fromUtf8(lxw_strerror(error)));
}

} // namespace korva::core
