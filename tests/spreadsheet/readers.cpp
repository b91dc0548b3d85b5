/*
 * Reads a written spreadsheet back by running an inline Python script under python3 as a child
 * process and turning the JSON it prints into a ReadSheet. readBack picks the xlrd script for a
 * .xls suffix and the openpyxl script otherwise. runReader starts the script and rejects a failed
 * run or output that is not a JSON object. toCell copies each cell object field by field. The .xls
 * script also walks the raw Workbook stream to count records of the CONTINUE kind and the largest
 * record body, and any text xlrd logs is treated as an error.
 */
#include "tests/spreadsheet/readers.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>

#include <stdexcept>

namespace korva::test {

namespace {

// Both readers print the same JSON: sheet name, frozen header, column widths
// and every cell with its type, value, format code, bold, fill, font colour
// and horizontal alignment. Dates come as ISO text rounded to the second.

const char* const xlsReader = R"py(
import io, json, struct, sys, xlrd
from xlrd.compdoc import CompDoc

log = io.StringIO()
book = xlrd.open_workbook(sys.argv[1], formatting_info=True, logfile=log)
sheet = book.sheet_by_index(0)
ALIGN = {0: 'general', 1: 'left', 2: 'center', 3: 'right', 5: 'justify'}
KIND = {xlrd.XL_CELL_TEXT: 'text', xlrd.XL_CELL_NUMBER: 'number', xlrd.XL_CELL_DATE: 'date'}

def rgb(index):
    c = book.colour_map.get(index)
    return '%02X%02X%02X' % c if c else ''

def date(value):
    if value < 1:
        h, m, s = xlrd.xldate_as_tuple(value, book.datemode)[3:]
        return '%02d:%02d:%02d' % (h, m, s)
    return xlrd.xldate_as_datetime(value, book.datemode).isoformat(timespec='seconds')

def cell(r, c):
    x = sheet.cell(r, c)
    xf = book.xf_list[sheet.cell_xf_index(r, c)]
    font = book.font_list[xf.font_index]
    kind = KIND.get(x.ctype, 'empty')
    value = date(x.value) if kind == 'date' else (None if kind == 'empty' else x.value)
    return {'t': kind, 'v': value, 'fmt': book.format_map[xf.format_key].format_str,
            'bold': bool(font.bold), 'fg': rgb(font.colour_index),
            'bg': rgb(xf.background.pattern_colour_index) if xf.background.fill_pattern == 1 else '',
            'align': ALIGN.get(xf.alignment.hor_align, '?')}

def records():
    stream = CompDoc(open(sys.argv[1], 'rb').read(), logfile=log).get_named_stream('Workbook')
    pos, continues, longest = 0, 0, 0
    while pos + 4 <= len(stream):
        kind, size = struct.unpack_from('<HH', stream, pos)
        if kind == 0 and size == 0:
            break  # the padding after the last EOF
        continues += kind == 0x3C
        longest = max(longest, size)
        pos += 4 + size
    return continues, longest

continues, longest = records()
json.dump({'name': sheet.name,
           'frozen': bool(sheet.panes_are_frozen and sheet.horz_split_pos == 1),
           'widths': [sheet.colinfo_map[c].width / 256 if c in sheet.colinfo_map else None
                      for c in range(sheet.ncols)],
           'rows': [[cell(r, c) for c in range(sheet.ncols)] for r in range(sheet.nrows)],
           'continues': continues, 'longest': longest, 'warnings': log.getvalue()},
          sys.stdout, ensure_ascii=False)
)py";

// The openpyxl script rounds datetimes to the nearest second by adding half a second and dropping
// microseconds. It turns times into rounded seconds, so 06:45:29.6 becomes 24330 s and prints
// 06:45:30. Colours keep only the last six hex digits, which drops the alpha byte. It prints no
// continues or longest keys.
const char* const xlsxReader = R"py(
import datetime, json, sys, openpyxl
from openpyxl.utils import get_column_letter

book = openpyxl.load_workbook(sys.argv[1])
sheet = book.worksheets[0]

def rgb(colour):
    return colour.rgb[-6:] if colour is not None and colour.type == 'rgb' else ''

def value(v):
    if isinstance(v, datetime.datetime):
        v = (v + datetime.timedelta(microseconds=500000)).replace(microsecond=0)
        return 'date', v.isoformat()
    if isinstance(v, datetime.time):
        s = round(v.hour * 3600 + v.minute * 60 + v.second + v.microsecond / 1e6)
        return 'date', '%02d:%02d:%02d' % (s // 3600, s // 60 % 60, s % 60)
    if isinstance(v, (int, float)):
        return 'number', v
    if isinstance(v, str):
        return 'text', v
    return 'empty', None

def cell(x):
    kind, v = value(x.value)
    return {'t': kind, 'v': v, 'fmt': x.number_format, 'bold': bool(x.font.b),
            'bg': rgb(x.fill.fgColor) if x.fill.fill_type == 'solid' else '',
            'fg': rgb(x.font.color), 'align': x.alignment.horizontal or 'general'}

def width(c):
    letter = get_column_letter(c)
    return sheet.column_dimensions[letter].width if letter in sheet.column_dimensions else None

json.dump({'name': sheet.title, 'frozen': sheet.freeze_panes == 'A2',
           'widths': [width(c) for c in range(1, sheet.max_column + 1)],
           'rows': [[cell(x) for x in row] for row in sheet.iter_rows()]},
          sys.stdout, ensure_ascii=False)
)py";

// Debian's reader packages belong to the system interpreter; a pyenv or
// virtualenv python3 earlier on PATH would not see them.
QString python()
{
    // Looks for /usr/bin/python3 first and searches PATH only if it is missing. The search runs in
    // the test process, so it still sees the real PATH even though the child gets an empty one.
    const QString system = QStandardPaths::findExecutable(QStringLiteral("python3"), {QStringLiteral("/usr/bin")});
    return system.isEmpty() ? QStandardPaths::findExecutable(QStringLiteral("python3")) : system;
}

// Blocks until the script ends, then returns the top-level JSON object. It throws
// std::runtime_error on a crash, a nonzero exit, or output that is not an object.
QJsonObject runReader(const QString& script, const QString& path)
{
    QProcess reader;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Both scripts dump with ensure_ascii=False, so accented text reaches stdout as raw
    // characters. Forcing UTF-8 keeps that independent of the inherited locale and matches what
    // QJsonDocument::fromJson expects.
    env.insert(QStringLiteral("PYTHONIOENCODING"), QStringLiteral("utf-8"));
    // No office suite takes part: with nothing on PATH the reader could not
    // start one even if it tried.
    env.insert(QStringLiteral("PATH"), QString());
    reader.setProcessEnvironment(env);
    reader.start(python(), {QStringLiteral("-c"), script, path});
    // A timeout of -1 waits without limit; large workbooks can take a while to parse.
    reader.waitForFinished(-1);
    const QByteArray out = reader.readAllStandardOutput();
    // The stderr text is appended so a Python traceback shows up in the test failure.
    if (reader.exitStatus() != QProcess::NormalExit || reader.exitCode() != 0)
        throw std::runtime_error("reader failed on " + path.toStdString() + ": " + reader.errorString().toStdString()
                                 + "\n" + reader.readAllStandardError().toStdString());
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(out, &error);
    if (!doc.isObject())
        throw std::runtime_error("reader printed no JSON: " + error.errorString().toStdString());
    return doc.object();
}

// Missing keys fall back to Qt's defaults, such as an empty string, not to ReadCell's own
// defaults. Both scripts always emit all seven keys, so that fallback does not come up.
ReadCell toCell(const QJsonObject& o)
{
    ReadCell c;
    c.type = o.value("t").toString();
    c.value = o.value("v").toVariant();
    c.format = o.value("fmt").toString();
    c.bold = o.value("bold").toBool();
    c.background = o.value("bg").toString();
    c.foreground = o.value("fg").toString();
    c.align = o.value("align").toString();
    return c;
}

} // namespace

