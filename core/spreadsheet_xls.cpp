#include "core/spreadsheet.h"
#include "core/spreadsheet_biff.h"
#include "core/spreadsheet_ole2.h"

#include <QSaveFile>

namespace korva::core {

using namespace sheetcells;

namespace {

constexpr int maxRows = 65536;
constexpr int maxColumns = 256;
// XF indices are 12 bits wide in a style's parent field; Excel stops at 4,050.
constexpr qsizetype maxCellXfs = 4050 - 16;

QByteArray bof(std::uint16_t substream)
{
    // BIFF8, built by Excel 97 (build 0x0DBB, year 0x07CC).
    return Bytes().u16(0x0600).u16(substream).u16(0x0DBB).u16(0x07CC).u32(0).u32(0x06).data;
}

void cellRecord(Bytes& out, int row, int col, std::uint16_t xf, const CellContent& content, SharedStrings& sst)
{
    Bytes b;
    b.u16(std::uint16_t(row)).u16(std::uint16_t(col)).u16(xf);
    switch (content.kind) {
    case CellContent::Kind::Number:
        record(out, 0x0203, b.f64(content.number).data); // NUMBER
        return;
    case CellContent::Kind::Text:
        record(out, 0x00FD, b.u32(sst.add(content.text)).data); // LABELSST
        return;
    case CellContent::Kind::Empty:
        record(out, 0x0201, b.data); // BLANK
        return;
    }
}

// Workbook globals up to their EOF; boundSheetAt receives where the sheet's
// stream offset is to be written once known.
QByteArray globals(const XlsStyles& styles, const SharedStrings& sst, const QString& title, qsizetype& boundSheetAt)
{
    Bytes out;
    record(out, 0x0809, bof(0x0005));
    record(out, 0x0042, Bytes().u16(1200).data); // CODEPAGE: texts are UTF-16
    record(out, 0x003D, Bytes().u16(0).u16(0).u16(0x4000).u16(0x2000).u16(0x0038) // WINDOW1
                            .u16(0).u16(0).u16(1).u16(0x0258).data);
    record(out, 0x0022, Bytes().u16(0).data); // DATEMODE: days counted from 1900
    styles.write(out);
    boundSheetAt = out.data.size() + 4;
    record(out, 0x0085, Bytes().u32(0).u8(0).u8(0).raw(shortString(title)).data); // visible worksheet
    sst.write(out);
    record(out, 0x000A, {});
    return out.data;
}

QByteArray sheetStream(const Sheet& sheet, const QByteArray& cells)
{
    Bytes out;
    record(out, 0x0809, bof(0x0010));
    const auto columns = std::uint16_t(sheet.columns.size());
    for (std::uint16_t c = 0; c < columns; ++c) {
        const double width = sheet.columns[c].widthChars;
        if (width > 0) // COLINFO, with the default cell XF
            record(out, 0x007D, Bytes().u16(c).u16(c).u16(std::uint16_t(storedColumnWidth256(width)))
                                    .u16(15).u16(0).u16(0).data);
    }
    const std::uint32_t rows = columns ? std::uint32_t(sheet.rows.size() + 1) : 0;
    record(out, 0x0200, Bytes().u32(0).u32(rows).u16(0).u16(columns).u16(0).data); // DIMENSIONS
    out.raw(cells);
    // WINDOW2: grid, headers, zeros, outline symbols, selected, with the
    // panes frozen below the header row; then PANE for that freeze.
    record(out, 0x023E, Bytes().u16(0x06B6 | 0x0108).u16(0).u16(0).u16(64).u16(0)
                            .u16(0).u16(0).u16(0).u16(0).data);
    record(out, 0x0041, Bytes().u16(0).u16(1).u16(1).u16(0).u8(2).u8(0).data);
    record(out, 0x000A, {});
    return out.data;
}

void save(const QString& path, const QByteArray& bytes)
{
    // Written aside and renamed, so a failure never leaves half a file.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        failWrite(path, file.errorString());
    if (file.write(bytes) != bytes.size() || !file.commit())
        failWrite(path, file.errorString());
}

} // namespace

void writeXls(const Sheet& sheet, const QString& path)
{
    checkLimits(sheet, maxRows, maxColumns, path);
    XlsStyles styles;
    SharedStrings sst;
    Bytes cells;
    forEachCell(sheet, [&](int row, int col, const CellContent& content, const CellStyle& style) {
        cellRecord(cells, row, col, styles.xf(style), content, sst);
    });
    if (styles.cellXfCount() > maxCellXfs)
        failWrite(path, QStringLiteral("a planilha usa mais estilos de célula do que o formato comporta."));

    qsizetype boundSheetAt = 0;
    QByteArray stream = globals(styles, sst, sheetTitle(sheet.name), boundSheetAt);
    patch32(stream, boundSheetAt, std::uint32_t(stream.size()));
    stream += sheetStream(sheet, cells.data);
    save(path, compoundFile(stream));
}

} // namespace korva::core