// Indexes past the reported rows, or past the end of a shorter row, return a shared static default
// cell: type "empty", format "General", alignment "general".
const ReadCell& ReadSheet::at(size_t row, size_t col) const
{
    static const ReadCell empty;
    if (row >= rows.size() || col >= rows[row].size())
        return empty;
    return rows[row][col];
}

ReadSheet readBack(const QString& path)
{
    // The suffix compare ignores case, so ".XLS" also selects the xlrd script.
    const bool xls = QFileInfo(path).suffix().compare(QStringLiteral("xls"), Qt::CaseInsensitive) == 0;
    const QJsonObject o = runReader(QString::fromUtf8(xls ? xlsReader : xlsxReader), path);
    // xlrd writes its complaints about malformed records to the captured log instead of failing,
    // so a non-empty log is turned into an error here.
    if (xls && !o.value("warnings").toString().isEmpty())
        throw std::runtime_error("xlrd complained: " + o.value("warnings").toString().toStdString());
    ReadSheet sheet;
    sheet.name = o.value("name").toString();
    sheet.frozenHeader = o.value("frozen").toBool();
    for (const QJsonValue w : o.value("widths").toArray())
        sheet.widths.push_back(w.isDouble() ? std::optional(w.toDouble()) : std::nullopt);
    for (const QJsonValue row : o.value("rows").toArray()) {
        std::vector<ReadCell>& cells = sheet.rows.emplace_back();
        for (const QJsonValue cell : row.toArray())
            cells.push_back(toCell(cell.toObject()));
    }
    // The xlsx output has no such keys, so both fields stay -1 there.
    sheet.continueRecords = o.value("continues").toInt(-1);
    sheet.longestRecord = o.value("longest").toInt(-1);
    return sheet;
}

} // namespace korva::test
